/*
 * KeyedListModel shows a KeyedList as a flat table: it formats the values per column, tints cells
 * that hold kept typed text, and sends edits to a writer callback keyed by the row's key.
 * frmFilterList builds one labelled search box per SearchBox, a filter and a clear button, and a
 * tab bar over stacked pages whose first page holds the grid. Filtering, clearing and header
 * clicks all end in RefreshList. RefreshList re-reads the list, keeps the column widths and the
 * current row by key, and then calls the refresh and row hooks. Leaving goes through TakeOver
 * (choose a row) or CloseWindow. BeforeLeave can stop either, and both store the column widths in
 * twips and the window size. The m_closing flag keeps reject and closeEvent from asking a second
 * time.
 */
#include "core/ui/frmFilterList.h"

#include "core/app/Global.h"
#include "core/ui/CHFGrid.h"
#include "core/ui/clsToolTip.h"
#include "core/ui/WindowPlace.h"
#include "core/ui/modCampColumns.h"

#include <QApplication>
#include <QBrush>
#include <QMouseEvent>
#include <algorithm>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The tooltip attached to every search box.
const QString kWildcardTip = u"Voor het zoeken kan je gebruik maken van wildcards\n"
                             u"Hierbij vervang je één willekeurig teken door '?'\n"
                             u"een willekeurige tekenreeks door '*'"_s;
// The smallest restored column width, in twips. A stored 300 is raised to 500; at 15 twips per
// pixel that is 33 pixels.
constexpr int kMinColumnTwips = 500;
// How many times the usual width a column may get from its texts.
constexpr int kWidestFitColumns = 3;
// The rows measured for it: about a screen of them.
constexpr int kFitRows = 40;
// Typing not stored shows on a pale yellow ground, as in the other grids of the program.
const QColor kTypedColour(255, 255, 192);
}

// ---------------------------------------------------------------------------------------------
// KeyedListModel

KeyedListModel::KeyedListModel(KeyedList& list, QObject* parent) : QAbstractTableModel(parent), m_list(list) {}

// A flat table: the children of any valid index have no rows and no columns.
int KeyedListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_list.Count(); }

int KeyedListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_list.ColumnCount(); }

QVariant KeyedListModel::data(const QModelIndex& index, int role) const
{
    // The tint is checked before the role filter, because BackgroundRole would otherwise return
    // nothing.
    if (index.isValid() && role == Qt::BackgroundRole && Typed(index.row(), index.column()))
        return QBrush(kTypedColour);
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Text typed but not stored is shown and edited in place of the list's value until setData
    // removes it.
    if (Typed(index.row(), index.column()))
        return m_typed.value({m_list.Key(index.row()), index.column()});
    try {
        const QVariant v = m_list.Value(index.row(), index.column());
        // Columns without a set format get an empty format string from value().
        return CHFGrid::FormatVariant(v, m_formats.value(index.column()));
    } catch (const DbError& e) {
        // A page that cannot be read shows empty cells; the next refresh tries again.
        Global::LogDbError(e, u"KeyedListModel: data"_s);
        return {};
    }
}

QVariant KeyedListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString caption = m_captions.value(section);
    // Without a caption, the header shows the field name, as long as the column exists in the
    // list.
    return caption.isEmpty() && section < m_list.ColumnCount() ? m_list.Columns()[section].field : caption;
}

Qt::ItemFlags KeyedListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A cell is editable only when editing is on, a writer is set and its column is not marked
    // read-only.
    if (m_editable && writer && !m_readOnly.contains(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool KeyedListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Goes through flags again, so the writer is never called for a read-only column.
    if (!index.isValid() || role != Qt::EditRole || !writer || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const qint64 key = m_list.Key(index.row());
    // A row whose key is 0 cannot be written; KeepTyped refuses key 0 in the same way.
    if (key == 0)
        return false;
    // The kept typed text is dropped before the write, whether the write succeeds or not. The list
    // then forgets the key and the whole row is signalled as changed, so views read it again.
    m_typed.remove({key, index.column()});
    const bool written = writer(key, m_list.Columns()[index.column()].field, value);
    m_list.Forget(key);
    RowChanged(index.row());
    return written;
}

void KeyedListModel::SetCaption(int column, const QString& caption)
{
    m_captions.insert(column, caption);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// Emits no signal; the format applies from the next read of a cell.
void KeyedListModel::SetFormat(int column, const QString& format) { m_formats.insert(column, format); }

// An empty reset: views ask again for counts and cells after the list has changed underneath.
void KeyedListModel::Reset()
{
    beginResetModel();
    endResetModel();
}

// Typed text is kept by row key and column, not by row number, so it stays with its row through
// sorting and refreshing.
void KeyedListModel::KeepTyped(qint64 key, int column, const QVariant& typed)
{
    if (key != 0 && column >= 0)
        m_typed.insert({key, column}, typed);
}

bool KeyedListModel::Typed(int row, int column) const
{
    // The isEmpty test skips the key lookup for each cell when nothing is kept.
    return !m_typed.isEmpty() && m_typed.contains({m_list.Key(row), column});
}

void KeyedListModel::RowChanged(int row)
{
    // Out-of-range rows are ignored; a changed row repaints from column 0 to the last column.
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// ---------------------------------------------------------------------------------------------
// frmFilterList

frmFilterList::frmFilterList(const QString& name, const QString& caption, std::unique_ptr<KeyedList> list,
                             const QList<SearchBox>& boxes, QWidget* parent)
    : QDialog(parent), m_list(std::move(list)), m_boxes(boxes)
{
    setObjectName(name);
    setWindowTitle(caption);
    setSizeGripEnabled(true);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(u"Picture1"_s);
    Picture1->setAutoFillBackground(true);
    auto* band = new QGridLayout(Picture1);
    auto* tips = new clsToolTip(this);
    tips->Create(this);
    tips->SetMaxTipWidth(240);
    tips->SetDelayTime(clsToolTip::DelayAutoPop, 20000);
    // Each SearchBox gets a label in row 0 and a box in row 1 of the same column. The tag
    // property, set only on these boxes, is how eventFilter recognises a search box.
    for (int i = 0; i < boxes.size(); ++i) {
        auto* box = new QLineEdit(Picture1);
        box->setObjectName(u"txtZoek_%1"_s.arg(i));
        box->setProperty("tag", boxes[i].name);
        box->installEventFilter(this);
        tips->AddTool(box, kWildcardTip);
        band->addWidget(new QLabel(boxes[i].label, Picture1), 0, i);
        band->addWidget(box, 1, i);
        txtZoek.push_back(box);
    }
    cmdSearch[0] = new QPushButton(u"Filter"_s, Picture1);
    cmdSearch[0]->setObjectName(u"cmdSearch_0"_s);
    cmdSearch[1] = new QPushButton(u"Wis Filter "_s, Picture1);
    cmdSearch[1]->setObjectName(u"cmdSearch_1"_s);
    // Clearing stays disabled until Filter reports that some filter is set.
    cmdSearch[1]->setEnabled(false);
    // The two buttons take the columns just after the last box: with 3 boxes, columns 3 and 4.
    band->addWidget(cmdSearch[0], 1, static_cast<int>(boxes.size()));
    band->addWidget(cmdSearch[1], 1, static_cast<int>(boxes.size()) + 1);
    connect(cmdSearch[0], &QPushButton::clicked, this, [this] { Filter(); });
    connect(cmdSearch[1], &QPushButton::clicked, this, [this] { ClearFilter(); });

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(u"TabStrip1"_s);
    TabStrip1->installEventFilter(this);
    pages = new QStackedWidget(this);

    PicGrid = new QWidget(pages);
    PicGrid->setObjectName(u"PicGrid"_s);
    DBGrid1 = new QTableView(PicGrid);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    // The model holds a reference to the list owned by m_list.
    m_model = new KeyedListModel(*m_list, this);
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing or a click on the selected cell starts an edit; F2 does not, because eventFilter
    // takes F2 for the tabs.
    DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);  // rows are not resized
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    // Column -1 shows no sort arrow until the list is sorted.
    DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->installEventFilter(this);
    // The viewport receives the mouse events, so double-clicks are caught there.
    DBGrid1->viewport()->installEventFilter(this);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { HeaderClick(c); });
    // Moving to another column of the same row does not count as a row change.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now, const QModelIndex& before) {
        if (now.row() == before.row())
            return;
        CurrentRowChanged();
    });
    lblRecordCount = new QLabel(PicGrid);
    lblRecordCount->setObjectName(u"lblRecordCount"_s);
    auto* gridLayout = new QVBoxLayout(PicGrid);
    gridLayout->addWidget(DBGrid1, 1);
    auto* under = new QHBoxLayout;
    listButtons = new QHBoxLayout;
    under->addLayout(listButtons);
    under->addStretch(1);
    under->addWidget(lblRecordCount);
    gridLayout->addLayout(under);
    // The grid page is always the first page, index 0, reached with F2.
    AddPage(u"Lijst"_s, u"Lijst [F2]"_s, PicGrid);
    // The tab bar has changed its tab by the time this runs (a click, a key): the page follows,
    // or the bar goes back when the page it leaves refuses.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int i) {
        // Skips the case where the page already shows this key; SelectTab also sets the bar with
        // its signals blocked.
        if (i >= 0 && i < m_pageKeys.size() && m_pageKeys[i] != SelectedTabKey())
            SelectTab(m_pageKeys[i]);
    });

    cmdClose = new QPushButton(u"&Sluiten"_s, this);
    cmdClose->setObjectName(u"cmdClose"_s);
    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseWindow(); });

    auto* main = new QVBoxLayout(this);
    main->addWidget(Picture1);
    main->addWidget(TabStrip1);
    main->addWidget(pages, 1);
    auto* bottom = new QHBoxLayout;
    bottomButtons = new QHBoxLayout;
    bottom->addLayout(bottomButtons);
    bottom->addStretch(1);
    bottom->addWidget(cmdClose);
    main->addLayout(bottom);
    resize(900, 560);
}

frmFilterList::~frmFilterList() = default;

void frmFilterList::SetEditMode(bool manage)
{
    m_manage = manage;
}

// One term per box in order, pairing its text with its expressions; this relies on txtZoek and
// m_boxes having the same order and size.
QList<KeyedList::Term> frmFilterList::terms() const
{
    QList<KeyedList::Term> out;
    for (size_t i = 0; i < txtZoek.size(); ++i)
        out.append({txtZoek[i]->text(), m_boxes[static_cast<int>(i)].exprs});
    return out;
}

bool frmFilterList::Filter()
{
    // The base filter hook runs first. Clearing is enabled when either filter is set, for example
    // with empty boxes but an active base filter.
    const bool base = FilterBase(false);
    const bool set = m_list->SetFilter(terms()) || base;
    cmdSearch[1]->setEnabled(set);
    RefreshList();
    // A waiting key is used by one refresh only.
    m_waitingKey = 0;
    return set;
}

void frmFilterList::ClearFilter()
{
    FilterBase(true);
    cmdSearch[1]->setEnabled(false);
    for (QLineEdit* box : txtZoek)
        box->clear();
    m_list->ClearFilter();
    RefreshList();
    m_waitingKey = 0;
}

void frmFilterList::RefreshList()
{
    // A key set as m_waitingKey takes precedence over the current row when choosing where to stand
    // afterwards.
    const qint64 keep = m_waitingKey != 0 ? m_waitingKey : CurrentKey();
    const int column = std::max(0, DBGrid1->currentIndex().column());
    try {
        m_list->Refresh();
    } catch (const DbError& e) {
        // On a read error the grid is emptied and the count cleared, and no hooks run.
        m_model->Reset();
        lblRecordCount->clear();
        ShowError(u"Data1Refresh"_s, e.number, e.description);
        return;
    }
    {
        // One row change after the refresh, not one for the reset and one for the placing; the
        // columns keep their widths and which are hidden.
        const QSignalBlocker block(DBGrid1->selectionModel());
        // A model reset loses the column sizes, so they are saved before it and restored after it.
        QList<int> widths;
        QList<bool> hidden;
        for (int c = 0; c < m_model->columnCount(); ++c) {
            widths << DBGrid1->columnWidth(c);
            hidden << DBGrid1->isColumnHidden(c);
        }
        m_model->Reset();
        for (int c = 0; c < widths.size(); ++c) {
            DBGrid1->setColumnHidden(c, hidden[c]);
            if (!hidden[c])
                DBGrid1->setColumnWidth(c, widths[c]);
        }
    }
    // The key waited for is looked for in every row; the row current before only among the
    // first rows read, so a refresh never reads every key just to stay where it was.
    int row = m_waitingKey != 0 ? m_list->RowOf(keep) : m_list->LoadedRowOf(keep);
    // When the key is no longer found, the first row becomes current; an empty list keeps no
    // current row.
    if (row < 0 && m_list->Count() > 0)
        row = 0;
    if (row >= 0) {
        // Blocked here as well; CurrentRowChanged is called once, explicitly, at the end.
        const QSignalBlocker block(DBGrid1->selectionModel());
        DBGrid1->setCurrentIndex(m_model->index(row, column));
        DBGrid1->scrollTo(m_model->index(row, column));
    }
    showSortIndicator();
    UpdateCount();
    ListRefreshed();
    CurrentRowChanged();
}

void frmFilterList::UpdateCount() { lblRecordCount->setText(CountText()); }

QString frmFilterList::CountText() const
{
    const int n = m_list->Count();
    // The number of rows, or a word for none when the count is 0.
    return (n > 0 ? QString::number(n) : u"Géén"_s) + u" Records gevonden"_s;
}

void frmFilterList::HeaderClick(int column)
{
    // The list keeps the sort state. The refresh re-reads the rows, and showSortIndicator shows
    // the list's column and direction.
    m_list->SortBy(column);
    RefreshList();
}

void frmFilterList::showSortIndicator()
{
    QHeaderView* h = DBGrid1->horizontalHeader();
    // A negative sort column hides the arrow.
    if (m_list->SortColumn() < 0)
        h->setSortIndicator(-1, Qt::AscendingOrder);
    else
        h->setSortIndicator(m_list->SortColumn(), m_list->SortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

int frmFilterList::CurrentRow() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

qint64 frmFilterList::CurrentKey() const { return m_list->Key(CurrentRow()); }

void frmFilterList::SetCurrentRow(int row)
{
    // Any row out of range, including -1, clears the current cell.
    if (row < 0 || row >= m_list->Count()) {
        DBGrid1->setCurrentIndex(QModelIndex());
        return;
    }
    // The current column is kept; with no current cell, column 0 is used.
    const int column = std::max(0, DBGrid1->currentIndex().column());
    DBGrid1->setCurrentIndex(m_model->index(row, column));
    DBGrid1->scrollTo(m_model->index(row, column));
}

bool frmFilterList::SetCurrentKey(qint64 key)
{
    // RowOf searches every row, so the key is found even beyond the rows loaded so far.
    const int row = m_list->RowOf(key);
    if (row < 0)
        return false;
    SetCurrentRow(row);
    return true;
}

QVariant frmFilterList::CurrentValue(const QString& field)
{
    const int row = CurrentRow();
    if (row < 0)
        return {};
    try {
        return m_list->Value(row, field);
    } catch (const DbError& e) {
        Global::LogDbError(e, objectName() + u": CurrentValue"_s);
        return {};
    }
}

void frmFilterList::AddPage(const QString& key, const QString& caption, QWidget* page)
{
    // Pages are added only here, so the stack index, the tab index and m_pageKeys stay aligned.
    page->setParent(pages);
    pages->addWidget(page);
    TabStrip1->addTab(caption);
    m_pageKeys << key;
}

// value() gives an empty key when no page is current.
QString frmFilterList::SelectedTabKey() const { return m_pageKeys.value(pages->currentIndex()); }

bool frmFilterList::SelectTab(const QString& key)
{
    const int i = static_cast<int>(m_pageKeys.indexOf(key));
    if (i < 0)
        return false;
    const QString from = SelectedTabKey();
    auto showTab = [this](int index) {
        const QSignalBlocker block(TabStrip1);
        TabStrip1->setCurrentIndex(index);
    };
    // TabChanging may refuse. The bar is then set back to the page still shown, with its signals
    // blocked so currentChanged does not start another change.
    if (from != key && !TabChanging(from, key)) {
        showTab(static_cast<int>(m_pageKeys.indexOf(from)));
        return false;
    }
    pages->setCurrentIndex(i);
    showTab(i);
    TabChanged(key);
    // Choosing the tab already shown still runs TabChanged but returns false.
    return from != key;
}

void frmFilterList::TakeOver(qint64 key)
{
    // BeforeLeave can veto; the chosen key is then not stored.
    if (!BeforeLeave())
        return;
    m_gID = key;
    // The key is kept both as a member and as a property, so callers can read it after exec.
    setProperty("m_gID", key);
    SaveLayout();
    // m_closing around accept and done lets reject and closeEvent close without asking BeforeLeave
    // again or saving the layout twice.
    m_closing = true;
    accept();
    m_closing = false;
}

void frmFilterList::CloseWindow()
{
    if (!BeforeLeave())
        return;
    // Only this path calls Closing; TakeOver does not.
    Closing();
    SaveLayout();
    m_closing = true;
    done(QDialog::Rejected);
    m_closing = false;
}

void frmFilterList::reject()
{
    // Escape closes a chooser; a register in management mode is left with "Sluiten".
    if (m_closing)
        QDialog::reject();
    else if (!m_manage)
        CloseWindow();
}

void frmFilterList::closeEvent(QCloseEvent* e)
{
    // A close from the title bar asks BeforeLeave and saves the layout, unless a close is already
    // under way or the window is hidden.
    if (!m_closing && isVisible()) {
        if (!BeforeLeave()) {
            e->ignore();
            return;
        }
        SaveLayout();
    }
    m_closing = true;
    QDialog::closeEvent(e);
    m_closing = false;
}

void frmFilterList::RowDoubleClicked(int row)
{
    // In management mode a double-click does not take over the row.
    if (!m_manage)
        TakeOver(m_list->Key(row));
}

void frmFilterList::FormatGrid(const QStringList& alwaysHidden)
{
    QHeaderView* h = DBGrid1->horizontalHeader();
    for (int c = 0; c < m_list->ColumnCount(); ++c) {
        const QString field = m_list->Columns()[c].field;
        double width = -1;
        QString format;
        // A column never shown needs no caption (and no message for a field without one).
        const bool neverShown = alwaysHidden.contains(field, Qt::CaseInsensitive);
        // GetColumnCaption fills in the width and the format. Width stays -1 when the column is
        // not given one, which keeps it visible.
        const QString caption = neverShown ? field : modCamp::GetColumnCaption(this, field, width, format);
        m_model->SetCaption(c, caption);
        m_model->SetFormat(c, format);
        // A width of 0 hides the column. Hidden columns get a fixed resize mode, so they cannot be
        // dragged open.
        const bool hidden = width == 0 || neverShown;
        DBGrid1->setColumnHidden(c, hidden);
        h->setSectionResizeMode(c, hidden ? QHeaderView::Fixed : QHeaderView::Interactive);
    }
}

void frmFilterList::RestoreLayout()
{
    const double tpp = modCamp::TwipsPerPixel(this);
    QSettings s;
    s.beginGroup(objectName() + u"_DBGrid1"_s);
    for (int c = 0; c < m_list->ColumnCount(); ++c) {
        if (DBGrid1->isColumnHidden(c))
            continue;
        // Widths are stored under the caption, so a renamed caption starts again with a fitted
        // width. The default "non" fails toInt, and the column is then fitted.
        const QString stored = s.value(u"col_"_s + m_model->Caption(c), u"non"_s).toString();
        bool ok = false;
        const int twips = stored.toInt(&ok);
        if (ok)
            DBGrid1->setColumnWidth(c, static_cast<int>(std::max(kMinColumnTwips, twips) / tpp));
        else
            fitColumn(c);
    }
    s.endGroup();
    // The window place is restored only when m_keepsPlace is set; height and width always are.
    WindowPlace::Restore(*this, objectName(), WindowPlace::Height | WindowPlace::Width | (m_keepsPlace ? WindowPlace::Place : 0));
}

void frmFilterList::fitColumn(int c)
{
    // A column the user never sized is as wide as its caption and the texts of its first rows (a
    // long list is not read for it), at least the usual width and at most a few times that.
    const int usual = DBGrid1->horizontalHeader()->defaultSectionSize();
    // The section size hint covers the caption.
    int wanted = DBGrid1->horizontalHeader()->sectionSizeHint(c);
    // rowAt(0) is -1 for an empty grid, so the first row becomes 0.
    const int first = std::max(0, DBGrid1->rowAt(0));
    // At most 41 rows are measured, from the first visible row on. With no rows, last is -1 and
    // the loop is skipped.
    const int last = std::min(m_model->rowCount() - 1, first + kFitRows);
    for (int r = first; r <= last; ++r)
        wanted = std::max(wanted, modCamp::CellWidth(DBGrid1->font(), m_model->index(r, c).data().toString()));
    // With a usual width of 100, a wanted width of 450 gives 300 and one of 60 gives 100.
    DBGrid1->setColumnWidth(c, std::clamp(wanted, usual, kWidestFitColumns * usual));
}

void frmFilterList::SaveLayout()
{
    const double tpp = modCamp::TwipsPerPixel(this);
    QSettings s;
    s.beginGroup(objectName() + u"_DBGrid1"_s);
    for (int c = 0; c < m_list->ColumnCount(); ++c)
        if (!DBGrid1->isColumnHidden(c))
            s.setValue(u"col_"_s + m_model->Caption(c), static_cast<int>(DBGrid1->columnWidth(c) * tpp));
    s.endGroup();
    WindowPlace::Save(*this, objectName(), WindowPlace::Height | WindowPlace::Width | (m_keepsPlace ? WindowPlace::Place : 0));
}

void frmFilterList::ShowError(const QString& step, int number, const QString& description) const
{
    Global::HandlerError(objectName(), step, number, description);
}

void frmFilterList::Form_Activate()
{
    // A set skip flag consumes exactly one activation.
    if (m_skipActivation) {
        m_skipActivation = false;
        return;
    }
    Activated();
    // The layout is restored only on the first activation, after Activated has run.
    if (!m_activated)
        RestoreLayout();
    m_activated = true;
}

void frmFilterList::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Form_Load runs once, before the first activation.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    if (!m_activated)
        Form_Activate();
}

bool frmFilterList::event(QEvent* e)
{
    // A message or question of this window takes the activation away for a moment; coming back
    // from it is no new activation (the list would be read again under the user's hands).
    if (e->type() == QEvent::WindowDeactivate) {
        QWidget* other = QApplication::activeWindow();
        // Records whether the window that took the activation is a message box or an input dialog.
        m_backFromMessage = qobject_cast<QMessageBox*>(other) || qobject_cast<QInputDialog*>(other);
    }
    // The first activation comes with the first showing, which already ran the activation.
    if (e->type() == QEvent::WindowActivate && m_activated) {
        // The first WindowActivate is skipped because showEvent already ran the activation. Coming
        // back from a message resets the flag without re-activating.
        if (m_firstActivationSeen && !m_backFromMessage)
            Form_Activate();
        m_firstActivationSeen = true;
        m_backFromMessage = false;
    }
    return QDialog::event(e);
}

void frmFilterList::keyPressEvent(QKeyEvent* e)
{
    // F2, F5 and F6 pick pages 0, 1 and 2, but only pages that exist and only without modifiers.
    const int i = e->key() == Qt::Key_F2 ? 0 : e->key() == Qt::Key_F5 ? 1 : e->key() == Qt::Key_F6 ? 2 : -1;
    if (i >= 0 && i < m_pageKeys.size() && e->modifiers() == Qt::NoModifier) {
        SelectTab(m_pageKeys[i]);
        return;
    }
    // Enter does not press a default button: each box and page says what Enter does.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    // All other keys go to QDialog, Escape included, and Escape ends in reject.
    QDialog::keyPressEvent(e);
}

bool frmFilterList::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // F2, F5 and F6 choose the tabs everywhere, also in the grid (where F2 would edit).
        if ((k->key() == Qt::Key_F2 || k->key() == Qt::Key_F5 || k->key() == Qt::Key_F6) && k->modifiers() == Qt::NoModifier) {
            keyPressEvent(k);
            return true;
        }
        // Only the search boxes carry the tag, so Enter filters there; Enter in the grid is
        // handled below.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && watched->property("tag").isValid()) {
            Filter();
            return true;
        }
        // Down from a search box enters the list; Enter in the list takes its row, as a
        // double-click does.
        if (k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier && watched->property("tag").isValid() && m_model->rowCount() > 0) {
            // Switches back to the list page first, so the grid that gets focus is visible.
            if (TabStrip1->currentIndex() != 0 && !m_pageKeys.isEmpty())
                SelectTab(m_pageKeys[0]);
            DBGrid1->setFocus(Qt::TabFocusReason);
            if (!DBGrid1->currentIndex().isValid()) {
                // Starts on the first visible column, or on the last column when every column is
                // hidden.
                int col = 0;
                while (col < m_model->columnCount() - 1 && DBGrid1->isColumnHidden(col))
                    ++col;
                DBGrid1->setCurrentIndex(m_model->index(0, col));
            }
            return true;
        }
        if (watched == DBGrid1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && DBGrid1->currentIndex().isValid()) {
            RowDoubleClicked(DBGrid1->currentIndex().row());
            return true;
        }
    }
    if (watched == DBGrid1->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex at = DBGrid1->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        if (at.isValid())
            DBGrid1->setCurrentIndex(at);
        // A double-click on empty space uses the current row.
        RowDoubleClicked(at.isValid() ? at.row() : CurrentRow());
        return true;
    }
    return QDialog::eventFilter(watched, e);
}
