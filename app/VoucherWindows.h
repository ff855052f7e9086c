#pragma once

// The gift-voucher list: opened by name from the main menu, and the payment dialog's voucher pick.
namespace VoucherWindows {
void Register();
}
