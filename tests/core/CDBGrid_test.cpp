/*
 * Tests CDBGrid, the list over a recordset that makes captions, copies rows to the clipboard,
 * builds sorted SQL, picks an orientation and prints paged lists, and also tests Global::SortGrid
 * over a CDataControl. companion gives a four-column grid over rows(n), set on its first row,
 * which the copy and print tests then reshape. The print tests install a PrintCapture with one
 * fake printer and select it for the reports section. They then compute the orientation and set up
 * the page before PrintGrid, end the document and search the recorded surface for texts and
 * positions.
 */
#include "core/app/Globals.h"
#include "core/db/Schema.h"
#include "core/print/CDBGrid.h"
#include "core/print/CPrinter.h"
#include "core/print/GlobalPrinter.h"
#include "core/print/clsPrinterProps.h"
#include "core/print/modPrint.h"
#include "core/settings/GlobalCompany.h"
#include "core/ui/DBGridView.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/TestDb.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>

namespace {
// Short helper that makes QStrings from UTF-8 literals.
QString s(const char* t) { return QString::fromUtf8(t); }

// Row i holds i, "Naam i", i * 1.5 and "x", so row 1 reads 1, Naam 1, 1.5 and row 120 has an
// amount of 180.
Recordset rows(int n)
{
    std::vector<QVariantList> r;
    for (int i = 1; i <= n; ++i)
        r.push_back({i, QStringLiteral("Naam %1").arg(i), i * 1.5, QStringLiteral("x")});
    return Recordset({s("ID"), s("Naam"), s("Bedrag"), s("Beschikbaarheid")}, r);
}

CDBGrid companion(int n)
{
    CDBGrid g;
    // Each column gives two names, a width, its visibility and its kind; Bedrag also carries the
    // format 0.00. The widths add up to 4500.
    g.Columns = {{s("ID"), s("ID"), 500, true, CDBGrid::Column::Number, {}},
                 {s("Naam"), s("Naam"), 2000, true, CDBGrid::Column::Text, {}},
                 {s("Bedrag"), s("Bedrag"), 1000, true, CDBGrid::Column::Number, s("0.00")},
                 {s("Beschikbaarheid"), s("Beschikbaarheid"), 1000, true, CDBGrid::Column::Text, {}}};
    g.grs = rows(n);
    // Copying and printing start from the current row, so the recordset is put on its first row.
    g.grs.MoveFirst();
    return g;
}
}

class CDBGridTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void autoCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        // The expected captions drop the part up to the first underscore, turn the other
        // underscores into blanks and keep only the first letter capital.
        QTest::newRow("prefix and blanks") << s("tbl_first_name") << s("First name");
        QTest::newRow("no underscore") << s("LastName") << s("Lastname");
        QTest::newRow("empty after it") << s("x_") << s("");
    }
    void autoCaption()
    {
        QFETCH(QString, caption);
        QTEST(CDBGrid::GetAutoCaption(caption), "expected");
    }

    void copy_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<int>("lines");
        // The expected count includes the header line: 2 rows give 3 lines, and a limit of 2 out
        // of 5 rows also gives 3.
        QTest::newRow("two rows") << 2 << 50000 << 3;
        QTest::newRow("max 2 of 5") << 5 << 2 << 3;
        // 50,001 rows with a limit of 50,000 copy 50,000 rows plus the header, which makes 50,001
        // lines.
        QTest::newRow("50,001 rows hold 50,000") << 50001 << 50000 << 50001;
    }
    void copy()
    {
        QFETCH(int, rowCount);
        QFETCH(int, maxRows);
        QFETCH(int, lines);
        CDBGrid g = companion(rowCount);
        g.ReFormatGrid(true, true, true);  // hides ID and Beschikbaarheid: both end in "id"
        QCOMPARE(g.Columns[3].visible, false);
        // ID is shown again, so the copy holds ID, Naam and Bedrag: three fields and two tabs on
        // each line.
        g.Columns[0].visible = true;
        g.CopyToClipboard(true, maxRows);
        const QString text = QGuiApplication::clipboard()->text();
        // Every line ends in CR LF, the last one too; SkipEmptyParts drops the empty piece after
        // it.
        QVERIFY(text.endsWith(s("\r\n")));
        const QStringList l = text.split(s("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(l.size(), lines);
        for (const QString& line : l)
            QCOMPARE(line.count(QLatin1Char('\t')), 2);
        QCOMPARE(l[0], s("Id\tNaam\tBedrag"));
        // The header shows the caption Id, and row 1's 1.5 comes out with a decimal comma as 1,5.
        QCOMPARE(l[1], s("1\tNaam 1\t1,5"));
        // No rows: the clipboard stays as it was.
        CDBGrid empty = companion(0);
        empty.CopyToClipboard(true, 10);
        // The text from the copy above is still on the clipboard after copying an empty grid.
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }

    void sortedSource_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        // Column index 1 becomes ORDER BY 2, one higher, and any ORDER BY and trailing semicolon
        // already in the source are replaced.
        QTest::newRow("plain") << s("SELECT * FROM tblCages") << s("SELECT * FROM tblCages ORDER BY 2 ASC");
        QTest::newRow("order by and semicolon") << s("SELECT * FROM tblCages order by ID;") << s("SELECT * FROM tblCages ORDER BY 2 ASC");
        // Only the outer ORDER BY is replaced; the one inside the subquery stays.
        QTest::newRow("order by inside a subquery") << s("SELECT * FROM (SELECT * FROM tblCages ORDER BY ID) AS c ORDER BY c.ID")
                                                    << s("SELECT * FROM (SELECT * FROM tblCages ORDER BY ID) AS c ORDER BY 2 ASC");
    }
    void sortedSource()
    {
        QFETCH(QString, source);
        QTEST(CDBGrid::SortedSource(source, CDBGrid::OrderByText(1, QString(), s("ASC"))), "expected");
        // Given a field name, the clause uses that name instead of the column number.
        QCOMPARE(CDBGrid::OrderByText(1, s("tblRents.DateFrom"), s("DESC")), s(" ORDER BY tblRents.DateFrom DESC"));
    }

    // Sorting by one column turns the shared direction: none, ASC, DESC, ASC; an unknown column
    // leaves the list as it was.
    void sortGridCyclesDirection()
    {
        TestEnv env;
        for (const char* n : {"B", "C", "A"})
            env.db().Insert(s("tblCageTypes"), {{s("Type"), s(n)}});
        CDataControl data(&env.db());
        data.RecordSource = s("SELECT CageTypeID, Type FROM tblCageTypes");
        data.Refresh();
        QTableView view;
        view.setModel(data.Model());
        // The direction state is shared between calls, so it is cleared to make the first call
        // start from none.
        gSortDirection.clear();
        QStringList firsts, sources;
        for (int i = 0; i < 4; ++i) {
            Global::SortGrid(&view, data, 1);
            sources << data.RecordSource;
            firsts << data.Model()->index(0, 1).data().toString();
        }
        QVERIFY2(sources[0].endsWith(s("ORDER BY 2 ")), qPrintable(sources[0]));
        QVERIFY2(sources[1].endsWith(s("ORDER BY 2 ASC")), qPrintable(sources[1]));
        QVERIFY2(sources[2].endsWith(s("ORDER BY 2 DESC")), qPrintable(sources[2]));
        QVERIFY2(sources[3].endsWith(s("ORDER BY 2 ASC")), qPrintable(sources[3]));
        // No direction and ASC both put A first; DESC puts C first.
        QCOMPARE(firsts, QStringList({s("A"), s("A"), s("C"), s("A")}));
        const QString kept = data.RecordSource;
        env.ClearMessages();
        // The unknown column leaves the record source as it was and the grid keeps all three rows.
        Global::SortGrid(&view, data, 1, s("NoSuchColumn"));
        QCOMPARE(data.RecordSource, kept);
        QCOMPARE(data.Model()->rowCount(), 3);
    }

    void wideListTurnsLandscape()
    {
        TestEnv env;
        PrintCapture capture(QList<PrintCapture::FakePrinter>{{s("Rapporten")}});
        modPrint::SelectSectionPrinter(s("PrinterReports"));
        CDBGrid g = companion(3);
        g.CalcOrientation(Printer());
        // Four columns totalling 4500 give orientation 1; six more of 2500 bring the total to
        // 19500 and give 2.
        QCOMPARE(g.Orientation(), 1);
        for (int i = 0; i < 6; ++i)
            g.Columns << CDBGrid::Column{s("Extra"), s("Extra"), 2500, true, CDBGrid::Column::Text, {}};
        g.CalcOrientation(Printer());
        QCOMPARE(g.Orientation(), 2);
    }

    // The paged list on the printer: company, title, captions, page numbers; a value of three
    // lines makes its row three lines high, printed whole only in the last column.
    void printedList()
    {
        TestEnv env;
        PrintCapture capture(QList<PrintCapture::FakePrinter>{{s("Rapporten")}});
        gCompanyName = s("Dierenhotel De Blauwe Kat");
        modPrint::SelectSectionPrinter(s("PrinterReports"));
        // The 120 rows are then replaced so that row 2 holds a value of three lines in Naam and in
        // the last column.
        CDBGrid g = companion(120);
        std::vector<QVariantList> r;
        for (int i = 1; i <= 120; ++i)
            r.push_back({i, i == 2 ? s("Lang\r\nnog\r\nmeer") : QStringLiteral("Naam %1").arg(i), i * 1.5,
                         i == 2 ? s("een\r\ntwee\r\ndrie") : s("x")});
        g.grs = Recordset({s("ID"), s("Naam"), s("Bedrag"), s("Opmerking")}, r);
        g.Columns[3].caption = s("Opmerking");
        g.SetTitle(s("Lijst van kooien"));
        g.CalcOrientation(Printer());
        Global::InitPrinterPage(g.Orientation());
        g.PrintGrid(Printer(), 1);
        Printer().EndDoc();
        RecordingSurface* rec = capture.Recording();
        QVERIFY(rec->FindText(s("Dierenhotel De Blauwe Kat")));
        QVERIFY(rec->FindText(s("Lijst van kooien")));
        QVERIFY(rec->FindText(s("Bedrag")));
        QVERIFY(rec->FindText(s("Pagina 1")));
        // 120 rows need at least two pages, and the last page's number is printed too.
        QVERIFY(rec->Pages() >= 2);
        QVERIFY(rec->FindText(QStringLiteral("Pagina %1").arg(rec->Pages())));
        // Row 120's amount is 120 * 1.5 = 180, printed with the 0.00 format as 180,00.
        QVERIFY(rec->FindText(s("180,00")));
        // Row 2: three lines in the last column, only the first in the name column.
        const auto* een = rec->FindText(s("een"));
        const auto* drie = rec->FindText(s("drie"));
        QVERIFY(een && drie);
        QVERIFY(rec->FindText(s("Lang")));
        // The name column prints only the first line of its value.
        QVERIFY(!rec->FindText(s("meer")));
        const auto* next = rec->FindText(s("Naam 3"));
        QVERIFY(next);
        // Naam 3 starts no higher than one unit above the bottom of drie, so row 2 takes the
        // height of all three lines.
        QVERIFY(next->rect.top() >= drie->rect.bottom() - 1);
    }

    // A value of 150 lines in the last column goes on over the next pages: every line once,
    // none below the list's foot or over the page number.
    void tallValueGoesOnOverThePages()
    {
        TestEnv env;
        PrintCapture capture(QList<PrintCapture::FakePrinter>{{s("Rapporten")}});
        modPrint::SelectSectionPrinter(s("PrinterReports"));
        CDBGrid g = companion(3);
        QStringList lines;
        for (int i = 1; i <= 150; ++i)
            lines << QStringLiteral("Regel %1").arg(i, 3, 10, QLatin1Char('0'));
        g.grs = Recordset({s("ID"), s("Naam"), s("Bedrag"), s("Opmerking")},
                          {{1, s("Naam 1"), 1.5, s("x")}, {2, s("Naam 2"), 3.0, lines.join(s("\r\n"))}, {3, s("Naam 3"), 4.5, s("x")}});
        g.CalcOrientation(Printer());
        Global::InitPrinterPage(g.Orientation());
        g.PrintGrid(Printer(), 1);
        Printer().EndDoc();
        const RecordingSurface& rec = *capture.Recording();
        for (const QString& line : std::as_const(lines)) {
            int found = 0;
            for (const RecordingSurface::Op& op : rec.Texts())
                found += op.text == line ? 1 : 0;
            QCOMPARE(found, 1);
        }
        QVERIFY(rec.Pages() >= 3);
        QVERIFY(rec.FindText(QStringLiteral("Pagina %1").arg(rec.Pages())));
        // An empty result from PageFaults, given the page's bottom, is the pass condition; any
        // text it returns is shown when the check fails.
        const QString faults = PageFaults(rec, gPrinterProps.Bottom());
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }
};

QTEST_MAIN(CDBGridTest)
#include "CDBGrid_test.moc"
