#include "core/app/MessageService.h"

namespace {
Msg::Handler& handler()
{
    static Msg::Handler h;
    return h;
}
Msg::Handler& presenter()
{
    static Msg::Handler p;
    return p;
}
QList<Msg::Request>& history()
{
    static QList<Msg::Request> h;
    return h;
}

Msg::Answer run(const Msg::Request& r)
{
    history().append(r);
    if (handler())
        return handler()(r);
    if (presenter()) {
        Msg::Request shown = r;
        if (shown.title.isEmpty())
            shown.title = QStringLiteral("TavoDierenHotel");
        return presenter()(shown);
    }
    Msg::Answer a;
    a.button = Msg::DefaultAnswer(r);
    if (r.kind == Msg::Request::Input)
        a.text = r.defaultText;
    return a;
}
}  // namespace

namespace Msg {
Button DefaultAnswer(const Request& r)
{
    if (r.defaultButton != NoButton)
        return r.defaultButton;
    for (auto b : {Ok, Yes, Retry, Ignore, No, Cancel})
        if (r.buttons.testFlag(b))
            return b;
    return Ok;
}

Button Box(const QString& text, const QString& title, Buttons buttons, Icon icon, Button defaultButton)
{
    Request r;
    r.text = text;
    r.title = title;
    r.buttons = buttons;
    r.icon = icon;
    r.defaultButton = defaultButton;
    return run(r).button;
}

void Info(const QString& text, const QString& title) { Box(text, title, Ok, Information); }
void Warn(const QString& text, const QString& title) { Box(text, title, Ok, Warning); }

bool Ask(const QString& text, const QString& title, bool defaultYes)
{
    return Box(text, title, Yes | No, Question, defaultYes ? Yes : No) == Yes;
}

std::optional<QString> Input(const QString& prompt, const QString& title, const QString& defaultText)
{
    Request r;
    r.kind = Request::Input;
    r.text = prompt;
    r.title = title;
    r.buttons = Ok | Cancel;
    r.defaultText = defaultText;
    const Answer a = run(r);
    if (a.button == Cancel)
        return std::nullopt;
    return a.text;
}

void SetHandler(Handler h) { handler() = std::move(h); }
void SetPresenter(Handler p) { presenter() = std::move(p); }
const QList<Request>& History() { return history(); }
void ClearHistory() { history().clear(); }
}
