#include "masterdata/Seasons.h"

#include "core/db/Database.h"

namespace Seasons {
namespace {
Period fromRow(const Recordset& rs)
{
    Period p;
    p.id = rs.Long(QStringLiteral("PeriodID"));
    p.name = rs.Text(QStringLiteral("Name"));
    p.from = rs.Date(QStringLiteral("DateFrom")).date();
    p.to = rs.Date(QStringLiteral("DateTo")).date();
    p.highSeason = rs.Bool(QStringLiteral("HighSeason"));
    return p;
}

// The first period (in start order) that satisfies the condition, else an empty text.
QString firstNameWhere(Database& db, const QString& condition, const Params& params, qint64 excludeId)
{
    Params all = params;
    all.append({QStringLiteral(":pExclude"), excludeId});
    const QVariant name = db.Scalar(QStringLiteral("SELECT Name FROM tblPeriods WHERE ") + condition
                                        + QStringLiteral(" AND PeriodID <> :pExclude ORDER BY DateFrom, PeriodID LIMIT 1"),
                                    all);
    if (!name.isValid())
        return {};
    return name.isNull() ? QStringLiteral(" ") : name.toString();
}
}

QString GoneMessage()
{
    return QStringLiteral("Deze periode werd intussen gewist.");
}

QList<Period> List(Database& db)
{
    QList<Period> out;
    Recordset rs = db.Open(QStringLiteral("SELECT * FROM tblPeriods ORDER BY DateFrom DESC, PeriodID DESC"));
    for (; !rs.IsEOF(); rs.MoveNext())
        out << fromRow(rs);
    return out;
}

std::optional<Period> Read(Database& db, qint64 periodId)
{
    Recordset rs = db.Open(QStringLiteral("SELECT * FROM tblPeriods WHERE PeriodID = :pID"), {{QStringLiteral(":pID"), periodId}});
    if (rs.IsEOF())
        return std::nullopt;
    return fromRow(rs);
}

QList<Period> Overlapping(Database& db, const QDateTime& from, const QDateTime& to)
{
    QList<Period> out;
    Recordset rs = db.Open(QStringLiteral("SELECT * FROM tblPeriods WHERE DateFrom <= :pTo AND DateTo >= :pFrom ORDER BY DateFrom, PeriodID"),
                           {{QStringLiteral(":pTo"), to}, {QStringLiteral(":pFrom"), from}});
    for (; !rs.IsEOF(); rs.MoveNext())
        out << fromRow(rs);
    return out;
}

int LevelOn(const QList<Period>& periods, const QDate& day)
{
    const Period* first = nullptr;
    for (const Period& p : periods) {
        if (p.from.isValid() && p.to.isValid() && p.from <= day && day <= p.to && (!first || p.id < first->id))
            first = &p;
    }
    if (!first)
        return 0;
    return first->highSeason ? 2 : 1;
}

QString CheckOverlap(Database& db, const QDate& from, const QDate& to, qint64 excludeId)
{
    if (from > to)
        return QStringLiteral("Datum 'Tot' moet groter of gelijk zijn aan datum 'Van'");
    // Stored dates are compared as days, whatever time part another writer left on them.
    const QString dFrom = db.DateOnly(QStringLiteral("DateFrom"));
    const QString dTo = db.DateOnly(QStringLiteral("DateTo"));
    const QVariant vFrom = QDateTime(from, QTime(0, 0));
    const QVariant vTo = QDateTime(to, QTime(0, 0));
    QString hit = firstNameWhere(db, dFrom + QStringLiteral(" <= :pDay AND ") + dTo + QStringLiteral(" >= :pDay2"),
                                 {{QStringLiteral(":pDay"), vFrom}, {QStringLiteral(":pDay2"), vFrom}}, excludeId);
    if (!hit.isEmpty())
        return QStringLiteral("Datum 'Van' valt binnen de periode '%1'").arg(hit.trimmed());
    hit = firstNameWhere(db, dFrom + QStringLiteral(" <= :pDay AND ") + dTo + QStringLiteral(" >= :pDay2"),
                         {{QStringLiteral(":pDay"), vTo}, {QStringLiteral(":pDay2"), vTo}}, excludeId);
    if (!hit.isEmpty())
        return QStringLiteral("Datum 'Tot' valt binnen de periode '%1'").arg(hit.trimmed());
    hit = firstNameWhere(db, dFrom + QStringLiteral(" >= :pFrom AND ") + dTo + QStringLiteral(" <= :pTo"),
                         {{QStringLiteral(":pFrom"), vFrom}, {QStringLiteral(":pTo"), vTo}}, excludeId);
    if (!hit.isEmpty())
        return QStringLiteral("De nieuwe overbrugt de periode '%1'").arg(hit.trimmed());
    return {};
}

QString Apply(Database& db, qint64 periodId, const QString& name, const QDate& from, const QDate& to, bool highSeason,
              qint64* newId)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Geef de periode een naam");
    if (!from.isValid() || !to.isValid())
        return QStringLiteral("Vul de datums 'Van' en 'Tot' in");
    const QString refusal = CheckOverlap(db, from, to, periodId);
    if (!refusal.isEmpty())
        return refusal;
    const Params values = {{QStringLiteral(":pName"), name},
                           {QStringLiteral(":pFrom"), QDateTime(from, QTime(0, 0))},
                           {QStringLiteral(":pTo"), QDateTime(to, QTime(0, 0))},
                           {QStringLiteral(":pHigh"), highSeason ? 1 : 0}};
    if (periodId == 0) {
        const qint64 id = db.Insert(QStringLiteral("tblPeriods"), {{QStringLiteral("Name"), name},
                                                                   {QStringLiteral("DateFrom"), QDateTime(from, QTime(0, 0))},
                                                                   {QStringLiteral("DateTo"), QDateTime(to, QTime(0, 0))},
                                                                   {QStringLiteral("HighSeason"), highSeason ? 1 : 0}});
        if (newId)
            *newId = id;
        return {};
    }
    Params upd = values;
    upd.append({QStringLiteral(":pID"), periodId});
    if (db.Execute(QStringLiteral("UPDATE tblPeriods SET Name = :pName, DateFrom = :pFrom, DateTo = :pTo, HighSeason = :pHigh "
                                  "WHERE PeriodID = :pID"),
                   upd)
        == 0)
        return GoneMessage();
    if (newId)
        *newId = periodId;
    return {};
}

void Delete(Database& db, qint64 periodId)
{
    TransGuard trans(db);
    db.Execute(QStringLiteral("DELETE FROM tblPeriods WHERE PeriodID = :pID"), {{QStringLiteral(":pID"), periodId}});
    db.Execute(QStringLiteral("DELETE FROM tblPricePeriod WHERE PeriodID = :pID"), {{QStringLiteral(":pID"), periodId}});
    trans.Commit();
}
}
