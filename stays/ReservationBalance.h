#pragma once
#include "core/db/SqlDialect.h"
#include "core/util/Vat.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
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

// Everything a reservation's balance is made of: its stays, its extras (ForRentID 0: booked on
// the whole reservation) and its payments.
struct Book {
    struct Stay {
        qint64 id = 0;
        Vat::Line line;
    };
    struct Extra {
        qint64 forRentId = 0;
        Vat::Line line;
    };
    struct Payment {
        qint64 forRentId = 0;
        double total = 0;
        qint64 id = 0;
    };
    QList<Stay> stays;
    QList<Extra> extras;
    QList<Payment> payments;
};
// The books of many reservations at once, in three statements (stays, extras, payments) grouped by
// reservation, for lists and marks that show many balances. `which` picks the reservations: what
// follows their key in a condition ("IN (SELECT ...)", "IN (:k0, :k1)", "= :pResID"), with the
// parameters it names. A reservation without stays, extras or payments has no book. Throws DbError.
QHash<qint64, Book> Books(Database& db, const QString& which, const Params& params);
// The figures of a book as Figures counts them (all its extras); with rentId not 0 of that stay alone.
Vat::Figures FiguresOf(const Book& book, double discountPercent, qint64 rentId = 0);
// What was paid on a book; with rentId not 0 what was paid on that stay.
double PaidOf(const Book& book, qint64 rentId = 0);
// The open balance of a book as Of counts it; with rentId not 0 that of the stay alone, as
// StayBalancesOf gives it.
double BalanceOf(const Book& book, double discountPercent, qint64 rentId = 0);
// The open balance in cents of each stay of a book (by its ID), with the payment payId left out
// (0: none left out). A stay's charges are its own figures (the stay less the discount and the
// extras booked on it), but each is rounded on its own while the invoice rounds the whole: the
// cents the whole asks more or less than the parts are taken by the last stay (by ID) whose own
// balance is not 0. So paying every stay its balance pays what the invoice asks, in whatever
// order, and a stay once settled stays at 0.
QMap<qint64, qint64> StayBalancesOf(const Book& book, double discountPercent, qint64 payId = 0);
// StayBalancesOf for reservation resId as stored; a reservation that is gone has none. Throws DbError.
QMap<qint64, qint64> StayBalances(Database& db, qint64 resId, qint64 payId = 0);
}
