/*
 * Converts the stored device measures from dots to whole twips, with the printable height
 * shortened by a strip at the bottom.
 */
#include "core/print/clsPrinterProps.h"

#include "core/app/Globals.h"

#include <cmath>

clsPrinterProps gPrinterProps;

void clsPrinterProps::SetPrinterDevice(const DeviceMetrics& device) { m_m = device; }

// A zero resolution, as in the all-zero state before SetPrinterDevice, gives 0 instead of dividing
// by zero; for example, 300 dots at 600 dpi give 720 twips.
int clsPrinterProps::twipsX(double dots) const { return m_m.dpiX > 0 ? int(std::lround(dots / m_m.dpiX * 1440.0)) : 0; }
int clsPrinterProps::twipsY(double dots) const { return m_m.dpiY > 0 ? int(std::lround(dots / m_m.dpiY * 1440.0)) : 0; }
// dpiY * 5/24 dots is 5/24 inch, or 300 twips. MarginBottom and Bottom use this shortened height
// too, so the strip counts as bottom margin.
double clsPrinterProps::areaVertDots() const { return m_m.printableHeight - m_m.dpiY * 5.0 / 24.0; }

int clsPrinterProps::MarginLeft() const { return twipsX(m_m.offsetX); }
int clsPrinterProps::PrintAreaHorz() const { return twipsX(m_m.printableWidth); }
int clsPrinterProps::MarginTop() const { return twipsY(m_m.offsetY); }
int clsPrinterProps::PrintAreaVert() const { return twipsY(areaVertDots()); }
int clsPrinterProps::MarginRight() const { return twipsX(m_m.paperWidth - m_m.printableWidth - m_m.offsetX); }
int clsPrinterProps::MarginBottom() const { return twipsY(m_m.paperHeight - areaVertDots() - m_m.offsetY); }
int clsPrinterProps::Bottom() const { return twipsY(m_m.offsetY + areaVertDots()); }
