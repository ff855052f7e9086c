/*
 * Wraps a HolderFile named "<database>.lock" with a fifteen-minute stale time. Hold records
 * whether its last attempt failed because the file could not be made, so callers can tell that
 * apart from a busy holder and report it through CannotBeMadeError.
 */
#include "core/db/DatabaseFileLock.h"

#include "core/db/Database.h"
#include "core/db/TextCheck.h"

#include <QDir>

DatabaseFileLock::DatabaseFileLock(const QString& databasePath) : m_file(databasePath + QStringLiteral(".lock"), kStaleMs) {}

bool DatabaseFileLock::Hold(int waitMs)
{
    const HolderFile::Result r = m_file.Take(waitMs);
    // Each Hold resets this flag: a timeout or another holder leaves it false, and only a Failed
    // result sets it.
    m_cannotBeMade = r == HolderFile::Result::Failed;
    return r == HolderFile::Result::Held;
}

void DatabaseFileLock::Free() { m_file.Release(); }

DbError DatabaseFileLock::CannotBeMadeError() const
{
    const bool full = m_file.DiskFull();
    return DbError(full ? DbErr::DiskFull : DbErr::CannotOpen,
                   QStringLiteral("De vergrendeling '%1' naast de databank kan niet gemaakt worden: %2. %3")
                       .arg(QDir::toNativeSeparators(m_file.Path()), m_file.Why(),
                            full ? QStringLiteral("Maak ruimte vrij op die schijf en probeer het opnieuw.")
                                 : QStringLiteral("Het programma moet in de map van de databank kunnen schrijven.")));
}
