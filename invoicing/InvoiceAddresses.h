#pragma once
#include "relations/Firms.h"

// The invoice-address register (tblFacturatie) as a register of firms: a list to search by name
// and address, and a card of the address fields.
namespace InvoiceAddresses {
const Firms::Table& Table();
}
