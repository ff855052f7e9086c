#include "board/BoardPopups.h"

#include "board/CDSchema.h"
#include "core/db/Database.h"
#include "masterdata/modHouse.h"
#include "stays/ReservationCodes.h"

using namespace Qt::StringLiterals;

namespace BoardPopups {

CheckoutOffer CheckoutFor(Database& db, const CCell& record, const QDate& today)
{
    CheckoutOffer offer;
    if (record.ResState != ResState::CheckedIn || !record.DateTo.isValid() || record.DateTo > QDateTime(today, QTime(0, 0)))
        return offer;
    Recordset rs = db.Open(u"SELECT tblRents.ID, tblRents.TimeTo, tblCages.Code FROM tblRents "
                           "INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID WHERE tblRents.ResID = :pResID"_s,
                           {{u":pResID"_s, record.RefID}});
    int all = 0, out = 0;
    bool thisOut = false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (modHouse::IsGarage(rs.Text(u"Code"_s)))
            continue;
        ++all;
        const bool done = !rs.IsNull(u"TimeTo"_s);
        if (done)
            ++out;
        if (rs.Long(u"ID"_s) == record.DetailRefID)
            thisOut = done;
    }
    offer.checkedOut = thisOut;
    offer.offered = all > 0 && out < all && (thisOut || all - out > 1);
    return offer;
}

void SetCheckout(Database& db, qint64 rentId, const QDateTime& now)
{
    // The moment of leaving with its day, as the stay dialog writes a check-out time.
    db.Execute(u"UPDATE tblRents SET TimeTo = :pTimeTo WHERE ID = :pRoomID"_s, {{u":pTimeTo"_s, now}, {u":pRoomID"_s, rentId}});
}

void UndoCheckout(Database& db, qint64 rentId)
{
    db.Execute(u"UPDATE tblRents SET TimeTo = NULL WHERE ID = :pRoomID"_s, {{u":pRoomID"_s, rentId}});
}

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
    return linked.isValid() ? -1 : 1;
}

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
    db.Execute(u"UPDATE tblRoomsCleaned SET Cleaned = LastUsed WHERE RoomID = :pRoomID"_s, {{u":pRoomID"_s, cageId}});
}
}
