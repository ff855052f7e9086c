#include "tests/support/TestDb.h"

#include "app/Wiring.h"
#include "core/util/Clock.h"
#include "core/db/DbConfig.h"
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

Fresh::Fresh()
{
    if (WantsPostgres()) {
        m_schema = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        m_db = Database::OpenPostgres(ServerConfig(m_schema));
    } else {
        m_path = QDir(m_dir.path()).filePath(QStringLiteral("test.db"));
        m_db = Database::OpenSqlite(m_path);
        // A test database need not survive a power cut; not waiting for the disk keeps tests quick.
        m_db->Execute(QStringLiteral("PRAGMA synchronous=OFF"));
    }
}

Fresh::~Fresh()
{
    if (m_db && !m_schema.isEmpty() && m_db->IsOpen()) {
        while (m_db->TransLevel() > 0)
            m_db->Rollback();
        try {
            m_db->Execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_db->QuoteIdentifier(m_schema)));
        } catch (const DbError& e) {
            // The schema stays behind on the test server; say so, the test itself has its answer.
            qWarning("test schema %s not dropped: %s", qPrintable(m_schema), qPrintable(e.description));
        }
    }
    if (gDB == m_db.get())
        gDB = nullptr;
    m_db.reset();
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
    gLastErrorLine.clear();
    gLockRetries = 0;
    gErrorChoice = 0;
    Msg::ClearHistory();
    Msg::SetHandler({});
    CoreWindows::Register();
    frmError::SetTestResponder([](const QString&) { return 3; });
    m_fresh = std::make_unique<TestDb::Fresh>();
    gDB = &m_fresh->db();
    gTransLevel = 0;
    if (allTables) {
        DeclareAllSchemas();
        Schema::Ensure(*gDB);
        mDbUpdate::RecordNewDatabase(*gDB);  // as the start-up does for a new database
    } else {
        Schema::Reset();
    }
}

TestEnv::~TestEnv()
{
    Msg::SetHandler({});
    frmError::SetTestResponder({});
    gDB = nullptr;
    gTransLevel = 0;
    m_fresh.reset();
    Clock::SetNow({});
}

Database& TestEnv::db() { return m_fresh->db(); }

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
