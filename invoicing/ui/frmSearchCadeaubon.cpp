/*
 * Lists gift vouchers with filter fields, sortable columns and two modes chosen by Init: edit mode
 * shows new, edit and print, pick mode shows Overnemen, which accepts the dialog with mCBID set.
 * The fields are copied into m_filter only when a search runs; Data1Refresh reads the rows into
 * m_rows, fills the grid in the same order and selects the previous voucher again by id. Current
 * reads m_rows at the grid's current row, so a header click sorts through the query rather than
 * the widget. A voucher is made or changed through a modal frmCadeaubon, whose Store callback does
 * the write.
 */
#include "invoicing/ui/frmSearchCadeaubon.h"

#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/app/Rights.h"
#include "core/settings/MParams.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"
#include "documents/WordLetters.h"
#include "invoicing/ui/frmCadeaubon.h"
#include "stays/modDataPools.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Eight columns; their order must match the cells built in Data1Refresh, and a clicked column
// index also picks the field from Vouchers::SortFields.
const QStringList kCaptions = {u"Nummer"_s, u"Actief"_s, u"Gebruikt"_s, u"Naam"_s, u"Waarde"_s, u"Afgegeven op"_s, u"Geldig tot"_s, u"Gebruikt op"_s};
// An invalid date, such as a voucher not yet used, gives an empty cell.
QString day(const QDate& d) { return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString(); }
}

// A function-local static that starts empty, so runCard shows the card modally unless a test sets
// it.
std::function<void(frmCadeaubon&)>& frmSearchCadeaubon::CardRunner()
{
    static std::function<void(frmCadeaubon&)> runner;
    return runner;
}

std::function<bool(const QList<clsParam>&)>& frmSearchCadeaubon::LetterWriter()
{
    // By default the letter of kind Vouchers::kLetterKind is opened with the voucher's data.
    static std::function<bool(const QList<clsParam>&)> writer = [](const QList<clsParam>& data) {
        return modHotel::OpenLetterFile(0, 0, Vouchers::kLetterKind, QString(), data);
    };
    return writer;
}

frmSearchCadeaubon::frmSearchCadeaubon(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmSearchCadeaubon"_s);
    setWindowTitle(u"Cadeaubon"_s);
    resize(820, 480);
    auto* v = new QVBoxLayout(this);
    auto* search = new QHBoxLayout;
    v->addLayout(search);
    const QStringList labels = {u"Nummer"_s, u"Naam"_s};
    for (int i = 0; i < 2; ++i) {
        search->addWidget(new QLabel(labels[i], this));
        txtZoek[i] = new QLineEdit(this);
        txtZoek[i]->setObjectName(u"txtZoek_%1"_s.arg(i));
        // Enter in either field runs the filter through eventFilter.
        txtZoek[i]->installEventFilter(this);
        search->addWidget(txtZoek[i]);
    }
    txtZoek[1]->setToolTip(u"Voor het zoeken kan je gebruik maken van wildcards\nHierbij vervang je één willekeurig teken door '?'\n"
                           u"een willekeurige tekenreeks door '*'"_s);
    Check1 = new QCheckBox(u"Gebruikt"_s, this);
    ChkActive = new QCheckBox(u"Aktief"_s, this);
    for (QCheckBox* c : {Check1, ChkActive}) {
        // Three states; partially checked is the start state, which "Wis Filter " restores, and
        // CurrentFilter passes the state on unchanged.
        c->setTristate(true);
        c->setCheckState(Qt::PartiallyChecked);
        search->addWidget(c);
    }
    cmdSearch[0] = new QPushButton(u"Filter"_s, this);
    cmdSearch[1] = new QPushButton(u"Wis Filter "_s, this);
    for (int i = 0; i < 2; ++i) {
        search->addWidget(cmdSearch[i]);
        connect(cmdSearch[i], &QPushButton::clicked, this, [this, i] { cmdSearch_Click(i); });
    }

    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setColumnCount(kCaptions.size());
    DBGrid1->setHorizontalHeaderLabels(kCaptions);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Nothing is typed in the grid: Enter and a double-click edit or take over the voucher
    // instead.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->installEventFilter(this);
    v->addWidget(DBGrid1, 1);
    // The header click sorts by rereading; grid sorting is not enabled, so grid rows keep the
    // m_rows order that Current relies on.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmSearchCadeaubon::SortBy);
    connect(DBGrid1, &QTableWidget::itemSelectionChanged, this, &frmSearchCadeaubon::rowChanged);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { m_EditMode ? cmdEdit_Click() : cmdOvernemen_Click(); });

    auto* buttons = new QHBoxLayout;
    v->addLayout(buttons);
    auto button = [this, buttons](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    cmdNew = button(u"cmdNew"_s, u"Nieuw"_s);
    cmdEdit = button(u"cmdEdit"_s, u"Bewerken"_s);
    cmdPrint = button(u"cmdPrint"_s, u"Afdrukken"_s);
    buttons->addStretch(1);
    lblCount = new QLabel(this);
    buttons->addWidget(lblCount);
    buttons->addStretch(1);
    cmdOvernemen = button(u"cmdOvernemen"_s, u"Overnemen"_s);
    cmdClose = button(u"cmdClose"_s, u"Sluiten"_s);
    connect(cmdNew, &QPushButton::clicked, this, &frmSearchCadeaubon::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmSearchCadeaubon::cmdEdit_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmSearchCadeaubon::cmdPrint_Click);
    connect(cmdOvernemen, &QPushButton::clicked, this, &frmSearchCadeaubon::cmdOvernemen_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmSearchCadeaubon::cmdClose_Click);

    QSettings s;
    s.beginGroup(objectName());
    // Keys missing from the settings read as 0, which leaves the 820 by 480 size set above.
    const int w = s.value(u"Width"_s).toInt(), h = s.value(u"Height"_s).toInt();
    if (w > 0 && h > 0)
        resize(w, h);
}

void frmSearchCadeaubon::Init(const QString& searchText, bool editMode)
{
    // Marks Init as done, so showEvent does not run it a second time from properties.
    m_initDone = true;
    m_EditMode = editMode;
    txtZoek[0]->setText(searchText);
    cmdNew->setVisible(editMode);
    cmdEdit->setVisible(editMode);
    cmdPrint->setVisible(editMode);
    cmdOvernemen->setVisible(!editMode);
    // Stays disabled until Data1Refresh decides with Vouchers::CanTakeOver.
    cmdOvernemen->setEnabled(false);
    // The first search runs at once, with searchText as the number.
    cmdSearch_Click(0);
}

// Init runs once: either called by the opener before show, or here, with edit mode when the
// m_EditMode property is not set.
void frmSearchCadeaubon::showEvent(QShowEvent* event)
{
    // Opened by name from the main menu: the mode comes as properties.
    if (!m_initDone)
        Init(property("m_SearchText").toString(), property("m_EditMode").isValid() ? property("m_EditMode").toBool() : true);
    QDialog::showEvent(event);
}

Vouchers::Filter frmSearchCadeaubon::CurrentFilter() const
{
    Vouchers::Filter f;
    f.number = txtZoek[0]->text();
    f.name = txtZoek[1]->text();
    f.used = Check1->checkState();
    f.active = ChkActive->checkState();
    f.pickMode = !m_EditMode;
    return f;
}

void frmSearchCadeaubon::cmdSearch_Click(int index)
{
    if (index == 1) {
        txtZoek[0]->clear();
        txtZoek[1]->clear();
        Check1->setCheckState(Qt::PartiallyChecked);
        ChkActive->setCheckState(Qt::PartiallyChecked);
    }
    // A snapshot: text typed without pressing Filter does not change later refreshes after a sort
    // or an edit.
    m_filter = CurrentFilter();
    // "Wis Filter " is enabled only while the filter differs from the default.
    cmdSearch[1]->setEnabled(!m_filter.IsDefault());
    Data1Refresh();
}

void frmSearchCadeaubon::Data1Refresh()
{
    // The current voucher's id, read before m_rows is replaced, so moveTo can select it again.
    const qint64 keep = Current() ? Current()->id : 0;
    const QStringList fields = Vouchers::SortFields();
    try {
        m_rows = Vouchers::List(Database::Main(), m_filter, m_sortColumn >= 0 ? fields.value(m_sortColumn) : QString(), m_descending);
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), u"Data1Refresh"_s, e.number, e.description);
        // After a failed read the grid is emptied and the count shows "Géén".
        m_rows.clear();
    }
    // Clearing to 0 rows first removes every old item before the new count is set.
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        const Vouchers::Row& v = m_rows[r];
        // Only the first line of the name is shown; the number goes through Vouchers::Number6 and
        // the value through Format2Dec.
        const QStringList cells = {Vouchers::Number6(v.number), v.active ? u"Ja"_s : u"Neen"_s, v.used ? u"Ja"_s : u"Neen"_s,
                                   v.name.section(u'\n', 0, 0), modMath::Format2Dec(v.value), day(v.issueDate), day(v.dueDate), day(v.usedDate)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setData(Qt::UserRole, v.id);
            DBGrid1->setItem(r, c, item);
        }
    }
    DBGrid1->resizeColumnsToContents();
    // The indicator is shown only after a header click; with -1 the query's own order is used.
    DBGrid1->horizontalHeader()->setSortIndicatorShown(m_sortColumn >= 0);
    if (m_sortColumn >= 0)
        DBGrid1->horizontalHeader()->setSortIndicator(m_sortColumn, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    lblCount->setText((m_rows.isEmpty() ? u"Géén"_s : QString::number(m_rows.size())) + u" Records gevonden"_s);
    // Selects the kept voucher, else the first row; with no rows nothing is current.
    moveTo(keep);
    if (!m_EditMode)
        cmdOvernemen->setEnabled(Vouchers::CanTakeOver(m_filter, m_rows.size()));
    // Called directly so the print and edit buttons follow the rows just read.
    rowChanged();
}

void frmSearchCadeaubon::SortBy(int column)
{
    // Clicking the same column flips the order; a new column starts ascending. Column 3 then 3
    // gives descending, then 4 gives ascending.
    m_descending = column == m_sortColumn ? !m_descending : false;
    m_sortColumn = column;
    Data1Refresh();
}

std::optional<Vouchers::Row> frmSearchCadeaubon::Current() const
{
    const int r = DBGrid1->currentRow();
    // Covers -1 (no current row) as well as an empty list.
    if (r < 0 || r >= m_rows.size())
        return std::nullopt;
    return m_rows[r];
}

void frmSearchCadeaubon::moveTo(qint64 cbid)
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].id == cbid) {
            DBGrid1->selectRow(r);
            DBGrid1->setCurrentCell(r, 0);
            return;
        }
    // No row has the id, so the first row becomes current.
    if (!m_rows.isEmpty())
        DBGrid1->setCurrentCell(0, 0);
}

void frmSearchCadeaubon::rowChanged()
{
    const auto v = Current();
    // Print is offered only for an active, unused voucher, the same test cmdPrint_Click makes.
    cmdPrint->setEnabled(v && v->active && !v->used);
    cmdEdit->setEnabled(v.has_value());
}

bool frmSearchCadeaubon::runCard(frmCadeaubon& card)
{
    if (CardRunner())
        CardRunner()(card);
    else
        card.exec();
    // Only "OK" and "DELETE" count as done; any other action, such as a cancel, returns false.
    return card.mAction == u"OK"_s || card.mAction == u"DELETE"_s;
}

void frmSearchCadeaubon::cmdNew_Click()
{
    const bool autoNumber = Vouchers::IsAutoNumber(MParams::GetParam(u"CADEAU_AUTONUMBER"_s));
    const int months = Vouchers::ValidityMonths(MParams::GetParam(u"CADEAU_TIME"_s));
    qint64 drawn = 0;
    try {
        if (autoNumber)
            drawn = modData::GetNextNumber(Database::Main(), QString::fromLatin1(modData::kPoolVoucher), RightCode::CADEAUBON);
        frmCadeaubon card(this);
        card.ShowNew(drawn, autoNumber, Clock::Today(), months);
        qint64 id = 0;
        // Called by the card with what was typed: the issue date becomes today, an automatic
        // number replaces the card's, and id gets the new row for moveTo.
        card.Store = [&](Vouchers::Voucher v) {
            v.issueDate = Clock::Today();
            if (autoNumber)
                v.number = drawn;
            id = Vouchers::Add(Database::Main(), v);
        };
        if (!runCard(card)) {
            if (drawn)
                modData::ReturnNumber(Database::Main(), QString::fromLatin1(modData::kPoolVoucher), QString::number(drawn));
            return;
        }
        // The number is now stored, so the catch below must not put it back.
        drawn = 0;
        Data1Refresh();
        moveTo(id);
    } catch (const DbError& e) {
        if (drawn)
            modData::ReturnNumber(Database::Main(), QString::fromLatin1(modData::kPoolVoucher), QString::number(drawn));
        Global::HandlerError(objectName(), u"cmdNew_Click"_s, e.number, e.description);
    }
}

void frmSearchCadeaubon::cmdEdit_Click()
{
    const auto row = Current();
    if (!row)
        return;
    // Kept in mCBID so the same voucher is selected again after the refresh.
    mCBID = row->id;
    const bool autoNumber = Vouchers::IsAutoNumber(MParams::GetParam(u"CADEAU_AUTONUMBER"_s));
    try {
        frmCadeaubon card(this);
        const Vouchers::Voucher read = Vouchers::Read(Database::Main(), mCBID);
        card.ShowVoucher(read, autoNumber, Vouchers::ValidityMonths(MParams::GetParam(u"CADEAU_TIME"_s)));
        QString held;
        card.Store = [&](const Vouchers::Voucher& v) {
            // The number may be changed only without automatic numbering and on an unused voucher;
            // the voucher as read lets Update see changes made elsewhere, and HeldMessage gives
            // empty text when nothing was held back.
            held = Vouchers::HeldMessage(Vouchers::Update(Database::Main(), v, !autoNumber && !row->used, read));
        };
        // The list is reread even when the card is not done.
        if (!runCard(card)) {
            Data1Refresh();
            return;
        }
        if (!held.isEmpty())
            Msg::Box(held, windowTitle(), Msg::Ok, Msg::Warning);
        Data1Refresh();
        moveTo(mCBID);
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), u"cmdEdit_Click"_s, e.number, e.description);
    }
    (cmdOvernemen->isVisible() && cmdOvernemen->isEnabled() ? cmdOvernemen : cmdClose)->setFocus();
}

void frmSearchCadeaubon::cmdOvernemen_Click()
{
    // Guards the double-click and Enter paths, which reach here even while the button is disabled.
    if (m_EditMode || !cmdOvernemen->isEnabled() || !Current())
        return;
    mCBID = Current()->id;
    // The opener reads mCBID after the accepted dialog.
    accept();
}

void frmSearchCadeaubon::cmdPrint_Click()
{
    const auto row = Current();
    if (!row || !row->active || row->used)
        return;
    try {
        // The voucher is read again, so the letter uses the stored data and not the list row.
        LetterWriter()(Vouchers::LetterData(Vouchers::Read(Database::Main(), row->id)));
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), u"cmdPrint_Click"_s, e.number, e.description);
    }
}

void frmSearchCadeaubon::cmdClose_Click()
{
    QSettings s;
    s.beginGroup(objectName());
    // A minimized or maximized size is not saved, since it would come back as a normal window
    // size.
    if (!isMinimized() && !isMaximized()) {
        s.setValue(u"Width"_s, width());
        s.setValue(u"Height"_s, height());
    }
    // Close rejects, so in pick mode no voucher is taken over.
    reject();
}

bool frmSearchCadeaubon::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in a search field runs the filter and moves on; returning true keeps the key from
        // reaching the dialog.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (watched == txtZoek[0] || watched == txtZoek[1])) {
            cmdSearch_Click(0);
            focusNextChild();
            return true;
        }
        // Enter on the grid does the same as a double-click.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == DBGrid1) {
            m_EditMode ? cmdEdit_Click() : cmdOvernemen_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
