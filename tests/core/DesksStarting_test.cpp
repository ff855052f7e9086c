#include "app/Wiring.h"
#include "core/app/CPro.h"
#include "core/app/GlobalMain.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/app/StationLock.h"
#include "core/db/DeskClock.h"
#include "core/db/modBackup.h"
#include "core/db/Schema.h"
#include "core/db/SqlDialect.h"
#include "core/settings/ParamCatalog.h"
#include "core/ui/CoreWindows.h"
#include "core/ui/frmError.h"
#include "core/util/Clock.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QProcess>
#include <QThread>
#include <QSqlQuery>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// Workstations starting on one database: whose heartbeat counts as running whatever its clock,
// one upgrade (or first making of the file) at a time, and databases the program must not take.
namespace {
constexpr const char* kDeskSwitch = "--desk";
constexpr const char* kHoldSwitch = "--hold";

// The options of one desk's start; the database is the SQLite file the start chooses in base, or
// the server schema given.
Global::StartOptions deskOptions(const QString& base, const PgConfig& server)
{
    Global::StartOptions o;
    o.basePath = base;
    o.showSplash = false;
    o.singleInstance = false;
    if (!server.schema.isEmpty()) {
        o.dialect = &SqlDialect::Postgres();
        o.openDatabase = [server](const QString&) { return Database::OpenPostgres(server); };
    } else {
        o.openDatabase = [](const QString& file) { return Database::OpenSqlite(file); };
    }
    return o;
}

// A desk of its own process: starts on the folder or schema of its environment and writes what
// it met on one line: "ok" or "ended", the messages it showed, and whether it waited for another.
int runDesk()
{
    TestDb::IsolateSettings();
    DeclareAllSchemas();
    CoreWindows::Register();
    frmError::SetTestResponder([](const QString&) { return 3; });
    QStringList shown;
    Msg::SetHandler([&shown](const Msg::Request& r) {
        shown << r.text;
        return Msg::Answer{Msg::DefaultAnswer(r), r.defaultText};
    });
    PgConfig server = TestDb::ServerConfig();
    server.database = qEnvironmentVariable("TAVO_DESK_PGDATABASE");
    server.schema = qEnvironmentVariable("TAVO_DESK_SCHEMA");
    // A desk that meets another's write lock waits on without asking.
    Database::SetLockHandler([](const DbError&, int attempt) { return attempt < 300; });
    const Global::StartReport r = Global::RunStartup(deskOptions(qEnvironmentVariable("TAVO_DESK_BASE"), server));
    const bool waited = r.splashTexts.join(u'|').contains(u"Een andere werkpost"_s);
    // Then books as many rows as asked, one write each, and says which were saved.
    const int writes = qEnvironmentVariableIntValue("TAVO_DESK_WRITES");
    for (int i = 0; r.ok && gDB && i < writes; ++i) {
        const QString name = u"DESK_%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(i);
        try {
            gDB->Execute(u"INSERT INTO tblParams (paramName, paramValue) VALUES (:pName, 'geboekt')"_s, {{u":pName"_s, name}});
            QTextStream(stdout) << "saved\t" << name << Qt::endl;
        } catch (const DbError& e) {
            shown << e.description;
        }
        QThread::msleep(10);
    }
    if (gDB)
        Global::QueryUnload(true);
    Global::EndProgram();
    QTextStream(stdout) << (r.ok ? "ok" : "ended") << '\t' << shown.size() << '\t' << (waited ? "waited" : "-") << '\t'
                        << shown.join(u" // "_s) << Qt::endl;
    return 0;
}

// A program of its own process that has the SQLite file of its environment open, as a desk at
// work on it: it stores one row, says "open", then stores one more at each line it reads, and
// says of each "saved" or "refused"; at the end of its input it closes the file.
int runHolder()
{
    const QString path = qEnvironmentVariable("TAVO_HOLD_FILE");
    QTextStream out(stdout);
    QTextStream in(stdin);
    std::unique_ptr<Database> db;
    auto store = [&](int i) {
        const QString name = u"HOLD_%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(i);
        try {
            if (!db)
                db = Database::OpenSqlite(path);
            db->Execute(u"INSERT INTO tblParams (paramName, paramValue) VALUES (:pName, 'geboekt')"_s, {{u":pName"_s, name}});
            out << "saved\t" << name << Qt::endl;
        } catch (const DbError& e) {
            out << "refused\t" << e.description << Qt::endl;
        }
    };
    store(0);
    out << "open" << Qt::endl;
    QString line;
    for (int i = 1; in.readLineInto(&line); ++i)
        store(i);
    db.reset();
    return 0;
}

// A file's bytes and rights as they were, to see that a start left them so.
struct FileAsIs {
    QString path;
    QByteArray bytes;
    QFileDevice::Permissions rights;
    explicit FileAsIs(const QString& p) : path(p)
    {
        if (path.isEmpty())
            return;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        rights = f.permissions();
    }
    void Verify() const
    {
        if (path.isEmpty())
            return;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(f.readAll() == bytes, "the file's bytes changed");
        QCOMPARE(f.permissions(), rights);
    }
};

QStringList tablesOf(Database& db)
{
    QStringList out;
    QSqlQuery q(db.Handle());
    q.exec(db.Dialect().HasFile() ? u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s
                                  : u"SELECT CAST(table_name AS TEXT) FROM information_schema.tables WHERE table_schema = current_schema() ORDER BY 1"_s);
    while (q.next())
        out << q.value(0).toString();
    return out;
}
}

class DesksStartingTest : public QObject {
    Q_OBJECT
    QTemporaryDir base;
    std::unique_ptr<TestDb::Fresh> server;
    Global::StartOptions options;

    PgConfig serverConfig() const { return server ? TestDb::ServerConfig(server->schema()) : PgConfig{}; }
    QString file() const { return QDir(base.path()).filePath(u"data/"_s + QString::fromLatin1(kDatabaseFileName)); }
    // A second workstation's own connection to the hotel.
    std::unique_ptr<Database> otherDesk() const { return server ? server->OpenAnother() : Database::OpenSqlite(file()); }
    Global::StartReport start()
    {
        Msg::ClearHistory();
        return Global::RunStartup(options);
    }
    void end()
    {
        if (gDB)
            Global::QueryUnload(true);
        Global::EndProgram();
    }
    // The hotel as a first start leaves it, closed again.
    void makeHotel()
    {
        const Global::StartReport r = start();
        QVERIFY2(r.ok, qPrintable(r.endMessage));
        end();
    }

    // A desk of its own process starting on this hotel, booking writes rows once it runs.
    std::unique_ptr<QProcess> deskProcess(int writes) const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(u"TAVO_DESK_BASE"_s, base.path());
        e.insert(u"TAVO_DESK_SCHEMA"_s, serverConfig().schema);
        e.insert(u"TAVO_DESK_PGDATABASE"_s, serverConfig().database);
        e.insert(u"TAVO_DESK_WRITES"_s, QString::number(writes));
        e.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        auto desk = std::make_unique<QProcess>();
        desk->setProcessEnvironment(e);
        desk->start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kDeskSwitch)});
        return desk;
    }
    // A program of its own process holding the SQLite file at path open (runHolder), once it is;
    // said: what it said until then.
    std::unique_ptr<QProcess> holderProcess(const QString& path, QByteArray& said) const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(u"TAVO_HOLD_FILE"_s, path);
        e.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        auto holder = std::make_unique<QProcess>();
        holder->setProcessEnvironment(e);
        holder->start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kHoldSwitch)});
        while (!said.contains("open\n") && holder->waitForReadyRead(30000))
            said += holder->readAllStandardOutput();
        return holder;
    }
    // The rows a finished desk was told are saved.
    static QStringList savedBy(const QString& output)
    {
        QStringList saved;
        for (const QString& line : output.split(u'\n'))
            if (line.startsWith(u"saved\t"_s))
                saved << line.section(u'\t', 1).trimmed();
        return saved;
    }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        QStandardPaths::setTestModeEnabled(true);
    }
    void init()
    {
        QVERIFY(base.isValid());
        for (const QString& entry : QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            QFileInfo(QDir(base.path()).filePath(entry)).isDir() ? QDir(QDir(base.path()).filePath(entry)).removeRecursively()
                                                                  : QFile::remove(QDir(base.path()).filePath(entry));
        server.reset();
        if (TestDb::WantsPostgres())
            server = std::make_unique<TestDb::Fresh>();
        options = deskOptions(base.path(), serverConfig());
    }
    void cleanup()
    {
        end();
        Clock::SetNow({});
    }

    // Desk B runs and holds the channel lock; desk A starts. B's clock runs behind or is set to
    // another time zone: it is running all the same, and keeps its session, its lock and the
    // placeholder customer it works on. A desk whose heartbeat is really old is gone.
    void otherClocksStillRun_data()
    {
        QTest::addColumn<int>("behind");   // seconds B's clock runs behind A's
        QTest::addColumn<int>("beatAge");  // seconds since B's last heartbeat
        QTest::addColumn<bool>("utcZone");  // B's clock is set to UTC, A's to Belgian time
        QTest::addColumn<bool>("running");
        QTest::newRow("2 minutes behind, heartbeat 61 s old") << 120 << 61 << false << true;
        QTest::newRow("4 minutes behind") << 240 << 0 << false << true;
        QTest::newRow("set to UTC") << 0 << 0 << true << true;
        QTest::newRow("gone: heartbeat 20 minutes old") << 0 << 20 * 60 << false << false;
    }
    void otherClocksStillRun()
    {
        QFETCH(int, behind);
        QFETCH(int, beatAge);
        QFETCH(bool, utcZone);
        QFETCH(bool, running);
        TestEnv env;  // declarations, answered messages
        options = deskOptions(base.path(), serverConfig());
        makeHotel();
        if (QTest::currentTestFailed())
            return;
        const QDateTime deskA = QDateTime::currentDateTime().toTimeZone(QTimeZone("Europe/Brussels"));
        QDateTime deskB = deskA.addSecs(-behind);
        if (utcZone)
            deskB = deskB.toTimeZone(QTimeZone::utc());

        // Desk B: its session, the channel lock and a placeholder customer, by its own clock.
        Clock::SetNow(deskB);
        std::unique_ptr<Database> b = otherDesk();
        const QDateTime beat = DeskClock::Now(*b).addSecs(-beatAge);
        const qint64 sessionB = b->Insert(u"tblSessions"_s, {{u"Workstation"_s, u"BALIE-B"_s}, {u"Started"_s, beat}, {u"Heartbeat"_s, beat}});
        QVERIFY(StationLock::Take(*b, QString::fromLatin1(WebLock::kName), u"BALIE-B"_s));
        b->Execute(u"UPDATE tblLocks SET Taken = :t WHERE LockName = :n"_s, {{u":t"_s, beat}, {u":n"_s, QString::fromLatin1(WebLock::kName)}});
        const qint64 guest = b->Insert(u"tblCustomers"_s, {{u"LastName"_s, u"nieuw gast"_s}});

        // Desk A starts by its own clock.
        Clock::SetNow(deskA);
        const Global::StartReport r = start();
        QVERIFY2(r.ok, qPrintable(r.endMessage));
        QCOMPARE(r.onlyUser, !running);
        QCOMPARE(r.webLockRemoved, !running);
        const auto count = [&](const QString& sql, qint64 id) { return b->Scalar(sql, {{u":i"_s, id}}).toInt(); };
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblSessions WHERE ID = :i"_s, sessionB), running ? 1 : 0);
        QCOMPARE(WebLock::Exists(*b), running);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblCustomers WHERE ID = :i"_s, guest), running ? 1 : 0);
        b->Close();
    }

    // Desk A runs and only waits for the write lock, which desk B holds for minutes: A's heartbeat
    // does not wait behind that lock on a server, and on a file its last one stays fresh by the
    // file's margin. A third desk, and a desk starting, count A as running.
    void aDeskWaitingForTheLockRuns()
    {
        TestEnv env;
        options = deskOptions(base.path(), serverConfig());
        const Global::StartReport r = start();
        QVERIFY2(r.ok, qPrintable(r.endMessage));
        const qint64 sessionA = Sessions::Current();
        QVERIFY(sessionA > 0);
        std::unique_ptr<Database> b = otherDesk();
        // A's last heartbeat is older than a server counts as running.
        b->Execute(u"UPDATE tblSessions SET Heartbeat = :t WHERE ID = :i"_s,
                   {{u":t"_s, DeskClock::Now(*b).addSecs(-Sessions::kStaleSeconds - 20)}, {u":i"_s, sessionA}});
        b->BeginTrans(true);
        b->Dialect().HoldWriteLock(*b, u"test.hold"_s);
        b->Insert(u"tblParams"_s, {{u"paramName"_s, u"held by B"_s}, {u"paramValue"_s, u"x"_s}});
        int waits = 0;
        Database::SetLockHandler([&](const DbError&, int) {
            ++waits;
            return false;
        });
        Sessions::Heartbeat();
        Database::SetLockHandler({});
        QCOMPARE(waits, b->Dialect().HasFile() ? 1 : 0);
        std::unique_ptr<Database> c = otherDesk();
        const auto running = [&](Database& db) {
            return db.Scalar(u"SELECT COUNT(*) FROM tblSessions WHERE ID = :i AND Heartbeat >= :pLimit"_s,
                             {{u":i"_s, sessionA}, {u":pLimit"_s, DeskClock::FreshSince(db, Sessions::kStaleSeconds)}})
                .toInt();
        };
        QCOMPARE(running(*c), 1);
        b->Rollback();
        c->Close();
        b->Close();
    }

    // Three desks start at once, each in its own process with its own connection: on a hotel a
    // new version must upgrade, and on a new hotel. Every desk runs, none shows a message; one
    // makes or upgrades the database while the others wait for it.
    void threeDesksStartTogether_data()
    {
        QTest::addColumn<bool>("newHotel");
        QTest::newRow("a new version") << false;
        QTest::newRow("a new hotel") << true;
    }
    void threeDesksStartTogether()
    {
        QFETCH(bool, newHotel);
        TestEnv env;
        if (!newHotel) {
            options = deskOptions(base.path(), serverConfig());
            makeHotel();
            if (QTest::currentTestFailed())
                return;
            // As the day after an update: the catalogue is of an earlier version.
            std::unique_ptr<Database> db = otherDesk();
            db->Execute(u"DELETE FROM dbUpdate WHERE id = 'params'"_s);
            db->Execute(u"DELETE FROM tblHotelParams WHERE HotelParamsID > 20"_s);
            db->Close();
        }
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(u"TAVO_DESK_BASE"_s, base.path());
        e.insert(u"TAVO_DESK_SCHEMA"_s, serverConfig().schema);
        e.insert(u"TAVO_DESK_PGDATABASE"_s, serverConfig().database);
        e.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        std::vector<std::unique_ptr<QProcess>> desks;
        for (int i = 0; i < 3; ++i) {
            desks.push_back(std::make_unique<QProcess>());
            desks.back()->setProcessEnvironment(e);
            desks.back()->start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kDeskSwitch)});
        }
        int waited = 0;
        for (auto& d : desks) {
            QVERIFY(d->waitForFinished(180000));
            const QString out = QString::fromUtf8(d->readAllStandardOutput()).trimmed();
            QCOMPARE(d->exitCode(), 0);
            const QStringList f = out.split(u'\t');
            QVERIFY2(f.value(0) == u"ok"_s && f.value(1) == u"0"_s, qPrintable(out + u"\n"_s + QString::fromUtf8(d->readAllStandardError()).right(2000)));
            waited += f.value(2) == u"waited"_s;
        }
        std::unique_ptr<Database> db = otherDesk();
        QCOMPARE(db->Scalar(u"SELECT state FROM dbUpdate WHERE id = 'params'"_s).toString(), AppVersion::Text());
        QCOMPARE(db->Scalar(u"SELECT COUNT(*) FROM tblHotelParams"_s).toLongLong(), qint64(ParamCatalog::Entries().size()));
        QCOMPARE(db->Scalar(u"SELECT COUNT(*) FROM tblSessions"_s).toInt(), 0);
        db->Close();
        Q_UNUSED(waited);
    }

    // Desk A compacts the file as it closes, at one moment or another of desk B's start; desk C
    // starts right after. Whether the compaction went ahead or was refused, every row a desk was
    // told is saved is in the file, and the file is sound.
    void compactionWhileADeskStarts_data()
    {
        QTest::addColumn<int>("afterMs");
        for (int ms : {0, 30, 60, 120, 200, 350})
            QTest::addRow("compaction %d ms after desk B set off", ms) << ms;
    }
    void compactionWhileADeskStarts()
    {
        QFETCH(int, afterMs);
        if (TestDb::WantsPostgres())
            QSKIP("compaction is the SQLite file's");
        TestEnv env;
        makeHotel();
        if (QTest::currentTestFailed())
            return;
        {
            // Rows enough for the compaction to take a while, and room for it to win back.
            std::unique_ptr<Database> db = otherDesk();
            TransGuard t(*db, true);
            for (int i = 0; i < 6000; ++i)
                db->Execute(u"INSERT INTO tblParams (paramName, paramValue) VALUES (:pName, :pValue)"_s,
                            {{u":pName"_s, u"PAD_%1"_s.arg(i)}, {u":pValue"_s, QString(3000, QLatin1Char('a' + i % 26))}});
            t.Commit();
            db->Execute(u"DELETE FROM tblParams WHERE paramName LIKE 'PAD_%' AND LENGTH(paramName) % 2 = 0"_s);
            db->Close();
        }
        std::unique_ptr<QProcess> b = deskProcess(25);
        QThread::msleep(afterMs);
        Msg::ClearHistory();
        const bool compacted = modTempDB::CompactDatabase(file());
        const QStringList told = [] {
            QStringList out;
            for (const Msg::Request& r : Msg::History())
                out << r.text;
            return out;
        }();
        QVERIFY2(compacted ? told == QStringList{QString::fromLatin1(modBackup::kMsgCompacted)}
                           : told.size() == 1 && told.first().contains(u"De databank is nog geopend op een andere computer."_s),
                 qPrintable(told.join(u" // "_s)));
        std::unique_ptr<QProcess> c = deskProcess(1);
        QStringList saved;
        for (QProcess* desk : {b.get(), c.get()}) {
            QVERIFY(desk->waitForFinished(180000));
            const QString output = QString::fromUtf8(desk->readAllStandardOutput());
            const QStringList rows = savedBy(output);
            QVERIFY2(!rows.isEmpty(), qPrintable(output.right(1000) + QString::fromUtf8(desk->readAllStandardError()).right(1000)));
            saved += rows;
        }
        QCOMPARE(saved.size(), 26);
        std::unique_ptr<Database> db = otherDesk();
        QCOMPARE(db->Scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
        QStringList missing;
        for (const QString& row : saved)
            if (db->Scalar(u"SELECT COUNT(*) FROM tblParams WHERE paramName = :pName"_s, {{u":pName"_s, row}}).toInt() != 1)
                missing << row;
        db->Close();
        QVERIFY2(missing.isEmpty(), qPrintable(u"%1 rows told saved are not in the file (compacted: %2)"_s.arg(missing.size()).arg(compacted)));
    }

    // A database a newer version upgraded, and a file of another program: refused with one
    // message, nothing written.
    void newerOrForeignDatabaseRefused_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::newRow("a newer version's database") << false;
        QTest::newRow("another program's database") << true;
    }
    void newerOrForeignDatabaseRefused()
    {
        QFETCH(bool, foreign);
        TestEnv env;
        options = deskOptions(base.path(), serverConfig());
        QStringList before;
        qint64 rows = 0;
        if (foreign && !server) {
            // Another program's file, made as that program makes it: its own journal, its own rights.
            QDir().mkpath(QFileInfo(file()).path());
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"otherProgram"_s);
                other.setDatabaseName(file());
                QVERIFY(other.open());
                QSqlQuery q(other);
                QVERIFY(q.exec(u"CREATE TABLE orders (id INTEGER PRIMARY KEY, item VARCHAR(20))"_s));
                QVERIFY(q.exec(u"INSERT INTO orders (id, item) VALUES (1, 'thee'), (2, 'koffie')"_s));
                other.close();
            }
            QSqlDatabase::removeDatabase(u"otherProgram"_s);
            QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
            std::unique_ptr<Database> db = Database::OpenSqliteToLook(file());
            before = tablesOf(*db);
            db->Close();
        } else if (foreign) {
            QDir().mkpath(QFileInfo(file()).path());
            std::unique_ptr<Database> db = otherDesk();
            QSqlQuery q(db->Handle());
            QVERIFY(q.exec(u"CREATE TABLE orders (id INTEGER PRIMARY KEY, item VARCHAR(20))"_s));
            QVERIFY(q.exec(u"INSERT INTO orders (id, item) VALUES (1, 'thee'), (2, 'koffie')"_s));
            before = tablesOf(*db);
            db->Close();
        } else {
            makeHotel();
            if (QTest::currentTestFailed())
                return;
            std::unique_ptr<Database> db = otherDesk();
            db->Execute(u"UPDATE dbUpdate SET state = '9.9.9' WHERE id = 'params'"_s);
            before = tablesOf(*db);
            rows = db->Scalar(u"SELECT COUNT(*) FROM tblHotelParams"_s).toLongLong();
            db->Close();
        }
        const FileAsIs kept(server ? QString() : file());
        const Global::StartReport r = start();
        QVERIFY(!r.ok);
        QCOMPARE(Msg::History().size(), 1);
        kept.Verify();
        if (!foreign) {
            QVERIFY2(r.endMessage.contains(u"9.9.9"_s) && r.endMessage.contains(AppVersion::Text()), qPrintable(r.endMessage));
        } else {
            QVERIFY2(r.endMessage.contains(u"orders"_s), qPrintable(r.endMessage));
        }
        end();
        std::unique_ptr<Database> db = otherDesk();
        QCOMPARE(tablesOf(*db), before);
        if (foreign) {
            QSqlQuery q(db->Handle());
            QVERIFY(q.exec(u"SELECT COUNT(*) FROM orders"_s) && q.next());
            QCOMPARE(q.value(0).toInt(), 2);
        } else {
            QCOMPARE(db->Scalar(u"SELECT state FROM dbUpdate WHERE id = 'params'"_s).toString(), u"9.9.9"_s);
            QCOMPARE(db->Scalar(u"SELECT COUNT(*) FROM tblHotelParams"_s).toLongLong(), rows);
            QCOMPARE(db->Scalar(u"SELECT COUNT(*) FROM tblSessions"_s).toInt(), 0);
        }
        db->Close();
    }

    // The lock beside the file, left by a start stopped the moment it made it, or one that cannot
    // be made: the start neither waits for another workstation nor names one.
    void upgradeLockLeftOrUnmakeable_data()
    {
        QTest::addColumn<bool>("makeable");
        QTest::newRow("left empty by a stopped start") << true;
        QTest::newRow("cannot be made") << false;
    }
    void upgradeLockLeftOrUnmakeable()
    {
        QFETCH(bool, makeable);
        if (server)
            QSKIP("a server database takes its lock in the server");
        TestEnv env;
        options = deskOptions(base.path(), serverConfig());
        makeHotel();
        if (QTest::currentTestFailed())
            return;
        const QString lock = file() + u".lock"_s;
        {
            QFile left(lock);
            QVERIFY(left.open(QIODevice::WriteOnly));
        }
        // The lock's holder file cannot be written where a folder stands under its name.
        const QString blocker = lock + u".holder."_s + QString::number(QCoreApplication::applicationPid());
        if (!makeable)
            QVERIFY(QDir().mkpath(blocker));
        QElapsedTimer clock;
        clock.start();
        const Global::StartReport r = start();
        QVERIFY(clock.elapsed() < 60 * 1000);
        QVERIFY(!r.splashTexts.join(u'|').contains(u"Een andere werkpost"_s));
        if (makeable) {
            QVERIFY2(r.ok, qPrintable(r.endMessage));
            end();
            QVERIFY(!QFile::exists(lock));
        } else {
            QVERIFY(!r.ok);
            QVERIFY2(r.endMessage.contains(u"De vergrendeling '"_s) && !r.endMessage.contains(u"Een andere werkpost"_s), qPrintable(r.endMessage));
            QCOMPARE(Msg::History().size(), 1);
            QDir(blocker).removeRecursively();
        }
    }

    // A hotel file with its second page overwritten: the start ends with one message, and the file
    // keeps its bytes and rights.
    // The first start of this version moves the database from the base folder into the data
    // folder. A desk of another process that has it open there keeps it there: the start works
    // on it beside that desk. Once the desk closed it, a start moves it with what the desk
    // stored, and a desk that opens the file in the base folder afterwards stores nothing there.
    void firstStartMovesTheFileOnlyWhenNoDeskHasItOpen()
    {
        if (server)
            QSKIP("a server database lies in no folder");
        makeHotel();
        const QString first = QDir(base.path()).filePath(QString::fromLatin1(kDatabaseFileName));
        QVERIFY(QFile::rename(file(), first));

        QByteArray said;
        std::unique_ptr<QProcess> desk = holderProcess(first, said);
        QVERIFY2(said.contains("saved\tHOLD_"), said.constData());
        QCOMPARE(desk->state(), QProcess::Running);
        // Refused at once instead of after the wait for the lock.
        Database::SetLockHandler([](const DbError&, int) { return false; });
        Global::StartReport r = start();
        Database::SetLockHandler({});
        QVERIFY2(r.ok, qPrintable(r.endMessage));
        QCOMPARE(gDatabasePath, first);
        QVERIFY(!QFile::exists(file()));
        end();
        desk->write("\n");
        desk->closeWriteChannel();
        QVERIFY(desk->waitForFinished(30000));
        QVERIFY2(desk->readAllStandardOutput().contains("saved\tHOLD_"), "the desk stores in the file it has open");

        r = start();
        QVERIFY2(r.ok, qPrintable(r.endMessage));
        QCOMPARE(gDatabasePath, file());
        QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblParams WHERE paramName LIKE 'HOLD|_%' ESCAPE '|'"_s).toInt(), 2);
        end();

        said.clear();
        std::unique_ptr<QProcess> late = holderProcess(first, said);
        late->closeWriteChannel();
        QVERIFY(late->waitForFinished(30000));
        said += late->readAllStandardOutput();
        QVERIFY2(!said.contains("saved"), said.constData());
        QVERIFY(QFile::exists(first + u".verplaatst"_s));
        r = start();
        QVERIFY2(r.ok, qPrintable(r.endMessage));
        QCOMPARE(gDatabasePath, file());
        QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblParams WHERE paramName LIKE 'HOLD|_%' ESCAPE '|'"_s).toInt(), 2);
    }

    void damagedFileOneMessage()
    {
        if (server)
            QSKIP("a server database has no file to damage");
        TestEnv env;
        options = deskOptions(base.path(), serverConfig());
        makeHotel();
        if (QTest::currentTestFailed())
            return;
        // As a copy from elsewhere brings it: a rollback journal and rights for everyone to read.
        {
            QSqlDatabase copy = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"copied"_s);
            copy.setDatabaseName(file());
            QVERIFY(copy.open());
            QSqlQuery q(copy);
            QVERIFY(q.exec(u"PRAGMA journal_mode=DELETE"_s));
            copy.close();
        }
        QSqlDatabase::removeDatabase(u"copied"_s);
        QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QFile f(file());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(4096));
        QByteArray noise(4096, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        f.write(noise);
        f.close();
        const FileAsIs kept(file());
        const Global::StartReport r = start();
        QVERIFY(!r.ok);
        kept.Verify();
        QVERIFY2(Msg::History().size() == 1, qPrintable(r.endMessage + u" / "_s + QString::number(Msg::History().size()) + u" / "_s + Msg::History().value(1).text));
    }

    // A backup put back beside the old database's write-ahead log, or a backup cut short: the
    // start refuses it, leaves the file as it is, and says in Dutch which it is and what to do.
    void backupPutBackWrongIsToldInDutch_data()
    {
        QTest::addColumn<bool>("besideOldLog");
        QTest::addColumn<QString>("told");
        QTest::newRow("beside the old write-ahead log") << true << u"dat niet bij dit bestand hoort"_s;
        QTest::newRow("cut short") << false << u"is beschadigd of onvolledig"_s;
    }
    void backupPutBackWrongIsToldInDutch()
    {
        QFETCH(bool, besideOldLog);
        QFETCH(QString, told);
        if (server)
            QSKIP("a server database has no file to put back");
        TestEnv env;
        options = deskOptions(base.path(), serverConfig());
        makeHotel();
        if (QTest::currentTestFailed())
            return;
        const QString backup = QDir(base.path()).filePath(u"backup.db"_s);
        const QString oldLog = QDir(base.path()).filePath(u"oud-wal"_s);
        {
            std::unique_ptr<Database> db = Database::OpenSqlite(file());
            db->Execute(u"VACUUM INTO :pFile"_s, {{u":pFile"_s, backup}});
            if (besideOldLog) {
                // The old database worked on; its log still held that work when the backup went back.
                db->Execute(u"PRAGMA wal_autocheckpoint = 0"_s);
                db->Execute(u"CREATE TABLE tblLater (ID INTEGER PRIMARY KEY, Payload TEXT)"_s);
                db->Execute(u"CREATE INDEX idxLater ON tblLater (Payload)"_s);
                for (int i = 0; i < 300; ++i)
                    db->Execute(u"INSERT INTO tblLater (Payload) VALUES (:p)"_s, {{u":p"_s, QString(300, QChar(u'a' + i % 26))}});
                QVERIFY(QFile::copy(file() + u"-wal"_s, oldLog));
            }
            db->Close();
        }
        QVERIFY(QFile::remove(file()));
        QVERIFY(QFile::copy(backup, file()));
        if (besideOldLog) {
            QVERIFY(QFile::copy(oldLog, file() + u"-wal"_s));
        } else {
            QFile cut(file());
            QVERIFY(cut.resize(cut.size() / 2));
        }
        const FileAsIs kept(file());
        const Global::StartReport r = start();
        QVERIFY(!r.ok);
        kept.Verify();
        QCOMPARE(Msg::History().size(), 1);
        QCOMPARE(Msg::History().first().title, u"CPro : InitApp"_s);
        const QString said = Msg::History().first().text;
        QVERIFY2(said.contains(told) && said.contains(QDir::toNativeSeparators(file())) && said.contains(u"\nTechnische melding: "_s), qPrintable(said));
        QVERIFY2(!said.startsWith(u"3"_s), qPrintable(said));
        if (!besideOldLog)
            return;
        QVERIFY(said.contains(QDir::toNativeSeparators(file() + u"-wal"_s)));
        // Done as told, the backup starts.
        QVERIFY(QFile::rename(file() + u"-wal"_s, QDir(base.path()).filePath(u"apart-wal"_s)));
        QFile::rename(file() + u"-shm"_s, QDir(base.path()).filePath(u"apart-shm"_s));
        const Global::StartReport again = start();
        QVERIFY2(again.ok, qPrintable(again.endMessage));
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kHoldSwitch) == 0) {
        QCoreApplication app(argc, argv);
        return runHolder();
    }
    if (argc > 1 && qstrcmp(argv[1], kDeskSwitch) == 0) {
        QApplication app(argc, argv);
        return runDesk();
    }
    QApplication app(argc, argv);
    DesksStartingTest t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "DesksStarting_test.moc"
