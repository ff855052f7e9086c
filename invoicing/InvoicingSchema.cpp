#include "invoicing/InvoicingSchema.h"

#include "core/db/ChangeLog.h"
#include "core/db/Schema.h"
#include "invoicing/Bills.h"

namespace invoicing {
namespace {
const QString kOwner = QStringLiteral("invoicing");

void declareTables()
{
    // VAT codes "A" to "F"; "A" is the code of everything that has no code of its own, and the
    // printer needs at least one row. The rates are Belgian ones a new hotel can change.
    TableBuilder btw(QStringLiteral("tblBTW"), kOwner);
    btw.Text("BTWCode").Long("BTWTarief", 0).Key({"BTWCode"}).MatchOn({"BTWCode"});
    const QList<QPair<QString, int>> rates = {{"A", 21}, {"B", 6}, {"C", 12}, {"D", 0}, {"E", 0}, {"F", 0}};
    for (const auto& [code, rate] : rates)
        btw.Row({{"BTWCode", code}, {"BTWTarief", rate}});
    Schema::Declare(btw);

    // Delivered data: one row per country whose VAT numbers are checked. Regex holds a Like
    // pattern ("#" digit, "?" any character), not a regular expression.
    Schema::Declare(TableBuilder("tblBTWFormat", kOwner)
                        .Text("CountryCode")
                        .Text("Regex")
                        .Text("Message")
                        .Index({"CountryCode"}));

    // Gift vouchers: a new voucher is usable and not spent until a payment spends it.
    Schema::Declare(TableBuilder("tblCadeaubons", kOwner)
                        .Id("CBID")
                        .Long("CBNbr")
                        .Memo("CBName")
                        .Dbl("CBValue")
                        .Date("CBIssueDate")
                        .Date("CBDueDate")
                        .Bool("CBActive", 1)
                        .Bool("CBUsed", 0)
                        .Date("CBUsedDate")
                        .Index({"CBNbr"})
                        .Index({"CBActive", "CBUsed"}));

    // Invoice addresses. A new address is active: "KASSA" is added with only its name set and
    // must be choosable. Names are looked up without regard to case; duplicates stay allowed
    // because the address card has no answer to a refused name. CodeID is kept unique by the
    // accounting step that hands the codes out.
    Schema::Declare(TableBuilder("tblFacturatie", kOwner)
                        .Id("FactID")
                        .Bool("Active", 1)
                        .TextCi("Naam")
                        .Text("Contact")
                        .Text("Adres")
                        .Text("PostCode")
                        .Text("Stad")
                        .Text("Code10")
                        .Text("Land")
                        .Text("Email")
                        .Text("BTW")
                        .Text("CodeID")
                        .Index({"Naam"})
                        .Index({"CodeID"}));

    // Layouts: the highest LayoutID is in force, older rows are history. The window maps field i
    // to column i + 1, so the order of the fields matters. The distances keep decimals.
    Schema::Declare(TableBuilder("tblInvoiceLayout", kOwner)
                        .Id("LayoutID")
                        .Dbl("T0", 7)
                        .Dbl("t1", 2)
                        .Dbl("t2", 3)
                        .Dbl("t3", 9.7)
                        .Dbl("T4", 2)
                        .Dbl("T5", 10.2)
                        .Dbl("T6", 2.5)
                        .Dbl("T7", 2)
                        .Dbl("T8", 1.5)
                        .Dbl("T9", 0)
                        .Dbl("T10", 0)
                        .Memo("FreeText")
                        .Long("checks", 511));

    // Separate bills. "No invoice" is Null: the number is drawn at the first invoice print.
    // IDate has no default: the writer stamps the day from the program's clock.
    Schema::Declare(TableBuilder("tblInvoices", kOwner)
                        .Id("InvoiceID")
                        .Long("InvoiceNbr")
                        .Date("IDate")
                        .Long("IFactID")
                        .Long("IFactNo")
                        .Date("IFactDate")
                        .Text("lang")
                        .Memo("Desc")
                        .Long("IOldResID")
                        .Date("AccountTimeStamp")
                        .Index({"InvoiceNbr"})
                        .Index({"IFactNo"})
                        .Index({"IFactID"})
                        .Index({"IOldResID"})
                        .Index({"AccountTimeStamp"}));

    // An accounting export or undo whose stamps are committed while its files in the user's
    // documents folder do not have their names yet; the row goes once they have. A workstation
    // stopped in between finds its note of the files there and looks here whether to finish.
    Schema::Declare(TableBuilder("tblAccountExports", kOwner).Text("ExportID").NotNull().Date("AccountTime").Key({"ExportID"}));

    // Bill lines and payments go with their bill: deleting a bill leaves nothing behind. A line's
    // Desc is unbounded: lines moved off a reservation keep the extra's longer remark; the 75
    // characters are the bill window's own limit.
    Schema::Declare(TableBuilder("tblInvoiceList", kOwner)
                        .Id("ID")
                        .Long("InvoiceID")
                        .Long("ItemID")
                        .Text("Name1")
                        .Date("Date")
                        .Dbl("Aantal")
                        .Dbl("Price")
                        .Dbl("SubTotal")
                        .Dbl("BTW")
                        .Text("Desc")
                        .Text("RH")
                        .Index({"InvoiceID"})
                        .GoesWith("InvoiceID", "tblInvoices", "InvoiceID"));

    // BonID: the gift voucher the payment was made with (tblCadeaubons.CBID), 0 none, as on
    // a reservation's payment; an older database gets the field with 0 at start-up.
    Schema::Declare(TableBuilder("tblInvoicePayments", kOwner)
                        .Id("ID")
                        .Long("InvoiceID")
                        .Text("Type")
                        .Date("Date")
                        .Dbl("Payment")
                        .Text("Desc")
                        .Long("BonID", 0)
                        .Index({"InvoiceID"})
                        .Index({"BonID"})
                        .GoesWith("InvoiceID", "tblInvoices", "InvoiceID"));

    // The number pools the number-sequences window lists; each TableName must be a pool table.
    TableBuilder numbers(QStringLiteral("tblNumbers"), kOwner);
    numbers.Id("ID").TextCi("TableName").Text("Description").Unique({"TableName"}).MatchOn({"TableName"});
    const QList<QPair<QString, QString>> pools = {
        {"rnumber", "Reservatienummer"},
        {"cnumber", "Annulatienummer"},
        {"tblFactNumber", "Factuurnummer"},
        {"INumber", "Nummer aparte rekening"},
        {"cbnumber", "Cadeaubonnummer"},
        {"pfnumer", "Nummer gastenregister"},
    };
    for (const auto& [table, label] : pools)
        numbers.Row({{"TableName", table}, {"Description", label}});
    Schema::Declare(numbers);

    // Payment and reservation methods, names kept in capitals. Rows without a name are added
    // while the user types and removed on close, so the names are not unique. A new hotel starts
    // with the usual Belgian payment methods, which it changes in "Betaling / Reservatie
    // methoden"; a catalogue that exists is never filled up again.
    TableBuilder payTypes("tblPayType", kOwner);
    payTypes.Id("ID").Text("Type").RowsWhenMadeOnly();
    for (const char* type : {"CASH", "BANCONTACT", "KREDIETKAART", "OVERSCHRIJVING"})
        payTypes.Row({{QStringLiteral("Type"), QString::fromLatin1(type)}});
    Schema::Declare(payTypes);
    Schema::Declare(TableBuilder("tblRegistrationType", kOwner).Id("RegistrationTypeID").Text("RegistrationType"));
}

// The bill list: one row per bill with its address, its total, what was paid and what is left.
// The list itself reads the same text as a table of its own (a database made before keeps the view
// it was made with); the view is there for whoever queries the database.
void declareViews()
{
    Schema::DeclareView({QStringLiteral("qryAllInvoices"), kOwner, Bills::ListSql(), {}});
}

// The accounting export reads its journal before it takes the write lock and, holding it, looks in
// the log whether anything it read was changed meanwhile: the invoices with their lines, the
// reservations' invoices with their stays and extras, the addresses and the countries, each field
// the journal or its customers take. A bill and its lines are noted under the bill's key, a stay
// and an extra under its reservation's.
void watchJournal()
{
    ChangeLog::Watch(QStringLiteral("tblInvoices"), {QStringLiteral("IFactNo"), QStringLiteral("IFactID"), QStringLiteral("IFactDate")},
                     QStringLiteral("InvoiceID"));
    ChangeLog::Watch(QStringLiteral("tblInvoiceList"), {QStringLiteral("SubTotal"), QStringLiteral("BTW")}, QStringLiteral("InvoiceID"));
    ChangeLog::Watch(QStringLiteral("tblReservations"),
                     {QStringLiteral("FactNo"), QStringLiteral("FactID"), QStringLiteral("FactDate"), QStringLiteral("Discount")});
    for (const char* lines : {"tblRents", "tblHires"})
        ChangeLog::Watch(QString::fromLatin1(lines), {QStringLiteral("SubTotal"), QStringLiteral("BTW"), QStringLiteral("Props")}, QStringLiteral("ResID"));
    ChangeLog::Watch(QStringLiteral("tblFacturatie"),
                     {QStringLiteral("Naam"), QStringLiteral("Adres"), QStringLiteral("PostCode"), QStringLiteral("Stad"), QStringLiteral("Land"),
                      QStringLiteral("BTW"), QStringLiteral("CodeID")},
                     QStringLiteral("FactID"));
}
}  // namespace

void DeclareSchema()
{
    declareTables();
    declareViews();
    watchJournal();
}
}  // namespace invoicing
