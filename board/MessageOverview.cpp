/*
 * Lists the messages of the stays in a date window and records their delivery, revocation or
 * deletion. List returns each row together with its fields as read. Deliver, Revoke and Delete
 * hand those fields to RowMerge, so a change another desk made meanwhile comes back as a conflict.
 * Each write runs in one BookingWrite transaction and returns a Changed, where done counts the
 * rows written and told holds a text for each row that was not.
 */
#include "board/MessageOverview.h"

#include "board/StayMessages.h"
#include "core/db/Database.h"
#include "stays/BookingWrite.h"
#include "masterdata/modHouse.h"
#include "stays/StayRange.h"
#include "stays/modHotelNames.h"

using namespace Qt::StringLiterals;

namespace MessageOverview {

namespace {
// Drops seconds and milliseconds and keeps the date and time spec: 10:42:37.500 becomes 10:42:00.
QDateTime minuteOf(const QDateTime& dt)
{
    QDateTime m = dt;
    m.setTime(QTime(dt.time().hour(), dt.time().minute()));
    return m;
}

// The row's message, held until the transaction ends.
RowMerge::Stored hold(Database& db, const Row& row)
{
    return RowMerge::Stored(db, u"tblMessages"_s, u"ID = :pID"_s, {{u":pID"_s, row.id}});
}

// Writes typed into the row's message as far as no other desk changed it; tail names what became
// of this desk's action when another desk's change stands.
void change(Database& db, const Row& row, const Params& typed, const QString& tail, Changed& out)
{
    // The outcome sorts the row three ways: gone, changed elsewhere with tail added to the text,
    // or written and counted in done.
    RowMerge::Stored stored = hold(db, row);
    const RowMerge::Outcome o = RowMerge::Update(db, stored, row.id, typed, row.read);
    const QString which = StayMessages::Which(row.created, row.cage);
    if (o.gone)
        out.told << StayMessages::GoneMessage(which);
    else if (!o.conflicts.isEmpty())
        out.told << StayMessages::ChangedElsewhere(which, o.conflicts, tail);
    else
        ++out.done;
}
}  // namespace

QList<QPair<qint64, QString>> Cages(Database& db)
{
    QList<QPair<qint64, QString>> out;
    for (const modHouse::BoardRow& r : modHouse::BoardOrder(db, false))
        out.append({r.cageId, r.name});
    return out;
}

// Picks the messages of stays that overlap the window from day through dayTo (just day when dayTo
// is invalid), both ends taken at midnight; cageId 0 means every cage. The lower bound from
// StayRange::EarliestStart limits how far back a stay's start is searched.
QList<Row> List(Database& db, const QDate& day, const QDate& dayTo, qint64 cageId, Filter filter)
{
    const QDateTime first(day, QTime(0, 0));
    const QDateTime last(dayTo.isValid() ? dayTo : day, QTime(0, 0));
    QString sql = u"SELECT tblMessages.ID AS MessageID, tblMessages.ResID, tblMessages.RentID, tblMessages.Created, tblCages.Name, "
                  "tblMessages.Message, tblMessages.Delivered, tblMessages.DeliveredBy, tblMessages.AtCheckout, tblRents.ItemID "
                  "FROM ((tblRents INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID) "
                  "INNER JOIN tblCagesSequence ON tblCages.ID = tblCagesSequence.ItemsID) "
                  "INNER JOIN tblMessages ON tblRents.ID = tblMessages.RentID "
                  "WHERE tblRents.DateFrom <= :pLast AND tblRents.DateFrom >= :pEarliest AND tblRents.DateTo >= :pFirst "
                  "AND (:pRoom1 = 0 OR tblRents.ItemID = :pRoom2)"_s;
    if (filter == Filter::Pending)
        sql += u" AND tblMessages.Delivered IS NULL"_s;
    else if (filter == Filter::Delivered)
        sql += u" AND tblMessages.Delivered IS NOT NULL"_s;
    sql += u" ORDER BY tblCagesSequence.Sequence, tblMessages.Created, tblMessages.ID"_s;
    // The cage ID is bound under two names, one for each placeholder.
    Recordset rs = db.Open(sql, {{u":pLast"_s, last},
                                    {u":pEarliest"_s, StayRange::EarliestStart(db, first)},
                                    {u":pFirst"_s, first},
                                    {u":pRoom1"_s, cageId},
                                    {u":pRoom2"_s, cageId}});
    QList<Row> out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Row r;
        r.id = rs.Long(u"MessageID"_s);
        r.resId = rs.Long(u"ResID"_s);
        r.rentId = rs.Long(u"RentID"_s);
        r.created = minuteOf(rs.Date(u"Created"_s));
        r.cage = rs.Text(u"Name"_s);
        r.message = rs.Text(u"Message"_s);
        r.delivered = rs.Date(u"Delivered"_s);
        r.itemId = rs.Long(u"ItemID"_s);
        // The fields as read now, kept on the row so a later write can compare them with what is
        // stored by then.
        r.read = RowMerge::ReadOf(rs, StayMessages::ReadFields());
        out << r;
    }
    // Person names for all the stays are fetched in one call; a stay without an entry gets an
    // empty text.
    QList<qint64> stays;
    for (const Row& r : out)
        stays << r.rentId;
    const QHash<qint64, QString> names = modHotel::StayPersonNames(db, stays);
    for (Row& r : out)
        r.persons = names.value(r.rentId);
    return out;
}

Changed Deliver(Database& db, const QList<Row>& rows, const QString& user, const QDateTime& now)
{
    BookingWrite trans(db);
    Changed out;
    // Walks the rows from last to first and stamps each with the same now and user. A refused row
    // does not stop the others, and the commit keeps those that were written.
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        change(db, rows[i], {{u"Delivered"_s, now}, {u"DeliveredBy"_s, user}}, StayMessages::kNotDelivered, out);
    trans.Commit();
    return out;
}

Changed Revoke(Database& db, const Row& row)
{
    BookingWrite trans(db);
    Changed out;
    // Null values clear both delivery fields at once.
    change(db, row, {{u"Delivered"_s, QVariant()}, {u"DeliveredBy"_s, QVariant()}}, StayMessages::kNotRevoked, out);
    trans.Commit();
    return out;
}

Changed Delete(Database& db, const Row& row)
{
    BookingWrite trans(db);
    Changed out;
    RowMerge::Stored stored = hold(db, row);
    const RowMerge::Outcome o = RowMerge::Delete(db, stored, row.id, row.read);
    // A message deleted meanwhile is gone as asked.
    if (o.conflicts.isEmpty())
        ++out.done;
    else
        out.told << StayMessages::ChangedElsewhere(StayMessages::Which(row.created, row.cage), o.conflicts, StayMessages::kNotDeleted);
    trans.Commit();
    return out;
}
}  // namespace MessageOverview
