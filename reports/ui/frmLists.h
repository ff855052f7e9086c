#pragma once
#include "core/ui/DBGridView.h"
#include "reports/PeriodLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <functional>

// The list window "Lijsten": a period (start date, optional end date) and one of twelve
// management lists (invoices, bills, reservations, payments, articles, customers, the VAT
// listing, what is unpaid and the occupation by half day), or an extra list of the choice box.
// The list sorts on a header click, opens the reservation of a row on a double-click, copies
// itself to the clipboard and prints.
class frmLists : public QWidget {
    Q_OBJECT
public:
    explicit frmLists(QWidget* parent = nullptr);

    // What the window asks of the rest of the program; app/ plugs it in.
    struct Hooks {
        // Opens the reservation in the editor with the page of the tab key in front and moves
        // the board to it.
        std::function<void(qint64 resId, const QString& tabKey)> openReservation;
        // Shows the month statistics for the tourism office (the reports view's month report,
        // whose print makes the workbooks) for the month of the day.
        std::function<void(const QDate& day)> openMonthStatistics;
    };
    static Hooks& Hook();

    QGroupBox* Frame1;
    QPushButton* cmdOpen[16];
    QDateEdit* dtDate[2];
    QCheckBox* chkTo;  // the end date holds a value while checked
    QPushButton* cmdBack;
    QPushButton* cmdForward;
    QComboBox* ComboExtras;
    QPushButton* cmdPrintReport;
    QPushButton* cmdCopy;
    QTableView* DBGrid1;
    CDataControl* Data1;
    QTimer* Timer1;

    // The handlers, callable without a screen.
    void cmdOpen_Click(int index);
    void ShowList(int list);
    void cmdBack_Click() { stepPeriod(false); }
    void cmdForward_Click() { stepPeriod(true); }
    void dtDate_Change(int index);
    void Timer1_Timer();
    void ComboExtras_Click();
    void ShowReport();
    void ShowCustom(const QString& sql, const Params& params = {});
    void FormatGrid();
    void DBGrid1_DblClick();
    void DBGrid1_HeadClick(int colIndex);
    void cmdCopy_Click();
    void cmdPrintReport_Click();

    // The period of the pickers; sets both pickers (no end date: the end box unchecked).
    PeriodLists::Period Period() const;
    void SetPeriod(const PeriodLists::Period& p);

    int ListNumber() const { return m_list; }
    int ExtraCode() const { return m_extraCode; }
    QString ListTitle() const { return m_title; }
    bool PrintGridLines() const { return m_gridLines; }
    const Recordset& Rows() const { return Data1->Model()->Rows(); }
    int CurrentRow() const;
    void SelectRow(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stepPeriod(bool forward);
    void openMonthStatistics();
    void MarkActiveReport(int index);
    void FillComboExtras();
    void showRows(const ListTable& table);
    // The settings key of the width kept for a column of the list on show.
    QString widthKey(int column) const;

    int m_list = PeriodList::Invoices;
    int m_extraCode = -1;
    QString m_title;
    bool m_gridLines = true;
    ListTable m_table;        // the columns of the list on show (an extra list: none)
    bool m_bound = false;     // an extra list bound to SQL is on show
    bool m_formatting = false;  // the grid is being filled or formatted: widths are not the user's
};
