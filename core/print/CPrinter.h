#pragma once
#include "core/print/PrintSurface.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

// The printer object every printout draws on: a current position, a font, colours, a scale and
// a page counter, with the printing verbs in the units of the scale (twips unless a printout
// sets its own scale). It draws on one PrintSurface: the current printer, a PDF file, preview
// pages or a test's recording. The document starts with the first thing drawn and ends with
// EndDoc; a document that cannot start (no PDF file chosen) draws nothing until EndDoc.
// Nothing here throws.
class CPrinter {
public:
    CPrinter();
    ~CPrinter();
    CPrinter(const CPrinter&) = delete;
    CPrinter& operator=(const CPrinter&) = delete;

    // The surface pages go to from now on; an open document on the former one is ended first.
    // The page setup stays.
    void SetSurface(std::unique_ptr<PrintSurface> surface);
    // The surface in use; the printer catalogue's default printer when none was set.
    PrintSurface& Surface();
    bool HasSurface() const { return bool(m_surface); }

    QString DeviceName();

    // --- Page setup (takes effect from the next page).
    int Orientation() const { return m_setup.orientation; }  // 1 portrait, 2 landscape
    void SetOrientation(int orientation);
    int PaperSize() const { return m_setup.paperSize; }
    void SetPaperSize(int paperSize);
    int PaperBin() const { return m_setup.paperBin; }
    void SetPaperBin(int bin);
    int Duplex() const { return m_setup.duplex; }
    void SetDuplex(int duplex);
    // The paper, in twips.
    double Width();
    double Height();
    // The device measured for the current page setup.
    DeviceMetrics Metrics();

    // --- Scale. Mode 1 (twips) puts the origin at the printable area's top-left corner and sizes
    // the scale to that area; setting a scale side switches to the user's scale (mode 0).
    int ScaleMode() const { return m_scaleMode; }
    void SetScaleMode(int mode);
    double ScaleLeft() const { return m_scaleLeft; }
    double ScaleTop() const { return m_scaleTop; }
    double ScaleWidth();
    double ScaleHeight();
    void SetScaleLeft(double v);
    void SetScaleTop(double v);
    void SetScaleWidth(double v);
    void SetScaleHeight(double v);

    double CurrentX() const { return m_x; }
    double CurrentY() const { return m_y; }
    void SetCurrentX(double x) { m_x = x; }
    void SetCurrentY(double y) { m_y = y; }

    // --- Font and colours.
    QString FontName() const { return m_fontName; }
    void SetFontName(const QString& name);  // "" keeps the current family
    double FontSize() const { return m_fontSize; }
    void SetFontSize(double points);
    bool FontBold() const { return m_bold; }
    void SetFontBold(bool on);
    bool FontItalic() const { return m_italic; }
    void SetFontItalic(bool on);
    bool FontUnderline() const { return m_underline; }
    void SetFontUnderline(bool on);
    QFont Font() const { return m_font; }
    QColor ForeColor() const { return m_foreColor; }
    void SetForeColor(const QColor& c) { m_foreColor = c; }
    QColor FillColor() const { return m_fillColor; }
    void SetFillColor(const QColor& c) { m_fillColor = c; }
    int FillStyle() const { return m_fillStyle; }  // 0 solid, 1 transparent
    void SetFillStyle(int style) { m_fillStyle = style; }
    int DrawWidth() const { return m_drawWidth; }  // line width in device dots
    void SetDrawWidth(int dots) { m_drawWidth = qMax(1, dots); }
    bool FontTransparent() const { return true; }
    void SetFontTransparent(bool) {}

    // The text's width and height in scale units (height: one line per line of the text).
    double TextWidth(const QString& text);
    double TextHeight(const QString& text = QStringLiteral("X"));

    // --- Drawing, in scale units.
    // Prints the text at the current position and moves to the next line (x 0); lines of the
    // text go one below the other.
    void Print(const QString& text = QString());
    // Prints the text and stays behind it on the same line.
    void PrintOn(const QString& text);
    // Prints each item at the start of the next print zone (14 average characters), then moves
    // to the next line.
    void PrintZones(const QStringList& items);
    // A line in the colour (the fore colour when invalid); the current position moves to its end.
    void Line(double x1, double y1, double x2, double y2, const QColor& color = QColor());
    // A box outline in the colour, filled with the fill colour when the fill style is solid.
    void Box(double x1, double y1, double x2, double y2, const QColor& color = QColor());
    // A box filled with the colour.
    void FilledBox(double x1, double y1, double x2, double y2, const QColor& color = QColor());
    void PaintPicture(const QImage& picture, double x, double y, double width, double height);

    // --- Pages.
    int Page() const { return m_page; }
    // Ends the page; the next thing drawn goes to a new one. The position goes to the top.
    void NewPage();
    // Sends the document off; the page counter and position start again.
    void EndDoc();
    // Drops the document.
    void KillDoc();
    bool InDoc() const { return m_inDoc; }
    // True when the last document could not start (the user chose no file); cleared by EndDoc.
    bool Cancelled() const { return m_cancelled; }

private:
    bool ready();
    void remeasure();
    void rebuildFont();
    double toDevX(double x) const;
    double toDevY(double y) const;
    double toDevW(double w) const;
    double toDevH(double h) const;
    double lineWidthTwips();
    void drawLine(const QString& text);

    std::unique_ptr<PrintSurface> m_surface;
    PageSetup m_setup;
    DeviceMetrics m_metrics;
    bool m_measured = false;
    int m_scaleMode = 1;
    double m_scaleLeft = 0, m_scaleTop = 0, m_scaleWidth = 0, m_scaleHeight = 0;
    double m_x = 0, m_y = 0;
    QString m_fontName = QStringLiteral("Arial");
    double m_fontSize = 10;
    bool m_bold = false, m_italic = false, m_underline = false;
    QFont m_font;
    QColor m_foreColor = Qt::black;
    QColor m_fillColor = Qt::black;
    int m_fillStyle = 1;
    int m_drawWidth = 1;
    int m_page = 1;
    int m_pendingPages = 0;
    bool m_inDoc = false;
    bool m_cancelled = false;
};

// The program's printer object (the one every printout draws on).
CPrinter& Printer();
