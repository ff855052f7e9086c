#pragma once
#include <QDateTime>
#include <QLatin1String>
#include <QString>

// The codes stored in the reservation tables, kept in one place so every subsystem reads and
// writes the same letters and bits.

// tblReservations.ResState: one letter.
namespace ResState {
inline constexpr QLatin1String New{"X"};  // new, not yet determined (every new reservation)
inline constexpr QLatin1String Option{"O"};
inline constexpr QLatin1String Confirmed{"R"};
inline constexpr QLatin1String CheckedIn{"I"};
inline constexpr QLatin1String CheckedOut{"U"};
inline constexpr QLatin1String Cancelled{"C"};
inline constexpr QLatin1String NoShow{"N"};
// True for one of the seven letters above.
bool IsValid(const QString& state);
}

// A stay runs over half days: DateFrom and DateTo carry 00:00 (morning) or 12:00 (afternoon),
// and a stay holds the half days from DateFrom up to but not including DateTo.
namespace HalfDay {
inline constexpr int MorningHour = 0;
inline constexpr int AfternoonHour = 12;
// The morning (00:00) or the afternoon (12:00) half of a day.
QDateTime Morning(const QDate& day);
QDateTime Afternoon(const QDate& day);
// The same time of day days later (or earlier), made from the date and the time of day: on a
// day the clocks change a half day still begins at 00:00 or 12:00.
QDateTime DaysLater(const QDateTime& dt, qint64 days);
// True when the time part is exactly 00:00 or 12:00.
bool IsHalfDay(const QDateTime& dt);
// Number of calendar days a stay touches (tblRents.TimeTotal): whole days between the dates plus 1.
int CalendarDays(const QDateTime& from, const QDateTime& to);
// Two stays overlap when each begins before the other ends (a stay ending at 12:00 and one
// beginning at 12:00 on that day do not).
bool Overlaps(const QDateTime& aFrom, const QDateTime& aTo, const QDateTime& bFrom, const QDateTime& bTo);
}

// Meal plan: the low three bits of Props (Props Mod 8).
namespace MealPlan {
// tblReservations.Props
inline constexpr int ResNone = 0;
inline constexpr int ResHalf = 2;
inline constexpr int ResFull = 6;
// tblRents.Props: 0 follows the reservation; odd values are the stay's own plan.
inline constexpr int RentFollowsReservation = 0;
inline constexpr int RentNone = 1;
inline constexpr int RentHalf = 3;
inline constexpr int RentFull = 7;
inline constexpr QLatin1String TextNone{"-"};
inline constexpr QLatin1String TextHalf{"Half Pension"};
inline constexpr QLatin1String TextFull{"Vol Pension"};
// The plan in force for a stay (Props Mod 8): the stay's own when its Props is odd, else the reservation's.
int ForStay(qint64 rentProps, qint64 resProps);
// True when the plan value (either table's form) includes half or full board.
bool HasHalf(int plan);
bool HasFull(int plan);
// "-", "Half Pension" or "Vol Pension" for a plan value of either table.
QString Text(int plan);
// A stay's Props with its plan replaced and the higher bits kept as they were.
qint64 WithRentPlan(qint64 rentProps, int rentPlan);
}

// Bits of tblHires.Props, tested as (Props \ bit) Mod 2.
namespace HireProps {
inline constexpr int Free = 8;       // left out of invoice-period lists and the accounting export; saved at amount 0
inline constexpr int Daily = 16;     // daily extra of the stay ForRentID ("&Elke Dag")
inline constexpr int Reminder = 32;  // shown on the staff's daily list of extras ("met m&aning")
// True when the bit is set in props.
bool Has(qint64 props, int bit);
// props with the bit set or cleared.
qint64 With(qint64 props, int bit, bool on);
// The days a daily extra counts for a stay from arrival to departure: its nights, and 1 for a
// stay that arrives and leaves on the same day (it is charged that day), never 0.
int DailyDays(const QDate& arrival, const QDate& departure);
}

// tblHires.HireType of an ordinary extra.
inline constexpr QLatin1String kHireTypeExtra{"H"};

// tblReservations.StayAim
namespace StayAim {
inline constexpr int Holiday = 1;     // "Ontspanning/Vakantie"
inline constexpr int Conference = 2;  // "Conferentie/Seminarie/Congres"
inline constexpr int Other = 3;       // "Andere"
}

// Last name of the placeholder customer a new reservation points to until the real one is chosen.
inline constexpr QLatin1String kPlaceholderCustomer{"nieuw gast"};
