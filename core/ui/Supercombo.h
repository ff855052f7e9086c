#pragma once
#include <QColor>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <vector>

class QComboBox;

// The combo box in which the user picks one entry of a list by typing its first letters: the
// typed text is completed to the first item that begins with it (the completed part selected,
// so the next letter replaces it), every item carries a key (as a rule a record ID), and
// leaving the box with a text that is no item raises NotInList.
class Supercombo : public QWidget {
    Q_OBJECT
public:
    explicit Supercombo(QWidget* parent = nullptr);

    QComboBox* Combo1 = nullptr;

    // Adds an item with its key, at list position index when given (else at the end).
    void AddItem(const QString& item, const QVariant& key = QVariant(), int index = -1);
    // Selected list position, -1 for none. Setting -1 empties the text.
    int ListIndex() const;
    void SetListIndex(int index);
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    bool Locked() const { return m_locked; }
    void SetLocked(bool locked);
    // The shown text; setting it raises Change when it differs.
    QString Text() const;
    void SetText(const QString& text);
    // Drop the list down whenever the box takes the focus.
    bool ShowList() const { return m_showList; }
    void SetShowList(bool show) { m_showList = show; }
    // The key of the first item whose text equals the shown text (any case); "" when none does.
    QVariant Key() const;
    // Shows the item of the first key equal to key (numbers by value, texts in any case)
    // without raising Change; an unknown or null key empties the text.
    void SetKey(const QVariant& key);
    QColor BackColor() const;
    void SetBackColor(const QColor& color);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }
    QFont Font() const { return font(); }
    void SetFont(const QFont& f);
    int ListCount() const;
    // List position of the item added last; -1 before any.
    int NewIndex() const { return m_newIndex; }
    // Text of the item at a list position.
    QString List(int index) const;
    // Empties the list and the keys; the shown text and the caret stay.
    void Clear();

signals:
    void Change();
    void Click();
    // Key codes are Windows codes; a handler may change them, or set them to 0 to swallow the key.
    void KeyDown(int& keyCode, int& shift);
    void KeyPress(int& keyAscii);
    void KeyUp(int& keyCode, int& shift);
    // The box was left with a text that is no item; the handler may add it and set toevoegen.
    void NotInList(const QString& waarde, bool& toevoegen);
    // The box was left (Tab from its dropped-down list included), once per visit.
    void LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTextChanged(const QString& text);
    void complete(const QString& text);
    void lostFocus();
    void setIndexKeepingText(int index);
    bool isItem(const QString& text) const;

    struct KeyRow {
        QVariant key;
        QString item;
    };
    std::vector<KeyRow> m_keys;  // row 0 never used
    bool m_suppressChange = false;
    bool m_typed = false;
    bool m_deleting = false;
    bool m_completing = false;
    bool m_showList = true;
    bool m_locked = false;
    bool m_reentry = false;  // a key press we sent ourselves
    bool m_left = false;     // LostFocus already told for this visit
    int m_newIndex = -1;
};
