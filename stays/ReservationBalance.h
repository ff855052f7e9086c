#pragma once
#include <QtGlobal>

class Database;

// What a guest still owes on a reservation: its stays less the reservation's discount, plus its
// extras, less what was paid. The board's payment marks, the bills and the lists of unpaid
// reservations all count it this way.
namespace ReservationBalance {
// The open balance of reservation resId; with rentId not 0 that of its stay rentId alone (the
// stay, the extras and the payments booked on it). Empty sums count as 0, so a reservation that
// is gone owes 0. Throws DbError.
double Of(Database& db, qint64 resId, qint64 rentId = 0);
}
