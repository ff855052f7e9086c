/*
 * Checks the database the tests start from: the seed rows for VAT codes and number pools, that
 * running Schema::Ensure again neither duplicates them nor undoes a user's edit, the column
 * defaults that new rows get, and which unique keys refuse a second row. Every test builds its own
 * TestEnv, so each case starts from a freshly prepared database. The data-driven uniqueKeys cases
 * insert an optional first row, then a second one, and compare the error number caught from
 * DbError with DuplicateKey or 0.
 */
#include "core/Database.h"
#include "core/Schema.h"
#include "tests/support/TestDb.h"

namespace {
// Reads the single value of a scalar query as an int. It serves both COUNT(*) and plain column
// reads, and a NULL or invalid result reads as 0 through QVariant::toInt.
int count(Database& db, const QString& sql, const Params& p = {})
{
    return db.Scalar(sql, p).toInt();
}
}

class SchemaTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void firstRowsAreWrittenOnceAndKeepUserChanges()
    {
        TestEnv env;
        Database& db = env.db();
        // The seed has already run when the environment is built: six VAT rows, code A at 21, and
        // six number pools, exactly one of them PFNUMER.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM tblBTW"), 6);
        QCOMPARE(count(db, "SELECT BTWTarief FROM tblBTW WHERE BTWCode = 'A'"), 21);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM tblNumbers"), 6);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM tblNumbers WHERE TableName = 'PFNUMER'"), 1);

        // A second start neither duplicates the rows nor undoes the hotel's own rates.
        db.Execute("UPDATE tblBTW SET BTWTarief = 20 WHERE BTWCode = 'A'");
        // After F is deleted, the count is six again once Ensure runs, so Ensure writes a missing
        // seed row back while leaving A's edited rate at 20.
        db.Execute("DELETE FROM tblBTW WHERE BTWCode = 'F'");
        Schema::Ensure(db);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM tblBTW"), 6);
        QCOMPARE(count(db, "SELECT BTWTarief FROM tblBTW WHERE BTWCode = 'A'"), 20);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM tblNumbers"), 6);
    }

    void newRowsGetTheDefaultsTheCodeReliesOn()
    {
        TestEnv env;
        Database& db = env.db();
        // Only the number and the value are given, so the active, used and used-date values read
        // back come from the column defaults.
        const qint64 cb = db.Insert("tblCadeaubons", {{"CBNbr", 1}, {"CBValue", 50.0}});
        Recordset v = db.Open("SELECT CBActive, CBUsed, CBUsedDate FROM tblCadeaubons WHERE CBID = :id", {{":id", cb}});
        QVERIFY(v.Bool("CBActive"));
        QVERIFY(!v.Bool("CBUsed"));
        QVERIFY(v.IsNull("CBUsedDate"));

        const qint64 kassa = db.Insert("tblFacturatie", {{"Naam", "KASSA"}});
        QCOMPARE(count(db, "SELECT Active FROM tblFacturatie WHERE FactID = :id", {{":id", kassa}}), 1);
        // The lowercase query finds the row stored as KASSA, so comparisons on Naam ignore case.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM tblFacturatie WHERE Naam = 'kassa'"), 1);

        db.Insert("tblXmlFiles", {{"FileName", "SD_1.xml"}});
        // A new booking file starts in State 0.
        QCOMPARE(count(db, "SELECT State FROM tblXmlFiles WHERE FileName = 'SD_1.xml'"), 0);

        const qint64 bill = db.Insert("tblInvoices", {{"InvoiceNbr", 7}, {"IFactID", kassa}});
        Recordset b = db.Open("SELECT IFactNo, AccountTimeStamp FROM tblInvoices WHERE InvoiceID = :id", {{":id", bill}});
        QVERIFY(b.IsNull("IFactNo"));
        QVERIFY(b.IsNull("AccountTimeStamp"));

        // Every column except FreeText is left to its default, and the newest row is read back by
        // the highest LayoutID.
        db.Insert("tblInvoiceLayout", {{"FreeText", QVariant()}});
        Recordset l = db.Open("SELECT * FROM tblInvoiceLayout ORDER BY LayoutID DESC LIMIT 1");
        // The layout window maps its fields to the columns by position.
        QCOMPARE(l.FieldName(1).toUpper(), QStringLiteral("T0"));
        // Column positions 1 and 13 must be T0 and checks, compared without regard to case; moving
        // a column would break the window's mapping by position.
        QCOMPARE(l.FieldName(13).toLower(), QStringLiteral("checks"));
        // The t3 and checks defaults are compared as exact stored values.
        QCOMPARE(l.Dbl("t3"), 9.7);
        QCOMPARE(l.Value("checks").toInt(), 511);
    }

    void uniqueKeys_data()
    {
        // An empty first row means the seeded rows already hold the key: code A in tblBTW and, for
        // the lowercase 'inumber', one of the seeded pools.
        QTest::addColumn<QString>("table");
        QTest::addColumn<Params>("first");
        QTest::addColumn<Params>("second");
        QTest::addColumn<bool>("refused");
        QTest::newRow("staff name, other case") << "tblChambermaid" << Params{{"Chambermaid", "nieuw kamermeisje"}}
                                                << Params{{"Chambermaid", "Nieuw Kamermeisje"}} << true;
        QTest::newRow("booking file") << "tblXmlFiles" << Params{{"FileName", "HNL_9.xml"}}
                                      << Params{{"FileName", "HNL_9.xml"}, {"State", 2}} << true;
        QTest::newRow("channel rate") << "tblWEBRatesTypes" << Params{{"Provider", "Stardekk"}, {"RateID", 5}}
                                      << Params{{"Provider", "Stardekk"}, {"RateID", 5}, {"RateName", "x"}} << true;
        // The key is provider plus rate id together, so the same rate id under a different
        // provider is accepted.
        QTest::newRow("same rate id, other provider") << "tblWEBRatesTypes" << Params{{"Provider", "Stardekk"}, {"RateID", 5}}
                                                      << Params{{"Provider", "Booking"}, {"RateID", 5}} << false;
        QTest::newRow("VAT code") << "tblBTW" << Params{} << Params{{"BTWCode", "A"}, {"BTWTarief", 6}} << true;
        QTest::newRow("pool listed twice") << "tblNumbers" << Params{} << Params{{"TableName", "inumber"}} << true;
        // Address names are not unique, not even when they differ only in case.
        QTest::newRow("address names may repeat") << "tblFacturatie" << Params{{"Naam", "KASSA"}}
                                                  << Params{{"Naam", "Kassa"}} << false;
    }

    void uniqueKeys()
    {
        QFETCH(QString, table);
        QFETCH(Params, first);
        QFETCH(Params, second);
        QFETCH(bool, refused);
        TestEnv env;
        if (!first.isEmpty())
            env.db().Insert(table, first);
        // It starts at 0, so an accepted second insert is compared with the 0 expected for cases
        // that are not refused.
        int error = 0;
        try {
            env.db().Insert(table, second);
        } catch (const DbError& e) {
            error = e.number;
        }
        QCOMPARE(error, refused ? DbErr::DuplicateKey : 0);
    }
};

QTEST_MAIN(SchemaTest)
#include "Schema_test.moc"
