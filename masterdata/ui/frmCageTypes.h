#pragma once
#include "masterdata/ui/MasterGridWindow.h"

// "Kooitypes": the cage types with the channel manager's room type each is sold as and the two
// numbers that limit what the channels may sell. Deleting a type, or emptying its name, warns
// about its prices and cages and leaves those cages without a type.
class frmCageTypes : public MasterGridWindow {
    Q_OBJECT
public:
    explicit frmCageTypes(QWidget* parent = nullptr);

    void cmdDeleteType_Click();
    void cmdSyncWithWeb_Click();
    void gr_Types_AfterCellEdit(int row, int col);

protected:
    bool save() override;
    void closed() override;

private:
    // The delete of one row, from the button or from an emptied name; false when the user
    // answered No.
    bool deleteRow(int row);
};
