#pragma once
#include "core/db/Database.h"

#include <QObject>
#include <functional>

class QTableWidget;
class QTableWidgetItem;

// A grid bound to one table: rows read by a select, an edited cell written at once to its row
// (by ID, value bound), a last empty row that adds a row, and deleting a row. Rows cannot be
// resized by the user.
// The role under which a cell keeps its value as read.
inline constexpr int kTableGridRead = Qt::UserRole + 1;
// The role that marks a cell typed but not stored yet (shown in italics).
inline constexpr int kTableGridPending = Qt::UserRole + 2;

class TableGrid : public QObject {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
        bool editable = true;
    };
    TableGrid(QTableWidget* grid, QString table, QList<Column> columns, QObject* parent = nullptr);

    // Reloads the rows of sql (it must select the ID and every column's field).
    void Load(const QString& sql, const Params& params = {});
    void Reload() { Load(m_sql, m_params); }
    // Writes a value typed into a cell: the transform first, then the row's field (a new row on
    // the last, empty row), with every cell still waiting to be stored (SavePending).
    void Edit(int row, int column, const QString& value);
    // Writes the cells typed and not stored yet, in one write transaction, each only over the value
    // it read, then shows what is stored. When the write fails nothing is stored: the cells keep
    // their typing, marked, the user is told so, and the answer is false. A write whose outcome is
    // unknown shows what is stored instead, so that nothing is stored twice.
    bool SavePending();
    bool HasPending() const;
    // Deletes the row's record while it is stored as the grid read it (in the caller's
    // transaction, when there is one); answers false when the row has none, or when another desk
    // changed or deleted it meanwhile (nothing deleted). Throws DbError.
    bool DeleteRow(int row);
    // The row's ID, 0 for the empty last row.
    qint64 RowId(int row) const;
    QString Text(int row, int column) const;
    int RowCount() const;  // rows with a record

    // Applied to every typed value before it is written (column index, value).
    std::function<QString(int, const QString&)> transform;
    QString windowName;  // for the error message

private:
    void OnChanged(QTableWidgetItem* item);

    QTableWidget* m_grid;
    QString m_table;
    QList<Column> m_columns;
    QString m_sql;
    Params m_params;
    bool m_loading = false;
};
