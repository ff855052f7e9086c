/*
 * Small rules on reservation codes: whether a state text is known, half-day times and day counts,
 * meal plans held in the value below 8 of Props, and single bits of an extra's Props. Each
 * function works on its arguments alone and keeps no state.
 */
#include "stays/ReservationCodes.h"

#include <algorithm>

namespace ResState {
bool IsValid(const QString& state)
{
    // The match is exact and case-sensitive against the seven known states.
    for (QLatin1String s : {New, Option, Confirmed, CheckedIn, CheckedOut, Cancelled, NoShow})
        if (state == s)
            return true;
    return false;
}
}

namespace HalfDay {
QDateTime Morning(const QDate& day) { return QDateTime(day, QTime(MorningHour, 0)); }
QDateTime Afternoon(const QDate& day) { return QDateTime(day, QTime(AfternoonHour, 0)); }
// An invalid date-time stays invalid instead of being shifted.
QDateTime DaysLater(const QDateTime& dt, qint64 days) { return dt.isValid() ? QDateTime(dt.date().addDays(days), dt.time()) : QDateTime(); }

bool IsHalfDay(const QDateTime& dt)
{
    const QTime t = dt.time();
    // Any minute, second or millisecond past the hour rules it out.
    return dt.isValid() && t.minute() == 0 && t.second() == 0 && t.msec() == 0
           && (t.hour() == MorningHour || t.hour() == AfternoonHour);
}

int CalendarDays(const QDateTime& from, const QDateTime& to)
{
    // Both ends count and times are ignored: from the 14th to the 16th gives 3, and the same day
    // gives 1.
    return static_cast<int>(from.date().daysTo(to.date())) + 1;
}

bool Overlaps(const QDateTime& aFrom, const QDateTime& aTo, const QDateTime& bFrom, const QDateTime& bTo)
{
    // The comparisons are strict, so a stay ending exactly when another begins does not overlap
    // it.
    return aFrom < bTo && aTo > bFrom;
}
}

namespace MealPlan {
int ForStay(qint64 rentProps, qint64 resProps)
{
    // An odd value below 8 means the stay sets its own plan. Props 13 gives 5; Props 12 gives 4,
    // which is even, so the reservation's plan applies.
    const qint64 own = rentProps % 8;
    return static_cast<int>(own % 2 != 0 ? own : resProps % 8);
}

bool HasHalf(int plan) { return (plan % 8) == ResHalf || (plan % 8) == RentHalf; }
bool HasFull(int plan) { return (plan % 8) == ResFull || (plan % 8) == RentFull; }

QString Text(int plan)
{
    if (HasFull(plan))
        return TextFull;
    if (HasHalf(plan))
        return TextHalf;
    return TextNone;
}

// Keeps every bit from 8 upward and replaces the value below 8: Props 21 with plan 3 gives 16 + 3
// = 19.
qint64 WithRentPlan(qint64 rentProps, int rentPlan) { return (rentProps / 8) * 8 + (rentPlan % 8); }
}

namespace HireProps {
// Integer division tests the bit worth `bit`. A bit of 0 or below reads as unset, and 0 is never
// divided by.
bool Has(qint64 props, int bit) { return bit > 0 && (props / bit) % 2 != 0; }
qint64 With(qint64 props, int bit, bool on)
{
    if (Has(props, bit) == on)
        return props;
    // The bit is added or taken off only when its state changes, so the other bits are kept.
    return on ? props + bit : props - bit;
}
// The result is at least 1, even for a same-day or reversed pair: the 14th to the 14th gives 1,
// and the 14th to the 17th gives 3.
int DailyDays(const QDate& arrival, const QDate& departure) { return std::max(1, int(arrival.daysTo(departure))); }
}
