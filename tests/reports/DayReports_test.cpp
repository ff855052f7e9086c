/*
 * Checks DayReports::Query for each kind of day report, on a fresh fixture hotel database per
 * test: the list of the day, the rooming list, the search box, the problem list, the month's
 * cancellations and the channel bookings. The helpers build the rows a test needs: at gives a time
 * in 2026, reservation inserts a reservation with its stays, and ids turns a query's first column
 * into a set of reservation IDs. Each report is asked with a shown day and a second date that the
 * tests use as today's clock, so whether a stay shows can depend on both.
 */
#include "core/db/Database.h"
#include "reports/DayReports.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/ReportRows.h"
#include "tests/support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Month defaults to December and minutes are always zero; at(31, 12) is 31 December 2026 at noon,
// and at(2, 12, 1).addYears(1) is 2 January 2027 at noon.
QDateTime at(int d, int h = 0, int m = 12) { return QDateTime(QDate(2026, m, d), QTime(h, 0)); }

// A reservation of one customer with its stays (cage, from, to).
struct StayAt {
    // ID of the cage, written as the stay's ItemID.
    qint64 cage;
    QDateTime from, to;
};
// The reservation takes its DateFrom and DateTo from the first stay only, and every stay gets an
// AnimalCount of 1; answers the new reservation's ID.
qint64 reservation(Database& db, qint64 cust, const QString& state, const QList<StayAt>& stays, const Params& extra = {})
{
    Params values{{u"CustID"_s, cust}, {u"ResState"_s, state}};
    // Without stays the reservation gets no dates here, so a test that needs one passes it through
    // extra, as the problem-list test does.
    if (!stays.isEmpty())
        values << qMakePair(u"DateFrom"_s, QVariant(stays.first().from)) << qMakePair(u"DateTo"_s, QVariant(stays.first().to));
    // Extra values go last, after the customer, state and dates.
    values << extra;
    const qint64 res = db.Insert(u"tblReservations"_s, values);
    for (const StayAt& s : stays)
        db.Insert(u"tblRents"_s, {{u"ResID"_s, res}, {u"ItemID"_s, s.cage}, {u"DateFrom"_s, s.from}, {u"DateTo"_s, s.to}, {u"AnimalCount"_s, 1}});
    return res;
}

// Reads column 0 of each row as the ID; being a set, rows repeated for one reservation, such as a
// cancellation listed once per stay, count once.
QSet<qint64> ids(Database& db, const ReportQuery& q)
{
    QSet<qint64> out;
    Recordset rs = db.Open(q.sql, q.params);
    for (; !rs.IsEOF(); rs.MoveNext())
        out << rs.Value(0).toLongLong();
    return out;
}
}  // namespace

class DayReportsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // The list of the day: today leaves out checked-out stays, another day shows them; the
    // arrival and departure marks by half day; a linked cage after the cage's name; board order.
    void reservationsOfTheDay()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const QDate today(2026, 12, 12);
        // The test treats this U-state stay, which ended today at noon, as checked out.
        const qint64 gone = reservation(db, f.custPeeters, u"U"_s, {{f.cageK1, at(10, 12), at(12, 12)}});
        reservation(db, f.custPeeters, u"R"_s, {{f.cageC1, at(12, 12), at(13)}});    // afternoon arrival
        reservation(db, f.custPeeters, u"O"_s, {{f.cageF1, at(12), at(12, 12)}});    // one day
        reservation(db, f.custPeeters, u"R"_s, {{f.cageC2, at(11), at(12)}});        // leaves in the morning
        reservation(db, f.custPeeters, u"R"_s, {{f.cageG1, at(13), at(14)}});        // tomorrow
        const QStringList fields{u"Info"_s, u"Name"_s, u"DateFrom"_s, u"DateTo"_s};
        // The arguments are the report kind, the day shown, today's date and the search text; rows
        // are compared in the order the query gives them.
        const QStringList todays = ReportRows(db, DayReports::Query(db, DayReport::Reservations, today, today, {}), fields);
        // The first row comes from the fixture's own stays; the C1 stay arrives after noon, the C2
        // stay leaves at 00:00, the F1 stay starts and ends on the day, and the G1 stay of
        // tomorrow is absent.
        QCOMPARE(todays, QStringList({u"|Kooi 2 - Kooi 3|10/12/2026 PM|13/12/2026 PM"_s, u"IN (PM)|Kattenkooi 1|12/12/2026 PM|13/12/2026 AM"_s,
                                      u"UIT (AM)|Kattenkooi 2|11/12/2026 AM|12/12/2026 AM"_s, u"DAG|Familiekooi|12/12/2026 AM|12/12/2026 PM"_s}));
        // The same day seen from tomorrow shows the checked-out stay as well.
        const QSet<qint64> later = ids(db, DayReports::Query(db, DayReport::Reservations, today, today.addDays(1), {}));
        QVERIFY(later.contains(gone));
        // The four rows of today plus the checked-out stay; the G1 stay of tomorrow stays out.
        QCOMPARE(later.size(), 5);
        QVERIFY(!ids(db, DayReports::Query(db, DayReport::Reservations, today, today, {})).contains(gone));
        // Yesterday, with today's clock: the checked-out stay is there.
        QVERIFY(ids(db, DayReports::Query(db, DayReport::Reservations, today.addDays(-1), today, {})).contains(gone));
    }

    // The rooming list holds the stays over midnight of the day in active cages with a place:
    // not one that ends that morning, nor one that begins that afternoon.
    void roomingList()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const QDate day(2026, 12, 12);
        // Begins at noon on the day: left out.
        reservation(db, f.custPeeters, u"R"_s, {{f.cageC1, at(12, 12), at(14)}});
        // Ends exactly at 00:00 on the 12th: left out.
        reservation(db, f.custPeeters, u"R"_s, {{f.cageC2, at(10), at(12)}});
        // From noon on the 11th to noon on the 12th, so it crosses 00:00 of the day; the test
        // expects its Pension column to read V.
        const qint64 night = reservation(db, f.custJanssens, u"R"_s, {{f.cageF1, at(11, 12), at(12, 12)}}, {{u"Props"_s, 6}});
        // Crosses midnight but its cage has no place, so it is left out.
        reservation(db, f.custJanssens, u"R"_s, {{f.cageNoPlace, at(11), at(13)}}, {{u"Props"_s, 2}});
        const ReportQuery q = DayReports::Query(db, DayReport::Rooming, day, day, {});
        // The Kooi 2 row for DUPONT is not one inserted here; it comes from the fixture's own
        // data.
        QCOMPARE(ReportRows(db, q, {u"Name"_s, u"Pension"_s, u"LastName"_s}),
                 QStringList({u"Kooi 2|-|DUPONT"_s, u"Familiekooi|V|JANSSENS"_s}));
        // Column 0 of the rooming query holds the reservation ID.
        QVERIFY(ids(db, q).contains(night));
    }

    // The search box: invoice numbers, guest-register records and the general search with its
    // wildcards and quotes.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");  // keys of the reservations found
        // Invoice searches ignore case, the words around the number and leading zeros.
        QTest::newRow("Factuur 12") << u"Factuur 12"_s << QStringList{u"inv12"_s};
        QTest::newRow("factuur nr. 000012") << u"factuur nr. 000012"_s << QStringList{u"inv12"_s};
        // The word alone finds the reservations with a nonzero invoice: the fixture's invoice 1
        // and number 12, not the one with FactNo 0.
        QTest::newRow("Factuur alone") << u"Factuur"_s << QStringList{u"inv1"_s, u"inv12"_s};
        QTest::newRow("F and eight digits") << u"F00000012"_s << QStringList{u"inv12"_s};
        // P with a number finds the guest-register record with that sequence number; record 75
        // does not match 7.
        QTest::newRow("P7") << u"P7"_s << QStringList{u"guest"_s};
        // Not a register number, so the general search finds the text in the number plate.
        QTest::newRow("P7.5 searches the text") << u"P7.5"_s << QStringList{u"plate"_s};
        QTest::newRow("apostrophe") << u"d'hon"_s << QStringList{u"quote"_s};
        QTest::newRow("wildcard") << u"hon*t"_s << QStringList{u"quote"_s};
        // The percent sign is matched as itself, and no reservation holds it.
        QTest::newRow("percent is a letter") << u"%"_s << QStringList{};
        QTest::newRow("number plate") << u"1-ABC"_s << QStringList{u"plate"_s};
        // Matches ResNum without regard to case.
        QTest::newRow("reservation number") << u"r000777"_s << QStringList{u"inv12"_s};
        // Found through the reservation's FirmaID, whose veterinarian's name holds the text.
        QTest::newRow("veterinarian") << u"dierenarts"_s << QStringList{u"guest"_s};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);  // its checked-out reservation has invoice 1
        QHash<qint64, QString> keys{{f.resCheckedOut, u"inv1"_s}};
        const qint64 quoteCust = db.Insert(u"tblCustomers"_s, {{u"LastName"_s, u"D'Hondt"_s}, {u"FirstName"_s, u"Els"_s}});
        const qint64 plainCust = db.Insert(u"tblCustomers"_s, {{u"LastName"_s, u"Smet"_s}});
        const qint64 vet = db.Insert(u"tblVeterinarian"_s, {{u"FirmaNaam"_s, u"Dierenartsen Oost"_s}});
        // Any ID not in keys shows as "other N", so an unexpected hit breaks the comparison with
        // its ID visible.
        keys.insert(reservation(db, plainCust, u"U"_s, {}, {{u"FactNo"_s, 12}, {u"ResNum"_s, u"R000777"_s}}), u"inv12"_s);
        // Not in keys: no case may find this reservation with invoice number 0.
        reservation(db, plainCust, u"R"_s, {}, {{u"FactNo"_s, 0}});
        keys.insert(reservation(db, quoteCust, u"R"_s, {}), u"quote"_s);
        keys.insert(reservation(db, plainCust, u"R"_s, {}, {{u"NmPlate"_s, u"1-ABC-P7.5"_s}}), u"plate"_s);
        const qint64 guest = reservation(db, plainCust, u"R"_s, {}, {{u"FirmaID"_s, vet}});
        keys.insert(guest, u"guest"_s);
        db.Insert(u"tblPolice"_s, {{u"ResID"_s, guest}, {u"SequenceNumber"_s, 7}});
        // Sequence number 75 on another reservation proves P7 matches the whole number, not its
        // start.
        db.Insert(u"tblPolice"_s, {{u"ResID"_s, f.resConfirmed}, {u"SequenceNumber"_s, 75}});

        QStringList got;
        for (qint64 id : ids(db, DayReports::Query(db, DayReport::Search, QDate(2026, 12, 12), QDate(2026, 12, 12), text)))
            got << keys.value(id, u"other %1"_s.arg(id));
        // The IDs come from a set, so they are sorted before comparing.
        got.sort();
        QCOMPARE(got, found);
    }

    // Reservations without a stay whatever the day; cancellations of the month once per stay;
    // channel bookings of the month, an arrival on the afternoon of its last day included.
    void monthAndProblemLists()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        // No stay, dated 1 March 2026; it must be a problem whatever day is asked, 12 December
        // 2026 or 1 January 2020.
        const qint64 empty = reservation(db, f.custPeeters, u"O"_s, {}, {{u"DateFrom"_s, at(1, 0, 3)}});
        // Two stays, so the cancellation list shows this reservation twice.
        const qint64 cancelled = reservation(db, f.custPeeters, u"C"_s, {{f.cageK1, at(20), at(22)}, {f.cageK2, at(20), at(22)}},
                                             {{u"CancelNum"_s, u"C000009"_s}});
        // Arrives at noon on 31 December 2026 and leaves on 2 January 2027.
        const qint64 web = reservation(db, f.custPeeters, u"R"_s, {{f.cageC1, at(31, 12), at(2, 12, 1).addYears(1)}});
        // A BookingID on its stay makes it a channel booking.
        db.Execute(u"UPDATE tblRents SET BookingID = '4711' WHERE ResID = :r"_s, {{u":r"_s, web}});
        // A January stay without BookingID, which no web list may show.
        reservation(db, f.custPeeters, u"R"_s, {{f.cageC2, at(1, 0, 1).addYears(1), at(3, 0, 1).addYears(1)}});

        for (const QDate& day : {QDate(2026, 12, 12), QDate(2020, 1, 1)}) {
            const QSet<qint64> problems = ids(db, DayReports::Query(db, DayReport::Problems, day, day, {}));
            QVERIFY(problems.contains(empty));
            QVERIFY(!problems.contains(f.resCancelled));  // it has a cancellation number
        }
        const ReportQuery cancellations = DayReports::Query(db, DayReport::Cancellations, QDate(2026, 12, 1), QDate(2026, 12, 12), {});
        QCOMPARE(ReportRows(db, cancellations, {u"ResID"_s, u"CancelNum"_s}),
                 QStringList({u"%1|C000009"_s.arg(cancelled), u"%1|C000009"_s.arg(cancelled)}));
        // In January 2027 only the fixture's cancelled reservation is listed.
        QCOMPARE(ids(db, DayReports::Query(db, DayReport::Cancellations, QDate(2027, 1, 31), QDate(2026, 12, 12), {})),
                 QSet<qint64>{f.resCancelled});
        QCOMPARE(ids(db, DayReports::Query(db, DayReport::Web, QDate(2026, 12, 5), QDate(2026, 12, 12), {})), QSet<qint64>{web});
        // January 2027 finds nothing: the December arrival belongs to December's list even though
        // its stay runs into January.
        QVERIFY(ids(db, DayReports::Query(db, DayReport::Web, QDate(2027, 1, 5), QDate(2026, 12, 12), {})).isEmpty());
    }
};

QTEST_MAIN(DayReportsTest)
#include "DayReports_test.moc"
