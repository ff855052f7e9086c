/*
 * Defines two dialogs. frmDatePeriodRoom edits a single period, with dates and (except for the
 * house closing kind) a cage. Init must run before the dialog is shown. On a refusal it reloads
 * the stored row and takes over only the fields the user left alone. frmClosedDays shows one list
 * per period kind next to a calendar. Its add, edit and delete buttons open frmDatePeriodRoom or
 * ask for confirmation, then reload that list. The range picked on the calendar is the default for
 * a new period.
 */
#include "masterdata/ui/frmClosedDays.h"

#include "core/ui/DateBox.h"
#include "core/util/Clock.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/app/Rights.h"
#include "core/app/CUser.h"
#include "masterdata/BoardRefresh.h"
#include "masterdata/modHouse.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using DatePeriods::Kind;

frmDatePeriodRoom::frmDatePeriodRoom(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDatePeriodRoom"));
    cboItemRef = new QComboBox(this);
    dtFrom = new DateBox(this);
    dtTo = new DateBox(this);
    for (QDateEdit* d : {dtFrom, dtTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    cmdButton[0] = new QPushButton(QStringLiteral("&Annuleren"), this);
    cmdButton[1] = new QPushButton(QStringLiteral("&Bewaren"), this);
    auto* g = new QGridLayout(this);
    lblItemRef = new QLabel(QStringLiteral("Kamer"), this);
    g->addWidget(lblItemRef, 0, 0);
    g->addWidget(cboItemRef, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Van"), this), 1, 0);
    g->addWidget(dtFrom, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Tot"), this), 2, 0);
    g->addWidget(dtTo, 2, 1);
    g->addWidget(cmdButton[1], 3, 0);
    g->addWidget(cmdButton[0], 3, 1);
    try {
        for (const modHouse::BoardRow& r : modHouse::BoardOrder(*gDB, false))
            cboItemRef->addItem(r.name, r.cageId);
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), QStringLiteral("Form_Load"), e.number, e.description);
    }
    // No cage is chosen at first. Save stays disabled until one is picked, except for closing
    // days.
    cboItemRef->setCurrentIndex(-1);
    connect(cboItemRef, &QComboBox::currentIndexChanged, this,
            [this] { cmdButton[1]->setEnabled(m_kind == Kind::Closed || cboItemRef->currentIndex() >= 0); });
    // followFrom keeps To from falling before From. Example: if From becomes 10/05 while To is
    // 08/05, To is set to 10/05. Finishing an edit in To runs the same check.
    connect(dtFrom, &QDateEdit::dateChanged, this, [this] { followFrom(); });
    connect(dtFrom, &QDateEdit::editingFinished, this, [this] { followFrom(); });
    connect(dtTo, &QDateEdit::editingFinished, this, [this] { followFrom(); });
    connect(cmdButton[0], &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdButton[1], &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
}

// An id of 0 (the row was not found) changes nothing. A field is replaced by the stored value only
// while it still shows what was read. Example: read From 01/03, left unchanged, now stored as
// 02/03: From shows 02/03, while a To the user changed stays. The blockers stop followFrom from
// moving To in between.
void frmDatePeriodRoom::takeStored(const DatePeriods::Row& now)
{
    if (now.id == 0)
        return;
    const QSignalBlocker blockFrom(dtFrom);
    const QSignalBlocker blockTo(dtTo);
    if (dtFrom->date() == m_read.from)
        dtFrom->setDate(now.from);
    if (dtTo->date() == m_read.to)
        dtTo->setDate(now.to);
    if (m_kind != Kind::Closed && cboItemRef->currentData().toLongLong() == m_read.cageId)
        cboItemRef->setCurrentIndex(cboItemRef->findData(now.cageId));
    // The next Store compares against the values just taken over.
    m_read = now;
}

void frmDatePeriodRoom::followFrom()
{
    if (dtTo->date() < dtFrom->date())
        dtTo->setDate(dtFrom->date());
}

void frmDatePeriodRoom::Init(const QString& DataCode, Kind kind, qint64 rowId, const QDate& DateFrom, const QDate& DateTo, qint64 ItemID,
                             const QString& FormCaption)
{
    m_DataCode = DataCode;
    m_kind = kind;
    // Only the code "EDIT" keeps the row ID. Any other code gives 0, which makes a new row.
    m_rowId = DataCode == QLatin1String("EDIT") ? rowId : 0;
    // A snapshot of the row as opened, with no cage name. Store and takeStored compare against it.
    m_read = DatePeriods::Row{m_rowId, ItemID, {}, DateFrom, DateTo};
    setWindowTitle(FormCaption);
    // The closing dates belong to the whole house: no cage to choose.
    cboItemRef->setVisible(kind != Kind::Closed);
    lblItemRef->setVisible(kind != Kind::Closed);
    // Blocking From stops followFrom from pulling the old To up to the new From before To is set.
    const QSignalBlocker block(dtFrom);
    dtFrom->setDate(DateFrom);
    dtTo->setDate(DateTo);
    // findData gives -1 when the cage is not in the combo, so nothing is selected then.
    cboItemRef->setCurrentIndex(ItemID != 0 ? cboItemRef->findData(ItemID) : -1);
    cmdButton[1]->setEnabled(kind == Kind::Closed || cboItemRef->currentIndex() >= 0);
    dtFrom->setFocus();
}

bool frmDatePeriodRoom::Save()
{
    // A closing period belongs to no cage and is stored with cage 0.
    const qint64 cage = m_kind == Kind::Closed ? 0 : cboItemRef->currentData().toLongLong();
    try {
        // An empty result means the period was stored. Any other text is the refusal to show.
        const QString refusal = DatePeriods::Store(*gDB, m_kind, m_rowId, cage, dtFrom->date(), dtTo->date(), m_read);
        if (!refusal.isEmpty()) {
            // Only an existing row can be read back. A new period keeps what the user typed.
            if (m_rowId != 0)
                takeStored(DatePeriods::Find(*gDB, m_kind, m_rowId));
            Msg::Box(refusal, QStringLiteral("Informatie controle"), Msg::Ok, Msg::Warning);
            return false;
        }
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), QStringLiteral("cmdButton_Click"), e.number, e.description);
        return true;
    }
    // Set only after a successful store.
    m_Stored = true;
    return true;
}

frmClosedDays::frmClosedDays(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClosedDays"));
    setWindowTitle(QStringLiteral("Sluitingsdagen / Actiedagen"));
    // Without the PERIODS right, every add and delete button is disabled and the handlers return
    // at once.
    m_ReadOnly = !gUser.HasRight(QLatin1String(RightCode::PERIODS));
    auto* g = new QGridLayout(this);
    // i is the Kind value of each list (0 to 2). It also picks the heading, the grid row pair and
    // the kind passed to the handlers.
    for (int i = 0; i < 3; ++i) {
        Heading[i] = new QLabel(DatePeriods::Heading(Kind(i)), this);
        DBGrid1[i] = new QTableWidget(this);
        DBGrid1[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        DBGrid1[i]->setSelectionBehavior(QAbstractItemView::SelectRows);
        DBGrid1[i]->setSelectionMode(QAbstractItemView::SingleSelection);
        cmdAdd[i] = new QPushButton(QStringLiteral("+"), this);
        cmdAdd[i]->setToolTip(QStringLiteral("Nieuw datum"));
        cmdDel[i] = new QPushButton(QStringLiteral("-"), this);
        cmdDel[i]->setToolTip(QStringLiteral("Schrap datum"));
        cmdAdd[i]->setEnabled(!m_ReadOnly);
        cmdDel[i]->setEnabled(!m_ReadOnly);
        g->addWidget(Heading[i], i * 2, 0);
        g->addWidget(cmdAdd[i], i * 2, 1);
        g->addWidget(cmdDel[i], i * 2, 2);
        g->addWidget(DBGrid1[i], i * 2 + 1, 0, 1, 3);
        connect(cmdAdd[i], &QPushButton::clicked, this, [this, i] { AddPeriod(i); });
        connect(cmdDel[i], &QPushButton::clicked, this, [this, i] { DeletePeriod(i); });
        connect(DBGrid1[i], &QTableWidget::cellDoubleClicked, this, [this, i] { EditPeriod(i); });
        // Each list is filled as soon as it has been built.
        RefreshList(i);
    }
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setSelectedDate(Clock::Today());
    // The selection starts on today. AddPeriod uses m_SelFirst and m_SelLast as the new period's
    // dates.
    m_SelFirst = m_SelLast = Clock::Today();
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        // A click with Shift stretches the selection from the day chosen before.
        if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
            // The range can only grow. Example: with 05 chosen, a Shift-click on 02 gives 02 to
            // 05, and a Shift-click on 10 after that gives 02 to 10.
            m_SelFirst = std::min(m_SelFirst, d);
            m_SelLast = std::max(m_SelLast, d);
        } else {
            m_SelFirst = m_SelLast = d;
        }
    });
    cmdClose = new QPushButton(QStringLiteral("&Sluiten"), this);
    g->addWidget(MonthView1, 0, 3, 4, 1);
    g->addWidget(cmdClose, 6, 3);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // However the window is closed, the board shows the periods as they now stand.
    connect(this, &QDialog::finished, this, [] { BoardRefresh::Repaint(); });
}

void frmClosedDays::RefreshList(int list)
{
    QTableWidget* grid = DBGrid1[list];
    // The closing-day list has no cage column, so it has 2 columns instead of 3.
    const bool cages = list != int(Kind::Closed);
    grid->clear();
    grid->setColumnCount(cages ? 3 : 2);
    grid->setHorizontalHeaderLabels(cages ? QStringList{QStringLiteral("Kamer"), QStringLiteral("Van"), QStringLiteral("Tot")}
                                          : QStringList{QStringLiteral("Van"), QStringLiteral("Tot")});
    grid->verticalHeader()->hide();
    QList<DatePeriods::Row> rows;
    try {
        rows = DatePeriods::List(*gDB, Kind(list));
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), QStringLiteral("Refresh"), e.number, e.description);
    }
    grid->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const DatePeriods::Row& row = rows.at(r);
        int c = 0;
        auto* first = new QTableWidgetItem(cages ? row.cageName : row.from.toString(QStringLiteral("dd/MM/yyyy")));
        // The first cell holds the row's id, cage, from and to dates under UserRole to UserRole+3.
        // EditPeriod and DeletePeriod read them back from there.
        first->setData(Qt::UserRole, row.id);
        first->setData(Qt::UserRole + 1, row.cageId);
        first->setData(Qt::UserRole + 2, row.from);
        first->setData(Qt::UserRole + 3, row.to);
        grid->setItem(r, c++, first);
        if (cages)
            grid->setItem(r, c++, new QTableWidgetItem(row.from.toString(QStringLiteral("dd/MM/yyyy"))));
        grid->setItem(r, c, new QTableWidgetItem(row.to.toString(QStringLiteral("dd/MM/yyyy"))));
    }
}

void frmClosedDays::runDialog(frmDatePeriodRoom& dlg)
{
    // When m_BeforeDialog is set, it runs in place of exec.
    if (m_BeforeDialog)
        m_BeforeDialog(dlg);
    else
        dlg.exec();
}

void frmClosedDays::AddPeriod(int list)
{
    if (m_ReadOnly)
        return;
    frmDatePeriodRoom dlg(this);
    // A new period gets the calendar selection as its dates and no cage. Its caption is "DAGEN"
    // for closing days and the list's heading otherwise.
    dlg.Init(QStringLiteral("NEW"), Kind(list), 0, m_SelFirst, m_SelLast, 0,
             list == int(Kind::Closed) ? QStringLiteral("DAGEN") : Heading[list]->text());
    runDialog(dlg);
    // The list is reloaded whether the dialog stored anything or was cancelled.
    RefreshList(list);
}

void frmClosedDays::EditPeriod(int list)
{
    QTableWidget* grid = DBGrid1[list];
    // The current row's first cell carries the data. With no current row, nothing happens.
    const QTableWidgetItem* item = grid->currentRow() >= 0 ? grid->item(grid->currentRow(), 0) : nullptr;
    if (m_ReadOnly || !item)
        return;
    frmDatePeriodRoom dlg(this);
    dlg.Init(QStringLiteral("EDIT"), Kind(list), item->data(Qt::UserRole).toLongLong(), item->data(Qt::UserRole + 2).toDate(),
             item->data(Qt::UserRole + 3).toDate(), item->data(Qt::UserRole + 1).toLongLong(),
             list == int(Kind::Closed) ? QStringLiteral("DAGEN") : Heading[list]->text());
    runDialog(dlg);
    RefreshList(list);
}

void frmClosedDays::DeletePeriod(int list)
{
    QTableWidget* grid = DBGrid1[list];
    const QTableWidgetItem* item = grid->currentRow() >= 0 ? grid->item(grid->currentRow(), 0) : nullptr;
    if (m_ReadOnly || !item)
        return;
    // The period as the question shows it: the delete compares with this copy, whatever the list
    // reads while the question is open.
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    const DatePeriods::Row read{id, item->data(Qt::UserRole + 1).toLongLong(), {}, item->data(Qt::UserRole + 2).toDate(),
                                item->data(Qt::UserRole + 3).toDate()};
    // The first question. Any answer but Yes leaves the period in place.
    if (Msg::Box(QStringLiteral("Mogen deze gegevens worden gewist ?"), QStringLiteral("Wissen"), Msg::Yes | Msg::No,
                 Msg::Question)
        != Msg::Yes)
        return;
    try {
        // Changed at another desk meanwhile: deleted only when the user still wants to, as the
        // question showed it.
        AsShown::FieldsAnswered(
            [&](const QList<RowMerge::Conflict>& shown) { return DatePeriods::Delete(*gDB, Kind(list), id, read, shown); },
            [](const QList<RowMerge::Conflict>& changed) {
                // Asked only for fields changed elsewhere, listing them. The default is No.
                return Msg::Box(RowMerge::DeleteQuestion(QStringLiteral("deze periode"), changed, DatePeriods::Caption), QStringLiteral("Wissen"),
                                Msg::Yes | Msg::No, Msg::Question, Msg::No)
                       == Msg::Yes;
            });
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), QStringLiteral("cmdDel_Click"), e.number, e.description);
    }
    // Reloaded after any outcome, including a database error.
    RefreshList(list);
}
