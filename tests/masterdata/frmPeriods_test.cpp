#include "core/db/Database.h"
#include "masterdata/ui/frmPeriods.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"
#include "tests/support/MasterLogIn.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

class frmPeriodsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup() { gUser = CUser(); }

    // A new period is applied, the fields still stand for a new one, so applying again is
    // refused with the saved period's own name.
    void applyNewTwice()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        LogIn(env.db());
        frmPeriods w;
        QCOMPARE(w.List1->count(), 2);
        w.cmdNew_Click();
        w.txtNaam->setText(QStringLiteral("Pasen"));
        w.chkFrom->setChecked(true);
        w.DTPFrom->setDate(QDate(2027, 4, 1));
        QVERIFY(w.cmdChange->isHidden());
        w.chkTo->setChecked(true);
        w.DTPTo->setDate(QDate(2027, 4, 10));
        QVERIFY(!w.cmdChange->isHidden());
        w.cmdChange_Click();
        QCOMPARE(w.List1->count(), 3);
        QVERIFY(w.m_PeriodID.isNull());
        w.cmdChange_Click();
        QCOMPARE(env.Messages().last(), QStringLiteral("Datum 'Van' valt binnen de periode 'Pasen'"));
        QCOMPARE(w.List1->count(), 3);

        w.List1->setCurrentRow(0);
        w.List1_Click();
        QCOMPARE(w.txtNaam->text(), QStringLiteral("Pasen"));
        QVERIFY(!w.cmdDelete->isHidden());
        w.cmdDelete_Click();
        QCOMPARE(w.List1->count(), 2);
    }

    // A period deleted at another workstation is not "changed" in silence.
    void changeOfAGonePeriod()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        LogIn(env.db());
        frmPeriods w;
        w.List1->setCurrentRow(0);
        w.List1_Click();
        env.db().Execute(QStringLiteral("DELETE FROM tblPeriods WHERE PeriodID = :p"), {{QStringLiteral(":p"), w.m_PeriodID}});
        w.txtNaam->setText(QStringLiteral("Nieuwe naam"));
        w.cmdChange_Click();
        QCOMPARE(env.Messages().last(), QStringLiteral("Deze periode werd intussen gewist."));
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblPeriods")).toInt(), 1);
    }

    void withoutRightReadOnly()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        LogIn(env.db(), QStringLiteral("Anna"));  // prices, not periods
        frmPeriods w;
        QVERIFY(!w.cmdNew->isEnabled());
        w.List1->setCurrentRow(0);
        w.List1_Click();
        QVERIFY(w.cmdDelete->isHidden());
        w.m_PeriodID = w.List1->item(0)->data(Qt::UserRole);
        w.cmdDelete_Click();
        QCOMPARE(w.List1->count(), 2);
    }
};

QTEST_MAIN(frmPeriodsTest)
#include "frmPeriods_test.moc"
