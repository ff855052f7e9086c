#include "core/util/Clock.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/modBackup.h"
#include "tests/support/TestDb.h"

#include <QSettings>
#include <QtTest>
#include <atomic>
#include <thread>
#include <unistd.h>

namespace {
QDateTime at(int d, int h, int m = 0) { return QDateTime(QDate(2026, 12, d), QTime(h, m)); }

// Parameters kept in memory for the timer tests.
struct MemoryParams {
    QHash<QString, QString> values;
    MemoryParams()
    {
        saved = modBackup::ParamStore();
        modBackup::ParamStore() = {[this](const QString& k) { return values.value(k); }, [this](const QString& k, const QString& v) { values[k] = v; }};
    }
    ~MemoryParams() { modBackup::ParamStore() = saved; }
    modBackup::ParamAccess saved;
};

// A SQLite database file of its own, for copies that read the file.
struct FileDb {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    QString path;
    FileDb()
    {
        path = dir.filePath(QStringLiteral("TavoDierenHotel.db"));
        db = Database::OpenSqlite(path);
        db->Execute(QStringLiteral("CREATE TABLE tblRows (ID INTEGER PRIMARY KEY, Payload TEXT)"));
        TransGuard t(*db);
        for (int i = 1; i <= 500; ++i)
            db->Execute(QStringLiteral("INSERT INTO tblRows (ID, Payload) VALUES (:i, :p)"),
                        {{QStringLiteral(":i"), i}, {QStringLiteral(":p"), QString(200, QLatin1Char('x'))}});
        t.Commit();
        gDatabasePath = path;
    }
};

int rowsIn(const QString& file, const QString& where = QString())
{
    std::unique_ptr<Database> db = Database::OpenSqlite(file);
    const int n = db->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRows") + where).toInt();
    db->Close();
    return n;
}

QStringList leftovers(const QString& folder) { return QDir(folder).entryList({QStringLiteral("*.part"), QStringLiteral("tmp*")}, QDir::Files); }
}  // namespace

class modBackup_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
    }

    void backupFileName()
    {
        QCOMPARE(modBackup::BackupFileName(QDateTime(QDate(2009, 11, 8), QTime(14, 30, 5)), QStringLiteral("/data/TavoDierenHotel.db")),
                 QStringLiteral("20091108_143005_TavoDierenHotel.db"));
    }

    void dailyBackupIsDue_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("due");
        QTest::newRow("never made, started after the time") << "02:00"
                                                            << "" << at(12, 9) << true;
        QTest::newRow("made this morning") << "02:00"
                                           << "12/12/2026 09:10:00" << at(12, 9, 20) << false;
        QTest::newRow("yesterday's, before the time") << "02:00"
                                                      << "11/12/2026 02:10:00" << at(12, 1, 59) << false;
        QTest::newRow("yesterday's, after the time") << "02:00"
                                                     << "11/12/2026 02:10:00" << at(12, 2, 5) << true;
        QTest::newRow("made after today's time") << "07:00"
                                                 << "12/12/2026 08:00:00" << at(12, 10) << false;
        QTest::newRow("unreadable stamp counts as a day ago") << "07:00"
                                                              << "gisteren" << at(12, 10) << true;
        QTest::newRow("not a time of day") << "7 uur"
                                           << "" << at(12, 10) << false;
        QTest::newRow("switched off") << ""
                                      << "" << at(12, 10) << false;
    }

    void dailyBackupIsDue()
    {
        QFETCH(QString, time);
        QFETCH(QString, last);
        QFETCH(QDateTime, now);
        QFETCH(bool, due);
        QCOMPARE(modBackup::IsBackupDue(time, last, now), due);
    }

    void timerChecksEveryTenthTickOnTheBackupStation()
    {
        TestEnv env(false);
        MemoryParams params;
        params.values = {{"BACKUP_STATION", modBackup::ComputerName()}, {"BACKUP_TIME", "09:00"}};
        int backups = 0;
        QStringList errors;
        modBackup::BackupTimer timer;
        timer.backup = [&](QString& info) {
            ++backups;
            info = QStringLiteral("schijf vol");
            return false;
        };
        timer.showError = [&](const QString& info) { errors << info; };
        for (int i = 0; i < 9; ++i)
            QCOMPARE(timer.Tick(), modBackup::BackupTimer::Outcome::Waiting);
        QCOMPARE(timer.Tick(), modBackup::BackupTimer::Outcome::Failed);
        QCOMPARE(errors, QStringList{"schijf vol"});
        // After a failure the backup waits until the error window is closed.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(timer.Tick(), modBackup::BackupTimer::Outcome::Waiting);
        QCOMPARE(backups, 1);

        timer.disabled = false;
        timer.backup = [&](QString&) { return ++backups, true; };
        for (int i = 0; i < 9; ++i)
            timer.Tick();
        QCOMPARE(timer.Tick(), modBackup::BackupTimer::Outcome::BackedUp);
        QVERIFY(!timer.disabled);

        params.values[QStringLiteral("BACKUP_STATION")] = QStringLiteral("ANDER-STATION");
        QCOMPARE(timer.Tick(), modBackup::BackupTimer::Outcome::Stopped);
        QCOMPARE(timer.ticks, 0);
    }

    void onlineBackupWhileAnotherConnectionWrites()
    {
        if (TestDb::WantsPostgres())
            QSKIP("the file copy is the SQLite engine's; the server's dump is tested below");
        TestEnv env(false);
        FileDb file;
        std::unique_ptr<Database> writer = Database::OpenSqlite(file.path);
        writer->BeginTrans(true);
        writer->Execute(QStringLiteral("INSERT INTO tblRows (ID, Payload) VALUES (1000, 'open')"));
        QTemporaryDir target;
        const QString folder = QDir(target.path()).filePath(QStringLiteral("nieuw/map"));

        const QString copy = modBackup::BackupDatabaseTo(folder, at(12, 10));
        writer->CommitTrans();
        QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("20261212_100000_TavoDierenHotel.db"));
        // The copy holds what was committed when it was taken, whole.
        QCOMPARE(rowsIn(copy), 500);
        QCOMPARE(rowsIn(file.path), 501);
        QVERIFY(leftovers(folder).isEmpty());
        writer->Close();
    }

    void backupTakenWhileAnotherConnectionKeepsWriting()
    {
        if (TestDb::WantsPostgres())
            QSKIP("the file copy is the SQLite engine's; the server's dump is tested below");
        TestEnv env(false);
        FileDb file;
        file.db->Close();
        std::atomic<bool> stop = false;
        std::atomic<int> written = 0;
        // Another workstation books all the time: one row per transaction.
        std::thread writer([&] {
            std::unique_ptr<Database> db = Database::OpenSqlite(file.path);
            for (int id = 1001; !stop; ++id) {
                TransGuard t(*db, true);
                db->Execute(QStringLiteral("INSERT INTO tblRows (ID, Payload) VALUES (:i, :p)"),
                            {{QStringLiteral(":i"), id}, {QStringLiteral(":p"), QString(300, QLatin1Char('y'))}});
                t.Commit();
                ++written;
            }
            db->Close();
        });
        while (written < 20)
            QThread::msleep(5);
        QTemporaryDir target;
        QStringList copies;
        for (int i = 0; i < 3; ++i)
            copies << modBackup::BackupDatabaseTo(target.path(), at(12, 10, i));
        stop = true;
        writer.join();

        std::unique_ptr<Database> source = Database::OpenSqlite(file.path);
        for (const QString& copy : copies) {
            // Restored in place of a database, the copy is whole and holds exactly the source's rows
            // up to the moment it was taken.
            const QString restored = QDir(target.path()).filePath(QStringLiteral("hersteld.db"));
            QFile::remove(restored);
            QVERIFY(QFile::copy(copy, restored));
            std::unique_ptr<Database> r = Database::OpenSqlite(restored);
            QCOMPARE(r->Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            const qint64 last = r->Scalar(QStringLiteral("SELECT MAX(ID) FROM tblRows")).toLongLong();
            QVERIFY(last > 1000);
            const Params upTo = {{QStringLiteral(":pLast"), last}};
            QCOMPARE(r->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRows")).toLongLong(),
                     source->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRows WHERE ID <= :pLast"), upTo).toLongLong());
            QCOMPARE(r->Scalar(QStringLiteral("SELECT SUM(LENGTH(Payload)) FROM tblRows")).toLongLong(),
                     source->Scalar(QStringLiteral("SELECT SUM(LENGTH(Payload)) FROM tblRows WHERE ID <= :pLast"), upTo).toLongLong());
            r->Close();
        }
        QVERIFY(source->Scalar(QStringLiteral("SELECT MAX(ID) FROM tblRows")).toLongLong() >= 1020);
        source->Close();
        QVERIFY(leftovers(target.path()).isEmpty());
    }

    void backupIntoAFolderThatCannotHoldIt()
    {
        if (TestDb::WantsPostgres())
            QSKIP("SQLite file copies only");
        TestEnv env(false);
        FileDb file;
        QTemporaryDir target;
        // A file where the folder should be.
        const QString blocked = target.filePath(QStringLiteral("bestand"));
        QFile(blocked).open(QIODevice::WriteOnly);
        QVERIFY_THROWS_EXCEPTION(DbError, modBackup::BackupDatabaseTo(blocked, at(12, 10)));
        if (geteuid() != 0) {
            const QString readOnly = target.filePath(QStringLiteral("alleenlezen"));
            QDir().mkpath(readOnly);
            QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            QVERIFY_THROWS_EXCEPTION(DbError, modBackup::BackupDatabaseTo(readOnly, at(12, 10)));
            QVERIFY(QDir(readOnly).entryList(QDir::Files).isEmpty());
        }
    }

    void automaticBackupStoresItsMoment()
    {
        if (TestDb::WantsPostgres())
            QSKIP("SQLite file copies only");
        TestEnv env(false);
        FileDb file;
        MemoryParams params;
        QTemporaryDir target;
        QString info;
        QVERIFY(!modBackup::AutoBackup(info));  // no folder: nothing, no message
        QVERIFY(env.Messages().isEmpty());
        params.values[QStringLiteral("BACKUP_PATH")] = target.path();
        QVERIFY(modBackup::AutoBackup(info));
        QCOMPARE(params.values.value(QStringLiteral("BACKUP_TIMESTAMP")), QStringLiteral("12/12/2026 10:00:00"));
        QVERIFY(QFile::exists(target.filePath(QStringLiteral("20261212_100000_TavoDierenHotel.db"))));
    }

    void manualBackupRefusesTheDataFolder()
    {
        if (TestDb::WantsPostgres())
            QSKIP("SQLite file copies only");
        TestEnv env(false);
        FileDb file;
        gDataPath = file.dir.path();
        QTemporaryDir target;
        QStringList answers = {gDataPath, target.path()};
        modBackup::SetFolderPicker([&](QWidget*, const QString&, const QString&) { return answers.isEmpty() ? QString() : answers.takeFirst(); });
        modBackup::BackupDatabase(nullptr);
        QCOMPARE(env.Messages(), (QStringList{modBackup::kMsgSameFolder, modBackup::kMsgBackupReady}));
        QCOMPARE(QSettings().value(modBackup::kFolderSetting).toString(), target.path());
        QCOMPARE(QDir(target.path()).entryList(QDir::Files).size(), 1);

        // A folder that cannot hold the copy: the failure with its reason, nothing left behind.
        const QString blocked = target.filePath(QStringLiteral("bestand"));
        QFile(blocked).open(QIODevice::WriteOnly);
        answers = {blocked};
        env.ClearMessages();
        modBackup::BackupDatabase(nullptr);
        QCOMPARE(env.Messages().size(), 1);
        QVERIFY(env.Messages().first().startsWith(QLatin1String(modBackup::kMsgBackupFailed) + QLatin1Char('\n')));
        QCOMPARE(QDir(target.path()).entryList(QDir::Files).size(), 2);

        // Cancelling forgets the folder.
        modBackup::BackupDatabase(nullptr);
        QCOMPARE(QSettings().value(modBackup::kFolderSetting).toString(), QString());
        modBackup::SetFolderPicker({});
    }

    void compactionKeepsEveryRow()
    {
        if (TestDb::WantsPostgres())
            QSKIP("compaction is the SQLite file's");
        TestEnv env(false);
        FileDb file;
        file.db->Execute(QStringLiteral("DELETE FROM tblRows WHERE ID % 2 = 0"));
        file.db->Close();
        const qint64 before = QFileInfo(file.path).size();

        QVERIFY(modTempDB::CompactDatabase(file.path));
        QCOMPARE(env.Messages(), QStringList{modBackup::kMsgCompacted});
        QCOMPARE(rowsIn(file.path), 250);
        QCOMPARE(rowsIn(file.path, QStringLiteral(" WHERE ID % 2 = 0")), 0);
        QVERIFY(QFileInfo(file.path).size() < before);
        QVERIFY(leftovers(file.dir.path()).isEmpty());
    }

    void compactionRefusedWhileAnotherWorkstationIsIn()
    {
        if (TestDb::WantsPostgres())
            QSKIP("compaction is the SQLite file's");
        TestEnv env(false);
        FileDb file;
        file.db->Execute(QStringLiteral("CREATE TABLE tblSessions (ID INTEGER PRIMARY KEY, Heartbeat TEXT)"));
        file.db->Execute(QStringLiteral("INSERT INTO tblSessions (Heartbeat) VALUES ('2026-12-12 09:59:30')"));
        file.db->Close();
        QVERIFY(!modTempDB::CompactDatabase(file.path));
        QCOMPARE(rowsIn(file.path), 500);
        QVERIFY(leftovers(file.dir.path()).isEmpty());
    }

    void serverBackupThroughPgDump()
    {
        if (!TestDb::WantsPostgres())
            QSKIP("the server's dump");
        TestEnv env(false);
        env.db().Execute(QStringLiteral("CREATE TABLE tblRows (ID INTEGER PRIMARY KEY, Payload TEXT)"));
        env.db().Execute(QStringLiteral("INSERT INTO tblRows (ID, Payload) VALUES (1, 'een')"));
        QTemporaryDir target;
        {
            // Without pg_dump on the path: a message that says what to install, and no file.
            const QByteArray path = qgetenv("PATH");
            qputenv("PATH", target.path().toUtf8());
            QString why;
            try {
                modBackup::BackupDatabaseTo(target.path(), at(12, 10));
            } catch (const DbError& e) {
                why = e.description;
            }
            qputenv("PATH", path);
            QVERIFY2(why.contains(QStringLiteral("postgresql-client")), qPrintable(why));
            QVERIFY(QDir(target.path()).entryList(QDir::Files).isEmpty());
        }
        if (QStandardPaths::findExecutable(QStringLiteral("pg_dump")).isEmpty())
            QSKIP("pg_dump is not installed here");
        QString copy;
        try {
            copy = modBackup::BackupDatabaseTo(target.path(), at(12, 10));
        } catch (const DbError& e) {
            // A dump tool older than the server refuses; that is the message the user gets.
            QVERIFY2(e.description.startsWith(QStringLiteral("pg_dump")), qPrintable(e.description));
            QSKIP("pg_dump cannot dump this server");
        }
        QVERIFY(QFileInfo(copy).fileName().startsWith(QStringLiteral("20261212_100000_")));
        QProcess list;
        list.start(QStringLiteral("pg_restore"), {QStringLiteral("--list"), copy});
        QVERIFY(list.waitForFinished());
        QVERIFY(QString::fromUtf8(list.readAllStandardOutput()).contains(QStringLiteral("tblrows")));
        QVERIFY(leftovers(target.path()).isEmpty());
    }
};

QTEST_MAIN(modBackup_test)
#include "modBackup_test.moc"
