// The reservation editor's extras and payments grids and the commands on its three line grids:
// the buttons beside them, their pop-up menu and their keys.
#include "reservation/ui/frmRes.h"

#include "board/ui/frmMain.h"
#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/db/RowMerge.h"
#include "core/ui/CHFGrid.h"
#include "core/ui/modCampColumns.h"
#include "core/util/Locale.h"
#include "core/util/modMath.h"
#include "reservation/LineCommands.h"
#include "reservation/LineEdits.h"
#include "core/ui/GlobalApp.h"
#include "stays/DialogResult.h"
#include "stays/ReservationCodes.h"
#include "stays/VoucherSpending.h"
#include "stays/ui/GridLines.h"
#include "stays/ui/frmGetHire.h"
#include "stays/ui/frmGetPay.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {
frmRes::RowDialogRunner& rowDialogRunner()
{
    static frmRes::RowDialogRunner runner;
    return runner;
}

// Shows a row dialog through the runner installed by SetRowDialogRunner, or modally with exec when
// no runner is set. The hire dialog and the payment dialog both pass through here, so one runner
// replaces both.
void runRowDialog(QDialog& dlg)
{
    if (rowDialogRunner())
        rowDialogRunner()(dlg);
    else
        dlg.exec();
}

// Dialogs are parented on the main window while GetMainForm returns one. Otherwise they fall back
// to the editor widget passed in.
QWidget* dialogOwner(QWidget* editor) { return Global::GetMainForm() ? Global::GetMainForm() : editor; }

// What the line edits ask of the grid component.
LineEdits::Grid gridOps(CHFGrid& g)
{
    // Every lambda captures the grid by reference, so the returned operations are only valid while
    // g lives. Callers build them for a single before-edit call and let them go.
    LineEdits::Grid o;
    // Appends a row labelled with the component's row count plus one, so three rows give the label
    // "4". It then makes the underlying grid's last row current and returns that index.
    o.addLine = [&g] {
        g.AddRow(QString::number(g.Rows() + 1));
        const int row = g.Grid().Rows() - 1;
        g.Grid().SetRow(row);
        return row;
    };
    o.removeLine = [&g](int row) {
        // A blank line taken out again is no typing: the grid keeps its mark as it was.
        const bool typed = g.DataChanged;
        g.RemoveLastRow(row);
        g.DataChanged = typed;
    };
    // Unlike addLine, this labels the row with the number it is given, not with the row count.
    o.registerLine = [&g](int row) { g.AddRow(QString::number(row)); };
    // Colours every column of the row. Stay extras get StayExtraColor; any other line gets a
    // default-constructed QColor.
    o.paintLine = [&g](int row, bool stayExtra) {
        g.Grid().SetCellBackColor(row, 0, row, g.Grid().Cols() - 1, stayExtra ? CHFGrid::StayExtraColor() : QColor());
    };
    // The row always moves. The column only moves when the field names an existing column, so an
    // unknown field leaves the current column where it was.
    o.setCurrent = [&g](int row, const QString& field) {
        g.Grid().SetRow(row);
        if (const int col = g.ColIndex(field); col >= 0)
            g.Grid().SetCol(col);
    };
    return o;
}

// Turns a column with no field, such as the -1 a failed ColIndex lookup returns, into an empty
// name. This stops std::out_of_range from escaping into the before-edit handlers.
QString fieldOf(const CHFGrid& g, int col)
{
    try {
        return g.Field(col);
    } catch (const std::out_of_range&) {
        return QString();  // no column there: nothing opens a dialog
    }
}

// Maps index 0, 1 and 2 to the rent, hire and pay grid names. Any other index also yields the pay
// grid, so callers check the range first.
QString gridName(int index)
{
    return index == 0 ? LineCommands::kRentGrid : index == 1 ? LineCommands::kHireGrid : LineCommands::kPayGrid;
}

// Several lines are selected when the selection spans more than the current line.
bool severalSelected(const CHFGrid& g)
{
    // Counts distinct rows among the selected cells. Three cells on row 2 give one row, so the
    // result is false; cells on rows 2 and 5 give two, so it is true. A grid without a view or
    // selection model counts as nothing selected.
    QTableView* v = g.View();
    if (!v || !v->selectionModel())
        return false;
    QSet<int> rows;
    for (const QModelIndex& i : v->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    return rows.size() > 1;
}
}

// Stores the runner that runRowDialog uses for every later row dialog. An empty runner brings back
// plain exec.
void frmRes::SetRowDialogRunner(RowDialogRunner runner) { rowDialogRunner() = std::move(runner); }

double frmRes::OpenBalance()
{
    // The summary page's balance, refreshed from the grids as they stand.
    ShowSummary(false);
    // txtRes[7] is the Saldo box. ShowSummaryEndTotals rewrites it inside ShowSummary, so the
    // number read here follows the grids as they stand. ShowSummary(false) does not reload the pay
    // grid.
    return modMath::NzDouble(txtRes[7]->text());
}

void frmRes::wireLineCommands()
{
    // Index 0, 1 and 2 means rent, hire and pay in each button array. This matches gridName and
    // the range checks in the click handlers.
    for (int i = 0; i < 3; ++i) {
        connect(BtnNew[i], &QPushButton::clicked, this, [this, i] { BtnNew_Click(i); });
        connect(BtnEdit[i], &QPushButton::clicked, this, [this, i] { BtnEdit_Click(i); });
        connect(BtnDelete[i], &QPushButton::clicked, this, [this, i] { BtnDelete_Click(i); });
        connect(BtnSplit[i], &QPushButton::clicked, this, [this, i] { BtnSplit_Click(i); });
        BtnNew[i]->setToolTip(u"Nieuw"_s);
        BtnEdit[i]->setToolTip(u"Wijzigen"_s);
        BtnDelete[i]->setToolTip(u"Verwijderen"_s);
    }
    BtnSplit[0]->setToolTip(u"Verplaats kamer naar nieuwe reservatie"_s);
    BtnSplit[1]->setToolTip(u"Verplaats Extra's naar Nieuwe rekening"_s);
    BtnSplit[2]->setToolTip(u"Splitsen"_s);
    // Installed after the grid component's own filter, so this one sees the keys first.
    for (QTableView* v : {HFGridRent, HFGridHire, HFGridPay})
        v->installEventFilter(this);
    // Mouse tracking makes the rent viewport send MouseMove events with no button held.
    // lineGridEvent needs these for the occupant tooltip.
    HFGridRent->viewport()->setMouseTracking(true);
}

// Filter body for the three line grids. It swallows Delete, keeps the rent grid's tooltip on the
// hovered line's occupant and turns a right press into the details menu. Every other event passes
// on unhandled.
bool frmRes::lineGridEvent(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Lines are deleted through the buttons or the menu only; Delete does nothing in the grids.
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Delete && (watched == HFGridRent || watched == HFGridHire || watched == HFGridPay))
            return true;
        return false;
    }
    if (event->type() == QEvent::MouseMove && watched == HFGridRent->viewport()) {
        // indexAt returns a view row, and the underlying grid is read one row lower. View row 0 is
        // therefore grid row 1, the same +1 offset the right-click branch uses when it moves the
        // current row.
        const QModelIndex i = HFGridRent->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        const int col = gr_Rent->ColIndex(u"NameOccupant"_s);
        // Outside a valid cell, or when the grid has no NameOccupant column, the tooltip is
        // cleared.
        HFGridRent->setToolTip(i.isValid() && col >= 0 ? gr_Rent->Grid().TextMatrix(i.row() + 1, col) : QString());
        return false;
    }
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() != Qt::RightButton)
        return false;
    // Looks for the grid whose viewport received the press. A right press on any other watched
    // object falls through to false.
    const CHFGrid* grids[3] = {gr_Rent.get(), gr_Hire.get(), gr_Pay.get()};
    for (int i = 0; i < 3; ++i) {
        CHFGrid* g = const_cast<CHFGrid*>(grids[i]);
        if (!g || !g->View() || watched != g->View()->viewport())
            continue;
        const QPoint pos = me->position().toPoint();
        // OnGrid records whether the press hit a data line. The copies in m_bOnHireGrid and
        // m_bOnPayGrid are what the hire and pay before-edit handlers read later.
        g->OnGrid = g->IsDataRowAt(pos);
        if (g == gr_Hire.get())
            m_bOnHireGrid = g->OnGrid;
        else if (g == gr_Pay.get())
            m_bOnPayGrid = g->OnGrid;
        // Only a press on a line moves the current row. A press on empty space leaves the earlier
        // line current, while the menu is built with onLine false.
        if (g->OnGrid)
            g->Grid().SetRow(g->View()->indexAt(pos).row() + 1);
        ShowDetailsPopup(gridName(i), me->globalPosition().toPoint());
        // The press is consumed so the view does not also act on it.
        return true;
    }
    return false;
}

// Fills the main window's details menu for one grid. The grid name goes in the menu's Tag
// property, and each action is shown or hidden as LineCommands::Popup decides. Nothing happens
// when there is no main window or no such menu.
void frmRes::ShowDetailsPopup(const QString& grid, const QPoint& globalPos)
{
    frmMain* m = mainWindow();
    QMenu* menu = m ? m->Menu(u"mnuDetails"_s) : nullptr;
    CHFGrid* g = grid == LineCommands::kRentGrid ? gr_Rent.get() : grid == LineCommands::kHireGrid ? gr_Hire.get() : gr_Pay.get();
    if (!menu)
        return;
    menu->setProperty("Tag", grid);
    LineCommands::PopupState s;
    s.grid = grid;
    s.onLine = g->OnGrid;
    s.exported = m_ed.m_bAccountingExported;
    s.severalSelected = severalSelected(*g);
    // Fixed header rows are left out: five grid rows with one fixed row give 4 data lines.
    s.dataLines = g->Grid().Rows() - g->Grid().FixedRows();
    if (grid == LineCommands::kPayGrid)
        s.openBalance = OpenBalance();
    if (grid == LineCommands::kRentGrid && s.onLine) {
        // Called before the loop over m_cItemsInReservation, whose RegisterdAnimalCount values
        // decide whether the stay can be deleted.
        GetAnimalCountForPolice(m_ed.m_ResID);
        const qint64 cage = modMath::NzLong(GridLines(*g).Cell(g->Grid().Row(), u"ItemID"_s));
        for (const clsItemsInReservation& item : m_ed.m_cItemsInReservation) {
            if (item.ItemID == cage) {
                // A cage can be deleted only when no animal is registered on it. A cage missing
                // from the list leaves stayDeletable at its PopupState default.
                s.stayDeletable = item.RegisterdAnimalCount == 0;
                break;
            }
        }
    }
    const LineCommands::PopupItems p = LineCommands::Popup(s);
    auto show = [m](const char* name, bool visible) {
        if (QAction* a = m->Action(QString::fromLatin1(name)))
            a->setVisible(visible);
    };
    show("mnuNewResDetails", p.newItem);
    show("mnuDeleteResDetails", p.deleteItem);
    show("mnuPrintResDetails", p.printItem);
    show("mnuMoveResDetails", p.moveRooms);
    show("mnuMoveExtra", p.moveExtras);
    // Passing nullptr clears any default action left over from an earlier popup, so the new-item
    // action is bold only when Popup asks for it.
    menu->setDefaultAction(p.newIsDefault ? m->Action(u"mnuNewResDetails"_s) : nullptr);
    m->PopupMenu(u"mnuDetails"_s, globalPos);
}

// Hands the hire cell edit to LineEdits::HireBeforeCellEdit, together with the grid adapter and a
// hook that opens frmGetHire for the reservation.
void frmRes::gr_Hire_BeforeCellEdit(int& row, int col, bool& cancel)
{
    const QString field = fieldOf(*gr_Hire, col);
    GridLines lines(*gr_Hire);
    LineEdits::HireHooks hooks;
    hooks.runDialog = [this](qint64 resId) {
        frmGetHire dlg(dialogOwner(this));
        dlg.Init(resId, 0, 0);
        runRowDialog(dlg);
    };
    // Set before the call, so a DbError thrown inside it leaves the cell edit cancelled.
    cancel = true;
    try {
        cancel = LineEdits::HireBeforeCellEdit(*gDB, lines, gridOps(*gr_Hire), row, field, m_bOnHireGrid, m_ed.m_ResID, hooks);
    } catch (const DbError& e) {
        // Clears gDialogResult so no result from the failed edit is left behind for later code.
        gDialogResult.Clear();
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmRes: gr_Hire_BeforeCellEdit"_s, Msg::Ok, Msg::Critical);
    }
    // Copied back after the call, so the grid component sees whatever value the line edit left in
    // m_bOnHireGrid.
    gr_Hire->OnGrid = m_bOnHireGrid;
}

void frmRes::gr_Pay_BeforeCellEdit(int& row, int col, bool& cancel)
{
    const QString field = fieldOf(*gr_Pay, col);
    GridLines lines(*gr_Pay);
    LineEdits::Grid ops = gridOps(*gr_Pay);
    // Payment lines are appended through AddNewPayment instead of gridOps' addLine. That method
    // also keeps DataChanged as it was before the blank line.
    ops.addLine = [this] { return AddNewPayment(); };
    LineEdits::PayHooks hooks;
    hooks.runDialog = [this](qint64 resId, qint64 payId) {
        frmGetPay dlg(dialogOwner(this));
        dlg.Init(resId, payId);
        runRowDialog(dlg);
    };
    hooks.openBalance = [this] { return OpenBalance(); };
    // After a payment is stored, the main window's schema 0 is redrawn, then this editor's
    // summary.
    hooks.afterStore = [this] {
        if (frmMain* m = mainWindow())
            m->ShowSchema(0);
        ShowSummary(false);
    };
    // report handles payments that were not stored, and notOpened handles a payment dialog that
    // could not open. Each shows its own message under this handler's name.
    hooks.report = [](const DbError& e) {
        Msg::Box(VoucherSpending::NotStoredMessage(e), u"frmRes: gr_Pay_BeforeCellEdit"_s, Msg::Ok, Msg::Critical);
    };
    hooks.notOpened = [](const DbError& e) {
        Msg::Box(modCamp::NotOpenedMessage(u"betaling"_s, e), u"frmRes: gr_Pay_BeforeCellEdit"_s, Msg::Ok, Msg::Critical);
    };
    hooks.showPay = [this] { ShowPay(); };
    cancel = true;
    try {
        cancel = LineEdits::PayBeforeCellEdit(*gDB, lines, ops, row, field, m_bOnPayGrid, m_ed.m_ResID, hooks);
    } catch (const DbError& e) {
        gDialogResult.Clear();
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmRes: gr_Pay_BeforeCellEdit"_s, Msg::Ok, Msg::Critical);
    }
    gr_Pay->OnGrid = m_bOnPayGrid;
}

int frmRes::AddNewPayment()
{
    // A blank line is no typing: the grid keeps its mark as it was.
    const bool typed = gr_Pay->DataChanged;
    gr_Pay->AddRow(QString::number(gr_Pay->Rows() + 1));
    gr_Pay->DataChanged = typed;
    // The new line is the underlying grid's last row, the index Rows() - 1.
    const int row = gr_Pay->Grid().Rows() - 1;
    gr_Pay->Grid().SetRow(row);
    return row;
}

void frmRes::NewResDetail(const QString& grid)
{
    // A reservation that is not yet stored (ID 0) gets no new line.
    if (m_ed.m_ResID == 0)
        return;
    if (grid == LineCommands::kRentGrid) {
        const bool typed = gr_Rent->DataChanged;
        // AddRentRow appends a blank row. The earlier DataChanged value is put back, so the blank
        // line alone does not count as typing.
        modCamp::AddRentRow(*gr_Rent);
        gr_Rent->DataChanged = typed;
        const int row = gr_Rent->Grid().Rows() - 1;
        GridLines lines(*gr_Rent);
        const ResHeader& h = m_ed.header();
        // An invalid header date leaves the cell empty instead of formatting it.
        lines.SetCell(row, u"DateFrom"_s, h.dateFrom.isValid() ? BeLocale::ShortDate(h.dateFrom.date()) : QString());
        lines.SetCell(row, u"DateTo"_s, h.dateTo.isValid() ? BeLocale::ShortDate(h.dateTo.date()) : QString());
        gr_Rent->Grid().SetRow(row);
        // The rent line already exists at this point, so OnGrid is true and the double-click edits
        // that row.
        gr_Rent->OnGrid = true;
        gr_Rent->m_Grid_DblClick();
    } else if (grid == LineCommands::kHireGrid) {
        // No row is added for hire or pay. Both flags are cleared, so the before-edit handler runs
        // as if the user had clicked beside the lines, with the last row current.
        m_bOnHireGrid = false;
        gr_Hire->OnGrid = false;
        gr_Hire->Grid().SetRow(gr_Hire->Grid().Rows() - 1);
        gr_Hire->m_Grid_DblClick();
    } else if (grid == LineCommands::kPayGrid) {
        m_bOnPayGrid = false;
        gr_Pay->OnGrid = false;
        gr_Pay->Grid().SetRow(gr_Pay->Grid().Rows() - 1);
        gr_Pay->m_Grid_DblClick();
    }
}

void frmRes::BtnNew_Click(int index)
{
    if (index < 0 || index > 2)
        return;
    // ShowCustomer runs before the line is added, whichever grid was chosen.
    ShowCustomer();
    NewResDetail(gridName(index));
}

void frmRes::BtnEdit_Click(int index)
{
    // An index outside 0 to 2 yields no grid, and nothing happens.
    CHFGrid* g = index == 0 ? gr_Rent.get() : index == 1 ? gr_Hire.get() : index == 2 ? gr_Pay.get() : nullptr;
    if (!g)
        return;
    // Clamps the row to the first data row. A current row of 0 with one fixed row becomes 1.
    const int row = std::max(g->Grid().Row(), g->Grid().FixedRows());
    bool cancel = false;
    if (index == 0) {
        gr_Rent->OnGrid = true;
        gr_Rent_BeforeCellEdit(row, gr_Rent->ColIndex(u"Name"_s), cancel);
    } else if (index == 1) {
        // Only lines whose trimmed HireType equals kHireTypeExtra can be edited from this button.
        // Other hire lines are ignored.
        if (GridLines(*g).Cell(row, u"HireType"_s).trimmed() != QLatin1String(kHireTypeExtra))
            return;
        m_bOnHireGrid = true;
        // Copies the row because the handler takes it by reference and may change it.
        int r = row;
        gr_Hire_BeforeCellEdit(r, gr_Hire->ColIndex(u"Art"_s), cancel);
    } else {
        m_bOnPayGrid = true;
        int r = row;
        gr_Pay_BeforeCellEdit(r, gr_Pay->ColIndex(u"Name"_s), cancel);
    }
}

void frmRes::BtnDelete_Click(int index)
{
    if (index < 0 || index > 2)
        return;
    DeleteResDetail(gridName(index));
}

void frmRes::BtnSplit_Click(int index)
{
    // Index 0 splits the reservation, index 1 moves extras through the main window's action, and
    // index 2 does nothing here.
    if (index == 0) {
        SplitReservation();
        return;
    }
    if (index != 1)
        return;
    // Row 1 is the first data line, and a non-empty ID there means it is stored.
    const bool firstStored = !GridLines(*gr_Hire).Cell(1, u"ID"_s).isEmpty();
    // Nothing happens when at most one line is selected and the first line is not stored.
    if (!severalSelected(*gr_Hire) && !firstStored)
        return;
    // The main window's item saves the editor and opens the window that moves extras.
    if (frmMain* m = mainWindow(); m && m->Action(u"mnuMoveExtra"_s))
        m->Action(u"mnuMoveExtra"_s)->trigger();
}

// Asks with the line's details, deletes through LineCommands::DeleteCallCharge, and asks again
// when another desk changed the stored extra. Afterwards the hire grid is redrawn, and a log line
// is written only when a record changed.
void frmRes::deleteCallCharge(int row)
{
    // The line as the question shows it: the delete and its log line take this copy, whatever the
    // page reads while the question is open.
    const modCamp::ShownLine line(GridLines(*gr_Hire), row);
    const QString art = line.Cell(row, u"Art"_s);
    const QString question = LineCommands::CallChargeQuestion(art, line.Cell(row, u"Date_From"_s), line.Cell(row, u"TimeFrom"_s),
                                                              line.Cell(row, u"SubTotal"_s));
    // The dialog title carries the text of column 1. Any answer other than Yes leaves everything
    // untouched.
    if (Msg::Box(question, u"Wissen: "_s + line.CellAt(row, 1), Msg::Yes | Msg::No, Msg::Warning)
        != Msg::Yes)
        return;
    bool changed = false;
    try {
        const qint64 hireId = line.Id();
        const qint64 itemId = modMath::NzLong(line.Cell(row, u"ItemID"_s));
        // The extra as the grid read it: one another desk changed since goes only when the user
        // still wants it to, and only as the question showed it.
        const QVariantMap read = modCamp::LinesOfGrid(line, modCamp::LineTable::Hires).value(hireId);
        // The first callable tries the delete with the fields shown. A non-empty list of fields
        // changed elsewhere comes back as a value, and the second callable turns it into a Yes/No
        // question that defaults to No. A false result redraws the grid and returns without a log
        // line.
        const bool answered = AsShown::Answered<QStringList>(
            [&](const QStringList& shown) -> std::optional<QStringList> {
                QStringList elsewhere;
                changed = LineCommands::DeleteCallCharge(*gDB, hireId, itemId, read, &elsewhere, shown);
                return elsewhere.isEmpty() ? std::nullopt : std::optional<QStringList>(elsewhere);
            },
            [&](const QStringList& elsewhere) {
                return Msg::Box(RowMerge::RecordDeleteQuestion(u"deze regel"_s, elsewhere), u"Wissen: "_s + art, Msg::Yes | Msg::No,
                                Msg::Warning, Msg::No)
                       == Msg::Yes;
            });
        if (!answered) {
            ShowHire();
            return;
        }
    } catch (const DbError& e) {
        // Reported under DeleteResDetail's name. The return skips the redraw and the log line.
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmRes: DeleteResDetail"_s, Msg::Ok, Msg::Critical);
        return;
    }
    // ResID is taken from the copy before ShowHire refills the grid.
    const QString resId = line.Cell(row, u"ResID"_s);
    ShowHire();
    // Logs tab-separated user, reservation and Art, only when DeleteCallCharge reported that a row
    // changed.
    if (changed)
        Global::AppLog(u"DelHire: "_s + gUser.Name() + u"\t"_s + resId + u"\t"_s + art);
}
