// Four desks booking at once, each on a connection of its own in a thread of its own, through the
// booking path of the board, the stay dialog and the channel import (modCamp::BookStay), on a
// generated hotel with years of history, on SQLite and (when TAVO_PGHOST is set) PostgreSQL.
// Two rounds: all four desks on the same four cages (each tries every night of them, in an order of
// its own, so most tries are refused as taken), and each desk on cages of its own spread over the
// hotel (every try books). Prints bookings and tries per second, the lock waits, and whether every
// booking the desks were told of is stored once and no cage holds two stays on one half day.
//   FourDesksBooking_bench                 300 cages, 10 years
//   FourDesksBooking_bench <cages> <years> another hotel
#include "bench/BenchHotel.h"
#include "core/db/Database.h"
#include "stays/modCampReservations.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <barrier>
#include <cstdio>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
constexpr int kDesks = 4;
// The generated hotel's keys start here, so the engine's own keys of the rows the desks write do
// not meet them.
constexpr int kIdBase = 1000000;

// One booking a desk tries: a cage for one night.
struct Try {
    qint64 cage = 0;
    QDate night;
};

struct Outcome {
    std::atomic<int> booked{0}, refused{0}, failed{0}, waits{0};
    double ms = 0;
};

// Every desk tries its list at the same moment; answers when all are done.
void race(TestEnv& env, const std::vector<qint64>& reservations, const std::vector<std::vector<Try>>& tries, Outcome& out)
{
    std::barrier start(kDesks + 1);
    std::barrier done(kDesks + 1);
    std::vector<std::thread> desks;
    for (int d = 0; d < kDesks; ++d)
        desks.emplace_back([&, d] {
            std::unique_ptr<Database> db;
            try {
                db = env.OpenAnother();
            } catch (const DbError&) {
            }
            start.arrive_and_wait();
            for (const Try& t : tries[d]) {
                if (!db) {
                    ++out.failed;
                    continue;
                }
                modCamp::NewStay s;
                s.resId = reservations[d];
                s.itemId = t.cage;
                s.dateFrom = QDateTime(t.night, QTime(12, 0));
                s.dateTo = QDateTime(t.night.addDays(1), QTime(0, 0));
                s.checkClosed = false;
                s.btw = 21;
                s.dayPrices.append(clsDayPrice{QDateTime(t.night, QTime(0, 0)), 25.0, false});
                try {
                    QString why;
                    if (modCamp::BookStay(*db, s, &why) > 0)
                        ++out.booked;
                    else
                        ++out.refused;
                } catch (const DbError& e) {
                    std::fprintf(stderr, "desk %d: %s\n", d + 1, qPrintable(e.description));
                    ++out.failed;
                }
            }
            done.arrive_and_wait();
        });
    start.arrive_and_wait();
    QElapsedTimer clock;
    clock.start();
    done.arrive_and_wait();
    out.ms = clock.nsecsElapsed() / 1e6;
    for (std::thread& t : desks)
        t.join();
}

// The stays of the desks' reservations, and the pairs of them on one cage that share a half day.
QPair<int, int> storedAndDoubled(Database& db, const std::vector<qint64>& reservations)
{
    QStringList ids;
    for (qint64 r : reservations)
        ids << QString::number(r);
    const QString mine = u"ResID IN ("_s + ids.join(u',') + u')';
    const int stored = db.Scalar(u"SELECT COUNT(*) FROM tblRents WHERE "_s + mine).toInt();
    const int doubled = db.Scalar(u"SELECT COUNT(*) FROM tblRents a INNER JOIN tblRents b ON a.ItemID = b.ItemID AND a.ID < b.ID "
                                  "AND a.DateFrom < b.DateTo AND b.DateFrom < a.DateTo WHERE a."_s
                                  + mine)
                              .toInt();
    return {stored, doubled};
}

void round(const char* engine, TestEnv& env, const char* what, const std::vector<std::vector<Try>>& tries, int expectBooked)
{
    Database& db = env.db();
    std::vector<qint64> reservations;
    for (int d = 0; d < kDesks; ++d)
        reservations.push_back(db.Insert(u"tblReservations"_s, {{u"CustID"_s, kIdBase + 1 + d}, {u"ResState"_s, u"R"_s}}));
    Outcome out;
    Database::SetLockHandler([&out](const DbError&, int) {
        ++out.waits;
        return true;
    });
    race(env, reservations, tries, out);
    Database::SetLockHandler({});
    int attempts = 0;
    for (const auto& list : tries)
        attempts += int(list.size());
    const auto [stored, doubled] = storedAndDoubled(db, reservations);
    std::printf("%s: %s: %d bookings, %d refused as taken, %d failed of %d tries in %.0f ms: %.1f bookings/s, %.1f tries/s, %d lock waits\n", engine,
                what, out.booked.load(), out.refused.load(), out.failed.load(), attempts, out.ms, out.booked * 1000.0 / out.ms, attempts * 1000.0 / out.ms,
                out.waits.load());
    std::printf("%s: %s: stored %d (told %d, every night once: %d), doubled half days %d -> %s\n", engine, what, stored, out.booked.load(), expectBooked,
                doubled, stored == out.booked && stored == expectBooked && doubled == 0 && out.failed == 0 ? "none lost or doubled" : "WRONG");
}

void runEngine(const char* engine, int cageCount, int years)
{
    if (!BenchHotel::UseEngine(engine))
        return;
    TestEnv env;
    const int history = BenchHotel::Generate(env.db(), cageCount, years, kIdBase);
    std::printf("\n%s: %d cages, %d years, %d stays of history\n", engine, cageCount, years, history);
    // After the generated stays, every other night, so that no two tries touch.
    const QDate first = BenchHotel::kCentre.addYears(1).addMonths(2);
    constexpr int kNights = 50;

    // The same four cages: each desk tries all their nights, starting a quarter further on.
    std::vector<Try> all;
    for (int n = 0; n < kNights; ++n)
        for (qint64 cage = 1; cage <= 4; ++cage)
            all.push_back({kIdBase + cage, first.addDays(2 * n)});
    std::vector<std::vector<Try>> same(kDesks);
    for (int d = 0; d < kDesks; ++d)
        for (size_t i = 0; i < all.size(); ++i)
            same[d].push_back(all[(i + d * all.size() / kDesks) % all.size()]);
    round(engine, env, "same 4 cages", same, int(all.size()));

    // Spread: each desk its own cages over the whole hotel, as many tries as above.
    std::vector<std::vector<Try>> spread(kDesks);
    const int perNight = std::max(1, (cageCount - 4) / kDesks);
    for (int d = 0; d < kDesks; ++d)
        for (int i = 0; i < int(all.size()); ++i)
            spread[d].push_back({kIdBase + 5 + d + qint64(kDesks) * (i % perNight), first.addDays(2 * kNights + 2 * (i / perNight))});
    round(engine, env, "spread cages", spread, kDesks * int(all.size()));
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return BenchHotel::RunSizes(argc, argv, "FourDesksBooking_bench", {{300, 10}}, runEngine);
}
