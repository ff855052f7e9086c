#pragma once
#include "core/app/CUser.h"
#include "core/db/Database.h"
#include "core/settings/ParamCatalog.h"

// Logs a fixture user in with the rights the fixture gave them (an empty name: every right, as
// without log-in). The rights rows come from the catalogue, as at start-up.
inline void LogIn(Database& db, const QString& name = QString())
{
    if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRights")).toInt() == 0)
        for (const RightRow& r : ParamCatalog::Rights())
            mDbUpdate::AddUserRights(db, r);
    if (name.isEmpty())
        gUser.MultiUser();
    else
        gUser.SetName(name);
}
