#include "board/MainBoard.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/db/mDbUpdate.h"
#include "core/settings/MParams.h"
#include "core/util/Clock.h"
#include "stays/ui/frmNewReservation.h"
#include "tests/support/DemoHotel.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/RefusingTable.h"
#include "tests/support/TestDb.h"

#include <QFileInfo>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

qint64 count(Database& db, const QString& sql, const Params& p = {}) { return db.Scalar(sql, p).toLongLong(); }

// Every row of every table, as text, in one order.
QMap<QString, QStringList> contents(Database& db)
{
    QMap<QString, QStringList> out;
    for (const SchemaTable& t : Schema::Tables()) {
        if (t.temporary)
            continue;
        QStringList& rows = out[t.name];
        for (Recordset rs = db.Open(s("SELECT * FROM ") + t.name); !rs.IsEOF(); rs.MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs.FieldCount(); ++i)
                values << rs.Value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        rows.sort();
    }
    return out;
}

qint64 addCustomer(Database& db, const char* name) { return db.Insert(s("tblCustomers"), {{s("LastName"), s(name)}}); }
}  // namespace

class FixtureHotelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // The hotel the later tests rely on: every promise of the header holds on this engine.
    void buildsTheTestHotel()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);

        QCOMPARE(f.rateDefault, qint64(1));
        QCOMPARE(db.Scalar(s("SELECT Code FROM tblCages WHERE ID = :id"), {{s(":id"), f.cageG1}}).toString(), s("G1"));
        QCOMPARE(count(db, s("SELECT ActiveID FROM tblCages WHERE ID = :id"), {{s(":id"), f.cageInactive}}), qint64(0));
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblCagesSequence WHERE ItemsID = :id"), {{s(":id"), f.cageNoPlace}}), qint64(0));
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblCageLink WHERE (CageIDA = :a AND CageIDB = :b) OR (CageIDA = :b AND CageIDB = :a)"),
                       {{s(":a"), f.cageK2}, {s(":b"), f.cageK3}}),
                 qint64(2));
        QCOMPARE(db.Scalar(s("SELECT paramValue FROM tblParams WHERE paramName = 'NO_LAUNDRY'")).toString(), s("F"));
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblCageTypes WHERE Stardekk <> ''")), qint64(1));

        // States and stays.
        QCOMPARE(db.Scalar(s("SELECT ResState FROM tblReservations WHERE ID = :id"), {{s(":id"), f.resCheckedIn}}).toString(), s("I"));
        QCOMPARE(count(db, s("SELECT COUNT(DISTINCT ResState) FROM tblReservations")), qint64(5));
        QCOMPARE(count(db, s("SELECT LinkItemID FROM tblRents WHERE ID = :id"), {{s(":id"), f.rentCheckedIn}}), f.cageK3);

        // Every stay has one day price per day it touches, and they add up to its amount.
        Recordset rents = db.Open(s("SELECT ID, TimeTotal, SubTotal FROM tblRents"));
        QCOMPARE(rents.RecordCount(), 5);
        for (; !rents.IsEOF(); rents.MoveNext()) {
            const Params id{{s(":id"), rents.Long(s("ID"))}};
            QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :id"), id), rents.Long(s("TimeTotal")));
            QCOMPARE(db.Scalar(s("SELECT SUM(Price) FROM tblDayPrice WHERE RentID = :id"), id).toDouble(), rents.Dbl(s("SubTotal")));
        }

        // The checked-out reservation is paid in full, partly with the used voucher.
        const Params res{{s(":id"), f.resCheckedOut}};
        const double due = db.Scalar(s("SELECT SUM(SubTotal) FROM tblRents WHERE ResID = :id"), res).toDouble()
                           + db.Scalar(s("SELECT SUM(SubTotal) FROM tblHires WHERE ResID = :id"), res).toDouble();
        QCOMPARE(db.Scalar(s("SELECT SUM(Total) FROM tblPayments WHERE ResID = :id"), res).toDouble(), due);
        QCOMPARE(count(db, s("SELECT BonID FROM tblPayments WHERE ID = :id"), {{s(":id"), f.payCheckedOutVoucher}}), f.voucherUsed);

        // Anna holds two rights, Bart none.
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblUserRights WHERE UserID = :id"), {{s(":id"), f.userAnna}}), qint64(2));
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblUserRights WHERE UserID = :id"), {{s(":id"), f.userBart}}), qint64(0));
    }

    // The demo hotel as a new receptionist meets it: every cage but the garage offers its animal
    // type, a reservation can be made with it, cancelled reservations hold no stays, the country
    // list is there and every date, extras included, moved to the new today.
    void demoHotelIsReadyToBook_data()
    {
        QTest::addColumn<int>("moved");
        QTest::newRow("a day later") << 1;
        QTest::newRow("a day earlier") << -1;
        QTest::newRow("forty days later") << 40;
    }
    void demoHotelIsReadyToBook()
    {
        QFETCH(int, moved);
        TestEnv env;
        Database& db = env.db();
        mDbUpdate::RecordNewDatabase(db);
        const QString list = QFINDTESTDATA("../../resources/ISO3166CountryCodes.csv");
        QVERIFY(!list.isEmpty());
        const QDate today = DemoHotel::kFixtureToday.addDays(moved);
        const FixtureHotel f = DemoHotel::Fill(db, today, {QFileInfo(list).absolutePath()});
        Clock::SetNow(QDateTime(today, QTime(10, 0)));
        MParams::LoadParams();
        QVERIFY(MParams::ParamIsYes(s("CAGE_UNIQUE_ANIMALTYPE")));

        Recordset cages = db.Open(s("SELECT ID, Code FROM tblCages WHERE ActiveID > 0"));
        for (; !cages.IsEOF(); cages.MoveNext())
            QVERIFY2(cages.Text(s("Code")).startsWith(QLatin1Char('G')) || !NewReservation::AnimalTypes(cages.Long(s("ID"))).isEmpty(),
                     qPrintable(cages.Text(s("Code"))));
        const QList<NewReservation::Choice> types = NewReservation::AnimalTypes(f.cageF1);
        QCOMPARE(types.size(), 1);
        MainBoard::StayRequest stay;
        stay.itemId = f.cageF1;
        stay.dateFrom = QDateTime(today.addDays(20), QTime(12, 0));
        stay.dateTo = QDateTime(today.addDays(22), QTime(12, 0));
        stay.animalTypeId = types.first().id;
        stay.rateTypeId = f.rateDefault;
        const MainBoard::NewReservation made = MainBoard::MakeReservation(db, stay);
        QVERIFY2(made.rentId != 0, qPrintable(made.refusal));
        QCOMPARE(count(db, s("SELECT AnimalTypeID FROM tblRents WHERE ID = :id"), {{s(":id"), made.rentId}}), f.dogType);

        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblRents r INNER JOIN tblReservations v ON v.ID = r.ResID WHERE v.ResState = 'C'")), qint64(0));
        QVERIFY(count(db, s("SELECT COUNT(*) FROM tblCountries")) > 200);
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblUsers")), qint64(0));
        // The board, the stay dialog and the free-cage search agree: every active cage has a place.
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblCages c WHERE c.ActiveID > 0 AND NOT EXISTS "
                             "(SELECT 1 FROM tblCagesSequence q WHERE q.ItemsID = c.ID AND q.Sequence <> 999)")),
                 qint64(0));
        QCOMPARE(DbParseDate(db.Scalar(s("SELECT DateFrom FROM tblHires WHERE ID = :id"), {{s(":id"), f.hireCheckedOut}})).date(),
                 QDate(2026, 12, 3).addDays(moved));
        QCOMPARE(DbParseDate(db.Scalar(s("SELECT DateFrom FROM tblRents WHERE ID = :id"), {{s(":id"), f.rentCheckedIn}})).date(),
                 QDate(2026, 12, 10).addDays(moved));
    }

    // A case finds the database as new, whatever the case before it did to the rows, the first
    // rows, the key counters and the make-up of the tables: through a second connection, in a
    // transaction rolled back, or with a refusing trigger it left behind.
    void everyCaseStartsFromTheNewDatabase()
    {
        QMap<QString, QStringList> before;
        qint64 firstKey = 0;
        qint64 firstAnimal = 0;
        {
            TestEnv env;
            Database& db = env.db();
            before = contents(db);
            firstKey = addCustomer(db, "EERST");
            firstAnimal = db.Insert(s("tblAnimals"), {{s("AnimalName"), s("Rex")}});
            FixtureHotel::Build(db);
            db.Execute(s("UPDATE tblBTW SET BTWTarief = BTWTarief + 1"));
            db.Execute(s("DELETE FROM tblCountries WHERE ID = (SELECT MIN(ID) FROM tblCountries)"));
            db.Execute(s("INSERT INTO tblGetallen (Nummer) VALUES (-7)"));
            const std::unique_ptr<Database> other = env.OpenAnother();
            other->Execute(s("INSERT INTO tblPeriods (Name) VALUES ('ander bureau')"));
            other->Execute(s("DELETE FROM tblLanguage"));
            db.Execute(s("CREATE INDEX ix_probe_street ON tblCustomers (Street)"));
        }
        {
            TestEnv env;
            Database& db = env.db();
            const QMap<QString, QStringList> after = contents(db);
            QCOMPARE(after.keys(), before.keys());
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
            QCOMPARE(addCustomer(db, "EERST"), firstKey);
            QVERIFY(!db.Dialect().IndexExists(db, s("tblCustomers"), s("ix_probe_street")));
            RefusingTable::Refuse(db, s("tblCustomers"), s("INSERT"));
            // Rows written and then rolled back leave no rows, but the key counter moved.
            TransGuard t(db, true);
            db.Insert(s("tblAnimals"), {{s("AnimalName"), s("Terug")}});
        }
        TestEnv env;
        QCOMPARE(env.db().Insert(s("tblAnimals"), {{s("AnimalName"), s("Rex")}}), firstAnimal);
        QCOMPARE(addCustomer(env.db(), "EERST"), firstKey);
    }

    // Deleting a stay of the hotel takes its day prices and animal links along.
    void stayDeletionTakesItsRowsAlong()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const Params id{{s(":id"), f.rentConfirmedK1}};
        QVERIFY(count(db, s("SELECT COUNT(*) FROM tblRentAnimalLink WHERE RentID = :id"), id) > 0);
        db.Execute(s("DELETE FROM tblRents WHERE ID = :id"), id);
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :id"), id), qint64(0));
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblRentAnimalLink WHERE RentID = :id"), id), qint64(0));
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :id"), {{s(":id"), f.rentConfirmedG1}}), qint64(4));
    }
};

QTEST_MAIN(FixtureHotelTest)
#include "FixtureHotel_test.moc"
