/*
 * Records each drawing call as an Op tagged with the current page counter, so a test can check
 * what a printout drew and on which page. BeginDoc restarts the page count at 1 and the per-page
 * setups, NewPage appends to both, and EndDoc counts only a document that was begun. Ops pile up
 * across documents until Clear, and a draw made before any BeginDoc carries page 0.
 */
#include "core/print/RecordingSurface.h"

#include "core/print/PrintFonts.h"

RecordingSurface::RecordingSurface(QString deviceName) : m_name(std::move(deviceName)) {}

// SetMetrics takes only the portrait form, because ForOrientation derives landscape (orientation
// 2) by swapping its sides.
DeviceMetrics RecordingSurface::Metrics() const { return m_portrait.ForOrientation(m_setup.orientation); }

bool RecordingSurface::BeginDoc()
{
    m_inDoc = true;
    m_pages = 1;
    // Page 1 takes the setup in force at BeginDoc, and each NewPage appends the setup in force
    // then, so PageSetups()[n-1] belongs to page n.
    m_pageSetups = {m_setup};
    return true;
}

void RecordingSurface::NewPage()
{
    ++m_pages;
    m_pageSetups << m_setup;
}

void RecordingSurface::EndDoc()
{
    // An EndDoc without a BeginDoc, or one after KillDoc, leaves the document count alone.
    if (m_inDoc)
        ++m_docs;
    m_inDoc = false;
}

void RecordingSurface::KillDoc() { m_inDoc = false; }

void RecordingSurface::DrawText(const QPointF& topLeft, const QString& text, const QFont& font, const QColor& color)
{
    Op op;
    op.kind = Op::Text;
    op.page = m_pages;
    // The size is measured with PrintFonts in twips, the same way layout measures it.
    op.rect = QRectF(topLeft, QSizeF(PrintFonts::TextWidth(font, text), PrintFonts::LineHeight(font)));
    op.text = text;
    op.fontFamily = font.family();
    // pixelSize holds twips (Make sets 20 per point), so dividing by 20 gives points: a 10-point
    // font has pixel size 200 and is recorded as 10.
    op.fontSize = font.pixelSize() / 20.0;
    op.bold = font.bold();
    op.italic = font.italic();
    op.underline = font.underline();
    op.color = color;
    m_ops << op;
}

void RecordingSurface::DrawLine(const QPointF& from, const QPointF& to, const QColor& color, double width)
{
    Op op;
    op.kind = Op::Line;
    op.page = m_pages;
    // The end points become the rect's corners without normalising, so a line drawn right to left
    // has a negative width.
    op.rect = QRectF(from, to);
    op.color = color;
    op.width = width;
    m_ops << op;
}

void RecordingSurface::DrawBox(const QRectF& box, const QColor& lineColor, double width, const QColor& fill)
{
    Op op;
    op.kind = Op::Box;
    op.page = m_pages;
    op.rect = box;
    op.color = lineColor;
    op.fill = fill;
    op.width = width;
    m_ops << op;
}

void RecordingSurface::DrawPicture(const QRectF& box, const QImage& picture)
{
    Op op;
    op.kind = Op::Picture;
    op.page = m_pages;
    op.rect = box;
    // Only the picture's size is kept, not its pixels.
    op.pictureSize = picture.size();
    m_ops << op;
}

QList<RecordingSurface::Op> RecordingSurface::Texts() const
{
    QList<Op> out;
    for (const Op& op : m_ops)
        if (op.kind == Op::Text)
            out << op;
    return out;
}

const RecordingSurface::Op* RecordingSurface::FindText(const QString& text) const
{
    for (const Op& op : m_ops)
        if (op.kind == Op::Text && op.text == text)
            return &op;
    return nullptr;
}

void RecordingSurface::Clear()
{
    m_ops.clear();
    m_pageSetups.clear();
    m_pages = 0;
    m_docs = 0;
    m_inDoc = false;
}
