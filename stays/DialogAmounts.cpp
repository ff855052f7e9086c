/*
 * Wraps the shared typed-number reader and builds the Dutch refusal messages; the echoed text is
 * trimmed, so text of blanks alone counts as empty.
 */
#include "stays/DialogAmounts.h"

#include "core/util/TypedNumber.h"

namespace DialogAmounts {

std::optional<double> Parse(const QString& text, bool allowNegative) { return TypedNumber::Decimal(text, allowNegative); }

QString Refusal(const QString& text, const QString& field)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Vul een bedrag in voor %1").arg(field);
    return QStringLiteral("'%1' is geen geldig bedrag voor %2").arg(text.trimmed(), field);
}
}
