/*
 * Exercises modCopy's ShellFileCopy, ShellDirCopy and ShellDirDelete, and the BrowseFolder picker,
 * against a scratch data path from TestEnv. Confirmation prompts are answered through
 * Msg::SetHandler. Progress is faked by a factory that returns a FakeProgress, which counts chunks
 * and can cancel at a chosen one. Failures are checked both as thrown CopyError values and as
 * lines in gErrLogFile. cleanup clears the progress factory and the picker after each slot, so a
 * fake that refers to one slot's locals cannot reach the next.
 */
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/ui/modCopy.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>

using namespace modCopy;

namespace {
// Parent folders are made first, so a test can lay out a nested tree in one call. A failed QVERIFY
// here returns from this helper only, not from the test.
void write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened reads as an empty array, so a missing target compares unequal
// instead of aborting.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The log is split on CRLF with empty pieces dropped, so a trailing line break does not count as
// an entry.
QStringList errLog()
{
    return QString::fromUtf8(read(gErrLogFile)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Counts the steps and cancels at the one asked for.
class FakeProgress : public CopyProgress {
public:
    // cancelAt is the step number on which Step answers false. -1 never matches, because counting
    // starts at 1. steps points at a counter owned by the test, so the count outlives this object.
    explicit FakeProgress(int cancelAt, int* steps) : m_cancelAt(cancelAt), m_steps(steps) {}
    void Start(const QString&, qint64 total) override { QVERIFY(total > 0); }
    // The counter is incremented before the compare, so the first chunk is step 1, and false asks
    // the copy to stop.
    bool Step(qint64) override { return ++*m_steps != m_cancelAt; }
    void Finish() override {}

private:
    int m_cancelAt;
    int* m_steps;
};

// The handler answers Yes or No to every request until another one is installed.
void answer(bool yes)
{
    Msg::SetHandler([yes](const Msg::Request&) {
        Msg::Answer a;
        a.button = yes ? Msg::Yes : Msg::No;
        return a;
    });
}
}

class modCopyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    // The factory and picker lambdas capture slot locals by reference, so they are reset with
    // empty functions after every slot.
    void cleanup()
    {
        SetProgressFactory({});
        BrowseFolder::SetPicker({});
    }

    void copiesIntoNewFolderAndOverExistingFiles()
    {
        TestEnv env(false);
        QDir d(env.dataPath());
        write(d.filePath(QStringLiteral("src/db.db")), "new");
        // A file name as destination, its folder made without asking.
        QVERIFY(ShellFileCopy(d.filePath(QStringLiteral("src/db.db")), d.filePath(QStringLiteral("backup/x/20261212_db.db")), 528));
        QCOMPARE(read(d.filePath(QStringLiteral("backup/x/20261212_db.db"))), QByteArray("new"));
        // An existing folder as destination keeps the name.
        QVERIFY(ShellFileCopy(d.filePath(QStringLiteral("src/db.db")), d.filePath(QStringLiteral("backup")), 16));
        QCOMPARE(read(d.filePath(QStringLiteral("backup/db.db"))), QByteArray("new"));

        const QString target = d.filePath(QStringLiteral("data/db.db"));
        write(target, "old");
        // With flags 0, an existing target triggers one prompt. Answering No returns false and
        // leaves the old content.
        answer(false);
        QVERIFY(!ShellFileCopy(d.filePath(QStringLiteral("src/db.db")), target, 0));
        QCOMPARE(read(target), QByteArray("old"));
        QCOMPARE(Msg::History().size(), 1);
        answer(true);
        QVERIFY(ShellFileCopy(d.filePath(QStringLiteral("src/db.db")), target, 0));
        QCOMPARE(read(target), QByteArray("new"));
        write(target, "old");
        // With flags 16, the copy over the existing file succeeds as well.
        QVERIFY(ShellFileCopy(d.filePath(QStringLiteral("src/db.db")), target, 16));
        QCOMPARE(read(target), QByteArray("new"));
    }

    // Under flags 24, a name collision is resolved by renaming: first " - kopie", then " - kopie
    // (2)". The existing file keeps its content.
    void renamesOnCollision()
    {
        TestEnv env(false);
        QDir d(env.dataPath());
        write(d.filePath(QStringLiteral("a/brief.docx")), "1");
        write(d.filePath(QStringLiteral("b/brief.docx")), "0");
        QVERIFY(ShellFileCopy(d.filePath(QStringLiteral("a/brief.docx")), d.filePath(QStringLiteral("b")), 24));
        QVERIFY(ShellFileCopy(d.filePath(QStringLiteral("a/brief.docx")), d.filePath(QStringLiteral("b")), 24));
        QCOMPARE(read(d.filePath(QStringLiteral("b/brief.docx"))), QByteArray("0"));
        QCOMPARE(read(d.filePath(QStringLiteral("b/brief - kopie.docx"))), QByteArray("1"));
        QCOMPARE(read(d.filePath(QStringLiteral("b/brief - kopie (2).docx"))), QByteArray("1"));
        // Onto itself with renaming: a copy beside it.
        QVERIFY(ShellFileCopy(d.filePath(QStringLiteral("a/brief.docx")), d.filePath(QStringLiteral("a/brief.docx")), 24));
        QCOMPARE(read(d.filePath(QStringLiteral("a/brief - kopie.docx"))), QByteArray("1"));
    }

    // Each row gives the relative source and destination, the CopyError number and its
    // description.
    void failuresRaiseTheirCodeAndLogOnce_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("onto itself") << QStringLiteral("a/f.txt") << QStringLiteral("a/f.txt") << 113
                                     << QStringLiteral("The source and destination files are the same file.");
        QTest::newRow("missing source") << QStringLiteral("a/none.txt") << QStringLiteral("b/none.txt") << 124
                                        << QStringLiteral("The path in the source or destination or both was invalid.");
        QTest::newRow("onto a folder") << QStringLiteral("a/f.txt") << QStringLiteral("c/") << 128
                                       << QStringLiteral("The destination path is an existing folder.");
    }
    void failuresRaiseTheirCodeAndLogOnce()
    {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(int, code);
        QFETCH(QString, message);
        TestEnv env(false);
        QDir d(env.dataPath());
        write(d.filePath(QStringLiteral("a/f.txt")), "x");
        // c/f.txt is made as a folder, so copying a/f.txt into c/ meets a folder of that name and
        // raises 128.
        QDir().mkpath(d.filePath(QStringLiteral("c/f.txt")));
        // The call must throw. Reaching QFAIL means it returned normally.
        try {
            ShellFileCopy(d.filePath(source), d.filePath(destination), 16);
            QFAIL("no error raised");
        } catch (const CopyError& e) {
            QCOMPARE(e.number, code);
            QCOMPARE(e.description, message);
            QCOMPARE(e.source, QStringLiteral("modCopy: ShellFileCopy"));
        }
        // Exactly one log line must be written, ending in " : code: message", a tab and the source
        // name, for example " : 113: The source and destination files are the same file.\tmodCopy:
        // ShellFileCopy".
        const QStringList log = errLog();
        QCOMPARE(log.size(), 1);
        QVERIFY(log[0].endsWith(QStringLiteral(" : %1: %2\tmodCopy: ShellFileCopy").arg(code).arg(message)));
        // No failure may alter the source file.
        QCOMPARE(read(d.filePath(QStringLiteral("a/f.txt"))), QByteArray("x"));
    }

    void cancelledCopyLeavesTargetAsItWas()
    {
        TestEnv env(false);
        QDir d(env.dataPath());
        // The file is 3 MiB plus 17 bytes, and the full copy below reports four steps for this
        // size.
        write(d.filePath(QStringLiteral("big.db")), QByteArray(3 * 1024 * 1024 + 17, 'z'));
        write(d.filePath(QStringLiteral("out/big.db")), "old");
        int steps = 0;
        // Step answers false on the second chunk. The copy returns false, the target keeps "old",
        // and no other file, hidden or not, is left in out.
        SetProgressFactory([&] { return std::make_unique<FakeProgress>(2, &steps); });
        QVERIFY(!ShellFileCopy(d.filePath(QStringLiteral("big.db")), d.filePath(QStringLiteral("out/big.db")), 16));
        QCOMPARE(steps, 2);
        QCOMPARE(read(d.filePath(QStringLiteral("out/big.db"))), QByteArray("old"));
        QCOMPARE(QDir(d.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("big.db")});
        // Not cancelled: every chunk reported, the copy complete.
        steps = 0;
        SetProgressFactory([&] { return std::make_unique<FakeProgress>(-1, &steps); });
        QVERIFY(ShellFileCopy(d.filePath(QStringLiteral("big.db")), d.filePath(QStringLiteral("out/big.db")), 16));
        QCOMPARE(steps, 4);
        QCOMPARE(read(d.filePath(QStringLiteral("out/big.db"))).size(), 3 * 1024 * 1024 + 17);
    }

    // The "*.*" pattern still takes LEESMIJ, which has no extension, but the subfolder oud and its
    // contents are not copied.
    void folderCopyTakesFilesOnly()
    {
        TestEnv env(false);
        QDir d(env.dataPath());
        write(d.filePath(QStringLiteral("sjablonen/factuur.docx")), "f");
        write(d.filePath(QStringLiteral("sjablonen/LEESMIJ")), "l");
        write(d.filePath(QStringLiteral("sjablonen/oud/brief.docx")), "o");
        QVERIFY(ShellDirCopy(d.filePath(QStringLiteral("sjablonen/*.*")), d.filePath(QStringLiteral("backup/sjablonen")), true));
        QDir out(d.filePath(QStringLiteral("backup/sjablonen")));
        QCOMPARE(out.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), (QStringList{QStringLiteral("LEESMIJ"), QStringLiteral("factuur.docx")}));
        // Without "no confirmation" an existing file is asked about; no means false.
        answer(false);
        QVERIFY(!ShellDirCopy(d.filePath(QStringLiteral("sjablonen/*.*")), out.path(), false));
        // A missing source folder gives false even without confirmation.
        QVERIFY(!ShellDirCopy(d.filePath(QStringLiteral("missing/*.*")), out.path(), true));
    }

    // Refusing the prompt keeps the folder. An empty path, the root, gBasePath and an already
    // deleted folder all return false, and the parent Documents folder survives.
    void deletesFoldersButNeverTheWrongOnes()
    {
        TestEnv env(false);
        QDir d(env.dataPath());
        write(d.filePath(QStringLiteral("Documents/R000123/brief.docx")), "b");
        const QString folder = d.filePath(QStringLiteral("Documents/R000123"));
        answer(false);
        QVERIFY(!ShellDirDelete(folder, false));
        QVERIFY(QFileInfo::exists(folder));
        QVERIFY(ShellDirDelete(folder, true));
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(!ShellDirDelete(folder, true));  // already gone
        QVERIFY(!ShellDirDelete(QString(), true));
        QVERIFY(!ShellDirDelete(QStringLiteral("/"), true));
        QVERIFY(!ShellDirDelete(gBasePath, true));
        QVERIFY(QFileInfo::exists(d.filePath(QStringLiteral("Documents"))));
    }

    // With no picker set and no screen, the call returns an empty string. A picker installed with
    // SetPicker receives the start folder and title, and its return value is passed straight back.
    void folderPicker()
    {
        // Without a screen the picker answers at once, as a cancelled one does.
        QCOMPARE(BrowseFolder::BrowseForFolder(nullptr, QStringLiteral("/tmp"), QStringLiteral("Selecteer de gewenste map voor de backup"), false, true), QString());
        QString seenTitle;
        BrowseFolder::SetPicker([&](QWidget*, const QString& start, const QString& title, bool) {
            seenTitle = title;
            return start + QStringLiteral("/backup");
        });
        QCOMPARE(BrowseFolder::BrowseForFolder(nullptr, QStringLiteral("/srv"), QStringLiteral("Kies"), false, true), QStringLiteral("/srv/backup"));
        QCOMPARE(seenTitle, QStringLiteral("Kies"));
    }
};

// QTEST_MAIN provides the application object and runs every private slot above in order.
QTEST_MAIN(modCopyTest)
#include "modCopy_test.moc"
