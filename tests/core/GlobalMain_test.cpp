#include "core/app/CPro.h"
#include "core/util/Clock.h"
#include "core/app/MessageService.h"
#include "core/db/DbConfig.h"
#include "core/app/GlobalMain.h"
#include "core/app/Globals.h"
#include "core/app/MainViews.h"
#include "core/db/Schema.h"
#include "tests/support/TestDb.h"

#include <QLockFile>
#include <QProcess>

namespace {
// Start-up options against a base folder; the database is the engine's fresh one for this run.
struct Start {
    QTemporaryDir base;
    std::unique_ptr<TestDb::Fresh> server;
    Global::StartOptions options;

    explicit Start(bool serverEngine = TestDb::WantsPostgres())
    {
        options.basePath = base.path();
        options.showSplash = false;
        options.singleInstance = false;
        if (serverEngine) {
            server = std::make_unique<TestDb::Fresh>();
            options.dialect = &SqlDialect::Postgres();
            TestDb::Fresh* s = server.get();
            options.openDatabase = [s](const QString&) { return s->OpenAnother(); };
        } else {
            options.openDatabase = [](const QString& file) { return Database::OpenSqlite(file); };
        }
    }
    QString path(const QString& rel) const { return QDir(base.path()).filePath(rel); }
    Global::StartReport Run(const QString& commandLine = QString())
    {
        options.commandLine = commandLine;
        return Global::RunStartup(options);
    }
};

void end()
{
    if (gDB)
        Global::QueryUnload(true);
    Global::EndProgram();
}
}

class GlobalMainTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        QStandardPaths::setTestModeEnabled(true);
    }
    void cleanup() { end(); }

    void newThenExistingDatabase()
    {
        TestEnv env;  // declarations, clock and answered messages
        Start s;
        s.options.showSplash = true;
        Global::StartReport r = s.Run();
        QVERIFY2(r.ok, qPrintable(r.endMessage));
        QVERIFY(r.newDatabase);
        QVERIFY(r.onlyUser);
        const QStringList expected = {QStringLiteral("Locating Database"), QStringLiteral("Relocating Database"), QStringLiteral("Create Xml-folder"),
                                      QStringLiteral("Opening Database"), QStringLiteral("LoadDbUpdates")};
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
        QVERIFY(gDB->Scalar(QStringLiteral("SELECT COUNT(*) FROM dbUpdate WHERE id = '200703.G' AND state = 'ok'")).toInt() == 1);
        QCOMPARE(gDB->Scalar(QStringLiteral("SELECT state FROM dbUpdate WHERE id = 'params'")).toString(), AppVersion::Text());
        QCOMPARE(gDB->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblHotelParams")).toInt(), 39);
        QVERIFY(gApp && gApp->MainForm());
        QCOMPARE(gApp->MainForm()->StatusPanel(QStringLiteral("APP")), QStringLiteral(" Versie ") + AppVersion::Text() + QLatin1Char(' '));
        QVERIFY(gApp->MainForm()->FindView(QString::fromLatin1(MainViews::kReports)));
        QVERIFY(gAutoBoardHeight);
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
        // A database lying in the base folder is copied into the data folder and stays where it was.
        const QString first = s.path(QString::fromLatin1(kDatabaseFileName));
        {
            auto db = Database::OpenSqlite(first);
            db->Execute(QStringLiteral("CREATE TABLE marker (x INTEGER)"));
        }
        QVERIFY(s.Run().ok);
        QVERIFY(QFile::exists(first));
        QCOMPARE(gDatabasePath, s.path(QStringLiteral("data/")) + QString::fromLatin1(kDatabaseFileName));
        QVERIFY(gDB->TableExists(QStringLiteral("marker")));
        end();

        // A plain file "data" is removed and the data folder made in its place.
        Start t(false);
        QFile blocker(t.path(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(t.Run().ok);
        QVERIFY(QFileInfo(t.path(QStringLiteral("data"))).isDir());
        end();

        // A data folder without the database: "<path> niet gevonden", and the program ends.
        Start u(false);
        QDir().mkpath(u.path(QStringLiteral("data")));
        env.ClearMessages();
        const Global::StartReport r = u.Run();
        QVERIFY(!r.ok);
        const QString missing = QDir::toNativeSeparators(u.path(QStringLiteral("data/")) + QString::fromLatin1(kDatabaseFileName));
        QCOMPARE(env.Messages(), QStringList{missing + QStringLiteral(" niet gevonden")});
        QVERIFY(!gDB);
        QVERIFY(!QFile::exists(u.path(QStringLiteral("data/")) + QString::fromLatin1(kDatabaseFileName)));
    }

    void unopenableDatabaseEndsTheStart()
    {
        TestEnv env;
        Start s;
        s.options.openDatabase = [](const QString&) -> std::unique_ptr<Database> {
            throw DbError(DbErr::CannotOpen, QStringLiteral("De database kan niet geopend worden."));
        };
        env.ClearMessages();
        const Global::StartReport r = s.Run();
        QVERIFY(!r.ok);
        QCOMPARE(Msg::History().value(0).title, QStringLiteral("CPro : InitApp"));
        QCOMPARE(Msg::History().value(0).text, QStringLiteral("3024: De database kan niet geopend worden."));
        QVERIFY(!r.splashTexts.contains(QStringLiteral("LoadDbUpdates")));
    }

    void aloneRemovesWebLockAndPlaceholders()
    {
        TestEnv env;
        Start s;
        QVERIFY(s.Run().ok);
        Database& db = *gDB;
        const bool haveData = db.TableExists(QStringLiteral("tblCustomers")) && db.TableExists(QStringLiteral("tblReservations"));
        db.Execute(QStringLiteral("INSERT INTO tblLocks (LockName, Workstation) VALUES ('WebLock', 'other')"));
        qint64 unused = 0, used = 0, kept = 0, single = 0, pair = 0;
        if (haveData) {
            auto customer = [&](const char* name) { return db.Insert(QStringLiteral("tblCustomers"), {{QStringLiteral("LastName"), QString::fromLatin1(name)}}); };
            auto reservation = [&](qint64 cust, int connect) {
                return db.Insert(QStringLiteral("tblReservations"), {{QStringLiteral("CustID"), cust}, {QStringLiteral("ConnectID"), connect}});
            };
            unused = customer("nieuw gast");
            used = customer("nieuw gast");
            kept = customer("Peeters");
            single = reservation(used, 5);
            pair = reservation(kept, 7);
            reservation(kept, 7);
        }
        gDB->Insert(QStringLiteral("tblSessions"), {{QStringLiteral("Workstation"), QStringLiteral("other")}, {QStringLiteral("Heartbeat"), Clock::Now()}});
        end();

        // Another workstation with a fresh heartbeat: nothing is touched.
        Global::StartReport r = s.Run();
        QVERIFY(r.ok);
        QVERIFY(!r.onlyUser);
        QVERIFY(!r.webLockRemoved);
        QVERIFY(WebLock::Exists(*gDB));
        gDB->Execute(QStringLiteral("UPDATE tblSessions SET Heartbeat = :old WHERE Workstation = 'other'"),
                     {{QStringLiteral(":old"), Clock::Now().addSecs(-Sessions::kStaleSeconds - 60)}});
        end();

        // Its heartbeat went stale: alone again.
        r = s.Run();
        QVERIFY(r.onlyUser);
        QVERIFY(r.webLockRemoved);
        QVERIFY(r.splashTexts.contains(QStringLiteral("WebLock removed")));
        QVERIFY(!WebLock::Exists(*gDB));
        if (haveData) {
            auto n = [](const QString& sql, qint64 id) { return gDB->Scalar(sql, {{QStringLiteral(":i"), id}}).toInt(); };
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
        gApp->ShowObject(QStringLiteral("PRICES"));
        QVERIFY(!gAutoBoardHeight);
        QVERIFY(w->FindView(QString::fromLatin1(MainViews::kPrices)));
        gApp->ShowObject(QStringLiteral("reservation"));  // keys are exact
        QVERIFY(!w->FindView(QString::fromLatin1(MainViews::kReservation)));
        gApp->ShowObject(QStringLiteral("RESERVATION"));
        QWidget* res = w->FindView(QString::fromLatin1(MainViews::kReservation));
        QVERIFY(res);
        QVERIFY(res->findChild<QLabel*>(QStringLiteral("lblPlaceholder"))->text().contains(QStringLiteral("frmRes")));
        gApp->LogOutApp();
        QVERIFY(!w->FindView(QString::fromLatin1(MainViews::kReservation)));
    }

    void shutdownCommitsOpenLevels()
    {
        TestEnv env;
        Start s;
        QVERIFY(s.Run().ok);
        gDB->BeginTrans();
        gDB->Execute(QStringLiteral("UPDATE tblParams SET paramValue = '42' WHERE paramName = 'ADVANCE'"));
        gDB->BeginTrans();
        gDB->Execute(QStringLiteral("UPDATE tblParams SET paramValue = '11' WHERE paramName = 'CADEAU_TIME'"));
        QCOMPARE(gTransLevel, 2);
        gApp->Quit();  // closing the main window runs the shutdown
        QCOMPARE(gTransLevel, 0);
        QVERIFY(!gDB);
        QVERIFY(!gApp);
        QVERIFY(s.Run().ok);
        QCOMPARE(gDB->Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = 'ADVANCE'")).toString(), QStringLiteral("42"));
        QCOMPARE(gDB->Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = 'CADEAU_TIME'")).toString(), QStringLiteral("11"));
    }

    void secondCopyRaisesTheFirst()
    {
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../app/tavodierenhotel"));
        if (!QFileInfo(program).isExecutable())
            QSKIP("the program is not built");
        QTemporaryDir home;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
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
        QTRY_VERIFY_WITH_TIMEOUT(probe.getLockInfo(&pid, &host, &app) && pid == first.processId(), 30000);
        QTest::qWait(500);  // let it start listening

        QProcess second;
        second.setProcessEnvironment(e);
        second.start(program, {});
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
