/*
 * Copies a CDBGrid's rows to the clipboard as tab-separated text and prints them as a paged list.
 * Printing needs two calls in order. CalcOrientation measures the visible columns in the list font
 * into m_left, m_total and m_lastVisible and picks portrait or landscape. PrintGrid, which returns
 * at once while m_left is empty, then sets the margins, prints a header on each page and walks grs
 * row by row, wrapping each cell with WrapText. Page breaks go through a lambda that closes the
 * page with vertical lines and its number, starts a new page and repeats the header.
 */
#include "core/print/CDBGrid.h"

#include "core/app/Globals.h"
#include "core/print/CPrinter.h"
#include "core/print/PageFlow.h"
#include "core/print/clsPrinterProps.h"
#include "core/settings/GlobalCompany.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// NzDouble turns a missing parameter into 0, so the callers' qMax then falls back to the printer
// properties' left margin.
double leftMarginParam() { return modMath::NzDouble(MParams::GetParam(QString::fromLatin1(ParamKey::LEFT_MARGIN))) * 56.7; }

// Text and memo columns bound to one of these fields, matched regardless of case, are centred
// instead of left-aligned in PrintGrid.
bool centredField(const QString& field)
{
    static const QStringList fields = {QStringLiteral("Ochtend"), QStringLiteral("Middag"), QStringLiteral("Avond"),
                                       QStringLiteral("Meegebracht"), QStringLiteral("ResState")};
    return fields.contains(field, Qt::CaseInsensitive);
}
}

QString CDBGrid::GetAutoCaption(const QString& caption)
{
    // Only the part after the first underscore is kept: "ADRES_NAAM_KORT" gives "NAAM_KORT", then
    // "Naam kort". A caption without an underscore is only re-cased, so "OCHTEND" gives "Ochtend".
    const qsizetype us = caption.indexOf(QLatin1Char('_'));
    QString t = us >= 0 ? caption.mid(us + 1) : caption;
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    // A caption that ends in its first underscore leaves an empty text, which is returned
    // unchanged.
    if (t.isEmpty())
        return t;
    return t.left(1).toUpper() + t.mid(1).toLower();
}

QString CDBGrid::SortedSource(const QString& recordSource, const QString& orderBy)
{
    // For "SELECT a FROM t ORDER BY a;" with " ORDER BY 2 DESC", the ";" goes and there is no " AS
    // ". The case-insensitive search cuts at " ORDER BY a", which gives "SELECT a FROM t ORDER BY
    // 2 DESC".
    QString s = recordSource.trimmed();
    if (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    // " AS " is matched in upper case only. An ORDER BY that lies before the last such " AS "
    // stays in place; only one after it is replaced.
    const qsizetype as = s.lastIndexOf(QStringLiteral(" AS "), -1, Qt::CaseSensitive);
    QString before = as >= 0 ? s.left(as + 4) : QString();
    QString after = as >= 0 ? s.mid(as + 4) : s;
    const qsizetype order = after.lastIndexOf(QStringLiteral(" order by "), -1, Qt::CaseInsensitive);
    if (order >= 0)
        after.truncate(order);
    return (before + after).trimmed() + orderBy;
}

QString CDBGrid::OrderByText(int column, const QString& expression, const QString& direction)
{
    // Without an expression the column number is counted from 1, as SQL wants: OrderByText(2, "",
    // "DESC") gives " ORDER BY 3 DESC".
    const QString target = expression.isEmpty() ? QString::number(column + 1) : expression;
    return QStringLiteral(" ORDER BY ") + target + QLatin1Char(' ') + direction;
}

QString CDBGrid::NextSortDirection(const QString& direction)
{
    return direction == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
}

void CDBGrid::ReFormatGrid(bool formatCaptions, bool /*formatWidth*/, bool formatVisible)
{
    // Hiding is tested on the caption before it is rewritten and on any caption ending in those
    // letters, so "RES_ID" is hidden and so is "Paid".
    for (Column& c : Columns) {
        if (formatVisible && c.caption.endsWith(QStringLiteral("id"), Qt::CaseInsensitive))
            c.visible = false;
        if (formatCaptions)
            c.caption = GetAutoCaption(c.caption);
    }
}

QString CDBGrid::CopyText(bool onlyVisibleCols, int maxRows) const
{
    // No rows, or no column chosen, gives an empty text rather than a caption line alone.
    if (!grs.IsOpen() || grs.RecordCount() == 0)
        return QString();
    QList<int> chosen;
    for (int i = 0; i < Columns.size(); ++i)
        if (!onlyVisibleCols || Columns[i].visible)
            chosen << i;
    if (chosen.isEmpty())
        return QString();
    QString out;
    QStringList line;
    for (int i : chosen)
        line << Columns[i].caption;
    out += line.join(QLatin1Char('\t')) + kCrLf;
    // maxRows counts data rows only; the caption line comes on top of them. Null values become
    // text through NzString.
    Recordset clone = grs;
    int counter = 0;
    for (clone.MoveFirst(); !clone.IsEOF() && counter < maxRows; clone.MoveNext(), ++counter) {
        line.clear();
        for (int i : chosen)
            line << modMath::NzString(clone.Value(i));
        out += line.join(QLatin1Char('\t')) + kCrLf;
    }
    return out;
}

void CDBGrid::CopyToClipboard(bool onlyVisibleCols, int maxRows) const
{
    if (!grs.IsOpen() || grs.RecordCount() == 0)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Clearing first removes whatever else the clipboard held, leaving only the new plain text.
    clipboard->clear();
    clipboard->setText(CopyText(onlyVisibleCols, maxRows));
}

void CDBGrid::CalcOrientation(CPrinter& printer)
{
    // The printer's own font is saved so printHeader can switch back to it for the company block.
    // The list font is then set for measuring, at 90% of the grid's size: 8.25 points gives 7.425.
    m_printerFont = printer.FontName();
    m_printerFontSize = printer.FontSize();
    m_listFontSize = FontSize * 0.9;
    printer.SetFontName(m_listFont);
    printer.SetFontSize(m_listFontSize);
    // Each visible column takes its width plus the width of an "X" on both sides. A hidden column
    // takes no room and shares its left edge with the next column. With a gap of 100 and widths
    // 1000, 500 (hidden) and 2000, m_left is 0, 1200, 1200 and m_total is 3400.
    m_gap = printer.TextWidth(QStringLiteral("X"));
    m_left = QList<double>(Columns.size() + 1, 0.0);
    double running = 0;
    m_lastVisible = -1;
    for (int i = 0; i < Columns.size(); ++i) {
        m_left[i] = running;
        if (!Columns[i].visible)
            continue;
        running += Columns[i].width + 2 * m_gap;
        m_lastVisible = i;
    }
    m_total = running;
    m_left[Columns.size()] = m_total;
    const double left = qMax(leftMarginParam(), double(gPrinterProps.MarginLeft()));
    // Landscape is chosen when 90% of the total width passes the room between the larger left
    // margin and the right margin. A total of 12000 against 10000 of room gives 10800, so the
    // result is 2.
    m_orientation = 0.9 * m_total > printer.ScaleWidth() - left - gPrinterProps.MarginRight() ? 2 : 1;
}

double CDBGrid::rightEdge(int col) const
{
    // The right edge is the next visible column's left edge, so it includes this column's padding.
    // After the last visible column it is the total width.
    for (int j = col + 1; j < Columns.size(); ++j)
        if (Columns[j].visible)
            return m_left[j];
    return m_total;
}

QString CDBGrid::cellText(int col) const
{
    const QVariant v = grs.Value(col);
    const Column& c = Columns[col];
    // A format is applied only to numeric values. Other values in such a column, and all values in
    // a column without a format, print as plain text.
    if (!c.format.isEmpty() && modMath::IsNumeric(v))
        return modMath::FormatAmount(v, c.format);
    return modMath::NzString(v);
}

// Widths are measured in the printer's current font, so the caller sets the list font first. The
// lines are joined with CR LF and PrintGrid splits them again.
QString CDBGrid::WrapText(CPrinter& printer, const QString& text, double width, int& lineCount)
{
    // Trailing blanks and CR LF pairs are stripped in turns until neither is left at the end, so
    // no empty lines follow the text.
    QString t = text.trimmed();
    for (;;) {
        const QString before = t;
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        while (t.endsWith(kCrLf))
            t.chop(2);
        if (t == before)
            break;
    }
    QStringList lines;
    for (const QString& para : t.split(kCrLf)) {
        // A paragraph that fits is kept whole. Otherwise words are added greedily while the line
        // stays narrower than the width, and repeated blanks are dropped by SkipEmptyParts.
        if (printer.TextWidth(para) < width) {
            lines << para;
            continue;
        }
        QString line;
        for (QString word : para.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString tried = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (printer.TextWidth(tried) < width) {
                line = tried;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            // A word too wide alone is cut from the right until it fits.
            while (word.size() > 1 && printer.TextWidth(word) > width)
                word.chop(1);
            // The letters cut from such a word are not printed anywhere; the shortened word starts
            // the next line.
            line = word;
        }
        lines << line;
    }
    // lineCount is at least 1, even for an empty text.
    if (lines.isEmpty())
        lines << QString();
    lineCount = int(lines.size());
    return lines.join(kCrLf);
}

void CDBGrid::PrintVertLines(CPrinter& printer, double /*xPosition*/, int maxIndex, double yMin, double yMax) const
{
    // Draws a line at the left edge of each visible column up to maxIndex, then one at the total
    // width to close the right side.
    for (int i = 0; i <= maxIndex && i < Columns.size(); ++i)
        if (Columns[i].visible)
            printer.Line(m_left[i], yMin, m_left[i], yMax);
    printer.Line(m_total, yMin, m_total, yMax);
}

void CDBGrid::lineAcross(CPrinter& printer) const
{
    // The bar is a filled box. The Y is set back to the bar's top, so following output starts
    // where the bar starts, whatever position the drawing call left behind.
    const double y = printer.CurrentY();
    printer.FilledBox(0, y, m_total, y + m_gap / 12, Qt::black);
    printer.SetCurrentY(y);
}

void CDBGrid::rule(CPrinter& printer) const
{
    const double y = printer.CurrentY();
    printer.Line(0, y, m_total, y);
    printer.SetCurrentY(y);
}

void CDBGrid::printHeader(CPrinter& printer)
{
    // The company block uses the printer font saved by CalcOrientation. The name, an empty line
    // and two address lines start 25 units in, and the widest of them sizes the box drawn around
    // the block.
    printer.SetFontName(m_printerFont);
    printer.SetFontSize(m_printerFontSize);
    const QStringList block = {gCompanyName, QString(), gCompanyAddress1, gCompanyAddress2};
    printer.SetCurrentY(gPrinterProps.MarginTop() + 25);
    double widest = 0;
    const double firstY = printer.CurrentY();
    for (const QString& line : block) {
        printer.SetCurrentX(25);
        widest = qMax(widest, printer.TextWidth(line));
        printer.Print(line);
    }
    const double after = printer.CurrentY();
    const QString stamp = Clock::Now().toString(QStringLiteral("HH:mm dd/MM/yyyy"));
    // The time stamp goes back up to the block's first line, right-aligned against the right
    // margin.
    printer.SetCurrentY(firstY);
    printer.SetCurrentX(printer.ScaleWidth() + printer.ScaleLeft() - gPrinterProps.MarginRight() - printer.TextWidth(stamp));
    printer.Print(stamp);
    const int width = printer.DrawWidth();
    // The box is drawn with a wider pen, and the previous width is restored afterwards.
    printer.SetDrawWidth(5);
    printer.Box(0, 0, widest + 50, 4 * printer.TextHeight(QStringLiteral("X")) + 50);
    printer.SetDrawWidth(width);
    printer.SetCurrentY(after);
    printer.SetCurrentX(0);
    printer.Print();
    // The title moves down to m_top only when that lies more than two lines below the block;
    // otherwise it follows the block directly.
    if (m_top > printer.CurrentY() + 2 * printer.TextHeight(QStringLiteral("X")))
        printer.SetCurrentY(m_top);
    printer.SetCurrentX(0);
    printer.Print(m_title);
    printer.SetCurrentY(printer.CurrentY() + printer.TextHeight(QStringLiteral("X")) / 2);
    // m_listTop marks where the vertical column lines start on every page.
    m_listTop = printer.CurrentY();
    lineAcross(printer);
    // m_step is a tenth of a text line, set in PrintGrid. So the captions sit half a line below
    // the bar, and the bar under them comes one and a half lines below the captions.
    printer.SetCurrentY(printer.CurrentY() + 5 * m_step);

    printer.SetFontName(m_listFont);
    printer.SetFontSize(m_listFontSize);
    const double y = printer.CurrentY();
    for (int i = 0; i < Columns.size(); ++i) {
        if (!Columns[i].visible)
            continue;
        QString caption = Columns[i].caption;
        // A caption wider than its column plus one gap loses letters from the right until it fits.
        while (!caption.isEmpty() && printer.TextWidth(caption) > Columns[i].width + m_gap)
            caption.chop(1);
        printer.SetCurrentX(m_left[i] + m_gap / 2);
        printer.SetCurrentY(y);
        printer.PrintOn(caption);
    }
    printer.SetCurrentY(y + 15 * m_step);
    lineAcross(printer);
}

void CDBGrid::pageNumber(CPrinter& printer, int page)
{
    printer.SetCurrentY(m_bottom);
    lineAcross(printer);
    printer.SetCurrentY(m_bottom + printer.TextHeight(QStringLiteral("X")) / 4);
    const QString text = QStringLiteral("Pagina ") + QString::number(page);
    // Adding ScaleLeft twice centres the text between ScaleLeft and ScaleLeft plus ScaleWidth,
    // which is where the origin shift in PrintGrid put the visible page.
    printer.SetCurrentX((printer.ScaleWidth() + printer.ScaleLeft() * 2 - printer.TextWidth(text)) / 2);
    printer.Print(text);
}

void CDBGrid::PrintGrid(CPrinter& printer, int iStartPageCount)
{
    // Nothing prints without rows or before CalcOrientation has filled m_left.
    if (!grs.IsOpen() || grs.RecordCount() == 0 || m_left.isEmpty())
        return;
    const QString test = QStringLiteral("Test");
    // Both orientations move the origin left by a margin through a negative ScaleLeft, so x 0 is
    // the list's left edge. Portrait takes that margin from LEFT_MARGIN or the printer properties,
    // and landscape from three letters' width. Landscape's top uses LEFT_MARGIN.
    if (printer.Orientation() == 1) {
        printer.SetScaleLeft(0);
        const double left = qMax(leftMarginParam(), double(gPrinterProps.MarginLeft()));
        m_top = qMax(3 * printer.TextHeight(test), double(gPrinterProps.MarginTop()));
        m_bottom = printer.Height() - qMax(5 * printer.TextHeight(test), double(gPrinterProps.MarginBottom()));
        printer.SetScaleLeft(-left);
    } else {
        const double left = qMax(printer.TextWidth(QStringLiteral("XXX")), double(gPrinterProps.MarginLeft()));
        m_top = qMax(leftMarginParam(), double(gPrinterProps.MarginTop()));
        m_bottom = printer.Height() - qMax(5 * printer.TextHeight(test), double(gPrinterProps.MarginBottom()));
        printer.SetScaleLeft(-left);
    }
    // From here the gap is a fixed value. m_left keeps the edges measured with the "X" width, and
    // the new gap pads the cell texts and sets the caption widths.
    m_gap = 113.4;
    m_step = printer.TextHeight(test) / 10;
    // A list wider than the printable width widens the scale, so the whole list fits across the
    // page at a smaller print size.
    if (m_total > printer.ScaleWidth() + printer.ScaleLeft() - gPrinterProps.MarginRight())
        printer.SetScaleWidth(printer.ScaleWidth() * m_total / (printer.ScaleWidth() + printer.ScaleLeft()));

    int page = iStartPageCount;
    printHeader(printer);
    // start is the first row's Y on every page, one gap below the caption bar. nextPage draws the
    // vertical lines and the page number before the header is repeated.
    const double start = printer.CurrentY() + m_gap;
    printer.SetCurrentY(start);
    const auto nextPage = [&] {
        PrintVertLines(printer, 0, m_lastVisible, m_listTop, m_bottom);
        pageNumber(printer, page);
        printer.NewPage();
        printHeader(printer);
        ++page;
        printer.SetCurrentY(start);
    };
    const double lineHeight = printer.TextHeight(QStringLiteral("X"));
    int rowNo = 0;
    for (grs.MoveFirst(); !grs.IsEOF(); grs.MoveNext()) {
        ++rowNo;
        // With Grdlines, a thin rule comes before rows 6, 11, 16 and so on, with 15 units of space
        // on each side.
        if (Grdlines && rowNo > 5 && (rowNo - 1) % 5 == 0) {
            printer.SetCurrentY(printer.CurrentY() + 15);
            rule(printer);
            printer.SetCurrentY(printer.CurrentY() + 15);
        }
        QStringList wrapped;
        int lines = 1;
        for (int i = 0; i < Columns.size(); ++i) {
            if (!Columns[i].visible) {
                wrapped << QString();
                continue;
            }
            int n = 1;
            wrapped << WrapText(printer, cellText(i), Columns[i].width, n);
            lines = qMax(lines, n);
        }
        // A row whose tallest cell does not fit moves to a new page, unless no row has been
        // printed on the page yet. A row taller than a page therefore starts anyway and breaks
        // inside its cell below.
        if (!PageFlow::Fits(printer.CurrentY(), lines * lineHeight, m_bottom) && printer.CurrentY() > start)
            nextPage();
        const double top = printer.CurrentY();
        double lowest = top;
        for (int i = 0; i < Columns.size(); ++i) {
            if (!Columns[i].visible)
                continue;
            const QStringList cellLines = wrapped[i].split(kCrLf);
            // Only the last visible column prints all its wrapped lines; every other column prints
            // its first line only.
            const int count = i == m_lastVisible ? int(cellLines.size()) : 1;
            printer.SetCurrentY(top);
            for (int l = 0; l < count; ++l) {
                // A value taller than the rest of the page goes on, line by line, on the next.
                if (l > 0 && !PageFlow::Fits(printer.CurrentY(), lineHeight, m_bottom)) {
                    nextPage();
                    // After a break inside a cell, the row's lowest point restarts at the new
                    // page's start, because the earlier columns lie on the previous page.
                    lowest = start;
                }
                const QString& text = cellLines[l];
                const double left = m_left[i], right = rightEdge(i);
                switch (Columns[i].kind) {
                case Column::Bool: printer.SetCurrentX((left + right - printer.TextWidth(text)) / 2); break;
                case Column::Text:
                case Column::Memo:
                    printer.SetCurrentX(centredField(Columns[i].dataField) ? (left + right - printer.TextWidth(text)) / 2 : left + m_gap / 2);
                    break;
                default: printer.SetCurrentX(right - m_gap / 2 - printer.TextWidth(text)); break;
                }
                printer.Print(text);
            }
            lowest = qMax(lowest, printer.CurrentY());
        }
        printer.SetCurrentY(lowest);
        // Events are processed after each row so the window keeps responding during a long print.
        QCoreApplication::processEvents();
    }
    pageNumber(printer, page);
    PrintVertLines(printer, 0, m_lastVisible, m_listTop, m_bottom);
    // grs is put back on its first row after the walk.
    grs.MoveFirst();
}
