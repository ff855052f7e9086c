// The accounting export of one year of a 300-cage hotel: about 10,000 invoices (8,000 of
// reservations with two stays and an extra each, 2,000 separate bills with two lines), on both
// engines: the journal built, ACT.DBF and CSF.DBF written and the invoices stamped; each run is
// undone before the next. Also the codes of 2,000 new invoice addresses. Aim: export ≤ 2 s.
#include "bench/BenchHotel.h"
#include "bench/BenchRows.h"
#include "bench/LockProbe.h"
#include "core/db/Database.h"
#include "invoicing/AccountingCodes.h"
#include "invoicing/AccountingExport.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// Reservation i and bill i both go to address (i % 2000) + 1, so each address gets four
// reservations and one bill.
constexpr int kAddresses = 2000, kReservations = 8000, kBills = 2000;

void generate(Database& db)
{
    // The names cycle by i % 7 and mix case, '&' and non-ASCII letters.
    const QStringList names{u"JANSSENS"_s, u"PEETERS NV"_s, u"De Smet"_s, u"Maes & Zonen"_s, u"WOUTERS"_s, u"Dubois SA"_s, u"Ærø Ölçü"_s};
    std::vector<QVariantList> addresses, reservations, stays, extras, bills, lines;
    // Odd addresses get a BTW value, e.g. address 1 gets BE0400000001; even ones get null.
    for (int i = 1; i <= kAddresses; ++i)
        addresses.push_back({i, names[i % names.size()], u"Kerkstraat %1"_s.arg(i), u"%1"_s.arg(1000 + i), u"GEMEENTE"_s, u"BELGIE"_s,
                             i % 2 ? QVariant(u"BE0%1"_s.arg(400000000 + i)) : QVariant(), 1});
    const QDate start(2025, 1, 1);
    for (int i = 1; i <= kReservations; ++i) {
        // Days cycle through 2025 by i % 365, so the latest is 31 December, still within the
        // export date.
        const QDateTime day(start.addDays(i % 365), QTime(0, 0));
        // ResNum is six digits zero-padded (42 gives R000042), FactNo equals the id, and the
        // discount cycles 0, 5, 10, 15 by i % 4.
        reservations.push_back({i, u"R%1"_s.arg(i, 6, 10, QLatin1Char('0')), i, day, (i % 4) * 5.0, (i % kAddresses) + 1, u"U"_s});
        // Two stays each: the first has BTW 21 and a subtotal from 60 to 66 (60 + i % 7); the
        // second has BTW 6 and 31, with Props 8 on every tenth reservation and 0 otherwise.
        stays.push_back({i, 3 * 20.0 + (i % 7), 21.0, 0});
        stays.push_back({i, 2 * 15.5, 6.0, i % 10 ? 0 : 8});
        extras.push_back({i, 12.10, 21.0, 0});
    }
    for (int i = 1; i <= kBills; ++i) {
        const QDateTime day(start.addDays(i % 365), QTime(0, 0));
        // Bills take FactNo from 8001 upward, after the reservations' 1 to 8000, so no two
        // invoices share a number.
        bills.push_back({i, i, day, kReservations + i, day, (i % kAddresses) + 1});
        lines.push_back({i, 15.0, 21.0});
        lines.push_back({i, 10.6, 6.0});
    }
    // All six inserts share one transaction, committed once at the end.
    TransGuard t(db, true);
    insertMany(db, u"tblFacturatie"_s, {u"FactID"_s, u"Naam"_s, u"Adres"_s, u"PostCode"_s, u"Stad"_s, u"Land"_s, u"BTW"_s, u"Active"_s}, addresses);
    insertMany(db, u"tblReservations"_s, {u"ID"_s, u"ResNum"_s, u"FactNo"_s, u"FactDate"_s, u"Discount"_s, u"FactID"_s, u"ResState"_s}, reservations);
    insertMany(db, u"tblRents"_s, {u"ResID"_s, u"SubTotal"_s, u"BTW"_s, u"Props"_s}, stays);
    insertMany(db, u"tblHires"_s, {u"ResID"_s, u"SubTotal"_s, u"BTW"_s, u"Props"_s}, extras);
    insertMany(db, u"tblInvoices"_s, {u"InvoiceID"_s, u"InvoiceNbr"_s, u"IDate"_s, u"IFactNo"_s, u"IFactDate"_s, u"IFactID"_s}, bills);
    insertMany(db, u"tblInvoiceList"_s, {u"InvoiceID"_s, u"SubTotal"_s, u"BTW"_s}, lines);
    t.Commit();
}

void runEngine(const char* engine)
{
    if (!BenchHotel::UseEngine(engine))
        return;
    TestEnv env;
    Database& db = env.db();
    generate(db);
    // On PostgreSQL the planner statistics are refreshed after the bulk insert, before any timing.
    if (TestDb::WantsPostgres())
        db.Execute(u"ANALYZE"_s);
    QTemporaryDir dir;
    const AccountingExport::Folders folders{dir.filePath(u"export"_s), dir.filePath(u"data"_s)};

    QElapsedTimer clock;
    clock.start();
    // Code generation is timed once, before any export.
    Probed(env, engine, "codes of the new addresses", [&] { return AccountingCodes::GenerateCodeID(db); });
    const double codesMs = clock.nsecsElapsed() / 1e6;

    std::vector<double> runs;
    int invoices = 0;
    // Five runs, each undone afterwards so every run starts from the same unexported data; the
    // time is read before the undo, so only the export counts toward the median.
    for (int i = 0; i < 5; ++i) {
        clock.restart();
        invoices = Probed(env, engine, "export", [&] { return AccountingExport::Export(db, folders, QDate(2025, 12, 31), {}, false).invoices; });
        runs.push_back(clock.nsecsElapsed() / 1e6);
        Probed(env, engine, "undo of the export", [&] { return AccountingExport::Undo(db, folders, QDate(2025, 12, 31)); });
    }
    std::printf("%s: %d invoices exported in %.0f ms (median of 5; aim ≤ 2000 ms); codes of %d addresses %.0f ms\n", engine, invoices,
                median(runs), kAddresses, codesMs);
}
}  // namespace

int main(int argc, char** argv)
{
    // An unset platform falls back to offscreen, so the bench needs no screen; a platform already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    runEngine("sqlite");
    runEngine("postgresql");
    return 0;
}
