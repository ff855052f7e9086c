/*
 * Answers the board's pop-up menus and carries out their writes. CheckoutFor decides from a
 * reservation's stored stays whether one stay is offered a check-out or its undo. SetCheckout and
 * UndoCheckout open a BookingWrite, re-read the stay through stayNow, and write TimeTo only when
 * every check passes; every refusal returns before Commit. GetLinkState compares link groups.
 * CleaningState and MarkToClean read and reset a cage's tblRoomsCleaned row.
 */
#include "board/BoardPopups.h"
#include "stays/BookingWrite.h"

#include "board/CDSchema.h"
#include "core/db/Database.h"
#include "masterdata/modHouse.h"
#include "stays/ReservationCodes.h"

using namespace Qt::StringLiterals;

namespace BoardPopups {

namespace {
// A stay leaving on to is offered a check-out on today.
bool leavesBy(const QDateTime& to, const QDate& today) { return to.isValid() && to <= QDateTime(today, QTime(0, 0)); }
}

// Walks the stays of the clicked cell's reservation. Ordinary stays are counted in all, and those
// with a TimeTo also in out. The clicked stay is recognised by DetailRefID. Example: three
// ordinary stays, none out, and the clicked one leaving today gives all=3, out=0, 3-0>1, so it is
// offered. With two stays, one already out, and the clicked one open: 2-1=1 is not >1, so it is
// not offered.
CheckoutOffer CheckoutFor(Database& db, const CCell& record, const QDate& today)
{
    // Both flags false; every early return hands back this "nothing offered" answer.
    CheckoutOffer offer;
    if (record.ResState != ResState::CheckedIn)
        return offer;
    // The inner join drops stays whose cage row is missing, so they count neither in all nor in
    // out.
    Recordset rs = db.Open(u"SELECT tblRents.ID, tblRents.TimeTo, tblRents.DateTo, tblCages.Code FROM tblRents "
                           "INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID WHERE tblRents.ResID = :pResID"_s,
                           {{u":pResID"_s, record.RefID}});
    int all = 0, out = 0;
    bool thisOut = false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // Garage stays are skipped entirely. A clicked stay in a garage therefore never sets
        // thisOut, and its departure is never checked.
        if (modHouse::IsGarage(rs.Text(u"Code"_s)))
            continue;
        ++all;
        const bool done = !rs.IsNull(u"TimeTo"_s);
        if (done)
            ++out;
        // Only the clicked stay's stored DateTo is compared with today. Any other stay leaving
        // later does not block the offer.
        if (rs.Long(u"ID"_s) == record.DetailRefID) {
            thisOut = done;
            // The departure as stored decides, not the one the board painted.
            if (!leavesBy(rs.Date(u"DateTo"_s), today))
                return offer;
        }
    }
    offer.checkedOut = thisOut;
    // Offered when some ordinary stay is still open, and either the clicked one is out (so it can
    // be undone) or at least two stay open. Checking out the clicked one then never closes the
    // last open stay.
    offer.offered = all > 0 && out < all && (thisOut || all - out > 1);
    return offer;
}

namespace {
// The stay and its reservation as stored now, held until the transaction ends.
struct StayNow {
    bool found = false;
    bool out = false;        // its check-out time is set
    bool checkedIn = false;  // its reservation is checked in
    qint64 resId = 0;
    QDateTime to;            // its departure
    int othersOpen = 0;      // the reservation's other stays in ordinary cages not checked out
};
// Reads one stay and its reservation inside the caller's write. othersOpen counts the
// reservation's other stays without TimeTo, leaving garages out.
StayNow stayNow(Database& db, qint64 rentId)
{
    StayNow s;
    const Params id{{u":pRentID"_s, rentId}};
    // A write that changes nothing, made on the stay's row before it is read, so the row is part
    // of the open write before its values are checked.
    db.Execute(u"UPDATE tblRents SET ID = ID WHERE ID = :pRentID"_s, id);
    // The left join still finds a stay whose reservation row is gone. Only a state equal to
    // CheckedIn sets checkedIn.
    Recordset rs = db.Open(u"SELECT tblRents.ResID, tblRents.TimeTo, tblRents.DateTo, tblReservations.ResState FROM tblRents "
                           "LEFT JOIN tblReservations ON tblRents.ResID = tblReservations.ID WHERE tblRents.ID = :pRentID"_s,
                           id);
    if (rs.IsEOF())
        return s;
    s.found = true;
    s.out = !rs.IsNull(u"TimeTo"_s);
    s.checkedIn = rs.Text(u"ResState"_s) == QLatin1String(ResState::CheckedIn);
    s.resId = rs.Long(u"ResID"_s);
    s.to = rs.Date(u"DateTo"_s);
    const Params res{{u":pResID"_s, rs.Long(u"ResID"_s)}, {u":pRentID"_s, rentId}};
    // The same no-change write on the reservation row, so the count of its other open stays is
    // taken with that row already written.
    db.Execute(u"UPDATE tblReservations SET ResNum = ResNum WHERE ID = :pResID"_s, {{u":pResID"_s, rs.Long(u"ResID"_s)}});
    for (Recordset o = db.Open(u"SELECT tblCages.Code FROM tblRents INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID "
                               "WHERE tblRents.ResID = :pResID AND tblRents.ID <> :pRentID AND tblRents.TimeTo IS NULL"_s,
                               res);
         !o.IsEOF(); o.MoveNext())
        if (!modHouse::IsGarage(o.Text(u"Code"_s)))
            ++s.othersOpen;
    return s;
}
// Refusals shared by SetCheckout and UndoCheckout.
const QString kStayGone = u"Deze kooi werd intussen op een andere werkpost gewist; er werd niets gewijzigd."_s;
const QString kStayMoved = u"Deze kooi werd intussen op een andere werkpost naar een andere reservatie verplaatst; er werd niets gewijzigd."_s;
const QString kNotCheckedIn = u"De reservatie is intussen op een andere werkpost niet meer ingecheckt; er werd niets gewijzigd."_s;
}

// The checks run in a fixed order: stay gone, stay moved to another reservation, departure later
// than now's date, already out, reservation not checked in, no other open stay. The first that
// fails is the answer. Only when all pass is TimeTo written and committed, and an empty string
// returned.
QString SetCheckout(Database& db, qint64 rentId, const QDateTime& now, qint64 shownResId)
{
    BookingWrite guard(db);
    const StayNow s = stayNow(db, rentId);
    if (!s.found)
        return kStayGone;
    // A shownResId of 0 skips this comparison.
    if (shownResId != 0 && s.resId != shownResId)
        return kStayMoved;
    // A stay extended or moved meanwhile does not leave today.
    if (!leavesBy(s.to, now.date()))
        return u"Deze kooi vertrekt intussen pas op %1 (gewijzigd op een andere werkpost); er werd niets gewijzigd."_s.arg(
            s.to.toString(u"dd/MM/yyyy"_s));
    if (s.out)
        return u"Deze kooi werd intussen op een andere werkpost al uitgecheckt; er werd niets gewijzigd."_s;
    if (!s.checkedIn)
        return kNotCheckedIn;
    // The last open stay leaves with the whole reservation, never on its own from the board.
    if (s.othersOpen == 0)
        return u"De andere kooien van deze reservatie werden intussen op een andere werkpost uitgecheckt; de laatste kooi vertrekt met "
               "de hele reservatie. Er werd niets gewijzigd."_s;
    // The moment of leaving with its day, as the stay dialog writes a check-out time.
    db.Execute(u"UPDATE tblRents SET TimeTo = :pTimeTo WHERE ID = :pRoomID"_s, {{u":pTimeTo"_s, now}, {u":pRoomID"_s, rentId}});
    guard.Commit();
    return {};
}

// Needs the stay to exist, to be on shownResId (unless 0), to be out, and its reservation to be
// checked in. Neither the departure nor the other open stays are checked here.
QString UndoCheckout(Database& db, qint64 rentId, qint64 shownResId)
{
    BookingWrite guard(db);
    const StayNow s = stayNow(db, rentId);
    if (!s.found)
        return kStayGone;
    if (shownResId != 0 && s.resId != shownResId)
        return kStayMoved;
    if (!s.out)
        return u"Het uitchecken van deze kooi werd intussen op een andere werkpost al ongedaan gemaakt; er werd niets gewijzigd."_s;
    if (!s.checkedIn)
        return kNotCheckedIn;
    db.Execute(u"UPDATE tblRents SET TimeTo = NULL WHERE ID = :pRoomID"_s, {{u":pRoomID"_s, rentId}});
    guard.Commit();
    return {};
}

// Example: open reservation 10 with ConnectID 0 gives 1. With ConnectID 7 and the cell's
// reservation also at ConnectID 7, it gives -1. A cellResId equal to openResId is in its own group
// and also gives -1.
int GetLinkState(Database& db, qint64 openResId, qint64 cellResId)
{
    Recordset rs = db.Open(u"SELECT ID, ConnectID FROM tblReservations WHERE ID = :pResID"_s, {{u":pResID"_s, openResId}});
    if (rs.IsEOF())
        return 0;
    const qint64 group = rs.Long(u"ConnectID"_s);
    if (group == 0)
        return 1;
    const QVariant linked = db.Scalar(u"SELECT ID FROM tblReservations WHERE ID = :pID AND ConnectID = :pGroup"_s,
                                      {{u":pID"_s, cellResId}, {u":pGroup"_s, group}});
    // An invalid QVariant is taken as no reservation with that key in the group.
    return linked.isValid() ? -1 : 1;
}

// To be cleaned when Cleaned is empty, or when LastUsed is set and not earlier than Cleaned.
// Example: used 10:00 and cleaned 09:00 gives true. Cleaned set with LastUsed empty gives false.
std::optional<bool> CleaningState(Database& db, qint64 cageId)
{
    Recordset rs = db.Open(u"SELECT RoomID, LastUsed, Cleaned FROM tblRoomsCleaned WHERE RoomID = :pRoomID"_s, {{u":pRoomID"_s, cageId}});
    if (rs.IsEOF())
        return std::nullopt;
    const QDateTime cleaned = rs.Date(u"Cleaned"_s);
    const QDateTime used = rs.Date(u"LastUsed"_s);
    return !cleaned.isValid() || (used.isValid() && used >= cleaned);
}

void MarkToClean(Database& db, qint64 cageId)
{
    BookingWrite guard(db);
    // After this, Cleaned equals LastUsed, so CleaningState answers true. If LastUsed is empty,
    // Cleaned becomes empty, which also answers true. A cage without a row is left without one.
    db.Execute(u"UPDATE tblRoomsCleaned SET Cleaned = LastUsed WHERE RoomID = :pRoomID"_s, {{u":pRoomID"_s, cageId}});
    guard.Commit();
}
}
