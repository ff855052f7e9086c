#pragma once
#include "core/db/Database.h"

#include "core/app/MessageService.h"
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The engine a test run uses: TAVO_TEST_ENGINE=sqlite (default) or postgresql. The PostgreSQL
// server comes from TAVO_PGHOST / TAVO_PGPORT / TAVO_PGDATABASE / TAVO_PGUSER / TAVO_PGPASSWORD.
namespace TestDb {
bool WantsPostgres();
bool ServerConfigured();
// Gives this test process settings of its own (a temporary folder), so the SQLite and the
// PostgreSQL run of one test, which run side by side, never see each other's settings.
void IsolateSettings();
PgConfig ServerConfig(const QString& schema = QString());
// The moment every test starts at.
QDateTime PinnedNow();
// The database a test run copies for each PostgreSQL test process: every table, the first rows
// and what a later case needs to empty them again. MakeTemplate makes it anew; DropTemplate drops
// it with every copy of it that is left.
void MakeTemplate(const QString& name);
void DropTemplate(Database& server, const QString& name);

// A fresh, empty database of the chosen engine: a private SQLite file, or a new schema on the
// PostgreSQL server that is dropped again when the object goes.
class Fresh {
public:
    Fresh();
    ~Fresh();
    // A database with every subsystem's tables and first rows, as a new database gets them (the
    // declarations are made anew). On PostgreSQL the tables are made once per test process and
    // each later call empties them: rows deleted, first rows written again, identity counters
    // back where they stood, the connection's temporary tables and locks gone. A case that
    // changed the tables themselves gets them made anew. The cases share one connection, as a
    // workstation's day does, so the statements it prepared serve every case.
    static std::unique_ptr<Fresh> WithAllTables();
    Database& db() { return *m_db; }
    // A second connection to the same database (for lock tests). SQLite needs a file for that,
    // so Fresh uses a file in a temporary folder when asked for one.
    std::unique_ptr<Database> OpenAnother() const;
    QString schema() const { return m_schema; }

private:
    struct Kept {};
    explicit Fresh(Kept);
    QTemporaryDir m_dir;
    QString m_path;
    QString m_schema;
    bool m_kept = false;  // the process's schema with every table: emptied, never dropped, by the next case
    std::unique_ptr<Database> m_own;
    Database* m_db = nullptr;  // m_own, or the process's connection to its kept schema
};
}

// Every test class starts with it: settings of its own, and a visible skip when the PostgreSQL
// run has no server to use.
#define TAVO_REQUIRE_ENGINE()                                                                         \
    do {                                                                                              \
        TestDb::IsolateSettings();                                                                    \
        if (TestDb::WantsPostgres() && !TestDb::ServerConfigured())                                   \
            QSKIP("TAVO-SKIP: no PostgreSQL server configured (set TAVO_PGHOST to run these tests)"); \
    } while (0)

// The program-wide state every test starts from: the main database gDB (fresh, with the tables
// that the test declares or every subsystem's tables), a temporary data folder with the log
// files, the clock pinned, messages and the error window answered without a screen.
class TestEnv {
public:
    // allTables: declare and create every subsystem's tables.
    explicit TestEnv(bool allTables = true);
    ~TestEnv();
    Database& db();
    // A second connection to the same database (for tests of two workstations).
    std::unique_ptr<Database> OpenAnother() const;
    QString dataPath() const { return m_dir.path(); }
    // The answer given to every message box (default: the box's default button).
    void AnswerMessages(Msg::Button button);
    // The text of every message shown since the start (or the last ClearMessages).
    QStringList Messages() const;
    // The lines of the action log, whole ("date : word ...").
    static QStringList AppLogLines();
    void ClearMessages();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestDb::Fresh> m_fresh;
};
