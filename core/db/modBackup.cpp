#include "core/db/modBackup.h"
#include "core/db/DeskClock.h"
#include "core/db/DatabaseFileLock.h"

#include "core/util/Clock.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/settings/MParams.h"
#include "core/app/MessageService.h"
#include "core/db/PostgresDialect.h"
#include "core/db/TextCheck.h"
#include "core/util/FreeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostInfo>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QRegularExpression>
#include <atomic>
#include <optional>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modBackup {

namespace {
QString programName() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

class WaitCursor {
public:
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor), m_on = true;
    }
    ~WaitCursor()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool m_on = false;
};

[[noreturn]] void fail(const QString& text, int number = DbErr::CannotOpen) { throw DbError(number, text); }

// Where a copy named fileName goes in folder (made when missing): the name itself, or
// "name (2).ext" ... when that is taken. A desk that takes the name meanwhile is caught when the
// copy takes it (publish).
QString targetIn(const QString& folder, const QString& fileName)
{
    if (folder.trimmed().isEmpty())
        fail(QStringLiteral("Er is geen backupmap gekozen."));
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("De backupmap '%1' bestaat niet en kan niet aangemaakt worden.").arg(QDir::toNativeSeparators(folder)));
    return QDir(folder).filePath(FreeFile::FreeName(folder, fileName, FreeFile::Shape::Spaced));
}

// The check of a copy: opened only to read it, so it never makes a file (a copy that is gone is
// not a database) and writes nothing beside it (a folder with room for the copy alone is enough).
QString integrity(const QString& file)
{
    std::unique_ptr<Database> check = Database::OpenSqliteToLook(file);
    const QString answer = check->Scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    check->Close();
    return answer;
}

// Why a copy could not be made, as the desk can act on it.
enum class CopyFailure { FolderFull,
                         FolderReadOnly,
                         DatabaseBusy,
                         Other };

// Reads the failure from what the engine or pg_dump said: its error number (0 for pg_dump) and text.
CopyFailure classifyFailure(int number, const QString& engineText)
{
    // The system's own texts (strerror) start with a capital; a server's "permission denied for
    // table" is not about the folder.
    const auto says = [&](const char* text) { return engineText.contains(QLatin1String(text)); };
    if (number == DbErr::DiskFull || says("disk is full") || says("No space left on device") || says("Disk quota exceeded")
        || says("File too large"))
        return CopyFailure::FolderFull;
    if (number == DbErr::RecordLocked || says("database is locked") || says("database table is locked"))
        return CopyFailure::DatabaseBusy;
    if (number == DbErr::CannotOpen || says("unable to open database") || says("readonly database") || says("Read-only file system")
        || says("Permission denied"))
        return CopyFailure::FolderReadOnly;
    return CopyFailure::Other;
}

// The Dutch description of a copy into folder that failed: the reason in words the desk
// understands, the engine's own text after it (for the log and the helpdesk).
QString failureText(CopyFailure why, const QString& folder, const QString& engineText)
{
    const QString where = QDir::toNativeSeparators(folder);
    QString text;
    switch (why) {
    case CopyFailure::FolderFull:
        text = QStringLiteral("De backupmap '%1' is vol: er is geen plaats meer voor de kopie van de databank. Maak plaats vrij of kies een "
                              "andere map.")
                   .arg(where);
        break;
    case CopyFailure::FolderReadOnly:
        text = QStringLiteral("In de backupmap '%1' kan niet geschreven worden: de map is alleen-lezen of u mag er niet in schrijven. Kies "
                              "een andere map of vraag schrijfrechten.")
                   .arg(where);
        break;
    case CopyFailure::DatabaseBusy:
        text = QStringLiteral("Een andere werkpost is nog bezig met de databank (bijvoorbeeld met comprimeren). Probeer het over enkele "
                              "minuten opnieuw.");
        break;
    case CopyFailure::Other:
        text = QStringLiteral("De kopie van de databank kon niet gemaakt worden.");
        break;
    }
    if (!engineText.trimmed().isEmpty())
        text += QStringLiteral("\nTechnische melding: ") + engineText.trimmed();
    return text;
}

// A copy that failed on what the engine or pg_dump said: the reason for the desk, their text after it.
[[noreturn]] void failCopy(const QString& folder, int number, const QString& engineText, const QString& detail)
{
    throw DbError(number > 0 ? number : DbErr::Generic, failureText(classifyFailure(number, engineText), folder, detail));
}

// A copy in progress has a name of its own: the copy's name and the mark of this computer and
// process, so that desks copying into one folder at the same moment never write into one file,
// and a later copy of this computer knows which leftovers are of a process that ended.
QString partFor(const QString& target) { return target + u'.' + FreeFile::WorkMark() + QStringLiteral(".part"); }

const QStringList& partFiles()
{
    static const QStringList suffixes{QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return suffixes;
}

void removePart(const QString& part)
{
    for (const QString& suffix : partFiles())
        QFile::remove(part + suffix);
}

// The file a copy is written into, made empty and readable by its owner alone before its first
// byte: the copy holds every customer.
void makePrivate(const QString& part)
{
    const int fd = ::open(QFile::encodeName(part).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        failCopy(QFileInfo(part).absolutePath(), 0, why, why);
    }
    ::close(fd);
}

// What becomes of a copy whose name another desk took meanwhile.
enum class NameTaken { Tell,
                       MoveOn,
                       Leave };

// A checked copy takes its name in one step that never replaces a file. A name another desk's
// copy took in the meantime stays that copy's: a backup tells so, the copy before compaction
// moves on to the next free name, and the start's move leaves the copy the other desk made.
// Answers the name the copy took, "" when it is left to the other desk's.
QString publish(const QString& part, const QString& target, NameTaken taken)
{
    const int refused = taken == NameTaken::MoveOn ? 0 : FreeFile::Place(part, target, FreeFile::Taking::New);
    if (taken == NameTaken::MoveOn) {
        const QFileInfo fi(target);
        QString why;
        const QString path = FreeFile::PlaceFree(part, fi.absolutePath(), fi.fileName(), FreeFile::Shape::Spaced, 0, &why);
        if (path.isEmpty())
            fail(QStringLiteral("De kopie kan niet als '%1' bewaard worden: %2").arg(QDir::toNativeSeparators(target), why));
        return path;
    }
    if (refused == 0)
        return target;
    if (refused == EEXIST && taken == NameTaken::Leave) {
        removePart(part);
        return {};
    }
    if (refused == EEXIST)
        fail(QStringLiteral("Een andere werkpost heeft op hetzelfde ogenblik een backup onder dezelfde naam gemaakt: '%1'. Die backup blijft "
                            "staan; deze kopie werd niet bewaard.")
                 .arg(QDir::toNativeSeparators(target)),
             DbErr::Generic);
    fail(QStringLiteral("De kopie kan niet als '%1' bewaard worden: %2.").arg(QDir::toNativeSeparators(target), FreeFile::Reason(refused)));
}

// What conn sees of its SQLite file (the write-ahead log included), written under a name of its
// own, checked, and only then given the name target.
QString copyThrough(Database& conn, const QString& target, NameTaken taken = NameTaken::Tell)
{
    const QString folder = QFileInfo(target).absolutePath();
    FreeFile::RemoveLeftovers(folder);
    const QString part = partFor(target);
    try {
        makePrivate(part);
        try {
            conn.Execute(QStringLiteral("VACUUM INTO :pFile"), {{QStringLiteral(":pFile"), part}});
        } catch (const DbError& e) {
            failCopy(folder, e.number, e.description, QStringLiteral("%1: %2").arg(e.number).arg(e.description));
        }
        QString check;
        try {
            check = integrity(part);
        } catch (const DbError& e) {
            check = e.description;
        }
        if (check != QLatin1String("ok"))
            fail(QStringLiteral("De kopie van de databank is niet in orde.\nTechnische melding: ") + check, DbErr::Generic);
        return publish(part, target, taken);
    } catch (...) {
        removePart(part);
        throw;
    }
}

// An online copy of a SQLite file: a consistent snapshot even while other connections write,
// with what they committed into the write-ahead log.
void sqliteCopy(const QString& source, const QString& target)
{
    if (!QFile::exists(source))
        fail(QStringLiteral("Het databankbestand '%1' bestaat niet.").arg(QDir::toNativeSeparators(source)));
    std::unique_ptr<Database> conn = Database::OpenSqlite(source);
    copyThrough(*conn, target);
    conn->Close();
}

// A dump of the server database by pg_dump (custom format, restorable with pg_restore into an
// empty database), readable by its owner alone.
void pgDump(const QString& target)
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (exe.isEmpty())
        fail(QStringLiteral("pg_dump is niet geïnstalleerd: de PostgreSQL-databank kan niet gebackupt worden.\n"
                            "Installeer het pakket postgresql-client en probeer opnieuw."),
             DbErr::Generic);
    const QSqlDatabase h = gDB->Handle();
    QStringList args = {QStringLiteral("--format=custom"), QStringLiteral("--no-password"), QStringLiteral("--host=") + h.hostName(),
                        QStringLiteral("--port=") + QString::number(h.port() > 0 ? h.port() : 5432), QStringLiteral("--username=") + h.userName(),
                        QStringLiteral("--dbname=") + h.databaseName()};
    const QString schema = gDB->Scalar(QStringLiteral("SELECT current_schema()")).toString();
    if (!schema.isEmpty() && schema != QLatin1String("public")) {
        // The hotel's schema alone leaves out the extension its text columns are made of, which
        // lies in public: without it the tables cannot be made again.
        args << QStringLiteral("--schema=") + schema << QStringLiteral("--extension=") + QLatin1String(PostgresDialect::kTextExtension);
    }
    FreeFile::RemoveLeftovers(QFileInfo(target).absolutePath());
    const QString part = partFor(target);
    args << QStringLiteral("--file=") + part;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes through the environment of the child only, never on its command line.
    if (!h.password().isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), h.password());
    // Its messages untranslated, so the reason of a failure can be read from them.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.remove(QStringLiteral("LANGUAGE"));
    p.setProcessEnvironment(env);
    // The dump holds every customer: it is made readable by its owner alone from the start.
    p.setChildProcessModifier([] { ::umask(077); });
    p.start(exe, args);
    const bool finished = p.waitForFinished(30 * 60 * 1000);
    QFile f(part);
    const bool good = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && f.open(QIODevice::ReadOnly)
                      && f.read(5) == "PGDMP";
    f.close();
    if (!good) {
        QFile::remove(part);
        const QString why = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        failCopy(QFileInfo(target).absolutePath(), 0, why, why.isEmpty() ? QStringLiteral("pg_dump: geen antwoord") : why);
    }
    try {
        publish(part, target, NameTaken::Tell);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

QString databaseFileName()
{
    if (gDB && !gDB->Dialect().HasFile())
        return gDB->Handle().databaseName() + QStringLiteral(".dump");
    return QFileInfo(gDatabasePath).fileName();
}

using Picker = std::function<QString(QWidget*, const QString&, const QString&)>;
Picker& picker()
{
    static Picker p;
    return p;
}
Picker& dialog()
{
    static Picker d;
    return d;
}

bool sameFolder(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}
}  // namespace

ParamAccess& ParamStore()
{
    static ParamAccess access{MParams::GetParam, MParams::SetParam};
    return access;
}

QString ProgramName() { return programName(); }

QString ComputerName()
{
    const QString env = qEnvironmentVariable("COMPUTERNAME").trimmed();
    return env.isEmpty() ? QHostInfo::localHostName() : env;
}

QString BackupFileName(const QDateTime& now, const QString& databaseFile)
{
    return now.toString(QStringLiteral("yyyyMMdd_HHmmss_")) + QFileInfo(databaseFile).fileName();
}

QDateTime ParseTimestamp(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "d/M/yyyy H:mm:ss", "dd/MM/yyyy HH:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

QString FormatTimestamp(const QDateTime& moment) { return moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

bool IsBackupDue(const QString& backupTime, const QString& lastBackup, const QDateTime& now)
{
    QTime at = QTime::fromString(backupTime.trimmed(), QStringLiteral("HH:mm"));
    if (!at.isValid())
        at = QTime::fromString(backupTime.trimmed(), QStringLiteral("H:mm"));
    if (!at.isValid())
        return false;
    QDateTime last = ParseTimestamp(lastBackup);
    if (!last.isValid())
        last = now.addDays(-1);
    const QDateTime due(now.date(), at);
    return now >= due && last < due;
}

QString CopyDatabaseTo(const QString& folder, const QString& fileName)
{
    if (!gDB && gDatabasePath.isEmpty())
        fail(QStringLiteral("Er is geen databank geopend."));
    const QString target = targetIn(folder, fileName);
    if (gDB && !gDB->Dialect().HasFile())
        pgDump(target);
    else
        sqliteCopy(gDatabasePath, target);
    return target;
}

QString BackupDatabaseTo(const QString& folder, const QDateTime& now)
{
    const QString target = CopyDatabaseTo(folder, BackupFileName(now, databaseFileName()));
    // A damaged page is told now, while the backups before it are still sound.
    if (gDB) {
        const QString damage = gDB->Dialect().QuickCheck(*gDB);
        if (!damage.isEmpty())
            fail(QStringLiteral("De backup '%1' is gemaakt, maar de databank zelf is beschadigd (%2). Zet een vorige backup terug.")
                     .arg(QDir::toNativeSeparators(target), damage),
                 DbErr::Generic);
    }
    return target;
}

bool AutoBackup(QString& errorInfo)
{
    const QString folder = ParamStore().get(QString::fromLatin1(BACKUP_PATH)).trimmed();
    if (folder.isEmpty())
        return false;
    WaitCursor wait;
    try {
        BackupDatabaseTo(folder, Clock::Now());
        ParamStore().set(QString::fromLatin1(BACKUP_TIMESTAMP), FormatTimestamp(Clock::Now()));
        return true;
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("frmMain: AutoBackup"));
        Msg::Box(QString::fromLatin1(kMsgBackupFailed) + QLatin1Char('\n') + e.description, programName() + QStringLiteral(" frmMain: AutoBackup"));
        errorInfo = e.description;
        return false;
    }
}

QString AskBackupFolder(QWidget* owner, const QString& start)
{
    const QString title = QString::fromLatin1(kAskFolder);
    if (picker())
        return picker()(owner, start, title);
    if (QGuiApplication::platformName() == QLatin1String("offscreen") || !dialog())
        return {};
    return dialog()(owner, start, title);
}

void SetFolderPicker(Picker p) { picker() = std::move(p); }
void SetFolderDialog(Picker d) { dialog() = std::move(d); }

QString AskBackupFolderNotData(QWidget* owner, const QString& start)
{
    QString folder = start;
    for (;;) {
        folder = AskBackupFolder(owner, folder);
        if (folder.isEmpty() || !sameFolder(folder, gDataPath))
            return folder;
        Msg::Box(QString::fromLatin1(kMsgSameFolder), QStringLiteral("Backup"), Msg::Ok, Msg::Information);
    }
}

CompactAnswer CompactCommand(QWidget* owner)
{
    if (gDB && !gDB->Dialect().HasFile()) {
        Msg::Box(QString::fromLatin1(kMsgServerCompact), QStringLiteral("TavoHotel"), Msg::Ok, Msg::Information);
        return CompactAnswer::Cancelled;
    }
    QSettings settings;
    if (settings.value(QString::fromLatin1(kFolderSetting)).toString().isEmpty()) {
        const QString folder = AskBackupFolderNotData(owner, QString());
        if (folder.isEmpty())
            return CompactAnswer::Cancelled;
        settings.setValue(QString::fromLatin1(kFolderSetting), folder);
    }
    switch (Msg::Box(QString::fromLatin1(kAskCompact), QStringLiteral("TavoHotel"), Msg::Yes | Msg::No | Msg::Cancel,
                     Msg::Question, Msg::Yes)) {
    case Msg::Yes:
        return CompactAnswer::CloseNow;
    case Msg::No:
        return CompactAnswer::AtClose;
    default:
        return CompactAnswer::Cancelled;
    }
}

namespace {
// Copies the letter templates (the program folder's Docs) into folder's Docs: nothing when there
// are none, else whether each was copied.
std::optional<bool> copyTemplates(const QString& folder)
{
    QDir docs(QDir(gBasePath).filePath(QStringLiteral("docs")));
    if (!docs.exists())
        docs.setPath(QDir(gBasePath).filePath(QStringLiteral("Docs")));
    if (!docs.exists())
        return std::nullopt;
    const QDir target(QDir(folder).filePath(QStringLiteral("Docs")));
    bool ok = QDir().mkpath(target.path());
    for (const QFileInfo& fi : docs.entryInfoList(QDir::Files)) {
        if (!ok)
            break;
        ok = FreeFile::StoreCopy(fi.filePath(), target.filePath(fi.fileName()), nullptr);
    }
    return ok;
}
}  // namespace

void BackupDatabase(QWidget* owner)
{
    QSettings settings;
    const QString folder = AskBackupFolderNotData(owner, settings.value(QString::fromLatin1(kFolderSetting)).toString());
    if (!folder.isEmpty()) {
        WaitCursor wait;
        std::optional<DbError> failed;
        try {
            BackupDatabaseTo(folder, Clock::Now());
        } catch (const DbError& e) {
            Global::LogDbError(e, QStringLiteral("Global BackupDatabase"));
            failed = e;
        }
        // The letter templates go along, when there are any.
        const std::optional<bool> templates = copyTemplates(folder);
        const QString docs = QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("Docs")));
        if (failed) {
            // One message: the reason goes along (a full disk, a read-only folder or a missing
            // pg_dump each ask something else of the user), and what was copied all the same.
            QString text = QString::fromLatin1(kMsgBackupFailed) + QLatin1Char('\n') + failed->description;
            if (templates)
                text += *templates ? QStringLiteral("\n\nDe databank is niet gebackupt; alleen de sjablonen zijn gekopieerd naar '%1'.").arg(docs)
                                   : QStringLiteral("\n\nDe databank is niet gebackupt en ook de sjablonen konden niet gekopieerd worden.");
            Msg::Box(text, QStringLiteral("Backup"), Msg::Ok, Msg::Critical);
        } else {
            Msg::Box(QString::fromLatin1(kMsgBackupReady), QStringLiteral("Backup"), Msg::Ok, Msg::Information);
            if (templates)
                Msg::Box(*templates ? QString::fromLatin1(kMsgTemplatesReady)
                                    : QString::fromLatin1(kMsgBackupFailed) + QStringLiteral("\nDe sjablonen konden niet gekopieerd worden naar '%1'.").arg(docs),
                         QStringLiteral("Backup"), Msg::Ok, *templates ? Msg::Information : Msg::Critical);
        }
    }
    settings.setValue(QString::fromLatin1(kFolderSetting), folder);
}

bool IsBackupStation()
{
    const QString station = ParamStore().get(QString::fromLatin1(BACKUP_STATION)).trimmed();
    return !station.isEmpty() && station.compare(ComputerName(), Qt::CaseInsensitive) == 0;
}

BackupTimer::Outcome BackupTimer::Tick()
{
    if (!IsBackupStation()) {
        ticks = 0;
        return Outcome::Stopped;
    }
    if (disabled)
        return Outcome::Waiting;
    if (++ticks <= 9)
        return Outcome::Waiting;
    ticks = 0;
    if (!IsBackupDue(ParamStore().get(QString::fromLatin1(BACKUP_TIME)), ParamStore().get(QString::fromLatin1(BACKUP_TIMESTAMP)), Clock::Now()))
        return Outcome::NotDue;
    disabled = true;
    if (backup && backup(errorInfo)) {
        disabled = false;
        return Outcome::BackedUp;
    }
    if (showError)
        showError(errorInfo);
    return Outcome::Failed;
}
}  // namespace modBackup

namespace modTempDB {
namespace {
constexpr const char* kStillOpenElsewhere = "De databank is nog geopend op een andere computer.";

// How long a compaction waits for a workstation that is starting on the file.
constexpr int kStartWaitMs = 60 * 1000;

// Takes the file's start lock, waiting for a workstation that is starting on it.
void holdStartLock(DatabaseFileLock& starting)
{
    if (starting.Hold(kStartWaitMs))
        return;
    if (starting.CannotBeMade())
        throw starting.CannotBeMadeError();
    throw DbError(DbErr::TableLockedExclusively, QString::fromLatin1(kStillOpenElsewhere));
}

// Compacts the file at path in place; with copy, a checked copy goes into backupFolder first.
// The file is never replaced: a workstation that has it open, or opens it meanwhile, keeps
// reading and writing the one file, and what it commits is in the compacted file. The start
// lock is held from the checks to the end, so no workstation starts on the file meanwhile.
bool compactFile(const QString& path, bool copy, const QString& backupFolder)
{
    const QFileInfo fi(path);
    bool copying = false;
    try {
        if (!fi.exists())
            throw DbError(DbErr::CannotOpen, QStringLiteral("Het databankbestand '%1' bestaat niet.").arg(QDir::toNativeSeparators(path)));
        DatabaseFileLock starting(path);
        holdStartLock(starting);
        std::unique_ptr<Database> conn = OpenAlone(path);
        if (copy) {
            copying = true;
            modBackup::WaitCursor wait;
            modBackup::copyThrough(*conn, modBackup::targetIn(backupFolder, fi.fileName()), modBackup::NameTaken::MoveOn);
            copying = false;
        }
        // In place, under the file's write lock: the engine rolls it back whole when it fails.
        conn->Execute(QStringLiteral("VACUUM"));
        // The compacted pages go from the write-ahead log into the file, which then shrinks.
        conn->Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const QString damage = conn->Dialect().QuickCheck(*conn);
        conn->Close();
        if (!damage.isEmpty())
            throw DbError(DbErr::Generic, QStringLiteral("De databank is beschadigd (%1). Zet een vorige backup terug.").arg(damage));
    } catch (const DbError& e) {
        // The connection and the lock are gone by now: no message waits while the file is held.
        if (copying) {
            Global::LogDbError(e, QStringLiteral("Global: Unload"));
            Msg::Box(QString::fromLatin1(modBackup::kMsgBackupFailed) + QLatin1Char('\n') + e.description, QCoreApplication::applicationName(),
                     Msg::Ok, Msg::Critical);
        } else {
            Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("TavoHotel"), Msg::Ok, Msg::Critical);
        }
        return false;
    }
    Msg::Box(QString::fromLatin1(modBackup::kMsgCompacted), QStringLiteral("TavoHotel"), Msg::Ok, Msg::Information);
    return true;
}
}  // namespace

std::unique_ptr<Database> OpenAlone(const QString& path)
{
    std::unique_ptr<Database> conn = Database::OpenSqlite(path);
    if (conn->TableExists(QStringLiteral("tblSessions"))
        && conn->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblSessions WHERE Heartbeat >= :pSince"),
                        {{QStringLiteral(":pSince"), DeskClock::FreshSince(*conn, 180)}})
                   .toInt()
               > 0)
        throw DbError(DbErr::TableLockedExclusively, QString::fromLatin1(kStillOpenElsewhere));
    // The file is held for this connection alone from here until it closes: another program or
    // workstation that has it open without being signed in refuses the work too.
    try {
        conn->Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        conn->Execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        conn->BeginTrans(true);
        conn->CommitTrans();
    } catch (const DbError& e) {
        if (!DbErr::IsLockConflict(e.number))
            throw;
        throw DbError(DbErr::TableLockedExclusively, QStringLiteral("%1\nTechnische melding: %2: %3")
                                                         .arg(QLatin1String(kStillOpenElsewhere))
                                                         .arg(e.number)
                                                         .arg(e.description));
    }
    return conn;
}

bool MoveAlone(const QString& from, const QString& to, QString* why)
{
    try {
        DatabaseFileLock starting(from);
        holdStartLock(starting);
        // Another workstation that started at the same time made it meanwhile.
        if (QFile::exists(to))
            return true;
        std::unique_ptr<Database> conn = OpenAlone(from);
        const QString folder = QFileInfo(to).absolutePath();
        if (!QDir().mkpath(folder))
            throw DbError(DbErr::CannotOpen, QStringLiteral("De map '%1' kan niet gemaakt worden.").arg(QDir::toNativeSeparators(folder)));
        const bool made = !modBackup::copyThrough(*conn, to, modBackup::NameTaken::Leave).isEmpty();
        conn->Close();
        if (!made)
            return true;
        // Still under the start lock, before any other workstation opens it: the file keeps
        // nobody's work from here on. Left under its name, a workstation that opens it there
        // would write where every other one no longer reads. It steps aside to the first free
        // name "<file>.verplaatst", "<file>.verplaatst 2", ...
        const QFileInfo file(from);
        QString refused;
        if (FreeFile::PlaceFree(from, file.absolutePath(), file.fileName() + QStringLiteral(".verplaatst"), FreeFile::Shape::Trailing, 0, &refused)
                .isEmpty()) {
            QFile::remove(to);
            throw DbError(DbErr::CannotOpen, QStringLiteral("Het bestand '%1' kan niet hernoemd worden; de databank blijft waar ze is.\n%2")
                                                 .arg(QDir::toNativeSeparators(from), refused));
        }
    } catch (const DbError& e) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(e.number).arg(e.description);
        return false;
    }
    return true;
}

bool CompactDatabase(const QString& path, const QString& password)
{
    Q_UNUSED(password);  // SQLite files of this program carry no password
    return compactFile(path, false, QString());
}

bool BackupAndCompactDatabase(const QString& path, const QString& backupFolder) { return compactFile(path, true, backupFolder); }
}  // namespace modTempDB
