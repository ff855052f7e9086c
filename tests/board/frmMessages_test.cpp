#include "board/StayMessages.h"
#include "board/ui/frmMessages.h"
#include "board/ui/frmShortMessages.h"
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/util/Clock.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The messages of a stay: written, changed, handed over, printed, deleted and cleaned up, and the
// sample texts they are written from.
namespace {
// Anna keeps the samples: she holds the parameters' right.
void samplesKeeper(Database& db)
{
    db.Insert(u"tblUsers"_s, {{u"Name"_s, u"Anna"_s}, {u"LoginName"_s, u"AN"_s}});
    GrantAndLogIn(db, u"Anna"_s, {u"PARAMS"_s});
}
}  // namespace

class frmMessagesTest : public QObject {
    Q_OBJECT

    static QDateTime at(int day, int h, int m = 0, int s = 0) { return QDateTime(QDate(2026, 12, day), QTime(h, m, s)); }

    static void addMessage(Database& db, const FixtureHotel& f, const QDateTime& created, const QString& text, const QString& by,
                           const QDateTime& delivered = QDateTime())
    {
        db.Insert(u"tblMessages"_s, {{u"ResID"_s, f.resConfirmed},
                                     {u"RentID"_s, f.rentConfirmedK1},
                                     {u"Created"_s, created},
                                     {u"CreatedBy"_s, by},
                                     {u"Message"_s, text},
                                     {u"Delivered"_s, delivered.isValid() ? QVariant(delivered) : QVariant()},
                                     {u"AtCheckout"_s, false}});
    }

    static Recordset stored(Database& db, const FixtureHotel& f)
    {
        return db.Open(u"SELECT Created, CreatedBy, Message, Delivered, DeliveredBy FROM tblMessages WHERE RentID = :r ORDER BY Created"_s,
                       {{u":r"_s, f.rentConfirmedK1}});
    }

    static bool actionsEnabled(const frmMessages& w)
    {
        return w.cmdDelete->isEnabled() && w.cmdHandOver->isEnabled() && w.cmdChange->isEnabled() && w.cmdPrint->isEnabled();
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // New, typed with a sample, closed: the text is stored clean; a new message left empty goes,
    // one of blanks only stays as it was written.
    void writeWithSampleAndCloseCleansUp()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        GrantAndLogIn(env.db(), u"Anna"_s, {u"RESERVATIONS"_s});  // the stay's messages are written with the right to book
        env.db().Insert(u"tblShortMessages"_s, {{u"Message"_s, u"Eigenaar belt"_s}});
        frmMessages w;
        w.Load(f.resConfirmed, f.rentConfirmedK1, u"Kooi 1"_s);
        QCOMPARE(w.windowTitle(), u"Boodschappen : Kooi 1"_s);
        QVERIFY(!actionsEnabled(w));
        QVERIFY(!w.DBList1->isEnabled());

        w.cmdNew_Click();
        QCOMPARE(w.Rows().size(), 1);
        QVERIFY(w.Editing());
        QVERIFY(!w.Text1->isReadOnly());
        QVERIFY(w.DBList1->isEnabled() && w.Check1->isEnabled());
        QCOMPARE(stored(env.db(), f).Text(u"CreatedBy"_s), u"Anna"_s);

        // The sample goes in at the caret, splitting the word, with its line break.
        w.Text1->setPlainText(u"Voederen"_s);
        QTextCursor c = w.Text1->textCursor();
        c.setPosition(4);
        w.Text1->setTextCursor(c);
        w.DBList1_Click(0);
        QCOMPARE(w.Text1->toPlainText(), u"VoedEigenaar belt\neren"_s);
        QCOMPARE(w.Text1->textCursor().position(), 4 + 14);
        w.Text1->setPlainText(u"  Eigenaar belt om 10 uur \n\n  \n"_s);
        w.done(QDialog::Rejected);
        QCOMPARE(stored(env.db(), f).Text(u"Message"_s), u"Eigenaar belt om 10 uur"_s);

        // A new message left empty and one of blanks only.
        Clock::SetNow(at(12, 11));
        frmMessages again;
        again.Load(f.resConfirmed, f.rentConfirmedK1, u"Kooi 1"_s);
        again.cmdNew_Click();
        again.Text1->setPlainText(u"   "_s);
        Clock::SetNow(at(12, 12));
        again.cmdNew_Click();
        QCOMPARE(again.Rows().size(), 3);
        again.done(QDialog::Rejected);
        Recordset rs = stored(env.db(), f);
        QCOMPARE(rs.RecordCount(), 2);
        rs.MoveLast();
        QCOMPARE(rs.Text(u"Message"_s), u"   "_s);
    }

    // A change moved away from keeps its author and moment; a change saved by a new message
    // takes the new author and moment.
    void changeKeepsOrTakesTheAuthor()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        GrantAndLogIn(env.db(), u"Anna"_s, {u"RESERVATIONS"_s});  // the stay's messages are written with the right to book
        addMessage(env.db(), f, at(11, 9), u"Eerste"_s, u"Bart"_s);
        addMessage(env.db(), f, at(11, 10), u"Tweede"_s, u"Bart"_s);
        frmMessages w;
        w.Load(f.resConfirmed, f.rentConfirmedK1, u"Kooi 1"_s);
        QCOMPARE(w.CurrentRow(), 0);
        QVERIFY(actionsEnabled(w));
        QVERIFY(w.Text1->isReadOnly());
        w.cmdChange_Click();
        QCOMPARE(w.Text1->textCursor().position(), 6);
        w.Text1->setPlainText(u"Eerste, aangevuld"_s);
        w.MoveTo(1);
        QVERIFY(w.Text1->isReadOnly());
        Recordset rs = stored(env.db(), f);
        QCOMPARE(rs.Text(u"Message"_s), u"Eerste, aangevuld"_s);
        QCOMPARE(rs.Text(u"CreatedBy"_s), u"Bart"_s);
        QCOMPARE(rs.Date(u"Created"_s), at(11, 9));

        w.cmdChange_Click();
        w.Text1->setPlainText(u"Tweede, herschreven"_s);
        w.cmdNew_Click();
        rs = stored(env.db(), f);
        QCOMPARE(rs.RecordCount(), 3);
        rs.MoveNext();
        QCOMPARE(rs.Text(u"Message"_s), u"Tweede, herschreven"_s);
        QCOMPARE(rs.Text(u"CreatedBy"_s), u"Anna"_s);
        QCOMPARE(rs.Date(u"Created"_s), at(12, 10));
        // The new message, written in the same second, keeps a moment of its own.
        rs.MoveNext();
        QCOMPARE(rs.Date(u"Created"_s), at(12, 10, 0, 1));
        QVERIFY(rs.Text(u"Message"_s).isEmpty());
    }

    void deleteKeepsThePlace_data()
    {
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("currentAfter");
        QTest::newRow("middle: the next takes its place") << 3 << 1 << 1;
        QTest::newRow("last: the new last") << 3 << 2 << 1;
        QTest::newRow("only one: nothing left") << 1 << 0 << -1;
    }
    void deleteKeepsThePlace()
    {
        QFETCH(int, messages);
        QFETCH(int, row);
        QFETCH(int, currentAfter);
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        GrantAndLogIn(env.db(), u"Anna"_s, {u"RESERVATIONS"_s});  // the stay's messages are written with the right to book
        for (int i = 0; i < messages; ++i)
            addMessage(env.db(), f, at(11, 9 + i), u"Bericht %1"_s.arg(i), u"Bart"_s);
        frmMessages w;
        w.Load(f.resConfirmed, f.rentConfirmedK1, u"Kooi 1"_s);
        w.MoveTo(row);
        env.AnswerMessages(Msg::Cancel);
        w.cmdDelete_Click();
        QCOMPARE(w.Rows().size(), messages);
        const Msg::Request asked = Msg::History().last();
        QCOMPARE(asked.text, u"Ben je zeker"_s);
        QCOMPARE(asked.title, u"Wissen Boodschap"_s);
        env.AnswerMessages(Msg::Ok);
        w.cmdDelete_Click();
        QCOMPARE(w.Rows().size(), messages - 1);
        QCOMPARE(w.CurrentRow(), currentAfter);
        QCOMPARE(actionsEnabled(w), currentAfter >= 0);
        if (currentAfter >= 0)
            QCOMPARE(w.Text1->toPlainText(), w.Rows()[currentAfter].text);
    }

    // Printing puts the message on a page under the three-language title and hands it over; the
    // window closes and the message no longer shows among the pending ones.
    void printToPdfHandsOver()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        GrantAndLogIn(env.db(), u"Anna"_s, {u"RESERVATIONS"_s});  // the stay's messages are written with the right to book
        PrintCapture capture;
        addMessage(env.db(), f, at(11, 9, 30), u"Medicatie om 18 uur"_s, u"Bart"_s);
        Clock::SetNow(at(13, 8, 15));
        frmMessages w;
        w.Load(f.resConfirmed, f.rentConfirmedK1, u"Kooi 1"_s);
        w.cmdPrint_Click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const QStringList pages = capture.PdfPages();
        QCOMPARE(pages.size(), 1);
        for (const QString& text : {u"Boodschap - Message - Mitteilung"_s, u"13-dec-2026 08:15"_s, u"Kooi 1"_s, u"11-dec-2026 09:30"_s,
                                    u"Medicatie om 18 uur"_s, w.lblPersons->text()})
            QVERIFY2(pages[0].contains(text), qPrintable(text + u" in "_s + pages[0]));
        Recordset rs = stored(env.db(), f);
        QCOMPARE(rs.Date(u"Delivered"_s), at(13, 8, 15));
        QCOMPARE(rs.Text(u"DeliveredBy"_s), u"Anna"_s);

        frmMessages again;
        again.Load(f.resConfirmed, f.rentConfirmedK1, u"Kooi 1"_s);
        QCOMPARE(again.Rows().size(), 0);
        again.chkDelivered->setChecked(true);
        again.chkDelivered_Click();
        QCOMPARE(again.Rows().size(), 1);
        QCOMPARE(again.DBGrid1->item(0, frmMessages::ColDelivered)->text(), u"13/12/26 08:15"_s);
    }

    // Desk A changes the first message of the stay; desk B changes, hands over or deletes that
    // message and commits; then A saves (by handing it over, by moving to the other message, or by
    // closing the window). A's change is found by the message's own key, whatever B did to its
    // moment; what B changed stays; text both desks changed keeps B's, is named, and stays in
    // A's box to be saved again; a message B deleted is not written again.
    void againstAnotherDesk_data()
    {
        QTest::addColumn<QString>("deskB");  // run at desk B with :id = the message, :now = a later moment
        QTest::addColumn<QString>("way");    // "handOver", "move" or "close"
        QTest::addColumn<QString>("text");   // stored after A's save ("" when gone)
        QTest::addColumn<int>("atCheckout");
        QTest::addColumn<QString>("deliveredBy");
        QTest::addColumn<QString>("told");
        const QString anna = u"Eerste, van Anna"_s;
        const QString textB = u"UPDATE tblMessages SET Message = 'Eerste, van Bart', Created = :now, CreatedBy = 'Bart' WHERE ID = :id"_s;
        const QString heldB = u"- Boodschap: nu \"Eerste, van Bart\""_s;
        QTest::newRow("alone, hand over") << QString() << u"handOver"_s << anna << 0 << u"Anna"_s << QString();
        QTest::newRow("alone, close") << QString() << u"close"_s << anna << 0 << QString() << QString();
        QTest::newRow("text changed there, hand over") << textB << u"handOver"_s << u"Eerste, van Bart"_s << 0 << QString() << heldB;
        QTest::newRow("text changed there, move") << textB << u"move"_s << u"Eerste, van Bart"_s << 0 << QString() << heldB;
        QTest::newRow("text changed there, close") << textB << u"close"_s << u"Eerste, van Bart"_s << 0 << QString() << heldB;
        QTest::newRow("mark changed there, hand over") << u"UPDATE tblMessages SET AtCheckout = 1 WHERE ID = :id"_s << u"handOver"_s
                                                       << anna << 1 << u"Anna"_s << QString();
        QTest::newRow("handed over there") << u"UPDATE tblMessages SET Delivered = :now, DeliveredBy = 'Bart' WHERE ID = :id"_s
                                           << u"handOver"_s << anna << 0 << u"Bart"_s << u"- Overhandigd door: nu \"Bart\""_s;
        QTest::newRow("deleted there, hand over") << u"DELETE FROM tblMessages WHERE ID = :id"_s << u"handOver"_s << QString() << 0
                                                  << QString() << u"werd intussen op een andere werkpost gewist"_s;
    }
    void againstAnotherDesk()
    {
        QFETCH(QString, deskB);
        QFETCH(QString, way);
        QFETCH(QString, text);
        QFETCH(int, atCheckout);
        QFETCH(QString, deliveredBy);
        QFETCH(QString, told);
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        GrantAndLogIn(env.db(), u"Anna"_s, {u"RESERVATIONS"_s});  // the stay's messages are written with the right to book
        addMessage(env.db(), f, at(11, 9), u"Eerste"_s, u"Bart"_s);
        addMessage(env.db(), f, at(11, 10), u"Tweede"_s, u"Bart"_s);
        Clock::SetNow(at(12, 15));
        frmMessages w;
        w.Load(f.resConfirmed, f.rentConfirmedK1, u"Kooi 1"_s);
        w.show();
        const qint64 id = env.db().Scalar(u"SELECT ID FROM tblMessages WHERE Message = 'Eerste'"_s).toLongLong();
        QVERIFY(id != 0);
        w.cmdChange->click();
        QTest::keyClicks(w.Text1, u", van Anna"_s);
        if (!deskB.isEmpty()) {
            Params p{{u":id"_s, id}};
            if (deskB.contains(u":now"_s))
                p.prepend({u":now"_s, at(12, 14)});
            env.OpenAnother()->Execute(deskB, p);
        }
        env.ClearMessages();
        auto save = [&] {
            if (way == u"handOver"_s)
                w.cmdHandOver->click();
            else if (way == u"move"_s)
                w.MoveTo(1);
            else
                QTest::keyClick(&w, Qt::Key_Escape);
        };
        save();
        auto message = [&](const QString& field) {
            return env.db().Scalar(u"SELECT "_s + field + u" FROM tblMessages WHERE ID = :id"_s, {{u":id"_s, id}});
        };
        QCOMPARE(message(u"Message"_s).toString(), text);
        QCOMPARE(message(u"AtCheckout"_s).toInt(), atCheckout);
        QCOMPARE(message(u"DeliveredBy"_s).toString(), deliveredBy);
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblMessages"_s).toInt(), text.isEmpty() ? 1 : 2);
        if (told.isEmpty()) {
            QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join(u'\n')));
            QCOMPARE(w.isVisible(), way == u"move"_s);
            return;
        }
        QCOMPARE(env.Messages().size(), 1);
        QVERIFY2(env.Messages().first().contains(told), qPrintable(env.Messages().first()));
        if (text != u"Eerste, van Bart"_s) {
            // Handed over at the other desk, or gone there: nothing is left to save here.
            QCOMPARE(w.isVisible(), text.isEmpty());
            return;
        }
        // Held back: A stays on the message with the typed text; saved again, it is written.
        QVERIFY(w.isVisible());
        QCOMPARE(w.CurrentRow(), 0);
        QCOMPARE(w.Text1->toPlainText(), u"Eerste, van Anna"_s);
        env.ClearMessages();
        save();
        QCOMPARE(message(u"Message"_s).toString(), u"Eerste, van Anna"_s);
        QCOMPARE(message(u"DeliveredBy"_s).toString(), way == u"handOver"_s ? u"Anna"_s : QString());
        QVERIFY(env.Messages().isEmpty());
    }

    // Desk A presses "Wijzigen" (and perhaps ticks "Enkel bij checkout") without typing; desk B
    // changes the text; A closes or hands over. The box still shows what it read, which is no
    // change of A's: B's text stays; A's tick is written.
    void untypedBoxKeepsAnotherDesksText_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("tick");
        QTest::newRow("close") << u"close"_s << false;
        QTest::newRow("ticked, close") << u"close"_s << true;
        QTest::newRow("hand over") << u"handOver"_s << false;
        QTest::newRow("ticked, hand over") << u"handOver"_s << true;
    }
    void untypedBoxKeepsAnotherDesksText()
    {
        QFETCH(QString, way);
        QFETCH(bool, tick);
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        GrantAndLogIn(env.db(), u"Anna"_s, {u"RESERVATIONS"_s});  // the stay's messages are written with the right to book
        addMessage(env.db(), f, at(11, 9), u"Geef pil om 8u"_s, u"Bart"_s);
        Clock::SetNow(at(12, 15));
        frmMessages w;
        w.Load(f.resConfirmed, f.rentConfirmedK1, u"Kooi 1"_s);
        w.show();
        const qint64 id = env.db().Scalar(u"SELECT ID FROM tblMessages"_s).toLongLong();
        w.cmdChange->click();
        if (tick)
            w.Check1->click();
        env.OpenAnother()->Execute(u"UPDATE tblMessages SET Message = 'Geef pil om 8u en 20u' WHERE ID = :id"_s, {{u":id"_s, id}});
        if (way == u"close"_s)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            w.cmdHandOver->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(env.db().Scalar(u"SELECT Message FROM tblMessages WHERE ID = :id"_s, {{u":id"_s, id}}).toString(), u"Geef pil om 8u en 20u"_s);
        QCOMPARE(env.db().Scalar(u"SELECT AtCheckout FROM tblMessages WHERE ID = :id"_s, {{u":id"_s, id}}).toInt(), tick ? 1 : 0);
    }

    // Esc closes the window as Sluiten does, with the clean-up.
    void escapeClosesWithTheCleanUp()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        GrantAndLogIn(env.db(), u"Anna"_s, {u"RESERVATIONS"_s});  // the stay's messages are written with the right to book
        frmMessages w;
        w.Load(f.resConfirmed, f.rentConfirmedK1, u"Kooi 1"_s);
        w.show();
        w.cmdNew_Click();
        QTest::keyClicks(w.Text1, u"Hond"_s);
        QTest::keyClick(w.Text1, Qt::Key_Return);
        QTest::keyClicks(w.Text1, u"borstelen"_s);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(stored(env.db(), f).Text(u"Message"_s), u"Hond\nborstelen"_s);
    }

    void cleanText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clean");
        QTest::newRow("line breaks and blanks at the end") << u"Bericht \r\n\r\n  \n"_s << u"Bericht"_s;
        QTest::newRow("blanks only") << u"   "_s << QString();
        QTest::newRow("inner lines kept") << u"a\n\nb"_s << u"a\n\nb"_s;
    }
    void cleanText()
    {
        QFETCH(QString, text);
        QFETCH(QString, clean);
        QCOMPARE(StayMessages::CleanText(text), clean);
    }

    void insertSample_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");
        QTest::newRow("caret at the start") << u"tekst"_s << 0 << 0 << u"S\ntekst"_s << 2;
        QTest::newRow("selection replaced") << u"abcdef"_s << 4 << 1 << u"aS\nef"_s << 3;
        QTest::newRow("at the end") << u"ab"_s << 2 << 2 << u"abS\n"_s << 4;
    }
    void insertSample()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, result);
        QFETCH(int, caret);
        int at = -1;
        QCOMPARE(StayMessages::InsertSample(text, from, to, u"S"_s, &at), result);
        QCOMPARE(at, caret);
    }

    // The samples window: a new sample stored on leaving its text, changed, emptied away.
    void samplesAreKeptClean()
    {
        TestEnv env;
        samplesKeeper(env.db());
        frmShortMessages w;
        QCOMPARE(w.windowTitle(), u"Voorbeeld Boodschappen"_s);
        QCOMPARE(w.lblList->text(), u"Lijst"_s);
        w.cmdNew_Click();
        w.Text1->setPlainText(u"Wordt opgehaald \n\n"_s);
        w.Text1_LostFocus();
        w.cmdNew_Click();
        w.Text1->setPlainText(u"Allergisch"_s);
        w.Text1_LostFocus();
        QCOMPARE(w.DBList1->count(), 2);
        QCOMPARE(w.DBList1->item(0)->text(), u"Allergisch"_s);
        QCOMPARE(w.lblList->text(), u"Lijst (1/2)"_s);
        w.DBList1->setCurrentRow(1);
        QCOMPARE(w.Text1->toPlainText(), u"Wordt opgehaald"_s);
        QCOMPARE(w.lblList->text(), u"Lijst (2/2)"_s);
        w.Text1->setPlainText(u"  "_s);
        w.Text1_LostFocus();
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblShortMessages"_s).toInt(), 1);
        w.cmdDelete_Click();
        QCOMPARE(w.DBList1->count(), 0);
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblShortMessages"_s).toInt(), 0);
    }

    // Two desks on the samples (a second connection commits as the other desk does): a sample is
    // written only over the text its user read, one deleted meanwhile is not made again, one
    // changed meanwhile is deleted only after a question; the user is told, the typing stays.
    void samplesAgainstAnotherDesk_data()
    {
        QTest::addColumn<QString>("deskB");
        QTest::addColumn<QString>("typed");   // null: "Schrappen" here
        QTest::addColumn<QString>("stored");  // what stays stored ("": none)
        QTest::addColumn<QString>("told");    // in the message
        const QString changed = u"UPDATE tblShortMessages SET Message = 'Allergisch voor kip'"_s;
        QTest::newRow("changed there, changed here") << changed << u"Allergisch voor vis"_s << u"Allergisch voor kip"_s << u"\"Allergisch voor kip\""_s;
        QTest::newRow("deleted there, changed here") << u"DELETE FROM tblShortMessages"_s << u"Allergisch voor vis"_s << QString() << u"gewist"_s;
        QTest::newRow("changed there, emptied here") << changed << u" "_s << u"Allergisch voor kip"_s << u"\"Allergisch voor kip\""_s;
        QTest::newRow("changed there, deleted here") << changed << QString() << u"Allergisch voor kip"_s << u"Allergisch voor kip"_s;
    }
    void samplesAgainstAnotherDesk()
    {
        QFETCH(QString, deskB);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, told);
        TestEnv env;
        samplesKeeper(env.db());
        env.db().Insert(u"tblShortMessages"_s, {{u"Message"_s, u"Allergisch"_s}});
        frmShortMessages w;
        QCOMPARE(w.Text1->toPlainText(), u"Allergisch"_s);
        env.OpenAnother()->Execute(deskB);
        const auto storedNow = [&] { return env.db().Scalar(u"SELECT Message FROM tblShortMessages"_s).toString(); };
        env.AnswerMessages(Msg::No);
        env.ClearMessages();
        if (typed.isNull()) {
            w.cmdDelete_Click();
            QCOMPARE(storedNow(), stored);
            QVERIFY2(!env.Messages().isEmpty() && env.Messages().last().contains(told), qPrintable(env.Messages().join(u'\n')));
            env.AnswerMessages(Msg::Yes);
            w.cmdDelete_Click();
            QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblShortMessages"_s).toInt(), 0);
            return;
        }
        w.Text1->setPlainText(typed);
        w.Text1_LostFocus();
        QCOMPARE(storedNow(), stored);
        QVERIFY2(!env.Messages().isEmpty() && env.Messages().last().contains(told), qPrintable(env.Messages().join(u'\n')));
        QCOMPARE(w.Text1->toPlainText(), typed);
        // Left again: a sample deleted meanwhile is not made again; over another desk's change the
        // typing is written now.
        w.Text1_LostFocus();
        QCOMPARE(storedNow(), stored.isEmpty() ? QString() : StayMessages::CleanText(typed));
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblShortMessages"_s).toInt(), stored.isEmpty() || typed.trimmed().isEmpty() ? 0 : 1);
    }

    // A sample changed there again while the question about its first change is open does not
    // go on its "Ja": it is asked about once more, the new text named.
    void sampleChangedWhileAsked()
    {
        TestEnv env;
        samplesKeeper(env.db());
        env.db().Insert(u"tblShortMessages"_s, {{u"Message"_s, u"Allergisch"_s}});
        frmShortMessages w;
        auto other = env.OpenAnother();
        other->Execute(u"UPDATE tblShortMessages SET Message = 'Allergisch voor kip'"_s);
        ChangedWhileAsked desk([&] { other->Execute(u"UPDATE tblShortMessages SET Message = 'Allergisch voor noten'"_s); });
        w.cmdDelete_Click();
        QCOMPARE(desk.asked.size(), 2);
        QVERIFY2(desk.asked[1].contains(u"Allergisch voor noten"_s), qPrintable(desk.asked[1]));
        QCOMPARE(env.db().Scalar(u"SELECT Message FROM tblShortMessages"_s).toString(), u"Allergisch voor noten"_s);
    }

    // Two desks on one stay (a second connection commits as the other desk does): "Nieuw" on a
    // stay or reservation deleted meanwhile writes nothing, says so and keeps the typing; closing
    // the window removes only the empty message it made itself.
    void newAndCleanUpAgainstAnotherDesk_data()
    {
        QTest::addColumn<QString>("deskB");  // run at desk B with :res and :rent
        QTest::addColumn<bool>("typing");    // this desk was writing a new message first
        const QString stay = u"DELETE FROM tblMessages WHERE RentID = :rent; DELETE FROM tblRents WHERE ID = :rent"_s;
        const QString res = u"DELETE FROM tblMessages WHERE ResID = :res; DELETE FROM tblRents WHERE ResID = :res; "
                            "DELETE FROM tblReservations WHERE ID = :res"_s;
        QTest::newRow("stay deleted there") << stay << false;
        QTest::newRow("reservation deleted there, typing here") << res << true;
    }
    void newAndCleanUpAgainstAnotherDesk()
    {
        QFETCH(QString, deskB);
        QFETCH(bool, typing);
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        GrantAndLogIn(env.db(), u"Anna"_s, {u"RESERVATIONS"_s});  // the stay's messages are written with the right to book
        auto other = env.OpenAnother();
        frmMessages w;
        w.Load(f.resConfirmed, f.rentConfirmedK1, u"Kooi 1"_s);
        w.show();
        if (typing) {
            w.cmdNew_Click();
            QTest::keyClicks(w.Text1, u"Hond borstelen"_s);
        }
        for (const QString& sql : deskB.split(u"; "_s)) {
            Params p;
            if (sql.contains(u":res"_s))
                p.append({u":res"_s, f.resConfirmed});
            if (sql.contains(u":rent"_s))
                p.append({u":rent"_s, f.rentConfirmedK1});
            other->Execute(sql, p);
        }
        env.ClearMessages();
        w.cmdNew_Click();
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblMessages WHERE RentID = :r"_s, {{u":r"_s, f.rentConfirmedK1}}).toInt(), 0);
        QVERIFY(!env.Messages().isEmpty());
        QVERIFY2(env.Messages().last().contains(u"gewist"_s), qPrintable(env.Messages().join(u'\n')));
        if (typing)
            QCOMPARE(w.Text1->toPlainText(), u"Hond borstelen"_s);
    }
    void cleanUpTakesOnlyItsOwn()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        GrantAndLogIn(env.db(), u"Anna"_s, {u"RESERVATIONS"_s});  // the stay's messages are written with the right to book
        // Desk B opened a new message and is still typing (nothing stored yet).
        StayMessages::Add(*env.OpenAnother(), f.resConfirmed, f.rentConfirmedK1, u"Bart"_s, at(12, 9));
        frmMessages w;
        w.Load(f.resConfirmed, f.rentConfirmedK1, u"Kooi 1"_s);
        w.show();
        w.cmdNew_Click();
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblMessages WHERE RentID = :r"_s, {{u":r"_s, f.rentConfirmedK1}}).toInt(), 2);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        // This desk's own empty message went; desk B's stays for B to write.
        QCOMPARE(env.db().Scalar(u"SELECT CreatedBy FROM tblMessages WHERE RentID = :r"_s, {{u":r"_s, f.rentConfirmedK1}}).toString(), u"Bart"_s);
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblMessages WHERE RentID = :r"_s, {{u":r"_s, f.rentConfirmedK1}}).toInt(), 1);
    }
};

QTEST_MAIN(frmMessagesTest)
#include "frmMessages_test.moc"
