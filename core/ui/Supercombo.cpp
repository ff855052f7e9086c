#include "core/ui/Supercombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr int kKeyBackspace = 8;
constexpr int kKeyDelete = 46;
constexpr int kItemRole = Qt::UserRole;  // the item's row in the key store

// The Windows key code of a Qt key, as the windows' key handlers speak it.
int windowsKeyCode(const QKeyEvent* e)
{
    const int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;  // same codes as 'A'..'Z'
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return k & 0xffff;
    }
}

int windowsShift(const QKeyEvent* e)
{
    int s = 0;
    if (e->modifiers() & Qt::ShiftModifier) s |= 1;
    if (e->modifiers() & Qt::ControlModifier) s |= 2;
    if (e->modifiers() & Qt::AltModifier) s |= 4;
    return s;
}

bool sameKey(const QVariant& a, const QVariant& b)
{
    auto numeric = [](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
            return true;
        default:
            return false;
        }
    };
    if (a.isNull() || b.isNull())
        return false;
    if (numeric(a) && numeric(b))
        return a.toDouble() == b.toDouble();
    if (!numeric(a) && !numeric(b))
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    return false;
}
}

Supercombo::Supercombo(QWidget* parent) : QWidget(parent)
{
    m_keys.resize(1);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr);  // completion is ours, with its own rules
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Combo1);
    setFocusProxy(Combo1);
    setSizePolicy(Combo1->sizePolicy());
    Combo1->lineEdit()->installEventFilter(this);
    Combo1->installEventFilter(this);
    // While the list is dropped down it holds the keyboard: typed text still goes to the box.
    Combo1->view()->installEventFilter(this);
    connect(Combo1->lineEdit(), &QLineEdit::textChanged, this, &Supercombo::onTextChanged);
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { emit Click(); });
}

void Supercombo::AddItem(const QString& item, const QVariant& key, int index)
{
    // Adding must not disturb what the user typed.
    QLineEdit* le = Combo1->lineEdit();
    const QString text = le->text();
    const int caret = le->cursorPosition();
    const int row = static_cast<int>(m_keys.size());
    m_keys.push_back({key, item});
    const int pos = (index < 0 || index > Combo1->count()) ? Combo1->count() : index;
    {
        const QSignalBlocker b1(Combo1);
        const QSignalBlocker b2(le);
        Combo1->insertItem(pos, item, row);
        // The first item added becomes the box's current one; it is not chosen until its text is
        // in the box, so the first letters typed that complete to it still choose it.
        if (Combo1->currentIndex() >= 0 && Combo1->itemText(Combo1->currentIndex()) != text)
            Combo1->setCurrentIndex(-1);
        if (le->text() != text) {
            le->setText(text);
            le->setCursorPosition(caret);
        }
    }
    m_newIndex = pos;
}

int Supercombo::ListIndex() const { return Combo1->currentIndex(); }

void Supercombo::SetListIndex(int index)
{
    if (index < 0 || index >= Combo1->count()) {
        Combo1->setCurrentIndex(-1);
        SetText(QString());
        return;
    }
    Combo1->setCurrentIndex(index);
    if (Combo1->lineEdit()->text() != Combo1->itemText(index))
        Combo1->lineEdit()->setText(Combo1->itemText(index));
}

int Supercombo::SelStart() const
{
    const QLineEdit* le = Combo1->lineEdit();
    return le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
}

void Supercombo::SetSelStart(int start) { Combo1->lineEdit()->setCursorPosition(start); }

int Supercombo::SelLength() const { return static_cast<int>(Combo1->lineEdit()->selectedText().size()); }

void Supercombo::SetSelLength(int length)
{
    QLineEdit* le = Combo1->lineEdit();
    le->setSelection(SelStart(), length);
}

void Supercombo::SetLocked(bool locked)
{
    m_locked = locked;
    Combo1->lineEdit()->setReadOnly(locked);
}

QString Supercombo::Text() const { return Combo1->lineEdit()->text(); }

void Supercombo::SetText(const QString& text)
{
    if (Combo1->lineEdit()->text() != text)
        Combo1->lineEdit()->setText(text);
}

QVariant Supercombo::Key() const
{
    const QString text = Text();
    for (int i = 0; i < Combo1->count(); ++i) {
        if (Combo1->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            const int row = Combo1->itemData(i, kItemRole).toInt();
            if (row > 0 && row < static_cast<int>(m_keys.size()))
                return m_keys[row].key;
        }
    }
    return QString();
}

void Supercombo::SetKey(const QVariant& key)
{
    for (int row = 1; row < static_cast<int>(m_keys.size()); ++row) {
        if (!sameKey(m_keys[row].key, key))
            continue;
        const QString item = m_keys[row].item;
        m_suppressChange = Text() != item;  // no change, no signal to suppress
        const int pos = Combo1->findData(row, kItemRole);
        if (pos >= 0)
            setIndexKeepingText(pos);
        SetText(item);
        m_suppressChange = false;
        return;
    }
    SetText(QString());
}

QColor Supercombo::BackColor() const { return Combo1->palette().color(QPalette::Base); }

void Supercombo::SetBackColor(const QColor& color)
{
    QPalette p = Combo1->palette();
    p.setColor(QPalette::Base, color);
    Combo1->setPalette(p);
    Combo1->lineEdit()->setPalette(p);
}

void Supercombo::SetFont(const QFont& f)
{
    setFont(f);
    Combo1->setFont(f);
}

int Supercombo::ListCount() const { return Combo1->count(); }

QString Supercombo::List(int index) const { return Combo1->itemText(index); }

void Supercombo::Clear()
{
    QLineEdit* le = Combo1->lineEdit();
    const QString text = le->text();
    const int caret = le->cursorPosition();
    {
        const QSignalBlocker b1(Combo1);
        const QSignalBlocker b2(le);
        Combo1->clear();
        le->setText(text);
        le->setCursorPosition(caret);
    }
    m_keys.resize(1);
    m_newIndex = -1;
}

bool Supercombo::isItem(const QString& text) const
{
    for (int i = 0; i < Combo1->count(); ++i)
        if (Combo1->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void Supercombo::setIndexKeepingText(int index)
{
    // The combo box empties or replaces its text when its index moves; keep what is shown.
    QLineEdit* le = Combo1->lineEdit();
    const QString text = le->text();
    const int caret = le->cursorPosition();
    const QSignalBlocker b1(Combo1);
    const QSignalBlocker b2(le);
    Combo1->setCurrentIndex(index);
    if (le->text() != text) {
        le->setText(text);
        le->setCursorPosition(caret);
    }
}

void Supercombo::onTextChanged(const QString& text)
{
    if (!m_suppressChange)
        emit Change();
    m_suppressChange = false;
    if (m_typed && !m_deleting && !m_completing)
        complete(text);
    m_deleting = false;
}

void Supercombo::complete(const QString& text)
{
    m_typed = false;
    int found = -1;
    if (!text.isEmpty()) {
        for (int i = 0; i < Combo1->count(); ++i) {
            if (Combo1->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
                found = i;
                break;
            }
        }
    }
    if (found < 0) {
        setIndexKeepingText(-1);
        return;
    }
    QLineEdit* le = Combo1->lineEdit();
    const int caret = le->cursorPosition();
    m_completing = true;
    const bool moved = Combo1->currentIndex() != found;
    setIndexKeepingText(found);
    SetText(Combo1->itemText(found));
    m_completing = false;
    const int len = static_cast<int>(le->text().size());
    le->setSelection(caret, len - caret);
    if (found > 5 && Combo1->view())
        Combo1->view()->scrollTo(Combo1->model()->index(found - 5, 0), QAbstractItemView::PositionAtTop);
    // The completed item is chosen as a click on it would choose it.
    if (moved)
        emit Click();
}

void Supercombo::lostFocus()
{
    if (m_left)
        return;
    m_left = true;
    const QString text = Text();
    if (!text.isEmpty() && !isItem(text)) {
        bool toevoegen = false;
        emit NotInList(text, toevoegen);
    }
    if (m_showList)
        Combo1->hidePopup();
    emit LostFocus();
}

bool Supercombo::eventFilter(QObject* watched, QEvent* event)
{
    QLineEdit* le = Combo1->lineEdit();
    if (watched == Combo1->view() && event->type() == QEvent::KeyPress) {
        // The dropped-down list passes typed text, Backspace, Delete and Tab to the box; it keeps
        // the keys that move in the list and Enter and Esc.
        auto* ke = static_cast<QKeyEvent*>(event);
        const bool typed = !ke->text().isEmpty() && ke->text().at(0).isPrint()
                           && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const int k = ke->key();
        if (typed || k == Qt::Key_Backspace || k == Qt::Key_Delete || k == Qt::Key_Tab || k == Qt::Key_Backtab) {
            Combo1->hidePopup();
            QKeyEvent copy(ke->type(), k, ke->modifiers(), ke->text(), ke->isAutoRepeat(), ke->count());
            if (k == Qt::Key_Tab || k == Qt::Key_Backtab) {
                QApplication::sendEvent(Combo1, &copy);
                // While the list closes the window may not be active yet, so the move of the focus
                // sends the box no focus-out; the box is left all the same.
                if (!le->hasFocus())
                    lostFocus();
            } else
                QApplication::sendEvent(le, &copy);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched != le && watched != Combo1)
        return QWidget::eventFilter(watched, event);
    // A typed key comes to the combo box, which has the focus and hands the key to its line edit
    // past every filter; a key sent to the line edit itself comes here from there. Either way it
    // is seen once.
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (m_reentry)
            break;
        auto* ke = static_cast<QKeyEvent*>(event);
        int code = windowsKeyCode(ke);
        int shift = windowsShift(ke);
        emit KeyDown(code, shift);
        if (code == 0)
            return true;
        if (code == kKeyDelete)
            m_deleting = true;
        const QString t = ke->text();
        if (t.isEmpty() || ke->key() == Qt::Key_Delete)
            break;
        if (Combo1->view() && Combo1->view()->isVisible())
            Combo1->hidePopup();
        m_typed = true;
        int ascii = int(t.toUcs4().value(0));
        const int original = ascii;
        emit KeyPress(ascii);
        if (ascii == 0)
            return true;
        if (ascii == kKeyBackspace && !le->text().isEmpty())
            m_deleting = true;
        if (ascii != original) {
            // The handler asked for another key: type that one instead.
            const char32_t ch = char32_t(ascii);
            QKeyEvent other(QEvent::KeyPress, ascii == kKeyBackspace ? Qt::Key_Backspace : 0, ke->modifiers(),
                            QString::fromUcs4(&ch, 1));
            m_reentry = true;
            QApplication::sendEvent(le, &other);
            m_reentry = false;
            return true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(event);
        int code = windowsKeyCode(ke);
        int shift = windowsShift(ke);
        emit KeyUp(code, shift);
        if (code == 0)
            return true;
        break;
    }
    case QEvent::FocusIn:
        // The box takes the focus for its line edit, so either may see it come and go.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            m_left = false;
        if (watched == le && m_showList && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason
            && !Combo1->view()->isVisible())
            Combo1->showPopup();
        break;
    case QEvent::FocusOut:
    {
        // The list dropping down or another window (a message) takes the focus for a moment;
        // that is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !le->hasFocus()
            && !Combo1->view()->isVisible())
            lostFocus();
    }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
