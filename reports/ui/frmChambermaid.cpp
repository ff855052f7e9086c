/*
 * A dialog for cleaning staff and their cages. The left grid lists the members read from
 * tblChambermaid. Two tick lists show the current member's cages and the unassigned cages, and the
 * arrow buttons move ticked cages between them through CleaningStaff. A change of current row
 * reloads both lists through ShowRooms, while m_loading silences the grid's signals as the grid is
 * rebuilt or a cell is rewritten. Names are edited in place and written when a cell changes;
 * commitEdit pushes a pending edit through before adding, assigning or closing. Database errors
 * are shown with the procedure's name and leave the dialog open.
 */
#include "reports/ui/frmChambermaid.h"

#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/AsShown.h"
#include "core/print/CDBGrid.h"
#include "core/print/CPrinter.h"
#include "core/print/GlobalPrinter.h"
#include "core/print/modPrint.h"
#include "core/ui/modCampColumns.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The dialog's object name, which is also the first part of every error box title, as in
// "frmChambermaid: ShowRooms".
constexpr const char* kWindow = "frmChambermaid";

// The tick of the cage under each press, seen before the list handles the press (a press on the
// tick box itself never reaches the list's own press signal).
class PressedTick : public QObject {
public:
    // The filter is parented to the list, so it is deleted with it. It watches the viewport
    // because mouse presses are delivered there, not to the list.
    explicit PressedTick(QListWidget* list) : QObject(list), m_list(list) { list->viewport()->installEventFilter(this); }
    int state = -1;  // the cage's Qt::CheckState at the press, -1 without a cage

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            const QListWidgetItem* item = m_list->itemAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            // The state is recorded on single and double presses alike, so the click handler
            // always compares with the most recent press.
            state = item ? int(item->checkState()) : -1;
        }
        // The event is passed on unchanged: the filter only observes and never consumes a press.
        return QObject::eventFilter(watched, e);
    }

private:
    QListWidget* m_list;
};

QListWidget* tickList(QWidget* parent, const QString& name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    // A click anywhere on a cage ticks it, as the boxes of the lists do. A click on the box
    // itself was already ticked by the list when the click is reported: it is left as it is.
    auto* pressed = new PressedTick(l);
    // If the tick changed between press and click, the list's own box handling already did it, so
    // the handler leaves it. An unchanged state means the click hit the name, and it is toggled
    // here. For example, a press on an unticked cage's name records 0; the state is still 0 at the
    // click, so the cage becomes ticked.
    QObject::connect(l, &QListWidget::itemClicked, l, [pressed](QListWidgetItem* item) {
        if (!item || pressed->state != int(item->checkState()))
            return;
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    return l;
}

void fill(QListWidget* list, const QList<CleaningStaff::Cage>& cages)
{
    list->clear();
    for (const CleaningStaff::Cage& c : cages) {
        auto* item = new QListWidgetItem(c.name, list);
        // The cage ID is kept under UserRole so that ticked() can read it back.
        item->setData(Qt::UserRole, c.id);
        // The item is not selectable: a click only ticks a cage and never selects it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Returns the IDs of the ticked cages in list order; it is empty when nothing is ticked.
QList<qint64> ticked(const QListWidget* list)
{
    QList<qint64> ids;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ids << list->item(i)->data(Qt::UserRole).toLongLong();
    return ids;
}
}  // namespace

frmChambermaid::frmChambermaid(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(kWindow));
    setWindowTitle(u"Kamermeisjes"_s);

    menu = new QMenuBar(this);
    mnuPrint = menu->addAction(u"Afdrukken"_s);
    mnuReset = menu->addAction(u"Reset"_s);
    mnuClose = menu->addAction(u"Sluiten"_s);
    connect(mnuPrint, &QAction::triggered, this, [this] { mnuPrint_Click(); });
    connect(mnuReset, &QAction::triggered, this, [this] { mnuReset_Click(); });
    // Closing accepts the dialog, which goes through done() and so commits the edit and trims the
    // names.
    connect(mnuClose, &QAction::triggered, this, [this] { accept(); });

    Frame1 = new QGroupBox(u"Kamermeisjes"_s, this);
    cmdAdd = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder), u"Nieuw"_s, Frame1);
    cmdAdd->setObjectName(u"cmdAdd"_s);
    cmdAdd->setToolTip(u"Nieuw Kamermeisje"_s);
    cmdDelete = new QPushButton(style()->standardIcon(QStyle::SP_TrashIcon), u"Schrappen"_s, Frame1);
    cmdDelete->setObjectName(u"cmdDelete"_s);
    cmdDelete->setToolTip(u"Schrap Kamermeisje"_s);
    DBGrid1 = new QTableWidget(0, 2, Frame1);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setHorizontalHeaderLabels({u"ID"_s, u"Naam"_s});
    // The hidden ID column is what CurrentStaff, SelectStaff and the rename read the member from.
    DBGrid1->setColumnHidden(0, true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing in a name cell starts an edit; the ID cells get no editable flag in loadStaff.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    auto* staffButtons = new QHBoxLayout;
    staffButtons->addWidget(cmdAdd);
    staffButtons->addWidget(cmdDelete);
    staffButtons->addStretch(1);
    auto* f1 = new QVBoxLayout(Frame1);
    f1->addLayout(staffButtons);
    f1->addWidget(DBGrid1, 1);

    Frame2 = new QGroupBox(u"Toegewezen kamers"_s, this);
    List1 = tickList(Frame2, u"List1"_s);
    (new QVBoxLayout(Frame2))->addWidget(List1);
    Frame3 = new QGroupBox(u"NIET toegewezen kamers"_s, this);
    List2 = tickList(Frame3, u"List2"_s);
    (new QVBoxLayout(Frame3))->addWidget(List2);

    cmdRemoveRooms = new QPushButton(style()->standardIcon(QStyle::SP_ArrowRight), QString(), this);
    cmdRemoveRooms->setObjectName(u"cmdRemoveRooms"_s);
    cmdRemoveRooms->setToolTip(u"De aangevinkte kooien niet meer toewijzen"_s);
    cmdAddRooms = new QPushButton(style()->standardIcon(QStyle::SP_ArrowLeft), QString(), this);
    cmdAddRooms->setObjectName(u"cmdAddRooms"_s);
    cmdAddRooms->setToolTip(u"De aangevinkte kooien aan dit kamermeisje toewijzen"_s);
    for (QPushButton* b : {cmdRemoveRooms, cmdAddRooms})
        b->setFixedSize(40, 40);
    auto* middle = new QVBoxLayout;
    middle->addSpacing(50);
    middle->addWidget(cmdRemoveRooms);
    middle->addWidget(cmdAddRooms);
    middle->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addWidget(Frame1, 1);
    body->addWidget(Frame2, 1);
    body->addLayout(middle);
    body->addWidget(Frame3, 1);
    auto* all = new QVBoxLayout(this);
    all->setMenuBar(menu);
    all->addLayout(body, 1);
    // Width fixed, height at least 5000 twips.
    setFixedWidth(10400 / 15);
    setMinimumHeight(5000 / 15);
    resize(10400 / 15, 6000 / 15);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdAddRooms, &QPushButton::clicked, this, [this] { cmdAddRooms_Click(); });
    connect(cmdRemoveRooms, &QPushButton::clicked, this, [this] { cmdRemoveRooms_Click(); });
    // Rebuilding the grid moves the current cell, and m_loading keeps that from reloading the cage
    // lists row by row. A move to another column of the same row reloads nothing.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (!m_loading && row != previous)
            ShowRooms();
    });
    connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { nameEdited(item); });

    try {
        // With an empty grid, keep 0 finds no member, so the first row becomes current; its cages
        // are then shown.
        loadStaff(0);
        ShowRooms();
    } catch (const DbError& e) {
        showError(e.number, e.description, u"Form_Load"_s);
    }
}

void frmChambermaid::showError(int number, const QString& description, const QString& procedure)
{
    Msg::Box(u"%1: %2"_s.arg(number).arg(description), u"%1: %2"_s.arg(QLatin1String(kWindow), procedure));
}

void frmChambermaid::commitEdit()
{
    // A name being typed is written before anything else happens.
    for (auto* editor : DBGrid1->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible()) {
            // commitData and closeEditor are protected slots of the view, so they are reached by
            // name through the meta-object. Committing first makes the text reach itemChanged
            // before the editor closes.
            QMetaObject::invokeMethod(DBGrid1, "commitData", Q_ARG(QWidget*, editor));
            QMetaObject::invokeMethod(DBGrid1, "closeEditor", Q_ARG(QWidget*, editor), Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
        }
}

void frmChambermaid::loadStaff(qint64 keep)
{
    if (!gDB)
        return;
    // keep 0 means keep the member that is current now; when that member is no longer listed, the
    // first row becomes current.
    if (keep == 0)
        keep = CurrentStaff();
    // Set while the rows are built, so that currentCellChanged and itemChanged ignore the new
    // items.
    m_loading = true;
    DBGrid1->setRowCount(0);
    Recordset rs = gDB->Open(u"SELECT ChambermaidID, Chambermaid FROM tblChambermaid ORDER BY ChambermaidID"_s);
    int keepRow = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        auto* id = new QTableWidgetItem(QString::number(rs.Long(u"ChambermaidID"_s)));
        id->setFlags(Qt::ItemIsEnabled);
        DBGrid1->setItem(row, 0, id);
        auto* name = new QTableWidgetItem(rs.Text(u"Chambermaid"_s));
        name->setData(Qt::UserRole, rs.Text(u"Chambermaid"_s));  // as read: what a rename compares with
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        DBGrid1->setItem(row, 1, name);
        if (rs.Long(u"ChambermaidID"_s) == keep)
            keepRow = row;
    }
    // setCurrentCell runs while m_loading is still true, so it shows no cages; each caller runs
    // ShowRooms itself.
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(keepRow, 1);
    m_loading = false;
}

qint64 frmChambermaid::CurrentStaff() const
{
    const int row = DBGrid1->currentRow();
    // 0 stands for no member: no current row, or a row without an ID cell.
    if (row < 0 || !DBGrid1->item(row, 0))
        return 0;
    return DBGrid1->item(row, 0)->text().toLongLong();
}

void frmChambermaid::SelectStaff(qint64 staffId)
{
    // When the ID is not listed, the current row is left as it is.
    for (int r = 0; r < DBGrid1->rowCount(); ++r)
        if (DBGrid1->item(r, 0)->text().toLongLong() == staffId) {
            DBGrid1->setCurrentCell(r, 1);
            return;
        }
}

void frmChambermaid::ShowRooms()
{
    if (!gDB)
        return;
    try {
        const qint64 staff = CurrentStaff();
        // Without a current member the assigned list is emptied; the unassigned list (member 0) is
        // loaded either way.
        if (staff != 0)
            fill(List1, CleaningStaff::Cages(*gDB, staff));
        else
            List1->clear();
        fill(List2, CleaningStaff::Cages(*gDB, 0));
    } catch (const DbError& e) {
        showError(e.number, e.description, u"ShowRooms"_s);
    }
}

void frmChambermaid::nameEdited(QTableWidgetItem* item)
{
    // Skips the ID column and any change made while loading or while the cell is being rewritten.
    if (m_loading || !item || item->column() != 1 || !gDB)
        return;
    const qint64 id = DBGrid1->item(item->row(), 0)->text().toLongLong();
    try {
        // Rename gets the typed text and the name as it was read, which it compares with; a
        // non-empty answer is a refusal to show.
        const QString refusal = CleaningStaff::Rename(*gDB, id, item->text(), item->data(Qt::UserRole).toString());
        if (!refusal.isEmpty())
            Msg::Box(refusal, u"Kamermeisjes"_s, Msg::Ok, Msg::Information);
        // The cell shows what is stored (trimmed, or the former name after a refusal).
        const QString stored = gDB->Scalar(u"SELECT Chambermaid FROM tblChambermaid WHERE ChambermaidID = :pID"_s, {{u":pID"_s, id}}).toString();
        // Rewriting the cell raises itemChanged again; m_loading makes that call return at once
        // instead of renaming a second time.
        m_loading = true;
        item->setText(stored);
        item->setData(Qt::UserRole, stored);
        m_loading = false;
    } catch (const DbError& e) {
        m_loading = false;
        showError(e.number, e.description, u"DBGrid1_AfterColUpdate"_s);
    }
}

void frmChambermaid::cmdAddRooms_Click()
{
    // A name still being typed is stored first, before the current member is read and its cages
    // are assigned.
    commitEdit();
    const qint64 staff = CurrentStaff();
    if (staff == 0 || !gDB)
        return;
    bool gone = false;
    try {
        // Moves the ticked unassigned cages (from member 0) to the current member. The call sets
        // gone when the member no longer exists and answers with the entries it skipped, for the
        // message.
        const QStringList skipped = CleaningStaff::Assign(*gDB, ticked(List2), 0, staff, &gone);
        if (!skipped.isEmpty())
            Msg::Box(CleaningStaff::SkippedMessage(skipped), u"Kamermeisjes"_s, Msg::Ok, Msg::Information);
    } catch (const DbError& e) {
        showError(e.number, e.description, u"cmdAddRooms_Click"_s);
    }
    // When the member has vanished, the grid is reloaded without keeping that row and the warning
    // follows the fresh lists.
    if (gone) {
        // The list shows the members as stored now.
        try {
            loadStaff(0);
        } catch (const DbError& e) {
            showError(e.number, e.description, u"cmdAddRooms_Click"_s);
        }
        ShowRooms();
        Msg::Box(CleaningStaff::kStaffGone, u"Kamermeisjes"_s, Msg::Ok, Msg::Warning);
        return;
    }
    SelectStaff(staff);
    ShowRooms();
}

void frmChambermaid::cmdRemoveRooms_Click()
{
    const qint64 staff = CurrentStaff();
    if (!gDB || staff == 0)
        return;
    try {
        // Moves the ticked assigned cages back to member 0, the unassigned pool.
        const QStringList skipped = CleaningStaff::Assign(*gDB, ticked(List1), staff, 0);
        if (!skipped.isEmpty())
            Msg::Box(CleaningStaff::SkippedMessage(skipped), u"Kamermeisjes"_s, Msg::Ok, Msg::Information);
    } catch (const DbError& e) {
        showError(e.number, e.description, u"cmdRemoveRooms_Click"_s);
    }
    ShowRooms();
}

void frmChambermaid::mnuReset_Click()
{
    // The lists are reloaded whether the reset ran, failed or was cancelled.
    if (Msg::Box(u"Alle toewijzingen wissen?"_s, QString(), Msg::Ok | Msg::Cancel, Msg::Question) == Msg::Ok && gDB) {
        try {
            CleaningStaff::ResetAll(*gDB);
        } catch (const DbError& e) {
            showError(e.number, e.description, u"mnuReset_Click"_s);
        }
    }
    ShowRooms();
}

void frmChambermaid::cmdAdd_Click()
{
    if (!gDB)
        return;
    commitEdit();
    // Lets the events of the closed edit run before the new member is added.
    QCoreApplication::processEvents();
    try {
        const qint64 id = CleaningStaff::AddPlaceholder(*gDB);
        // An answer of 0 adds no member; the kPlaceholderWaits message is shown instead.
        if (id == 0) {
            Msg::Box(QString::fromUtf8(CleaningStaff::kPlaceholderWaits), QString(), Msg::Ok, Msg::Information);
            return;
        }
        // The new member becomes the current row, and its name cell opens for typing.
        loadStaff(id);
        ShowRooms();
        DBGrid1->setFocus();
        if (QTableWidgetItem* item = DBGrid1->currentItem())
            DBGrid1->editItem(item);
    } catch (const DbError& e) {
        // Another desk's placeholder came in between.
        if (e.number == DbErr::DuplicateKey)
            Msg::Box(QString::fromUtf8(CleaningStaff::kPlaceholderWaits), QString(), Msg::Ok, Msg::Information);
        else
            showError(e.number, e.description, u"cmdAdd_Click"_s);
    }
}

void frmChambermaid::cmdDelete_Click()
{
    if (!gDB || DBGrid1->rowCount() == 0)
        return;
    const qint64 staff = CurrentStaff();
    if (staff == 0)
        return;
    // A non-zero CurrentStaff means the current row exists; its name cell is the one loadStaff
    // made.
    const QTableWidgetItem* item = DBGrid1->item(DBGrid1->currentRow(), 1);
    const QString name = item->text();
    // The name as the list read it, taken before the question: the delete compares with it,
    // whatever the list reads while the question is open.
    const QString read = item->data(Qt::UserRole).toString();
    if (Msg::Box(name + u"\nWeet u zeker dat dit mag gewist worden ?"_s, u"Wissen"_s, Msg::Yes | Msg::No | Msg::Cancel,
                 Msg::Warning)
        != Msg::Yes)
        return;
    try {
        // Renamed at another desk meanwhile: deleted only when the user still wants to, as the
        // question showed it.
        QString refusal;
        // The first callback runs the delete with the name it is given and returns the conflicts
        // the delete reports. The second asks with a Yes/No box that has No as its default, and
        // answers true only on Yes.
        AsShown::TextAnswered(
            read,
            [&](const std::optional<QString>& asShown) {
                RowMerge::Outcome o;
                refusal = CleaningStaff::Delete(*gDB, staff, asShown, &o.conflicts);
                return o;
            },
            [](const QList<RowMerge::Conflict>& changed) {
                return Msg::Box(RowMerge::DeleteQuestion(u"dit kamermeisje"_s, changed, [](const QString&) { return u"Naam"_s; }), u"Wissen"_s,
                                Msg::Yes | Msg::No, Msg::Warning, Msg::No)
                       == Msg::Yes;
            });
        if (!refusal.isEmpty())
            Msg::Box(refusal, u"Kamermeisjes"_s, Msg::Ok, Msg::Critical);
        // After a delete, keep 0 looks up the deleted member, finds no row and lands on the first;
        // after a refusal, the same member stays current.
        loadStaff(refusal.isEmpty() ? 0 : staff);
    } catch (const DbError& e) {
        showError(e.number, e.description, u"cmdDelete_Click"_s);
    }
    ShowRooms();
}

void frmChambermaid::mnuPrint_Click()
{
    if (!gDB)
        return;
    try {
        CDBGrid sheet;
        sheet.grs = CleaningStaff::AllocationSheet(*gDB);
        const QFontMetrics fm(font());
        const double twips = modCamp::TwipsPerPixel(this);
        // Width in twips of the text padded with two spaces, and never below 1.
        const auto widthOf = [&](const QString& text) { return std::max(1.0, fm.horizontalAdvance(u"  "_s + text) * twips); };
        // All columns after the first share one width, that of the widest value or heading among
        // them; the first column is only as wide as its heading.
        double w = 1;
        for (sheet.grs.MoveFirst(); !sheet.grs.IsEOF(); sheet.grs.MoveNext())
            for (int c = 1; c < sheet.grs.FieldCount(); ++c)
                w = std::max(w, widthOf(sheet.grs.Value(c).toString()));
        for (int c = 1; c < sheet.grs.FieldCount(); ++c)
            w = std::max(w, widthOf(sheet.grs.FieldName(c)));
        for (int c = 0; c < sheet.grs.FieldCount(); ++c) {
            CDBGrid::Column col;
            col.caption = sheet.grs.FieldName(c);
            col.dataField = col.caption;
            col.width = int(c == 0 ? widthOf(col.caption) : w);
            // The first column prints as a number and the rest as text.
            col.kind = c == 0 ? CDBGrid::Column::Number : CDBGrid::Column::Text;
            sheet.Columns << col;
        }
        // Rewinds the recordset after the measuring pass so the print starts at the first row.
        sheet.grs.MoveFirst();
        sheet.SetTitle(u"Kamermeisjes : Kamertoewijzing"_s);
        sheet.Grdlines = true;
        modPrint::SelectSectionPrinter(QString::fromLatin1(modPrint::kReports));
        CPrinter& printer = Printer();
        sheet.CalcOrientation(printer);
        Global::InitPrinterPage(sheet.Orientation());
        sheet.PrintGrid(printer, 1);
        printer.EndDoc();
    } catch (const DbError& e) {
        showError(e.number, e.description, u"mnuPrint_Click"_s);
    }
}

void frmChambermaid::done(int result)
{
    // Every way of closing (the menu, accept, Escape) ends here, so a typed name is written and
    // the names are trimmed first.
    commitEdit();
    if (gDB) {
        try {
            // A trim error is shown, but the dialog still closes.
            CleaningStaff::TrimNames(*gDB);
        } catch (const DbError& e) {
            showError(e.number, e.description, u"Form_Unload"_s);
        }
    }
    QDialog::done(result);
}
