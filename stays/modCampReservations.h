#pragma once
#include "stays/clsDayPrice.h"

#include <QDateTime>
#include <QLatin1String>
#include <QString>

class Database;

// Record operations of the camp module on reservations and stays: new reservations and
// customers, the price of a stay, and the checks before a stay is written.
namespace modCamp {

// Reasons NoDoubleRent gives for refusing a stay (shown by the caller).
inline constexpr QLatin1String kReasonDoubleBooking{"DUBBELE RESEVATIE"};
inline constexpr QLatin1String kReasonOutOfOrder{"KOOI IN ONDERHOUD"};
inline constexpr QLatin1String kReasonClosedDay{"SLUITINGSDAG"};
inline constexpr QLatin1String kReasonPassive{"KOOI PASSIEF"};

// Makes a new reservation (state "X", next "R" number) for a new placeholder customer; fills
// resId and custId. resId 0 tells that nothing was made; every error is shown
// ("modCamp: CreateNewReservation").
void CreateNewReservation(qint64& resId, qint64& custId, const QDateTime& dateFrom, const QDateTime& dateTo, qint64 rateTypeId);
// The action log's line for a new reservation ("New Reservation: " user, number and ID).
void LogNewReservation(const QString& resNum, qint64 resId);
// The same for a known customer, without a rate type. Answers the new ID, 0 when it failed
// (the error is shown, "modCamp: CreateNewReservationForCustomer").
qint64 CreateNewReservationForCustomer(qint64 custId, const QDateTime& dateFrom, const QDateTime& dateTo);
// Adds an empty customer, with the last name "nieuw gast" when it is a placeholder. Answers its
// ID, 0 when it failed (the error is shown, "modCamp: CreateNewCustomer").
qint64 CreateNewCustomer(bool placeholder);
// The same on db inside the caller's transaction, failing with DbError instead of a message.
qint64 InsertCustomer(Database& db, bool placeholder);
// Deletes the customers no reservation uses whose first name is empty and whose last name is
// empty or the placeholder's, in a write transaction of its own that first asks the caller's
// right (null: none); a right withdrawn at another workstation refuses it. Answers how many went.
// Throws DbError (nothing deleted).
int DeleteUnusedPlaceholders(Database& db, const char* right);
// The header row of a new reservation on db (state "X", the next "R" number drawn in the same
// transaction, today's purpose and extras setting, the user at the desk) without the action log
// line; resNum, when given, gets the number. Throws DbError.
qint64 InsertReservation(Database& db, qint64 custId, const QDateTime& dateFrom, const QDateTime& dateTo, const qint64* rateTypeId,
                         QString* resNum = nullptr);

// The price of a stay of cage roomId over the calendar days from dateFrom to dateTo (hours
// ignored) for persons animals at rate type rateTypeId (below 1 taken and written back as 1).
// dayPrices, when given, is replaced by one item per day. A read that fails is shown
// ("modCamp : GetFullPrice") and the day is priced with what was read before.
double GetFullPrice(const QDateTime& dateFrom, const QDateTime& dateTo, qint64 roomId, qint64 persons, qint64& rateTypeId,
                    clsDayPrices* dayPrices = nullptr);
double GetFullPrice(Database& db, const QDateTime& dateFrom, const QDateTime& dateTo, qint64 roomId, qint64 persons, qint64& rateTypeId,
                    clsDayPrices* dayPrices = nullptr);

// True when a stay of roomId (and of its linked cage connectId, 0 for none) from dateFrom to
// dateTo may be written: both cages are free by the one rule of a free cage (CageFree): no other
// stay than rentId holds either of them, neither is out of order on a day of the stay, both are
// active, and with checkClosed no closing day is touched (with ALLOWCLOSED "YES": not begun or
// ended on one). On false, reason gets "DUBBELE RESEVATIE", "KOOI IN ONDERHOUD", "KOOI PASSIEF"
// or "SLUITINGSDAG" and an empty name gets the cage's name. animalTypeId and persons are not
// used by the checks.
// Inside a write transaction it holds the bookings until that commits, so a write that follows
// cannot race another workstation. Throws DbError (sql "modCamp: NoDoubleRent").
bool NoDoubleRent(qint64 rentId, qint64 roomId, qint64 connectId, QString& name, qint64 animalTypeId, qint64 persons,
                  const QDateTime& dateFrom, const QDateTime& dateTo, QString* reason, bool checkClosed);
bool NoDoubleRent(Database& db, qint64 rentId, qint64 roomId, qint64 connectId, QString& name, qint64 animalTypeId, qint64 persons,
                  const QDateTime& dateFrom, const QDateTime& dateTo, QString* reason, bool checkClosed);
// True when some closing period holds the moment (From <= moment <= To, so 12:00 on the last
// closing day lies after it). Throws DbError.
bool IsClosedDay(const QDateTime& moment);
bool IsClosedDay(Database& db, const QDateTime& moment);

// A new stay as the board, the stay dialog and the channel import write it.
struct NewStay {
    qint64 resId = 0;
    qint64 itemId = 0;        // the cage
    qint64 linkItemId = 0;    // the linked cage it takes as well, 0 for none
    qint64 animalTypeId = 0;  // 0: none chosen (stored empty)
    qint64 animalCount = 1;
    QDateTime dateFrom, dateTo;
    double btw = 0;          // VAT rate of the cage
    clsDayPrices dayPrices;  // one per calendar day; the stay's SubTotal is their sum
    bool checkClosed = true;
    QString desc;          // remark
    QString nameOccupant;  // the animals' names, separated by ";"
    qint64 props = 0;      // meal plan in the low three bits
};
// Checks and writes a stay with its day prices in one write transaction that holds the bookings,
// so two workstations never book one cage's half day twice, and marks its days for the channel
// sync. Answers the new tblRents.ID, or 0 with reason set when NoDoubleRent refuses it.
// Throws DbError when the write fails (nothing is written then).
// A stay for a reservation (resId not 0) is written only while the reservation is stored and not
// cancelled; otherwise reason says what another desk did.
qint64 BookStay(Database& db, const NewStay& stay, QString* reason = nullptr);
// "" when reservation resId is stored and not cancelled; otherwise the message that says so.
// Reads inside the caller's write transaction. Throws DbError.
QString ReservationTakesStays(Database& db, qint64 resId);
qint64 BookStay(const NewStay& stay, QString* reason = nullptr);
}
