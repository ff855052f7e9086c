#include "core/app/CPro.h"
#include "core/util/FreeFile.h"

#include "core/settings/CDictionary.h"
#include "core/util/Clock.h"
#include "core/db/Database.h"
#include "core/db/DeskClock.h"
#include "core/db/TextCheck.h"
#include "core/db/DbConfig.h"
#include "core/db/DatabaseFileLock.h"
#include "core/db/DbDamage.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MainWindow.h"
#include "core/app/MessageService.h"
#include "core/db/Schema.h"
#include "core/app/UiHooks.h"
#include "core/db/mDbUpdate.h"
#include "core/db/modBackup.h"

#include <QGuiApplication>
#include <QDir>
#include <QTemporaryFile>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QSettings>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>

CPro* gApp = nullptr;

namespace {
// An error of one start-up statement, with the number the start-up rule acts on.
struct StepError {
    int number;
    QString description;
};
// A failure of the start told in its own words, with the engine's text inside it.
struct ToldError {
    QString text;
};
constexpr int kPermissionDenied = 70;
constexpr int kPathAccess = 75;

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// The lock under which this workstation makes or upgrades the tables; freed on every path.
class SchemaLock {
public:
    ~SchemaLock() { Free(); }
    void Hold(Database& db)
    {
        db.Dialect().LockSchema(db, true, kSchemaWaitMs);
        m_db = &db;
    }
    // A SQLite file has no lock that outlives its transactions: the lock file beside it keeps the
    // workstations that start together from making or upgrading it at the same time, and a start
    // from opening the file while another workstation compacts it. One that finds it taken says
    // so once and waits; a lock that cannot be made says why, never "another workstation".
    void HoldFile(const QString& dbPath)
    {
        m_file = std::make_unique<DatabaseFileLock>(dbPath);
        if (m_file->TryHold())
            return;
        if (!m_file->CannotBeMade()) {
            Global::ShowSplashStatus(QString::fromLatin1(kWaitText));
            if (m_file->Hold(kSchemaWaitMs))
                return;
        }
        const std::unique_ptr<DatabaseFileLock> failed = std::move(m_file);
        if (failed->CannotBeMade())
            throw failed->CannotBeMadeError();
        throw DbError(DbErr::CouldNotLock, QStringLiteral("Een andere werkpost maakt de databank klaar en is na %1 seconden nog niet klaar.")
                                               .arg(kSchemaWaitMs / 1000));
    }
    void Free()
    {
        m_file.reset();
        if (!m_db)
            return;
        Database* db = m_db;
        m_db = nullptr;
        try {
            if (db == gDB && db->IsOpen())
                db->Dialect().LockSchema(*db, false, 0);
        } catch (const DbError& e) {
            Global::LogDbError(e, QStringLiteral("CPro: InitApp"));
        }
    }

    static constexpr const char* kWaitText = "Een andere werkpost werkt de databank bij; even geduld...";

private:
    static constexpr int kSchemaWaitMs = 5 * 60 * 1000;
    Database* m_db = nullptr;
    std::unique_ptr<DatabaseFileLock> m_file;
};

// A new database file is built under a temporary name and takes its own name only when whole, so
// a first start that ends early never leaves a half-made or empty hotel behind.
void buildNewDatabase(const QString& file, const std::function<std::unique_ptr<Database>(const QString&)>& open,
                      const std::function<void(const char*)>& reached)
{
    const QString part = file + QStringLiteral(".new");
    const QStringList suffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
    for (const QString& suffix : suffixes) {
        QFile::remove(part + suffix);
        if (!suffix.isEmpty())
            QFile::remove(file + suffix);  // journal files without their database would be read into the new one
    }
    try {
        std::unique_ptr<Database> db = open(part);
        mDbUpdate::PrepareTables(*db, reached);
        db->Close();
    } catch (const DbError& e) {
        // No half-made file stays behind.
        for (const QString& suffix : suffixes)
            QFile::remove(part + suffix);
        if (e.number == DbErr::DiskFull)
            throw DbError(DbErr::DiskFull, QStringLiteral("Er is niet genoeg vrije ruimte in de map '%1' om de databank te maken. "
                                                          "Maak ruimte vrij op die schijf en start het programma opnieuw.")
                                               .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
        throw;
    }
    reached("database built");
    // Never over a file that has the name: one another program put there meanwhile stays as it is.
    if (const int refused = FreeFile::Place(part, file, FreeFile::Taking::New); refused != 0) {
        QFile::remove(part);
        throw DbError(DbErr::CannotOpen, refused == EEXIST ? QStringLiteral("Intussen staat er al een databank '%1'; de nieuwe werd niet bewaard. "
                                                                            "Start het programma opnieuw.")
                                                                 .arg(QDir::toNativeSeparators(file))
                                                           : QStringLiteral("De nieuwe databank kan niet als '%1' bewaard worden: %2")
                                                                 .arg(QDir::toNativeSeparators(file), FreeFile::Reason(refused)));
    }
}

// Why the data folder or the database in it cannot be written; "" when both can.
QString notWritable(const QString& folder, const QString& file)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("schrijftest_XXXXXX")));
    if (!probe.open())
        return probe.errorString();
    probe.remove();
    QFile db(file);
    if (db.exists() && !db.open(QIODevice::ReadWrite))
        return db.errorString();
    return {};
}

QString workstationName()
{
    const QString env = qEnvironmentVariable("COMPUTERNAME");
    return env.isEmpty() ? QHostInfo::localHostName() : env;
}
}

CPro::CPro() = default;

CPro::~CPro()
{
    // The temporary tables are the connection's own and go with it; the logo window has no
    // counterpart here.
    if (gApp == this)
        gApp = nullptr;
}

Global::StartReport CPro::InitApp(IMainWindow* mainWindow, const Global::StartOptions& o)
{
    Global::StartReport report;
    bool retried75 = false;
    bool ended = false;
    const QString base = QDir::cleanPath(o.basePath);
    const QString dbFile = QString::fromLatin1(kDatabaseFileName);

    // The start-up rule: permission errors skip the statement, a path error first clears a file
    // "data" that blocks the data folder and tries again, anything else ends the program.
    auto step = [&](const std::function<void()>& body) {
        if (ended)
            return;
        bool told = false;
        for (;;) {
            try {
                body();
                return;
            } catch (const StepError& e) {
                if (e.number == kPermissionDenied)
                    return;
                if (e.number == kPathAccess && !retried75) {
                    retried75 = true;
                    const QString blocker = QDir(base).filePath(QStringLiteral("data"));
                    if (QFileInfo(blocker).isFile())
                        QFile::remove(blocker);
                    continue;
                }
                report.endMessage = QStringLiteral("%1: %2").arg(e.number).arg(e.description);
            } catch (const DbError& e) {
                report.endMessage = QStringLiteral("%1: %2").arg(e.number).arg(e.description);
            } catch (const ToldError& e) {
                report.endMessage = e.text;
                told = true;
            }
            Msg::Box(report.endMessage, QStringLiteral("CPro : InitApp"));
            Global::LogStartupError(told ? report.endMessage : report.endMessage.section(QStringLiteral(": "), 1));
            ended = true;
            return;
        }
    };
    auto status = [&](const QString& text) {
        if (!ended)
            Global::ShowSplashStatus(text);
    };

    if (o.showSplash) {
        if (UiHooks::Get().openSplash)
            UiHooks::Get().openSplash();
    }

    const bool server = !o.dialect->HasFile();
    status(QStringLiteral("Locating Database"));
    step([&] {
        if (!QDir().mkpath(base))
            throw StepError{kPathAccess, QStringLiteral("De map '%1' kan niet gemaakt worden.").arg(QDir::toNativeSeparators(base))};
        gBasePath = base;
        gDatabasePath = QDir(base).filePath(dbFile);
        gDataPath = base;
        const QString blocker = QDir(base).filePath(QStringLiteral("data"));
        if (QFileInfo(blocker).isFile() && !QFile::remove(blocker))
            throw StepError{kPermissionDenied, QStringLiteral("Toegang geweigerd")};
    });

    QString stayed;  // why the database was not moved into the data folder
    status(QStringLiteral("Relocating Database"));
    step([&] {
        QString dataDir = QSettings().value(QStringLiteral("Paths/DataPath")).toString();
        if (dataDir.isEmpty())
            dataDir = QDir(base).filePath(QStringLiteral("data"));
        const QString target = QDir(dataDir).filePath(dbFile);
        if (server) {
            if (!QDir().mkpath(dataDir))
                throw StepError{kPathAccess, QStringLiteral("De map '%1' kan niet gemaakt worden.").arg(QDir::toNativeSeparators(dataDir))};
            gDataPath = dataDir;
            return;
        }
        const QString first = QDir(base).filePath(dbFile);
        if (QFile::exists(target) || !QFile::exists(first)) {
            // Moved before, or nothing to move: without a database the data folder holds a new
            // hotel, made when it is opened.
            if (!QDir().mkpath(dataDir))
                throw StepError{kPathAccess, QStringLiteral("De map '%1' kan niet gemaakt worden.").arg(QDir::toNativeSeparators(dataDir))};
            gDatabasePath = target;
            gDataPath = dataDir;
            return;
        }
        // The database in the base folder is moved into the data folder; the file left behind is
        // renamed. Never from under a workstation or program that has it open: that one would
        // write on into the old file while every later start uses the copy. The database then
        // stays in the base folder and is used there; a later start moves it. A failed move keeps
        // using it too.
        QString why;
        if (modTempDB::MoveAlone(first, target, &why)) {
            gDatabasePath = target;
            gDataPath = dataDir;
        } else {
            stayed = QStringLiteral("CPro: InitApp: de databank blijft in '%1': %2").arg(QDir::toNativeSeparators(base), why);
        }
    });

    status(QStringLiteral("Create Xml-folder"));
    step([&] {
        if (!QDir().mkpath(QDir(base).filePath(QStringLiteral("xml"))))
            throw StepError{kPathAccess, QStringLiteral("De map 'xml' kan niet gemaakt worden.")};
    });
    step([&] {
        gErrLogFile = QDir(gDataPath).filePath(QStringLiteral("err_app.log"));
        gAppLogFile = QDir(gDataPath).filePath(QStringLiteral("log_app.log"));
        if (!stayed.isEmpty())
            Global::LogStartupError(stayed);
    });
    step([&] { Global::LocateHelpFile(base); });
    step([&] { MainViews::RunStartupSteps(); });

    const QString switches = o.commandLine.trimmed().toUpper();
    step([&] {
        if (switches == QLatin1String("/C") && !server && Global::LifeHooks().compactDatabase)
            Global::LifeHooks().compactDatabase(gDatabasePath, QString());
    });

    // Held from the check of the tables to the end of the updates, so that workstations starting
    // together on an empty server database wait for the first instead of making the tables twice.
    SchemaLock schemaLock;
    auto reached = [&](const char* point) {
        if (o.reached)
            o.reached(QString::fromLatin1(point));
    };
    status(QStringLiteral("Opening Database"));
    // A damaged database file ends the start with what the desk can do about it.
    const auto toldDamage = [&](const std::function<void()>& body) {
        return [&, body] {
            try {
                body();
            } catch (const DbError& e) {
                if (server || !DbDamage::Is(e))
                    throw;
                throw ToldError{DbDamage::Explain(gDatabasePath, e)};
            }
        };
    };
    step(toldDamage([&] {
        auto open = [&](const QString& file) {
            std::unique_ptr<Database> db;
            if (o.openDatabase) {
                db = o.openDatabase(file);
            } else {
                DbSettings s = DbConfig::Load();
                s.sqlitePath = file;
                db = DbConfig::Open(s);
            }
            if (!db)
                throw DbError(DbErr::CannotOpen, QStringLiteral("De database kan niet geopend worden."));
            return db;
        };
        bool built = false;
        // A folder the program may not write in is said as such: the database in it is sound.
        if (!server) {
            const QString problem = notWritable(gDataPath, gDatabasePath);
            if (!problem.isEmpty())
                throw DbError(DbErr::CannotOpen, QStringLiteral("De gegevensmap '%1' kan niet beschreven worden (%2). Het programma heeft "
                                                                "schrijfrechten nodig op die map en op de databank erin.")
                                                     .arg(QDir::toNativeSeparators(gDataPath), problem));
        }
        if (!server) {
            schemaLock.HoldFile(gDatabasePath);
            reached("file lock held");
        }
        if (!server && !QFile::exists(gDatabasePath)) {
            buildNewDatabase(gDatabasePath, open, reached);
            built = true;
        }
        // A file that is there already is first only looked at: nothing is written to another
        // program's file, a newer version's database or a damaged file.
        if (!server && !built) {
            std::unique_ptr<Database> look = Database::OpenSqliteToLook(gDatabasePath);
            const QString refusal = mDbUpdate::RefusalBeforeWriting(*look);
            look->Close();
            if (!refusal.isEmpty())
                throw DbError(DbErr::CannotOpen, refusal);
        }
        // Opening checks the file's start; every page is checked with each backup (the daily one
        // too), which reads the whole file and would make the start as slow as the history is long.
        std::unique_ptr<Database> db = open(gDatabasePath);
        const QString path = server ? db->Path() : gDatabasePath;
        DbConfig::SetMain(std::move(db));
        gDatabasePath = path;
        schemaLock.Hold(*gDB);
        // Nothing is written to a database this program cannot take as its own (a file was
        // asked that while it was only looked at, under the file lock still held).
        if (server)
            if (const QString refusal = mDbUpdate::Refusal(*gDB); !refusal.isEmpty())
                throw DbError(DbErr::CannotOpen, refusal);
        report.newDatabase = mDbUpdate::PrepareTables(*gDB, reached) || built;
        reached("schema whole");
        // A first start stopped before the list was offered is completed by a later one.
        if (report.newDatabase || mDbUpdate::CountryListMissing(*gDB))
            mDbUpdate::OfferCountryList(gBasePath, o.deliveredFolders.isEmpty() ? mDbUpdate::DeliveredFolders() : o.deliveredFolders);
        Sessions::Register(*gDB);
    }));
    step([&] {
        if (switches == QLatin1String("/P"))
            gDB->Execute(QStringLiteral("DELETE FROM dbUpdate WHERE id = 'params'"));
    });
    step([&] {
        report.onlyUser = Sessions::IsOnlyUser(*gDB);
        if (!mDbUpdate::UpdateCheck(*gDB, report.onlyUser)) {
            report.endMessage = QStringLiteral("Update niet doorgevoerd");
            ended = true;
        }
        schemaLock.Free();
    });

    status(QStringLiteral("Check for WebLock"));
    step([&] {
        if (!report.onlyUser)
            return;
        if (WebLock::Remove(*gDB)) {
            report.webLockRemoved = true;
            Global::ShowSplashStatus(QStringLiteral("WebLock removed"));
        }
        CleanUpData(*gDB);
    });

    status(QStringLiteral("Loading Params"));
    step([&] {
        delete gDictionary;
        gDictionary = new CDictionary;
        Global::LoadParamsAndCompany();
    });
    status(QStringLiteral("Ready"));
    step([&] { m_mainForm.SetMainAppForm(mainWindow); });

    report.ok = !ended;
    report.splashTexts = Global::SplashHistory();
    return report;
}

void CPro::LoadApp() { m_mainForm.Load(); }

void CPro::ShowApp()
{
    m_mainForm.Show();
    m_mainForm.ShowAppInfo();
    ShowUser();
}

void CPro::ShowUser() { m_mainForm.ShowAppUser(Global::LifeHooks().userName ? Global::LifeHooks().userName() : QString()); }

void CPro::ShowObject(const QString& key)
{
    WaitCursor wait;
    gAutoBoardHeight = false;
    IMainWindow* w = MainForm();
    if (!w)
        return;
    try {
        if (key == QLatin1String("REPORTS")) {
            QCoreApplication::processEvents();
            w->OpenView(QString::fromLatin1(MainViews::kReports), false);
            gAutoBoardHeight = true;
            w->SetGridProperHeight();
        } else if (key == QLatin1String("RESERVATION")) {
            w->MDIForm_Resize();
            w->OpenView(QString::fromLatin1(MainViews::kReservation), true);
        } else if (key == QLatin1String("PRICES")) {
            w->MDIForm_Resize();
            w->OpenView(QString::fromLatin1(MainViews::kPrices), false);
        } else if (key == QLatin1String("METHODS")) {
            w->OpenView(QString::fromLatin1(MainViews::kPayMethods), false);
        }
    } catch (const DbError& e) {
        Global::HandlerError(QStringLiteral("CPro"), QStringLiteral("ShowObject"), e.number, e.description);
    }
}

bool CPro::LogOutApp()
{
    // Every window goes while the user who leaves is still at the desk: what they save on
    // closing is theirs.
    if (IMainWindow* w = MainForm())
        if (!w->CloseAllWindows())
            return false;
    if (Global::LifeHooks().logOut)
        Global::LifeHooks().logOut();
    ShowUser();
    return true;
}

void CPro::Quit() { m_mainForm.Quit(); }

void CPro::CleanUpData(Database& db)
{
    try {
        // A customer found without reservations is deleted before another desk can give it one.
        TransGuard trans(db, true);
        Recordset rs = db.Open(QStringLiteral("SELECT tblCustomers.ID FROM tblCustomers LEFT JOIN tblReservations ON tblCustomers.ID = tblReservations.CustID "
                                              "WHERE tblReservations.ID IS NULL AND tblCustomers.LastName = :pName"),
                               {{QStringLiteral(":pName"), QStringLiteral("nieuw gast")}});
        for (; !rs.IsEOF(); rs.MoveNext()) {
            try {
                db.Execute(QStringLiteral("DELETE FROM tblCustomers WHERE ID = :pID"), {{QStringLiteral(":pID"), rs.Long(QStringLiteral("ID"))}});
            } catch (const DbError& e) {
                Global::LogDbError(e, QStringLiteral("CPro: CleanUpData"));
            }
        }
        trans.Commit();
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("CPro: CleanUpData"));
    }
    try {
        // Groups of one lose their group. Each side of zero is a range of the group index, so the
        // statement reads only the grouped reservations, not the whole history.
        db.Execute(QStringLiteral(
            "UPDATE tblReservations SET ConnectID = 0 WHERE (ConnectID > 0 OR ConnectID < 0) AND ConnectID IN ("
            "SELECT ConnectID FROM tblReservations WHERE ConnectID > 0 GROUP BY ConnectID HAVING COUNT(*) = 1 UNION ALL "
            "SELECT ConnectID FROM tblReservations WHERE ConnectID < 0 GROUP BY ConnectID HAVING COUNT(*) = 1)"));
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("CPro: CleanUpData"));
    }
}

// ---------------------------------------------------------------------------------------------

namespace Sessions {
namespace {
qint64& sessionId()
{
    static qint64 id = 0;
    return id;
}
QTimer*& heartbeatTimer()
{
    static QTimer* t = nullptr;
    return t;
}
}

void Register(Database& db)
{
    const QDateTime now = DeskClock::Now(db);
    // Rows of programs that ended without saying so would make every start think it is not alone.
    db.Execute(QStringLiteral("DELETE FROM tblSessions WHERE Heartbeat < :pLimit"), {{QStringLiteral(":pLimit"), DeskClock::FreshSince(db, kStaleSeconds)}});
    sessionId() = db.Insert(QStringLiteral("tblSessions"), {{QStringLiteral("Workstation"), workstationName()},
                                                            {QStringLiteral("UserName"), qEnvironmentVariable("USER")},
                                                            {QStringLiteral("ProcessID"), QCoreApplication::applicationPid()},
                                                            {QStringLiteral("Started"), now},
                                                            {QStringLiteral("Heartbeat"), now}});
    if (!heartbeatTimer() && QCoreApplication::instance()) {
        heartbeatTimer() = new QTimer(QCoreApplication::instance());
        QObject::connect(heartbeatTimer(), &QTimer::timeout, [] { Heartbeat(); });
    }
    if (heartbeatTimer())
        heartbeatTimer()->start(kHeartbeatMs);
}

void Heartbeat()
{
    if (!gDB || sessionId() == 0)
        return;
    try {
        if (gDB->Execute(QStringLiteral("UPDATE tblSessions SET Heartbeat = :pNow WHERE ID = :pID"),
                         {{QStringLiteral(":pNow"), DeskClock::Now(*gDB)}, {QStringLiteral(":pID"), sessionId()}})
            == 0)
            Register(*gDB);  // another workstation took our row for stale
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("Sessions: Heartbeat"));
    }
}

bool IsOnlyUser(Database& db)
{
    try {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblSessions WHERE ID <> :pID AND Heartbeat >= :pLimit"),
                         {{QStringLiteral(":pID"), sessionId()}, {QStringLiteral(":pLimit"), DeskClock::FreshSince(db, kStaleSeconds)}})
                   .toInt()
               == 0;
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("Sessions: IsOnlyUser"));
        // Unsure means not alone: being alone allows deleting rows.
        return false;
    }
}

void Unregister()
{
    if (heartbeatTimer())
        heartbeatTimer()->stop();
    if (gDB && sessionId() != 0) {
        try {
            gDB->Execute(QStringLiteral("DELETE FROM tblSessions WHERE ID = :pID"), {{QStringLiteral(":pID"), sessionId()}});
        } catch (const DbError& e) {
            Global::LogDbError(e, QStringLiteral("Sessions: Unregister"));
        }
    }
    sessionId() = 0;
}

qint64 Current() { return sessionId(); }
}  // namespace Sessions

namespace WebLock {
bool Exists(Database& db)
{
    try {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblLocks WHERE LockName = :pName"), {{QStringLiteral(":pName"), QString::fromLatin1(kName)}})
                   .toInt()
               > 0;
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("WebLock: Exists"));
        return false;
    }
}

bool Remove(Database& db)
{
    return db.Execute(QStringLiteral("DELETE FROM tblLocks WHERE LockName = :pName"), {{QStringLiteral(":pName"), QString::fromLatin1(kName)}}) > 0;
}
}
