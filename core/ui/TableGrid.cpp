#include "core/ui/TableGrid.h"

#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/db/RowMerge.h"
#include "core/db/Schema.h"
#include "core/app/MessageService.h"

#include <QFont>
#include <QHeaderView>
#include <QTableWidget>

TableGrid::TableGrid(QTableWidget* grid, QString table, QList<Column> columns, QObject* parent)
    : QObject(parent), m_grid(grid), m_table(std::move(table)), m_columns(std::move(columns))
{
    m_grid->setColumnCount(m_columns.size());
    QStringList captions;
    for (const Column& c : m_columns)
        captions << c.caption;
    m_grid->setHorizontalHeaderLabels(captions);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(m_grid, &QTableWidget::itemChanged, this, &TableGrid::OnChanged);
}

void TableGrid::Load(const QString& sql, const Params& params)
{
    m_sql = sql;
    m_params = params;
    m_loading = true;
    m_grid->setRowCount(0);
    if (gDB) {
        Recordset rs = gDB->Open(sql, params);
        int row = 0;
        m_grid->setRowCount(rs.RecordCount() + 1);
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext(), ++row) {
            for (int c = 0; c < m_columns.size(); ++c) {
                auto* item = new QTableWidgetItem(rs.Text(m_columns[c].field));
                item->setData(kTableGridRead, rs.Value(m_columns[c].field));  // as read: what a change compares with
                if (!m_columns[c].editable)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                m_grid->setItem(row, c, item);
            }
            m_grid->item(row, 0)->setData(Qt::UserRole, rs.Long(QStringLiteral("ID")));
        }
        for (int c = 0; c < m_columns.size(); ++c) {
            auto* item = new QTableWidgetItem;
            if (!m_columns[c].editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(row, c, item);
        }
    }
    m_loading = false;
}

int TableGrid::RowCount() const
{
    return qMax(0, m_grid->rowCount() - 1);
}

qint64 TableGrid::RowId(int row) const
{
    const QTableWidgetItem* item = m_grid->item(row, 0);
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

QString TableGrid::Text(int row, int column) const
{
    const QTableWidgetItem* item = m_grid->item(row, column);
    return item ? item->text() : QString();
}

void TableGrid::OnChanged(QTableWidgetItem* item)
{
    if (!m_loading)
        Edit(item->row(), item->column(), item->text());
}

void TableGrid::Edit(int row, int column, const QString& typed)
{
    if (column < 0 || column >= m_columns.size() || !m_columns[column].editable)
        return;
    QTableWidgetItem* item = m_grid->item(row, column);
    if (!item)
        return;
    // The cell shows the value as it will be stored, and waits as typed until it is.
    m_loading = true;
    item->setText(transform ? transform(column, typed) : typed);
    item->setData(kTableGridPending, true);
    QFont font = item->font();
    font.setItalic(true);
    item->setFont(font);
    m_loading = false;
    SavePending();
}

bool TableGrid::HasPending() const
{
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int c = 0; c < m_columns.size(); ++c)
            if (const QTableWidgetItem* item = m_grid->item(r, c); item && item->data(kTableGridPending).toBool())
                return true;
    return false;
}

bool TableGrid::SavePending()
{
    // The cells typed and not stored yet, by row: one row's fields are written together.
    struct RowTyping {
        qint64 id = 0;
        Params typed;
        QVariantMap read;
        QStringList captions;
    };
    QList<RowTyping> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        RowTyping t{RowId(r), {}, {}, {}};
        for (int c = 0; c < m_columns.size(); ++c) {
            const QTableWidgetItem* item = m_grid->item(r, c);
            if (!item || !item->data(kTableGridPending).toBool())
                continue;
            t.typed.append({m_columns[c].field, item->text()});
            t.read.insert(m_columns[c].field, item->data(kTableGridRead));
        }
        if (!t.typed.isEmpty())
            rows.append(t);
    }
    if (rows.isEmpty())
        return true;
    QStringList told;
    try {
        Database& db = Database::Main();
        TransGuard guard(db, true);
        for (const RowTyping& t : rows) {
            if (t.id == 0) {
                db.Insert(m_table, t.typed);
                continue;
            }
            // Written only while each cell's value as read is still stored.
            const RowMerge::Outcome o = RowMerge::UpdateKeyed(db, m_table, QStringLiteral("ID"), t.id, t.typed, t.read);
            const auto caption = [this](const QString& field) {
                for (const Column& c : m_columns)
                    if (c.field.compare(field, Qt::CaseInsensitive) == 0)
                        return c.caption;
                return field;
            };
            if (o.gone)
                told << QStringLiteral("Deze rij werd intussen op een andere werkpost gewist; er werd niets bewaard en niets opnieuw "
                                       "aangemaakt. Het venster toont wat bewaard is.");
            else if (!o.conflicts.isEmpty())
                told << RowMerge::CellHeldMessage(QStringLiteral("deze rij"), o.conflicts, caption);
        }
        guard.Commit();
    } catch (const DbError& e) {
        if (e.number != DbErr::CommitUnknown) {
            // Nothing was stored: the typing stays in its cells, marked, for the next change or
            // the window's close.
            Msg::Box(QStringLiteral("Uw wijziging werd niet bewaard; wat u typte, staat nog op het scherm en wordt bewaard bij uw "
                                    "volgende wijziging of als u het venster sluit.\n%1: %2")
                         .arg(e.number)
                         .arg(e.description),
                     windowName + QStringLiteral(": DBGrid_AfterColUpdate"), Msg::Ok, Msg::Critical);
            return false;
        }
        // Perhaps stored: the grid shows what is, so that nothing is stored twice.
        Msg::Box(QStringLiteral("Uw wijziging werd mogelijk toch bewaard; het venster toont nu wat bewaard is.\n%1: %2").arg(e.number).arg(e.description),
                 windowName + QStringLiteral(": DBGrid_AfterColUpdate"), Msg::Ok, Msg::Warning);
    }
    for (const QString& text : told)
        Msg::Box(text, QString(), Msg::Ok, Msg::Warning);
    Reload();
    return true;
}

bool TableGrid::DeleteRow(int row)
{
    const qint64 id = RowId(row);
    if (id == 0 || !gDB)
        return false;
    const SchemaTable* t = Schema::Find(m_table);
    if (!t)
        throw DbError(DbErr::NotDeclared, QStringLiteral("De tabel '%1' is niet gekend.").arg(m_table));
    // Deleted only while the row is stored as the grid read it.
    QVariantMap read;
    for (int c = 0; c < m_columns.size(); ++c)
        if (const QTableWidgetItem* item = m_grid->item(row, c); item && item->data(kTableGridRead).isValid())
            read.insert(m_columns[c].field, item->data(kTableGridRead));
    const RowMerge::Outcome o = RowMerge::DeleteKeyed(*gDB, t->name, QStringLiteral("ID"), id, read);
    Reload();
    return o.Clean();
}
