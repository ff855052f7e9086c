#pragma once
#include <QString>

namespace reports {
// Declares this subsystem's tables, views and first rows (called once at start and by the tests).
void DeclareSchema();
// The separate bills that still owe something (the columns of qryInvoicesNotPaid): InvoiceID,
// InvoiceNbr, IFactNo, IDate, Naam, ToPay, paid and Saldo, each bill reckoned as its window does.
// The list reads this text itself, so a database made with an older view shows the same.
QString InvoicesNotPaidSql();
}
