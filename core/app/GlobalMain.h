#pragma once
#include "core/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Database;
class IMainWindow;

// The program's version and release date.
namespace AppVersion {
inline constexpr int Major = 1;
inline constexpr int Minor = 0;
inline constexpr int Revision = 0;
// "major.minor.revision" without leading zeros.
QString Text();
// The release date shown by the about window.
QDate ReleaseDate();
}

// Start-up and shutdown of the program.
namespace Global {

// What a start-up did: whether the program may go on, the message that ended it, the splash
// texts in order, and the facts tests look at.
struct StartReport {
    bool ok = false;          // false: the program ends (the reason has been shown)
    bool secondCopy = false;  // another copy runs: it was raised and this one ends
    bool newDatabase = false;
    bool onlyUser = false;
    bool webLockRemoved = false;
    bool loginCancelled = false;
    QString endMessage;
    QStringList splashTexts;
};

// How to start: where the program lives, its command line, and how the database is opened.
struct StartOptions {
    QString basePath;     // the program's base folder
    QString commandLine;  // the arguments after the program name, joined by blanks
    bool showSplash = true;
    bool singleInstance = true;                         // refuse a second copy on this workstation
    const SqlDialect* dialect = &SqlDialect::Sqlite();  // a server database has no file to place
    // Called at named points of making the database ("tables made", "updates recorded",
    // "database built", "schema whole"); tests end a start there by throwing a DbError.
    std::function<void(const QString& point)> reached;
    // Where the delivered country list is looked for; empty: beside the program and in its share folder.
    QStringList deliveredFolders;
    // Opens the main database; given the SQLite file the start-up chose. Default: the configured engine.
    std::function<std::unique_ptr<Database>(const QString& sqliteFile)> openDatabase;
};

// The program's entry, once the application object is made: runs the start-up, the message loop
// and the shutdown; answers the exit code. registerAll declares every folder's tables and
// registers the windows.
int Main(const std::function<void()>& registerAll);
// The start-up without the message loop (tests drive it headless): everything up to the reports
// view. When it answers !ok the program must end: call EndProgram.
StartReport RunStartup(const StartOptions& options);
// Makes the settings file readable and writable by its owner only (made empty when missing, so
// that the program's later writes keep that mode).
void ProtectSettingsFile();
// Releases what a start-up that ended early holds (database, session, single-copy lock).
void EndProgram();
// Refuses a second copy for this base folder: true when this is the first copy (it then raises
// its main window when another start asks); false after asking the running copy to come forward,
// or, with *error set, when the folder cannot hold the lock (missing and not creatable, full,
// read-only): then no other copy runs and the start must end with that message.
bool ClaimSingleInstance(const QString& basePath, QString* error = nullptr);
// Frees the claim (shutdown).
void ReleaseSingleInstance();
// How often a second start asked this copy to come forward.
int RaiseRequests();

// Shows a step text on the splash window and waits for one tick of its timer.
void ShowSplashStatus(const QString& text);
// While the splash window is loaded, yields until it is ready for the next step.
void WaitSplashStep();
// The splash texts shown since the start (also without a splash window).
QStringList SplashHistory();
void ClearSplashHistory();

// Shutdown, first half: the encryption context goes and, when commitOpen (the close box, the
// program itself, the system shutting down), every open transaction level is committed.
void QueryUnload(bool commitOpen);
// Shutdown, second half: timers stopped, global objects released, database closed, and the
// backup copy and compaction when the main window asks for them.
void Unload(IMainWindow* mainWindow);

// Call sites of later modules (each optional).
struct ShutdownHooks {
    std::function<void()> acquireCrypto;
    std::function<void()> releaseCrypto;
    // Compacts the database file in place; with a backup folder, copies it there first, and only
    // when the compaction can go ahead. False when it was refused or failed.
    std::function<bool(const QString& databaseFile, const QString& backupFolder)> compactDatabase;
    // Shows the log-in window when tblUsers has rows; false when the user cancelled.
    std::function<bool()> login;
    // No log-in: every right (tblUsers empty or unreadable).
    std::function<void()> multiUser;
    std::function<void()> releaseUser;
    std::function<void()> logOut;
    std::function<QString()> userName;
};
ShutdownHooks& LifeHooks();

// Looks for the manual beside the program ("TavoHotel.pdf", else "TavoHotel.html") and sets
// gHelpAvailable; the program runs without help when there is none.
void LocateHelpFile(const QString& basePath);
// The help file found at start-up, empty when none.
QString HelpFile();
// Reloads the parameter cache.
void LoadParams();
// Reloads the parameters and the company settings (start-up and after the log-in).
void LoadParamsAndCompany();
}

// Globals of the start-up.
extern bool gAutoBoardHeight;  // the reports view is the active main view
extern bool gHelpAvailable;    // a help file was found
