/*
 * Lists a reservation's stays as the extra dialog offers them and names each one, adding the dates
 * only when its cage recurs.
 */
#include "stays/clsForHire.h"

#include "core/db/Database.h"
#include "stays/ReservationCodes.h"

#include <QHash>

QString clsForHire::ToString() const
{
    if (!CageTwice)
        return Name;
    return Name + QLatin1Char(' ') + DateFrom.toString(QStringLiteral("dd/MM")) + QLatin1Char('-') + DateTo.toString(QStringLiteral("dd/MM"));
}

int clsForHire::Dagen() const { return HireProps::DailyDays(DateFrom, DateTo); }

QList<clsForHire> clsForHire::ForReservation(Database& db, qint64 resId)
{
    QList<clsForHire> out;
    // The inner join with tblCagesSequence drops stays whose cage has no sequence row.
    Recordset rs = db.Open(QStringLiteral("SELECT tblRents.ID, tblRents.ItemID, tblCages.Name, tblRents.DateFrom, tblRents.DateTo "
                                          "FROM (tblRents INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID) "
                                          "INNER JOIN tblCagesSequence ON tblCages.ID = tblCagesSequence.ItemsID "
                                          "WHERE tblRents.ResID = :pResID ORDER BY tblCagesSequence.Sequence, tblRents.DateFrom"),
                           {{QStringLiteral(":pResID"), resId}});
    QHash<qint64, int> perCage;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        clsForHire s;
        s.RentID = rs.Long(QStringLiteral("ID"));
        s.ItemID = rs.Long(QStringLiteral("ItemID"));
        s.Name = rs.Text(QStringLiteral("Name"));
        s.DateFrom = rs.Date(QStringLiteral("DateFrom")).date();
        s.DateTo = rs.Date(QStringLiteral("DateTo")).date();
        // Keys count from 1 in the order of the query.
        s.Key = QStringLiteral("_") + QString::number(out.size() + 1);
        ++perCage[s.ItemID];
        out.append(s);
    }
    // Needs a second pass, because a cage's count is only complete after every row has been read.
    for (clsForHire& s : out)
        s.CageTwice = perCage.value(s.ItemID) > 1;
    return out;
}
