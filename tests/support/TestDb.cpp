#include "tests/support/TestDb.h"
#include "tests/support/OtherDeskAsks.h"

#include "app/Wiring.h"
#include "core/util/Clock.h"
#include "core/db/DbConfig.h"
#include "core/app/DesktopOpen.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageInWrite.h"
#include "core/app/MessageService.h"
#include "core/app/PasswordTries.h"
#include "core/db/Schema.h"
#include "core/ui/CoreWindows.h"
#include "core/ui/frmError.h"
#include "core/db/mDbUpdate.h"

#include <QDir>
#include <QWidget>
#include <QSet>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

namespace TestDb {

bool WantsPostgres() { return qEnvironmentVariable("TAVO_TEST_ENGINE").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0; }

bool ServerConfigured() { return !qEnvironmentVariable("TAVO_PGHOST").isEmpty(); }

namespace {
// A modal window shown while the desk writes is told to the write fault handler, as a box is.
class ModalInWriteWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && watched->isWidgetType()) {
            const auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->isModal()) {
                Msg::Request r;
                r.text = QStringLiteral("a modal window");
                r.title = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
                Msg::CheckNotWriting(r);
            }
        }
        return false;
    }
};
}

void FailInsideWrite(const Msg::Request& r)
{
    QTest::qFail(qPrintable(QStringLiteral("a window waits for the user inside a write: %1 (%2)").arg(r.text, r.title)), __FILE__, __LINE__);
}

void IsolateSettings()
{
    static QTemporaryDir folder;  // lives as long as the test process
    static bool done = false;
    if (done)
        return;
    done = true;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    // A window that waits for the user while the desk writes fails the test that opened it.
    Msg::SetWriteFaultHandler(FailInsideWrite);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(new ModalInWriteWatch(QCoreApplication::instance()));
}

namespace {
QString& keptSchema();
QString& keptDatabase();
QString& scratchDatabase();
QSet<QString>& scratchSchemas();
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
    if (!schema.isEmpty() && schema == keptSchema() && !keptDatabase().isEmpty())
        c.database = keptDatabase();
    else if (!schema.isEmpty() && scratchSchemas().contains(schema))
        c.database = scratchDatabase();
    return c;
}

QDateTime PinnedNow() { return QDateTime(QDate(2026, 12, 12), QTime(10, 0)); }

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

// Two functions, made in the keep schema, work on the schema first in the search path.
// tavo_shape: a fingerprint of the schema's catalogue rows (tables, columns, defaults, indexes,
// triggers, views, constraints, functions). Every change of a table's make-up writes new catalogue
// rows, so the fingerprint moves with it; reading rows and writing data leave it alone. A case's
// refusing trigger (RefusingTable) is no change of make-up: tavo_reset takes it away.
const char* const kShapeFunction = R"sql(
CREATE FUNCTION @keep@.tavo_shape() RETURNS text LANGUAGE plpgsql STABLE AS $f$
DECLARE
  rels oid ARRAY DEFAULT ARRAY(SELECT oid FROM pg_class WHERE relnamespace = current_schema()::regnamespace);
BEGIN
  RETURN (SELECT md5(COALESCE(string_agg(x, '|' ORDER BY x), '')) FROM (
    SELECT concat_ws(':', 'c', c.oid, c.xmin) AS x FROM pg_class c WHERE c.oid = ANY (rels)
    UNION ALL SELECT concat_ws(':', 'a', a.attrelid, a.attnum, a.xmin) FROM pg_attribute a WHERE a.attrelid = ANY (rels)
    UNION ALL SELECT concat_ws(':', 'd', d.oid, d.xmin) FROM pg_attrdef d WHERE d.adrelid = ANY (rels)
    UNION ALL SELECT concat_ws(':', 't', t.oid, t.xmin) FROM pg_trigger t WHERE t.tgrelid = ANY (rels) AND t.tgname <> 'tavo_refuse'
    UNION ALL SELECT concat_ws(':', 'r', r.oid, r.xmin) FROM pg_rewrite r WHERE r.ev_class = ANY (rels)
    UNION ALL SELECT concat_ws(':', 'n', n.oid, n.xmin) FROM pg_constraint n WHERE n.connamespace = current_schema()::regnamespace
    UNION ALL SELECT concat_ws(':', 'p', p.oid, p.xmin) FROM pg_proc p WHERE p.pronamespace = current_schema()::regnamespace
                                                                                AND p.proname <> 'tavo_refuse'
  ) s);
END
$f$)sql";

// In a database of its own (a copy of the test run's template) a change of make-up is seen as it
// happens: event triggers note every command that makes, changes or drops something of the
// schema in tavo_ddl, so tavo_reset need not fingerprint the catalogue at each case. A trigger or
// rule belongs to no schema; its name says the table it is on. Commands that cannot change the
// make-up (a connection's CREATE SCHEMA IF NOT EXISTS) do not call the function at all, and a
// case's refusing trigger and its function are not noted (tavo_reset takes the trigger away).
const char* const kWatchFunction = R"sql(
CREATE TABLE @keep@.tavo_ddl (tag text)
;
CREATE FUNCTION @keep@.tavo_ddl_seen() RETURNS event_trigger LANGUAGE plpgsql AS $f$
BEGIN
  IF TG_EVENT = 'sql_drop' THEN
    INSERT INTO @keep@.tavo_ddl SELECT TG_TAG FROM pg_event_trigger_dropped_objects()
      WHERE (schema_name = @schema@ OR (schema_name IS NULL AND object_identity LIKE '% on ' || @schema@ || '.%'))
        AND object_identity NOT LIKE 'tavo\_refuse on %' AND object_identity NOT LIKE '%.tavo\_refuse()' LIMIT 1;
  ELSE
    INSERT INTO @keep@.tavo_ddl SELECT TG_TAG FROM pg_event_trigger_ddl_commands()
      WHERE (schema_name = @schema@ OR (schema_name IS NULL AND object_identity LIKE '% on ' || @schema@ || '.%'))
        AND object_identity NOT LIKE 'tavo\_refuse on %' AND object_identity NOT LIKE '%.tavo\_refuse()' LIMIT 1;
  END IF;
END
$f$
;
CREATE EVENT TRIGGER tavo_ddl_made ON ddl_command_end
  WHEN TAG IN ('CREATE TABLE', 'CREATE TABLE AS', 'SELECT INTO', 'ALTER TABLE', 'CREATE INDEX', 'ALTER INDEX', 'CREATE VIEW',
               'ALTER VIEW', 'CREATE TRIGGER', 'ALTER TRIGGER', 'CREATE FUNCTION', 'ALTER FUNCTION', 'CREATE SEQUENCE',
               'ALTER SEQUENCE', 'CREATE RULE', 'CREATE TYPE', 'ALTER TYPE', 'CREATE DOMAIN', 'ALTER DOMAIN',
               'CREATE MATERIALIZED VIEW', 'ALTER MATERIALIZED VIEW', 'CREATE PROCEDURE', 'ALTER PROCEDURE')
  EXECUTE FUNCTION @keep@.tavo_ddl_seen()
;
CREATE EVENT TRIGGER tavo_ddl_dropped ON sql_drop EXECUTE FUNCTION @keep@.tavo_ddl_seen();
)sql";

// tavo_keep: copies the tables that hold rows (the first rows), notes the identity counters and
// the fingerprint, then writes tavo_reset. Every table gets a trigger that notes each statement
// that may change what it holds in tavo_touched (an insert; on a first-row table any write), in
// the writer's own transaction: what is rolled back leaves no rows and no note, and no writer
// waits for another. An insert also moves the counter tavo_inserts, which stays moved when it is
// rolled back: the counters of the tables it may have moved are then all looked at.
// tavo_reset answers false when the make-up changed; otherwise it empties the tables noted since
// the last reset (rounds, as a delete trigger of the program may take rows of other tables
// along, and the change log's triggers write a note for each row deleted: a table written to
// while the others were emptied is emptied again), writes the first-row tables among them anew
// and sets the counters that moved back. A
// refusing trigger a case left behind goes first.
// A new connection so opens and plans only what the last case wrote, not every table.
const char* const kKeepFunction = R"sql(
CREATE FUNCTION @keep@.tavo_keep(watched boolean DEFAULT false) RETURNS void LANGUAGE plpgsql AS $f$
DECLARE
  s text DEFAULT current_schema();
  k text DEFAULT current_schema() || '_k';
  r record;
  n bigint;
  seeded text ARRAY DEFAULT '{}';
  last bigint;
  called boolean;
  shape text;
  unchanged text;
BEGIN
  EXECUTE format('CREATE TABLE %I.tavo_counters (seq text PRIMARY KEY, rel text, last bigint, called boolean, seen bigint)', k);
  EXECUTE format('CREATE TABLE %I.tavo_touched (rel text, op text)', k);
  EXECUTE format('CREATE SEQUENCE %I.tavo_inserts', k);
  EXECUTE format('CREATE TABLE %I.tavo_state (inserts bigint)', k);
  EXECUTE format('INSERT INTO %I.tavo_state VALUES (0)', k);
  EXECUTE format(E'CREATE FUNCTION %1$I.tavo_touch() RETURNS trigger LANGUAGE plpgsql AS $t$\nBEGIN\n' ||
                 E'  IF TG_OP = ''INSERT'' THEN\n    PERFORM nextval(''%1$I.tavo_inserts'');\n  END IF;\n' ||
                 E'  INSERT INTO %1$I.tavo_touched VALUES (TG_TABLE_NAME, TG_OP);\n  RETURN NULL;\nEND\n$t$', k);
  FOR r IN SELECT c.relname FROM pg_class c WHERE c.relnamespace = s::regnamespace AND c.relkind IN ('r', 'p') ORDER BY c.relname LOOP
    EXECUTE format('SELECT count(*) FROM %I.%I', s, r.relname) INTO n;
    IF n = 0 THEN
      EXECUTE format('CREATE TRIGGER tavo_touch BEFORE INSERT ON %I.%I FOR EACH STATEMENT EXECUTE FUNCTION %I.tavo_touch()',
                     s, r.relname, k);
    ELSE
      seeded := array_append(seeded, r.relname::text);
      EXECUTE format('CREATE TABLE %I.%I AS SELECT * FROM %I.%I', k, r.relname, s, r.relname);
      EXECUTE format('CREATE TRIGGER tavo_touch BEFORE INSERT OR UPDATE OR DELETE OR TRUNCATE ON %I.%I ' ||
                     'FOR EACH STATEMENT EXECUTE FUNCTION %I.tavo_touch()', s, r.relname, k);
    END IF;
  END LOOP;
  -- A counter's state as the catalogue shows it (no last value before its first use) tells
  -- whether it moved; the table it belongs to, whether it may have.
  FOR r IN SELECT c.oid, c.relname, (SELECT t.relname FROM pg_depend d JOIN pg_class t ON t.oid = d.refobjid
                                      WHERE d.classid = 'pg_class'::regclass AND d.objid = c.oid AND d.refclassid = 'pg_class'::regclass
                                        AND d.deptype IN ('a', 'i') LIMIT 1) AS owner
           FROM pg_class c WHERE c.relnamespace = s::regnamespace AND c.relkind = 'S' ORDER BY c.relname LOOP
    EXECUTE format('SELECT last_value, is_called FROM %I.%I', s, r.relname) INTO last, called;
    EXECUTE format('INSERT INTO %I.tavo_counters VALUES (%L, %L, %s, %L, %s)', k, r.relname, r.owner, last, called,
                   CASE WHEN called THEN last::text ELSE 'NULL' END);
  END LOOP;
  IF watched THEN
    unchanged := format(E'  IF EXISTS (SELECT 1 FROM %I.tavo_ddl) THEN\n    RETURN false;\n  END IF;\n', k);
    -- The noting triggers just made are no change of make-up.
    EXECUTE format('DELETE FROM %I.tavo_ddl', k);
  ELSE
    EXECUTE format('SELECT %I.tavo_shape()', k) INTO shape;
    unchanged := format(E'  IF %1$I.tavo_shape() IS DISTINCT FROM %2$L THEN\n    RETURN false;\n  END IF;\n', k, shape);
  END IF;
  EXECUTE format($r$CREATE FUNCTION %1$I.tavo_reset(quick boolean DEFAULT false) RETURNS boolean LANGUAGE plpgsql AS $b$
DECLARE
  seeded text ARRAY DEFAULT %3$L;
  emptied text ARRAY DEFAULT '{}';
  round text ARRAY;
  one text;
  noted bigint DEFAULT 0;
  unnoted boolean;
  r record;
BEGIN
  FOR r IN SELECT c.relname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
           WHERE t.tgname = 'tavo_refuse' AND c.relnamespace = %2$L::regnamespace LOOP
    EXECUTE format('DROP TRIGGER tavo_refuse ON %%I.%%I', %2$L, r.relname);
  END LOOP;
%4$s  IF quick THEN
    PERFORM set_config('lock_timeout', '20ms', true);
  END IF;
  LOOP
    round := ARRAY(SELECT DISTINCT rel FROM %1$I.tavo_touched WHERE rel <> ALL (emptied) OR op = 'INSERT');
    noted := noted + (SELECT count(*) FROM %1$I.tavo_touched WHERE op = 'INSERT');
    DELETE FROM %1$I.tavo_touched;
    EXIT WHEN cardinality(round) = 0;
    FOREACH one IN ARRAY round LOOP
      EXECUTE format('DELETE FROM %%I.%%I', %2$L, one);
      IF one <> ALL (emptied) THEN
        emptied := array_append(emptied, one);
      END IF;
    END LOOP;
  END LOOP;
  FOREACH one IN ARRAY emptied LOOP
    IF one = ANY (seeded) THEN
      EXECUTE format('INSERT INTO %%I.%%I OVERRIDING SYSTEM VALUE SELECT * FROM %%I.%%I', %2$L, one, %1$L, one);
    END IF;
  END LOOP;
  unnoted := coalesce(pg_sequence_last_value('%1$I.tavo_inserts'), 0) - noted
             IS DISTINCT FROM (SELECT inserts FROM %1$I.tavo_state);
  FOR r IN SELECT t.seq, t.last, t.called FROM %1$I.tavo_counters t
           WHERE (unnoted OR t.rel = ANY (emptied))
             AND pg_sequence_last_value(format('%%I.%%I', %2$L, t.seq)::regclass) IS DISTINCT FROM t.seen LOOP
    PERFORM setval(format('%%I.%%I', %2$L, r.seq), r.last, r.called);
  END LOOP;
  -- The first rows written anew are no change of the next case.
  DELETE FROM %1$I.tavo_touched;
  UPDATE %1$I.tavo_state SET inserts = coalesce(pg_sequence_last_value('%1$I.tavo_inserts'), 0);
  RETURN true;
END
$b$$r$, k, s, seeded, unchanged);
END
$f$)sql";

// The schema with every table that this test process keeps on the server (empty: none yet).
QString& keptSchema()
{
    static QString name;
    return name;
}

// The test run (ctest) makes one database with every table, first rows and the keep functions
// before the first PostgreSQL test starts and names it in TAVO_PG_TEMPLATE. A test process then
// has the server copy it, which is several times quicker than making the tables statement by
// statement. Empty when run alone: the process then makes its schema itself.
QString templateDatabase() { return qEnvironmentVariable("TAVO_PG_TEMPLATE"); }

// The schema in the template, and so in each copy.
const QString kTemplateSchema = QStringLiteral("t_template");

// The copy of the template this process works in (empty: it works in TAVO_PGDATABASE).
QString& keptDatabase()
{
    static QString name;
    return name;
}

bool databaseExists(Database& server, const QString& name)
{
    return server.Scalar(u"SELECT COUNT(*) FROM pg_database WHERE datname = :pName"_s, {{u":pName"_s, name}}).toInt() > 0;
}

int serverVersion(Database& server) { return server.Scalar(u"SHOW server_version_num"_s).toInt(); }

void dropDatabase(Database& server, const QString& name)
{
    // Connections a case forgot to close would keep the database; they go with it.
    const bool force = serverVersion(server) >= 130000;
    server.Execute(u"DROP DATABASE IF EXISTS %1%2"_s.arg(server.QuoteIdentifier(name), force ? u" WITH (FORCE)"_s : QString()));
}

// Every table in the connection's schema, a keep schema beside it and what its tavo_keep notes.
// watched: the database is the schema's alone, and changes of make-up are noted as they happen.
void makeTablesAndKeep(Database& db, const QString& schema, bool watched = false)
{
    makeAllTables(db);
    const QString keep = db.QuoteIdentifier(keepName(schema));
    db.Execute(u"CREATE SCHEMA %1"_s.arg(keep));
    for (const char* function : {kShapeFunction, kKeepFunction})
        db.Execute(QString::fromUtf8(function).replace(u"@keep@"_s, keep));
    // One statement at a time: the driver would let an error after the first statement of a list
    // pass unseen.
    if (watched)
        for (const QString& statement :
             QString::fromUtf8(kWatchFunction).replace(u"@keep@"_s, keep).replace(u"@schema@"_s, u"'"_s + schema + u"'"_s).split(u"\n;\n"_s))
            if (!statement.trimmed().isEmpty())
                db.Execute(statement);
    db.Scalar(u"SELECT %1.tavo_keep(%2)"_s.arg(keep, watched ? u"true"_s : u"false"_s));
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

// The connection to the server's own database that holds this process's claim on one of the
// run's copies of the template: an advisory lock, let go when the process ends, however it ends.
Database*& poolHolder()
{
    static Database* db = nullptr;
    return db;
}

// The copy this process holds (-1: none; it then works in a copy of its own, dropped at the end).
int& poolSlot()
{
    static int slot = -1;
    return slot;
}

void registerExit();

// More copies than tests run side by side: a process rarely finds them all held.
constexpr int kPoolSize = 16;
constexpr int kPoolLockClass = 0x7461;

// Closes the kept connection. drop: what it worked in goes too (its copy of the template, or its
// schema and keep schema); otherwise a copy of the pool stays for the next process, which empties
// it as between two cases. A connection of its own does the dropping: at the end of the process
// the kept one may be gone with the engine's driver.
void discardKept(bool drop)
{
    const QString schema = keptSchema();
    const QString database = keptDatabase();
    closeKeeper();
    keptDatabase().clear();
    if (schema.isEmpty() || (!drop && !database.isEmpty() && poolSlot() >= 0))
        return;
    try {
        const std::unique_ptr<Database> server = Database::OpenPostgres(ServerConfig());
        if (database.isEmpty())
            dropSchemas(*server, {schema, keepName(schema)});
        else
            dropDatabase(*server, database);
    } catch (const DbError& e) {
        qWarning("Test schema %s %s not dropped: %s", qPrintable(schema), qPrintable(database), qPrintable(e.description));
    }
}

// Takes one of the pool's places that no other process holds, when there is one free.
void claimSlot(Database& server, const QString& source)
{
    for (int i = 0; poolSlot() < 0 && i < kPoolSize; ++i)
        if (server.Scalar(u"SELECT pg_try_advisory_lock(:pClass, hashtext(:pName))"_s,
                          {{u":pClass"_s, kPoolLockClass}, {u":pName"_s, source + u"_c"_s + QString::number(i)}})
                .toBool())
            poolSlot() = i;
}

// The database of this process's place in the pool that holds the schemas of empty databases
// (Fresh without every table): a small catalogue of its own, so reading it costs little, where the
// server's own database holds every schema of every test running. Empty: none (the schemas then
// go to the server's own database).
QString& scratchDatabase()
{
    static QString name;
    return name;
}

QSet<QString>& scratchSchemas()
{
    static QSet<QString> names;
    return names;
}

QString scratchFor()
{
    const QString source = templateDatabase();
    if (source.isEmpty() || !scratchDatabase().isEmpty())
        return scratchDatabase();
    registerExit();
    try {
        if (!poolHolder())
            poolHolder() = Database::OpenPostgres(ServerConfig()).release();
        Database& server = *poolHolder();
        // Without the run's template (a test started alone with an old name) nothing drops the
        // pool's databases at the end: the schemas then go to the server's own database.
        if (!databaseExists(server, source))
            return {};
        claimSlot(server, source);
        if (poolSlot() < 0)
            return {};
        const QString name = source + u"_s"_s + QString::number(poolSlot());
        if (!databaseExists(server, name))
            server.Execute(u"CREATE DATABASE %1"_s.arg(server.QuoteIdentifier(name)));
        scratchDatabase() = name;
    } catch (const DbError& e) {
        qWarning("No database of its own for the empty schemas: %s", qPrintable(e.description));
    }
    return scratchDatabase();
}

// A copy of the run's template for this process; false when there is none to copy.
bool copyTemplate()
{
    const QString source = templateDatabase();
    if (source.isEmpty())
        return false;
    try {
        if (!poolHolder())
            poolHolder() = Database::OpenPostgres(ServerConfig()).release();
        Database& server = *poolHolder();
        if (!databaseExists(server, source))
            return false;
        claimSlot(server, source);
        const QString copy = source + u"_c"_s
                             + (poolSlot() >= 0 ? QString::number(poolSlot()) : QUuid::createUuid().toString(QUuid::Id128).left(16));
        const bool made = !databaseExists(server, copy);
        if (made) {
            // A file copy: the template is small, and its pages need not pass through the log.
            const bool fileCopy = serverVersion(server) >= 150000;
            server.Execute(u"CREATE DATABASE %1 TEMPLATE %2%3"_s.arg(server.QuoteIdentifier(copy), server.QuoteIdentifier(source),
                                                                       fileCopy ? u" STRATEGY FILE_COPY"_s : QString()));
        }
        keptDatabase() = copy;
        keptSchema() = kTemplateSchema;
        keeper() = Database::OpenPostgres(ServerConfig(kTemplateSchema)).release();
        // A copy an earlier process worked in is emptied as between two cases, or made anew when
        // that process changed its make-up.
        if (made || keeper()->Scalar(u"SELECT %1.tavo_reset()"_s.arg(keeper()->QuoteIdentifier(keepName(kTemplateSchema)))).toBool())
            return true;
        discardKept(true);
        return copyTemplate();
    } catch (const DbError& e) {
        qWarning("Template %s not copied: %s", qPrintable(source), qPrintable(e.description));
    }
    discardKept(true);
    return false;
}

// At the end of the process the kept schema and its keep schema, or its own copy of the
// template, are dropped; a copy of the pool is let go.
void dropKeptAtExit()
{
    discardKept(false);
    delete poolHolder();
    poolHolder() = nullptr;
}

void registerExit()
{
    static const bool atExit = [] {
        qAddPostRoutine(dropKeptAtExit);
        return true;
    }();
    Q_UNUSED(atExit);
}

// Makes every table in a new schema (or copies the run's template) and keeps what a later case
// needs to empty it again.
void makeKeptSchema()
{
    registerExit();
    if (copyTemplate())
        return;
    const QString schema = newSchemaName();
    keeper() = Database::OpenPostgres(ServerConfig(schema)).release();
    keptSchema() = schema;
    makeTablesAndKeep(*keeper(), schema);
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
    } catch (const DbError& e) {
        qWarning("Test schema %s made anew: %s", qPrintable(schema), qPrintable(e.description));
    }
    discardKept(true);
    return false;
}
}  // namespace

void MakeTemplate(const QString& name)
{
    const std::unique_ptr<Database> server = Database::OpenPostgres(ServerConfig());
    DropTemplate(*server, name);
    server->Execute(u"CREATE DATABASE %1"_s.arg(server->QuoteIdentifier(name)));
    try {
        PgConfig c = ServerConfig(kTemplateSchema);
        c.database = name;
        const std::unique_ptr<Database> db = Database::OpenPostgres(c);
        DeclareAllSchemas();
        makeTablesAndKeep(*db, kTemplateSchema, true);
    } catch (const DbError&) {
        // A half-made template (event triggers need a superuser) is never copied.
        DropTemplate(*server, name);
        throw;
    }
}

void DropTemplate(Database& server, const QString& name)
{
    // Its copies and the pool's databases for empty schemas go with it.
    QStringList gone;
    for (Recordset rs = server.Open(u"SELECT datname FROM pg_database WHERE datname = :pName OR datname LIKE :pCopies"_s,
                                    {{u":pName"_s, name}, {u":pCopies"_s, name + u"\\_%"_s}});
         !rs.IsEOF(); rs.MoveNext())
        gone << rs.Value(0).toString();
    for (const QString& database : gone)
        dropDatabase(server, database);
}

Fresh::Fresh()
{
    if (WantsPostgres()) {
        m_schema = newSchemaName();
        if (!scratchFor().isEmpty())
            scratchSchemas().insert(m_schema);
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
            if (!m_kept) {
                dropSchemas(*m_db, {m_schema});
            } else {
                // The case's writes are undone now, while this connection still knows their tables;
                // a new connection in the next process would open and plan each of them again. When
                // another connection of the case still holds a lock, the next case's start does it.
                QSqlQuery undo(m_db->Handle());
                undo.exec(u"SELECT %1.tavo_reset(true)"_s.arg(m_db->QuoteIdentifier(keepName(m_schema))));
            }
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
    Clock::SetNow(TestDb::PinnedNow());
    gBasePath = m_dir.path();
    gDataPath = m_dir.path();
    gErrLogFile = QDir(gDataPath).filePath(QStringLiteral("err_app.log"));
    gAppLogFile = QDir(gDataPath).filePath(QStringLiteral("log_app.log"));
    // Files for the user (letters, accounting exports) stay in the test's own folder.
    DesktopOpen::SetDocumentsFolder(QDir(m_dir.path()).filePath(QStringLiteral("Documenten")));
    gLastErrorLine.clear();
    gLockRetries = 0;
    gErrorChoice = 0;
    PasswordTries::Forget();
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

void TestEnv::AnswerMessages(Msg::Button button)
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
