#pragma once
#include "stays/clsDayPrice.h"

#include <QString>
#include <QTime>
#include <optional>

// What the stay, extra and payment dialogs need of the windows around them, reached through
// small interfaces so the dialogs work (and are tested) before and without those windows.

// The reservation editor that opens the dialogs. It registers itself while it is open
// (DialogHosts::SetEditor(this), and SetEditor(nullptr) when it goes).
class IStayEditor {
public:
    virtual ~IStayEditor() = default;
    // The reservation's rate type (the item data of the editor's rate box), used for every price.
    virtual qint64 RateTypeID() const = 0;
    // Its name as the rate box shows it.
    virtual QString RateText() const = 0;
    // The reservation's state letter as the editor shows it ("X", "O", "R", "I", "U", "C", "N").
    virtual QString ResState() const = 0;
    // The editor's arrival time; a null QTime when it is empty.
    virtual QTime ArrivalTime() const = 0;
    // Rows of the editor's stays grid, the header row included.
    virtual int StayRows() const = 0;
    // The reservation was exported to the accounting package: the dialogs change nothing.
    virtual bool AccountingExported() const = 0;
    // The stay dialog hands its day prices over at OK: one per day of the stay, in day order,
    // Web not set; the editor writes them to tblDayPrice with the stay.
    virtual void SetDayPrices(const clsDayPrices& prices) = 0;
};

// The separate bill window, while it is open (bill mode of the extra and payment dialogs).
class IBillWindow {
public:
    virtual ~IBillWindow() = default;
    // The bill was exported to the accounting package: the dialogs change nothing.
    virtual bool AccountingExported() const = 0;
};

// A gift voucher picked as the means of payment.
struct PickedVoucher {
    qint64 id = 0;      // tblCadeaubons.CBID
    qint64 number = 0;  // CBNbr
    double value = 0;   // CBValue
};

// Picks one usable gift voucher (the voucher search window of the invoicing subsystem, in its
// pick mode). Answers nothing when the user picked none.
class IVoucherPicker {
public:
    virtual ~IVoucherPicker() = default;
    virtual std::optional<PickedVoucher> PickVoucher() = 0;
};

namespace DialogHosts {
// The open reservation editor, or null (the dialogs then take the first rate type, the state
// "X" and nothing locked).
void SetEditor(IStayEditor* editor);
IStayEditor* Editor();
// The open bill window, or null.
void SetBill(IBillWindow* bill);
IBillWindow* Bill();
// True while a bill window is open (registered, or a window "frmInvoice" is loaded): the extra
// and payment dialogs then work in bill mode, whoever opened them.
bool BillOpen();
// The voucher picker; without one registered the payment dialog uses its own plain list.
void SetVoucherPicker(IVoucherPicker* picker);
IVoucherPicker* VoucherPicker();
}
