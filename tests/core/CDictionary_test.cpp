/*
 * Tests CDictionary's word lookup and Global::CreateWords against a scratch database whose tables
 * are declared here. declareTables declares and creates four tables and adds the languages NL, EN
 * and FR. count and text read tblDictionary by exact code, while spellings compares codes without
 * regard to case so that rows stored in another case are found too. The tests check keys made from
 * the language code and the normalised word, the fallbacks when no text is stored, that a missing
 * word is added once for each language, and that no word is ever added twice.
 */
#include "core/settings/CDictionary.h"
#include "core/app/Globals.h"
#include "core/db/Schema.h"
#include "tests/support/TestDb.h"

namespace {
void declareTables(Database& db)
{
    const QString core = QStringLiteral("core");
    // Code is declared TextCi and unique in both tables.
    Schema::Declare(TableBuilder(QStringLiteral("tblLanguage"), core).Id().TextCi(QStringLiteral("Code")).Unique({QStringLiteral("Code")}));
    Schema::Declare(TableBuilder(QStringLiteral("tblDictionary"), core).Id().TextCi(QStringLiteral("Code")).Text(QStringLiteral("Text")).Unique({QStringLiteral("Code")}));
    Schema::Declare(TableBuilder(QStringLiteral("tblCages"), core).Id().Text(QStringLiteral("Name")).Long(QStringLiteral("ActiveID"), 1));
    Schema::Declare(TableBuilder(QStringLiteral("tblCageTypes"), core).Id(QStringLiteral("CageTypeID")).Text(QStringLiteral("Type")));
    Schema::Ensure(db);
    // A missing word is written once for each of these three languages, so each word ends up as
    // three rows.
    db.Execute(QStringLiteral("INSERT INTO tblLanguage (Code) VALUES ('NL'), ('EN'), ('FR')"));
}

int count(Database& db, const QString& code)
{
    return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDictionary WHERE Code = :c"), {{QStringLiteral(":c"), code}}).toInt();
}
// The rows whose code is code whatever the case of its letters, accented letters too.
int spellings(Database& db, const QString& code)
{
    int n = 0;
    // The comparison is done here rather than in SQL, and QString::toLower also folds accented
    // capitals such as É.
    for (Recordset rs = db.Open(QStringLiteral("SELECT Code FROM tblDictionary")); !rs.IsEOF(); rs.MoveNext())
        n += rs.Text(QStringLiteral("Code")).toLower() == code.toLower() ? 1 : 0;
    return n;
}
QString text(Database& db, const QString& code)
{
    return db.Scalar(QStringLiteral("SELECT [Text] FROM tblDictionary WHERE Code = :c"), {{QStringLiteral(":c"), code}}).toString();
}
}

class CDictionaryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void lookUpAndFallBack()
    {
        TestEnv env(false);
        Database& db = env.db();
        declareTables(db);
        db.Execute(QStringLiteral(
            "INSERT INTO tblDictionary (Code, [Text]) VALUES ('NL_KOOI_1', ' Kooi een '), ('EN_KOOI_1', 'Cage one'), "
            "('EN_LEEG', '   ')"));
        CDictionary dict;
        // The code "*" gives an empty string even when a default is passed.
        QCOMPARE(dict.Text(QStringLiteral("*"), QStringLiteral("x")), QString());
        // A number code comes back trimmed, as itself.
        QCOMPARE(dict.Text(QStringLiteral(" 12 ")), QStringLiteral("12"));
        // Neither of the calls above added a row; only the three inserted rows are there.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDictionary")).toInt(), 3);

        // No language yet: nothing matches; the default answers and the word is added everywhere.
        QCOMPARE(dict.Text(QStringLiteral("kooi 1"), QStringLiteral("Standaard")), QStringLiteral("Standaard"));
        QCOMPARE(count(db, QStringLiteral("FR_KOOI_1")), 1);
        QCOMPARE(text(db, QStringLiteral("FR_KOOI_1")), QStringLiteral("Standaard"));
        QCOMPARE(text(db, QStringLiteral("NL_KOOI_1")), QStringLiteral(" Kooi een "));  // existing words stay

        dict.SetLanguageCode(QStringLiteral("NL"));
        // "Kooi 1" is looked up as NL_KOOI_1, and the stored " Kooi een " comes back trimmed.
        QCOMPARE(dict.Text(QStringLiteral("Kooi 1")), QStringLiteral("Kooi een"));
        dict.SetLanguageCode(QStringLiteral("EN"));
        QCOMPARE(dict.Text(QStringLiteral("KOOI_1")), QStringLiteral("Cage one"));
        // Blanks only count as missing; without a default the code in proper case answers.
        QCOMPARE(dict.Text(QStringLiteral("leeg")), QStringLiteral("Leeg"));
        // NIEUW_WOORD_x is stored as the code NIEUW_WOORD_X with the text Nieuw Woord X under
        // every language, not only the current one.
        QCOMPARE(dict.Text(QStringLiteral("NIEUW_WOORD_x")), QStringLiteral("Nieuw Woord X"));
        QCOMPARE(text(db, QStringLiteral("NL_NIEUW_WOORD_X")), QStringLiteral("Nieuw Woord X"));
        QCOMPARE(count(db, QStringLiteral("EN_NIEUW_WOORD_X")), 1);
        // Asked again before a reload: still one row per language, no error shown.
        QCOMPARE(dict.Text(QStringLiteral("NIEUW_WOORD_x")), QStringLiteral("Nieuw Woord X"));
        QCOMPARE(count(db, QStringLiteral("EN_NIEUW_WOORD_X")), 1);
        QVERIFY(env.Messages().isEmpty());
    }

    void wordCodesFromUsersStayData()
    {
        TestEnv env(false);
        Database& db = env.db();
        declareTables(db);
        CDictionary dict;
        dict.SetLanguageCode(QStringLiteral("NL"));
        // The word holds a quote, a double quote and a second SQL statement.
        const QString nasty = QStringLiteral("O'Brien\"; DROP TABLE tblLanguage; --");
        dict.Text(nasty);
        QVERIFY(db.TableExists(QStringLiteral("tblLanguage")));
        // The table survives and exactly one row exists under the normalised form of the word.
        QCOMPARE(count(db, QStringLiteral("NL_") + CDictionary::NormaliseCode(nasty)), 1);
    }

    // A word stored in another case of its letters (older data) is that word: neither a desk
    // asking for it nor the making of the words adds it beside it, accented letters too.
    void aWordInAnyCaseIsOneWord_data()
    {
        QTest::addColumn<bool>("byCreateWords");
        QTest::newRow("asked at a desk") << false;
        QTest::newRow("words made from the cages") << true;
    }
    void aWordInAnyCaseIsOneWord()
    {
        QFETCH(bool, byCreateWords);
        TestEnv env(false);
        Database& db = env.db();
        declareTables(db);
        // These codes are stored in a mixed case that differs from the upper-case codes the
        // dictionary builds.
        db.Insert(QStringLiteral("tblDictionary"), {{QStringLiteral("Code"), QStringLiteral("fr_Chambre_Été")}, {QStringLiteral("Text"), QStringLiteral("Chambre d'été")}});
        db.Insert(QStringLiteral("tblDictionary"), {{QStringLiteral("Code"), QStringLiteral("nl_Chambre_Été")}, {QStringLiteral("Text"), QStringLiteral("Zomerkooi")}});
        if (byCreateWords) {
            db.Insert(QStringLiteral("tblCages"), {{QStringLiteral("Name"), QStringLiteral("Chambre Été")}, {QStringLiteral("ActiveID"), 1}});
            Global::CreateWords();
        } else {
            CDictionary dict;
            dict.SetLanguageCode(QStringLiteral("EN"));
            // EN has no row, so the word itself answers and one EN row is added.
            QCOMPARE(dict.Text(QStringLiteral("Chambre Été")), QStringLiteral("Chambre Été"));
        }
        QCOMPARE(spellings(db, QStringLiteral("FR_CHAMBRE_ÉTÉ")), 1);
        QCOMPARE(spellings(db, QStringLiteral("NL_CHAMBRE_ÉTÉ")), 1);
        QCOMPARE(text(db, QStringLiteral("fr_Chambre_Été")), QStringLiteral("Chambre d'été"));
        QCOMPARE(spellings(db, QStringLiteral("EN_CHAMBRE_ÉTÉ")), 1);
        QVERIFY(env.Messages().isEmpty());
    }

    void createWordsCollectsAndCopies()
    {
        TestEnv env(false);
        Database& db = env.db();
        declareTables(db);
        // Only Kooi 1 qualifies: 123 is a number, Oud is not active and the last name is empty.
        db.Execute(QStringLiteral("INSERT INTO tblCages (Name, ActiveID) VALUES ('Kooi 1', 1), ('123', 1), ('Oud', 0), ('', 1)"));
        db.Execute(QStringLiteral("INSERT INTO tblCageTypes ([Type]) VALUES ('Grote kooi')"));
        // EN_GROTE_KOOI already exists, so only NL and FR rows are added for that type, with its
        // own text.
        db.Execute(QStringLiteral("INSERT INTO tblDictionary (Code, [Text]) VALUES ('EN_GROTE_KOOI', 'Big cage')"));
        Global::CreateWords();
        Global::CreateWords();  // a second run adds nothing
        QCOMPARE(count(db, QStringLiteral("NL_KOOI_1")), 1);
        QCOMPARE(text(db, QStringLiteral("NL_KOOI_1")), QStringLiteral("Kooi 1"));
        QCOMPARE(count(db, QStringLiteral("NL_123")), 0);
        QCOMPARE(count(db, QStringLiteral("NL_OUD")), 0);
        QCOMPARE(text(db, QStringLiteral("FR_KOOI_1")), QStringLiteral("Kooi 1"));
        QCOMPARE(text(db, QStringLiteral("EN_GROTE_KOOI")), QStringLiteral("Big cage"));
        QCOMPARE(text(db, QStringLiteral("FR_GROTE_KOOI")), QStringLiteral("Grote kooi"));
        // Three rows for Kooi 1 plus three for Grote kooi, one of which already existed, make 6.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDictionary")).toInt(), 6);
        // Zero means every transaction that CreateWords opened was also closed.
        QCOMPARE(gTransLevel, 0);
    }
};

QTEST_MAIN(CDictionaryTest)
#include "CDictionary_test.moc"
