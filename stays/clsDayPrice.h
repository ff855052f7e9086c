#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

// The price of one calendar day of a stay. Lists of them, in day order, carry the day prices
// between the price calculation, the stay dialog, the editor and tblDayPrice.
class clsDayPrice {
public:
    QDateTime Datum;   // the day at 00:00
    double Price = 0;  // a currency value: four decimal places
    bool Web = false;  // the price came from a channel booking

    // The price held as a currency value (rounded to four decimal places, half to even).
    static double Currency(double value);
    // The key of a day in a day-price collection: "_" and the day as dd/MM/yyyy.
    static QString Key(const QDate& day);
    QString Key() const { return Key(Datum.date()); }
};

using clsDayPrices = QList<clsDayPrice>;

// The index of the day's item in prices, -1 when it has none.
int FindDayPrice(const clsDayPrices& prices, const QDate& day);

// The day prices brought to add up to total, to the cent: as they are when they do; every day at
// dayPrice when that many days of it make the total (a price kept over new dates or another cage);
// otherwise each day scaled by the same factor to whole cents (equal parts when they add up to 0),
// the last day taking what the rounding left. The days stay those of prices.
clsDayPrices DayPricesAddingUpTo(const clsDayPrices& prices, double total, double dayPrice = 0);
