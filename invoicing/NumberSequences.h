#pragma once
#include <QList>
#include <QString>

class Database;

// The number pools as the number-sequences window shows them: each pool's label and the next
// number it hands out, and setting that number. Functions throw DbError.
namespace NumberSequences {
struct Pool {
    QString table;        // one of modData::NumberPools()
    QString description;  // the label
    QString next;         // the highest number in the pool table; "" when the pool is empty
};

// The pools of tblNumbers (names that are no pool table are left out), without the guest
// register's pool when policeRegistration is set.
QList<Pool> List(Database& db, bool policeRegistration);
// The message for a number typed below the pool's previous value ("" when it may stand).
QString TooLowText(const Pool& pool, qint64 typed, qint64 previous);
// Makes number the next number the pool hands out, dropping the numbers given back; 0 empties
// the pool (it starts again at 1). Refused (DbError with the window's message) when another
// desk has meanwhile drawn past the number, so no number is ever handed out twice.
void SetNext(Database& db, const Pool& pool, qint64 number);
}
