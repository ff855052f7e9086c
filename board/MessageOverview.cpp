#include "board/MessageOverview.h"

#include "core/db/Database.h"
#include "masterdata/modHouse.h"
#include "stays/StayRange.h"
#include "stays/modHotelNames.h"

using namespace Qt::StringLiterals;

namespace MessageOverview {

namespace {
QDateTime minuteOf(const QDateTime& dt)
{
    QDateTime m = dt;
    m.setTime(QTime(dt.time().hour(), dt.time().minute()));
    return m;
}

// The messages of the row's stay written within its minute.
Params minute(const Row& row)
{
    const QDateTime first = minuteOf(row.created);
    return {{u":pResID"_s, row.resId}, {u":pRentID"_s, row.rentId}, {u":pFirst"_s, first}, {u":pLast"_s, first.addSecs(59)}};
}
const QString kMinute = u" WHERE ResID = :pResID AND RentID = :pRentID AND Created BETWEEN :pFirst AND :pLast"_s;
}  // namespace

QList<QPair<qint64, QString>> Cages(Database& db)
{
    QList<QPair<qint64, QString>> out;
    for (const modHouse::BoardRow& r : modHouse::BoardOrder(db, false))
        out.append({r.cageId, r.name});
    return out;
}

QList<Row> List(Database& db, const QDate& day, const QDate& dayTo, qint64 cageId, Filter filter)
{
    const QDateTime first(day, QTime(0, 0));
    const QDateTime last(dayTo.isValid() ? dayTo : day, QTime(0, 0));
    QString sql = u"SELECT tblMessages.ResID, tblMessages.RentID, tblMessages.Created, tblCages.Name, tblMessages.Message, "
                  "tblMessages.Delivered, tblRents.ItemID "
                  "FROM ((tblRents INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID) "
                  "INNER JOIN tblCagesSequence ON tblCages.ID = tblCagesSequence.ItemsID) "
                  "INNER JOIN tblMessages ON tblRents.ID = tblMessages.RentID "
                  "WHERE tblRents.DateFrom <= :pLast AND tblRents.DateFrom >= :pEarliest AND tblRents.DateTo >= :pFirst "
                  "AND (:pRoom1 = 0 OR tblRents.ItemID = :pRoom2)"_s;
    if (filter == Filter::Pending)
        sql += u" AND tblMessages.Delivered IS NULL"_s;
    else if (filter == Filter::Delivered)
        sql += u" AND tblMessages.Delivered IS NOT NULL"_s;
    sql += u" ORDER BY tblCagesSequence.Sequence, tblMessages.Created"_s;
    Recordset rs = db.Open(sql, {{u":pLast"_s, last},
                                    {u":pEarliest"_s, StayRange::EarliestStart(db, first)},
                                    {u":pFirst"_s, first},
                                    {u":pRoom1"_s, cageId},
                                    {u":pRoom2"_s, cageId}});
    QList<Row> out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Row r;
        r.resId = rs.Long(u"ResID"_s);
        r.rentId = rs.Long(u"RentID"_s);
        r.created = minuteOf(rs.Date(u"Created"_s));
        r.cage = rs.Text(u"Name"_s);
        r.message = rs.Text(u"Message"_s);
        r.delivered = rs.Date(u"Delivered"_s);
        r.itemId = rs.Long(u"ItemID"_s);
        out << r;
    }
    QList<qint64> stays;
    for (const Row& r : out)
        stays << r.rentId;
    const QHash<qint64, QString> names = modHotel::StayPersonNames(db, stays);
    for (Row& r : out)
        r.persons = names.value(r.rentId);
    return out;
}

int Deliver(Database& db, const QList<Row>& rows, const QString& user, const QDateTime& now)
{
    int changed = 0;
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        Params p = minute(rows[i]);
        p.append({u":pNow"_s, now});
        p.append({u":pUser"_s, user});
        changed += db.Execute(u"UPDATE tblMessages SET Delivered = :pNow, DeliveredBy = :pUser"_s + kMinute, p);
    }
    return changed;
}

int Revoke(Database& db, const Row& row)
{
    return db.Execute(u"UPDATE tblMessages SET Delivered = NULL, DeliveredBy = NULL"_s + kMinute, minute(row));
}

int Delete(Database& db, const Row& row)
{
    TransGuard trans(db, true);
    const int deleted = db.Execute(u"DELETE FROM tblMessages"_s + kMinute, minute(row));
    // Several messages in one minute cannot be told apart here: none of them goes.
    if (deleted <= 1)
        trans.Commit();
    return deleted;
}
}  // namespace MessageOverview
