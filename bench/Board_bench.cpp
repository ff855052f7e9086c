// The planning board on a generated hotel of some cages and years of stays (the years end one
// year after the board's date, so the rest is history). Prints the time to build the month
// layout around a date, to repaint one frame, to scroll one week, and the engine's own time to
// read the rows the board reads, on SQLite and (when TAVO_PGHOST is set) PostgreSQL; then the
// build with the payment check on beside the same build with it off.
//   Board_bench                 the series: 300 and 1000 cages, 2 and 10 years
//   Board_bench <cages> <years> one hotel
#include "bench/BenchHotel.h"
#include "bench/BenchRows.h"
#include "board/ui/BoardView.h"
#include "board/CDSchema.h"
#include "stays/StayRange.h"
#include "core/db/Database.h"
#include "core/util/Clock.h"
#include <QMessageBox>
#include <QtTest>

#include "tests/support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {
using BenchHotel::kCentre;

// The engine alone: the same statements the board runs, read forward-only into nothing.
double engineRead(Database& db, const QDate& from, const QDate& to)
{
    const QString first = DbDateText(QDateTime(from, QTime(0, 0))), last = DbDateText(QDateTime(to, QTime(12, 0)));
    const QString earliest = DbDateText(StayRange::EarliestStart(db, QDateTime(from, QTime(0, 0))));
    const QString range = QStringLiteral("tblRents.DateFrom <= :pLast AND tblRents.DateFrom >= :pEarliest AND tblRents.DateTo >= :pFirst");
    const QStringList sqls = {
        QStringLiteral("SELECT Name, DateFrom, DateTo, HighSeason FROM tblPeriods WHERE DateFrom <= :pLast AND DateTo >= :pFirst"),
        QStringLiteral("SELECT ItemID, [From], [To] FROM tblDates WHERE [From] <= :pLast AND [To] >= :pFirst ORDER BY ID"),
        QStringLiteral("SELECT ItemID, [From], [To] FROM tblOutOfOrder WHERE [From] <= :pLast AND [To] >= :pFirst ORDER BY ID"),
        QStringLiteral("SELECT [From], [To] FROM tblClosedDates WHERE [From] <= :pLast AND [To] >= :pFirst ORDER BY ID"),
        QStringLiteral("SELECT tblRentAnimalLink.RentID, tblAnimals.AnimalName, tblAnimalTypes.AnimalType FROM ((tblRentAnimalLink INNER JOIN tblRents ON tblRents.ID = tblRentAnimalLink.RentID) "
                       "INNER JOIN tblAnimals ON tblAnimals.AnimalID = tblRentAnimalLink.AnimalID) LEFT JOIN tblAnimalTypes ON tblAnimalTypes.AnimalTypeID = tblAnimals.AnimalTypeID WHERE ")
            + range,
        QStringLiteral("SELECT tblMessages.RentID, tblMessages.Created, tblMessages.AtCheckout FROM tblMessages INNER JOIN tblRents ON tblRents.ID = tblMessages.RentID "
                       "WHERE tblMessages.Delivered IS NULL AND ")
            + range,
        QStringLiteral("SELECT tblRents.ID, tblRents.ResID, tblRents.ItemID, tblRents.LinkItemID, tblRents.DateFrom, tblRents.DateTo, tblRents.TimeTo, tblRents.NameOccupant, "
                       "tblReservations.ResState, tblReservations.CustID, tblReservations.RegistrationType, "
                       "COALESCE(tblCustomers.LastName, '') || ' ' || COALESCE(tblCustomers.FirstName, '') AS CustName "
                       "FROM ((tblRents LEFT JOIN tblReservations ON tblRents.ResID = tblReservations.ID) LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID) "
                       "INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID WHERE ")
            + range + QStringLiteral(" AND tblCages.ActiveID > 0")};
    QElapsedTimer clock;
    clock.start();
    (void)modHouse::BoardOrder(db, true);  // the rows: one statement, sorted as it is read
    const double rows = clock.nsecsElapsed() / 1e6;
    return rows + readForward(db, sqls, {{QStringLiteral(":pLast"), last}, {QStringLiteral(":pFirst"), first}, {QStringLiteral(":pEarliest"), earliest}});
}

// Money on the hotel, for the payment check: every stay a price at 21 % VAT, an extra on every
// fourth, and payments: nine stays in ten paid in full on the reservation, one of those a cent
// short. The notes the triggers wrote for it are no news to a board that starts afterwards.
void addMoney(Database& db)
{
    TransGuard guard(db, true);
    db.Execute(QStringLiteral("UPDATE tblRents SET SubTotal = 20 * (ID % 11 + 2), BTW = 21"));
    db.Execute(QStringLiteral("INSERT INTO tblHires (ResID, ForRentID, SubTotal, BTW) SELECT ResID, ID, 12.5, 21 FROM tblRents WHERE ID % 4 = 0"));
    db.Execute(QStringLiteral("INSERT INTO tblPayments (ResID, ForRentID, Total) SELECT ResID, 0, SubTotal + CASE WHEN ID % 4 = 0 THEN 12.5 ELSE 0 END "
                              "- CASE WHEN ID % 20 = 0 THEN 0.01 ELSE 0 END FROM tblRents WHERE ID % 10 <> 1"));
    db.Execute(QStringLiteral("DELETE FROM tblChangeLog"));
    guard.Commit();
    db.Execute(QStringLiteral("ANALYZE"));
}

void runEngine(const char* engine, int cageCount, int years)
{
    if (!BenchHotel::UseEngine(engine))
        return;
    TestEnv env;
    Database& db = env.db();
    QElapsedTimer gen;
    gen.start();
    const int stays = BenchHotel::Generate(db, cageCount, years);
    addMoney(db);
    // Today on the board, as the desk sees it: the payment pictures of today's column are drawn.
    Clock::SetNow(QDateTime(kCentre, QTime(10, 0)));
    std::printf("\n%s: %d cages, %d years, %d stays generated in %.0f ms\n", engine, cageCount, years, stays, gen.nsecsElapsed() / 1e6);

    const QDate from = kCentre.addMonths(-1), to = kCentre.addMonths(1);
    CDSchema board(&db);
    BoardView view(&board);
    view.resize(1600, 900);
    view.show();
    QCoreApplication::processEvents();
    board.SetWeekLayout(false);
    board.SetWithNames(true);
    auto build = [&] {
        board.CreateSchema(from, to, modHouse::BoardOrder(db, true));
        board.ClearSchema();
        board.ShowReservations();
    };
    build();  // warm the caches of both sides alike
    {
        std::vector<double> create, clear, stays;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            board.CreateSchema(from, to, modHouse::BoardOrder(db, true));
            create.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            board.ClearSchema();
            clear.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            board.ShowReservations();
            stays.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("%s: of the build: layout %.1f ms, empty board %.1f ms, stays %.1f ms\n", engine, median(create), median(clear), median(stays));
    }
    engineRead(db, from, to);
    const double buildMs = timeMs(9, build);
    const double engineMs = timeMs(9, [&] { engineRead(db, from, to); });
    QImage frame(view.viewport()->size(), QImage::Format_RGB32);
    const double paintMs = timeMs(15, [&] {
        QPainter p(&frame);
        view.Render(p, frame.size());
    });
    // The first frame after a repaint of the stays (texts met before are shaped already).
    std::vector<double> first;
    for (int i = 0; i < 5; ++i) {
        board.ClearSchema();
        board.ShowReservations();
        QElapsedTimer t;
        t.start();
        QPainter p(&frame);
        view.Render(p, frame.size());
        first.push_back(t.nsecsElapsed() / 1e6);
    }
    const double firstMs = median(first);
    // BOARD_PNG=file saves the frame, to look at what was timed.
    if (!qEnvironmentVariableIsEmpty("BOARD_PNG")) frame.save(qEnvironmentVariable("BOARD_PNG") + QLatin1Char('-') + QLatin1String(engine) + QStringLiteral(".png"));
    int dir = 1;
    const double scrollMs = timeMs(15, [&] {
        view.ScrollDays(7 * dir);
        dir = -dir;
        QPainter p(&frame);
        view.Render(p, frame.size());
    });
    std::printf("%s: month layout %s to %s, %d rows x %d columns, %d painted cells\n", engine, qPrintable(from.toString(Qt::ISODate)),
                qPrintable(to.toString(Qt::ISODate)), board.Rows(), board.Cols(), board.CellCount());
    // A board that kept no reservations yet (the first build after start-up), and a rebuild after another
    // desk changed one in 150 reservations of the month (some 30).
    const double firstBuildMs = timeMs(5, [&] {
        board.ForgetKept();
        build();
    });
    int round = 0;
    const double changedMs = timeMs(5, [&] {
        db.Execute(QStringLiteral("UPDATE tblReservations SET ResState = :s WHERE ID IN (SELECT ResID FROM tblRents WHERE DateFrom >= :f AND DateFrom < :t AND ID % 150 = 0)"),
                   {{QStringLiteral(":s"), round++ % 2 ? QStringLiteral("O") : QStringLiteral("R")}, {QStringLiteral(":f"), QDateTime(kCentre, QTime(0, 0))},
                    {QStringLiteral(":t"), QDateTime(kCentre.addMonths(1), QTime(0, 0))}});
        build();
    });
    const double aim = cageCount <= 300 ? 20 : 50;
    std::printf("%s: build %.1f ms (aim < %.0f), engine read %.1f ms, ratio %.2f (aim <= 2)\n", engine, buildMs, aim, engineMs, buildMs / engineMs);
    std::printf("%s: first build with nothing kept %.1f ms; rebuild after another desk changed some 30 reservations (update included) %.1f ms\n", engine,
                firstBuildMs, changedMs);
    std::printf("%s: repaint %.1f ms (aim <= 16), first frame after repainting the stays %.1f ms, scroll one week %.1f ms\n", engine,
                paintMs, firstMs, scrollMs);

    // The payment check on ("Check Betaling"), beside the same build with it off, one after the
    // other so that both meet the same caches.
    board.SetCheckPay(true);
    build();
    const double payMs = timeMs(9, build);
    board.SetCheckPay(false);
    const double offMs = timeMs(9, build);
    board.SetCheckPay(true);
    const double payFirstMs = timeMs(5, [&] {
        board.ForgetKept();
        build();
    });
    // Another desk takes some 30 payments on reservations of the month between two builds.
    const double paidMs = timeMs(5, [&] {
        db.Execute(QStringLiteral("INSERT INTO tblPayments (ResID, ForRentID, Total) SELECT ResID, 0, :t FROM tblRents WHERE DateFrom >= :f AND DateFrom < :u AND ID % 150 = 0"),
                   {{QStringLiteral(":t"), 1.0}, {QStringLiteral(":f"), QDateTime(kCentre, QTime(0, 0))}, {QStringLiteral(":u"), QDateTime(kCentre.addMonths(1), QTime(0, 0))}});
        build();
    });
    // Another desk renumbers 3,000 invoice addresses, which the board does not show, between two
    // builds: more notes than a reader takes in at once (the renumbering not timed).
    db.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                              "INSERT INTO tblFacturatie (Naam, CodeID) SELECT 'Adres ' || CAST(i AS TEXT), CAST(i AS TEXT) FROM n"));
    const auto afterAddresses = [&](bool pay) {
        board.SetCheckPay(pay);
        build();
        std::vector<double> t;
        for (int i = 0; i < 5; ++i) {
            db.Execute(QStringLiteral("UPDATE tblFacturatie SET FactID = FactID + 100000, CodeID = CodeID || 'x'"));
            QElapsedTimer clock;
            clock.start();
            build();
            t.push_back(clock.nsecsElapsed() / 1e6);
        }
        return median(t);
    };
    const double addressesMs = afterAddresses(false), addressesPayMs = afterAddresses(true);
    board.SetCheckPay(false);
    std::printf("%s: payment check on: build %.1f ms beside %.1f ms off, ratio %.2f (aim <= 1.5, and build < %.0f); first build with nothing kept %.1f ms; "
                "rebuild after another desk took some 30 payments (insert included) %.1f ms\n",
                engine, payMs, offMs, payMs / offMs, aim, payFirstMs, paidMs);
    std::printf("%s: rebuild after another desk renumbered 3,000 invoice addresses %.1f ms, with the payment check %.1f ms\n", engine, addressesMs,
                addressesPayMs);
    Clock::SetNow({});
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return BenchHotel::RunSizes(argc, argv, "Board_bench", {{300, 2}, {300, 10}, {1000, 2}, {1000, 10}}, runEngine);
}
