/*
 * Checks frmGetDate's calendar bounds and price field on load, with and without an earlier date,
 * and its OK handling of a missing price and of a comma decimal.
 */
#include "core/ui/frmGetDate.h"
#include "tests/support/TestDb.h"

#include <QCalendarWidget>
#include <QLineEdit>

// The price-list date dialog: the earliest date it offers and a base price of 0 counted as missing.
class frmGetDateTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void getDate()
    {
        TestEnv env(false);
        frmGetDate w;
        w.Form_Load();
        // The minimum date lies one month before the date selected on load.
        QCOMPARE(w.MonthView1->selectedDate(), QDate(2026, 12, 12));
        QCOMPARE(w.MonthView1->minimumDate(), QDate(2026, 11, 12));
        w.txtBasePrice->setText(QStringLiteral("0"));
        w.cmdOk_Click();  // a price of 0 is missing
        QCOMPARE(env.Messages(), QStringList{QStringLiteral("Basisprijs ontbreekt")});
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // A comma decimal is accepted, shown again with two decimals and returned as 12.5.
        w.txtBasePrice->setText(QStringLiteral("12,5"));
        w.cmdOk_Click();
        QCOMPARE(w.txtBasePrice->text(), QStringLiteral("12,50"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.BasePrice(), 12.5);

        frmGetDate old;
        // An old date and price set before Form_Load switch to the change-date title and move the
        // minimum to one month before the old date.
        old.dOldDate = QDate(2026, 6, 1);
        old.dOldBasePrice = 30;
        old.Form_Load();
        QCOMPARE(old.windowTitle(), QStringLiteral("Wijzig datum"));
        QCOMPARE(old.MonthView1->minimumDate(), QDate(2026, 5, 1));
        QCOMPARE(old.txtBasePrice->text(), QStringLiteral("30,00"));
    }
};

QTEST_MAIN(frmGetDateTest)
#include "frmGetDate_test.moc"
