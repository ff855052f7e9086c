#include "core/app/MessageService.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>

namespace {
Msg::Handler& handler()
{
    static Msg::Handler h;
    return h;
}
QList<Msg::Request>& history()
{
    static QList<Msg::Request> h;
    return h;
}

bool headless()
{
    return !qobject_cast<QApplication*>(QCoreApplication::instance())
           || QGuiApplication::platformName() == QLatin1String("offscreen")
           || QGuiApplication::platformName() == QLatin1String("minimal");
}

QMessageBox::StandardButton defaultOf(const Msg::Request& r)
{
    if (r.defaultButton != QMessageBox::NoButton)
        return r.defaultButton;
    for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Retry, QMessageBox::Ignore, QMessageBox::No, QMessageBox::Cancel})
        if (r.buttons.testFlag(b))
            return b;
    return QMessageBox::Ok;
}

Msg::Answer run(const Msg::Request& r)
{
    history().append(r);
    if (handler())
        return handler()(r);
    Msg::Answer a;
    if (headless()) {
        a.button = defaultOf(r);
        if (r.kind == Msg::Request::Input)
            a.text = r.defaultText;
        return a;
    }
    const QString title = r.title.isEmpty() ? QStringLiteral("TavoDierenHotel") : r.title;
    if (r.kind == Msg::Request::Input) {
        bool ok = false;
        const QString t = QInputDialog::getText(QApplication::activeWindow(), title, r.text, QLineEdit::Normal, r.defaultText, &ok);
        if (ok)
            a.text = t;
        a.button = ok ? QMessageBox::Ok : QMessageBox::Cancel;
        return a;
    }
    QMessageBox box(r.icon, title, r.text, r.buttons, QApplication::activeWindow());
    if (r.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(r.defaultButton);
    a.button = static_cast<QMessageBox::StandardButton>(box.exec());
    return a;
}
}  // namespace

namespace Msg {
QMessageBox::StandardButton Box(const QString& text, const QString& title, QMessageBox::StandardButtons buttons,
                                QMessageBox::Icon icon, QMessageBox::StandardButton defaultButton)
{
    Request r;
    r.text = text;
    r.title = title;
    r.buttons = buttons;
    r.icon = icon;
    r.defaultButton = defaultButton;
    return run(r).button;
}

void Info(const QString& text, const QString& title) { Box(text, title, QMessageBox::Ok, QMessageBox::Information); }
void Warn(const QString& text, const QString& title) { Box(text, title, QMessageBox::Ok, QMessageBox::Warning); }

bool Ask(const QString& text, const QString& title, bool defaultYes)
{
    return Box(text, title, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, defaultYes ? QMessageBox::Yes : QMessageBox::No)
           == QMessageBox::Yes;
}

std::optional<QString> Input(const QString& prompt, const QString& title, const QString& defaultText)
{
    Request r;
    r.kind = Request::Input;
    r.text = prompt;
    r.title = title;
    r.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    r.defaultText = defaultText;
    const Answer a = run(r);
    if (a.button == QMessageBox::Cancel)
        return std::nullopt;
    return a.text;
}

void SetHandler(Handler h) { handler() = std::move(h); }
const QList<Request>& History() { return history(); }
void ClearHistory() { history().clear(); }
}
