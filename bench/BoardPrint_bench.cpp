// The board print on the generated 300-cage hotel: the month layout of June 2026 printed to a
// PDF file, colours on, on SQLite and (when TAVO_PGHOST is set) PostgreSQL. Aim: under a second.
#include "bench/BenchHotel.h"
#include "board/BoardPrint.h"
#include "board/CDSchema.h"
#include "masterdata/modHouse.h"
#include "board/ui/BoardView.h"
#include "core/print/CPrinter.h"
#include "core/print/PrinterCatalog.h"
#include "core/settings/MParams.h"
#include <QMessageBox>
#include "tests/support/PrintCapture.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace {
// Prints the month of June five times and reports the median and the best time, the page count and
// the PDF size.
void runEngine(const char* engine)
{
    if (!BenchHotel::UseEngine(engine))
        return;
    TestEnv env;
    Database& db = env.db();
    // The default hotel: 300 cages with two years of stays.
    const int stays = BenchHotel::Generate(db);
    MParams::SetParam(QStringLiteral("COLOR_SCHEMA"), QStringLiteral("YES"));
    MParams::SetParam(QStringLiteral("LEFT_MARGIN"), QStringLiteral("10"));
    const QDate month(2026, 6, 1);
    CDSchema board(&db);
    board.SetWeekLayout(false);
    // The board spans three days on either side of June, from 29 May to 4 July.
    board.CreateSchema(month.addDays(-3), month.addMonths(1).addDays(3), modHouse::BoardOrder(db, true));
    board.ClearSchema();
    board.ShowReservations();

    // capture supplies the page count and the PDF file path read after the runs.
    PrintCapture capture;
    BoardPrint::Hooks hooks;
    // The print draws each picture from BoardView as an image.
    hooks.picture = [](int list, int index) { return BoardView::Picture(list, index).toImage(); };
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        BoardPrint::PrintSchema(board, QDate(2026, 6, 15), hooks);
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    // With five sorted times, the median is times[2] and the best is the front.
    std::sort(times.begin(), times.end());
    // FixedRows is taken off the board's rows, so only the cage rows are counted.
    std::printf("%s: %d cages, %d stays; month print to PDF: median %.0f ms, best %.0f ms (aim < 1000), %d pages, %.0f kB\n", engine,
                board.Rows() - CDSchema::FixedRows, stays, times[times.size() / 2], times.front(), int(capture.PdfPages().size()),
                QFileInfo(capture.PdfPath()).size() / 1024.0);
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    runEngine("sqlite");
    runEngine("postgresql");
    return 0;
}
