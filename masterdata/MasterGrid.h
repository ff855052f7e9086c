#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

class Recordset;

// The five tables kept in the master-data grid, each with its window. A grid in a window of any
// other name only fills and reads; it offers no editors and no saves.
enum class GridHost { Other,
                      Rooms,
                      CageTypes,
                      RateTypes,
                      AnimalTypes,
                      AnimalRaces };

// One entry of an in-cell chooser: the text shown and written into the cell, and its key.
struct Choice {
    QString text;
    QVariant data;
};
using ChoiceList = QList<Choice>;

// The cells of the master-data grid, without any widget: row 0 holds the field names (the
// window puts captions in its headers), column 0 the row numbers, column 1 the record's key.
// A row not yet stored carries the key "<name>_<name>"; being no number, it tells the saves the
// row is new. The grid remembers the keys of removed rows until the next save.
class MasterGrid {
public:
    explicit MasterGrid(GridHost host = GridHost::Other);

    // The configuration that belongs to a window's name.
    static GridHost HostOf(const QString& windowName);
    GridHost Host() const { return m_host; }
    // The key and name fields of the configuration ("" for Other).
    QString KeyField() const;
    QString NameField() const;
    // The fields whose text box is right-aligned, and whose keys are digits only.
    bool RightAligned(const QString& field) const;
    bool DigitsOnly(const QString& field) const;
    // The caption above a field's column: the catalogue's, except where one grid shows two
    // fields the catalogue captions alike (the cage list's cage type and animal type).
    QString Caption(const QString& field, const QString& catalogueCaption) const;

    // True after any edit, added or removed row; the saves clear it.
    bool DataChanged = false;

    // Rebuilds the columns (one per field of rs, in its order) and the rows (one per record,
    // keyed by the text of idField). A field is visible when visibleColumns lists it followed by
    // a comma (without regard to case). Booleans show as "True"/"False", in the cage list as the
    // tick "þ" or the blank "q". No record leaves one blank data row.
    void Fill(Recordset& rs, const QString& visibleColumns, const QString& idField);
    // Two columns and one blank data row, nothing keyed.
    void Clear();

    // Grid rows (the caption row included) and columns (the row-number column included).
    int RowCount() const { return static_cast<int>(m_cells.size()); }
    int ColCount() const { return m_cols; }
    // A cell's text; "" outside the grid. Writing outside the grid does nothing.
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    // A cell by field name; "" (reading) or nothing (writing) for a field that is no column.
    QString Text(int row, const QString& field) const;
    void SetText(int row, const QString& field, const QString& text);
    // The field of a column; throws std::out_of_range for a column that has none.
    QString Field(int col) const;
    // The column of a field, without regard to case; -1 when none.
    int ColIndex(const QString& field) const;
    bool Visible(int col) const { return col >= 0 && col < m_cols && m_visible.value(col); }
    // A yes/no column: its cells hold "True"/"False", or the tick "þ"/"q" in the cage list.
    bool IsBoolColumn(int col) const;

    // Tick cells of the cage list.
    static inline const QString kTicked = QStringLiteral("\u00fe");
    static inline const QString kUnticked = QStringLiteral("q");

    // The number of keyed rows (0 before the first fill).
    int Rows() const { return static_cast<int>(m_rows.size()); }
    // The row of a key text; 0 when none.
    int RowOfKey(const QString& key) const { return m_rows.value(QStringLiteral("k") + key, 0); }
    // The key cell of a row and whether it names a stored record.
    QString KeyText(int row) const { return TextMatrix(row, 1); }
    qint64 StoredKey(int row) const;  // 0 for a new row

    // Adds a row for a new record named rowName, or reuses a last row left without a name; gives
    // it the configuration's new-row values. Answers the row.
    int AddRow(const QString& rowName);
    // Removes a data row (the last one when row < 0) and notes its key for deletion; the only
    // data row is emptied instead.
    void RemoveLastRow(int row);
    // Keys noted for deletion, and the numeric ones among them.
    const QStringList& Deleted() const { return m_deleted; }
    QList<qint64> DeletedKeys() const;
    void ClearDeleted();

    // Whether a save takes the row up: a stored record, or a new row with a name.
    bool TakenUp(int row) const;
    // After a save stored a new row: the key cell gets the record's key and the row is mapped.
    void SetStoredKey(int row, qint64 key);

    // Cage list: true unless the row is active and no other row is.
    bool OneRoomActive(int excludeRow) const;

    // What a stored row held when it was read: its fields as the fill's query named them (or,
    // for a row the grid added, as its save stored them), and its cells as shown then. A save
    // compares the fields with what is stored now, so that it writes only what this desk's user
    // changed; the cells tell which fields the user typed in.
    struct ReadRow {
        QVariantMap values;
        QStringList cells;
    };
    // The row as read; nullptr for a row not yet stored.
    const ReadRow* ReadOf(int row) const;
    // True when the cell of field reads otherwise than when its row was read (always in a row
    // not yet read; never for a field that is no column).
    bool CellChanged(int row, const QString& field) const;
    // After a save: what the row now counts as read (the cells as read stay as they were, so a
    // field held back still counts as typed in).
    void SetRead(int row, const QVariantMap& values);
    // The fields as read of a removed stored row; empty when it was never read.
    QVariantMap DeletedRead(qint64 id) const;
    // Notes a stored row for deletion again, with what it now counts as read: a delete that the
    // save held back because another desk changed the row meanwhile.
    void KeepDeleted(qint64 id, const QVariantMap& read);
    // Takes a row off the grid without noting it for deletion (another desk deleted its record).
    void DropRow(int row);

    // The cell a table field is typed in (the rate types keep their channel rate in SD_ID), and
    // the visible column that shows it (a key shows as the name its chooser gives it).
    QString CellOf(const QString& tableField) const;
    QString ShownField(const QString& tableField) const;

private:
    void addKey(const QString& key, int row);
    void markNew(int row, const QString& rowName);
    void takeOff(int row);
    void newRowValues(int row);

    GridHost m_host;
    std::vector<QStringList> m_cells;
    std::vector<std::optional<ReadRow>> m_read;  // beside m_cells, row for row
    int m_cols = 2;
    QHash<int, bool> m_visible;
    QHash<QString, int> m_columns;  // lower-case field -> column
    QHash<int, QString> m_fields;   // column -> field
    QHash<QString, int> m_rows;     // "k" + key -> row
    QStringList m_deleted;
    QHash<qint64, QVariantMap> m_deletedRead;
};
