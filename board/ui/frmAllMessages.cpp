/*
 * Lists stay messages read through MessageOverview for one day or a date range, for one cage or
 * all of them, filtered by whether they were handed over, and lets the user hand one over, take it
 * back, delete it, or print a run of rows. The constructor builds the widgets, fills the cage list
 * and sets the opening choices while m_loading keeps FillGrid idle, then connects the signals and
 * fills the grid once. FillGrid keeps table rows and m_rows in the same order, so every handler
 * maps a selected row to m_rows by index. Database work goes through run, which reports a DbError
 * as this window's handler error and answers false; afterChange then reloads the list and warns
 * about what the overview reported.
 */
#include "board/ui/frmAllMessages.h"

#include "core/ui/DateBox.h"
#include "board/ui/BoardWindowParts.h"
#include "board/MainInterfaces.h"
#include "board/StayMessages.h"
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

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const QString kWindow = u"frmAllMessages"_s;
// Sizes given in twips become pixels by integer division by 15; for example the minimum height
// 5115 / 15 gives 341 pixels.
constexpr int kPixelTwips = 15;

// The executable's name without its last extension titles the message boxes.
QString programName() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }
// An invalid moment, such as the delivery time of a message not yet handed over, shows as an empty
// cell.
QString shown(const QDateTime& dt) { return dt.isValid() ? BeLocale::Locale().toString(dt, MessageOverview::kTimeFormat) : QString(); }

}  // namespace

frmAllMessages::frmAllMessages(QWidget* parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(MessageOverview::kCaption);
    resize(1000, 600);
    setMinimumHeight(5115 / kPixelTwips);

    Label1 = new ClickLabel(u"Datum van"_s, this, [this] { Label1_Click(); });
    Label1->setToolTip(u"Zet 'Datum van' op vandaag"_s);
    DTPicker1 = new DateBox(this);
    Label3 = new QLabel(u"Datum tot"_s, this);
    DTPicker2Check = new QCheckBox(this);
    DTPicker2 = new DateBox(this);
    for (QDateEdit* d : {DTPicker1, DTPicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"dd/MM/yyyy"_s);
    }
    Label2 = new QLabel(u"Kamer"_s, this);
    Combo1 = new QComboBox(this);
    // Slot 0 stays empty so that indices 1 to 3 match the three filter choices; every loop over
    // Option1 starts at 1.
    Option1[0] = nullptr;
    Option1[1] = new QRadioButton(u"Te overhandigen boodschappen"_s, this);
    Option1[2] = new QRadioButton(u"Overhandigde boodschappen"_s, this);
    Option1[3] = new QRadioButton(u"Beide"_s, this);
    Frame2 = new QGroupBox(u"Overhandigd bij afdrukken"_s, this);
    // Index 1 is "Ja", so cmdPrint_Click reads OptionConfirm[1] to decide on handing over.
    OptionConfirm[1] = new QRadioButton(u"Ja"_s, Frame2);
    OptionConfirm[0] = new QRadioButton(u"Neen"_s, Frame2);
    Frame3 = new QGroupBox(u"Adruk"_s, this);
    OptionSinglePage[1] = new QRadioButton(u"Samen op 1 blad"_s, Frame3);
    OptionSinglePage[0] = new QRadioButton(u"Individueel"_s, Frame3);
    // The grid starts with one row, matching the single blank row FillGrid keeps for an empty
    // list.
    Grid = new QTableWidget(1, ColumnCount, this);
    Grid->setHorizontalHeaderLabels({QString(), QString(), QString(), u"Tijdstip bericht"_s, u"KOOI"_s, u"Bestemmeling"_s, u"Bericht"_s,
                                     u"Overhandigd"_s, QString()});
    Grid->setWordWrap(true);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    // The id columns are filled but hidden; the handlers read the ids from m_rows instead.
    for (int c : {ColResID, ColRentID, ColItemID})
        Grid->setColumnHidden(c, true);
    Grid->setColumnWidth(ColEmpty, 250 / kPixelTwips);
    // The moments ("dd/mm/yyyy hh:nn") show whole whatever the font.
    const int stampWidth = std::max(1500 / kPixelTwips, Grid->fontMetrics().horizontalAdvance(u"00/00/0000 00:00"_s) + 16);
    Grid->setColumnWidth(ColCreated, stampWidth);
    Grid->setColumnWidth(ColPersons, 2000 / kPixelTwips);
    Grid->setColumnWidth(ColDelivered, stampWidth);
    Grid->horizontalHeader()->setSectionResizeMode(ColMessage, QHeaderView::Stretch);
    cmdDeliver = new QPushButton(u"Overhandigd"_s, this);
    cmdRevoke = new QPushButton(u"Terugnemen"_s, this);
    cmdClear = new QPushButton(u"Wissen"_s, this);
    cmdPrint = new QPushButton(u"Afdrukken"_s, this);
    cmdClose = new QPushButton(u"Sluiten"_s, this);

    auto* top = new QGridLayout;
    top->addWidget(Label1, 0, 0);
    top->addWidget(DTPicker1, 0, 1);
    top->addWidget(Label3, 0, 2);
    auto* to = new QHBoxLayout;
    to->addWidget(DTPicker2Check);
    to->addWidget(DTPicker2);
    top->addLayout(to, 0, 3);
    top->addWidget(Label2, 0, 4);
    top->addWidget(Combo1, 0, 5);
    top->setColumnStretch(6, 1);
    auto* filters = new QHBoxLayout;
    for (int i = 1; i <= 3; ++i)
        filters->addWidget(Option1[i]);
    filters->addStretch();
    auto* f2 = new QHBoxLayout(Frame2);
    f2->addWidget(OptionConfirm[1]);
    f2->addWidget(OptionConfirm[0]);
    auto* f3 = new QHBoxLayout(Frame3);
    f3->addWidget(OptionSinglePage[1]);
    f3->addWidget(OptionSinglePage[0]);
    auto* frames = new QHBoxLayout;
    frames->addWidget(Frame2);
    frames->addWidget(Frame3);
    frames->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdDeliver, cmdRevoke, cmdClear, cmdPrint})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(filters);
    all->addWidget(Grid, 1);
    all->addLayout(frames);
    all->addLayout(buttons);

    // Opening: today, one day, every cage, the messages still to hand over, printed one by one.
    Combo1->addItem(MessageOverview::kAllCages, 0);
    // If reading the cages fails, the combo keeps only the all-cages entry, whose data 0 FillGrid
    // passes as the cage id.
    run(u"Form_Load"_s, [this] {
        for (const auto& [id, name] : MessageOverview::Cages(*gDB))
            Combo1->addItem(name, id);
    });
    // The cage column is as wide as the widest cage name plus two spaces, and never narrower than
    // the padded caption " Kamer ".
    int widest = fontMetrics().horizontalAdvance(u" Kamer "_s);
    for (int i = 1; i < Combo1->count(); ++i)
        widest = std::max(widest, fontMetrics().horizontalAdvance(Combo1->itemText(i) + u"  "_s));
    Grid->setColumnWidth(ColCage, widest + 8);
    Combo1->setCurrentIndex(0);
    Option1[1]->setChecked(true);
    OptionConfirm[0]->setChecked(true);
    OptionSinglePage[0]->setChecked(true);
    // The dates are set before the signals are connected, so setting them starts no refill.
    DTPicker1->setDate(Clock::Today());
    DTPicker2->setDate(Clock::Today());
    DTPicker2->setMinimumDate(Clock::Today());
    // With the box unticked, FillGrid passes an invalid QDate as the end, so the list covers the
    // start day only.
    DTPicker2Check->setChecked(false);
    DTPicker2->setEnabled(false);

    connect(DTPicker1, &QDateEdit::dateChanged, this, [this] { DTPicker1_Change(); });
    connect(DTPicker2, &QDateEdit::dateChanged, this, [this] { DTPicker2_Change(); });
    // Ticking or unticking the box changes the range, so the grid is filled again.
    connect(DTPicker2Check, &QCheckBox::toggled, this, [this](bool on) {
        DTPicker2->setEnabled(on);
        DTPicker2_Change();
    });
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { FillGrid(); });
    for (int i = 1; i <= 3; ++i)
        connect(Option1[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                FillGrid();
        });
    // Handing over by printing prints one message a page.
    connect(OptionConfirm[1], &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OptionSinglePage[0]->setChecked(true);
    });
    connect(Grid, &QTableWidget::itemSelectionChanged, this, [this] { Grid_SelChange(); });
    connect(cmdDeliver, &QPushButton::clicked, this, [this] { cmdDeliver_Click(); });
    connect(cmdRevoke, &QPushButton::clicked, this, [this] { cmdRevoke_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    // Close rejects the dialog, which still passes through the done override.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // From here on FillGrid runs; until now its early return skipped every call.
    m_loading = false;
    FillGrid();
}

bool frmAllMessages::run(const QString& procedure, const std::function<void()>& work) { return RunHandler(kWindow, procedure, work); }

MessageOverview::Filter frmAllMessages::filter() const
{
    if (Option1[2]->isChecked())
        return MessageOverview::Filter::Delivered;
    if (Option1[3]->isChecked())
        return MessageOverview::Filter::Both;
    return MessageOverview::Filter::Pending;
}

void frmAllMessages::FillGrid()
{
    if (m_loading)
        return;
    // Pending events are handled before repainting is switched off for the rebuild.
    QCoreApplication::processEvents();
    Grid->setUpdatesEnabled(false);
    // Clearing first means a failed read leaves an empty list, one blank row and every action
    // button disabled.
    m_rows.clear();
    const QDate to = DTPicker2Check->isChecked() ? DTPicker2->date() : QDate();
    run(u"FillGrid"_s, [&] { m_rows = MessageOverview::List(*gDB, DTPicker1->date(), to, Combo1->currentData().toLongLong(), filter()); });
    Grid->clearSelection();
    Grid->clearContents();
    // An empty list keeps one empty row, as the grid always shows one below its header.
    Grid->setRowCount(std::max<int>(1, int(m_rows.size())));
    for (int r = 0; r < m_rows.size(); ++r) {
        const MessageOverview::Row& m = m_rows[r];
        // The cells follow the Column enum order, so cells[c] lands in column c.
        const QStringList cells{QString(),
                                QString::number(m.resId),
                                QString::number(m.rentId),
                                shown(m.created),
                                m.cage,
                                m.persons,
                                m.message,
                                shown(m.delivered),
                                QString::number(m.itemId)};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            Grid->setItem(r, c, item);
        }
    }
    // Enabling all buttons for a non-empty list is provisional: SelectRows then calls
    // Grid_SelChange, which narrows them to the one-row rules.
    const bool any = !m_rows.isEmpty();
    for (QPushButton* b : {cmdClear, cmdDeliver, cmdPrint, cmdRevoke})
        b->setEnabled(any);
    for (int r = 0; r < Grid->rowCount(); ++r) {
        // Each row starts at 16 pixels (240 twips); ReSizeCellHeight only ever makes it taller, so
        // the taller of the persons and message texts wins.
        Grid->setRowHeight(r, 240 / kPixelTwips);
        ReSizeCellHeight(r, ColPersons);
        ReSizeCellHeight(r, ColMessage);
    }
    if (any)
        SelectRows(0, 0);
    Grid->setUpdatesEnabled(true);
}

void frmAllMessages::ReSizeCellHeight(int row, int col)
{
    // The blank row of an empty list has no items and keeps its base height.
    const QTableWidgetItem* item = Grid->item(row, col);
    if (!item)
        return;
    const QFontMetrics fm(Grid->font());
    const int width = std::max(1, Grid->columnWidth(col) - 6);
    // Wrapped text is measured in a very tall box; e.g. a box height of 48 with a line spacing of
    // 16 gives 3 lines, so h = 3 × font height, plus 3 pixels (45 twips) for more than one line.
    const QRect box = fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, item->text());
    const int lines = std::max(1, box.height() / std::max(1, fm.lineSpacing()));
    int h = fm.height() * lines;
    if (h >= Grid->rowHeight(row)) {
        if (lines > 1)
            h += 45 / kPixelTwips;
        Grid->setRowHeight(row, h);
    }
}

void frmAllMessages::SelectRows(int first, int last)
{
    Grid->clearSelection();
    // The table's clearSelection already signals Grid_SelChange, which turns the buttons off; with
    // no rows nothing is selected.
    if (first < 0 || m_rows.isEmpty())
        return;
    // NoUpdate moves the current cell without touching the selection, and the range then selects
    // from the hidden ColResID column to the last.
    Grid->setCurrentCell(first, ColCreated, QItemSelectionModel::NoUpdate);
    Grid->setRangeSelected(QTableWidgetSelectionRange(first, ColResID, last, ColumnCount - 1), true);
    Grid->scrollToItem(Grid->item(first, ColCreated));
    Grid_SelChange();
}

QList<int> frmAllMessages::SelectedRows() const
{
    QList<int> rows;
    // Ranges can overlap and can include the blank row, so duplicates and rows beyond m_rows are
    // dropped before sorting.
    for (const QTableWidgetSelectionRange& r : Grid->selectedRanges())
        for (int i = r.topRow(); i <= r.bottomRow(); ++i)
            if (i < m_rows.size() && !rows.contains(i))
                rows << i;
    std::sort(rows.begin(), rows.end());
    return rows;
}

void frmAllMessages::Grid_SelChange()
{
    const QList<int> rows = SelectedRows();
    const bool one = rows.size() == 1;
    cmdClear->setEnabled(one);
    // The short-circuit means m_rows is indexed only when exactly one row is selected, so an empty
    // selection never reads rows.first().
    cmdDeliver->setEnabled(one && !m_rows[rows.first()].delivered.isValid());
    cmdRevoke->setEnabled(one && m_rows[rows.first()].delivered.isValid());
}

void frmAllMessages::DTPicker1_Change()
{
    const QDate from = DTPicker1->date();
    // Raising the end date signals DTPicker2_Change, which refills the grid before the refill
    // here.
    if (DTPicker2->date() < from)
        DTPicker2->setDate(from);
    DTPicker2->setMinimumDate(from);
    FillGrid();
}

void frmAllMessages::DTPicker2_Change()
{
    // When the box is unticked the end date is ignored, so no correction is needed.
    if (DTPicker2Check->isChecked() && DTPicker2->date() < DTPicker1->date())
        DTPicker2->setDate(DTPicker1->date());
    FillGrid();
}

void frmAllMessages::Label1_Click()
{
    const QDate today = Clock::Today();
    // No explicit refill: the date change signals DTPicker1_Change, and only when the date really
    // changes.
    DTPicker1->setDate(today);
    if (DTPicker2->date() < today)
        DTPicker2->setDate(today);
}

void frmAllMessages::refreshAfterChange(int firstRow)
{
    FillGrid();
    if (auto* main = qobject_cast<frmMain*>(Global::GetMainForm()))
        main->SchemaShowMove(u"CURRENT"_s, u"m"_s, QDate());
    if (!m_rows.isEmpty()) {
        // FillGrid has already selected row 0; the row at the old place is selected again, clamped
        // to the new list, e.g. firstRow 4 with three rows left selects row 2.
        const int row = std::min<int>(firstRow, int(m_rows.size()) - 1);
        SelectRows(row, row);
    }
}

void frmAllMessages::cmdDeliver_Click()
{
    const QList<int> rows = SelectedRows();
    if (rows.size() != 1)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MessageOverview::Changed changed;
    // The single selected message is handed over in the current user's name at the current moment.
    const bool ok = run(u"DeliverMessage"_s, [&] { changed = MessageOverview::Deliver(*gDB, {m_rows[rows.first()]}, gUser.Name(), Clock::Now()); });
    // The wait cursor is restored before afterChange, so any warning box shows the normal cursor.
    QApplication::restoreOverrideCursor();
    if (ok)
        afterChange(changed, rows.first());
}

void frmAllMessages::cmdRevoke_Click()
{
    const QList<int> rows = SelectedRows();
    if (rows.size() != 1)
        return;
    MessageOverview::Changed changed;
    if (run(u"cmdRevoke_Click"_s, [&] { changed = MessageOverview::Revoke(*gDB, m_rows[rows.first()]); }))
        afterChange(changed, rows.first());
}

void frmAllMessages::cmdClear_Click()
{
    const QList<int> rows = SelectedRows();
    if (rows.size() != 1)
        return;
    // The message as the question shows it: the delete compares with this copy, whatever the list
    // reads while the question is open.
    const MessageOverview::Row shown = m_rows[rows.first()];
    // No is the default button, so pressing Enter keeps the message.
    if (Msg::Box(MessageOverview::kDeleteQuestion, programName(), Msg::Yes | Msg::No, Msg::Question, Msg::No)
        != Msg::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MessageOverview::Changed changed;
    const bool ok = run(u"cmdClear_Click"_s, [&] { changed = MessageOverview::Delete(*gDB, shown); });
    QApplication::restoreOverrideCursor();
    if (ok)
        afterChange(changed, rows.first());
}

void frmAllMessages::afterChange(const MessageOverview::Changed& changed, int firstRow)
{
    // The list shows what is stored now, another desk's changes included.
    if (changed.done > 0 || !changed.told.isEmpty())
        refreshAfterChange(firstRow);
    if (!changed.told.isEmpty())
        Msg::Box(changed.told.join(u"\n\n"_s), programName(), Msg::Ok, Msg::Warning);
}

void frmAllMessages::cmdPrint_Click()
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<StayMessages::Printed> printed;
    QList<MessageOverview::Row> printedRows;
    // ContiguousSelection keeps the selection one block, so first to last covers exactly the
    // selected rows, printed in list order.
    for (int i = rows.first(); i <= rows.last(); ++i) {
        const MessageOverview::Row& r = m_rows[i];
        printed << StayMessages::Printed{r.persons, r.cage, r.created, r.message};
        printedRows << r;
    }
    // The report section's printer is chosen before Printer() is used.
    modPrint::SelectSectionPrinter(QString::fromLatin1(modPrint::kReports));
    // Printing happens whatever the hand-over choice; only the delivery below depends on "Ja".
    StayMessages::Print(Printer(), printed, OptionSinglePage[1]->isChecked(), Clock::Now());
    MessageOverview::Changed changed;
    // run is reached only when "Ja" is ticked, so with "Neen" nothing is stored and the list is
    // not reloaded.
    const bool handOver = OptionConfirm[1]->isChecked()
                          && run(u"DeliverMessage"_s, [&] { changed = MessageOverview::Deliver(*gDB, printedRows, gUser.Name(), Clock::Now()); });
    QApplication::restoreOverrideCursor();
    if (handOver)
        afterChange(changed, rows.first());
}

void frmAllMessages::done(int r)
{
    // On every close, accept or reject alike, the main window's open reservation editor refreshes
    // its printer icons for its reservation.
    if (auto* main = qobject_cast<frmMain*>(Global::GetMainForm()))
        if (IReservationEditor* ed = main->Editor())
            ed->SetPrinterIcons(ed->ResID());
    QDialog::done(r);
}
