#pragma once
#include "core/util/HolderFile.h"

#include <QString>

struct DbError;

// The lock file beside a SQLite database ("<file>.lock"). A workstation holds it while it makes,
// upgrades or compacts the file; every start takes it before it opens the file, so a start waits
// until the work is done and never opens a file that is being worked on. The lock names its
// holder from the moment it exists: one left by a program that stopped (its process gone, or no
// holder named) is taken over at once, one of another computer when it is older than any such
// work takes. A lock that cannot be made is told as such, with its cause.
class DatabaseFileLock {
public:
    explicit DatabaseFileLock(const QString& databasePath);
    // Takes the lock, waiting at most waitMs for another workstation; false when it could not.
    bool Hold(int waitMs);
    // Takes the lock at once when it is free; false when another workstation holds it.
    bool TryHold() { return Hold(0); }
    void Free();
    bool Held() const { return m_file.IsHeld(); }
    // True when the last Hold failed because the lock file cannot be made (not another holder).
    bool CannotBeMade() const { return m_cannotBeMade; }
    // The error that says why the lock cannot be made (a full disk: DbErr::DiskFull).
    DbError CannotBeMadeError() const;

private:
    static constexpr int kStaleMs = 15 * 60 * 1000;
    HolderFile m_file;
    bool m_cannotBeMade = false;
};
