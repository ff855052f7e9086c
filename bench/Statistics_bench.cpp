// The statistics of one year (the figures and the grid's rows, as "Toon Statistiek" makes them)
// and the NIS workbooks of one month (the month's table filled and one workbook per cage group
// written from the template) on the generated hotel, on SQLite and (when TAVO_PGHOST is set)
// PostgreSQL. Aim: each under 1 s.
//   Statistics_bench                 300 cages, 10 years
//   Statistics_bench <cages> <years> another hotel
#include "bench/BenchHotel.h"
#include "bench/BenchRows.h"
#include "core/db/Database.h"
#include "core/db/modTempDB.h"
#include "core/settings/MParams.h"
#include "reports/NisStats.h"
#include "reports/Statistics.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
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
    // Prices and animals, so that every figure has something to add.
    db.Execute(u"UPDATE tblRents SET AnimalCount = 1 + ID % 3, TimeTotal = 5, SubTotal = 100 + ID % 50, Price = 20"_s);
    modTempDB::CreateTempDatabase(db);
    MParams::LoadParams();
    MParams::SetParam(QString::fromLatin1(ParamKeys::NIS_REPORTS), u"K;C(2)"_s);
    std::printf("\n%s: %d cages, %d years, %d stays\n", engine, cageCount, years, stays);

    int rows = 0;
    const double statMs = timeMs(5, [&] {
        CStat s;
        s.SetRoomstates(u"XIU"_s);
        s.CalcStat(db, kCentre);
        rows = int(Statistics::ReportRows(s, kCentre, Statistics::ExtrasPerMonth(db, kCentre.year())).size());
    });
    std::printf("%s: statistics of a year          %4d rows: %.1f ms (aim < 1000)\n", engine, rows, statMs);

    const QString templ = QDir(QCoreApplication::applicationDirPath()).filePath(u"../app/Tourstat_Template.xltx"_s);
    QTemporaryDir out;
    int files = 0, lines = 0;
    const double nisMs = timeMs(5, [&] {
        const ReportQuery q = NisStats::ShowCust1Month(db, kCentre);
        lines = db.Open(q.sql, q.params).RecordCount();
        files = int(NisStats::ExportToExcel(db, templ, kCentre, out.path()).size());
    });
    std::printf("%s: NIS workbooks of a month     %4d rows, %d files: %.1f ms (aim < 1000)\n", engine, lines, files, nisMs);
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    return BenchHotel::RunSizes(argc, argv, "Statistics_bench", {{300, 10}}, runEngine);
}
