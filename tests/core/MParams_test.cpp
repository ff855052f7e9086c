/*
 * Tests the parameter cache loaded from tblParams. They cover the derived globals that loading
 * sets, how lookups and writes treat key spelling, and whether the cache matches the table after
 * each change. They also cover the NIS letter pattern, where the logo may be loaded from, and how
 * the company number, phone and fax texts get their prefixes. Each test declares tblParams through
 * declareParams, calls MParams::LoadParams, and compares cacheRows with tableRows.
 */
#include "core/settings/GlobalCompany.h"
#include "core/app/Globals.h"
#include "core/settings/MParams.h"
#include "core/db/Schema.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QImage>

namespace {
const QString kEuro = QStringLiteral("€");
QString nbsp() { return QString(QChar(0x00A0)); }

// Declares tblParams keyed on a case-insensitive paramName, creates it with Schema::Ensure and
// inserts the given rows; a null QVariant stores a row with no value.
void declareParams(Database& db, const QList<QPair<QString, QVariant>>& rows)
{
    Schema::Declare(TableBuilder(QStringLiteral("tblParams"), QStringLiteral("core"))
                        .TextCi(QStringLiteral("paramName"))
                        .Text(QStringLiteral("paramValue"))
                        .Text(QStringLiteral("paramDescription"))
                        .Key({QStringLiteral("paramName")}));
    Schema::Ensure(db);
    for (const auto& [name, value] : rows)
        db.Execute(QStringLiteral("INSERT INTO tblParams (paramName, paramValue) VALUES (:n, :v)"),
                   {{QStringLiteral(":n"), name}, {QStringLiteral(":v"), value}});
}

// Reads every row of tblParams into a name-to-value map, the table side of the checks that the
// cache equals the table.
QMap<QString, QString> tableRows(Database& db)
{
    QMap<QString, QString> out;
    Recordset rs = db.Open(QStringLiteral("SELECT paramName, paramValue FROM tblParams"));
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        out.insert(rs.Text(QStringLiteral("paramName")), rs.Text(QStringLiteral("paramValue")));
    return out;
}

// Builds the same map from the in-memory gParams cache.
QMap<QString, QString> cacheRows()
{
    QMap<QString, QString> out;
    for (const clsParam& p : gParams)
        out.insert(p.Key, p.Value);
    return out;
}
}

class MParamsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void loadFillsCacheAndDerivedGlobals()
    {
        TestEnv env(false);
        declareParams(env.db(), {{QStringLiteral("SLIP_PRINTER"), QStringLiteral("YES")},
                                 {QStringLiteral("CAPITALS"), QStringLiteral("yes")},
                                 {QStringLiteral("NIS_REPORTS"), QStringLiteral("abg")},
                                 {QStringLiteral("BACKUP_TIME"), QStringLiteral("22:00")},
                                 {QStringLiteral("EMPTY_ONE"), QVariant()}});
        MParams::LoadParams();
        QVERIFY(gSlipPrinter);
        QVERIFY(!gCapitals);  // only "YES" itself means yes
        // Letters are upper-cased and G is dropped: "abg" leaves A and B, so the pattern is
        // "[AB]".
        QCOMPARE(gNisReportStates, QStringLiteral("[AB]"));
        QCOMPARE(MParams::GetParam(QStringLiteral("BACKUP_TIME")), QStringLiteral("22:00"));
        QCOMPARE(MParams::GetParam(QStringLiteral("backup_time")), QString());  // the cache compares exactly
        QCOMPARE(MParams::GetParam(QStringLiteral("NOT_THERE")), QString());
        // A parameter stored with no value reads back as an empty string, the same as a key that
        // is not there.
        QCOMPARE(MParams::GetParam(QStringLiteral("EMPTY_ONE")), QString());
        QString into = QStringLiteral("old");
        // GetParamInto clears the target for an unknown key instead of leaving "old" in it.
        MParams::GetParamInto(into, QStringLiteral("NOT_THERE"));
        QCOMPARE(into, QString());
        // A missing currency symbol is stored as the euro.
        QCOMPARE(tableRows(env.db()).value(QStringLiteral("VALUTA_SYMBOL")), kEuro);
        // The stored format uses a non-breaking space and a pattern with a dot, while
        // FormatCurrency prints with the Dutch decimal comma.
        QCOMPARE(gCurrencyFormat, kEuro + nbsp() + QStringLiteral("0.00"));
        QCOMPARE(MParams::FormatCurrency(12.5), kEuro + nbsp() + QStringLiteral("12,50"));
        // The euro row added during loading is in the cache too, so both maps hold the same six
        // rows.
        QCOMPARE(cacheRows(), tableRows(env.db()));
    }

    void nisPattern_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("letters without G") << QStringLiteral("abg") << QStringLiteral("[AB]");
        // With no letter left after G is dropped, the pattern covers every capital except G.
        QTest::newRow("only G") << QStringLiteral("g") << QStringLiteral("[A-FH-Z]");
        QTest::newRow("empty") << QString() << QStringLiteral("[A-FH-Z]");
        // Digits, signs and the bracket are dropped, and k and z are upper-cased.
        QTest::newRow("signs and digits dropped") << QStringLiteral("k-1,z]") << QStringLiteral("[KZ]");
    }
    void nisPattern()
    {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QCOMPARE(MParams::NisPattern(value), pattern);
    }

    void setParamKeepsCacheEqualToTable()
    {
        TestEnv env(false);
        declareParams(env.db(), {{QStringLiteral("BACKUP_TIME"), QStringLiteral("22:00")}, {QStringLiteral("VALUTA_SYMBOL"), QStringLiteral("$")}});
        MParams::LoadParams();
        // An existing currency symbol is kept rather than replaced by the euro.
        QCOMPARE(gCurrencyFormat, QStringLiteral("$") + nbsp() + QStringLiteral("0.00"));

        MParams::SetParam(QStringLiteral("NEW_KEY"), QStringLiteral("1"));
        MParams::SetParam(QStringLiteral("BACKUP_TIME"), QStringLiteral("23:30"));
        QCOMPARE(MParams::GetParam(QStringLiteral("NEW_KEY")), QStringLiteral("1"));
        QCOMPARE(MParams::GetParam(QStringLiteral("BACKUP_TIME")), QStringLiteral("23:30"));
        // Adding NEW_KEY and changing BACKUP_TIME both reach the table as well as the cache.
        QCOMPARE(cacheRows(), tableRows(env.db()));

        // Another spelling reaches the same row, and the cache follows it.
        MParams::SetParam(QStringLiteral("backup_time"), QStringLiteral("06:00"));
        QCOMPARE(MParams::GetParam(QStringLiteral("BACKUP_TIME")), QStringLiteral("06:00"));
        QCOMPARE(cacheRows(), tableRows(env.db()));
        // Three rows remain: BACKUP_TIME, VALUTA_SYMBOL and NEW_KEY. The lower-case write updated
        // the existing row and added none.
        QCOMPARE(tableRows(env.db()).size(), 3);
    }

    void othersChangesSeenAfterReload()
    {
        TestEnv env(false);
        declareParams(env.db(), {{QStringLiteral("CAPITALS"), QStringLiteral("NO")}});
        MParams::LoadParams();
        // Writing straight to the table bypasses the cache, as a change made by someone else
        // would.
        env.db().Execute(QStringLiteral("UPDATE tblParams SET paramValue = 'YES' WHERE paramName = 'CAPITALS'"));
        // Until the next LoadParams, the cache still holds the old value and gCapitals stays
        // false.
        QCOMPARE(MParams::GetParam(QStringLiteral("CAPITALS")), QStringLiteral("NO"));
        QVERIFY(!gCapitals);
        MParams::LoadParams();
        QCOMPARE(MParams::GetParam(QStringLiteral("CAPITALS")), QStringLiteral("YES"));
        QVERIFY(gCapitals);
    }

    void logoStaysInsideProgramFolder()
    {
        TestEnv env(false);
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::red);
        // The logo is saved directly in gBasePath, the folder that the parameter's path is
        // resolved against.
        QVERIFY(img.save(QDir(gBasePath).filePath(QStringLiteral("logo.png"))));
        // The leading backslash makes the path relative to gBasePath, so the 4 by 3 picture loads.
        declareParams(env.db(), {{QStringLiteral("PARAM_LOGO_FILE_NAME"), QStringLiteral("\\logo.png")}});
        MParams::LoadParams();
        QCOMPARE(gLogoPicture.size(), QSize(4, 3));
        // A picture beside the program folder is not reached by climbing out of it.
        QTemporaryDir beside;
        QVERIFY(img.save(QDir(beside.path()).filePath(QStringLiteral("logo.png"))));
        MParams::SetParam(QStringLiteral("PARAM_LOGO_FILE_NAME"), QStringLiteral("\\..\\") + QDir(beside.path()).dirName() + QStringLiteral("\\logo.png"));
        MParams::LoadParams();
        QVERIFY(gLogoPicture.isNull());
        // A file that does not exist also leaves the picture null.
        MParams::SetParam(QStringLiteral("PARAM_LOGO_FILE_NAME"), QStringLiteral("\\missing.png"));
        MParams::LoadParams();
        QVERIFY(gLogoPicture.isNull());
    }

    void companyTexts_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("fax");
        QTest::addColumn<QString>("companyNumber");
        QTest::addColumn<QString>("companyTel");
        QTest::addColumn<QString>("companyFax");
        QTest::newRow("bare values") << QStringLiteral("0123.456.789") << QStringLiteral("050 12 34 56") << QStringLiteral("050 12 34 57")
                                     << QStringLiteral("BE 0123.456.789") << QStringLiteral("tel. 050 12 34 56") << QStringLiteral("fax. 050 12 34 57");
        // A tel or fax that already names itself, as "TEL:" or "Telefax", gets no second prefix.
        QTest::newRow("already named") << QString() << QStringLiteral("TEL: 050") << QStringLiteral("Telefax 051")
                                       << QStringLiteral("BE ") << QStringLiteral("TEL: 050") << QStringLiteral("Telefax 051");
        // An empty number still gets the "BE " prefix, while an empty tel or fax stays empty.
        QTest::newRow("empty") << QString() << QString() << QString() << QStringLiteral("BE ") << QString() << QString();
        // A typed BE prefix, in either case and with leading blanks, becomes "BE " followed by the
        // rest of the number.
        QTest::newRow("number typed with BE") << QStringLiteral("BE0123456749") << QString() << QString() << QStringLiteral("BE 0123456749")
                                              << QString() << QString();
        QTest::newRow("number typed with be and blank") << QStringLiteral(" be 0123.456.789") << QString() << QString()
                                                        << QStringLiteral("BE 0123.456.789") << QString() << QString();
    }
    void companyTexts()
    {
        QFETCH(QString, number);
        QFETCH(QString, tel);
        QFETCH(QString, fax);
        TestEnv env(false);
        declareParams(env.db(), {{QStringLiteral("PARAM_COMPANY_NAME"), QStringLiteral("Dierenhotel Tavo")},
                                 {QStringLiteral("PARAM_COMPANY_NUMBER"), number},
                                 {QStringLiteral("PARAM_COMPANY_TEL"), tel},
                                 {QStringLiteral("PARAM_COMPANY_FAX"), fax},
                                 {QStringLiteral("PARAM_STAT_NIS_CODE"), QStringLiteral("31005")}});
        MParams::LoadParams();
        Global::LoadCompanyInfo();
        QCOMPARE(gCompanyName, QStringLiteral("Dierenhotel Tavo"));
        // QTEST compares each global with the matching expected column of the current data row.
        QTEST(gCompanyNumber, "companyNumber");
        QTEST(gCompanyTel, "companyTel");
        QTEST(gCompanyFax, "companyFax");
        QCOMPARE(gCompanyEmail, QString());
        QCOMPARE(gStatNisCode, QStringLiteral("31005"));
    }
};

QTEST_MAIN(MParamsTest)
#include "MParams_test.moc"
