/*
 * Runs one QPainter over the pages a subclass supplies. BeginDoc opens the device and sets a
 * transform from twips to device units. NewPage either keeps the device or starts the painter
 * again on a new one. finish ends the painter before the subclass keeps or discards the document.
 * Every drawing call does nothing while no document is open.
 */
#include "core/print/PainterSurface.h"

#include "core/print/PrintFonts.h"

#include <QPaintDevice>
#include <QPen>

PainterSurface::~PainterSurface()
{
    // A subclass has gone by now; its device is closed in its own destructor.
    if (m_painter.isActive())
        m_painter.end();
}

bool PainterSurface::BeginDoc()
{
    // A second BeginDoc on an open document does nothing.
    if (m_open)
        return true;
    QPaintDevice* device = openDevice();
    if (!device)
        return false;
    if (!m_painter.begin(device)) {
        closeDevice(false);
        return false;
    }
    m_device = device;
    m_open = true;
    // A new painter session starts with its own font, so the cached font no longer applies.
    m_fontSet = false;
    applyTransform();
    return true;
}

void PainterSurface::applyTransform()
{
    m_painter.resetTransform();
    m_painter.translate(deviceOrigin());
    // The origin moves to the printable corner in device units first, then twips are scaled: at
    // 600 units per inch, 1440 twips become 600 units.
    m_painter.scale(unitsPerInchX() / 1440.0, unitsPerInchY() / 1440.0);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void PainterSurface::NewPage()
{
    if (!m_open)
        return;
    QPaintDevice* device = nextPage();
    if (!device) {
        // A page that cannot be made drops the whole document.
        finish(false);
        return;
    }
    // The same device (a writer moved on a page) keeps the painter running; the transform is set
    // again in both cases.
    if (device != m_device) {
        m_painter.end();
        m_device = device;
        m_fontSet = false;
        if (!m_painter.begin(device)) {
            m_open = false;
            closeDevice(false);
            return;
        }
    }
    applyTransform();
}

void PainterSurface::finish(bool keep)
{
    if (!m_open)
        return;
    // m_open is cleared first, so a call back into finish returns at once.
    m_open = false;
    beforeEnd(keep);
    m_painter.end();
    m_device = nullptr;
    closeDevice(keep);
}

void PainterSurface::EndDoc() { finish(true); }

void PainterSurface::KillDoc() { finish(false); }

void PainterSurface::DrawText(const QPointF& topLeft, const QString& text, const QFont& font, const QColor& color)
{
    if (!m_open)
        return;
    // The font is set only when it changes from the last one used.
    if (!m_fontSet || !(m_lastFont == font)) {
        m_painter.setFont(font);
        m_lastFont = font;
        m_fontSet = true;
    }
    m_painter.setPen(color);
    // The caller gives the top-left corner, but QPainter places text on its baseline, so the
    // ascent is added.
    m_painter.drawText(QPointF(topLeft.x(), topLeft.y() + PrintFonts::Ascent(font)), text);
}

void PainterSurface::DrawLine(const QPointF& from, const QPointF& to, const QColor& color, double width)
{
    if (!m_open)
        return;
    QPen pen(color, width);
    // A width of 0 or less becomes a cosmetic pen, one device pixel wide whatever the scale.
    pen.setCosmetic(width <= 0);
    m_painter.setPen(pen);
    m_painter.drawLine(from, to);
}

void PainterSurface::DrawBox(const QRectF& box, const QColor& lineColor, double width, const QColor& fill)
{
    if (!m_open)
        return;
    if (fill.isValid() && !lineColor.isValid()) {
        // A fill with no line uses fillRect, so no pen edge is drawn.
        m_painter.fillRect(box, fill);
        return;
    }
    if (lineColor.isValid()) {
        QPen pen(lineColor, width);
        pen.setCosmetic(width <= 0);
        pen.setJoinStyle(Qt::MiterJoin);
        m_painter.setPen(pen);
    } else {
        m_painter.setPen(Qt::NoPen);
    }
    m_painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    m_painter.drawRect(box);
    // The brush is reset so later shapes are not filled by accident.
    m_painter.setBrush(Qt::NoBrush);
}

void PainterSurface::DrawPicture(const QRectF& box, const QImage& picture)
{
    if (m_open)
        m_painter.drawImage(box, picture);
}
