#pragma once
#include "core/print/CPrinter.h"

#include <QPointer>
#include <QWidget>

class PreviewSurface;
class QActionGroup;
class QScrollArea;
class QStatusBar;
class QToolBar;
class PreviewPage;
struct DeviceMetrics;

// The print preview: the pages of one document, one at a time, with a toolbar button per page
// ("1", "2", ... keyed "_0", "_1", ...), scroll bars and dragging the page with the mouse. The
// page is shown at one and a half times the height of the viewport, in the proportion of A4.
class frmPreview : public QWidget {
    Q_OBJECT
public:
    explicit frmPreview(QWidget* parent = nullptr);
    ~frmPreview() override;

    // The printer object the document is drawn on: pages kept as pictures, measured as the
    // printer the document would go to. Drawing starts afresh each time.
    CPrinter& BeginDrawing(const DeviceMetrics& printer);
    // After the drawing: a button per page, the first page shown and its button pressed.
    void FinishDrawing();

    int PageCount() const;
    // The page shown, from 0.
    int CurrentPage() const { return m_current; }
    // Shows page index (from 0) and hides the others, as its toolbar button does.
    void ShowPage(int index);
    // The toolbar button of the key ("_0" for the first page); clicking it shows its page.
    void ClickButton(const QString& key);
    QStringList ButtonKeys() const;
    // The page as it shows (white paper and the drawing) at the given size.
    QImage RenderPage(int index, const QSize& size) const;

    QToolBar* Toolbar1 = nullptr;
    QScrollArea* Picture2 = nullptr;  // the viewport with the page and the scroll bars
    QStatusBar* StatusBar1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sizePage();

    CPrinter m_printer;
    PreviewSurface* m_pages = nullptr;  // owned by m_printer
    PreviewPage* m_page = nullptr;
    QActionGroup* m_buttons = nullptr;
    int m_current = 0;
};
