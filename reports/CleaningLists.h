#pragma once
#include "core/db/Database.h"
#include "reports/DayReports.h"

#include <QDate>
#include <QString>

// The staff's lists of a day: the cleaning list (which occupied cages are mucked out) and the
// feeding list (which animals are fed in the morning, at midday and in the evening), and the meal
// rows that the meal summaries count. The cleaning and meal rows are written to the work table
// tblLaundry of the temporary schema; every fill empties it first.
namespace CleaningLists {

// Every how many days an occupied cage is mucked out, and how many days before departure it is
// no longer done.
struct Rhythm {
    int refresh = 1;
    int skip = 0;
};
// The rhythm from the parameter texts (LAUNDRY_REFRESH_DAYS, LAUNDRY_SKIP_DAYS): each rounded to
// a whole number, an empty or unreadable one as 1 and 0; refresh at least 1, skip between 0 and
// refresh - 1.
Rhythm ReadRhythm(const QString& refreshDays, const QString& skipDays);
// The rhythm the parameters hold now.
Rhythm CurrentRhythm();

// The mark of a stay's cage on day: "X" to muck out, "-" not. The departure day is always "X",
// the arrival day "-"; otherwise every refresh-th day after the arrival, unless skip days or fewer
// remain.
QString Mark(const QDate& arrival, const QDate& departure, const QDate& day, const Rhythm& rhythm);

// The test that a cage (alias) gets cleaning and meals: active, its code not a garage's ("G...")
// and its first letter not among the letters of the bound text listParam (NO_LAUNDRY).
QString EligibleCageSql(const QString& cage, const QString& listParam);

// Fills tblLaundry with the cleaning rows of day: one per stay that touches day in an eligible
// cage, with its mark, in board order. All or nothing; answers the rows written. Throws DbError.
int FillKamerMeiList(Database& db, const QDate& day);
// The cleaning list of the grid, read from the rows filled for day (report 4).
ReportQuery KamerMeiListSQL(const QDate& day);

// The feeding list of day (report 8): per stay present on day, one row per group of its animals
// alike in own food, remarks, medicines and type, one row for the animals of its count that are
// not registered, or one row for the whole stay without registered animals. Throws DbError.
ReportQuery MealsSQL(Database& db, const QDate& day);
// The animal type a feeding-list row shows (its group's, else its stay's, else its cage's
// preferred type), as an expression of MealsSQL.
QString MealAnimalTypeSql();

// The meal kinds of the meal rows.
enum MealKind { Breakfast = 0, HalfPension = 1, FullPension = 2 };
// Fills tblLaundry with the meal rows of day: the stays in eligible cages that are in the hotel at
// the start or the end of the meal (breakfast 4:30-9:00, dinner 18:30-21:00, lunch 11:30-14:00),
// arrival and departure taken at the stay's own times or else at CHECK_IN and CHECK_OUT. Dinner
// counts the stays with half or full board, lunch those with full board. All or nothing; answers
// the rows written. Throws DbError.
int FillMealRows(Database& db, const QDate& day, int kind);
}
