#pragma once
#include <QFlags>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Every message box, question and input box of the program goes through here, so a test can
// answer it and nothing ever blocks a headless run. The records code asks; the windows library
// plugs in the boxes that show the question (MessageBoxes::Install).
namespace Msg {

// The icons and buttons of a box; their values are those of the window toolkit's message box.
enum Icon { NoIcon = 0,
            Information = 1,
            Warning = 2,
            Critical = 3,
            Question = 4 };
enum Button {
    NoButton = 0x00000000,
    Ok = 0x00000400,
    Save = 0x00000800,
    SaveAll = 0x00001000,
    Open = 0x00002000,
    Yes = 0x00004000,
    YesToAll = 0x00008000,
    No = 0x00010000,
    NoToAll = 0x00020000,
    Abort = 0x00040000,
    Retry = 0x00080000,
    Ignore = 0x00100000,
    Close = 0x00200000,
    Cancel = 0x00400000,
    Discard = 0x00800000,
    Help = 0x01000000,
    Apply = 0x02000000,
    Reset = 0x04000000,
    RestoreDefaults = 0x08000000,
};
Q_DECLARE_FLAGS(Buttons, Button)

struct Request {
    enum Kind { Box,
                Input } kind = Box;
    QString text;
    QString title;
    Icon icon = NoIcon;
    Buttons buttons = Ok;
    Button defaultButton = NoButton;
    QString defaultText;  // input boxes
};

struct Answer {
    Button button = Ok;
    std::optional<QString> text;  // input boxes: nullopt is Cancel
};

// Shows a message box and answers the button pressed.
Button Box(const QString& text, const QString& title = QString(), Buttons buttons = Ok, Icon icon = NoIcon,
           Button defaultButton = NoButton);
// Informs (OK only).
void Info(const QString& text, const QString& title = QString());
void Warn(const QString& text, const QString& title = QString());
// Asks Yes/No; true for Yes.
bool Ask(const QString& text, const QString& title = QString(), bool defaultYes = true);
// Asks for a text; nullopt when cancelled.
std::optional<QString> Input(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());

// The button answered without anyone to ask: the default button, else the first of Ok, Yes,
// Retry, Ignore, No, Cancel the box has.
Button DefaultAnswer(const Request& request);

// Tests: a handler answers every request instead of a window. Without one the presenter shows
// the box; without a presenter (or without a screen) the default button / default text is answered.
using Handler = std::function<Answer(const Request&)>;
void SetHandler(Handler handler);
// The windows library's boxes (the title already filled in).
void SetPresenter(Handler presenter);
// Every request made since the last ClearHistory, in order (tests read what was shown).
const QList<Request>& History();
void ClearHistory();
}
Q_DECLARE_OPERATORS_FOR_FLAGS(Msg::Buttons)
