#pragma once
#include <QDateTime>

class Database;

// Marking changed days for the channel sync: the one marking that every folder changing what a
// cage type has free uses (closing days, cages out of order, stays).
namespace modHotel {
// Marks days in tblWebCheckDates for the channel sync: the days first .. first + days - 1 from
// today on, for the cage type of cageId (allCageTypes false) or every cage type that a channel
// offers (cageId 0, allCageTypes true). days is set to 0 when the cage's type takes no part in
// the sync. A mark's Timestamp only ever moves forward. Throws DbError.
void MarkWebCheckDates(Database& db, qint64 cageId, const QDateTime& first, int& days, bool allCageTypes);
}
