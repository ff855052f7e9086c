// The day reports of the report window on the generated hotel: per report the time to build its
// list as the window does (the cleaning rows filled first for the cleaning list) and read its
// rows, against the engine's own read of the same statement (read forward-only into nothing),
// on SQLite and (when TAVO_PGHOST is set) PostgreSQL. Aim: every report under 100 ms.
//   DayReports_bench                 300 cages, 10 years
//   DayReports_bench <cages> <years> another hotel
#include "bench/BenchHotel.h"
#include "bench/BenchRows.h"
#include "core/db/Database.h"
#include "core/db/modTempDB.h"
#include "reports/CleaningLists.h"
#include "reports/DayReports.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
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
    modTempDB::CreateTempDatabase(db);
    std::printf("\n%s: %d cages, %d years, %d stays\n", engine, cageCount, years, stays);
    const QDate day = kCentre;
    struct Case {
        int report;
        const char* name;
        QString search;
    };
    const Case cases[] = {{DayReport::Reservations, "reservations of the day", {}},
                          {DayReport::Rooming, "rooming list", {}},
                          {DayReport::Search, "search \"Klant123\"", u"Klant123"_s},
                          {DayReport::Search, "search \"Factuur 12\"", u"Factuur 12"_s},
                          {DayReport::Cleaning, "cleaning list (rows filled)", {}},
                          {DayReport::Problems, "reservations without a cage", {}},
                          {DayReport::Cancellations, "cancellations of the month", {}},
                          {DayReport::Web, "channel bookings of the month", {}},
                          {DayReport::Meals, "feeding list", {}}};
    for (const Case& c : cases) {
        int rows = 0;
        const auto build = [&] {
            if (c.report == DayReport::Cleaning)
                CleaningLists::FillKamerMeiList(db, day);
            const ReportQuery q = DayReports::Query(db, c.report, day, day.addDays(-1), c.search);
            rows = db.Open(q.sql, q.params).RecordCount();
        };
        build();  // warm the caches of both sides alike
        const ReportQuery q = DayReports::Query(db, c.report, day, day.addDays(-1), c.search);
        Params values;
        for (const auto& [name, value] : q.params)
            values.append({name, value});
        readForward(db, {q.sql}, values);
        const double reportMs = timeMs(9, build);
        const double engineMs = timeMs(9, [&] { readForward(db, {q.sql}, values); });
        std::printf("%s: %-32s %5d rows: %.1f ms (aim < 100), engine read %.1f ms\n", engine, c.name, rows, reportMs, engineMs);
    }
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    return BenchHotel::RunSizes(argc, argv, "DayReports_bench", {{300, 10}}, runEngine);
}
