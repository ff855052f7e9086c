/*
 * Runs the program's life. Main names the application, sets the locale, runs the registration
 * callback, loads the database settings and calls RunStartup, then runs the event loop and the
 * shutdown. RunStartup claims the single-copy lock, initialises and loads the CPro object, runs
 * the log-in or multi-user hook, and shows the main window with the reports view. Shutdown is
 * QueryUnload, which commits or rolls back open levels, then Unload; EndProgram runs instead after
 * a start that failed. The lock file and its local server live in one function-local Instance, and
 * later modules plug in through optional LifeHooks, each called only when set.
 */
#include "core/util/HolderFile.h"
#include "core/app/GlobalMain.h"
#include "core/app/UiHooks.h"

#include "core/settings/CDictionary.h"
#include "core/util/CFile.h"
#include "core/app/CPro.h"
#include "core/db/DbConfig.h"
#include "core/app/Global.h"
#include "core/settings/GlobalCompany.h"
#include "core/app/Globals.h"
#include "core/settings/MParams.h"
#include "core/db/MSQL.h"
#include "core/app/MainWindow.h"
#include "core/app/MessageService.h"
#include "core/db/mDbUpdate.h"
#include "core/util/Locale.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSettings>


bool gAutoBoardHeight = false;
bool gHelpAvailable = false;

namespace AppVersion {
QString Text() { return QStringLiteral("%1.%2.%3").arg(Major).arg(Minor).arg(Revision); }
QDate ReleaseDate() { return QDate(2009, 11, 8); }
}

namespace {
QStringList& splashHistory()
{
    static QStringList h;
    return h;
}
QString& helpFile()
{
    static QString f;
    return f;
}

// The lock and the server stay in this static until ReleaseSingleInstance; while a lock is held,
// further claims answer true at once.
struct Instance {
    std::unique_ptr<HolderFile> lock;
    QLocalServer* server = nullptr;
    int raiseRequests = 0;
};
Instance& instance()
{
    static Instance i;
    return i;
}

// The key joins the USER variable and the cleaned base path, so two users, or two base folders on
// one machine, get different server names; the name is the fixed prefix plus the first 16 of the
// 64 hex characters of the SHA-256.
QString serverName(const QString& basePath)
{
    const QByteArray key = (qEnvironmentVariable("USER") + QLatin1Char('|') + QDir::cleanPath(basePath)).toUtf8();
    return QStringLiteral("TavoDierenHotel-") + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
}

void raiseMainWindow()
{
    // Counted before the check, so requests that arrive before the main window exists are still
    // recorded.
    ++instance().raiseRequests;
    if (!gApp || !gApp->MainForm())
        return;
    gApp->MainForm()->RaiseWindow();
}

void releaseGlobals()
{
    // releaseUser runs before gApp is deleted, so the hook still finds the application object.
    if (Global::LifeHooks().releaseUser)
        Global::LifeHooks().releaseUser();
    delete gApp;
    gApp = nullptr;
    delete gDictionary;
    gDictionary = nullptr;
    gParams.Clear();
}
}

namespace Global {

ShutdownHooks& LifeHooks()
{
    static ShutdownHooks hooks;
    return hooks;
}

void ShowSplashStatus(const QString& text)
{
    // Recorded first, so SplashHistory holds every step even with no splash hook; the wait follows
    // only when the hook answers true.
    splashHistory() << text;
    const auto& shown = UiHooks::Get().splashStatus;
    if (!shown || !shown(text))
        return;
    QCoreApplication::processEvents();
    WaitSplashStep();
}

void WaitSplashStep()
{
    const auto& ready = UiHooks::Get().splashReady;
    // Each pass waits at most 25 ms for events; with no splashReady hook the loop is skipped.
    while (ready && !ready())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 25);
}

QStringList SplashHistory() { return splashHistory(); }
void ClearSplashHistory() { splashHistory().clear(); }

void LocateHelpFile(const QString& basePath)
{
    helpFile().clear();
    gHelpAvailable = false;
    // The PDF is checked first and wins when both exist; with neither, the help path stays empty
    // and gHelpAvailable stays false.
    for (const char* name : {"TavoHotel.pdf", "TavoHotel.html"}) {
        const QString path = QDir(basePath).filePath(QString::fromLatin1(name));
        if (QFileInfo(path).isFile()) {
            helpFile() = path;
            gHelpAvailable = true;
            return;
        }
    }
}

QString HelpFile() { return helpFile(); }

void LoadParams()
{
    MParams::LoadParams();
}

void LoadParamsAndCompany()
{
    LoadParams();
    LoadCompanyInfo();
}

bool ClaimSingleInstance(const QString& basePath, QString* error)
{
    Instance& in = instance();
    if (in.lock)
        return true;
    const QString unwritable = QStringLiteral(
                                   "De map '%1' kan niet beschreven worden (ze ontbreekt, is vol of is alleen-lezen): "
                                   "het programma kan er niet starten.")
                                   .arg(QDir::toNativeSeparators(QDir::cleanPath(basePath)));
    // mkpath also succeeds for an existing folder, so only a folder that cannot be created ends
    // here.
    if (!QDir().mkpath(basePath)) {
        if (error)
            *error = unwritable;
        return false;
    }
    // A lock left by a copy that died (or stopped while it made the lock) is taken over; never by age.
    auto lock = std::make_unique<HolderFile>(QDir(basePath).filePath(QStringLiteral("TavoDierenHotel.lock")), 0);
    const QString name = serverName(basePath);
    // Any result other than Held or Failed is taken as a lock held by a running copy.
    if (const HolderFile::Result r = lock->Take(200); r != HolderFile::Result::Held) {
        // Only a lock held by another copy means another copy; a lock that cannot be written is
        // the folder's fault.
        if (r == HolderFile::Result::Failed) {
            if (error)
                *error = unwritable;
            return false;
        }
        // Asks the running copy to come forward, waiting up to 2 s to connect and up to 2 s to
        // write; if nothing answers, it still returns false with no error, so the caller treats
        // this start as a second copy.
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(2000)) {
            socket.write("RAISE\n");
            socket.flush();
            socket.waitForBytesWritten(2000);
            socket.disconnectFromServer();
        }
        return false;
    }
    in.lock = std::move(lock);
    // Clears a leftover server name before listen, so a socket file from a copy that died does not
    // block the new server.
    QLocalServer::removeServer(name);  // a socket left by a copy that died
    in.server = new QLocalServer;
    QObject::connect(in.server, &QLocalServer::newConnection, [] {
        // Each pending connection raises the main window once; what the peer sent is not read, and
        // the socket deletes itself after the peer disconnects.
        while (QLocalSocket* s = instance().server->nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            raiseMainWindow();
        }
    });
    in.server->listen(name);
    return true;
}

void ReleaseSingleInstance()
{
    Instance& in = instance();
    // The server goes before the lock, so a later start that gets the lock finds no old server
    // under the name.
    delete in.server;
    in.server = nullptr;
    in.lock.reset();
}

int RaiseRequests() { return instance().raiseRequests; }

void ProtectSettingsFile()
{
    const QString file = QSettings().fileName();
    QFile f(file);
    if (!f.exists()) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        // NewOnly refuses a file that appeared meanwhile; then the function returns and the file's
        // mode is left as it is.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        f.close();
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

StartReport RunStartup(const StartOptions& options)
{
    ClearSplashHistory();
    StartReport report;
    QString lockError;
    // A failed claim with a message means the folder is unusable, and the start ends with an error
    // box; without a message this is a second copy, which ends quietly.
    if (options.singleInstance && !ClaimSingleInstance(options.basePath, &lockError)) {
        if (!lockError.isEmpty()) {
            report.endMessage = lockError;
            Msg::Box(lockError, QStringLiteral("TavoHotel"), Msg::Ok, Msg::Critical);
            Global::LogStartupError(lockError);
            return report;
        }
        // Nothing of the splash window shows; the running copy comes forward.
        report.secondCopy = true;
        return report;
    }
    // A gApp made before the call is reused.
    if (!gApp)
        gApp = new CPro;
    report = gApp->InitApp(nullptr, options);
    if (!report.ok) {
        if (UiHooks::Get().closeSplash)
            UiHooks::Get().closeSplash();
        return report;
    }
    gAutoBoardHeight = true;
    gApp->LoadApp();
    if (LifeHooks().acquireCrypto)
        LifeHooks().acquireCrypto();
    if (UiHooks::Get().closeSplash)
        UiHooks::Get().closeSplash();

    // Log-in: with users, the log-in window; without (or unreadable), every right.
    QCoreApplication::processEvents();
    bool hasUsers = false;
    try {
        // With no gDB the count is skipped and hasUsers stays false, so the multi-user hook runs.
        hasUsers = gDB && gDB->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblUsers")).toInt() > 0;
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("Global: Main"));
        // An unreadable user table is no empty one: the log-in reports it and stops the program.
        hasUsers = true;
    }
    // When users exist but no login hook is set, neither login nor multiUser is called.
    if (hasUsers && LifeHooks().login) {
        if (!LifeHooks().login()) {
            report.ok = false;
            report.loginCancelled = true;
            gApp->Quit();
            return report;
        }
    } else if (LifeHooks().multiUser) {
        LifeHooks().multiUser();
    }

    // Parameters are reloaded after the log-in and before the main window shows.
    LoadParams();
    gApp->ShowApp();
    if (IMainWindow* w = gApp->MainForm())
        w->EnableDisableMenus();
    gApp->ShowObject(QStringLiteral("REPORTS"));
    report.splashTexts = SplashHistory();
    return report;
}

void EndProgram()
{
    Sessions::Unregister();
    releaseGlobals();
    MSQL::CloseDB();
    ReleaseSingleInstance();
}

void QueryUnload(bool commitOpen)
{
    if (LifeHooks().releaseCrypto)
        LifeHooks().releaseCrypto();
    // The crypto context is released even when nothing is committed; without commitOpen or a
    // database, open levels are left as they are.
    if (!commitOpen || !gDB)
        return;
    // Each pass commits one level; a failing commit is logged and that level rolled back instead,
    // and gTransLevel is set to 0 afterwards.
    while (gDB->TransLevel() > 0) {
        try {
            gDB->CommitTrans();
        } catch (const DbError& e) {
            Global::LogDbError(e, QStringLiteral("Global: QueryUnload"));
            // A level that cannot be committed cannot stay open either.
            gDB->Rollback();
        }
    }
    gTransLevel = 0;
}

void Unload(IMainWindow* mainWindow)
{
    // Read before the teardown below, so the compaction decision does not depend on the released
    // globals.
    const QString databaseFile = gDatabasePath;
    const bool server = gDB && !gDB->Dialect().HasFile();
    const bool compact = mainWindow && mainWindow->CompactRequested();
    try {
        if (mainWindow) {
            mainWindow->StopTimers();
            mainWindow->ReleaseBoard();
        }
        Sessions::Unregister();
        releaseGlobals();
        MSQL::CloseDB();
        ReleaseSingleInstance();
    } catch (const DbError& e) {
        HandlerError(QString::fromLatin1(MainViews::kMain), QStringLiteral("MDIForm_Unload"), e.number, e.description);
        return;
    }
    // Compaction runs only for a file database whose main window asked for it; with no backup
    // folder set, the user is warned and nothing is compacted.
    if (!compact || server)
        return;
    // A copy first: the compaction works on the only file there is. The compaction makes it, once
    // it knows it can go ahead.
    const QString folder = QSettings().value(QStringLiteral("Backup/Folder")).toString();
    if (folder.isEmpty()) {
        Msg::Box(QStringLiteral("Backup niet doorgevoerd !!!"), QCoreApplication::applicationName(), Msg::Ok, Msg::Critical);
        return;
    }
    if (LifeHooks().compactDatabase)
        LifeHooks().compactDatabase(databaseFile, folder);
}

int Main(const std::function<void()>& registerAll)
{
    QCoreApplication::setOrganizationName(QStringLiteral("TavoDierenHotel"));
    QCoreApplication::setApplicationName(QStringLiteral("TavoDierenHotel"));
    BeLocale::UseEverywhere();
    if (registerAll)
        registerAll();
    if (UiHooks::Get().registerLogin)
        UiHooks::Get().registerLogin();
    ProtectSettingsFile();

    StartOptions options;
    options.basePath = DbConfig::BasePath();
    QStringList args = QCoreApplication::arguments();
    // Drops the program name, so commandLine holds only the arguments.
    if (!args.isEmpty())
        args.removeFirst();
    options.commandLine = args.join(QLatin1Char(' '));
    try {
        const DbSettings settings = DbConfig::Load();
        options.dialect = settings.dialect;
        // The lambda keeps its own copy of the settings and replaces only the SQLite path with the
        // file the start-up picks.
        options.openDatabase = [settings](const QString& sqliteFile) {
            DbSettings s = settings;
            s.sqlitePath = sqliteFile;
            return DbConfig::Open(s);
        };
    } catch (const DbError& e) {
        // Before the start-up the log has no place yet: the data folder's, as the start would choose.
        if (gErrLogFile.isEmpty() && QDir().mkpath(DbConfig::DataPath()))
            gErrLogFile = QDir(DbConfig::DataPath()).filePath(QStringLiteral("err_app.log"));
        Global::LogDbError(e, QStringLiteral("DbConfig: Load"));
        Msg::Box(e.description, QStringLiteral("TavoHotel"), Msg::Ok, Msg::Critical);
        return 1;
    }

    const StartReport report = RunStartup(options);
    // A second copy exits with 0 without EndProgram; after a failed start, a cancelled log-in
    // exits with 0 and any other failure with 1.
    if (report.secondCopy)
        return 0;
    if (!report.ok) {
        EndProgram();
        return report.loginCancelled ? 0 : 1;
    }
    const int rc = QCoreApplication::exec();
    // The main window's close has normally done this already.
    if (gDB) {
        QueryUnload(true);
        Unload(nullptr);
    }
    return rc;
}
}  // namespace Global
