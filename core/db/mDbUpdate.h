#pragma once
#include <QString>
#include <functional>
#include <vector>

class Database;

// The schema version of the main database (table dbUpdate) and what every start does to it.
namespace mDbUpdate {

// Ids of the schema updates, in the order they run. "200703.G" belongs to an earlier version;
// the accounting export requires it.
inline constexpr const char* kUpdateAccounting = "200703.G";
inline constexpr const char* kParamsRow = "params";

using UpdateFunction = std::function<bool(Database&)>;

// One schema update of the runner: its id, the splash text shown before it (may be empty), the
// message shown when it fails, and the function that applies it (null until one is plugged in:
// such an update is passed over and stays unrecorded).
struct SchemaUpdate {
    QString id;
    QString status;      // shown before the update is looked at (empty: nothing)
    QString performing;  // shown once it runs (empty: the generic text)
    QString failMessage;
    UpdateFunction apply;
};

// The schema updates in the order they run.
const std::vector<SchemaUpdate>& SchemaUpdates();
// Plugs the function of one update into the runner (the schema-updates module, and tests).
// False when the id is not one of the runner's.
bool SetUpdateFunction(const QString& id, UpdateFunction apply);

// Hooks of the steps that belong to other modules; each is optional.
struct Hooks {
    std::function<void(Database&)> createTempDatabase;  // default: the connection's temporary tables
    std::function<void(Database&)> addStatQueries;
    // Rebuilds the country table from the file it is given; false when it could not.
    std::function<bool(Database&, const QString& file)> updateCountries;
};
Hooks& StartHooks();

// A database that this program is about to create (no dbUpdate and no tblParams yet).
bool IsNewDatabase(Database& db);
// Why this program must not take the database as its own, before anything is written to it: a
// database a newer version of the program has upgraded (both versions named), or one that holds
// another program's tables and none of a hotel. "" when it may go on. Throws DbError.
QString Refusal(Database& db);
// The same, asked of a file opened only to look at it (Database::OpenSqliteToLook), before anything
// is written to it; it also reads the start of every table, so that a damaged file is found while
// it is only looked at. Throws DbError (a damaged file among them).
QString RefusalBeforeWriting(Database& db);
// Records every update as done on a database this program has just created, "200703.G" included.
void RecordNewDatabase(Database& db);
// Creates what is missing of the declared tables in one write transaction and, on a new database,
// records every update as done in the same one, so a start that ends half way leaves the database
// as it was. reached is called at "tables made" and "updates recorded". After the commit the card
// cipher learns the database's card key (modCardKey: a new database takes this workstation's own
// pass phrase, drawn when it has none). Answers whether the database was new; throws DbError.
bool PrepareTables(Database& db, const std::function<void(const char*)>& reached = {});

// The schema check of every start: updates, temporary database, three ensured parameters, the
// catalogue run when the version changed, parameters and left margin, stays without a cage
// removed when this workstation is alone. Answers false only when an update failed: the program
// must end at once (its messages have been shown).
bool UpdateCheck(Database& db, bool onlyUser);
// Reads dbUpdate into the in-memory list (creating the table when missing) and runs the updates
// and the country rebuild. False when an update failed.
bool LoadDbUpdates(Database& db);
// True when the list read at start holds id (exactly) with state "ok".
bool IsUpdateDone(const QString& id);
// The state of the list read at start for id; empty when absent.
QString UpdateState(const QString& id);
// True when the database has a table or view of that name.
bool TableExists(Database& db, const QString& name);
// Creates dbUpdate; false (after a message box) when it cannot.
bool CreateDbUpdateTable(Database& db);
// Records update id as done ("ok").
void SetUpdateDone(Database& db, const QString& id);
// Records state for id in dbUpdate (the list read at start stays as it was).
void SetUpdateState(Database& db, const QString& id, const QString& state);
// Adds a parameter row when the name has none; an existing value is never changed.
void AddGlobalParam(const QString& name, const QString& value, const QString& description);
// Adds a word for every language (skipping codes that exist); shows a message box when it fails.
void AddWordToDictionary(Database& db, const QString& wordCode, const QString& text);
// Gives every active cage without a place on the board the next places, in name order.
void AutoFilltblCagesSequence();

// The left print margin in millimetres, from LEFT_MARGIN (6 when empty or not a whole number).
int LeftMarginFrom(const QString& value);
extern int gLeftMargin;
// A new database gets the country list the program delivers: the list is copied from the first
// of these folders holding it into the base folder (unless one lies there already), where its
// presence asks the next update check for a country rebuild. False when none could be copied.
bool OfferCountryList(const QString& basePath, const QStringList& deliveredIn);
// True when the country table holds no country but the placeholder "XX": a first start was
// stopped before its list was read, and the start offers the list again. Throws DbError.
bool CountryListMissing(Database& db);
// The folders the program delivers its files in: beside the executable, then its share folder.
QStringList DeliveredFolders();
}
