#include "reservation/Connections.h"

#include "core/app/Global.h"
#include "core/db/Database.h"
#include "core/util/modMath.h"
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

// Dissolves the group when one member is left; answers whether it did.
bool dissolveWhenAlone(Database& db, qint64 group)
{
    if (group == 0 || members(db, group) != 1)
        return false;
    Dissolve(db, group);
    return true;
}

qint64 newGroup(Database& db) { return db.Insert(u"tblConnectIDs"_s, {{u"Dummy"_s, 0}}); }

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

qint64 Link(Database& db, qint64 openResId, qint64 otherId, bool leaveOld)
{
    TransGuard guard(db, true);
    if (leaveOld)
        LeaveGroup(db, otherId);
    // Taking it out may have dissolved the open reservation's own group: then a new one is made.
    const qint64 group = groupOfOpen(db, openResId);
    setGroup(db, otherId, group);
    guard.Commit();
    return group;
}

qint64 Unlink(Database& db, qint64 openResId, qint64 resId)
{
    TransGuard guard(db, true);
    setGroup(db, resId, 0);
    qint64 group = GroupOf(db, openResId);
    if (dissolveWhenAlone(db, group))
        group = 0;
    guard.Commit();
    return group;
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

qint64 LinkAll(Database& db, qint64 openResId, const QList<qint64>& others)
{
    TransGuard guard(db, true);
    const qint64 group = groupOfOpen(db, openResId);
    for (const qint64 id : others)
        setGroup(db, id, group);
    guard.Commit();
    return group;
}

void Dissolve(Database& db, qint64 group)
{
    if (group == 0)
        return;
    TransGuard guard(db, true);
    const Params p{{u":pGroup"_s, group}};
    db.Execute(u"UPDATE tblReservations SET ConnectID = 0 WHERE ConnectID = :pGroup"_s, p);
    db.Execute(u"DELETE FROM tblConnectIDs WHERE ConnectID = :pGroup"_s, p);
    guard.Commit();
}

void Merge(Database& db, qint64 openResId)
{
    QStringList numbers;
    QString openNum;
    {
        TransGuard guard(db, true);
        const qint64 group = GroupOf(db, openResId);
        if (group == 0)
            return;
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
}
}
