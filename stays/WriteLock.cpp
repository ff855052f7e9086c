#include "stays/WriteLock.h"

#include "core/db/Database.h"

namespace WriteLock {
void Hold(Database& db, const QString& name)
{
    if (!db.IsPostgres())
        return;
    // Keyed by schema as well, so databases sharing one server do not wait for each other.
    db.Execute(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(current_schema() || :pName))"),
               {{QStringLiteral(":pName"), QStringLiteral("/") + name}});
}
}
