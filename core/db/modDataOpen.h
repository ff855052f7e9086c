#pragma once
#include "core/db/Database.h"

// Opening the main database and small table routines that never fail to their callers.
namespace modData {
// Opens the database at path (or the configured server) as gDB. On failure the error window
// offers Retry; any other answer leaves gDB as it was. Answers whether gDB is open.
bool OpenDAODatabase(const QString& path);
// Opens a row set; on failure throws DbError whose sql names the source "modData: OpenDAORecordset".
Recordset OpenDAORecordset(const QString& sql, const Params& params = {});
// The same, read-only ("modData: OpenDAOSnapShot").
Recordset OpenDAOSnapShot(const QString& sql, const Params& params = {});
// False for a closed or empty row set.
bool HasRecords(const Recordset& rs);
// Deletes every row of a declared table; errors are ignored.
void ClearTable(const QString& table);
// Number of rows of a declared table; 0 on any error or for a name never declared.
int CountRows(const QString& table);
// Maximum of a field as text; "" for an empty table; "0" when the query fails.
QString MaxValue(const QString& table, const QString& field);
}
