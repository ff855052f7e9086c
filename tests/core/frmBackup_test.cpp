/*
 * Tests the backup settings window, the scheduler that runs the automatic backup on one named
 * workstation, and the compaction command. The backup parameters are redirected to an in-memory
 * hash through ParamStore and put back afterwards. TestEnv collects the messages shown and answers
 * questions as each test tells it to. The folder picker and the backup function are replaced so
 * that nothing touches real folders.
 */
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/ui/frmBackup.h"
#include "core/db/modBackup.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimeEdit>
#include <QtTest>

namespace {
// Backup parameters kept in memory.
struct MemoryParams {
    // Holds the parameters for one test. The constructor swaps the store to read and write this
    // hash, and the destructor restores the earlier store.
    QHash<QString, QString> values;
    modBackup::ParamAccess saved;
    MemoryParams()
    {
        saved = modBackup::ParamStore();
        modBackup::ParamStore() = {[this](const QString& k) { return values.value(k); }, [this](const QString& k, const QString& v) { values[k] = v; }};
    }
    ~MemoryParams() { modBackup::ParamStore() = saved; }
};
}  // namespace

class frmBackup_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
    }

    void settingsOfTheAutomaticBackup()
    {
        TestEnv env(false);
        // The stored station is another computer, so the window shows it, disables the folder
        // chooser and offers "this PC".
        QHash<QString, QString> values = {{"BACKUP_STATION", "ANDER-STATION"}, {"BACKUP_TIME", "02:00"}, {"BACKUP_PATH", "/backup"}};
        const modBackup::ParamAccess saved = modBackup::ParamStore();
        modBackup::ParamStore() = {[&](const QString& k) { return values.value(k); }, [&](const QString& k, const QString& v) { values[k] = v; }};
        modBackup::BackupTimer timer;
        // The timer starts out disabled so the test can see Ok switch it back on.
        timer.disabled = true;

        frmBackup w(nullptr, &timer);
        QCOMPARE(w.txtBackupPC->text(), QStringLiteral("ANDER-STATION"));
        QVERIFY(w.chkTime->isChecked());
        QVERIFY(!w.cmdChoosePath->isEnabled());
        QVERIFY(w.cmdThisPC->isEnabled());

        // This computer takes over without a folder: refused, nothing stored.
        w.ThisPC();
        QVERIFY(w.txtPath->text().isEmpty());
        QVERIFY(!w.Ok());
        QCOMPARE(env.Messages(), QStringList{"Path voor backup ontbreekt!"});
        QCOMPARE(values.value("BACKUP_STATION"), QStringLiteral("ANDER-STATION"));

        // Without a time the automatic backup is off, whatever the folder.
        w.chkTime->setChecked(false);
        QVERIFY(w.Ok());
        QCOMPARE(values.value("BACKUP_TIME"), QString());
        QCOMPARE(values.value("BACKUP_STATION"), modBackup::ComputerName());
        QVERIFY(!timer.disabled);
        modBackup::ParamStore() = saved;
    }
    void timerRunsOnlyOnTheBackupStation()
    {
        TestEnv env(false);
        MemoryParams params;
        params.values = {{"BACKUP_STATION", "ANDER-STATION"}, {"BACKUP_TIME", "09:00"}};
        QWidget main;
        BackupScheduler backup(&main);
        // The scheduler checks once a minute (60000 ms).
        QCOMPARE(backup.BackupTimer.interval(), 60000);
        backup.Start();
        // Another workstation: the first tick switches the timer off for good.
        QCOMPARE(backup.BackupTimer_Timer(), modBackup::BackupTimer::Outcome::Stopped);
        QVERIFY(!backup.BackupTimer.isActive());

        // The settings window names this computer: afterwards the timer runs here.
        params.values[QStringLiteral("BACKUP_PATH")] = QStringLiteral("/backup");
        // ShowSettings hands the window to the callback. Once Ok stores this computer as the
        // station, the timer runs again.
        backup.ShowSettings([](frmBackup& w) {
            QVERIFY(!w.cmdChoosePath->isEnabled());
            w.ThisPC();
            w.txtPath->setText(QStringLiteral("/backup"));
            QVERIFY(w.Ok());
        });
        QCOMPARE(params.values.value("BACKUP_STATION"), modBackup::ComputerName());
        QVERIFY(backup.BackupTimer.isActive());

        // A failed backup shows the error window and waits until it is closed.
        backup.state.backup = [](QString& info) {
            info = QStringLiteral("schijf vol");
            return false;
        };
        // Nine ticks, whose outcomes are not checked, come before the one that must report Failed.
        for (int i = 0; i < 9; ++i)
            backup.BackupTimer_Timer();
        QCOMPARE(backup.BackupTimer_Timer(), modBackup::BackupTimer::Outcome::Failed);
        QVERIFY(backup.ErrorWindow());
        QCOMPARE(backup.ErrorWindow()->lblInfo->text(), QStringLiteral("schijf vol"));
        // The scheduler stays disabled while the error window is open and is enabled again once
        // the window is closed.
        QVERIFY(backup.state.disabled);
        backup.ErrorWindow()->close();
        QVERIFY(!backup.state.disabled);

        // Cancelling the settings keeps the timer as the stored station says.
        params.values[QStringLiteral("BACKUP_STATION")] = QStringLiteral("ANDER-STATION");
        backup.ShowSettings([](frmBackup& w) {
            // Cancel then decides from the stored station, again ANDER-STATION, so the timer
            // stops.
            w.reloadParams = {};  // the parameters live in memory here
            w.Cancel();
        });
        QVERIFY(!backup.BackupTimer.isActive());
    }

    void compactionCommand()
    {
        // On a PostgreSQL server, compaction is refused with a message and the command answers
        // Cancelled.
        if (TestDb::WantsPostgres()) {
            TestEnv env(false);
            QCOMPARE(modBackup::CompactCommand(nullptr), modBackup::CompactAnswer::Cancelled);
            QCOMPARE(env.Messages(), QStringList{modBackup::kMsgServerCompact});
            return;
        }
        TestEnv env(false);
        QTemporaryDir target;
        // Removing the stored folder makes the command ask for one through the picker.
        QSettings().remove(QString::fromLatin1(modBackup::kFolderSetting));
        // No folder yet: asked for, the data folder refused, then the question.
        QStringList answers = {gDataPath, target.path()};
        modBackup::SetFolderPicker([&](QWidget*, const QString&, const QString&) { return answers.isEmpty() ? QString() : answers.takeFirst(); });
        env.AnswerMessages(Msg::No);
        QCOMPARE(modBackup::CompactCommand(nullptr), modBackup::CompactAnswer::AtClose);
        QCOMPARE(env.Messages(), (QStringList{modBackup::kMsgSameFolder, modBackup::kAskCompact}));
        QCOMPARE(QSettings().value(modBackup::kFolderSetting).toString(), target.path());

        // The folder is now stored, so only the question is asked: Yes gives CloseNow and Cancel
        // gives Cancelled.
        env.AnswerMessages(Msg::Yes);
        QCOMPARE(modBackup::CompactCommand(nullptr), modBackup::CompactAnswer::CloseNow);
        env.AnswerMessages(Msg::Cancel);
        QCOMPARE(modBackup::CompactCommand(nullptr), modBackup::CompactAnswer::Cancelled);

        // Cancelling the folder question ends the command without a change.
        QSettings().remove(QString::fromLatin1(modBackup::kFolderSetting));
        // The picker has no answers left and returns empty, so the command is cancelled and no
        // folder is stored.
        QCOMPARE(modBackup::CompactCommand(nullptr), modBackup::CompactAnswer::Cancelled);
        QVERIFY(QSettings().value(modBackup::kFolderSetting).toString().isEmpty());
        modBackup::SetFolderPicker({});
    }
};

QTEST_MAIN(frmBackup_test)
#include "frmBackup_test.moc"
