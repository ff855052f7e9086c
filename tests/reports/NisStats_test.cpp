#include "app/ReportWindows.h"
#include "board/ui/frmMain.h"
#include "core/app/CUser.h"
#include "core/app/DesktopOpen.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/db/modTempDB.h"
#include "core/settings/GlobalCompany.h"
#include "core/settings/MParams.h"
#include "core/util/OfficePackage.h"
#include "core/util/XlsxWorkbook.h"
#include "reports/NisStats.h"
#include "reports/ui/frmLists.h"
#include "reports/ui/frmReports.h"
#include "reports/ui/ReportPrintWindow.h"
#include "tests/support/DeskFixture.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/FullFolder.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/TestDb.h"

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
QDateTime at(int m, int d, int h = 0) { return QDateTime(QDate(2025, m, d), QTime(h, 0)); }

void stay(Database& db, qint64 cust, qint64 cage, const QDateTime& from, const QDateTime& to, const QString& state, int animals)
{
    const qint64 r = db.Insert(u"tblReservations"_s,
                               {{u"CustID"_s, cust}, {u"ResState"_s, state}, {u"DateFrom"_s, from}, {u"DateTo"_s, to}, {u"StayAim"_s, 1}});
    db.Insert(u"tblRents"_s, {{u"ResID"_s, r}, {u"ItemID"_s, cage}, {u"DateFrom"_s, from}, {u"DateTo"_s, to}, {u"AnimalCount"_s, animals}});
}

// The cells of every workbook as the independent reader sees them, one line per workbook.
QStringList readBack(const QStringList& files)
{
    QProcess py;
    QStringList args{u"-c"_s, u"import sys, openpyxl\n"
                               "for f in sys.argv[1:]:\n"
                               "    wb = openpyxl.load_workbook(f)\n"
                               "    d = wb['DATAS']\n"
                               "    cells = [d[c].value for c in ('B4', 'B5', 'B6', 'B7', 'B8', 'B9', 'D7', 'D8')]\n"
                               "    rows = ['/'.join(str(d.cell(row=r, column=c).value) for c in range(1, 8)) for r in range(11, d.max_row + 1)]\n"
                               "    print('|'.join(map(str, cells)), ';'.join(rows), ','.join(wb.sheetnames), d['A10'].value,\n"
                               "          wb['Overzicht']['B10'].value, sep=' # ')\n"_s};
    args << files;
    py.start(u"/usr/bin/python3"_s, args);
    if (!py.waitForFinished(30000) || py.exitCode() != 0)
        return {QString::fromUtf8(py.readAllStandardError())};
    return QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(u'\n');
}

// The overview's stays count ("Verblijven", B6 of "Overzicht") as a spreadsheet works it out: its
// COUNTA counts the cells holding something other than empty text, its COUNT the numbers.
QString overviewStays(const QString& file)
{
    QProcess py;
    py.start(u"/usr/bin/python3"_s, {u"-c"_s, u"import re, sys, openpyxl\n"
                                               "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                               "f = wb['Overzicht']['B6'].value\n"
                                               "m = re.fullmatch(r'=(COUNTA?)\\(DATAS!([A-Z]+\\d+):([A-Z]+\\d+)\\)', f)\n"
                                               "if not m: sys.exit('not a count: ' + f)\n"
                                               "cells = [c for row in wb['DATAS'][m.group(2):m.group(3)] for c in row]\n"
                                               "if m.group(1) == 'COUNT':\n"
                                               "    n = sum(1 for c in cells if isinstance(c.value, (int, float)) and not isinstance(c.value, bool))\n"
                                               "else:\n"
                                               "    n = sum(1 for c in cells if c.value is not None and c.value != '')\n"
                                               "print(n)\n"_s,
                                     file});
    if (!py.waitForFinished(30000) || py.exitCode() != 0)
        return QString::fromUtf8(py.readAllStandardError());
    return QString::fromUtf8(py.readAllStandardOutput()).trimmed();
}

// March 2025 with one stay of Janssens in K1, all in one workbook, its rows made.
void monthOfOneStay(Database& db)
{
    const FixtureHotel f = FixtureHotel::Build(db);
    modTempDB::CreateTempDatabase();
    MParams::LoadParams();
    MParams::SetParam(QString::fromLatin1(ParamKeys::NIS_REPORTS), QString());
    stay(db, f.custJanssens, f.cageK1, at(3, 7), at(3, 10), u"U"_s, 2);
    NisStats::ShowCust1Month(db, QDate(2025, 3, 17));
}

QString shippedTemplate() { return QFINDTESTDATA("../../resources/Tourstat_Template.xltx"); }
}  // namespace

class NisStatsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void groups_data()
    {
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("groups");
        QTest::newRow("empty: all") << QString() << u"/1"_s;
        QTest::newRow("two") << u"A;B(2)"_s << u"A/1 B/2"_s;
        QTest::newRow("blanks and two letters") << u" K ; CF ( 3 ) "_s << u"K/1 CF/3"_s;
    }
    void groups()
    {
        QFETCH(QString, param);
        QFETCH(QString, groups);
        QStringList got;
        for (const NisStats::Group& g : NisStats::ExportGroups(param))
            got << g.letters + u"/"_s + g.multiplier;
        QCOMPARE(got.join(u' '), groups);
    }

    // The month of March 2025 with three closed days, two cage groups: only checked-in and
    // checked-out stays that leave in the month count; each group gets a workbook filled from the
    // template, whose other sheet and formulas stay, and whose overview counts every stay.
    void monthWorkbooks()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        modTempDB::CreateTempDatabase();
        MParams::LoadParams();
        MParams::SetParam(QString::fromLatin1(ParamKeys::NIS_REPORTS), u"K;C(2)"_s);
        db.Execute(u"UPDATE tblCustomers SET Country = 'België', Code10 = '8000'"_s);
        db.Execute(u"DELETE FROM tblClosedDates"_s);
        db.Insert(u"tblClosedDates"_s, {{u"From"_s, at(3, 3)}, {u"To"_s, at(3, 5)}});
        gStatGemente = u"Brugge"_s;
        gStatNisCode = u"31005"_s;
        gCompanyNumber = u"BE 0123.456.789"_s;
        stay(db, f.custJanssens, f.cageK1, at(3, 7), at(3, 10), u"U"_s, 2);    // K, 3 nights, leaves the 10th
        stay(db, f.custDupont, f.cageC1, at(3, 28), at(4, 1), u"I"_s, 1);     // leaves in April: not counted
        stay(db, f.custDupont, f.cageC1, at(3, 18), at(3, 20, 12), u"I"_s, 1);  // C, checked in
        stay(db, f.custPeeters, f.cageK2, at(3, 12), at(3, 15), u"R"_s, 1);   // only confirmed
        stay(db, f.custPeeters, f.cageF1, at(3, 12), at(3, 15), u"U"_s, 1);   // F is no group

        const ReportQuery q = NisStats::ShowCust1Month(db, QDate(2025, 3, 17));
        Recordset rs = db.Open(q.sql, q.params);
        QCOMPARE(rs.RecordCount(), 2);

        QTemporaryDir out;
        const QStringList files = NisStats::ExportToExcel(db, shippedTemplate(), QDate(2025, 3, 17), out.path());
        QCOMPARE(files.size(), 2);
        const QStringList lines = readBack(files);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], u"2025|3|28|Brugge|31005|1|0123.456.789|1 # België/8000/1/10/3/2/1 # DATAS,Overzicht # Land # "
                           "=B9*VALUE(DATAS!B9)"_s);
        QCOMPARE(lines[1], u"2025|3|28|Brugge|31005|2|0123.456.789|1 # België/8000/1/20/2/1/1 # DATAS,Overzicht # Land # "
                           "=B9*VALUE(DATAS!B9)"_s);

        // A group without stays still gets its heading cells.
        MParams::SetParam(QString::fromLatin1(ParamKeys::NIS_REPORTS), u"Z"_s);
        const QStringList empty = readBack(NisStats::ExportToExcel(db, shippedTemplate(), QDate(2025, 3, 17), out.path()));
        QCOMPARE(empty.value(0).section(u" # "_s, 0, 0), u"2025|3|28|Brugge|31005|1|0123.456.789|1"_s);
        QCOMPARE(empty.value(0).section(u" # "_s, 1, 1), QString());

        // The overview counts every stay, that of a customer without a country too.
        db.Execute(u"UPDATE tblCustomers SET Country = '' WHERE ID = :p"_s, {{u":p"_s, f.custJanssens}});
        MParams::SetParam(QString::fromLatin1(ParamKeys::NIS_REPORTS), QString());
        NisStats::ShowCust1Month(db, QDate(2025, 3, 17));
        const QStringList all = NisStats::ExportToExcel(db, shippedTemplate(), QDate(2025, 3, 17), out.path());
        QCOMPARE(all.size(), 1);
        QCOMPARE(overviewStays(all[0]), u"3"_s);
    }

    // A month's workbook made on a full disk is refused with that reason and leaves no file
    // (neither empty nor cut) under its name; with room again it is made whole under that name.
    void aFullDiskLeavesNoWorkbook()
    {
        FullFolder full;
        FULL_FOLDER_OR_SKIP(full);
        TestEnv env;
        Database& db = env.db();
        monthOfOneStay(db);
        QString told;
        try {
            NisStats::ExportToExcel(db, shippedTemplate(), QDate(2025, 3, 17), full.Path());
        } catch (const XlsxWorkbook::Error& e) {
            told = e.text;
        }
        QVERIFY2(told.contains(u"de schijf is vol"_s) && told.contains(u"NIS 2025-03 1 alle.xlsx"_s), qPrintable(told));
        QCOMPARE(full.Names(), QStringList());

        full.MakeRoom();
        const QStringList files = NisStats::ExportToExcel(db, shippedTemplate(), QDate(2025, 3, 17), full.Path());
        QCOMPARE(files.size(), 1);
        QCOMPARE(QFileInfo(files[0]).fileName(), u"NIS 2025-03 1 alle.xlsx"_s);
        QCOMPARE(readBack(files).size(), 1);
        QCOMPARE(full.Names(), QStringList{u"NIS 2025-03 1 alle.xlsx"_s});
    }

    // A hotel's template with a formula filled down C11:C14 (one shared formula from C11): the
    // stays written from row 11 leave each later cell the formula as its own, and the workbook
    // reads whole.
    void filledDownFormulaStaysWhole()
    {
        TestEnv env;
        Database& db = env.db();
        monthOfOneStay(db);

        QTemporaryDir out;
        OfficePackage pkg;
        QVERIFY(pkg.Open(shippedTemplate()));
        QString sheet = QString::fromUtf8(pkg.Part(u"xl/worksheets/sheet1.xml"_s));
        QString rows = u"<row r=\"11\"><c r=\"C11\"><f t=\"shared\" ref=\"C11:C14\" si=\"0\">D11+1</f><v>1</v></c></row>"_s;
        for (int r = 12; r <= 14; ++r)
            rows += u"<row r=\"%1\"><c r=\"C%1\"><f t=\"shared\" si=\"0\"/><v>1</v></c></row>"_s.arg(r);
        QVERIFY(sheet.contains(u"</sheetData>"_s));
        sheet.replace(u"</sheetData>"_s, rows + u"</sheetData>"_s);
        pkg.SetPart(u"xl/worksheets/sheet1.xml"_s, sheet.toUtf8());
        const QString own = QDir(out.path()).filePath(u"eigen.xltx"_s);
        QVERIFY(pkg.SaveAs(own));

        const QStringList files = NisStats::ExportToExcel(db, own, QDate(2025, 3, 17), out.path());
        QCOMPARE(files.size(), 1);
        OfficePackage written;
        QVERIFY(written.Open(files[0]));
        const QString xml = QString::fromUtf8(written.Part(u"xl/worksheets/sheet1.xml"_s));
        QVERIFY2(!xml.contains(u"t=\"shared\""_s), qPrintable(xml));
        const auto formulas = [](const QString& path) {
            QProcess py;
            py.start(u"/usr/bin/python3"_s, {u"-c"_s, u"import sys, openpyxl\n"
                                                       "d = openpyxl.load_workbook(sys.argv[1])['DATAS']\n"
                                                       "print('|'.join(str(d['C%d' % r].value) for r in range(11, 15)))\n"_s,
                                             path});
            py.waitForFinished(30000);
            return py.exitCode() == 0 ? QString::fromUtf8(py.readAllStandardOutput()).trimmed() : QString::fromUtf8(py.readAllStandardError());
        };
        QCOMPARE(formulas(files[0]), u"1|=D12+1|=D13+1|=D14+1"_s);
        // LibreOffice opens it and saves the same formulas (the file is the same on either engine).
        const QString office = QStandardPaths::findExecutable(u"soffice"_s);
        if (office.isEmpty() || TestDb::WantsPostgres())
            return;
        QTemporaryDir lo;
        QProcess convert;
        convert.start(office, {u"-env:UserInstallation=file://"_s + lo.filePath(u"profile"_s), u"--headless"_s, u"--convert-to"_s, u"xlsx"_s,
                               u"--outdir"_s, lo.filePath(u"out"_s), files[0]});
        QVERIFY(convert.waitForFinished(120000));
        const QString saved = QDir(lo.filePath(u"out"_s)).filePath(QFileInfo(files[0]).completeBaseName() + u".xlsx"_s);
        QVERIFY2(QFile::exists(saved), convert.readAllStandardError().constData());
        QCOMPARE(formulas(saved), u"1|=D12+1|=D13+1|=D14+1"_s);
    }

    // "NIS Statistiek" of the statistics menu shows the month report, for those with the right
    // to see statistics only; the lists window's entry of that name shows it for the month of the
    // list's start date, and the list on show stays.
    void reachableFromTheMenus()
    {
        TestEnv env;
        Database& db = env.db();
        DeskFixture::IsolateSettings(u"NisStatsTest"_s);
        const FixtureHotel f = DeskFixture::AtTheDesk(db);
        modTempDB::CreateTempDatabase();
        stay(db, f.custJanssens, f.cageK1, at(3, 7), at(3, 10), u"U"_s, 2);
        stay(db, f.custDupont, f.cageK2, at(4, 7), at(4, 10), u"U"_s, 1);
        stay(db, f.custPeeters, f.cageK3, at(4, 17), at(4, 20), u"U"_s, 1);
        db.Execute(u"INSERT INTO tblUserRights (UserID, RightID) SELECT :u, RightID FROM tblRights WHERE RightCode = 'STATISTICS'"_s,
                   {{u":u"_s, f.userBart}});
        frmMain::Register();
        ReportWindows::Register();
        auto main = std::make_unique<frmMain>();
        main->setObjectName(u"frmMain"_s);
        main->resize(1400, 900);
        auto* reports = dynamic_cast<frmReports*>(main->ShowView(QString::fromLatin1(MainViews::kReports), false));
        QVERIFY(reports);
        reports->SetDate(QDate(2025, 3, 17));
        QAction* nis = main->Action(u"mnuStatNis"_s);
        QVERIFY(nis);

        gUser.SetName(u"Anna"_s);  // prices and reservations, no statistics
        main->EnableDisableMenus();
        QVERIFY(!nis->isEnabled());
        nis->trigger();
        QCOMPARE(reports->m_Report_ID, int(DayReport::Reservations));

        gUser.SetName(u"Bart"_s);  // statistics only
        main->EnableDisableMenus();
        QVERIFY(nis->isEnabled());
        nis->trigger();
        QCOMPARE(reports->m_Report_ID, int(DayReport::Month));
        QCOMPARE(reports->Rows().RecordCount(), 1);

        reports->cmdOpen_Click(DayReport::Reservations);
        frmLists lists;
        lists.SetPeriod({QDate(2025, 4, 1), QDate(2025, 4, 30)});
        lists.cmdOpen_Click(PeriodList::Customers);
        const int shown = lists.Data1->Model()->rowCount();
        lists.ComboExtras->setCurrentIndex(lists.ComboExtras->findText(u"NIS Statistiek"_s));
        lists.ComboExtras_Click();
        QCOMPARE(reports->m_Report_ID, int(DayReport::Month));
        QCOMPARE(reports->dtDate->date(), QDate(2025, 4, 1));
        QCOMPARE(reports->Rows().RecordCount(), 2);
        QCOMPARE(lists.ListNumber(), PeriodList::Customers);
        QCOMPARE(lists.Data1->Model()->rowCount(), shown);
        QCOMPARE(lists.ComboExtras->currentIndex(), -1);
        main.reset();
    }

    // The report window's month report: its print fills the workbooks and opens them; made again
    // after the user completed and saved the first, that one stays as the user saved it and the
    // new one, under a name of its own, is the one opened. Without the template it says so and
    // prints the list.
    void printFromReportWindow()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        modTempDB::CreateTempDatabase();
        MParams::LoadParams();
        LogIn(db);
        stay(db, f.custJanssens, f.cageK1, at(3, 7), at(3, 10), u"U"_s, 2);
        QTemporaryDir docs;
        DesktopOpen::SetDocumentsFolder(docs.path());
        QStringList opened;
        DesktopOpen::SetLauncher({[&](const QUrl& url) {
                                      opened << url.toLocalFile();
                                      return true;
                                  },
                                  {}});
        frmReports w;
        w.dtDate->setDate(QDate(2025, 3, 17));
        w.OpenReport(3);
        QCOMPARE(w.Rows().RecordCount(), 1);

        QVERIFY(ReportPrintWindow::PrintMonth(w, shippedTemplate()));
        QCOMPARE(opened.size(), 1);
        QVERIFY(QFileInfo(opened[0]).absolutePath() == QFileInfo(docs.path()).absoluteFilePath());
        const QString first = opened[0];
        {
            XlsxWorkbook completed = XlsxWorkbook::Open(first);
            completed.SetCell(u"DATAS"_s, u"A40"_s, u"ingevuld door de balie"_s);
            completed.SaveAs(first);
        }
        QFile saved(first);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray completed = saved.readAll();
        saved.close();
        QVERIFY(ReportPrintWindow::PrintMonth(w, shippedTemplate()));
        QCOMPARE(opened.size(), 2);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), completed);
        QCOMPARE(QFileInfo(opened[1]).fileName(), QFileInfo(first).completeBaseName() + u"(1).xlsx"_s);
        QCOMPARE(XlsxWorkbook::Open(opened[1]).Cell(u"DATAS"_s, u"A40"_s).toString(), QString());
        // The new workbook holds the month's stays as the first did before it was completed.
        QCOMPARE(readBack({opened[1]}).value(0).section(u" # "_s, 1, 1), readBack({first}).value(0).section(u" # "_s, 1, 1).section(u';', 0, 0));

        PrintCapture capture(QList<PrintCapture::FakePrinter>{{u"Rapporten"_s}});
        const QString missing = docs.filePath(u"nergens.xltx"_s);
        QVERIFY(ReportPrintWindow::PrintMonth(w, missing));
        QVERIFY(env.Messages().last().startsWith(u"Niet gevonden\n"_s));
        QVERIFY(env.Messages().last().endsWith(missing));
        QVERIFY(capture.Recording());
        QVERIFY(capture.Recording()->FindText(u"Statistieken voor de maand   mrt 2025"_s));
        DesktopOpen::SetLauncher({});
        DesktopOpen::SetDocumentsFolder(QString());
    }

};

QTEST_MAIN(NisStatsTest)
#include "NisStats_test.moc"
