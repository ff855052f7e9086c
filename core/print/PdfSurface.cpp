/*
 * Writes the printout to a PDF file. The path is asked for, and its folder checked, before the
 * document opens. A QPdfWriter paints the pages into an in-memory buffer. Only when the document
 * is kept are the bytes stored at the path. Also builds the A4 metrics this surface reports, in
 * units of kResolution, turned for landscape.
 */
#include "core/print/PdfSurface.h"

#include "core/app/MessageService.h"
#include "core/print/PrinterCatalog.h"
#include "core/util/FreeFile.h"

#include <QFile>
#include <QPageLayout>
#include <QBuffer>
#include <QPdfWriter>
#include <utility>

DeviceMetrics DeviceMetrics::A4(double dpi, bool landscape, double marginMm)
{
    DeviceMetrics m;
    m.dpiX = m.dpiY = dpi;
    // Example: at 600 dpi the A4 sheet is about 4960.6 by 7015.7 units, and a 10 mm margin is
    // about 236.2 units on each side.
    const double w = 210.0 / 25.4 * dpi, h = 297.0 / 25.4 * dpi;
    const double margin = marginMm / 25.4 * dpi;
    m.paperWidth = w;
    m.paperHeight = h;
    m.offsetX = m.offsetY = margin;
    m.printableWidth = w - 2 * margin;
    m.printableHeight = h - 2 * margin;
    return m.ForOrientation(landscape ? 2 : 1);
}

DeviceMetrics DeviceMetrics::ForOrientation(int orientation) const
{
    DeviceMetrics m = *this;
    if (orientation == 2) {
        // Landscape swaps each pair, so the portrait measures are the base.
        std::swap(m.dpiX, m.dpiY);
        std::swap(m.offsetX, m.offsetY);
        std::swap(m.printableWidth, m.printableHeight);
        std::swap(m.paperWidth, m.paperHeight);
    }
    return m;
}

// A fixed path is wrapped in a function, so both constructors ask for the path the same way.
PdfSurface::PdfSurface(QString path) : m_ask([path] { return path; }) {}

PdfSurface::PdfSurface(std::function<QString()> askPath) : m_ask(std::move(askPath)) {}

// An open document is dropped here, so no file is written.
PdfSurface::~PdfSurface() { KillDoc(); }

QString PdfSurface::DeviceName() const { return PrintTargets::PdfDeviceName(); }

void PdfSurface::SetPageSetup(const PageSetup& setup)
{
    m_setup = setup;
    // The layout reaches the writer only while a document is open; otherwise openDevice applies
    // it.
    if (m_writer)
        applyLayout();
}

DeviceMetrics PdfSurface::Metrics() const { return DeviceMetrics::A4(kResolution, m_setup.orientation == 2, kMarginMm); }

void PdfSurface::applyLayout()
{
    const QPageLayout layout(QPageSize(QPageSize::A4), m_setup.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    m_writer->setPageLayout(layout);
}

QString PdfSurface::askWritable()
{
    const QString path = m_ask ? m_ask() : QString();
    // An empty answer means no document, which makes BeginDoc fail.
    if (path.isEmpty())
        return {};
    // The folder is tried with a working file of its own: the name itself (a file the user chose
    // to replace) stays as it is until the whole printout takes it.
    QFile probe(FreeFile::WorkPath(path));
    // NewOnly fails when the working file already exists, so an existing file is never overwritten
    // by the probe.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        Msg::Warn(QStringLiteral("Het bestand %1 kan niet geschreven worden: %2").arg(path, probe.errorString()), QStringLiteral("Afdrukken"));
        return {};
    }
    probe.remove();
    return path;
}

bool PdfSurface::Prepare()
{
    // A path asked for here is used by the next openDevice instead of asking again.
    m_prepared = askWritable();
    return !m_prepared.isEmpty();
}

QPaintDevice* PdfSurface::openDevice()
{
    // std::exchange uses up the prepared path, so a later document asks again.
    m_path = m_prepared.isEmpty() ? askWritable() : std::exchange(m_prepared, QString());
    if (m_path.isEmpty())
        return nullptr;
    // Made in memory: the file takes the pages only when every byte reached the disk.
    m_bytes = std::make_unique<QBuffer>();
    m_bytes->open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(m_bytes.get());
    m_writer->setResolution(int(kResolution));
    m_writer->setCreator(QStringLiteral("TavoDierenHotel"));
    applyLayout();
    m_pages = 1;
    return m_writer.get();
}

QPaintDevice* PdfSurface::nextPage()
{
    // A failed newPage returns null, which makes PainterSurface drop the document.
    if (!m_writer || !m_writer->newPage())
        return nullptr;
    ++m_pages;
    return m_writer.get();
}

void PdfSurface::closeDevice(bool keep)
{
    // The writer goes before the buffer it writes into.
    m_writer.reset();
    const QByteArray pdf = m_bytes ? m_bytes->data() : QByteArray();
    m_bytes.reset();
    QString why;
    // Only a kept document with a path is stored; a dropped one leaves any existing file
    // untouched, and a failed store is reported.
    if (keep && !m_path.isEmpty() && !FreeFile::Store(m_path, pdf, &why))
        Msg::Warn(why, QStringLiteral("Afdrukken"));
}
