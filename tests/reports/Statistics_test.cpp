#include "core/app/Globals.h"
#include "core/print/CPrinter.h"
#include "core/print/GlobalPrinter.h"
#include "core/print/clsPrinterProps.h"
#include "core/print/modPrint.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "reports/ReportPrint.h"
#include "reports/Statistics.h"
#include "reports/ui/frmStat.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/TestDb.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSettings>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// The fixture's stays lie in December 2026; these tests count 2025 (and its neighbours).
QDateTime at(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

// A stay of its own reservation, billed subTotal over timeTotal.
qint64 billedStay(Database& db, qint64 cust, qint64 cage, const QDateTime& from, const QDateTime& to, double timeTotal, double subTotal,
                  const QString& state = u"I"_s, int animals = 1, double price = 10)
{
    const qint64 res = db.Insert(u"tblReservations"_s, {{u"CustID"_s, cust}, {u"ResState"_s, state}, {u"DateFrom"_s, from}, {u"DateTo"_s, to}});
    db.Insert(u"tblRents"_s, {{u"ResID"_s, res},
                              {u"ItemID"_s, cage},
                              {u"DateFrom"_s, from},
                              {u"DateTo"_s, to},
                              {u"AnimalCount"_s, animals},
                              {u"TimeTotal"_s, timeTotal},
                              {u"SubTotal"_s, subTotal},
                              {u"Price"_s, price}});
    return res;
}

// A stay with a day price r: SubTotal = r x TimeTotal.
qint64 stay(Database& db, qint64 cust, qint64 cage, const QDateTime& from, const QDateTime& to, double r, double days,
            const QString& state = u"I"_s, int animals = 1, double price = 10)
{
    return billedStay(db, cust, cage, from, to, days, r * days, state, animals, price);
}

qint64 cents(double amount) { return qRound64(amount * 100); }

double entryTotal(const QList<CTable>& list, qint64 cage)
{
    for (const CTable& t : list)
        if (t.ID == QString::number(cage))
            return t.Total;
    return -1;
}
}  // namespace

class StatisticsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // A stay is shared out over the months it touches: its nights, and its billed days (the
    // departure day too, at any hour); day stays, noon departures and stays from the year before
    // each count their way.
    void monthsOfAStay()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MParams::LoadParams();
        const double r = 10;
        stay(db, f.custJanssens, f.cageK1, at(2025, 1, 28), at(2025, 2, 3), r, 7);     // Jan 4r/4 nights, Feb 3r/2 nights
        stay(db, f.custDupont, f.cageK2, at(2024, 12, 20), at(2025, 1, 5), r, 17);    // Jan 5r/4 nights, not begun this year
        stay(db, f.custPeeters, f.cageC1, at(2025, 3, 10), at(2025, 3, 10), 15, 1);   // a day stay: 15 in March
        stay(db, f.custPeeters, f.cageK3, at(2025, 6, 29), at(2025, 7, 3), r, 5);     // June 2r to Q2, July 3r to Q3
        stay(db, f.custDupont, f.cageK1, at(2025, 1, 1), at(2025, 1, 3, 12), r, 3);   // begins 1 Jan; leaves at noon: 3 days billed
        stay(db, f.custDupont, f.cageK1, at(2025, 4, 1), at(2025, 4, 5), r, 5, u"R"_s);  // confirmed only: not counted
        stay(db, f.custDupont, f.cageG1, at(2025, 4, 1), at(2025, 4, 5), r, 5);       // a garage: not counted

        CStat s;
        s.SetRoomstates(u"XI"_s);
        s.CalcStat(db, QDate(2025, 6, 15));
        QCOMPARE(s.RoomsMonthTotal(1), 4 * r + 5 * r + (2 + 1) * r);
        QCOMPARE(s.RoomsMonthNights(1), 4.0 + 4.0 + 2.0);
        QCOMPARE(s.RoomsMonthTotal(2), 3 * r);
        QCOMPARE(s.RoomsMonthNights(2), 2.0);
        QCOMPARE(s.RoomsMonthTotal(3), 15.0);
        QCOMPARE(s.RoomsMonthDays(3), 1.0);
        QCOMPARE(s.RoomsMonthNights(3), 0.0);
        QCOMPARE(s.RoomsMonthDays(1), 1.0);  // the noon departure
        QCOMPARE(s.RoomsMonthTotal(4), 0.0);
        QCOMPARE(s.RoomsMonthTotal(6), 2 * r);
        QCOMPARE(s.RoomsMonthTotal(7), 3 * r);
        QCOMPARE(s.RoomsMonthTotal(13), 0.0);
        // Reservations begun: January twice (28/1 and 1/1), March, June; 20/12/2024 not.
        QCOMPARE(s.CountOfMonthReservations(1), 2.0);
        QCOMPARE(s.CountOfMonthReservations(12), 0.0);
        QCOMPARE(s.NumberOfReservations, qint64(4));
        QCOMPARE(s.NumberOfUsedDaysYear, qint64(6 + 4 + 0 + 4 + 2));
        // June is chosen: its month is K3's June part, its quarter the same.
        QCOMPARE(s.RoomsMonthTotal(0), 2 * r);
        QCOMPARE(entryTotal(s.RoomMonthTotal, f.cageK3), 2 * r);
        QCOMPARE(s.RoomsQuarterTotal, 2 * r);
        QCOMPARE(s.RoomsYearTotal, 4 * r + 5 * r + 3 * r + 3 * r + 15 + 2 * r + 3 * r);

        // Chosen in February: the first quarter holds January and February of every cage.
        CStat feb;
        feb.SetRoomstates(u"XI"_s);
        feb.CalcStat(db, QDate(2025, 2, 1));
        QCOMPARE(feb.RoomsMonthTotal(0), 3 * r);
        QCOMPARE(entryTotal(feb.RoomQuarterTotal, f.cageK1), 4 * r + 3 * r + 3 * r);
        QCOMPARE(entryTotal(feb.RoomQuarterTotal, f.cageK2), 5 * r);
        QCOMPARE(entryTotal(feb.RoomQuarterTotal, f.cageC1), 15.0);

        // No state ticked: nothing counted.
        CStat none;
        none.CalcStat(db, QDate(2025, 2, 1));
        QCOMPARE(none.RoomsYearTotal, 0.0);
        QCOMPARE(none.NumberOfReservations, qint64(0));
    }

    // What the grid shows agrees with itself and with what was billed: every billed day (the
    // departure day too) at its day price in its own month and year, a noon departure adding no
    // day of its own; a reservation of two stays counts once.
    void totalsAgreeWithTheBill()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MParams::LoadParams();
        stay(db, f.custJanssens, f.cageK1, at(2025, 3, 10), at(2025, 3, 12, 12), 60, 3);  // leaves at noon: 180 billed
        const qint64 two = stay(db, f.custDupont, f.cageK2, at(2025, 3, 20), at(2025, 3, 22), 10, 3);
        db.Insert(u"tblRents"_s, {{u"ResID"_s, two}, {u"ItemID"_s, f.cageK3}, {u"DateFrom"_s, at(2025, 3, 21)}, {u"DateTo"_s, at(2025, 3, 22)},
                                  {u"AnimalCount"_s, 1}, {u"TimeTotal"_s, 2}, {u"SubTotal"_s, 20.0}, {u"Price"_s, 10}});
        stay(db, f.custPeeters, f.cageC1, at(2025, 3, 30), at(2025, 4, 2), 15, 4);        // March 30, 31; April 1, 2
        stay(db, f.custPeeters, f.cageC2, at(2024, 12, 30), at(2025, 1, 2), 5, 4);        // two days in each year
        const double billed2025 = 180 + 30 + 20 + 60 + 10;

        CStat s;
        s.SetRoomstates(u"XI"_s);
        s.CalcStat(db, QDate(2025, 3, 15));
        QCOMPARE(s.RoomsMonthTotal(3), 180.0 + 30 + 20 + 30);
        QCOMPARE(s.RoomsMonthTotal(0), s.RoomsMonthTotal(3));
        QCOMPARE(entryTotal(s.RoomMonthTotal, f.cageK1), 180.0);
        QCOMPARE(s.RoomsMonthTotal(4), 30.0);
        QCOMPARE(s.RoomsMonthTotal(1), 10.0);
        double months = 0;
        for (int m = 1; m <= 12; ++m)
            months += s.RoomsMonthTotal(m);
        QCOMPARE(months, billed2025);
        QCOMPARE(s.RoomsYearTotal, billed2025);
        QCOMPARE(s.RoomsQuarterTotal, s.RoomsMonthTotal(1) + s.RoomsMonthTotal(2) + s.RoomsMonthTotal(3));
        QCOMPARE(s.RoomsMonthNights(3), 2.0 + 2 + 1 + 2);
        QCOMPARE(s.RoomsMonthNights(4), 1.0);
        QCOMPARE(s.RoomsMonthDays(3), 1.0);  // the noon departure is still a day stay
        QCOMPARE(s.CountOfMonthReservations(3), 3.0);
        QCOMPARE(s.NumberOfReservations, qint64(3));

        CStat last;
        last.SetRoomstates(u"XI"_s);
        last.CalcStat(db, QDate(2024, 12, 1));
        QCOMPARE(last.RoomsMonthTotal(12), 10.0);
        QCOMPARE(last.RoomsYearTotal, 10.0);
        QCOMPARE(last.RoomsMonthNights(12), 2.0);

        // The grid: the month's revenue reads alike in both places, the reservations sum up.
        QStringList texts;
        for (const Statistics::Row& r : Statistics::ReportRows(s, QDate(2025, 3, 15), {}))
            texts << (r.label + u"|"_s + r.value);
        QCOMPARE(texts.value(texts.indexOf(u"DE OMZET VAN DE MAAND 03/2025|"_s) + 5), u"TOTAAL :|260,00"_s);
        QVERIFY2(texts.contains(u"OMZET mrt|260,00"_s), qPrintable(texts.join(u'\n')));
        QVERIFY(texts.contains(u"TOTALE OMZET PER JAAR|300,00"_s));
        QVERIFY(texts.contains(u"RESERVATIES mrt|3"_s));
        QCOMPARE(texts.value(texts.indexOf(u"RESERVATIES dec|0"_s) + 1), u"TOTAAL :|3"_s);
    }

    // A stay's months hold exactly its SubTotal, to the cent, whatever its TimeTotal holds (a channel
    // stay keeps its nights there): each month takes its share by the days billed in it (the
    // departure day too), rounded to the cent, and the last month what is left.
    void monthsAddUpToTheSubTotal_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<double>("timeTotal");
        QTest::addColumn<double>("subTotal");
        QTest::addColumn<QList<int>>("months");  // yyyymm
        QTest::addColumn<QList<double>>("amounts");
        QTest::newRow("channel stay, nights in TimeTotal") << at(2025, 3, 10) << at(2025, 3, 13) << 3.0 << 300.0 << QList<int>{202503} << QList<double>{300};
        QTest::newRow("billed days in TimeTotal") << at(2025, 3, 10) << at(2025, 3, 12, 12) << 3.0 << 100.0 << QList<int>{202503} << QList<double>{100};
        QTest::newRow("over a month end") << at(2025, 1, 31) << at(2025, 2, 2) << 2.0 << 100.0 << QList<int>{202501, 202502}
                                          << QList<double>{33.33, 66.67};
        QTest::newRow("over three months") << at(2025, 1, 31) << at(2025, 3, 1) << 30.0 << 100.0 << QList<int>{202501, 202502, 202503}
                                           << QList<double>{3.33, 93.33, 3.34};
        QTest::newRow("over a year end") << at(2024, 12, 31) << at(2025, 1, 2, 12) << 2.0 << 100.0 << QList<int>{202412, 202501}
                                         << QList<double>{33.33, 66.67};
        QTest::newRow("TimeTotal disagrees") << at(2025, 6, 29) << at(2025, 7, 3) << 7.0 << 70.0 << QList<int>{202506, 202507}
                                             << QList<double>{28, 42};
        QTest::newRow("no TimeTotal") << at(2025, 5, 1) << at(2025, 5, 3) << 0.0 << 45.0 << QList<int>{202505} << QList<double>{45};
    }
    void monthsAddUpToTheSubTotal()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(double, timeTotal);
        QFETCH(double, subTotal);
        QFETCH(QList<int>, months);
        QFETCH(QList<double>, amounts);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MParams::LoadParams();
        billedStay(db, f.custJanssens, f.cageK1, from, to, timeTotal, subTotal);

        double years = 0;
        for (int year = from.date().year(); year <= to.date().year(); ++year) {
            CStat s;
            s.SetRoomstates(u"I"_s);
            s.CalcStat(db, QDate(year, 2, 1));
            double sum = 0;
            for (int m = 1; m <= 12; ++m) {
                const qsizetype i = months.indexOf(year * 100 + m);
                QCOMPARE(cents(s.RoomsMonthTotal(m)), i < 0 ? 0 : cents(amounts.at(i)));
                sum += s.RoomsMonthTotal(m);
            }
            QCOMPARE(cents(s.RoomsYearTotal), cents(sum));
            QCOMPARE(cents(s.RoomsQuarterTotal), cents(s.RoomsMonthTotal(1) + s.RoomsMonthTotal(2) + s.RoomsMonthTotal(3)));
            years += s.RoomsYearTotal;
        }
        QCOMPARE(cents(years), cents(subTotal));
    }

    // Over the statistics of two years every billed day of a stay counts once: a departure at 00:00
    // on 1 January is a day of the new year's January, as a noon departure is; a reservation still
    // counts once, in the month of its first stay, and a night in the month it begins.
    void yearsHoldEveryBilledDay_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<double>("subTotal");
        QTest::addColumn<double>("january");  // the new year's January
        QTest::addColumn<int>("beginsIn");    // the year whose RESERVATIES count the stay
        QTest::addColumn<int>("nights");
        QTest::newRow("leaves 1 January at 00:00") << at(2026, 12, 30) << at(2027, 1, 1) << 100.0 << 33.33 << 2026 << 2;
        QTest::newRow("leaves 1 January at 12:00") << at(2026, 12, 30) << at(2027, 1, 1, 12) << 100.0 << 33.33 << 2026 << 2;
        QTest::newRow("arrives 31 December at noon, leaves 1 January at 00:00")
            << at(2026, 12, 31, 12) << at(2027, 1, 1) << 20.06 << 10.03 << 2026 << 1;
        QTest::newRow("runs past 31 December") << at(2026, 12, 29) << at(2027, 1, 3) << 70.02 << 35.01 << 2026 << 5;
        QTest::newRow("ends on 31 December") << at(2026, 12, 29) << at(2026, 12, 31) << 45.5 << 0.0 << 2026 << 2;
        QTest::newRow("ends on 31 December at noon") << at(2026, 12, 29) << at(2026, 12, 31, 12) << 45.5 << 0.0 << 2026 << 2;
        QTest::newRow("a day stay on 1 January") << at(2027, 1, 1) << at(2027, 1, 1) << 12.5 << 12.5 << 2027 << 0;
    }
    void yearsHoldEveryBilledDay()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(double, subTotal);
        QFETCH(double, january);
        QFETCH(int, beginsIn);
        QFETCH(int, nights);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MParams::LoadParams();
        const qint64 days = from.date().daysTo(to.date()) + 1;
        billedStay(db, f.custJanssens, f.cageK1, from, to, double(days), subTotal, u"X"_s);  // the fixture has no stay in state X

        qint64 revenue = 0, months = 0, reservations = 0, usedDays = 0;
        for (int year : {2026, 2027}) {
            CStat s;
            s.SetRoomstates(u"X"_s);
            s.CalcStat(db, QDate(year, 1, 15));
            revenue += cents(s.RoomsYearTotal);
            double nightsOfMonths = 0;
            for (int m = 1; m <= 12; ++m) {
                months += cents(s.RoomsMonthTotal(m));
                nightsOfMonths += s.RoomsMonthNights(m);
                reservations += qint64(s.CountOfMonthReservations(m));
            }
            QCOMPARE(qint64(nightsOfMonths), s.NumberOfUsedDaysYear);
            usedDays += s.NumberOfUsedDaysYear;
            QCOMPARE(s.NumberOfReservations, qint64(year == beginsIn ? 1 : 0));
            if (year == 2027) {
                QCOMPARE(cents(s.RoomsMonthTotal(1)), cents(january));
                // January is chosen: the month's and the quarter's cage entries hold the same day.
                QCOMPARE(cents(s.RoomsMonthTotal(0)), cents(january));
                QCOMPARE(cents(s.RoomsQuarterTotal), cents(january));
                QCOMPARE(cents(entryTotal(s.RoomMonthTotal, f.cageK1)), january != 0 ? cents(january) : cents(-1));
            }
        }
        QCOMPARE(revenue, cents(subTotal));
        QCOMPARE(months, cents(subTotal));
        QCOMPARE(reservations, qint64(1));
        QCOMPARE(usedDays, qint64(nights));
    }

    // Open days leave out the closed days of this year only; per month as the NIS export counts.
    void closedDays()
    {
        TestEnv env;
        Database& db = env.db();
        db.Execute(u"DELETE FROM tblClosedDates"_s);
        db.Insert(u"tblClosedDates"_s, {{u"From"_s, at(2025, 3, 30)}, {u"To"_s, at(2025, 4, 1)}});    // 2 in March, 1 in April
        db.Insert(u"tblClosedDates"_s, {{u"From"_s, at(2025, 3, 5)}, {u"To"_s, at(2025, 3, 5)}});     // 1 in March
        db.Insert(u"tblClosedDates"_s, {{u"From"_s, at(2024, 12, 31)}, {u"To"_s, at(2025, 1, 1)}});   // 1 this year
        db.Insert(u"tblClosedDates"_s, {{u"From"_s, at(2026, 5, 1)}, {u"To"_s, at(2026, 5, 9)}});     // another year
        QCOMPARE(CStat::CountClosedDaysMonth(db, QDate(2025, 3, 17)), qint64(3));
        QCOMPARE(CStat::CountClosedDaysMonth(db, QDate(2025, 4, 2)), qint64(1));
        CStat s;
        s.SetRoomstates(u"XI"_s);
        s.CalcStat(db, QDate(2025, 3, 1));
        QCOMPARE(s.NumberOfDaysYear, qint64(365));
        QCOMPARE(s.NumberOfClosedDaysYear, qint64(5));
        QCOMPARE(s.NumberOfOpenDaysYear, qint64(360));
    }

    // Nationalities: largest share first; the grid shows the shares, the sections and the extras.
    void nationalitiesAndGrid()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        db.Execute(u"UPDATE tblCustomers SET Code10 = 'B', Nat = ' Belg ', Country = 'België' WHERE ID = :a"_s, {{u":a"_s, f.custJanssens}});
        db.Execute(u"UPDATE tblCustomers SET Code10 = 'NL', Nat = '', Country = 'Nederland' WHERE ID IN (:b, :c)"_s,
                   {{u":b"_s, f.custDupont}, {u":c"_s, f.custPeeters}});
        stay(db, f.custJanssens, f.cageK1, at(2025, 5, 1), at(2025, 5, 3), 10, 3, u"I"_s, 1, 12);
        stay(db, f.custDupont, f.cageK2, at(2025, 5, 1), at(2025, 5, 3), 10, 3, u"I"_s, 2, 14);
        stay(db, f.custPeeters, f.cageK2, at(2025, 6, 1), at(2025, 6, 3), 10, 3, u"I"_s, 1, 16);
        db.Insert(u"tblHires"_s, {{u"DateFrom"_s, at(2025, 2, 3)}, {u"SubTotal"_s, 7.5}});
        db.Insert(u"tblInvoiceList"_s, {{u"Date"_s, at(2025, 2, 20)}, {u"SubTotal"_s, 2.5}});
        CStat s;
        s.SetRoomstates(u"I"_s);
        s.CalcStat(db, QDate(2025, 5, 10));
        QCOMPARE(s.NatYear.size(), 2);
        QCOMPARE(s.NatYear[0].Code, u"NL"_s);
        QCOMPARE(s.NatYear[0].Total, 3.0);
        QCOMPARE(s.NatYear[1].Name, u"Belg"_s);
        QCOMPARE(s.NatYearTotal, 4.0);
        const auto extras = Statistics::ExtrasPerMonth(db, 2025);
        QCOMPARE(extras[2], 10.0);
        const QList<Statistics::Row> rows = Statistics::ReportRows(s, QDate(2025, 5, 10), extras);
        QStringList texts;
        for (const Statistics::Row& r : rows)
            texts << (r.code + u"|"_s + r.label + u"|"_s + r.value);
        QCOMPARE(rows.first().label, u"DE OMZET VAN DE MAAND 05/2025"_s);
        QVERIFY(rows.first().title);
        QVERIFY2(texts.contains(u"NL|Nederland|75,00%"_s), qPrintable(texts.join(u'\n')));
        QVERIFY(texts.contains(u"B|Belg|25,00%"_s));
        QVERIFY(texts.contains(u"|Extra feb|10,00"_s));
        QVERIFY(texts.contains(u"|OVERNACHTINGEN jun|2"_s));
        QVERIFY(texts.contains(u"|VERBLIJFSDUUR VAN DE HOTELGASTEN|2"_s));
        QCOMPARE(texts.last(), u"|Kooi 2|15,00"_s);  // the average price per cage
    }

    void stateSetting_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("letters");
        QTest::newRow("default") << QString() << 3 << u"XI"_s;
        QTest::newRow("none ticked") << u"0"_s << 3 << u"XI"_s;
        QTest::newRow("no number") << u"abc"_s << 3 << u"XI"_s;
        QTest::newRow("checked out and options") << u"20"_s << 20 << u"UO"_s;
        QTest::newRow("all") << u"127"_s << 127 << u"XIUROCN"_s;
    }
    void stateSetting()
    {
        QFETCH(QString, stored);
        QFETCH(int, mask);
        QFETCH(QString, letters);
        QCOMPARE(Statistics::StatesFromSetting(stored), mask);
        QCOMPARE(Statistics::StateLetters(mask), letters);
    }

    // The window: closing with no box ticked reopens with Onbepaald and Ingecheckt; the shown
    // figures follow the boxes; selected cells go to the clipboard; the print fits its pages.
    void window()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MParams::LoadParams();
        {
            frmStat w;
            QVERIFY(w.ChkStatus[0]->isChecked() && w.ChkStatus[1]->isChecked() && !w.ChkStatus[2]->isChecked());
            for (QCheckBox* box : w.ChkStatus)
                box->setChecked(false);
            w.close();
            QCOMPARE(QSettings().value(u"frmStat/States"_s).toString(), u"0"_s);
        }
        frmStat w;
        QCOMPARE(w.TickedStates(), u"XI"_s);
        w.show();
        // The fixture's checked-in stay (10/12 12:00 - 13/12 12:00 2026) in K2.
        w.dtDate->setDate(QDate(2026, 12, 1));
        w.cmdGetReport_Click();
        QCOMPARE(w.MSHFlexGrid1->item(0, 2)->text(), u"DE OMZET VAN DE MAAND 12/2026"_s);
        // Every caption shows whole, the bold titles too.
        for (int r = 0; r < w.MSHFlexGrid1->rowCount(); ++r) {
            const QTableWidgetItem* it = w.MSHFlexGrid1->item(r, 2);
            QVERIFY2(QFontMetrics(it->font()).horizontalAdvance(it->text()) < w.MSHFlexGrid1->columnWidth(2), qPrintable(it->text()));
        }
        QCOMPARE(w.MSHFlexGrid1->item(1, 2)->text(), u"Kooi 2"_s);
        const QString withCheckedIn = w.MSHFlexGrid1->item(1, 5)->text();
        QVERIFY(!withCheckedIn.isEmpty());
        w.ChkStatus[1]->setChecked(false);
        w.ChkStatus[2]->setChecked(true);  // checked out: K1 01/12 - 04/12
        QTest::mouseClick(w.cmdGetReport, Qt::LeftButton);
        QCOMPARE(w.MSHFlexGrid1->item(1, 2)->text(), u"Kooi 1"_s);
        w.MSHFlexGrid1->setRangeSelected(QTableWidgetSelectionRange(1, 2, 1, 5), true);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(u"Kooi 1\t"_s));
        Q_UNUSED(f);

        PrintCapture capture(QList<PrintCapture::FakePrinter>{{u"Rapporten"_s}});
        w.cmdPrint_Click();
        RecordingSurface* rec = capture.Recording();
        QVERIFY(rec);
        QCOMPARE(rec->Documents(), 1);
        QVERIFY(rec->FindText(u"STATISTIEKEN JAAR DEC 2026"_s));
        QVERIFY(rec->FindText(u"DATUM : DINSDAG 01/12/2026"_s));
        QVERIFY(rec->FindText(u"GEMIDDELDE PRIJS PER KOOI"_s));

        // A hotel of many cages runs over several pages, each with its title, none past the bottom.
        QList<Statistics::Row> rows;
        for (int i = 0; i < 300; ++i)
            rows.append({QString(), u"Kooi %1"_s.arg(i), u"12,50"_s, false});
        rec->Clear();
        modPrint::SelectSectionPrinter(QString::fromLatin1(modPrint::kReports));
        Global::InitPrinterPage(1);
        ReportPrint::PrintStatistics(Printer(), rows, QDate(2026, 12, 1));
        QVERIFY(rec->Pages() >= 3);
        int titles = 0;
        for (const RecordingSurface::Op& op : rec->Texts()) {
            QVERIFY2(op.rect.bottom() <= gPrinterProps.Bottom() + 1, qPrintable(op.text));
            titles += op.text.startsWith(u"STATISTIEKEN"_s) ? 1 : 0;
        }
        QCOMPARE(titles, rec->Pages());
    }
};

QTEST_MAIN(StatisticsTest)
#include "Statistics_test.moc"
