#include "core/db/DeskClock.h"

#include "core/db/Database.h"
#include "core/db/SqlDialect.h"
#include "core/util/Clock.h"

namespace DeskClock {

QDateTime Now(Database& db)
{
    if (db.Dialect().HasFile()) {
        const QDateTime utc = Clock::Now().toUTC();
        return QDateTime(utc.date(), utc.time());
    }
    // The server's moment written out in UTC: neither the session's nor this desk's time zone
    // enters it.
    const QDateTime server = DbParseDate(
        db.Scalar(QStringLiteral("SELECT TO_CHAR(CURRENT_TIMESTAMP AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS')")));
    if (!server.isValid())
        throw DbError(DbErr::Generic, QStringLiteral("De klok van de databankserver kan niet gelezen worden."));
    return server;
}

QDateTime FreshSince(Database& db, int seconds)
{
    return Now(db).addSecs(-seconds - (db.Dialect().HasFile() ? kFileClockSlack : 0));
}
}
