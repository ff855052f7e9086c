#include "stays/StayRange.h"

#include "core/db/Database.h"

using namespace Qt::StringLiterals;

namespace StayRange {

QString LengthSql(const Database& db) { return db.DayNumber(u"DateTo"_s) + u" - "_s + db.DayNumber(u"DateFrom"_s); }

int LongestDays(Database& db)
{
    // Written exactly as the index, so both engines read its last entry only.
    return db.Scalar(u"SELECT MAX("_s + LengthSql(db) + u") FROM tblRents"_s).toInt();
}

QDateTime EarliestStart(Database& db, const QDateTime& first)
{
    // One day more than the longest stay: the length counts calendar days, the start may be noon.
    return QDateTime(first.date().addDays(-qint64(LongestDays(db)) - 1), QTime(0, 0));
}
}
