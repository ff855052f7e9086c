#include "stays/ReservationBalance.h"

#include "core/db/Database.h"

using namespace Qt::StringLiterals;

namespace ReservationBalance {

double Of(Database& db, qint64 resId, qint64 rentId)
{
    const bool ofStay = rentId != 0;
    Params p{{u":pResID"_s, resId}};
    if (ofStay)
        p.append({u":pRentID"_s, rentId});
    const double rooms = db.Scalar(
                               u"SELECT SUM(tblRents.SubTotal * (1 - COALESCE(tblReservations.Discount, 0) / 100)) "
                               "FROM tblReservations LEFT JOIN tblRents ON tblReservations.ID = tblRents.ResID "
                               "WHERE tblReservations.ID = :pResID"_s
                                   + (ofStay ? u" AND tblRents.ID = :pRentID"_s : QString()),
                               p)
                             .toDouble();
    const double extras = db.Scalar(
                                u"SELECT SUM(tblHires.SubTotal) FROM tblReservations INNER JOIN tblHires ON tblReservations.ID = tblHires.ResID "
                                "WHERE tblReservations.ID = :pResID"_s
                                    + (ofStay ? u" AND tblHires.ForRentID = :pRentID"_s : QString()),
                                p)
                              .toDouble();
    const double paid = db.Scalar(
                              u"SELECT SUM(tblPayments.Total) FROM tblReservations INNER JOIN tblPayments ON tblReservations.ID = tblPayments.ResID "
                              "WHERE tblReservations.ID = :pResID"_s
                                  + (ofStay ? u" AND tblPayments.ForRentID = :pRentID"_s : QString()),
                              p)
                            .toDouble();
    return rooms + extras - paid;
}
}
