#include "core/db/ChangeLog.h"

#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/db/SqlDialect.h"

#include <QCryptographicHash>

#include <vector>

namespace ChangeLog {

namespace {
// How the triggers note a change: raised when what they write changes, so that every database
// gets them anew (2: a changed key notes the old key too; 3: an update that changes no watched
// field notes nothing).
constexpr int kTriggerForm = 3;

struct Watched {
    QString table;
    QStringList fields;
    QString keyField;
};

std::vector<Watched>& watched()
{
    static std::vector<Watched> w;
    return w;
}

void declareTable()
{
    // TxID: the writing transaction where the engine numbers notes before they are committed.
    Schema::Declare(TableBuilder(kTable, QStringLiteral("core"))
                        .Id(QStringLiteral("ID"))
                        .Text(QStringLiteral("TableName"))
                        .Long(QStringLiteral("RowID"))
                        .Long(QStringLiteral("TxID"))
                        .Date(QStringLiteral("Moment"))
                        .Index({QStringLiteral("TxID")})
                        .Index({QStringLiteral("Moment")}));
}
}  // namespace

void Watch(const QString& table, const QStringList& fields, const QString& keyField)
{
    declareTable();
    // A row that moves to another key is a change of both.
    QStringList noted = fields;
    if (!noted.contains(keyField, Qt::CaseInsensitive))
        noted << keyField;
    for (Watched& w : watched())
        if (w.table.compare(table, Qt::CaseInsensitive) == 0) {
            if (w.keyField.compare(keyField, Qt::CaseInsensitive) != 0) {
                w = {table, noted, keyField};
                return;
            }
            for (const QString& f : noted)
                if (!w.fields.contains(f, Qt::CaseInsensitive))
                    w.fields << f;
            return;
        }
    watched().push_back({table, noted, keyField});
}

void EnsureTriggers(Database& db, const QSet<QString>* tables, const QSet<QString>* triggers)
{
    const auto exists = [&](const QString& table) { return tables ? tables->contains(table.toLower()) : db.TableExists(table); };
    if (watched().empty() || !exists(kTable))
        return;
    for (const Watched& w : watched()) {
        // The name tells what the triggers note: a database whose triggers note other fields (an
        // earlier version's) gets them made anew.
        const QString family = QStringLiteral("trg_log_%1").arg(w.table).toLower();
        const QByteArray what = (w.keyField + QLatin1Char(':') + w.fields.join(QLatin1Char(',')) + QLatin1Char(':') + QString::number(kTriggerForm)).toLower().toUtf8();
        const QString name = family + QLatin1Char('_') + QString::fromLatin1(QCryptographicHash::hash(what, QCryptographicHash::Md5).toHex().left(8));
        if (triggers && triggers->contains(name + QLatin1Char('@') + w.table.toLower()))
            continue;
        if (Schema::IsDeclared(w.table) && exists(w.table))
            db.Dialect().EnsureChangeTriggers(db, name, family, w.table, w.fields, w.keyField);
    }
}

qint64 Mark(Database& db) { return Schema::IsDeclared(kTable) ? db.Dialect().ChangeMark(db) : -1; }

namespace {
// The notes at or after mark of the given tables: TableName, RowID.
Recordset notesOf(Database& db, qint64 mark, const QStringList& tables)
{
    QStringList names;
    Params p{{QStringLiteral(":pMark"), mark}};
    for (int i = 0; i < tables.size(); ++i) {
        names << QStringLiteral(":pT%1").arg(i);
        p.append({names.last(), tables[i].toLower()});
    }
    return db.Open(QStringLiteral("SELECT TableName, RowID FROM tblChangeLog WHERE %1 >= :pMark AND LOWER(TableName) IN (%2)")
                       .arg(db.Dialect().ChangeOrderField(), names.join(QStringLiteral(", "))),
                   p);
}

void addKeys(Recordset& rs, QHash<QString, QSet<qint64>>& keys)
{
    for (; !rs.IsEOF(); rs.MoveNext())
        keys[rs.Value(0).toString().toLower()].insert(rs.Value(1).toLongLong());
}
}  // namespace

QHash<QString, QSet<qint64>> NotedSince(Database& db, qint64 mark, const QStringList& tables)
{
    QHash<QString, QSet<qint64>> keys;
    if (tables.isEmpty())
        return keys;
    Recordset rs = notesOf(db, mark, tables);
    addKeys(rs, keys);
    return keys;
}

void Prune(Database& db, const QDateTime& now, int keepDays)
{
    // Called after the schema is made: a declared log exists.
    if (!Schema::IsDeclared(kTable))
        return;
    db.Execute(QStringLiteral("DELETE FROM tblChangeLog WHERE Moment < :pCut"), {{QStringLiteral(":pCut"), now.addDays(-keepDays)}});
}

Reader::Changes Reader::Read(Database& db)
{
    Changes out;
    const bool fresh = m_mark < 0 || m_db != &db || !m_since.isValid() || m_since.elapsed() > kLongestPauseMs;
    // The mark first: a note written between it and the read below is read now and again next time.
    const qint64 mark = db.Dialect().ChangeMark(db);
    // A mark that went back belongs to another log (a database put back from a copy).
    if (!fresh && mark >= m_mark) {
        Recordset rs = notesOf(db, m_mark, m_tables);
        if (rs.RecordCount() <= kMostNotes) {
            out.forgetAll = false;
            addKeys(rs, out.keys);
        }
    }
    m_mark = mark;
    m_db = &db;
    m_since.start();
    return out;
}

}  // namespace ChangeLog
