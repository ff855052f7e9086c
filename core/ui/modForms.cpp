#include "core/ui/modForms.h"

#include "core/util/Locale.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace modForms {
namespace {
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kMinus = 45;

int swallowWithBeep()
{
    QApplication::beep();
    return 0;
}

class NumericFilter : public QObject {
public:
    NumericFilter(QLineEdit* le, int mode, std::function<bool()> allowNegative)
        : QObject(le), m_mode(mode), m_negative(std::move(allowNegative)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* le = qobject_cast<QLineEdit*>(watched);
        if (!le || event->type() != QEvent::KeyPress)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        const QString text = ke->text();
        if (text.isEmpty() || (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;  // navigation keys and shortcuts (copy, paste) are no typed characters
        // Tab, Backtab and Escape carry a control character but move the focus or close the
        // window; the filter never sees them as typed.
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab || ke->key() == Qt::Key_Escape)
            return false;
        const int key = int(text.toUcs4().value(0));
        // Tab, Shift+Tab, Esc, Enter, Backspace and Delete carry a control character as text:
        // they move the focus, close the window or edit, and are never typed into the field.
        if (key < 32 || key == 127)
            return false;
        const int use = FilterNumericKey(key, m_mode, le, m_negative && m_negative());
        if (use == key)
            return false;
        if (use != 0)
            le->insert(QString(QChar(use)));
        return true;
    }

private:
    int m_mode;
    std::function<bool()> m_negative;
};
}

QChar DecimalSeparator()
{
    const QString zero = BeLocale::Locale().toString(0.0, 'f', 1);  // "0,0"
    return zero.size() > 1 ? zero.at(1) : QLatin1Char(',');
}

int FilterNumericKey(int keyAscii, int mode, const QLineEdit* control, bool allowNegative)
{
    // A typed character replaces the selected text: only the text around it counts.
    QString text = control ? control->text() : QString();
    int caret = control ? control->cursorPosition() : 0;
    if (control && control->hasSelectedText()) {
        caret = control->selectionStart();
        text.remove(caret, control->selectedText().size());
    }
    if (mode == DateText) {
        if (keyAscii == '/' || keyAscii < 32)
            return keyAscii;
        const char32_t ch = char32_t(keyAscii);
        const QString s = QString::fromUcs4(&ch, 1);
        return !s.isEmpty() && s.at(0).isDigit() ? keyAscii : 0;
    }
    const QChar sep = DecimalSeparator();
    if (keyAscii == ',' || keyAscii == '.')
        keyAscii = sep.unicode();
    if (keyAscii == kBackspace || (keyAscii >= '0' && keyAscii <= '9'))
        return keyAscii;
    if (keyAscii == sep.unicode()) {
        if (mode == Decimal && !text.contains(sep))
            return keyAscii;
        return swallowWithBeep();
    }
    if (keyAscii == kMinus) {
        if (allowNegative && caret == 0 && !text.contains(QLatin1Char('-')))
            return keyAscii;
        return swallowWithBeep();
    }
    if (keyAscii == kEnter)
        return keyAscii;
    return swallowWithBeep();
}

void InstallNumericFilter(QLineEdit* control, int mode, bool allowNegative)
{
    InstallNumericFilter(control, mode, [allowNegative] { return allowNegative; });
}

void InstallNumericFilter(QLineEdit* control, int mode, std::function<bool()> allowNegative)
{
    if (control)
        control->installEventFilter(new NumericFilter(control, mode, std::move(allowNegative)));
}

bool MoveFocusOnKey(QWidget* form, QEvent* event)
{
    if (!form || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool next = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    if (!next && key != Qt::Key_Up)
        return false;
    // The form moves its focus on Tab and Backtab itself.
    QKeyEvent tab(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
    QApplication::sendEvent(form, &tab);
    return true;
}

}
