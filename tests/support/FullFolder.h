#pragma once
#include "core/app/Globals.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A folder on a small file system of its own (tmpfs, 64 KiB unless told) that is nearly full: a file written
// there gets its first bytes (`room`, rounded to the file system's pages) and then no more, as on
// a full disk. MakeRoom frees the disk again. Mounting needs root; where it is refused, the test
// skips the case through FULL_FOLDER_OR_SKIP with the reason.
class FullFolder {
public:
    explicit FullFolder(qint64 room = 0, const char* size = "size=64k")
    {
        if (!m_dir.isValid()) {
            m_whyNot = QStringLiteral("no temporary folder");
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, size) != 0) {
            m_whyNot = QStringLiteral("a small tmpfs cannot be mounted here (%1): a full disk cannot be made").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
        Fill(room);
    }
    ~FullFolder()
    {
        if (m_holdsBase)
            gBasePath = m_basePath;
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    bool Mounted() const { return m_mounted; }
    QString WhyNot() const { return m_whyNot; }
    QString Path() const { return m_dir.path(); }
    QString FilePath(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // Fills the disk up to `room` free bytes with a hidden file.
    void Fill(qint64 room)
    {
        const QByteArray filler = QFile::encodeName(FilePath(QStringLiteral(".filler")));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        const QByteArray block(4096, 'x');
        qint64 written = 0;
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
            if (n <= 0)
                break;
            written += n;
        }
        if (::ftruncate(fd, written > room ? written - room : 0) != 0) {
        }
        ::close(fd);
    }
    // The program's folder (its templates, the reservations' documents) is this one until the
    // end of the test.
    void HoldBasePath()
    {
        if (!m_holdsBase)
            m_basePath = gBasePath;
        m_holdsBase = true;
        gBasePath = Path();
    }

    // Room again: the filler goes.
    void MakeRoom() { QFile::remove(FilePath(QStringLiteral(".filler"))); }

    // The names in the folder besides the filler, hidden ones too (a temporary file left behind).
    QStringList Names() const
    {
        QStringList names = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral(".filler"));
        return names;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
    bool m_holdsBase = false;
    QString m_basePath;
};

#define FULL_FOLDER_OR_SKIP(folder)                  \
    do {                                             \
        if (!(folder).Mounted())                     \
            QSKIP(qPrintable((folder).WhyNot()));    \
    } while (false)
