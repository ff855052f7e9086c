#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "stays/modCampDeleteReservation.h"
#include "stays/modHotel.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
qint64 count(const QString& sql, qint64 id) { return gDB->Scalar(sql, {{u":id"_s, id}}).toLongLong(); }
qint64 connectOf(qint64 resId) { return count(u"SELECT ConnectID FROM tblReservations WHERE ID = :id"_s, resId); }
}

// Deleting a reservation with everything on it, and a reservation's dates following its stays.
class modCampDeleteReservationTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;
    QTemporaryDir base;
    QString oldBase;

    // Links the reservations into one group; answers the group's ConnectID.
    qint64 link(const QList<qint64>& ids)
    {
        const qint64 group = gDB->Insert(u"tblConnectIDs"_s, {{u"Dummy"_s, 0}});
        for (const qint64 id : ids)
            gDB->Execute(u"UPDATE tblReservations SET ConnectID = :g WHERE ID = :id"_s, {{u":g"_s, group}, {u":id"_s, id}});
        return group;
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = FixtureHotel::Build(env->db());
        oldBase = gBasePath;
        gBasePath = base.path();
        QDir(base.path()).mkpath(u"Documents/R000003/sub"_s);
        QDir(base.path()).mkpath(u"Documents/r000003"_s);
    }
    void cleanup()
    {
        gBasePath = oldBase;
        QDir(base.path() + u"/Documents"_s).removeRecursively();
        env.reset();
    }

    // Everything that hangs on the reservation goes; the others are untouched; the number goes
    // back to its pool; the documents folder of exactly that number goes.
    void everythingGoes()
    {
        const qint64 rentOther = f.rentConfirmedK1;
        gDB->Insert(u"tblMessages"_s, {{u"ResID"_s, f.resOption}, {u"RentID"_s, f.rentOption}, {u"Message"_s, u"Voer"_s}});
        gDB->Insert(u"tblXmlFiles"_s, {{u"ResID"_s, f.resOption}, {u"FileName"_s, u"b.xml"_s}});
        gDB->Insert(u"tblPayments"_s, {{u"ResID"_s, f.resOption}, {u"Total"_s, 10.0}});
        QVERIFY(modCamp::DeleteReservation(*gDB, f.resOption, u"R000003"_s));
        for (const char* table : {"tblRents", "tblHires", "tblPayments", "tblXmlFiles", "tblMessages"})
            QCOMPARE(count(u"SELECT COUNT(*) FROM %1 WHERE ResID = :id"_s.arg(QLatin1String(table)), f.resOption), qint64(0));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :id"_s, f.resOption), qint64(0));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :id"_s, f.rentOption), qint64(0));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRentAnimalLink WHERE RentID = :id"_s, f.rentOption), qint64(0));
        QVERIFY(count(u"SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :id"_s, rentOther) > 0);
        // C1's days (20/12 - 23/12) are marked for the channels.
        QVERIFY(count(u"SELECT COUNT(*) FROM tblWebCheckDates WHERE TypeID = :id"_s, f.typeCats) >= 4);
        QCOMPARE(count(u"SELECT COUNT(*) FROM rnumber WHERE Number = :id"_s, 3), qint64(1));
        QVERIFY(!QDir(base.path() + u"/Documents/R000003"_s).exists());
        // A folder whose name differs only in case belongs to nobody here.
        QVERIFY(QDir(base.path() + u"/Documents/r000003"_s).exists());
        QCOMPARE(gDB->TransLevel(), 0);
    }

    // A voucher spent on one of its payments is usable again; the reservation's others stay spent.
    void voucherGivenBack()
    {
        QVERIFY(modCamp::DeleteReservation(*gDB, f.resCheckedOut, u"R000004"_s));
        QCOMPARE(count(u"SELECT CBUsed FROM tblCadeaubons WHERE CBID = :id"_s, f.voucherUsed), qint64(0));
        QCOMPARE(gDB->TransLevel(), 0);
    }

    // A number of another form never reaches the file system.
    void folderOnlyForReservationNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("folder");
        QTest::newRow("R and six digits") << u"R000003"_s << u"/Documents/R000003"_s;
        QTest::newRow("lower case") << u"r000003"_s << QString();
        QTest::newRow("leading up") << u"../R000003"_s << QString();
        QTest::newRow("seven digits") << u"R0000031"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void folderOnlyForReservationNumbers()
    {
        QFETCH(QString, number);
        QFETCH(QString, folder);
        QCOMPARE(modCamp::ReservationDocumentsFolder(number), folder.isEmpty() ? QString() : QDir(base.path()).filePath(folder.mid(1)));
    }

    // Deleting one of two linked reservations dissolves the group; one of three keeps the others linked.
    void linkGroup_data()
    {
        QTest::addColumn<int>("members");
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
    }
    void linkGroup()
    {
        QFETCH(int, members);
        QList<qint64> ids{f.resOption, f.resConfirmed, f.resCancelled};
        ids = ids.mid(0, members);
        const qint64 group = link(ids);
        const qint64 unrelated = link({f.resCheckedIn, f.resCheckedOut});
        QVERIFY(modCamp::DeleteReservation(*gDB, f.resOption, u"R000003"_s));
        const bool dissolved = members == 2;
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblConnectIDs WHERE ConnectID = :id"_s, group), qint64(dissolved ? 0 : 1));
        for (const qint64 id : ids.mid(1))
            QCOMPARE(connectOf(id), dissolved ? 0 : group);
        QCOMPARE(connectOf(f.resCheckedIn), unrelated);
    }

    // A failure on the way deletes nothing and keeps the number out of the pool; so does a
    // reservation whose invoice went to the accounting package, refused with the Dutch reason.
    void failureDeletesNothing_data()
    {
        QTest::addColumn<bool>("exported");
        QTest::newRow("a table missing") << false;
        QTest::newRow("exported to the accounting") << true;
    }
    void failureDeletesNothing()
    {
        QFETCH(bool, exported);
        if (exported)
            gDB->Execute(u"UPDATE tblReservations SET AccountTimeStamp = :t WHERE ID = :id"_s,
                         {{u":t"_s, QDateTime(QDate(2026, 12, 5), QTime())}, {u":id"_s, f.resOption}});
        else
            gDB->Execute(u"DROP TABLE tblXmlFiles"_s);
        bool thrown = false;
        try {
            modCamp::DeleteReservation(*gDB, f.resOption, u"R000003"_s);
        } catch (const DbError& e) {
            thrown = true;
            if (exported)
                QCOMPARE(e.description, QString::fromUtf8(modCamp::kAccountingExportedRefusal));
        }
        QVERIFY(thrown);
        QCOMPARE(gDB->TransLevel(), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :id"_s, f.resOption), qint64(1));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :id"_s, f.resOption), qint64(1));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblHires WHERE ResID = :id"_s, f.resOption), qint64(2));
        QCOMPARE(count(u"SELECT COUNT(*) FROM rnumber WHERE Number = :id"_s, 3), qint64(0));
        QVERIFY(QDir(base.path() + u"/Documents/R000003"_s).exists());
    }

    // The dates follow the stays; without a stay the end becomes today.
    void datesFollowTheStays()
    {
        gDB->Execute(u"UPDATE tblReservations SET DateFrom = NULL, DateTo = :d WHERE ID = :id"_s,
                     {{u":d"_s, QDateTime(QDate(2027, 1, 1), QTime(0, 0))}, {u":id"_s, f.resOption}});
        QCOMPARE(modHotel::SyncReservationDateFrom(*gDB, f.resOption), std::optional(QDateTime(QDate(2026, 12, 20), QTime(12, 0))));
        QCOMPARE(modHotel::SyncReservationDateTo(*gDB, f.resOption), std::optional(QDateTime(QDate(2026, 12, 23), QTime(12, 0))));
        QCOMPARE(modHotel::SyncReservationDateTo(*gDB, f.resOption), std::optional<QDateTime>());
        gDB->Execute(u"DELETE FROM tblRents WHERE ResID = :id"_s, {{u":id"_s, f.resOption}});
        QCOMPARE(modHotel::SyncReservationDateTo(*gDB, f.resOption), std::optional(QDateTime(QDate(2026, 12, 12), QTime(0, 0))));
    }
};

QTEST_MAIN(modCampDeleteReservationTest)
#include "modCampDeleteReservation_test.moc"
