#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "invoicing/InvoiceLayout.h"
#include "invoicing/ui/frmInvoiceLayout.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypedKeys.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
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

    // Enter typed in a distance, the logo line or a box presses no button: "Bevestigen" would
    // store a layout and close. The window stays with the typing and nothing is stored.
    void enterPressesNothing()
    {
        frmInvoiceLayout w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (QWidget* field : std::initializer_list<QWidget*>{w.Text1[0], w.Text1[6], w.Text1[10], w.txtLogo, w.Check1[8], w.chkInvoiceNumber}) {
            field->setFocus();
            if (auto* box = qobject_cast<QLineEdit*>(field); box && !box->isReadOnly()) {
                box->selectAll();
                QTest::keyClicks(box, u"4,5"_s);
            }
            TypedKeys::PressEnter(field);
        }
        QVERIFY(w.isVisible());
        QCOMPARE(w.result(), 0);
        QCOMPARE(w.Text1[10]->text(), u"4,5"_s);
        QCOMPARE(layoutRows(), 0);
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

    // A distance that leaves the rows no room on the paper is refused with its field's name and
    // the largest value that fits; nothing is stored and the field keeps the focus. A body at
    // 20 or 26 cm, or at the top, is taken.
    void distancesBeyondThePaperAreRefused_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("body at 28 cm") << 5 << u"28"_s << u"Factuur, van boven: 28,0 cm"_s;
        QTest::newRow("body at 35 cm") << 5 << u"35"_s << u"Factuur, van boven: 35,0 cm"_s;
        QTest::newRow("letterhead at 27 cm") << 0 << u"27"_s << u"Hotelgegevens, van boven: 27,0 cm"_s;
        QTest::newRow("body at 20 cm") << 5 << u"20"_s << QString();
        QTest::newRow("body at 26 cm") << 5 << u"26"_s << QString();
        QTest::newRow("body at the top") << 5 << u"0"_s << QString();
    }
    void distancesBeyondThePaperAreRefused()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        env->AnswerMessages(Msg::Ok);
        frmInvoiceLayout w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Text1[size_t(field)]->clear();
        QTest::keyClicks(w.Text1[size_t(field)], typed);
        w.cmdOK->setFocus();
        QTest::keyClick(w.cmdOK, Qt::Key_Space);
        if (name.isEmpty()) {
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(layoutRows(), 1);
            return;
        }
        QCOMPARE(layoutRows(), 0);
        QVERIFY(w.isVisible());
        QCOMPARE(env->Messages().size(), 1);
        const QString message = env->Messages().first();
        QVERIFY2(message.startsWith(name), qPrintable(message));
        const QRegularExpression largest(u"De grootste afstand die past is (\\d+),(\\d) cm\\.$"_s);
        const QRegularExpressionMatch m = largest.match(message);
        QVERIFY2(m.hasMatch(), qPrintable(message));
        const double fits = m.captured(1).toDouble() + m.captured(2).toDouble() / 10;
        QVERIFY(fits > 15 && fits < typed.toDouble());
        QCOMPARE(QApplication::focusWidget(), w.Text1[size_t(field)]);
        // The largest value named is taken.
        w.Text1[size_t(field)]->setText(QString::number(fits, 'f', 1).replace(u'.', u','));
        w.cmdOK_Click();
        QCOMPARE(layoutRows(), 1);
    }

    // Two desks (a second connection commits as the other desk does): each setting is written
    // only when this desk changed it; one both desks changed keeps the other desk's value, is
    // told, and the window stays open with the typing.
    void againstAnotherDesk()
    {
        frmInvoiceLayout w;
        auto other = env->OpenAnother();
        // Desk B confirms a distance, a free text and a logo.
        Params row;
        const DocumentLayout d = DocumentLayout::Defaults();
        for (int i = 0; i < DocumentLayout::kDistances; ++i)
            row.append({QString::fromLatin1(LayoutFieldNames()[size_t(i)]), i == 4 ? 3.5 : d.cm[size_t(i)]});
        row.append({u"FreeText"_s, u"Gesloten op zondag"_s});
        row.append({u"checks"_s, d.mask});
        other->Insert(u"tblInvoiceLayout"_s, row);
        other->Execute(u"DELETE FROM tblParams WHERE paramName = 'PARAM_LOGO_FILE_NAME'"_s);
        other->Execute(u"INSERT INTO tblParams (paramName, paramValue) VALUES ('PARAM_LOGO_FILE_NAME', '/logo.png')"_s);
        // Desk A ticks only the invoice number box.
        w.chkInvoiceNumber->setChecked(true);
        w.cmdOK_Click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        InvoiceLayout::Values v = InvoiceLayout::Load(env->db());
        QCOMPARE(v.layout.cm[4], 3.5);
        QCOMPARE(v.layout.freeText, u"Gesloten op zondag"_s);
        QCOMPARE(v.logo, u"/logo.png"_s);
        QVERIFY(v.hideInvoiceNumber);

        // Both desks change T4.
        frmInvoiceLayout again;
        QCOMPARE(again.Text1[4]->text(), u"3,5"_s);
        row[4].second = 4.5;
        other->Insert(u"tblInvoiceLayout"_s, row);
        again.Text1[4]->setText(u"4"_s);
        again.Text1[5]->setText(u"11"_s);
        env->ClearMessages();
        again.cmdOK_Click();
        QVERIFY(!env->Messages().isEmpty());
        QVERIFY2(env->Messages().last().contains(u"4,5"_s), qPrintable(env->Messages().join(u'\n')));
        QVERIFY(again.result() != int(QDialog::Accepted));
        QCOMPARE(again.Text1[4]->text(), u"4"_s);
        v = InvoiceLayout::Load(env->db());
        QCOMPARE(v.layout.cm[4], 4.5);
        QCOMPARE(v.layout.cm[5], 11.0);
        // Confirmed again, the typing is written.
        again.cmdOK_Click();
        QCOMPARE(InvoiceLayout::Load(env->db()).layout.cm[4], 4.0);
    }
};

QTEST_MAIN(frmInvoiceLayoutTest)
#include "frmInvoiceLayout_test.moc"
