#pragma once
#include "masterdata/ui/MasterGridWindow.h"

// "Tarieven": the rate types, each with the channel manager's rate it is sold as. Rate type 1 is
// the default rate: it cannot be deleted and keeps a name; the reservations of a deleted rate
// move to it.
class frmRateTypes : public MasterGridWindow {
    Q_OBJECT
public:
    explicit frmRateTypes(QWidget* parent = nullptr);

    QTableView*& HFGridRates = HFGridTypes;
    QPushButton*& cmdAdd = cmdAddType;
    QPushButton*& cmdDelete = cmdDeleteType;
    clsComboGrid*& gr_Rates = gr_Types;
    // The cell whose editor was opened last.
    int m_RowInEdit = 0;
    int m_ColInEdit = 0;

    void cmdDelete_Click();
    void cmdSyncWithWeb_Click();
    void gr_Rates_AfterCellEdit(int row, int col);

protected:
    bool save() override;
    void closed() override;

private:
    QString defaultName() const;
};
