#include "stays/ReservationBalance.h"

#include "core/db/Database.h"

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
    Recordset res = db.Open(u"SELECT Discount FROM tblReservations WHERE ID = :pResID"_s, {{u":pResID"_s, resId}});
    if (res.IsEOF())
        return 0;
    const Vat::Figures f = Figures(db, resId, res.Dbl(u"Discount"_s), rentId);
    Params p{{u":pResID"_s, resId}};
    if (rentId != 0)
        p.append({u":pRentID"_s, rentId});
    const double paid = db.Scalar(u"SELECT SUM(Total) FROM tblPayments WHERE ResID = :pResID"_s
                                      + (rentId != 0 ? u" AND ForRentID = :pRentID"_s : QString()),
                                  p)
                            .toDouble();
    return double(f.toPay) / 100.0 - paid;
}
}
