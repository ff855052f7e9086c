#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/db/modTempDB.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/print/CPrinter.h"
#include "core/print/clsPrinterProps.h"
#include "core/print/GlobalPrinter.h"
#include "core/print/modPrint.h"
#include "reports/CleaningLists.h"
#include "reports/ExtraLists.h"
#include "reports/ReportPrint.h"
#include "reports/ui/ReportPrintWindow.h"
#include "reports/ui/frmReports.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
int countStarting(const RecordingSurface& rec, const QString& start)
{
    int n = 0;
    for (const RecordingSurface::Op& op : rec.Texts())
        n += op.text.startsWith(start) ? 1 : 0;
    return n;
}

QStringList pagesStarting(const RecordingSurface& rec, const QString& start)
{
    QStringList out;
    for (const RecordingSurface::Op& op : rec.Texts())
        if (op.text.startsWith(start))
            out << u"%1:%2"_s.arg(op.page).arg(op.text.section(u"  "_s, 0, 0));
    return out;
}
}  // namespace

class ReportPrintTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // The rooming list: a block per active cage other than a garage, in board order, or with the
    // short list only the cages holding animals; a day without any gives the message.
    void roomingList()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        modTempDB::CreateTempDatabase();
        MParams::LoadParams();
        LogIn(db);
        frmReports w;
        w.dtDate->setDate(QDate(2026, 12, 12));
        w.OpenReport(1);
        {
            PrintCapture capture(QList<PrintCapture::FakePrinter>{{u"Rapporten"_s}});
            QVERIFY(ReportPrintWindow::Print(w));
            const RecordingSurface& rec = *capture.Recording();
            QCOMPARE(rec.Documents(), 1);
            QVERIFY(rec.FindText(u"ROOMING LIST VOOR ZATERDAG 12/12/2026"_s));
            QCOMPARE(countStarting(rec, u"Tel :"_s), 6);
            QVERIFY(countStarting(rec, u"DUPONT"_s) == 1);
            QVERIFY(rec.FindText(u"Blad 1+"_s));
        }
        MParams::SetParam(QString::fromLatin1(ParamKey::ROOMING_SHORTLIST), u"YES"_s);
        {
            PrintCapture capture(QList<PrintCapture::FakePrinter>{{u"Rapporten"_s}});
            QVERIFY(ReportPrintWindow::Print(w));
            QCOMPARE(countStarting(*capture.Recording(), u"Tel :"_s), 1);
            w.dtDate->setDate(QDate(2030, 1, 2));
            QVERIFY(ReportPrintWindow::Print(w));
            QCOMPARE(env.Messages().last(), u"Geen gegevens om af te drukken!"_s);
            QCOMPARE(capture.Recording()->Documents(), 1);
        }
    }

    // An extra list prints as a table under its name and the day.
    void extraListTitle()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        modTempDB::CreateTempDatabase();
        MParams::LoadParams();
        LogIn(db);
        frmReports w;
        w.dtDate->setDate(QDate(2026, 12, 12));
        const int cages = w.ComboExtras->findData(ExtraLists::Cages);
        QVERIFY(cages >= 0);
        w.ComboExtras->setCurrentIndex(cages);
        w.ComboExtras_Click();
        QVERIFY(w.Rows().RecordCount() > 0);
        PrintCapture capture(QList<PrintCapture::FakePrinter>{{u"Rapporten"_s}});
        QVERIFY(ReportPrintWindow::Print(w));
        QVERIFY(capture.Recording()->FindText(w.ComboExtras->currentText().toUpper()));
        QVERIFY(capture.Recording()->FindText(u"Datum   zaterdag 12 dec 2026"_s));
    }

    // The cleaning list per staff member: the cages nobody cleans first under "???", a member
    // without cages gets no page, a long list breaks with the page footer.
    void cleaningList()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        modTempDB::CreateTempDatabase();
        MParams::LoadParams();
        LogIn(db);
        const qint64 anna = db.Insert(u"tblChambermaid"_s, {{u"Chambermaid"_s, u"Anna"_s}});
        db.Insert(u"tblChambermaid"_s, {{u"Chambermaid"_s, u"Zoe"_s}});
        db.Execute(u"UPDATE tblCages SET ChambermaidID = :a WHERE ID IN (:k1, :k2)"_s, {{u":a"_s, anna}, {u":k1"_s, f.cageK1}, {u":k2"_s, f.cageK2}});
        frmReports w;
        w.dtDate->setDate(QDate(2026, 12, 12));
        w.OpenReport(4);
        PrintCapture capture(QList<PrintCapture::FakePrinter>{{u"Rapporten"_s}});
        QVERIFY(ReportPrintWindow::Print(w));
        const RecordingSurface& rec = *capture.Recording();
        QCOMPARE(rec.Documents(), 1);
        QCOMPARE(pagesStarting(rec, u"LIJST KUISPLOEG"_s), QStringList({u"1:LIJST KUISPLOEG ???"_s, u"2:LIJST KUISPLOEG Anna"_s}));
        QVERIFY(countStarting(rec, u"Kooi 2"_s) >= 1);
        QVERIFY(rec.FindText(u"Hond (1)"_s));  // Rex, registered in the checked-in stay
        QVERIFY(rec.FindText(u"Blad 1+"_s));
    }

    // A block taller than a page goes on over the next pages, line by line under the page's
    // heading: a customer's remark of 150 lines on the rooming list, a cage with 150 stays of
    // the day on the cleaning list. Every line once, nothing below the paper's bottom or over
    // the footer.
    void tallBlockGoesOnOverThePages_data()
    {
        QTest::addColumn<int>("report");
        QTest::newRow("rooming list, remark of 150 lines") << DayReport::Rooming;
        QTest::newRow("cleaning list, cage of 150 stays") << DayReport::Cleaning;
    }
    void tallBlockGoesOnOverThePages()
    {
        QFETCH(int, report);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        modTempDB::CreateTempDatabase();
        MParams::LoadParams();
        LogIn(db);
        QStringList lines;  // each printed once, at the end of a text
        if (report == DayReport::Rooming) {
            for (int i = 1; i <= 150; ++i)
                lines << u"Opmerking %1"_s.arg(i, 3, 10, QChar(u'0'));
            db.Execute(u"UPDATE tblCustomers SET Remarks = :r WHERE ID = :c"_s, {{u":r"_s, lines.join(u"\r\n"_s)}, {u":c"_s, f.custDupont}});
        } else {
            // The animal count tells the stays' lines apart.
            const QDateTime from(QDate(2026, 12, 11), QTime(12, 0)), to(QDate(2026, 12, 14), QTime(12, 0));
            for (int i = 1; i <= 150; ++i) {
                const qint64 r = db.Insert(u"tblReservations"_s, {{u"CustID"_s, f.custPeeters}, {u"ResState"_s, u"R"_s}, {u"DateFrom"_s, from}, {u"DateTo"_s, to}});
                db.Insert(u"tblRents"_s, {{u"ResID"_s, r}, {u"ItemID"_s, f.cageC1}, {u"DateFrom"_s, from}, {u"DateTo"_s, to}, {u"AnimalCount"_s, 1000 + i}});
                lines << u" (%1)"_s.arg(1000 + i);
            }
        }
        frmReports w;
        w.dtDate->setDate(QDate(2026, 12, 12));
        w.OpenReport(report);
        PrintCapture capture(QList<PrintCapture::FakePrinter>{{u"Rapporten"_s}});
        QVERIFY(ReportPrintWindow::Print(w));
        const RecordingSurface& rec = *capture.Recording();
        QCOMPARE(rec.Documents(), 1);
        QVERIFY(rec.Pages() >= 2);
        for (const QString& line : std::as_const(lines)) {
            int found = 0;
            for (const RecordingSurface::Op& op : rec.Texts())
                found += op.text.endsWith(line) ? 1 : 0;
            QVERIFY2(found == 1, qPrintable(u"%1: %2 times"_s.arg(line).arg(found)));
        }
        const QString faults = PageFaults(rec, gPrinterProps.Bottom());
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    // The meal summary of linked cages: the day's title, the totals, the tables and the cages.
    void mealSummary()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        modTempDB::CreateTempDatabase();
        MParams::LoadParams();
        const QDate day(2026, 12, 12);
        CleaningLists::FillMealRows(db, day, CleaningLists::Breakfast);
        const qint64 persons = db.Scalar(u"SELECT COALESCE(SUM(Persons), 0) FROM tblLaundry"_s).toLongLong();
        PrintCapture capture(QList<PrintCapture::FakePrinter>{{u"Rapporten"_s}});
        modPrint::SelectSectionPrinter(QString::fromLatin1(modPrint::kReports));
        Global::InitPrinterPage(1);
        ReportPrint::PrintMealSummary(Printer(), db, day, CleaningLists::Breakfast);
        const RecordingSurface& rec = *capture.Recording();
        QCOMPARE(rec.Documents(), 1);
        QVERIFY(rec.FindText(u"ONTBIJTEN : zaterdag 12 dec 2026"_s));
        QVERIFY(rec.FindText(u"Totaal"_s));
        QVERIFY(rec.FindText(QString::number(persons)));
        QVERIFY(rec.FindText(u"Tafels:"_s));
        QVERIFY(rec.FindText(u"Individueel"_s) || rec.FindText(u"Groep: 1"_s));
    }

    // The single cages of a long kitchen list go on over the next pages: every cage printed
    // once, on the paper, nothing covering anything; the section's heading is on every page
    // it continues on, never alone at a page's foot.
    void mealSummaryKeepsEveryCageOnThePaper_data()
    {
        QTest::addColumn<int>("singles");
        QTest::newRow("90 single cages") << 90;
        QTest::newRow("140 single cages") << 140;
    }
    void mealSummaryKeepsEveryCageOnThePaper()
    {
        QFETCH(int, singles);
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        modTempDB::CreateTempDatabase();
        MParams::LoadParams();
        const QDate day(2026, 12, 12);
        CleaningLists::FillMealRows(db, day, CleaningLists::Breakfast);
        db.Execute(u"DELETE FROM tblLaundry"_s);
        for (int i = 1; i <= singles; ++i) {
            const qint64 cage = db.Insert(u"tblCages"_s, {{u"Name"_s, u"Box %1"_s.arg(i, 3, 10, QChar(u'0'))}, {u"Code"_s, u"X%1"_s.arg(i)}, {u"ActiveID"_s, 1}});
            db.Execute(u"INSERT INTO tblLaundry (ItemID, Sequence, Persons, Babys, ConnectID) VALUES (:i, 1, 2, 0, :c)"_s,
                       {{u":i"_s, cage}, {u":c"_s, cage}});
        }
        PrintCapture capture(QList<PrintCapture::FakePrinter>{{u"Rapporten"_s}});
        modPrint::SelectSectionPrinter(QString::fromLatin1(modPrint::kReports));
        Global::InitPrinterPage(1);
        ReportPrint::PrintMealSummary(Printer(), db, day, CleaningLists::Breakfast);
        const RecordingSurface& rec = *capture.Recording();
        QCOMPARE(rec.Documents(), 1);
        QVERIFY(rec.Pages() >= 2);
        const QString faults = PageFaults(rec, gPrinterProps.Bottom());
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        QList<int> headingPages;
        QHash<int, int> boxesOnPage;
        for (const RecordingSurface::Op& op : rec.Texts()) {
            if (op.text == u"Individueel"_s)
                headingPages << op.page;
            else if (op.text.startsWith(u"Box "_s))
                boxesOnPage[op.page] += 1;
        }
        for (int i = 1; i <= singles; ++i)
            QCOMPARE(countStarting(rec, u"Box %1"_s.arg(i, 3, 10, QChar(u'0'))), 1);
        QCOMPARE(headingPages.size(), boxesOnPage.size());
        for (int page : std::as_const(headingPages))
            QVERIFY2(boxesOnPage.value(page) > 0, qPrintable(u"heading alone on page %1"_s.arg(page)));
    }
};

QTEST_MAIN(ReportPrintTest)
#include "ReportPrint_test.moc"
