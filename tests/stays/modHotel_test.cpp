/*
 * Tests modHotel: marking web check dates for cage types over a span of days, the stamps those
 * marks keep, copying a reservation when a stay is split off, and the copy reading its source only
 * after another connection's committed write. Each test opens a fresh TestEnv and builds rows with
 * the StayFixture helpers (at, cageType, cage, stay, count). The local marks() lists the stored
 * marks as "dd/MM type" texts so a whole set can be compared in one line. Lock waits are steered
 * through Database::SetLockHandler, which every test that sets it clears again.
 */
#include "core/db/Database.h"
#include "core/app/Globals.h"
#include "stays/modHotel.h"
#include "tests/support/StayFixture.h"
#include "tests/support/TestDb.h"

using namespace StayFixture;

namespace {
// The marks as "dd/MM type" texts in day order.
QStringList marks()
{
    QStringList out;
    // Ordering by date and then type makes the list stable for comparison.
    Recordset rs = gDB->Open(QStringLiteral("SELECT CheckDate, TypeID FROM tblWebCheckDates ORDER BY CheckDate, TypeID"));
    for (; !rs.IsEOF(); rs.MoveNext())
        out << rs.Date(QStringLiteral("CheckDate")).toString(QStringLiteral("dd/MM ")) + rs.Text(QStringLiteral("TypeID"));
    return out;
}
}

class modHotelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // Today is 12/12/2026 in every test.
    void marks_data()
    {
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("offeredType");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("daysAfter");
        // The span is 10/12 to 14/12, and with today at 12/12 only the days from today on are
        // marked: 12, 13 and 14 for type 1; the day count passed in comes back unchanged.
        QTest::newRow("began two days ago, five days") << at(2026, 12, 10) << 5 << true << QStringList{"12/12 1", "13/12 1", "14/12 1"} << 5;
        QTest::newRow("wholly in the past") << at(2026, 12, 1) << 5 << true << QStringList{} << 5;
        // Two days from 11/12 noon cover 11/12 and 12/12, and only today, 12/12, is marked.
        QTest::newRow("ends today") << at(2026, 12, 11, 12) << 2 << true << QStringList{"12/12 1"} << 2;
        // A type whose channel text is only blanks is on no channel, so nothing is marked and the
        // day count comes back as 0.
        QTest::newRow("type on no channel") << at(2026, 12, 14) << 3 << false << QStringList{} << 0;
        QTest::newRow("no days") << at(2026, 12, 14) << 0 << true << QStringList{} << 0;
    }
    void marks()
    {
        QFETCH(QDateTime, first);
        QFETCH(int, days);
        QFETCH(bool, offeredType);
        QFETCH(QStringList, expected);
        QFETCH(int, daysAfter);
        TestEnv env;
        // The padded " BK1 " is still expected to count as offered, while a text of blanks counts
        // as none.
        const qint64 type = cageType(QStringLiteral("Kennel"), offeredType ? QStringLiteral(" BK1 ") : QStringLiteral("  "));
        // The first cage type created gets id 1, which is why the expected marks read type "1".
        QCOMPARE(type, qint64(1));
        const qint64 cageId = cage(QStringLiteral("K1"), QStringLiteral("K1"), type);
        int n = days;
        // The day count is passed by reference and may be changed; the row's daysAfter checks its
        // value afterwards.
        modHotel::MarkWebCheckDates(cageId, first, n, false);
        QCOMPARE(::marks(), expected);
        QCOMPARE(n, daysAfter);
    }

    void marksOnlyMoveForward()
    {
        TestEnv env;
        const qint64 kennel = cageType(QStringLiteral("Kennel"), QStringLiteral("BK1"));
        const qint64 cattery = cageType(QStringLiteral("Kattenhok"), QStringLiteral("BK2"));
        // Created with no channel, so the call for every type below must leave it unmarked.
        cageType(QStringLiteral("Garage"));
        const qint64 k1 = cage(QStringLiteral("K1"), QStringLiteral("K1"), kennel);
        const QDateTime later(QDate(2026, 12, 12), QTime(11, 0));
        gDB->Insert(QStringLiteral("tblWebCheckDates"),
                    {{QStringLiteral("CheckDate"), at(2026, 12, 13)}, {QStringLiteral("TypeID"), kennel}, {QStringLiteral("Timestamp"), later}});
        gDB->Insert(QStringLiteral("tblWebCheckDates"), {{QStringLiteral("CheckDate"), at(2026, 12, 14)},
                                                         {QStringLiteral("TypeID"), kennel},
                                                         {QStringLiteral("Timestamp"), at(2026, 12, 1)}});
        int n = 0;
        // With cage 0 and the all-types flag off there is no type to mark, so the two seeded rows
        // stay the only ones.
        modHotel::MarkWebCheckDates(0, at(2026, 12, 13), n, false);  // cage 0 without the flag: nothing
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblWebCheckDates")), qint64(2));

        // The stay of K1 from 13/12 to 14/12 touches two days, the departure day included.
        modHotel::MarkStayWebCheckDates(k1, at(2026, 12, 13, 12), at(2026, 12, 14));
        auto stampOf = [](int day, qint64 type) {
            return gDB->Open(QStringLiteral("SELECT [Timestamp] FROM tblWebCheckDates WHERE CheckDate = :d AND TypeID = :t"),
                             {{QStringLiteral(":d"), at(2026, 12, day)}, {QStringLiteral(":t"), type}})
                .Date(QStringLiteral("Timestamp"));
        };
        // The 13/12 mark already carries a stamp later than the one a new mark would get, so it is
        // kept.
        QCOMPARE(stampOf(13, kennel), later);
        // The 14/12 mark had an older stamp and now carries 12/12 10:00.
        QCOMPARE(stampOf(14, kennel), QDateTime(QDate(2026, 12, 12), QTime(10, 0)));

        // Every offered type; the garage type is on no channel.
        n = 2;
        // Cage 0 with the flag on marks every offered type, here types 1 and 2, for the two days
        // from 13/12.
        modHotel::MarkWebCheckDates(0, at(2026, 12, 13), n, true);
        QCOMPARE(::marks(), (QStringList{"13/12 1", "13/12 2", "14/12 1", "14/12 2"}));
        QCOMPARE(stampOf(13, kennel), later);
        QCOMPARE(stampOf(14, cattery), QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    }

    // The copy carries every field but its key, customer and number; it starts unexported even
    // when its source went to the accounting package.
    void copyReservation()
    {
        TestEnv env;
        // The rnumber counter is seeded at 8, so the copy's new reservation number is R000008.
        gDB->Execute(QStringLiteral("INSERT INTO rnumber ([Number]) VALUES (8)"));
        const qint64 src = gDB->Insert(QStringLiteral("tblReservations"), {{QStringLiteral("CustID"), 3},
                                                                           {QStringLiteral("ResNum"), QStringLiteral("R000005")},
                                                                           {QStringLiteral("ResState"), QStringLiteral("R")},
                                                                           {QStringLiteral("ConnectID"), 4},
                                                                           {QStringLiteral("FactNo"), 77},
                                                                           {QStringLiteral("AccountTimeStamp"), at(2026, 12, 31)},
                                                                           {QStringLiteral("DateFrom"), at(2026, 12, 14)},
                                                                           {QStringLiteral("ResRemark"), QStringLiteral("met 'quote'")}});
        // Only the stay passed to CopyReservation moves to the copy; the other one and the payment
        // with no stay (ForRentID 0) stay with the source, while the hire linked to the moved stay
        // follows it.
        const qint64 moved = stay(src, 1, at(2026, 12, 14), at(2026, 12, 15));
        const qint64 kept = stay(src, 2, at(2026, 12, 14), at(2026, 12, 15));
        const qint64 hire = gDB->Insert(QStringLiteral("tblHires"), {{QStringLiteral("ResID"), src}, {QStringLiteral("ForRentID"), moved}});
        const qint64 pay = gDB->Insert(QStringLiteral("tblPayments"), {{QStringLiteral("ResID"), src}, {QStringLiteral("ForRentID"), 0}});

        const qint64 copy = modHotel::CopyReservation(src, 9, moved);
        QVERIFY(copy > 0 && copy != src);
        Recordset a = gDB->Open(QStringLiteral("SELECT * FROM tblReservations WHERE ID = :id"), {{QStringLiteral(":id"), src}});
        Recordset b = gDB->Open(QStringLiteral("SELECT * FROM tblReservations WHERE ID = :id"), {{QStringLiteral(":id"), copy}});
        // Every field apart from the four excluded ones must match as text; names are compared in
        // upper case so their spelling's case does not matter.
        for (const QString& f : a.FieldNames()) {
            const QString u = f.toUpper();
            if (u == QLatin1String("ID") || u == QLatin1String("CUSTID") || u == QLatin1String("RESNUM") || u == QLatin1String("ACCOUNTTIMESTAMP"))
                continue;
            QCOMPARE(b.Value(f).toString(), a.Value(f).toString());
        }
        QVERIFY(b.IsNull(QStringLiteral("AccountTimeStamp")));
        QCOMPARE(b.Long(QStringLiteral("CustID")), qint64(9));
        QCOMPARE(b.Text(QStringLiteral("ResNum")), QStringLiteral("R000008"));
        auto resOf = [](const QString& table, qint64 id) {
            return gDB->Scalar(QStringLiteral("SELECT ResID FROM %1 WHERE ID = :id").arg(table), {{QStringLiteral(":id"), id}}).toLongLong();
        };
        QCOMPARE(resOf(QStringLiteral("tblRents"), moved), copy);
        QCOMPARE(resOf(QStringLiteral("tblHires"), hire), copy);
        QCOMPARE(resOf(QStringLiteral("tblRents"), kept), src);
        QCOMPARE(resOf(QStringLiteral("tblPayments"), pay), src);

        // An id with no reservation gives 0 instead of a copy.
        QCOMPARE(modHotel::CopyReservation(12345, 9, moved), qint64(0));
    }

    // Another desk stores a remark in the reservation being split while the split waits for the
    // write lock: the copy carries that remark, read once the other desk's write is committed.
    void copyReadsItsSourceInsideItsWrite()
    {
        TestEnv env;
        gDB->Execute(QStringLiteral("INSERT INTO rnumber ([Number]) VALUES (8)"));
        const qint64 src = gDB->Insert(QStringLiteral("tblReservations"), {{QStringLiteral("CustID"), 3},
                                                                           {QStringLiteral("ResNum"), QStringLiteral("R000005")},
                                                                           {QStringLiteral("ResState"), QStringLiteral("R")},
                                                                           {QStringLiteral("ResRemark"), QStringLiteral("oud")}});
        const qint64 moved = stay(src, 1, at(2026, 12, 14), at(2026, 12, 15));
        stay(src, 2, at(2026, 12, 14), at(2026, 12, 15));
        // Desk B is a second connection that changes the source's remark inside an open
        // transaction, so the copy's write meets a lock conflict.
        std::unique_ptr<Database> deskB = env.OpenAnother();
        deskB->BeginTrans(true);
        deskB->Execute(QStringLiteral("UPDATE tblReservations SET ResRemark = 'van B' WHERE ID = :id"), {{QStringLiteral(":id"), src}});
        int waits = 0;
        // On the first conflict desk B commits; the handler returns true for the first four
        // conflicts and false on the fifth.
        Database::SetLockHandler([&](const DbError&, int) {
            if (++waits == 1)
                deskB->CommitTrans();
            return waits < 5;
        });
        const qint64 copy = modHotel::CopyReservation(src, 9, moved);
        Database::SetLockHandler({});
        // If no conflict ever happened desk B is still in its transaction; committing it here
        // keeps the connection from being left open, and the next check then fails.
        if (deskB->TransLevel() > 0)
            deskB->CommitTrans();
        QVERIFY(waits >= 1);
        // The copy must carry desk B's committed remark, which shows the source row was read after
        // desk B's write was committed.
        QCOMPARE(gDB->Scalar(QStringLiteral("SELECT ResRemark FROM tblReservations WHERE ID = :id"), {{QStringLiteral(":id"), copy}}).toString(),
                 QStringLiteral("van B"));
    }
};

QTEST_MAIN(modHotelTest)
#include "modHotel_test.moc"
