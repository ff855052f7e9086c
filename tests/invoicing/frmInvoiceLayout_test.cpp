#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "invoicing/InvoiceLayout.h"
#include "invoicing/ui/frmInvoiceLayout.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class frmInvoiceLayoutTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    int layoutRows() { return env->db().Scalar(u"SELECT COUNT(*) FROM tblInvoiceLayout"_s).toInt(); }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void emptyTableShowsTheDefaults()
    {
        frmInvoiceLayout w;
        const QStringList expected{u"7"_s, u"2"_s, u"3"_s, u"9,7"_s, u"2"_s, u"10,2"_s, u"2,5"_s, u"2"_s, u"1,5"_s, u"0"_s, u"0"_s};
        for (int i = 0; i < 11; ++i)
            QCOMPARE(w.Text1[size_t(i)]->text(), expected[i]);
        for (QCheckBox* box : w.Check1)
            QVERIFY(box->isChecked());
        QVERIFY(w.Text2->toPlainText().isEmpty());
        QCOMPARE(w.windowTitle(), u"Factuur lay-out"_s);
    }

    // Confirming adds a row (twice: two rows, the later in force) with the mask of the boxes and
    // the two parameters.
    void confirmAddsARow()
    {
        frmInvoiceLayout w;
        w.Check1[3]->setChecked(false);
        w.Check1[4]->setChecked(false);
        w.Text1[4]->setText(u"2,5"_s);
        w.Text2->setPlainText(u"Open van 8 tot 18 uur"_s);
        w.chkInvoiceNumber->setChecked(true);
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(layoutRows(), 1);
        const InvoiceLayout::Values v = InvoiceLayout::Load(env->db());
        QCOMPARE(v.layout.mask, qint64(487));
        QCOMPARE(v.layout.cm[4], 2.5);
        QCOMPARE(v.layout.freeText, u"Open van 8 tot 18 uur"_s);
        QCOMPARE(MParams::GetParam(u"PARAM_INVOICENUMBER"_s), u"1"_s);

        frmInvoiceLayout again;
        QVERIFY(!again.Check1[3]->isChecked());
        QCOMPARE(again.Text1[4]->text(), u"2,5"_s);
        again.Text2->clear();
        again.cmdOK_Click();
        QCOMPARE(layoutRows(), 2);
        QVERIFY(env->db().Scalar(u"SELECT FreeText FROM tblInvoiceLayout ORDER BY LayoutID DESC LIMIT 1"_s).isNull());
    }

    void defaultsThenCancelStoresNothing()
    {
        frmInvoiceLayout w;
        w.Text1[0]->setText(u"4"_s);
        w.cmdDefault_Click();
        QCOMPARE(w.Text1[0]->text(), u"7"_s);
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(layoutRows(), 0);
    }

    void logoMustLieBelowTheProgramFolder()
    {
        env->AnswerMessages(Msg::Ok);
        frmInvoiceLayout w;
        w.ChooseLogo(QDir(gBasePath).filePath(u"docs/logo.png"_s));
        QCOMPARE(w.txtLogo->text(), u"/docs/logo.png"_s);
        w.ChooseLogo(u"/tmp/elders/logo.png"_s);
        QVERIFY(w.txtLogo->text().isEmpty());
        QVERIFY(env->Messages().contains(u"Bestand moet staan in het path van de applicatie"_s));
    }

    void typedDistancesTakeOneDecimalComma()
    {
        frmInvoiceLayout w;
        w.show();
        w.Text1[1]->clear();
        w.Text1[1]->setFocus();
        QTest::keyClicks(w.Text1[1], u"3.5x,2"_s);
        QCOMPARE(w.Text1[1]->text(), u"3,52"_s);
    }
};

QTEST_MAIN(frmInvoiceLayoutTest)
#include "frmInvoiceLayout_test.moc"
