/*
 * Reads, checks, stores and deletes the season periods of tblPeriods, and words the Dutch messages
 * the user sees. Apply and Delete each run in one write transaction that first demands the PERIODS
 * right. Apply inserts a new row after CheckOverlap, or merges a change through RowMerge against
 * the row as the window read it, after checking the dates that merge will leave. Fields held back
 * on either path come back as RowMerge conflicts, which ConflictMessage and KeptMessage turn into
 * text through fieldLines.
 */
#include "masterdata/Seasons.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"

namespace Seasons {
namespace {
// Copies the current row of rs into a Period; the dates keep only their day part.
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
    // An invalid result means no row matched. A match with a NULL name still answers non-empty, a
    // single blank, so callers count it as a hit and show it trimmed.
    if (!name.isValid())
        return {};
    return name.isNull() ? QStringLiteral(" ") : name.toString();
}

QVariant dayOrNull(const QDate& d)
{
    // Days are stored as midnight; an invalid day becomes NULL, so a period without a date leaves
    // the column empty.
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

// A period's fields as the table stores them.
QVariantMap fieldsOf(const Period& p)
{
    // HighSeason is given as 1 or 0, the same form Apply types it in, so the two maps compare
    // field by field.
    return {{QStringLiteral("Name"), p.name},
            {QStringLiteral("DateFrom"), dayOrNull(p.from)},
            {QStringLiteral("DateTo"), dayOrNull(p.to)},
            {QStringLiteral("HighSeason"), p.highSeason ? 1 : 0}};
}

// What becomes of a typed field at a change: the typed value where it is written (or stored
// already), else what is stored now.
QVariant storedAfter(const Params& typed, const QString& field, const QVariantMap& read, const Recordset& now)
{
    // A field Apply did not type, or one RowMerge would not write, keeps the stored value.
    for (const auto& [f, value] : typed)
        if (f == field) {
            switch (RowMerge::FateOf(value, read.value(field), now.Value(field))) {
            case RowMerge::Fate::Write:
            case RowMerge::Fate::AlreadyStored:
                return value;
            default:
                return now.Value(field);
            }
        }
    return now.Value(field);
}

QStringList fieldLines(const QList<RowMerge::Conflict>& fields)
{
    QStringList lines;
    for (const RowMerge::Conflict& c : fields) {
        // Field names are matched without regard to case, since the stored column may spell them
        // otherwise; unknown fields keep their own name as label.
        const QString f = c.field.toLower();
        QString label = c.field;
        QString value = RowMerge::ShowValue(c.stored);
        if (f == QStringLiteral("name"))
            label = QStringLiteral("Naam");
        else if (f == QStringLiteral("datefrom"))
            label = QStringLiteral("van");
        else if (f == QStringLiteral("dateto"))
            label = QStringLiteral("tot");
        else if (f == QStringLiteral("highseason")) {
            label = QStringLiteral("Seizoen");
            value = c.stored.toLongLong() != 0 ? QStringLiteral("Hoog") : QStringLiteral("Midden");
        }
        lines << QStringLiteral("- %1: nu \"%2\"").arg(label, value);
    }
    return lines;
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
    // A period reaches the span when it starts by its end and ends by its start: 1–10 June matches
    // 10–12 June. Stored values are compared as they are, time part included.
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
        // Only periods that have both dates and hold the day count; among those the lowest
        // PeriodID wins, so with ids 3 (high) and 7 (middle) sharing the day the answer is 2.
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
    // Both parameters here carry the first day. With a stored period 'Zomer' of 1 July–31 August,
    // a new 15 August–10 September is refused at this check.
    QString hit = firstNameWhere(db, dFrom + QStringLiteral(" <= :pDay AND ") + dTo + QStringLiteral(" >= :pDay2"),
                                 {{QStringLiteral(":pDay"), vFrom}, {QStringLiteral(":pDay2"), vFrom}}, excludeId);
    if (!hit.isEmpty())
        return QStringLiteral("Datum 'Van' valt binnen de periode '%1'").arg(hit.trimmed());
    hit = firstNameWhere(db, dFrom + QStringLiteral(" <= :pDay AND ") + dTo + QStringLiteral(" >= :pDay2"),
                         {{QStringLiteral(":pDay"), vTo}, {QStringLiteral(":pDay2"), vTo}}, excludeId);
    if (!hit.isEmpty())
        return QStringLiteral("Datum 'Tot' valt binnen de periode '%1'").arg(hit.trimmed());
    // A period lying inside the new one escapes both end checks: a new 1 June–30 September holds
    // neither end inside 'Zomer', yet spans it and is caught here.
    hit = firstNameWhere(db, dFrom + QStringLiteral(" >= :pFrom AND ") + dTo + QStringLiteral(" <= :pTo"),
                         {{QStringLiteral(":pFrom"), vFrom}, {QStringLiteral(":pTo"), vTo}}, excludeId);
    if (!hit.isEmpty())
        return QStringLiteral("De nieuwe overbrugt de periode '%1'").arg(hit.trimmed());
    return {};
}

QString Apply(Database& db, qint64 periodId, const QString& name, const QDate& from, const QDate& to, bool highSeason,
              qint64* newId, const Period* read, QList<RowMerge::Conflict>* held)
{
    // Cleared first, so every early refusal leaves held empty.
    if (held)
        held->clear();
    // Both refusals come before the transaction opens, so nothing is read or written for them.
    if (name.trimmed().isEmpty())
        return QStringLiteral("Geef de periode een naam");
    if (!from.isValid() || !to.isValid())
        return QStringLiteral("Vul de datums 'Van' en 'Tot' in");
    const Params typed = {{QStringLiteral("Name"), name},
                          {QStringLiteral("DateFrom"), QDateTime(from, QTime(0, 0))},
                          {QStringLiteral("DateTo"), QDateTime(to, QTime(0, 0))},
                          {QStringLiteral("HighSeason"), highSeason ? 1 : 0}};
    // The checks hold until the period is stored: no other desk stores a period on these days
    // in between.
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PERIODS});
    if (periodId == 0) {
        const QString refusal = CheckOverlap(db, from, to, 0);
        if (!refusal.isEmpty())
            return refusal;
        const qint64 id = db.Insert(QStringLiteral("tblPeriods"), typed);
        trans.Commit();
        // newId is set only after the commit, and only when the caller passed a pointer.
        if (newId)
            *newId = id;
        return {};
    }
    RowMerge::Stored stored(db, QStringLiteral("tblPeriods"), QStringLiteral("PeriodID = :pID"), {{QStringLiteral(":pID"), periodId}},
                            QStringLiteral("PeriodID"));
    // A row another desk deleted meanwhile ends the change with GoneMessage; nothing is written.
    if (!stored.Find(periodId))
        return GoneMessage();
    // Without read, the stored row itself is taken as what the window read, so no field counts as
    // changed elsewhere.
    const QVariantMap was = fieldsOf(read ? *read : fromRow(stored.Row()));
    // The days the period will hold: where this desk did not change a date, another desk's date
    // stays, and it is that period which must fit between the others.
    const QDate newFrom = DbParseDate(storedAfter(typed, QStringLiteral("DateFrom"), was, stored.Row())).date();
    const QDate newTo = DbParseDate(storedAfter(typed, QStringLiteral("DateTo"), was, stored.Row())).date();
    // Where the merged date is not a valid day, such as a stored NULL that is kept, the typed date
    // is checked instead; the row itself is excluded so it cannot clash with itself.
    const QString refusal = CheckOverlap(db, newFrom.isValid() ? newFrom : from, newTo.isValid() ? newTo : to, periodId);
    if (!refusal.isEmpty())
        return refusal;
    // Update writes by RowMerge's rules against was; its conflicts reach held only after the
    // commit.
    const RowMerge::Outcome o = RowMerge::Update(db, stored, periodId, typed, was);
    trans.Commit();
    if (held)
        *held = o.conflicts;
    if (newId)
        *newId = periodId;
    return {};
}

QString ConflictMessage(const QList<RowMerge::Conflict>& held)
{
    return QStringLiteral(
               "Op een andere werkpost werd deze periode intussen gewijzigd. Deze velden werden daar anders ingevuld en "
               "werden hier niet bewaard:\n")
           + fieldLines(held).join(QLatin1Char('\n'))
           + QStringLiteral("\n\nUw invoer staat nog op het scherm. Voert u de wijziging opnieuw door, dan wordt ze toch bewaard.");
}

QList<RowMerge::Conflict> Delete(Database& db, qint64 periodId, const Period* read)
{
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PERIODS});
    RowMerge::Stored stored(db, QStringLiteral("tblPeriods"), QStringLiteral("PeriodID = :pID"), {{QStringLiteral(":pID"), periodId}},
                            QStringLiteral("PeriodID"));
    // Without read an empty map is given; any conflict returned means the row was kept.
    const RowMerge::Outcome o = RowMerge::Delete(db, stored, periodId, read ? fieldsOf(*read) : QVariantMap());
    if (!o.conflicts.isEmpty())
        return o.conflicts;  // nothing deleted
    // The older model's prices of this period go in the same transaction, after the period row.
    db.Execute(QStringLiteral("DELETE FROM tblPricePeriod WHERE PeriodID = :pID"), {{QStringLiteral(":pID"), periodId}});
    trans.Commit();
    return {};
}

QString KeptMessage(const QList<RowMerge::Conflict>& changed)
{
    return QStringLiteral("Deze periode werd intussen op een andere werkpost gewijzigd en werd niet gewist:\n")
           + fieldLines(changed).join(QLatin1Char('\n'))
           + QStringLiteral("\n\nHet scherm toont nu de bewaarde periode. Kiest u opnieuw \"Wissen\", dan wordt ze toch gewist.");
}
}
