/*
 * Formats a date-time with the Belgian locale, replacing a short-month token with the locale's
 * abbreviated month name stripped of its trailing dots.
 */
#include "board/DayTexts.h"

#include "core/util/Locale.h"

namespace DayTexts {
QString Format(const QDateTime& dt, QString format)
{
    if (!dt.isValid())
        return QString();
    // A format containing MMMM is left to Qt, since replacing MMM inside it would cut the
    // full-name token apart.
    if (format.contains(QLatin1String("MMM")) && !format.contains(QLatin1String("MMMM"))) {
        QString month = BeLocale::Locale().monthName(dt.date().month(), QLocale::ShortFormat);
        while (month.endsWith(QLatin1Char('.')))
            month.chop(1);
        // The name is quoted so that its letters are not read as format tokens: the "d" of "dec"
        // would otherwise become a day.
        format.replace(QLatin1String("MMM"), QLatin1Char('\'') + month + QLatin1Char('\''));
    }
    return BeLocale::Locale().toString(dt, format);
}
}
