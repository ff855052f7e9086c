/*
 * Connects the printing code to Qt's printers. PrinterSurface draws straight onto a
 * high-resolution QPrinter configured from a PageSetup. PreviewSurface records each page as a
 * QPicture in twips, sized by portrait metrics turned to the setup's orientation, and paints the
 * pages scaled later. SystemPrinters lists the system's printers, their trays and duplex ability,
 * and opens a PrinterSurface by name. Register installs that catalog together with the frmPrinters
 * view and the PDF file question.
 */
#include "core/ui/PrinterSurface.h"

#include "core/ui/MainViews.h"
#include "core/ui/frmPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPageLayout>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QStandardPaths>

namespace {
// Unknown paper sources still get a label, such as "Lade 260" for the number 260.
QString binName(QPrinter::PaperSource s)
{
    switch (s) {
    case QPrinter::OnlyOne: return QStringLiteral("Bovenste lade");
    case QPrinter::Lower: return QStringLiteral("Onderste lade");
    case QPrinter::Middle: return QStringLiteral("Middelste lade");
    case QPrinter::Manual: return QStringLiteral("Handmatige invoer");
    case QPrinter::Envelope: return QStringLiteral("Enveloppen");
    case QPrinter::EnvelopeManual: return QStringLiteral("Enveloppen handmatig");
    case QPrinter::Auto: return QStringLiteral("Automatisch");
    case QPrinter::Tractor: return QStringLiteral("Tractor");
    case QPrinter::SmallFormat: return QStringLiteral("Klein formaat");
    case QPrinter::LargeFormat: return QStringLiteral("Groot formaat");
    case QPrinter::LargeCapacity: return QStringLiteral("Grote capaciteit");
    case QPrinter::Cassette: return QStringLiteral("Cassette");
    case QPrinter::FormSource: return QStringLiteral("Formulierlade");
    default: return QStringLiteral("Lade %1").arg(int(s));
    }
}
}

// ----- PrinterSurface -------------------------------------------------------------------------

PrinterSurface::PrinterSurface(const QPrinterInfo& info)
    : m_name(info.printerName()),
      m_duplexCapable(info.supportedDuplexModes().contains(QPrinter::DuplexLongSide) || info.supportedDuplexModes().contains(QPrinter::DuplexShortSide)),
      m_printer(std::make_unique<QPrinter>(info, QPrinter::HighResolution))
{
    m_printer->setDocName(QStringLiteral("TavoDierenHotel"));
    // Applies the default-constructed setup, so a new surface already has A4 paper and minimum
    // margins.
    SetPageSetup(m_setup);
}

PrinterSurface::~PrinterSurface() { KillDoc(); }

void PrinterSurface::SetPageSetup(const PageSetup& setup)
{
    m_setup = setup;
    // The paper is always A4. Only orientation 2 gives landscape; every other value gives
    // portrait.
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setPageOrientation(setup.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Minimum margins make the paint rectangle as large as the printer allows. Metrics reports the
    // rest as the offset.
    m_printer->setPageMargins(m_printer->pageLayout().minimumMargins(), m_printer->pageLayout().units());
    // A bin of 0 or less keeps the printer's tray. Positive values are the PaperSource numbers
    // that Bins reports.
    if (setup.paperBin > 0)
        m_printer->setPaperSource(QPrinter::PaperSource(setup.paperBin));
    // Duplex 2 is long-edge, 3 is short-edge, and anything else is one-sided.
    m_printer->setDuplex(setup.duplex == 2   ? QPrinter::DuplexLongSide
                         : setup.duplex == 3 ? QPrinter::DuplexShortSide
                                             : QPrinter::DuplexNone);
}

DeviceMetrics PrinterSurface::Metrics() const
{
    DeviceMetrics m;
    const int res = m_printer->resolution();
    const QPageLayout layout = m_printer->pageLayout();
    const QRect full = layout.fullRectPixels(res), paint = layout.paintRectPixels(res);
    m.dpiX = m.dpiY = res;
    // Offsets and sizes are in device pixels. At 600 dpi, a paint rectangle starting 150 pixels in
    // gives offsetX 150 (a quarter inch).
    m.offsetX = paint.left() - full.left();
    m.offsetY = paint.top() - full.top();
    m.printableWidth = paint.width();
    m.printableHeight = paint.height();
    m.paperWidth = full.width();
    m.paperHeight = full.height();
    m.duplex = m_duplexCapable;
    return m;
}

QPaintDevice* PrinterSurface::openDevice() { return m_printer.get(); }

QPaintDevice* PrinterSurface::nextPage() { return m_printer->newPage() ? m_printer.get() : nullptr; }

void PrinterSurface::beforeEnd(bool keep)
{
    // An unkept job is aborted, so nothing more reaches the printer.
    if (!keep)
        m_printer->abort();
}

// Drawing units are printer pixels, so one inch is one resolution's worth of them.
double PrinterSurface::unitsPerInchX() const { return m_printer->resolution(); }
double PrinterSurface::unitsPerInchY() const { return m_printer->resolution(); }

// ----- PreviewSurface -------------------------------------------------------------------------

PreviewSurface::PreviewSurface(const DeviceMetrics& portrait, QString deviceName) : m_name(std::move(deviceName)), m_portrait(portrait) {}

PreviewSurface::~PreviewSurface() { KillDoc(); }

DeviceMetrics PreviewSurface::Metrics() const { return m_portrait.ForOrientation(m_setup.orientation); }

QPaintDevice* PreviewSurface::addPage()
{
    const DeviceMetrics m = Metrics();
    auto page = std::make_unique<Page>();
    page->paper = QSizeF(m.PaperWidthTwips(), m.PaperHeightTwips());
    m_pages.push_back(std::move(page));
    // Each Page lives on the heap, so the returned picture stays valid when later pages grow the
    // vector.
    return &m_pages.back()->picture;
}

QPaintDevice* PreviewSurface::openDevice()
{
    // Starting a document drops the previous document's pages.
    m_pages.clear();
    return addPage();
}

QPaintDevice* PreviewSurface::nextPage() { return addPage(); }

void PreviewSurface::closeDevice(bool keep)
{
    if (!keep)
        m_pages.clear();
}

QPointF PreviewSurface::deviceOrigin() const
{
    const DeviceMetrics m = Metrics();
    // Expresses the printable offset in twips (1440 per inch), the unit the preview pages are
    // drawn in.
    return {m.offsetX / m.dpiX * 1440.0, m.offsetY / m.dpiY * 1440.0};
}

void PreviewSurface::PaintPage(QPainter& painter, int i, const QRectF& target) const
{
    // An index outside the pages paints nothing, not even the white paper.
    if (i < 0 || i >= PageCount())
        return;
    const Page& page = *m_pages[size_t(i)];
    painter.save();
    painter.fillRect(target, Qt::white);
    painter.translate(target.topLeft());
    // Maps twips onto the target. For example, A4's 11906-twip width drawn into 595 pixels scales
    // by about 0.05.
    painter.scale(target.width() / page.paper.width(), target.height() / page.paper.height());
    painter.drawPicture(0, 0, page.picture);
    painter.restore();
}

// ----- SystemPrinters -------------------------------------------------------------------------

QStringList SystemPrinters::Names() const { return QPrinterInfo::availablePrinterNames(); }

QString SystemPrinters::DefaultName() const { return QPrinterInfo::defaultPrinterName(); }

QList<QPair<QString, int>> SystemPrinters::Bins(const QString& deviceName) const
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(deviceName);
    // An unknown printer name gives no trays.
    if (info.isNull())
        return {};
    // The trays the print engine reports for the printer (CUPS input slots mapped by Qt).
    QPrinter printer(info);
    QList<QPair<QString, int>> bins;
    // Each reported source keeps its numeric value beside its label. That value is what a setup
    // stores as paperBin.
    for (const QVariant& v : printer.printEngine()->property(QPrintEngine::PPK_PaperSources).toList())
        bins.append({binName(QPrinter::PaperSource(v.toInt())), v.toInt()});
    return bins;
}

bool SystemPrinters::HasDuplex(const QString& deviceName) const
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(deviceName);
    const QList<QPrinter::DuplexMode> modes = info.supportedDuplexModes();
    // An unknown name is never duplex-capable.
    return !info.isNull() && (modes.contains(QPrinter::DuplexLongSide) || modes.contains(QPrinter::DuplexShortSide));
}

std::unique_ptr<PrintSurface> SystemPrinters::Open(const QString& deviceName)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(deviceName);
    // Unknown printers cannot be opened; the caller gets null.
    if (info.isNull())
        return nullptr;
    return std::make_unique<PrinterSurface>(info);
}

namespace PrintWindows {
void Register()
{
    PrintTargets::SetCatalog(std::make_unique<SystemPrinters>());
    MainViews::Register(QStringLiteral("frmPrinters"), [](QWidget* parent) { return new frmPrinters(parent); });
    PrintTargets::SetPdfFileAsker([] {
        // Nobody can answer a file dialog on a headless run.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            return QString();
        // Proposes afdruk.pdf in the documents folder. Cancelling the dialog gives an empty name,
        // the same answer as a headless run.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("Afdrukken naar een PDF-bestand"),
                                            QDir(folder).filePath(QStringLiteral("afdruk.pdf")), QStringLiteral("PDF-bestanden (*.pdf)"));
    });
}
}
