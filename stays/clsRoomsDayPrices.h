#pragma once
#include "stays/clsDayPrice.h"

#include <QDateTime>
#include <QList>
#include <QString>

class Database;

// What the stay dialog's form holds for the current cage of the several-cages mode.
struct StayFormValues {
    qint64 persons = 1;
    QString occupant;
    QString remark;
    qint64 props = 0;       // item data of the chosen meal-plan entry
    qint64 animalType = 0;  // 0 when none is chosen
};

// One cage's stay in the several-cages mode of the stay dialog.
class clsCollection {
public:
    qint64 Key = 0;  // the cage
    clsDayPrices c;  // the cage's days in date order; may hold days outside the period
    qint64 RateType = 0;
    QDateTime DateFrom, DateTo;
    qint64 Persons = 1;
    qint64 MaxPersons = 0;
    qint64 Babies = 0;
    QString Occupant, Remark;
    qint64 Props = 0;  // meal-plan code; a negative value counts 0
    qint64 AnimalType = 0;
    double BTW = 0;         // VAT rate of the cage's code
    double Calculated = 0;  // the cage's default day price
    QString Name;           // the cage's name and the first letter of its code
    QString CodeLetter;

    // The days of c from the arrival's date through the departure's date.
    clsDayPrices ActiveDates() const;
    // Average and sum of the active days' prices.
    double Price() const;
    double SubTotal() const;
    // Takes the form's values (the count only when it differs).
    void SyncWithForm(const StayFormValues& form);
};

// The cages of the several-cages mode, each with its own values and day prices, and the period
// last applied to all of them. Prices come from modCamp::GetFullPrice on the main database.
class clsRoomsDayPrices {
public:
    QDateTime DateFrom, DateTo;

    // Applies the period to the held cages, then adds the cage (priced for its own Persons) when it
    // is not held yet. Throws DbError.
    void AddRoom(Database& db, qint64 cage, const QDateTime& dateFrom, const QDateTime& dateTo, qint64 rateType);
    // A new period for every held cage: each day keeps a price it held, new days take the
    // computed price, days outside the period stay for a later change.
    void ChangeDates(const QDateTime& dateFrom, const QDateTime& dateTo);
    // Prices a cage (0: every cage) afresh for its period, count and rate type.
    void Reset(qint64 cage);
    // The cage's days take the grid's prices by date, then the form's values.
    void Update(qint64 cage, const clsDayPrices& grid, const StayFormValues& form);
    void SyncWithForm(qint64 cage, const StayFormValues& form);

    // The cage's stay; null when it is not held.
    clsCollection* Roomdata(qint64 cage);
    const clsCollection* Roomdata(qint64 cage) const;
    // Its active days; none when it is not held.
    clsDayPrices c(qint64 cage) const;
    // Its default day price; 0 when it is not held.
    double Calculated(qint64 cage) const;
    const QList<clsCollection>& Rooms() const { return m_rooms; }

private:
    static double price(clsCollection& room, clsDayPrices& days);
    QList<clsCollection> m_rooms;
};
