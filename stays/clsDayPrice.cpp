#include "stays/clsDayPrice.h"

#include "core/util/Locale.h"

#include <cmath>

double clsDayPrice::Currency(double value)
{
    // Currency keeps four decimals and rounds the fifth half to even, as the stored amounts always have.
    return std::nearbyint(value * 10000.0) / 10000.0;
}

QString clsDayPrice::Key(const QDate& day) { return QStringLiteral("_") + BeLocale::ShortDate(day); }

int FindDayPrice(const clsDayPrices& prices, const QDate& day)
{
    for (int i = 0; i < prices.size(); ++i)
        if (prices.at(i).Datum.date() == day)
            return i;
    return -1;
}
