/*
 * Declares the program's work tables in Schema as temporary and makes them on a connection, noting
 * each one made on the connection so it is not made twice. PrepareTempDatabase only declares them,
 * leaving EnsureWorkTable or EnsureWorkTablesOf to make each table on first use.
 * CreateTempDatabase, through TempDBCreateTable, makes all of kWorkTables at once. gTempDB points
 * at the connection passed in, and CloseTempDatabase drops the tables and clears it. The path
 * helpers map onto Qt's temp and standard locations.
 */
#include "core/db/modTempDB.h"

#include "core/app/GlobalMain.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Schema.h"

#include <QDir>
#include <QStandardPaths>

// Null until CreateTempDatabase or PrepareTempDatabase runs; CloseTempDatabase only resets the
// pointer and never deletes the connection.
Database* gTempDB = nullptr;
QString gTempDBPath;
// Set by TempDatabasePath to the cleaned system temp folder.
QString gTempFolder;

namespace modTempDB {

namespace {
// The owner name under which every work table is declared in Schema.
const QString kOwner = QStringLiteral("core");

QString errorText(const DbError& e) { return QStringLiteral("%1: %2").arg(e.number).arg(e.description); }

// How the connection notes a work table it made.
QString madeKey(const QString& table) { return QStringLiteral("work table ") + table.toLower(); }

// The note is forgotten before the drop, so a drop that throws still leaves EnsureWorkTable free
// to make the table again. The dialect supplies the temporary table's real name.
void dropTemp(Database& db, const QString& table)
{
    db.ForgetMadeOnConnection(madeKey(table));
    db.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(db.Dialect().TempTable(table)));
}

// The saved queries checked; a failure is shown titled "modTempDB: CreateTempDatabase".
void checkQueries(Database& db)
{
    Global::ShowSplashStatus(QStringLiteral("Creating Temporary Queries"));
    try {
        // A failure is only shown and not rethrown, so the caller continues.
        TempDBCreateQueries(db);
    } catch (const DbError& e) {
        Msg::Box(errorText(e), QStringLiteral("modTempDB: CreateTempDatabase"));
    }
}
}  // namespace

// EnsureWorkTable calls this again whenever Schema lacks a temporary declaration of the table it
// needs.
void DeclareWorkTables()
{
    // Cleaning and meal rows; ResID and ConnectID mean the stay and the linked cage on cleaning
    // rows, the reservation and its group on meal rows.
    Schema::Declare(TableBuilder(QStringLiteral("tblLaundry"), kOwner)
                        .Temporary()
                        .Long(QStringLiteral("ResID"))
                        .Long(QStringLiteral("ItemID"))
                        .Date(QStringLiteral("DateFrom"))
                        .Date(QStringLiteral("DateTo"))
                        .Long(QStringLiteral("Sequence"))
                        .Text(QStringLiteral("Lakens"), QStringLiteral(""))
                        .Long(QStringLiteral("Persons"))
                        .Long(QStringLiteral("Babys"))
                        .Long(QStringLiteral("ConnectID")));

    Schema::Declare(TableBuilder(QStringLiteral("Reservatie"), kOwner)
                        .Temporary()
                        .Text(QStringLiteral("ReservatieNummer"))
                        .Text(QStringLiteral("CancelNummer"))
                        .Text(QStringLiteral("BankAccount"))
                        .Text(QStringLiteral("Naam"))
                        .Text(QStringLiteral("Straat"))
                        .Text(QStringLiteral("Stad"))
                        .Text(QStringLiteral("Land"))
                        .Text(QStringLiteral("E-Mail"))
                        .Text(QStringLiteral("KOOI"))
                        .Text(QStringLiteral("Van"))
                        .Text(QStringLiteral("Tot"))
                        .Long(QStringLiteral("Personen"))
                        .Long(QStringLiteral("Nachten"))
                        .Dbl(QStringLiteral("Prijs"))
                        .Dbl(QStringLiteral("Totaal")));

    // The key on Type and Date allows one row per type per day.
    Schema::Declare(TableBuilder(QStringLiteral("tblWEBUpdate"), kOwner)
                        .Temporary()
                        .Text(QStringLiteral("Type"))
                        .NotNull()
                        .Date(QStringLiteral("Date"))
                        .NotNull()
                        .Date(QStringLiteral("NextDate"))  // the midnight after Date, reckoned once per day
                        .Long(QStringLiteral("Total"), 0)
                        .Long(QStringLiteral("Sold"), 0)
                        .Long(QStringLiteral("Nr"))  // the day's own number, to count on
                        .Key({QStringLiteral("Type"), QStringLiteral("Date")})
                        // A stay's days of its type are read from the index alone.
                        .Index({QStringLiteral("Type"), QStringLiteral("Date"), QStringLiteral("NextDate"), QStringLiteral("Nr")}));

    Schema::Declare(TableBuilder(QStringLiteral("tblWEBFinalUpdate"), kOwner)
                        .Temporary()
                        .Text(QStringLiteral("ProviderRoomID"))
                        .Date(QStringLiteral("Date"))
                        .Long(QStringLiteral("Total"), 0)
                        .Long(QStringLiteral("Sold"), 0));

    Schema::Declare(TableBuilder(QStringLiteral("tblPartnerDays"), kOwner)
                        .Temporary()
                        .Text(QStringLiteral("ProviderRoomID"))
                        .Long(QStringLiteral("RoomID"))
                        .Date(QStringLiteral("Date"))
                        .Long(QStringLiteral("Total"), 0)
                        .Long(QStringLiteral("Sold"), 0));

    Schema::Declare(TableBuilder(QStringLiteral("tblExtras"), kOwner)
                        .Temporary()
                        .Long(QStringLiteral("ID"))
                        .Text(QStringLiteral("ResNum"))
                        .Text(QStringLiteral("Kooi"))
                        .Text(QStringLiteral("Art"), QStringLiteral(""))
                        .Dbl(QStringLiteral("TimeTotal"), 0)
                        .Dbl(QStringLiteral("Price"), 0)
                        .Text(QStringLiteral("Desc"), QStringLiteral("")));
}

// Only the first call for a table on a connection touches Schema and the database; later calls
// return on the note.
void EnsureWorkTable(Database& db, const QString& table)
{
    const QString key = madeKey(table);
    if (db.MadeOnConnection(key))
        return;
    const SchemaTable* t = Schema::Find(table);
    if (!t || !t->temporary)
        DeclareWorkTables();
    // The note is taken only after the table exists, so a throw here lets the next call try again.
    Schema::EnsureTemporaryTable(db, table);
    db.NoteMadeOnConnection(key);
}

// Makes each table of kWorkTables whose name appears in sql as a whole word, case ignored. For
// example, "tblExtras" counts in "FROM tblExtras e", but not inside "tblExtrasOld".
void EnsureWorkTablesOf(Database& db, const QString& sql)
{
    // Letters, digits and underscore are word characters. Positions outside the string are not, so
    // a name at either end of sql still matches.
    const auto wordChar = [&sql](qsizetype i) { return i >= 0 && i < sql.size() && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_')); };
    for (const char* table : kWorkTables) {
        const QString name = QString::fromLatin1(table);
        // Each occurrence is tried in turn; the first one that stands alone makes the table and
        // ends the search for that name.
        for (qsizetype at = sql.indexOf(name, 0, Qt::CaseInsensitive); at >= 0; at = sql.indexOf(name, at + 1, Qt::CaseInsensitive)) {
            if (!wordChar(at - 1) && !wordChar(at + name.size())) {
                EnsureWorkTable(db, name);
                break;
            }
        }
    }
}

void EmptyWorkTable(Database& db, const QString& table)
{
    // The table is made first, so emptying a table not yet used on this connection does not fail;
    // the dialect supplies the emptying statement.
    EnsureWorkTable(db, table);
    db.Execute(db.Dialect().EmptyWorkTableSql(table));
}

void CreateTempDatabase()
{
    // Does nothing when there is no main connection.
    if (gDB)
        CreateTempDatabase(*gDB);
}

void CreateTempDatabase(Database& db)
{
    gTempDBPath = TempDatabasePath();
    // The globals are set before the tables are made, so gTempDB points at db even when
    // TempDBCreateTable reports false; the queries are checked either way.
    gTempDB = &db;
    TempDBCreateTable(db);
    checkQueries(db);
}

void PrepareTempDatabase(Database& db)
{
    gTempDBPath = TempDatabasePath();
    gTempDB = &db;
    // A new connection has none of them: each is made when a list first fills or reads it.
    DeclareWorkTables();
    checkQueries(db);
}

bool TempDBCreateTable(Database& db)
{
    DeclareWorkTables();
    try {
        // Every temporary table is dropped and made again; the first failure stops the rest.
        for (const char* name : kWorkTables)
            db.ForgetMadeOnConnection(madeKey(QString::fromLatin1(name)));
        Schema::EnsureTemporary(db);
        // Notes are set only after every table is made, so after a failure each table is made
        // again on its first use.
        for (const char* name : kWorkTables)
            db.NoteMadeOnConnection(madeKey(QString::fromLatin1(name)));
    } catch (const DbError& e) {
        Msg::Box(errorText(e), QStringLiteral("modTempDB: TempDBCreateTable)"));
        // The failure is shown and answered with false; no error leaves this function.
        return false;
    }
    return true;
}

void CloseTempDatabase()
{
    // Nothing happens when no connection has been set.
    if (!gTempDB)
        return;
    try {
        // A closed connection gets no drops, but gTempDB is still cleared.
        if (gTempDB->IsOpen()) {
            for (const char* name : kWorkTables)
                dropTemp(*gTempDB, QString::fromLatin1(name));
            // tblStats is also dropped, by its own name.
            dropTemp(*gTempDB, QStringLiteral("tblStats"));
        }
    } catch (const DbError& e) {
        // A failing drop ends the remaining drops and is logged; gTempDB is cleared after it all
        // the same.
        Global::LogDbError(e, QStringLiteral("modTempDB: CloseTempDatabase"));
    }
    gTempDB = nullptr;
}

// Returns the fixed name "TEMP" rather than a file path; it also sets gTempFolder.
QString TempDatabasePath()
{
    gTempFolder = QDir::cleanPath(QDir::tempPath());
    return QStringLiteral("TEMP");
}

QString TempPath()
{
    QString path = QDir::tempPath();
    // The result always ends in a slash, so a file name can be appended directly.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// A folder code it does not know gives an empty string, as can a location the platform lacks.
QString GetSpecialFolder(int folder)
{
    QStandardPaths::StandardLocation where;
    switch (folder) {
    case CSIDL_PERSONAL:
        where = QStandardPaths::DocumentsLocation;
        break;
    case 0x0000:  // desktop
    case 0x0010:
        where = QStandardPaths::DesktopLocation;
        break;
    case 0x001a:  // roaming application data
        where = QStandardPaths::GenericDataLocation;
        break;
    case 0x0027:  // pictures
        where = QStandardPaths::PicturesLocation;
        break;
    default:
        return {};
    }
    return QStandardPaths::writableLocation(where);
}

}  // namespace modTempDB
