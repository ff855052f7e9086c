#pragma once
#include "core/print/PrintSurface.h"

// The margins and printable area of the printer made current last (Global::SelectPrinter), in
// twips, to the nearest whole twip. The printable height keeps 300 twips (5/24 inch) free at the
// bottom. Reads never fail; before any measuring everything is 0.
class clsPrinterProps {
public:
    // Measures the printer (the original's PrinterDevice property).
    void SetPrinterDevice(const DeviceMetrics& device);

    bool Duplex() const { return m_m.duplex; }
    int MarginLeft() const;
    int PrintAreaHorz() const;
    int MarginTop() const;
    int PrintAreaVert() const;
    int MarginRight() const;
    int MarginBottom() const;
    int Bottom() const;

private:
    int twipsX(double dots) const;
    int twipsY(double dots) const;
    double areaVertDots() const;

    DeviceMetrics m_m{0, 0, 0, 0, 0, 0, 0, 0, false};
};
