#pragma once
#include "core/db/Database.h"

#include <QString>

// Which engine the program uses, and where. By default the SQLite file in the data folder; a
// PostgreSQL server when the settings (group "Database") or the environment say so:
//   Engine=postgresql, Host, Port, Name, User, PasswordFile  (settings)
//   TAVO_DB_ENGINE, TAVO_PGHOST, TAVO_PGPORT, TAVO_PGDATABASE, TAVO_PGUSER, TAVO_PGPASSWORD (environment)
// The password comes from TAVO_PGPASSWORD or from the password file, which must be readable by
// its owner only; it is never logged.
struct DbSettings {
    const SqlDialect* dialect = &SqlDialect::Sqlite();
    QString sqlitePath;
    PgConfig pg;
};

namespace DbConfig {
// The program's base folder: TAVO_HOME when set, else the user's application data folder.
QString BasePath();
// The data folder: the setting "Paths/DataPath" when set, else <base>/data.
QString DataPath();
DbSettings Load();
// Opens the configured database; throws DbError with a Dutch message when it cannot.
std::unique_ptr<Database> Open(const DbSettings& s);
// Makes db the main database gDB (taking ownership); nullptr closes it.
void SetMain(std::unique_ptr<Database> db);
}
