#pragma once
#include "core/app/Global.h"
#include "core/db/Database.h"

#include <QLabel>
#include <QMouseEvent>
#include <functional>

// Small pieces the board's windows share.

// Runs one piece of database work of a window's handler; a failure is shown as that handler's
// error ("<window>: <handler>"). Answers whether the work ran through.
template <class Body>
bool RunHandler(const QString& window, const QString& handler, Body&& body)
{
    try {
        body();
        return true;
    } catch (const DbError& e) {
        Global::HandlerError(window, handler, e.number, e.description);
        return false;
    }
}

// A label that answers a left click (a caption that resets a choice).
class ClickLabel : public QLabel {
public:
    ClickLabel(const QString& text, QWidget* parent, std::function<void()> onClick) : QLabel(text, parent), m_click(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && m_click)
            m_click();
        QLabel::mousePressEvent(e);
    }

private:
    std::function<void()> m_click;
};
