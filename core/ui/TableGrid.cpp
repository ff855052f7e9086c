#include "core/ui/TableGrid.h"

#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/db/RowMerge.h"
#include "core/db/Schema.h"
#include "core/app/MessageService.h"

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
    const QString value = transform ? transform(column, typed) : typed;
    try {
        Database& db = Database::Main();
        const qint64 id = RowId(row);
        if (id == 0) {
            db.Insert(m_table, {{m_columns[column].field, value}});
        } else {
            // Written only while the cell's value as read is still stored.
            const QTableWidgetItem* item = m_grid->item(row, column);
            TransGuard guard(db, true);
            const RowMerge::Outcome o = RowMerge::UpdateKeyed(db, m_table, QStringLiteral("ID"), id, {{m_columns[column].field, value}},
                                                              {{m_columns[column].field, item ? item->data(kTableGridRead) : QVariant()}});
            guard.Commit();
            const auto caption = [this, column](const QString&) { return m_columns[column].caption; };
            if (o.gone)
                Msg::Box(RowMerge::GoneMessage(QStringLiteral("deze rij")), QString(), Msg::Ok, Msg::Warning);
            else if (!o.conflicts.isEmpty())
                Msg::Box(RowMerge::CellHeldMessage(QStringLiteral("deze rij"), o.conflicts, caption), QString(), Msg::Ok, Msg::Warning);
        }
    } catch (const DbError& e) {
        Global::HandlerError(windowName, QStringLiteral("DBGrid_AfterColUpdate"), e.number, e.description);
    }
    Reload();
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
