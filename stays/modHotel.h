#pragma once
#include "core/db/SqlDialect.h"
#include "masterdata/modHotelChangedDays.h"
#include <QDateTime>
#include <QString>
#include <optional>

class Database;

// Reservation record operations of the hotel module: numbers with a letter, copying a
// reservation for a split, moving a stay, and marking changed days for the channel sync.
namespace modHotel {
// prefix followed by a number drawn from the pool prefix + "number" in lower case ("R": rnumber,
// "C": cnumber), zero-padded to at least length digits ("R", 6 -> "R000042"). Throws DbError
// when the pool is unknown or the draw fails.
QString GetNextNumberText(const QString& prefix, int length);
QString GetNextNumberText(Database& db, const QString& prefix, int length);
// Adds a copy of reservation resId for customer custId with a new reservation number, every
// other field copied as it is except the accounting export's stamp (a copy starts unexported),
// and moves stay rentId into it. Answers the copy's ID, 0 when reservation resId does not exist.
// A copy that fails writes nothing, is logged ("modHotel: CopyReservation") and thrown on as
// DbError, so the caller can say why. Runs inside the caller's transaction when there is one.
qint64 CopyReservation(qint64 resId, qint64 custId, qint64 rentId);
qint64 CopyReservation(Database& db, qint64 resId, qint64 custId, qint64 rentId);
// Moves a stay with its extras, payments, messages and guest-register rows to reservation
// targetResId.
// Opens no transaction of its own: the caller's transaction keeps the move whole. Throws
// DbError at the first step that fails (half a move must never be committed).
void MoveRoom(qint64 targetResId, qint64 rentId);
void MoveRoom(Database& db, qint64 targetResId, qint64 rentId);
// Sets the reservation's DateTo to the latest end of its stays (today when it has none) and
// answers the new date when it changed; nothing when it already agreed. The editor shows the
// answer in its departure fields. Throws DbError.
std::optional<QDateTime> SyncReservationDateTo(Database& db, qint64 resId);
// The same for DateFrom and the earliest start of the stays.
std::optional<QDateTime> SyncReservationDateFrom(Database& db, qint64 resId);

// Marks days in tblWebCheckDates for the channel sync: the days first .. first + days - 1 from
// today on, for the cage type of cageId (allCageTypes false) or every cage type that a channel
// offers (cageId 0, allCageTypes true). days is set to 0 when the cage's type takes no part in
// the sync. A mark's Timestamp only ever moves forward. Throws DbError.
void MarkWebCheckDates(qint64 cageId, const QDateTime& first, int& days, bool allCageTypes);
// Marks every calendar day a stay from..to touches, the departure day included (the channels
// count a cage as taken on it), for the stay's cage. Throws DbError.
void MarkStayWebCheckDates(qint64 cageId, const QDateTime& from, const QDateTime& to);
void MarkStayWebCheckDates(Database& db, qint64 cageId, const QDateTime& from, const QDateTime& to);
// The same for every stay of tblRents that condition (on its fields, unqualified) selects, on its
// cage and on its linked cage: called before the stays change or go. Throws DbError.
void MarkStaysWebCheckDates(Database& db, const QString& condition, const Params& params);
}
