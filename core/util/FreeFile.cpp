/*
 * Writes, copies and moves files so that a target name only appears with its complete content:
 * bytes go to a hidden working file beside the target, are flushed to disk, and the working file
 * then takes the name, replacing it, only where no entry holds it, or under the first free
 * numbered variant. WholeFile carries this sequence (Open, Write, Commit, or Cancel, which its
 * destructor also calls); Store, StoreNew, Write, StoreCopy and Copy wrap it, while Move and
 * PlaceFree give an existing file or folder a free name directly. Working names carry the computer
 * name, process id and a counter, so RemoveLeftovers can delete those of ended processes on this
 * computer.
 */
#include "core/util/FreeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSysInfo>
#include <QSet>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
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
// Reads, writes and comparisons go in pieces of 1 MiB (1048576 bytes).
constexpr qint64 kChunk = 1 << 20;

// Every name the folder holds, in lower case: files, folders and links (also broken ones).
QSet<QString> takenNames(const QString& folder)
{
    QSet<QString> taken;
    // Names are compared in lower case, so 'Report.txt' counts as taken when 'report.TXT' exists.
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& n : names)
        taken.insert(n.toLower());
    return taken;
}

bool present(const QString& path)
{
    const QFileInfo fi(path);
    // A broken symbolic link does not exist by itself but still holds the name, so it counts as
    // present.
    return fi.exists() || fi.isSymLink();
}

void tell(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }
}

// An n of 0 or less gives the name unchanged. For 'naam.txt' and n = 2: Bracket gives
// 'naam(2).txt', Spaced 'naam (3).txt', Underscore 'naam_3.txt', Copy 'naam - kopie (2).txt' and
// Trailing 'naam.txt 3'; Copy with n = 1 gives 'naam - kopie.txt'.
QString Numbered(const QString& name, int n, Shape shape)
{
    if (n <= 0)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at position 0, as in '.profile', starts no extension, so the number goes after the
    // whole name: '.profile(1)'.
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
    case Shape::Trailing:
        return name + u' ' + QString::number(n + 1);
    }
    return name;
}

// A plain name is one single folder entry: not empty, not '.' or '..', and without '/' or a null
// character.
bool IsPlainName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name)
        if (c == u'/' || c.isNull())
            return false;
    return true;
}

// Tries counters from from upward and answers the first candidate that is neither listed in the
// folder nor present on disk; the loop has no bound, and the name is only checked, not claimed as
// placeFree does.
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
    // False unless both are regular files of equal size that both open; comparing sizes first
    // avoids reading files that cannot match.
    if (!QFileInfo(a).isFile() || !QFileInfo(b).isFile() || x.size() != y.size() || !x.open(QIODevice::ReadOnly)
        || !y.open(QIODevice::ReadOnly))
        return false;
    // Compares chunk by chunk and stops at the first chunk that differs.
    while (!x.atEnd())
        if (x.read(kChunk) != y.read(kChunk))
            return false;
    return true;
}

bool SameFile(const QString& a, const QString& b)
{
    std::error_code failed;
    // The error-code overload of std::filesystem::equivalent does not throw, so a missing or
    // unreadable path answers false.
    const bool same = std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                                  std::filesystem::path(QFile::encodeName(b).toStdString()), failed);
    return same && !failed;
}

namespace {
Testing::Hook& hook()
{
    static Testing::Hook h;
    return h;
}
// The first placing method placeNew tries; a later step makes it skip the rename (and the link),
// so tests reach the other methods on any file system.
std::atomic<int> firstStep{int(Testing::Step::Rename)};

void reach(const char* step, const QString& path)
{
    if (hook())
        hook()(step, path);
}

QByteArray local(const QString& path) { return QFile::encodeName(path); }

bool isFolder(const QString& path)
{
    struct stat st{};
    // lstat does not follow a link, so a link to a folder is not a folder here and is placed as a
    // file.
    return ::lstat(local(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The computer's name as working files carry it: COMPUTERNAME, else the host name, in letters,
// digits, "_" and "-".
QString deskName()
{
    QString name = qEnvironmentVariable("COMPUTERNAME").trimmed();
    if (name.isEmpty())
        name = QSysInfo::machineHostName();
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'-')
            c = u'_';
    // For example 'Büro PC' becomes 'B_ro_PC'; 'pc' is used when both the variable and the host
    // name are empty.
    return name.isEmpty() ? u"pc"_s : name;
}

// An empty file made under the name only when nothing has it.
bool claimEmpty(const QByteArray& path)
{
    // With O_CREAT, O_EXCL fails with EEXIST when any entry has the name, a dangling link
    // included, so the claim is atomic; mode 0600 makes it owner-only.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Gives from the name to unless anything has it, even since a moment (then EEXIST): the system's
// rename that never replaces; where the file system lacks it, a hard link of the whole file to
// the name and then the working name removed; where it lacks that too, the name claimed empty
// and exclusively and the whole file renamed over it at once.
int placeNew(const QString& fromPath, const QString& toPath, bool folder)
{
    reach("placing", toPath);
    const QByteArray from = local(fromPath), to = local(toPath);
    const int start = firstStep.load();
    // RENAME_NOREPLACE fails with EEXIST instead of replacing; only the errors meaning the call or
    // flag is unsupported fall through to the next method.
    if (start <= int(Testing::Step::Rename)) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return errno;
    }
    // Hard links are tried for files only; link also never replaces, and after it succeeds the
    // working name is removed so only the target name remains.
    if (!folder && start <= int(Testing::Step::Link)) {
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return 0;
        }
        if (errno != EPERM && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return errno;
    }
    // Last method: an empty file or folder claims the name exclusively, then plain rename puts the
    // whole file or folder over it; between these steps the name exists but is empty.
    if (folder ? ::mkdir(to.constData(), 0700) != 0 : !claimEmpty(to))
        return errno;
    if (::rename(from.constData(), to.constData()) == 0)
        return 0;
    // errno is saved before rmdir or unlink can overwrite it, and the claimed name is given up
    // again.
    const int refused = errno;
    if (folder)
        ::rmdir(to.constData());
    else
        ::unlink(to.constData());
    return refused;
}

// The first free name in folder from counter from on, given to source; "" with *refused (errno)
// when the system refused other than for a name taken.
QString placeFree(const QString& source, const QString& folder, const QString& name, Shape shape, int from, int* refused)
{
    *refused = 0;
    const QDir dir(folder);
    const bool moved = isFolder(source);
    const QSet<QString> taken = takenNames(folder);
    // At most kMostTries counters from from; listed names are skipped without a system call, and a
    // name taken since the listing (EEXIST, or ENOTEMPTY for a folder) moves on to the next
    // counter.
    for (int n = from; n < from + kMostTries; ++n) {
        const QString candidate = Numbered(name, n, shape);
        if (taken.contains(candidate.toLower()))
            continue;
        const QString path = dir.filePath(candidate);
        const int e = placeNew(source, path, moved);
        if (e == 0)
            return path;
        if (e != EEXIST && e != ENOTEMPTY) {
            *refused = e;
            return {};
        }
    }
    *refused = EEXIST;
    return {};
}

QString noNameLeft(const QString& folder, const QString& name)
{
    return u"In de map %1 is geen vrije naam meer voor %2."_s.arg(shown(folder), name);
}
}

QString WorkMark()
{
    static std::atomic<int> files{0};
    // The counter is per process and atomic, so two working files of one process never share a
    // mark, for example 'DESK-4211-3'.
    return u"%1-%2-%3"_s.arg(deskName()).arg(QCoreApplication::applicationPid()).arg(++files);
}

QString WorkPath(const QString& path)
{
    const QFileInfo fi(path);
    // The working name stays well within the 255 bytes a file system allows for a name.
    QString name = fi.fileName();
    // Characters are chopped until the encoded name is at most 120 bytes and does not end in a
    // high surrogate, which would split a character; '/d/report.txt' gives
    // '/d/.report.txt.DESK-4211-1.tmp'.
    while (local(name).size() > 120 || (!name.isEmpty() && name.back().isHighSurrogate()))
        name.chop(1);
    return fi.dir().filePath(u"."_s + name + u'.' + WorkMark() + u".tmp"_s);
}

void RemoveLeftovers(const QString& folder)
{
    // Two forms match: hidden '.name.DESK-pid-n.tmp' working files and 'name.DESK-pid-n.part'
    // files with an optional -journal, -wal or -shm suffix; groups 1 and 2, or 3 and 4, hold the
    // computer name and the pid.
    static const QRegularExpression own(
        u"^(?:\\..+\\.([A-Za-z0-9_-]+)-(\\d+)-\\d+\\.tmp|.+\\.([A-Za-z0-9_-]+)-(\\d+)-\\d+\\.part(?:-journal|-wal|-shm)?)$"_s);
    const QDir dir(folder);
    const QString desk = deskName();
    const QStringList names = dir.entryList({u".*.tmp"_s, u"*.part"_s, u"*.part-*"_s}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = own.match(name);
        if (!m.hasMatch())
            continue;
        const bool hidden = m.capturedLength(1) > 0;
        if (m.captured(hidden ? 1 : 3).compare(desk, Qt::CaseInsensitive) != 0)
            continue;
        // Signal 0 sends nothing; ESRCH from kill is the only answer taken as proof that the
        // process has ended.
        const qint64 pid = m.captured(hidden ? 2 : 4).toLongLong();
        // Only a process that has ended: one running (or whose state cannot be asked) may still write.
        if (pid <= 0 || pid == QCoreApplication::applicationPid() || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        QFile::remove(dir.filePath(name));
    }
}

// Over uses plain rename, which replaces an existing target; any other taking goes through
// placeNew, which answers EEXIST when the name is held.
int Place(const QString& from, const QString& to, Taking taking)
{
    if (taking != Taking::Over)
        return placeNew(from, to, isFolder(from));
    reach("placing", to);
    return ::rename(local(from).constData(), local(to).constData()) == 0 ? 0 : errno;
}

QString PlaceFree(const QString& source, const QString& folder, const QString& name, Shape shape, int from, QString* error)
{
    if (!IsPlainName(name)) {
        tell(error, u"'%1' is geen geldige bestandsnaam."_s.arg(name));
        return {};
    }
    int refused = 0;
    const QString path = placeFree(source, folder, name, shape, from, &refused);
    // EEXIST here means every counter was taken; any other errno gives the system's reason, shown
    // with the unnumbered target name.
    if (path.isEmpty())
        tell(error, refused == EEXIST ? noNameLeft(folder, name)
                                      : u"Het bestand %1 kan niet verplaatst worden naar %2: %3."_s.arg(shown(source), shown(QDir(folder).filePath(name)), Reason(refused)));
    return path;
}

// Turns an errno into a Dutch reason for messages; codes not listed fall back to strerror's text
// in the local encoding.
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

WholeFile::WholeFile(const QString& path, Taking taking, Shape shape, int from) : m_path(path), m_taking(taking), m_shape(shape), m_from(from) {}

// Destroying an uncommitted WholeFile closes and removes its working file, so an early return
// leaves nothing behind.
WholeFile::~WholeFile() { Cancel(); }

// Records the errno, its reason and a full message, cancels the working file and answers false, so
// callers can return failed(...) directly.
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
    // Open may be called again: an earlier working file is dropped and all error state is reset.
    Cancel();
    m_error.clear();
    m_reason.clear();
    m_systemError = 0;
    m_taken = false;
    const QFileInfo target(m_path);
    RemoveLeftovers(target.absolutePath());
    // Hidden, beside the name it is to take: the last step stays on one file system.
    for (int tries = 0; tries < 100 && m_fd < 0; ++tries) {
        // Up to 100 working names are tried; only EEXIST moves on, since the next WorkMark counter
        // gives a new name, and any other error ends Open.
        const QString temp = WorkPath(m_path);
        // m_private gives 0600 from creation on; otherwise 0666 is narrowed by the process umask.
        m_fd = ::open(local(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, m_private ? 0600 : 0666);
        if (m_fd >= 0)
            m_temp = temp;
        else if (errno != EEXIST)
            return failed(errno);
    }
    if (m_fd < 0)
        return failed(EEXIST);
    // A file that takes another's place keeps that one's rights.
    struct stat st{};
    // Only for Over with an existing regular target; stat follows links, so a link's target lends
    // its rights.
    if (!m_private && m_taking == Taking::Over && ::stat(local(m_path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(m_fd, st.st_mode & 07777);
    return true;
}

bool WholeFile::Write(const char* data, qint64 size)
{
    // A Write before a successful Open records EBADF; after an earlier failure the first error is
    // kept.
    if (m_fd < 0)
        return m_error.isEmpty() ? failed(EBADF) : false;
    while (size > 0) {
        // Partial writes are continued and EINTR is retried; a write of zero bytes is taken as a
        // full disk.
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
    reach("written", m_temp);
    return true;
}

bool WholeFile::take()
{
    switch (m_taking) {
    case Taking::Over:
    case Taking::New:
        // EEXIST sets m_taken and an 'already exists' message with no system reason, so a held
        // name can be told apart from a failure.
        if (const int refused = Place(m_temp, m_path, m_taking); refused != 0) {
            if (refused != EEXIST)
                return failed(refused);
            m_taken = true;
            m_error = u"Het bestand %1 bestaat al."_s.arg(shown(m_path));
            Cancel();
            return false;
        }
        return true;
    case Taking::Free: {
        const QFileInfo target(m_path);
        int refused = 0;
        // The working file goes to the first free numbered name, and m_path becomes that name, so
        // Path answers where the file went.
        const QString path = placeFree(m_temp, target.absolutePath(), target.fileName(), m_shape, m_from, &refused);
        if (path.isEmpty()) {
            if (refused != EEXIST)
                return failed(refused);
            m_error = noNameLeft(target.absolutePath(), target.fileName());
            Cancel();
            return false;
        }
        m_path = path;
        return true;
    }
    }
    return false;
}

bool WholeFile::Commit()
{
    if (m_fd < 0)
        return m_error.isEmpty() ? failed(EBADF) : false;
    // A file system may take the bytes and only find at the flush or the close that they do
    // not fit: both are asked.
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        return failed(errno);
    // m_fd is cleared before close, so Cancel never closes this descriptor a second time but still
    // removes the working file.
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && errno != EINTR)
        return failed(errno);
    if (!take())
        return false;
    // Cleared only once the name is taken, so the destructor's Cancel has nothing left to remove.
    m_temp.clear();
    return true;
}

void WholeFile::Cancel()
{
    // Cancel may run any number of times; a later call finds nothing to close or remove.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.isEmpty())
        QFile::remove(m_temp);
    m_temp.clear();
}

bool Settle(QFileDevice& file, QString* why)
{
    // errno is reset so the message can tell a system error from one Qt reports through
    // errorString.
    errno = 0;
    bool ok = file.flush();
    if (ok && ::fsync(file.handle()) != 0 && errno != EINVAL)
        ok = false;
    if (!ok)
        tell(why, u"Het bestand %1 kan niet geschreven worden: %2."_s.arg(shown(file.fileName()), errno != 0 ? Reason(errno) : file.errorString()));
    return ok;
}

namespace {
bool writeWhole(WholeFile& out, const QByteArray& bytes, QString* why)
{
    // The three steps run in order and stop at the first failure, whose message goes to why.
    if (out.Open() && out.Write(bytes) && out.Commit())
        return true;
    tell(why, out.ErrorText());
    return false;
}

bool copyInto(QFile& in, WholeFile& out, QString* why)
{
    const auto failed = [&](const QString& reason) {
        out.Cancel();
        tell(why, u"Het bestand %1 kan niet gekopieerd worden naar %2: %3."_s.arg(shown(in.fileName()), shown(out.Path()), reason));
        return false;
    };
    if (!out.Open())
        return failed(out.ReasonText());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        // An empty read counts as an error only when the device reports one; otherwise the loop
        // ends at atEnd.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return failed(in.errorString());
        if (!out.Write(chunk))
            return failed(out.ReasonText());
    }
    if (!out.Commit())
        return failed(out.ReasonText().isEmpty() ? out.ErrorText() : out.ReasonText());
    // The copy takes the source's permissions once it has its name; the result of setPermissions
    // is not checked.
    QFile::setPermissions(out.Path(), in.permissions());
    return true;
}

bool openToRead(QFile& in, QString* why)
{
    if (in.open(QIODevice::ReadOnly))
        return true;
    tell(why, u"Het bestand %1 kan niet gelezen worden: %2"_s.arg(shown(in.fileName()), in.errorString()));
    return false;
}

bool plain(const QString& name, QString* error)
{
    if (IsPlainName(name))
        return true;
    tell(error, u"'%1' is geen geldige bestandsnaam."_s.arg(name));
    return false;
}
}

bool Store(const QString& path, const QByteArray& bytes, QString* why)
{
    WholeFile out(path);
    return writeWhole(out, bytes, why);
}

bool StoreNew(const QString& path, const QByteArray& bytes, QString* why)
{
    WholeFile out(path, Taking::New);
    return writeWhole(out, bytes, why);
}

QString Write(const QString& folder, const QString& name, Shape shape, const QByteArray& bytes, QString* error, int from)
{
    if (!plain(name, error))
        return {};
    WholeFile out(QDir(folder).filePath(name), Taking::Free, shape, from);
    return writeWhole(out, bytes, error) ? out.Path() : QString();
}

bool StoreCopy(const QString& source, const QString& path, QString* why, Taking taking)
{
    QFile in(source);
    WholeFile out(path, taking);
    // The source is opened first, so a missing source creates no working file.
    return openToRead(in, why) && copyInto(in, out, why);
}

QString Copy(const QString& source, const QString& folder, const QString& name, Shape shape, QString* error)
{
    QFile in(source);
    if (!plain(name, error) || !openToRead(in, error))
        return {};
    WholeFile out(QDir(folder).filePath(name), Taking::Free, shape);
    return copyInto(in, out, error) ? out.Path() : QString();
}

QString Move(const QString& source, const QString& folder, const QString& name, Shape shape, QString* error)
{
    // Moves by renaming, so source and folder must lie on one file system; counting starts at 0,
    // the unchanged name.
    return PlaceFree(source, folder, name, shape, 0, error);
}

namespace Testing {
void SetHook(Hook h) { hook() = std::move(h); }
// Sets the first method for every later placing in the process, until it is set again.
void StartAt(Step step) { firstStep = int(step); }
}
}
