#include "core/app/GlobalMain.h"
#include "core/util/HolderFile.h"
#include "tests/support/TestDb.h"

#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

using namespace Qt::StringLiterals;

// The lock files beside the database and in the program's folder: a lock names its holder from
// the moment it exists, a lock left by a program that stopped is taken over at once, and a lock
// that cannot be made says why.
class HolderFileTest : public QObject {
    Q_OBJECT

    // A process of this computer that has ended.
    static qint64 endedProcess()
    {
        QProcess p;
        p.start(u"true"_s, {});
        p.waitForStarted();
        const qint64 pid = p.processId();
        p.waitForFinished();
        return pid;
    }
    static void write(const QString& path, const QByteArray& content)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void lockLeftBehindIsTakenOverAtOnce_data()
    {
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<bool>("taken");
        QTest::newRow("empty: stopped while it was made") << QByteArray() << true;
        QTest::newRow("half a line") << QByteArray("12") << true;
        QTest::newRow("a process that ended") << QByteArray("ENDED") << true;
        QTest::newRow("a process that runs") << QByteArray("RUNS") << false;
        QTest::newRow("another computer, just now") << QByteArray("1\napp\nanother-host\n") << false;
    }
    void lockLeftBehindIsTakenOverAtOnce()
    {
        QFETCH(QByteArray, left);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"TavoDierenHotel.db.lock"_s);
        QProcess running;
        const QByteArray here = '\n' + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
        if (left == "ENDED") {
            left = QByteArray::number(endedProcess()) + here;
        } else if (left == "RUNS") {
            running.start(u"sleep"_s, {u"30"_s});
            QVERIFY(running.waitForStarted());
            left = QByteArray::number(running.processId()) + here;
        }
        write(path, left);
        HolderFile lock(path, 15 * 60 * 1000);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(lock.Take(0) == HolderFile::Result::Held, taken);
        QVERIFY(clock.elapsed() < 2000);
        if (taken) {
            // Named from the start, in the lines QLockFile reads.
            qint64 pid = 0;
            QString host, app;
            QVERIFY(QLockFile(path).getLockInfo(&pid, &host, &app));
            QCOMPARE(pid, QCoreApplication::applicationPid());
            lock.Release();
            QVERIFY(!QFile::exists(path));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), left);
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), taken ? 0 : 1);  // nothing of ours left beside it
        if (running.state() != QProcess::NotRunning) {
            running.kill();
            running.waitForFinished();
        }
    }

    // A lock that cannot be made says why, never "another workstation".
    void lockThatCannotBeMadeSaysWhy()
    {
        QTemporaryDir dir;
        HolderFile lock(dir.filePath(u"gone/TavoDierenHotel.db.lock"_s), 0);
        QCOMPARE(lock.Take(0), HolderFile::Result::Failed);
        QCOMPARE(lock.Why(), u"de map bestaat niet"_s);
        QVERIFY(!lock.DiskFull());
    }

    // The program's own single-copy lock, left empty by a copy stopped while it made it, keeps
    // no later copy from starting.
    void singleCopyLockLeftEmptyIsTakenOver()
    {
        QTemporaryDir dir;
        write(dir.filePath(u"TavoDierenHotel.lock"_s), QByteArray());
        QString error;
        QVERIFY2(Global::ClaimSingleInstance(dir.path(), &error), qPrintable(error));
        Global::ReleaseSingleInstance();
    }
};

QTEST_MAIN(HolderFileTest)
#include "HolderFile_test.moc"
