#include "masterdata/DatePeriods.h"

#include "core/db/Database.h"
#include "core/app/Global.h"
#include "masterdata/modHotelChangedDays.h"

#include <algorithm>

namespace DatePeriods {
namespace {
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
    const int days = static_cast<int>(first.daysTo(last)) + 1;
    const bool allTypes = kind == Kind::Closed;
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

struct Stored {
    bool found = false;
    qint64 cageId = 0;
    QDate from, to;
};

Stored read(Database& db, Kind kind, qint64 rowId)
{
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

QString Store(Database& db, Kind kind, qint64 rowId, qint64 cageId, const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid())
        return QStringLiteral("Vul de datums 'Van' en 'Tot' in");
    if (from > to)
        return ReversedMessage();
    if (kind != Kind::Closed && cageId == 0)
        return QStringLiteral("Kies eerst een kamer");
    const QString table = tableOf(kind);
    QDate first = from, last = to;
    Params values = {{QStringLiteral("From"), QDateTime(from, QTime(0, 0))}, {QStringLiteral("To"), QDateTime(to, QTime(0, 0))}};
    if (kind != Kind::Closed)
        values.append({QStringLiteral("ItemID"), cageId});
    if (rowId == 0) {
        db.Insert(table, values);
    } else {
        const Stored old = read(db, kind, rowId);
        if (!old.found)
            return QStringLiteral("Deze periode werd intussen gewist.");
        if (old.from.isValid())
            first = std::min(first, old.from);
        if (old.to.isValid())
            last = std::max(last, old.to);
        db.Update(table, QStringLiteral("ID"), rowId, values);
        // Moving a period to another cage frees the old cage's days too.
        if (kind != Kind::Closed && old.cageId != 0 && old.cageId != cageId && old.from.isValid() && old.to.isValid())
            mark(db, kind, old.cageId, old.from, old.to);
    }
    mark(db, kind, cageId, first, last);
    return {};
}

bool Delete(Database& db, Kind kind, qint64 rowId)
{
    const Stored old = read(db, kind, rowId);
    if (!old.found)
        return false;
    db.Execute(QStringLiteral("DELETE FROM %1 WHERE ID = :pID").arg(tableOf(kind)), {{QStringLiteral(":pID"), rowId}});
    if (old.from.isValid() && old.to.isValid() && old.from <= old.to)
        mark(db, kind, old.cageId, old.from, old.to);
    return true;
}
}
