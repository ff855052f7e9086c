#pragma once
#include "reports/Statistics.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

// "Statistiek": the figures of one calendar year for the reservation states ticked, with the
// picked month and its quarter, in a grid that prints and copies. The ticked states are kept per
// user from one opening to the next.
class frmStat : public QWidget {
    Q_OBJECT
public:
    explicit frmStat(QWidget* parent = nullptr);

    QDateEdit* dtDate;
    QGroupBox* Frame1;
    QCheckBox* ChkStatus[7];
    QPushButton* cmdGetReport;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;
    QTableWidget* MSHFlexGrid1;

    // The handlers, callable without a screen.
    void cmdGetReport_Click();
    void cmdPrint_Click();
    void cmdClose_Click();
    // The letters of the ticked boxes in box order, and their mask.
    QString TickedStates() const;
    int TickedMask() const;
    // Copies the selected cells to the clipboard as text (tab between cells, a line per row).
    void CopySelection();
    // The rows the grid shows.
    const QList<Statistics::Row>& ReportRows() const { return m_rows; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowReport();
    void activated();
    QList<Statistics::Row> m_rows;
    bool m_busy = false;
};
