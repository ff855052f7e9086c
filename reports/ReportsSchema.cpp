#include "reports/ReportsSchema.h"

#include "core/db/Schema.h"

namespace reports {
namespace {
const QString kOwner = QStringLiteral("reports");

void declareTables()
{
    // Cleaning staff. The staff window relies on the database refusing a second row with the
    // same name, whatever its letter case ("nieuw kamermeisje" is added only once).
    Schema::Declare(TableBuilder("tblChambermaid", kOwner)
                        .Id("ChambermaidID")
                        .TextCi("Chambermaid")
                        .Unique({"Chambermaid"}));
}

// Money still to be received. Each view keeps one row per reservation or bill; the readers bind
// their period and order themselves.
void declareViews()
{
    // Per reservation: the stays after the reservation's discount, as every balance reckons them.
    Schema::DeclareView({"qryRentCosts", kOwner,
                         "SELECT tblReservations.ID AS ID, "
                         "SUM(tblRents.SubTotal * (1 - COALESCE(tblReservations.Discount, 0) / 100.0)) AS Netto "
                         "FROM tblReservations INNER JOIN tblRents ON tblRents.ResID = tblReservations.ID "
                         "GROUP BY tblReservations.ID",
                         {}});
    // Per reservation: all its extras, those of a stay and those of the whole reservation.
    Schema::DeclareView({"qryHireCosts", kOwner, "SELECT ResID AS ID, SUM(SubTotal) AS SomVanSubTotal FROM tblHires GROUP BY ResID", {}});
    Schema::DeclareView({"qryPaid", kOwner, "SELECT ResID AS ID, SUM(Total) AS SomVanTotal FROM tblPayments GROUP BY ResID", {}});

    // Separate bills whose payments, to the cent, stay below their total. The list picks the
    // period on IDate. ToPay, paid and Saldo carry the names of the reservations' list.
    Schema::DeclareView({"qryInvoicesNotPaid", kOwner,
                         "SELECT tblInvoices.InvoiceID, tblInvoices.InvoiceNbr, tblInvoices.IFactNo, tblInvoices.IDate, "
                         "tblFacturatie.Naam, COALESCE(BillLines.ToPay, 0) AS ToPay, COALESCE(BillPaid.paid, 0) AS paid, "
                         "COALESCE(BillLines.ToPay, 0) - COALESCE(BillPaid.paid, 0) AS Saldo "
                         "FROM ((tblInvoices LEFT JOIN tblFacturatie ON tblInvoices.IFactID = tblFacturatie.FactID) "
                         "LEFT JOIN (SELECT InvoiceID, SUM(SubTotal) AS ToPay FROM tblInvoiceList GROUP BY InvoiceID) BillLines "
                         "ON BillLines.InvoiceID = tblInvoices.InvoiceID) "
                         "LEFT JOIN (SELECT InvoiceID, SUM(Payment) AS paid FROM tblInvoicePayments GROUP BY InvoiceID) BillPaid "
                         "ON BillPaid.InvoiceID = tblInvoices.InvoiceID "
                         "WHERE ROUND(CAST(COALESCE(BillPaid.paid, 0) AS NUMERIC), 2) "
                         "< ROUND(CAST(COALESCE(BillLines.ToPay, 0) AS NUMERIC), 2)",
                         {}});
}
}  // namespace

void DeclareSchema()
{
    declareTables();
    declareViews();
}
}  // namespace reports
