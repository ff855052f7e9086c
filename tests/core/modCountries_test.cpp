#include "core/app/MessageService.h"
#include "core/db/Schema.h"
#include "core/db/modCountries.h"
#include "tests/support/TestDb.h"

#include <QtTest>

namespace {
// The country table of an older database: no unique name yet, so duplicates can be there.
void olderCountries(Database& db)
{
    Schema::Declare(TableBuilder(QStringLiteral("tblCountries"), QStringLiteral("test"))
                        .Id(QStringLiteral("ID"))
                        .Text(QStringLiteral("Code10"))
                        .TextCi(QStringLiteral("Name"))
                        .Text(QStringLiteral("Nat")));
    Schema::Ensure(db);
    const QVariant none;
    for (const auto& [code, name, nat] : {std::tuple{"BE", "Belgie", QVariant("Belg")}, std::tuple{"BE", "Belgie", QVariant("Belg")},
                                          std::tuple{"FR", "Frankrijk", QVariant("Frans")}, std::tuple{"FR", "Frankrijk", none},
                                          std::tuple{"NL", "Holland", none}, std::tuple{"XX", "  ", none}})
        db.Insert(QStringLiteral("tblCountries"), {{QStringLiteral("Code10"), QString::fromLatin1(code)},
                                                   {QStringLiteral("Name"), QString::fromLatin1(name)},
                                                   {QStringLiteral("Nat"), nat}});
}

QString writeList(const QString& folder, const QStringList& lines)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(modCountries::kCountryFile));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QStringLiteral("\xFEFF"
                           "Country names,ISO 3166-1-alpha-2 code\r\n")
                .toUtf8());
    for (const QString& l : lines)
        f.write((l + QStringLiteral("\r\n")).toUtf8());
    return path;
}

QStringList table(Database& db)
{
    QStringList out;
    for (Recordset rs = db.Open(QStringLiteral("SELECT Code10, Name, Nat FROM tblCountries ORDER BY Code10, ID")); !rs.IsEOF(); rs.MoveNext())
        out << rs.Text(QStringLiteral("Code10")) + QLatin1Char('|') + rs.Text(QStringLiteral("Name")) + QLatin1Char('|') + rs.Text(QStringLiteral("Nat"));
    return out;
}
}  // namespace

class modCountries_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void deliveredListReads()
    {
        const QString path = QFINDTESTDATA("../../resources/ISO3166CountryCodes.csv");
        QVERIFY(!path.isEmpty());
        const QList<modCountries::CountryRow> rows = modCountries::ReadCountryList(path);
        QCOMPARE(rows.size(), 249);
        bool belgium = false, bolivia = false;
        for (const auto& r : rows) {
            QCOMPARE(r.code.size(), 2);
            QVERIFY(!r.name.isEmpty());
            belgium |= r.code == QLatin1String("BE") && r.name == QStringLiteral("België");
            bolivia |= r.code == QLatin1String("BO") && r.name == QLatin1String("Bolivia, Multinationale Staat");
        }
        QVERIFY(belgium && bolivia);
    }

    void rebuildFollowsTheList()
    {
        TestEnv env(false);
        olderCountries(env.db());
        const QStringList list = {"Belgium,BE", "\"Netherlands, Kingdom of the\",NL", "France,FR", "Germany,DE", "Duitsland,DE", ",", " be , "};
        QString path = writeList(env.dataPath(), list);

        QVERIFY(modCountries::UpdatetblCountries(env.db(), path));
        const QStringList want = {"BE|Belgium|Belg", "DE|Germany|", "FR|France|Frans", "NL|Netherlands, Kingdom of the|", "XX|UNKNOWN|"};
        QCOMPARE(table(env.db()), want);
        QVERIFY(!QFile::exists(path));
        QVERIFY(env.Messages().isEmpty());

        // The file delivered again: nothing changes.
        path = writeList(env.dataPath(), list);
        QVERIFY(modCountries::UpdatetblCountries(env.db(), path));
        QCOMPARE(table(env.db()), want);
    }

    // A country of the list without a name is passed over and the rest of the list taken. A desk's
    // row the rebuild cannot mend stops it whole: told once, without the advice to close the other
    // computers, and the file set aside so that the next start neither reads it nor tells again.
    void aListRowWithoutANameIsPassedOverAndAFailureToldOnce()
    {
        TestEnv env(false);
        olderCountries(env.db());
        QString path = writeList(env.dataPath(), {"Belgium,BE", ",ZZ"});
        QVERIFY(modCountries::UpdatetblCountries(env.db(), path));
        QCOMPARE(table(env.db()), (QStringList{"BE|Belgium|Belg", "FR|Frankrijk|Frans", "NL|Holland|", "XX|UNKNOWN|"}));
        QVERIFY(!QFile::exists(path));
        QVERIFY(env.Messages().isEmpty());

        env.db().Insert(QStringLiteral("tblCountries"), {{QStringLiteral("Code10"), QStringLiteral("  ")}, {QStringLiteral("Name"), QStringLiteral("Nergensland")}});
        const QStringList before = table(env.db());
        path = writeList(env.dataPath(), {"Germany,DE"});
        QVERIFY(modCountries::UpdatetblCountries(env.db(), path));
        QCOMPARE(Msg::History().size(), 1);
        QCOMPARE(Msg::History().first().title, QStringLiteral("UpdatetblCountries"));
        QVERIFY2(!env.Messages().first().contains(QStringLiteral("andere computers")), qPrintable(env.Messages().first()));
        QCOMPARE(table(env.db()), before);
        QVERIFY(!QFile::exists(path));
        QVERIFY(QFile::exists(path + QStringLiteral(".niet ingelezen")));
    }

    // The desk typed a country of the list under a code of its own, its name in other capitals:
    // it becomes the list's country, with the list's code and the desk's nationality, beside the
    // list's row of that code (which takes the list's name) or in its place (its name as typed).
    void aCountryTypedUnderAnOwnCodeBecomesTheListsCountry_data()
    {
        QTest::addColumn<bool>("listCodeThere");
        QTest::addColumn<QString>("belgium");
        QTest::newRow("the list's code not in the table") << false << QStringLiteral("BE|BELGIË|Belg");
        QTest::newRow("the list's code in the table") << true << QStringLiteral("BE|België|Belg");
    }
    void aCountryTypedUnderAnOwnCodeBecomesTheListsCountry()
    {
        QFETCH(bool, listCodeThere);
        QFETCH(QString, belgium);
        TestEnv env(false);
        Database& db = env.db();
        olderCountries(db);
        db.Execute(QStringLiteral("DELETE FROM tblCountries"));
        if (listCodeThere)
            db.Insert(QStringLiteral("tblCountries"), {{QStringLiteral("Code10"), QStringLiteral("BE")}, {QStringLiteral("Name"), QStringLiteral("Belgie")}});
        db.Insert(QStringLiteral("tblCountries"), {{QStringLiteral("Code10"), QStringLiteral("BX")}, {QStringLiteral("Name"), QStringLiteral("BELGIË")},
                                                  {QStringLiteral("Nat"), QStringLiteral("Belg")}});
        const QString path = writeList(env.dataPath(), {"België,BE", "France,FR"});
        QVERIFY(modCountries::UpdatetblCountries(db, path));
        QCOMPARE(table(db), (QStringList{belgium, "FR|France|"}));
        QVERIFY(!QFile::exists(path));
        QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join(QLatin1Char('\n'))));
    }

    void blankListNamesAndTwoOldNamesOfOneCode()
    {
        TestEnv env(false);
        olderCountries(env.db());
        env.db().Insert(QStringLiteral("tblCountries"), {{QStringLiteral("Code10"), QStringLiteral("FR")}, {QStringLiteral("Name"), QStringLiteral("Francia")}});
        // A blank name never blanks the table's name; the two old names of FR become one row.
        const QString path = writeList(env.dataPath(), {",BE", "France,FR", "Netherlands,NL"});
        QVERIFY(modCountries::UpdatetblCountries(env.db(), path));
        QCOMPARE(table(env.db()), (QStringList{"BE|Belgie|Belg", "FR|France|Frans", "NL|Netherlands|", "XX|UNKNOWN|"}));
        QVERIFY(!QFile::exists(path));
    }

    void csvLineSplitting()
    {
        QCOMPARE(modCountries::SplitCsvLine(QStringLiteral("\"Korea, Republic of\",KR")), (QStringList{"Korea, Republic of", "KR"}));
        QCOMPARE(modCountries::SplitCsvLine(QStringLiteral("\"Cote d\"\"Ivoire\",CI,")), (QStringList{"Cote d\"Ivoire", "CI", ""}));
    }
};

QTEST_MAIN(modCountries_test)
#include "modCountries_test.moc"
