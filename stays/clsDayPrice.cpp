/*
 * Rounds day prices and keys them by date, finds a day in a list, and spreads a total over a
 * stay's days to the cent.
 */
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

clsDayPrices DayPricesAddingUpTo(const clsDayPrices& prices, double total, double dayPrice)
{
    // Compares and divides in whole cents, so differences below half a cent in the doubles are
    // ignored.
    const auto cents = [](double v) { return std::llround(v * 100.0); };
    double sum = 0;
    for (const clsDayPrice& d : prices)
        sum += d.Price;
    if (prices.isEmpty() || cents(sum) == cents(total))
        return prices;
    clsDayPrices out = prices;
    const qint64 n = out.size();
    if (cents(dayPrice) != 0 && cents(dayPrice) * n == cents(total)) {
        for (clsDayPrice& d : out)
            d.Price = double(cents(dayPrice)) / 100.0;
        return out;
    }
    qint64 given = 0;  // cents
    // Example: days of 10, 10 and 10 with a total of 31 and no day price give 10.33 and 10.33, and
    // the last day gets 3100 − 2066 = 1034 cents, so 10.34.
    for (qint64 i = 0; i + 1 < n; ++i) {
        const double share = sum != 0 ? out.at(i).Price * total / sum : total / double(n);
        const qint64 c = cents(share);
        out[i].Price = double(c) / 100.0;
        given += c;
    }
    out[n - 1].Price = double(cents(total) - given) / 100.0;
    return out;
}
