/*
 * Tests the work tables and saved queries of modTempDB against a real engine. Each test opens a
 * fresh TestEnv, usually fills the base tables with FixtureHotel, and calls CreateTempDatabase or
 * PrepareTempDatabase before any OpenQuery or ExecuteQuery. Problems found at start are read back
 * through env.Messages(), and the mark of checked queries through the dbUpdate row with id
 * 'queries'. Most tests compare query rows as pipe-joined text built by the rows helper, so
 * expected lists read as field values in field order.
 */
#include "core/app/MessageService.h"
#include "core/db/modTempDB.h"
#include "core/db/Schema.h"
#include "core/db/SqlDialect.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/SaveFailure.h"
#include "tests/support/TestDb.h"

#include <QtTest>

namespace {
// Builds a timestamp on a whole hour, midnight by default; at(2026, 12, 12, 12) is noon of 12
// December, which the cleaning list shows as PM.
QDateTime at(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

// Puts one row into the tblLaundry work table that the cleaning and meal queries read: rent
// becomes ResID and cage becomes ItemID. A null connect leaves ConnectID empty, while a cage id
// there links a second cage to the stay. Lakens is always "X".
void laundry(Database& db, qint64 rent, qint64 cage, const QDateTime& from, const QDateTime& to, int persons, int babys = 0,
             const QVariant& connect = QVariant(), int sequence = 0)
{
    db.Insert(QStringLiteral("tblLaundry"), {{QStringLiteral("ResID"), rent},
                                             {QStringLiteral("ItemID"), cage},
                                             {QStringLiteral("DateFrom"), from},
                                             {QStringLiteral("DateTo"), to},
                                             {QStringLiteral("Sequence"), sequence},
                                             {QStringLiteral("Lakens"), QStringLiteral("X")},
                                             {QStringLiteral("Persons"), persons},
                                             {QStringLiteral("Babys"), babys},
                                             {QStringLiteral("ConnectID"), connect}});
}

// Every row of a query as "field=value|field=value" over the chosen fields.
QStringList rows(Recordset rs, const QStringList& fields)
{
    QStringList out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList parts;
        for (const QString& f : fields)
            parts << (rs.IsNull(f) ? QString() : rs.Value(f).toString());
        out << parts.join(QLatin1Char('|'));
    }
    return out;
}
}  // namespace

// Each private slot is one Qt Test case, and QTEST_MAIN runs them in declaration order; a slot
// ending in _data feeds rows to the slot of the same name.
class modTempDB_test : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first case, so every case below runs only after this engine requirement
    // has been met.
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void workTablesAreMadeAnewAtEveryStart()
    {
        TestEnv env;
        modTempDB::CreateTempDatabase();
        QCOMPARE(gTempDB, &env.db());
        // Rows are placed in two work tables so that the second start has something to empty.
        laundry(env.db(), 1, 1, at(2026, 12, 12), at(2026, 12, 13), 1);
        env.db().Insert(QStringLiteral("tblWEBUpdate"), {{QStringLiteral("Type"), QStringLiteral("A")}, {QStringLiteral("Date"), at(2026, 12, 12)}});
        // The key of the availability table refuses a second row for one type and day.
        QVERIFY_THROWS_EXCEPTION(DbError, env.db().Insert(QStringLiteral("tblWEBUpdate"),
                                                          {{QStringLiteral("Type"), QStringLiteral("A")}, {QStringLiteral("Date"), at(2026, 12, 12)}}));

        // A second start on the same database must leave every table named in kWorkTables with
        // zero rows, the rows placed above included.
        modTempDB::CreateTempDatabase();
        for (const char* t : modTempDB::kWorkTables)
            QCOMPARE(env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(env.db().QuoteIdentifier(QString::fromLatin1(t)))).toInt(), 0);
        // A start on sound tables reports nothing; the joined messages are printed if it does.
        QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join(QLatin1Char('\n'))));
        QVERIFY(!gTempFolder.isEmpty());
        // TempPath ends in a slash, so a file name can be appended to it directly.
        QVERIFY(modTempDB::TempPath().endsWith(QLatin1Char('/')));

        // After closing, gTempDB is cleared and tblLaundry can no longer be read on that
        // connection.
        modTempDB::CloseTempDatabase();
        QCOMPARE(gTempDB, nullptr);
        QVERIFY_THROWS_EXCEPTION(DbError, env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblLaundry")));
    }

    // The saved queries are checked at start without being run; one that no longer fits the
    // tables is told.
    void savedQueryThatNoLongerFitsIsTold()
    {
        TestEnv env;
        // Removing a base table that a saved query reads makes that query unfit without running
        // it.
        env.db().Execute(QStringLiteral("DROP TABLE tblWEBRoomTypes"));
        modTempDB::CreateTempDatabase();
        // Exactly one message is raised, and it starts with the code 3078.
        QCOMPARE(env.Messages().size(), 1);
        QVERIFY2(env.Messages().first().startsWith(QStringLiteral("3078:")), qPrintable(env.Messages().first()));
    }

    // A start makes no work table; each is made when a list first fills or reads it, also again
    // after the transaction that first made it was rolled back or the connection was made anew.
    void workTablesAreMadeOnTheirFirstUse()
    {
        TestEnv env;
        // The work tables are used here on a database that already holds the fixture's cages and
        // stays.
        FixtureHotel::Build(env.db());
        // The first start of this program on the database checks the saved queries; the next
        // desk's start finds them checked.
        modTempDB::PrepareTempDatabase(env.db());
        // A second connection to the same database stands for another desk; gTempDB follows the
        // last prepared connection.
        const std::unique_ptr<Database> desk = env.OpenAnother();
        Database& db = *desk;
        modTempDB::PrepareTempDatabase(db);
        QCOMPARE(gTempDB, &db);
        // Preparing made no work table, so tblLaundry cannot be read yet.
        QVERIFY_THROWS_EXCEPTION(DbError, db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblLaundry")));

        // A saved query reads its work table empty: every cage free of cleaning rows.
        const Recordset cages = modTempDB::OpenQuery(db, QStringLiteral("qryLaundryReport"), {{QStringLiteral("pDatum"), QDate(2026, 12, 12)}, {QStringLiteral("List"), QString()}});
        // Reading the report made tblLaundry on this connection; with no rows in it, each listed
        // cage comes back without cleaning data.
        QVERIFY(cages.RecordCount() > 0);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblLaundry")).toInt(), 0);

        // Two rounds: each rolled-back transaction takes the new tblExtras with it, so the second
        // round shows that EmptyWorkTable makes the table again inside a new transaction.
        for (int round = 0; round < 2; ++round) {
            TransGuard tx(db, true);
            modTempDB::EmptyWorkTable(db, QStringLiteral("tblExtras"));
            db.Execute(QStringLiteral("INSERT INTO tblExtras (ID, ResNum) VALUES (1, 'R1')"));
            QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblExtras")).toInt(), 1);
        }  // rolled back, the table with it
        // Outside any transaction the table is made once more and stays, empty.
        modTempDB::EmptyWorkTable(db, QStringLiteral("tblExtras"));
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblExtras")).toInt(), 0);

        // The key of the availability table stands on a table made on its first use too.
        modTempDB::EmptyWorkTable(db, QStringLiteral("tblWEBUpdate"));
        // The first row is accepted; the identical second row must throw because of the table's
        // key on type and day.
        db.Insert(QStringLiteral("tblWEBUpdate"), {{QStringLiteral("Type"), QStringLiteral("A")}, {QStringLiteral("Date"), at(2026, 12, 12)}});
        QVERIFY_THROWS_EXCEPTION(DbError, db.Insert(QStringLiteral("tblWEBUpdate"), {{QStringLiteral("Type"), QStringLiteral("A")}, {QStringLiteral("Date"), at(2026, 12, 12)}}));
        // On a table that already exists, EmptyWorkTable removes its rows.
        modTempDB::EmptyWorkTable(db, QStringLiteral("tblWEBUpdate"));
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblWEBUpdate")).toInt(), 0);

        // The server's connection made again has none of them; the next use makes each anew.
        if (TestDb::WantsPostgres()) {
            // While the connection is ended from outside, a connection handler that does nothing
            // replaces the current one; it is cleared again at the end of the block.
            Database::SetConnectionHandler([](bool, const QString&) {});
            // The desk connection's server process is looked up on the desk itself and ended
            // through the first connection.
            SaveFailure::EndConnection(env.db(), db.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong());
            // The desk's next statement fails once its server process is gone.
            QVERIFY_THROWS_EXCEPTION(DbError, db.Scalar(QStringLiteral("SELECT 1")));
            // After that failure, EmptyWorkTable still leaves an empty tblWEBUpdate that can be
            // counted.
            modTempDB::EmptyWorkTable(db, QStringLiteral("tblWEBUpdate"));
            QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblWEBUpdate")).toInt(), 0);
            Database::SetConnectionHandler({});
        }
        QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join(QLatin1Char('\n'))));
        // Clears gTempDB so no later case sees this connection.
        modTempDB::CloseTempDatabase();
    }

    // A database keeps the mark of the texts it found sound: the next start with the same program
    // and tables asks the engine nothing, a mark of other texts has them checked again, and a
    // failed check leaves the mark as it was.
    void savedQueriesAreCheckedOncePerDatabase()
    {
        TestEnv env;
        Database& db = env.db();
        // Reads the stored mark each time it is called, so comparisons below see the current row.
        const auto mark = [&db] { return db.Scalar(QStringLiteral("SELECT state FROM dbUpdate WHERE id = 'queries'")).toString(); };
        modTempDB::CreateTempDatabase();
        const QString checked = mark();
        // A successful check stores a 64-character mark.
        QCOMPARE(checked.size(), 64);

        // The table is dropped after the mark was stored; because the program and tables match the
        // mark, the next start raises no message about the now-broken query.
        db.Execute(QStringLiteral("DROP TABLE tblWEBRoomTypes"));
        modTempDB::CreateTempDatabase();
        QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join(QLatin1Char('\n'))));

        // Overwriting the mark with other text forces the next start to check again.
        db.Execute(QStringLiteral("UPDATE dbUpdate SET state = 'ander programma' WHERE id = 'queries'"));
        modTempDB::CreateTempDatabase();
        QCOMPARE(env.Messages().size(), 1);
        QVERIFY2(env.Messages().first().startsWith(QStringLiteral("3078:")), qPrintable(env.Messages().first()));
        // The check failed on the dropped table, so the mark keeps the overwritten text.
        QCOMPARE(mark(), QStringLiteral("ander programma"));
    }

    // Another program made a cage type's channel room a number: the next start finds the table
    // changed in its reading of the catalogue and checks the saved queries again. The server then
    // names the query that no longer runs; the file engine, which compares a number with a text
    // as it stores them, runs them all and notes the table as it is now.
    void aTableChangedByAnotherProgramIsCheckedAgain()
    {
        TestEnv env;
        Database& db = env.db();
        const auto mark = [&db] { return db.Scalar(QStringLiteral("SELECT state FROM dbUpdate WHERE id = 'queries'")).toString(); };
        // The schema is brought up to date before the first start so that the mark covers the full
        // table set.
        Schema::Ensure(db);
        modTempDB::CreateTempDatabase();
        const QString checked = mark();
        QVERIFY(env.Messages().isEmpty());

        // The file engine changes the column by dropping it and adding it back as INTEGER, while
        // the server changes its type in place and empties it.
        if (db.Dialect().HasFile()) {
            db.Execute(QStringLiteral("ALTER TABLE tblCageTypes DROP COLUMN Stardekk"));
            db.Execute(QStringLiteral("ALTER TABLE tblCageTypes ADD COLUMN Stardekk INTEGER"));
        } else {
            db.Execute(QStringLiteral("ALTER TABLE tblCageTypes ALTER COLUMN Stardekk TYPE BIGINT USING NULL"));
        }
        // Ensuring the schema again must leave the changed column as it is, so the next start sees
        // a table changed by another program.
        Schema::Ensure(db);
        modTempDB::CreateTempDatabase();
        if (db.Dialect().HasFile()) {
            // On the file engine every query still runs, so no message is raised and a new mark is
            // stored.
            QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join(QLatin1Char('\n'))));
            QVERIFY(mark() != checked);
        } else {
            // On the server, qWebMaxAccomodations no longer runs, so one message names it and the
            // mark stays as it was.
            QCOMPARE(env.Messages().size(), 1);
            QVERIFY2(env.Messages().first().contains(QStringLiteral("'qWebMaxAccomodations'")), qPrintable(env.Messages().first()));
            QCOMPARE(mark(), checked);
        }
    }

    void cleaningListOfADay_data()
    {
        QTest::addColumn<QVariant>("list");
        QTest::addColumn<bool>("familyCageListed");
        // Only the letter F is left out, which drops the family cage; an empty text and a null
        // value both leave the list unfiltered.
        QTest::newRow("F left out") << QVariant(QStringLiteral("F")) << false;
        QTest::newRow("empty list leaves none out") << QVariant(QStringLiteral("")) << true;
        QTest::newRow("missing list leaves none out") << QVariant() << true;
    }

    void cleaningListOfADay()
    {
        QFETCH(QVariant, list);
        QFETCH(bool, familyCageListed);
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        modTempDB::CreateTempDatabase();
        // Stay 11 arrives at noon on the list's day, stay 12 leaves that day and also holds the
        // linked cage K3, and stay 13 arrives and leaves on the same day. These give IN, UIT and
        // DAG.
        laundry(env.db(), 11, f.cageK1, at(2026, 12, 12, 12), at(2026, 12, 15, 0), 2, 0, QVariant(), 1);
        laundry(env.db(), 12, f.cageK2, at(2026, 12, 10, 12), at(2026, 12, 12, 12), 1, 0, f.cageK3, 2);
        laundry(env.db(), 13, f.cageC1, at(2026, 12, 12, 0), at(2026, 12, 12, 12), 1, 0, QVariant(), 4);

        const QStringList got = rows(modTempDB::OpenQuery(env.db(), QStringLiteral("qryLaundryReport"),
                                                          {{QStringLiteral("pDatum"), QDate(2026, 12, 12)}, {QStringLiteral("List"), list}}),
                                     {QStringLiteral("RentID"), QStringLiteral("Room"), QStringLiteral("Info"), QStringLiteral("AnimalCount"),
                                      QStringLiteral("DateFrom"), QStringLiteral("DateTo")});
        // The stays sort by sequence, and cages without a row follow with RentID 0; noon shows as
        // PM and midnight as AM, and a linked cage joins its name as "Kooi 2-Kooi 3".
        QStringList want = {QStringLiteral("11|Kooi 1|IN|2|12/12 PM|15/12 AM"), QStringLiteral("12|Kooi 2-Kooi 3|UIT|1|10/12 PM|12/12 PM"),
                            QStringLiteral("13|Kattenkooi 1|DAG|1|12/12 AM|12/12 PM"), QStringLiteral("0|Kattenkooi 2||||")};
        // The family cage comes last and only when the list does not leave it out.
        if (familyCageListed)
            want << QStringLiteral("0|Familiekooi||||");
        // Garages, inactive cages, cages without a board place and the linked cage K3 are never listed.
        QCOMPARE(got, want);
    }

    void mealLists()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        modTempDB::CreateTempDatabase();
        laundry(env.db(), 1, f.cageK1, at(2026, 12, 12), at(2026, 12, 13), 2);
        // Stay 2 brings one baby, which shows as "(+1)" in its line and is not added to the total.
        laundry(env.db(), 2, f.cageK2, at(2026, 12, 12), at(2026, 12, 13), 2, 1);
        laundry(env.db(), 3, f.cageC1, at(2026, 12, 12), at(2026, 12, 13), 2);
        const QStringList fields = {QStringLiteral("Gegeven"), QStringLiteral("Aantal"), QStringLiteral("CBID")};

        const QStringList meals = rows(modTempDB::OpenQuery(env.db(), QStringLiteral("qryBreakfasts"), {{QStringLiteral("Titel"), QStringLiteral("Ontbijt")}}), fields);
        // The total 6 is the persons of the three stays, 2+2+2. The count lines give 2 stays of
        // two persons and 1 with a baby, followed by one line per cage; CBID keeps the order.
        QCOMPARE(meals, (QStringList{"Ontbijt|6|1", "||2", "2 pers.|2|3", "2 pers. (+1)|1|3", "||4", "Kooi 1|2 pers.|6",
                                     "Kooi 2|2 pers. (+1)|7", "Kattenkooi 1|2 pers.|9"}));

        const QStringList groups = rows(modTempDB::OpenQuery(env.db(), QStringLiteral("qryBreakfastsWhenGroups"), {{QStringLiteral("Titel"), QStringLiteral("Avond")}}), fields);
        // The group list has the same title and total but no count lines, so its CBID values
        // follow on from 2.
        QCOMPARE(groups, (QStringList{"Avond|6|1", "||2", "Kooi 1|2 pers.|4", "Kooi 2|2 pers. (+1)|5", "Kattenkooi 1|2 pers.|7"}));

        env.db().Execute(QStringLiteral("DELETE FROM tblLaundry"));
        // Without rows only the title remains, without a total.
        QCOMPARE(rows(modTempDB::OpenQuery(env.db(), QStringLiteral("qryBreakfasts"), {{QStringLiteral("Titel"), QStringLiteral("Ontbijt")}}), fields),
                 QStringList{"Ontbijt||1"});
    }

    void lastUseOfEachCage()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        modTempDB::CreateTempDatabase();
        // An ended out-of-order period counts from the day after it.
        env.db().Insert(QStringLiteral("tblOutOfOrder"), {{QStringLiteral("ItemID"), f.cageK3}, {QStringLiteral("From"), at(2026, 12, 1)}, {QStringLiteral("To"), at(2026, 12, 5)}});
        // The garage's out-of-order period is given too, yet the garage is never listed because G
        // is excluded.
        env.db().Insert(QStringLiteral("tblOutOfOrder"), {{QStringLiteral("ItemID"), f.cageG1}, {QStringLiteral("From"), at(2026, 12, 1)}, {QStringLiteral("To"), at(2026, 12, 5)}});
        const QStringList fields = {QStringLiteral("Name"), QStringLiteral("Datum")};
        // Only three cages are listed; the dates for K1 and K2 come from the fixture's stays, and
        // K3's date is the day after its period ended.
        const QStringList want = {"Kooi 1|2026-12-04 12:00:00", "Kooi 2|2026-12-13 12:00:00", "Kooi 3|2026-12-06 00:00:00"};
        // The board's pattern and the plain letters give the same answer.
        for (const QString& exclude : {QStringLiteral("[GF]*"), QStringLiteral("GF")})
            QCOMPARE(rows(modTempDB::OpenQuery(env.db(), QStringLiteral("qryRoomLastUse"), {{QStringLiteral("ExcludeCodes"), exclude}}), fields), want);
    }

    void channelAvailability()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        // The fixture is built only for the rows it places in the database.
        Q_UNUSED(f);
        modTempDB::CreateTempDatabase();
        Database& db = env.db();

        // The cat cage type is out of order from the 15th through the 18th, one row per day, all
        // within the ten days asked for.
        QCOMPARE(rows(modTempDB::OpenQuery(db, QStringLiteral("qWebOutOfOrder"), {{QStringLiteral("Dagen"), 10}}), {QStringLiteral("Desc"), QStringLiteral("Date")}),
                 (QStringList{"KATTENKOOI|2026-12-15 00:00:00", "KATTENKOOI|2026-12-16 00:00:00", "KATTENKOOI|2026-12-17 00:00:00",
                              "KATTENKOOI|2026-12-18 00:00:00"}));
        // Day 0 is today: four days reach the 15th only.
        QCOMPARE(modTempDB::OpenQuery(db, QStringLiteral("qWebOutOfOrder"), {{QStringLiteral("Dagen"), 4}}).RecordCount(), 1);

        const int types = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCageTypes")).toInt();
        // Dagen 13 reaches the 24th and finds no closed day, while Dagen 20 reaches the 31st and
        // finds two, each listed once for every cage type.
        QCOMPARE(modTempDB::OpenQuery(db, QStringLiteral("qWebClosedDays"), {{QStringLiteral("Dagen"), 20}}).RecordCount(), 2 * types);
        QCOMPARE(modTempDB::OpenQuery(db, QStringLiteral("qWebClosedDays"), {{QStringLiteral("Dagen"), 13}}).RecordCount(), 0);

        // Only the Stardekk channel's room 101 is offered, for the cat cage type with two cages.
        QCOMPARE(rows(modTempDB::OpenQuery(db, QStringLiteral("qWebMaxAccomodations"), {{QStringLiteral("pProvider"), QStringLiteral("Stardekk")}}),
                      {QStringLiteral("ProviderRoomID"), QStringLiteral("Desc"), QStringLiteral("AantalVanID")}),
                 QStringList{"101|KATTENKOOI|2"});

        // Each row of tblWEBUpdate asks for the rooms sold of one type on one day; the query
        // answers only for those pairs.
        for (const auto& [type, day] : {qMakePair("KATTENKOOI", 21), qMakePair("KATTENKOOI", 23), qMakePair("HONDENKOOI", 12), qMakePair("HONDENKOOI", 15)})
            db.Insert(QStringLiteral("tblWEBUpdate"), {{QStringLiteral("Type"), QString::fromLatin1(type)}, {QStringLiteral("Date"), at(2026, 12, day)}});
        QStringList sold = rows(modTempDB::OpenQuery(db, QStringLiteral("qWEBRoomsSoldOnDate")),
                                {QStringLiteral("Desc"), QStringLiteral("Date"), QStringLiteral("AantalVanID")});
        // The query's order is not compared, so the rows are sorted first.
        sold.sort();
        // A stay leaving at noon still holds its cage on its last day; the garage's type is not offered.
        QCOMPARE(sold, (QStringList{"HONDENKOOI|2026-12-12 00:00:00|1", "HONDENKOOI|2026-12-15 00:00:00|1", "KATTENKOOI|2026-12-21 00:00:00|1",
                                    "KATTENKOOI|2026-12-23 00:00:00|1"}));
        db.Execute(QStringLiteral("DELETE FROM tblWEBUpdate"));
        db.Insert(QStringLiteral("tblWEBUpdate"), {{QStringLiteral("Type"), QStringLiteral("KATTENKOOI")}, {QStringLiteral("Date"), at(2026, 12, 24)}});
        // On the 24th no cat cage is taken, so asking for that day alone returns no row.
        QCOMPARE(modTempDB::OpenQuery(db, QStringLiteral("qWEBRoomsSoldOnDate")).RecordCount(), 0);
    }

    void statisticsTable()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        modTempDB::CreateTempDatabase();
        // The statistics queries are added to the work database after the start, and adding them
        // must raise no message.
        mDbUpdate::AddStatQueriesToTempDB(env.db());
        QVERIFY(env.Messages().isEmpty());
        Database& db = env.db();
        const Params p = {{QStringLiteral("dag"), QDate(2026, 12, 20)}, {QStringLiteral("pCode"), QStringLiteral("[A-FH-Z]")}};

        // ExecuteQuery returns the number of rows written: two stays on K cages, one checked out
        // (U) and one checked in (I), both from France.
        QCOMPARE(modTempDB::ExecuteQuery(db, QStringLiteral("qryStat"), p), 2);
        const QStringList got = rows(db.Open(QStringLiteral("SELECT * FROM tblStats ORDER BY DateTo")),
                                     {QStringLiteral("Country"), QStringLiteral("DateTo"), QStringLiteral("Aantal Kamers"), QStringLiteral("Aantal Dagen"),
                                      QStringLiteral("Aantal Personen"), QStringLiteral("ResState"), QStringLiteral("Code"), QStringLiteral("ResID")});
        QCOMPARE(got, (QStringList{QStringLiteral("FRANKRIJK|2026-12-04 12:00:00|1|3|1|U|K|%1").arg(f.resCheckedOut),
                                   QStringLiteral("FRANKRIJK|2026-12-13 12:00:00|1|3|1|I|K|%1").arg(f.resCheckedIn)}));

        // The table must be dropped before the query runs again.
        QVERIFY_THROWS_EXCEPTION(DbError, modTempDB::ExecuteQuery(db, QStringLiteral("qryStat"), p));
        modTempDB::DropStatsTable(db);
        // After the drop, the query runs again; with every code allowed, the 30th of November
        // gives no stay.
        QCOMPARE(modTempDB::ExecuteQuery(db, QStringLiteral("qryStat"), {{QStringLiteral("dag"), QDate(2026, 11, 30)}, {QStringLiteral("pCode"), QStringLiteral("*")}}), 0);
    }

    void patternLetters_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("letters");
        // A class of ranges gives only the letters inside it, with no digits.
        QTest::newRow("all but garages") << "[A-FH-Z]"
                                         << "ABCDEFHIJKLMNOPQRSTUVWXYZ";
        // "*" stands for every letter and digit, and "[!G]" for all of those but G.
        QTest::newRow("anything") << "*"
                                  << "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        QTest::newRow("not G") << "[!G]"
                               << "ABCDEFHIJKLMNOPQRSTUVWXYZ0123456789";
        // A lower-case letter is returned as its upper-case form.
        QTest::newRow("lower case letter") << "k"
                                           << "K";
        // An empty class matches no character, so the result is empty.
        QTest::newRow("empty class matches nothing") << "[]"
                                                     << "";
        // "#" stands for the ten digits.
        QTest::newRow("digits") << "#"
                                << "0123456789";
    }

    void patternLetters()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, letters);
        QCOMPARE(modTempDB::PatternLetters(pattern), letters);
    }

    // CSIDL_PERSONAL must resolve to the same folder Qt gives as the documents location.
    void documentsFolder() { QCOMPARE(modTempDB::GetSpecialFolder(modTempDB::CSIDL_PERSONAL), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)); }
};

// QTEST_MAIN supplies main; the moc include is needed because this Q_OBJECT class is declared in
// the source file itself.
QTEST_MAIN(modTempDB_test)
#include "modTempDB_test.moc"
