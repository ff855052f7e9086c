#include "reservation/Connections.h"

#include "core/app/Global.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/util/modMath.h"
#include "stays/BookingWrite.h"
#include "stays/modCampDeleteReservation.h"
#include "stays/modCampPalette.h"
#include "stays/modDataPools.h"
#include "stays/modHotel.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace Connections {
namespace {
qint64 members(Database& db, qint64 group)
{
    return db.Scalar(u"SELECT COUNT(*) FROM tblReservations WHERE ConnectID = :pGroup"_s, {{u":pGroup"_s, group}}).toLongLong();
}

void setGroup(Database& db, qint64 resId, qint64 group)
{
    db.Execute(u"UPDATE tblReservations SET ConnectID = :pGroup WHERE ID = :pID"_s, {{u":pGroup"_s, group}, {u":pID"_s, resId}});
}

// Unlinks every member of the group and deletes its number.
void dissolve(Database& db, qint64 group)
{
    if (group == 0)
        return;
    BookingWrite guard(db);
    const Params p{{u":pGroup"_s, group}};
    db.Execute(u"UPDATE tblReservations SET ConnectID = 0 WHERE ConnectID = :pGroup"_s, p);
    db.Execute(u"DELETE FROM tblConnectIDs WHERE ConnectID = :pGroup"_s, p);
    guard.Commit();
}

// Dissolves the group when one member is left; answers whether it did.
bool dissolveWhenAlone(Database& db, qint64 group)
{
    if (group == 0 || members(db, group) != 1)
        return false;
    dissolve(db, group);
    return true;
}

qint64 newGroup(Database& db) { return db.Insert(u"tblConnectIDs"_s, {{u"Dummy"_s, 0}}); }

// A reservation as the messages name it: "reservatie R0005" ("de reservatie" when it is gone).
QString resName(Database& db, qint64 resId)
{
    const QString num = db.Scalar(u"SELECT ResNum FROM tblReservations WHERE ID = :pID"_s, {{u":pID"_s, resId}}).toString();
    return num.isEmpty() ? u"de reservatie"_s : u"reservatie "_s + num;
}

// A reservation in the group the window showed it in (0: in none).
AsShown::Row inGroup(Database& db, qint64 resId, qint64 group, bool open = false)
{
    return {u"tblReservations"_s, resId, (open ? u"de open "_s : QString()) + resName(db, resId),
            {{u"ConnectID"_s, group, group == 0 ? u"werd intussen gekoppeld"_s : u"hoort niet meer bij de groep die u zag"_s}}};
}

// The open reservation's group, made when it has none.
qint64 groupOfOpen(Database& db, qint64 openResId)
{
    qint64 group = GroupOf(db, openResId);
    if (group == 0) {
        group = newGroup(db);
        setGroup(db, openResId, group);
    }
    return group;
}
}

namespace {
// What another desk changed in the group the page showed (shownGroup with shownMembers): a member
// gone or in another group, one added; the open reservation counts as a member.
QStringList groupChanges(Database& db, qint64 openResId, qint64 shownGroup, const QList<qint64>& shownMembers)
{
    QList<AsShown::Row> rows;
    if (!shownMembers.contains(openResId))
        rows.append(inGroup(db, openResId, shownGroup, true));
    for (const qint64 id : shownMembers)
        rows.append(inGroup(db, id, shownGroup, id == openResId));
    QStringList changes = AsShown::Changes(db, rows);
    for (const qint64 id : Members(db, shownGroup))
        if (!shownMembers.contains(id) && id != openResId) {
            QString name = resName(db, id);
            name[0] = name[0].toUpper();
            changes << name + u" werd intussen aan de groep toegevoegd"_s;
        }
    return changes;
}
}

qint64 GroupOf(Database& db, qint64 resId)
{
    return db.Scalar(u"SELECT ConnectID FROM tblReservations WHERE ID = :pID"_s, {{u":pID"_s, resId}}).toLongLong();
}

QList<Line> GroupLines(Database& db, qint64 group, const QString& openResNum)
{
    QList<Line> out;
    if (group == 0)
        return out;
    Recordset rs = db.Open(u"SELECT tblReservations.ID, tblReservations.ResNum, tblCages.Name, tblCages.Code "
                           "FROM tblReservations INNER JOIN tblRents ON tblRents.ResID = tblReservations.ID "
                           "INNER JOIN tblCages ON tblCages.ID = tblRents.ItemID "
                           "INNER JOIN tblCagesSequence ON tblCagesSequence.ItemsID = tblCages.ID "
                           "WHERE tblReservations.ConnectID = :pGroup "
                           "ORDER BY tblReservations.ID, tblCagesSequence.Sequence, tblRents.ID"_s,
                           {{u":pGroup"_s, group}});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (rs.Text(u"Code"_s).startsWith(u'G'))
            continue;  // garages are no cages of the group
        Line l;
        l.resId = rs.Long(u"ID"_s);
        const QString resNum = rs.Text(u"ResNum"_s);
        l.text = resNum == openResNum ? rs.Text(u"Name"_s) : resNum + u": "_s + rs.Text(u"Name"_s);
        l.back = modCamp::GetPaletteColor(l.resId);
        l.fore = modCamp::GetContrastColor(l.resId);
        out << l;
    }
    return out;
}

bool AnyInvoiced(Database& db, qint64 group)
{
    if (group == 0)
        return false;
    return db.Scalar(u"SELECT COUNT(*) FROM tblReservations WHERE ConnectID = :pGroup AND FactNo IS NOT NULL"_s, {{u":pGroup"_s, group}})
               .toLongLong()
           > 0;
}

void LeaveGroup(Database& db, qint64 resId)
{
    const qint64 group = GroupOf(db, resId);
    if (group == 0)
        return;
    setGroup(db, resId, 0);
    dissolveWhenAlone(db, group);
}

namespace {
// The writes of the page's commands, each run by its command once the rows stand as shown.
qint64 linkTo(Database& db, qint64 openResId, qint64 otherId, bool leaveOld)
{
    BookingWrite guard(db);
    if (leaveOld)
        LeaveGroup(db, otherId);
    // Taking it out may have dissolved the open reservation's own group: then a new one is made.
    const qint64 group = groupOfOpen(db, openResId);
    setGroup(db, otherId, group);
    guard.Commit();
    return group;
}

qint64 unlinkFrom(Database& db, qint64 openResId, qint64 resId)
{
    BookingWrite guard(db);
    setGroup(db, resId, 0);
    qint64 group = GroupOf(db, openResId);
    if (dissolveWhenAlone(db, group))
        group = 0;
    guard.Commit();
    return group;
}

qint64 linkAll(Database& db, qint64 openResId, const QList<qint64>& others)
{
    BookingWrite guard(db);
    const qint64 group = groupOfOpen(db, openResId);
    for (const qint64 id : others)
        setGroup(db, id, group);
    guard.Commit();
    return group;
}

}

QString Link(Database& db, qint64 openResId, qint64 openGroup, qint64 otherId, qint64 otherGroup, qint64* group)
{
    BookingWrite guard(db);
    // Both stand where the window saw them, or nothing is linked: another desk's link stays.
    if (const QString refused = AsShown::Check(db, {inGroup(db, openResId, openGroup, true), inGroup(db, otherId, otherGroup)},
                                               u"Er werd niets gekoppeld."_s);
        !refused.isEmpty())
        return refused;
    *group = linkTo(db, openResId, otherId, otherGroup != 0);
    guard.Commit();
    return {};
}


QString Unlink(Database& db, qint64 openResId, qint64 resId, qint64 shownGroup, qint64* group)
{
    BookingWrite guard(db);
    // Only a reservation still in the group the window showed leaves it.
    if (const QString refused = AsShown::Check(db, {inGroup(db, openResId, shownGroup, true), inGroup(db, resId, shownGroup)},
                                               u"Er werd niets ontkoppeld."_s);
        !refused.isEmpty())
        return refused;
    *group = unlinkFrom(db, openResId, resId);
    guard.Commit();
    return {};
}


QList<qint64> SameFirm(Database& db, qint64 openResId, qint64 firmId, const QDate& from, const QDate& to)
{
    QList<qint64> out;
    if (firmId == 0 || !from.isValid() || !to.isValid())
        return out;
    Recordset rs = db.Open(u"SELECT ID, DateFrom, DateTo FROM tblReservations WHERE ID <> :pResID AND FirmaID = :pFirmID ORDER BY ID"_s,
                           {{u":pResID"_s, openResId}, {u":pFirmID"_s, firmId}});
    const QDate lastNight = to.addDays(-1);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QDate f = rs.Date(u"DateFrom"_s).date(), t = rs.Date(u"DateTo"_s).date();
        if (!f.isValid() || !t.isValid())
            continue;
        const QDate tLast = t.addDays(-1);
        const bool startsInside = from >= f && from <= tLast;
        const bool endsInside = lastNight >= f && lastNight <= tLast;
        const bool within = f >= from && t <= to;
        if (startsInside || endsInside || within)
            out << rs.Long(u"ID"_s);
    }
    return out;
}

QString LinkAll(Database& db, qint64 openResId, qint64 openGroup, const QList<qint64>& others, qint64* group)
{
    BookingWrite guard(db);
    QList<AsShown::Row> rows{inGroup(db, openResId, openGroup, true)};
    for (const qint64 id : others)
        rows.append({u"tblReservations"_s, id, resName(db, id)});
    if (const QString refused = AsShown::Check(db, rows, u"Er werd niets gekoppeld."_s); !refused.isEmpty())
        return refused;
    *group = linkAll(db, openResId, others);
    guard.Commit();
    return {};
}

QString DissolveShown(Database& db, qint64 openResId, qint64 shownGroup, const QList<qint64>& shownMembers)
{
    BookingWrite guard(db);
    if (const QStringList changes = groupChanges(db, openResId, shownGroup, shownMembers); !changes.isEmpty())
        return AsShown::Refusal(changes, u"Er werd niets ontkoppeld."_s);
    dissolve(db, shownGroup);
    guard.Commit();
    return {};
}

QList<qint64> Members(Database& db, qint64 group)
{
    QList<qint64> out;
    if (group == 0)
        return out;
    for (Recordset rs = db.Open(u"SELECT ID FROM tblReservations WHERE ConnectID = :pGroup ORDER BY ID"_s, {{u":pGroup"_s, group}}); !rs.IsEOF();
         rs.MoveNext())
        out << rs.Long(u"ID"_s);
    return out;
}


void Merge(Database& db, qint64 openResId)
{
    const qint64 group = GroupOf(db, openResId);
    Merge(db, openResId, group, Members(db, group));
}


QString Merge(Database& db, qint64 openResId, qint64 shownGroup, const QList<qint64>& shownMembers)
{
    QStringList numbers;
    QString openNum;
    {
        BookingWrite guard(db);
        // The group merges as the window showed it: each member still in it, and none added.
        const QStringList changes = groupChanges(db, openResId, shownGroup, shownMembers);
        if (!changes.isEmpty())
            return AsShown::Refusal(changes, u"Er werd niets samengevoegd."_s);
        const qint64 group = shownGroup;
        if (group == 0)
            return {};
        if (AnyInvoiced(db, group))
            throw DbError(0, u"Een gekoppelde reservatie heeft een factuurnummer; de reservaties werden niet samengevoegd."_s);
        openNum = db.Scalar(u"SELECT ResNum FROM tblReservations WHERE ID = :pResID"_s, {{u":pResID"_s, openResId}}).toString();
        Recordset rs = db.Open(u"SELECT ID, ResNum FROM tblReservations WHERE ConnectID = :pGroup AND ID <> :pResID ORDER BY ID"_s,
                               {{u":pGroup"_s, group}, {u":pResID"_s, openResId}});
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const Params move{{u":pOpen"_s, openResId}, {u":pOther"_s, rs.Long(u"ID"_s)}};
            // Day prices, animal links and messages go with their stays.
            for (const char* table : {"tblRents", "tblHires", "tblPolice", "tblPayments", "tblMessages"})
                db.Execute(u"UPDATE %1 SET ResID = :pOpen WHERE ResID = :pOther"_s.arg(QString::fromLatin1(table)), move);
            // The channel's files of its booking go along, marked: a later change or cancellation
            // from the channel is then left to the desk instead of rewriting the whole reservation.
            db.Execute(u"UPDATE tblXmlFiles SET ResID = :pOpen, MergedFrom = :pNum WHERE ResID = :pOther"_s,
                       {{u":pOpen"_s, openResId}, {u":pNum"_s, rs.Text(u"ResNum"_s)}, {u":pOther"_s, rs.Long(u"ID"_s)}});
            db.Execute(u"DELETE FROM tblReservations WHERE ID = :pOther"_s, {{u":pOther"_s, rs.Long(u"ID"_s)}});
            numbers << rs.Text(u"ResNum"_s);
        }
        setGroup(db, openResId, 0);
        modHotel::SyncReservationDateTo(db, openResId);
        modHotel::SyncReservationDateFrom(db, openResId);
        guard.Commit();
    }
    // Only a committed merge frees the numbers, each once its documents are in the open
    // reservation's folder: a number drawn again never shows another customer's documents.
    for (const QString& n : numbers) {
        if (!modCamp::MoveReservationDocuments(n, openNum)) {
            Global::AppLog(u"Merge: documents of %1 not moved to %2; the number is not given back"_s.arg(n, openNum));
            continue;
        }
        if (const qint64 number = modMath::NzLong(n.mid(1)); number > 0)
            modData::ReturnNumber(db, u"rnumber"_s, QString::number(number));
    }
    return {};
}
}
