#include "core/ui/WindowPlace.h"

#include "core/ui/modCampColumns.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace WindowPlace {

void Restore(QWidget& window, const QString& section, int keys)
{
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
}
