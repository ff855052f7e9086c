#pragma once
#include <QString>

// The printer routines of the core's Global module.
namespace Global {
// Makes the first system printer whose device name equals deviceName (without regard to case)
// the current printer (no match keeps the current one), measures it into gPrinterProps, and sets
// its paper tray when bin is a number. Never fails.
void SelectPrinter(const QString& deviceName, const QString& bin);
// Prepares the current printer's page: twips, the orientation (1 portrait, 2 landscape), A4,
// one empty line at 20 points, then Courier New 8 points at x 0; gLeftMargin from LEFT_MARGIN.
// Never fails.
void InitPrinterPage(int orientation);
}
