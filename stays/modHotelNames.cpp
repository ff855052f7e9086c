#include "stays/modHotelNames.h"

#include "core/app/Global.h"
#include "core/db/Database.h"
#include "core/app/Globals.h"

namespace modHotel {
QString GetStayPersonNames(qint64 /*resId*/, qint64 rentId)
{
    if (!gDB) return QString();
    try {
        const Params p{{QStringLiteral(":pRentID"), rentId}};
        Recordset rs = gDB->Open(QStringLiteral("SELECT Name, GivenNames FROM tblPolice WHERE ForRentID = :pRentID "
                                                "UNION SELECT Name, GivenNames FROM tblPoliceChildern WHERE ForRentID = :pRentID "
                                                "ORDER BY 1, 2"),
                                 p);
        QStringList people;
        for (; !rs.IsEOF(); rs.MoveNext())
            people << rs.Text(QStringLiteral("Name")) + QLatin1Char(' ') + rs.Text(QStringLiteral("GivenNames"));
        if (!people.isEmpty()) return people.join(QStringLiteral("\r\n"));

        Recordset stay = gDB->Open(QStringLiteral("SELECT tblRents.NameOccupant, tblCustomers.LastName, tblCustomers.FirstName "
                                                  "FROM (tblRents LEFT JOIN tblReservations ON tblRents.ResID = tblReservations.ID) "
                                                  "LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID "
                                                  "WHERE tblRents.ID = :pRentID"),
                                   p);
        if (stay.IsEOF()) return QString();
        const QString occupant = stay.Text(QStringLiteral("NameOccupant"));
        if (!occupant.isEmpty()) return QString(occupant).replace(QLatin1Char(';'), QStringLiteral("\r\n"));
        return (stay.Text(QStringLiteral("LastName")) + QLatin1Char(' ') + stay.Text(QStringLiteral("FirstName"))).trimmed();
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("modHotel: GetStayPersonNames"));
        return QString();
    }
}
}  // namespace modHotel
