#pragma once
#include "core/db/Database.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

// Copies of the database: the manual backup, the daily backup on one workstation, and the copy
// and compaction at shutdown. A copy is taken online (the program may keep writing), written
// under a temporary name, checked, and only then given its final name, so a failed copy never
// leaves a file that looks like a backup.
namespace modBackup {

// Parameter keys and the settings key of the backup folder.
inline constexpr const char* BACKUP_STATION = "BACKUP_STATION";
inline constexpr const char* BACKUP_TIME = "BACKUP_TIME";
inline constexpr const char* BACKUP_PATH = "BACKUP_PATH";
inline constexpr const char* BACKUP_TIMESTAMP = "BACKUP_TIMESTAMP";
inline constexpr const char* kFolderSetting = "Backup/Folder";

// Texts shown to the user.
inline constexpr const char* kMsgSameFolder = "De backupfolder moet verschillend zijn van de programma folder!";
inline constexpr const char* kMsgBackupReady = "Backup Databank Ready !";
inline constexpr const char* kMsgBackupFailed = "Backup niet doorgevoerd !!!";
inline constexpr const char* kMsgTemplatesReady = "Backup Sjablonen Ready !";
inline constexpr const char* kMsgCompacted = "Comprimeren /Herstellen doorgevoerd!";
inline constexpr const char* kAskFolder = "Selecteer de gewenste map voor de backup";
inline constexpr const char* kAskCompact =
    "Bij het aflsuiten van het programma wordt de Database gebackupt en gecomprimeerd!\r\n"
    "Wens je nu af te sluiten?";
inline constexpr const char* kMsgServerCompact = "Een PostgreSQL-databank wordt door de server zelf onderhouden: comprimeren is niet nodig.";

// How parameters are read and written (the parameter cache once it is loaded; tests may replace it).
struct ParamAccess {
    std::function<QString(const QString&)> get;
    std::function<void(const QString&, const QString&)> set;
};
ParamAccess& ParamStore();

// The program's file name, as the backup messages are titled.
QString ProgramName();
// This workstation's name: COMPUTERNAME, else the host name.
QString ComputerName();
// "yyyyMMdd_hhmmss_" (hours 00-23) followed by the database's file name.
QString BackupFileName(const QDateTime& now, const QString& databaseFile);
// The moment of the last automatic backup as stored in BACKUP_TIMESTAMP; invalid when unreadable.
QDateTime ParseTimestamp(const QString& text);
// The form BACKUP_TIMESTAMP is written in ("dd/MM/yyyy HH:mm:ss").
QString FormatTimestamp(const QDateTime& moment);
// True when the daily backup is due at now: BACKUP_TIME is a time of day, today at that time
// has passed, and the last backup (a day before now when unknown) lies before it.
bool IsBackupDue(const QString& backupTime, const QString& lastBackup, const QDateTime& now);

// Copies the open database into folder under the dated name; answers the file written.
// Throws DbError with a Dutch description (folder missing and not creatable, full, read-only,
// the database busy at another workstation, the copy failed its check, another workstation's
// backup took the same name at the same moment, pg_dump missing) and leaves no partial file
// behind. A copy is written under a name of this computer and process alone, readable by its
// owner alone from its first byte; what a copy of this computer killed in the middle left in the
// folder goes with the next copy there.
QString BackupDatabaseTo(const QString& folder, const QDateTime& now);
// The same with a chosen file name in folder (the copy before compaction).
QString CopyDatabaseTo(const QString& folder, const QString& fileName);

// One automatic backup into BACKUP_PATH: true when done or when nothing was copied without an
// error (the next check tries again), false after an error (errorInfo holds its description,
// the message has been shown). An empty BACKUP_PATH answers false without a message.
bool AutoBackup(QString& errorInfo);

// The manual backup ("Backup Database"): asks for a folder (refusing the data folder), copies
// the database and the letter templates, and remembers the folder. A failed database copy is told
// in one message, with what was copied all the same.
void BackupDatabase(QWidget* owner);
// Asks for the backup folder as the manual backup does; "" when cancelled.
QString AskBackupFolder(QWidget* owner, const QString& start);
// Asks for a backup folder until it is not the data folder ("De backupfolder moet verschillend
// zijn ..." in between); "" when cancelled.
QString AskBackupFolderNotData(QWidget* owner, const QString& start);

// What the compaction command asks of the main window.
enum class CompactAnswer { Cancelled,
                           CloseNow,
                           AtClose };
// "Comprimeer / Herstel Database": makes sure a backup folder is remembered (asking for one when
// none is), then asks whether to close now. CloseNow and AtClose: the main window sets its
// compaction flag (and closes at once for CloseNow); the copy and compaction follow at shutdown.
// A server database is never compacted here: a message says so and the answer is Cancelled.
CompactAnswer CompactCommand(QWidget* owner);
// Replaces the folder question (tests); an empty picker restores the folder dialog.
using FolderPicker = std::function<QString(QWidget* owner, const QString& start, const QString& title)>;
void SetFolderPicker(FolderPicker picker);
// The folder dialog the windows library plugs in (without it, and without a screen, the
// question answers "").
void SetFolderDialog(FolderPicker dialog);

// The BackupTimer of the main window, without the window: call Tick() every minute.
class BackupTimer {
public:
    enum class Outcome { Stopped,
                         Waiting,
                         NotDue,
                         BackedUp,
                         Failed };
    // Runs one tick. Stopped: this is not the backup station (the caller stops the timer).
    Outcome Tick();
    bool disabled = false;  // the main window's m_bBackupDisabled
    QString errorInfo;      // the main window's m_sBackupErrorInfo
    int ticks = 0;
    // Replaceable for tests: the backup itself and the error window.
    std::function<bool(QString& errorInfo)> backup = AutoBackup;
    std::function<void(const QString& errorInfo)> showError;
};
// True when this workstation is BACKUP_STATION (the timer runs only there).
bool IsBackupStation();
}

namespace modTempDB {
// The SQLite file at path opened for this connection alone, for work that no other workstation
// may see halfway: refused with "De databank is nog geopend op een andere computer." while a
// workstation is signed in on it or another program or workstation has it open. What the file's
// write-ahead log held is first written into the file. The caller holds the file's start lock
// (DatabaseFileLock). Throws DbError.
std::unique_ptr<Database> OpenAlone(const QString& path);
// Moves the SQLite file at from to to: a copy with what its write-ahead log holds, checked before
// it gets its name (to's folder is made when missing), then from renamed "<from>.verplaatst", so
// that no workstation opens it there again. Done under from's start lock and only while no other
// workstation or program has from open (OpenAlone); a to that another workstation made meanwhile
// counts as done. False, with why, when it was refused or failed: to is not made then and from
// keeps its name.
bool MoveAlone(const QString& from, const QString& to, QString* why = nullptr);
// Compacts the SQLite file at path in place (the file itself is never replaced, so a workstation
// that has it open writes on into the compacted file), and checks it. Shows its messages itself;
// true on success. Refused while another workstation is signed in; a workstation that starts
// meanwhile waits until the compaction is done.
bool CompactDatabase(const QString& path, const QString& password = QString());
// The copy and compaction at shutdown: refused as CompactDatabase refuses, and then without a
// copy. Otherwise a copy of the file (the write-ahead log included) goes into backupFolder under
// the file's own name (" (2)" ... when taken), checked before it gets that name, and then the
// file is compacted. A copy that fails shows "Backup niet doorgevoerd !!!" with its reason and
// leaves the database as it was. True when both were done.
bool BackupAndCompactDatabase(const QString& path, const QString& backupFolder);
}
