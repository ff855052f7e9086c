#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

// The lock file beside a SQLite database ("<file>.lock"). A workstation holds it while it makes,
// upgrades or compacts the file; every start takes it before it opens the file, so a start waits
// until the work is done and never opens a file that is being worked on. A lock left by a
// program that stopped is taken over once its process is gone, or when it is older than any such
// work takes.
class DatabaseFileLock {
public:
    explicit DatabaseFileLock(const QString& databasePath);
    // Takes the lock, waiting at most waitMs for another workstation; false when it could not.
    bool Hold(int waitMs);
    // Takes the lock at once when it is free; false when another workstation holds it.
    bool TryHold() { return Hold(0); }
    void Free();
    bool Held() const { return m_held; }

private:
    static constexpr int kStaleMs = 15 * 60 * 1000;
    std::unique_ptr<QLockFile> m_file;
    bool m_held = false;
};
