#include "core/db/Database.h"
#include "core/db/modTempDB.h"
#include "core/settings/MParams.h"
#include "reports/CleaningLists.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/ReportRows.h"
#include "tests/support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
QDateTime at(int d, int h = 0) { return QDateTime(QDate(2026, 12, d), QTime(h, 0)); }

qint64 stay(Database& db, qint64 cust, qint64 cage, const QDateTime& from, const QDateTime& to, int animals, const Params& extra = {},
            const Params& resExtra = {})
{
    Params res{{u"CustID"_s, cust}, {u"ResState"_s, u"R"_s}, {u"DateFrom"_s, from}, {u"DateTo"_s, to}};
    res << resExtra;
    const qint64 r = db.Insert(u"tblReservations"_s, res);
    Params rent{{u"ResID"_s, r}, {u"ItemID"_s, cage}, {u"DateFrom"_s, from}, {u"DateTo"_s, to}, {u"AnimalCount"_s, animals}};
    rent << extra;
    return db.Insert(u"tblRents"_s, rent);
}

}  // namespace

class CleaningListsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // The marks of a stay from day 0 to day 10 (departure day first, then arrival day).
    void marks_data()
    {
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<QString>("skip");
        QTest::addColumn<QString>("days");  // the mark of days 0..10
        QTest::newRow("every day") << u"1"_s << u"0"_s << u"-XXXXXXXXXX"_s;
        QTest::newRow("empty parameters") << QString() << u"x"_s << u"-XXXXXXXXXX"_s;
        QTest::newRow("refresh 3, skip 1") << u"3"_s << u"1"_s << u"---X--X---X"_s;
        QTest::newRow("skip 5 acts as 2") << u"3"_s << u"5"_s << u"---X--X---X"_s;
        QTest::newRow("skip 2") << u"3"_s << u"2"_s << u"---X--X---X"_s;
        QTest::newRow("refresh 4, skip 3") << u"4"_s << u"3"_s << u"----X-----X"_s;
        QTest::newRow("refresh 2,6 rounds to 3") << u"2,6"_s << u"0"_s << u"---X--X--XX"_s;
    }
    void marks()
    {
        QFETCH(QString, refresh);
        QFETCH(QString, skip);
        QFETCH(QString, days);
        const CleaningLists::Rhythm r = CleaningLists::ReadRhythm(refresh, skip);
        const QDate arrival(2026, 12, 1);
        QString got;
        for (int d = 0; d <= 10; ++d)
            got += CleaningLists::Mark(arrival, arrival.addDays(10), arrival.addDays(d), r);
        QCOMPARE(got, days);
        QCOMPARE(CleaningLists::Mark(arrival, arrival, arrival, r), u"X"_s);  // arrives and leaves that day
    }

    // The cleaning list of a day through the work table: cages without cleaning left out, a
    // linked cage after the name, the marks and the arrival and departure words.
    void cleaningListOfADay()
    {
        TestEnv env;
        modTempDB::CreateTempDatabase();
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MParams::LoadParams();
        MParams::SetParam(u"LAUNDRY_REFRESH_DAYS"_s, u"2"_s);
        stay(db, f.custPeeters, f.cageC1, at(12), at(12, 12), 1);    // one day
        stay(db, f.custPeeters, f.cageC2, at(9, 12), at(15), 2);      // third day: not cleaned
        stay(db, f.custPeeters, f.cageF1, at(10), at(14), 1);         // F is in NO_LAUNDRY
        stay(db, f.custPeeters, f.cageInactive, at(10), at(14), 1);
        stay(db, f.custPeeters, f.cageNoPlace, at(10), at(14), 1);   // no place on the board
        const QDate day(2026, 12, 12);
        const int written = CleaningLists::FillKamerMeiList(db, day);
        // The garage's stay (14/12) is not on the day; K8 is written but has no place to show.
        QCOMPARE(written, 4);
        QCOMPARE(ReportRows(db, CleaningLists::KamerMeiListSQL(day), {u"Info"_s, u"Name"_s, u"Lakens"_s, u"AnimalCount"_s, u"AnimalType"_s, u"DateFrom"_s}),
                 QStringList({u"|Kooi 2-Kooi 3|X|1|Hond|10/12/2026 PM"_s, u"DAG|Kattenkooi 1|X|1|Kat|12/12/2026 AM"_s,
                              u"|Kattenkooi 2|-|2|Kat|09/12/2026 PM"_s}));
        // A fill empties the table first.
        CleaningLists::FillKamerMeiList(db, QDate(2027, 6, 1));
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblLaundry"_s).toInt(), 0);
    }

    // The feeding list: the meals by the half days of the stay, and one row per group of
    // registered animals plus one for the animals of the count that are not registered.
    void feedingList()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const QDate day(2026, 12, 12);
        stay(db, f.custPeeters, f.cageC1, at(12, 12), at(14), 1);     // arrives at noon: evening only
        stay(db, f.custPeeters, f.cageC2, at(10, 12), at(12), 1);     // leaves at midnight: morning only
        const qint64 family = stay(db, f.custJanssens, f.cageF1, at(11), at(13), 3);
        db.Insert(u"tblRentAnimalLink"_s, {{u"RentID"_s, family}, {u"AnimalID"_s, f.dogMax}, {u"OwnFood"_s, 1}});
        db.Insert(u"tblRentAnimalLink"_s, {{u"RentID"_s, family}, {u"AnimalID"_s, f.catMinou}, {u"OwnFood"_s, 0}});
        const ReportQuery q = CleaningLists::MealsSQL(db, day);
        const QStringList got = ReportRows(db, q, {u"Name"_s, u"AnimalCount"_s, u"Ochtend"_s, u"Middag"_s, u"Avond"_s, u"AnimalType"_s, u"OwnFood"_s});
        QCOMPARE(got, QStringList({u"Kooi 2-Kooi 3|1|X|X|X|Hond|"_s, u"Kattenkooi 1|1|||X|Kat|"_s, u"Kattenkooi 2|1|X|||Kat|"_s,
                                   u"Familiekooi|1|X|X|X|Hond|X"_s, u"Familiekooi|1|X|X|X|Kat|"_s, u"Familiekooi|1|X|X|X|Hond|"_s}));
    }

    // The meal rows: in the hotel at the meal by the stay's own times or the hotel's, and by the
    // board the stay or its reservation holds.
    void mealRows()
    {
        TestEnv env;
        modTempDB::CreateTempDatabase();
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MParams::LoadParams();
        MParams::SetParam(u"CHECK_IN"_s, u"14:30"_s);
        MParams::SetParam(u"CHECK_OUT"_s, u"10:30"_s);
        const QDate day(2026, 12, 12);
        // Arrives today at 14:30 (CHECK_IN): no breakfast, dinner with half board.
        stay(db, f.custPeeters, f.cageC1, at(12, 12), at(14), 2, {}, {{u"Props"_s, 2}});
        // Leaves today at 10:30 (CHECK_OUT): breakfast only; its own plan is full board.
        stay(db, f.custPeeters, f.cageC2, at(10, 12), at(12), 1, {{u"Props"_s, 7}, {u"ChildBed"_s, 1}});
        // Leaves today but at 8:00 by its own time, before the end of breakfast.
        stay(db, f.custPeeters, f.cageK1, at(11, 12), at(12), 1, {{u"TimeTo"_s, QDateTime(QDate(1899, 12, 30), QTime(8, 0))}});
        const auto cages = [&](int kind) {
            CleaningLists::FillMealRows(db, day, kind);
            QStringList out;
            Recordset rs = db.Open(u"SELECT C.Code, L.Persons, L.Babys FROM tblLaundry L INNER JOIN tblCages C ON L.ItemID = C.ID ORDER BY L.Sequence"_s);
            for (; !rs.IsEOF(); rs.MoveNext())
                out << u"%1:%2+%3"_s.arg(rs.Text(u"Code"_s)).arg(rs.Long(u"Persons"_s)).arg(rs.Long(u"Babys"_s));
            return out;
        };
        QCOMPARE(cages(CleaningLists::Breakfast), QStringList({u"K1:1+0"_s, u"K2:1+0"_s, u"C2:1+1"_s}));
        QCOMPARE(cages(CleaningLists::HalfPension), QStringList({u"C1:2+0"_s}));
        QCOMPARE(cages(CleaningLists::FullPension), QStringList());
    }
};

QTEST_MAIN(CleaningListsTest)
#include "CleaningLists_test.moc"
