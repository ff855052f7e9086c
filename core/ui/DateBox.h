#pragma once
#include <QDate>
#include <QDateEdit>

// The date box of every window. Besides the arrows and the calendar it takes a date typed as a
// receptionist types it, wherever the caret stands: "15/03/2020", "15-3-20", "15032020", "150320"
// or "1503" (this year). The first typed digit replaces the whole text; Enter, Tab or leaving the
// box takes the typed date. Tab always leaves the box (it never walks day, month, year). A text
// that is no date is refused with a message and the box keeps the focus.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    // The date a typed text stands for; an invalid date when it is none. A weekday in front
    // ("ma 15/03/2020") is passed over; two-digit years fall within twenty years from today.
    static QDate ParseTyped(const QString& text, const QDate& today);
    // The message shown for a text that is no date.
    static QString RefusalText(const QString& typed);

    // True while the user is typing a date that has not been taken yet.
    bool Typing() const { return m_typing; }
    // Takes the typed text; false (after the message when warn) when it is no date.
    bool CommitTyped(bool warn);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    void startTyping(const QString& text);
    void stopTyping();
    void revert();

    bool m_typing = false;
};
