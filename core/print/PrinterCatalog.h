#pragma once
#include "core/print/PrintSurface.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The printers of the system, as the printing code sees them. The core's windows plug in the
// system's own list (CUPS); without it, and on a system without printers, every printout goes to
// a PDF file that the user chooses. Tests plug in printers of their own.
class PrinterCatalog {
public:
    virtual ~PrinterCatalog() = default;
    // Device names in the system's order.
    virtual QStringList Names() const = 0;
    // The default printer's device name; "" when none is set.
    virtual QString DefaultName() const = 0;
    // The printer's paper trays as (name, number); empty when it cannot be opened.
    virtual QList<QPair<QString, int>> Bins(const QString& deviceName) const = 0;
    virtual bool HasDuplex(const QString& deviceName) const = 0;
    // A surface on the printer of exactly that name; null when there is none.
    virtual std::unique_ptr<PrintSurface> Open(const QString& deviceName) = 0;
};

namespace PrintTargets {
// The device name of the PDF file that stands in for a printer.
QString PdfDeviceName();  // "PDF-bestand"

// The catalogue in use (without one set: no printers).
PrinterCatalog& Catalog();
void SetCatalog(std::unique_ptr<PrinterCatalog> catalog);

// Asks the user for the PDF file a printout goes to; "" when none was chosen. Without a window
// plugged in the answer is "".
using PdfFileAsker = std::function<QString()>;
void SetPdfFileAsker(PdfFileAsker asker);
QString AskPdfFile();

// The surface for a device name: that printer when the catalogue has it, else the PDF file the
// user chooses.
std::unique_ptr<PrintSurface> Open(const QString& deviceName);
// True when the system has no printer at all.
bool NoPrinters();
}
