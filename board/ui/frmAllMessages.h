#pragma once
#include "board/MessageOverview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <functional>

// The overview of the stay messages of a day or a range of days, of every cage or one: hand
// over, take back, delete and print them. Opened modally from the main window's menu.
class frmAllMessages : public QDialog {
    Q_OBJECT
public:
    explicit frmAllMessages(QWidget* parent = nullptr);

    enum Column { ColEmpty,
                  ColResID,
                  ColRentID,
                  ColCreated,
                  ColCage,
                  ColPersons,
                  ColMessage,
                  ColDelivered,
                  ColItemID,
                  ColumnCount };

    QLabel* Label1;  // "Datum van": a click goes back to today
    QDateEdit* DTPicker1;
    QLabel* Label3;  // "Datum tot"
    QCheckBox* DTPicker2Check;  // ticked: a range up to DTPicker2
    QDateEdit* DTPicker2;
    QLabel* Label2;  // "Kamer"
    QComboBox* Combo1;
    QRadioButton* Option1[4];  // 1 to hand over, 2 handed over, 3 both
    QGroupBox* Frame2;
    QRadioButton* OptionConfirm[2];  // 1 "Ja", 0 "Neen"
    QGroupBox* Frame3;
    QRadioButton* OptionSinglePage[2];  // 1 together, 0 one per page
    QTableWidget* Grid;
    QPushButton* cmdDeliver;
    QPushButton* cmdRevoke;
    QPushButton* cmdClear;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;

    // The handlers, callable without a screen.
    void FillGrid();
    void DTPicker1_Change();
    void DTPicker2_Change();
    void Label1_Click();
    void cmdDeliver_Click();
    void cmdRevoke_Click();
    void cmdClear_Click();
    void cmdPrint_Click();
    // The button states for the grid's selection.
    void Grid_SelChange();
    // Lets the row grow to the wrapped text of the column.
    void ReSizeCellHeight(int row, int col);

    const QList<MessageOverview::Row>& Rows() const { return m_rows; }
    // Selects the body rows first..last (0-based) from the first column on.
    void SelectRows(int first, int last);
    // The selected body rows, lowest first.
    QList<int> SelectedRows() const;

    void done(int r) override;

private:
    MessageOverview::Filter filter() const;
    // After a change: the grid again, the board on its range, the row at the first selected
    // row's place selected again.
    void refreshAfterChange(int firstRow);
    // After a hand-over, take-back or delete: the list again when anything changed, and what
    // another desk changed or deleted meanwhile told.
    void afterChange(const MessageOverview::Changed& changed, int firstRow);
    bool run(const QString& procedure, const std::function<void()>& work);

    QList<MessageOverview::Row> m_rows;
    bool m_loading = true;
};
