#pragma once
#include "core/db/KeyedList.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;
class QVBoxLayout;

// The grid's view of a KeyedList: a row per key, values read a page at a time as they are
// shown. Cells are edited only through the writer the window gives it.
class KeyedListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    KeyedListModel(KeyedList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Captions and display formats ("Short Date", "0.0", ...) by column.
    void SetCaption(int column, const QString& caption);
    QString Caption(int column) const { return m_captions.value(column); }
    void SetFormat(int column, const QString& format);
    // Which columns accept a typed value; none until set.
    void SetEditable(bool editable) { m_editable = editable; }
    bool Editable() const { return m_editable; }
    void SetReadOnlyColumns(const QList<int>& columns) { m_readOnly = columns; }
    // Writes one typed value to the row's record: key, field, value; answers whether it did (it
    // reports its own failure). The cached row is read again afterwards.
    std::function<bool(qint64 key, const QString& field, const QVariant& value)> writer;
    // A value typed (or chosen) for a cell that could not be stored: the cell shows it, marked,
    // until a value typed there is stored.
    void KeepTyped(qint64 key, int column, const QVariant& typed);
    bool Typed(int row, int column) const;

    // Tells the views that the list was read again.
    void Reset();
    // Tells the views that one row changed (its values are read again).
    void RowChanged(int row);

private:
    KeyedList& m_list;
    QHash<int, QString> m_captions;
    QHash<int, QString> m_formats;
    QList<int> m_readOnly;
    bool m_editable = false;
    QHash<QPair<qint64, int>, QVariant> m_typed;  // by key and column
};

// The register window that customers, agencies, veterinarians and animals share: search boxes
// over a filterable, sortable list, a count, pages for a card (and more) behind tabs, and two
// modes. In choice mode a pick puts the row's key in m_gID (also the dynamic property "m_gID"),
// hides the window and leaves it loaded (accepted); closing hands back nothing (rejected). In
// management mode the list is looked after and closing unloads it.
//
// Column widths are kept per user in the section "<window>_DBGrid1" under "col_<caption>" in
// twips (at least 500 when read back); the window's "Height" and "Width" in the section named
// after the window, and "Top" and "Left" too when the window keeps its place.
class frmFilterList : public QDialog {
    Q_OBJECT
public:
    struct SearchBox {
        QString name;       // the box's tag: the field it searches
        QString label;      // caption beside the box
        QStringList exprs;  // the SQL expressions it may begin
    };

    frmFilterList(const QString& name, const QString& caption, std::unique_ptr<KeyedList> list,
                  const QList<SearchBox>& boxes, QWidget* parent = nullptr);
    ~frmFilterList() override;

    KeyedList& List() { return *m_list; }
    KeyedListModel* Model() { return m_model; }

    // --- Controls.
    QWidget* Picture1 = nullptr;  // the search band
    std::vector<QLineEdit*> txtZoek;
    QPushButton* cmdSearch[2] = {nullptr, nullptr};  // "Filter", "Wis Filter "
    QTabBar* TabStrip1 = nullptr;
    QStackedWidget* pages = nullptr;
    QWidget* PicGrid = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* lblRecordCount = nullptr;
    QHBoxLayout* listButtons = nullptr;    // buttons under the list (left of the count)
    QHBoxLayout* bottomButtons = nullptr;  // buttons below the tabs (left of "Sluiten")
    QPushButton* cmdClose = nullptr;

    // --- Mode and result.
    bool EditMode() const { return m_manage; }
    void SetEditMode(bool manage);
    qint64 m_gID = 0;

    // --- The list.
    // "Filter": the search boxes' conditions, then the list read again (the key of Init, when
    // one waits, is brought into view and forgotten). Answers whether a condition is set.
    bool Filter();
    // "Wis Filter ": the boxes and the conditions emptied, the list read again.
    void ClearFilter();
    // Reads the list again and keeps the current row's key current when it is still listed (the
    // waiting key first). Errors are shown and empty the count label.
    void RefreshList();
    // A header click.
    void HeaderClick(int column);
    int CurrentRow() const;
    qint64 CurrentKey() const;  // 0 without a current row
    // Makes a row current (and visible); -1 clears the current row.
    void SetCurrentRow(int row);
    bool SetCurrentKey(qint64 key);
    // The key to bring into view at the next list refresh.
    void SetWaitingKey(qint64 key) { m_waitingKey = key; }
    // "n Records gevonden" or "Géén Records gevonden".
    QString CountText() const;
    // A field of the current row (invalid without one).
    QVariant CurrentValue(const QString& field);

    // --- Pages.
    // Adds a page behind a tab; the first three are reached with F2, F5 and F6.
    void AddPage(const QString& key, const QString& caption, QWidget* page);
    QString SelectedTabKey() const;
    // Selects a tab as a click does; answers whether the page changed.
    bool SelectTab(const QString& key);

    // --- Choosing and closing.
    // Takes the current row over: m_gID, the layout saved, the window hidden (accepted).
    void TakeOver(qint64 key);
    // "Sluiten": the window unloads (rejected) without a choice.
    void CloseWindow();

    // --- Layout.
    // Captions (and the columns the catalogue hides) from the column catalogue; fields listed
    // here are always hidden.
    void FormatGrid(const QStringList& alwaysHidden = {});
    void RestoreLayout();
    void SaveLayout();
    void SetKeepsPlace(bool keeps) { m_keepsPlace = keeps; }
    // Every message of a step goes out as "<number>: <description>" titled "<window>: <step>".
    void ShowError(const QString& step, int number, const QString& description) const;

    // Runs as the window comes forward (the first showing, and each activation unless skipped).
    void Form_Activate();
    // The next activation does nothing (set around a window this one opens).
    void SkipNextActivation() { m_skipActivation = true; }

protected:
    // Hooks for the windows built on this one.
    // Once, as the window is first shown (after the caller's Init or dynamic properties).
    virtual void Form_Load() {}
    virtual void CurrentRowChanged() {}
    virtual void ListRefreshed() {}
    // Asked before a tab changes; false keeps the page.
    virtual bool TabChanging(const QString& /*from*/, const QString& /*to*/) { return true; }
    virtual void TabChanged(const QString& /*key*/) {}
    // Asked as "Filter" (clearing false) or "Wis Filter " (true) begins: a window may set the
    // list's base condition anew; answers whether that condition counts as a filter.
    virtual bool FilterBase(bool /*clearing*/) { return false; }
    // A double-click on a row (the base takes it over in choice mode).
    virtual void RowDoubleClicked(int row);
    // Before the window goes (Sluiten, Esc, the close box, a take-over): pending edits written.
    // False when a save was held back or failed: the window stays open on the typing.
    virtual bool BeforeLeave() { return true; }
    // "Sluiten" (also Esc in choice mode), after the pending edits: what only that way out does.
    virtual void Closing() {}
    virtual void Activated() {}

    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

    void UpdateCount();

private:
    void showSortIndicator();
    QList<KeyedList::Term> terms() const;
    // Sizes a column the user has not sized to its caption and shown texts.
    void fitColumn(int c);

    std::unique_ptr<KeyedList> m_list;
    KeyedListModel* m_model = nullptr;
    QList<SearchBox> m_boxes;
    QStringList m_pageKeys;
    bool m_manage = false;
    bool m_keepsPlace = false;
    bool m_skipActivation = false;
    bool m_activated = false;
    bool m_loaded = false;
    bool m_firstActivationSeen = false;
    bool m_backFromMessage = false;
    bool m_closing = false;
    qint64 m_waitingKey = 0;
};
