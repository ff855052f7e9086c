#pragma once
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Every message box, question and input box of the program goes through here, so a test can
// answer it and nothing ever blocks a headless run.
namespace Msg {

struct Request {
    enum Kind { Box,
                Input } kind = Box;
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString defaultText;  // input boxes
};

struct Answer {
    QMessageBox::StandardButton button = QMessageBox::Ok;
    std::optional<QString> text;  // input boxes: nullopt is Cancel
};

// Shows a message box and answers the button pressed.
QMessageBox::StandardButton Box(const QString& text, const QString& title = QString(),
                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                QMessageBox::Icon icon = QMessageBox::NoIcon,
                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// Informs (OK only).
void Info(const QString& text, const QString& title = QString());
void Warn(const QString& text, const QString& title = QString());
// Asks Yes/No; true for Yes.
bool Ask(const QString& text, const QString& title = QString(), bool defaultYes = true);
// Asks for a text; nullopt when cancelled.
std::optional<QString> Input(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());

// Tests: a handler answers every request instead of a window. Without one and without a screen
// (offscreen platform) the default button / default text is answered.
using Handler = std::function<Answer(const Request&)>;
void SetHandler(Handler handler);
// Every request made since the last ClearHistory, in order (tests read what was shown).
const QList<Request>& History();
void ClearHistory();
}
