/*
 * Keeps the registered host pointers in file-local globals without owning them, so a registered
 * window must clear its entry before it is destroyed.
 */
#include "stays/DialogHosts.h"

#include "core/app/UiHooks.h"

namespace DialogHosts {
namespace {
IStayEditor* g_editor = nullptr;
IBillWindow* g_bill = nullptr;
IVoucherPicker* g_picker = nullptr;
}

void SetEditor(IStayEditor* editor) { g_editor = editor; }
IStayEditor* Editor() { return g_editor; }
void SetBill(IBillWindow* bill) { g_bill = bill; }
IBillWindow* Bill() { return g_bill; }
bool BillOpen()
{
    const auto& loaded = UiHooks::Get().formLoaded;
    // An unset formLoaded hook counts as no form loaded.
    return g_bill || (loaded && loaded(QStringLiteral("frmInvoice")));
}
void SetVoucherPicker(IVoucherPicker* picker) { g_picker = picker; }
IVoucherPicker* VoucherPicker() { return g_picker; }
}
