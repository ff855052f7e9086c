/*
 * Stores and deletes date periods in the table that matches the Kind. For closing periods the cage
 * is read as 0. Store checks its input, then either inserts a row or merges the typed values into
 * the row as the window read it, using RowMerge. Both run inside a write transaction that requires
 * the PERIODS right. After the commit, mark flags the affected days for the channel sync. A
 * DbError during marking is only logged, so a stored period is never undone by it. Delete follows
 * the same order: transaction, merge check, commit, then marking.
 */
#include "masterdata/DatePeriods.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/app/Global.h"
#include "masterdata/modHotelChangedDays.h"

#include <algorithm>

namespace DatePeriods {
namespace {
// Kind::Closed, and any value outside the enum, falls through to tblClosedDates.
QString tableOf(Kind kind)
{
    switch (kind) {
    case Kind::Partner:
        return QStringLiteral("tblDates");
    case Kind::OutOfOrder:
        return QStringLiteral("tblOutOfOrder");
    case Kind::Closed:
        break;
    }
    return QStringLiteral("tblClosedDates");
}

void mark(Database& db, Kind kind, qint64 cageId, const QDate& first, const QDate& last)
{
    // Counts both ends. A period from the 1st to the 3rd gives 3 days, and a single-day period
    // gives 1.
    const int days = static_cast<int>(first.daysTo(last)) + 1;
    const bool allTypes = kind == Kind::Closed;
    // A closing period marks every cage type with cage 0. The other lists mark only their own
    // cage.
    const qint64 cage = allTypes ? 0 : cageId;
    try {
        int count = days;
        modHotel::MarkWebCheckDates(db, cage, QDateTime(first, QTime(0, 0)), count, allTypes);
    } catch (const DbError& e) {
        // The period itself is stored; the channel sync resends these days with the next change.
        Global::HandleError(e.number, e.description, QStringLiteral("DatePeriods"), QStringLiteral("DatePeriods: Mark"),
                            e.sql, Global::ModeLog);
    }
}

// found stays false when no row has the ID. The dates then stay invalid, and callers test them
// before marking.
struct Stored {
    bool found = false;
    qint64 cageId = 0;
    QDate from, to;
};

Stored read(Database& db, Kind kind, qint64 rowId)
{
    // Closing periods carry no cage, so the constant 0 is read under the same CageID alias.
    const QString cage = kind == Kind::Closed ? QStringLiteral("0") : QStringLiteral("ItemID");
    Recordset rs = db.Open(QStringLiteral("SELECT %1 AS CageID, [From], [To] FROM %2 WHERE ID = :pID").arg(cage, tableOf(kind)),
                           {{QStringLiteral(":pID"), rowId}});
    Stored s;
    if (rs.IsEOF())
        return s;
    s.found = true;
    s.cageId = rs.Long(QStringLiteral("CageID"));
    s.from = rs.Date(QStringLiteral("From")).date();
    s.to = rs.Date(QStringLiteral("To")).date();
    return s;
}
}

QString Heading(Kind kind)
{
    switch (kind) {
    case Kind::Partner:
        return QStringLiteral("PARTNER DATUMS");
    case Kind::OutOfOrder:
        return QStringLiteral("KAMERS BUITEN GEBRUIK");
    case Kind::Closed:
        break;
    }
    return QStringLiteral("SLUITINGS DATUMS");
}

QList<Row> List(Database& db, Kind kind)
{
    const QString table = tableOf(kind);
    QString sql;
    if (kind == Kind::Closed) {
        // Closing rows get cage 0 and an empty name so that they fill the same Row.
        sql = QStringLiteral("SELECT ID, 0 AS ItemID, '' AS Name, [From], [To] FROM tblClosedDates ORDER BY [From], [To], ID");
    } else {
        // A row whose cage is gone still shows, with an empty name, at the top like Jet had it.
        sql = QStringLiteral(
                  "SELECT t.ID, t.ItemID, COALESCE(c.Name, '') AS Name, t.[From], t.[To] FROM %1 t "
                  "LEFT JOIN tblCages c ON t.ItemID = c.ID ORDER BY COALESCE(c.Name, ''), t.[From], t.[To], t.ID")
                  .arg(table);
    }
    QList<Row> out;
    Recordset rs = db.Open(sql);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Row r;
        r.id = rs.Long(QStringLiteral("ID"));
        r.cageId = rs.Long(QStringLiteral("ItemID"));
        r.cageName = rs.Text(QStringLiteral("Name"));
        r.from = rs.Date(QStringLiteral("From")).date();
        r.to = rs.Date(QStringLiteral("To")).date();
        out << r;
    }
    return out;
}

QString ReversedMessage()
{
    return QStringLiteral("Vertrekdatum moet groter zijn dan de aankomstdatum !");
}

namespace {
QVariantMap readOf(Kind kind, const Row& r)
{
    // The as-read values use the same field names and the same QDateTime at midnight as the values
    // Store writes, so RowMerge compares like with like. ItemID is included only for the cage
    // lists.
    QVariantMap m{{QStringLiteral("From"), QDateTime(r.from, QTime(0, 0))}, {QStringLiteral("To"), QDateTime(r.to, QTime(0, 0))}};
    if (kind != Kind::Closed)
        m.insert(QStringLiteral("ItemID"), r.cageId);
    return m;
}
}

QString Caption(const QString& field)
{
    if (field.compare(QStringLiteral("From"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Van");
    if (field.compare(QStringLiteral("To"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Tot");
    // Any other field, such as ItemID, is captioned "Kamer".
    return QStringLiteral("Kamer");
}

Row Find(Database& db, Kind kind, qint64 rowId)
{
    const Stored s = read(db, kind, rowId);
    Row r;
    // For a vanished row the function answers an empty Row, with id 0.
    if (!s.found)
        return r;
    r.id = rowId;
    r.cageId = s.cageId;
    r.from = s.from;
    r.to = s.to;
    return r;
}

QString Store(Database& db, Kind kind, qint64 rowId, qint64 cageId, const QDate& from, const QDate& to, const Row& was)
{
    // These refusals come before the transaction, so nothing is read or written for them.
    if (!from.isValid() || !to.isValid())
        return QStringLiteral("Vul de datums 'Van' en 'Tot' in");
    if (from > to)
        return ReversedMessage();
    if (kind != Kind::Closed && cageId == 0)
        return QStringLiteral("Kies eerst een kamer");
    const QString table = tableOf(kind);
    Params values = {{QStringLiteral("From"), QDateTime(from, QTime(0, 0))}, {QStringLiteral("To"), QDateTime(to, QTime(0, 0))}};
    if (kind != Kind::Closed)
        values.append({QStringLiteral("ItemID"), cageId});
    TransGuard guard(db, true);
    WriteRight::Require(db, {RightCode::PERIODS});
    // A new period is inserted and committed. Its days are marked for the chosen cage only.
    if (rowId == 0) {
        db.Insert(table, values);
        guard.Commit();
        mark(db, kind, cageId, from, to);
        return {};
    }
    RowMerge::Stored stored(db, table, QStringLiteral("ID = :pID"), {{QStringLiteral(":pID"), rowId}});
    // Read before the merge so that the days of the old period can be marked as well.
    const Stored old = read(db, kind, rowId);
    // Only the typed fields are written, so a typed From combined with a To kept from another desk
    // can still end before it starts. The merged row is therefore checked again.
    const RowMerge::Rules rules{{}, [](const QVariantMap& row) {
                                    const QDate f = DbParseDate(RowMerge::ValueIn(row, QStringLiteral("From"))).date();
                                    const QDate t = DbParseDate(RowMerge::ValueIn(row, QStringLiteral("To"))).date();
                                    return f.isValid() && t.isValid() && f > t ? ReversedMessage() : QString();
                                }};
    const RowMerge::Outcome o = RowMerge::Update(db, stored, rowId, values, readOf(kind, was), rules);
    // Every refusal returns without Commit, so no marking takes place.
    if (o.gone)
        return QStringLiteral("Deze periode werd intussen op een andere werkpost gewist; ze werd niet opnieuw aangemaakt.");
    if (!o.conflicts.isEmpty())
        return RowMerge::HeldMessage(QStringLiteral("deze periode"), o.conflicts, Caption);
    if (!o.broken.isEmpty())
        return o.broken;
    // Read again because the stored row can hold fields that another desk changed, not only the
    // typed ones.
    const Stored now = read(db, kind, rowId);
    guard.Commit();
    // The days are marked once the period is stored (a failed marking is only logged).
    QDate first = now.from, last = now.to;
    // Marks the union of the old and new periods. For example, an old period of the 5th to the
    // 10th and a new one of the 8th to the 12th mark the 5th to the 12th.
    if (old.from.isValid())
        first = std::min(first, old.from);
    if (old.to.isValid())
        last = std::max(last, old.to);
    // Moving a period to another cage frees the old cage's days too.
    if (kind != Kind::Closed && old.cageId != 0 && old.cageId != now.cageId && old.from.isValid() && old.to.isValid())
        mark(db, kind, old.cageId, old.from, old.to);
    mark(db, kind, now.cageId, first, last);
    return {};
}

RowMerge::Outcome Delete(Database& db, Kind kind, qint64 rowId, const Row& was, const QList<RowMerge::Conflict>& shown)
{
    // The transaction is committed even when the delete was refused. Only the marking depends on
    // the outcome.
    TransGuard guard(db, true);
    WriteRight::Require(db, {RightCode::PERIODS});
    RowMerge::Stored stored(db, tableOf(kind), QStringLiteral("ID = :pID"), {{QStringLiteral(":pID"), rowId}});
    // Read before the delete because the row's dates are needed for marking once it is gone.
    const Stored old = read(db, kind, rowId);
    // The row as read, adjusted by the conflicts already shown, is what the stored row must still
    // match.
    const RowMerge::Outcome o = RowMerge::Delete(db, stored, rowId, RowMerge::ReadAsShown(readOf(kind, was), shown));
    guard.Commit();
    // Marks only when the row was actually deleted and its stored period is valid and in order.
    if (!o.gone && o.conflicts.isEmpty() && old.from.isValid() && old.to.isValid() && old.from <= old.to)
        mark(db, kind, old.cageId, old.from, old.to);
    return o;
}
}
