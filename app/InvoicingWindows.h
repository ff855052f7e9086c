#pragma once

// The invoicing windows reached from the main window's menus, and the hooks that tie the bills
// to the reservation editor and the main window's Details menu.
namespace InvoicingWindows {
void Register();
}
