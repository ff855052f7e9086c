/*
 * A date memo window: a checkable list of dates on the left, the memo text on the right, a date
 * picker for a new memo, and add, change and delete buttons. FillList reads every stored memo into
 * the list and into m_memos, which keeps each memo's text as read, keyed by its date. Picking a
 * list entry puts the window into change mode; ticking the picker's box or changing its date puts
 * it into add mode. setAdding switches between the two modes by showing one of the two buttons
 * that share a grid cell. Each successful add, change or delete ends with FillList, so the list
 * and m_memos again match the database.
 */
#include "board/ui/frmDateMemo.h"
#include "core/app/CUser.h"
#include "core/app/Rights.h"

#include "board/DateMemos.h"

#include "core/ui/DateBox.h"
#include "core/util/Clock.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/app/Globals.h"
#include "core/util/Locale.h"
#include "core/app/MessageService.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>

namespace {
// Limit on a memo's length, applied twice: cut while typing in Text1's textChanged handler, and
// again by cmdAdd_Click before it writes.
constexpr int kMemoMax = 255;
// Key of m_memos. FillList inserts with it and every lookup goes through it, so a list entry's
// date always finds its own text.
QString key(const QDate& d) { return d.toString(QStringLiteral("dd/MMM/yyyy")); }
QString programTitle()
{
    // Message box title: the executable's name without its last suffix, plus ": Memo". For
    // example, "board.exe" gives "board: Memo".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(": Memo");
}
}  // namespace

// Builds the widgets and connects them to the handlers. It then opens in add mode with today's
// date ticked, and loads the list last.
frmDateMemo::frmDateMemo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDateMemo"));
    setWindowTitle(QStringLiteral("Memo"));
    Label1 = new QLabel(QStringLiteral("Datums"), this);
    List1 = new QListWidget(this);
    Label2 = new QLabel(QStringLiteral("Memo"), this);
    Text1 = new QPlainTextEdit(this);
    Label3 = new QLabel(QStringLiteral("Nieuwe datum"), this);
    DTPicker1Check = new QCheckBox(this);
    DTPicker1 = new DateBox(this);
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cmdAdd[0] = new QPushButton(QStringLiteral("Toevoegen Memo"), this);
    cmdAdd[1] = new QPushButton(QStringLiteral("Wijzigen Memo"), this);
    cmdDelete = new QPushButton(QStringLiteral("Wissen geselecteerde Memo's"), this);
    cmdClose = new QPushButton(QStringLiteral("Sluiten"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    // The date list spans grid rows 1 to 4 of the left column. The right column holds the memo,
    // the picker row and the add/change buttons.
    grid->addWidget(List1, 1, 0, 4, 1);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(Text1, 1, 1);
    auto* pick = new QHBoxLayout;
    pick->addWidget(Label3);
    pick->addWidget(DTPicker1Check);
    pick->addWidget(DTPicker1);
    grid->addLayout(pick, 2, 1);
    // Both buttons share one place; only one shows at a time.
    grid->addWidget(cmdAdd[0], 3, 1);
    grid->addWidget(cmdAdd[1], 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    // The delete and close buttons sit on a row of their own below both columns.
    grid->addLayout(buttons, 5, 0, 1, 2);

    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(DTPicker1Check, &QCheckBox::clicked, this, [this] { DTPicker1_Click(); });
    // A picked date ticks the box and acts like a click on it: the window moves to add mode and
    // the memo box is emptied.
    connect(DTPicker1, &QDateEdit::dateChanged, this, [this] {
        DTPicker1Check->setChecked(true);
        DTPicker1_Click();
    });
    connect(Text1, &QPlainTextEdit::textChanged, this, [this] {
        // Over the limit, the text is cut to its first 255 characters and the caret goes to the
        // end. The setPlainText call fires textChanged again, but the text is then short enough,
        // so this branch does not repeat.
        if (Text1->toPlainText().size() > kMemoMax) {
            QTextCursor c = Text1->textCursor();
            Text1->setPlainText(Text1->toPlainText().left(kMemoMax));
            c.movePosition(QTextCursor::End);
            Text1->setTextCursor(c);
        }
        // Runs after every edit, so the change button's enabled state follows the text as typed.
        Text1_Change();
    });
    connect(cmdAdd[0], &QPushButton::clicked, this, [this] { cmdAdd_Click(0); });
    connect(cmdAdd[1], &QPushButton::clicked, this, [this] { cmdAdd_Click(1); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    // The filter lets the dialog see Text1 losing focus. It then trims the memo as it will be
    // stored.
    Text1->installEventFilter(this);

    // Signals are blocked so that setting today's date does not run the dateChanged handler, which
    // would already clear the text and the list selection.
    DTPicker1->blockSignals(true);
    DTPicker1->setDate(Clock::Today());
    DTPicker1->blockSignals(false);
    DTPicker1Check->setChecked(true);
    setAdding(true);
    FillList();
}

// The static QPointer goes null once the dialog, deleted on close, is destroyed; the next call
// then builds a fresh one. The owner is used only for that new dialog.
frmDateMemo* frmDateMemo::ShowSingle(QWidget* owner)
{
    static QPointer<frmDateMemo> open;
    if (!open) {
        open = new frmDateMemo(owner);
        open->setAttribute(Qt::WA_DeleteOnClose);
        open->setModal(false);
    }
    // Clears only the minimised bit, so a maximised window stays maximised.
    open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

bool frmDateMemo::eventFilter(QObject* o, QEvent* e)
{
    // Never consumes the event; Text1 still handles its own focus-out.
    if (o == Text1 && e->type() == QEvent::FocusOut) Text1_LostFocus();
    return QDialog::eventFilter(o, e);
}

void frmDateMemo::setAdding(bool adding)
{
    cmdAdd[0]->setVisible(adding);
    cmdAdd[1]->setVisible(!adding);
}

QString frmDateMemo::CleanMemo(const QString& text)
{
    // Trimming takes the blank lines before and after the text with it.
    return text.trimmed();
}

QDate frmDateMemo::ListDate(int row) const
{
    const QListWidgetItem* item = List1->item(row);
    // The date is stored in the item's user data. A missing row, such as -1 when nothing is
    // current, gives an invalid QDate, which callers treat as no date.
    return item ? item->data(Qt::UserRole).toDate() : QDate();
}

// Clears the map before reading, so a memo deleted elsewhere disappears. If the read fails, the
// entries read before the error stay, and the error code and text are shown.
void frmDateMemo::FillList()
{
    m_memos.clear();
    List1->clear();
    try {
        for (const DateMemos::Memo& m : DateMemos::List(*gDB)) {
            const QDate d = m.day;
            m_memos.insert(key(d), m.text);
            auto* item = new QListWidgetItem(BeLocale::ShortDate(d), List1);
            item->setData(Qt::UserRole, d);
            // Every entry gets an unticked check box; cmdDelete_Click deletes the ticked entries.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const DbError& e) {
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("frmDateMemo: FillList"));
    }
    // Afterwards no row is current and the text is empty. The add/change mode is left as it was.
    List1->setCurrentRow(-1);
    List1->clearSelection();
    Text1->clear();
}

void frmDateMemo::List1_Click()
{
    const int row = List1->currentRow();
    if (row < 0) return;
    // Shows the stored text as read, not a fresh read.
    Text1->setPlainText(m_memos.value(key(ListDate(row))));
    // setChecked does not emit clicked, so unticking here does not run DTPicker1_Click.
    DTPicker1Check->setChecked(false);
    setAdding(false);
}

void frmDateMemo::DTPicker1_Click()
{
    // Unticked: change mode. With no list row current, a press on the change button then finds no
    // valid date and returns.
    if (!DTPicker1Check->isChecked()) {
        setAdding(false);
        return;
    }
    Text1->clear();
    setAdding(true);
    List1->setCurrentRow(-1);
    List1->clearSelection();
}

// Only the change button follows the text. An empty add is refused in cmdAdd_Click, which shows a
// message.
void frmDateMemo::Text1_Change() { cmdAdd[1]->setEnabled(!Text1->toPlainText().trimmed().isEmpty()); }

void frmDateMemo::Text1_LostFocus()
{
    const QString clean = CleanMemo(Text1->toPlainText());
    // Sets the text only when trimming changed it, so an unchanged memo keeps its caret and fires
    // no textChanged.
    if (clean != Text1->toPlainText()) Text1->setPlainText(clean);
}

// Index 0 adds a memo for the picker's date; index 1 changes the memo of the current list row. The
// empty-text check comes first, then the date check (silent), then the write right, then the
// write.
void frmDateMemo::cmdAdd_Click(int index)
{
    const QString memo = CleanMemo(Text1->toPlainText()).left(kMemoMax);
    const bool adding = index == 0;
    const QDate day = adding ? DTPicker1->date() : ListDate(List1->currentRow());
    if (memo.isEmpty()) {
        Msg::Box(QStringLiteral("Nog geen memo ingegeven!"), programTitle(), Msg::Ok, Msg::Information);
        return;
    }
    if (!day.isValid()) return;
    // Told plainly before anything is written; the write asks again inside itself.
    if (!WriteRight::Check({RightCode::DATEMEMO}, programTitle()))
        return;
    try {
        if (adding) {
            DateMemos::Add(*gDB, day, memo);
        } else {
            // The text as read goes with the change, so the store can tell whether the memo was
            // changed elsewhere meanwhile.
            const RowMerge::Outcome o = DateMemos::Change(*gDB, day, memo, m_memos.value(key(day)));
            // Not stored: the typing stays in the box.
            if (o.gone) {
                Msg::Box(RowMerge::GoneMessage(DateMemos::Named(day)), programTitle(), Msg::Ok, Msg::Warning);
                return;
            }
            if (!o.conflicts.isEmpty()) {
                // Saved again, the typing goes over the other desk's text.
                m_memos.insert(key(day), o.conflicts.first().stored.toString());
                Msg::Box(RowMerge::HeldMessage(DateMemos::Named(day), o.conflicts), programTitle(), Msg::Ok, Msg::Warning);
                return;
            }
        }
    } catch (const DbError& e) {
        // On an add, a duplicate key means a memo already exists for that date.
        if (e.number == DbErr::DuplicateKey)
            Msg::Box(QStringLiteral("Voor die datum bestaat reeds een memo!"), programTitle(), Msg::Ok, Msg::Information);
        else
            Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("frmDateMemo: cmdAdd_Click"));
        // Every error path returns before FillList, so the typed text stays in the box.
        return;
    }
    FillList();
}

void frmDateMemo::cmdDelete_Click()
{
    if (!WriteRight::Check({RightCode::DATEMEMO}, programTitle()))
        return;
    // The memos ticked, as the list read them, taken before any question: a question about one
    // of them leaves the others as they were shown.
    QList<std::pair<QDate, std::optional<QString>>> ticked;
    // Only ticked rows are collected; walking from the bottom means the questions come in reverse
    // list order.
    for (int row = List1->count() - 1; row >= 0; --row)
        if (List1->item(row)->checkState() == Qt::Checked) {
            const QDate day = ListDate(row);
            // Each ticked memo is paired with its text as read, so a delete can tell whether that
            // memo changed since.
            ticked.append({day, m_memos.value(key(day))});
        }
    // A database error stops the loop, so the memos after it stay. FillList runs either way, so
    // the list shows what is left.
    try {
        for (const auto& [day, read] : ticked) {
            // Changed at another desk meanwhile: deleted only when the user still wants to, as the
            // question showed it.
            AsShown::TextAnswered(
                read, [&](const std::optional<QString>& asShown) { return DateMemos::Delete(*gDB, day, asShown.value_or(QString())); },
                [&](const QList<RowMerge::Conflict>& changed) {
                    // Answering No keeps that memo; the default button is No.
                    return Msg::Box(RowMerge::DeleteQuestion(DateMemos::Named(day), changed), QStringLiteral("Wissen"), Msg::Yes | Msg::No,
                                    Msg::Question, Msg::No)
                           == Msg::Yes;
                });
        }
    } catch (const DbError& e) {
        // The error code and text are shown before the list is read again.
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("frmDateMemo: cmdDelete_Click"));
    }
    FillList();
}
