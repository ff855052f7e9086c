/*
 * Takes the named write lock through the database's SQL dialect.
 */
#include "stays/WriteLock.h"

#include "core/db/Database.h"

namespace WriteLock {
void Hold(Database& db, const QString& name)
{
    db.Dialect().HoldWriteLock(db, name);
}
}
