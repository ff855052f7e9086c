/*
 * Fits windows to their screen and keeps the main window's geometry, with the same fitting code,
 * property name and settings key as WindowPlace. A window fitted or restored by either namespace
 * is therefore marked done for both, and Restore and Save here read and write the same
 * "Windows/<name>/Geometry" entry as RestoreGeometry and SaveGeometry there.
 */
#include "core/ui/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {
constexpr char kFitted[] = "tavoFittedToScreen";

QString key(const QString& name) { return QStringLiteral("Windows/") + name + QStringLiteral("/Geometry"); }

QScreen* screenOf(const QWidget* w)
{
    QScreen* s = w->screen();
    return s ? s : QGuiApplication::primaryScreen();
}

class Fitter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && !w->property(kFitted).toBool()
                && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet)) {
                w->setProperty(kFitted, true);
                WindowPlacement::FitToScreen(w);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
}

namespace WindowPlacement {
void FitToScreen(QWidget* window)
{
    if (!window || window->isMaximized() || window->isFullScreen())
        return;
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    // The work area leaves out the taskbars and docks, so a window fitted into it is not covered
    // by them.
    const QRect area = screen->availableGeometry();
    // The frame is known only once shown; before that the title bar is reckoned at 32 pixels.
    const QRect frame = window->frameGeometry();
    const int extraW = qMax(0, frame.width() - window->width());
    const int extraH = window->isVisible() && frame.height() > window->height() ? frame.height() - window->height() : 32;
    const QSize most(area.width() - extraW, area.height() - extraH);
    QSize size = window->size();
    if (size.width() <= most.width() && size.height() <= most.height() && area.contains(frame))
        return;
    // A window whose minimum size is larger than the work area is still cut to the work area.
    size = size.boundedTo(most).expandedTo(window->minimumSize().boundedTo(most));
    if (size != window->size())
        window->resize(size);
    QPoint at = window->pos();
    at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - size.width() - extraW)));
    at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - size.height() - extraH)));
    window->move(at);
}

void FitEveryWindow()
{
    static Fitter* fitter = nullptr;
    if (fitter || !qApp)
        return;
    fitter = new Fitter(qApp);
    // The filter is a child of qApp and lives as long as the application; the static pointer keeps
    // a second call from installing another.
    qApp->installEventFilter(fitter);
}

bool Restore(QWidget* window, const QString& name)
{
    const QByteArray kept = QSettings().value(key(name)).toByteArray();
    // An empty or unreadable entry answers false, and the window keeps its own size and place.
    if (kept.isEmpty() || !window->restoreGeometry(kept))
        return false;
    // A kept place on a screen that is gone: back on the nearest one.
    bool onScreen = false;
    for (const QScreen* s : QGuiApplication::screens())
        onScreen = onScreen || s->availableGeometry().intersects(window->geometry());
    if (!onScreen && QGuiApplication::primaryScreen())
        window->move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    // Marked fitted so the Show filter leaves the restored size and place as they are.
    window->setProperty(kFitted, true);
    return true;
}

void Save(const QWidget* window, const QString& name) { QSettings().setValue(key(name), window->saveGeometry()); }
}
