#pragma once
#include "board/CDSchema.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QHash>
#include <QPixmap>
#include <QStaticText>
#include <vector>

// The widget that shows a CDSchema: fixed day headers and cage names, the body scrolled by
// whole rows and columns like the grid it replaces. Only the visible cells are painted.
class BoardView : public QAbstractScrollArea, public BoardViewport {
    Q_OBJECT
public:
    explicit BoardView(CDSchema* schema, QWidget* parent = nullptr);
    ~BoardView() override;
    CDSchema* Schema() const { return m_schema; }

    // BoardViewport
    int TopRow() const override { return m_topRow; }
    void SetTopRow(int row) override;
    int LeftCol() const override { return m_leftCol; }
    void SetLeftCol(int col) override;
    int LastVisibleCol() const override;
    int BottomVisibleRow() const override;
    void SelectRange(int row1, int col, int row2) override;
    QFont BoardFont() const override { return font(); }
    void BoardChanged() override;

    // Scrolls by whole days (negative: back in time).
    void ScrollDays(int days);
    // The cell under a point of the viewport; false when none.
    bool CellAt(const QPoint& pos, int& row, int& col) const;
    // Where a cell lies in the viewport (empty when not shown).
    QRect CellRect(int row, int col) const;
    // Paints what the viewport shows onto any surface of the viewport's size.
    void Render(QPainter& p, const QSize& size) const;
    int CurrentRow() const { return m_curRow; }
    int CurrentCol() const { return m_curCol; }
    // Makes one cell current (a body cell or a cage name) and drops the column selection.
    void SetCurrentCell(int row, int col);
    // The small pictures of the board (list 2 or 3, picture number).
    static QPixmap Picture(int list, int index);

signals:
    // A double-click on a body cell: its cage (0 on a separator) and half day.
    void CellDoubleClicked(int row, int col, qint64 cageId, const QDateTime& halfDay);
    void CellPressed(int row, int col, Qt::MouseButton button, const QPoint& globalPos);
    void CellReleased(int row, int col, Qt::MouseButton button, const QPoint& globalPos);
    // The current cell changed (a click or a selection).
    void CurrentCellChanged(int row, int col);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    int px(int twips) const { return (twips + 7) / 15; }
    int headerHeight() const;
    int nameWidth() const;
    int colX(int col) const;  // left edge of a visible body column, -1 when not shown
    void updateScrollBars();
    struct Fonts {
        QFont font[4];  // plain, bold, italic, bold italic
        QFontMetrics metrics[4] = {QFontMetrics(QFont()), QFontMetrics(QFont()), QFontMetrics(QFont()), QFontMetrics(QFont())};
        mutable int current = 0;
    };
    // A cell text as drawn: its first line when the row is too low for all, and its width.
    struct ShownText {
        QString line;
        int advance = 0;
        bool multiLine = false;
        QStaticText glyphs;
    };
    const ShownText& shownText(const QString& text, int style, const QFont& font, const QFontMetrics& fm) const;
    void paintRow(QPainter& p, int row, int y, int h, int firstCol, int lastCol, int x0, const QSize& size, const Fonts& fonts,
                  std::vector<QLine>& lines) const;
    void drawCell(QPainter& p, const QRect& r, int row, int col, const Fonts& fonts) const;

    CDSchema* m_schema;
    int m_topRow = CDSchema::FixedRows;
    int m_leftCol = CDSchema::FixedCols;
    int m_curRow = -1, m_curCol = -1;
    int m_selRow1 = -1, m_selRow2 = -1, m_selCol = -1;
    bool m_syncing = false;
    mutable QHash<QString, ShownText> m_shown[4];  // per font style
};
