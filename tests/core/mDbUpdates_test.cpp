/*
 * Tests each schema update step against a hand-built older table shape. Every step runs twice, so
 * the second pass must succeed and change nothing, and a failing step must leave no change and no
 * open transaction. SetFieldDefault must keep the rest of a column's definition. The start-up path
 * registered by RegisterStartHooks is checked through LoadDbUpdates and UpdateCheck: dbUpdate
 * states, splash texts in order, work tables, and the country table rebuilt from a placed file.
 * The SQL built by CagesUsedSql, LaundrySql and ReservationsNotPaidSql is run against FixtureHotel
 * data. TestEnv(false) gives an empty database the test fills itself, while the default TestEnv
 * already has the tables that FixtureHotel::Build and the dbUpdate deletes rely on.
 */
#include "core/app/GlobalMain.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/mDbUpdate.h"
#include "core/db/mDbUpdates.h"
#include "core/db/modCountries.h"
#include "core/db/modTempDB.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QtTest>

namespace {
// A database as an older version left it: the old field names, their indexes and a few rows.
void buildOlderShape(Database& db, bool newFieldsAdded)
{
    // The rows are chosen to reach each mapping of update 07: RH 'S', NULL, empty text and a row
    // named 'new item'. Customer 1 has Fax and PCard and customer 2 has neither, so NULL sources
    // are moved too.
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
    // The target columns are added first here, so the updates must still copy the data when the
    // new field already exists.
    if (newFieldsAdded) {
        // The start-up adds declared fields before the updates run; the old data must still move.
        db.Execute(QStringLiteral("ALTER TABLE tblExtraItems ADD COLUMN HireType TEXT DEFAULT 'H'"));
        db.Execute(QStringLiteral("ALTER TABLE tblCustomers ADD COLUMN GSM TEXT"));
        db.Execute(QStringLiteral("ALTER TABLE tblReservations ADD COLUMN TelVakantie TEXT"));
    }
}

// A NULL result converts to an empty string, so callers that must tell NULL apart check isNull
// themselves.
QString text(Database& db, const QString& sql) { return db.Scalar(sql).toString(); }

QDateTime at(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

// The IDs a query gives, sorted.
QList<qint64> ids(Recordset rs, const QString& field)
{
    QList<qint64> out;
    for (; !rs.IsEOF(); rs.MoveNext())
        out << rs.Long(field);
    std::sort(out.begin(), out.end());
    return out;
}

// Takes a copy, so the caller's list keeps its order.
QList<qint64> sorted(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Puts the delivered country list where the start-up looks for it.
void placeCountryList(const QStringList& lines)
{
    // Truncate replaces any list a previous test left; a header line comes first, then one UTF-8
    // line per country.
    QFile f(QDir(gBasePath).filePath(QString::fromLatin1(modCountries::kCountryFile)));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("Country names,ISO 3166-1-alpha-2 code\n");
    for (const QString& l : lines)
        f.write((l + QLatin1Char('\n')).toUtf8());
    f.close();
}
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
        // On failure the collected messages are printed, one per line.
        QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join(QLatin1Char('\n'))));

        // 04, 05, 06: animals.
        QVERIFY(FieldExists(db, QStringLiteral("tblAnimals"), QStringLiteral("AnimalVaccinationDate3")));
        QVERIFY(FieldExists(db, QStringLiteral("tblAnimals"), QStringLiteral("AnimalVaccination3")));
        db.Execute(QStringLiteral("INSERT INTO tblAnimals (AnimalID, AnimalName) VALUES (2, 'Rex')"));
        // Rex, inserted after the updates, picks up the new default of 1, while Max keeps the 0
        // stored before the change.
        QCOMPARE(text(db, QStringLiteral("SELECT AnimalCastrated FROM tblAnimals WHERE AnimalID = 2")), QStringLiteral("1"));
        QCOMPARE(text(db, QStringLiteral("SELECT AnimalCastrated FROM tblAnimals WHERE AnimalID = 1")), QStringLiteral("0"));
        for (const char* f : {"Vacc1", "Vacc2", "Vacc3"})
            QVERIFY(FieldExists(db, QStringLiteral("tblAnimalTypes"), QString::fromLatin1(f)));

        // 07: every extra has a kind, the placeholder row is gone, a new one has no VAT code.
        QCOMPARE(text(db, QStringLiteral("SELECT HireType FROM tblExtraItems WHERE ID = 1")), QStringLiteral("S"));
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblExtraItems WHERE HireType = 'H' AND ID IN (2, 4)")).toInt(), 2);
        // Row 3, named 'new item', is deleted.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblExtraItems WHERE ID = 3")).toInt(), 0);
        QVERIFY(!IndexExists(db, QStringLiteral("tblExtraItems"), QStringLiteral("RH")));
        db.Execute(QStringLiteral("INSERT INTO tblExtraItems (ID, Name) VALUES (5, 'Nieuw')"));
        // The new BTWCode default is empty text rather than NULL: text() shows an empty string for
        // both, so isNull tells them apart.
        QCOMPARE(text(db, QStringLiteral("SELECT BTWCode FROM tblExtraItems WHERE ID = 5")), QString());
        QVERIFY(!db.Scalar(QStringLiteral("SELECT BTWCode FROM tblExtraItems WHERE ID = 5")).isNull());

        // 08a, 08b: the mobile number and the holiday phone moved; Fax, PCard and NmPlate stay.
        QCOMPARE(text(db, QStringLiteral("SELECT GSM FROM tblCustomers WHERE ID = 1")), QStringLiteral("0470 11 22 33"));
        QCOMPARE(text(db, QStringLiteral("SELECT Fax FROM tblCustomers WHERE ID = 1")), QStringLiteral("0470 11 22 33"));
        // TelVakantie on reservation 1 comes from the PCard of its customer (CustID 1).
        QCOMPARE(text(db, QStringLiteral("SELECT TelVakantie FROM tblReservations WHERE ID = 1")), QStringLiteral("591-1234567-89"));
        QCOMPARE(text(db, QStringLiteral("SELECT NmPlate FROM tblReservations WHERE ID = 1")), QStringLiteral("1-ABC-123"));
        QCOMPARE(text(db, QStringLiteral("SELECT PCard FROM tblCustomers WHERE ID = 1")), QStringLiteral("591-1234567-89"));
        // The IDCard index on PCard is dropped while the PCard column itself stays.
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
        // One message is raised, titled with the step's id 200811.AA.
        QCOMPARE(Msg::History().size(), 1);
        QCOMPARE(Msg::History().first().title, QStringLiteral("200811.AA"));
        QVERIFY(mDbUpdate::FieldExists(db, QStringLiteral("tblReservations"), QStringLiteral("SecondMember")));
        QVERIFY(!mDbUpdate::FieldExists(db, QStringLiteral("tblReservations"), QStringLiteral("TelVakantie")));
        QVERIFY(!mDbUpdate::FieldExists(db, QStringLiteral("tblCustomers"), QStringLiteral("GSM")));
        // A transaction level of 0 means the failed step rolled back and left no transaction open.
        QCOMPARE(db.TransLevel(), 0);
    }

    void defaultChangeKeepsTheRestOfTheDefinition()
    {
        TestEnv env(false);
        Database& db = env.db();
        // Desc is bracketed as a keyword, and its default holds a comma, so the rebuild must not
        // split the definition at that comma.
        db.Execute(QStringLiteral("CREATE TABLE tblT (ID INTEGER PRIMARY KEY, [Desc] TEXT DEFAULT 'a,b', Flag INTEGER DEFAULT 0 NOT NULL, Last TEXT)"));
        // A true default is stored as 1, and a text default with a quote round-trips, as the reads
        // below show.
        mDbUpdate::SetFieldDefault(db, QStringLiteral("tblT"), QStringLiteral("Flag"), true);
        mDbUpdate::SetFieldDefault(db, QStringLiteral("tblT"), QStringLiteral("Last"), QStringLiteral("it's"));
        db.Execute(QStringLiteral("INSERT INTO tblT (ID) VALUES (1)"));
        Recordset rs = db.Open(QStringLiteral("SELECT [Desc], Flag, Last FROM tblT"));
        QCOMPARE(rs.Text(QStringLiteral("Desc")), QStringLiteral("a,b"));
        QCOMPARE(rs.Long(QStringLiteral("Flag")), 1);
        QCOMPARE(rs.Text(QStringLiteral("Last")), QStringLiteral("it's"));
        // NOT NULL on Flag survives the default change, so inserting NULL throws DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, db.Execute(QStringLiteral("INSERT INTO tblT (ID, Flag) VALUES (2, NULL)")));
    }
    void startUpRunsTheUpdatesOnceThroughTheRunner()
    {
        TestEnv env(false);
        Database& db = env.db();
        buildOlderShape(db, false);
        // Unlike the stubs in the runner tests, this connects the real update steps to the runner.
        mDbUpdate::RegisterStartHooks();

        QVERIFY(mDbUpdate::LoadDbUpdates(db));
        QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join(QLatin1Char('\n'))));
        // Each listed update ends with state 'ok' in dbUpdate.
        for (const mDbUpdate::SchemaUpdate& u : mDbUpdate::SchemaUpdates())
            QCOMPARE(db.Scalar(QStringLiteral("SELECT state FROM dbUpdate WHERE id = :pId"), {{QStringLiteral(":pId"), u.id}}).toString(),
                     QStringLiteral("ok"));
        QCOMPARE(text(db, QStringLiteral("SELECT GSM FROM tblCustomers WHERE ID = 1")), QStringLiteral("0470 11 22 33"));
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblExtraItems WHERE Name = 'new item'")).toInt(), 0);

        // The next start finds every update done and touches nothing.
        db.Execute(QStringLiteral("INSERT INTO tblExtraItems (ID, Name, HireType) VALUES (9, 'new item', '')"));
        QVERIFY(mDbUpdate::LoadDbUpdates(db));
        QCOMPARE(text(db, QStringLiteral("SELECT HireType FROM tblExtraItems WHERE ID = 9")), QString());
        for (const mDbUpdate::SchemaUpdate& u : mDbUpdate::SchemaUpdates())
            QVERIFY(mDbUpdate::IsUpdateDone(u.id));
    }

    void startUpReadiesTheWorkTablesAndRebuildsTheCountries()
    {
        TestEnv env;
        Database& db = env.db();
        mDbUpdate::RegisterStartHooks();
        placeCountryList({QStringLiteral("Belgium,BE"), QStringLiteral("Germany,DE")});
        // The updates also run on a database of the current shape without harm.
        db.Execute(QStringLiteral("DELETE FROM dbUpdate"));

        QVERIFY(mDbUpdate::UpdateCheck(db, false));
        QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join(QLatin1Char('\n'))));
        // UpdateCheck points gTempDB at this same database.
        QCOMPARE(gTempDB, &db);
        for (const char* t : modTempDB::kWorkTables) {
            // Table names go through QuoteIdentifier before being put into the SQL text.
            const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(db.QuoteIdentifier(QString::fromLatin1(t)));
            modTempDB::EmptyWorkTable(db, QString::fromLatin1(t));
            QCOMPARE(db.Scalar(count).toInt(), 0);
        }
        QCOMPARE(text(db, QStringLiteral("SELECT Name FROM tblCountries WHERE Code10 = 'DE'")), QStringLiteral("Germany"));
        // The country file is removed after the rebuild, so the next start finds none and does not
        // rebuild again.
        QVERIFY(!QFile::exists(QDir(gBasePath).filePath(QString::fromLatin1(modCountries::kCountryFile))));
        // UpdateCheck sets the compactDatabase life hook.
        QVERIFY(Global::LifeHooks().compactDatabase);
    }

    void startUpShowsEachStepOnTheSplash()
    {
        TestEnv env;
        Database& db = env.db();
        mDbUpdate::RegisterStartHooks();
        placeCountryList({QStringLiteral("Belgium,BE")});
        db.Execute(QStringLiteral("DELETE FROM dbUpdate"));  // a database that received none of the updates
        // The start-up's own steps; the catalogue run shows texts of its own in between.
        const auto steps = [] {
            QStringList out;
            for (const QString& t : Global::SplashHistory())
                if (t.startsWith(QLatin1String("performing Update")) || t.startsWith(QLatin1String("Test for Update"))
                    || t.startsWith(QLatin1String("Creating Temporary")) || t == QLatin1String("LoadDbUpdates")
                    || t == QLatin1String("UpdateCheck Done"))
                    out << t;
            return out;
        };

        Global::ClearSplashHistory();
        QVERIFY(mDbUpdate::UpdateCheck(db, false));
        QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join(QLatin1Char('\n'))));
        // Update 8 has one test text, followed by both 08a and 08b; 09 and the countries step show
        // no test text of their own.
        const QStringList older = {
            QStringLiteral("LoadDbUpdates"),
            QStringLiteral("Test for Update 2"), QStringLiteral("performing Update 02"),
            QStringLiteral("Test for Update 3"), QStringLiteral("performing Update 03"),
            QStringLiteral("Test for Update 4"), QStringLiteral("performing Update 04"),
            QStringLiteral("Test for Update 5"), QStringLiteral("performing Update 05"),
            QStringLiteral("Test for Update 6"), QStringLiteral("performing Update 06"),
            QStringLiteral("Test for Update 7"), QStringLiteral("performing Update 07"),
            QStringLiteral("Test for Update 8"), QStringLiteral("performing Update 08a"),
            QStringLiteral("performing Update 08b"),
            QStringLiteral("performing Update 09"),
            QStringLiteral("performing Update tblCountries"),
            QStringLiteral("Creating Temporary Database"),
            QStringLiteral("Creating Temporary Queries"),
            QStringLiteral("UpdateCheck Done"),
        };
        QCOMPARE(steps(), older);

        // The next start finds every update done and the country list gone: nothing is performed.
        Global::ClearSplashHistory();
        // A second start performs no update, but still shows the test text for update 8 and still
        // builds the temporary queries.
        QVERIFY(mDbUpdate::UpdateCheck(db, false));
        for (const QString& t : steps())
            QVERIFY2(!t.startsWith(QLatin1String("performing Update")), qPrintable(t));
        QVERIFY(steps().contains(QStringLiteral("Test for Update 8")));
        QVERIFY(steps().contains(QStringLiteral("Creating Temporary Queries")));
    }

    void cagesInUseOverAPeriod_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        // With 1, the stay rentConfirmedK1 is passed as the current rent and left out of the
        // result; with 0, none is.
        QTest::addColumn<int>("current");  // 1: the confirmed stay in K1 is the one being edited
        QTest::addColumn<bool>("noLifeTime");
        QTest::addColumn<bool>("closedIncluded");
        QTest::addColumn<QStringList>("cages");
        // A stay ending at noon and one starting at noon touch without overlapping, so no cage is
        // in use.
        QTest::newRow("half days touching: free") << at(2026, 12, 13, 12) << at(2026, 12, 14, 12) << 0 << false << false << QStringList{};
        QTest::newRow("morning before the noon departure") << at(2026, 12, 13) << at(2026, 12, 14) << 0 << false << false
                                                           << QStringList{"K2", "K3"};
        QTest::newRow("own stay left out, out of order by whole days") << at(2026, 12, 15, 12) << at(2026, 12, 16) << 1 << false << false
                                                                       << QStringList{"C2", "G1"};
        QTest::newRow("others' stays") << at(2026, 12, 15, 12) << at(2026, 12, 16) << 0 << false << false << QStringList{"C2", "G1", "K1"};
        QTest::newRow("partner days only when asked") << at(2026, 12, 20) << at(2026, 12, 21) << 0 << false << false << QStringList{"C1"};
        QTest::newRow("partner days asked") << at(2026, 12, 20) << at(2026, 12, 21) << 0 << true << false << QStringList{"C1", "F1"};
        QTest::newRow("closing day without the flag") << at(2026, 12, 26, 12) << at(2026, 12, 27) << 0 << false << false << QStringList{};
        // The pattern "*" stands for every cage in tblCages.
        QTest::newRow("closing day with the flag: every cage") << at(2026, 12, 26, 12) << at(2026, 12, 27) << 0 << false << true
                                                               << QStringList{"*"};
    }

    void cagesInUseOverAPeriod()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(int, current);
        QFETCH(bool, noLifeTime);
        QFETCH(bool, closedIncluded);
        QFETCH(QStringList, cages);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const QHash<QString, qint64> byName = {{"K1", f.cageK1}, {"K2", f.cageK2}, {"K3", f.cageK3}, {"C1", f.cageC1}, {"C2", f.cageC2}, {"F1", f.cageF1}, {"G1", f.cageG1}};
        QList<qint64> want;
        if (cages == QStringList{"*"}) {
            // Every cage ID in the table is expected when the closing day is included.
            want = ids(db.Open(QStringLiteral("SELECT ID FROM tblCages")), QStringLiteral("ID"));
        } else {
            for (const QString& c : cages)
                want << byName.value(c);
        }
        const Params p = {{QStringLiteral(":pDateFrom"), from},
                          {QStringLiteral(":pDateTo"), to},
                          {QStringLiteral(":pCurrentRentID"), current == 1 ? f.rentConfirmedK1 : 0},
                          {QStringLiteral(":pNoLifeTime"), noLifeTime},
                          {QStringLiteral(":pClosedIncluded"), closedIncluded}};
        // The built SQL is wrapped as a subquery; DISTINCT removes cages listed by more than one
        // stay.
        QList<qint64> got = ids(db.Open(QStringLiteral("SELECT DISTINCT ItemID FROM (%1) U").arg(mDbUpdate::CagesUsedSql(db)), p),
                                QStringLiteral("ItemID"));
        QCOMPARE(got, sorted(want));

        // Embedded as the stay dialog and the free-cage search do: a stay without a linked cage
        // (NULL) must not make every cage look taken.
        db.Execute(QStringLiteral("UPDATE tblRents SET LinkItemID = NULL WHERE LinkItemID = 0"));
        const QList<qint64> free = ids(db.Open(QStringLiteral("SELECT ID FROM tblCages WHERE ID NOT IN (%1)").arg(mDbUpdate::CagesUsedSql(db)), p),
                                       QStringLiteral("ID"));
        // The free cages and the used cages add up to all cages only if the NULL does not spoil
        // the NOT IN.
        QCOMPARE(free.size() + got.size(), db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCages")).toInt());
    }

    void stayOfADayForTheCleaningList_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("stays");
        QTest::newRow("arrival day of a noon arrival") << QDate(2026, 12, 10) << "" << QStringList{"checkedIn"};
        QTest::newRow("departure day counts") << QDate(2026, 12, 13) << "" << QStringList{"checkedIn"};
        QTest::newRow("garage left out") << QDate(2026, 12, 14) << "" << QStringList{"confirmedK1"};
        // A stay whose letter is in the :List string is left out; "CF" covers the option stay,
        // while "F" alone does not.
        QTest::newRow("letter in the list left out") << QDate(2026, 12, 21) << "CF" << QStringList{};
        QTest::newRow("letter not in the list") << QDate(2026, 12, 21) << "F" << QStringList{"option"};
        QTest::newRow("missing list leaves none out") << QDate(2026, 12, 21) << QString() << QStringList{"option"};
    }

    void stayOfADayForTheCleaningList()
    {
        QFETCH(QDate, day);
        QFETCH(QString, list);
        QFETCH(QStringList, stays);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const QHash<QString, qint64> byName = {{"checkedIn", f.rentCheckedIn}, {"confirmedK1", f.rentConfirmedK1}, {"option", f.rentOption}};
        QList<qint64> want;
        for (const QString& s : stays)
            want << byName.value(s);
        // A null QString is passed as QVariant(), so the SQL gets NULL and not an empty string.
        QCOMPARE(ids(db.Open(mDbUpdate::LaundrySql(db), {{QStringLiteral(":Dag"), day}, {QStringLiteral(":List"), list.isNull() ? QVariant() : QVariant(list)}}), QStringLiteral("RentID")),
                 sorted(want));
    }

    void reservationsNotFullyPaid()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const auto listed = [&] {
            return ids(db.Open(mDbUpdate::ReservationsNotPaidSql(db),
                               {{QStringLiteral(":pDateVan"), QDate(2026, 12, 1)}, {QStringLiteral(":pDateTot"), QDate(2026, 12, 31)}, {QStringLiteral(":pToday"), QDate(2026, 12, 12)}}),
                       QStringLiteral("ID"));
        };
        // The amount due is the stay's Netto plus the hire subtotal, each 0 when that query has no
        // row for the reservation.
        const double toPay = db.Scalar(QStringLiteral("SELECT COALESCE((SELECT Netto FROM qryRentCosts WHERE ID = :pId), 0) "
                                                      "+ COALESCE((SELECT SomVanSubTotal FROM qryHireCosts WHERE ID = :pId2), 0)"),
                                       {{QStringLiteral(":pId"), f.resCheckedOut}, {QStringLiteral(":pId2"), f.resCheckedOut}})
                                 .toDouble();
        QVERIFY(toPay > 0);
        // Existing payments are removed, so the reservation starts out fully unpaid.
        db.Execute(QStringLiteral("DELETE FROM tblPayments WHERE ResID = :pId"), {{QStringLiteral(":pId"), f.resCheckedOut}});
        const auto pay = [&](double amount) {
            // Each call replaces the reservation's payments with one payment of the given amount.
            db.Execute(QStringLiteral("DELETE FROM tblPayments WHERE ResID = :pId"), {{QStringLiteral(":pId"), f.resCheckedOut}});
            db.Insert(QStringLiteral("tblPayments"), {{QStringLiteral("ResID"), f.resCheckedOut}, {QStringLiteral("Type"), QStringLiteral("CONTANT")}, {QStringLiteral("Date"), at(2026, 12, 4)}, {QStringLiteral("Total"), amount}});
        };
        // Only what has left by today counts: the checked-in stay leaving tomorrow is not listed yet.
        QCOMPARE(listed(), QList<qint64>{f.resCheckedOut});
        // Paying one cent short keeps the reservation listed.
        pay(toPay - 0.01);
        QCOMPARE(listed(), QList<qint64>{f.resCheckedOut});
        Recordset rs = db.Open(mDbUpdate::ReservationsNotPaidSql(db), {{QStringLiteral(":pDateVan"), QDate(2026, 12, 1)},
                                                                       {QStringLiteral(":pDateTot"), QDate(2026, 12, 31)},
                                                                       {QStringLiteral(":pToday"), QDate(2026, 12, 12)}});
        // The only row is resCheckedOut, whose Saldo of 0.01 rounds to 1 cent.
        QCOMPARE(qRound(rs.Dbl(QStringLiteral("Saldo")) * 100), 1);
        // A payment equal to the cent is paid.
        pay(toPay - 0.001);
        QCOMPARE(listed(), QList<qint64>{});
    }
};

QTEST_MAIN(mDbUpdates_test)
#include "mDbUpdates_test.moc"
