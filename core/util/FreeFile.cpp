#include "core/util/FreeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace FreeFile {
namespace {
// A folder that holds this many names of one kind has a fault of its own.
constexpr int kMostTries = 100000;
constexpr qint64 kChunk = 1 << 20;

// Every name the folder holds, in lower case: files, folders and links (also broken ones).
QSet<QString> takenNames(const QString& folder)
{
    QSet<QString> taken;
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& n : names)
        taken.insert(n.toLower());
    return taken;
}

bool present(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

void tell(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }
}

QString Numbered(const QString& name, int n, Shape shape)
{
    if (n <= 0)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    switch (shape) {
    case Shape::Bracket:
        return base + u'(' + QString::number(n) + u')' + extension;
    case Shape::Spaced:
        return base + u" ("_s + QString::number(n + 1) + u')' + extension;
    case Shape::Underscore:
        return base + u'_' + QString::number(n + 1) + extension;
    case Shape::Copy:
        return base + u" - kopie"_s + (n > 1 ? u" (%1)"_s.arg(n) : QString()) + extension;
    }
    return name;
}

bool IsPlainName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name)
        if (c == u'/' || c.isNull())
            return false;
    return true;
}

QString FreeName(const QString& folder, const QString& name, Shape shape, int from)
{
    const QSet<QString> taken = takenNames(folder);
    for (int n = from;; ++n) {
        const QString candidate = Numbered(name, n, shape);
        if (!taken.contains(candidate.toLower()) && !present(QDir(folder).filePath(candidate)))
            return candidate;
    }
}

bool SameContent(const QString& a, const QString& b)
{
    QFile x(a), y(b);
    if (!QFileInfo(a).isFile() || !QFileInfo(b).isFile() || x.size() != y.size() || !x.open(QIODevice::ReadOnly)
        || !y.open(QIODevice::ReadOnly))
        return false;
    while (!x.atEnd())
        if (x.read(kChunk) != y.read(kChunk))
            return false;
    return true;
}

bool SameFile(const QString& a, const QString& b)
{
    std::error_code failed;
    const bool same = std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                                  std::filesystem::path(QFile::encodeName(b).toStdString()), failed);
    return same && !failed;
}

namespace {
// Claims a name by making an empty file, or an empty folder for a folder to move in (a folder
// may take the place of an empty folder only).
QString claim(const QString& folder, const QString& name, Shape shape, int from, QString* error, bool asFolder)
{
    if (!IsPlainName(name)) {
        tell(error, u"'%1' is geen geldige bestandsnaam."_s.arg(name));
        return {};
    }
    const QDir dir(folder);
    const QSet<QString> taken = takenNames(folder);
    for (int n = from; n < from + kMostTries; ++n) {
        const QString candidate = Numbered(name, n, shape);
        if (taken.contains(candidate.toLower()))
            continue;
        const QString path = dir.filePath(candidate);
        // Made only when nothing has the name: one that another took since the look stays his.
        QFile file(path);
        errno = 0;
        if (asFolder ? dir.mkdir(candidate) : file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        const int refused = errno;
        if (present(path))
            continue;
        tell(error, u"Het bestand %1 kan niet gemaakt worden: %2."_s.arg(shown(path), refused != 0 ? Reason(refused) : u"geen schrijfrechten"_s));
        return {};
    }
    tell(error, u"In de map %1 is geen vrije naam meer voor %2."_s.arg(shown(folder), name));
    return {};
}

QString make(const QString& folder, const QString& name, Shape shape, const Fill& fill, QString* error, int from, bool asFolder)
{
    const QString path = claim(folder, name, shape, from, error, asFolder);
    if (path.isEmpty())
        return {};
    QString why;
    if (fill(path, &why))
        return path;
    // Only the empty file or folder this call made goes: the name was ours alone.
    if (asFolder)
        QDir().rmdir(path);
    else
        QFile::remove(path);
    tell(error, why.isEmpty() ? u"Het bestand %1 kan niet geschreven worden."_s.arg(shown(path)) : why);
    return {};
}
}

QString Claim(const QString& folder, const QString& name, Shape shape, int from, QString* error)
{
    return claim(folder, name, shape, from, error, false);
}

QString Make(const QString& folder, const QString& name, Shape shape, const Fill& fill, QString* error, int from)
{
    return make(folder, name, shape, fill, error, from, false);
}

QString Reason(int systemError)
{
    switch (systemError) {
    case ENOSPC:
        return u"de schijf is vol (onvoldoende schijfruimte)"_s;
#ifdef EDQUOT
    case EDQUOT:
        return u"de schijfruimte die u mag gebruiken is op (quotum bereikt)"_s;
#endif
    case EFBIG:
        return u"het bestand is te groot voor de schijf"_s;
    case EACCES:
    case EPERM:
        return u"geen schrijfrechten"_s;
    case EROFS:
        return u"de schijf is alleen-lezen"_s;
    case ENOENT:
    case ENOTDIR:
        return u"de map bestaat niet"_s;
    case EIO:
        return u"de schijf gaf een lees- of schrijffout"_s;
    case EMFILE:
    case ENFILE:
        return u"er zijn te veel bestanden open"_s;
    default:
        return QString::fromLocal8Bit(std::strerror(systemError));
    }
}

WholeFile::WholeFile(const QString& path) : m_path(path) {}

WholeFile::~WholeFile() { Cancel(); }

bool WholeFile::failed(int systemError)
{
    m_systemError = systemError;
    m_reason = Reason(systemError);
    m_error = u"Het bestand %1 kan niet geschreven worden: %2."_s.arg(shown(m_path), m_reason);
    Cancel();
    return false;
}

bool WholeFile::Open()
{
    Cancel();
    m_error.clear();
    m_reason.clear();
    m_systemError = 0;
    const QFileInfo target(m_path);
    // Hidden, beside the name it is to take: the rename stays on one file system.
    for (int tries = 0; tries < 100; ++tries) {
        const QString temp = target.dir().filePath(u"."_s + target.fileName() + u".%1.tmp"_s.arg(qulonglong(QRandomGenerator::global()->generate()), 8, 16, QLatin1Char('0')));
        m_fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_temp = temp;
            break;
        }
        if (errno != EEXIST)
            return failed(errno);
    }
    if (m_fd < 0)
        return failed(EEXIST);
    // The file keeps the rights of the one whose name it takes (the claimed file, an older copy).
    struct stat st{};
    if (::stat(QFile::encodeName(m_path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(m_fd, st.st_mode & 07777);
    return true;
}

bool WholeFile::Write(const char* data, qint64 size)
{
    if (m_fd < 0)
        return m_error.isEmpty() ? failed(EBADF) : false;
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(std::min<qint64>(size, kChunk)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(errno);
        if (n == 0)
            return failed(ENOSPC);
        data += n;
        size -= n;
    }
    return true;
}

bool WholeFile::Commit()
{
    if (m_fd < 0)
        return m_error.isEmpty() ? failed(EBADF) : false;
    // A file system may take the bytes and only find at the flush or the close that they do
    // not fit: both are asked.
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        return failed(errno);
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && errno != EINTR)
        return failed(errno);
    if (::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_path).constData()) != 0)
        return failed(errno);
    m_temp.clear();
    return true;
}

void WholeFile::Cancel()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.isEmpty())
        QFile::remove(m_temp);
    m_temp.clear();
}

bool Settle(QFileDevice& file, QString* why)
{
    errno = 0;
    bool ok = file.flush();
    if (ok && ::fsync(file.handle()) != 0 && errno != EINVAL)
        ok = false;
    if (!ok)
        tell(why, u"Het bestand %1 kan niet geschreven worden: %2."_s.arg(shown(file.fileName()), errno != 0 ? Reason(errno) : file.errorString()));
    return ok;
}

bool Store(const QString& path, const QByteArray& bytes, QString* why)
{
    WholeFile out(path);
    if (out.Open() && out.Write(bytes) && out.Commit())
        return true;
    tell(why, out.ErrorText());
    return false;
}

bool StoreNew(const QString& path, const QByteArray& bytes, QString* why)
{
    QFile claimed(path);
    if (!claimed.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        tell(why, present(path) ? u"Het bestand %1 bestaat al."_s.arg(shown(path))
                                : u"Het bestand %1 kan niet gemaakt worden: %2."_s.arg(shown(path), Reason(errno)));
        return false;
    }
    claimed.close();
    if (Store(path, bytes, why))
        return true;
    QFile::remove(path);
    return false;
}

QString Write(const QString& folder, const QString& name, Shape shape, const QByteArray& bytes, QString* error)
{
    return Make(
        folder, name, shape, [&bytes](const QString& path, QString* why) { return Store(path, bytes, why); }, error);
}

namespace {
bool copyInto(QFile& in, const QString& path, QString* why)
{
    WholeFile out(path);
    const auto failed = [&](const QString& reason) {
        out.Cancel();
        tell(why, u"Het bestand %1 kan niet gekopieerd worden naar %2: %3."_s.arg(shown(in.fileName()), shown(path), reason));
        return false;
    };
    if (!out.Open())
        return failed(out.ReasonText());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return failed(in.errorString());
        if (!out.Write(chunk))
            return failed(out.ReasonText());
    }
    if (!out.Commit())
        return failed(out.ReasonText());
    QFile::setPermissions(path, in.permissions());
    return true;
}

bool openToRead(QFile& in, QString* why)
{
    if (in.open(QIODevice::ReadOnly))
        return true;
    tell(why, u"Het bestand %1 kan niet gelezen worden: %2"_s.arg(shown(in.fileName()), in.errorString()));
    return false;
}
}

bool StoreCopy(const QString& source, const QString& path, QString* why)
{
    QFile in(source);
    return openToRead(in, why) && copyInto(in, path, why);
}

QString Copy(const QString& source, const QString& folder, const QString& name, Shape shape, QString* error)
{
    QFile in(source);
    if (!openToRead(in, error))
        return {};
    return Make(
        folder, name, shape, [&in](const QString& path, QString* why) { return copyInto(in, path, why); }, error);
}

QString Move(const QString& source, const QString& folder, const QString& name, Shape shape, QString* error)
{
    return make(
        folder, name, shape,
        [&source](const QString& path, QString* why) {
            // Over the empty file just claimed: the one name this may take.
            std::error_code failed;
            std::filesystem::rename(std::filesystem::path(QFile::encodeName(source).toStdString()),
                                    std::filesystem::path(QFile::encodeName(path).toStdString()), failed);
            if (!failed)
                return true;
            *why = u"Het bestand %1 kan niet verplaatst worden naar %2: %3"_s.arg(shown(source), shown(path),
                                                                                  QString::fromLocal8Bit(failed.message()));
            return false;
        },
        error, 0, QFileInfo(source).isDir() && !QFileInfo(source).isSymLink());
}
}
