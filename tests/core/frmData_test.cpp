/*
 * Tests the dictionary window frmData, which lists the tblDictionary words of one language prefix
 * and edits them in place. Word and Count insert codes and count them with LIKE, using bound
 * parameters, so codes that contain blanks or quotes are handled as plain values. The cases check
 * that constructing the window leaves no code with a blank, that deleting a word removes it in
 * every language after confirmation, and that an edit is written only over the value that was
 * read. They also check that a word deleted by another connection is not made again, and that a
 * failed write stays on screen and blocks switching language or closing.
 */
#include "core/ui/TableGrid.h"
#include "core/ui/frmData.h"
#include "tests/support/SaveFailure.h"
#include "tests/support/TestDb.h"

#include <QComboBox>

class frmDataTest : public QObject {
    Q_OBJECT

    static void Word(Database& db, const QString& code, const QString& text)
    {
        // Bound parameters keep a code with a blank or a quote exactly as given.
        db.Execute(QStringLiteral("INSERT INTO tblDictionary (Code, [Text]) VALUES (:c, :t)"), {{":c", code}, {":t", text}});
    }
    static int Count(Database& db, const QString& like)
    {
        // The LIKE pattern lets a caller count one code exactly or, with a leading %, the same
        // word under every language prefix.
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
        // Four codes were inserted, one of them with a blank; once the window has been constructed
        // no stored code contains a blank.
        QCOMPARE(Count(env.db(), QStringLiteral("% %")), 0);
        w.Form_Activate();
        // The NL list shows two words, NL_HOND first and then NL_KOOI_1, so the code with the
        // blank is not listed.
        QCOMPARE(w.Grid()->RowCount(), 2);
        QCOMPARE(w.Grid()->Text(0, 1), QStringLiteral("NL_HOND"));

        // With Cancel as the answer, DeleteRow returns false and both language versions of KOOI_1
        // stay.
        env.AnswerMessages(Msg::Cancel);
        QVERIFY(!w.DeleteRow(1));
        QCOMPARE(Count(env.db(), QStringLiteral("%KOOI_1")), 2);
        env.AnswerMessages(Msg::Ok);
        // With Ok, deleting row 1 (NL_KOOI_1) also deletes EN_KOOI_1, the same word in the other
        // language, while NL_HOND stays.
        QVERIFY(w.DeleteRow(1));
        QCOMPARE(env.Messages().last(), QStringLiteral("Weet u zeker dat dit mag gewist worden ?"));
        QCOMPARE(Count(env.db(), QStringLiteral("%KOOI_1")), 0);
        QCOMPARE(Count(env.db(), QStringLiteral("NL_HOND")), 1);

        // Switching to EN shows no rows, because its only word went with the NL delete.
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
        // other is a second connection whose UPDATE commits on its own, so the window still holds
        // the Hond it read at activation.
        auto other = env.OpenAnother();
        other->Execute(QStringLiteral("UPDATE tblDictionary SET [Text] = 'Hondje' WHERE Code = 'NL_HOND'"));
        // Any message box the edit raises is answered Ok; the cleared record then holds only this
        // edit's messages.
        env.AnswerMessages(Msg::Ok);
        env.ClearMessages();
        // Writing Reu over a read value of Hond while Hondje is stored is refused: Hondje stays,
        // the message quotes it, and the cell is reloaded with it.
        w.Grid()->Edit(0, 2, QStringLiteral("Reu"));
        QCOMPARE(text("NL_HOND"), QStringLiteral("Hondje"));
        QVERIFY2(!env.Messages().isEmpty() && env.Messages().last().contains(QStringLiteral("\"Hondje\"")), qPrintable(env.Messages().join('\n')));
        QCOMPARE(w.Grid()->Text(0, 2), QStringLiteral("Hondje"));
        // The same text typed again is now written over the value the cell shows, which matches
        // what is stored, so it succeeds.
        w.Grid()->Edit(0, 2, QStringLiteral("Reu"));
        QCOMPARE(text("NL_HOND"), QStringLiteral("Reu"));

        // Once the other connection deletes NL_KAT, an edit on its row must not insert it again.
        // Only NL_HOND remains, a message reports the delete, and the grid drops the row.
        other->Execute(QStringLiteral("DELETE FROM tblDictionary WHERE Code = 'NL_KAT'"));
        env.ClearMessages();
        w.Grid()->Edit(1, 2, QStringLiteral("Poes"));
        QCOMPARE(Count(env.db(), QStringLiteral("NL_KAT")), 0);
        QCOMPARE(Count(env.db(), QStringLiteral("%")), 1);
        QVERIFY2(!env.Messages().isEmpty() && env.Messages().last().contains(QStringLiteral("gewist")), qPrintable(env.Messages().join('\n')));
        QCOMPARE(w.Grid()->RowCount(), 1);
    }

    // A word whose write fails stays typed and marked; another language or the window's close
    // (Esc) waits for it while it still fails; the next write stores it once, and a lost answer to
    // a stored COMMIT counts as stored.
    void failedWordStaysTyped_data()
    {
        QTest::addColumn<int>("kind");
        for (const SaveFailure::Kind k : SaveFailure::All())
            QTest::newRow(SaveFailure::Name(k)) << int(k);
    }
    void failedWordStaysTyped()
    {
        QFETCH(int, kind);
        const auto k = SaveFailure::Kind(kind);
        if (!SaveFailure::Possible(k))
            QSKIP("a SQLite file has no server connection to end");
        TestEnv env;
        // The language table is reset to exactly NL and EN, so the window opens on NL and EN is
        // the one other choice.
        env.db().Execute(QStringLiteral("DELETE FROM tblLanguage"));
        env.db().Execute(QStringLiteral("INSERT INTO tblLanguage (Code, Name) VALUES ('NL', 'Nederlands'), ('EN', 'Engels')"));
        Word(env.db(), QStringLiteral("NL_HOND"), QStringLiteral("Hond"));
        frmData w;
        w.show();
        QCOMPARE(w.CurrentLanguage(), QStringLiteral("NL"));
        const auto text = [&] { return env.db().Scalar(QStringLiteral("SELECT [Text] FROM tblDictionary WHERE Code = 'NL_HOND'")).toString(); };
        // The failure is armed after the window has shown and loaded, so only the edit below meets
        // it.
        SaveFailure::Armed failing(env.db(), env.OpenAnother());
        failing.Arm(k);
        env.ClearMessages();
        w.Grid()->Edit(0, 2, QStringLiteral("Reu"));
        QCOMPARE(w.Grid()->Text(0, 2), QStringLiteral("Reu"));
        // A lost COMMIT answer counts as stored: Reu is in the table, there is no message and
        // nothing is pending.
        if (k == SaveFailure::Kind::AnswerLost) {
            QCOMPARE(env.Messages(), QStringList());
            QCOMPARE(text(), QStringLiteral("Reu"));
            QVERIFY(!w.Grid()->HasPending());
            return;
        }
        // For the other kinds Hond is still stored while the cell shows Reu, marked pending, with
        // one message saying the text is still on screen.
        QCOMPARE(text(), QStringLiteral("Hond"));
        QVERIFY(w.Grid()->HasPending());
        QVERIFY2(env.Messages().size() == 1 && env.Messages().first().contains(QStringLiteral("staat nog op het scherm")),
                 qPrintable(env.Messages().join('\n')));
        if (k == SaveFailure::Kind::Held) {
            // Choosing EN while the write still fails is refused and the language stays NL; Esc
            // likewise leaves the window open with Reu shown and Hond stored.
            w.DBCombo1_Click(QStringLiteral("EN"));
            QCOMPARE(w.CurrentLanguage(), QStringLiteral("NL"));
            QTest::keyClick(&w, Qt::Key_Escape);
            QVERIFY(w.isVisible());
            QCOMPARE(w.Grid()->Text(0, 2), QStringLiteral("Reu"));
            QCOMPARE(text(), QStringLiteral("Hond"));
        }
        // After disarming, Esc writes the pending word and then closes. Reu is stored and the
        // count of 1 for NL_HOND shows the row was updated, not inserted a second time.
        failing.Disarm();
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(text(), QStringLiteral("Reu"));
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDictionary WHERE Code = 'NL_HOND'")).toInt(), 1);
    }
};

QTEST_MAIN(frmDataTest)
#include "frmData_test.moc"
