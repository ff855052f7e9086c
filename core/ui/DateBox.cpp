#include "core/ui/DateBox.h"

#include "core/app/MessageService.h"
#include "core/util/Clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>

namespace {
bool isDateChar(QChar c) { return c.isDigit() || c == u'/' || c == u'-' || c == u'.'; }

int fullYear(int year, int digits, const QDate& today)
{
    if (digits == 4)
        return year;
    if (digits != 2)
        return -1;
    // Two digits: this century unless that lies more than twenty years ahead.
    const int century = today.year() / 100 * 100;
    int y = century + year;
    if (y > today.year() + 20)
        y -= 100;
    return y;
}
}

DateBox::DateBox(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
}

QDate DateBox::ParseTyped(const QString& text, const QDate& today)
{
    QString t = text.trimmed();
    // A weekday in front, as some boxes show it.
    static const QRegularExpression weekday(QStringLiteral("^[^\\d]*"));
    t.remove(weekday);
    t = t.trimmed();
    if (t.isEmpty())
        return {};
    int day = 0, month = 0, year = 0;
    static const QRegularExpression digitsOnly(QStringLiteral("^\\d+$"));
    if (digitsOnly.match(t).hasMatch()) {
        const qsizetype n = t.size();
        if (n != 4 && n != 6 && n != 8)
            return {};
        day = t.left(2).toInt();
        month = t.mid(2, 2).toInt();
        year = n == 4 ? today.year() : fullYear(t.mid(4).toInt(), int(n - 4), today);
    } else {
        static const QRegularExpression split(QStringLiteral("^(\\d{1,2})[/.\\- ]+(\\d{1,2})(?:[/.\\- ]+(\\d{2}|\\d{4}))?$"));
        const QRegularExpressionMatch m = split.match(t);
        if (!m.hasMatch())
            return {};
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        const QString y = m.captured(3);
        year = y.isEmpty() ? today.year() : fullYear(y.toInt(), int(y.size()), today);
    }
    if (year < 1)
        return {};
    return QDate(year, month, day);
}

QString DateBox::RefusalText(const QString& typed)
{
    return QStringLiteral("\"%1\" is geen geldige datum.\nTyp de datum als dag/maand/jaar, bijvoorbeeld 15/03/2026 of 15032026.")
        .arg(typed.trimmed());
}

QValidator::State DateBox::validate(QString& input, int& pos) const
{
    if (m_typing)
        return input.size() <= 24 ? QValidator::Intermediate : QValidator::Invalid;
    return QDateEdit::validate(input, pos);
}

void DateBox::startTyping(const QString& text)
{
    if (m_typing)
        return;
    // While typing the text is ours alone: the box's own section handling does not see it.
    m_typing = true;
    lineEdit()->blockSignals(true);
    lineEdit()->setText(text);
}

void DateBox::stopTyping()
{
    m_typing = false;
    lineEdit()->blockSignals(false);
}

void DateBox::revert()
{
    stopTyping();
    const bool none = date() == minimumDate() && !specialValueText().isEmpty();
    lineEdit()->setText(none ? specialValueText() : textFromDateTime(dateTime()));
}

bool DateBox::CommitTyped(bool warn)
{
    if (!m_typing)
        return true;
    const QString typed = lineEdit()->text();
    if (typed.trimmed().isEmpty()) {
        // An emptied box holds no date where the box allows that; elsewhere it keeps its date.
        const bool nullable = !specialValueText().isEmpty();
        revert();
        if (nullable)
            setDate(minimumDate());
        return true;
    }
    const QDate d = ParseTyped(typed, Clock::Today());
    if (!d.isValid() || d < minimumDate() || d > maximumDate()) {
        if (warn) {
            Msg::Warn(RefusalText(typed), QStringLiteral("Datum"));
            lineEdit()->selectAll();
        }
        return false;
    }
    stopTyping();
    setDate(d);
    lineEdit()->setText(textFromDateTime(dateTime()));
    return true;
}

void DateBox::keyPressEvent(QKeyEvent* e)
{
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString t = e->text();
    if (plain && t.size() == 1 && (isDateChar(t.at(0)) || (m_typing && t.at(0) == u' '))) {
        startTyping(QString());
        lineEdit()->insert(t);
        e->accept();
        return;
    }
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (!m_typing && !specialValueText().isEmpty() && lineEdit()->selectedText() == lineEdit()->text())
            break;  // the whole text selected: the box's own rule (no date) applies
        if (!m_typing) {
            // Go on from the text as it stands.
            const QString text = lineEdit()->text();
            const int caret = lineEdit()->cursorPosition();
            const int selStart = lineEdit()->hasSelectedText() ? lineEdit()->selectionStart() : -1;
            const int selLen = static_cast<int>(lineEdit()->selectedText().size());
            startTyping(text);
            if (selStart >= 0)
                lineEdit()->setSelection(selStart, selLen);
            else
                lineEdit()->setCursorPosition(caret);
        }
        QApplication::sendEvent(lineEdit(), e);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (m_typing) {
            QApplication::sendEvent(lineEdit(), e);
            return;
        }
        break;
    case Qt::Key_Escape:
        if (m_typing) {
            revert();
            e->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (m_typing && !CommitTyped(true)) {
            e->accept();
            return;
        }
        // The box's own Enter announces its date as changed also when it is not, and windows
        // take that for a new pick: only a date that changed is told.
        const QDateTime before = dateTime();
        {
            const QSignalBlocker quiet(this);
            QDateEdit::keyPressEvent(e);
        }
        if (dateTime() != before) {
            emit dateTimeChanged(dateTime());
            emit dateChanged(date());
        }
        emit editingFinished();
        return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (m_typing && !CommitTyped(true)) {
            e->accept();
            return;
        }
        break;
    default:
        break;
    }
    QDateEdit::keyPressEvent(e);
}

void DateBox::focusOutEvent(QFocusEvent* e)
{
    // Another window that takes the focus (the message that refuses the typing, another program)
    // is no leaving of the box: the typing waits in it for a correction. Nor is it the spin box's
    // own leaving, which would put the date's text back over the typing.
    if (m_typing && e->reason() == Qt::ActiveWindowFocusReason) {
        QWidget::focusOutEvent(e);
        return;
    }
    if (m_typing && e->reason() != Qt::PopupFocusReason && !CommitTyped(false)) {
        // Left by the mouse with a text that is no date: the box keeps its date and says so.
        const QString typed = lineEdit()->text();
        revert();
        QTimer::singleShot(0, this, [typed] { Msg::Warn(RefusalText(typed), QStringLiteral("Datum")); });
    }
    QDateEdit::focusOutEvent(e);
}

bool DateBox::focusNextPrevChild(bool next)
{
    if (m_typing && !CommitTyped(true))
        return true;  // refused: the box keeps the focus
    return QWidget::focusNextPrevChild(next);
}
