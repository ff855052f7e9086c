#pragma once
#include "core/app/CUser.h"
#include "core/db/Database.h"
#include "core/settings/ParamCatalog.h"
#include "tests/support/TestDb.h"

#include <QStringList>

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

// Someone at the desk with every right for the whole run, for the tests of windows that write:
// a window asks the right of whoever is at the desk at the moment it writes.
inline void LogInForTheRun()
{
    TestEnv env;
    LogIn(env.db());
}

// The fixture user name also holds the rights with these codes, and logs in again with them.
inline void GrantAndLogIn(Database& db, const QString& name, const QStringList& codes)
{
    LogIn(db, QString());
    const qint64 user = db.Scalar(QStringLiteral("SELECT ID FROM tblUsers WHERE Name = :pName"), {{QStringLiteral(":pName"), name}}).toLongLong();
    for (const QString& code : codes)
        db.Execute(QStringLiteral("INSERT INTO tblUserRights (UserID, RightID) SELECT :pUser, RightID FROM tblRights WHERE RightCode = :pCode "
                                  "AND NOT EXISTS (SELECT 1 FROM tblUserRights u WHERE u.UserID = :pUser2 AND u.RightID = tblRights.RightID)"),
                   {{QStringLiteral(":pUser"), user}, {QStringLiteral(":pCode"), code}, {QStringLiteral(":pUser2"), user}});
    gUser.SetName(name);
}

// Another desk (other) takes the right with this code away from the user, or deletes the user.
inline void TakeRightAway(Database& other, qint64 userId, const QString& code, bool deleteUser)
{
    const Params user{{QStringLiteral(":u"), userId}};
    if (deleteUser) {
        other.Execute(QStringLiteral("DELETE FROM tblUserRights WHERE UserID = :u"), user);
        other.Execute(QStringLiteral("DELETE FROM tblUsers WHERE ID = :u"), user);
        return;
    }
    other.Execute(QStringLiteral("DELETE FROM tblUserRights WHERE UserID = :u AND RightID IN (SELECT RightID FROM tblRights WHERE RightCode = :c)"),
                  {{QStringLiteral(":u"), userId}, {QStringLiteral(":c"), code}});
}
