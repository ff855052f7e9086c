#pragma once
#include "stays/DialogHosts.h"

// The plain voucher picker the payment dialog uses until the voucher search window registers
// itself: a list of the usable vouchers (number, name, value, due date) to pick one from.
class VoucherListPicker : public IVoucherPicker {
public:
    std::optional<PickedVoucher> PickVoucher() override;
};
