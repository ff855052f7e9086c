#pragma once
#include "core/db/Database.h"

#include <QString>
#include <QStringList>

// The workstation's private scratch space: the connection's own temporary schema (TEMP tables),
// each made when a list first fills or reads it and gone when the connection closes. It joins the main tables
// directly, so lists and the channel sync read both in one statement. Nothing is written to a
// shared temporary folder.

extern Database* gTempDB;    // the connection that holds the temporary tables (gDB); null before the start made them
extern QString gTempDBPath;  // a description of the temporary schema, for status texts and logs
extern QString gTempFolder;  // the user's temporary folder, without trailing separator

namespace modTempDB {

// The work tables, in the order they are made.
inline constexpr const char* kWorkTables[] = {"tblLaundry", "Reservatie", "tblWEBUpdate", "tblWEBFinalUpdate", "tblPartnerDays", "tblExtras"};

// Declares the six work tables as temporary tables (idempotent).
void DeclareWorkTables();
// Makes the work table on db when the connection lacks it; one there stays as it is.
void EnsureWorkTable(Database& db, const QString& table);
// The same for every work table the statement names.
void EnsureWorkTablesOf(Database& db, const QString& sql);
// Empties the work table table on db (made first when missing), to be filled anew.
void EmptyWorkTable(Database& db, const QString& table);

// Makes gTempDB ready on gDB: work tables, then a check of every saved query. Shows its failures
// itself (titled "modTempDB: CreateTempDatabase") and returns normally.
void CreateTempDatabase();
// The same on a given connection (tests).
void CreateTempDatabase(Database& db);
// The start: gTempDB on db and the check of the saved queries; the work tables are left to be
// made on their first use.
void PrepareTempDatabase(Database& db);
// Drops each work table and creates it anew; a failure is shown titled "modTempDB: TempDBCreateTable)"
// and the remaining tables are skipped. True when all were made.
bool TempDBCreateTable(Database& db);
// Checks that every saved query of the temporary schema runs on this database; throws DbError
// for the first one that does not. A database keeps the mark of the texts found sound, so they
// are checked again only when the program's texts or tables differ from those last checked.
void TempDBCreateQueries(Database& db);
// The same for the statistics queries.
void CheckStatQueries(Database& db);
// Shutdown: drops the work tables and the statistics table and releases gTempDB; errors are ignored.
void CloseTempDatabase();
// A description of the temporary schema ("TEMP" on the main connection); sets gTempFolder.
QString TempDatabasePath();
// The temporary folder with a trailing separator.
QString TempPath();
// The path of a special folder by its old shell number (5: the user's documents); "" when the
// system has no such folder.
QString GetSpecialFolder(int folder);
inline constexpr int CSIDL_PERSONAL = 5;

// --- Saved queries of the temporary schema ---------------------------------------------------
// Each is SQL text with named parameters, run with OpenQuery; the chains (qryPreLaundryReport ->
// qryLaundryReport, qWEBRoomsSoldOnDatePre -> qWEBRoomsSoldOnDate, qryStatPre1..3 -> qryStat)
// are composed in the text. Today comes from the core clock.
//
//   qryPreLaundryReport      :pDatum                  rows of tblLaundry with cage name and IN/UIT/DAG
//   qryLaundryReport         :pDatum, :List           the cleaning list of a day (List: NO_LAUNDRY letters)
//   qryBreakfasts            :Titel                   meal list with group sizes
//   qryBreakfastsWhenGroups  :Titel                   meal list without group sizes
//   qryRoomLastUse           :ExcludeCodes            last day each cage was used ("GFL" or "[GFL]*")
//   qWebOutOfOrder           :Dagen                   cages out of order on the next days
//   qWebClosedDays           :Dagen                   cage types on closing days of the next days
//   qWebMaxAccomodations     :pProvider               cages per channel room type less the reserve
//   qWEBRoomsSoldOnDatePre   (none)                   stays ending today or later
//   qWEBRoomsSoldOnDate      (none)                   stays per cage type and day of tblWEBUpdate
//   qryStatPre1..3           :dag, :pCode             statistics chain (pCode: a pattern such as "[A-FH-Z]" or "*")
//   qryStat                  :dag, :pCode             ExecuteQuery only: writes the temporary table tblStats

// The names of the saved queries, in the order they are made.
QStringList QueryNames();
// The SQL text of a saved query for db's engine; empty for an unknown name.
QString QueryText(const Database& db, const QString& name);
// Prepares a saved query without running it: throws DbError when it no longer fits the tables.
void CheckQuery(Database& db, const QString& name);
// Runs a saved query with its parameters (names with or without ":"); throws DbError.
Recordset OpenQuery(Database& db, const QString& name, const Params& params = {});
// Runs an action query (qryStat); throws DbError, also when tblStats exists already.
int ExecuteQuery(Database& db, const QString& name, const Params& params = {});
// Drops the statistics table when it exists (the statistics windows do this before qryStat).
void DropStatsTable(Database& db);
// The letters (A-Z, 0-9) that an old-style pattern such as "[A-FH-Z]", "[!G]*" or "*" matches
// as the first letter of a code.
QString PatternLetters(const QString& pattern);
}

namespace mDbUpdate {
// (Re)checks the statistics queries of the temporary schema; a failure is shown titled
// "mDbUpdate: AddStatQueriesToTempDB".
void AddStatQueriesToTempDB(Database& db);
}
