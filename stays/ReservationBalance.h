#pragma once
#include "core/db/SqlDialect.h"
#include "core/util/Vat.h"

#include <QHash>
#include <QList>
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
// stay rentId alone (the stay, the extras and the payments booked on it). A reservation that is
// gone owes 0. Throws DbError.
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
// The open balance of a book as Of counts it; with rentId not 0 that of the stay alone.
double BalanceOf(const Book& book, double discountPercent, qint64 rentId = 0);
}
