#include "tests/support/TestDb.h"

#include "app/Wiring.h"
#include "core/util/Clock.h"
#include "core/db/DbConfig.h"
#include "core/app/DesktopOpen.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Schema.h"
#include "core/ui/CoreWindows.h"
#include "core/ui/frmError.h"
#include "core/db/mDbUpdate.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

namespace TestDb {

bool WantsPostgres() { return qEnvironmentVariable("TAVO_TEST_ENGINE").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0; }

bool ServerConfigured() { return !qEnvironmentVariable("TAVO_PGHOST").isEmpty(); }

void IsolateSettings()
{
    static QTemporaryDir folder;  // lives as long as the test process
    static bool done = false;
    if (done)
        return;
    done = true;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}

PgConfig ServerConfig(const QString& schema)
{
    PgConfig c;
    c.host = qEnvironmentVariable("TAVO_PGHOST");
    c.port = qEnvironmentVariableIsEmpty("TAVO_PGPORT") ? 5432 : qEnvironmentVariableIntValue("TAVO_PGPORT");
    c.database = qEnvironmentVariable("TAVO_PGDATABASE", QStringLiteral("tavo_test"));
    c.user = qEnvironmentVariable("TAVO_PGUSER", QStringLiteral("tavo"));
    c.password = qEnvironmentVariable("TAVO_PGPASSWORD");
    c.schema = schema;
    return c;
}

namespace {

using namespace Qt::StringLiterals;

QString newSchemaName() { return u"t_"_s + QUuid::createUuid().toString(QUuid::Id128).left(16); }

// The schema beside a kept one that holds its first rows, counters and shape.
QString keepName(const QString& schema) { return schema + u"_k"_s; }

void dropSchemas(Database& db, const QStringList& schemas)
{
    for (const QString& s : schemas)
        db.Execute(u"DROP SCHEMA IF EXISTS %1 CASCADE"_s.arg(db.QuoteIdentifier(s)));
}

// Every table, its first rows and the update rows of a new database.
void makeAllTables(Database& db)
{
    Schema::Ensure(db);
    mDbUpdate::RecordNewDatabase(db);  // as the start-up does for a new database
}

// Four functions, made in the keep schema, work on the schema first in the search path.
// tavo_shape: a digest of the tables, columns, defaults, indexes, triggers and views.
const char* const kShapeFunction = R"sql(
CREATE FUNCTION %1.tavo_shape() RETURNS text LANGUAGE sql STABLE AS $f$
SELECT md5(COALESCE(string_agg(x, '|' ORDER BY x), '')) FROM (
  SELECT concat_ws(' ', c.relname, c.relkind, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull,
                   a.attidentity, pg_get_expr(d.adbin, d.adrelid)) AS x
    FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
    LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
    LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum
   WHERE n.nspname = current_schema()
  UNION ALL SELECT indexdef FROM pg_indexes WHERE schemaname = current_schema()
  UNION ALL SELECT concat_ws(' ', t.tgname, c.relname) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
              JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND NOT t.tgisinternal
  UNION ALL SELECT concat_ws(' ', viewname, definition) FROM pg_views WHERE schemaname = current_schema()
) s
$f$)sql";

// tavo_filled: the tables that hold rows.
const char* const kFilledFunction = R"sql(
CREATE FUNCTION %1.tavo_filled() RETURNS SETOF name LANGUAGE plpgsql AS $f$
DECLARE
  r record;
  has_rows boolean;
BEGIN
  FOR r IN SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
            WHERE n.nspname = current_schema() AND c.relkind = 'r' LOOP
    EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I.%I)', current_schema(), r.relname) INTO has_rows;
    IF has_rows THEN
      RETURN NEXT r.relname;
    END IF;
  END LOOP;
END
$f$)sql";

// tavo_keep: copies the shape, the tables that hold rows and the identity counters.
const char* const kKeepFunction = R"sql(
CREATE FUNCTION %1.tavo_keep() RETURNS void LANGUAGE plpgsql AS $f$
DECLARE
  k text DEFAULT current_schema() || '_k';
  r record;
BEGIN
  EXECUTE format('CREATE TABLE %I.tavo_pristine AS SELECT %I.tavo_shape() AS shape', k, k);
  EXECUTE format('CREATE TABLE %I.tavo_seeded (relname text)', k);
  FOR r IN EXECUTE format('SELECT relname FROM %I.tavo_filled() relname', k) LOOP
    EXECUTE format('CREATE TABLE %I.%I AS SELECT * FROM %I.%I', k, r.relname, current_schema(), r.relname);
    EXECUTE format('INSERT INTO %I.tavo_seeded VALUES (%L)', k, r.relname);
  END LOOP;
  EXECUTE format('CREATE TABLE %I.tavo_counters AS SELECT sequencename, last_value FROM pg_sequences WHERE schemaname = %L',
                 k, current_schema());
END
$f$)sql";

// tavo_reset: false when the shape changed; otherwise empties the tables that hold rows, writes
// the kept rows back and sets the counters that moved back to where they stood.
const char* const kResetFunction = R"sql(
CREATE FUNCTION %1.tavo_reset() RETURNS boolean LANGUAGE plpgsql AS $f$
DECLARE
  k text DEFAULT current_schema() || '_k';
  r record;
  same boolean;
BEGIN
  EXECUTE format('SELECT %I.tavo_shape() = shape FROM %I.tavo_pristine', k, k) INTO same;
  IF same IS NOT TRUE THEN
    RETURN false;
  END IF;
  FOR r IN EXECUTE format('SELECT relname FROM %I.tavo_filled() relname', k) LOOP
    EXECUTE format('DELETE FROM %I.%I', current_schema(), r.relname);
  END LOOP;
  FOR r IN EXECUTE format('SELECT relname FROM %I.tavo_seeded', k) LOOP
    EXECUTE format('INSERT INTO %I.%I OVERRIDING SYSTEM VALUE SELECT * FROM %I.%I', current_schema(), r.relname, k, r.relname);
  END LOOP;
  FOR r IN EXECUTE format('SELECT s.sequencename, p.last_value FROM pg_sequences s LEFT JOIN %I.tavo_counters p '
                          'ON p.sequencename = s.sequencename WHERE s.schemaname = %L AND s.last_value IS DISTINCT FROM p.last_value',
                          k, current_schema()) LOOP
    IF r.last_value IS NULL THEN
      PERFORM setval(format('%I.%I', current_schema(), r.sequencename), 1, false);
    ELSE
      PERFORM setval(format('%I.%I', current_schema(), r.sequencename), r.last_value, true);
    END IF;
  END LOOP;
  RETURN true;
END
$f$)sql";

// The schema with every table that this test process keeps on the server (empty: none yet).
QString& keptSchema()
{
    static QString name;
    return name;
}

// The connection that made the kept schema, empties it between the cases and serves every case.
// It stays open for the whole process, so the server has its catalogue, functions and the
// prepared statements at hand (a new connection would look them all up again). Closed by
// dropKeptAtExit.
Database*& keeper()
{
    static Database* db = nullptr;
    return db;
}

void closeKeeper()
{
    delete keeper();
    keeper() = nullptr;
    keptSchema().clear();
}

// At the end of the process the kept schema and its keep schema are dropped.
void dropKeptAtExit()
{
    const QString schema = keptSchema();
    if (keeper() && !schema.isEmpty()) {
        try {
            dropSchemas(*keeper(), {schema, keepName(schema)});
        } catch (const DbError& e) {
            qWarning("Test schema %s not dropped: %s", qPrintable(schema), qPrintable(e.description));
        }
    }
    closeKeeper();
}

// Makes every table in a new schema and keeps what a later case needs to empty it again.
void makeKeptSchema()
{
    const QString schema = newSchemaName();
    keeper() = Database::OpenPostgres(ServerConfig(schema)).release();
    keptSchema() = schema;
    Database& db = *keeper();
    makeAllTables(db);
    const QString keep = db.QuoteIdentifier(keepName(schema));
    db.Execute(u"CREATE SCHEMA %1"_s.arg(keep));
    for (const char* function : {kShapeFunction, kFilledFunction, kKeepFunction, kResetFunction})
        db.Execute(QString::fromUtf8(function).arg(keep));
    db.Scalar(u"SELECT %1.tavo_keep()"_s.arg(keep));
    static const bool atExit = [] {
        qAddPostRoutine(dropKeptAtExit);
        return true;
    }();
    Q_UNUSED(atExit);
}

// Empties the kept schema back to its first rows; false when there is none or when a case
// changed its tables (it is then dropped).
bool resetKeptSchema()
{
    const QString schema = keptSchema();
    if (!keeper() || schema.isEmpty())
        return false;
    Database& db = *keeper();
    try {
        while (db.TransLevel() > 0)
            db.Rollback();
        // What the last case left on the connection: its temporary tables and its locks.
        db.Execute(u"DISCARD TEMP"_s);
        db.Scalar(u"SELECT pg_advisory_unlock_all()"_s);
        if (db.Scalar(u"SELECT %1.tavo_reset()"_s.arg(db.QuoteIdentifier(keepName(schema)))).toBool())
            return true;
        dropSchemas(db, {schema, keepName(schema)});
    } catch (const DbError& e) {
        qWarning("Test schema %s made anew: %s", qPrintable(schema), qPrintable(e.description));
    }
    closeKeeper();
    return false;
}
}  // namespace

Fresh::Fresh()
{
    if (WantsPostgres()) {
        m_schema = newSchemaName();
        m_own = Database::OpenPostgres(ServerConfig(m_schema));
    } else {
        m_path = QDir(m_dir.path()).filePath(QStringLiteral("test.db"));
        m_own = Database::OpenSqlite(m_path);
        // A test database need not survive a power cut; not waiting for the disk keeps tests quick.
        m_own->Execute(QStringLiteral("PRAGMA synchronous=OFF"));
    }
    m_db = m_own.get();
}

Fresh::Fresh(Kept)
{
    if (!resetKeptSchema())
        makeKeptSchema();
    m_schema = keptSchema();
    m_kept = true;
    m_db = keeper();
}

std::unique_ptr<Fresh> Fresh::WithAllTables()
{
    DeclareAllSchemas();
    if (WantsPostgres())
        return std::unique_ptr<Fresh>(new Fresh(Kept{}));
    auto fresh = std::make_unique<Fresh>();
    makeAllTables(fresh->db());
    return fresh;
}

Fresh::~Fresh()
{
    if (m_db && !m_schema.isEmpty() && m_db->IsOpen()) {
        try {
            while (m_db->TransLevel() > 0)
                m_db->Rollback();
            if (!m_kept)
                dropSchemas(*m_db, {m_schema});
        } catch (const DbError& e) {
            qWarning("Test schema %s not cleaned up: %s", qPrintable(m_schema), qPrintable(e.description));
        }
    }
    if (gDB == m_db)
        gDB = nullptr;
    m_db = nullptr;
    m_own.reset();
}

std::unique_ptr<Database> Fresh::OpenAnother() const
{
    if (WantsPostgres())
        return Database::OpenPostgres(ServerConfig(m_schema));
    return Database::OpenSqlite(m_path);
}
}  // namespace TestDb

TestEnv::TestEnv(bool allTables)
{
    Clock::SetNow(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    gBasePath = m_dir.path();
    gDataPath = m_dir.path();
    gErrLogFile = QDir(gDataPath).filePath(QStringLiteral("err_app.log"));
    gAppLogFile = QDir(gDataPath).filePath(QStringLiteral("log_app.log"));
    // Files for the user (letters, accounting exports) stay in the test's own folder.
    DesktopOpen::SetDocumentsFolder(QDir(m_dir.path()).filePath(QStringLiteral("Documenten")));
    gLastErrorLine.clear();
    gLockRetries = 0;
    gErrorChoice = 0;
    Msg::ClearHistory();
    Msg::SetHandler({});
    CoreWindows::Register();
    frmError::SetTestResponder([](const QString&) { return 3; });
    if (allTables) {
        m_fresh = TestDb::Fresh::WithAllTables();
    } else {
        m_fresh = std::make_unique<TestDb::Fresh>();
        Schema::Reset();
    }
    gDB = &m_fresh->db();
    gTransLevel = 0;
}

TestEnv::~TestEnv()
{
    Msg::SetHandler({});
    frmError::SetTestResponder({});
    DesktopOpen::SetDocumentsFolder(QString());
    gDB = nullptr;
    gTransLevel = 0;
    m_fresh.reset();
    Clock::SetNow({});
}

Database& TestEnv::db() { return m_fresh->db(); }

std::unique_ptr<Database> TestEnv::OpenAnother() const { return m_fresh->OpenAnother(); }

void TestEnv::AnswerMessages(QMessageBox::StandardButton button)
{
    Msg::SetHandler([button](const Msg::Request& r) {
        Msg::Answer a;
        a.button = button;
        if (r.kind == Msg::Request::Input)
            a.text = r.defaultText;
        return a;
    });
}

QStringList TestEnv::Messages() const
{
    QStringList out;
    for (const Msg::Request& r : Msg::History())
        out << r.text;
    return out;
}

void TestEnv::ClearMessages() { Msg::ClearHistory(); }

QStringList TestEnv::AppLogLines()
{
    QFile file(gAppLogFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts);
}
