#pragma once
#include "core/db/Database.h"

#include <QObject>
#include <QVariantMap>
#include <functional>

class QTableWidget;
class QTableWidgetItem;

// A grid bound to one table: rows read by a select, a last empty row that adds a row, and deleting
// a row. A row is typed as a whole: the cells typed in stay on the screen, marked, until the row
// is left (or the window saves); then the row is written whole, in one write transaction, over the
// values as read (a new row is added with every cell typed). A row refused or held back keeps its
// typing, still marked, so that the next save writes it once. The cursor stays where the user is.
// Rows cannot be resized by the user.
// The role under which a cell keeps its value as read.
inline constexpr int kTableGridRead = Qt::UserRole + 1;
// The role that marks a cell typed in and not stored yet.
inline constexpr int kTableGridTyped = Qt::UserRole + 2;

class TableGrid : public QObject {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
        bool editable = true;
    };
    TableGrid(QTableWidget* grid, QString table, QList<Column> columns, QObject* parent = nullptr);

    // Reloads the rows of sql (it must select the ID and every column's field); typing not stored
    // yet is dropped, so a caller saves first.
    void Load(const QString& sql, const Params& params = {});
    void Reload() { Load(m_sql, m_params); }
    // Puts a value into a cell as typed (the transform first): shown and marked, not written yet.
    void Edit(int row, int column, const QString& value);
    // Writes the row's typing, whole; true when it is stored (or there was nothing to store). A
    // refusal or another desk's change is told; the typing then stays, marked.
    bool SaveRow(int row);
    // Writes every row with typing; true when all of them are stored.
    bool SaveAll();
    // True when a cell of the row (of any row) holds typing not stored yet.
    bool RowTyped(int row) const;
    bool HasTyping() const;
    // Puts the row's cells back as read (Esc on a row).
    void RevertRow(int row);
    // Deletes the row's record while it is stored as the grid read it (in the caller's
    // transaction, when there is one); answers false when the row has none, or when another desk
    // changed or deleted it meanwhile (nothing deleted). Throws DbError.
    bool DeleteRow(int row);
    // The row's ID, 0 for the empty last row.
    qint64 RowId(int row) const;
    QString Text(int row, int column) const;
    int RowCount() const;  // rows with a record

    // Applied to every typed value as it is typed (column index, value).
    std::function<QString(int, const QString&)> transform;
    // The table's rule on a row as it would be stored (field -> value) with its ID (0: new), asked
    // inside the save's write transaction: why it may not be stored, "" when it may.
    std::function<QString(Database&, qint64, const QVariantMap&)> check;
    QString windowName;  // for the error message
    // The right every write of the grid needs, asked inside the write (a right withdrawn at another
    // workstation refuses it: nothing written, the typing stays); null: none.
    const char* right = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void OnChanged(QTableWidgetItem* item);
    void OnCurrentChanged(int row, int column, int previousRow, int previousColumn);
    void Mark(int row, int column, bool typed);
    void AddEmptyRow();
    // The row now stands as stored: its cells as read are what it shows, no longer marked.
    void Stored(int row, qint64 id);
    void MoveNext();

    QTableWidget* m_grid;
    QString m_table;
    QList<Column> m_columns;
    QString m_sql;
    Params m_params;
    bool m_loading = false;
    bool m_saving = false;
};
