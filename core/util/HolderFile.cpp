#include "core/util/HolderFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
QByteArray holderLines()
{
    // As QLockFile writes them: process, program, computer, machine id.
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
           + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n';
}

QString reason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("de schijf is vol");
    case EACCES:
    case EPERM:
        return QStringLiteral("het programma mag in die map niet schrijven");
    case EROFS:
        return QStringLiteral("de map is alleen-lezen");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("de map bestaat niet");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Writes all of data to fd; false with errno set when it cannot.
bool writeAll(int fd, const QByteArray& data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return ::fsync(fd) == 0;
}
}

HolderFile::HolderFile(QString path, qint64 staleMs) : m_path(std::move(path)), m_staleMs(staleMs) {}

HolderFile::~HolderFile() { Release(); }

HolderFile::Result HolderFile::TryOnce()
{
    m_why.clear();
    m_diskFull = false;
    const QByteArray lock = QFile::encodeName(m_path);
    const QByteArray own = lock + ".holder." + QByteArray::number(QCoreApplication::applicationPid());
    const int fd = ::open(own.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_diskFull = errno == ENOSPC || errno == EDQUOT;
        m_why = reason(errno);
        return Result::Failed;
    }
    const bool written = writeAll(fd, holderLines());
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(own.constData());
        m_diskFull = writeError == ENOSPC || writeError == EDQUOT;
        m_why = reason(writeError);
        return Result::Failed;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (::link(own.constData(), lock.constData()) == 0) {
            ::unlink(own.constData());
            m_held = true;
            return Result::Held;
        }
        const int linkError = errno;
        if (linkError != EEXIST) {
            ::unlink(own.constData());
            m_diskFull = linkError == ENOSPC || linkError == EDQUOT;
            m_why = reason(linkError);
            return Result::Failed;
        }
        if (!Stale())
            break;
        // A stale lock is moved aside under a name of our own before it goes: of two programs
        // that found it stale, only one moves it, and the other's fresh lock is never removed.
        const QByteArray aside = own + ".stale";
        if (::rename(lock.constData(), aside.constData()) == 0) {
            // What was moved is put back when it is no longer stale (another program took the name
            // between the look and the move), unless the name is taken again meanwhile.
            if (!HolderFile(QFile::decodeName(aside), m_staleMs).Stale())
                [[maybe_unused]] const int back = ::link(aside.constData(), lock.constData());
            ::unlink(aside.constData());
        }
    }
    ::unlink(own.constData());
    return Result::Taken;
}

bool HolderFile::Stale() const
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return false;  // gone meanwhile: the next link decides
    const QList<QByteArray> lines = f.readAll().split('\n');
    bool number = false;
    const qint64 pid = lines.value(0).toLongLong(&number);
    // No holder named: an older program stopped while it made the file.
    if (!number || pid <= 0 || lines.size() < 3)
        return true;
    const QString host = QString::fromUtf8(lines.value(2));
    const QByteArray machine = lines.value(3);
    const bool here = host == QSysInfo::machineHostName() && (machine.isEmpty() || machine == QSysInfo::machineUniqueId());
    if (here)
        return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    if (m_staleMs <= 0)
        return false;
    const QDateTime changed = QFileInfo(m_path).lastModified();
    return changed.isValid() && changed.msecsTo(QDateTime::currentDateTime()) > m_staleMs;
}

HolderFile::Result HolderFile::Take(int waitMs)
{
    if (m_held)
        return Result::Held;
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        const Result r = TryOnce();
        if (r != Result::Taken || deadline.hasExpired())
            return r;
        QThread::msleep(100);
        QCoreApplication::processEvents();
    }
}

void HolderFile::Release()
{
    if (!m_held)
        return;
    m_held = false;
    // Only our own lock goes.
    QFile f(m_path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray pid = f.readAll().split('\n').value(0);
        f.close();
        if (pid == QByteArray::number(QCoreApplication::applicationPid()))
            QFile::remove(m_path);
    }
}
