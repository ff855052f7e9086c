/*
 * Opens row sets on the global main database, opening it from gDataPath when needed. Database
 * errors go to the log, and the caller gets an empty Recordset instead of an exception. It also
 * holds small helpers to test, close and format.
 */
#include "core/db/MSQL.h"

#include "core/db/DbConfig.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/db/modDataOpen.h"
#include "core/util/modMath.h"

#include <QDir>

namespace MSQL {

Recordset OpenRS(const QString& sql, const Params& params, const std::function<bool(const Recordset&)>& criteria)
{
    if (!gDB || !gDB->IsOpen()) {
        gDatabasePath = QDir(gDataPath).filePath(QString::fromLatin1(kDatabaseFileName));
        modData::OpenDAODatabase(gDatabasePath);
        // Opening can leave gDB null; the caller then gets an empty Recordset.
        if (!gDB)
            return {};
    }
    try {
        Recordset rs = gDB->Open(sql, params);
        if (criteria && rs.RecordCount() > 0) {
            if (!rs.FindFirst(criteria))
                rs.MoveFirst();
        }
        return rs;
    } catch (const DbError& e) {
        Global::HandleError(e.number, e.description, QStringLiteral("Database"), QStringLiteral("MSQL: OpenRS"), sql, Global::ModeLog);
        return {};
    }
}

bool HasRows(const Recordset& rs) { return rs.IsOpen() && rs.RecordCount() > 0; }

// Assigning an empty Recordset drops the old one.
void CloseRS(Recordset& rs) { rs = Recordset(); }

void CloseDB() { DbConfig::SetMain(nullptr); }

QString SqlNumber(const QVariant& value)
{
    // Plain C form: a point for decimals, no thousands signs, whatever the workstation writes.
    return QString::number(modMath::NzDouble(value), 'g', 15);
}
}
