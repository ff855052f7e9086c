#include "core/util/FreeFile.h"
#include "tests/support/FullFolder.h"
#include "tests/support/NameTakenMeanwhile.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// The switch of the child that writes a letter and stops between its bytes and its name.
constexpr const char* kWriteSwitch = "--write-and-wait";

// Child: writes a large letter into the folder, says "written" once its bytes are in its working
// file and waits there, before the file takes its name, until it is killed.
int writeAndWait(const QString& folder)
{
    FreeFile::Testing::SetHook([](const char* step, const QString&) {
        if (qstrcmp(step, "written") != 0)
            return;
        std::fputs("written\n", stdout);
        std::fflush(stdout);
        for (;;)
            ::pause();
    });
    QString error;
    FreeFile::Write(folder, u"bevestiging R000001.docx"_s, FreeFile::Shape::Bracket, QByteArray(2 << 20, 'x'), &error);
    return 1;
}

// Every name the folder holds, the hidden working files among them.
QStringList allNames(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot); }
}

// Files made for the user under a name of their own: several desks (or quick clicks) making a file
// of one name at the same moment each get a file of their own, and no file already there, nor
// one made between the look and the write, is ever written over.
class FreeFileTest : public QObject {
    Q_OBJECT

    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void manyAtOnceEachGetTheirOwn_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("lastName");
        QTest::newRow("letters") << int(FreeFile::Shape::Bracket) << u"brief(7).docx"_s;
        QTest::newRow("documents") << int(FreeFile::Shape::Spaced) << u"brief (8).docx"_s;
    }
    void manyAtOnceEachGetTheirOwn()
    {
        QFETCH(int, shape);
        QFETCH(QString, lastName);
        constexpr int kDesks = 8;
        for (int round = 0; round < 20; ++round) {
            QTemporaryDir folder;
            std::atomic<int> ready = 0;
            QString made[kDesks], told[kDesks];
            std::vector<std::thread> desks;
            for (int d = 0; d < kDesks; ++d)
                desks.emplace_back([&, d] {
                    ++ready;
                    while (ready < kDesks)
                        std::this_thread::yield();
                    made[d] = FreeFile::Write(folder.path(), u"brief.docx"_s, FreeFile::Shape(shape), "desk " + QByteArray::number(d), &told[d]);
                });
            for (std::thread& t : desks)
                t.join();
            QStringList names;
            for (int d = 0; d < kDesks; ++d) {
                QVERIFY2(!made[d].isEmpty(), qPrintable(told[d]));
                QCOMPARE(read(made[d]), "desk " + QByteArray::number(d));
                names << QFileInfo(made[d]).fileName();
            }
            names.sort();
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files), names);
            QVERIFY(names.contains(u"brief.docx"_s) && names.contains(lastName));
        }
    }

    // A name taken after the look (another desk, or the user saving under it) is left alone: the
    // write moves on. Names differing in case only count as taken; a name that would leave the
    // folder is refused.
    void nothingThereIsWrittenOver()
    {
        QTemporaryDir folder;
        const QDir dir(folder.path());
        const QString looked = FreeFile::FreeName(folder.path(), u"scan.pdf"_s, FreeFile::Shape::Spaced);
        QCOMPARE(looked, u"scan.pdf"_s);
        QFile other(dir.filePath(looked));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("van een andere balie");
        other.close();
        QFile upper(dir.filePath(u"SCAN (2).PDF"_s));
        QVERIFY(upper.open(QIODevice::WriteOnly));
        upper.close();
        QString error;
        const QString made = FreeFile::Write(folder.path(), looked, FreeFile::Shape::Spaced, "deze", &error);
        QCOMPARE(QFileInfo(made).fileName(), u"scan (3).pdf"_s);
        QCOMPARE(read(dir.filePath(u"scan.pdf"_s)), QByteArray("van een andere balie"));
        QCOMPARE(read(made), QByteArray("deze"));

        // A folder moved in takes a name of its own the same way.
        QTemporaryDir elsewhere;
        QVERIFY(QDir(elsewhere.path()).mkdir(u"scan.pdf"_s));
        const QString moved = FreeFile::Move(QDir(elsewhere.path()).filePath(u"scan.pdf"_s), folder.path(), u"scan.pdf"_s,
                                             FreeFile::Shape::Spaced, &error);
        QCOMPARE(QFileInfo(moved).fileName(), u"scan (4).pdf"_s);
        QVERIFY(QFileInfo(moved).isDir());

        for (const QString& bad : {u"../scan.pdf"_s, u".."_s, QString()}) {
            QVERIFY(FreeFile::Write(folder.path(), bad, FreeFile::Shape::Spaced, "x", &error).isEmpty());
            QVERIFY(!error.isEmpty());
        }
        QVERIFY(!QFile::exists(QFileInfo(folder.path()).absolutePath() + u"/scan.pdf"_s));
    }

    // On a full disk a file written or copied takes no name: neither an empty nor a cut file is
    // left (nor a hidden one), and the reason says the disk is full. With room again the same
    // name is made whole. A small file is the case the buffered writers missed: all its bytes
    // fail only at the last flush.
    void aFullDiskLeavesNothing_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("room");
        QTest::newRow("written, small") << false << qint64(3000) << qint64(0);
        QTest::newRow("written, past the room") << false << qint64(20000) << qint64(4096);
        QTest::newRow("copied, small") << true << qint64(3000) << qint64(0);
        QTest::newRow("copied, past the room") << true << qint64(20000) << qint64(4096);
    }
    void aFullDiskLeavesNothing()
    {
        QFETCH(bool, copy);
        QFETCH(qint64, size);
        QFETCH(qint64, room);
        FullFolder full(room);
        FULL_FOLDER_OR_SKIP(full);
        QByteArray bytes(size, 'a');
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char('a' + i % 26);
        QTemporaryDir elsewhere;
        const QString source = QDir(elsewhere.path()).filePath(u"scan.pdf"_s);
        QFile in(source);
        QVERIFY(in.open(QIODevice::WriteOnly) && in.write(bytes) == size);
        in.close();
        const auto make = [&](QString* error) {
            return copy ? FreeFile::Copy(source, full.Path(), u"scan.pdf"_s, FreeFile::Shape::Spaced, error)
                        : FreeFile::Write(full.Path(), u"scan.pdf"_s, FreeFile::Shape::Spaced, bytes, error);
        };
        QString error;
        QCOMPARE(make(&error), QString());
        QVERIFY2(error.contains(u"de schijf is vol"_s) && error.contains(u"scan.pdf"_s), qPrintable(error));
        QCOMPARE(full.Names(), QStringList());

        full.MakeRoom();
        const QString made = make(&error);
        QCOMPARE(QFileInfo(made).fileName(), u"scan.pdf"_s);
        QCOMPARE(read(made), bytes);
        QCOMPARE(full.Names(), QStringList{u"scan.pdf"_s});
    }

    // A name taken at the very moment the file takes it (after the look, before the step) stays
    // the other's, on a file system with the no-replace rename, with hard links only, and with
    // neither: a letter moves on to the next free name, a file of one fixed name is told taken,
    // a folder moved in moves on too. No working file is left.
    void aNameTakenAtTheLastMomentStaysTheOthers_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("kind");
        const std::pair<const char*, FreeFile::Testing::Step> steps[] = {{"rename", FreeFile::Testing::Step::Rename},
                                                                          {"hard link", FreeFile::Testing::Step::Link},
                                                                          {"claimed name", FreeFile::Testing::Step::Claim}};
        for (const auto& [name, step] : steps)
            for (const char* kind : {"letter", "fixed name", "folder"})
                QTest::newRow(qPrintable(u"%1, %2"_s.arg(QLatin1String(name), QLatin1String(kind)))) << int(step) << QString::fromLatin1(kind);
    }
    void aNameTakenAtTheLastMomentStaysTheOthers()
    {
        QFETCH(int, step);
        QFETCH(QString, kind);
        QTemporaryDir folder, elsewhere;
        const QDir dir(folder.path());
        FreeFile::Testing::StartAt(FreeFile::Testing::Step(step));
        NameTakenMeanwhile other("van een andere balie");
        const auto reset = qScopeGuard([] { FreeFile::Testing::StartAt(FreeFile::Testing::Step::Rename); });
        QString error;
        if (kind == u"letter") {
            const QString made = FreeFile::Write(folder.path(), u"brief.docx"_s, FreeFile::Shape::Bracket, "deze", &error);
            QCOMPARE(QFileInfo(made).fileName(), u"brief(1).docx"_s);
            QCOMPARE(read(made), QByteArray("deze"));
            QCOMPARE(allNames(folder.path()), (QStringList{u"brief(1).docx"_s, u"brief.docx"_s}));
        } else if (kind == u"fixed name") {
            QVERIFY(!FreeFile::StoreNew(dir.filePath(u"brief.docx"_s), "deze", &error));
            QVERIFY2(error.contains(u"bestaat al"_s), qPrintable(error));
            QCOMPARE(allNames(folder.path()), QStringList{u"brief.docx"_s});
        } else {
            QVERIFY(QDir(elsewhere.path()).mkdir(u"brief.docx"_s));
            const QString moved = FreeFile::Move(QDir(elsewhere.path()).filePath(u"brief.docx"_s), folder.path(), u"brief.docx"_s,
                                                 FreeFile::Shape::Bracket, &error);
            QCOMPARE(QFileInfo(moved).fileName(), u"brief(1).docx"_s);
            QVERIFY(QFileInfo(moved).isDir());
        }
        QVERIFY(other.Taken());
        QCOMPARE(read(dir.filePath(u"brief.docx"_s)), QByteArray("van een andere balie"));
    }

    // A writer killed between its bytes and its name leaves nothing under a name of the folder (no
    // empty letter the word processor refuses), only its hidden working file; the next write into
    // the folder takes the name itself and removes that leftover, while the working file of a
    // writer still running stays.
    void aWriterKilledLeavesNoName()
    {
        QTemporaryDir folder;
        const auto startWriter = [&](QProcess& p) {
            p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kWriteSwitch), folder.path()});
            QVERIFY(p.waitForStarted());
            while (!p.readAllStandardOutput().contains("written"))
                QVERIFY2(p.waitForReadyRead(30000), "the writer never wrote");
        };
        QProcess killed, running;
        const auto stop = qScopeGuard([&] {
            for (QProcess* p : {&killed, &running}) {
                p->kill();
                p->waitForFinished();
            }
        });
        startWriter(running);
        const QStringList runningOwn = allNames(folder.path());
        QCOMPARE(runningOwn.size(), 1);
        QVERIFY2(runningOwn.first().startsWith(u"."_s), qPrintable(runningOwn.first()));
        startWriter(killed);
        QCOMPARE(allNames(folder.path()).size(), 2);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
        ::kill(pid_t(killed.processId()), SIGKILL);
        QVERIFY(killed.waitForFinished());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());

        QString error;
        const QString made = FreeFile::Write(folder.path(), u"bevestiging R000001.docx"_s, FreeFile::Shape::Bracket, "brief", &error);
        QCOMPARE(QFileInfo(made).fileName(), u"bevestiging R000001.docx"_s);
        QCOMPARE(read(made), QByteArray("brief"));
        QCOMPARE(allNames(folder.path()), (QStringList{runningOwn.first(), u"bevestiging R000001.docx"_s}));
    }
};

int main(int argc, char** argv)
{
    if (argc > 2 && qstrcmp(argv[1], kWriteSwitch) == 0) {
        QCoreApplication app(argc, argv);
        return writeAndWait(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    FreeFileTest t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "FreeFile_test.moc"
