#pragma once
#include <QString>

// A lock file that names its holder from the moment it exists: the holder's process, program and
// computer are written whole to a file of the holder's own, which is then linked in under the
// lock's name (the link fails when the lock exists). So a lock file is never empty or half
// written, whenever the program that makes it is stopped. The lines are those QLockFile writes,
// so a program that reads the lock with QLockFile sees its holder too.
// A lock held by a process of this computer that is gone, or one that names no holder (left by an
// older program stopped while it wrote it), is taken over at once; one held on another computer
// only when it is older than staleMs (0: never).
class HolderFile {
public:
    enum class Result {
        Held,      // the lock is ours
        Taken,     // another living holder has it
        Failed,    // the lock cannot be made: Why() says what stands in the way
    };
    explicit HolderFile(QString path, qint64 staleMs = 0);
    ~HolderFile();
    HolderFile(const HolderFile&) = delete;
    HolderFile& operator=(const HolderFile&) = delete;

    // Tries to take the lock, waiting up to waitMs while another holder has it.
    Result Take(int waitMs);
    // Gives the lock up when it is ours.
    void Release();
    bool IsHeld() const { return m_held; }
    // Why the lock could not be made (the system's words, in Dutch where known).
    QString Why() const { return m_why; }
    // True when the last failure was a full disk.
    bool DiskFull() const { return m_diskFull; }
    QString Path() const { return m_path; }

private:
    Result TryOnce();
    bool Stale() const;
    QString m_path;
    qint64 m_staleMs;
    bool m_held = false;
    bool m_diskFull = false;
    QString m_why;
};
