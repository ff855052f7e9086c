#pragma once
#include "core/util/Vat.h"

#include <QMap>
#include <QtGlobal>

class Database;

// What a guest still owes on a reservation: its stays less the reservation's discount, plus its
// extras, less what was paid. The board's payment marks count it this way, with the figures the
// editor's summary and the printed invoice show (Vat::FiguresOf).
namespace ReservationBalance {
// The figures of reservation resId from its stored stays and extras, with discountPercent taken
// off the stays; with rentId not 0 those of its stay rentId alone (the stay and the extras booked
// on it). No lines give zeros. Throws DbError.
// Which extras count: all of them, or only the extras of a stay (bit 16 of Props), as a letter
// shows them when the other extras stay off the documents.
enum class Extras { All, OfStays };
Vat::Figures Figures(Database& db, qint64 resId, double discountPercent, qint64 rentId = 0, Extras extras = Extras::All);
// The open balance of reservation resId with its stored discount; with rentId not 0 that of its
// stay rentId alone (the stay, the extras and the payments booked on it, as StayBalances gives
// it). A reservation that is gone owes 0. Throws DbError.
double Of(Database& db, qint64 resId, qint64 rentId = 0);
// The open balance in cents of each stay of reservation resId (by its ID), with the payment payId
// left out (0: none left out). A stay's charges are its own figures (the stay less the discount
// and the extras booked on it), but each is rounded on its own while the invoice rounds the whole:
// the cents the whole asks more or less than the parts are taken by the last stay (by ID) whose
// own balance is not 0. So paying every stay its balance pays what the invoice asks, in whatever
// order, and a stay once settled stays at 0. A reservation that is gone has none. Throws DbError.
QMap<qint64, qint64> StayBalances(Database& db, qint64 resId, qint64 payId = 0);
}
