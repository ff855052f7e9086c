#include "core/app/StationLock.h"
#include "core/db/DeskClock.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

class StationLockTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // Two workstations on two connections: the lock is one's while it holds it, the other is
    // told who holds it; released, the other gets it; a holder that stopped refreshing is taken
    // over, and a stale lock never keeps another workstation out.
    void twoWorkstations()
    {
        TestEnv env;
        Database& a = env.db();
        std::unique_ptr<Database> b = env.OpenAnother();
        const QString name = u"WebLock"_s;
        QVERIFY(StationLock::Take(a, name, u"BALIE1"_s));
        QVERIFY(StationLock::Take(a, name, u"BALIE1"_s));  // again: still ours
        StationLock::Holder holder;
        QVERIFY(!StationLock::Take(*b, name, u"BALIE2"_s, &holder));
        QCOMPARE(holder.workstation, u"BALIE1"_s);
        QVERIFY(StationLock::HeldElsewhere(*b, name, u"BALIE2"_s));
        QVERIFY(!StationLock::HeldElsewhere(a, name, u"BALIE1"_s));
        StationLock::Release(*b, name, u"BALIE2"_s);  // not theirs to release
        QVERIFY(StationLock::HeldElsewhere(*b, name, u"BALIE2"_s));
        StationLock::Release(a, name, u"BALIE1"_s);
        QVERIFY(!StationLock::HeldElsewhere(*b, name, u"BALIE2"_s));
        QVERIFY(StationLock::Take(*b, name, u"BALIE2"_s));

        // BALIE2's program ends without releasing: once its last refresh is older than a holder
        // refreshes, by the clock the desks share, BALIE1 takes the lock over.
        QVERIFY(StationLock::Refresh(*b, name, u"BALIE2"_s));
        const auto lastRefresh = [&](const QDateTime& at) {
            a.Execute(u"UPDATE tblLocks SET Taken = :t WHERE LockName = :n"_s, {{u":t"_s, at}, {u":n"_s, name}});
        };
        lastRefresh(DeskClock::Now(a).addSecs(-(StationLock::kStaleSeconds - 10)));
        QVERIFY(!StationLock::Take(a, name, u"BALIE1"_s));
        lastRefresh(DeskClock::FreshSince(a, StationLock::kStaleSeconds).addSecs(-10));
        QVERIFY(!StationLock::HeldElsewhere(a, name, u"BALIE1"_s));
        QVERIFY(StationLock::Take(a, name, u"BALIE1"_s));
        QVERIFY(!StationLock::Refresh(*b, name, u"BALIE2"_s));
    }
};

QTEST_MAIN(StationLockTest)
#include "StationLock_test.moc"
