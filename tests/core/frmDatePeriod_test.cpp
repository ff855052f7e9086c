/*
 * Covers frmDatePeriod, which saves or edits a period in a table declared for the test, and
 * frmGetDate's load and OK steps. Setup declares tblClosedTest with an ID and From and To dates,
 * makes Schema create it, and registers a WebCheckDates callback that appends each mark to
 * m_marks. cleanup registers nullptr after every case, so the callback, which captures this test
 * object, is never left behind. The period cases check the inserted rows, the refusal of a period
 * that ends before it starts, and which run of days gets marked.
 */
#include "core/db/Schema.h"
#include "core/db/WebCheckDates.h"
#include "core/ui/frmDatePeriod.h"
#include "core/ui/frmGetDate.h"
#include "tests/support/TestDb.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>

// The period dialog with a fake channel marking, and the price-list date dialog.
class frmDatePeriodTest : public QObject {
    Q_OBJECT

    struct Marked {
        // One call's arguments as WebCheckDates hands them to the registered callback: cage, first
        // day, day count and the all flag.
        qint64 cage;
        QDate first;
        int days;
        bool all;
    };
    // Filled only by the Setup callback and cleared in Setup, so each case sees only its own
    // marks.
    QList<Marked> m_marks;

    void Setup(TestEnv& env)
    {
        Schema::Declare(TableBuilder(QStringLiteral("tblClosedTest"), QStringLiteral("core"))
                            .Id(QStringLiteral("ID"))
                            .Date(QStringLiteral("From"))
                            .Date(QStringLiteral("To")));
        Schema::Ensure(env.db());
        m_marks.clear();
        // The callback captures this; cleanup removes it so no later code calls into a destroyed
        // test object.
        WebCheckDates::Register([this](qint64 cage, const QDate& first, int days, bool all) {
            m_marks.append({cage, first, days, all});
        });
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup() { WebCheckDates::Register(nullptr); }

    void newPeriod_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("rows");
        // Rows: a one-day period and a three-day period each insert one row; a start after the end
        // inserts none.
        QTest::newRow("same day") << QDate(2026, 12, 24) << QDate(2026, 12, 24) << 1;
        QTest::newRow("three days") << QDate(2026, 12, 24) << QDate(2026, 12, 26) << 1;
        QTest::newRow("from after to") << QDate(2026, 12, 26) << QDate(2026, 12, 24) << 0;
    }
    void newPeriod()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, rows);
        TestEnv env(false);
        Setup(env);
        frmDatePeriod w;
        w.Init(QStringLiteral("NEW"), QStringLiteral("tblClosedTest"), 0, from, to);
        // Button index 1 is the one that saves, as the inserted row shows.
        w.cmdButton_Click(1);
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblClosedTest")).toInt(), rows);
        if (rows == 0) {
            // The refusal gives exactly this message and no mark, so nothing is marked for a
            // period that was not stored.
            QCOMPARE(env.Messages(), QStringList{QStringLiteral("Vertrekdatum moet groter zijn dan de aankomstdatum !")});
            QVERIFY(m_marks.isEmpty());
            return;
        }
        QCOMPARE(m_marks.size(), 1);
        QCOMPARE(m_marks[0].cage, qint64(0));
        QCOMPARE(m_marks[0].first, from);
        // days counts both ends: a same-day period gives 0 + 1 = 1 and a three-day period gives 2
        // + 1 = 3.
        QCOMPARE(m_marks[0].days, int(from.daysTo(to)) + 1);
        QVERIFY(m_marks[0].all);
    }

    void editMarksOldAndNewDays()
    {
        TestEnv env(false);
        Setup(env);
        const qint64 id = env.db().Insert(QStringLiteral("tblClosedTest"),
                                          {{"From", QDate(2026, 12, 10)}, {"To", QDate(2026, 12, 12)}});
        frmDatePeriod w;
        w.Init(QStringLiteral("EDIT"), QStringLiteral("tblClosedTest"), id, QDate(2026, 12, 10), QDate(2026, 12, 12));
        w.dtFrom->setDate(QDate(2026, 12, 11));
        w.dtTo->setDate(QDate(2026, 12, 15));
        w.cmdButton_Click(1);
        // The old period covers three days; the new one starts a day later and ends three days
        // past the old end. The single mark starts at the old first day and spans six days,
        // covering both the days dropped and the days added.
        QCOMPARE(m_marks.size(), 1);
        QCOMPARE(m_marks[0].first, QDate(2026, 12, 10));
        QCOMPARE(m_marks[0].days, 6);
        // The stored row holds the new dates, so the edit updated the row after marking.
        Recordset rs = env.db().Open(QStringLiteral("SELECT [From], [To] FROM tblClosedTest"));
        QCOMPARE(rs.Date(QStringLiteral("From")).date(), QDate(2026, 12, 11));
        QCOMPARE(rs.Date(QStringLiteral("To")).date(), QDate(2026, 12, 15));
    }

    void getDate()
    {
        TestEnv env(false);
        frmGetDate w;
        w.Form_Load();
        // On load the minimum date lies one month before the selected date.
        QCOMPARE(w.MonthView1->selectedDate(), QDate(2026, 12, 12));
        QCOMPARE(w.MonthView1->minimumDate(), QDate(2026, 11, 12));
        w.txtBasePrice->setText(QStringLiteral("0"));
        w.cmdOk_Click();  // a price of 0 is missing
        QCOMPARE(env.Messages(), QStringList{QStringLiteral("Basisprijs ontbreekt")});
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // The comma is the decimal separator: 12,5 is accepted, shown again as 12,50 and returned
        // as 12.5.
        w.txtBasePrice->setText(QStringLiteral("12,5"));
        w.cmdOk_Click();
        QCOMPARE(w.txtBasePrice->text(), QStringLiteral("12,50"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.BasePrice(), 12.5);

        // Setting dOldDate and dOldBasePrice before Form_Load switches to the change-date title,
        // moves the minimum to one month before the old date and shows the old price with two
        // decimals.
        frmGetDate old;
        old.dOldDate = QDate(2026, 6, 1);
        old.dOldBasePrice = 30;
        old.Form_Load();
        QCOMPARE(old.windowTitle(), QStringLiteral("Wijzig datum"));
        QCOMPARE(old.MonthView1->minimumDate(), QDate(2026, 5, 1));
        QCOMPARE(old.txtBasePrice->text(), QStringLiteral("30,00"));
    }
};

QTEST_MAIN(frmDatePeriodTest)
#include "frmDatePeriod_test.moc"
