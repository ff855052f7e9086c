// The period lists of the list window on the generated hotel with money on it (stays and extras
// with their VAT, invoices, payments, a few separate bills): the money lists for one year and
// the occupation list for one month, each built as the window builds it, on SQLite and (when
// TAVO_PGHOST is set) PostgreSQL. Aim: every list under 500 ms.
//   PeriodLists_bench                 300 cages, 10 years
//   PeriodLists_bench <cages> <years> another hotel
#include "bench/BenchHotel.h"
#include "bench/BenchRows.h"
#include "core/db/Database.h"
#include "reports/PeriodLists.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {
using BenchHotel::kCentre;

// Money on the generated stays: amounts and VAT, an extra on every second stay, each
// reservation invoiced on its departure and paid then, and a separate bill a day.
void addMoney(Database& db)
{
    TransGuard guard(db, true);
    db.Execute(u"UPDATE tblRents SET SubTotal = 20 * (ID % 7 + 1), BTW = 6, TimeTotal = ID % 7 + 1, AnimalCount = ID % 3 + 1"_s);
    db.Execute(u"UPDATE tblReservations SET ResNum = 'R' || CAST(ID AS TEXT), FactNo = ID, "
               "DateFrom = (SELECT MIN(tblRents.DateFrom) FROM tblRents WHERE tblRents.ResID = tblReservations.ID), "
               "DateTo = (SELECT MAX(tblRents.DateTo) FROM tblRents WHERE tblRents.ResID = tblReservations.ID), "
               "ResDate = (SELECT MIN(tblRents.DateFrom) FROM tblRents WHERE tblRents.ResID = tblReservations.ID)"_s);
    db.Execute(u"UPDATE tblReservations SET FactDate = DateTo, Discount = CASE WHEN ID % 10 = 0 THEN 10 ELSE 0 END"_s);
    db.Execute(u"INSERT INTO tblHires (ResID, ForRentID, Name1, DateFrom, TimeTotal, Price, SubTotal, BTW, Props) "
               "SELECT ResID, ID, 'Borstelen', DateFrom, 1, 12.1, 12.1, 21, 0 FROM tblRents WHERE ID % 2 = 0"_s);
    db.Execute(u"INSERT INTO tblPayments (ResID, Type, [Date], Total, [Desc]) "
               "SELECT ID, CASE WHEN ID % 3 = 0 THEN 'Cash' WHEN ID % 3 = 1 THEN 'Bancontact' ELSE 'CADEAUBON' || CAST(ID AS TEXT) END, "
               "FactDate, 50, '' FROM tblReservations WHERE ID % 4 <> 0"_s);
    // Fifty Belgian companies with a VAT number take the invoices of every other reservation.
    std::vector<QVariantList> addresses;
    for (int a = 1; a <= 100; ++a)
        addresses.push_back({a, u"Firma %1"_s.arg(a), a <= 50 ? u"BE"_s : u"NL"_s, u"0%1"_s.arg(400000000 + a), u"Straat %1"_s.arg(a)});
    insertMany(db, u"tblFacturatie"_s, {u"FactID"_s, u"Naam"_s, u"Code10"_s, u"BTW"_s, u"Adres"_s}, addresses);
    db.Execute(u"UPDATE tblReservations SET FactID = ID % 200 + 1"_s);
    std::vector<QVariantList> bills, lines, pays;
    const QDate from = kCentre.addYears(-1);
    int id = 0;
    for (QDate d = from; d < kCentre; d = d.addDays(1)) {
        ++id;
        bills.push_back({id, id, QDateTime(d, QTime(0, 0)), 500000 + id, QDateTime(d, QTime(0, 0))});
        lines.push_back({id, u"Voeding"_s, QDateTime(d, QTime(0, 0)), 2.0, 10.0, 20.0, 6.0, u"H"_s});
        pays.push_back({id, u"Cash"_s, QDateTime(d, QTime(0, 0)), 15.0});
    }
    insertMany(db, u"tblInvoices"_s, {u"InvoiceID"_s, u"InvoiceNbr"_s, u"IDate"_s, u"IFactNo"_s, u"IFactDate"_s}, bills);
    insertMany(db, u"tblInvoiceList"_s, {u"InvoiceID"_s, u"Name1"_s, u"Date"_s, u"Aantal"_s, u"Price"_s, u"SubTotal"_s, u"BTW"_s, u"RH"_s}, lines);
    insertMany(db, u"tblInvoicePayments"_s, {u"InvoiceID"_s, u"Type"_s, u"Date"_s, u"Payment"_s}, pays);
    guard.Commit();
    db.Execute(u"ANALYZE"_s);
}

void runEngine(const char* engine, int cageCount, int years)
{
    if (!BenchHotel::UseEngine(engine))
        return;
    TestEnv env;
    Database& db = env.db();
    const int stays = BenchHotel::Generate(db, cageCount, years);
    addMoney(db);
    std::printf("\n%s: %d cages, %d years, %d stays\n", engine, cageCount, years, stays);
    const PeriodLists::Period year{kCentre.addYears(-1), kCentre.addDays(-1)};
    const PeriodLists::Period month{QDate(kCentre.year(), kCentre.month(), 1), QDate(kCentre.year(), kCentre.month(), 1).addMonths(1).addDays(-1)};
    struct Case {
        int list;
        PeriodLists::Period period;
        const char* span;
    };
    const Case cases[] = {{PeriodList::Invoices, year, "one year"},     {PeriodList::Bills, year, "one year"},
                          {PeriodList::Payments, year, "one year"},     {PeriodList::VatListing, year, "one year"},
                          {PeriodList::RoomsNotPaid, year, "one year"}, {PeriodList::BillsNotPaid, year, "one year"},
                          {PeriodList::Occupation, month, "one month"}};
    for (const Case& c : cases) {
        int rows = 0;
        const auto build = [&] { rows = PeriodLists::Build(db, c.list, c.period, kCentre).rows.RecordCount(); };
        build();  // warm the caches
        const double ms = timeMs(5, build);
        std::printf("%s: %-40s %-9s %6d rows: %.1f ms (aim < 500)\n", engine, qPrintable(PeriodLists::TitleText(c.list)), c.span, rows, ms);
    }
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    return BenchHotel::RunSizes(argc, argv, "PeriodLists_bench", {{300, 10}}, runEngine);
}
