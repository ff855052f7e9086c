#pragma once
#include "stays/ui/RowDialog.h"
#include "stays/clsForPay.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Edits one payment of a reservation (or of a separate bill, while a bill window is open): the
// pay type, the date, the amount, what it is for (the reservation or one stay, each with its open
// balance) and a remark; a gift voucher can be the means of payment. The caller fills
// gDialogResult ("old" and the row's fields), calls Init and shows the dialog; OK hands back "new"
// or "Addnew", "Annuleren" (and Escape) "Cancel"; the close box leaves the caller's input in place.
// Writes nothing but the expiry of vouchers whose due date has come. Whoever stores the payment
// marks its voucher used in the same transaction.
class frmGetPay : public RowDialog {
    Q_OBJECT
public:
    explicit frmGetPay(QWidget* parent = nullptr);

    // resId: the reservation, or the bill in bill mode; payId: the edited payment, 0 for a new one.
    void Init(qint64 resId, qint64 payId = 0);
    bool BillMode() const { return m_billMode; }
    qint64 VoucherID() const { return m_bonId; }
    bool AmountLocked() const { return txtPrice->isReadOnly(); }
    const QList<clsForPay>& Entries() const { return m_entries; }

    // Handlers, also run by the widgets.
    void cboItemRef_Click();
    void cboItem_Change();
    void cmdOK_Click();
    void cmdOKNew_Click();
    void cmdCancel_Click() override;

    QComboBox* cboItem;  // pay type; editable
    QDateEdit* dtDStart;
    QLineEdit* txtPrice;
    QLabel* labRoom;
    QComboBox* cboItemRef;  // what the payment is for; item data RentID
    QLineEdit* txtDesc;
    QPushButton* cmdOK;
    QPushButton* cmdOKNew;
    QPushButton* cmdCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillFromResult();
    void lockAmount(bool locked);
    const clsForPay* chosenEntry() const;
    void finish(QLatin1String state);
    // The voucher picker: a voucher chosen fills the pay type and locks its value; false when none.
    bool pickVoucher();

    bool m_billMode = false;
    bool m_loading = false;
    bool m_guard = false;  // the dialog itself writes the pay type text
    qint64 m_resId = 0;
    qint64 m_payId = 0;
    qint64 m_bonId = 0;
    double m_receivedTotal = 0;
    QList<clsForPay> m_entries;
};
