/*
 * Tests the program's start-up and shutdown, either on an SQLite file in a temporary base folder
 * or on a fresh server database, depending on the engine chosen for the run. Each test fills Start
 * options, runs Global::RunStartup, and checks the StartReport together with globals such as gDB,
 * gDataPath and gDatabasePath. It then calls end() to unload, and cleanup calls end() again so no
 * open program reaches the next test. Option hooks stand in for failures: openDatabase throws or
 * caps the file size, and reached throws at a named step. The shutdown tests check that open
 * transactions are committed, and that a compaction first copies the database into the backup
 * folder.
 */
#include "core/app/CPro.h"
#include "core/util/Clock.h"
#include "core/db/DeskClock.h"
#include "core/app/MessageService.h"
#include "core/db/DbConfig.h"
#include "core/app/GlobalMain.h"
#include "core/app/Globals.h"
#include "core/app/MainWindow.h"
#include "core/db/modBackup.h"
#include "core/ui/MainViews.h"
#include "core/db/Schema.h"
#include "tests/support/TestDb.h"

#include "core/db/mDbUpdate.h"
#include "core/db/mDbUpdates.h"
#include "core/db/modCountries.h"

#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <atomic>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {
// Start-up options against a base folder; the database is the engine's fresh one for this run.
struct Start {
    // A temporary base folder, removed with the Start object. With SQLite the database and data
    // folder are made under it.
    QTemporaryDir base;
    // Set only for the server engine. It owns the fresh database that every openDatabase call
    // connects to.
    std::unique_ptr<TestDb::Fresh> server;
    Global::StartOptions options;

    // The default follows the engine chosen for the run. Tests about files and folders pass false
    // to force SQLite.
    explicit Start(bool serverEngine = TestDb::WantsPostgres())
    {
        options.basePath = base.path();
        options.showSplash = false;
        options.singleInstance = false;
        if (serverEngine) {
            server = std::make_unique<TestDb::Fresh>();
            options.dialect = &SqlDialect::Postgres();
            TestDb::Fresh* s = server.get();
            // On a server the file name the start-up asks for is ignored: each open is a new
            // connection to the same fresh database. The raw pointer stays valid as long as this
            // Start owns server.
            options.openDatabase = [s](const QString&) { return s->OpenAnother(); };
        } else {
            options.openDatabase = [](const QString& file) { return Database::OpenSqlite(file); };
        }
    }
    QString path(const QString& rel) const { return QDir(base.path()).filePath(rel); }
    // The command line is set on every run, so a later Run() without an argument starts with no
    // switches, even after a run that had some.
    Global::StartReport Run(const QString& commandLine = QString())
    {
        options.commandLine = commandLine;
        return Global::RunStartup(options);
    }
};

// Unloads the running program if a database is open, then ends it. Tests call it after each run,
// and cleanup calls it again, so it must also cope with nothing being open.
void end()
{
    if (gDB)
        Global::QueryUnload(true);
    Global::EndProgram();
}

// What makes two databases the same hotel: every declared table with its row count, and the
// updates recorded as done.
QStringList summary(Database& db)
{
    // Builds lines such as "tblHotelParams=50", or "name=-" for a missing table, so a missing
    // table never equals an empty one. Temporary tables are left out.
    QStringList out;
    for (const SchemaTable& t : Schema::Tables()) {
        if (t.temporary)
            continue;
        out << t.name + QLatin1Char('=')
                   + (db.TableExists(t.name) ? db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t.name).toString() : QStringLiteral("-"));
    }
    // Update ids are listed in id order, so two summaries compare equal whatever order the updates
    // ran in.
    Recordset rs = db.Open(QStringLiteral("SELECT id FROM dbUpdate ORDER BY id"));
    for (; !rs.IsEOF(); rs.MoveNext())
        out << QStringLiteral("update ") + rs.Text(QStringLiteral("id"));
    return out;
}

// The main window as it closes after "Comprimeer / Herstel Database".
class CompactingMain : public IMainWindow {
public:
    void ShowWindow() override {}
    void CloseWindow() override {}
    void RaiseWindow() override {}
    void SetStatusPanel(const QString&, const QString&) override {}
    QString StatusPanel(const QString&) const override { return {}; }
    void OpenView(const QString&, bool) override {}
    bool HasView(const QString&) const override { return false; }
    void CloseAllViews() override {}
    // The only override that matters: answering true makes Global::Unload take the compaction
    // path. All view calls do nothing.
    bool CompactRequested() const override { return true; }
};

// A hotel file as a workstation that stopped without closing leaves it: deleted rows whose pages
// a compaction gives back, and the last 100 bookings committed but still only in the write-ahead
// log beside the file.
struct LoggedHotel {
    QTemporaryDir dir;
    QString path;
    // Trace: 500 rows are added, those above 250 are deleted, and the checkpoint writes the file,
    // with its freed pages, and empties the log. Automatic checkpoints are then turned off, so
    // rows 1001–1100 stay only in the -wal file, for 350 rows in all. The three files are copied
    // under the database name while the writer is still open, so the log is copied as it stands.
    LoggedHotel()
    {
        const QString first = dir.filePath(QStringLiteral("werkpost.db"));
        std::unique_ptr<Database> writer = Database::OpenSqlite(first);
        writer->Execute(QStringLiteral("CREATE TABLE tblRows (ID INTEGER PRIMARY KEY, Payload TEXT)"));
        writer->Execute(QStringLiteral("CREATE TABLE tblSessions (ID INTEGER PRIMARY KEY, Workstation TEXT, Heartbeat TEXT)"));
        auto add = [&](int from, int to) {
            // One transaction per batch, committed at the end of the lambda.
            TransGuard t(*writer, true);
            for (int i = from; i <= to; ++i)
                writer->Execute(QStringLiteral("INSERT INTO tblRows (ID, Payload) VALUES (:i, :p)"),
                                {{QStringLiteral(":i"), i}, {QStringLiteral(":p"), QString(200, QLatin1Char('x'))}});
            t.Commit();
        };
        add(1, 500);
        writer->Execute(QStringLiteral("DELETE FROM tblRows WHERE ID > 250"));
        // Must come before turning checkpoints off, so only the last 100 rows are left in the log.
        writer->Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        writer->Execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        add(1001, 1100);
        path = dir.filePath(QString::fromLatin1(kDatabaseFileName));
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::copy(first + QLatin1String(suffix), path + QLatin1String(suffix));
        writer->Close();
    }
    // The rows the file holds, and its free pages (none once compacted).
    static QPair<int, int> rowsAndFreePages(const QString& file)
    {
        std::unique_ptr<Database> db = Database::OpenSqlite(file);
        const QPair<int, int> answer(db->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRows")).toInt(),
                                     db->Scalar(QStringLiteral("PRAGMA freelist_count")).toInt());
        db->Close();
        return answer;
    }
};

// Files whose names look like half-made copies (*.part or tmp*). Each compaction case expects none
// to remain in any folder it used.
QStringList leftovers(const QString& folder) { return QDir(folder).entryList({QStringLiteral("*.part"), QStringLiteral("tmp*")}, QDir::Files); }
}

class GlobalMainTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        // QStandardPaths points at test locations, so settings written by these tests stay out of
        // the user's own.
        QStandardPaths::setTestModeEnabled(true);
    }
    void cleanup() { end(); }

    void newThenExistingDatabase()
    {
        TestEnv env;  // declarations, clock and answered messages
        Start s;
        s.options.showSplash = true;
        // The splash is switched on so the report collects its texts, which the checks below
        // compare in order.
        Global::StartReport r = s.Run();
        QVERIFY2(r.ok, qPrintable(r.endMessage));
        QVERIFY(r.newDatabase);
        QVERIFY(r.onlyUser);
        const QStringList expected = {QStringLiteral("Locating Database"), QStringLiteral("Relocating Database"), QStringLiteral("Create Xml-folder"),
                                      QStringLiteral("Opening Database"), QStringLiteral("LoadDbUpdates")};
        // The first five splash steps are fixed and in this order. HotelParams are processed
        // somewhere in between, and the last three close the start.
        QCOMPARE(r.splashTexts.mid(0, 5), expected);
        QVERIFY(r.splashTexts.contains(QStringLiteral("Processing HotelParams")));
        QCOMPARE(r.splashTexts.mid(r.splashTexts.size() - 3),
                 (QStringList{QStringLiteral("Check for WebLock"), QStringLiteral("Loading Params"), QStringLiteral("Ready")}));
        QVERIFY(QFileInfo(s.path(QStringLiteral("xml"))).isDir());
        QCOMPARE(gErrLogFile, QDir(gDataPath).filePath(QStringLiteral("err_app.log")));
        if (!s.server) {
            QCOMPARE(gDataPath, s.path(QStringLiteral("data")));
            QVERIFY(QFile::exists(s.path(QStringLiteral("data/")) + QString::fromLatin1(kDatabaseFileName)));
        }
        // A new database records update 200703.G as ok, stores the program version in the 'params'
        // row, and loads 50 hotel parameters.
        QVERIFY(gDB->Scalar(QStringLiteral("SELECT COUNT(*) FROM dbUpdate WHERE id = '200703.G' AND state = 'ok'")).toInt() == 1);
        QCOMPARE(gDB->Scalar(QStringLiteral("SELECT state FROM dbUpdate WHERE id = 'params'")).toString(), AppVersion::Text());
        QCOMPARE(gDB->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblHotelParams")).toInt(), 50);
        QVERIFY(gApp && gApp->MainForm());
        QCOMPARE(gApp->MainForm()->StatusPanel(QStringLiteral("APP")), QStringLiteral(" Versie ") + AppVersion::Text() + QLatin1Char(' '));
        QVERIFY(gApp->MainForm()->HasView(QString::fromLatin1(MainViews::kReports)));
        QVERIFY(gAutoBoardHeight);
        // A changed parameter, checked after the restart: the second start reuses the database and
        // does not reload the parameters over it.
        gDB->Execute(QStringLiteral("UPDATE tblParams SET paramValue = '30' WHERE paramName = 'ADVANCE'"));
        end();
        QVERIFY(!gDB);

        r = s.Run();
        QVERIFY2(r.ok, qPrintable(r.endMessage));
        QVERIFY(!r.newDatabase);
        QVERIFY(!r.splashTexts.contains(QStringLiteral("Processing HotelParams")));
        QCOMPARE(gDB->Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = 'ADVANCE'")).toString(), QStringLiteral("30"));
    }

    void switches_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("catalogue");
        // "/P" alone, in any case and with blanks around it, processes HotelParams again on an
        // existing database. Beside another switch, or as an unknown switch, it does not.
        QTest::newRow("/P") << "/P" << true;
        QTest::newRow("lower case, blanks") << "  /p " << true;
        QTest::newRow("beside another switch") << "/P /C" << false;
        QTest::newRow("unknown switch") << "/X" << false;
    }
    void switches()
    {
        QFETCH(QString, commandLine);
        QFETCH(bool, catalogue);
        TestEnv env;
        Start s;
        // The first run makes the database, so the run under test starts on an existing one, where
        // HotelParams are otherwise skipped.
        QVERIFY(s.Run().ok);
        end();
        const Global::StartReport r = s.Run(commandLine);
        QVERIFY(r.ok);
        QCOMPARE(r.splashTexts.contains(QStringLiteral("Processing HotelParams")), catalogue);
    }

    void databaseIsPlacedInTheDataFolder()
    {
        TestEnv env;
        Start s(false);
        // A hotel's database lying in the base folder is moved into the data folder; the file
        // left there is renamed, so that nobody opens it there again.
        const QString first = s.path(QString::fromLatin1(kDatabaseFileName));
        {
            // An earlier start in its own base folder makes a complete database, copied into s's
            // base folder as the loose file. The marker table proves it is this file that gDB then
            // opens, not a new one.
            Start earlier(false);
            QVERIFY(earlier.Run().ok);
            end();
            QVERIFY(QFile::copy(earlier.path(QStringLiteral("data/")) + QString::fromLatin1(kDatabaseFileName), first));
            auto db = Database::OpenSqlite(first);
            db->Execute(QStringLiteral("CREATE TABLE marker (x INTEGER)"));
        }
        QVERIFY(s.Run().ok);
        QVERIFY(!QFile::exists(first));
        // The original is renamed with ".verplaatst", not deleted, and the moved file becomes
        // gDatabasePath.
        QVERIFY(QFile::exists(first + QStringLiteral(".verplaatst")));
        QCOMPARE(gDatabasePath, s.path(QStringLiteral("data/")) + QString::fromLatin1(kDatabaseFileName));
        QVERIFY(gDB->TableExists(QStringLiteral("marker")));
        end();

        // A plain file "data" is removed and the data folder made in its place.
        Start t(false);
        // A plain file named "data" stands where the data folder belongs. The start must replace
        // it with a folder.
        QFile blocker(t.path(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(t.Run().ok);
        QVERIFY(QFileInfo(t.path(QStringLiteral("data"))).isDir());
        end();

        // A data folder without the database holds a new hotel (a first start that ended early
        // leaves it so).
        Start u(false);
        // An empty data folder. The start must make a new database in it, not fail because it
        // finds no file.
        QDir().mkpath(u.path(QStringLiteral("data")));
        env.ClearMessages();
        const Global::StartReport r = u.Run();
        QVERIFY2(r.ok, qPrintable(r.endMessage));
        QVERIFY(r.newDatabase);
        QVERIFY(QFile::exists(u.path(QStringLiteral("data/")) + QString::fromLatin1(kDatabaseFileName)));
        end();
    }

    // The database in the base folder is never moved from under another program or workstation
    // that has it open: the start uses it where it is, and both write into the one file. Once
    // nobody else has it open, a start moves it, with what was written meanwhile.
    void databaseOpenElsewhereStaysInTheBaseFolder_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("another connection has it open") << false;
        QTest::newRow("a workstation signed in") << true;
    }
    void databaseOpenElsewhereStaysInTheBaseFolder()
    {
        QFETCH(bool, signedIn);
        // Only an SQLite file lies in the base folder, so this test has no meaning on a server.
        if (TestDb::WantsPostgres())
            QSKIP("a server database lies in no folder");
        TestEnv env;
        Start s(false);
        const QString first = s.path(QString::fromLatin1(kDatabaseFileName));
        const QString moved = s.path(QStringLiteral("data/")) + QString::fromLatin1(kDatabaseFileName);
        {
            Start earlier(false);
            QVERIFY(earlier.Run().ok);
            end();
            QVERIFY(QFile::copy(earlier.path(QStringLiteral("data/")) + QString::fromLatin1(kDatabaseFileName), first));
        }
        // Kept open through the start, so the file is in use elsewhere. With signedIn, a session
        // row with a heartbeat 30 seconds old adds a workstation counted as signed in.
        std::unique_ptr<Database> other = Database::OpenSqlite(first);
        other->Execute(QStringLiteral("CREATE TABLE marker (x INTEGER)"));
        if (signedIn) {
            other->Insert(QStringLiteral("tblSessions"), {{QStringLiteral("Workstation"), QStringLiteral("ANDER")},
                                                          {QStringLiteral("Heartbeat"), DeskClock::Now(*other).addSecs(-30)}});
        }
        // Refused at once instead of after the wait for the lock.
        Database::SetLockHandler([](const DbError&, int) { return false; });
        Global::StartReport r = s.Run();
        Database::SetLockHandler({});
        QVERIFY2(r.ok, qPrintable(r.endMessage));
        QCOMPARE(gDatabasePath, first);
        // When the file cannot be moved, the data folder becomes the base folder itself.
        QCOMPARE(QDir(gDataPath), QDir(s.base.path()));
        QVERIFY(!QFile::exists(moved));
        // Both connections write the same file: each sees the other's row, 2 in all.
        other->Execute(QStringLiteral("INSERT INTO marker (x) VALUES (1)"));
        gDB->Execute(QStringLiteral("INSERT INTO marker (x) VALUES (2)"));
        QCOMPARE(other->Scalar(QStringLiteral("SELECT COUNT(*) FROM marker")).toInt(), 2);
        end();
        // Removing the session and closing the other connection leaves nobody else on the file, so
        // the next start moves it, markers included.
        other->Execute(QStringLiteral("DELETE FROM tblSessions WHERE Workstation = 'ANDER'"));
        other->Close();
        other.reset();

        r = s.Run();
        QVERIFY2(r.ok, qPrintable(r.endMessage));
        QCOMPARE(gDatabasePath, moved);
        QCOMPARE(gDB->Scalar(QStringLiteral("SELECT COUNT(*) FROM marker")).toInt(), 2);
        end();
    }

    // A base folder that cannot hold the single-copy lock is an error naming the folder, never
    // taken for another copy that runs.
    void unwritableBaseFolderEndsWithAMessage()
    {
        TestEnv env;
        QTemporaryDir dir;
        QFile file(QDir(dir.path()).filePath(QStringLiteral("bestand")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A path below a plain file, which can never be made into a folder.
        QStringList bases{QDir(dir.path()).filePath(QStringLiteral("bestand/TavoDierenHotel"))};
        // A read-only folder stops everyone but the superuser.
        if (::geteuid() != 0) {
            const QString readOnly = QDir(dir.path()).filePath(QStringLiteral("alleenlezen"));
            QDir().mkpath(readOnly);
            QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            bases << readOnly;
        }
        for (const QString& base : bases) {
            Start s;
            s.options.basePath = base;
            // Turned on so the start tries to take the single-copy lock in the unwritable base
            // folder.
            s.options.singleInstance = true;
            env.ClearMessages();
            const Global::StartReport r = s.Run();
            QVERIFY(!r.ok);
            // The failure must not be reported as another running copy. The end message names the
            // folder in native separators and is the only message shown.
            QVERIFY(!r.secondCopy);
            QVERIFY2(r.endMessage.contains(QDir::toNativeSeparators(base)), qPrintable(r.endMessage));
            QCOMPARE(env.Messages(), QStringList{r.endMessage});
            end();
        }
    }

    // A first start that ends at any step leaves no half-made hotel: the next start gives a
    // database equal to one made in one go.
    void interruptedFirstStartIsMadeWholeLater_data()
    {
        QTest::addColumn<QString>("point");
        QTest::newRow("after the tables") << "tables made";
        QTest::newRow("after the update records") << "updates recorded";
        QTest::newRow("before the file takes its name") << "database built";
    }
    void interruptedFirstStartIsMadeWholeLater()
    {
        QFETCH(QString, point);
        TestEnv env;
        // What one uninterrupted first start makes, the same for every row.
        static QStringList want;
        if (want.isEmpty()) {
            Start clean;
            QVERIFY(clean.Run().ok);
            want = summary(*gDB);
            end();
        }

        Start s;
        // Throwing at the named step stops the start there, as a crash at that moment would.
        s.options.reached = [point](const QString& at) {
            if (at == point)
                throw DbError(DbErr::Generic, QStringLiteral("onderbroken"));
        };
        // On a server the start never reaches "database built". In that row the run succeeds, so
        // broken.ok is true exactly when the step can't be reached.
        const bool reachable = !s.server || point != QLatin1String("database built");
        const Global::StartReport broken = s.Run();
        QCOMPARE(broken.ok, !reachable);
        const QString file = s.path(QStringLiteral("data/")) + QString::fromLatin1(kDatabaseFileName);
        // With SQLite nothing carries the database's final name after the stop.
        if (!s.server)
            QVERIFY(!QFile::exists(file));
        end();

        s.options.reached = {};
        // With the hook cleared, the next start must build a database whose summary equals the
        // clean one.
        const Global::StartReport again = s.Run();
        QVERIFY2(again.ok, qPrintable(again.endMessage));
        QVERIFY(again.newDatabase || !reachable);
        QCOMPARE(summary(*gDB), want);
        end();
    }

    // A base folder too full for the new database says so, naming the folder, and leaves no
    // partial file; a data folder that cannot be written is named as such, never called damaged.
    void fullOrLockedDataFolderIsSaidAsSuch()
    {
        TestEnv env;
        Start s(false);
        // Caps the SQLite file at four pages, so building the tables fails as it would on a full
        // disk.
        s.options.openDatabase = [](const QString& file) {
            std::unique_ptr<Database> db = Database::OpenSqlite(file);
            QSqlQuery(db->Handle()).exec(QStringLiteral("PRAGMA max_page_count = 4"));  // the disk is full after four pages
            return db;
        };
        env.ClearMessages();
        const Global::StartReport r = s.Run();
        QVERIFY(!r.ok);
        QVERIFY2(r.endMessage.contains(QStringLiteral("niet genoeg vrije ruimte")), qPrintable(r.endMessage));
        QVERIFY2(r.endMessage.contains(QDir::toNativeSeparators(s.path(QStringLiteral("data")))), qPrintable(r.endMessage));
        // No file starting with the database name is left, such as -wal or -journal files.
        QCOMPARE(QDir(s.path(QStringLiteral("data"))).entryList({QString::fromLatin1(kDatabaseFileName) + u'*'}, QDir::Files), QStringList());
        end();

        if (::geteuid() == 0)
            return;  // the superuser writes anywhere
        Start u(false);
        QVERIFY(u.Run().ok);
        end();
        const QString data = u.path(QStringLiteral("data"));
        // Read-only data folder for one run. Write permission is restored before any check, so a
        // failed check still leaves a folder that QTemporaryDir can remove.
        QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const Global::StartReport locked = u.Run();
        QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!locked.ok);
        QVERIFY2(locked.endMessage.contains(QStringLiteral("kan niet beschreven worden")), qPrintable(locked.endMessage));
        QVERIFY(locked.endMessage.contains(QDir::toNativeSeparators(data)));
        QVERIFY(!locked.endMessage.contains(QStringLiteral("beschadigd")));
        end();
    }

    // A first start stopped once the schema is whole, before the country list was read: a later
    // start still ends with the full list.
    void firstStartStoppedBeforeTheCountriesGetsThemLater()
    {
        TestEnv env;
        // QFINDTESTDATA locates the delivered CSV file. Its folder is passed as a folder the start
        // copies delivered files from.
        const QStringList delivered{QFileInfo(QFINDTESTDATA("../../resources/ISO3166CountryCodes.csv")).absolutePath()};
        Start s;
        s.options.deliveredFolders = delivered;
        // Stops the first start once the schema is whole. At that point the country list has not
        // been copied into the base folder.
        s.options.reached = [](const QString& at) {
            if (at == QLatin1String("schema whole"))
                throw DbError(DbErr::Generic, QStringLiteral("onderbroken"));
        };
        QVERIFY(!s.Run().ok);
        const QString list = s.path(QString::fromLatin1(modCountries::kCountryFile));
        QVERIFY(!QFile::exists(list));
        end();
        // The later start finds the table without its countries and offers the list again (the
        // update check then rebuilds the table from it).
        s.options.reached = {};
        const Global::StartReport again = s.Run();
        QVERIFY2(again.ok, qPrintable(again.endMessage));
        // The later start either offers the list file again, or has already filled the table (more
        // than 200 rows).
        QVERIFY(QFile::exists(list) || gDB->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries")).toLongLong() > 200);
        end();
    }

    // Workstations starting together on an empty server database: one makes the tables, the
    // others wait for it and find them.
    void startsTogetherMakeTheTablesOnce()
    {
        // Only a server can be started by several workstations at once on the same empty database.
        if (!TestDb::WantsPostgres())
            QSKIP("one SQLite file is made under a name of its own; the race is the server's");
        TestEnv env;
        TestDb::Fresh empty;
        std::atomic<int> made{0};
        QStringList errors;
        std::mutex guard;
        std::vector<std::thread> starts;
        for (int i = 0; i < 3; ++i) {
            // Three threads, each on its own connection. The schema lock, held for up to 60000,
            // lets only one of them make the tables. PrepareTables returns true only for the one
            // that made them.
            starts.emplace_back([&] {
                try {
                    std::unique_ptr<Database> db = empty.OpenAnother();
                    db->Dialect().LockSchema(*db, true, 60000);
                    if (mDbUpdate::PrepareTables(*db))
                        ++made;
                    db->Dialect().LockSchema(*db, false, 0);
                } catch (const DbError& e) {
                    // Errors from several threads are collected under the mutex, because
                    // QStringList is not thread-safe.
                    std::lock_guard<std::mutex> lock(guard);
                    errors << e.description;
                }
            });
        }
        for (std::thread& t : starts)
            t.join();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        // Exactly one thread made the tables, and update 200703.G is recorded once, not once per
        // thread.
        QCOMPARE(made.load(), 1);
        QVERIFY(empty.db().TableExists(QStringLiteral("tblReservations")));
        QCOMPARE(empty.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM dbUpdate WHERE id = '200703.G'")).toInt(), 1);
    }

    void settingsFileIsTheOwnersOnly()
    {
        TestEnv env;
        QSettings().setValue(QStringLiteral("Test/Key"), 1);
        QSettings().sync();
        // Widens the file to group and other read first, so ProtectSettingsFile has something to
        // take away.
        QFile::setPermissions(QSettings().fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        Global::ProtectSettingsFile();
        QCOMPARE(QFile(QSettings().fileName()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        // Later writes keep the mode.
        QSettings().setValue(QStringLiteral("Test/Key"), 2);
        QSettings().sync();
        QCOMPARE(QFile(QSettings().fileName()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }

    void unopenableDatabaseEndsTheStart()
    {
        TestEnv env;
        Start s;
        // Every open throws CannotOpen, so the start ends before it loads any updates.
        s.options.openDatabase = [](const QString&) -> std::unique_ptr<Database> {
            throw DbError(DbErr::CannotOpen, QStringLiteral("De database kan niet geopend worden."));
        };
        env.ClearMessages();
        const Global::StartReport r = s.Run();
        QVERIFY(!r.ok);
        QCOMPARE(Msg::History().value(0).title, QStringLiteral("CPro : InitApp"));
        // The text shown is the error's description after "3024: ", under the title "CPro :
        // InitApp".
        QCOMPARE(Msg::History().value(0).text, QStringLiteral("3024: De database kan niet geopend worden."));
        QVERIFY(!r.splashTexts.contains(QStringLiteral("LoadDbUpdates")));
    }

    void aloneRemovesWebLockAndPlaceholders()
    {
        TestEnv env;
        Start s;
        QVERIFY(s.Run().ok);
        Database& db = *gDB;
        // The customer and reservation checks run only when both tables exist in this schema.
        const bool haveData = db.TableExists(QStringLiteral("tblCustomers")) && db.TableExists(QStringLiteral("tblReservations"));
        // A WebLock held by another workstation. The first restart must keep it, the second must
        // remove it.
        db.Execute(QStringLiteral("INSERT INTO tblLocks (LockName, Workstation) VALUES ('WebLock', 'other')"));
        qint64 unused = 0, used = 0, kept = 0, single = 0, pair = 0;
        if (haveData) {
            auto customer = [&](const char* name) { return db.Insert(QStringLiteral("tblCustomers"), {{QStringLiteral("LastName"), QString::fromLatin1(name)}}); };
            auto reservation = [&](qint64 cust, int connect) {
                return db.Insert(QStringLiteral("tblReservations"), {{QStringLiteral("CustID"), cust}, {QStringLiteral("ConnectID"), connect}});
            };
            // Two placeholder customers named "nieuw gast": "unused" has no reservation, "used"
            // has one. "single" is a reservation alone under ConnectID 5, and "pair" shares
            // ConnectID 7 with another reservation.
            unused = customer("nieuw gast");
            used = customer("nieuw gast");
            kept = customer("Peeters");
            single = reservation(used, 5);
            pair = reservation(kept, 7);
            reservation(kept, 7);
        }
        // A fresh heartbeat from "other" makes the next start not alone, so it touches nothing.
        gDB->Insert(QStringLiteral("tblSessions"), {{QStringLiteral("Workstation"), QStringLiteral("other")}, {QStringLiteral("Heartbeat"), DeskClock::Now(*gDB)}});
        end();

        // Another workstation with a fresh heartbeat: nothing is touched.
        Global::StartReport r = s.Run();
        QVERIFY(r.ok);
        QVERIFY(!r.onlyUser);
        QVERIFY(!r.webLockRemoved);
        QVERIFY(WebLock::Exists(*gDB));
        // Moves the heartbeat 60 seconds before the freshness limit, so the next start counts it
        // as stale and sees itself as alone.
        gDB->Execute(QStringLiteral("UPDATE tblSessions SET Heartbeat = :old WHERE Workstation = 'other'"),
                     {{QStringLiteral(":old"), DeskClock::FreshSince(*gDB, Sessions::kStaleSeconds).addSecs(-60)}});
        end();

        // Its heartbeat went stale: alone again.
        r = s.Run();
        QVERIFY(r.onlyUser);
        QVERIFY(r.webLockRemoved);
        QVERIFY(r.splashTexts.contains(QStringLiteral("WebLock removed")));
        QVERIFY(!WebLock::Exists(*gDB));
        if (haveData) {
            auto n = [](const QString& sql, qint64 id) { return gDB->Scalar(sql, {{QStringLiteral(":i"), id}}).toInt(); };
            // Alone, the start removes the unused placeholder and keeps the used one and the named
            // customer. It sets a lone ConnectID to 0 and leaves the pair's 7.
            QCOMPARE(n(QStringLiteral("SELECT COUNT(*) FROM tblCustomers WHERE ID = :i"), unused), 0);
            QCOMPARE(n(QStringLiteral("SELECT COUNT(*) FROM tblCustomers WHERE ID = :i"), used), 1);
            QCOMPARE(n(QStringLiteral("SELECT COUNT(*) FROM tblCustomers WHERE ID = :i"), kept), 1);
            QCOMPARE(n(QStringLiteral("SELECT ConnectID FROM tblReservations WHERE ID = :i"), single), 0);
            QCOMPARE(n(QStringLiteral("SELECT ConnectID FROM tblReservations WHERE ID = :i"), pair), 7);
        }
    }

    void showObjectOpensViewsByKey()
    {
        TestEnv env;
        Start s;
        QVERIFY(s.Run().ok);
        IMainWindow* w = gApp->MainForm();
        // Opening the prices view also clears gAutoBoardHeight, which the first start had set.
        gApp->ShowObject(QStringLiteral("PRICES"));
        QVERIFY(!gAutoBoardHeight);
        QVERIFY(w->HasView(QString::fromLatin1(MainViews::kPrices)));
        gApp->ShowObject(QStringLiteral("METHODS"));
        QVERIFY(w->HasView(QString::fromLatin1(MainViews::kPayMethods)));
        gApp->ShowObject(QStringLiteral("reservation"));  // keys are exact
        QVERIFY(!w->HasView(QString::fromLatin1(MainViews::kReservation)));
        gApp->ShowObject(QStringLiteral("RESERVATION"));
        // The reservation view is found through the IMainWidget interface. Its placeholder label
        // shows the view opened with a reservation title.
        QWidget* res = dynamic_cast<IMainWidget*>(w)->FindView(QString::fromLatin1(MainViews::kReservation));
        QVERIFY(res);
        QVERIFY(res->findChild<QLabel*>(QStringLiteral("lblPlaceholder"))->text().startsWith(QStringLiteral("Reservatie")));
        // Logging out closes the reservation view.
        gApp->LogOutApp();
        QVERIFY(!w->HasView(QString::fromLatin1(MainViews::kReservation)));
    }

    void shutdownCommitsOpenLevels()
    {
        TestEnv env;
        Start s;
        QVERIFY(s.Run().ok);
        // Two nested transaction levels, each with an uncommitted change.
        gDB->BeginTrans();
        gDB->Execute(QStringLiteral("UPDATE tblParams SET paramValue = '42' WHERE paramName = 'ADVANCE'"));
        gDB->BeginTrans();
        gDB->Execute(QStringLiteral("UPDATE tblParams SET paramValue = '11' WHERE paramName = 'CADEAU_TIME'"));
        QCOMPARE(gTransLevel, 2);
        // Quitting must commit both levels, not roll them back: the restart finds 42 and 11. The
        // database and app globals are cleared.
        gApp->Quit();  // closing the main window runs the shutdown
        QCOMPARE(gTransLevel, 0);
        QVERIFY(!gDB);
        QVERIFY(!gApp);
        QVERIFY(s.Run().ok);
        QCOMPARE(gDB->Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = 'ADVANCE'")).toString(), QStringLiteral("42"));
        QCOMPARE(gDB->Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = 'CADEAU_TIME'")).toString(), QStringLiteral("11"));
    }

    // Closing with the compaction asked: the copy into the backup folder is taken online (the
    // write-ahead log included) and checked, and only when the compaction can go ahead; a copy
    // that fails says why and leaves the database as it was.
    void compactionAtCloseCopiesFirst_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("nothing in the way") << "";
        QTest::newRow("another workstation is in") << "workstation";
        QTest::newRow("another connection holds the file") << "connection";
        QTest::newRow("the backup folder is a file") << "folder is a file";
        QTest::newRow("the backup folder is read-only") << "read-only folder";
    }
    void compactionAtCloseCopiesFirst()
    {
        // Compaction is done only on an SQLite file.
        if (TestDb::WantsPostgres())
            QSKIP("a server database is never compacted here");
        QFETCH(QString, obstacle);
        if (obstacle == QLatin1String("read-only folder") && ::geteuid() == 0)
            QSKIP("the superuser writes anywhere");
        TestEnv env(false);
        LoggedHotel hotel;
        QTemporaryDir backups;
        QString folder = backups.path();
        // A copy of an earlier compaction stays; the new one takes the next free name.
        QFile earlier(QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName)));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("oud");
        earlier.close();
        std::unique_ptr<Database> other;
        // A session row with a heartbeat 30 seconds old. The connection is closed, so only the row
        // stands in the way.
        if (obstacle == QLatin1String("workstation")) {
            other = Database::OpenSqlite(hotel.path);
            other->Execute(QStringLiteral("INSERT INTO tblSessions (Workstation, Heartbeat) VALUES ('ANDER', :pNow)"),
                           {{QStringLiteral(":pNow"), DeskClock::Now(*other).addSecs(-30)}});
            other->Close();
            other.reset();
        } else if (obstacle == QLatin1String("connection")) {
            // This connection stays open until after the unload, and the lock handler refuses at
            // once.
            other = Database::OpenSqlite(hotel.path);
            // Refused at once instead of after the wait for the lock.
            Database::SetLockHandler([](const DbError&, int) { return false; });
        } else if (obstacle == QLatin1String("folder is a file")) {
            folder = QDir(backups.path()).filePath(QStringLiteral("bestand"));
            // A plain file where the backup folder should be.
            QFile(folder).open(QIODevice::WriteOnly);
        } else if (obstacle == QLatin1String("read-only folder")) {
            folder = QDir(backups.path()).filePath(QStringLiteral("alleenlezen"));
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        // The shutdown hooks are saved, the program's own compaction hooks are registered for this
        // one unload, and the saved hooks are put back after it.
        const Global::ShutdownHooks hooks = Global::LifeHooks();
        mDbUpdate::RegisterStartHooks();  // the program's own compaction
        QSettings().setValue(QString::fromLatin1(modBackup::kFolderSetting), folder);
        // No start ran, so the unload is pointed at the logged hotel file directly.
        gDatabasePath = hotel.path;
        env.ClearMessages();

        CompactingMain mainWindow;
        // Unloading with this window runs the close path with the compaction requested.
        Global::Unload(&mainWindow);

        Global::LifeHooks() = hooks;
        Database::SetLockHandler({});
        QSettings().remove(QString::fromLatin1(modBackup::kFolderSetting));
        if (other)
            other->Close();
        const QStringList messages = env.Messages();
        // Each case shows exactly one message, success or failure.
        QCOMPARE(messages.size(), 1);
        const QString copy = QDir(backups.path()).filePath(QStringLiteral("TavoDierenHotel (2).db"));
        if (obstacle.isEmpty()) {
            QCOMPARE(messages.first(), QString::fromLatin1(modBackup::kMsgCompacted));
            // The copy holds 350 rows, including the 100 that were only in the log, and the hotel
            // itself is compacted to 0 free pages.
            QCOMPARE(LoggedHotel::rowsAndFreePages(copy).first, 350);
            QCOMPARE(LoggedHotel::rowsAndFreePages(hotel.path), qMakePair(350, 0));
        } else {
            QVERIFY(!QFile::exists(copy));
            if (obstacle == QLatin1String("workstation"))
                QCOMPARE(messages.first(), QStringLiteral("3008: De databank is nog geopend op een andere computer."));
            else if (obstacle == QLatin1String("connection"))
                QCOMPARE(messages.first(), QStringLiteral("3008: De databank is nog geopend op een andere computer.\nTechnische melding: 3260: ")
                                               + QString::fromUtf8(Database::kLockWaitOver));
            else
                QVERIFY2(messages.first().startsWith(QString::fromLatin1(modBackup::kMsgBackupFailed) + QLatin1Char('\n'))
                             && messages.first().size() > int(qstrlen(modBackup::kMsgBackupFailed)) + 1,
                         qPrintable(messages.first()));
            const QPair<int, int> kept = LoggedHotel::rowsAndFreePages(hotel.path);
            QCOMPARE(kept.first, 350);
            // A failed copy stops the compaction: the hotel keeps all its rows and its free pages.
            QVERIFY(kept.second > 0);  // not compacted
        }
        QCOMPARE(earlier.open(QIODevice::ReadOnly) ? earlier.readAll() : QByteArray(), QByteArray("oud"));
        QVERIFY(leftovers(backups.path()).isEmpty());
        QVERIFY(leftovers(hotel.dir.path()).isEmpty());
        if (QFileInfo(folder).isDir())
            QVERIFY(leftovers(folder).isEmpty());
        // Makes the folder writable again so the temporary folders can be removed.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void secondCopyRaisesTheFirst()
    {
        // The program built beside the tests. The test is skipped when it is missing.
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../app/tavodierenhotel"));
        if (!QFileInfo(program).isExecutable())
            QSKIP("the program is not built");
        QTemporaryDir home;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // A temporary home and config folder, the offscreen platform and SQLite, so both copies
        // share one lock file.
        e.insert(QStringLiteral("TAVO_HOME"), home.path());
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home.path()).filePath(QStringLiteral("config")));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("TAVO_DB_ENGINE"), QStringLiteral("sqlite"));
        QProcess first;
        first.setProcessEnvironment(e);
        first.start(program, {});
        QVERIFY(first.waitForStarted());
        QLockFile probe(QDir(home.path()).filePath(QStringLiteral("TavoDierenHotel.lock")));
        qint64 pid = 0;
        QString host, app;
        // Waits until the lock file in the home folder names the first process as its owner.
        QTRY_VERIFY_WITH_TIMEOUT(probe.getLockInfo(&pid, &host, &app) && pid == first.processId(), 30000);
        QTest::qWait(500);  // let it start listening

        QProcess second;
        second.setProcessEnvironment(e);
        second.start(program, {});
        // The second copy must end on its own, normally and with exit code 0, while the first
        // keeps running.
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished(10000);
    }
};

QTEST_MAIN(GlobalMainTest)
#include "GlobalMain_test.moc"
