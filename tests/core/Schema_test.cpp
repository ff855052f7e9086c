#include "app/Wiring.h"
#include "core/db/CoreSchema.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/db/mDbUpdate.h"
#include "tests/support/TestDb.h"

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

qint64 count(Database& db, const QString& sql, const Params& p = {}) { return db.Scalar(sql, p).toLongLong(); }

// Runs the statement and answers the error number it failed with (0: it succeeded).
int failsWith(Database& db, const QString& sql, const Params& p = {})
{
    try {
        db.Execute(sql, p);
    } catch (const DbError& e) {
        return e.number ? e.number : -1;
    }
    return 0;
}

qint64 notes(Database& db, const char* table, qint64 key)
{
    return count(db, s("SELECT COUNT(*) FROM tblChangeLog WHERE TableName = :t AND RowID = :k"), {{s(":t"), s(table)}, {s(":k"), key}});
}

// The triggers that write the change log, as "name@table".
QStringList changeTriggers(Database& db)
{
    QStringList out;
    const QString sql = TestDb::WantsPostgres()
                            ? s("SELECT CAST(t.tgname AS TEXT), CAST(c.relname AS TEXT) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                "WHERE t.tgname LIKE 'trg_log_%' AND NOT t.tgisinternal")
                            : s("SELECT name, tbl_name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'trg_log_%'");
    for (Recordset rs = db.Open(sql); !rs.IsEOF(); rs.MoveNext())
        out << rs.Value(0).toString() + QLatin1Char('@') + rs.Value(1).toString();
    return out;
}

void dropChangeTriggers(Database& db)
{
    for (const QString& t : changeTriggers(db)) {
        const QStringList parts = t.split(QLatin1Char('@'));
        db.Execute(TestDb::WantsPostgres() ? s("DROP TRIGGER %1 ON %2").arg(parts[0], parts[1]) : s("DROP TRIGGER %1").arg(parts[0]));
    }
}

qint64 addStay(Database& db, qint64 resId)
{
    return db.Insert(s("tblRents"), {{s("ResID"), resId}, {s("ItemID"), 1}, {s("DateFrom"), QDate(2026, 12, 1)}, {s("DateTo"), QDate(2026, 12, 3)}});
}

void addDayPrice(Database& db, qint64 rentId, const QDate& day)
{
    db.Insert(s("tblDayPrice"), {{s("RentID"), rentId}, {s("Day"), day}, {s("Price"), 25.5}});
}
}  // namespace

class SchemaTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void newDatabaseHoldsEveryTableFieldAndFirstRow()
    {
        TestEnv env;
        Database& db = env.db();
        for (const SchemaTable& t : Schema::Tables()) {
            if (t.temporary)
                continue;
            QVERIFY2(db.TableExists(t.name), qPrintable(t.name));
            QStringList have;
            for (const QString& f : db.FieldNames(t.name))
                have << f.toLower();
            for (const SchemaField& f : t.fields)
                QVERIFY2(have.contains(f.name.toLower()), qPrintable(t.name + QLatin1Char('.') + f.name));
            if (t.name != QLatin1String("dbUpdate"))
                QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name)), qint64(t.firstRows.size()));
        }
        // Every step is recorded as done, but not the catalogue run, which must still happen.
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM dbUpdate WHERE id IN ('200703.G', '200808.B', '200907.A') AND state = 'ok'")), qint64(3));
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM dbUpdate WHERE id = 'params'")), qint64(0));
        QCOMPARE(count(db, s("SELECT MIN(nummer) FROM tblGetallen")), qint64(0));
        QCOMPARE(count(db, s("SELECT MAX(nummer) FROM tblGetallen")), qint64(core::kNumbersSeeded));
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM DUAL")), qint64(1));
        QCOMPARE(db.Scalar(s("SELECT Code FROM tblLanguage WHERE Code = 'nl'")).toString(), s("NL"));
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblParams")), qint64(0));  // written by the catalogue run
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblRights")), qint64(0));
    }

    // Defaults the code relies on when an insert leaves a field out.
    void insertsLeavingFieldsOutGetTheirDefaults()
    {
        TestEnv env;
        Database& db = env.db();
        const qint64 resId = db.Insert(s("tblReservations"), {{s("ResNum"), s("R000001")}, {s("ResState"), s("X")}});
        Recordset res = db.Open(s("SELECT * FROM tblReservations WHERE ID = :id"), {{s(":id"), resId}});
        QCOMPARE(res.Long(s("ConnectID")), 0);
        QCOMPARE(res.Long(s("Props")), 0);
        QVERIFY(res.IsNull(s("FactNo")));  // not invoiced yet

        Recordset rent = db.Open(s("SELECT * FROM tblRents WHERE ID = :id"), {{s(":id"), addStay(db, resId)}});
        QCOMPARE(rent.Long(s("LinkItemID")), 0);
        QCOMPARE(rent.Long(s("Props")), 0);
        QCOMPARE(rent.Long(s("ChildBed")), 0);

        const qint64 hire = db.Insert(s("tblHires"), {{s("ResID"), resId}, {s("Name1"), s("Borstelen")}});
        Recordset h = db.Open(s("SELECT * FROM tblHires WHERE ID = :id"), {{s(":id"), hire}});
        QCOMPARE(h.Text(s("HireType")), s("H"));
        QCOMPARE(h.Long(s("ForRentID")), 0);
        QCOMPARE(h.Long(s("Props")), 0);

        const qint64 pay = db.Insert(s("tblPayments"), {{s("ResID"), resId}, {s("Total"), 10.0}});
        Recordset p = db.Open(s("SELECT * FROM tblPayments WHERE ID = :id"), {{s(":id"), pay}});
        QCOMPARE(p.Long(s("ForRentID")), 0);
        QCOMPARE(p.Long(s("BonID")), 0);

        const qint64 group = db.Insert(s("tblConnectIDs"), {});
        QVERIFY(group > 0);
        QCOMPARE(count(db, s("SELECT Dummy FROM tblConnectIDs WHERE ConnectID = :id"), {{s(":id"), group}}), qint64(0));
    }

    // Keys the program relies on to refuse or skip a second row.
    void uniqueKeysRefuseSecondRows_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("parameter key ignores case")
            << s("INSERT INTO tblParams (paramName, paramValue) VALUES ('BACKUP_TIME', '1')")
            << s("INSERT INTO tblParams (paramName, paramValue) VALUES ('backup_time', '2')");
        QTest::newRow("one price per stay and day")
            << s("INSERT INTO tblDayPrice (RentID, [Day], Price) VALUES (7, '2026-12-01 00:00:00', 1)")
            << s("INSERT INTO tblDayPrice (RentID, [Day], Price) VALUES (7, '2026-12-01 00:00:00', 2)");
        QTest::newRow("a number once in its pool")
            << s("INSERT INTO rnumber ([Number]) VALUES (5)") << s("INSERT INTO rnumber ([Number]) VALUES (5)");
        QTest::newRow("word code ignores case")
            << s("INSERT INTO tblDictionary (Code, [Text]) VALUES ('NL_KOOI_1', 'Kooi 1')")
            << s("INSERT INTO tblDictionary (Code, [Text]) VALUES ('nl_kooi_1', 'Kooi 1')");
        QTest::newRow("user name ignores case")
            << s("INSERT INTO tblUsers (Name, LoginName) VALUES ('Anna', 'AN')")
            << s("INSERT INTO tblUsers (Name, LoginName) VALUES ('ANNA', 'AB')");
        QTest::newRow("a right granted once") << s("INSERT INTO tblUserRights (UserID, RightID) VALUES (1, 4)")
                                              << s("INSERT INTO tblUserRights (UserID, RightID) VALUES (1, 4)");
        QTest::newRow("one memo per date") << s("INSERT INTO tblDateMemo (Datum, [Memo]) VALUES ('2026-12-24 00:00:00', 'a')")
                                           << s("INSERT INTO tblDateMemo (Datum, [Memo]) VALUES ('2026-12-24 00:00:00', 'b')");
        QTest::newRow("one mark per day and type")
            << s("INSERT INTO tblWebCheckDates (CheckDate, TypeID) VALUES ('2026-12-24 00:00:00', 2)")
            << s("INSERT INTO tblWebCheckDates (CheckDate, TypeID) VALUES ('2026-12-24 00:00:00', 2)");
    }
    void uniqueKeysRefuseSecondRows()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        TestEnv env;
        QCOMPARE(failsWith(env.db(), first), 0);
        QCOMPARE(failsWith(env.db(), second), DbErr::DuplicateKey);
    }

    // An older database keeps the update rows it has: making up a missing table or field must not
    // mark an update it never ran as done.
    void olderDatabaseKeepsItsUpdateRows()
    {
        TestEnv env;
        Database& db = env.db();
        db.Execute(s("DELETE FROM dbUpdate WHERE id = '200907.A'"));
        Schema::Ensure(db);
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM dbUpdate WHERE id = '200907.A'")), qint64(0));
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM dbUpdate WHERE id = '200808.B'")), qint64(1));

        db.Execute(s("DROP TABLE dbUpdate"));
        QVERIFY(!mDbUpdate::IsNewDatabase(db));  // tblParams is there
        Schema::Ensure(db);
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM dbUpdate")), qint64(0));
    }

    // A database from before the change log gets its table and triggers at start-up, and its
    // reservations and customers are noted from then on.
    void olderDatabaseGetsTheChangeLog()
    {
        TestEnv env;
        Database& db = env.db();
        dropChangeTriggers(db);
        db.Execute(s("DROP TABLE tblChangeLog"));
        const qint64 res = db.Insert(s("tblReservations"), {{s("ResState"), s("R")}});
        Schema::Ensure(db);
        db.Execute(s("UPDATE tblReservations SET ResState = 'O' WHERE ID = :i"), {{s(":i"), res}});
        const qint64 cust = db.Insert(s("tblCustomers"), {{s("LastName"), s("Peeters")}});
        QCOMPARE(notes(db, "tblReservations", res), qint64(1));
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblChangeLog WHERE TableName = 'tblCustomers' AND RowID = :i"), {{s(":i"), cust}}), qint64(1));
        // Made once: a second start adds no second trigger.
        Schema::Ensure(db);
        db.Execute(s("UPDATE tblReservations SET ResState = 'I' WHERE ID = :i"), {{s(":i"), res}});
        QCOMPARE(notes(db, "tblReservations", res), qint64(2));
    }

    // A database whose triggers an earlier version made, noting fewer fields of the reservations,
    // gets the triggers of this version in their place: a changed discount is noted, and a changed
    // state once, not once per trigger.
    void earlierChangeTriggersAreReplaced()
    {
        TestEnv env;
        Database& db = env.db();
        dropChangeTriggers(db);
        const QString earlier = s("trg_log_tblreservations");
        db.Dialect().EnsureChangeTriggers(db, earlier, earlier, s("tblReservations"), {s("ResState"), s("CustID"), s("RegistrationType")}, s("ID"));
        const qint64 res = db.Insert(s("tblReservations"), {{s("ResState"), s("R")}});
        db.Execute(s("UPDATE tblReservations SET Discount = 5 WHERE ID = :i"), {{s(":i"), res}});
        QCOMPARE(notes(db, "tblReservations", res), qint64(1));  // the insert only

        Schema::Ensure(db);
        db.Execute(s("UPDATE tblReservations SET Discount = 10 WHERE ID = :i"), {{s(":i"), res}});
        QCOMPARE(notes(db, "tblReservations", res), qint64(2));
        db.Execute(s("UPDATE tblReservations SET ResState = 'I' WHERE ID = :i"), {{s(":i"), res}});
        QCOMPARE(notes(db, "tblReservations", res), qint64(3));
        QCOMPARE(changeTriggers(db).filter(earlier + s("@")).size(), 0);
    }

    void updateIdsAndRequiredFieldsAreStrict()
    {
        TestEnv env;
        Database& db = env.db();
        // Update ids are compared exactly.
        QCOMPARE(failsWith(db, s("INSERT INTO dbUpdate (id, state) VALUES ('200703.g', 'ok')")), 0);
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM dbUpdate WHERE id = '200703.G'")), qint64(1));
        // A memo needs its text.
        QVERIFY(failsWith(db, s("INSERT INTO tblDateMemo (Datum) VALUES ('2026-12-25 00:00:00')")) != 0);
    }

    // Day prices and rights go with the stay or user they belong to; nothing else is touched.
    void dependentRowsGoWithTheirOwner()
    {
        TestEnv env;
        Database& db = env.db();
        const qint64 gone = addStay(db, 1);
        const qint64 kept = addStay(db, 1);
        for (const qint64 rent : {gone, kept}) {
            addDayPrice(db, rent, QDate(2026, 12, 1));
            addDayPrice(db, rent, QDate(2026, 12, 2));
        }
        {
            TransGuard tx(db);
            db.Execute(s("DELETE FROM tblRents WHERE ID = :id"), {{s(":id"), gone}});
            tx.Commit();
        }
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :id"), {{s(":id"), gone}}), qint64(0));
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :id"), {{s(":id"), kept}}), qint64(2));

        // A rolled-back delete keeps the day prices too.
        {
            TransGuard tx(db);
            db.Execute(s("DELETE FROM tblRents WHERE ID = :id"), {{s(":id"), kept}});
        }
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :id"), {{s(":id"), kept}}), qint64(2));

        const qint64 user = db.Insert(s("tblUsers"), {{s("Name"), s("Anna")}, {s("LoginName"), s("AN")}});
        db.Insert(s("tblUserRights"), {{s("UserID"), user}, {s("RightID"), 1}});
        db.Insert(s("tblUserRights"), {{s("UserID"), user + 1}, {s("RightID"), 1}});
        db.Execute(s("DELETE FROM tblUsers WHERE ID = :id"), {{s(":id"), user}});
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblUserRights")), qint64(1));
    }

    // A relation declared before its parent table still works once both exist, also when the
    // parent is added to a database that already has the child.
    void relationWaitsForItsParent()
    {
        TestEnv env(false);
        Database& db = env.db();
        Schema::Declare(TableBuilder(s("tblLines"), s("test")).Long(s("OrderID")).GoesWith(s("OrderID"), s("tblOrders")));
        Schema::Ensure(db);
        Schema::Declare(TableBuilder(s("tblOrders"), s("test")).Id());
        Schema::Ensure(db);
        Schema::Ensure(db);  // a second start changes nothing
        const qint64 order = db.Insert(s("tblOrders"), {});
        db.Insert(s("tblLines"), {{s("OrderID"), order}});
        db.Insert(s("tblLines"), {{s("OrderID"), 0}});  // 0 means none and is accepted
        db.Execute(s("DELETE FROM tblOrders"));
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblLines")), qint64(1));
    }

    // A table that cannot be made (a field named twice) stops the check with the engine's own
    // words, however many tables are made together.
    void tableThatCannotBeMadeIsReported()
    {
        TestEnv env(false);
        Database& db = env.db();
        Schema::Declare(TableBuilder(s("tblFirst"), s("test")).Id().Text(s("Code")));
        Schema::Declare(TableBuilder(s("tblBroken"), s("test")).Id().Text(s("Twice")).Text(s("Twice")));
        Schema::Declare(TableBuilder(s("tblLast"), s("test")).Id());
        try {
            Schema::Ensure(db);
            QFAIL("the broken table passed unseen");
        } catch (const DbError& e) {
            QVERIFY2(e.description.contains(s("twice"), Qt::CaseInsensitive), qPrintable(e.description));
        }
        QVERIFY(!db.TableExists(s("tblBroken")));
    }

    // A first row that a row of the desk refuses (its name under another code) is left out and
    // noted in the log; the table stays as the desk made it and the start goes on.
    void firstRowRefusedByTheDesksRowsIsLeft()
    {
        TestEnv env(false);
        Database& db = env.db();
        const auto declare = [] {
            Schema::Declare(TableBuilder(s("tblKinds"), s("test"))
                                .Id()
                                .Text(s("Code"))
                                .TextCi(s("Name"))
                                .Unique({s("Name")})
                                .MatchOn({s("Code")})
                                .Row({{s("Code"), s("XX")}, {s("Name"), s("UNKNOWN")}})
                                .Row({{s("Code"), s("YY")}, {s("Name"), s("OTHER")}}));
        };
        declare();
        Schema::Ensure(db);
        db.Execute(s("UPDATE tblKinds SET Code = 'ZZ' WHERE Code = 'XX'"));
        db.Execute(s("DELETE FROM tblKinds WHERE Code = 'YY'"));
        try {
            Schema::Ensure(db);
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.description));
        }
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblKinds WHERE Code = 'ZZ' AND Name = 'UNKNOWN'")), qint64(1));
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblKinds WHERE Code = 'YY'")), qint64(1));  // the one it could write
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblKinds")), qint64(2));
        QFile log(QDir(env.dataPath()).filePath(s("err_app.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(s("tblKinds: de rij (Code=XX, Name=UNKNOWN) werd niet toegevoegd")));
    }

    // A start on a whole server database asks nothing of a table another desk is writing in: no
    // index is made again, also not one whose long name the server keeps cut short, so the start
    // waits for no lock. (SQLite has one writer at a time: a start waits for it in any case.)
    void startWhileAnotherDeskWritesWaitsForNothing()
    {
        if (!TestDb::WantsPostgres())
            QSKIP("one writer at a time on SQLite");
        TestEnv env(false);
        Database& db = env.db();
        Schema::Declare(TableBuilder(s("tblBusy"), s("test"))
                            .Id()
                            .Long(s("FirstRatherLongFieldName"))
                            .Long(s("SecondRatherLongFieldName"))
                            .Long(s("ThirdRatherLongFieldName"))
                            .Index({s("FirstRatherLongFieldName"), s("SecondRatherLongFieldName"), s("ThirdRatherLongFieldName")}, true));
        QVERIFY(Schema::Find(s("tblBusy"))->indexes.front().name.size() > 63);
        Schema::Ensure(db);

        std::unique_ptr<Database> other = env.OpenAnother();
        TransGuard busy(*other, true);
        other->Insert(s("tblBusy"), {{s("FirstRatherLongFieldName"), 1}, {s("SecondRatherLongFieldName"), 2}, {s("ThirdRatherLongFieldName"), 3}});
        Schema::Ensure(db);
        QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join(QLatin1Char('\n'))));
        busy.Commit();
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblBusy")), qint64(1));
        // The index still refuses a second row with the same values.
        QVERIFY(failsWith(db, s("INSERT INTO tblBusy (FirstRatherLongFieldName, SecondRatherLongFieldName, ThirdRatherLongFieldName) VALUES (1, 2, 3)")) != 0);
    }

    // An older database lacking tables and fields gets them and keeps every row; first rows are
    // added only where missing.
    void openingAnOlderDatabaseAddsWhatIsMissing()
    {
        TestEnv env(false);
        Database& db = env.db();
        db.Execute(s("CREATE TABLE tblRents (ID INTEGER PRIMARY KEY, ResID INTEGER, ItemID INTEGER, DateFrom TEXT, DateTo TEXT)"));
        db.Execute(s("INSERT INTO tblRents (ID, ResID, ItemID, DateFrom, DateTo) VALUES (4, 9, 3, '2026-12-01 12:00:00', '2026-12-03 00:00:00')"));
        db.Execute(s("CREATE TABLE tblLanguage (ID INTEGER, Code TEXT)"));
        db.Execute(s("INSERT INTO tblLanguage (ID, Code) VALUES (1, 'NL')"));
        db.Execute(s("INSERT INTO tblLanguage (ID, Code) VALUES (2, 'FR')"));
        db.Execute(s("CREATE TABLE dbUpdate (id TEXT PRIMARY KEY, state TEXT)"));
        db.Execute(s("INSERT INTO dbUpdate (id, state) VALUES ('params', '1.1.14')"));
        // A table of numbers that has some of them: the others are added, none twice.
        db.Execute(s("CREATE TABLE tblGetallen (nummer INTEGER)"));
        db.Execute(s("INSERT INTO tblGetallen (nummer) VALUES (0)"));
        db.Execute(s("INSERT INTO tblGetallen (nummer) VALUES (7)"));
        // Customers from before the search indexes.
        db.Execute(s("CREATE TABLE tblCustomers (ID INTEGER PRIMARY KEY, LastName TEXT, FirstName TEXT, Street TEXT, Place TEXT)"));
        db.Execute(s("INSERT INTO tblCustomers (ID, LastName, Place) VALUES (1, 'ÖZTÜRK', '9000 Gent')"));
        db.Execute(s("INSERT INTO tblCustomers (ID, LastName, Place) VALUES (2, 'OZ', 'gentbrugge')"));

        DeclareAllSchemas();
        Schema::Ensure(db);
        Schema::Ensure(db);

        Recordset rent = db.Open(s("SELECT * FROM tblRents"));
        QCOMPARE(rent.RecordCount(), 1);
        QCOMPARE(rent.Long(s("ItemID")), 3);
        QCOMPARE(rent.Date(s("DateFrom")), QDateTime(QDate(2026, 12, 1), QTime(12, 0)));
        QCOMPARE(rent.Long(s("Props")), 0);  // added with its default
        QCOMPARE(rent.Long(s("ChildBed")), 0);
        QVERIFY(rent.IsNull(s("BookingID")));
        // A channel booking's stays are found by their link through an index, on an older
        // database as well.
        QVERIFY(db.Dialect().IndexExists(db, s("tblRents"), s("ix_tblrents_bookingid")));

        QVERIFY(db.FieldNames(s("tblLanguage")).contains(s("Name"), Qt::CaseInsensitive));
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblLanguage")), qint64(2));  // the hotel's own languages: NL and FR kept, nothing added
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM dbUpdate WHERE id = 'params'")), qint64(1));
        QCOMPARE(count(db, s("SELECT COUNT(*) FROM tblGetallen")), qint64(core::kNumbersSeeded + 1));
        QCOMPARE(count(db, s("SELECT COUNT(DISTINCT nummer) FROM tblGetallen")), qint64(core::kNumbersSeeded + 1));
        QCOMPARE(count(db, s("SELECT MAX(nummer) FROM tblGetallen")), qint64(core::kNumbersSeeded));
        for (const SchemaTable& t : Schema::Tables())
            QVERIFY2(t.temporary || db.TableExists(t.name), qPrintable(t.name));

        // The search indexes are made over the rows already there and find them from any case.
        for (const char* index : {"ix_tblcustomers_lastname_ci", "ix_tblcustomers_place_ci"})
            QVERIFY2(db.Dialect().IndexExists(db, s("tblCustomers"), s(index)), index);
        auto found = [&](const QString& field, const QString& pattern) {
            return count(db, s("SELECT SUM(ID) FROM tblCustomers WHERE ") + db.CiPrefixLike(field, s(":p")), {{s(":p"), pattern}});
        };
        QCOMPARE(found(s("LastName"), s("öz%")), qint64(1));
        QCOMPARE(found(s("LastName"), s("OZ%")), qint64(2));
        QCOMPARE(found(s("LastName"), s("%z%")), qint64(3));
        QCOMPARE(found(s("Place"), s("GENT%")), qint64(2));
        QCOMPARE(found(s("Place"), s("9000 g%")), qint64(1));
    }
};

QTEST_MAIN(SchemaTest)
#include "Schema_test.moc"
