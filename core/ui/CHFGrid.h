#pragma once
#include "core/db/Database.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QString>
#include <QStringList>
#include <vector>

class QComboBox;
class QLabel;
class QWidget;

// The cells of a flex grid in the grid's own coordinates: row 0 is the fixed caption row and
// column 0 the fixed column holding the row number or name; data starts at (1, 1). Callers read
// and write cells, rows, widths and the current cell here. As a Qt model it shows the data
// cells; the captions and row names become the view's headers.
class CHFGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CHFGridModel(QObject* parent = nullptr);

    int Rows() const { return m_rows; }
    void SetRows(int rows);  // at least 2: the caption row and one data row
    int Cols() const { return m_cols; }
    void SetCols(int cols);  // at least 2
    int FixedRows() const { return 1; }
    int FixedCols() const { return 1; }

    // Text of a cell; "" outside the grid.
    QString TextMatrix(int row, int col) const;
    // Writes a cell; ignored outside the grid.
    void SetTextMatrix(int row, int col, const QString& text);
    // Appends an empty row at the end, or inserts it before row.
    void AddItem(int row = -1);
    // Removes a data row; the caption row and the last data row stay.
    void RemoveItem(int row);
    // Empties every cell and every colour, keeping the size.
    void Clear();

    // Column width in twips: 0 hidden, -1 the grid's default.
    double ColWidth(int col) const;
    void SetColWidth(int col, double twips);
    Qt::Alignment ColAlignment(int col) const;
    void SetColAlignment(int col, Qt::Alignment a);
    Qt::Alignment CellAlignment(int row, int col) const;
    void SetCellAlignment(int row, int col, Qt::Alignment a);  // row 0 aligns the caption
    QColor CellBackColor(int row, int col) const;              // invalid: the grid's own colour
    // Paints the range row1..row2 x col1..col2 (inclusive) at once.
    void SetCellBackColor(int row1, int col1, int row2, int col2, const QColor& color);

    // The current cell (a data cell, or 0 while the grid has none).
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    void SetRow(int row);
    void SetCol(int col);

    // Fills run between these two: no signal per cell, one reset at the end (redraw off/on).
    void BeginFill();
    void EndFill();
    bool Redraw() const { return m_fillDepth == 0; }

    // Qt model: data cells only, headers from row 0 and column 0.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void CurrentCellChanged(int row, int col);
    void LayoutChanged();  // widths or column count changed: the view applies them

private:
    struct Style {
        QColor back;
        Qt::Alignment align;
    };
    bool inside(int r, int c) const { return r >= 0 && c >= 0 && r < m_rows && c < m_cols; }
    size_t at(int r, int c) const { return size_t(r) * size_t(m_cols) + size_t(c); }
    void clampCurrent();

    // Texts and styles row after row, m_cols to a row; a refill reuses the storage.
    std::vector<QString> m_cells;
    std::vector<Style> m_styles;
    int m_rows = 2;
    int m_cols = 2;
    std::vector<double> m_widths;
    std::vector<Qt::Alignment> m_align;
    int m_row = 1;
    int m_col = 1;
    int m_fillDepth = 0;
};

// The editable line grid of a reservation or a bill: named columns filled from a query with the
// catalogue's captions, widths and formats, keyed rows, sums, adding and removing rows, and
// in-place editing in an edit box over the cell. The windows decide per cell whether editing is
// allowed (BeforeCellEdit) and read the cells back through Grid() and ColIndex() when they save.
// Grids named "HFGridRent", "HFGridHire" and "HFGridPay" (the view's objectName) get their own
// widths, captions, meal-plan letters and row colours.
class CHFGrid : public QObject {
    Q_OBJECT
public:
    explicit CHFGrid(QObject* parent = nullptr);
    ~CHFGrid() override;

    // Set by every added or removed row and every start of an edit; the savers clear it.
    bool DataChanged = false;
    // Set by the owning window on every mouse-down: was the pointer on an existing data row?
    bool OnGrid = false;

    // Binds the view and the edit box (made when none is given) and finds the owning window.
    // The label takes the grid's font; the combo box is not used.
    void Init(QTableView* grid, QLineEdit* textBox = nullptr, QLabel* label = nullptr, QComboBox* comboBox = nullptr);

    // The field name of column index as the last fill recorded it; throws std::out_of_range
    // for an index no column has.
    QString Field(int index) const;
    // The field name of every column by position, "" for a column without one (the row numbers).
    QStringList Fields() const;
    // Fills from a row set: one column per field, one row per record. VisibleColumns lists the
    // shown fields, each followed by "," (a field not listed gets width 0). Never throws.
    void ShowDataRS(Recordset& rs, const QString& visibleColumns);
    // Opens sql with its bound values on gDB and fills from it; a query that fails is reported
    // ("CHFGrid: ShowData", mode 2) and leaves one empty row with column 1 hidden.
    void ShowData(const QString& sql, const QString& visibleColumns, const Params& params = {});
    // The row pass of a fill: rows keyed by the text of idFieldName.
    void ShowRSDataRows(Recordset& rs, const QString& idFieldName = QStringLiteral("ID"), bool showRowNumber = true);
    // Sum of column col over the data rows; cells that are no number count 0.
    double SumColumn(int col) const;
    // Appends a row named rowName (ID cell rowName_rowName), reusing the empty row of an empty
    // grid; a name in use adds the row without a new key.
    void AddRow(const QString& rowName);
    // Number of keyed rows; 0 for a grid never filled.
    int Rows() const { return static_cast<int>(m_rowKeys.size()); }
    // Removes data row row, or the last row when row < 0; the only data row is emptied instead.
    void RemoveLastRow(int row = -1);
    // Column index of a field name, without regard to case; -1 when not a column of the last fill.
    int ColIndex(const QString& columnName) const;
    // The values of a data row as the last fill read them, by field name, or as a save stored them
    // since (SetReadValues). A save compares them with what is stored now, so that it writes only
    // what was typed since. Rows are found by the text of their key cell (ID), so rows added or
    // taken out do not move them; empty for a row not read (a new one).
    QVariantMap ReadValues(int row) const;
    void SetReadValues(int row, const QVariantMap& values);
    // Display text of a value of the row set's current row under the catalogue's format.
    QString FormatValue(const Recordset& rs, int fieldIndex) const;
    // The same for a value and a field name, for callers with a value at hand.
    QString FormatValue(const QString& fieldName, const QVariant& value) const;
    // The cells; callers read and write them, the widths and the current cell.
    CHFGridModel& Grid() { return m_model; }
    const CHFGridModel& Grid() const { return m_model; }
    QTableView* View() const { return m_view; }
    QLineEdit* TextBox() const { return m_textBox; }
    QString Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }  // without a view, the grid's control name

    // Starts editing the current cell as a double-click does.
    void m_Grid_DblClick() { DoEdit(32); }
    // Starts an edit with a typed key (key codes 0-32 take the cell's text, others the character).
    void DoEdit(int keyAscii);
    // Writes a pending edit into its cell and raises AfterCellEdit; nothing when none is pending.
    void FinishEdit();
    // Keys of the edit box: 13 Enter, 27 Escape, 37-40 arrows (Windows key codes).
    void EditKeyCode(int keyCode, int shift = 0);
    // The Delete key on the grid: empties the current cell and raises AfterCellEdit.
    void DeleteCell();
    bool EditPending() const { return m_editPending; }
    // True when a point of the view's viewport lies on an existing data row (for OnGrid).
    bool IsDataRowAt(const QPoint& viewportPos) const;

    // The row colour of an extra that belongs to a stay, and the meal-plan letters by code.
    static QColor StayExtraColor() { return QColor(255, 204, 153); }
    static QString PensionLetter(qint64 code);
    // A value in a display format ("Short Date", "Short Time", "0.00", "0.0" or none).
    static QString FormatVariant(const QVariant& value, const QString& format);
    // A cell's text as a number (decimal comma or point); 0 for text that is no number.
    static double CellNumber(const QString& text);

signals:
    void AfterCellEdit(int row, int col);
    void BeforeCellEdit(int row, int col, bool& cancel);
    void BeforeInsertData(const Recordset& rs, bool& cancel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRSDataCaptions(Recordset& rs, const QString& visibleColumns);
    void applyLayout();
    void syncViewCurrent();
    void addKey(const QString& key, int row);
    QString fieldFormat(const QString& fieldName) const;

    CHFGridModel m_model;
    QPointer<QTableView> m_view;
    QPointer<QLineEdit> m_textBox;
    QPointer<QWidget> m_form;
    QString m_name;
    QHash<QString, int> m_colMap;               // lower-case name -> column
    QHash<int, QString> m_fieldMap;             // column -> field name
    QHash<QString, int> m_rowKeys;              // lower-case key -> grid row
    // The row set of the last fill (its rows are shared, not copied), the record each key cell's
    // text was filled from, the values saves stored since, and the key column.
    mutable Recordset m_read;
    QHash<QString, int> m_readAt;
    QHash<QString, QVariantMap> m_readStored;
    int m_readKeyCol = -1;
    mutable QHash<QString, QString> m_formats;  // lower-case field -> display format
    bool m_editPending = false;
    int m_editRow = 0;
    int m_editCol = 0;
    bool m_syncing = false;
};
