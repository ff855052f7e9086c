/*
 * Tests the numbered pools: drawing the next number from a pool table, giving numbers back, the
 * prefixed number text, the invoice-number uniqueness check over reservations and bills, skipping
 * numbers that records already carry, and two connections drawing at once. Each test opens a fresh
 * TestEnv, seeds pool rows with fillPool and reads what is left with poolRows. Data-driven slots
 * pair with a _data slot whose rows are read with QFETCH. The expected rows treat the largest row
 * in a pool as the counter for the next new number and any smaller rows as numbers given back.
 */
#include "core/db/Database.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Schema.h"
#include "stays/modDataPools.h"
#include "stays/modHotel.h"
#include "tests/support/StayFixture.h"
#include "tests/support/TestDb.h"

#include <atomic>
#include <set>
#include <thread>

using StayFixture::count;
using namespace Qt::StringLiterals;

namespace {
// Returns every Number in the pool table in ascending order, so the comparison with an expected
// list does not depend on the order rows were inserted.
QList<qint64> poolRows(const QString& pool)
{
    QList<qint64> out;
    // The table name is formatted into the SQL text because an identifier cannot be a bound
    // parameter; only values are bound.
    Recordset rs = gDB->Open(QStringLiteral("SELECT [Number] FROM %1 ORDER BY [Number]").arg(pool));
    for (; !rs.IsEOF(); rs.MoveNext())
        out << rs.Long(QStringLiteral("Number"));
    return out;
}

// Inserts one row per number; an empty list leaves the pool empty, which the "empty pool starts at
// 1" row relies on.
void fillPool(const QString& pool, const QList<qint64>& numbers)
{
    for (qint64 n : numbers)
        gDB->Execute(QStringLiteral("INSERT INTO %1 ([Number]) VALUES (:n)").arg(pool), {{QStringLiteral(":n"), n}});
}
}

class modDataTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // Steps: "d" draws (the expected number follows), "r" gives a number back.
    void drawsAndReturns_data()
    {
        QTest::addColumn<QList<qint64>>("start");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<qint64>>("left");
        // Empty pool: d1 draws 1 and leaves the counter row 2.
        QTest::newRow("empty pool starts at 1") << QList<qint64>{} << QStringList{"d1"} << QList<qint64>{2};
        // Pool {5}: d5 and d6 advance the counter to 7, r5 gives 5 back, d5 takes the given-back
        // number first, d7 takes the counter, leaving 8.
        QTest::newRow("given back first, counter untouched")
            << QList<qint64>{5} << QStringList{"d5", "d6", "r5", "d5", "d7"} << QList<qint64>{8};
        // Given-back rows are drawn lowest first (3, then 4) before the counter 9, which then
        // moves to 10 and 11.
        QTest::newRow("two given back") << QList<qint64>{3, 4, 9} << QStringList{"d3", "d4", "d9", "d10"} << QList<qint64>{11};
        // Zero, empty, non-numeric, negative, fractional and SQL-like texts must all be refused by
        // ReturnNumber, so the pool still holds only 7.
        QTest::newRow("zero, empty and junk change nothing")
            << QList<qint64>{7} << QStringList{"r0", "r", "rabc", "r-3", "r4.5", "r5 OR 1=1", "d7"} << QList<qint64>{8};
        // Giving 4 back twice and " 9 " (the counter value itself) must not add duplicate rows: 4
        // is drawn once, then 9 and 10, leaving 11.
        QTest::newRow("a number given back twice is handed out once")
            << QList<qint64>{9} << QStringList{"r4", "r4", "r 9 ", "d4", "d9", "d10"} << QList<qint64>{11};
    }
    void drawsAndReturns()
    {
        QFETCH(QList<qint64>, start);
        QFETCH(QStringList, steps);
        QFETCH(QList<qint64>, left);
        TestEnv env;
        fillPool(QStringLiteral("cbnumber"), start);
        for (const QString& step : steps) {
            // A "d" step compares the draw with the number after the letter; an "r" step passes
            // the raw rest of the text, blanks and junk included, to ReturnNumber.
            if (step.startsWith(QLatin1Char('d')))
                QCOMPARE(modData::GetNextNumber(QStringLiteral("cbnumber")), step.mid(1).toLongLong());
            else
                modData::ReturnNumber(QStringLiteral("cbnumber"), step.mid(1));
        }
        QCOMPARE(poolRows(QStringLiteral("cbnumber")), left);
    }

    // A draw that cannot read its pool throws DbError, both for a missing pool and for a table
    // that is not a pool, while ReturnNumber reports failure by returning false instead of
    // throwing.
    void failedDrawIsAnError()
    {
        TestEnv env(false);  // no pool tables at all
        QVERIFY_THROWS_EXCEPTION(DbError, modData::GetNextNumber(QStringLiteral("rnumber")));
        QVERIFY_THROWS_EXCEPTION(DbError, modData::GetNextNumber(QStringLiteral("tblReservations")));
        QVERIFY(!modData::ReturnNumber(QStringLiteral("rnumber"), QStringLiteral("5")));
    }

    void numberText_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<qint64>("next");
        QTest::addColumn<QString>("expected");
        // GetNextNumberText pads the drawn number to the given width after the prefix: 42 with
        // width 6 gives "R000042"; 1234567 has seven digits and is kept whole, not cut.
        QTest::newRow("reservation") << "R" << qint64(42) << "R000042";
        QTest::newRow("more digits than asked") << "R" << qint64(1234567) << "R1234567";
        QTest::newRow("cancellation") << "C" << qint64(7) << "C000007";
    }
    void numberText()
    {
        QFETCH(QString, prefix);
        QFETCH(qint64, next);
        QFETCH(QString, expected);
        TestEnv env;
        // The pool is named by the lower-case prefix plus "number", so "R" seeds rnumber and "C"
        // seeds cnumber.
        fillPool(prefix.toLower() + QStringLiteral("number"), {next});
        QCOMPARE(modHotel::GetNextNumberText(prefix, 6), expected);
    }

    void factNumberUnique_data()
    {
        QTest::addColumn<qint64>("resId");
        QTest::addColumn<qint64>("invoiceId");
        QTest::addColumn<qint64>("factNo");
        QTest::addColumn<bool>("unique");
        // Reservation 1 and bill 1 carry invoice number 100 and 200.
        QTest::newRow("used by a reservation") << qint64(0) << qint64(0) << qint64(100) << false;
        // A number used only by the record being checked counts as unique; its own id excludes it.
        QTest::newRow("only by the reservation itself") << qint64(1) << qint64(0) << qint64(100) << true;
        QTest::newRow("used by a bill") << qint64(0) << qint64(0) << qint64(200) << false;
        QTest::newRow("only by the bill itself") << qint64(0) << qint64(1) << qint64(200) << true;
        QTest::newRow("free") << qint64(0) << qint64(0) << qint64(300) << true;
    }
    void factNumberUnique()
    {
        QFETCH(qint64, resId);
        QFETCH(qint64, invoiceId);
        QFETCH(qint64, factNo);
        QFETCH(bool, unique);
        TestEnv env;
        const qint64 res = gDB->Insert(QStringLiteral("tblReservations"), {{QStringLiteral("FactNo"), 100}});
        const qint64 bill = gDB->Insert(QStringLiteral("tblInvoices"), {{QStringLiteral("IFactNo"), 200}});
        // The flags pick whether the seeded reservation or bill is passed as the record being
        // checked; 0 excludes nothing.
        QCOMPARE(modData::IsFactNumberUnique(factNo, resId ? res : 0, invoiceId ? bill : 0), unique);
    }

    void factNumberNotUniqueWhenItCannotCheck()
    {
        TestEnv env(false);
        // When the check itself fails, the result is "not unique" and exactly one message with
        // this title is recorded.
        QVERIFY(!modData::IsFactNumberUnique(100, 0, 0));
        QCOMPARE(Msg::History().size(), 1);
        QCOMPARE(Msg::History().first().title, QStringLiteral("modData: IsFactNumberUnique"));
    }

    // Every pool skips the numbers its records already carry (numbered by hand, imported, or
    // given back while still in use): the counter moves past them, a given-back number in use is
    // dropped.
    void drawSkipsNumbersCarried_data()
    {
        QTest::addColumn<QString>("pool");
        QTest::addColumn<QString>("carry");   // inserts a record carrying :n
        QTest::addColumn<QString>("letter");  // :n as this letter and six digits; empty: the number
        QTest::addColumn<QList<qint64>>("start");
        QTest::addColumn<QList<qint64>>("carried");
        QTest::addColumn<QList<qint64>>("drawn");
        const QString res = u"INSERT INTO tblReservations (ResNum, ResState) VALUES (:n, 'R')"_s;
        const QString cancel = u"INSERT INTO tblReservations (CancelNum, ResState) VALUES (:n, 'R')"_s;
        // Carried reservation numbers are texts such as "R000001" and "R000002", so the empty pool
        // must skip 1 and 2 and draw 3 and 4.
        QTest::newRow("reservation numbers") << u"rnumber"_s << res << u"R"_s << QList<qint64>{} << QList<qint64>{1, 2} << QList<qint64>{3, 4};
        QTest::newRow("cancellation numbers") << u"cnumber"_s << cancel << u"C"_s << QList<qint64>{5} << QList<qint64>{5, 6} << QList<qint64>{7};
        // Given-back 3 is already carried, so it is dropped and the counter 9 is drawn, then 10.
        QTest::newRow("invoice numbers on a reservation")
            << u"tblFactNumber"_s << u"INSERT INTO tblReservations (FactNo, ResState) VALUES (:n, 'R')"_s << QString() << QList<qint64>{3, 9}
            << QList<qint64>{3} << QList<qint64>{9, 10};
        // Counter 4 and the next number 5 are carried, so 6 is drawn; 7 is carried too, so the
        // next draw is 8.
        QTest::newRow("invoice numbers on a bill") << u"tblFactNumber"_s << u"INSERT INTO tblInvoices (IFactNo) VALUES (:n)"_s
                                                   << QString() << QList<qint64>{4} << QList<qint64>{4, 5, 7} << QList<qint64>{6, 8};
        // Given-back 2 is free and drawn first; the counter 8 is carried, so the next draw is 9,
        // while the carried 1 is below everything in the pool and changes nothing.
        QTest::newRow("bill numbers") << u"INumber"_s << u"INSERT INTO tblInvoices (InvoiceNbr) VALUES (:n)"_s << QString() << QList<qint64>{2, 8}
                                      << QList<qint64>{1, 8} << QList<qint64>{2, 9};
        QTest::newRow("vouchers") << u"cbnumber"_s << u"INSERT INTO tblCadeaubons (CBNbr, CBName, CBValue) VALUES (:n, 'hand', 5)"_s
                                  << QString() << QList<qint64>{} << QList<qint64>{1, 2} << QList<qint64>{3, 4};
        QTest::newRow("nothing carried") << u"cbnumber"_s << QString() << QString() << QList<qint64>{} << QList<qint64>{} << QList<qint64>{1, 2};
    }
    void drawSkipsNumbersCarried()
    {
        QFETCH(QString, pool);
        QFETCH(QString, carry);
        QFETCH(QString, letter);
        QFETCH(QList<qint64>, start);
        QFETCH(QList<qint64>, carried);
        QFETCH(QList<qint64>, drawn);
        TestEnv env;
        fillPool(pool, start);
        // With a letter, :n is bound as that letter plus six zero-padded digits (R and 1 give
        // "R000001"); without one it is the plain number.
        for (qint64 n : carried)
            gDB->Execute(carry,
                         {{u":n"_s, letter.isEmpty() ? QVariant(n) : QVariant(letter + u"%1"_s.arg(n, 6, 10, QLatin1Char('0')))}});
        QList<qint64> got;
        // Draws exactly as many numbers as the row expects, so a skipped or repeated number shows
        // up in the list comparison.
        for (int i = 0; i < drawn.size(); ++i)
            got << modData::GetNextNumber(pool);
        QCOMPARE(got, drawn);
    }

    // Two workstations drawing at once never get the same number, and no number is skipped.
    void twoConnectionsDrawDistinctNumbers()
    {
        TestEnv env;
        // A separate database that both threads open with their own connection; Schema::Ensure
        // builds its tables first.
        TestDb::Fresh shared;
        Schema::Ensure(shared.db());
        // On every lock conflict the handler sleeps 2 ms and returns true, so a draw waits on the
        // other connection instead of failing, which the zero-failure check depends on.
        Database::SetLockHandler([](const DbError&, int) {
            QThread::msleep(2);
            return true;
        });
        std::atomic<int> failures{0};
        // Each thread appends only to its own vector, so the vectors need no lock.
        std::vector<qint64> drawn[2];
        auto work = [&](int w) {
            try {
                std::unique_ptr<Database> db = shared.OpenAnother();
                for (int i = 0; i < 500; ++i)
                    drawn[w].push_back(modData::GetNextNumber(*db, QStringLiteral("rnumber")));
            } catch (const DbError&) {
                ++failures;
            }
        };
        std::thread a(work, 0), b(work, 1);
        a.join();
        b.join();
        // The lock handler is cleared so later tests see the default behaviour.
        Database::SetLockHandler({});
        QCOMPARE(failures.load(), 0);
        std::set<qint64> all(drawn[0].begin(), drawn[0].end());
        all.insert(drawn[1].begin(), drawn[1].end());
        // 1000 distinct numbers whose smallest is 1 and largest is 1000 must be exactly 1..1000,
        // so no number was drawn twice or skipped.
        QCOMPARE(all.size(), size_t(1000));
        QCOMPARE(*all.begin(), qint64(1));
        QCOMPARE(*all.rbegin(), qint64(1000));
    }
};

QTEST_MAIN(modDataTest)
#include "modDataPools_test.moc"
