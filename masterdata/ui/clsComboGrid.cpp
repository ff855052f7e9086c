/*
 * Binds a QTableView to a MasterGrid cell store and runs its editing. The store counts rows and
 * columns from 1: row 0 holds the field names, column 0 the row names, and column 1 is hidden.
 * ComboGridModel shows the store shifted by one, and ComboGridDelegate asks clsComboGrid for its
 * editors. The view's own edit triggers are off: clsComboGrid's event filter turns keys and clicks
 * into DoEdit, Tab, arrow and Delete handling. The one open editor is kept in m_editor, with its
 * cell in m_editRow and m_editCol. The Save methods finish any edit, call MasterGridSaves, reload
 * the model and report the save notes.
 */
#include "masterdata/ui/clsComboGrid.h"

#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/ui/modCampColumns.h"
#include "core/ui/modForms.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

// ---- model ----

ComboGridModel::ComboGridModel(clsComboGrid& owner, QObject* parent) : QAbstractTableModel(parent), m_owner(owner) {}

// Model row i is cells row i + 1, so the header row 0 is not counted as data.
int ComboGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_owner.m_cells.RowCount() - 1; }

int ComboGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_owner.m_cells.ColCount() - 1; }

QVariant ComboGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const MasterGrid& cells = m_owner.m_cells;
    const int r = index.row() + 1, c = index.column() + 1;
    // Tick boxes only appear on the Rooms grid, for its boolean columns; elsewhere those cells
    // show text.
    const bool tick = cells.Host() == GridHost::Rooms && cells.IsBoolColumn(c);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return tick ? QVariant() : QVariant(cells.TextMatrix(r, c));
    case Qt::CheckStateRole:
        if (tick)
            return cells.TextMatrix(r, c) == MasterGrid::kUnticked ? Qt::Unchecked : Qt::Checked;
        return {};
    case Qt::TextAlignmentRole:
        // The alignment follows the field name in header row 0.
        return int((cells.RightAligned(cells.TextMatrix(0, c)) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ComboGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return m_owner.m_captions.value(section + 1, m_owner.m_cells.TextMatrix(0, section + 1));
    return m_owner.m_cells.TextMatrix(section + 1, 0);
}

Qt::ItemFlags ComboGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every cell is editable as far as the view knows; read-only and vetoed edits are stopped in
    // DoEdit instead.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void ComboGridModel::Reset()
{
    // An empty reset makes the view read all sizes and cells again after the store has changed.
    beginResetModel();
    endResetModel();
}

void ComboGridModel::CellChanged(int row, int col)
{
    // For column 0 the index is invalid, so only the row header is refreshed.
    const QModelIndex i = index(row - 1, col - 1);
    if (i.isValid())
        emit dataChanged(i, i);
    if (col == 0)
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
}

// ---- delegate ----

ComboGridDelegate::ComboGridDelegate(clsComboGrid& owner, QObject* parent) : QStyledItemDelegate(parent), m_owner(owner) {}

QWidget* ComboGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // The view's 0-based index becomes the store's 1-based cell.
    return m_owner.makeEditor(parent, index.row() + 1, index.column() + 1);
}

// The index is ignored: the cell being edited is the one in m_editRow and m_editCol.
void ComboGridDelegate::setEditorData(QWidget* editor, const QModelIndex&) const { m_owner.loadEditor(editor); }

void ComboGridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const { m_owner.storeEditor(editor); }

void ComboGridDelegate::Close(QWidget* editor, bool write)
{
    // commitData makes the view call setModelData and so storeEditor; closing without it drops
    // what was typed.
    if (write)
        emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool ComboGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Tab goes on to the next cell the user may edit, never into a read-only or tick column.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            const int row = m_owner.m_editRow, col = m_owner.m_editCol;
            // Shift+Tab can arrive as Backtab or as Tab with Shift; both go back.
            const bool back = key == Qt::Key_Backtab || (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier);
            Close(editor, true);
            m_owner.tabFrom(row, col, !back);
            return true;
        }
        // Enter writes the editor back at once (the item views' own handling waits a turn).
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Close(editor, true);
            return true;
        }
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // Escape chooses the entry of the cell's text again and leaves the chooser open.
            if (key == Qt::Key_Escape) {
                // The match ignores case; if no entry matches, nothing is selected.
                combo->setCurrentIndex(combo->findText(m_owner.m_cells.TextMatrix(m_owner.m_editRow, m_owner.m_editCol), Qt::MatchFixedString));
                return true;
            }
        } else if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
            const int row = m_owner.m_editRow, col = m_owner.m_editCol;
            Close(editor, true);
            m_owner.moveFrom(row, col, key);
            return true;
        } else if (key == Qt::Key_Escape) {
            // Escape in a line edit closes it without writing, so the cell keeps its old text.
            Close(editor, false);
            if (m_owner.m_view)
                m_owner.m_view->setFocus();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---- grid ----

clsComboGrid::clsComboGrid(QObject* parent) : QObject(parent) {}

void clsComboGrid::attach(QTableView* grid)
{
    m_view = grid;
    m_form = grid ? grid->window() : nullptr;
    // The store is made again with a host taken from the window's objectName, so attaching also
    // empties the grid.
    m_cells = MasterGrid(m_form ? MasterGrid::HostOf(m_form->objectName()) : GridHost::Other);
    if (!grid)
        return;
    m_model = new ComboGridModel(*this, this);
    m_delegate = new ComboGridDelegate(*this, this);
    grid->setModel(m_model);
    grid->setItemDelegate(m_delegate);
    // Editors open only through DoEdit, from the filter's keys or a click.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->installEventFilter(this);
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* editor) { editorClosed(editor); });
    // A single click on a cell opens its editor.
    connect(grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            DoEdit(32);
    });
}

void clsComboGrid::InitRooms(QTableView* grid)
{
    attach(grid);
    // Rooms needs its cage-type and animal-type lists before any chooser opens.
    RefreshRooms();
}

void clsComboGrid::InitTypes(QTableView* grid) { attach(grid); }

void clsComboGrid::InitRates(QTableView* grid) { attach(grid); }

void clsComboGrid::InitAnimalTypes(QTableView* grid) { attach(grid); }

void clsComboGrid::InitAnimalRaces(QTableView* grid)
{
    attach(grid);
    try {
        m_Choices.insert(u"animaltype"_s, MasterGridSaves::ActiveAnimalTypeChoices(*gDB));
    } catch (const DbError& e) {
        // On failure the error is shown and logged and the list stays unset, so the chooser opens
        // empty.
        Global::HandleError(e.number, e.description, u"clsComboGrid"_s, u"InitAnimalRaces"_s, QString(), Global::ModeDialogAndLog);
    }
}

void clsComboGrid::RefreshRooms()
{
    try {
        m_Choices.insert(u"type"_s, MasterGridSaves::CageTypeChoices(*gDB));
        m_Choices.insert(u"animaltype"_s, MasterGridSaves::ActiveAnimalTypeChoices(*gDB));
    } catch (const DbError& e) {
        Global::HandleError(e.number, e.description, u"clsComboGrid"_s, u"RefreshRooms"_s, QString(), Global::ModeDialogAndLog);
    }
}

void clsComboGrid::FillCombo(const QString& provider)
{
    // Rate types only keep the Stardekk rates as the sd_name list; other providers add nothing.
    if (m_cells.Host() == GridHost::RateTypes) {
        if (provider == u"Stardekk"_s)
            m_Choices.insert(u"sd_name"_s, MasterGridSaves::ChannelRates(*gDB));
        return;
    }
    const ChoiceList list = MasterGridSaves::ChannelRoomTypes(*gDB, provider);
    // Only the channel manager's room types have a column; the other lists are kept for a sync.
    m_Choices.insert(provider.toLower(), list);
}

QString clsComboGrid::choiceField(int col) const
{
    QString field;
    try {
        field = m_cells.Field(col).toLower();
    } catch (const std::out_of_range&) {
        return {};
    }
    // A column gets a chooser only when its lower-case field name is a list field of the grid's
    // host.
    switch (m_cells.Host()) {
    case GridHost::Rooms:
        return field == u"type"_s || field == u"animaltype"_s ? field : QString();
    case GridHost::CageTypes:
        return field == u"stardekk"_s ? field : QString();
    case GridHost::RateTypes:
        return field == u"sd_name"_s ? field : QString();
    case GridHost::AnimalRaces:
        return field == u"animaltype"_s ? field : QString();
    default:
        return {};
    }
}

void clsComboGrid::ShowData(const QString& sql, const QString& visibleColumns, const QString& idField)
{
    if (m_editor)
        m_delegate->Close(m_editor, false);
    try {
        Recordset rs = gDB->Open(sql);
        m_cells.Fill(rs, visibleColumns, idField);
    } catch (const DbError& e) {
        // A failed read leaves an empty grid, and the error is reported together with the SQL.
        m_cells.Clear();
        Global::HandleError(e.number, e.description, u"clsComboGrid"_s, u"clsComboGrid: ShowData"_s, sql, Global::ModeDialogAndLog);
    }
    // Cleared before the reset and filled again by applyColumns.
    m_captions.clear();
    if (m_model)
        m_model->Reset();
    applyColumns();
    if (m_view && m_model && m_model->rowCount() > 0)
        SetCurrent(1, qMax(1, m_cells.ColIndex(m_cells.NameField())));
}

void clsComboGrid::applyColumns()
{
    if (!m_view)
        return;
    // Catalogue widths are in twips and are turned into pixels by this factor.
    const double tpp = modCamp::TwipsPerPixel(m_form);
    for (int c = 1; c < m_cells.ColCount(); ++c) {
        double width = -1;
        QString format;
        QString field = m_cells.TextMatrix(0, c);
        const QString caption = field.isEmpty() ? QString() : m_cells.Caption(field, modCamp::GetColumnCaption(m_form, field, width, format));
        m_captions.insert(c, caption);
        // Column 1 is always hidden, as are columns marked invisible or given width 0.
        const bool hidden = c == 1 || !m_cells.Visible(c) || width == 0;
        m_view->setColumnHidden(c - 1, hidden);
        m_fitColumns.remove(c);
        if (!hidden) {
            // The catalogue's width, but never narrower than the caption needs.
            if (width > 0) {
                // At least 500 twips, and never narrower than the header needs: 1200 twips at 15
                // twips per pixel gives 80 pixels unless the caption asks for more.
                m_view->setColumnWidth(c - 1, qMax(qRound(qMax(width, 500.0) / tpp), m_view->horizontalHeader()->sectionSizeHint(c - 1)));
            } else {
                m_view->resizeColumnToContents(c - 1);
                // Columns sized to their contents are remembered so storeEditor can widen them
                // after an edit.
                m_fitColumns.insert(c);
            }
        }
    }
    m_view->verticalHeader()->setMinimumWidth(qRound(300 / tpp));
}

void clsComboGrid::refresh()
{
    const int r = Row(), c = Col();
    if (m_model)
        m_model->Reset();
    // Keeps the current cell, with the row clamped to the last data row when rows have gone.
    SetCurrent(qMin(r, m_cells.RowCount() - 1), c);
}

void clsComboGrid::SetTextMatrix(int row, int col, const QString& text)
{
    m_cells.SetTextMatrix(row, col, text);
    if (m_model)
        m_model->CellChanged(row, col);
}

void clsComboGrid::SetText(int row, const QString& field, const QString& text)
{
    const int c = m_cells.ColIndex(field);
    // An unknown field gives a negative index and is ignored.
    if (c >= 0)
        SetTextMatrix(row, c, text);
}

int clsComboGrid::Row() const
{
    // 0 stands for no current cell.
    return m_view && m_view->currentIndex().isValid() ? m_view->currentIndex().row() + 1 : 0;
}

int clsComboGrid::Col() const
{
    return m_view && m_view->currentIndex().isValid() ? m_view->currentIndex().column() + 1 : 0;
}

void clsComboGrid::SetCurrent(int row, int col)
{
    if (!m_view || !m_model)
        return;
    const QModelIndex i = m_model->index(row - 1, col - 1);
    if (i.isValid())
        m_view->setCurrentIndex(i);
}

void clsComboGrid::AddRow(const QString& rowName)
{
    FinishEdit();
    // MasterGrid::AddRow answers the number of the new row.
    const int row = m_cells.AddRow(rowName);
    if (m_model)
        m_model->Reset();
    const int nameCol = m_cells.ColIndex(m_cells.NameField());
    SetCurrent(row, nameCol > 0 ? nameCol : 1);
    if (m_view && m_model)
        m_view->scrollTo(m_model->index(row - 1, 0), QAbstractItemView::PositionAtTop);
}

void clsComboGrid::RemoveLastRow(int row)
{
    FinishEdit();
    const int col = Col();
    m_cells.RemoveLastRow(row);
    if (m_model)
        m_model->Reset();
    // The row is kept between 1 and the last data row.
    SetCurrent(qMin(qMax(row, 1), m_cells.RowCount() - 1), qMax(col, 1));
}

void clsComboGrid::DoEdit(int keyAscii)
{
    // Set on every call, including those that end up opening no editor.
    m_cells.DataChanged = true;
    const int row = Row(), col = Col();
    if (!m_view || row < 1 || col < 1)
        return;
    // Column 1 is never edited; a pending edit is still written.
    if (col == 1) {
        FinishEdit();
        return;
    }
    bool cancel = false;
    // cancel is read back right after emit, so only a receiver that runs during the emit can veto
    // the edit.
    emit BeforeCellEdit(row, col, cancel);
    if (cancel || ReadOnly || m_cells.Host() == GridHost::Other)
        return;
    // Only one editor is open at a time: the previous one is written first.
    FinishEdit();
    m_editRow = row;
    m_editCol = col;
    // Kept for loadEditor: above 32 the typed character replaces the text, while 32 (Space, F2,
    // click) or 13 (Enter) keeps it.
    m_editKey = keyAscii;
    m_editorLoaded = false;
    m_view->edit(m_model->index(row - 1, col - 1));
    // The view selects an opened line edit's text; the caret goes after it instead, so that a
    // typed start character is kept and the existing text is extended. Reached by Tab, the text
    // is selected, so that what is typed replaces it.
    if (auto* edit = qobject_cast<QLineEdit*>(m_editor.data())) {
        edit->deselect();
        edit->setCursorPosition(edit->text().size());
        // Set only while tabFrom opens the editor.
        if (m_selectOnLoad)
            edit->selectAll();
    }
}

QWidget* clsComboGrid::makeEditor(QWidget* parent, int row, int col)
{
    m_editRow = row;
    m_editCol = col;
    const QString list = choiceField(col);
    QWidget* editor = nullptr;
    if (!list.isEmpty()) {
        auto* combo = new QComboBox(parent);
        // Cage types always use the "stardekk" list; races start on the first entry, and other
        // hosts start with nothing chosen until loadEditor matches the cell's text.
        const ChoiceList choices = m_Choices.value(m_cells.Host() == GridHost::CageTypes ? u"stardekk"_s : list);
        for (const Choice& c : choices)
            combo->addItem(c.text, c.data);
        combo->setCurrentIndex(m_cells.Host() == GridHost::AnimalRaces && combo->count() > 0 ? 0 : -1);
        editor = combo;
    } else {
        auto* edit = new QLineEdit(parent);
        const QString field = m_cells.TextMatrix(0, col);
        edit->setAlignment(m_cells.RightAligned(field) ? Qt::AlignRight : Qt::AlignLeft);
        // Digits-only fields accept whole numbers only.
        if (m_cells.DigitsOnly(field))
            modForms::InstallNumericFilter(edit, modForms::WholeNumber);
        editor = edit;
    }
    m_editor = editor;
    // Reset so that the view's first setEditorData for this editor is let through.
    m_editorLoaded = false;
    return editor;
}

void clsComboGrid::loadEditor(QWidget* editor)
{
    // The view loads an editor again when its cell changes; the first load is the user's start.
    if (m_editorLoaded && editor == m_editor)
        return;
    m_editorLoaded = true;
    const QString text = m_cells.TextMatrix(m_editRow, m_editCol);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const int match = combo->findText(text, Qt::MatchFixedString);
        if (match >= 0)
            combo->setCurrentIndex(match);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // Typing "k" on a cell holding "Hond" starts the editor with "k"; Space starts it with
        // "Hond".
        edit->setText(m_editKey > 32 ? QString(QChar(m_editKey)) : text);
        edit->deselect();
        edit->setCursorPosition(edit->text().size());
    }
}

void clsComboGrid::storeEditor(QWidget* editor)
{
    // A commit from an editor other than the current one is ignored.
    if (editor != m_editor)
        return;
    const int row = m_editRow, col = m_editCol;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // The chosen entry's data, or an invalid value when nothing is chosen, is left for
        // AfterCellEdit receivers.
        m_chosen = combo->currentIndex() >= 0 ? combo->currentData() : QVariant();
        SetTextMatrix(row, col, combo->currentText());
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        SetTextMatrix(row, col, edit->text().trimmed());
    }
    // Contents-sized columns only ever widen after an edit, never shrink.
    if (m_view && m_fitColumns.contains(col)) {
        const int before = m_view->columnWidth(col - 1);
        m_view->resizeColumnToContents(col - 1);
        if (m_view->columnWidth(col - 1) < before)
            m_view->setColumnWidth(col - 1, before);
    }
    // Cleared before the signal, so a receiver can open a new edit.
    m_editor = nullptr;
    emit AfterCellEdit(row, col);
}

void clsComboGrid::editorClosed(QWidget* editor)
{
    // An editor closed without writing is also forgotten here.
    if (editor == m_editor)
        m_editor = nullptr;
}

void clsComboGrid::FinishEdit()
{
    if (m_editor && m_delegate)
        m_delegate->Close(m_editor, true);
}

void clsComboGrid::moveFrom(int row, int col, int key)
{
    if (m_view)
        m_view->setFocus();
    int r = row, c = col;
    // The first visible column from 2 on, or 2 when every column is hidden.
    const int firstCol = [&] {
        for (int i = 2; i < m_cells.ColCount(); ++i)
            if (m_view && !m_view->isColumnHidden(i - 1))
                return i;
        return 2;
    }();
    // Left steps over hidden columns but stops at the first visible one.
    if (key == Qt::Key_Left && c > firstCol)
        do
            --c;
        while (c > firstCol && m_view && m_view->isColumnHidden(c - 1));
    else if (key == Qt::Key_Right && c < m_cells.ColCount() - 1) {
        int n = c + 1;
        while (n < m_cells.ColCount() - 1 && m_view && m_view->isColumnHidden(n - 1))
            ++n;
        // Right moves only if it finds a visible column; with only hidden columns after it, the
        // cell stays.
        if (m_view && !m_view->isColumnHidden(n - 1))
            c = n;
    } else if (key == Qt::Key_Up && r > 1)
        --r;
    else if (key == Qt::Key_Down && r < m_cells.RowCount() - 1)
        ++r;
    // Up and Down stay within rows 1 to the last data row.
    SetCurrent(r, c);
}

bool clsComboGrid::editable(int row, int col)
{
    // Column 1, hidden columns and those beyond the grid are never tabbed into; BeforeCellEdit is
    // sent for each cell tried.
    if (!m_view || ReadOnly || col < 2 || col >= m_cells.ColCount() || m_view->isColumnHidden(col - 1))
        return false;
    bool cancel = false;
    emit BeforeCellEdit(row, col, cancel);
    return !cancel;
}

void clsComboGrid::tabFrom(int row, int col, bool forward)
{
    if (m_view)
        m_view->setFocus();
    const int cols = m_cells.ColCount();
    const int rows = m_cells.RowCount();
    int r = row, c = col;
    for (;;) {
        c += forward ? 1 : -1;
        // Past the last column it goes on at column 2 of the next row, and before column 2 at the
        // last column of the row above; it stops at either end of the grid.
        if (c >= cols) {
            if (r + 1 >= rows)
                break;
            ++r;
            c = 2;
        } else if (c < 2) {
            if (r - 1 < 1)
                break;
            --r;
            c = cols - 1;
        }
        if (editable(r, c)) {
            SetCurrent(r, c);
            // Text reached by Tab is selected, so typing replaces it.
            m_selectOnLoad = true;
            DoEdit(32);
            m_selectOnLoad = false;
            return;
        }
    }
    // Nothing further to edit: the cell left stays current.
    SetCurrent(row, col);
}

bool clsComboGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Tab is left to the view.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !(key->modifiers() & Qt::ControlModifier)) {
            const int row = Row(), col = Col();
            if (row > 0 && col > 0) {
                tabFrom(row, col, key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
                return true;
            }
        }
        if (key->key() == Qt::Key_Delete) {
            const int row = Row(), col = Col();
            // Delete clears the cell and reports it like an edit; the key is consumed even when
            // the grid is read-only.
            if (!ReadOnly && row > 0 && col > 1) {
                SetTextMatrix(row, col, QString());
                emit AfterCellEdit(row, col);
            }
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // 13 opens the editor keeping the cell's text.
            DoEdit(13);
            return true;
        }
        if (key->key() == Qt::Key_Space || key->key() == Qt::Key_F2) {
            DoEdit(32);
            return true;
        }
        const QString text = key->text();
        // A printable key without Ctrl or Alt opens the editor with that character as its text.
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && text.size() == 1 && text.at(0).isPrint()) {
            DoEdit(text.at(0).unicode());
            return true;
        }
    }
    // When the view gets the focus back while an editor is open, that editor is written and
    // closed.
    if (watched == m_view && event->type() == QEvent::FocusIn && m_editor)
        FinishEdit();
    return QObject::eventFilter(watched, event);
}

QString clsComboGrid::DeleteQuestion(int row, const QList<RowMerge::Conflict>& changed) const
{
    const auto caption = [this](const QString& field) {
        const int c = m_cells.ColIndex(field);
        // The caption shown in the grid, or else the field name itself.
        return c > 0 ? m_captions.value(c, field) : field;
    };
    // The row is named by its trimmed name-field text.
    return MasterGridSaves::DeleteQuestion(m_cells, m_cells.Text(row, m_cells.NameField()).trimmed(), changed, caption, m_Choices);
}

bool clsComboGrid::told(const MasterGridSaves::SaveNotes& notes)
{
    // No notes means the save may go on as it is.
    if (notes.Empty())
        return true;
    // The save's transaction has ended: what it left as another desk stored it can be said now.
    const auto caption = [this](const QString& field) {
        const int c = m_cells.ColIndex(field);
        return c > 0 ? m_captions.value(c, field) : field;
    };
    Msg::Box(MasterGridSaves::NotesMessage(m_cells, notes, caption, m_Choices), u"Bewaren"_s, Msg::Ok, Msg::Warning);
    // Notes that hold nothing back only inform and still count as success.
    return !notes.HoldsBack();
}

bool clsComboGrid::SaveRoomData(MasterGridSaves::SaveStop* stop)
{
    // Written first, so that text still in an open editor is saved as well.
    FinishEdit();
    MasterGridSaves::SaveStop s;
    MasterGridSaves::SaveNotes notes;
    const bool ok = MasterGridSaves::SaveRoomData(*gDB, m_cells, s, &notes);
    if (stop)
        *stop = s;
    // The grid is reloaded after every save, whether it succeeded or not.
    refresh();
    if (!ok && s.reason == MasterGridSaves::SaveStop::MissingCode)
        emit MissingCode(s.row);
    // told runs first, so its notes are shown even when the save failed.
    return told(notes) && ok;
}

bool clsComboGrid::SaveTypeData()
{
    FinishEdit();
    MasterGridSaves::SaveNotes notes;
    // The save's own result is not used; only the notes decide what is answered.
    MasterGridSaves::SaveTypeData(*gDB, m_cells, &notes);
    refresh();
    return told(notes);
}

bool clsComboGrid::SaveRateData()
{
    FinishEdit();
    MasterGridSaves::SaveNotes notes;
    MasterGridSaves::SaveRateData(*gDB, m_cells, &notes);
    refresh();
    return told(notes);
}

bool clsComboGrid::SaveAnimalTypeData(MasterGridSaves::SaveStop* stop)
{
    FinishEdit();
    MasterGridSaves::SaveStop s;
    MasterGridSaves::SaveNotes notes;
    // The stop reason is passed to the caller only when it asks for it.
    const bool ok = MasterGridSaves::SaveAnimalTypeData(*gDB, m_cells, s, &notes);
    if (stop)
        *stop = s;
    refresh();
    return told(notes) && ok;
}

bool clsComboGrid::SaveAnimalRacesData(MasterGridSaves::SaveStop* stop)
{
    FinishEdit();
    MasterGridSaves::SaveStop s;
    MasterGridSaves::SaveNotes notes;
    // As for the animal types: the stop reason is passed on, the grid is reloaded, and the notes
    // are shown before the result is answered.
    const bool ok = MasterGridSaves::SaveAnimalRacesData(*gDB, m_cells, s, &notes);
    if (stop)
        *stop = s;
    refresh();
    return told(notes) && ok;
}
