#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

// The drawing layer of every printout. Printing code speaks the printer object's vocabulary
// (CPrinter: current position, fonts, lines, boxes, pictures, pages, all in twips); CPrinter
// turns it into the few operations below, drawn on one surface: a printer, preview pages, a PDF
// file, or a recording kept for tests. Coordinates reaching a surface are twips from the top-left
// corner of the page's printable area; fonts come with their size in twips (PrintFonts).

// A device as it measures itself for the page now set up, in its own dots.
struct DeviceMetrics {
    double dpiX = 600, dpiY = 600;
    double offsetX = 0, offsetY = 0;  // the printable area from the paper's left and top edges
    double printableWidth = 0, printableHeight = 0;
    double paperWidth = 0, paperHeight = 0;
    bool duplex = false;  // the device can print both sides

    double PrintableWidthTwips() const { return printableWidth / dpiX * 1440.0; }
    double PrintableHeightTwips() const { return printableHeight / dpiY * 1440.0; }
    double PaperWidthTwips() const { return paperWidth / dpiX * 1440.0; }
    double PaperHeightTwips() const { return paperHeight / dpiY * 1440.0; }
    // These portrait measures for the orientation (2, landscape, swaps the sides).
    DeviceMetrics ForOrientation(int orientation) const;
    // A4 at the resolution, with the same margin in millimetres on every side.
    static DeviceMetrics A4(double dpi, bool landscape, double marginMm);
};

// The page a printout asks for. Orientation 1 portrait, 2 landscape; paper size 9 is A4 (the only
// size the program asks for); bin 0 leaves the printer's tray alone; duplex 1 one side, 2 both
// sides turning on the long edge, 3 on the short edge.
struct PageSetup {
    int orientation = 1;
    int paperSize = 9;
    int paperBin = 0;
    int duplex = 1;
};

class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    // The printer's device name ("" for a surface that is no printer).
    virtual QString DeviceName() const = 0;
    // The page setup; a change takes effect from the next page begun.
    virtual void SetPageSetup(const PageSetup& setup) = 0;
    virtual PageSetup Setup() const = 0;
    // The device measured for the page setup now in force.
    virtual DeviceMetrics Metrics() const = 0;

    // Asks the user now what the next document will need (the file it goes to), so that a caller
    // can learn of a cancel before it stores anything for the printout; the document begun next
    // takes the answer. False when the user cancelled. A surface that asks nothing answers true.
    virtual bool Prepare() { return true; }
    // Drops the answer of Prepare when the document it was asked for is not begun after all (the
    // print stopped): the next document asks for itself.
    virtual void ForgetPrepared() {}
    // Starts the document; answers false when it cannot start (no file chosen, the printer
    // refused), after which the printout draws nothing.
    virtual bool BeginDoc() = 0;
    // Ends the page and begins the next (only between BeginDoc and EndDoc).
    virtual void NewPage() = 0;
    // Sends the document off (the file written, the job to the printer).
    virtual void EndDoc() = 0;
    // Drops the document unsent.
    virtual void KillDoc() = 0;

    // Draws a text whose line box has its top-left corner at topLeft.
    virtual void DrawText(const QPointF& topLeft, const QString& text, const QFont& font, const QColor& color) = 0;
    // A straight line of the given width (twips; 0 is the finest the device draws).
    virtual void DrawLine(const QPointF& from, const QPointF& to, const QColor& color, double width) = 0;
    // A rectangle: its outline in lineColor (none when invalid) and its inside in fill (none when invalid).
    virtual void DrawBox(const QRectF& box, const QColor& lineColor, double width, const QColor& fill) = 0;
    virtual void DrawPicture(const QRectF& box, const QImage& picture) = 0;
};
