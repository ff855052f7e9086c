#include "core/print/CFGrid.h"
#include "core/print/CPrinter.h"
#include "core/print/RecordingSurface.h"
#include "core/print/clsPrinterProps.h"
#include "core/app/Globals.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/TestDb.h"

namespace {
// A grid like the board: three fixed rows and columns (the first two of no width), the names in
// column 2, then body columns of the given widths.
class FakeGrid : public PrintableGrid {
public:
    QList<int> widths;  // body columns
    int rows = 0;
    QHash<QPair<int, int>, QString> texts;
    int Rows() const override { return rows; }
    int FixedRows() const override { return 3; }
    int FixedCols() const override { return 3; }
    int ColWidth(int col) const override { return col < 2 ? 0 : col == 2 ? 1800
                                                                         : widths.value(col - 3); }
    int RowHeight(int row) const override { return row == 1 ? 0 : 255; }
    QString Text(int row, int col) const override
    {
        if (col == 2 && row >= 3)
            return QStringLiteral("Kooi %1").arg(row);
        return texts.value({row, col});
    }
    Qt::Alignment Alignment(int, int) const override { return Qt::AlignLeft; }
    Look CellLook(int, int) const override { return {}; }
};

int countText(const RecordingSurface& rec, const QString& text)
{
    int n = 0;
    for (const auto& t : rec.Texts())
        n += t.text == text;
    return n;
}
}

class CFGridTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // Pages until every row is printed: each row once, whole, on one page; rows of no height
    // count as handled without a line.
    void pagesPrintEveryRowOnce()
    {
        // The environment installs the system's printers: the test's printers come after it.
        TestEnv env;
        PrintCapture capture(QList<PrintCapture::FakePrinter>{{QStringLiteral("Rapporten")}});
        CPrinter& p = Printer();
        p.SetSurface(PrintTargets::Catalog().Open(QStringLiteral("Rapporten")));
        RecordingSurface* rec = capture.Recording();
        gPrinterProps.SetPrinterDevice(p.Metrics());
        p.SetFontSize(8);
        FakeGrid g;
        g.rows = 203;
        g.widths = {1000, 80, 1000};
        g.texts.insert({10, 3}, QStringLiteral("Peeters Jan\n4711"));
        g.texts.insert({11, 3}, QStringLiteral("een tekst die niet op een regel past"));
        CFGrid grid(p);
        grid.StartCol = 3;
        grid.EndCol = 5;
        grid.MAX_GRID_PRINT_Y = p.ScaleHeight() - 3 * p.TextHeight(QStringLiteral("ABC"));
        int last = 1, pages = 0;
        for (;;) {
            const int before = last;
            grid.PrintFlexGrid(g, last + 1, g.rows - 1, last);
            ++pages;
            p.NewPage();
            if (last >= g.rows - 1 || last <= before)
                break;
        }
        p.EndDoc();
        QVERIFY(pages > 1);
        QCOMPARE(rec->Pages(), pages);
        // The narrow column is left out: names, then two columns.
        QCOMPARE(grid.Columns(), QList<int>({2, 3, 5}));
        QCOMPARE(grid.Edges(), QList<double>({0, 1900, 2900, 3900}));
        for (int r = 3; r < g.rows; ++r)
            QCOMPARE(countText(*rec, QStringLiteral("Kooi %1").arg(r)), 1);
        // A last line that is a number is not printed.
        QCOMPARE(countText(*rec, QStringLiteral("Peeters Jan")), 1);
        QCOMPARE(countText(*rec, QStringLiteral("4711")), 0);
        // Rows below the page limit start the next page: a page's first row lies at its top.
        int page = 0;
        double lastY = 0;
        for (const auto& t : rec->Texts()) {
            if (!t.text.startsWith(QLatin1String("Kooi ")))
                continue;
            if (t.page != page) {
                page = t.page;
                lastY = 0;
            }
            QVERIFY(t.rect.top() > lastY);
            lastY = t.rect.top();
        }
        // A wide text wraps at its blanks within the 1000-twip column, on lines of their own that
        // give back the whole text (where the lines break depends on the font).
        const QString wide = QStringLiteral("een tekst die niet op een regel past");
        const RecordingSurface::Op* first = nullptr;
        for (const auto& op : rec->Ops())
            if (op.kind == RecordingSurface::Op::Text && op.text.startsWith(QLatin1String("een ")) && wide.startsWith(op.text)) {
                first = &op;
                break;
            }
        QVERIFY(first);
        QStringList lines;
        for (const auto& t : rec->Texts())
            if (t.rect.left() == first->rect.left() && t.page == first->page && t.rect.top() >= first->rect.top() && t.rect.top() < first->rect.top() + 1500)
                lines << t.text;
        QVERIFY2(lines.size() >= 2, qPrintable(lines.join(QLatin1Char('|'))));
        QCOMPARE(lines.join(QLatin1Char(' ')), wide);
    }

    // A period wider than the page is squeezed horizontally; the text keeps its size.
    void widePeriodIsScaledToThePage()
    {
        // The environment installs the system's printers: the test's printers come after it.
        TestEnv env;
        PrintCapture capture(QList<PrintCapture::FakePrinter>{{QStringLiteral("Rapporten")}});
        CPrinter& p = Printer();
        p.SetSurface(PrintTargets::Catalog().Open(QStringLiteral("Rapporten")));
        gPrinterProps.SetPrinterDevice(p.Metrics());
        p.SetFontSize(8);
        const double pageWidth = p.ScaleWidth();
        FakeGrid g;
        g.rows = 5;
        g.widths = QList<int>(30, 1000);
        CFGrid grid(p);
        grid.StartCol = 3;
        grid.EndCol = 32;
        grid.MAX_GRID_PRINT_Y = 100000;
        int last = 0;
        grid.PrintFlexGrid(g, 2, 4, last);
        p.EndDoc();
        QCOMPARE(last, 4);
        QVERIFY(p.ScaleWidth() > pageWidth);
        QCOMPARE(qRound(p.ScaleWidth()), qRound(pageWidth * 31900 / (pageWidth - gPrinterProps.MarginRight())));
        const auto* name = capture.Recording()->FindText(QStringLiteral("Kooi 3"));
        QVERIFY(name);
        QCOMPARE(name->fontSize, 8.0);
    }
};

QTEST_MAIN(CFGridTest)
#include "CFGrid_test.moc"
