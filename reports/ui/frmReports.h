#pragma once
#include "board/MainInterfaces.h"
#include "core/ui/DBGridView.h"
#include "reports/DayReports.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <functional>

// The report window "Rapporten": the day reports of the date picked, chosen with the report
// buttons (or from the main window's report menu), in a list that sorts on a header click, opens
// the reservation of a row on a double-click, copies itself to the clipboard and prints.
class frmReports : public QWidget, public IReportsView {
    Q_OBJECT
public:
    explicit frmReports(QWidget* parent = nullptr);

    // What the window asks of the rest of the program; app/ plugs it in.
    struct Hooks {
        // Opens the reservation in the editor with the page of the tab key in front ("" keeps
        // the editor's page), moves the board to it and brings the editor forward.
        std::function<void(qint64 resId, const QString& tabKey)> openReservation;
        // A new reservation for a customer chosen in the customer register ("op Naam").
        std::function<void()> newReservationByName;
        // The free-cage search ("op Kamer").
        std::function<void()> newReservationByCage;
        // Prints the report on show; without it the list prints as a table.
        std::function<bool(frmReports&)> printReport;
    };
    static Hooks& Hook();

    int m_Report_ID = DayReport::Reservations;
    qint32 m_lMaaltijdReport = 0;

    QGroupBox* Frame1;
    QDateEdit* dtDate;
    QLineEdit* txtSearch;
    QComboBox* ComboExtras;
    QPushButton* cmdOpen[9];
    QPushButton* cmdPrintReport;
    QPushButton* cmdCopy;
    QPushButton* cmdDo[2];
    QTableView* DBGrid1;
    CDataControl* Data1;

    // IReportsView
    void SetDate(const QDate& day) override;
    void OpenReport(int reportNumber) override { cmdOpen_Click(reportNumber); }
    void DropExtras() override;
    void ResetReport() override { m_Report_ID = DayReport::Reservations; }
    void EnableDisableMenus() override;

    // The handlers, callable without a screen.
    void cmdOpen_Click(int index);
    void RefreshReport();
    void ShowCustom(const QString& sql, const Params& params = {});
    void FormatGrid(bool columnSort);
    void DBGrid1_DblClick();
    void DBGrid1_HeadClick(int colIndex);
    void cmdCopy_Click();
    void cmdDo_Click(int index);
    void cmdPrintReport_Click();
    // The extra lists of the choice box: the chosen entry's list, the extras of the day.
    void ComboExtras_Click();
    void ShowReport();
    void ShowExtras();
    // Prints the list as a table under the title; an empty list gives the message instead.
    void PrintGrid(const QString& title);
    // Runs the report on show again and keeps the selected row (the window came to the front).
    void Form_Activate();

    // The current extra-list code (-1 while a fixed report is on show).
    int ExtraCode() const { return m_extraCode; }
    // The rows on show and the field names of the grid.
    const Recordset& Rows() const { return Data1->Model()->Rows(); }
    // The grid's current row, -1 when none.
    int CurrentRow() const;
    void SelectRow(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What the user's rights let the window show.
    static DayReports::Buttons Rights();
    void OpenReportNumber(int report);
    // Runs the fixed report, or the first one the user may see when not that one; with none the
    // list stays empty.
    void showFixed(int report);
    void bind(const ReportQuery& q);
    void MarkActiveReport(int index);
    void showError(const DbError& e, const QString& procedure);
    void FillComboExtras();

    int m_extraCode = -1;
    QStringList m_registrationTypes;  // the booking methods of the entries from code 100 on
    bool m_columnSort = false;
    bool m_activating = false;
    QObject* m_watchedFrame = nullptr;
};
