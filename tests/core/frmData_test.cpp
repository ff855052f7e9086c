#include "core/ui/TableGrid.h"
#include "core/ui/frmData.h"
#include "tests/support/TestDb.h"

class frmDataTest : public QObject {
    Q_OBJECT

    static void Word(Database& db, const QString& code, const QString& text)
    {
        db.Execute(QStringLiteral("INSERT INTO tblDictionary (Code, [Text]) VALUES (:c, :t)"), {{":c", code}, {":t", text}});
    }
    static int Count(Database& db, const QString& like)
    {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDictionary WHERE Code LIKE :p"), {{":p", like}}).toInt();
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void deleteInEveryLanguageAndBlankCodes()
    {
        TestEnv env;
        Word(env.db(), QStringLiteral("NL_KOOI_1"), QStringLiteral("Kooi 1"));
        Word(env.db(), QStringLiteral("EN_KOOI_1"), QStringLiteral("Cage 1"));
        Word(env.db(), QStringLiteral("NL_HOND"), QStringLiteral("Hond"));
        Word(env.db(), QStringLiteral("NL_MET BLANCO"), QStringLiteral("x"));
        frmData w;
        QCOMPARE(Count(env.db(), QStringLiteral("% %")), 0);
        w.Form_Activate();
        QCOMPARE(w.Grid()->RowCount(), 2);
        QCOMPARE(w.Grid()->Text(0, 1), QStringLiteral("NL_HOND"));

        env.AnswerMessages(Msg::Cancel);
        QVERIFY(!w.DeleteRow(1));
        QCOMPARE(Count(env.db(), QStringLiteral("%KOOI_1")), 2);
        env.AnswerMessages(Msg::Ok);
        QVERIFY(w.DeleteRow(1));
        QCOMPARE(env.Messages().last(), QStringLiteral("Weet u zeker dat dit mag gewist worden ?"));
        QCOMPARE(Count(env.db(), QStringLiteral("%KOOI_1")), 0);
        QCOMPARE(Count(env.db(), QStringLiteral("NL_HOND")), 1);

        w.DBCombo1_Click(QStringLiteral("EN"));
        QCOMPARE(w.Grid()->RowCount(), 0);
    }
};

QTEST_MAIN(frmDataTest)
#include "frmData_test.moc"
