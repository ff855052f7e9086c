/*
 * A scrollable, self-painted grid of the board, drawn from a CDSchema. Rows 0 and 2 are the header
 * and column 2 the name column; they stay in place while m_topRow and m_leftCol give the first
 * body row and column shown, kept in step with the scroll bars. Sizes come from the schema in
 * twips and are turned into pixels with px. Render paints the body rows, then the fixed parts over
 * them, and draws all grid lines at once, using caches for shaped texts and pictures. Mouse
 * presses, releases, double clicks and tooltips are mapped to cells with CellAt and passed on as
 * signals.
 */
#include "board/ui/BoardView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QVarLengthArray>
#include <array>

BoardView::BoardView(CDSchema* schema, QWidget* parent) : QAbstractScrollArea(parent), m_schema(schema)
{
    // The schema is given this view; the destructor takes that back only while it is still this
    // view.
    m_schema->SetViewport(this);
    // Render fills the whole viewport first, so Qt need not clear it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    // One row per step, and two columns, the width of a day in ScrollDays, per step sideways.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(2);
    updateScrollBars();
}

BoardView::~BoardView()
{
    if (m_schema && m_schema->Viewport() == this) m_schema->SetViewport(nullptr);
}

// The header is rows 0 and 2; row 1 takes no height.
int BoardView::headerHeight() const { return px(m_schema->RowHeightTwips(0)) + px(m_schema->RowHeightTwips(2)); }

int BoardView::nameWidth() const { return px(CDSchema::NameColTwips); }

void BoardView::updateScrollBars()
{
    // Keeps scrollContentsBy from reading the bars back while they are set here.
    m_syncing = true;
    const int rows = m_schema->Rows(), cols = m_schema->Cols();
    // Kept within FixedRows .. rows - 1; the max keeps the range valid when there are no body
    // rows, and then the top is FixedRows.
    m_topRow = std::clamp(m_topRow, CDSchema::FixedRows, std::max(CDSchema::FixedRows, rows - 1));
    m_leftCol = std::clamp(m_leftCol, CDSchema::FixedCols, std::max(CDSchema::FixedCols, cols - 1));
    // Bar value 0 is the first body row: value = m_topRow - FixedRows.
    verticalScrollBar()->setRange(0, std::max(0, rows - 1 - CDSchema::FixedRows));
    // A page is the rows that fit, never less than 1.
    verticalScrollBar()->setPageStep(std::max(1, BottomVisibleRow() - m_topRow + 1));
    verticalScrollBar()->setValue(m_topRow - CDSchema::FixedRows);
    horizontalScrollBar()->setRange(0, std::max(0, cols - 1 - CDSchema::FixedCols));
    horizontalScrollBar()->setPageStep(std::max(1, LastVisibleCol() - m_leftCol + 1));
    horizontalScrollBar()->setValue(m_leftCol - CDSchema::FixedCols);
    m_syncing = false;
}

void BoardView::BoardChanged()
{
    updateScrollBars();
    viewport()->update();
}

void BoardView::SetTopRow(int row)
{
    m_topRow = std::clamp(row, CDSchema::FixedRows, std::max(CDSchema::FixedRows, m_schema->Rows() - 1));
    BoardChanged();
}

void BoardView::SetLeftCol(int col)
{
    m_leftCol = std::clamp(col, CDSchema::FixedCols, std::max(CDSchema::FixedCols, m_schema->Cols() - 1));
    BoardChanged();
}

// Two columns per day.
void BoardView::ScrollDays(int days) { SetLeftCol(m_leftCol + 2 * days); }

int BoardView::LastVisibleCol() const
{
    const int width = viewport()->width();
    // Counts the columns that fit whole; m_leftCol is answered even when it is wider than the
    // viewport.
    int x = nameWidth(), last = m_leftCol;
    for (int c = m_leftCol; c < m_schema->Cols(); ++c) {
        x += px(m_schema->ColWidthTwips(c));
        if (x > width) break;
        last = c;
    }
    return last;
}

int BoardView::BottomVisibleRow() const
{
    const int height = viewport()->height();
    int y = headerHeight(), last = m_topRow;
    for (int r = m_topRow; r < m_schema->Rows(); ++r) {
        y += px(m_schema->RowHeightTwips(r));
        if (y > height) break;
        last = r;
    }
    return last;
}

void BoardView::SelectRange(int row1, int col, int row2)
{
    // A selection covers one column from row1 to row2, and the current cell moves to its top.
    m_selRow1 = row1;
    m_selRow2 = row2;
    m_selCol = col;
    m_curRow = row1;
    m_curCol = col;
    emit CurrentCellChanged(row1, col);
    viewport()->update();
}

void BoardView::SetCurrentCell(int row, int col)
{
    m_curRow = row;
    m_curCol = col;
    // -1 marks no selection.
    m_selRow1 = m_selRow2 = m_selCol = -1;
    emit CurrentCellChanged(row, col);
    viewport()->update();
}

int BoardView::colX(int col) const
{
    // The name column always sits at x 0; a column scrolled off to the left answers -1.
    if (col == 2) return 0;
    if (col < m_leftCol) return -1;
    int x = nameWidth();
    for (int c = m_leftCol; c < col; ++c) x += px(m_schema->ColWidthTwips(c));
    return x;
}

QRect BoardView::CellRect(int row, int col) const
{
    const int x = colX(col);
    // Row 1, rows past the end and scrolled-off columns give an empty rect.
    if (x < 0 || row == 1 || row >= m_schema->Rows()) return {};
    int y;
    if (row == 0) y = 0;
    else if (row == 2) y = px(m_schema->RowHeightTwips(0));
    else {
        if (row < m_topRow) return {};
        y = headerHeight();
        for (int r = m_topRow; r < row; ++r) y += px(m_schema->RowHeightTwips(r));
    }
    const QRect r(x, y, px(m_schema->ColWidthTwips(col)), px(m_schema->RowHeightTwips(row)));
    // A cell that lies partly in view is answered whole; one fully outside gives an empty rect.
    return r.intersects(viewport()->rect()) ? r : QRect();
}

bool BoardView::CellAt(const QPoint& pos, int& row, int& col) const
{
    // A point past the last row or column leaves that value at -1 and answers false.
    row = col = -1;
    const int h0 = px(m_schema->RowHeightTwips(0));
    // The header rows are found by y alone, whatever the scroll.
    if (pos.y() < h0) row = 0;
    else if (pos.y() < headerHeight()) row = 2;
    else {
        int y = headerHeight();
        for (int r = m_topRow; r < m_schema->Rows(); ++r) {
            y += px(m_schema->RowHeightTwips(r));
            if (pos.y() < y) {
                row = r;
                break;
            }
        }
    }
    if (pos.x() < nameWidth()) col = 2;
    else {
        int x = nameWidth();
        for (int c = m_leftCol; c < m_schema->Cols(); ++c) {
            x += px(m_schema->ColWidthTwips(c));
            if (pos.x() < x) {
                col = c;
                break;
            }
        }
    }
    return row >= 0 && col >= 0;
}

QPixmap BoardView::Picture(int list, int index)
{
    // Shared by every view: list 2 takes slots 16..31 and any other list 0..15; list 2 index 1 is
    // key 17, list 3 index 5 key 5.
    static std::array<QPixmap, 32> cache;
    const int key = (list == 2 ? 16 : 0) + (index & 15);
    if (!cache[size_t(key)].isNull()) return cache[size_t(key)];
    // 11 by 11 pixels on transparency, drawn once per key.
    QPixmap pm(11, 11);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (list == 2 && index == 1) {  // out of order: a red bar
        p.setPen(QPen(Qt::darkRed, 1));
        p.setBrush(QColor(220, 40, 40));
        p.drawEllipse(0, 0, 10, 10);
        p.fillRect(2, 4, 7, 3, Qt::white);
    } else if (list == 2) {  // to be cleaned: a bucket
        p.setPen(Qt::black);
        p.setBrush(QColor(80, 160, 230));
        p.drawRect(2, 3, 7, 7);
        p.drawLine(2, 2, 9, 2);
    } else {
        // List 3: 1 arrival; from 2 on, messages (even base + 2/3), payment due (4/5), paid stay of
        // an unpaid reservation (8/9); odd numbers also mark the arrival.
        const bool arrival = index % 2 == 1;
        // Index 5: odd, so arrival, kind (5 - 2) / 2 = 1, payment; index 6 is kind 2, payment and
        // message; index 9 is kind 3 with arrival.
        const int kind = index <= 1 ? 0 : (index - 2) / 2;  // 0 msg, 1 pay, 2 pay+msg, 3 paid stay, 4 paid stay+msg
        if (arrival) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 150, 0));
            p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(5, 0), QPoint(0, 5)}));
        }
        if (index >= 2) {
            const bool msg = kind == 0 || kind == 2 || kind == 4;
            const bool pay = kind >= 1;
            if (pay) {
                p.setPen(Qt::black);
                // Orange for a paid stay (kinds 3 and 4), yellow for a payment due.
                p.setBrush(kind >= 3 ? QColor(255, 160, 0) : QColor(255, 230, 0));
                p.drawEllipse(3, 3, 7, 7);
            }
            if (msg) {
                p.setPen(Qt::black);
                p.setBrush(Qt::white);
                p.drawRect(1, 6, 6, 4);
                p.drawLine(1, 6, 4, 8);
                p.drawLine(7, 6, 4, 8);
            }
        }
    }
    p.end();
    cache[size_t(key)] = pm;
    return pm;
}

const BoardView::ShownText& BoardView::shownText(const QString& text, int style, const QFont& font, const QFontMetrics& fm) const
{
    // Keyed by the text itself, so a repaint of the same stays finds them shaped already.
    QHash<QString, ShownText>& cache = m_shown[style & 3];
    auto it = cache.constFind(text);
    if (it != cache.constEnd()) return *it;
    ShownText t;
    // A row too low for every line shows the first one, as the grid did.
    t.line = text.count(QLatin1Char('\n')) * fm.lineSpacing() + fm.height() > px(m_schema->RowHeightTwips(CDSchema::FixedRows)) + 1
                 ? text.section(QLatin1Char('\n'), 0, 0)
                 : text;
    t.multiLine = t.line.contains(QLatin1Char('\n'));
    t.advance = fm.horizontalAdvance(t.line);
    // Shaped once and drawn from the glyph cache afterwards.
    t.glyphs.setText(t.line);
    t.glyphs.setTextFormat(Qt::PlainText);
    t.glyphs.setPerformanceHint(QStaticText::AggressiveCaching);
    t.glyphs.prepare(QTransform(), font);
    // Emptied before the insert, so the new text stays in the cache.
    if (cache.size() > 50000) cache.clear();
    return *cache.insert(text, t);
}

void BoardView::drawCell(QPainter& p, const QRect& r, int row, int col, const Fonts& fonts) const
{
    int textLeft = r.left() + 2;
    const BoardPicture pic = m_schema->Picture(row, col);
    if (pic.list) {
        const QPixmap pm = Picture(pic.list, pic.index);
        const int y = r.top() + (r.height() - pm.height()) / 2;
        // In the name column the picture sits at the right and the text keeps its place; elsewhere
        // the text moves past the picture.
        if (col == 2) p.drawPixmap(r.right() - pm.width() - 1, y, pm);  // the cleaning mark sits at the right
        else {
            p.drawPixmap(r.left() + 1, y, pm);
            textLeft = r.left() + pm.width() + 2;
        }
    }
    const QString text = m_schema->Text(row, col);
    // Without text only the picture is drawn.
    if (text.isEmpty()) return;
    const int style = (m_schema->Bold(row, col) ? 1 : 0) | (m_schema->Italic(row, col) ? 2 : 0);
    // fonts.current follows the painter's font, so the font is changed only when the style
    // changes; Render starts it at 0 with font 0 set.
    if (fonts.current != style) {
        p.setFont(fonts.font[style]);
        fonts.current = style;
    }
    const QFontMetrics& fm = fonts.metrics[style];
    const ShownText& t = shownText(text, style, fonts.font[style], fm);
    p.setPen(m_schema->Fore(row, col));
    const QRect tr(textLeft, r.top(), r.right() - textLeft, r.height());
    const Qt::Alignment align = m_schema->Align(row, col);
    // Several lines are laid out by drawText with the cell's alignment and clipped to the text
    // rect.
    if (t.multiLine) {
        p.save();
        p.setClipRect(tr);
        p.drawText(tr, int(align), t.line);
        p.restore();
        return;
    }
    // One line: placed by hand and clipped only when it does not fit (the grid cut it off there).
    int x = tr.left();
    // Centred only when the text is narrower than the rect.
    if ((align & Qt::AlignHCenter) && t.advance < tr.width()) x += (tr.width() - t.advance) / 2;
    const int y = r.top() + (r.height() - fm.height()) / 2;
    // tr.right() - x + 1 is the room left; the clip is set only when the text needs more.
    if (t.advance > tr.right() - x + 1) {
        p.setClipRect(tr);
        p.drawStaticText(x, y, t.glyphs);
        p.setClipping(false);
    } else {
        p.drawStaticText(x, y, t.glyphs);
    }
}

void BoardView::paintRow(QPainter& p, int row, int y, int h, int firstCol, int lastCol, int x0, const QSize& size, const Fonts& fonts,
                         std::vector<QLine>& lines) const
{
    // In a merge row, neighbouring columns with the same non-empty text are drawn as one cell.
    const bool merge = m_schema->MergeRow(row);
    struct Span {
        int col, x, w;
    };
    QVarLengthArray<Span, 256> spans;
    int x = x0;
    int c = firstCol;
    // Stops at the last column or once past the viewport's width.
    while (c <= lastCol && x < size.width()) {
        const int w = px(m_schema->ColWidthTwips(c));
        int span = 1, spanW = w;
        if (merge) {
            const QString t = m_schema->Text(row, c);
            if (!t.isEmpty())
                while (c + span <= lastCol && m_schema->Text(row, c + span) == t) spanW += px(m_schema->ColWidthTwips(c + span++));
        }
        spans.append({c, x, spanW});
        x += spanW;
        c += span;
    }
    // Backgrounds in runs of one colour, then pictures and texts, then the grid lines in one go.
    for (int i = 0; i < spans.size();) {
        const QColor back = m_schema->Back(row, spans[i].col);
        int j = i + 1;
        while (j < spans.size() && m_schema->Back(row, spans[j].col) == back) ++j;
        // One fill per run of equal background.
        p.fillRect(QRect(spans[i].x, y, spans[j - 1].x + spans[j - 1].w - spans[i].x, h), back);
        i = j;
    }
    for (const Span& sp : spans) {
        const QRect r(sp.x, y, sp.w, h);
        drawCell(p, r, row, sp.col, fonts);
        // A right edge per span; one bottom line spans the whole painted width of the row.
        lines.push_back(QLine(r.right(), r.top(), r.right(), r.bottom()));
    }
    if (!spans.isEmpty()) lines.push_back(QLine(x0, y + h - 1, x - 1, y + h - 1));
}

void BoardView::Render(QPainter& p, const QSize& size) const
{
    p.fillRect(QRect(QPoint(0, 0), size), palette().color(QPalette::Window));
    const int cols = m_schema->Cols();
    const int rows = m_schema->Rows();
    // Fewer than 3 rows or columns: only the background.
    if (cols < 3 || rows < 3) return;
    Fonts fonts;
    // Four fonts, bit 1 bold and bit 2 italic, the style numbers drawCell uses.
    for (int style = 0; style < 4; ++style) {
        QFont f = font();
        f.setBold(style & 1);
        f.setItalic(style & 2);
        fonts.font[style] = f;
        fonts.metrics[style] = QFontMetrics(f);
    }
    fonts.current = 0;
    p.setFont(fonts.font[0]);
    std::vector<QLine> lines;
    lines.reserve(4096);
    const int nameW = nameWidth();
    const int h0 = px(m_schema->RowHeightTwips(0)), h2 = px(m_schema->RowHeightTwips(2));
    // Body first, then the fixed parts over it.
    int y = h0 + h2;
    for (int r = m_topRow; r < rows && y < size.height(); ++r) {
        const int h = px(m_schema->RowHeightTwips(r));
        paintRow(p, r, y, h, m_leftCol, cols - 1, nameW, size, fonts, lines);
        paintRow(p, r, y, h, 2, 2, 0, size, fonts, lines);
        y += h;
    }
    // The header rows come last, over the body, and the corner of the name column last of all.
    paintRow(p, 0, 0, h0, m_leftCol, cols - 1, nameW, size, fonts, lines);
    paintRow(p, 2, h0, h2, m_leftCol, cols - 1, nameW, size, fonts, lines);
    paintRow(p, 0, 0, h0, 2, 2, 0, size, fonts, lines);
    paintRow(p, 2, h0, h2, 2, 2, 0, size, fonts, lines);
    p.setPen(QColor(160, 160, 160));
    // Every grid line collected in paintRow is drawn in one call, over the cells.
    p.drawLines(lines.data(), int(lines.size()));
    // The frame starts at the selection's top cell (at least row 2) and reaches y, the end of the
    // last painted row.
    if (m_selCol >= m_leftCol && m_selRow1 >= 0) {
        const QRect top = CellRect(std::max(m_selRow1, 2), m_selCol);
        if (!top.isNull()) {
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(top.left() + 1, top.top() + 1, top.width() - 2, y - top.top() - 2);
        }
    }
}

void BoardView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    Render(p, viewport()->size());
}

void BoardView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void BoardView::scrollContentsBy(int, int)
{
    // Set while updateScrollBars moves the bars itself.
    if (m_syncing) return;
    // The bars' values map straight back to the first body row and column.
    m_topRow = CDSchema::FixedRows + verticalScrollBar()->value();
    m_leftCol = CDSchema::FixedCols + horizontalScrollBar()->value();
    viewport()->update();
}

void BoardView::mousePressEvent(QMouseEvent* e)
{
    int row, col;
    if (!CellAt(e->position().toPoint(), row, col)) return;
    // Either button moves the current cell first, so that a pop-up speaks of the clicked cell.
    const bool button = e->button() == Qt::LeftButton || e->button() == Qt::RightButton;
    if (row >= CDSchema::FixedRows && col >= CDSchema::NameCol && button) SetCurrentCell(row, col);
    emit CellPressed(row, col, e->button(), e->globalPosition().toPoint());
}

void BoardView::mouseReleaseEvent(QMouseEvent* e)
{
    int row, col;
    if (CellAt(e->position().toPoint(), row, col)) emit CellReleased(row, col, e->button(), e->globalPosition().toPoint());
}

void BoardView::mouseDoubleClickEvent(QMouseEvent* e)
{
    int row, col;
    // Only body cells past the fixed columns are double clicked.
    if (!CellAt(e->position().toPoint(), row, col) || row < CDSchema::FixedRows || col < CDSchema::FixedCols) return;
    emit CellDoubleClicked(row, col, m_schema->ItemRC(row, col), m_schema->DateRC(row, col));
}

bool BoardView::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        int row, col;
        if (CellAt(he->pos(), row, col)) {
            // Header rows show the column's tip, body cells their date text, each in its own
            // colours.
            const CDSchema::ToolTip tip = row < CDSchema::FixedRows ? m_schema->HeaderTip(col) : m_schema->DateString(row, col);
            QPalette pal = QToolTip::palette();
            pal.setColor(QPalette::ToolTipBase, tip.back);
            pal.setColor(QPalette::ToolTipText, tip.fore);
            QToolTip::setPalette(pal);
            // An empty tip hides any tip shown.
            if (tip.text.isEmpty()) QToolTip::hideText();
            else QToolTip::showText(he->globalPos(), tip.text, viewport());
        } else {
            QToolTip::hideText();
        }
        // Tooltip events always end here, also when no cell is hit.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}
