/*
 * Implements the printer object on top of a PrintSurface. The page setup setters store the setup,
 * hand it to the surface and mark the metrics stale, so the next use reads DeviceMetrics again.
 * Drawing verbs convert scale units to twips of the printable area with toDevX/Y/W/H. They draw
 * only after ready() has started the document on first use and sent out any pages NewPage queued.
 * Text is measured through PrintFonts in twips and converted back to scale units. EndDoc and
 * KillDoc reset the page counter, the position and the cancelled flag, so the next printout starts
 * fresh.
 */
#include "core/print/CPrinter.h"

#include "core/print/PrintFonts.h"
#include "core/print/PrinterCatalog.h"

#include <QFontMetricsF>
#include <QRegularExpression>

// The font is built here from the default fields, so Font() and text measurement work before any
// setter runs.
CPrinter::CPrinter() { rebuildFont(); }

CPrinter::~CPrinter()
{
    // A document still open when the object goes is dropped, not sent.
    if (m_inDoc && m_surface)
        m_surface->KillDoc();
}

CPrinter& Printer()
{
    // Function-local static: a single printer object, made on the first call.
    static CPrinter printer;
    return printer;
}

void CPrinter::SetSurface(std::unique_ptr<PrintSurface> surface)
{
    // The open document is ended while its surface still exists; the move below destroys that
    // surface.
    if (m_inDoc)
        EndDoc();
    m_surface = std::move(surface);
    // The stored page setup carries over to the new surface; m_measured is cleared because the new
    // device may measure differently.
    if (m_surface)
        m_surface->SetPageSetup(m_setup);
    m_measured = false;
}

PrintSurface& CPrinter::Surface()
{
    if (!m_surface) {
        PrinterCatalog& c = PrintTargets::Catalog();
        QString name = c.DefaultName();
        // With no default name, the first catalogued printer is used.
        if (name.isEmpty() && !c.Names().isEmpty())
            name = c.Names().first();
        SetSurface(PrintTargets::Open(name));
    }
    return *m_surface;
}

QString CPrinter::DeviceName() { return Surface().DeviceName(); }

void CPrinter::SetOrientation(int orientation)
{
    // Values other than 1 and 2 are ignored, so the orientation stays unchanged.
    if (orientation != 1 && orientation != 2)
        return;
    m_setup.orientation = orientation;
    Surface().SetPageSetup(m_setup);
    // Orientation and paper size change the device's measures, so they force a remeasure; bin and
    // duplex do not.
    m_measured = false;
}

void CPrinter::SetPaperSize(int paperSize)
{
    m_setup.paperSize = paperSize;
    Surface().SetPageSetup(m_setup);
    m_measured = false;
}

void CPrinter::SetPaperBin(int bin)
{
    m_setup.paperBin = bin;
    Surface().SetPageSetup(m_setup);
}

void CPrinter::SetDuplex(int duplex)
{
    m_setup.duplex = duplex;
    Surface().SetPageSetup(m_setup);
}

void CPrinter::remeasure()
{
    if (m_measured)
        return;
    m_metrics = Surface().Metrics();
    m_measured = true;
    // In mode 1 the origin is 0,0 and one unit is one twip of the printable area; in mode 0 the
    // user's scale survives remeasuring.
    if (m_scaleMode == 1) {
        m_scaleLeft = m_scaleTop = 0;
        m_scaleWidth = m_metrics.PrintableWidthTwips();
        m_scaleHeight = m_metrics.PrintableHeightTwips();
    }
}

DeviceMetrics CPrinter::Metrics()
{
    remeasure();
    return m_metrics;
}

double CPrinter::Width() { return Metrics().PaperWidthTwips(); }
double CPrinter::Height() { return Metrics().PaperHeightTwips(); }

void CPrinter::SetScaleMode(int mode)
{
    m_scaleMode = mode;
    if (mode == 1) {
        // Clearing m_measured makes the mode-1 reset happen now, even when the metrics were
        // current.
        m_measured = false;
        remeasure();
    }
}

double CPrinter::ScaleWidth()
{
    remeasure();
    return m_scaleWidth;
}

double CPrinter::ScaleHeight()
{
    remeasure();
    return m_scaleHeight;
}

void CPrinter::SetScaleLeft(double v)
{
    // Measuring first matters: a pending remeasure in mode 1 would otherwise reset the scale after
    // this value was stored.
    remeasure();
    m_scaleMode = 0;
    m_scaleLeft = v;
}

void CPrinter::SetScaleTop(double v)
{
    remeasure();
    m_scaleMode = 0;
    m_scaleTop = v;
}

void CPrinter::SetScaleWidth(double v)
{
    remeasure();
    // A zero side would divide by zero in toDevX/toDevY and in TextWidth, so it is ignored.
    if (v == 0)
        return;
    m_scaleMode = 0;
    m_scaleWidth = v;
}

void CPrinter::SetScaleHeight(double v)
{
    remeasure();
    if (v == 0)
        return;
    m_scaleMode = 0;
    m_scaleHeight = v;
}

// Scale units to twips of the printable area, and back for measured sizes.
double CPrinter::toDevX(double x) const { return (x - m_scaleLeft) * m_metrics.PrintableWidthTwips() / m_scaleWidth; }
// Example: with ScaleTop 0, ScaleHeight 100 and a printable height of 16000 twips, y 25 maps to
// 4000 twips. These use m_metrics as it stands; the drawing verbs call ready(), which remeasures,
// before converting.
double CPrinter::toDevY(double y) const { return (y - m_scaleTop) * m_metrics.PrintableHeightTwips() / m_scaleHeight; }
double CPrinter::toDevW(double w) const { return w * m_metrics.PrintableWidthTwips() / m_scaleWidth; }
double CPrinter::toDevH(double h) const { return h * m_metrics.PrintableHeightTwips() / m_scaleHeight; }

void CPrinter::rebuildFont() { m_font = PrintFonts::Make(m_fontName, m_fontSize, m_bold, m_italic, m_underline); }

void CPrinter::SetFontName(const QString& name)
{
    if (name.isEmpty())
        return;
    m_fontName = name;
    rebuildFont();
}

void CPrinter::SetFontSize(double points)
{
    if (points <= 0)
        return;
    m_fontSize = points;
    rebuildFont();
}

void CPrinter::SetFontBold(bool on)
{
    m_bold = on;
    rebuildFont();
}

void CPrinter::SetFontItalic(bool on)
{
    m_italic = on;
    rebuildFont();
}

void CPrinter::SetFontUnderline(bool on)
{
    m_underline = on;
    rebuildFont();
}

namespace {
QStringList splitLines(const QString& text)
{
    // CRLF is listed first so it counts as one break, not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}
}

double CPrinter::TextWidth(const QString& text)
{
    remeasure();
    double w = 0;
    for (const QString& line : splitLines(text))
        w = qMax(w, PrintFonts::TextWidth(m_font, line));
    // The width is that of the widest line, converted from twips to scale units.
    return w * m_scaleWidth / m_metrics.PrintableWidthTwips();
}

double CPrinter::TextHeight(const QString& text)
{
    remeasure();
    // An empty text still counts as one line, because splitting it yields one empty string.
    const int lines = int(splitLines(text).size());
    return lines * PrintFonts::LineHeight(m_font) * m_scaleHeight / m_metrics.PrintableHeightTwips();
}

// Starts the document on first use. A failed BeginDoc sets m_cancelled, so every later drawing
// call does nothing until EndDoc or KillDoc clears it.
bool CPrinter::ready()
{
    remeasure();
    if (m_cancelled)
        return false;
    if (!m_inDoc) {
        if (!Surface().BeginDoc()) {
            m_cancelled = true;
            return false;
        }
        m_inDoc = true;
        // Pages queued before the document began are discarded, so the first page drawn is the
        // document's first page.
        m_pendingPages = 0;
    }
    // Queued pages are sent only when something is drawn, so a NewPage followed directly by EndDoc
    // adds no blank page.
    for (; m_pendingPages > 0; --m_pendingPages)
        m_surface->NewPage();
    return true;
}

void CPrinter::drawLine(const QString& text)
{
    // Empty lines draw nothing and do not start the document, but Print still moves down for them.
    if (!text.isEmpty() && ready())
        m_surface->DrawText(QPointF(toDevX(m_x), toDevY(m_y)), text, m_font, m_foreColor);
}

void CPrinter::Print(const QString& text)
{
    const QStringList lines = splitLines(text);
    for (const QString& line : lines) {
        drawLine(line);
        // Each line moves to x 0 and one line height of "X" down, so "a\nb" leaves y two lines
        // lower.
        m_x = 0;
        m_y += TextHeight();
    }
}

void CPrinter::PrintOn(const QString& text)
{
    const QStringList lines = splitLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        drawLine(lines[i]);
        if (i + 1 < lines.size()) {
            m_x = 0;
            m_y += TextHeight();
        } else {
            // Only the last line leaves the position just after its text; the earlier lines move
            // down as in Print.
            m_x += TextWidth(lines[i]);
        }
    }
}

void CPrinter::PrintZones(const QStringList& items)
{
    remeasure();
    const double zone = 14 * QFontMetricsF(m_font).averageCharWidth() * m_scaleWidth / m_metrics.PrintableWidthTwips();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0 && zone > 0)
            m_x = (std::floor(m_x / zone + 1e-9) + 1) * zone;
        PrintOn(items[i]);
    }
    m_x = 0;
    m_y += TextHeight();
}

double CPrinter::lineWidthTwips()
{
    remeasure();
    // A draw width of 1 gives 0, which the surface draws as a hairline. Wider widths convert dots
    // to twips: 3 dots at 600 dpi give 7.2 twips.
    return m_drawWidth <= 1 ? 0.0 : m_drawWidth * 1440.0 / m_metrics.dpiX;
}

void CPrinter::Line(double x1, double y1, double x2, double y2, const QColor& color)
{
    if (ready())
        m_surface->DrawLine(QPointF(toDevX(x1), toDevY(y1)), QPointF(toDevX(x2), toDevY(y2)), color.isValid() ? color : m_foreColor,
                            lineWidthTwips());
    // The position moves to the end point even when nothing was drawn.
    m_x = x2;
    m_y = y2;
}

void CPrinter::Box(double x1, double y1, double x2, double y2, const QColor& color)
{
    if (ready()) {
        const QRectF r = QRectF(QPointF(toDevX(x1), toDevY(y1)), QPointF(toDevX(x2), toDevY(y2))).normalized();
        // Fill style 0 fills with the fill colour; any other style passes an invalid colour, which
        // means no fill.
        m_surface->DrawBox(r, color.isValid() ? color : m_foreColor, lineWidthTwips(), m_fillStyle == 0 ? m_fillColor : QColor());
    }
    m_x = x2;
    m_y = y2;
}

void CPrinter::FilledBox(double x1, double y1, double x2, double y2, const QColor& color)
{
    if (ready()) {
        const QRectF r = QRectF(QPointF(toDevX(x1), toDevY(y1)), QPointF(toDevX(x2), toDevY(y2))).normalized();
        const QColor c = color.isValid() ? color : m_foreColor;
        // An invalid line colour with a valid fill makes the surface fill the box without an
        // outline.
        m_surface->DrawBox(r, QColor(), 0, c);
    }
    m_x = x2;
    m_y = y2;
}

void CPrinter::PaintPicture(const QImage& picture, double x, double y, double width, double height)
{
    // A null picture does not start the document.
    if (picture.isNull() || !ready())
        return;
    m_surface->DrawPicture(QRectF(toDevX(x), toDevY(y), toDevW(width), toDevH(height)).normalized(), picture);
}

void CPrinter::NewPage()
{
    ++m_page;
    // The counter moves at once, but the page itself is only queued. After a failed start no page
    // is queued.
    if (m_inDoc || !m_cancelled)
        ++m_pendingPages;
    m_x = 0;
    m_y = 0;
}

void CPrinter::EndDoc()
{
    if (m_inDoc && m_surface)
        m_surface->EndDoc();
    m_inDoc = false;
    // Clearing m_cancelled lets the next drawing call try to start a new document.
    m_cancelled = false;
    m_pendingPages = 0;
    m_page = 1;
    m_x = m_y = 0;
}

void CPrinter::KillDoc()
{
    if (m_inDoc && m_surface)
        m_surface->KillDoc();
    m_inDoc = false;
    m_cancelled = false;
    m_pendingPages = 0;
    m_page = 1;
    m_x = m_y = 0;
}
