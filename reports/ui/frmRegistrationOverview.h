#pragma once
#include "core/ui/DBGridView.h"
#include "reports/GuestRegisterList.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>

class DateBox;
class QCheckBox;

// "Registratieoverzicht": the guest register, one row per registered person with its stay,
// filtered by name, given names and stay dates, sorted on a header click, exported to a new
// workbook (or as text to the clipboard), a double-click opening the reservation.
class frmRegistrationOverview : public QDialog {
    Q_OBJECT
public:
    explicit frmRegistrationOverview(QWidget* parent = nullptr);

    struct Hooks {
        // Opens the reservation in the editor with the page of the tab key in front.
        std::function<void(qint64 resId, const QString& tabKey)> openReservation;
    };
    static Hooks& Hook();

    QLineEdit* txtZoek[2];
    QCheckBox* chkDate[2];  // whether the date picker holds a date
    DateBox* DatePicker[2];
    QPushButton* cmdSearch[2];
    QTableView* DBGrid1;
    CDataControl* Data1;
    QPushButton* cmdExport;
    QPushButton* cmdClose;

    // The handlers, callable without a screen.
    void Form_Activate();
    void cmdSearch_Click(int index);
    void DBGrid1_HeadClick(int column);
    void DBGrid1_DblClick();
    void cmdExport_Click();
    // The name the workbook of an export is given in the user's documents folder (with a counter
    // when a workbook of that name is there already).
    QString ExportName() const;

    GuestRegisterList::Filter CurrentFilter() const;
    const Recordset& Rows() const { return Data1->Model()->Rows(); }
    int SortColumn() const { return m_sortColumn; }
    bool SortDescending() const { return m_descending; }
    void SelectRow(int row);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void refresh();
    void formatGrid();
    GuestRegisterList::Filter m_filter;
    QString m_sortField;
    int m_sortColumn = 1;
    bool m_descending = false;
    bool m_firstActivation = true;
};
