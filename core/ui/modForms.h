#pragma once
#include <QObject>
#include <functional>
#include <QString>

#include "core/util/modFormsText.h"

class QEvent;
class QLineEdit;
class QWidget;

// Key filtering of input fields and tidying of multi-line texts.
namespace modForms {

enum NumericMode { WholeNumber = 0,
                   Decimal = 1,
                   DateText = 2 };

// The key to use for a key typed into control (0 swallows it). Modes 0 and 1 take digits,
// Backspace and Enter; "," and "." become the decimal comma, which mode 1 takes once per field;
// "-" only at the start of a field that allows negatives and has none. Mode 2 takes "/", control
// keys and digits. Other keys are swallowed, with a beep in modes 0 and 1.
int FilterNumericKey(int keyAscii, int mode, const QLineEdit* control, bool allowNegative = false);
// The decimal separator the filter writes.
QChar DecimalSeparator();

// Puts FilterNumericKey on a line edit's typed characters; shortcuts with Ctrl or Alt and the
// control keys (Tab, Shift+Tab, Esc, Enter, Backspace, Delete) pass as they are.
void InstallNumericFilter(QLineEdit* control, int mode, bool allowNegative = false);
// The same, asking allowNegative at each key, for a window whose rule may change while it lives.
void InstallNumericFilter(QLineEdit* control, int mode, std::function<bool()> allowNegative);

// Moves the focus of form on a key press as Tab would: Enter and arrow down to the next control,
// arrow up to the previous one. Answers whether the event was such a key (and is used up).
bool MoveFocusOnKey(QWidget* form, QEvent* event);
}
