/*
 * Shows a document drawn on a PreviewSurface one page at a time, in a scrollable window with one
 * numbered toolbar button per page. BeginDrawing must come first: it ends any document on the
 * window's own printer, installs a fresh surface, resets the current page and deletes the old page
 * buttons. The caller then draws on the returned printer, and FinishDrawing adds the buttons and
 * shows the first page. The page widget is sized from the viewport and paints the current page
 * scaled into its rectangle. RenderPage, ClickButton and ButtonKeys reach the same pages and
 * buttons from code.
 */
#include "documents/ui/frmPreview.h"

#include "core/ui/PrinterSurface.h"

#include <QAction>
#include <QActionGroup>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

// The page on show inside the viewport; pressing the left button and moving drags it.
class PreviewPage : public QWidget {
public:
    PreviewPage(frmPreview& owner, QScrollArea& area) : m_owner(owner), m_area(area) { setMouseTracking(false); }
    void SetPages(const PreviewSurface* pages) { m_pages = pages; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        // With no surface, or no page at the current index, only the dark background is painted.
        if (m_pages && m_owner.CurrentPage() < m_pages->PageCount()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            m_pages->PaintPage(painter, m_owner.CurrentPage(), QRectF(rect()));
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        // Global positions are used because the widget itself moves while it is dragged, so local
        // coordinates would shift under the cursor.
        m_grab = e->globalPosition().toPoint();
        m_start = QPoint(m_area.horizontalScrollBar()->value(), m_area.verticalScrollBar()->value());
        setCursor(Qt::SizeAllCursor);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!(e->buttons() & Qt::LeftButton))
            return;
        // The scroll bars keep the page within its corners.
        const QPoint delta = e->globalPosition().toPoint() - m_grab;
        m_area.horizontalScrollBar()->setValue(m_start.x() - delta.x());
        m_area.verticalScrollBar()->setValue(m_start.y() - delta.y());
    }
    void mouseReleaseEvent(QMouseEvent*) override { unsetCursor(); }

private:
    frmPreview& m_owner;
    QScrollArea& m_area;
    const PreviewSurface* m_pages = nullptr;
    QPoint m_grab, m_start;
};

frmPreview::frmPreview(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(u"frmPreview"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(u"Toolbar1"_s);
    Picture2 = new QScrollArea(this);
    Picture2->setObjectName(u"Picture2"_s);
    Picture2->setWidgetResizable(false);
    Picture2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    layout->addWidget(Toolbar1);
    layout->addWidget(Picture2, 1);
    layout->addWidget(StatusBar1);
    m_page = new PreviewPage(*this, *Picture2);
    Picture2->setWidget(m_page);
    Picture2->viewport()->installEventFilter(this);
    m_buttons = new QActionGroup(this);
    m_buttons->setExclusive(true);
    resize(720, 700);
    sizePage();
    // Esc puts the preview away, as it does every window the desk opens on top.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

frmPreview::~frmPreview() = default;

CPrinter& frmPreview::BeginDrawing(const DeviceMetrics& printer)
{
    m_printer.KillDoc();
    // m_printer owns the surface. m_pages and the page widget keep a non-owning pointer that stays
    // valid until the next BeginDrawing replaces the surface.
    auto surface = std::make_unique<PreviewSurface>(printer);
    m_pages = surface.get();
    m_printer.SetSurface(std::move(surface));
    m_page->SetPages(m_pages);
    // actions() answers a copy, so removing and deleting inside the loop is sound. Each action
    // leaves both the group and the toolbar before it is deleted.
    for (QAction* a : m_buttons->actions()) {
        m_buttons->removeAction(a);
        Toolbar1->removeAction(a);
        delete a;
    }
    m_current = 0;
    return m_printer;
}

void frmPreview::FinishDrawing()
{
    // Even when nothing was drawn there is one button, so an empty document shows "Blad 1 van 1"
    // over a blank page.
    const int pages = qMax(1, PageCount());
    for (int i = 0; i < pages; ++i) {
        QAction* a = Toolbar1->addAction(QString::number(i + 1));
        a->setObjectName(u"_"_s + QString::number(i));
        a->setCheckable(true);
        m_buttons->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { ShowPage(i); });
    }
    ShowPage(0);
}

int frmPreview::PageCount() const { return m_pages ? m_pages->PageCount() : 0; }

void frmPreview::ShowPage(int index)
{
    // Index 0 is always accepted, so an empty preview still shows its single button. Any other
    // index must be below PageCount.
    if (index < 0 || (index >= PageCount() && index != 0))
        return;
    m_current = index;
    const QList<QAction*> actions = m_buttons->actions();
    // Button positions match page indexes because FinishDrawing adds the buttons in page order.
    if (index < actions.size())
        actions[index]->setChecked(true);
    StatusBar1->showMessage(u"Blad "_s + QString::number(index + 1) + u" van "_s + QString::number(qMax(1, PageCount())));
    m_page->update();
}

void frmPreview::ClickButton(const QString& key)
{
    // Keys are the object names "_0", "_1" and so on; triggering a button checks it and shows its
    // page.
    for (QAction* a : m_buttons->actions())
        if (a->objectName() == key)
            a->trigger();
}

QStringList frmPreview::ButtonKeys() const
{
    QStringList keys;
    for (QAction* a : m_buttons->actions())
        keys << a->objectName();
    return keys;
}

QImage frmPreview::RenderPage(int index, const QSize& size) const
{
    QImage image(size, QImage::Format_RGB32);
    // The gray fill is all the image holds when no surface exists.
    image.fill(Qt::gray);
    if (m_pages) {
        QPainter painter(&image);
        m_pages->PaintPage(painter, index, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return image;
}

bool frmPreview::eventFilter(QObject* watched, QEvent* event)
{
    // The page follows the viewport: the window's own resize comes before its layout's.
    if (watched == Picture2->viewport() && event->type() == QEvent::Resize)
        sizePage();
    return QWidget::eventFilter(watched, event);
}

void frmPreview::sizePage()
{
    // One and a half times the viewport's height, as wide as A4 is at that height; never wider
    // than the viewport, so the page's right edge (the amounts) is always in sight.
    const int viewport = qMax(100, Picture2->viewport()->height());
    int height = int(std::lround(1.5 * viewport));
    int width = int(std::lround(height / std::sqrt(2.0)));
    const int room = qMax(100, Picture2->viewport()->width());
    if (width > room) {
        width = room;
        height = int(std::lround(width * std::sqrt(2.0)));
    }
    m_page->resize(width, height);
}
