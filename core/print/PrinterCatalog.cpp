/*
 * Keeps the process-wide printer catalogue and PDF file asker as function-local statics, and turns
 * a device name into a surface. When no catalogue is set, or SetCatalog is given null, an empty
 * catalogue answers every question with nothing, so Open falls back to a PDF surface.
 */
#include "core/print/PrinterCatalog.h"

#include "core/print/PdfSurface.h"

namespace PrintTargets {
namespace {
class NoPrinters : public PrinterCatalog {
public:
    QStringList Names() const override { return {}; }
    QString DefaultName() const override { return {}; }
    QList<QPair<QString, int>> Bins(const QString&) const override { return {}; }
    bool HasDuplex(const QString&) const override { return false; }
    std::unique_ptr<PrintSurface> Open(const QString&) override { return nullptr; }
};

std::unique_ptr<PrinterCatalog>& catalog()
{
    // The elaborated "class" is needed to name the type here, because the function NoPrinters of
    // PrintTargets hides that name.
    static std::unique_ptr<PrinterCatalog> c = std::make_unique<class NoPrinters>();
    return c;
}

PdfFileAsker& asker()
{
    static PdfFileAsker a;
    return a;
}
}

QString PdfDeviceName() { return QStringLiteral("PDF-bestand"); }

PrinterCatalog& Catalog() { return *catalog(); }

void SetCatalog(std::unique_ptr<PrinterCatalog> c)
{
    catalog() = c ? std::move(c) : std::make_unique<class NoPrinters>();
}

void SetPdfFileAsker(PdfFileAsker a) { asker() = std::move(a); }

// An empty std::function answers "" here rather than being called.
QString AskPdfFile() { return asker() ? asker()() : QString(); }

std::unique_ptr<PrintSurface> Open(const QString& deviceName)
{
    if (!deviceName.isEmpty() && deviceName != PdfDeviceName())
        if (auto s = Catalog().Open(deviceName))
            return s;
    // The lambda reads the asker each time it is called, so an asker set after Open is still the
    // one used.
    return std::make_unique<PdfSurface>([] { return AskPdfFile(); });
}

bool NoPrinters() { return Catalog().Names().isEmpty(); }
}
