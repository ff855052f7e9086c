#include "core/Database.h"
#include "masterdata/EditRights.h"
#include "masterdata/frmCagePricesType.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

class frmCagePricesTypeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup() { EditRights::SetCheck({}); }

    // A blank list shows the base price in green; saving without edits stores every cell at it;
    // a raised box is stored as shown; Monday to Friday "Week" stores 31.
    void newListSaveAndRaise()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        frmCagePricesType w;
        QCOMPARE(w.cboDates->count(), 1);
        w.NewList(QDate(2027, 1, 1), QStringLiteral("25"), false);
        QCOMPARE(w.cboDates->count(), 2);
        QCOMPARE(w.cboDates->currentText(), QStringLiteral("01-01-2027"));
        w.ListRoomType->setCurrentRow(w.ListRoomType->row(w.ListRoomType->findItems(QStringLiteral("HONDENKOOI"), Qt::MatchExactly).first()));
        QCOMPARE(w.txtPrijsHSWe[4]->text(), QStringLiteral("25.00"));
        QCOMPARE(w.BoxColour(4, 5), frmCagePricesType::kBaseColour);

        w.txtPrijsLSMa[0]->setText(QStringLiteral("30"));
        w.BoxLeft(0, 0);
        QCOMPARE(w.txtPrijsHSMa[4]->text(), QStringLiteral("30.00"));
        QCOMPARE(w.txtPrijsLSWe[0]->text(), QStringLiteral("25.00"));
        QVERIFY(w.m_Changed);
        w.Option1[11]->setChecked(true);  // Saturday "WE"
        w.Option1[13]->setChecked(true);
        w.cmdSave_Click();
        QVERIFY(!w.m_Changed);
        const qint64 list = w.SelectedListId();
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblTypePrice WHERE ID = :l"), {{QStringLiteral(":l"), list}}).toInt(), 30);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblTypePrice WHERE ID = :l AND Price = 30"), {{QStringLiteral(":l"), list}}).toInt(), 15);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT Days FROM tblRoomWeekDays WHERE ID = :l"), {{QStringLiteral(":l"), list}}).toInt(), 31);

        w.txtPrijsLSMa[0]->setText(QStringLiteral("abc"));
        w.BoxLeft(0, 0);
        QCOMPARE(w.txtPrijsLSMa[0]->text(), QStringLiteral("30.00"));

        env.AnswerMessages(QMessageBox::Ok);
        w.cmdDelete_Click();
        QCOMPARE(w.cboDates->count(), 1);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblTypePrice WHERE ID = :l"), {{QStringLiteral(":l"), list}}).toInt(), 0);
        Q_UNUSED(f);
    }

    void withoutRightNothingChanges()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        EditRights::SetCheck([](const QString& right) { return right != QLatin1String("PRICES"); });
        frmCagePricesType w;
        QVERIFY(!w.cmdSave->isEnabled());
        QVERIFY(!w.cmdNew->isEnabled());
        QVERIFY(w.txtPrijsLSMa[0]->isReadOnly());
        w.NewList(QDate(2027, 1, 1), QStringLiteral("25"), false);
        env.AnswerMessages(QMessageBox::Ok);
        w.cmdDelete_Click();
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoomWeekDays")).toInt(), 1);
    }
};

QTEST_MAIN(frmCagePricesTypeTest)
#include "frmCagePricesType_test.moc"
