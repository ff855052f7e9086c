/*
 * Works out what a reservation, or one of its stays, still owes from tblRents, tblHires and
 * tblPayments. Figures queries the lines for one reservation directly. Books loads all three
 * tables, for one or many reservations, into a Book each, and the book functions then count from
 * that Book without further queries. Of and StayBalances read the stored discount first and then
 * go through Books, so one reservation and a list are counted alike. Of and BalanceOf give euros;
 * the stay balances are in cents.
 */
#include "stays/ReservationBalance.h"

#include "core/db/Database.h"
#include "core/util/modMath.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ReservationBalance {

Vat::Figures Figures(Database& db, qint64 resId, double discountPercent, qint64 rentId, Extras which)
{
    const bool ofStay = rentId != 0;
    // :pRentID is added only for a stay, matching the placeholders the statements then carry.
    Params p{{u":pResID"_s, resId}};
    if (ofStay)
        p.append({u":pRentID"_s, rentId});
    auto lines = [&](const QString& sql) {
        QList<Vat::Line> out;
        for (Recordset rs = db.Open(sql, p); !rs.IsEOF(); rs.MoveNext())
            out.append({rs.Dbl(u"BTW"_s), rs.Dbl(u"SubTotal"_s)});
        return out;
    };
    const QList<Vat::Line> stays = lines(u"SELECT SubTotal, BTW FROM tblRents WHERE ResID = :pResID"_s
                                         + (ofStay ? u" AND ID = :pRentID"_s : QString()));
    const QList<Vat::Line> extras = lines(u"SELECT SubTotal, BTW FROM tblHires WHERE ResID = :pResID"_s
                                          + (ofStay ? u" AND ForRentID = :pRentID"_s : QString())
                                          + (which == Extras::OfStays ? u" AND (Props / 16) % 2 = 1"_s : QString()));
    return Vat::FiguresOf(stays, extras, discountPercent);
}

double Of(Database& db, qint64 resId, qint64 rentId)
{
    Recordset res = db.Open(u"SELECT Discount FROM tblReservations WHERE ID = :pResID"_s, {{u":pResID"_s, resId}});
    // A reservation that no longer exists owes 0, and none of its lines are read.
    if (res.IsEOF())
        return 0;
    const QHash<qint64, Book> books = Books(db, u"= :pResID"_s, {{u":pResID"_s, resId}});
    // books.value gives an empty Book when the reservation has no lines, and its balance is 0.
    return BalanceOf(books.value(resId), res.Dbl(u"Discount"_s), rentId);
}

QHash<qint64, Book> Books(Database& db, const QString& which, const Params& params)
{
    QHash<qint64, Book> books;
    // Each statement's rows: the reservation, the stay the row belongs to, and its amounts.
    const auto read = [&](const QString& sql, auto add) {
        // `which` is appended straight after "WHERE ResID " in each statement. Column 0 is the
        // reservation and column 1 the stay, or the ForRentID of an extra or payment.
        for (Recordset rs = db.Open(sql + which, params); !rs.IsEOF(); rs.MoveNext())
            add(books[rs.Value(0).toLongLong()], rs.Value(1).toLongLong(), rs);
    };
    read(u"SELECT ResID, ID, SubTotal, BTW FROM tblRents WHERE ResID "_s, [](Book& b, qint64 id, const Recordset& rs) {
        b.stays.append(Book::Stay{id, Vat::Line{modMath::NzDouble(rs.Value(3)), modMath::NzDouble(rs.Value(2))}});
    });
    read(u"SELECT ResID, ForRentID, SubTotal, BTW FROM tblHires WHERE ResID "_s, [](Book& b, qint64 rent, const Recordset& rs) {
        b.extras.append(Book::Extra{rent, Vat::Line{modMath::NzDouble(rs.Value(3)), modMath::NzDouble(rs.Value(2))}});
    });
    read(u"SELECT ResID, ForRentID, Total, ID FROM tblPayments WHERE ResID "_s, [](Book& b, qint64 rent, const Recordset& rs) {
        b.payments.append(Book::Payment{rent, modMath::NzDouble(rs.Value(2)), rs.Value(3).toLongLong()});
    });
    return books;
}

Vat::Figures FiguresOf(const Book& book, double discountPercent, qint64 rentId)
{
    QList<Vat::Line> stays, extras;
    // rentId 0 takes every stay and every extra, so one call serves both the whole reservation and
    // a single stay.
    for (const Book::Stay& s : book.stays)
        if (rentId == 0 || s.id == rentId)
            stays.append(s.line);
    for (const Book::Extra& e : book.extras)
        if (rentId == 0 || e.forRentId == rentId)
            extras.append(e.line);
    return Vat::FiguresOf(stays, extras, discountPercent);
}

double PaidOf(const Book& book, qint64 rentId)
{
    double paid = 0;
    // rentId 0 sums every payment, those booked on stays included.
    for (const Book::Payment& p : book.payments)
        if (rentId == 0 || p.forRentId == rentId)
            paid += p.total;
    return paid;
}

double BalanceOf(const Book& book, double discountPercent, qint64 rentId)
{
    // A stay takes its figure from StayBalancesOf, including any rounding rest given to it there.
    // The whole reservation is counted in cents, turned into euros, and then the payments, held in
    // euros, are taken off.
    if (rentId != 0)
        return double(StayBalancesOf(book, discountPercent).value(rentId)) / 100.0;
    return double(FiguresOf(book, discountPercent).toPay) / 100.0 - PaidOf(book);
}

QMap<qint64, qint64> StayBalancesOf(const Book& book, double discountPercent, qint64 payId)
{
    QList<qint64> order;
    QHash<qint64, Vat::Line> stays;
    QList<Vat::Line> allStays;
    for (const Book::Stay& s : book.stays) {
        order.append(s.id);
        stays.insert(s.id, s.line);
        allStays.append(s.line);
    }
    // Sorting the IDs fixes which stay counts as last when the rounding rest is handed out.
    std::sort(order.begin(), order.end());
    QHash<qint64, QList<Vat::Line>> extrasOf;  // by stay; those of no stay of the reservation under 0
    QList<Vat::Line> allExtras;
    for (const Book::Extra& e : book.extras) {
        // An extra on ForRentID 0, or on a stay not in this book, goes under 0 with the
        // reservation-wide extras.
        extrasOf[stays.contains(e.forRentId) ? e.forRentId : 0].append(e.line);
        allExtras.append(e.line);
    }
    QHash<qint64, double> paid;
    for (const Book::Payment& p : book.payments)
        if (payId == 0 || p.id != payId)
            paid[p.forRentId] += p.total;

    QMap<qint64, qint64> balances;
    // rest starts as what all stays and their extras owe together: the invoice total less what the
    // reservation-wide extras ask on their own. Each stay's own rounded charges are then taken off
    // it, leaving the cents that rounding each part lost or gained.
    qint64 rest = Vat::FiguresOf(allStays, allExtras, discountPercent).toPay - Vat::FiguresOf({}, extrasOf.value(0), discountPercent).toPay;
    for (qint64 id : order) {
        const qint64 charges = Vat::FiguresOf(QList<Vat::Line>{stays.value(id)}, extrasOf.value(id), discountPercent).toPay;
        rest -= charges;
        // A stay's balance is its charges less what was paid on that stay, with Vat::Cents turning
        // the euros into cents.
        balances.insert(id, charges - Vat::Cents(paid.value(id)));
    }
    // The rest goes to the highest-ID stay whose balance is not 0. For example, with rest 1, stay
    // 7 at 0 and stay 4 at 5000, stay 4 becomes 5001. When every stay is at 0, the rest is given
    // to none.
    for (auto it = order.crbegin(); rest != 0 && it != order.crend(); ++it)
        if (balances.value(*it) != 0) {
            balances[*it] += rest;
            break;
        }
    return balances;
}

QMap<qint64, qint64> StayBalances(Database& db, qint64 resId, qint64 payId)
{
    Recordset res = db.Open(u"SELECT Discount FROM tblReservations WHERE ID = :pResID"_s, {{u":pResID"_s, resId}});
    // A missing reservation gives an empty map.
    if (res.IsEOF())
        return {};
    const QHash<qint64, Book> books = Books(db, u"= :pResID"_s, {{u":pResID"_s, resId}});
    return StayBalancesOf(books.value(resId), res.Dbl(u"Discount"_s), payId);
}
}  // namespace ReservationBalance
