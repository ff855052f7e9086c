#pragma once
#include "bench/BenchRows.h"
#include "core/db/Database.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <cstdio>
#include <cstdlib>

// The generated benchmark hotel: cages in eight types (every fiftieth a separator in the board
// order), ten customers a cage, stays on every cage for some years ending one year after kCentre
// (the rest is history), one summer season.
namespace BenchHotel {
inline const QDate kCentre(2026, 6, 15);

// The hotels a benchmark runs on: "<cages> <years>" from the command line, else the defaults;
// empty, after printing the usage, when the arguments are no sizes.
inline QList<QPair<int, int>> Sizes(int argc, char** argv, const char* bench, const QList<QPair<int, int>>& defaults)
{
    if (argc < 3)
        return defaults;
    const int cages = std::atoi(argv[1]), years = std::atoi(argv[2]);
    if (cages < 1 || years < 1) {
        std::fprintf(stderr, "usage: %s [<cages> <years>]\n", bench);
        return {};
    }
    return {{cages, years}};
}

// Runs run(engine, cages, years) on both engines for every hotel Sizes answers; the exit code.
template <typename Run>
int RunSizes(int argc, char** argv, const char* bench, const QList<QPair<int, int>>& defaults, Run run)
{
    const auto hotels = Sizes(argc, argv, bench, defaults);
    if (hotels.isEmpty())
        return 2;
    for (const auto& [cages, years] : hotels) {
        run("sqlite", cages, years);
        run("postgresql", cages, years);
    }
    return 0;
}

// Makes the next TestEnv use the engine ("sqlite" or "postgresql"); false, after saying so, when
// PostgreSQL is asked for without a server.
inline bool UseEngine(const char* engine)
{
    qputenv("TAVO_TEST_ENGINE", engine);
    if (TestDb::WantsPostgres() && !TestDb::ServerConfigured()) {
        std::printf("%s: skipped (set TAVO_PGHOST, TAVO_PGPORT, TAVO_PGDATABASE, TAVO_PGUSER)\n", engine);
        return false;
    }
    return true;
}

// Writes the hotel; answers the number of stays. Its keys start after idBase, so it can stand
// beside the rows of a fixture made first.
inline int Generate(Database& db, int cageCount = 300, int years = 2, int idBase = 0)
{
    QRandomGenerator rng(42);
    TransGuard guard(db, true);
    std::vector<QVariantList> types, cages, seq, customers, reservations, stays, periods;
    for (int t = 1; t <= 8; ++t) types.push_back({idBase + t, QStringLiteral("Type %1").arg(t)});
    insertMany(db, QStringLiteral("tblCageTypes"), {QStringLiteral("CageTypeID"), QStringLiteral("Type")}, types);
    for (int c = 1; c <= cageCount; ++c) {
        cages.push_back({idBase + c, QStringLiteral("K%1").arg(c, cageCount < 1000 ? 3 : 4, 10, QLatin1Char('0')), QStringLiteral("K%1").arg(c), idBase + 1 + c % 8, 1});
        seq.push_back({c % 50 == 0 ? 0 : idBase + c, c});
    }
    insertMany(db, QStringLiteral("tblCages"), {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Code"), QStringLiteral("CageTypeID"), QStringLiteral("ActiveID")}, cages);
    insertMany(db, QStringLiteral("tblCagesSequence"), {QStringLiteral("ItemsID"), QStringLiteral("Sequence")}, seq);
    const int customerCount = 10 * cageCount;
    for (int i = 1; i <= customerCount; ++i) customers.push_back({idBase + i, QStringLiteral("Klant%1").arg(i), QStringLiteral("Voornaam")});
    insertMany(db, QStringLiteral("tblCustomers"), {QStringLiteral("ID"), QStringLiteral("LastName"), QStringLiteral("FirstName")}, customers);
    const char* states[] = {"R", "O", "I", "U", "X"};
    int res = 0, rent = 0;
    const QDate start = kCentre.addYears(1 - years), end = kCentre.addYears(1);
    for (int c = 1; c <= cageCount; ++c) {
        QDate d = start.addDays(rng.bounded(5));
        while (d < end) {
            const int nights = 2 + int(rng.bounded(11));
            ++res;
            reservations.push_back({idBase + res, idBase + 1 + int(rng.bounded(customerCount)), QString::fromLatin1(states[rng.bounded(5)])});
            const bool pmIn = rng.bounded(2), pmOut = rng.bounded(2);
            ++rent;
            stays.push_back({idBase + rent, idBase + res, idBase + c, QDateTime(d, QTime(pmIn ? 12 : 0, 0)), QDateTime(d.addDays(nights), QTime(pmOut ? 12 : 0, 0))});
            d = d.addDays(nights + int(rng.bounded(3)));
        }
    }
    insertMany(db, QStringLiteral("tblReservations"), {QStringLiteral("ID"), QStringLiteral("CustID"), QStringLiteral("ResState")}, reservations);
    insertMany(db, QStringLiteral("tblRents"), {QStringLiteral("ID"), QStringLiteral("ResID"), QStringLiteral("ItemID"), QStringLiteral("DateFrom"), QStringLiteral("DateTo")}, stays);
    periods.push_back({QStringLiteral("Zomer"), QDate(2026, 7, 1), QDate(2026, 8, 31), 1});
    insertMany(db, QStringLiteral("tblPeriods"), {QStringLiteral("Name"), QStringLiteral("DateFrom"), QStringLiteral("DateTo"), QStringLiteral("HighSeason")}, periods);
    guard.Commit();
    // A fresh engine needs its statistics to pick the indexes.
    db.Execute(QStringLiteral("ANALYZE"));
    return rent;
}
}
