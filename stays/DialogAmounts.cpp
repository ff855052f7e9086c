#include "stays/DialogAmounts.h"

#include <QRegularExpression>
#include <cmath>

namespace DialogAmounts {

std::optional<double> Parse(const QString& text, bool allowNegative)
{
    QString t = text.trimmed();
    // A point alone is the decimal sign ("12.5"); with a comma the points group thousands.
    static const QRegularExpression plain(QStringLiteral("^-?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    static const QRegularExpression grouped(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})+(,\\d*)?$"));
    if (plain.match(t).hasMatch()) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (grouped.match(t).hasMatch()) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else {
        return std::nullopt;
    }
    if (t.startsWith(QLatin1Char('-')) && !allowNegative)
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v == 0 ? 0.0 : v;  // no "-0"
}

QString Refusal(const QString& text, const QString& field)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Vul een bedrag in voor %1").arg(field);
    return QStringLiteral("'%1' is geen geldig bedrag voor %2").arg(text.trimmed(), field);
}
}
