#include "core/db/Database.h"
#include "core/util/Clock.h"
#include "masterdata/DatePeriods.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

using DatePeriods::Kind;

namespace {
QDate jan(int day)
{
    return QDate(2027, 1, day);
}

// What the channel sync will send: per cage type the marked days with the moment of their
// last mark. The fixture's dog type is offered to a channel too, so that a mark of one cage
// and a mark of every cage type differ; the marks of the fixture are wiped.
struct ChannelMarks {
    Database& db;
    const FixtureHotel& f;
    ChannelMarks(Database& d, const FixtureHotel& hotel) : db(d), f(hotel)
    {
        db.Execute(QStringLiteral("UPDATE tblCageTypes SET Booking = 'DOGROOM' WHERE CageTypeID = :t"), {{QStringLiteral(":t"), f.typeDogs}});
        db.Execute(QStringLiteral("DELETE FROM tblWebCheckDates"));
    }
    QMap<QDate, QDateTime> of(qint64 typeId) const
    {
        QMap<QDate, QDateTime> out;
        Recordset rs = db.Open(QStringLiteral("SELECT CheckDate, [Timestamp] FROM tblWebCheckDates WHERE TypeID = :t"), {{QStringLiteral(":t"), typeId}});
        for (; !rs.IsEOF(); rs.MoveNext())
            out.insert(rs.Date(QStringLiteral("CheckDate")).date(), rs.Date(QStringLiteral("Timestamp")));
        return out;
    }
    int count() const { return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblWebCheckDates")).toInt(); }
};

// The days first..last, each marked at the moment.
QMap<QDate, QDateTime> days(const QDate& first, const QDate& last, const QDateTime& at)
{
    QMap<QDate, QDateTime> out;
    for (QDate d = first; d <= last; d = d.addDays(1))
        out.insert(d, at);
    return out;
}
}

class DatePeriodsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // A change marks the old and the new days; the closing dates mark every cage type.
    void storeAndDeleteMark_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("partner") << int(Kind::Partner);
        QTest::newRow("out of order") << int(Kind::OutOfOrder);
        QTest::newRow("closed") << int(Kind::Closed);
    }
    void storeAndDeleteMark()
    {
        QFETCH(int, kind);
        const Kind k = Kind(kind);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const ChannelMarks marks(db, f);
        const bool closed = k == Kind::Closed;
        const qint64 cage = closed ? 0 : f.cageC1;
        const QDateTime t1(QDate(2026, 12, 12), QTime(11, 0)), t2 = t1.addSecs(60), t3 = t2.addSecs(60);

        Clock::SetNow(t1);
        QCOMPARE(DatePeriods::Store(db, k, 0, cage, jan(1), jan(10)), QString());
        QCOMPARE(marks.of(f.typeCats), days(jan(1), jan(10), t1));
        const qint64 id = db.Scalar(closed ? QStringLiteral("SELECT MAX(ID) FROM tblClosedDates")
                                           : QStringLiteral("SELECT ID FROM %1 WHERE ItemID = :c").arg(k == Kind::Partner ? "tblDates" : "tblOutOfOrder"),
                                    {{QStringLiteral(":c"), f.cageC1}})
                              .toLongLong();
        QVERIFY(id > 0);
        Clock::SetNow(t2);
        QCOMPARE(DatePeriods::Store(db, k, id, cage, jan(5), jan(15), DatePeriods::Find(db, k, id)), QString());
        QCOMPARE(marks.of(f.typeCats), days(jan(1), jan(15), t2));
        Clock::SetNow(t3);
        const DatePeriods::Row was = DatePeriods::Find(db, k, id);
        QVERIFY(DatePeriods::Delete(db, k, id, was).Clean());
        QVERIFY(DatePeriods::Delete(db, k, id, was).gone);

        QMap<QDate, QDateTime> expected = days(jan(1), jan(4), t2);
        expected.insert(days(jan(5), jan(15), t3));
        QCOMPARE(marks.of(f.typeCats), expected);
        // A closing period marks every cage type offered to a channel, a cage's period its own type.
        QCOMPARE(marks.of(f.typeDogs), (closed ? expected : QMap<QDate, QDateTime>()));
    }

    void refusalsStoreAndMarkNothing()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const ChannelMarks marks(db, f);
        QCOMPARE(DatePeriods::Store(db, Kind::OutOfOrder, 0, f.cageC1, jan(10), jan(9)),
                 QStringLiteral("Vertrekdatum moet groter zijn dan de aankomstdatum !"));
        QVERIFY(!DatePeriods::Store(db, Kind::Partner, 0, 0, jan(1), jan(2)).isEmpty());
        QCOMPARE(DatePeriods::Store(db, Kind::Closed, 0, 0, jan(3), jan(3)), QString());  // one day is a period
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblOutOfOrder")).toInt(), 1);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDates")).toInt(), 1);
        QCOMPARE(marks.of(f.typeCats).keys(), QList<QDate>{jan(3)});
        QCOMPARE(marks.count(), 2);  // the stored closing day, for both offered types
    }

    // Moving a period to another cage frees the days of the cage it left.
    void movingToAnotherCageMarksBoth()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const ChannelMarks marks(db, f);
        // C2, where the period was, is a dog cage here, so each cage's days show under its own type.
        db.Execute(QStringLiteral("UPDATE tblCages SET CageTypeID = :t WHERE ID = :c"), {{QStringLiteral(":t"), f.typeDogs}, {QStringLiteral(":c"), f.cageC2}});
        QCOMPARE(DatePeriods::Store(db, Kind::OutOfOrder, f.outOfOrder, f.cageC1, QDate(2026, 12, 15), QDate(2026, 12, 18),
                                     DatePeriods::Find(db, Kind::OutOfOrder, f.outOfOrder)),
                 QString());
        const QDateTime now = Clock::Now();
        QCOMPARE(marks.of(f.typeDogs), days(QDate(2026, 12, 15), QDate(2026, 12, 18), now));
        QCOMPARE(marks.of(f.typeCats), days(QDate(2026, 12, 15), QDate(2026, 12, 18), now));
    }

    // Without a registered marker the days reach tblWebCheckDates for the cage types offered to
    // a channel, from today on.
    void marksReachTheChannelSync()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        db.Execute(QStringLiteral("DELETE FROM tblWebCheckDates"));
        QCOMPARE(DatePeriods::Store(db, Kind::OutOfOrder, 0, f.cageC1, QDate(2026, 12, 10), QDate(2026, 12, 14)), QString());
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblWebCheckDates WHERE TypeID = :t"), {{QStringLiteral(":t"), f.typeCats}}).toInt(), 3);
        QCOMPARE(DatePeriods::Store(db, Kind::Partner, 0, f.cageK1, QDate(2026, 12, 20), QDate(2026, 12, 21)), QString());
        QVERIFY(DatePeriods::Delete(db, Kind::Closed, f.closedPeriod, DatePeriods::Find(db, Kind::Closed, f.closedPeriod)).Clean());
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblWebCheckDates")).toInt(), 5);
    }

    void listsShowRowsOfGoneCages()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        db.Insert(QStringLiteral("tblDates"), {{QStringLiteral("ItemID"), 987654}, {QStringLiteral("From"), QDate(2027, 2, 1)}, {QStringLiteral("To"), QDate(2027, 2, 2)}});
        const auto rows = DatePeriods::List(db, Kind::Partner);
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0].cageName.isEmpty());
        QCOMPARE(rows[1].cageId, f.cageF1);
        QCOMPARE(rows[1].cageName, QStringLiteral("Familiekooi"));
        QCOMPARE(rows[1].to, QDate(2026, 12, 27));
        QCOMPARE(DatePeriods::List(db, Kind::Closed).first().from, QDate(2026, 12, 25));
    }
};

QTEST_MAIN(DatePeriodsTest)
#include "DatePeriods_test.moc"
