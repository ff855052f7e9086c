/*
 * Sizes and places top-level windows. Restore and Save convert between pixels and twips through
 * modCamp::TwipsPerPixel and keep each value in QSettings under the given section, while
 * RestoreGeometry and SaveGeometry keep Qt's geometry blob under "Windows/<name>/Geometry".
 * FitToScreen clamps a window to its screen's work area, and FitEveryWindow applies it on first
 * show through a filter on the whole application. The kFitted property marks windows that are
 * done; RestoreGeometry sets it so that a restored window is not fitted again. RoomForTitle
 * attaches a filter, owned by the window, that widens it to fit its title.
 */
#include "core/ui/WindowPlace.h"

#include "core/ui/modCampColumns.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The same property name is set in WindowPlacement.cpp, so a window marked there is skipped here
// as well.
constexpr char kFitted[] = "tavoFittedToScreen";

QString key(const QString& name) { return QStringLiteral("Windows/") + name + QStringLiteral("/Geometry"); }

QScreen* screenOf(const QWidget* w)
{
    QScreen* s = w->screen();
    // If the widget has no screen of its own, the primary screen stands in; callers still check
    // for null.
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
            // Only ordinary windows, dialogs and sheets are fitted; tool windows and popups are
            // not. The property is set before fitting, so each window is fitted once, on its first
            // Show.
            if (w->isWindow() && !w->property(kFitted).toBool()
                && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet)) {
                w->setProperty(kFitted, true);
                WindowPlace::FitToScreen(w);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Widens its window to the title's width when it is shown or gets another title.
class TitleRoom : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Before it is shown a window has no size of its own yet (its layout gives it one then).
        if (watched->isWidgetType()
            && (event->type() == QEvent::Show || (event->type() == QEvent::WindowTitleChange && static_cast<QWidget*>(watched)->isVisible())))
            widen(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }
    static void widen(QWidget* w)
    {
        // Only widens, never narrows; the height is kept.
        const int needed = WindowPlace::TitleWidth(w);
        if (w->width() < needed)
            w->resize(needed, w->height());
    }
};
}

namespace WindowPlace {

int TitleWidth(const QWidget* window)
{
    // The window manager draws the title in a font of its own, mostly a bold one of the desktop's
    // size; beside it go the window's icon and its three buttons.
    constexpr int kTitleBarRoom = 160;
    QFont font = QApplication::font();
    font.setBold(true);
    // Example: a title 240 pixels wide gives 240 + 160 = 400; on a work area 1280 wide that stays
    // 400, and a wider result is cut to the work area's width.
    const int width = QFontMetrics(font).horizontalAdvance(window->windowTitle()) + kTitleBarRoom;
    const QScreen* screen = screenOf(window);
    return screen ? std::min(width, screen->availableGeometry().width()) : width;
}

void RoomForTitle(QWidget* window)
{
    // The filter is a child of the window, so it goes with the window.
    window->installEventFilter(new TitleRoom(window));
    if (window->isVisible())
        TitleRoom::widen(window);
}

void Restore(QWidget& window, const QString& section, int keys)
{
    // Example: at 15 twips per pixel, a stored Height of 6000 gives 400 pixels; a stored 0 or a
    // missing value leaves the current size.
    const double tpp = modCamp::TwipsPerPixel(&window);
    QSettings s;
    s.beginGroup(section);
    const int h = s.value(u"Height"_s, 0).toInt(), w = s.value(u"Width"_s, 0).toInt();
    QSize size = window.size();
    if ((keys & Height) && h > 0)
        size.setHeight(static_cast<int>(h / tpp));
    if ((keys & Width) && w > 0)
        size.setWidth(static_cast<int>(w / tpp));
    window.resize(size);
    if (keys & Place) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect();
        const int top = s.value(u"Top"_s, 0).toInt(), left = s.value(u"Left"_s, 0).toInt();
        QPoint at = window.pos();
        // The full geometry of the primary screen is used here, not the work area. For a screen
        // 1080 pixels high at 15 twips per pixel, that is 16200 twips, so a stored Top is applied
        // only between 1 and 14699.
        if (top > 0 && top < area.height() * tpp - 1500)
            at.setY(static_cast<int>(top / tpp));
        if (left > 0 && left < area.width() * tpp - 1500)
            at.setX(static_cast<int>(left / tpp));
        // An unmoved dialog is still centred on its parent when it shows.
        if (at != window.pos())
            window.move(at);
    }
}

void Save(const QWidget& window, const QString& section, int keys)
{
    // Minimised or maximised sizes would come back as the normal size, so nothing is written.
    if (window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        return;
    const double tpp = modCamp::TwipsPerPixel(&window);
    QSettings s;
    s.beginGroup(section);
    if (keys & Height)
        s.setValue(u"Height"_s, static_cast<int>(window.height() * tpp));
    if (keys & Width)
        s.setValue(u"Width"_s, static_cast<int>(window.width() * tpp));
    if (keys & Place) {
        s.setValue(u"Top"_s, static_cast<int>(window.y() * tpp));
        s.setValue(u"Left"_s, static_cast<int>(window.x() * tpp));
    }
}

void FitToScreen(QWidget* window)
{
    if (!window || window->isMaximized() || window->isFullScreen())
        return;
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame is known only once shown; before that the title bar is reckoned at 32 pixels.
    const QRect frame = window->frameGeometry();
    const int extraW = qMax(0, frame.width() - window->width());
    // The width of the frame is taken as 0 when the frame is not wider than the window.
    const int extraH = window->isVisible() && frame.height() > window->height() ? frame.height() - window->height() : 32;
    const QSize most(area.width() - extraW, area.height() - extraH);
    QSize size = window->size();
    if (size.width() <= most.width() && size.height() <= most.height() && area.contains(frame))
        return;
    // The minimum size is capped to the work area too, so the result never exceeds it. Example: a
    // work area of 1920 by 1040 with a frame 2 wider and 32 higher turns a 2000 by 1200 window
    // into 1918 by 1008.
    size = size.boundedTo(most).expandedTo(window->minimumSize().boundedTo(most));
    if (size != window->size())
        window->resize(size);
    QPoint at = window->pos();
    // area.right() is left + width - 1, so for that example x is bounded to qMax(0, 1919 - 1918 -
    // 2) = 0; the qMax keeps the upper bound from dropping below the lower one.
    at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - size.width() - extraW)));
    at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - size.height() - extraH)));
    window->move(at);
}

void FitEveryWindow()
{
    static Fitter* fitter = nullptr;
    // The static pointer allows one filter for the whole process. Without a QApplication nothing
    // happens, and a later call tries again.
    if (fitter || !qApp)
        return;
    fitter = new Fitter(qApp);
    qApp->installEventFilter(fitter);
}

bool RestoreGeometry(QWidget* window, const QString& name)
{
    const QByteArray kept = QSettings().value(key(name)).toByteArray();
    if (kept.isEmpty() || !window->restoreGeometry(kept))
        return false;
    // A kept place on a screen that is gone: back on the nearest one.
    bool onScreen = false;
    for (const QScreen* s : QGuiApplication::screens())
        onScreen = onScreen || s->availableGeometry().intersects(window->geometry());
    if (!onScreen && QGuiApplication::primaryScreen())
        window->move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    // Marked fitted, so the application-wide filter does not shrink or move the restored window
    // when it first shows.
    window->setProperty(kFitted, true);
    return true;
}

void SaveGeometry(const QWidget* window, const QString& name) { QSettings().setValue(key(name), window->saveGeometry()); }
}
