#include "core/MessageService.h"
#include "core/frmBackup.h"
#include "core/modBackup.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

class frmBackup_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void settingsOfTheAutomaticBackup()
    {
        TestEnv env(false);
        QHash<QString, QString> values = {{"BACKUP_STATION", "ANDER-STATION"}, {"BACKUP_TIME", "02:00"}, {"BACKUP_PATH", "/backup"}};
        const modBackup::ParamAccess saved = modBackup::ParamStore();
        modBackup::ParamStore() = {[&](const QString& k) { return values.value(k); }, [&](const QString& k, const QString& v) { values[k] = v; }};
        modBackup::BackupTimer timer;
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
};

QTEST_MAIN(frmBackup_test)
#include "frmBackup_test.moc"
