/*
 * Prints a range of rows of a PrintableGrid as a ruled table on a CPrinter, one page's worth per
 * call. PrintFlexGrid first runs InitPrintSpace, which takes the grid's last fixed column and
 * every column from StartCol to EndCol wider than 100, and turns their widths into edges in
 * m_edges. For each row it fills m_texts and m_looks, then calls PrintRowText until CalcText has
 * used up every column's text. PrintRowLine then draws the rule below and the vertical lines up
 * from the previous rule. When a row would pass MAX_GRID_PRINT_Y, the call stops and reports the
 * last row printed, so the caller can go on with a new page.
 */
#include "core/print/CFGrid.h"

#include "core/app/Globals.h"
#include "core/print/CPrinter.h"
#include "core/print/PageFlow.h"
#include "core/print/clsPrinterProps.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/modMath.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {
constexpr double kPad = 28.35;  // half a millimetre between a cell's edge and its text
constexpr double kHairline = 2.3625;
const QRgb kWhite = qRgb(255, 255, 255);
}

CFGrid::CFGrid(CPrinter& printer) : m_printer(printer) {}

void CFGrid::InitPrintSpace(const PrintableGrid& grid)
{
    m_colors = MParams::ParamIsYes(QString::fromLatin1(ParamKey::COLOR_SCHEMA));
    m_cols.clear();
    m_edges.clear();
    const int nameCol = grid.FixedCols() - 1;
    m_cols << nameCol;
    // The name column gets 100 units more than its own width. With 2000 for it and 1500, 80 and
    // 1200 for the range, the edges are 0, 2100, 3600 and 4800; the column 80 wide is left out.
    m_edges << 0 << grid.ColWidth(nameCol) + 100.0;
    for (int c = StartCol; c <= EndCol; ++c)
        if (grid.ColWidth(c) > 100) {
            m_cols << c;
            m_edges << m_edges.last() + grid.ColWidth(c);
        }
    const double total = m_edges.last();
    const double room = m_printer.ScaleWidth() + m_printer.ScaleLeft() - gPrinterProps.MarginRight();
    // A table wider than the room up to the right margin widens the scale by that ratio, so the
    // table fits across the page.
    if (total > room && room > 0)
        m_printer.SetScaleWidth(m_printer.ScaleWidth() * total / room);
    // The reset means the first rule of this call draws no vertical lines up from a previous page.
    PrintRowLine(true);
}

QStringList CFGrid::GetPrintText(const PrintableGrid& grid, int row) const
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList out;
    for (int col : m_cols) {
        // Line breaks of any kind are split. A last part that is a number is dropped, so "Smith",
        // CR LF, "12" prints as "Smith". The rest is joined with CR LF for CalcText.
        QStringList parts = grid.Text(row, col).trimmed().split(breaks);
        if (parts.size() > 1 && modMath::IsNumeric(parts.last()))
            parts.removeLast();
        out << parts.join(QStringLiteral("\r\n"));
    }
    return out;
}

void CFGrid::GetPrintColor(const PrintableGrid& grid, int row)
{
    m_looks.clear();
    for (qsizetype p = 0; p < m_cols.size(); ++p)
        m_looks << (row < grid.FixedRows() || p == 0 ? PrintableGrid::Look() : grid.CellLook(row, m_cols[p]));
}

QString CFGrid::CalcText(QString& text, double width) const
{
    // Returns the first line of text that fits the width and leaves the trimmed rest in text. A
    // line ends at a CR, an LF or a CR LF, or when the text up to the next letter gets too wide.
    // In that case it breaks at the last blank before that point, or mid-word if there is none.
    // "Room", CR LF, "Two" returns "Room" and leaves "Two".
    QString line;
    QString rest;
    qsizetype lastBlank = -1;
    bool cut = false;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char(' '))
            lastBlank = i;
        if (text[i + 1] == QLatin1Char('\r')) {
            line = text.left(i + 1);
            rest = text.mid(i + 1 + (i + 2 < text.size() && text[i + 2] == QLatin1Char('\n') ? 2 : 1));
            cut = true;
            break;
        }
        if (text[i + 1] == QLatin1Char('\n')) {
            line = text.left(i + 1);
            rest = text.mid(i + 2);
            cut = true;
            break;
        }
        if (m_printer.TextWidth(text.left(i + 2)) > width) {
            if (lastBlank >= 0) {
                line = text.left(lastBlank);
                rest = text.mid(lastBlank + 1);
            } else {
                line = text.left(i + 1);
                rest = text.mid(i + 1);
            }
            cut = true;
            break;
        }
    }
    // Text that fits whole and holds no break is returned entirely, leaving text empty. A
    // one-letter text never enters the loop.
    if (!cut) {
        line = text;
        rest.clear();
    }
    text = rest.trimmed();
    return line.trimmed();
}

int CFGrid::RowLines(const QStringList& texts) const
{
    int lines = 0;
    for (qsizetype p = 0; p < m_cols.size() && p < texts.size(); ++p) {
        QString rest = texts[p];
        int n = 1;
        // Lines are counted on a copy, cut exactly as PrintRowText will cut them, so the count
        // matches what gets printed. Every row counts at least one line.
        CalcText(rest, m_edges[p + 1] - m_edges[p]);
        for (; !rest.isEmpty(); ++n)
            CalcText(rest, m_edges[p + 1] - m_edges[p]);
        lines = qMax(lines, n);
    }
    return qMax(lines, 1);
}

bool CFGrid::PrintRowText(const PrintableGrid& grid, int row, bool firstLine)
{
    // Prints one line of every column at the current Y and takes that line off m_texts. It returns
    // true while any column still has text, so PrintFlexGrid calls it until the row is done.
    const double top = m_printer.CurrentY();
    const double abc = m_printer.TextHeight(QStringLiteral("ABC"));
    bool left = false;
    for (qsizetype p = 0; p < m_cols.size(); ++p) {
        const double l = m_edges[p], r = m_edges[p + 1];
        const PrintableGrid::Look& look = m_looks[p];
        // A background is filled only when the colour schema is on and the colour is other than
        // white.
        if (m_colors && look.back.isValid() && look.back.rgb() != kWhite) {
            m_printer.FilledBox(l, top + 5, r, top + abc + 25, look.back);
            m_printer.SetCurrentY(top);
        }
        // A picture marks the cell once, on its first line.
        if (firstLine && !look.picture.isNull()) {
            const double picH = look.picture.height() * 15.0, picW = look.picture.width() * 15.0;
            // The picture is scaled to the row height less two grid lines, keeping its
            // proportions.
            const double scale = (grid.RowHeight(row) - 2.0 * grid.GridLineWidth()) / picH;
            m_printer.PaintPicture(look.picture, l, top + 5, picW * scale, picH * scale);
        }
        if (m_colors)
            m_printer.SetForeColor(look.fore.isValid() ? look.fore : QColor(Qt::black));
        const QString line = CalcText(m_texts[p], r - l);
        m_printer.SetCurrentY(top + kPad);
        const Qt::Alignment a = grid.Alignment(row, m_cols[p]) & Qt::AlignHorizontal_Mask;
        // Alignment follows the grid cell: centred, right with padding, or left with padding.
        if (a & Qt::AlignHCenter)
            m_printer.SetCurrentX((l + r - m_printer.TextWidth(line)) / 2);
        else if (a & Qt::AlignRight)
            m_printer.SetCurrentX(r - m_printer.TextWidth(line) - kPad);
        else
            m_printer.SetCurrentX(l + kPad);
        m_printer.Print(line);
        if (m_colors)
            m_printer.SetForeColor(Qt::black);
        if (!m_texts[p].isEmpty())
            left = true;
    }
    return left;
}

void CFGrid::PrintRowLine(bool reset)
{
    if (reset) {
        m_hasLastLine = false;
        return;
    }
    const double y = m_printer.CurrentY();
    const double x = m_printer.CurrentX();
    const int width = m_printer.DrawWidth();
    m_printer.SetDrawWidth(1);
    // Draws a hairline across the table at the current Y. When a previous rule exists, it also
    // draws a thin box down each column edge from that rule to here. Position and pen width are
    // restored afterwards.
    m_printer.Box(0, y, m_edges.last(), y + kHairline, Qt::black);
    if (m_hasLastLine)
        for (double edge : m_edges)
            m_printer.Box(edge, m_lastLineY, edge + kHairline, y, Qt::black);
    m_printer.SetDrawWidth(width);
    m_printer.SetCurrentX(x);
    m_printer.SetCurrentY(y);
    m_lastLineY = y;
    m_hasLastLine = true;
}

void CFGrid::PrintFlexGrid(const PrintableGrid& grid, int startRow, int endRow, int& lastPrintedRow)
{
    InitPrintSpace(grid);
    // lastPrintedRow starts at endRow, so an empty range, or a grid with no chosen columns,
    // reports every row as done.
    lastPrintedRow = endRow;
    if (m_cols.isEmpty() || startRow > endRow)
        return;
    PrintRowLine(false);
    const double lineHeight = kPad + m_printer.TextHeight(QStringLiteral("X"));
    for (int r = startRow; r <= endRow; ++r) {
        // Rows 50 units high or less are skipped but still count as printed.
        if (grid.RowHeight(r) > 50) {
            m_texts = GetPrintText(grid, r);
            // A row that would pass the page's limit goes whole to the next page; a page holds
            // at least one row.
            if (r > startRow && !PageFlow::Fits(m_printer.CurrentY(), RowLines(m_texts) * lineHeight, MAX_GRID_PRINT_Y)) {
                lastPrintedRow = r - 1;
                return;
            }
            GetPrintColor(grid, r);
            m_printer.SetCurrentX(0);
            bool first = true;
            while (PrintRowText(grid, r, first))
                first = false;
            PrintRowLine(false);
        }
        lastPrintedRow = r;
    }
}
