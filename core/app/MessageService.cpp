/*
 * Sends every box and input request through run. While the desk's connection holds a write lock,
 * run keeps OK-only notices and reports any other waiting request as a fault before showing it
 * anyway. Otherwise it goes straight to show. show records each request in the history, then
 * answers through the test handler, else the presenter, else the default answer. ShowKept drains
 * the kept notices once the write has ended. All of this state lives in function-local statics
 * shared by the whole process.
 */
#include "core/app/MessageService.h"
#include "core/app/MessageInWrite.h"

#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"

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

QList<Msg::Request>& kept()
{
    static QList<Msg::Request> k;
    return k;
}
std::function<void(const Msg::Request&)>& writeFault()
{
    static std::function<void(const Msg::Request&)> f;
    return f;
}

// False while gDB is null, so boxes asked before the database opens are shown at once.
bool deskWriting() { return gDB && gDB->HoldsWriteLock(); }

Msg::Answer show(const Msg::Request& r)
{
    // Recorded before any handler answers, so tests also see requests a handler answered.
    history().append(r);
    if (handler())
        return handler()(r);
    if (presenter()) {
        Msg::Request shown = r;
        // The default title is filled in only for the presenter; a test handler sees the title
        // exactly as given.
        if (shown.title.isEmpty())
            shown.title = QStringLiteral("TavoDierenHotel");
        return presenter()(shown);
    }
    // With nobody to ask, an input box answers its default text, so Input returns that text rather
    // than nullopt.
    Msg::Answer a;
    a.button = Msg::DefaultAnswer(r);
    if (r.kind == Msg::Request::Input)
        a.text = r.defaultText;
    return a;
}

// A notice asked while the desk writes is kept for ShowKept (see MessageInWrite.h).
Msg::Answer run(const Msg::Request& r)
{
    if (deskWriting()) {
        // A box with no buttons counts as a notice too. The kept request answers a default Answer,
        // whose button is Ok.
        if (r.kind == Msg::Request::Box && (r.buttons == Msg::Ok || r.buttons == Msg::NoButton)) {
            kept().append(r);
            return {};
        }
        // A question is still shown after the fault is reported, because its caller needs the
        // answer now.
        Msg::CheckNotWriting(r);
    }
    return show(r);
}
}  // namespace

namespace Msg {
Button DefaultAnswer(const Request& r)
{
    if (r.defaultButton != NoButton)
        return r.defaultButton;
    // For example, Yes|No with no default answers Yes, and Ok|Cancel answers Ok.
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
    // The default button follows defaultYes, so a headless run answers as the caller chose.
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
    // Without Cancel this is the answer's text, which a handler may still leave as nullopt.
    return a.text;
}

void ShowKept()
{
    // The write lock is checked before each notice, so if a new write has begun the rest stay kept
    // for the next call.
    while (!kept().isEmpty() && !deskWriting())
        show(kept().takeFirst());
}

void CheckNotWriting(const Request& what)
{
    if (!deskWriting())
        return;
    if (writeFault()) {
        writeFault()(what);
        return;
    }
    Global::HandleError(DbErr::Generic, QStringLiteral("Een venster wachtte op de gebruiker terwijl de databank beschreven werd: ") + what.text,
                        QStringLiteral("Msg"), what.title, QString(), Global::ModeLog);
}

void SetWriteFaultHandler(std::function<void(const Request&)> handler) { writeFault() = std::move(handler); }

void SetHandler(Handler h) { handler() = std::move(h); }
void SetPresenter(Handler p) { presenter() = std::move(p); }
const QList<Request>& History() { return history(); }
void ClearHistory() { history().clear(); }
}
