#include "board/MessageOverview.h"
#include "board/ui/frmAllMessages.h"
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/util/Clock.h"
#include "tests/support/TypedKeys.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The overview of the stay messages: which are listed for a day or a range, handing over,
// taking back, deleting and printing them.
namespace {
// The user at the desk, who may book (the overview writes only with that right).
void atTheDesk(Database& db, const QString& name)
{
    if (db.Scalar(u"SELECT COUNT(*) FROM tblUsers WHERE Name = :n"_s, {{u":n"_s, name}}).toInt() == 0)
        db.Insert(u"tblUsers"_s, {{u"Name"_s, name}, {u"LoginName"_s, name.left(2).toUpper()}});
    GrantAndLogIn(db, name, {u"RESERVATIONS"_s});
}
}

class frmAllMessagesTest : public QObject {
    Q_OBJECT

    static QDateTime at(int day, int h, int m = 0, int s = 0) { return QDateTime(QDate(2026, 12, day), QTime(h, m, s)); }

    static void addMessage(Database& db, qint64 resId, qint64 rentId, const QDateTime& created, const QString& text,
                           const QDateTime& delivered = QDateTime())
    {
        db.Insert(u"tblMessages"_s, {{u"ResID"_s, resId},
                                     {u"RentID"_s, rentId},
                                     {u"Created"_s, created},
                                     {u"CreatedBy"_s, u"Bart"_s},
                                     {u"Message"_s, text},
                                     {u"Delivered"_s, delivered.isValid() ? QVariant(delivered) : QVariant()}});
    }
    static int count(Database& db, const QString& where = QString())
    {
        return db.Scalar(u"SELECT COUNT(*) FROM tblMessages"_s + (where.isEmpty() ? QString() : u" WHERE "_s + where)).toInt();
    }
    static QStringList messages(const QList<MessageOverview::Row>& rows)
    {
        QStringList out;
        for (const MessageOverview::Row& r : rows)
            out << r.message;
        return out;
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // Stays count from the chosen day's morning: one arriving at noon shows from the next day,
    // one leaving that day still shows; a range takes every stay touching it; in board order.
    void listed_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("dayTo");
        QTest::addColumn<bool>("onlyK1");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("listed");
        const QDate d14(2026, 12, 14), d15(2026, 12, 15), d17(2026, 12, 17), d20(2026, 12, 20), d21(2026, 12, 21);
        QTest::newRow("arrival at noon not yet") << d14 << QDate() << false << 1 << QStringList();
        QTest::newRow("the day after") << d15 << QDate() << false << 1 << QStringList{u"K1 open"_s};
        QTest::newRow("departure day") << d17 << QDate() << false << 3 << QStringList{u"K1 open"_s, u"K1 gegeven"_s};
        QTest::newRow("handed over only") << d15 << QDate() << false << 2 << QStringList{u"K1 gegeven"_s};
        QTest::newRow("range in board order") << d15 << d21 << false << 1 << QStringList{u"K1 open"_s, u"C1 open"_s};
        QTest::newRow("range, one cage") << d15 << d21 << true << 3 << QStringList{u"K1 open"_s, u"K1 gegeven"_s};
        QTest::newRow("range ending on a noon arrival") << d15 << d20 << false << 1 << QStringList{u"K1 open"_s};
    }
    void listed()
    {
        QFETCH(QDate, day);
        QFETCH(QDate, dayTo);
        QFETCH(bool, onlyK1);
        QFETCH(int, filter);
        QFETCH(QStringList, listed);
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        atTheDesk(env.db(), u"Anna"_s);
        addMessage(env.db(), f.resOption, f.rentOption, at(11, 8), u"C1 open"_s);
        addMessage(env.db(), f.resConfirmed, f.rentConfirmedK1, at(11, 9), u"K1 open"_s);
        addMessage(env.db(), f.resConfirmed, f.rentConfirmedK1, at(11, 10), u"K1 gegeven"_s, at(11, 11));
        const auto rows = MessageOverview::List(env.db(), day, dayTo, onlyK1 ? f.cageK1 : 0, MessageOverview::Filter(filter));
        QCOMPARE(messages(rows), listed);
        for (const MessageOverview::Row& r : rows)
            QCOMPARE(r.cage, r.message.startsWith(u"K1"_s) ? u"Kooi 1"_s : u"Kattenkooi 1"_s);
    }

    // Every listed message stands for itself, also beside another of its stay written within
    // the same minute: a hand-over, a take-back and a delete touch that one message only.
    void eachRowIsItsOwnMessage()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        atTheDesk(env.db(), u"Anna"_s);
        addMessage(env.db(), f.resConfirmed, f.rentConfirmedK1, at(11, 9, 0, 10), u"Eerste"_s);
        addMessage(env.db(), f.resConfirmed, f.rentConfirmedK1, at(11, 9, 0, 50), u"Tweede"_s);
        addMessage(env.db(), f.resConfirmed, f.rentConfirmedK1, at(11, 9, 1, 0), u"Volgende minuut"_s);
        Clock::SetNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        frmAllMessages w;
        QCOMPARE(w.windowTitle(), u"Boodschappen overzicht"_s);
        QCOMPARE(w.Rows().size(), 3);
        QCOMPARE(w.Grid->item(0, frmAllMessages::ColCreated)->text(), u"11/12/2026 09:00"_s);
        // The moment shows whole in its column.
        QVERIFY(w.Grid->columnWidth(frmAllMessages::ColCreated) > w.Grid->fontMetrics().horizontalAdvance(u"11/12/2026 09:00"_s));
        QCOMPARE(w.Grid->columnWidth(frmAllMessages::ColDelivered), w.Grid->columnWidth(frmAllMessages::ColCreated));
        QVERIFY(w.cmdDeliver->isEnabled() && w.cmdClear->isEnabled() && !w.cmdRevoke->isEnabled());

        // A user name with an apostrophe hands over as any other.
        atTheDesk(env.db(), u"Mieke 't Hooft"_s);
        w.cmdDeliver_Click();
        QCOMPARE(count(env.db(), u"DeliveredBy IS NOT NULL"_s), 1);
        QCOMPARE(env.db().Scalar(u"SELECT MAX(DeliveredBy) FROM tblMessages"_s).toString(), u"Mieke 't Hooft"_s);
        QCOMPARE(count(env.db(), u"Message = 'Eerste' AND Delivered IS NOT NULL"_s), 1);
        // The pending filter now lists the other two, the first of them selected.
        QCOMPARE(messages(w.Rows()), (QStringList{u"Tweede"_s, u"Volgende minuut"_s}));
        QCOMPARE(w.SelectedRows(), QList<int>{0});

        env.AnswerMessages(Msg::Yes);
        w.cmdClear_Click();
        QCOMPARE(Msg::History().last().text, u"Wissen van boodschap!\n\nBen je zeker?"_s);
        QCOMPARE(count(env.db()), 2);
        QCOMPARE(count(env.db(), u"Message = 'Tweede'"_s), 0);

        w.Option1[2]->setChecked(true);
        QCOMPARE(w.Rows().size(), 1);
        QVERIFY(w.cmdRevoke->isEnabled() && !w.cmdDeliver->isEnabled());
        w.cmdRevoke_Click();
        QCOMPARE(count(env.db(), u"Delivered IS NULL AND DeliveredBy IS NULL"_s), 2);
        QVERIFY(w.Rows().isEmpty());
    }

    // Enter in a field, a date typed in "Datum van" included, hands no message over: the
    // selected pending message stays pending and the window stays open.
    void enterHandsNothingOver_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("Datum van, a date typed") << u"DTPicker1"_s << u"16122026"_s;
        QTest::newRow("Datum van") << u"DTPicker1"_s << QString();
        QTest::newRow("Kamer") << u"Combo1"_s << QString();
        QTest::newRow("the list") << u"Grid"_s << QString();
    }
    void enterHandsNothingOver()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        atTheDesk(env.db(), u"Anna"_s);
        addMessage(env.db(), f.resConfirmed, f.rentConfirmedK1, at(11, 9), u"K1 open"_s);
        Clock::SetNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        frmAllMessages w;
        w.show();
        const QHash<QString, QWidget*> fields{{u"DTPicker1"_s, w.DTPicker1}, {u"Combo1"_s, w.Combo1}, {u"Grid"_s, w.Grid}};
        bool movedOn = false;
        TypedKeys::EnterIn(fields.value(field), movedOn, typed);
        if (QTest::currentTestFailed())
            return;
        if (!typed.isEmpty())
            QCOMPARE(w.DTPicker1->date(), QDate(2026, 12, 16));
        QCOMPARE(messages(w.Rows()), QStringList{u"K1 open"_s});
        QVERIFY(w.cmdDeliver->isEnabled());
        QVERIFY(w.isVisible());
        QCOMPARE(count(env.db(), u"Delivered IS NULL AND DeliveredBy IS NULL"_s), 1);
    }

    // Desk A's overview lists a message; desk B changes it (which moves its moment), hands it
    // over, takes the hand-over back or deletes it and commits; then A acts on the listed row.
    // A's action finds the message by its own key; what B did stays and is named.
    void againstAnotherDesk_data()
    {
        QTest::addColumn<bool>("delivered");  // the message is listed as handed over (by Bart)
        QTest::addColumn<QString>("deskB");   // run at desk B with :id = the message, :now = a later moment
        QTest::addColumn<QString>("action");  // "deliver", "revoke" or "delete"
        QTest::addColumn<QString>("deliveredBy");
        QTest::addColumn<int>("left");  // messages left
        QTest::addColumn<QString>("told");
        const QString textB = u"UPDATE tblMessages SET Message = 'K1 anders', Created = :now, CreatedBy = 'Bart' WHERE ID = :id"_s;
        QTest::newRow("alone, delete") << false << QString() << u"delete"_s << QString() << 0 << QString();
        QTest::newRow("text changed there, deliver") << false << textB << u"deliver"_s << u"Anna"_s << 1 << QString();
        QTest::newRow("text changed there, revoke") << true << textB << u"revoke"_s << QString() << 1 << QString();
        QTest::newRow("text changed there, delete") << false << textB << u"delete"_s << QString() << 1
                                                    << u"- Boodschap: nu \"K1 anders\"\n\nDe boodschap werd niet gewist."_s;
        QTest::newRow("handed over there, deliver") << false << u"UPDATE tblMessages SET Delivered = :now, DeliveredBy = 'Bart' WHERE ID = :id"_s
                                                    << u"deliver"_s << u"Bart"_s << 1 << u"De boodschap werd hier niet overhandigd."_s;
        QTest::newRow("deleted there, deliver") << false << u"DELETE FROM tblMessages WHERE ID = :id"_s << u"deliver"_s << QString() << 0
                                                << u"werd intussen op een andere werkpost gewist"_s;
    }
    void againstAnotherDesk()
    {
        QFETCH(bool, delivered);
        QFETCH(QString, deskB);
        QFETCH(QString, action);
        QFETCH(QString, deliveredBy);
        QFETCH(int, left);
        QFETCH(QString, told);
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        atTheDesk(env.db(), u"Anna"_s);
        addMessage(env.db(), f.resConfirmed, f.rentConfirmedK1, at(11, 9), u"K1 open"_s, delivered ? at(11, 10) : QDateTime());
        if (delivered)
            env.db().Execute(u"UPDATE tblMessages SET DeliveredBy = 'Bart'"_s);
        Clock::SetNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        frmAllMessages w;
        w.Option1[3]->setChecked(true);
        QCOMPARE(w.Rows().size(), 1);
        w.SelectRows(0, 0);
        const qint64 id = env.db().Scalar(u"SELECT ID FROM tblMessages"_s).toLongLong();
        if (!deskB.isEmpty()) {
            Params p{{u":id"_s, id}};
            if (deskB.contains(u":now"_s))
                p.prepend({u":now"_s, at(14, 8)});
            env.OpenAnother()->Execute(deskB, p);
        }
        env.ClearMessages();
        env.AnswerMessages(Msg::Yes);
        if (action == u"deliver"_s)
            w.cmdDeliver_Click();
        else if (action == u"revoke"_s)
            w.cmdRevoke_Click();
        else
            w.cmdClear_Click();
        QCOMPARE(count(env.db()), left);
        if (left > 0)
            QCOMPARE(env.db().Scalar(u"SELECT DeliveredBy FROM tblMessages WHERE ID = :id"_s, {{u":id"_s, id}}).toString(), deliveredBy);
        QStringList shown = env.Messages();
        if (action == u"delete"_s)
            shown.removeFirst();  // the question
        if (told.isEmpty()) {
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
        } else {
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown.first().contains(told), qPrintable(shown.first()));
        }
        // The list shows what is stored now.
        QCOMPARE(w.Rows().size(), left);
    }

    // Handing over the only pending message empties the list and switches the actions off;
    // taking back the last row of the handed-over list keeps the new last row selected.
    void selectionFollowsTheChanges()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        atTheDesk(env.db(), u"Anna"_s);
        addMessage(env.db(), f.resConfirmed, f.rentConfirmedK1, at(11, 9), u"Open"_s);
        addMessage(env.db(), f.resConfirmed, f.rentConfirmedK1, at(11, 10), u"Gegeven 1"_s, at(11, 12));
        addMessage(env.db(), f.resConfirmed, f.rentConfirmedK1, at(11, 11), u"Gegeven 2"_s, at(11, 12));
        Clock::SetNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        frmAllMessages w;
        w.cmdDeliver_Click();
        QVERIFY(w.Rows().isEmpty());
        QCOMPARE(w.Grid->rowCount(), 1);
        for (QPushButton* b : {w.cmdClear, w.cmdDeliver, w.cmdPrint, w.cmdRevoke})
            QVERIFY(!b->isEnabled());

        w.Option1[2]->setChecked(true);
        QCOMPARE(w.Rows().size(), 3);
        w.SelectRows(2, 2);
        w.cmdRevoke_Click();
        QCOMPARE(w.Rows().size(), 2);
        QCOMPARE(w.SelectedRows(), QList<int>{1});
        QVERIFY(w.cmdRevoke->isEnabled());
    }

    // The last day never lies before the first: ticking it moves it, moving the first pushes it.
    void rangeStaysInOrder()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        frmAllMessages w;
        QVERIFY(!w.DTPicker2Check->isChecked());
        w.DTPicker1->setDate(QDate(2026, 12, 20));
        QCOMPARE(w.DTPicker2->date(), QDate(2026, 12, 20));
        QCOMPARE(w.DTPicker2->minimumDate(), QDate(2026, 12, 20));
        w.DTPicker2Check->setChecked(true);
        QCOMPARE(w.DTPicker2->date(), QDate(2026, 12, 20));
        w.Label1_Click();
        QCOMPARE(w.DTPicker1->date(), QDate(2026, 12, 12));
        QCOMPARE(w.Combo1->itemText(0), u"Alle"_s);
        QCOMPARE(w.Combo1->itemText(1), u"Kooi 1"_s);
    }

    void print_data()
    {
        QTest::addColumn<bool>("handOver");
        QTest::addColumn<bool>("together");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("delivered");
        QTest::newRow("one a page, handed over") << true << false << 3 << 3;
        QTest::newRow("together, kept") << false << true << 1 << 0;
    }
    // The selected messages print one a page or together under one title; with "Ja" they are
    // handed over (and "Ja" prints one a page).
    void print()
    {
        QFETCH(bool, handOver);
        QFETCH(bool, together);
        QFETCH(int, pages);
        QFETCH(int, delivered);
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        atTheDesk(env.db(), u"Anna"_s);
        PrintCapture capture;
        for (int i = 0; i < 3; ++i)
            addMessage(env.db(), f.resConfirmed, f.rentConfirmedK1, at(11, 9 + i), u"Bericht nummer %1"_s.arg(i + 1));
        Clock::SetNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        frmAllMessages w;
        w.OptionSinglePage[together ? 1 : 0]->setChecked(true);
        w.OptionConfirm[handOver ? 1 : 0]->setChecked(true);
        QCOMPARE(w.OptionSinglePage[0]->isChecked(), !together);
        w.SelectRows(0, 2);
        w.cmdPrint_Click();
        const QStringList printed = capture.PdfPages();
        QCOMPARE(printed.size(), pages);
        const QString all = printed.join(u'\n');
        QCOMPARE(all.count(u"Boodschap - Message - Mitteilung"_s), pages);
        for (int i = 1; i <= 3; ++i)
            QVERIFY2(all.contains(u"Bericht nummer %1"_s.arg(i)), qPrintable(all));
        QCOMPARE(count(env.db(), u"Delivered IS NOT NULL"_s), delivered);
    }
};

QTEST_MAIN(frmAllMessagesTest)
#include "frmAllMessages_test.moc"
