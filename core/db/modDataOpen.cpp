/*
 * Opens the main connection and wraps small queries, so callers get either an error rethrown under
 * its source's name or a fallback value. OpenDAODatabase loops until an open succeeds or the error
 * window's answer is not Retry. The row-set openers both go through Database::Main(). ClearTable,
 * CountRows and MaxValue act only when gDB is set and Schema knows the table, and they log their
 * errors instead of throwing them.
 */
#include "core/db/modDataOpen.h"

#include "core/db/DbConfig.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/db/Schema.h"

namespace modData {

bool OpenDAODatabase(const QString& path)
{
    for (;;) {
        try {
            DbSettings s = DbConfig::Load();
            // Only a file-based dialect takes the given path; a server configuration ignores it,
            // as does an empty path.
            if (s.dialect->HasFile() && !path.isEmpty())
                s.sqlitePath = path;
            DbConfig::SetMain(DbConfig::Open(s));
            return true;
        } catch (const DbError& e) {
            const int a = Global::HandleError(e.number, e.description, QStringLiteral("Database"),
                                              QStringLiteral("modData: OpenDAODatabase"), path, Global::ModeDialogAndLog);
            if (a != Global::AnswerRetry)
                return gDB != nullptr;
        }
    }
}

static Recordset openWith(const QString& sql, const Params& params, const QString& source)
{
    try {
        return Database::Main().Open(sql, params);
    } catch (const DbError& e) {
        // The error is rethrown with the caller's name as its source, so the log shows which
        // opener failed.
        throw DbError(e.number, e.description, source);
    }
}

Recordset OpenDAORecordset(const QString& sql, const Params& params)
{
    return openWith(sql, params, QStringLiteral("modData: OpenDAORecordset"));
}

Recordset OpenDAOSnapShot(const QString& sql, const Params& params)
{
    return openWith(sql, params, QStringLiteral("modData: OpenDAOSnapShot"));
}

bool HasRecords(const Recordset& rs) { return rs.IsOpen() && rs.RecordCount() > 0; }

void ClearTable(const QString& table)
{
    const SchemaTable* t = Schema::Find(table);
    if (!gDB || !t)
        return;
    try {
        gDB->Execute(QStringLiteral("DELETE FROM ") + t->name);
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("modData: ClearTable"));
    }
}

int CountRows(const QString& table)
{
    if (!gDB || !Schema::IsDeclared(table))
        return 0;
    const SchemaTable* t = Schema::Find(table);
    // The name Schema declared is used when it is found, else the trimmed argument.
    const QString name = t ? t->name : table.trimmed();
    try {
        return static_cast<int>(gDB->Scalar(QStringLiteral("SELECT COUNT(*) AS CountOfID FROM ") + name).toLongLong());
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("modData: CountRows"));
        return 0;
    }
}

QString MaxValue(const QString& table, const QString& field)
{
    const SchemaTable* t = Schema::Find(table);
    if (!gDB || !t || !t->HasField(field))
        return QStringLiteral("0");
    try {
        const QVariant v = gDB->Scalar(QStringLiteral("SELECT MAX(%1) AS MaxOfValue FROM %2").arg(gDB->QuoteIdentifier(field), t->name));
        // MAX over an empty table gives NULL, which becomes "", distinct from the "0" returned on
        // failure.
        return v.isNull() ? QString() : v.toString();
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("modData: MaxValue"));
        return QStringLiteral("0");
    }
}
}
