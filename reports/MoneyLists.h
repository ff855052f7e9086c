#pragma once
#include "reports/PeriodLists.h"

// The money lists of the period window: invoices and reservations' amounts split by VAT rate,
// the payments by kind with subtotals, the VAT client listing and what is still unpaid. Amounts
// include VAT; the VAT of an invoice is the one it printed, per rate from the rate's gross (with
// the reservation's discount on the stays), and of a bill as its window reckons it. An invoice is
// dated by its invoice date (a bill's IFactDate, not the day it was made), so the lists take a
// month's invoices as the accounting export does. Each throws DbError.
namespace MoneyLists {

// "Facturen": per invoice dated in the period and kind of line (" " stays after discount, "E"
// extras of a reservation; "R"/"H" lines of a separate bill), the total, its VAT and one column
// per VAT rate in use with the amounts without VAT; an invoice's rows hold together the VAT it
// printed. Lines marked as left out of the invoice list (Props bit 8) do not count. Ordered by
// invoice number, extras before stays.
ListTable ShowInvoices(Database& db, const PeriodLists::Period& p);
// "Rekeningen": per reservation whose stay touches the period (arrival before the end of its
// last day, departure after the start of its first), stays ("C", after the reservation's discount) and extras
// ("E") apart, split by VAT rate as above. Reservations without a customer row are left out.
ListTable ShowBills(Database& db, const PeriodLists::Period& p);
// "Betalingen per soort (via)": the payments of reservations (not 0) and of separate bills dated
// in the period, by kind (every "CADEAUBON..." one kind) and date, with a "Totaal <kind>" row
// and a blank row after each kind and an "Algemeen Totaal " row at the end.
ListTable ShowPayments(Database& db, const PeriodLists::Period& p);
// "BTW Listing": per invoice address with a Belgian VAT number, the amount without VAT and the
// VAT of what it was invoiced in the period (bills with an invoice number, and every stay, after
// discount, and extra of reservations invoiced in the period), each invoice as it printed.
ListTable ShowBTWListing(Database& db, const PeriodLists::Period& p);
// "Openstaande Rekeningen: Reservaties": reservations that left in the period, at the latest
// this morning, whose payments stay below their stays (after discount) plus extras, to the cent.
ListTable ShowRoomsNotPaid(Database& db, const PeriodLists::Period& p, const QDate& today);
// "Openstaande Rekeningen: Nota's": separate bills dated in the period whose payments stay below
// their lines' total, to the cent.
ListTable ShowInvoicesNotPaid(Database& db, const PeriodLists::Period& p);
}
