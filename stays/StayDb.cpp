/*
 * Hands out the main database and throws DbError while gDB is unset.
 */
#include "stays/StayDb.h"

#include "core/db/Database.h"
#include "core/app/Globals.h"

namespace StayDb {
Database& Main()
{
    if (!gDB)
        throw DbError(DbErr::CannotOpen, QStringLiteral("De database is niet geopend."));
    return *gDB;
}
}
