/*
 * Shows the messages of one stay, identified by its reservation and rent ids, in a dialog where
 * they can be written, filled from samples, added, changed, handed over, deleted and printed.
 * reload reads the rows into m_rows and rebuilds the grid. MoveTo picks the current row
 * (m_current), and showCurrent fills the text box, which is editable only while m_editing is set.
 * Before the shown message is left, keepPending saves the typing and takeSaved applies the stored
 * result, reporting Stored, Held (typing kept on screen) or Gone. m_loading is set while code
 * selects grid rows, so only the user's moves reach MoveTo. Closing passes through done and
 * unload, which save once more and close the stay's messages.
 */
#include "board/ui/frmMessages.h"

#include "board/ui/BoardWindowParts.h"
#include "board/MainInterfaces.h"
#include "board/ui/frmMain.h"
#include "core/app/Global.h"
#include "core/ui/GlobalApp.h"
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/print/CPrinter.h"
#include "core/print/modPrint.h"
#include "core/util/Clock.h"
#include "core/util/Locale.h"
#include "stays/modHotelNames.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString kWindow = u"frmMessages"_s;

// An invalid time, such as a message not yet handed over, shows as an empty cell.
QString gridTime(const QDateTime& dt)
{
    return dt.isValid() ? BeLocale::Locale().toString(dt, StayMessages::kGridTimeFormat) : QString();
}
}  // namespace

frmMessages::frmMessages(QWidget* parent) : QDialog(parent)
{
    setObjectName(kWindow);
    resize(820, 520);
    // The two id columns are hidden below but filled by showRow, so the column order must match
    // the Col constants.
    DBGrid1 = new QTableWidget(0, ColumnCount, this);
    DBGrid1->setHorizontalHeaderLabels(
        {u"ResID"_s, u"RentID"_s, u"Gemaakt"_s, u"Gemaakt door"_s, u"Boodschap"_s, u"Overhandigd"_s, u"Overhandigd door"_s});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnHidden(ColResID, true);
    DBGrid1->setColumnHidden(ColRentID, true);
    DBGrid1->horizontalHeader()->setSectionResizeMode(ColMessage, QHeaderView::Stretch);
    DBGrid1->setColumnWidth(ColCreated, 110);
    DBGrid1->setColumnWidth(ColDelivered, 110);
    // Without a log-in nobody is named: the author columns say nothing.
    DBGrid1->setColumnHidden(ColCreatedBy, gUser.OneUser());
    DBGrid1->setColumnHidden(ColDeliveredBy, gUser.OneUser());

    Label2 = new QLabel(u"boodschap"_s, this);
    Text1 = new QPlainTextEdit(this);
    Text1->setReadOnly(true);
    Label1 = new QLabel(u"sjablonen"_s, this);
    DBList1 = new QListWidget(this);
    DBList1->setEnabled(false);
    Check1 = new QCheckBox(u"Enkel bij checkout"_s, this);
    Check1->setEnabled(false);
    chkDelivered = new QCheckBox(u"Inclusief overhandigde boodschappen"_s, this);
    lblPersons = new QLabel(this);
    lblPersons->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdNew = new QPushButton(u"Nieuw"_s, this);
    cmdChange = new QPushButton(u"Wijzigen"_s, this);
    cmdHandOver = new QPushButton(u"Overhandigd"_s, this);
    cmdDelete = new QPushButton(u"Verwijderen"_s, this);
    cmdPrint = new QPushButton(u"Afdrukken"_s, this);
    cmdClose = new QPushButton(u"Sluiten"_s, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblPersons, 0, 0, 1, 2);
    grid->addWidget(DBGrid1, 1, 0, 1, 2);
    grid->addWidget(chkDelivered, 2, 0, 1, 2);
    auto* text = new QVBoxLayout;
    text->addWidget(Label2);
    text->addWidget(Text1);
    text->addWidget(Check1);
    grid->addLayout(text, 3, 0);
    auto* samples = new QVBoxLayout;
    samples->addWidget(Label1);
    samples->addWidget(DBList1);
    grid->addLayout(samples, 3, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(1, 3);
    grid->setRowStretch(3, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdNew, cmdChange, cmdHandOver, cmdDelete, cmdPrint})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    grid->addLayout(buttons, 4, 0, 1, 2);

    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdChange, &QPushButton::clicked, this, [this] { cmdChange_Click(); });
    connect(cmdHandOver, &QPushButton::clicked, this, [this] { cmdHandOver_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(chkDelivered, &QCheckBox::clicked, this, [this] { chkDelivered_Click(); });
    // The list shows the message being typed at once, not only after it was left.
    connect(Text1, &QPlainTextEdit::textChanged, this, [this] {
        // Like showRow, the grid shows only the first line of the text.
        if (m_editing && m_current >= 0)
            if (QTableWidgetItem* cell = DBGrid1->item(m_current, ColMessage))
                cell->setText(Text1->toPlainText().section(u'\n', 0, 0));
    });
    connect(DBList1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { DBList1_Click(DBList1->row(item)); });
    // Ignored while code itself selects a row, or when the row did not change.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_loading && row != m_current)
            MoveTo(row);
    });

    // Opened from the main window, the dialog loads the stay that the last stay pop-up recorded
    // there.
    if (auto* main = qobject_cast<frmMain*>(parent))
        Load(main->m_MessageResID, main->m_MessageRentID, main->m_MessageRoom);
}

// Returns false when the work raised an error; the error is already reported under this window's
// name.
bool frmMessages::run(const QString& procedure, const std::function<void()>& work) { return RunHandler(kWindow, procedure, work); }

// Each sample keeps its text in UserRole, where DBList1_Click reads it. The first message is then
// selected.
void frmMessages::Load(qint64 resId, qint64 rentId, const QString& room)
{
    m_resId = resId;
    m_rentId = rentId;
    m_room = room;
    setWindowTitle(StayMessages::kCaptionPrefix + room);
    lblPersons->setText(modHotel::GetStayPersonNames(resId, rentId));
    run(u"Form_Load"_s, [this] {
        DBList1->clear();
        for (const StayMessages::Sample& s : StayMessages::Samples(*gDB)) {
            auto* item = new QListWidgetItem(s.text, DBList1);
            item->setData(Qt::UserRole, s.text);
        }
    });
    reload(0);
}

// Delivered messages are read too when chkDelivered is checked. m_current and m_editing are reset
// before MoveTo, so moving to the new row saves nothing. Example: ids 7, 9, 12 with selectId 9
// select row 1; selectId 0 selects row 0.
void frmMessages::reload(qint64 selectId)
{
    run(u"Data2_Reposition"_s, [this] { m_rows = StayMessages::List(*gDB, m_resId, m_rentId, chkDelivered->isChecked()); });
    m_loading = true;
    DBGrid1->clearContents();
    DBGrid1->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r)
        showRow(r);
    int row = m_rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].id == selectId)
            row = r;
    m_loading = false;
    m_current = -1;
    m_editing = false;
    MoveTo(row);
}

// The order of cells must match the column constants; the message column takes only the first
// line.
void frmMessages::showRow(int r)
{
    const StayMessages::Message& m = m_rows[r];
    const QStringList cells{QString::number(m.resId),  QString::number(m.rentId), gridTime(m.created), m.createdBy,
                            m.text.section(u'\n', 0, 0), gridTime(m.delivered),  m.deliveredBy};
    for (int c = 0; c < ColumnCount; ++c)
        DBGrid1->setItem(r, c, new QTableWidgetItem(cells[c]));
}

// Pending typing is saved before leaving. On Gone, reload has already moved the selection; on
// Held, the grid snaps back to the current row. The row is then clamped to the list: with 3 rows,
// 5 becomes 2 and -1 becomes 0. An empty list gives -1.
void frmMessages::MoveTo(int row)
{
    if (m_editing) {
        const Kept kept = keepPending();
        if (kept == Kept::Gone)
            return;
        if (kept == Kept::Held) {
            // The user stays on the message whose text was held back.
            m_loading = true;
            DBGrid1->selectRow(m_current);
            m_loading = false;
            return;
        }
    }
    if (!m_rows.isEmpty())
        row = qBound(0, row, int(m_rows.size()) - 1);
    else
        row = -1;
    m_current = row;
    m_loading = true;
    if (row >= 0)
        DBGrid1->selectRow(row);
    else
        DBGrid1->clearSelection();
    m_loading = false;
    showCurrent();
}

// The row buttons work only with a message shown. The box always starts read-only here, and Change
// or New makes it editable.
void frmMessages::showCurrent()
{
    const bool any = m_current >= 0;
    for (QPushButton* b : {cmdDelete, cmdHandOver, cmdChange, cmdPrint})
        b->setEnabled(any);
    setEditing(false);
    fillBox(any ? m_rows[m_current].text : QString());
    Check1->setChecked(any && m_rows[m_current].atCheckout);
}

// m_boxShown keeps the box exactly as the widget returns it, so boxTyped compares like with like.
void frmMessages::fillBox(const QString& text)
{
    Text1->setPlainText(text);
    m_boxShown = Text1->toPlainText();
}

QString frmMessages::boxTyped(const StayMessages::Message& m) const
{
    // The box still showing what the window put there is no typing: the text as read goes to
    // the save, so another desk's text stands.
    const QString box = Text1->toPlainText();
    // Example: the box still shows "Bel terug" as read while another desk stored "Bel om 9". Then
    // the text as read is sent, not the box, and the other desk's text stays.
    return box == m_boxShown ? m.read.value(u"Message"_s).toString() : box;
}

void frmMessages::setEditing(bool on)
{
    m_editing = on;
    Text1->setReadOnly(!on);
    DBList1->setEnabled(on);
    Check1->setEnabled(on);
}

// Returns Stored at once when nothing is being edited. asAuthor saves through SaveChange with the
// user's name and time; otherwise StoreText stores the text only.
frmMessages::Kept frmMessages::keepPending(bool asAuthor)
{
    if (!m_editing || m_current < 0)
        return Kept::Stored;
    const StayMessages::Message m = m_rows[m_current];
    const StayMessages::Typed typed{boxTyped(m), Check1->isChecked()};
    // A new message still without text is not written (closing the window removes it), nor is
    // an emptied one saved as its author's change.
    if (typed.text.isEmpty() && (asAuthor || m.text.isEmpty())) {
        m_editing = false;
        return Kept::Stored;
    }
    StayMessages::Saved saved;
    const bool ok = run(asAuthor ? u"cmdNew_Click"_s : u"Data2_Validate"_s, [&] {
        saved = asAuthor ? StayMessages::SaveChange(*gDB, m, typed, gUser.Name(), Clock::Now()) : StayMessages::StoreText(*gDB, m, typed);
    });
    // A save that failed or was refused keeps the typing on the screen, still being written.
    m_saveFailed = !ok;
    if (!ok)
        return Kept::Held;
    return takeSaved(saved, StayMessages::kTypedHeld);
}

// When the message is gone, or no stored row came back, a warning is shown, the list is reloaded
// and Gone is returned. Otherwise the stored row replaces the local copy. Editing continues only
// when a conflict touched Message or AtCheckout; in that case Held is returned and the typing
// stays for a second save.
frmMessages::Kept frmMessages::takeSaved(const StayMessages::Saved& saved, const QString& tail)
{
    const QString which = StayMessages::Which(m_rows[m_current].created);
    if (saved.outcome.gone || !saved.now) {
        const QString typed = Text1->toPlainText();
        Msg::Box(StayMessages::GoneMessage(which), u"Bewaren"_s, Msg::Ok, Msg::Warning);
        m_editing = false;
        reload(0);
        // What was typed stays on the screen to be copied, while no other message is shown.
        if (m_current < 0)
            Text1->setPlainText(typed);
        return Kept::Gone;
    }
    // The message as stored now: what the next save compares with; a box nobody typed in shows it.
    const bool boxTypedIn = Text1->toPlainText() != m_boxShown;
    m_rows[m_current] = *saved.now;
    if (!boxTypedIn)
        fillBox(saved.now->text);
    m_loading = true;
    showRow(m_current);
    DBGrid1->selectRow(m_current);
    m_loading = false;
    bool typedHeld = false;
    // Conflicts on any other field do not hold the typing back.
    for (const RowMerge::Conflict& c : saved.outcome.conflicts)
        typedHeld = typedHeld || c.field == u"Message"_s || c.field == u"AtCheckout"_s;
    if (!typedHeld)
        m_editing = false;
    if (saved.outcome.conflicts.isEmpty())
        return Kept::Stored;
    // The typed text stays in the box, still being written: saved again, it is written.
    if (typedHeld)
        setEditing(true);
    Msg::Box(StayMessages::ChangedElsewhere(which, saved.outcome.conflicts, tail), u"Bewaren"_s, Msg::Ok, Msg::Warning);
    return typedHeld ? Kept::Held : Kept::Stored;
}

// StayMessages::Add returns 0 when the stay no longer exists. Ids created here are collected in
// m_own, which CloseStay receives when the window closes.
void frmMessages::cmdNew_Click()
{
    // A change in progress is saved as its author's change first.
    if (keepPending(true) == Kept::Held)
        return;
    m_editing = false;
    qint64 id = 0;
    if (!run(u"cmdNew_Click"_s, [&] { id = StayMessages::Add(*gDB, m_resId, m_rentId, gUser.Name(), Clock::Now()); }))
        return;
    if (id == 0) {
        // The stay is gone: nothing is written; what is on the screen stays there.
        Msg::Box(StayMessages::kStayGone, u"Nieuw"_s, Msg::Ok, Msg::Warning);
        return;
    }
    m_own << id;
    reload(id);
    setEditing(true);
    fillBox(QString());
    Text1->setFocus();
}

// The existing text is kept; the caret goes to its end for adding.
void frmMessages::cmdChange_Click()
{
    if (m_current < 0)
        return;
    setEditing(true);
    QTextCursor c = Text1->textCursor();
    c.movePosition(QTextCursor::End);
    Text1->setTextCursor(c);
    Text1->setFocus();
}

// InsertSample puts the sample in place of the selection, or at the caret, and returns where the
// caret goes next. The box is rewritten as a whole, so the caret must be set again.
void frmMessages::DBList1_Click(int row)
{
    if (!m_editing || row < 0 || row >= DBList1->count())
        return;
    QTextCursor c = Text1->textCursor();
    int caret = 0;
    const QString text = StayMessages::InsertSample(Text1->toPlainText(), c.selectionStart(), c.selectionEnd(),
                                                    DBList1->item(row)->data(Qt::UserRole).toString(), &caret);
    Text1->setPlainText(text);
    c = Text1->textCursor();
    c.setPosition(caret);
    Text1->setTextCursor(c);
    Text1->setFocus();
}

void frmMessages::cmdHandOver_Click() { deliverAndClose(); }

// Typing is sent along only while editing, and not when both the box and the stored text are
// empty. Conflicts on fields other than Delivered and DeliveredBy mean the typing was held, and
// the warning says so.
void frmMessages::deliverAndClose()
{
    if (m_current < 0)
        return;
    const StayMessages::Message m = m_rows[m_current];
    std::optional<StayMessages::Typed> typed;
    if (m_editing && !(Text1->toPlainText().isEmpty() && m.text.isEmpty()))
        typed = StayMessages::Typed{boxTyped(m), Check1->isChecked()};
    StayMessages::Saved saved;
    if (!run(u"cmdHandOver_Click"_s, [&] { saved = StayMessages::Deliver(*gDB, m, typed, gUser.Name(), Clock::Now()); }))
        return;
    bool typedHeld = false;
    for (const RowMerge::Conflict& c : saved.outcome.conflicts)
        typedHeld = typedHeld || (c.field != u"Delivered"_s && c.field != u"DeliveredBy"_s);
    const QString tail = typedHeld ? StayMessages::kTypedHeld + u' ' + StayMessages::kNotDelivered : StayMessages::kNotDelivered;
    // Handed over here or, meanwhile, at another desk: the window closes. Typed text held back
    // keeps it open, nothing handed over.
    if (takeSaved(saved, tail) == Kept::Stored)
        accept();
}

void frmMessages::cmdDelete_Click()
{
    if (m_current < 0)
        return;
    // The message as the question shows it: the delete compares with this copy, whatever the
    // window reads while the question is open.
    const int row = m_current;
    const StayMessages::Message m = m_rows[row];
    if (Msg::Box(StayMessages::kDeleteQuestion, StayMessages::kDeleteTitle, Msg::Ok | Msg::Cancel, Msg::Warning)
        != Msg::Ok)
        return;
    m_editing = false;
    RowMerge::Outcome out;
    // out lists the fields changed elsewhere; a non-empty list means the message was not deleted.
    if (!run(u"cmdDelete_Click"_s, [&] { out = StayMessages::Delete(*gDB, m); }))
        return;
    // One changed at another desk meanwhile is kept, and shown as it is stored now.
    if (!out.conflicts.isEmpty())
        Msg::Box(StayMessages::ChangedElsewhere(StayMessages::Which(m.created), out.conflicts, StayMessages::kNotDeleted), u"Bewaren"_s,
                 Msg::Ok, Msg::Warning);
    reload(0);
    // The message that took the deleted one's place, or the last one.
    MoveTo(row);
}

// On Held, the click has already toggled the box, so it is toggled back. Otherwise the list is
// reloaded with or without delivered messages, keeping the current message selected when it is
// still listed.
void frmMessages::chkDelivered_Click()
{
    const Kept kept = keepPending();
    if (kept == Kept::Held) {
        chkDelivered->setChecked(!chkDelivered->isChecked());
        return;
    }
    reload(m_current >= 0 ? m_rows[m_current].id : 0);
}

// Pending typing must be stored before printing. m_current is checked again because that save may
// reload and leave no row. The print uses the box contents as cleaned by CleanText. After a print
// the message is handed over and the window closes.
void frmMessages::cmdPrint_Click()
{
    if (m_current < 0)
        return;
    if (keepPending() != Kept::Stored || m_current < 0)
        return;
    const StayMessages::Message& m = m_rows[m_current];
    StayMessages::Printed printed{lblPersons->text(), m_room, m.created, StayMessages::CleanText(Text1->toPlainText())};
    modPrint::SelectSectionPrinter(QString::fromLatin1(modPrint::kReports));
    StayMessages::Print(Printer(), {printed}, false, Clock::Now());
    deliverAndClose();
}

// When unload refuses, the dialog stays open.
void frmMessages::done(int r)
{
    if (!unload())
        return;
    QDialog::done(r);
}

// Runs at most once. The first refused save on closing keeps the window open with the typing. Only
// when the next attempt is refused again are the two saves' failures told apart, and the user is
// asked whether to leave the typing behind. A Held caused by a conflict rather than a failure also
// keeps the window open.
bool frmMessages::unload()
{
    if (m_unloaded)
        return true;
    bool leaveTyping = false;
    if (m_current >= 0) {
        const bool failedBefore = m_saveFailed;
        if (keepPending() == Kept::Held) {
            // Refused again (a right withdrawn stays withdrawn), the user may close without the
            // typing, but only when they say so.
            if (!failedBefore || !m_saveFailed
                || Msg::Box(u"Uw wijzigingen konden niet bewaard worden en staan nog op het scherm.\nVerdergaan zonder ze te bewaren?"_s,
                            windowTitle(), Msg::Yes | Msg::No, Msg::Warning, Msg::No)
                       != Msg::Yes)
                return false;
            leaveTyping = true;
        }
    }
    // With no row, or with typing being left behind, no message is passed, and the raw box text
    // goes to CloseStay.
    const StayMessages::Message* shown = m_current >= 0 && !leaveTyping ? &m_rows[m_current] : nullptr;
    const QString text = shown ? boxTyped(*shown) : Text1->toPlainText();
    StayMessages::Saved saved;
    run(u"Form_Unload"_s, [&] { saved = StayMessages::CloseStay(*gDB, m_resId, m_rentId, shown, text, m_own); });
    if (shown) {
        // Typing is judged by comparing the cleaned box text with the cleaned text as read, not
        // with the last stored row.
        const bool typed = StayMessages::CleanText(text) != StayMessages::CleanText(shown->read.value(u"Message"_s).toString());
        if (saved.outcome.gone && typed) {
            // Closing anyway: there is no message left to write the text into.
            Msg::Box(StayMessages::GoneMessage(StayMessages::Which(shown->created)), u"Bewaren"_s, Msg::Ok, Msg::Warning);
        } else if (!saved.outcome.conflicts.isEmpty()) {
            takeSaved(saved, StayMessages::kTypedHeld);
            return false;
        }
    }
    m_unloaded = true;
    // After closing, the main window's editor refreshes its printer icons for this reservation.
    if (auto* main = qobject_cast<frmMain*>(Global::GetMainForm()))
        if (IReservationEditor* ed = main->Editor())
            ed->SetPrinterIcons(m_resId);
    return true;
}
