/*
 * Tests the settings window frmParams and its static value check against a test database. Rows are
 * seeded into tblHotelParams and tblParams, a window is built, and nodes are picked by "_" plus
 * the entry id. Typed values are saved when the selection leaves a node or the window closes, and
 * they are read back straight from tblParams and, for cached values, through MParams::GetParam.
 * Later tests add a second connection that commits between steps, checking that a save re-reads
 * stored values and that a refused save keeps the window open. Each test builds its own TestEnv,
 * and cleanup resets the global user.
 */
#include "core/app/CUser.h"
#include "core/settings/MParams.h"
#include "core/ui/frmParams.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

// Qt Test class: every private slot runs as a test, and each _data slot feeds rows to the slot of
// the same name.
class frmParamsTest : public QObject {
    Q_OBJECT

    static void AddEntry(Database& db, int id, const QString& key, const QString& cat, int type, const QString& value)
    {
        // Seeds one setting as a definition row and a single value row. The prompt is the key
        // lowercased, the type picks the editor and the category is its tree heading; the delete
        // before the insert keeps one value row per key.
        db.Execute(QStringLiteral("INSERT INTO tblHotelParams (HotelParamsID, HotelParamText, HotelParamPrompt, HotelParamType, "
                                  "HotelParamInfo, HotelParamDependency, Category) VALUES (:i, :k, :p, :t, '', 0, :c)"),
                   {{":i", id}, {":k", key}, {":p", key.toLower()}, {":t", type}, {":c", cat}});
        db.Execute(QStringLiteral("DELETE FROM tblParams WHERE paramName = :k"), {{":k", key}});
        db.Execute(QStringLiteral("INSERT INTO tblParams (paramName, paramValue) VALUES (:k, :v)"), {{":k", key}, {":v", value}});
    }
    // Reads the value from the table rather than through MParams, so a test sees what a save
    // actually wrote.
    static QString Stored(TestEnv& env, const QString& key)
    {
        return env.db().Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = :k"), {{":k", key}}).toString();
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    // Resets the global user after each test, so a login granted in one test does not change which
    // entries a later window shows.
    void cleanup() { gUser = CUser(); }

    // Each row gives the setting, the text typed, what the lookup answers for any other setting,
    // and the value CheckValue must return. For example, skip days 9 with refresh 3 comes out as
    // 2, one below the refresh days, while skip -1 with refresh 5 rises to 0.
    void clamping_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<QString>("stored");
        QTest::newRow("aim 5") << "STAY_AIM"
                               << "5"
                               << ""
                               << "1";
        QTest::newRow("aim 2") << "STAY_AIM"
                               << "2"
                               << ""
                               << "2";
        QTest::newRow("aim empty") << "STAY_AIM"
                                   << ""
                                   << ""
                                   << "1";
        QTest::newRow("refresh 0") << "LAUNDRY_REFRESH_DAYS"
                                   << "0"
                                   << ""
                                   << "1";
        QTest::newRow("skip 9 of 3") << "LAUNDRY_SKIP_DAYS"
                                     << "9"
                                     << "3"
                                     << "2";
        QTest::newRow("skip -1") << "LAUNDRY_SKIP_DAYS"
                                 << "-1"
                                 << "5"
                                 << "0";
        // The LEFT_MARGIN rows bound the margin to 6 through 50: 3 rises to 6, 80 falls to 50 and
        // 20 passes unchanged.
        QTest::newRow("margin 3") << "LEFT_MARGIN"
                                  << "3"
                                  << ""
                                  << "6";
        QTest::newRow("margin 80") << "LEFT_MARGIN"
                                   << "80"
                                   << ""
                                   << "50";
        QTest::newRow("margin 20") << "LEFT_MARGIN"
                                   << "20"
                                   << ""
                                   << "20";
        QTest::newRow("voucher 0") << "CADEAU_TIME"
                                   << "0"
                                   << ""
                                   << "1";
        // ADVANCE is capped at 100 but keeps 0, unlike counts such as INVOICE_COUNT, which rise
        // from 0 to 1.
        QTest::newRow("advance 150") << "ADVANCE"
                                     << "150"
                                     << ""
                                     << "100";
        QTest::newRow("advance 0") << "ADVANCE"
                                   << "0"
                                   << ""
                                   << "0";
        QTest::newRow("invoices 0") << "INVOICE_COUNT"
                                    << "0"
                                    << ""
                                    << "1";
        // A text setting passes through exactly as typed.
        QTest::newRow("text as typed") << "NO_LAUNDRY"
                                       << "F,L"
                                       << ""
                                       << "F,L";
    }
    void clamping()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, refresh);
        QFETCH(QString, stored);
        // The lambda ignores which setting is asked for and answers with the row's refresh column,
        // so the row alone decides what any cross-check sees.
        QCOMPARE(frmParams::CheckValue(name, typed, [&](const QString&) { return refresh; }), stored);
    }

    void windowStoresAndHides()
    {
        TestEnv env;
        // Five entries under three headings, with ADVANCE and DAYPRICES both under Prijzen.
        AddEntry(env.db(), 2, QStringLiteral("CAPITALS"), QStringLiteral("Algemeen"), 1, QStringLiteral("YES"));
        AddEntry(env.db(), 9, QStringLiteral("LAUNDRY_REFRESH_DAYS"), QStringLiteral("Kooien"), 3, QStringLiteral("5"));
        AddEntry(env.db(), 10, QStringLiteral("LAUNDRY_SKIP_DAYS"), QStringLiteral("Kooien"), 3, QStringLiteral("4"));
        AddEntry(env.db(), 83, QStringLiteral("ADVANCE"), QStringLiteral("Prijzen"), 3, QStringLiteral("50"));
        AddEntry(env.db(), 85, QStringLiteral("DAYPRICES"), QStringLiteral("Prijzen"), 1, QStringLiteral("NO"));
        // The window's user holds PARAMS, not PRICES.
        env.db().Insert(QStringLiteral("tblUsers"), {{QStringLiteral("Name"), QStringLiteral("Nobody")}, {QStringLiteral("LoginName"), QStringLiteral("NB")}});
        GrantAndLogIn(env.db(), QStringLiteral("Nobody"), {QStringLiteral("PARAMS")});

        frmParams w;
        // Four records and three headings: ADVANCE is left out for this user, while DAYPRICES
        // still keeps Prijzen as a heading.
        QCOMPARE(w.Records().size(), 4);  // ADVANCE hidden
        QCOMPARE(w.TreeView1->topLevelItemCount(), 3);
        w.NodeClick(QStringLiteral("_9"));
        // Refresh days drop from 5 to 3, so the stored skip days of 4 must come down to 2, one
        // below.
        w.Text1->setText(QStringLiteral("3"));
        w.NodeClick(QStringLiteral("_2"));  // leaving saves, and pulls the skip days down
        QCOMPARE(Stored(env, QStringLiteral("LAUNDRY_REFRESH_DAYS")), QStringLiteral("3"));
        QCOMPARE(Stored(env, QStringLiteral("LAUNDRY_SKIP_DAYS")), QStringLiteral("2"));
        // CAPITALS was stored as YES and shows as the second option; choosing the first and
        // closing writes NO to both the table and the MParams cache.
        QVERIFY(w.Option1[1]->isChecked());
        w.Option1_Click(0);
        w.cmdClose_Click();
        QCOMPARE(Stored(env, QStringLiteral("CAPITALS")), QStringLiteral("NO"));
        QCOMPARE(MParams::GetParam(QStringLiteral("CAPITALS")), QStringLiteral("NO"));
    }

    // A number typed whole into a number entry: one that does not fit is refused with a message
    // and the entry keeps its value; one that fits takes the entry's own clamp.
    void typedNumbersReadWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("refused");
        // Nineteen or twenty nines exceed even a 64-bit integer, while eleven nines (99999999999)
        // fit 64 bits but exceed 2147483647, the 32-bit maximum; all three are refused.
        const QString nines19(19, QLatin1Char('9')), nines20(20, QLatin1Char('9'));
        for (const char* name : {"INVOICE_COUNT", "CADEAU_TIME", "LAUNDRY_REFRESH_DAYS"}) {
            QTest::addRow("%s 19 nines", name) << QString::fromLatin1(name) << nines19 << u"4"_s << true;
            QTest::addRow("%s 20 nines", name) << QString::fromLatin1(name) << nines20 << u"4"_s << true;
            QTest::addRow("%s 11 nines", name) << QString::fromLatin1(name) << u"99999999999"_s << u"4"_s << true;
            QTest::addRow("%s 0", name) << QString::fromLatin1(name) << u"0"_s << u"1"_s << false;
            QTest::addRow("%s 7", name) << QString::fromLatin1(name) << u"7"_s << u"7"_s << false;
        }
        // The 32-bit maximum itself is accepted and stored unchanged.
        QTest::newRow("largest that fits") << u"INVOICE_COUNT"_s << u"2147483647"_s << u"2147483647"_s << false;
        QTest::newRow("advance 150") << u"ADVANCE"_s << u"150"_s << u"100"_s << false;
        QTest::newRow("margin 80") << u"LEFT_MARGIN"_s << u"80"_s << u"50"_s << false;
        QTest::newRow("aim 2") << u"STAY_AIM"_s << u"2"_s << u"2"_s << false;
        // WEB_DAYS has no clamp of its own in the table above, yet the range check still refuses
        // an oversized number.
        QTest::newRow("other number entry too large") << u"WEB_DAYS"_s << nines20 << u"4"_s << true;
    }
    void typedNumbersReadWhole()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, refused);
        TestEnv env;
        AddEntry(env.db(), 2, QStringLiteral("CAPITALS"), QStringLiteral("Algemeen"), 1, QStringLiteral("YES"));
        // Entry 40 is a type-3 number entry holding 4, so a refused input leaves 4 stored.
        AddEntry(env.db(), 40, name, QStringLiteral("Algemeen"), 3, QStringLiteral("4"));
        frmParams w;
        w.NodeClick(QStringLiteral("_40"));
        w.Text1->selectAll();
        // Typed key by key over a full selection, so the text goes through the edit's own input
        // handling; the next check proves no character was dropped.
        QTest::keyClicks(w.Text1, typed);
        QCOMPARE(w.Text1->text(), typed);
        w.NodeClick(QStringLiteral("_2"));
        QCOMPARE(Stored(env, name), stored);
        // Exactly one message when refused and none otherwise, so the clamp of 0 to 1 happens
        // silently.
        QCOMPARE(env.Messages().size(), refused ? 1 : 0);
        if (refused)
            QVERIFY2(env.Messages().first().contains(u"ligt niet tussen 0 en 2147483647"_s), qPrintable(env.Messages().first()));
        // Coming back shows the stored value, so a refused entry reverts to 4 on screen.
        w.NodeClick(QStringLiteral("_40"));
        QCOMPARE(w.Text1->text(), stored);
    }

    void anyCloseSavesAndReloads()
    {
        TestEnv env;
        AddEntry(env.db(), 2, QStringLiteral("CAPITALS"), QStringLiteral("Algemeen"), 1, QStringLiteral("YES"));
        // CHECK_IN is type 8 and is shown in the time picker.
        AddEntry(env.db(), 130, QStringLiteral("CHECK_IN"), QStringLiteral("Algemeen"), 8, QStringLiteral("9:15:00"));
        AddEntry(env.db(), 12, QStringLiteral("STAY_AIM"), QStringLiteral("Algemeen"), 3, QStringLiteral("2"));
        // Loads the cache first, so it holds the old 2 before the window changes STAY_AIM.
        MParams::LoadParams();
        frmParams w;
        w.show();  // activation selects the heading "Algemeen"
        QCOMPARE(w.TreeView1->currentItem()->text(0), QStringLiteral("Algemeen"));
        QVERIFY(w.TreeView1->currentItem()->isExpanded());
        w.NodeClick(QStringLiteral("_130"));
        QCOMPARE(w.DTPicker1->time(), QTime(9, 15));
        w.NodeClick(QStringLiteral("_12"));
        w.Text1->setText(QStringLiteral("7"));
        // Even Esc saves: 7 for STAY_AIM is clamped to 1, as in the "aim 5" row.
        w.reject();  // Esc
        QCOMPARE(Stored(env, QStringLiteral("STAY_AIM")), QStringLiteral("1"));
        QCOMPARE(MParams::GetParam(QStringLiteral("STAY_AIM")), QStringLiteral("1"));
        // Showing the time in the picker writes nothing back, so the stored text keeps its own
        // form.
        QCOMPARE(Stored(env, QStringLiteral("CHECK_IN")), QStringLiteral("9:15:00"));  // only looked at
    }

    // Two desks (a second connection commits as the other desk does): a check between two
    // settings reads the other one as stored now, and a setting both desks changed keeps the other
    // desk's value, says so and keeps the typing.
    void againstAnotherDesk()
    {
        // The window starts with refresh 1 and skip 0, and the other connection raises refresh to
        // 3 after the window has loaded.
        TestEnv env;
        AddEntry(env.db(), 9, QStringLiteral("LAUNDRY_REFRESH_DAYS"), QStringLiteral("Kooien"), 3, QStringLiteral("1"));
        AddEntry(env.db(), 10, QStringLiteral("LAUNDRY_SKIP_DAYS"), QStringLiteral("Kooien"), 3, QStringLiteral("0"));
        AddEntry(env.db(), 12, QStringLiteral("STAY_AIM"), QStringLiteral("Algemeen"), 3, QStringLiteral("2"));
        auto other = env.OpenAnother();
        const auto deskB = [&](const QString& name, const QString& value) {
            other->Execute(QStringLiteral("UPDATE tblParams SET paramValue = :v WHERE paramName = :k"), {{":v", value}, {":k", name}});
        };
        frmParams w;
        deskB(QStringLiteral("LAUNDRY_REFRESH_DAYS"), QStringLiteral("3"));
        w.NodeClick(QStringLiteral("_10"));
        w.Text1->setText(QStringLiteral("2"));
        w.NodeClick(QStringLiteral("_12"));
        // Skip 2 is kept because it is checked against the refresh 3 stored now; against the 1 the
        // window loaded, it would have come down to 0.
        QCOMPARE(Stored(env, QStringLiteral("LAUNDRY_SKIP_DAYS")), QStringLiteral("2"));
        QCOMPARE(Stored(env, QStringLiteral("LAUNDRY_REFRESH_DAYS")), QStringLiteral("3"));

        // Fewer refresh days here pull down the skip days the other desk stored.
        deskB(QStringLiteral("LAUNDRY_SKIP_DAYS"), QStringLiteral("2"));
        w.NodeClick(QStringLiteral("_9"));
        // Skip is 2 both before and after node 9 opens; lowering refresh to 2 then stores skip 1,
        // one below the new refresh.
        deskB(QStringLiteral("LAUNDRY_SKIP_DAYS"), QStringLiteral("2"));
        w.Text1->setText(QStringLiteral("2"));
        w.NodeClick(QStringLiteral("_12"));
        QCOMPARE(Stored(env, QStringLiteral("LAUNDRY_REFRESH_DAYS")), QStringLiteral("2"));
        QCOMPARE(Stored(env, QStringLiteral("LAUNDRY_SKIP_DAYS")), QStringLiteral("1"));

        // Both desks change one setting.
        w.NodeClick(QStringLiteral("_12"));
        deskB(QStringLiteral("STAY_AIM"), QStringLiteral("3"));
        w.Text1->setText(QStringLiteral("1"));
        env.ClearMessages();
        // The save is held back: the stored 3 stays, the message names it, and the typed 1 remains
        // in the edit.
        w.NodeClick(QStringLiteral("_9"));
        QCOMPARE(Stored(env, QStringLiteral("STAY_AIM")), QStringLiteral("3"));
        QVERIFY(!env.Messages().isEmpty());
        QVERIFY(env.Messages().last().contains(QStringLiteral("\"3\"")));
        QCOMPARE(w.Text1->text(), QStringLiteral("1"));
        // Saved again, the typing is written.
        w.NodeClick(QStringLiteral("_9"));
        QCOMPARE(Stored(env, QStringLiteral("STAY_AIM")), QStringLiteral("1"));
    }

    // A save held back (another desk changed the setting) or failed (another desk holds the
    // database): the window stays open on the typing, however it was closed, and says so; the
    // next close stores the typing.
    void refusedSaveKeepsTheWindowOpen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("held");
        for (const QString& how : {u"Esc"_s, u"close box"_s, u"Sluiten"_s}) {
            QTest::newRow(qPrintable(how + u", changed at another desk"_s)) << how << false;
            QTest::newRow(qPrintable(how + u", database held by another desk"_s)) << how << true;
        }
    }
    // Seeds STAY_AIM at 2 and types 1, then either fails or holds back the save before closing.
    void refusedSaveKeepsTheWindowOpen()
    {
        QFETCH(QString, how);
        QFETCH(bool, held);
        TestEnv env;
        AddEntry(env.db(), 12, QStringLiteral("STAY_AIM"), QStringLiteral("Algemeen"), 3, QStringLiteral("2"));
        MParams::LoadParams();
        auto other = env.OpenAnother();
        frmParams w;
        w.show();
        w.NodeClick(QStringLiteral("_12"));
        w.Text1->setText(QStringLiteral("1"));
        if (held) {
            // With a lock handler answering false and the other connection holding a transaction,
            // the window's write fails.
            Database::SetLockHandler([](const DbError&, int) { return false; });
            other->BeginTrans(true);
        } else {
            // Otherwise the other connection changes STAY_AIM to 3, so the save is held back
            // instead.
            other->Execute(QStringLiteral("UPDATE tblParams SET paramValue = '3' WHERE paramName = 'STAY_AIM'"));
        }
        const auto closeWindow = [&] {
            // Three ways of closing: Esc on the edit, the window's close box, or the Sluiten
            // button.
            if (how == u"Esc"_s)
                QTest::keyClick(w.Text1, Qt::Key_Escape);
            else if (how == u"close box"_s)
                w.close();
            else
                w.cmdClose->click();
        };
        env.ClearMessages();
        closeWindow();
        // Releases the transaction and the handler right after the first close, so the second
        // close can write.
        if (held) {
            other->Rollback();
            Database::SetLockHandler({});
        }
        QVERIFY(w.isVisible());
        QCOMPARE(w.Text1->text(), QStringLiteral("1"));
        // A failed write leaves the seeded 2, while a held-back save leaves the other desk's 3.
        QCOMPARE(Stored(env, QStringLiteral("STAY_AIM")), held ? QStringLiteral("2") : QStringLiteral("3"));
        QCOMPARE(env.Messages().size(), 1);
        QVERIFY2(env.Messages().first().contains(u"staat nog op het scherm"_s), qPrintable(env.Messages().first()));
        // In both cases the second close stores the typed 1 and hides the window.
        closeWindow();
        QVERIFY(!w.isVisible());
        QCOMPARE(Stored(env, QStringLiteral("STAY_AIM")), QStringLiteral("1"));
    }
};

// QTEST_MAIN supplies main for this class; the .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(frmParamsTest)
#include "frmParams_test.moc"
