#pragma once
#include "masterdata/MasterGrid.h"
#include "masterdata/MasterGridSaves.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

class QWidget;
class clsComboGrid;

// The view's model over the grid's cells: data rows and columns only; row 0 and column 0 of
// the cells become the headers.
class ComboGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ComboGridModel(clsComboGrid& owner, QObject* parent);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void Reset();
    void CellChanged(int row, int col);

private:
    clsComboGrid& m_owner;
};

// The in-cell editors: a text box or a chooser, as the host configuration gives for the column.
class ComboGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ComboGridDelegate(clsComboGrid& owner, QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // Closes an open editor, writing it into its cell or not.
    void Close(QWidget* editor, bool write);

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    clsComboGrid& m_owner;
};

// The editable grid of the master-data windows (the cage list, cage types, rate types, animal
// types and races) on a table view. The host window's name selects its configuration; the
// cells, the noted deletions and the saves are MasterGrid's. Editing starts on a click on a data
// row, a typed character (which replaces the text), Space, Enter or F2 (which edit the text);
// Enter or leaving the cell writes it back trimmed, Escape drops it, the arrow keys write it back
// and move. Delete empties a cell. Without editing rights (ReadOnly) nothing opens.
class clsComboGrid : public QObject {
    Q_OBJECT
public:
    explicit clsComboGrid(QObject* parent = nullptr);

    // Attach to a view: its window (by name) gives the configuration. InitRooms and
    // InitAnimalRaces also load their choosers.
    void InitRooms(QTableView* grid);
    void InitTypes(QTableView* grid);
    void InitRates(QTableView* grid);
    void InitAnimalTypes(QTableView* grid);
    void InitAnimalRaces(QTableView* grid);
    // Reloads the cage list's choosers (cage types, active animal types).
    void RefreshRooms();
    // Loads a channel's list for its chooser column (cage types: room types of "Stardekk",
    // "Booking" or "Hotels_nl"; rate types: the rates of "Stardekk", other providers ignored).
    // Throws DbError, also for an unknown provider.
    void FillCombo(const QString& provider);

    // Fills the grid from a query on gDB; an open editor is dropped. A query that fails is
    // reported and leaves an empty grid.
    void ShowData(const QString& sql, const QString& visibleColumns, const QString& idField);

    MasterGrid& Cells() { return m_cells; }
    const MasterGrid& Cells() const { return m_cells; }
    QTableView* Grid() const { return m_view; }
    QString Field(int col) const { return m_cells.Field(col); }
    int ColIndex(const QString& field) const { return m_cells.ColIndex(field); }
    int Rows() const { return m_cells.Rows(); }
    bool DataChanged() const { return m_cells.DataChanged; }
    void SetDataChanged() { m_cells.DataChanged = true; }
    // Writes a cell and shows it.
    void SetTextMatrix(int row, int col, const QString& text);
    void SetText(int row, const QString& field, const QString& text);
    QString Text(int row, const QString& field) const { return m_cells.Text(row, field); }

    // The current cell in grid coordinates (data from 1, 1); 0 when there is none.
    int Row() const;
    int Col() const;
    void SetCurrent(int row, int col);

    void AddRow(const QString& rowName);
    void RemoveLastRow(int row);
    bool OneRoomActive(int excludeRow) const { return m_cells.OneRoomActive(excludeRow); }

    // Opens the editor on the current cell; keyAscii above 32 starts it with that character.
    void DoEdit(int keyAscii);
    // Writes an open editor into its cell and closes it.
    void FinishEdit();
    // The open editor, or null.
    QWidget* Editor() const { return m_editor; }
    // The key of the chooser entry taken by the last chooser edit; invalid when none was chosen.
    QVariant ChosenData() const { return m_chosen; }

    // The saves of MasterGridSaves on gDB, after closing an open editor. Each throws DbError
    // (nothing stored, the grid as it was). SaveRoomData raises MissingCode for a row without a
    // code; both it and the races answer false with stop set when they stored nothing. What a
    // save left as another desk stored it is told once it ended; each answers false too while the
    // grid holds typing or a deletion the save held back (stop then says nothing).
    bool SaveRoomData(MasterGridSaves::SaveStop* stop = nullptr);
    bool SaveTypeData();
    bool SaveRateData();
    bool SaveAnimalTypeData(MasterGridSaves::SaveStop* stop = nullptr);
    bool SaveAnimalRacesData(MasterGridSaves::SaveStop* stop = nullptr);

    // The question before deleting row, which another desk changed meanwhile (changed: the
    // fields with what is stored there now), in the grid's own captions and texts.
    QString DeleteQuestion(int row, const QList<RowMerge::Conflict>& changed) const;

    bool ReadOnly = false;

    // The chooser lists, by field (lower case).
    QHash<QString, ChoiceList> m_Choices;

signals:
    void AfterCellEdit(int row, int col);
    void BeforeCellEdit(int row, int col, bool& cancel);
    void MissingCode(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ComboGridModel;
    friend class ComboGridDelegate;
    void attach(QTableView* grid);
    void refresh();
    void applyColumns();
    QWidget* makeEditor(QWidget* parent, int row, int col);
    void loadEditor(QWidget* editor);
    void storeEditor(QWidget* editor);
    void editorClosed(QWidget* editor);
    void moveFrom(int row, int col, int key);
    // Tab and Shift+Tab: on to the next (previous) cell the user may edit, its editor opened.
    void tabFrom(int row, int col, bool forward);
    // True when a click on the cell would open an editor on it.
    bool editable(int row, int col);
    // Tells the user what a save left as another desk stored it; false when it held work back.
    bool told(const MasterGridSaves::SaveNotes& notes);
    QString choiceField(int col) const;

    MasterGrid m_cells;
    QPointer<QTableView> m_view;
    QPointer<QWidget> m_form;
    ComboGridModel* m_model = nullptr;
    ComboGridDelegate* m_delegate = nullptr;
    QHash<int, QString> m_captions;
    QSet<int> m_fitColumns;  // columns sized to their contents: they grow with what the user types
    QPointer<QWidget> m_editor;
    bool m_editorLoaded = false;
    int m_editRow = 0;
    int m_editCol = 0;
    int m_editKey = 32;
    bool m_selectOnLoad = false;  // an editor opened by Tab shows its text selected: typing replaces it
    QVariant m_chosen;
};
