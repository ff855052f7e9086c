/*
 * Drives the date-memo window through its public widgets and click handlers, then reads
 * tblDateMemo and the recorded messages to see what was stored or said. Each test builds a fresh
 * TestEnv, so rows inserted before the window is constructed are what its list loads. A second
 * connection from OpenAnother commits between the window's read and its write, acting as another
 * desk. Adding goes through cmdAdd[0] with the picker's date, changing goes through cmdAdd[1]
 * after a list row is clicked, and deleting acts on the ticked rows.
 */
#include "board/ui/frmDateMemo.h"
#include "core/db/Database.h"
#include "core/app/MessageService.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/TypedKeys.h"
#include "tests/support/TestDb.h"

class frmDateMemoTest : public QObject {
    Q_OBJECT
    static QString s(const char* t) { return QString::fromUtf8(t); }
    // Reads back the memo stored for one date; with no matching row the result converts to an
    // empty string.
    static QString stored(Database& db, const QDate& d)
    {
        return db.Scalar(s("SELECT Memo FROM tblDateMemo WHERE Datum = :d"), {{s(":d"), d}}).toString();
    }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        // Called once here, so the login holds for every test function of this class.
        LogInForTheRun();
    }

    void addCleansAndRefusesDoublesAndEmpties()
    {
        TestEnv env;
        frmDateMemo w;
        // A fresh window is in adding mode: only the add button of the pair is visible.
        QVERIFY(w.cmdAdd[0]->isVisibleTo(&w));
        QVERIFY(!w.cmdAdd[1]->isVisibleTo(&w));
        QCOMPARE(w.DTPicker1->date(), QDate(2026, 12, 12));
        w.Text1->setPlainText(s("\n  Dierenarts komt \n\n"));
        w.cmdAdd_Click(0);
        // Surrounding spaces and blank lines are trimmed before storing: "\n  Dierenarts komt
        // \n\n" is saved as "Dierenarts komt".
        QCOMPARE(stored(env.db(), QDate(2026, 12, 12)), s("Dierenarts komt"));
        QCOMPARE(w.List1->count(), 1);
        QVERIFY(w.Text1->toPlainText().isEmpty());

        w.Text1->setPlainText(s("Tweede"));
        w.cmdAdd_Click(0);
        // A second memo for a date that already has one is refused, and the first text stays
        // stored.
        QVERIFY(env.Messages().last().contains(s("Voor die datum bestaat reeds een memo!")));
        QCOMPARE(stored(env.db(), QDate(2026, 12, 12)), s("Dierenarts komt"));

        w.DTPicker1->setDate(QDate(2026, 12, 20));
        // Text of spaces only counts as no memo once trimmed, so the table still holds only the
        // one row.
        w.Text1->setPlainText(s("   "));
        w.cmdAdd_Click(0);
        QVERIFY(env.Messages().last().contains(s("Nog geen memo ingegeven!")));
        QCOMPARE(env.db().Scalar(s("SELECT COUNT(*) FROM tblDateMemo")).toInt(), 1);
    }

    // Enter in the date or the list stores nothing and leaves the memo typed on the screen; in
    // the memo it starts a new line.
    void enterAddsNothing()
    {
        TestEnv env;
        env.db().Insert(s("tblDateMemo"), {{s("Datum"), QDate(2026, 12, 10)}, {s("Memo"), s("m10")}});
        frmDateMemo w;
        w.show();
        w.Text1->setPlainText(s("Dierenarts"));
        for (QWidget* field : {static_cast<QWidget*>(w.DTPicker1), static_cast<QWidget*>(w.List1)}) {
            bool movedOn = false;
            // Enter in either field must neither store the typed memo nor close the window.
            TypedKeys::EnterIn(field, movedOn);
            QVERIFY(w.isVisible());
        }
        QCOMPARE(env.db().Scalar(s("SELECT COUNT(*) FROM tblDateMemo")).toInt(), 1);
        QCOMPARE(w.Text1->toPlainText(), s("Dierenarts"));
        // The cursor goes to the end so that Enter's new line lands after the text: "Dierenarts",
        // a line break, then "komt".
        w.Text1->moveCursor(QTextCursor::End);
        bool movedOn = false;
        TypedKeys::EnterIn(w.Text1, movedOn);
        QTest::keyClicks(w.Text1, s("komt"));
        QCOMPARE(w.Text1->toPlainText(), s("Dierenarts\nkomt"));
        QCOMPARE(env.db().Scalar(s("SELECT COUNT(*) FROM tblDateMemo")).toInt(), 1);
    }

    void changeThroughTheList()
    {
        TestEnv env;
        for (int d : {10, 11})
            env.db().Insert(s("tblDateMemo"), {{s("Datum"), QDate(2026, 12, d)}, {s("Memo"), s("m%1").arg(d)}});
        frmDateMemo w;
        // Rows run newest first, so with days 10 and 11 row 0 is day 11 and row 1 is the day-10
        // memo clicked next.
        QCOMPARE(w.ListDate(0), QDate(2026, 12, 11));  // newest first
        w.List1->setCurrentRow(1);
        w.List1_Click();
        QCOMPARE(w.Text1->toPlainText(), s("m10"));
        QVERIFY(w.cmdAdd[1]->isVisibleTo(&w));
        // Picking a row switches to changing: the picker's tick goes off and the change button
        // shows.
        QVERIFY(!w.DTPicker1Check->isChecked());
        w.Text1->setPlainText(s(""));
        // The change button follows the text: disabled while the memo is empty, enabled again once
        // text is typed.
        QVERIFY(!w.cmdAdd[1]->isEnabled());
        w.Text1->setPlainText(s("nieuw"));
        QVERIFY(w.cmdAdd[1]->isEnabled());
        w.cmdAdd_Click(1);
        QCOMPARE(stored(env.db(), QDate(2026, 12, 10)), s("nieuw"));
        QCOMPARE(stored(env.db(), QDate(2026, 12, 11)), s("m11"));
        // After a change the selection and the text are cleared; only the chosen date's memo is
        // rewritten.
        QCOMPARE(w.List1->currentRow(), -1);
        QVERIFY(w.Text1->toPlainText().isEmpty());
        // Ticking the picker again returns to adding.
        w.DTPicker1Check->setChecked(true);
        w.DTPicker1_Click();
        QVERIFY(w.cmdAdd[0]->isVisibleTo(&w));
    }

    // ShowSingle hands back the open window instead of a second one, restores it from minimized,
    // keeps it non-modal and parented to the owner.
    void oneWindowOnly()
    {
        TestEnv env;
        QWidget owner;
        frmDateMemo* first = frmDateMemo::ShowSingle(&owner);
        first->showMinimized();
        frmDateMemo* again = frmDateMemo::ShowSingle(&owner);
        QCOMPARE(again, first);
        QVERIFY(!(again->windowState() & Qt::WindowMinimized));
        QVERIFY(!again->isModal());
        QCOMPARE(again->parentWidget(), &owner);
        again->close();
        // Deferred deletions are flushed so a window deleted on close is really gone before
        // ShowSingle is asked again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(frmDateMemo::ShowSingle(&owner) != nullptr);
    }

    void deleteTickedWithoutAsking()
    {
        TestEnv env;
        for (int d : {1, 2, 3, 4})
            env.db().Insert(s("tblDateMemo"), {{s("Datum"), QDate(2026, 12, d)}, {s("Memo"), s("m")}});
        frmDateMemo w;
        const int before = env.Messages().size();
        // With days 1 to 4 listed newest first, rows 0, 1 and 3 are days 4, 3 and 1, so day 2 is
        // the one left.
        for (int row : {0, 1, 3}) w.List1->item(row)->setCheckState(Qt::Checked);
        w.cmdDelete_Click();
        // An unchanged message count shows that ticked, unchanged memos are deleted without a
        // question.
        QCOMPARE(env.Messages().size(), before);
        QCOMPARE(w.List1->count(), 1);
        QCOMPARE(w.ListDate(0), QDate(2026, 12, 2));
    }

    // Two desks (a second connection commits as the other desk does): "Wijzigen Memo" on a memo
    // deleted or changed meanwhile stores nothing over it, says so and keeps the typing; a ticked
    // memo changed meanwhile goes only after a question.
    void againstAnotherDesk_data()
    {
        QTest::addColumn<QString>("deskB");
        QTest::newRow("deleted there") << s("DELETE FROM tblDateMemo WHERE Datum = :d");
        QTest::newRow("changed there") << s("UPDATE tblDateMemo SET Memo = 'van Bart' WHERE Datum = :d");
    }
    void againstAnotherDesk()
    {
        QFETCH(QString, deskB);
        TestEnv env;
        const QDate day(2026, 12, 10);
        env.db().Insert(s("tblDateMemo"), {{s("Datum"), day}, {s("Memo"), s("m10")}});
        auto other = env.OpenAnother();
        frmDateMemo w;
        w.List1->setCurrentRow(0);
        w.List1_Click();
        // The other connection commits after the window has read the row and before it saves.
        other->Execute(deskB, {{s(":d"), day}});
        w.Text1->setPlainText(s("van Anna"));
        env.ClearMessages();
        w.cmdAdd_Click(1);
        const bool gone = deskB.startsWith(s("DELETE"));
        QCOMPARE(env.db().Scalar(s("SELECT COUNT(*) FROM tblDateMemo")).toInt(), gone ? 0 : 1);
        if (!gone)
            QCOMPARE(stored(env.db(), day), s("van Bart"));
        QVERIFY(!env.Messages().isEmpty());
        // A deleted memo is reported as deleted; a changed one is reported quoting the text now
        // stored.
        QVERIFY(env.Messages().last().contains(gone ? s("gewist") : s("\"van Bart\"")));
        QCOMPARE(w.Text1->toPlainText(), s("van Anna"));
        if (gone)
            return;
        // Saved again, the typing is written.
        w.cmdAdd_Click(1);
        QCOMPARE(stored(env.db(), day), s("van Anna"));
    }
    void deleteAsksForAMemoChangedElsewhere()
    {
        TestEnv env;
        const QDate day(2026, 12, 10);
        env.db().Insert(s("tblDateMemo"), {{s("Datum"), day}, {s("Memo"), s("m10")}});
        frmDateMemo w;
        env.OpenAnother()->Execute(s("UPDATE tblDateMemo SET Memo = 'van Bart' WHERE Datum = :d"), {{s(":d"), day}});
        w.List1->item(0)->setCheckState(Qt::Checked);
        // Sets the answer the message service gives to the next questions; No keeps the memo
        // changed elsewhere.
        env.AnswerMessages(Msg::No);
        env.ClearMessages();
        w.cmdDelete_Click();
        QCOMPARE(env.Messages().size(), 1);
        QCOMPARE(stored(env.db(), day), s("van Bart"));
        w.List1->item(0)->setCheckState(Qt::Checked);
        env.AnswerMessages(Msg::Yes);
        w.cmdDelete_Click();
        QCOMPARE(env.db().Scalar(s("SELECT COUNT(*) FROM tblDateMemo")).toInt(), 0);
    }
    // Changed there again while that question is open, the memo does not go on its "Ja": it is
    // asked about once more, naming the new text.
    void deleteAsksAgainForAMemoChangedWhileAsked()
    {
        TestEnv env;
        const QDate day(2026, 12, 10);
        env.db().Insert(s("tblDateMemo"), {{s("Datum"), day}, {s("Memo"), s("m10")}});
        frmDateMemo w;
        auto other = env.OpenAnother();
        other->Execute(s("UPDATE tblDateMemo SET Memo = 'van Bart' WHERE Datum = :d"), {{s(":d"), day}});
        w.List1->item(0)->setCheckState(Qt::Checked);
        // The helper runs this update while the question is shown; two questions are expected, the
        // second naming the newer text, and that text stays stored.
        ChangedWhileAsked desk([&] { other->Execute(s("UPDATE tblDateMemo SET Memo = 'weer Bart' WHERE Datum = :d"), {{s(":d"), day}}); });
        w.cmdDelete_Click();
        QCOMPARE(desk.asked.size(), 2);
        QVERIFY2(desk.asked[1].contains(s("weer Bart")), qPrintable(desk.asked[1]));
        QCOMPARE(stored(env.db(), day), s("weer Bart"));
    }
};

QTEST_MAIN(frmDateMemoTest)
#include "frmDateMemo_test.moc"
