#pragma once
#include <QDateTime>
#include <QString>

class Database;

// Reading the stays that touch a range of days at the cost of the range, not of the history:
// a stay overlapping a range cannot have begun longer before it than the longest stay lasts,
// and an index on the length of the stays answers the longest at once.
namespace StayRange {
// The length of a stay in whole days, as the index on tblRents holds it (fields unqualified).
QString LengthSql(const Database& db);
// The longest stay in days, 0 without stays. Throws DbError.
int LongestDays(Database& db);
// The earliest start a stay can have that still reaches first: the lower bound that, added to
// "DateFrom <= last AND DateTo >= first", lets the engine scan only the range. Throws DbError.
QDateTime EarliestStart(Database& db, const QDateTime& first);
}
