#include "core/db/Database.h"
#include "stays/ReservationBalance.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
// A reservation or stay of the fixture hotel by name; 0 for none, -1 for one that does not exist.
qint64 idOf(const FixtureHotel& f, const QString& name)
{
    const QHash<QString, qint64> ids = {{u"confirmed"_s, f.resConfirmed}, {u"confirmedK1"_s, f.rentConfirmedK1}, {u"confirmedG1"_s, f.rentConfirmedG1}, {u"option"_s, f.resOption}, {u"optionC1"_s, f.rentOption}, {u"checkedOut"_s, f.resCheckedOut}, {u"checkedOutK1"_s, f.rentCheckedOut}};
    if (name.isEmpty())
        return 0;
    return ids.value(name, -1);
}
}

class ReservationBalanceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // Stays (less the reservation's discount) plus extras less payments; a stay's own balance
    // counts only what is booked on it.
    void balance_data()
    {
        QTest::addColumn<QString>("reservation");
        QTest::addColumn<QString>("stay");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("balance");
        // Confirmed: K1 4 x 20, G1 4 x 8, an advance of 40 for the whole reservation.
        QTest::newRow("stays less the advance") << u"confirmed"_s << QString() << 0.0 << 72.0;
        QTest::newRow("discount on the stays") << u"confirmed"_s << QString() << 10.0 << 100.8 - 40.0;
        QTest::newRow("one stay without the advance") << u"confirmed"_s << u"confirmedK1"_s << 0.0 << 80.0;
        QTest::newRow("garage stay with discount") << u"confirmed"_s << u"confirmedG1"_s << 25.0 << 24.0;
        // Option: C1 4 x 20, an extra of 12.50 for the reservation and a daily one of 12 for the stay.
        QTest::newRow("extras of the reservation and its stay") << u"option"_s << QString() << 0.0 << 104.5;
        QTest::newRow("extras of the stay only") << u"option"_s << u"optionC1"_s << 0.0 << 92.0;
        QTest::newRow("paid in full") << u"checkedOut"_s << QString() << 0.0 << 0.0;
        QTest::newRow("stay paid as a whole reservation") << u"checkedOut"_s << u"checkedOutK1"_s << 0.0 << 92.5;
        QTest::newRow("gone reservation") << u"gone"_s << QString() << 0.0 << 0.0;
    }
    void balance()
    {
        QFETCH(QString, reservation);
        QFETCH(QString, stay);
        QFETCH(double, discount);
        QFETCH(double, balance);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 resId = idOf(f, reservation);
        if (discount != 0)
            db.Execute(u"UPDATE tblReservations SET Discount = :d WHERE ID = :id"_s, {{u":d"_s, discount}, {u":id"_s, resId}});
        QCOMPARE(qRound64(ReservationBalance::Of(db, resId, idOf(f, stay)) * 100), qRound64(balance * 100));
    }

    // The stays' own balances add up to the reservation's: 10,07 less 5 % is 9,57 on its own,
    // while both ask 19,13; the last stay takes the cent. Once it is paid, the cent goes with it.
    void stayBalancesAddUp()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 res = f.resConfirmed;
        db.Execute(u"UPDATE tblRents SET SubTotal = 10.07, BTW = 21 WHERE ResID = :id"_s, {{u":id"_s, res}});
        db.Execute(u"DELETE FROM tblPayments WHERE ResID = :id"_s, {{u":id"_s, res}});
        db.Execute(u"UPDATE tblReservations SET Discount = 5 WHERE ID = :id"_s, {{u":id"_s, res}});
        const qint64 first = std::min(f.rentConfirmedK1, f.rentConfirmedG1), last = std::max(f.rentConfirmedK1, f.rentConfirmedG1);
        const auto cents = [&](qint64 stay) { return qRound64(ReservationBalance::Of(db, res, stay) * 100); };
        QCOMPARE(qRound64(ReservationBalance::Of(db, res) * 100), qint64(1913));
        QCOMPARE(cents(first), qint64(957));
        QCOMPARE(cents(last), qint64(956));
        db.Insert(u"tblPayments"_s, {{u"ResID"_s, res}, {u"ForRentID"_s, last}, {u"Type"_s, u"CONTANT"_s}, {u"Total"_s, 9.56}});
        QCOMPARE(cents(last), qint64(0));
        QCOMPARE(cents(first), qint64(957));
        QCOMPARE(ReservationBalance::StayBalances(db, res, 0).value(last), qint64(0));
    }

    // The balance asks what the editor's summary asks: each stay to the cent and the discount on
    // each rate's sum to the cent. 1075,6638 less 12,5 % asks 941,20; paid that, nothing is owed.
    void discountOnStaysToTheCent()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        db.Execute(u"UPDATE tblReservations SET Discount = 12.5 WHERE ID = :id"_s, {{u":id"_s, f.resConfirmed}});
        db.Execute(u"UPDATE tblRents SET SubTotal = 1075.6638 WHERE ID = :id"_s, {{u":id"_s, f.rentConfirmedK1}});
        db.Execute(u"UPDATE tblRents SET SubTotal = 0 WHERE ID = :id"_s, {{u":id"_s, f.rentConfirmedG1}});
        db.Execute(u"UPDATE tblPayments SET Total = 941.2 WHERE ResID = :id"_s, {{u":id"_s, f.resConfirmed}});
        QCOMPARE(qRound64(ReservationBalance::Of(db, f.resConfirmed) * 100), qint64(0));
    }
};

QTEST_MAIN(ReservationBalanceTest)
#include "ReservationBalance_test.moc"
