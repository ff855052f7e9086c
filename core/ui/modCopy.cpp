/*
 * Copies files and folders with confirmation questions, a cancellable progress window and numeric
 * result codes, and also deletes folders and lets the user pick one. run turns the source (one
 * path, or a wildcard pattern in one folder) and the destination into a list of items and a target
 * folder. It creates that folder, sizes the work for the progress window, then hands each item to
 * copyFile or copyFolder. These recurse and share one Operation that collects the result code, the
 * system's reason, the bytes done and the aborted and cancelled state. ShellFileCopy turns a
 * failed Operation into a logged CopyError, while ShellDirCopy only answers true or false.
 */
#include "core/ui/modCopy.h"

#include "core/util/CFile.h"
#include "core/util/Clock.h"
#include "core/util/FreeFile.h"
#include "core/app/Globals.h"
#include "core/util/Locale.h"
#include "core/app/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <cerrno>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>

namespace {

// Bytes read and written per step (1 MiB); progress is reported and cancel is checked once per
// chunk.
constexpr qint64 kChunk = 1 << 20;

// The window shown while a copy lasts longer than a second; the user may cancel it.
class DialogProgress : public modCopy::CopyProgress {
public:
    // The total is clamped to 1 so Step never divides by zero, and the range is per mille: 3 MiB
    // done of 12 MiB gives 3145728 * 1000 / 12582912 = 250. The window only appears when the copy
    // still runs after 1000 ms.
    void Start(const QString& text, qint64 totalBytes) override
    {
        m_total = qMax<qint64>(totalBytes, 1);
        m_dialog = std::make_unique<QProgressDialog>(text, QStringLiteral("Annuleren"), 0, 1000);
        m_dialog->setWindowTitle(QStringLiteral("Kopiëren"));
        m_dialog->setWindowModality(Qt::ApplicationModal);  // so that setValue keeps the screen alive
        m_dialog->setMinimumDuration(1000);
        m_dialog->setValue(0);
    }
    // A false answer, given once Annuleren was pressed, makes copyFile cancel the whole operation.
    bool Step(qint64 doneBytes) override
    {
        m_dialog->setValue(int(doneBytes * 1000 / m_total));
        return !m_dialog->wasCanceled();
    }
    // run calls this after the last item whether the copy succeeded or not.
    void Finish() override { m_dialog.reset(); }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    qint64 m_total = 1;
};

// Holds the factory set by SetProgressFactory; it stays empty until one is set.
modCopy::ProgressFactory& progressFactory()
{
    static modCopy::ProgressFactory f;
    return f;
}

// An installed factory wins; otherwise a dialog is made only under a widgets QApplication. A null
// result means the copy runs with no progress at all.
std::unique_ptr<modCopy::CopyProgress> makeProgress()
{
    if (progressFactory())
        return progressFactory()();
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::make_unique<DialogProgress>();
    return nullptr;
}

// One per run, passed by reference through all recursion. Code 0 means no failure. aborted only
// makes the result false, while cancelled also stops the loops in copyFolder and run.
struct Operation {
    int flags = 0;
    int code = 0;
    bool aborted = false;    // a question answered no, or the copy cancelled
    bool cancelled = false;  // stop everything
    std::unique_ptr<modCopy::CopyProgress> progress;
    // Bytes copied so far over all files, so Step measures the whole operation against the total
    // from sizeOf.
    qint64 done = 0;

    bool has(int flag) const { return (flags & flag) != 0; }
    QString reason;  // why the destination refused, in Dutch, when the system told
    // Returns false so callers can write return op.fail(...) in one step.
    bool fail(int c, const QString& why = {})
    {
        code = c;
        reason = why;
        return false;
    }
};

bool ask(const QString& text) { return Msg::Ask(text, QStringLiteral("Kopiëren")); }

// A folder counts the sizes of its files, hidden and system ones included, and descends into
// subfolders only when recurse is set.
qint64 sizeOf(const QFileInfo& info, bool recurse)
{
    if (!info.isDir())
        return info.size();
    qint64 total = 0;
    QDirIterator it(info.filePath(), QDir::Files | QDir::Hidden | QDir::System,
                    recurse ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// Compares canonical paths so links and relative forms of one file match; a missing file has an
// empty canonical path and never matches.
bool sameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// No space, file too big and quota exceeded become CodeTooLarge; any other write error becomes
// CodeDestinationError.
int writeErrorCode(const FreeFile::WholeFile& f)
{
    const int e = f.SystemError();
    return e == ENOSPC || e == EFBIG || e == EDQUOT ? modCopy::CodeTooLarge : modCopy::CodeDestinationError;
}

// Lengths are counted in UTF-8 bytes: a name over 255 or a path of 4096 or more is refused before
// anything is opened. Declining to replace returns true with aborted set, so the files after it
// are still copied.
bool copyFile(Operation& op, const QString& from, QString to)
{
    if (QFileInfo(to).fileName().toUtf8().size() > 255)
        return op.fail(modCopy::CodeNameTooLong);
    if (to.toUtf8().size() >= 4096)
        return op.fail(modCopy::CodePathTooLong);
    const QFileInfo target(to);
    // A name free at the look is taken only while nothing has it; one taken then is replaced only
    // when that was agreed, and with rename-on-collision the copy takes the next free name.
    FreeFile::Taking taking = op.has(modCopy::FOF_RENAMEONCOLLISION) ? FreeFile::Taking::Free : FreeFile::Taking::New;
    // Stays 0 unless the target exists and rename-on-collision is set; it is handed to WholeFile
    // with the Copy shape.
    int counter = 0;
    if (target.exists()) {
        // A file copied onto itself is refused, unless it is to get a new name beside the
        // original.
        if (sameFile(from, to) && !op.has(modCopy::FOF_RENAMEONCOLLISION))
            return op.fail(modCopy::CodeSameFile);
        if (target.isDir())
            return op.fail(modCopy::CodeDestinationIsFolder);
        if (op.has(modCopy::FOF_RENAMEONCOLLISION)) {
            counter = 1;
        } else if (!op.has(modCopy::FOF_NOCONFIRMATION)
                   && !ask(QStringLiteral("Het bestand \"%1\" bestaat al.\nWilt u het vervangen?").arg(QDir::toNativeSeparators(to)))) {
            op.aborted = true;
            return true;  // this file is skipped, the others go on
        } else {
            taking = FreeFile::Taking::Over;
        }
    }

    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return op.fail(in.error() == QFileDevice::PermissionsError ? modCopy::CodeAccessDeniedSource : modCopy::CodeInvalidPath);
    FreeFile::WholeFile out(to, taking, FreeFile::Shape::Copy, counter);
    if (!out.Open())
        return op.fail(modCopy::CodeDestinationError, out.ErrorText());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.Cancel();
            return op.fail(modCopy::CodeInvalidPath);
        }
        if (!out.Write(chunk))
            return op.fail(writeErrorCode(out), out.ErrorText());
        op.done += chunk.size();
        // A cancel leaves code at 0, so ShellFileCopy throws nothing and returns false; both flags
        // are set so every enclosing loop stops.
        if (op.progress && !op.progress->Step(op.done)) {
            out.Cancel();
            op.aborted = op.cancelled = true;
            return false;
        }
    }
    if (!out.Commit())
        return op.fail(out.NameTaken() ? modCopy::CodeDestinationIsFile : writeErrorCode(out), out.ErrorText());
    // The written file may have another name than the one asked for, so permissions and
    // modification time go to out.Path(). Opening in append mode sets the time without truncating
    // the file.
    to = out.Path();
    QFile::setPermissions(to, in.permissions());
    QFile stamp(to);
    if (stamp.open(QIODevice::Append))
        stamp.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

// An existing folder passes without a question. Declining cancels the whole operation without a
// code, and mkpath also creates missing parents.
bool makeFolder(Operation& op, const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    if (!op.has(modCopy::FOF_NOCONFIRMATION) && !op.has(modCopy::FOF_NOCONFIRMMKDIR)
        && !ask(QStringLiteral("De map \"%1\" bestaat niet.\nWilt u ze aanmaken?").arg(QDir::toNativeSeparators(folder)))) {
        op.aborted = op.cancelled = true;
        return false;
    }
    if (!QDir().mkpath(folder))
        return op.fail(modCopy::CodeDestinationError);
    return true;
}

// Refuses copying a folder into itself or its own subtree: /a/b to /a/b/c fails, while /a/bc
// passes thanks to the added '/'. With FOF_NORECURSION subfolders are not listed, so only this
// level's files are copied.
bool copyFolder(Operation& op, const QString& from, const QString& to)
{
    const QString src = QFileInfo(from).canonicalFilePath();
    const QString dst = QDir::cleanPath(QFileInfo(to).absoluteFilePath());
    if (dst == src || dst.startsWith(src + QLatin1Char('/')))
        return op.fail(modCopy::CodeDestinationInSource);
    if (QFileInfo(to).exists() && !QFileInfo(to).isDir())
        return op.fail(modCopy::CodeDestinationIsFile);
    if (!QDir().mkpath(to))
        return op.fail(modCopy::CodeDestinationError);
    QDir::Filters filter = QDir::Files | QDir::Hidden | QDir::System;
    if (!op.has(modCopy::FOF_NORECURSION))
        filter |= QDir::Dirs | QDir::NoDotAndDotDot;
    for (const QFileInfo& e : QDir(from).entryInfoList(filter, QDir::Name)) {
        const QString target = QDir(to).filePath(e.fileName());
        // copyFile returns false only on failure or cancel, so a skipped file does not end the
        // loop.
        if (!(e.isDir() ? copyFolder(op, e.filePath(), target) : copyFile(op, e.filePath(), target)) || op.cancelled)
            return false;
    }
    return true;
}

// Only the last part of the source may hold * or ?, and a wildcard never matches in subfolders,
// although matched folders are copied whole unless FOF_NORECURSION or FOF_FILESONLY is set.
Operation run(const QString& source, const QString& destination, int flags)
{
    Operation op;
    op.flags = flags;
    const QFileInfo src(source);
    const QString name = src.fileName();
    const bool wildcard = name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
    QFileInfoList items;
    if (wildcard) {
        const QDir dir(src.path());
        if (!dir.exists()) {
            op.fail(modCopy::CodeInvalidPath);
            return op;
        }
        QDir::Filters filter = QDir::Files | QDir::Hidden | QDir::System;
        if (!op.has(modCopy::FOF_FILESONLY) && !op.has(modCopy::FOF_NORECURSION))
            filter |= QDir::Dirs | QDir::NoDotAndDotDot;
        // "*.*" names every file, also those without an extension.
        items = dir.entryInfoList({name == QLatin1String("*.*") ? QStringLiteral("*") : name}, filter, QDir::Name);
    } else {
        if (source.isEmpty() || !src.exists()) {
            op.fail(modCopy::CodeInvalidPath);
            return op;
        }
        items << src;
    }
    if (destination.isEmpty()) {
        op.fail(modCopy::CodeInvalidPath);
        return op;
    }
    // A wildcard, an existing folder or a trailing '/' puts each item under its own name inside
    // destination. Otherwise destination is the full target name: /data/out/a.txt copies to that
    // name, and its folder /data/out is created when missing.
    const bool intoFolder = wildcard || QFileInfo(destination).isDir() || destination.endsWith(QLatin1Char('/'));
    const QString folder = intoFolder ? destination : QFileInfo(destination).absolutePath();
    if (!makeFolder(op, folder))
        return op;

    // FOF_SILENT also skips the sizing pass, since only a progress window uses the total.
    if (!op.has(modCopy::FOF_SILENT))
        op.progress = makeProgress();
    if (op.progress) {
        qint64 total = 0;
        for (const QFileInfo& i : items)
            total += sizeOf(i, !op.has(modCopy::FOF_NORECURSION));
        op.progress->Start(QStringLiteral("Bezig met kopiëren naar %1 ...").arg(QDir::toNativeSeparators(folder)), total);
    }
    // Stops at the first failure or cancel; files already copied stay in place.
    for (const QFileInfo& i : items) {
        const QString target = intoFolder ? QDir(destination).filePath(i.fileName()) : destination;
        const bool ok = i.isDir() ? copyFolder(op, i.filePath(), target) : copyFile(op, i.filePath(), target);
        if (!ok || op.cancelled)
            break;
    }
    if (op.progress)
        op.progress->Finish();
    return op;
}

// Writes only when gErrLogFile is set, as one line: date, " : ", code, ": ", message, a tab, then
// the procedure.
void logLine(int code, const QString& message, const QString& procedure)
{
    if (!gErrLogFile.isEmpty())
        CFile::AppendToFile(gErrLogFile, BeLocale::GeneralDate(Clock::Now()) + QStringLiteral(" : ") + QString::number(code)
                                             + QStringLiteral(": ") + message + QLatin1Char('\t') + procedure);
}

}  // namespace

namespace modCopy {

CopyError::CopyError(int n, const QString& src, const QString& desc)
    : std::runtime_error(desc.toStdString()), number(n), source(src), description(desc)
{
}

// Unknown codes and 0 give an empty text, which ShellFileCopy takes as no error.
QString CodeMessage(int code)
{
    switch (code) {
    case 113: return QStringLiteral("The source and destination files are the same file.");
    case 114: return QStringLiteral("Multiple file paths were specified in the source buffer, but only one destination file path.");
    case 115: return QStringLiteral("Rename operation was specified but the destination path is a different directory. Use the move operation instead.");
    case 116: return QStringLiteral("The source is a root directory, which cannot be moved or renamed.");
    case 117: return QStringLiteral("The operation was cancelled by the user, or silently cancelled if the appropriate flags were supplied to SHFileOperation.");
    case 118: return QStringLiteral("The destination is a subtree of the source.");
    case 120: return QStringLiteral("Security settings denied access to the source.");
    case 121: return QStringLiteral("The source or destination path exceeded or would exceed MAX_PATH.");
    case 122: return QStringLiteral("The operation involved multiple destination paths, which can fail in the case of a move operation.");
    case 124: return QStringLiteral("The path in the source or destination or both was invalid.");
    case 125: return QStringLiteral("The source and destination have the same parent folder.");
    case 126: return QStringLiteral("The destination path is an existing file.");
    case 128: return QStringLiteral("The destination path is an existing folder.");
    case 129: return QStringLiteral("The name of the file exceeds MAX_PATH.");
    case 130: return QStringLiteral("The destination is a read-only CD-ROM, possibly unformatted.");
    case 131: return QStringLiteral("The destination is a read-only DVD, possibly unformatted.");
    case 132: return QStringLiteral("The destination is a writable CD-ROM, possibly unformatted.");
    case 133: return QStringLiteral("The file involved in the operation is too large for the destination media or file system.");
    case 134: return QStringLiteral("The source is a read-only CD-ROM, possibly unformatted.");
    case 135: return QStringLiteral("The source is a read-only DVD, possibly unformatted.");
    case 136: return QStringLiteral("The source is a writable CD-ROM, possibly unformatted.");
    case 183: return QStringLiteral("MAX_PATH was exceeded during the operation.");
    case 1026: return QStringLiteral("An unknown error occurred. This is typically due to an invalid path in the source or destination.'This error does not occur on Windows Vista and later.");
    case 65536: return QStringLiteral("An unspecified error occurred on the destination.");
    case 65652: return QStringLiteral("Destination is a root directory and cannot be renamed.");
    default: return {};
    }
}

void SetProgressFactory(ProgressFactory factory) { progressFactory() = std::move(factory); }

// Any failure with a code text or a system reason is logged and then thrown as CopyError. A
// declined question or a cancel gives false without throwing.
bool ShellFileCopy(const QString& source, const QString& destination, int flags)
{
    const QString procedure = QStringLiteral("modCopy: ShellFileCopy");
    const Operation op = run(source, destination, flags);
    // The system's own reason, when it gave one, says more than the code's text.
    const QString message = op.reason.isEmpty() ? CodeMessage(op.code) : op.reason;
    if (!message.isEmpty()) {
        logLine(op.code, message, procedure);
        throw CopyError(op.code, procedure, message);
    }
    return op.code == 0 && !op.aborted;
}

// Copies only the files directly in source, creating the destination without asking. The added '/'
// makes run treat it as a folder even before it exists, and errors give false instead of throwing.
bool ShellDirCopy(const QString& source, const QString& destinationFolder, bool noConfirmation)
{
    int flags = FOF_NORECURSION | FOF_NOCONFIRMMKDIR;
    if (noConfirmation)
        flags |= FOF_NOCONFIRMATION;
    QString folder = destinationFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const Operation op = run(source, folder, flags);
    return op.code == 0 && !op.aborted;
}

// Refuses an empty or blank path, anything that is not a real folder, a symbolic link, and the
// root, home, gBasePath and gDataPath folders, all compared by canonical path. The result is that
// of removeRecursively.
bool ShellDirDelete(const QString& folder, bool noConfirmation)
{
    if (folder.trimmed().isEmpty())
        return false;
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink())
        return false;
    const QString path = info.canonicalFilePath();
    const QStringList protectedFolders{QDir::rootPath(), QDir::homePath(), QFileInfo(gBasePath).canonicalFilePath(),
                                       QFileInfo(gDataPath).canonicalFilePath()};
    if (path.isEmpty() || protectedFolders.contains(path))
        return false;
    if (!noConfirmation
        && !Msg::Ask(QStringLiteral("Wilt u de map \"%1\" met alles wat erin staat definitief verwijderen?").arg(QDir::toNativeSeparators(path)),
                     QStringLiteral("Map verwijderen"), false))
        return false;
    return QDir(path).removeRecursively();
}

// Answers the full path of the free name that FreeFile::FreeName gives beside targetPath with the
// Copy shape and counter 1, as copyFile uses on a collision.
QString CollisionName(const QString& targetPath)
{
    const QFileInfo info(targetPath);
    return QDir(info.path()).filePath(FreeFile::FreeName(info.path(), info.fileName(), FreeFile::Shape::Copy, 1));
}
}

namespace BrowseFolder {
namespace {
// Holds the picker set by SetPicker; it stays empty until one is set.
Picker& picker()
{
    static Picker p;
    return p;
}
}

void SetPicker(Picker p) { picker() = std::move(p); }

// An installed picker is asked first, without newLayout. With no widgets application, or on the
// offscreen or minimal platform, no dialog is shown and the answer is empty, as it is on cancel. A
// chosen path comes back with native separators.
QString BrowseForFolder(QWidget* owner, const QString& startFolder, const QString& title, bool includeFiles, bool newLayout)
{
    Q_UNUSED(newLayout);  // the file dialog is always the resizable kind
    if (picker())
        return picker()(owner, startFolder, title, includeFiles);
    const QString platform = QGuiApplication::platformName();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || platform == QLatin1String("offscreen")
        || platform == QLatin1String("minimal"))
        return {};
    QFileDialog dialog(owner, title, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, !includeFiles);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}
}
