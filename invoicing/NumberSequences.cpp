/*
 * Reads the number pools listed in tblNumbers and can reset one pool to a chosen number. List
 * keeps only the names that modData::PoolName accepts, then fills each pool's next with the
 * highest number its table holds. SetNext opens a write transaction and takes the pool's write
 * lock before it reads that highest number, so the check and the rewrite happen under the same
 * lock.
 */
#include "invoicing/NumberSequences.h"

#include "core/db/Database.h"
#include "stays/WriteLock.h"
#include "stays/modDataPools.h"

using namespace Qt::StringLiterals;

namespace NumberSequences {
namespace {
QString highest(Database& db, const QString& pool)
{
    const QVariant v = db.Scalar(u"SELECT MAX([Number]) FROM %1"_s.arg(pool));
    // An empty pool table gives a NULL MAX, so it shows as "" and not as "0".
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}
}

QList<Pool> List(Database& db, bool policeRegistration)
{
    QList<Pool> pools;
    Recordset rs = db.Open(u"SELECT TableName, Description FROM tblNumbers ORDER BY ID"_s);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString table = modData::PoolName(rs.Text(u"TableName"_s));
        // PoolName answers "" for a name that is no pool table, so such rows are skipped.
        if (table.isEmpty() || (policeRegistration && table == QLatin1String(modData::kPoolGuestRegister)))
            continue;
        pools.append({table, rs.Text(u"Description"_s), QString()});
    }
    for (Pool& p : pools)
        p.next = highest(db, p.table);
    return pools;
}

QString TooLowText(const Pool& pool, qint64 typed, qint64 previous)
{
    if (typed >= previous)
        return {};
    // The '#' signs are taken out of the description first, so a description holding "#2" cannot
    // be caught by the second replace.
    return u"Nummer #1 kan niet kleiner zijn dan vorig waarde: #2!"_s.replace(u"#1"_s, QString(pool.description).remove(u'#'))
        .replace(u"#2"_s, QString::number(previous));
}

void SetNext(Database& db, const Pool& pool, qint64 number)
{
    const QString table = modData::PoolName(pool.table);
    if (table.isEmpty())
        throw DbError(DbErr::Generic, u"'%1' is geen nummerreeks."_s.arg(pool.table));
    TransGuard trans(db, true);
    WriteLock::Hold(db, QLatin1String(WriteLock::kPoolPrefix) + table);
    // An empty table reads as 0 here, so any number from 0 up passes the check.
    const qint64 now = db.Scalar(u"SELECT MAX([Number]) FROM %1"_s.arg(table)).toLongLong();
    if (number < now)
        throw DbError(DbErr::Generic, TooLowText(pool, number, now));
    // The table is left with at most one row. For example, number 500 leaves the single row 500,
    // which highest then reports; 0 leaves the table empty.
    db.Execute(u"DELETE FROM %1"_s.arg(table));
    if (number > 0)
        db.Execute(u"INSERT INTO %1 ([Number]) VALUES (:pNumber)"_s.arg(table), {{u":pNumber"_s, number}});
    trans.Commit();
}
}
