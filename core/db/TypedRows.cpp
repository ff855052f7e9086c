/*
 * Checks a row typed into one of the small tables' grids against its list of needed fields, and
 * returns the findings as one message. Every listed field must hold text after trimming. A field
 * marked unique must also match no other row's trimmed value, compared without regard to case.
 * Country, Language and Word hand out the fixed lists that callers pass as needed.
 */
#include "core/db/TypedRows.h"

#include "core/db/RowMerge.h"

namespace TypedRows {

QString Refusal(Database& db, const QString& table, qint64 id, const QVariantMap& row, const QList<Needed>& needed, const QString& what)
{
    QStringList findings;
    for (const Needed& n : needed) {
        const QString value = RowMerge::ValueIn(row, n.field).toString().trimmed();
        // A blank field gets only the "empty" finding; its uniqueness is not queried.
        if (value.isEmpty()) {
            findings << QStringLiteral("Het veld '%1' mag niet leeg zijn.").arg(n.caption);
            continue;
        }
        if (!n.unique)
            continue;
        const QString field = db.QuoteIdentifier(n.field);
        // Rows with this id are left out of the comparison, so a stored row does not clash with
        // itself. A new row (id 0) is compared against every row whose ID is not 0.
        const QVariant other = db.Scalar(QStringLiteral("SELECT MIN(ID) FROM %1 WHERE %2 AND ID <> :pID").arg(table, db.CiEquals(QStringLiteral("TRIM(%1)").arg(field), QStringLiteral(":pValue"))),
                                         {{QStringLiteral(":pValue"), value}, {QStringLiteral(":pID"), id}});
        if (!other.isNull() && other.isValid())
            findings << QStringLiteral("Er bestaat al %1 met %2 '%3'.").arg(what, n.caption, value);
    }
    return findings.join(QLatin1Char('\n'));
}

const QList<Needed>& Country()
{
    static const QList<Needed> n = {{QStringLiteral("Code10"), QStringLiteral("Code")}, {QStringLiteral("Name"), QStringLiteral("Naam")}};
    return n;
}

const QList<Needed>& Language()
{
    static const QList<Needed> n = {{QStringLiteral("Code"), QStringLiteral("Code")}};
    return n;
}

const QList<Needed>& Word()
{
    static const QList<Needed> n = {{QStringLiteral("Code"), QStringLiteral("Code")}};
    return n;
}
}  // namespace TypedRows
