#pragma once
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class Database;

// Which rows of some tables were changed, by any workstation, since a reader last looked. The
// database notes them itself: triggers on the watched tables write the changed row's key to
// tblChangeLog, so no writer can forget to. A reader keeps what it read of those tables between
// two reads and reads again only the rows noted since.
namespace ChangeLog {

inline const QString kTable = QStringLiteral("tblChangeLog");

// Declares tblChangeLog and watches a table: a row written to it, deleted from it, or with one of
// the fields changed, is noted with its key: its own, or the key of the row it belongs to when
// keyField names that (a stay noted under its reservation's key; a row moved to another one is
// noted under both). A second watch of a table with the same key adds its fields to the first's,
// so several readers can watch one table. Called with the declarations, before the schema is made.
void Watch(const QString& table, const QStringList& fields, const QString& keyField = QStringLiteral("ID"));

// Makes the missing triggers of the watched tables that exist; part of making the schema. With the
// engine's catalogue read beforehand (tables and "trigger@table", lower-cased), nothing is asked
// of the engine when every trigger is there.
void EnsureTriggers(Database& db, const QSet<QString>* tables = nullptr, const QSet<QString>* triggers = nullptr);

// Where a look back starts: every note of a change committed after this call is at or after the
// mark (as are a few of changes committed just before). Taken before reading what is to be
// checked later; -1 when the database keeps no log.
qint64 Mark(Database& db);
// The keys noted at or after mark in the given tables (lower-cased names in the answer).
QHash<QString, QSet<qint64>> NotedSince(Database& db, qint64 mark, const QStringList& tables);

// Takes away the notes written before now - keepDays (the engine's clock writes them).
void Prune(Database& db, const QDateTime& now, int keepDays = 7);

class Reader {
public:
    // A reader of the given tables: notes of other tables, however many, leave what it kept alone.
    explicit Reader(QStringList tables) : m_tables(std::move(tables)) {}
    // The keys of the rows noted since the last call, per table (lower-cased name). forgetAll:
    // the reader must drop everything it kept (a first call, another database, a long pause, or
    // so many notes that reading afresh costs less).
    struct Changes {
        bool forgetAll = true;
        QHash<QString, QSet<qint64>> keys;
    };
    Changes Read(Database& db);
    // The next Read answers forgetAll.
    void Reset() { m_mark = -1; }

    // Far inside the days Prune keeps, so no note a reader still needs is taken away.
    static constexpr qint64 kLongestPauseMs = 12LL * 3600 * 1000;
    static constexpr int kMostNotes = 5000;

private:
    QStringList m_tables;
    qint64 m_mark = -1;
    QElapsedTimer m_since;
    const Database* m_db = nullptr;
};

}  // namespace ChangeLog
