#pragma once
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

// Small pieces the channel fetches share.
namespace FetchSupport {

// What a channel sent as an id, fit for a log line: printable characters only, at most 40.
inline QString Shown(const QString& id)
{
    QString s;
    for (QChar c : id.left(40))
        s += c.isPrint() ? c : QLatin1Char('?');
    return s;
}

// The hourglass while a fetch runs (only where there is a screen).
class BusyCursor {
public:
    BusyCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
}
