/*
 * Builds the names shown for stays: the guest-register persons, else the occupant text, else the
 * reservation's customer. IDs are deduplicated and read in chunks of at most 512 through IN lists
 * rounded up to a power of two, so only a few statement shapes occur.
 */
#include "stays/modHotelNames.h"

#include "core/app/Global.h"
#include "core/db/Database.h"
#include "core/app/Globals.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace modHotel {
namespace {
// The stays are asked for in lists of a few fixed sizes, so the engine keeps few statements.
constexpr qsizetype kMaxList = 512;

qsizetype listSize(qsizetype count)
{
    // 3 gives 4; 300 and 700 both give 512.
    qsizetype size = 1;
    while (size < count && size < kMaxList)
        size *= 2;
    return size;
}

// "IN (:p0, :p1, ...)" over one chunk of ids, the last repeated to fill the list.
QString inList(const QString& prefix, const QList<qint64>& ids, qsizetype from, qsizetype size, Params& params)
{
    QStringList marks;
    for (qsizetype i = 0; i < size; ++i) {
        const QString mark = u":%1%2"_s.arg(prefix).arg(i);
        marks << mark;
        // Places past the end repeat the last ID, which IN ignores: ids 5, 9, 12 with size 4 bind
        // 5, 9, 12, 12.
        params.append({mark, ids[std::min(from + i, ids.size() - 1)]});
    }
    return u"IN ("_s + marks.join(u", "_s) + u')';
}

template <class F>
void inChunks(const QList<qint64>& ids, F&& read)
{
    // 700 IDs give a chunk of 512 and one sized listSize(188) = 256; an empty list makes no call.
    for (qsizetype from = 0; from < ids.size(); from += kMaxList)
        read(from, listSize(ids.size() - from));
}
}  // namespace

QHash<qint64, QString> StayPersonNames(Database& db, const QList<qint64>& rentIds)
{
    QHash<qint64, QString> out;
    QList<qint64> ids;
    QSet<qint64> seen;
    for (qint64 id : rentIds)
        if (!seen.contains(id)) {
            seen.insert(id);
            ids << id;
        }
    if (ids.isEmpty())
        return out;
    try {
        // The guest-register persons of each stay, sorted as they are shown.
        QHash<qint64, QStringList> people;
        inChunks(ids, [&](qsizetype from, qsizetype size) {
            Params p;
            const QString adults = inList(u"pA"_s, ids, from, size, p);
            // Each IN list needs its own parameter names, so the chunk is bound once per table.
            const QString children = inList(u"pC"_s, ids, from, size, p);
            // UNION drops a person listed twice for one stay; the ordering fixes the order names
            // are appended in.
            Recordset rs = db.Open(u"SELECT ForRentID, Name, GivenNames FROM tblPolice WHERE ForRentID "_s + adults
                                       + u" UNION SELECT ForRentID, Name, GivenNames FROM tblPoliceChildern WHERE ForRentID "_s + children
                                       + u" ORDER BY 1, 2, 3"_s,
                                   p);
            for (; !rs.IsEOF(); rs.MoveNext())
                people[rs.Long(u"ForRentID"_s)] << rs.Text(u"Name"_s) + QLatin1Char(' ') + rs.Text(u"GivenNames"_s);
        });
        QList<qint64> rest;
        for (qint64 id : ids) {
            if (people.contains(id))
                out.insert(id, people.value(id).join(u"\r\n"_s));
            else
                rest << id;
        }
        // The others: the occupant text, else the reservation's customer.
        inChunks(rest, [&](qsizetype from, qsizetype size) {
            Params p;
            const QString stays = inList(u"pR"_s, rest, from, size, p);
            Recordset rs = db.Open(u"SELECT tblRents.ID, tblRents.NameOccupant, tblCustomers.LastName, tblCustomers.FirstName "
                                   "FROM (tblRents LEFT JOIN tblReservations ON tblRents.ResID = tblReservations.ID) "
                                   "LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID "
                                   "WHERE tblRents.ID "_s + stays,
                                   p);
            for (; !rs.IsEOF(); rs.MoveNext()) {
                const QString occupant = rs.Text(u"NameOccupant"_s);
                // Occupant names split by ';' go on separate lines; a stay with no customer names
                // gives an empty name, and a stay missing from tblRents gets no entry.
                out.insert(rs.Long(u"ID"_s), !occupant.isEmpty()
                                                 ? QString(occupant).replace(QLatin1Char(';'), u"\r\n"_s)
                                                 : (rs.Text(u"LastName"_s) + QLatin1Char(' ') + rs.Text(u"FirstName"_s)).trimmed());
            }
        });
    } catch (const DbError& e) {
        Global::LogDbError(e, u"modHotel: GetStayPersonNames"_s);
        // Names already gathered are dropped: the caller gets an empty hash, not a partial one.
        return {};
    }
    return out;
}

QString GetStayPersonNames(qint64 /*resId*/, qint64 rentId)
{
    if (!gDB) return QString();
    return StayPersonNames(*gDB, {rentId}).value(rentId);
}
}  // namespace modHotel
