#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "reports/ui/frmLists.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/GridTexts.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/TestDb.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
QDateTime at(int d, int h = 0) { return QDateTime(QDate(2027, 3, d), QTime(h, 0)); }

QStringList column(const frmLists& w, const QString& field)
{
    QStringList out;
    const int c = w.Rows().FieldIndex(field);
    for (int r = 0; r < w.Data1->Model()->rowCount(); ++r)
        out << w.Data1->Model()->DisplayText(r, c);
    return out;
}

int visibleColumn(const frmLists& w, const QString& caption)
{
    for (int c = 0; c < w.DBGrid1->model()->columnCount(); ++c)
        if (!w.DBGrid1->isColumnHidden(c) && w.DBGrid1->model()->headerData(c, Qt::Horizontal).toString() == caption)
            return c;
    return -1;
}
}  // namespace

class frmListsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // The window opens on the proposed period without a list; a period change shows list 0;
    // a button shows its list with its captions and formats and its title; the arrows step.
    void listsAndPeriod()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 r = db.Insert(u"tblReservations"_s, {{u"CustID"_s, f.custPeeters}, {u"ResState"_s, u"R"_s}, {u"ResNum"_s, u"R000901"_s},
                                                          {u"FactNo"_s, 901}, {u"FactDate"_s, at(31)}, {u"DateFrom"_s, at(30)}, {u"DateTo"_s, at(31)}});
        db.Insert(u"tblRents"_s, {{u"ResID"_s, r}, {u"ItemID"_s, f.cageK1}, {u"DateFrom"_s, at(30)}, {u"DateTo"_s, at(31)}, {u"AnimalCount"_s, 2},
                                  {u"SubTotal"_s, 21.2}, {u"BTW"_s, 6.0}});
        frmLists w;
        QCOMPARE(w.windowTitle(), u"Lijsten"_s);
        QCOMPARE(w.Period().from, QDate(2026, 12, 1));  // the fixture's clock: 12 December
        QCOMPARE(w.Period().to.value_or(QDate()), QDate(2026, 12, 12));
        QCOMPARE(w.Data1->Model()->rowCount(), 0);
        QCOMPARE(w.ComboExtras->count(), 12);
        QVERIFY(!w.cmdOpen[12]->isEnabled());

        // The arrows: from the 1st of December, "Volgende" gives January, three more March.
        w.cmdForward_Click();
        QCOMPARE(w.Period().from, QDate(2027, 1, 1));
        QCOMPARE(w.ListNumber(), 0);
        for (int i = 0; i < 2; ++i)
            w.cmdForward_Click();
        QCOMPARE(w.Period().to.value_or(QDate()), QDate(2027, 3, 31));
        QCOMPARE(w.ListTitle(), u"Facturen van 01/03/2027 tot 31/03/2027"_s);
        const int rate = visibleColumn(w, u"6%"_s);
        QVERIFY(rate >= 0);
        QCOMPARE(w.Data1->Model()->DisplayText(0, rate), u"20,00"_s);
        QVERIFY(w.DBGrid1->isColumnHidden(w.Rows().FieldIndex(u"ID"_s)));

        w.cmdOpen_Click(PeriodList::Occupation);
        QCOMPARE(column(w, u"Datum"_s), QStringList({u"30/03/2027 AM"_s, u"30/03/2027 PM"_s, u"31/03/2027 AM"_s}));
        QCOMPARE(column(w, u"IN"_s), QStringList({u"2"_s, u"0"_s, u"0"_s}));
        QVERIFY(w.cmdOpen[PeriodList::Occupation]->font().bold());
        QVERIFY(!w.cmdOpen[0]->font().bold());

        // A header click sorts, a second the other way.
        const int datum = w.Rows().FieldIndex(u"Datum"_s);
        w.DBGrid1_HeadClick(datum);
        const QString first = column(w, u"Datum"_s).first();
        w.DBGrid1_HeadClick(datum);
        QVERIFY(column(w, u"Datum"_s).first() != first);

        // The start date past the end date pulls the end date along; the list runs again.
        w.dtDate[0]->setDate(QDate(2027, 4, 5));
        QCOMPARE(w.dtDate[1]->date(), QDate(2027, 4, 5));
        QTRY_COMPARE(w.ListTitle(), u"Bezetting van 05/04/2027 tot 05/04/2027"_s);
        QCOMPARE(w.Data1->Model()->rowCount(), 0);

        // Printing an empty list prints nothing.
        PrintCapture capture;
        env.ClearMessages();
        w.cmdPrintReport_Click();
        QCOMPARE(env.Messages(), QStringList({u"Geen gegevens om af te drukken!"_s}));
        QVERIFY(!capture.Recording());
    }

    // An extra list stays as it was when the period changes; the "NIS Statistiek" entry opens the
    // month statistics and leaves the list as it was.
    void extraLists()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        frmLists w;
        w.SetPeriod({QDate(2026, 12, 1), QDate(2026, 12, 31)});
        w.ComboExtras->setCurrentIndex(w.ComboExtras->findText(u"Alle Kooien"_s));
        w.ComboExtras_Click();
        QCOMPARE(w.ListNumber(), 100);
        const int cages = w.Data1->Model()->rowCount();
        QVERIFY(cages > 0);
        QVERIFY(w.ComboExtras->font().bold());
        w.cmdBack_Click();
        QCOMPARE(w.ComboExtras->currentIndex(), -1);
        QCOMPARE(w.Data1->Model()->rowCount(), cages);
        QVERIFY(w.Rows().HasField(u"Code"_s));

        // "NIS Statistiek" opens the month statistics for the start date; the cages stay on show.
        QList<QDate> nis;
        frmLists::Hook().openMonthStatistics = [&](const QDate& day) { nis << day; };
        w.SetPeriod({QDate(2026, 12, 1), QDate(2026, 12, 31)});
        w.ComboExtras->setCurrentIndex(w.ComboExtras->findText(u"NIS Statistiek"_s));
        w.ComboExtras_Click();
        frmLists::Hook().openMonthStatistics = {};
        QCOMPARE(nis, QList<QDate>{QDate(2026, 12, 1)});
        QCOMPARE(w.ListNumber(), 100);
        QCOMPARE(w.Data1->Model()->rowCount(), cages);
        QVERIFY(w.Rows().HasField(u"Code"_s));
    }

    // Typing a date and Enter on a row: the list follows, the reservation opens on its page.
    void keys()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        QList<QPair<qint64, QString>> opened;
        frmLists::Hook().openReservation = [&](qint64 id, const QString& tab) { opened.append({id, tab}); };
        frmLists w;
        w.show();
        w.cmdOpen_Click(PeriodList::ResByArrival);
        w.dtDate[0]->setFocus();
        w.dtDate[0]->setCurrentSection(QDateTimeEdit::DaySection);
        for (int i = 0; i < 9; ++i)
            QTest::keyClick(w.dtDate[0], Qt::Key_Up);
        QTRY_COMPARE(w.ListTitle().left(46), u"Verhuring volgens aankomstdatum van 10/12/2026"_s);
        QVERIFY(w.Data1->Model()->rowCount() > 0);
        w.SelectRow(0);
        w.DBGrid1->setFocus();
        QTest::keyClick(w.DBGrid1, Qt::Key_Return);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().second, u"picCust"_s);
        QVERIFY(opened.first().first == f.resCheckedIn || opened.first().first == f.resConfirmed || opened.first().first == f.resOption);
        frmLists::Hook().openReservation = {};
    }
    // The lists' dates and the period's boxes show whole in a window at its own size, whatever
    // the weekday in front of a date.
    void datesShowWhole_data()
    {
        QTest::addColumn<int>("list");
        QTest::newRow("Verhuring nr boeking") << PeriodList::ResByBooking;
        QTest::newRow("Verhuring nr aankomst") << PeriodList::ResByArrival;
        QTest::newRow("Facturen") << PeriodList::Invoices;
        QTest::newRow("Rekeningen") << PeriodList::Bills;
        QTest::newRow("Bezetting") << PeriodList::Occupation;
    }
    void datesShowWhole()
    {
        QFETCH(int, list);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 r = db.Insert(u"tblReservations"_s, {{u"CustID"_s, f.custPeeters}, {u"ResState"_s, u"R"_s}, {u"ResNum"_s, u"R000901"_s},
                                                          {u"ResDate"_s, QDateTime(QDate(2026, 12, 28), QTime(18, 58))},
                                                          {u"FactNo"_s, 901}, {u"FactDate"_s, QDate(2026, 12, 28)},
                                                          {u"DateFrom"_s, QDateTime(QDate(2026, 12, 28), QTime(12, 0))},
                                                          {u"DateTo"_s, QDateTime(QDate(2026, 12, 30), QTime(12, 0))}});
        db.Insert(u"tblRents"_s, {{u"ResID"_s, r}, {u"ItemID"_s, f.cageK1}, {u"DateFrom"_s, QDateTime(QDate(2026, 12, 28), QTime(12, 0))},
                                  {u"DateTo"_s, QDateTime(QDate(2026, 12, 30), QTime(12, 0))}, {u"AnimalCount"_s, 1}, {u"SubTotal"_s, 48.0}});
        frmLists w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.SetPeriod({QDate(2026, 12, 1), QDate(2026, 12, 31)});
        w.cmdOpen_Click(list);
        QVERIFY(w.Data1->Model()->rowCount() > 0);
        const QStringList cut = CutTexts(w.DBGrid1);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u" | "_s)));

        for (QDateEdit* box : {w.dtDate[0], w.dtDate[1]}) {
            auto* edit = box->findChild<QLineEdit*>();
            QVERIFY(edit);
            for (int d = 14; d < 21; ++d) {
                box->setDate(QDate(2026, 12, d));
                const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
                QVERIFY2(needed <= edit->contentsRect().width() - 4, qPrintable(edit->text()));
            }
        }
    }

    // A column width the user drags is kept for that list, for the next list shown and the next
    // window; the same column of another list keeps its own width, and showing a list again
    // does not overwrite what the user set.
    void columnWidthsKept()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        QString field;
        int wide = 0;
        int otherWidth = 0;
        {
            frmLists w;
            w.show();
            w.cmdOpen_Click(PeriodList::ResByBooking);
            w.cmdOpen_Click(PeriodList::ResByArrival);
            int c = 0;
            while (w.DBGrid1->isColumnHidden(c))
                ++c;
            field = w.Rows().FieldName(c);
            wide = w.DBGrid1->columnWidth(c) + 57;
            w.DBGrid1->horizontalHeader()->resizeSection(c, wide);
            w.cmdOpen_Click(PeriodList::ResByBooking);
            const int same = w.Rows().FieldIndex(field);
            QVERIFY(same >= 0);
            otherWidth = w.DBGrid1->columnWidth(same);
            QVERIFY(otherWidth != wide);
            w.cmdOpen_Click(PeriodList::ResByArrival);
            QCOMPARE(w.DBGrid1->columnWidth(w.Rows().FieldIndex(field)), wide);
        }
        frmLists w;
        w.show();
        w.cmdOpen_Click(PeriodList::ResByArrival);
        QCOMPARE(w.DBGrid1->columnWidth(w.Rows().FieldIndex(field)), wide);
        w.cmdOpen_Click(PeriodList::ResByBooking);
        QCOMPARE(w.DBGrid1->columnWidth(w.Rows().FieldIndex(field)), otherWidth);
    }
};

QTEST_MAIN(frmListsTest)
#include "frmLists_test.moc"
