/*
 * Exercises the stay module's price, availability, booking and new-reservation functions against
 * the database each test reaches through TestEnv and gDB, filled by StayFixture helpers and direct
 * inserts. Price tests build one hotel of price lists, cells, a season and two cages, then compare
 * the per-day prices GetFullPrice writes into clsDayPrices with each row's expected list.
 * Availability tests lay out stays, out-of-order spans, closing days and a passive cage, then read
 * NoDoubleRent's result, reason and cage name. Booking tests check the rows BookStay writes and
 * that two connections racing for one half day end with a single stay. Reservation tests check the
 * fields, number and log line of new reservations, and the failure path when no number can be
 * drawn.
 */
#include "core/db/Database.h"
#include "core/app/Globals.h"
#include "core/settings/MParams.h"
#include "core/app/MessageService.h"
#include "core/db/Schema.h"
#include "stays/ReservationCodes.h"
#include "stays/StayServices.h"
#include "stays/modCampReservations.h"
#include "stays/modHotel.h"
#include "tests/support/StayFixture.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <atomic>
#include <thread>

using namespace StayFixture;

namespace {
// The price fixture: list A from 1/1/2026 (Monday to Friday at the week price, discount 2 after
// 3 nights), list B from 1/1/2027 (every day a week day, discount 2 from the first day of a stay
// over 3 nights), a high season in July 2027, cage K1 and garage G1 of one cage type.
struct PriceHotel {
    // IDs of cage K1 and garage G1. Both share one cage type, so only the garage rule on the code
    // sends G1 to the tblGaragePrice cells.
    qint64 room = 0, garage = 0;
    PriceHotel()
    {
        const qint64 type = cageType(QStringLiteral("Kennel"));
        room = cage(QStringLiteral("K1"), QStringLiteral("K1"), type);
        garage = cage(QStringLiteral("G1"), QStringLiteral("G1"), type);
        // List B's mask of 127 makes Saturday a week day, which is why its Saturdays cost 18 and
        // not 25 - 2 = 23.
        const qint64 a = list(QDate(2026, 1, 1), 30, 31, false);
        const qint64 b = list(QDate(2027, 1, 1), 30, 127, true);
        // Both lists get the same cells: season 0 at 20 on week days and 25 at weekends, season 2
        // at 40, and garage 10 and 12. No cell exists for two animals, which the two-animal rows
        // rely on.
        for (qint64 l : {a, b}) {
            cell(QStringLiteral("tblTypePrice"), l, type, 0, false, 20);
            cell(QStringLiteral("tblTypePrice"), l, type, 0, true, 25);
            cell(QStringLiteral("tblTypePrice"), l, type, 2, false, 40);
            cell(QStringLiteral("tblGaragePrice"), l, 0, 0, false, 10);
            cell(QStringLiteral("tblGaragePrice"), l, 0, 0, true, 12);
        }
        // The July 2027 period is the only high season, so the high-season row prices 5/7/2027
        // from the season-2 cell.
        gDB->Insert(QStringLiteral("tblPeriods"), {{QStringLiteral("Name"), QStringLiteral("Zomer")},
                                                   {QStringLiteral("DateFrom"), QDate(2027, 7, 1)},
                                                   {QStringLiteral("DateTo"), QDate(2027, 7, 31)},
                                                   {QStringLiteral("HighSeason"), true}});
    }
    // Every list uses 3 nights and a discount of 2. DayPrice 30 is the price the two-animal rows
    // expect when no cell matches.
    static qint64 list(const QDate& from, double dayPrice, int days, bool firstDay)
    {
        return gDB->Insert(QStringLiteral("tblRoomWeekDays"), {{QStringLiteral("DateFrom"), from},
                                                               {QStringLiteral("DayPrice"), dayPrice},
                                                               {QStringLiteral("Days"), days},
                                                               {QStringLiteral("Nights"), 3},
                                                               {QStringLiteral("Discount"), 2},
                                                               {QStringLiteral("FirstDayDiscount"), firstDay}});
    }
    // The price and garage price tables share these columns. ID holds the price list a cell
    // belongs to, and every cell is for rate type 1 and one animal.
    static void cell(const QString& table, qint64 listId, qint64 type, int season, bool weekend, double price)
    {
        gDB->Insert(table, {{QStringLiteral("ID"), listId},
                            {QStringLiteral("RateTypeID"), 1},
                            {QStringLiteral("CageTypeID"), type},
                            {QStringLiteral("SeasonLevel"), season},
                            {QStringLiteral("WeekDayOrWeekend"), weekend},
                            {QStringLiteral("Persons"), 1},
                            {QStringLiteral("Price"), price}});
    }
};

// Reads gAppLogFile as UTF-8 lines, splitting on LF or CRLF and dropping blank ones. A file that
// can't be opened gives an empty list, which the failure test counts as no log line.
QStringList appLogLines()
{
    QFile f(gAppLogFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
}
}

class modCampTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void fullPrice_data()
    {
        QTest::addColumn<bool>("garage");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<qint64>("persons");
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<QList<double>>("days");
        // 14/12/2026 is a Monday.
        QTest::newRow("afternoon to afternoon, three days") << false << at(2026, 12, 14, 12) << at(2026, 12, 16, 12) << qint64(1) << qint64(1)
                                                            << QList<double>{20, 20, 20};
        // Friday 18/12 is a week day at 20. Saturday and Sunday fall outside mask 31 and cost 25.
        QTest::newRow("weekend days by the mask") << false << at(2026, 12, 18) << at(2026, 12, 20, 12) << qint64(1) << qint64(1)
                                                  << QList<double>{20, 25, 25};
        // Five nights from Monday: the first three days are at full price, then 2 comes off
        // Thursday and Friday (18) and Saturday (25 - 2 = 23).
        QTest::newRow("discount after the third night") << false << at(2026, 12, 14) << at(2026, 12, 19) << qint64(1) << qint64(1)
                                                        << QList<double>{20, 20, 20, 18, 18, 23};
        // Three nights is not over 3, so all four days stay at 20.
        QTest::newRow("no discount at three nights") << false << at(2026, 12, 14) << at(2026, 12, 17) << qint64(1) << qint64(1)
                                                     << QList<double>{20, 20, 20, 20};
        // List B discounts from the first day and counts Saturday 9/1 as a week day, so all six
        // days are 20 - 2 = 18.
        QTest::newRow("first-day discount") << false << at(2027, 1, 4) << at(2027, 1, 9) << qint64(1) << qint64(1)
                                            << QList<double>{18, 18, 18, 18, 18, 18};
        // 30 and 31/12/2025 lie before list A and cost 45. Six nights pass, yet no day is
        // discounted. From Thursday 1/1/2026 on, list A's mask applies, with Saturday 3 and Sunday
        // 4 at 25.
        QTest::newRow("before the first price list: 45 and never a discount")
            << false << at(2025, 12, 30) << at(2026, 1, 5) << qint64(1) << qint64(1) << QList<double>{45, 45, 20, 20, 25, 25, 20};
        // Rate 0 gives the rate-1 price of 20 and is written back as 1.
        QTest::newRow("rate type 0 priced as 1") << false << at(2026, 12, 14) << at(2026, 12, 14, 12) << qint64(1) << qint64(0)
                                                 << QList<double>{20};
        // Without a two-animal cell, each day takes list A's DayPrice of 30.
        QTest::newRow("no cell for two animals: base price") << false << at(2026, 12, 14) << at(2026, 12, 15) << qint64(2) << qint64(1)
                                                             << QList<double>{30, 30};
        // 5/7/2027 lies in the high-season period, so the season-2 cell of 40 applies.
        QTest::newRow("high season") << false << at(2027, 7, 5) << at(2027, 7, 5, 12) << qint64(1) << qint64(1) << QList<double>{40};
        // G1 is priced from tblGaragePrice: five week days at 10 and Saturday at 12, with no
        // discount despite five nights.
        QTest::newRow("garage: own cells, never a discount") << true << at(2026, 12, 14) << at(2026, 12, 19) << qint64(1) << qint64(1)
                                                             << QList<double>{10, 10, 10, 10, 10, 12};
        // The garage also falls back to DayPrice 30 when it has no two-animal cell.
        QTest::newRow("garage with two animals: base price") << true << at(2026, 12, 14) << at(2026, 12, 14, 12) << qint64(2)
                                                             << qint64(1) << QList<double>{30};
    }
    void fullPrice()
    {
        QFETCH(bool, garage);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(qint64, persons);
        QFETCH(qint64, rate);
        QFETCH(QList<double>, days);
        TestEnv env;
        PriceHotel hotel;
        clsDayPrices prices;
        // The rate is passed by reference and may be rewritten. The prices list receives one entry
        // per day.
        const double total = modCamp::GetFullPrice(from, to, garage ? hotel.garage : hotel.room, persons, rate, &prices);
        // Every row expects the rate to come back as 1, including the row that passes 0.
        QCOMPARE(rate, qint64(1));
        QList<double> got;
        double sum = 0;
        for (int i = 0; i < prices.size(); ++i) {
            got << prices[i].Price;
            sum += prices[i].Price;
            // Day i is dated midnight of the arrival date plus i, whatever the arrival time.
            QCOMPARE(prices[i].Datum, QDateTime(from.date().addDays(i), QTime(0, 0)));
            QVERIFY(!prices[i].Web);
        }
        QCOMPARE(got, days);
        QCOMPARE(total, sum);
        // A successful price calculation leaves no message in the history.
        QVERIFY(Msg::History().isEmpty());
    }

    // The price table follows the garage rule of the cage list: a first letter g in either case.
    void garageByItsCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("price");
        // A lower-case g still marks a garage, so the garage week-day price of 10 applies.
        QTest::newRow("lower case g") << QStringLiteral("g2") << 10.0;
        // The code is not trimmed: a leading blank makes G1 an ordinary cage at the room price of
        // 20.
        QTest::newRow("blank before the g") << QStringLiteral(" g2") << 20.0;
    }
    void garageByItsCode()
    {
        QFETCH(QString, code);
        QFETCH(double, price);
        TestEnv env;
        PriceHotel hotel;
        // Only the garage's code changes; its cage type and price cells stay as PriceHotel made
        // them.
        gDB->Execute(QStringLiteral("UPDATE tblCages SET Code = :c WHERE ID = :id"), {{QStringLiteral(":c"), code}, {QStringLiteral(":id"), hotel.garage}});
        qint64 rate = 1;
        QCOMPARE(modCamp::GetFullPrice(at(2026, 12, 14), at(2026, 12, 14, 12), hotel.garage, 1, rate), price);
    }

    void discountNotBelowZero()
    {
        TestEnv env;
        PriceHotel hotel;
        // Sets the discount of both lists to 20, equal to the week-day price.
        gDB->Execute(QStringLiteral("UPDATE tblRoomWeekDays SET Discount = 20"));
        // Thursday and Friday keep 20, so a discount that would bring a price to 0 is not taken.
        // Saturday drops to 25 - 20 = 5, which gives 5 × 20 + 5 = 105.
        qint64 rate = 1;
        clsDayPrices prices;
        // Six days of list A: the discount of 20 only comes off the weekend price of 25.
        QCOMPARE(modCamp::GetFullPrice(at(2026, 12, 14), at(2026, 12, 19), hotel.room, 1, rate, &prices), 20.0 * 5 + 5);
    }

    // Stays: S1 on A from Monday 14/12 00:00 to Wednesday 12:00; S2 on C takes B as linked cage
    // from 20/12 to 22/12; D is out of order 5-10/12; P is passive; the house is closed 24-26/12.
    void checks_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("linked");
        QTest::addColumn<bool>("editS1");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QString>("allowClosed");
        QTest::addColumn<bool>("checkClosed");
        QTest::addColumn<QString>("reason");
        // These are the reason texts NoDoubleRent should report, named for the rows: d for a
        // double booking, o for out of order, c for a closing day, p for a passive cage. An empty
        // reason means the cage is free.
        const QString d = QStringLiteral("DUBBELE RESEVATIE"), o = QStringLiteral("KOOI IN ONDERHOUD"), c = QStringLiteral("SLUITINGSDAG"),
                      p = QStringLiteral("KOOI PASSIEF");
        // Stays are held in half days. S1 ends at noon on the 16th, so a stay starting at that
        // noon is free, while one starting at 00:00 that day overlaps.
        QTest::newRow("begins when the other ends at noon") << "A"
                                                            << "" << false << at(2026, 12, 16, 12) << at(2026, 12, 18) << "" << true << "";
        QTest::newRow("overlaps by half a day") << "A"
                                                << "" << false << at(2026, 12, 16) << at(2026, 12, 18) << "" << true << d;
        // Ending at 00:00 on the 14th, exactly when S1 begins, is no overlap.
        QTest::newRow("ends when the other begins") << "A"
                                                    << "" << false << at(2026, 12, 12) << at(2026, 12, 14) << "" << true << "";
        // editS1 passes S1's own ID, so its own dates don't count against it.
        QTest::newRow("the stay over its own dates") << "A"
                                                     << "" << true << at(2026, 12, 14) << at(2026, 12, 16, 12) << "" << true << "";
        // D itself is free, but its linked cage A is held by S1, and the reason is still a double
        // booking.
        QTest::newRow("its linked cage is booked") << "D"
                                                   << "A" << false << at(2026, 12, 15) << at(2026, 12, 16) << "" << true << d;
        // B is free as a main cage, yet S2 holds it as a linked cage from the 20th to the 22nd, so
        // the 21st to the 23rd clashes.
        QTest::newRow("taken as another stay's linked cage") << "B"
                                                             << "" << false << at(2026, 12, 21) << at(2026, 12, 23) << "" << true << d;
        // Out-of-order spans include their last day: D is refused on 10/12 and free from the 11th.
        QTest::newRow("out of order until that day") << "D"
                                                     << "" << false << at(2026, 12, 10) << at(2026, 12, 11) << "" << true << o;
        QTest::newRow("the day after out of order") << "D"
                                                    << "" << false << at(2026, 12, 11) << at(2026, 12, 12) << "" << true << "";
        // Without permission, a stay may end at 00:00 on the first closing day, but reaching noon
        // on it touches a closed day.
        QTest::newRow("closed: leaves at 00:00 on the first closed day") << "A"
                                                                         << "" << false << at(2026, 12, 23) << at(2026, 12, 24) << "NO" << true << "";
        QTest::newRow("closed: a half day on it") << "A"
                                                  << "" << false << at(2026, 12, 23) << at(2026, 12, 24, 12) << "NO" << true << c;
        // With permission, a stay may span the closing days. It must not arrive on one, and must
        // not leave at 00:00 on the last one, while leaving at noon on it is accepted.
        QTest::newRow("allowed: over the closing days") << "A"
                                                        << "" << false << at(2026, 12, 23) << at(2026, 12, 27) << "YES" << true << "";
        QTest::newRow("allowed: but not arriving on one") << "A"
                                                          << "" << false << at(2026, 12, 25) << at(2026, 12, 28) << "YES" << true << c;
        QTest::newRow("allowed: leaves at noon on the last") << "A"
                                                             << "" << false << at(2026, 12, 23) << at(2026, 12, 26, 12) << "YES" << true << "";
        QTest::newRow("allowed: leaves at 00:00 on the last") << "A"
                                                              << "" << false << at(2026, 12, 23) << at(2026, 12, 26) << "YES" << true << c;
        // With checkClosed false, the closing days are ignored even without permission.
        QTest::newRow("closing days not asked") << "A"
                                                << "" << false << at(2026, 12, 23) << at(2026, 12, 27) << "NO" << false << "";
        // The linked cage's out-of-order span of 5 to 10/12 clashes through the link. A stay that
        // ends at noon on the 5th still overlaps it.
        QTest::newRow("its linked cage is out of order") << "A"
                                                         << "D" << false << at(2026, 12, 4) << at(2026, 12, 7) << "" << true << o;
        QTest::newRow("its linked cage out of order on the last morning") << "A"
                                                                          << "D" << false << at(2026, 12, 1) << at(2026, 12, 5, 12) << "" << true << o;
        QTest::newRow("its linked cage free the day after") << "A"
                                                            << "D" << false << at(2026, 12, 11) << at(2026, 12, 13) << "" << true << "";
        // P has ActiveID 0 and is refused both as the main cage and as the linked cage.
        QTest::newRow("a passive cage") << "P"
                                        << "" << false << at(2026, 12, 1) << at(2026, 12, 3) << "" << true << p;
        QTest::newRow("a passive linked cage") << "A"
                                               << "P" << false << at(2026, 12, 1) << at(2026, 12, 3) << "" << true << p;
    }
    void checks()
    {
        QFETCH(QString, room);
        QFETCH(QString, linked);
        QFETCH(bool, editS1);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QString, allowClosed);
        QFETCH(bool, checkClosed);
        QFETCH(QString, reason);
        TestEnv env;
        const qint64 type = cageType(QStringLiteral("Kennel"));
        QHash<QString, qint64> cages;
        for (const QString& n : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("P")})
            cages[n] = cage(QStringLiteral("Kooi ") + n, n, type);
        gDB->Execute(QStringLiteral("UPDATE tblCages SET ActiveID = 0 WHERE ID = :id"), {{QStringLiteral(":id"), cages["P"]}});
        const qint64 s1 = stay(1, cages["A"], at(2026, 12, 14), at(2026, 12, 16, 12));
        stay(2, cages["C"], at(2026, 12, 20), at(2026, 12, 22), cages["B"]);
        gDB->Insert(QStringLiteral("tblOutOfOrder"),
                    {{QStringLiteral("ItemID"), cages["D"]}, {QStringLiteral("From"), QDate(2026, 12, 5)}, {QStringLiteral("To"), QDate(2026, 12, 10)}});
        gDB->Insert(QStringLiteral("tblClosedDates"), {{QStringLiteral("From"), QDate(2026, 12, 24)}, {QStringLiteral("To"), QDate(2026, 12, 26)}});
        // The closing-day permission parameter is set per row to YES, NO or empty.
        MParams::SetParam(QLatin1String(StayServices::kParamAllowClosed), allowClosed);

        QString name;
        // why starts non-empty, so the comparison proves that NoDoubleRent clears it when the cage
        // is free.
        QString why = QStringLiteral("unchanged");
        const bool free = modCamp::NoDoubleRent(editS1 ? s1 : 0, cages[room], linked.isEmpty() ? 0 : cages[linked], name, 0, 1, from, to,
                                                &why, checkClosed);
        QCOMPARE(why, reason);
        QCOMPARE(free, reason.isEmpty());
        // On a refusal, name holds the main cage's name, even when the linked cage caused it; when
        // the cage is free it stays empty.
        QCOMPARE(name, free ? QString() : QStringLiteral("Kooi ") + room);
    }

    void closedDayIsADateTimeTest()
    {
        TestEnv env;
        gDB->Insert(QStringLiteral("tblClosedDates"), {{QStringLiteral("From"), QDate(2026, 12, 24)}, {QStringLiteral("To"), QDate(2026, 12, 26)}});
        // The closing span counts as a date-time span: midnight of the 24th and the 26th fall
        // inside it, while noon on the 23rd and noon on the 26th fall outside.
        QVERIFY(!modCamp::IsClosedDay(at(2026, 12, 23, 12)));
        QVERIFY(modCamp::IsClosedDay(at(2026, 12, 24)));
        QVERIFY(modCamp::IsClosedDay(at(2026, 12, 26)));
        QVERIFY(!modCamp::IsClosedDay(at(2026, 12, 26, 12)));
    }

    // Two workstations booking the same half day of one cage: exactly one gets it.
    void twoConnectionsBookOneHalfDay()
    {
        TestEnv env;
        // A separate fresh database whose own connections the worker threads open.
        TestDb::Fresh shared;
        Schema::Ensure(shared.db());
        const qint64 type = shared.db().Insert(QStringLiteral("tblCageTypes"), {{QStringLiteral("Type"), QStringLiteral("Kennel")}});
        const qint64 cageId = shared.db().Insert(QStringLiteral("tblCages"), {{QStringLiteral("Name"), QStringLiteral("K1")},
                                                                              {QStringLiteral("Code"), QStringLiteral("K1")},
                                                                              {QStringLiteral("CageTypeID"), type}});
        // Each desk books for a reservation of its own.
        const qint64 res[2] = {shared.db().Insert(QStringLiteral("tblReservations"), {{QStringLiteral("ResState"), QStringLiteral("R")}}),
                               shared.db().Insert(QStringLiteral("tblReservations"), {{QStringLiteral("ResState"), QStringLiteral("R")}})};
        // While this handler is set, each lock conflict pauses 2 ms and returns true, and no
        // worker may end in a DbError. The handler is cleared after the rounds.
        Database::SetLockHandler([](const DbError&, int) {
            QThread::msleep(2);
            return true;
        });
        for (int round = 0; round < 10; ++round) {
            std::atomic<int> booked{0}, refused{0}, failed{0};
            // Each round books its own half day, from noon on day 1 + 2·round to the following
            // midnight. Round 0 is 1/1 12:00 to 2/1 00:00, so rounds never clash and the table
            // ends with ten stays.
            const QDateTime from = at(2027, 1, 1 + 2 * round, 12), to = at(2027, 1, 2 + 2 * round);
            auto work = [&](int w) {
                try {
                    // Each worker opens its own connection inside its thread, and a DbError
                    // anywhere in the booking counts as failed.
                    std::unique_ptr<Database> db = shared.OpenAnother();
                    modCamp::NewStay s;
                    s.resId = res[w];
                    s.itemId = cageId;
                    s.dateFrom = from;
                    s.dateTo = to;
                    // Closing days are not checked, so only the double-booking check decides.
                    s.checkClosed = false;
                    QString why;
                    // A positive return is the new stay's ID. A refusal counts only with
                    // kReasonDoubleBooking; any other outcome changes no counter and fails the
                    // round.
                    if (modCamp::BookStay(*db, s, &why) > 0)
                        ++booked;
                    else if (why == modCamp::kReasonDoubleBooking)
                        ++refused;
                } catch (const DbError&) {
                    ++failed;
                }
            };
            std::thread a(work, 0), b(work, 1);
            a.join();
            b.join();
            // Each round must end with exactly one stay booked and one refused.
            QCOMPARE(failed.load(), 0);
            QCOMPARE(booked.load(), 1);
            QCOMPARE(refused.load(), 1);
        }
        Database::SetLockHandler({});
        QCOMPARE(shared.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRents")).toLongLong(), qint64(10));
    }

    void bookStayWritesStayAndDayPrices()
    {
        TestEnv env;
        const qint64 type = cageType(QStringLiteral("Kennel"), QStringLiteral("BK1"));
        const qint64 cageId = cage(QStringLiteral("K1"), QStringLiteral("K1"), type);
        modCamp::NewStay s;
        s.resId = gDB->Insert(QStringLiteral("tblReservations"), {{QStringLiteral("ResState"), QStringLiteral("R")}});
        s.itemId = cageId;
        s.dateFrom = at(2026, 12, 14, 12);
        s.dateTo = at(2026, 12, 16, 12);
        // The VAT rate is stored on the stay as given.
        s.btw = 6;
        // Three day prices of 20.5, 21.5 and 22.5, dated midnight of the 14th to the 16th.
        for (int i = 0; i < 3; ++i)
            s.dayPrices.append(clsDayPrice{at(2026, 12, 14 + i), 20.5 + i, false});
        const qint64 id = modCamp::BookStay(s);
        QVERIFY(id > 0);
        Recordset r = gDB->Open(QStringLiteral("SELECT * FROM tblRents WHERE ID = :id"), {{QStringLiteral(":id"), id}});
        // TimeTotal counts the day prices, SubTotal sums them (64.5), and Price is their average:
        // 64.5 / 3 = 21.5.
        QCOMPARE(r.Long(QStringLiteral("TimeTotal")), qint64(3));
        QCOMPARE(r.Dbl(QStringLiteral("SubTotal")), 64.5);
        QCOMPARE(r.Dbl(QStringLiteral("Price")), 21.5);
        QCOMPARE(r.Dbl(QStringLiteral("BTW")), 6.0);
        // No animal type was given, so the column stays null.
        QVERIFY(r.IsNull(QStringLiteral("AnimalTypeID")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :id"), {{QStringLiteral(":id"), id}}), qint64(3));
        // The departure day counts: three days marked for the channels.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblWebCheckDates")), qint64(3));
        QString why;
        // Booking the same cage and dates again returns 0 with the double-booking reason and
        // writes no second stay.
        QCOMPARE(modCamp::BookStay(s, &why), qint64(0));
        QCOMPARE(why, QString(modCamp::kReasonDoubleBooking));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRents")), qint64(1));
    }

    void newReservationFields_data()
    {
        QTest::addColumn<QString>("stayAim");
        QTest::addColumn<QString>("confirmExtras");
        QTest::addColumn<int>("aim");
        QTest::addColumn<bool>("extraDetail");
        // An aim parameter that is empty, not a number or out of range (7) gives aim 1.
        // ExtraDetail is set only by the exact text YES, not by yes.
        QTest::newRow("aim 2, extras") << "2"
                                       << "YES" << 2 << true;
        QTest::newRow("aim out of range") << "7"
                                          << "NO" << 1 << false;
        QTest::newRow("aim empty, yes in lower case") << ""
                                                      << "yes" << 1 << false;
        QTest::newRow("aim not a number") << "x"
                                          << "" << 1 << false;
    }
    void newReservationFields()
    {
        QFETCH(QString, stayAim);
        QFETCH(QString, confirmExtras);
        QFETCH(int, aim);
        QFETCH(bool, extraDetail);
        TestEnv env;
        MParams::SetParam(QLatin1String(StayServices::kParamStayAim), stayAim);
        MParams::SetParam(QLatin1String(StayServices::kParamConfirmExtras), confirmExtras);
        // Seeding the number table makes the new number R000042: R followed by the number padded
        // to six digits.
        gDB->Execute(QStringLiteral("INSERT INTO rnumber ([Number]) VALUES (42)"));
        qint64 resId = -1, custId = -1;
        // resId and custId start at -1 and must come back positive. The new customer is named
        // nieuw gast, and the rate argument 3 becomes RateID.
        modCamp::CreateNewReservation(resId, custId, at(2026, 12, 14, 12), at(2026, 12, 16), 3);
        QVERIFY(resId > 0);
        QVERIFY(custId > 0);
        QCOMPARE(gDB->Scalar(QStringLiteral("SELECT LastName FROM tblCustomers WHERE ID = :id"), {{QStringLiteral(":id"), custId}}).toString(),
                 QStringLiteral("nieuw gast"));
        Recordset r = gDB->Open(QStringLiteral("SELECT * FROM tblReservations WHERE ID = :id"), {{QStringLiteral(":id"), resId}});
        QCOMPARE(r.Long(QStringLiteral("CustID")), custId);
        QCOMPARE(r.Text(QStringLiteral("ResNum")), QStringLiteral("R000042"));
        // This reservation gets state X, not the R the booking tests insert.
        QCOMPARE(r.Text(QStringLiteral("ResState")), QStringLiteral("X"));
        QCOMPARE(r.Date(QStringLiteral("ResDate")), QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        QCOMPARE(r.Date(QStringLiteral("OptionDate")), QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
        QCOMPARE(r.Date(QStringLiteral("DateFrom")), at(2026, 12, 14, 12));
        QCOMPARE(r.Date(QStringLiteral("DateTo")), at(2026, 12, 16));
        QCOMPARE(r.Long(QStringLiteral("RateID")), qint64(3));
        QCOMPARE(r.Long(QStringLiteral("StayAim")), qint64(aim));
        QCOMPARE(r.Bool(QStringLiteral("ExtraDetail")), extraDetail);
        QCOMPARE(r.Text(QStringLiteral("ResPerson")), QString());  // single-user mode
        QCOMPARE(r.Long(QStringLiteral("ConnectID")), qint64(0));
        // Exactly one log line is written, ending in the reservation number and ID separated by
        // tabs.
        const QStringList log = appLogLines();
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().endsWith(QStringLiteral(" : New Reservation: \tR000042\t%1").arg(resId)));
    }

    void newReservationNamesTheUser()
    {
        TestEnv env;
        // The provider supplies the name and code for ResPerson and UserCode. It is reset
        // afterwards so later tests see no user.
        StayServices::SetUserProvider([] { return StayServices::User{QStringLiteral("Els"), QStringLiteral("EL"), false}; });
        // CreateNewCustomer(false) leaves LastName null, unlike the named customer
        // CreateNewReservation makes.
        const qint64 custId = modCamp::CreateNewCustomer(false);
        const qint64 resId = modCamp::CreateNewReservationForCustomer(custId, at(2026, 12, 14), at(2026, 12, 15));
        StayServices::SetUserProvider({});
        Recordset r = gDB->Open(QStringLiteral("SELECT * FROM tblReservations WHERE ID = :id"), {{QStringLiteral(":id"), resId}});
        QCOMPARE(r.Text(QStringLiteral("ResPerson")), QStringLiteral("Els"));
        QCOMPARE(r.Text(QStringLiteral("UserCode")), QStringLiteral("EL"));
        // With no row seeded in rnumber, the number comes out as R000001.
        QCOMPARE(r.Text(QStringLiteral("ResNum")), QStringLiteral("R000001"));
        // No rate is passed here, so RateID stays null.
        QVERIFY(r.IsNull(QStringLiteral("RateID")));
        QVERIFY(gDB->Scalar(QStringLiteral("SELECT LastName FROM tblCustomers WHERE ID = :id"), {{QStringLiteral(":id"), custId}}).isNull());
    }

    // A reservation number that cannot be drawn makes no reservation and no log line.
    void newReservationFailsWithoutNumber()
    {
        TestEnv env;
        // Dropping the number table makes drawing a reservation number fail.
        gDB->Execute(QStringLiteral("DROP TABLE rnumber"));
        qint64 resId = -1, custId = -1;
        modCamp::CreateNewReservation(resId, custId, at(2026, 12, 14), at(2026, 12, 15), 1);
        // resId comes back 0, with one message under the function's title, no reservation row and
        // no log line.
        QCOMPARE(resId, qint64(0));
        QCOMPARE(Msg::History().size(), 1);
        QCOMPARE(Msg::History().first().title, QStringLiteral("modCamp: CreateNewReservation"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblReservations")), qint64(0));
        QVERIFY(appLogLines().isEmpty());
        // The customer-based variant fails the same way, returning 0 and adding a message under
        // its own title.
        QCOMPARE(modCamp::CreateNewReservationForCustomer(custId, at(2026, 12, 14), at(2026, 12, 15)), qint64(0));
        QCOMPARE(Msg::History().last().title, QStringLiteral("modCamp: CreateNewReservationForCustomer"));
    }
};

QTEST_MAIN(modCampTest)
#include "modCampReservations_test.moc"
