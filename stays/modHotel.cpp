/*
 * Works on reservations and their stays in tblRents: draws lettered numbers from the number pools,
 * copies a reservation so a stay can move into the copy, re-points a stay's dependent rows to
 * another reservation, keeps a reservation's dates in step with its stays, and marks stay days for
 * the channel sync. Each form without a Database forwards to Database::Main(). CopyReservation
 * draws its number, inserts and calls MoveRoom inside one write transaction, so all of it commits
 * together.
 */
#include "stays/modHotel.h"

#include "core/app/Global.h"
#include "core/util/Clock.h"
#include "core/db/Database.h"
#include "core/app/Globals.h"
#include "core/db/Schema.h"
#include "stays/ReservationCodes.h"
#include "stays/modDataPools.h"

namespace modHotel {


QString GetNextNumberText(const QString& prefix, int length) { return GetNextNumberText(Database::Main(), prefix, length); }

QString GetNextNumberText(Database& db, const QString& prefix, int length)
{
    // A prefix whose pool name is not declared makes GetNextNumber throw; a number wider than
    // length keeps all its digits.
    const qint64 n = modData::GetNextNumber(db, prefix.toLower() + QStringLiteral("number"));
    return prefix + QStringLiteral("%1").arg(n, length, 10, QLatin1Char('0'));
}

qint64 CopyReservation(qint64 resId, qint64 custId, qint64 rentId) { return CopyReservation(Database::Main(), resId, custId, rentId); }

qint64 CopyReservation(Database& db, qint64 resId, qint64 custId, qint64 rentId)
{
    try {
        // The source is read inside the write: what another desk stored in it before is copied,
        // and nothing changes it until the copy is committed. The number is drawn in the same
        // transaction as the insert, so a failed copy gives it back.
        TransGuard trans(db, true);
        Recordset src = db.Open(QStringLiteral("SELECT * FROM tblReservations WHERE ID = :pResID"), {{QStringLiteral(":pResID"), resId}});
        // No such reservation: returns before any number is drawn or anything written.
        if (src.IsEOF())
            return 0;
        const QString resNum = GetNextNumberText(db, QStringLiteral("R"), 6);
        const SchemaTable* table = Schema::Find(QStringLiteral("tblReservations"));
        Params values;
        // Names are compared in upper case, so the database's spelling does not matter; ID is
        // skipped so Insert gives the copy its own.
        for (const QString& field : src.FieldNames()) {
            const QString upper = field.toUpper();
            // The copy was never sent to the accounting package: its own invoice goes there
            // once it is made.
            if (upper == QLatin1String("ID") || upper == QLatin1String("ACCOUNTTIMESTAMP") || (table && !table->HasField(field)))
                continue;
            if (upper == QLatin1String("CUSTID"))
                values.append({field, custId});
            else if (upper == QLatin1String("RESNUM"))
                values.append({field, resNum});
            else
                values.append({field, src.Value(field)});
        }
        const qint64 newId = db.Insert(QStringLiteral("tblReservations"), values);
        // Returns before Commit, so neither the drawn number nor the row is committed.
        if (newId <= 0)
            return 0;
        // Moved before Commit, so the copy is never kept without its stay.
        MoveRoom(db, newId, rentId);
        trans.Commit();
        return newId;
    } catch (const DbError& e) {
        // Logged here and thrown on: the caller tells the user why no copy was made.
        Global::LogDbError(e, QStringLiteral("modHotel: CopyReservation"));
        throw;
    }
}

void MoveRoom(qint64 targetResId, qint64 rentId) { MoveRoom(Database::Main(), targetResId, rentId); }

void MoveRoom(Database& db, qint64 targetResId, qint64 rentId)
{
    const QVariant v = db.Scalar(QStringLiteral("SELECT ResID FROM tblRents WHERE ID = :pRentID"), {{QStringLiteral(":pRentID"), rentId}});
    // A stay that is not found moves nothing.
    if (!v.isValid())
        return;
    // Read before tblRents changes: only this stay's guest-register rows still on its old
    // reservation are moved.
    const qint64 oldResId = v.toLongLong();
    const Params target{{QStringLiteral(":pTarget"), targetResId}, {QStringLiteral(":pRentID"), rentId}};
    db.Execute(QStringLiteral("UPDATE tblRents SET ResID = :pTarget WHERE ID = :pRentID"), target);
    db.Execute(QStringLiteral("UPDATE tblHires SET ResID = :pTarget WHERE ForRentID = :pRentID"), target);
    db.Execute(QStringLiteral("UPDATE tblPayments SET ResID = :pTarget WHERE ForRentID = :pRentID"), target);
    db.Execute(QStringLiteral("UPDATE tblMessages SET ResID = :pTarget WHERE RentID = :pRentID"), target);
    db.Execute(QStringLiteral("UPDATE tblPolice SET ResID = :pTarget WHERE ResID = :pOld AND ForRentID = :pRentID"),
               {{QStringLiteral(":pTarget"), targetResId}, {QStringLiteral(":pOld"), oldResId}, {QStringLiteral(":pRentID"), rentId}});
}

namespace {
// field and aggregate go into the statement text; the two callers pass only fixed names.
std::optional<QDateTime> syncReservationDate(Database& db, qint64 resId, const QString& field, const QString& aggregate)
{
    const Params res{{QStringLiteral(":pResID"), resId}};
    const QDateTime today(Clock::Today(), QTime(0, 0));
    // With no stays the aggregate is NULL and today at midnight is used; stays ending on the 3rd
    // and the 7th give the 7th for DateTo.
    QDateTime wanted = DbParseDate(db.Scalar(
        QStringLiteral("SELECT %1(%2) FROM tblRents WHERE ResID = :pResID").arg(aggregate, field), res));
    if (!wanted.isValid())
        wanted = today;
    QDateTime current = DbParseDate(db.Scalar(QStringLiteral("SELECT %1 FROM tblReservations WHERE ID = :pResID").arg(field), res));
    if (!current.isValid())
        current = today;
    // Equal dates write nothing, so a reservation with no stays and an empty date stays empty.
    if (current == wanted)
        return std::nullopt;
    db.Execute(QStringLiteral("UPDATE tblReservations SET %1 = :pDate WHERE ID = :pResID").arg(field),
               {{QStringLiteral(":pDate"), wanted}, {QStringLiteral(":pResID"), resId}});
    return wanted;
}
}

std::optional<QDateTime> SyncReservationDateTo(Database& db, qint64 resId)
{
    return syncReservationDate(db, resId, QStringLiteral("DateTo"), QStringLiteral("MAX"));
}

std::optional<QDateTime> SyncReservationDateFrom(Database& db, qint64 resId)
{
    return syncReservationDate(db, resId, QStringLiteral("DateFrom"), QStringLiteral("MIN"));
}

void MarkWebCheckDates(qint64 cageId, const QDateTime& first, int& days, bool allCageTypes)
{
    MarkWebCheckDates(Database::Main(), cageId, first, days, allCageTypes);
}

void MarkStayWebCheckDates(Database& db, qint64 cageId, const QDateTime& from, const QDateTime& to)
{
    if (!from.isValid() || !to.isValid())
        return;
    // MarkWebCheckDates may set days to 0; the value is not used afterwards.
    int days = HalfDay::CalendarDays(from, to);
    MarkWebCheckDates(db, cageId, from, days, false);
}

void MarkStaysWebCheckDates(Database& db, const QString& condition, const Params& params)
{
    Recordset rs = db.Open(QStringLiteral("SELECT ItemID, LinkItemID, DateFrom, DateTo FROM tblRents WHERE ") + condition, params);
    // Each stay marks its own cage and, when LinkItemID is not 0, the linked cage with the same
    // dates.
    for (; !rs.IsEOF(); rs.MoveNext())
        for (const char* cage : {"ItemID", "LinkItemID"})
            if (rs.Long(QString::fromLatin1(cage)) != 0)
                MarkStayWebCheckDates(db, rs.Long(QString::fromLatin1(cage)), rs.Date(QStringLiteral("DateFrom")), rs.Date(QStringLiteral("DateTo")));
}

void MarkStayWebCheckDates(qint64 cageId, const QDateTime& from, const QDateTime& to)
{
    MarkStayWebCheckDates(Database::Main(), cageId, from, to);
}
}
