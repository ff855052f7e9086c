#pragma once
#include "core/print/PainterSurface.h"
#include "core/print/PrinterCatalog.h"

#include <QPicture>
#include <QPrinterInfo>
#include <memory>
#include <vector>

class QPrinter;

// Pages sent to a printer of the system.
class PrinterSurface : public PainterSurface {
public:
    explicit PrinterSurface(const QPrinterInfo& info);
    ~PrinterSurface() override;

    QString DeviceName() const override { return m_name; }
    void SetPageSetup(const PageSetup& setup) override;
    PageSetup Setup() const override { return m_setup; }
    DeviceMetrics Metrics() const override;

protected:
    QPaintDevice* openDevice() override;
    QPaintDevice* nextPage() override;
    void beforeEnd(bool keep) override;
    void closeDevice(bool) override {}
    double unitsPerInchX() const override;
    double unitsPerInchY() const override;

private:
    QString m_name;
    bool m_duplexCapable = false;
    PageSetup m_setup;
    std::unique_ptr<QPrinter> m_printer;
};

// Pages kept as pictures for the preview, measured as the printer they stand for.
class PreviewSurface : public PainterSurface {
public:
    explicit PreviewSurface(const DeviceMetrics& portrait, QString deviceName = QString());
    ~PreviewSurface() override;

    QString DeviceName() const override { return m_name; }
    void SetPageSetup(const PageSetup& setup) override { m_setup = setup; }
    PageSetup Setup() const override { return m_setup; }
    DeviceMetrics Metrics() const override;

    struct Page {
        QPicture picture;  // in twips, from the paper's top-left corner
        QSizeF paper;      // twips
    };
    int PageCount() const { return int(m_pages.size()); }
    const Page& PageAt(int i) const { return *m_pages[size_t(i)]; }
    // Paints page i scaled into the rectangle (white paper, then the page).
    void PaintPage(QPainter& painter, int i, const QRectF& target) const;

protected:
    QPaintDevice* openDevice() override;
    QPaintDevice* nextPage() override;
    void closeDevice(bool keep) override;
    QPointF deviceOrigin() const override;
    double unitsPerInchX() const override { return 1440; }
    double unitsPerInchY() const override { return 1440; }

private:
    QPaintDevice* addPage();

    QString m_name;
    DeviceMetrics m_portrait;
    PageSetup m_setup;
    std::vector<std::unique_ptr<Page>> m_pages;
};

// The system's printers (CUPS), with each printer's trays and duplex ability.
class SystemPrinters : public PrinterCatalog {
public:
    QStringList Names() const override;
    QString DefaultName() const override;
    QList<QPair<QString, int>> Bins(const QString& deviceName) const override;
    bool HasDuplex(const QString& deviceName) const override;
    std::unique_ptr<PrintSurface> Open(const QString& deviceName) override;
};

namespace PrintWindows {
// Plugs the system's printers and the PDF file question into the printing code.
void Register();
}
