#include "stays/ReservationBalance.h"

#include "core/db/Database.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace ReservationBalance {

Vat::Figures Figures(Database& db, qint64 resId, double discountPercent, qint64 rentId, Extras which)
{
    const bool ofStay = rentId != 0;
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
    if (rentId != 0)
        return double(StayBalances(db, resId).value(rentId)) / 100.0;
    Recordset res = db.Open(u"SELECT Discount FROM tblReservations WHERE ID = :pResID"_s, {{u":pResID"_s, resId}});
    if (res.IsEOF())
        return 0;
    const Vat::Figures f = Figures(db, resId, res.Dbl(u"Discount"_s));
    const double paid = db.Scalar(u"SELECT SUM(Total) FROM tblPayments WHERE ResID = :pResID"_s, {{u":pResID"_s, resId}}).toDouble();
    return double(f.toPay) / 100.0 - paid;
}

QMap<qint64, qint64> StayBalances(Database& db, qint64 resId, qint64 payId)
{
    QMap<qint64, qint64> balances;
    const Params res{{u":pResID"_s, resId}};
    Recordset reservation = db.Open(u"SELECT Discount FROM tblReservations WHERE ID = :pResID"_s, res);
    if (reservation.IsEOF())
        return balances;
    const double discount = reservation.Dbl(u"Discount"_s);

    QList<qint64> order;
    QHash<qint64, Vat::Line> stays;
    QList<Vat::Line> allStays;
    for (Recordset rs = db.Open(u"SELECT ID, SubTotal, BTW FROM tblRents WHERE ResID = :pResID ORDER BY ID"_s, res); !rs.IsEOF(); rs.MoveNext()) {
        const Vat::Line line{rs.Dbl(u"BTW"_s), rs.Dbl(u"SubTotal"_s)};
        order.append(rs.Long(u"ID"_s));
        stays.insert(order.last(), line);
        allStays.append(line);
    }
    QHash<qint64, QList<Vat::Line>> extrasOf;  // by stay; those of no stay of the reservation under 0
    QList<Vat::Line> allExtras;
    for (Recordset rs = db.Open(u"SELECT ForRentID, SubTotal, BTW FROM tblHires WHERE ResID = :pResID"_s, res); !rs.IsEOF(); rs.MoveNext()) {
        const Vat::Line line{rs.Dbl(u"BTW"_s), rs.Dbl(u"SubTotal"_s)};
        const qint64 stay = rs.Long(u"ForRentID"_s);
        extrasOf[stays.contains(stay) ? stay : 0].append(line);
        allExtras.append(line);
    }
    QHash<qint64, double> paid;
    for (Recordset rs = db.Open(u"SELECT ForRentID, SUM(Total) AS Paid FROM tblPayments WHERE ResID = :pResID AND ID <> :pPayID GROUP BY ForRentID"_s,
                                {{u":pResID"_s, resId}, {u":pPayID"_s, payId}});
         !rs.IsEOF(); rs.MoveNext())
        paid.insert(rs.Long(u"ForRentID"_s), rs.Dbl(u"Paid"_s));

    qint64 rest = Vat::FiguresOf(allStays, allExtras, discount).toPay - Vat::FiguresOf({}, extrasOf.value(0), discount).toPay;
    for (qint64 id : order) {
        const qint64 charges = Vat::FiguresOf(QList<Vat::Line>{stays.value(id)}, extrasOf.value(id), discount).toPay;
        rest -= charges;
        balances.insert(id, charges - Vat::Cents(paid.value(id)));
    }
    for (auto it = order.crbegin(); rest != 0 && it != order.crend(); ++it)
        if (balances.value(*it) != 0) {
            balances[*it] += rest;
            break;
        }
    return balances;
}
}
