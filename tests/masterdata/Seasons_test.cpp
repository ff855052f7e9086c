/*
 * Tests how Seasons handles periods in tblPeriods. Apply returns an empty string when it stores a
 * period and a refusal message when it does not; an id of 0 makes a new period, and a given id
 * changes that period. Read, List and Delete are checked against the stored rows. The store helper
 * always makes a new period and returns its ID.
 */
#include "core/db/Database.h"
#include "masterdata/Seasons.h"
#include "tests/support/TestDb.h"

namespace {
QDate jul(int day)
{
    // All dates in these tests are in July 2027.
    return QDate(2027, 7, day);
}
qint64 store(Database& db, const QString& name, const QDate& from, const QDate& to, bool high = true)
{
    qint64 id = 0;
    const QString refusal = Seasons::Apply(db, 0, name, from, to, high, &id);
    if (!refusal.isEmpty())
        qFatal("%s", qPrintable(refusal));
    return id;
}
}

class SeasonsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // Beside a period from 10 to 20 July.
    void overlap_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("message");
        // Both end days count as inside the period: a period starting on the 20th or ending on the
        // 10th collides, while one from the 21st, or only on the 9th, does not. For the same days,
        // the 'Van' message is the one reported.
        QTest::newRow("start inside") << jul(15) << jul(25) << "Datum 'Van' valt binnen de periode 'Juli'";
        QTest::newRow("end inside") << jul(1) << jul(15) << "Datum 'Tot' valt binnen de periode 'Juli'";
        QTest::newRow("spans it") << jul(1) << jul(31) << "De nieuwe overbrugt de periode 'Juli'";
        QTest::newRow("starts on its last day") << jul(20) << jul(25) << "Datum 'Van' valt binnen de periode 'Juli'";
        QTest::newRow("ends on its first day") << jul(5) << jul(10) << "Datum 'Tot' valt binnen de periode 'Juli'";
        QTest::newRow("same days") << jul(10) << jul(20) << "Datum 'Van' valt binnen de periode 'Juli'";
        QTest::newRow("reversed") << jul(25) << jul(21) << "Datum 'Tot' moet groter of gelijk zijn aan datum 'Van'";
        QTest::newRow("day after") << jul(21) << jul(31) << QString();
        QTest::newRow("one day before") << jul(9) << jul(9) << QString();
    }
    void overlap()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, message);
        TestEnv env;
        Database& db = env.db();
        store(db, QStringLiteral("Juli"), jul(10), jul(20));
        QCOMPARE(Seasons::Apply(db, 0, QStringLiteral("Nieuw"), from, to, false), message);
        // An accepted period makes two rows and a refused one leaves only July, so a refusal
        // stores nothing.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblPeriods")).toInt(), message.isEmpty() ? 2 : 1);
    }

    // A period does not collide with itself; after a save the window stands for a new period,
    // so applying the same fields again collides with the saved one.
    void changeAndRepeat()
    {
        TestEnv env;
        Database& db = env.db();
        const qint64 id = store(db, QStringLiteral("Juli"), jul(10), jul(20));
        store(db, QStringLiteral("Aug"), QDate(2027, 8, 1), QDate(2027, 8, 10));
        // Saving the period with its own dates under its own id is accepted; the new name,
        // apostrophe included, and the high-season flag set to false are read back below.
        QCOMPARE(Seasons::Apply(db, id, QStringLiteral("Zomer's piek"), jul(10), jul(20), false), QString());
        const auto p = Seasons::Read(db, id);
        QVERIFY(p);
        QCOMPARE(p->name, QStringLiteral("Zomer's piek"));
        QVERIFY(!p->highSeason);
        // Moving the end to 5 August overlaps Aug's 1 to 10 August, so the change is refused.
        QCOMPARE(Seasons::Apply(db, id, QStringLiteral("Juli"), jul(10), QDate(2027, 8, 5), true),
                 QStringLiteral("Datum 'Tot' valt binnen de periode 'Aug'"));
        // With id 0 the same fields now collide with the saved period under its new name.
        QCOMPARE(Seasons::Apply(db, 0, QStringLiteral("Zomer's piek"), jul(10), jul(20), false),
                 QStringLiteral("Datum 'Van' valt binnen de periode 'Zomer's piek'"));
        QCOMPARE(Seasons::List(db).first().name, QStringLiteral("Aug"));
    }

    void badInputStoresNothing()
    {
        TestEnv env;
        Database& db = env.db();
        // A name of only spaces is refused, and so is an invalid 'Van' date; neither stores a row.
        QVERIFY(!Seasons::Apply(db, 0, QStringLiteral("  "), jul(1), jul(2), true).isEmpty());
        QVERIFY(!Seasons::Apply(db, 0, QStringLiteral("X"), QDate(), jul(2), true).isEmpty());
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblPeriods")).toInt(), 0);
    }

    void deleteTakesOldPrices()
    {
        TestEnv env;
        Database& db = env.db();
        const qint64 id = store(db, QStringLiteral("Juli"), jul(10), jul(20));
        const qint64 other = store(db, QStringLiteral("Aug"), QDate(2027, 8, 1), QDate(2027, 8, 10));
        // Each period gets one price row; deleting the first must remove its row and keep the
        // other period's.
        for (qint64 p : {id, other})
            db.Insert(QStringLiteral("tblPricePeriod"), {{QStringLiteral("ItemID"), 1}, {QStringLiteral("PeriodID"), p}, {QStringLiteral("Price"), 3.0}});
        Seasons::Delete(db, id);
        QVERIFY(!Seasons::Read(db, id));
        QCOMPARE(db.Scalar(QStringLiteral("SELECT PeriodID FROM tblPricePeriod")).toLongLong(), other);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblPricePeriod")).toInt(), 1);
    }
};

QTEST_MAIN(SeasonsTest)
#include "Seasons_test.moc"
