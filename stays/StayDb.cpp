#include "stays/StayDb.h"

#include "core/Database.h"
#include "core/Globals.h"

namespace StayDb {
Database& Main()
{
    if (!gDB)
        throw DbError(DbErr::CannotOpen, QStringLiteral("De database is niet geopend."));
    return *gDB;
}
}
