#include "reports/ReportsSchema.h"

#include "core/db/Schema.h"
#include "invoicing/Bills.h"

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

}  // namespace

QString InvoicesNotPaidSql()
{
    // The bill list's rows, as the bill window reckons them, that still owe a cent or more.
    return QStringLiteral("SELECT InvoiceID, InvoiceNbr, IFactNo, IDate, Naam, Totaal AS ToPay, Payment AS paid, Saldo FROM (%1) AllBills "
                          "WHERE Saldo > 0")
        .arg(Bills::ListSql());
}

namespace {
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

    // Separate bills that still owe something; the list picks the period on IDate.
    Schema::DeclareView({QStringLiteral("qryInvoicesNotPaid"), kOwner, InvoicesNotPaidSql(), {}});
}
}  // namespace

void DeclareSchema()
{
    declareTables();
    declareViews();
}
}  // namespace reports
