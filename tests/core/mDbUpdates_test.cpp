#include "core/MessageService.h"
#include "core/mDbUpdates.h"
#include "tests/support/TestDb.h"

#include <QtTest>

namespace {
// A database as an older version left it: the old field names, their indexes and a few rows.
void buildOlderShape(Database& db, bool newFieldsAdded)
{
    for (const char* sql : {
             "CREATE TABLE tblAnimals (AnimalID INTEGER PRIMARY KEY, AnimalName TEXT, AnimalCastrated INTEGER DEFAULT 0)",
             "CREATE TABLE tblAnimalTypes (AnimalTypeID INTEGER PRIMARY KEY, AnimalType TEXT)",
             "CREATE TABLE tblExtraItems (ID INTEGER PRIMARY KEY, Name TEXT, RH TEXT, BTWCode TEXT DEFAULT 'A')",
             "CREATE INDEX RH ON tblExtraItems (RH)",
             "CREATE TABLE tblCustomers (ID INTEGER PRIMARY KEY, LastName TEXT, Fax TEXT, PCard TEXT)",
             "CREATE INDEX IDCard ON tblCustomers (PCard)",
             "CREATE TABLE tblReservations (ID INTEGER PRIMARY KEY, CustID INTEGER, SecondMember TEXT, NmPlate TEXT)",
             "INSERT INTO tblAnimals (AnimalID, AnimalName) VALUES (1, 'Max')",
             "INSERT INTO tblExtraItems (ID, Name, RH) VALUES (1, 'Borstel', 'S'), (2, 'Voer', NULL), (3, 'new item', 'H'), (4, 'Kam', '')",
             "INSERT INTO tblCustomers (ID, LastName, Fax, PCard) VALUES (1, 'Janssens', '0470 11 22 33', '591-1234567-89'), (2, 'Peeters', NULL, NULL)",
             "INSERT INTO tblReservations (ID, CustID, SecondMember, NmPlate) VALUES (1, 1, 'oud', '1-ABC-123'), (2, 2, 'oud', NULL)",
         })
        db.Execute(QString::fromLatin1(sql));
    if (newFieldsAdded) {
        // The start-up adds declared fields before the updates run; the old data must still move.
        db.Execute(QStringLiteral("ALTER TABLE tblExtraItems ADD COLUMN HireType TEXT DEFAULT 'H'"));
        db.Execute(QStringLiteral("ALTER TABLE tblCustomers ADD COLUMN GSM TEXT"));
        db.Execute(QStringLiteral("ALTER TABLE tblReservations ADD COLUMN TelVakantie TEXT"));
    }
}

QString text(Database& db, const QString& sql) { return db.Scalar(sql).toString(); }
}  // namespace

class mDbUpdates_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void updatesBringAnOlderShapeUpToDate_data()
    {
        QTest::addColumn<bool>("newFieldsAdded");
        QTest::newRow("old fields only") << false;
        QTest::newRow("new fields already added at start") << true;
    }

    void updatesBringAnOlderShapeUpToDate()
    {
        QFETCH(bool, newFieldsAdded);
        TestEnv env(false);
        Database& db = env.db();
        buildOlderShape(db, newFieldsAdded);
        using namespace mDbUpdate;
        // Every update twice: the second run changes nothing.
        for (int pass = 0; pass < 2; ++pass)
            for (auto update : {Update02, Update03, Update04, Update05, Update06, Update07, Update08a, Update08b, Update09})
                QVERIFY(update(db));
        QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join(QLatin1Char('\n'))));

        // 04, 05, 06: animals.
        QVERIFY(FieldExists(db, QStringLiteral("tblAnimals"), QStringLiteral("AnimalVaccinationDate3")));
        QVERIFY(FieldExists(db, QStringLiteral("tblAnimals"), QStringLiteral("AnimalVaccination3")));
        db.Execute(QStringLiteral("INSERT INTO tblAnimals (AnimalID, AnimalName) VALUES (2, 'Rex')"));
        QCOMPARE(text(db, QStringLiteral("SELECT AnimalCastrated FROM tblAnimals WHERE AnimalID = 2")), QStringLiteral("1"));
        QCOMPARE(text(db, QStringLiteral("SELECT AnimalCastrated FROM tblAnimals WHERE AnimalID = 1")), QStringLiteral("0"));
        for (const char* f : {"Vacc1", "Vacc2", "Vacc3"})
            QVERIFY(FieldExists(db, QStringLiteral("tblAnimalTypes"), QString::fromLatin1(f)));

        // 07: every extra has a kind, the placeholder row is gone, a new one has no VAT code.
        QCOMPARE(text(db, QStringLiteral("SELECT HireType FROM tblExtraItems WHERE ID = 1")), QStringLiteral("S"));
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblExtraItems WHERE HireType = 'H' AND ID IN (2, 4)")).toInt(), 2);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblExtraItems WHERE ID = 3")).toInt(), 0);
        QVERIFY(!IndexExists(db, QStringLiteral("tblExtraItems"), QStringLiteral("RH")));
        db.Execute(QStringLiteral("INSERT INTO tblExtraItems (ID, Name) VALUES (5, 'Nieuw')"));
        QCOMPARE(text(db, QStringLiteral("SELECT BTWCode FROM tblExtraItems WHERE ID = 5")), QString());
        QVERIFY(!db.Scalar(QStringLiteral("SELECT BTWCode FROM tblExtraItems WHERE ID = 5")).isNull());

        // 08a, 08b: the mobile number and the holiday phone moved; Fax, PCard and NmPlate stay.
        QCOMPARE(text(db, QStringLiteral("SELECT GSM FROM tblCustomers WHERE ID = 1")), QStringLiteral("0470 11 22 33"));
        QCOMPARE(text(db, QStringLiteral("SELECT Fax FROM tblCustomers WHERE ID = 1")), QStringLiteral("0470 11 22 33"));
        QCOMPARE(text(db, QStringLiteral("SELECT TelVakantie FROM tblReservations WHERE ID = 1")), QStringLiteral("591-1234567-89"));
        QCOMPARE(text(db, QStringLiteral("SELECT NmPlate FROM tblReservations WHERE ID = 1")), QStringLiteral("1-ABC-123"));
        QCOMPARE(text(db, QStringLiteral("SELECT PCard FROM tblCustomers WHERE ID = 1")), QStringLiteral("591-1234567-89"));
        QVERIFY(!IndexExists(db, QStringLiteral("tblCustomers"), QStringLiteral("IDCard")));
    }

    void aFailedUpdateLeavesTheDatabaseAsItWas()
    {
        TestEnv env(false);
        Database& db = env.db();
        // The customer's card field is missing: the holiday phone cannot be filled.
        db.Execute(QStringLiteral("CREATE TABLE tblCustomers (ID INTEGER PRIMARY KEY, Fax TEXT)"));
        db.Execute(QStringLiteral("CREATE TABLE tblReservations (ID INTEGER PRIMARY KEY, CustID INTEGER, SecondMember TEXT)"));
        db.Execute(QStringLiteral("INSERT INTO tblCustomers (ID, Fax) VALUES (1, '0470')"));

        QVERIFY(!mDbUpdate::Update08a(db));
        QCOMPARE(Msg::History().size(), 1);
        QCOMPARE(Msg::History().first().title, QStringLiteral("200811.AA"));
        QVERIFY(mDbUpdate::FieldExists(db, QStringLiteral("tblReservations"), QStringLiteral("SecondMember")));
        QVERIFY(!mDbUpdate::FieldExists(db, QStringLiteral("tblReservations"), QStringLiteral("TelVakantie")));
        QVERIFY(!mDbUpdate::FieldExists(db, QStringLiteral("tblCustomers"), QStringLiteral("GSM")));
        QCOMPARE(db.TransLevel(), 0);
    }

    void defaultChangeKeepsTheRestOfTheDefinition()
    {
        TestEnv env(false);
        Database& db = env.db();
        db.Execute(QStringLiteral("CREATE TABLE tblT (ID INTEGER PRIMARY KEY, [Desc] TEXT DEFAULT 'a,b', Flag INTEGER DEFAULT 0 NOT NULL, Last TEXT)"));
        mDbUpdate::SetFieldDefault(db, QStringLiteral("tblT"), QStringLiteral("Flag"), true);
        mDbUpdate::SetFieldDefault(db, QStringLiteral("tblT"), QStringLiteral("Last"), QStringLiteral("it's"));
        db.Execute(QStringLiteral("INSERT INTO tblT (ID) VALUES (1)"));
        Recordset rs = db.Open(QStringLiteral("SELECT [Desc], Flag, Last FROM tblT"));
        QCOMPARE(rs.Text(QStringLiteral("Desc")), QStringLiteral("a,b"));
        QCOMPARE(rs.Long(QStringLiteral("Flag")), 1);
        QCOMPARE(rs.Text(QStringLiteral("Last")), QStringLiteral("it's"));
        QVERIFY_THROWS_EXCEPTION(DbError, db.Execute(QStringLiteral("INSERT INTO tblT (ID, Flag) VALUES (2, NULL)")));
    }
};

QTEST_MAIN(mDbUpdates_test)
#include "mDbUpdates_test.moc"
