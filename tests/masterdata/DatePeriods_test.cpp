#include "core/db/Database.h"
#include "masterdata/DatePeriods.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

using DatePeriods::Kind;

namespace {
struct Mark {
    qint64 cage;
    QDate first;
    int days;
    bool all;
};

// Catches what reaches the channel-sync marking while it lives.
struct MarkSpy {
    QList<Mark> marks;
    MarkSpy()
    {
        DatePeriods::SetMarker([this](qint64 cage, const QDate& first, int days, bool all) { marks << Mark{cage, first, days, all}; });
    }
    ~MarkSpy() { DatePeriods::SetMarker({}); }
};

QDate jan(int day)
{
    return QDate(2027, 1, day);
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
        MarkSpy spy;
        const bool closed = k == Kind::Closed;
        const qint64 cage = closed ? 0 : f.cageC1;

        QCOMPARE(DatePeriods::Store(db, k, 0, cage, jan(1), jan(10)), QString());
        const qint64 id = db.Scalar(closed ? QStringLiteral("SELECT MAX(ID) FROM tblClosedDates")
                                           : QStringLiteral("SELECT ID FROM %1 WHERE ItemID = :c").arg(k == Kind::Partner ? "tblDates" : "tblOutOfOrder"),
                                    {{QStringLiteral(":c"), f.cageC1}})
                              .toLongLong();
        QVERIFY(id > 0);
        QCOMPARE(DatePeriods::Store(db, k, id, cage, jan(5), jan(15)), QString());
        QVERIFY(DatePeriods::Delete(db, k, id));
        QVERIFY(!DatePeriods::Delete(db, k, id));

        QCOMPARE(spy.marks.size(), 3);
        const QList<QPair<QDate, int>> expected = {{jan(1), 10}, {jan(1), 15}, {jan(5), 11}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(spy.marks[i].first, expected[i].first);
            QCOMPARE(spy.marks[i].days, expected[i].second);
            QCOMPARE(spy.marks[i].cage, cage);
            QCOMPARE(spy.marks[i].all, closed);
        }
    }

    void refusalsStoreAndMarkNothing()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MarkSpy spy;
        QCOMPARE(DatePeriods::Store(db, Kind::OutOfOrder, 0, f.cageC1, jan(10), jan(9)),
                 QStringLiteral("Vertrekdatum moet groter zijn dan de aankomstdatum !"));
        QVERIFY(!DatePeriods::Store(db, Kind::Partner, 0, 0, jan(1), jan(2)).isEmpty());
        QCOMPARE(DatePeriods::Store(db, Kind::Closed, 0, 0, jan(3), jan(3)), QString());  // one day is a period
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblOutOfOrder")).toInt(), 1);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDates")).toInt(), 1);
        QCOMPARE(spy.marks.size(), 1);
    }

    // Moving a period to another cage frees the days of the cage it left.
    void movingToAnotherCageMarksBoth()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MarkSpy spy;
        QCOMPARE(DatePeriods::Store(db, Kind::OutOfOrder, f.outOfOrder, f.cageC1, QDate(2026, 12, 15), QDate(2026, 12, 18)), QString());
        QCOMPARE(spy.marks.size(), 2);
        QCOMPARE(spy.marks[0].cage, f.cageC2);
        QCOMPARE(spy.marks[1].cage, f.cageC1);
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
        QVERIFY(DatePeriods::Delete(db, Kind::Closed, f.closedPeriod));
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
