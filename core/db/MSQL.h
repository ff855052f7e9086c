#pragma once
#include "core/db/Database.h"

#include <functional>

// Opening row sets on the main database and the small SQL helpers every subsystem uses.
namespace MSQL {
// Opens a row set on gDB (opening the database in gDataPath first when it is not open). On an
// error: one log line with the SQL, nothing shown, and a closed Recordset (test with HasRows).
// With find criteria the row set is placed on the first row that satisfies them, else on its first row.
Recordset OpenRS(const QString& sql, const Params& params = {},
                 const std::function<bool(const Recordset&)>& criteria = {});
// True when the row set has a row; true as well when it cannot tell.
bool HasRows(const Recordset& rs);
void CloseRS(Recordset& rs);
// Closes the main database and forgets it.
void CloseDB();
// A number as text with a decimal point whatever the workstation writes ("12,5" -> "12.5");
// "0" for anything that is not a number. For logs and exports; statements bind their values.
QString SqlNumber(const QVariant& value);
}
