// The planning board on a generated hotel: 300 cages, two years of stays. Prints the time to build
// the month layout around a date, to repaint one frame, to scroll one week, and the engine's own
// time to read the rows the board reads, on SQLite and (when TAVO_PGHOST is set) PostgreSQL.
#include "bench/BenchRows.h"
#include "board/ui/BoardView.h"
#include "board/CDSchema.h"
#include "core/db/Database.h"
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

namespace {
const QDate kCentre(2026, 6, 15);

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F> double timeMs(int runs, F&& f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        f();
        t.push_back(clock.nsecsElapsed() / 1e6);
    }
    return median(t);
}

int generateHotel(Database& db)
{
    QRandomGenerator rng(42);
    TransGuard guard(db);
    std::vector<QVariantList> types, cages, seq, customers, reservations, stays, periods;
    for (int t = 1; t <= 8; ++t) types.push_back({t, QStringLiteral("Type %1").arg(t)});
    insertMany(db, QStringLiteral("tblCageTypes"), {QStringLiteral("CageTypeID"), QStringLiteral("Type")}, types);
    for (int c = 1; c <= 300; ++c) {
        cages.push_back({c, QStringLiteral("K%1").arg(c, 3, 10, QLatin1Char('0')), QStringLiteral("K%1").arg(c), 1 + c % 8, 1});
        seq.push_back({c % 50 == 0 ? 0 : c, c});
    }
    insertMany(db, QStringLiteral("tblCages"), {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Code"), QStringLiteral("CageTypeID"), QStringLiteral("ActiveID")}, cages);
    insertMany(db, QStringLiteral("tblCagesSequence"), {QStringLiteral("ItemsID"), QStringLiteral("Sequence")}, seq);
    for (int i = 1; i <= 3000; ++i) customers.push_back({i, QStringLiteral("Klant%1").arg(i), QStringLiteral("Voornaam")});
    insertMany(db, QStringLiteral("tblCustomers"), {QStringLiteral("ID"), QStringLiteral("LastName"), QStringLiteral("FirstName")}, customers);
    const char* states[] = {"R", "O", "I", "U", "X"};
    int res = 0, rent = 0;
    const QDate start = kCentre.addYears(-1);
    for (int c = 1; c <= 300; ++c) {
        QDate d = start.addDays(rng.bounded(5));
        while (d < start.addYears(2)) {
            const int nights = 2 + int(rng.bounded(11));
            ++res;
            reservations.push_back({res, 1 + int(rng.bounded(3000)), QString::fromLatin1(states[rng.bounded(5)])});
            const bool pmIn = rng.bounded(2), pmOut = rng.bounded(2);
            ++rent;
            stays.push_back({rent, res, c, QDateTime(d, QTime(pmIn ? 12 : 0, 0)), QDateTime(d.addDays(nights), QTime(pmOut ? 12 : 0, 0))});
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

// The engine alone: the same statements the board runs, read forward-only into nothing.
double engineRead(Database& db, const QDate& from, const QDate& to)
{
    const QString first = DbDateText(QDateTime(from, QTime(0, 0))), last = DbDateText(QDateTime(to, QTime(12, 0)));
    const QString range = QStringLiteral("tblRents.DateFrom <= :pLast AND tblRents.DateTo >= :pFirst");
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
                       "tblReservations.ResState, tblReservations.CustID, tblReservations.RegistrationType, tblCustomers.LastName, tblCustomers.FirstName "
                       "FROM ((tblRents LEFT JOIN tblReservations ON tblRents.ResID = tblReservations.ID) LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID) "
                       "INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID WHERE ")
            + range + QStringLiteral(" AND tblCages.ActiveID > 0 ORDER BY tblRents.DateFrom, tblRents.ResID, tblRents.ID")};
    QElapsedTimer clock;
    clock.start();
    (void)modHouse::BoardOrder(db, true);  // the rows: one statement, sorted as it is read
    const double rows = clock.nsecsElapsed() / 1e6;
    return rows + readForward(db, sqls, {{QStringLiteral(":pLast"), last}, {QStringLiteral(":pFirst"), first}});
}

void runEngine(const char* engine)
{
    qputenv("TAVO_TEST_ENGINE", engine);
    if (TestDb::WantsPostgres() && !TestDb::ServerConfigured()) {
        std::printf("%s: skipped (set TAVO_PGHOST, TAVO_PGPORT, TAVO_PGDATABASE, TAVO_PGUSER)\n", engine);
        return;
    }
    TestEnv env;
    Database& db = env.db();
    QElapsedTimer gen;
    gen.start();
    const int stays = generateHotel(db);
    std::printf("%s: %d cages, %d stays generated in %.0f ms\n", engine, 300, stays, gen.nsecsElapsed() / 1e6);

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
    std::printf("%s: build %.1f ms (aim <= 50), engine read %.1f ms, ratio %.2f (aim <= 2)\n", engine, buildMs, engineMs, buildMs / engineMs);
    std::printf("%s: repaint %.1f ms (aim <= 16), first frame after repainting the stays %.1f ms, scroll one week %.1f ms\n", engine,
                paintMs, firstMs, scrollMs);
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    runEngine("sqlite");
    runEngine("postgresql");
    return 0;
}
