/*
 * Picks the engine and its connection settings, with environment variables ahead of QSettings,
 * then opens it. It also owns the main database in a function-local static and mirrors it into the
 * globals gDB, gTransLevel and gDatabasePath.
 */
#include "core/db/DbConfig.h"

#include "core/app/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// Ownership of the main database lives here, not in gDB, which is only a raw pointer to it.
std::unique_ptr<Database>& mainDb()
{
    static std::unique_ptr<Database> db;
    return db;
}

QString env(const char* name) { return qEnvironmentVariable(name); }

QString readPasswordFile(const QString& path)
{
    if (path.isEmpty())
        return {};
    QFileInfo fi(path);
    const auto perms = fi.permissions();
    // The file is refused before it is opened when its group or others may read or write it; only
    // its first line, trimmed, is used.
    if (perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther))
        throw DbError(DbErr::CannotOpen,
                      QStringLiteral("Het wachtwoordbestand '%1' mag enkel door zijn eigenaar leesbaar zijn.").arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(DbErr::CannotOpen, QStringLiteral("Het wachtwoordbestand '%1' kan niet gelezen worden.").arg(path));
    return QString::fromUtf8(f.readLine()).trimmed();
}
}

namespace DbConfig {

QString BasePath()
{
    const QString home = env("TAVO_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString DataPath()
{
    const QString set = QSettings().value(QStringLiteral("Paths/DataPath")).toString();
    if (!set.isEmpty())
        return QDir::cleanPath(set);
    return QDir(BasePath()).filePath(QStringLiteral("data"));
}

DbSettings Load()
{
    QSettings st;
    st.beginGroup(QStringLiteral("Database"));
    DbSettings s;
    QString engine = env("TAVO_DB_ENGINE");
    if (engine.isEmpty())
        engine = st.value(QStringLiteral("Engine"), QStringLiteral("sqlite")).toString();
    // Only the text "postgresql", in any case, selects the server: "PostgreSQL" gives Postgres,
    // while "pg" or a typo silently gives SQLite.
    s.dialect = engine.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0 ? &SqlDialect::Postgres() : &SqlDialect::Sqlite();
    s.sqlitePath = QDir(DataPath()).filePath(QString::fromLatin1(kDatabaseFileName));
    s.pg.host = env("TAVO_PGHOST");
    if (s.pg.host.isEmpty())
        s.pg.host = st.value(QStringLiteral("Host"), QStringLiteral("127.0.0.1")).toString();
    const QString port = env("TAVO_PGPORT");
    // An environment port is parsed with toInt, so a non-numeric value becomes 0 rather than the
    // default 5432.
    s.pg.port = port.isEmpty() ? st.value(QStringLiteral("Port"), 5432).toInt() : port.toInt();
    s.pg.database = env("TAVO_PGDATABASE");
    if (s.pg.database.isEmpty())
        s.pg.database = st.value(QStringLiteral("Name"), QStringLiteral("tavodierenhotel")).toString();
    s.pg.user = env("TAVO_PGUSER");
    if (s.pg.user.isEmpty())
        s.pg.user = st.value(QStringLiteral("User"), QStringLiteral("tavo")).toString();
    s.pg.password = env("TAVO_PGPASSWORD");
    // The password file is read only for the server engine and only when TAVO_PGPASSWORD is empty,
    // so a SQLite setup never touches it.
    if (s.pg.password.isEmpty() && !s.dialect->HasFile())
        s.pg.password = readPasswordFile(st.value(QStringLiteral("PasswordFile")).toString());
    return s;
}

std::unique_ptr<Database> Open(const DbSettings& s)
{
    if (s.dialect->HasFile())
        return Database::OpenSqlite(s.sqlitePath);
    return Database::OpenPostgres(s.pg);
}

void SetMain(std::unique_ptr<Database> db)
{
    // The old database is closed explicitly before the assignment below destroys it.
    if (mainDb()) {
        mainDb()->Close();
    }
    mainDb() = std::move(db);
    gDB = mainDb().get();
    // With a null db, gTransLevel drops to 0, but gDatabasePath keeps the previous path.
    gTransLevel = gDB ? gDB->TransLevel() : 0;
    if (gDB)
        gDatabasePath = gDB->Path();
}
}
