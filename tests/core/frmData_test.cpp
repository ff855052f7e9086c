#include "core/settings/CDictionary.h"
#include "core/ui/TableGrid.h"
#include "core/ui/frmData.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypedKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>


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

    // Two desks (a second connection commits as the other desk does): a cell is written only over
    // the value its user read; over another desk's change the stored value stays, the user is told
    // and the grid shows what is stored, so typing it again writes it; a word deleted elsewhere is
    // not made again.
    void cellsAgainstAnotherDesk()
    {
        TestEnv env;
        Word(env.db(), QStringLiteral("NL_HOND"), QStringLiteral("Hond"));
        Word(env.db(), QStringLiteral("NL_KAT"), QStringLiteral("Kat"));
        frmData w;
        w.Form_Activate();
        QCOMPARE(w.Grid()->Text(0, 2), QStringLiteral("Hond"));
        const auto text = [&](const char* code) {
            return env.db().Scalar(QStringLiteral("SELECT [Text] FROM tblDictionary WHERE Code = :c"), {{":c", QString::fromLatin1(code)}}).toString();
        };
        auto other = env.OpenAnother();
        other->Execute(QStringLiteral("UPDATE tblDictionary SET [Text] = 'Hondje' WHERE Code = 'NL_HOND'"));
        env.AnswerMessages(Msg::Ok);
        env.ClearMessages();
        w.Grid()->Edit(0, 2, QStringLiteral("Reu"));
        QVERIFY(!w.Grid()->SaveRow(0));
        QCOMPARE(text("NL_HOND"), QStringLiteral("Hondje"));
        QVERIFY2(!env.Messages().isEmpty() && env.Messages().last().contains(QStringLiteral("\"Hondje\"")), qPrintable(env.Messages().join('\n')));
        // The typing stays, marked; the next save writes it over what the other desk stored.
        QCOMPARE(w.Grid()->Text(0, 2), QStringLiteral("Reu"));
        QVERIFY(w.Grid()->RowTyped(0));
        QVERIFY(w.Grid()->SaveRow(0));
        QCOMPARE(text("NL_HOND"), QStringLiteral("Reu"));

        other->Execute(QStringLiteral("DELETE FROM tblDictionary WHERE Code = 'NL_KAT'"));
        env.ClearMessages();
        w.Grid()->Edit(1, 2, QStringLiteral("Poes"));
        QVERIFY(!w.Grid()->SaveRow(1));
        QCOMPARE(Count(env.db(), QStringLiteral("NL_KAT")), 0);
        QCOMPARE(Count(env.db(), QStringLiteral("%")), 1);
        QVERIFY2(!env.Messages().isEmpty() && env.Messages().last().contains(QStringLiteral("gewist")), qPrintable(env.Messages().join('\n')));
        QCOMPARE(w.Grid()->RowCount(), 1);
    }


    // A word typed with real keys is stored whole when its row is left or the window closes, and
    // the last Enter presses no button ("Zoek nieuwe woorden" least of all). A word whose code is
    // taken is refused before writing; the typing stays, marked, and once mended it is stored once.
    void wordsTypedWithKeysAreStoredWhole()
    {
        TestEnv env;
        env.AnswerMessages(Msg::Ok);
        Word(env.db(), QStringLiteral("NL_HOND"), QStringLiteral("Hond"));
        frmData w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QSignalSpy search(w.cmdCreate, &QPushButton::clicked);
        const int fresh = w.Grid()->RowCount();
        w.DBGrid1->setFocus();
        w.DBGrid1->setCurrentCell(fresh, 1);
        TypedKeys::Type(w.DBGrid1, QStringLiteral("nl_poes"));
        TypedKeys::Key(w.DBGrid1, Qt::Key_Tab);
        TypedKeys::Type(w.DBGrid1, QStringLiteral("Poes"));
        TypedKeys::Key(w.DBGrid1, Qt::Key_Return);
        QCOMPARE(search.count(), 0);
        QVERIFY(w.isVisible());
        QCOMPARE(w.DBGrid1->currentRow(), fresh);
        QCOMPARE(w.DBGrid1->currentColumn(), 2);
        // Left: written whole, code in upper case.
        TypedKeys::Key(w.DBGrid1, Qt::Key_Up);
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT [Text] FROM tblDictionary WHERE Code = 'NL_POES'")).toString(), QStringLiteral("Poes"));
        QCOMPARE(w.DBGrid1->currentRow(), fresh - 1);

        // A code that is taken.
        const int next = w.Grid()->RowCount();
        w.DBGrid1->setCurrentCell(next, 1);
        TypedKeys::Type(w.DBGrid1, QStringLiteral("nl_hond"));
        TypedKeys::Key(w.DBGrid1, Qt::Key_Tab);
        TypedKeys::Type(w.DBGrid1, QStringLiteral("Reu"));
        TypedKeys::Key(w.DBGrid1, Qt::Key_Return);
        env.ClearMessages();
        w.close();
        QVERIFY(w.isVisible());
        QCOMPARE(env.Messages().size(), 1);
        QVERIFY2(env.Messages().first().startsWith(QStringLiteral("Er bestaat al een woord met Code 'NL_HOND'.\n\nWat u typte, staat nog op het scherm")),
                 qPrintable(env.Messages().first()));
        QVERIFY(w.Grid()->RowTyped(next));
        QCOMPARE(w.Grid()->Text(next, 2), QStringLiteral("Reu"));
        w.Grid()->Edit(next, 1, QStringLiteral("nl_reu"));
        env.ClearMessages();
        w.close();
        QVERIFY(!w.isVisible());
        QVERIFY(env.Messages().isEmpty());
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDictionary WHERE [Text] = 'Reu'")).toInt(), 1);
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT [Text] FROM tblDictionary WHERE Code = 'NL_HOND'")).toString(), QStringLiteral("Hond"));
        QCOMPARE(search.count(), 0);
    }

    // Codes stored in another letter case (typed so by an older version): a look-up in another
    // language, the adding of a missing word and the delete of a word all find them, on both engines.
    void codesCompareWithoutLetterCase()
    {
        TestEnv env;
        env.db().Execute(QStringLiteral("INSERT INTO tblLanguage (Code, Name) VALUES ('FR', 'Frans')"));
        Word(env.db(), QStringLiteral("NL_HOND"), QStringLiteral("Hond"));
        Word(env.db(), QStringLiteral("fr_hond"), QStringLiteral("Chien"));
        Word(env.db(), QStringLiteral("NL_KAT"), QStringLiteral("Kat"));
        Word(env.db(), QStringLiteral("en_kat"), QStringLiteral("Cat"));
        env.ClearMessages();
        CDictionary d;
        d.SetLanguageCode(QStringLiteral("fr"));
        QCOMPARE(d.Text(QStringLiteral("hond"), QString()), QStringLiteral("Chien"));
        d.SetLanguageCode(QStringLiteral("EN"));
        QCOMPARE(d.Text(QStringLiteral("HOND"), QString()), QStringLiteral("Hond"));  // missing in English: added where missing
        QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join('\n')));
        QCOMPARE(Count(env.db(), QStringLiteral("%hond")), 3);
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT [Text] FROM tblDictionary WHERE Code = 'EN_HOND'")).toString(), QStringLiteral("Hond"));

        frmData w;
        w.Form_Activate();
        env.AnswerMessages(Msg::Ok);
        int kat = -1;
        for (int r = 0; r < w.Grid()->RowCount(); ++r)
            if (w.Grid()->Text(r, 1) == QStringLiteral("NL_KAT"))
                kat = r;
        QVERIFY(w.DeleteRow(kat));
        QCOMPARE(Count(env.db(), QStringLiteral("%kat")), 0);
    }
};

QTEST_MAIN(frmDataTest)
#include "frmData_test.moc"
