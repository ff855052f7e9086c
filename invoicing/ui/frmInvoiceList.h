#pragma once
#include "core/ui/frmFilterList.h"

#include <functional>

class frmInvoice;
class QPushButton;

// "Rekeningen - Nota's": the separate bills with a filter on name, VAT number, address and number
// ("F12" an invoice number, "N12" a bill number, "12" either) and a sort by any column. "Nieuw"
// draws a bill number and opens an empty bill, giving the number back when no bill was made;
// "Bewerken" (or a double-click) opens the current bill.
class frmInvoiceList : public frmFilterList {
    Q_OBJECT
public:
    explicit frmInvoiceList(QWidget* parent = nullptr);

    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdOK_Click();
    // The bill number drawn for the bill being begun.
    qint64 m_INumber = 0;

    QPushButton* cmdNew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdOK = nullptr;

    // Tests: replaces the modal run of the bill window (nullptr restores exec()).
    static void SetBillRunner(std::function<void(frmInvoice&)> runner);

protected:
    void Form_Load() override;
    bool FilterBase(bool clearing) override;
    void RowDoubleClicked(int row) override;

private:
    void openBill(qint64 invoiceId, qint64 newNumber);
    bool m_busy = false;
};
