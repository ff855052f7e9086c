// The free-cage search on the generated hotel: the time to find the free cages over a range of
// two months and to make the window's lists of them, against the engine's own read of the same
// rows (the same statement read forward-only into nothing), on SQLite and (when TAVO_PGHOST is
// set) PostgreSQL.
//   FreeRooms_bench                 300 cages, 2 and 10 years (aim: under 20 ms whatever the history)
//   FreeRooms_bench <cages> <years> another hotel
#include "bench/BenchHotel.h"
#include "bench/BenchRows.h"
#include "board/FreeRooms.h"
#include "core/db/Database.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {
using BenchHotel::kCentre;

void runEngine(const char* engine, int cageCount, int years)
{
    if (!BenchHotel::UseEngine(engine))
        return;
    TestEnv env;
    Database& db = env.db();
    const int stays = BenchHotel::Generate(db, cageCount, years);
    std::printf("\n%s: %d cages, %d years, %d stays\n", engine, cageCount, years, stays);

    // Two months ahead: the stays end a year after kCentre, so most cages are taken somewhere.
    // A quieter range (after the last stays) lists every cage; both are timed.
    struct Case {
        const char* name;
        QDate first, last;
    };
    const Case cases[] = {{"busy two months", kCentre, kCentre.addMonths(2)},
                          {"free two months", kCentre.addYears(1).addDays(14), kCentre.addYears(1).addDays(14).addMonths(2)}};
    for (const Case& c : cases) {
        FreeRooms::Query q;
        q.range = FreeRooms::SearchRange(c.first, c.last);
        int listed = 0, types = 0;
        auto search = [&] {
            const QList<FreeRooms::Cage> shown = FreeRooms::Listed(FreeRooms::Search(db, q));
            listed = int(shown.size());
            types = int(FreeRooms::Summary(shown).size());
        };
        Params values;
        for (const auto& [name, value] : FreeRooms::SearchValues(q))
            values.append({name, value.userType() == QMetaType::QDateTime ? QVariant(DbDateText(value.toDateTime())) : value});
        const QString sql = FreeRooms::SearchSql(db);
        search();  // warm the caches of both sides alike
        readForward(db, {sql}, values);
        const double searchMs = timeMs(9, search);
        const double engineMs = timeMs(9, [&] { readForward(db, {sql}, values); });
        std::printf("%s: %s (%s to %s): %d free cages listed in %d summary lines\n", engine, c.name,
                    qPrintable(c.first.toString(Qt::ISODate)), qPrintable(c.last.toString(Qt::ISODate)), listed, types);
        std::printf("%s: search %.1f ms (aim <= 20), engine read %.1f ms, ratio %.2f (aim <= 2)\n", engine, searchMs, engineMs,
                    searchMs / engineMs);
    }
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    return BenchHotel::RunSizes(argc, argv, "FreeRooms_bench", {{300, 2}, {300, 10}}, runEngine);
}
