/*
 * Keeps a QTableWidget in step with one database table. Load fills one row per record plus an
 * empty last row; each cell keeps its value as read under kTableGridRead, and column 0 keeps the
 * record ID under Qt::UserRole. Edits made in a cell arrive through itemChanged in Edit, which
 * marks the cell typed and paints it. Leaving the row, SaveRow or SaveAll then writes only the
 * marked editable cells in a write transaction, as an insert or through RowMerge against the read
 * values. m_loading is raised around every change the code makes to an item so that OnChanged
 * ignores it, and m_saving keeps a save from starting inside another.
 */
#include "core/ui/TableGrid.h"

#include "core/app/CUser.h"

#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/db/RowMerge.h"
#include "core/db/Schema.h"
#include "core/app/MessageService.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>

namespace {
// Typing not stored yet shows on a pale yellow ground, as in the other grids of the program.
const QColor kTypedColour(255, 255, 192);
// kWhat names the row in the held-back message that RowMerge::HeldMessage builds; kKept is
// appended to every refusal shown by SaveRow.
const QString kWhat = QStringLiteral("deze rij");
const QString kKept = QStringLiteral("\n\nWat u typte, staat nog op het scherm (gemarkeerd); verlaat u de rij of sluit u het venster, dan wordt het opnieuw bewaard.");
}

// Grid column c is m_columns[c] everywhere below, because the headers are set in list order. The
// event filter is what handles Enter and Escape.
TableGrid::TableGrid(QTableWidget* grid, QString table, QList<Column> columns, QObject* parent)
    : QObject(parent), m_grid(grid), m_table(std::move(table)), m_columns(std::move(columns))
{
    m_grid->setColumnCount(m_columns.size());
    QStringList captions;
    for (const Column& c : m_columns)
        captions << c.caption;
    m_grid->setHorizontalHeaderLabels(captions);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // itemChanged also fires for changes made by code (text, data, background), which is why every
    // such change raises m_loading first.
    connect(m_grid, &QTableWidget::itemChanged, this, &TableGrid::OnChanged);
    connect(m_grid, &QTableWidget::currentCellChanged, this, &TableGrid::OnCurrentChanged);
    m_grid->installEventFilter(this);
}

void TableGrid::Load(const QString& sql, const Params& params)
{
    m_sql = sql;
    m_params = params;
    // While raised, the setItem calls below cannot reach Edit through itemChanged and mark freshly
    // read cells as typed.
    m_loading = true;
    // Taken before setRowCount(0), which drops the current cell.
    const int row0 = m_grid->currentRow();
    const int col0 = m_grid->currentColumn();
    m_grid->setRowCount(0);
    if (gDB) {
        Recordset rs = gDB->Open(sql, params);
        int row = 0;
        // The row count is set in advance from RecordCount, and the loop fills rows 0 to N-1 in
        // place.
        m_grid->setRowCount(rs.RecordCount());
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext(), ++row) {
            for (int c = 0; c < m_columns.size(); ++c) {
                auto* item = new QTableWidgetItem(rs.Text(m_columns[c].field));
                item->setData(kTableGridRead, rs.Value(m_columns[c].field));  // as read: what a change compares with
                if (!m_columns[c].editable)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                m_grid->setItem(row, c, item);
            }
            // The ID is read from the "ID" field whatever the columns are; RowId and every save
            // depend on it.
            m_grid->item(row, 0)->setData(Qt::UserRole, rs.Long(QStringLiteral("ID")));
        }
        // Only with a database is the empty last row added; without one the grid has no rows and
        // RowCount answers 0.
        AddEmptyRow();
    }
    // A reload keeps the cursor where the user had it.
    if (row0 >= 0 && m_grid->rowCount() > 0)
        m_grid->setCurrentCell(qMin(row0, m_grid->rowCount() - 1), qMax(col0, 0));
    // Example for the cursor kept above: on row 7 before a reload that yields 5 records (6 rows),
    // the cursor lands on row qMin(7, 5) = 5, the empty row; a column of -1 becomes 0.
    m_loading = false;
}

void TableGrid::AddEmptyRow()
{
    // The previous flag is restored rather than cleared, because Load and Edit call this while
    // m_loading may already be raised. Cells get no UserRole, so RowId reads 0 here.
    const bool was = m_loading;
    m_loading = true;
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    for (int c = 0; c < m_columns.size(); ++c) {
        auto* item = new QTableWidgetItem;
        if (!m_columns[c].editable)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        m_grid->setItem(row, c, item);
    }
    m_loading = was;
}

int TableGrid::RowCount() const
{
    // One is subtracted for the empty last row; qMax keeps the answer at 0 for a grid with no
    // rows.
    return qMax(0, m_grid->rowCount() - 1);
}

qint64 TableGrid::RowId(int row) const
{
    const QTableWidgetItem* item = m_grid->item(row, 0);
    // A missing cell or a missing UserRole gives 0, which the rest of the class reads as a row
    // with no record: new, or the empty last one.
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

QString TableGrid::Text(int row, int column) const
{
    const QTableWidgetItem* item = m_grid->item(row, column);
    return item ? item->text() : QString();
}

bool TableGrid::RowTyped(int row) const
{
    // A row outside the grid, such as currentRow() of -1, has no items and answers false.
    for (int c = 0; c < m_columns.size(); ++c)
        if (const QTableWidgetItem* item = m_grid->item(row, c); item && item->data(kTableGridTyped).toBool())
            return true;
    return false;
}

bool TableGrid::HasTyping() const
{
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (RowTyped(r))
            return true;
    return false;
}

void TableGrid::Mark(int row, int column, bool typed)
{
    QTableWidgetItem* item = m_grid->item(row, column);
    if (!item)
        return;
    const bool was = m_loading;
    m_loading = true;
    // Unmarking stores an invalid QVariant, which toBool reads as false in RowTyped and in the
    // save code.
    item->setData(kTableGridTyped, typed ? QVariant(true) : QVariant());
    item->setBackground(typed ? QBrush(kTypedColour) : QBrush());
    m_loading = was;
}

void TableGrid::OnChanged(QTableWidgetItem* item)
{
    // Once m_loading is excluded, only edits finished in a cell editor get here.
    if (!m_loading)
        Edit(item->row(), item->column(), item->text());
}

void TableGrid::Edit(int row, int column, const QString& typed)
{
    // Calls from code obey the same limits as the editor: out-of-range cells and read-only columns
    // are ignored.
    if (row < 0 || row >= m_grid->rowCount() || column < 0 || column >= m_columns.size() || !m_columns[column].editable)
        return;
    QTableWidgetItem* item = m_grid->item(row, column);
    if (!item)
        return;
    // With a transform that upper-cases, typing "abc" shows "ABC". Writing it back under m_loading
    // keeps the new text from entering Edit again.
    const QString value = transform ? transform(column, typed) : typed;
    const bool was = m_loading;
    m_loading = true;
    item->setText(value);
    m_loading = was;
    Mark(row, column, true);
    // Typing in the last row makes it a new row: another empty row waits under it.
    if (row == m_grid->rowCount() - 1 && RowId(row) == 0)
        AddEmptyRow();
}

void TableGrid::RevertRow(int row)
{
    const bool was = m_loading;
    m_loading = true;
    // Only marked cells are reset. A fresh row has no read values, so its cells are blanked
    // instead.
    const bool fresh = RowId(row) == 0;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (QTableWidgetItem* item = m_grid->item(row, c); item && item->data(kTableGridTyped).toBool()) {
            item->setText(fresh ? QString() : item->data(kTableGridRead).toString());
            Mark(row, c, false);
        }
    }
    // A new row abandoned goes, unless it is the last, empty one.
    if (fresh && row < m_grid->rowCount() - 1)
        m_grid->removeRow(row);
    m_loading = was;
}

void TableGrid::Stored(int row, qint64 id)
{
    const bool was = m_loading;
    // A typed cell's text becomes its read value, with empty text stored as null, the same mapping
    // SaveRow writes. Every cell is then unmarked.
    m_loading = true;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (QTableWidgetItem* item = m_grid->item(row, c)) {
            if (item->data(kTableGridTyped).toBool())
                item->setData(kTableGridRead, item->text().isEmpty() ? QVariant() : QVariant(item->text()));
            Mark(row, c, false);
        }
    }
    // The ID in UserRole makes the row a stored one, so Edit no longer adds an empty row under it.
    // m_columns.value(0) yields an empty Column when there are no columns.
    if (QTableWidgetItem* key = m_grid->item(row, 0)) {
        key->setData(Qt::UserRole, id);
        if (m_columns.value(0).field.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0) {
            key->setText(QString::number(id));
            key->setData(kTableGridRead, id);
        }
    }
    m_loading = was;
}

bool TableGrid::SaveRow(int row)
{
    // Nothing to write counts as success; so does a call made while another save is running.
    if (row < 0 || row >= m_grid->rowCount() || !RowTyped(row) || m_saving)
        return true;
    m_saving = true;
    const qint64 id = RowId(row);
    Params typed;
    QVariantMap read;
    // typed holds field and value pairs (empty text as null) for the marked editable cells only;
    // read holds what each of those cells was when loaded, and RowMerge compares with it.
    for (int c = 0; c < m_columns.size(); ++c) {
        const QTableWidgetItem* item = m_grid->item(row, c);
        if (!item || !m_columns[c].editable || !item->data(kTableGridTyped).toBool())
            continue;
        const QString text = item->text();
        typed.append({m_columns[c].field, text.isEmpty() ? QVariant() : QVariant(text)});
        read.insert(m_columns[c].field, item->data(kTableGridRead));
    }
    // Maps a field to its column caption, in any case, for the held-back message; a field with no
    // column keeps its own name.
    const auto caption = [this](const QString& field) {
        for (const Column& c : m_columns)
            if (c.field.compare(field, Qt::CaseInsensitive) == 0)
                return c.caption;
        return field;
    };
    bool saved = false;
    try {
        Database& db = Database::Main();
        // Commit is called only on the paths that write: a refusal or a blank new row returns
        // without it.
        TransGuard guard(db, true);
        // The right is asked inside the transaction, so a right withdrawn meanwhile stops the
        // write.
        if (right)
            WriteRight::Require(db, {right});
        if (id == 0) {
            bool blank = true;
            QVariantMap values;
            for (const auto& [field, value] : typed) {
                values.insert(field, value);
                // Example: typed {Name: "  "} trims to empty, so the row is blank; RevertRow then
                // blanks it, and removes it unless it is the last row.
                blank = blank && value.toString().trimmed().isEmpty();
            }
            if (blank) {
                // Nothing typed but blanks: nothing to add.
                m_saving = false;
                RevertRow(row);
                return true;
            }
            if (const QString refusal = check ? check(db, 0, values) : QString(); !refusal.isEmpty()) {
                Msg::Box(refusal + kKept, QStringLiteral("Informatie controle"), Msg::Ok, Msg::Warning);
            } else {
                const qint64 newId = db.Insert(m_table, typed);
                guard.Commit();
                Stored(row, newId);
                saved = true;
            }
        } else {
            // Reads the record as it is stored now, by ID, for the merge below.
            RowMerge::Stored stored(db, m_table, QStringLiteral("ID = :pID"), {{QStringLiteral(":pID"), id}});
            RowMerge::Rules rules;
            if (check)
                rules.check = [&](const QVariantMap& asStored) { return check(db, id, asStored); };
            const RowMerge::Outcome o = RowMerge::Update(db, stored, id, typed, read, rules);
            guard.Commit();
            // The record is gone, so the row is removed and its typing is dropped.
            if (o.gone) {
                Msg::Box(QStringLiteral("Deze rij werd intussen op een andere werkpost gewist; er werd niets bewaard en niets opnieuw aangemaakt."),
                         QString(), Msg::Ok, Msg::Warning);
                m_grid->removeRow(row);
            } else if (!o.broken.isEmpty()) {
                Msg::Box(o.broken + kKept, QStringLiteral("Informatie controle"), Msg::Ok, Msg::Warning);
            } else if (!o.conflicts.isEmpty()) {
                // What is stored now is what the next save compares with: typed again, it is written.
                for (const RowMerge::Conflict& c : o.conflicts)
                    for (int col = 0; col < m_columns.size(); ++col)
                        if (m_columns[col].field.compare(c.field, Qt::CaseInsensitive) == 0)
                            if (QTableWidgetItem* item = m_grid->item(row, col))
                                item->setData(kTableGridRead, c.stored);
                Msg::Box(RowMerge::HeldMessage(kWhat, o.conflicts, caption), QString(), Msg::Ok, Msg::Warning);
            } else {
                Stored(row, id);
                saved = true;
            }
        }
    } catch (const DbError& e) {
        // A database error leaves the cells marked and saved false, so the row can be saved again
        // later.
        Global::HandlerError(windowName, QStringLiteral("DBGrid_BeforeUpdate"), e.number,
                             e.description + QStringLiteral("\nWat u typte, staat nog op het scherm (gemarkeerd)."));
    }
    m_saving = false;
    return saved;
}

bool TableGrid::SaveAll()
{
    bool all = true;
    // A failure does not stop the loop; every typed row gets its try, and the answer is false if
    // any save fails.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (RowTyped(r) && !SaveRow(r))
            all = false;
    return all;
}

void TableGrid::OnCurrentChanged(int row, int, int previousRow, int)
{
    // Moving between columns of one row does not save; nor do the cursor moves that Load makes.
    if (m_loading || previousRow < 0 || previousRow == row || !RowTyped(previousRow))
        return;
    SaveRow(previousRow);
}

void TableGrid::MoveNext()
{
    // Example with three columns and column 1 read-only: from (2,0) the cursor goes to (2,2), and
    // from (2,2) it wraps to (3,0). At the last cell of the last row it stays put. A current row
    // of -1 counts as row 0.
    int row = qMax(0, m_grid->currentRow());
    int column = m_grid->currentColumn();
    do {
        if (++column >= m_columns.size()) {
            column = 0;
            if (row + 1 >= m_grid->rowCount())
                return;
            ++row;
        }
    } while (!m_columns[column].editable);
    m_grid->setCurrentCell(row, column);
}

bool TableGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_grid && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // A cell's editor has the focus while a cell is typed in.
        const QWidget* focus = QApplication::focusWidget();
        // The cell editor is a child of the grid, so a focus widget below the grid that is not the
        // grid itself means a cell is being edited.
        const bool editing = focus && focus != m_grid && m_grid->isAncestorOf(focus);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter in a cell takes what was typed (the cell's editor ends itself) and goes to the
            // next cell; it never reaches the window's buttons.
            if (!editing)
                MoveNext();
            return true;
        }
        // Escape inside an editor is left to the editor, which cancels only that cell; a second
        // Escape reverts the whole row.
        if (key->key() == Qt::Key_Escape && !editing && RowTyped(m_grid->currentRow())) {
            RevertRow(m_grid->currentRow());
            return true;
        }
    }
    return QObject::eventFilter(watched, e);
}

bool TableGrid::DeleteRow(int row)
{
    const qint64 id = RowId(row);
    // The empty row and new rows have no record, so nothing is deleted and the answer is false.
    if (id == 0 || !gDB)
        return false;
    const SchemaTable* t = Schema::Find(m_table);
    if (!t)
        throw DbError(DbErr::NotDeclared, QStringLiteral("De tabel '%1' is niet gekend.").arg(m_table));
    // Deleted only while the row is stored as the grid read it.
    QVariantMap read;
    // Only cells with a read value go into the comparison; a cell read as null is left out.
    for (int c = 0; c < m_columns.size(); ++c)
        if (const QTableWidgetItem* item = m_grid->item(row, c); item && item->data(kTableGridRead).isValid())
            read.insert(m_columns[c].field, item->data(kTableGridRead));
    TransGuard guard(*gDB, true);
    if (right)
        WriteRight::Require(*gDB, {right});
    const RowMerge::Outcome o = RowMerge::DeleteKeyed(*gDB, t->name, QStringLiteral("ID"), id, read);
    guard.Commit();
    // The other rows keep their typing: only a row another desk changed is read again.
    if (o.Clean() || o.gone)
        m_grid->removeRow(row);
    else
        Reload();
    // A record deleted elsewhere is removed from the grid but still answers false.
    return o.Clean();
}
