#include "stays/modCampNoShow.h"

#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/util/modMath.h"
#include "masterdata/modHouse.h"
#include "stays/BookingWrite.h"
#include "stays/ReservationCodes.h"
#include "stays/modCampDeleteReservation.h"
#include "stays/modCampLines.h"
#include "stays/modHotel.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

QString clsNoSow::ListText() const
{
    return RoomName + u"    "_s + Period + u"    €"_s + modMath::Format2Dec(Price);
}

namespace modCamp {
namespace {
void deleteStay(Database& db, qint64 rentId)
{
    const Params p{{u":pID"_s, rentId}};
    Recordset rs = db.Open(u"SELECT ItemID, DateFrom, DateTo FROM tblRents WHERE ID = :pID"_s, p);
    if (rs.IsEOF())
        return;
    modHotel::MarkStayWebCheckDates(db, rs.Long(u"ItemID"_s), rs.Date(u"DateFrom"_s), rs.Date(u"DateTo"_s));
    // Its daily extras go with it; its other extras stay on the reservation without a stay, as
    // the remove-extras dialog proposes when a stay is deleted.
    StayExtrasChoice extras;
    for (const StayExtra& x : StayExtras(db, rentId))
        (x.daily ? extras.remove : extras.keepOrdinary).append(x.id);
    ApplyStayExtrasChoice(db, extras);
    db.Execute(u"DELETE FROM tblMessages WHERE RentID = :pID"_s, p);
    db.Execute(u"DELETE FROM tblRents WHERE ID = :pID"_s, p);
}
}

namespace {
// A stay as the messages name it: its cage and period ("K1 (12/12 - 17/12)"), or its number.
QString stayName(Database& db, qint64 rentId)
{
    Recordset rs = db.Open(u"SELECT tblCages.Name, tblRents.DateFrom, tblRents.DateTo FROM tblRents "
                           "LEFT JOIN tblCages ON tblRents.ItemID = tblCages.ID WHERE tblRents.ID = :pID"_s,
                           {{u":pID"_s, rentId}});
    if (rs.IsEOF())
        return QString::number(rentId);
    return u"%1 (%2 - %3)"_s.arg(rs.Text(u"Name"_s), rs.Date(u"DateFrom"_s).toString(u"dd/MM"_s), rs.Date(u"DateTo"_s).toString(u"dd/MM"_s));
}

// The later stays the dialog offered are the reservation's later stays as stored: each still its
// own and as read (it is deleted), none added.
void requireOffered(Database& db, qint64 resId, const QList<clsNoSow>& offered)
{
    QList<AsShown::Row> rows;
    QSet<qint64> ids;
    for (const clsNoSow& s : offered) {
        rows.append({u"tblRents"_s, s.RentID, u"de kooi %1 (%2)"_s.arg(s.RoomName, s.Period),
                     {{u"ResID"_s, resId, u"hoort nu bij een andere reservatie"_s}}, s.read});
        ids.insert(s.RentID);
    }
    QStringList changes = AsShown::Changes(db, rows);
    for (const clsNoSow& s : NoShowStays(db, resId))
        if (!ids.contains(s.RentID))
            changes << u"De kooi %1 (%2) werd toegevoegd"_s.arg(s.RoomName, s.Period);
    if (!changes.isEmpty())
        throw AsShown::Refused(AsShown::Refusal(changes, u"De reservatie werd niet als niet opgedaagd gemarkeerd."_s));
}
}

QList<clsNoSow> NoShowStays(Database& db, qint64 resId)
{
    QList<clsNoSow> out;
    Recordset rs = db.Open(
        u"SELECT tblRents.ID, tblRents.ResID, tblRents.ItemID, tblCages.Name, tblRents.DateFrom, tblRents.DateTo, tblRents.Price, tblBTW.BTWTarief, "
        "tblCages.Code "
        "FROM ((tblRents INNER JOIN tblReservations ON tblRents.ResID = tblReservations.ID) "
        "INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID) "
        "INNER JOIN tblCagesSequence ON tblCagesSequence.ItemsID = tblCages.ID "
        "LEFT JOIN tblBTW ON tblCages.BTWCode = tblBTW.BTWCode "
        "WHERE tblRents.ResID = :pResID AND tblRents.DateFrom > tblReservations.DateFrom "
        "ORDER BY tblCagesSequence.Sequence, tblRents.DateFrom, tblRents.ID"_s,
        {{u":pResID"_s, resId}});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (modHouse::IsGarage(rs.Text(u"Code"_s)))
            continue;
        clsNoSow s;
        s.RentID = rs.Long(u"ID"_s);
        s.RoomID = rs.Long(u"ItemID"_s);
        s.RoomName = rs.Text(u"Name"_s);
        s.Period = rs.Date(u"DateFrom"_s).toString(u"dd/MM"_s) + u" - "_s + rs.Date(u"DateTo"_s).toString(u"dd/MM"_s);
        s.Price = rs.Dbl(u"Price"_s);
        s.BTW = rs.Dbl(u"BTWTarief"_s);
        s.read = RowMerge::ReadOf(rs, {u"ItemID"_s, u"DateFrom"_s, u"DateTo"_s, u"Price"_s});
        out.append(s);
    }
    return out;
}

void MarkNoShow(Database& db, qint64 resId, const QList<clsNoSow>& offered, const QList<qint64>& ticked)
{
    const Params res{{u":pResID"_s, resId}};
    TransGuard guard(db, true);
    requireOffered(db, resId, offered);
    const QDateTime first = db.Open(u"SELECT DateFrom FROM tblReservations WHERE ID = :pResID"_s, res).Date(u"DateFrom"_s);
    const QSet<qint64> charged(ticked.begin(), ticked.end());
    for (const clsNoSow& s : offered) {
        if (charged.contains(s.RentID)) {
            db.Insert(u"tblHires"_s, {{u"ResID"_s, resId},
                                      {u"HireType"_s, QString(kHireTypeExtra)},
                                      {u"DateFrom"_s, first.isValid() ? QVariant(first) : QVariant()},
                                      {u"TimeTotal"_s, 1},
                                      {u"Price"_s, s.Price},
                                      {u"SubTotal"_s, s.Price},
                                      {u"Name1"_s, u"Niet opgedaagd"_s},
                                      {u"BTW"_s, s.BTW},
                                      {u"Desc"_s, u"Niet opgedaagd: "_s + s.RoomName}});
        }
        deleteStay(db, s.RentID);
    }
    // The garage stays go; the others keep their first day only.
    Recordset garages = db.Open(u"SELECT tblRents.ID, tblCages.Code FROM tblRents INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID "
                                "WHERE tblRents.ResID = :pResID"_s,
                                res);
    for (; !garages.IsEOF(); garages.MoveNext())
        if (modHouse::IsGarage(garages.Text(u"Code"_s)))
            deleteStay(db, garages.Long(u"ID"_s));
    Recordset rest = db.Open(u"SELECT ID, ItemID, DateFrom, DateTo FROM tblRents WHERE ResID = :pResID"_s, res);
    for (; !rest.IsEOF(); rest.MoveNext()) {
        const qint64 id = rest.Long(u"ID"_s);
        const QDateTime from = rest.Date(u"DateFrom"_s);
        if (!from.isValid())
            continue;
        const QDateTime to = rest.Date(u"DateTo"_s);
        // One day at most: a stay shorter than that keeps its departure, so it never takes a half
        // day it did not hold.
        const QDateTime cut = to.isValid() && to < HalfDay::DaysLater(from, 1) ? to : HalfDay::DaysLater(from, 1);
        modHotel::MarkStayWebCheckDates(db, rest.Long(u"ItemID"_s), from, to);
        db.Execute(u"UPDATE tblRents SET DateTo = :pTo, TimeTotal = 1, SubTotal = Price WHERE ID = :pID"_s,
                   {{u":pTo"_s, cut}, {u":pID"_s, id}});
        db.Execute(u"DELETE FROM tblDayPrice WHERE RentID = :pID AND [Day] > :pFirst"_s,
                   {{u":pID"_s, id}, {u":pFirst"_s, QDateTime(from.date(), QTime(0, 0))}});
        FollowDailyExtras(db, resId, id, from.date(), from.date(), cut.date());
    }
    modHotel::SyncReservationDateTo(db, resId);
    modHotel::SyncReservationDateFrom(db, resId);
    db.Execute(u"UPDATE tblReservations SET ResState = :pState WHERE ID = :pResID"_s,
               {{u":pState"_s, QString(ResState::NoShow)}, {u":pResID"_s, resId}});
    guard.Commit();
}

QString CheckMoveSelection(int ticked, int offered)
{
    if (ticked == 0)
        return u"Er is nog niets geselecteerd"_s;
    if (ticked >= offered)
        return u"U mag niet alles selecteren"_s;
    return QString();
}

qint64 MoveRoomsToNewReservation(Database& db, qint64 resId, const QList<qint64>& rentIds, const std::function<void()>& yield,
                                 const QList<qint64>& listed)
{
    if (rentIds.isEmpty())
        return 0;
    BookingWrite guard(db);
    // The stays listed are still the reservation's: none moved to another reservation or deleted
    // meanwhile, so the split neither takes another reservation's stay nor leaves this one empty.
    QList<AsShown::Row> rows;
    for (const qint64 id : listed + rentIds)
        if (std::none_of(rows.begin(), rows.end(), [id](const AsShown::Row& r) { return r.id == id; }))
            rows.append({u"tblRents"_s, id, u"de kooi "_s + stayName(db, id), {{u"ResID"_s, resId, u"hoort nu bij een andere reservatie"_s}}});
    AsShown::Require(db, rows, u"Er werd niets gesplitst."_s);
    // The stays leave the invoice: not once it was exported, nor while an export runs. The
    // export's lock comes before anything is written, as on every path.
    RefuseInvoiceLinesExported(db, resId);
    const qint64 custId = db.Scalar(u"SELECT CustID FROM tblReservations WHERE ID = :pResID"_s, {{u":pResID"_s, resId}}).toLongLong();
    const qint64 newId = modHotel::CopyReservation(db, resId, custId, rentIds.first());
    if (newId <= 0)
        return 0;
    // The copy is a reservation of its own: it is invoiced and paid on its own numbers, so two
    // reservations never share one invoice number.
    db.Execute(u"UPDATE tblReservations SET FactNo = NULL, FactDate = NULL, PaymentProofNumber = NULL WHERE ID = :pResID"_s,
               {{u":pResID"_s, newId}});
    if (yield)
        yield();
    for (int i = 1; i < rentIds.size(); ++i)
        modHotel::MoveRoom(db, newId, rentIds[i]);
    for (const qint64 id : {resId, newId}) {
        modHotel::SyncReservationDateTo(db, id);
        modHotel::SyncReservationDateFrom(db, id);
    }
    guard.Commit();
    return newId;
}
}
