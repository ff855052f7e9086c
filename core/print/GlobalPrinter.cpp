/*
 * Sets up the shared Printer() object for the Global module. SelectPrinter chooses a system
 * printer by name. InitPrinterPage prepares the fixed page layout that printouts start from.
 * Together they leave gPrinterProps and gLeftMargin set for later printouts.
 */
#include "core/print/GlobalPrinter.h"

#include "core/app/Globals.h"
#include "core/print/CPrinter.h"
#include "core/print/PrinterCatalog.h"
#include "core/print/clsPrinterProps.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/modMath.h"

int gLeftMargin = 0;

namespace Global {

void SelectPrinter(const QString& deviceName, const QString& bin)
{
    CPrinter& printer = Printer();
    for (const QString& name : PrintTargets::Catalog().Names())
        if (name.compare(deviceName, Qt::CaseInsensitive) == 0) {
            // The surface is opened again only when the name differs, so a printer already in use
            // keeps its surface.
            if (!printer.HasSurface() || printer.DeviceName() != name)
                if (auto surface = PrintTargets::Catalog().Open(name))
                    printer.SetSurface(std::move(surface));
            break;
        }
    // Measured even when no name matched, so gPrinterProps describes whichever printer is current.
    gPrinterProps.SetPrinterDevice(printer.Metrics());
    bool ok = false;
    const int number = bin.trimmed().toInt(&ok);
    if (ok)
        printer.SetPaperBin(number);
}

void InitPrinterPage(int orientation)
{
    CPrinter& printer = Printer();
    printer.SetScaleMode(1);
    printer.SetOrientation(orientation);
    printer.SetPaperSize(9);
    printer.SetScaleMode(1);
    printer.SetFontSize(20);
    // Moves down one 20-point line without drawing, so this does not start the document.
    printer.Print();
    printer.SetFontName(QStringLiteral("Courier New"));
    printer.SetFontSize(8);
    gLeftMargin = modMath::NzLong(MParams::GetParam(QString::fromLatin1(ParamKey::LEFT_MARGIN)));
    printer.SetCurrentX(0);
}
}
