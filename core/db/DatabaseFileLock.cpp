#include "core/db/DatabaseFileLock.h"

DatabaseFileLock::DatabaseFileLock(const QString& databasePath)
    : m_file(std::make_unique<QLockFile>(databasePath + QStringLiteral(".lock")))
{
    m_file->setStaleLockTime(kStaleMs);
}

bool DatabaseFileLock::Hold(int waitMs)
{
    if (!m_held)
        m_held = m_file->tryLock(waitMs);
    return m_held;
}

void DatabaseFileLock::Free()
{
    if (m_held)
        m_file->unlock();
    m_held = false;
}
