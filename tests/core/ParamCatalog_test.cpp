/*
 * Checks the run that writes the parameter catalogue into a database, together with the fill of
 * the numbers table. Each test declares only the tables the run touches, makes them with
 * `Schema::Ensure` and calls `mDbUpdate::RunParamCatalog` or `FillGetallenGaps`. After a fresh
 * run, every catalogue entry has a description row and a value row holding its default. There are
 * also the fixed rights and a `params` row in `dbUpdate` stamped with the app version. On a
 * database that already has rows, existing values stay and obsolete description rows are removed.
 * The numbers table is filled so that it holds each number from 0 up to its highest once.
 */
#include "core/app/GlobalMain.h"
#include "core/settings/ParamCatalog.h"
#include "core/db/Schema.h"
#include "tests/support/TestDb.h"

namespace {
// Declares the minimal tables; `Schema::Ensure` must run after this for them to exist.
void declareTables()
{
    // The parameter name is a case-insensitive key, so a name can have only one value row whatever
    // its case.
    Schema::Declare(TableBuilder(QStringLiteral("tblParams"), QStringLiteral("core"))
                        .TextCi(QStringLiteral("paramName"))
                        .Text(QStringLiteral("paramValue"))
                        .Text(QStringLiteral("paramDescription"))
                        .Key({QStringLiteral("paramName")}));
    // Keyed by ID and unique on the text, the pair the second test relies on: a row under a known
    // ID can take a catalogue key but cannot share one with another ID.
    Schema::Declare(TableBuilder(QStringLiteral("tblHotelParams"), QStringLiteral("core"))
                        .Long(QStringLiteral("HotelParamsID"))
                        .TextCi(QStringLiteral("HotelParamText"))
                        .Text(QStringLiteral("HotelParamPrompt"))
                        .Long(QStringLiteral("HotelParamType"))
                        .Memo(QStringLiteral("HotelParamInfo"))
                        .Long(QStringLiteral("HotelParamDependency"), 0)
                        .Text(QStringLiteral("Category"))
                        .Key({QStringLiteral("HotelParamsID")})
                        .Unique({QStringLiteral("HotelParamText")}));
    Schema::Declare(TableBuilder(QStringLiteral("tblRights"), QStringLiteral("core"))
                        .Long(QStringLiteral("RightID"))
                        .Text(QStringLiteral("RightDescription"))
                        .TextCi(QStringLiteral("RightCode"))
                        .Long(QStringLiteral("Sequence"))
                        .Key({QStringLiteral("RightID")}));
    Schema::Declare(TableBuilder(QStringLiteral("tblGetallen"), QStringLiteral("core")).Long(QStringLiteral("nummer")).Key({QStringLiteral("nummer")}));
    // Holds one state per update id; the catalogue run stamps the app version under the id
    // `params`.
    Schema::Declare(TableBuilder(QStringLiteral("dbUpdate"), QStringLiteral("core")).Text(QStringLiteral("id")).Text(QStringLiteral("state")).Key({QStringLiteral("id")}));
}

// Returns the first column of the first row as text.
QString value(Database& db, const QString& sql, const Params& p = {}) { return db.Scalar(sql, p).toString(); }
}

class ParamCatalogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void freshRunWritesCatalogueDefaultsRightsAndVersion()
    {
        TestEnv env(false);
        declareTables();
        Schema::Ensure(env.db());
        mDbUpdate::RunParamCatalog(env.db());
        Database& db = env.db();

        // The catalogue has 50 entries, and the run writes exactly one description row and one
        // value row for each.
        QCOMPARE(ParamCatalog::Entries().size(), size_t(50));
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblHotelParams")).toInt(), 50);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblParams")).toInt(), 50);
        // Each entry must keep its own ID and get its default value, looked up by key.
        for (const HotelParamEntry& e : ParamCatalog::Entries()) {
            const Params key = {{QStringLiteral(":k"), QString::fromLatin1(e.key)}};
            QCOMPARE(db.Scalar(QStringLiteral("SELECT HotelParamsID FROM tblHotelParams WHERE HotelParamText = :k"), key).toInt(), e.id);
            QCOMPARE(value(db, QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = :k"), key), QString::fromUtf8(e.defaultValue));
        }
        Recordset info = db.Open(QStringLiteral("SELECT * FROM tblHotelParams WHERE HotelParamsID = 7"));
        QCOMPARE(info.Text(QStringLiteral("Category")), QStringLiteral("Algemeen"));
        QCOMPARE(info.Long(QStringLiteral("HotelParamType")), 1);
        // The memo text must keep its CRLF line breaks and its accented letters.
        QCOMPARE(info.Text(QStringLiteral("HotelParamInfo")),
                 QStringLiteral("Weergeven op het reservatierooster van een reservatie\r\nJa   : in één blok over de volledige periode\r\nNeen : individuele cellen"));
        // Checks that a non-ASCII prompt such as the euro sign is stored and read back unchanged.
        QCOMPARE(value(db, QStringLiteral("SELECT HotelParamPrompt FROM tblHotelParams WHERE HotelParamsID = 81")),
                 QStringLiteral("Kooiprijs € 0.00 toegestaan"));

        Recordset rights = db.Open(QStringLiteral("SELECT * FROM tblRights ORDER BY RightID"));
        // Read in ID order, the rights must match `RightCodes()` one for one.
        QCOMPARE(rights.RecordCount(), 19);
        QStringList codes;
        for (; !rights.IsEOF(); rights.MoveNext())
            codes << rights.Text(QStringLiteral("RightCode"));
        QCOMPARE(codes, ParamCatalog::RightCodes());
        QCOMPARE(codes.value(15), QStringLiteral("ACCOUNTINGEXPORT"));
        QCOMPARE(value(db, QStringLiteral("SELECT RightDescription FROM tblRights WHERE RightID = 12")), QStringLiteral("Aanmaken / Wijzigen Firma's"));
        QCOMPARE(value(db, QStringLiteral("SELECT RightDescription FROM tblRights WHERE RightID = 19")), QStringLiteral("Wijzigen Datum-Memo's"));
        // Sequence is stored apart from the ID: right 11 sorts as 14.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT Sequence FROM tblRights WHERE RightID = 11")).toInt(), 14);
        QCOMPARE(value(db, QStringLiteral("SELECT state FROM dbUpdate WHERE id = 'params'")), AppVersion::Text());
        // The run must log no messages.
        QVERIFY(env.Messages().isEmpty());
    }

    void existingValuesSurviveAndOldRowsGo_data()
    {
        // A check-in left as `YES` must come out as `14:30`, while a value that is already a time
        // stays.
        QTest::addColumn<QString>("checkIn");
        QTest::addColumn<QString>("expected");
        QTest::newRow("yes/no left over") << "YES"
                                          << "14:30";
        QTest::newRow("a time stays") << "15:00"
                                      << "15:00";
    }
    void existingValuesSurviveAndOldRowsGo()
    {
        QFETCH(QString, checkIn);
        QFETCH(QString, expected);
        TestEnv env(false);
        declareTables();
        Database& db = env.db();
        Schema::Ensure(db);
        // `ADVANCE` and `CHECK_IN` are catalogue keys with values already set; `OLD_KEY` is not in
        // the catalogue.
        db.Execute(QStringLiteral("INSERT INTO tblParams (paramName, paramValue) VALUES ('ADVANCE', '30'), ('CHECK_IN', :c), ('OLD_KEY', 'x')"),
                   {{QStringLiteral(":c"), checkIn}});
        // ID 16 holds a key outside the catalogue and must go; ID 9 must get the catalogue key for
        // that ID in place of its old text.
        db.Execute(QStringLiteral("INSERT INTO tblHotelParams (HotelParamsID, HotelParamText) VALUES (16, 'OLD_KEY'), (9, 'SOMETHING_ELSE')"));
        // A hand-made right whose description the run must overwrite with the catalogue text.
        db.Execute(QStringLiteral("INSERT INTO tblRights (RightID, RightDescription, RightCode, Sequence) VALUES (1, 'hand made', 'PRICES', 1)"));
        // An older version stamp that the run must replace.
        db.Execute(QStringLiteral("INSERT INTO dbUpdate (id, state) VALUES ('params', '0.9.1')"));

        mDbUpdate::RunParamCatalog(db);

        QCOMPARE(value(db, QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = 'ADVANCE'")), QStringLiteral("30"));
        QCOMPARE(value(db, QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = 'CHECK_IN'")), expected);
        // A value row whose key is not in the catalogue is kept; only description rows go.
        QCOMPARE(value(db, QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = 'OLD_KEY'")), QStringLiteral("x"));
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblHotelParams WHERE HotelParamsID = 16")).toInt(), 0);
        QCOMPARE(value(db, QStringLiteral("SELECT HotelParamText FROM tblHotelParams WHERE HotelParamsID = 9")), QStringLiteral("LAUNDRY_REFRESH_DAYS"));
        // After the clean-up and the inserts there are again exactly 50 description rows.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblHotelParams")).toInt(), 50);
        QCOMPARE(value(db, QStringLiteral("SELECT RightDescription FROM tblRights WHERE RightID = 1")), QStringLiteral("Wijzigen Prijzen/Kamers"));
        QCOMPARE(value(db, QStringLiteral("SELECT state FROM dbUpdate WHERE id = 'params'")), AppVersion::Text());
        QVERIFY(env.Messages().isEmpty());
    }

    void getallenGapsAreFilled_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<int>("highest");
        // With {0, 1, 2, 7}, the numbers 3 to 6 are added, giving 8 rows.
        QTest::newRow("gap in the middle") << QList<int>{0, 1, 2, 7} << 7;
        // With only 5, the numbers 0 to 4 are added, giving 6 rows.
        QTest::newRow("only a high number") << QList<int>{5} << 5;
        // An empty table gets nothing; `highest` is -1 so the expected count is 0.
        QTest::newRow("empty stays empty") << QList<int>{} << -1;
    }
    void getallenGapsAreFilled()
    {
        QFETCH(QList<int>, before);
        QFETCH(int, highest);
        TestEnv env(false);
        declareTables();
        Database& db = env.db();
        Schema::Ensure(db);
        for (int n : before)
            db.Execute(QStringLiteral("INSERT INTO tblGetallen (nummer) VALUES (:n)"), {{QStringLiteral(":n"), n}});
        mDbUpdate::FillGetallenGaps(db);
        // A count of `highest + 1`, together with a minimum of 0 and a maximum of `highest`, means
        // each number in between is there once.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblGetallen")).toInt(), highest + 1);
        // Skipped for the empty table, where MIN and MAX have no value.
        if (highest >= 0) {
            QCOMPARE(db.Scalar(QStringLiteral("SELECT MIN(nummer) FROM tblGetallen")).toInt(), 0);
            QCOMPARE(db.Scalar(QStringLiteral("SELECT MAX(nummer) FROM tblGetallen")).toInt(), highest);
        }
    }
};

QTEST_MAIN(ParamCatalogTest)
#include "ParamCatalog_test.moc"
