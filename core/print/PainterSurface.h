#pragma once
#include "core/print/PrintSurface.h"

#include <QFont>
#include <QPainter>

class QPaintDevice;

// What the printer, the PDF file and the preview pages share: a QPainter on a paint device whose
// coordinates are turned into twips of the printable area. Subclasses give the device and its
// pages.
class PainterSurface : public PrintSurface {
public:
    ~PainterSurface() override;

    bool BeginDoc() override;
    void NewPage() override;
    void EndDoc() override;
    void KillDoc() override;

    void DrawText(const QPointF& topLeft, const QString& text, const QFont& font, const QColor& color) override;
    void DrawLine(const QPointF& from, const QPointF& to, const QColor& color, double width) override;
    void DrawBox(const QRectF& box, const QColor& lineColor, double width, const QColor& fill) override;
    void DrawPicture(const QRectF& box, const QImage& picture) override;

protected:
    // The device of a new document; null when the document cannot start.
    virtual QPaintDevice* openDevice() = 0;
    // The device of the next page: the same device moved on a page, or a new one; null when it failed.
    virtual QPaintDevice* nextPage() = 0;
    // Called before the painter ends: a dropped document is aborted here.
    virtual void beforeEnd(bool /*keep*/) {}
    // The painter has ended; keep tells whether the document is wanted.
    virtual void closeDevice(bool keep) = 0;
    // The printable area's top-left corner, in the device's painter units.
    virtual QPointF deviceOrigin() const { return {}; }
    // The device's painter units per inch.
    virtual double unitsPerInchX() const = 0;
    virtual double unitsPerInchY() const = 0;

private:
    void applyTransform();
    void finish(bool keep);

    QPainter m_painter;
    QPaintDevice* m_device = nullptr;
    bool m_open = false;
    QFont m_lastFont;
    bool m_fontSet = false;
};
