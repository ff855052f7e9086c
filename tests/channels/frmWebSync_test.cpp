/*
 * Drives the channel-sync window and the web menu entry that opens it against a fake channel
 * manager. Each test builds a Desk, which fills a temporary hotel with one cage type linked to
 * channel room 101 and points the channel settings at a server that answers the allotment path
 * with an ok reply. The tests then count the requests that server received, read the window's log
 * and labels, and check the messages the test environment recorded. initTestCase logs in and
 * checks for the engine and the channel certificates once, before any test runs.
 */
#include "app/ChannelWindows.h"
#include "board/ui/frmMain.h"
#include "channels/AvailabilitySend.h"
#include "channels/XmlFiles.h"
#include "channels/ui/frmWebSync.h"
#include "core/ui/GlobalApp.h"
#include "core/db/modTempDB.h"
#include "core/settings/MParams.h"
#include "tests/support/ChannelFixture.h"
#include "tests/support/DeskFixture.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypedKeys.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {
// Lets the tests pass the key constants, which are plain C strings, straight to MParams::SetParam.
void setParam(const char* key, const QString& value) { MParams::SetParam(QString::fromLatin1(key), value); }

// One cage type offered as channel room 101, with a day marked.
void channelHotel(Database& db)
{
    // Parameters are loaded and the temporary database is created before any row is inserted.
    MParams::LoadParams();
    modTempDB::CreateTempDatabase();
    // Insert returns the new cage type's id, which links the cage and the marked day to this type.
    const qint64 type = db.Insert(u"tblCageTypes"_s, {{u"Type"_s, u"KAT"_s}, {u"Reserve"_s, 0}, {u"MaxToWeb"_s, 9}, {u"Stardekk"_s, u"T1"_s}});
    db.Insert(u"tblWEBRoomTypes"_s, {{u"Provider"_s, u"Stardekk"_s}, {u"RoomType"_s, u"T1"_s}, {u"ProviderRoomID"_s, u"101"_s}});
    db.Insert(u"tblCages"_s, {{u"Name"_s, u"K1"_s}, {u"Desc"_s, u"KAT"_s}, {u"ActiveID"_s, 1}, {u"CageTypeID"_s, type}});
    db.Insert(u"tblWebCheckDates"_s, {{u"TypeID"_s, type}, {u"CheckDate"_s, QDate(2026, 12, 14)}, {u"Timestamp"_s, QDateTime(QDate(2026, 12, 12), QTime(9, 0))}});
}
// The hotel above and a channel manager that accepts every chunk.
struct Desk {
    // Members are built in declaration order, so the environment and its database exist before the
    // server and before the constructor body fills the hotel.
    TestEnv env;
    FakeChannelServer server{ChannelFixture::Certs()};
    Desk()
    {
        channelHotel(env.db());
        ChannelFixture::PointAt(server);
        // Every post to the allotment path gets this reply, which startWithKeys later finds in the
        // window's log.
        server.SetAnswer(QStringLiteral("/plugins/set_allotments.asp"), "<ok />");
    }
};
}  // namespace

class frmWebSyncTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        LogInForTheRun();
        TAVO_REQUIRE_CHANNEL_CERTS();
    }

    // Enter on "Start" starts the changes-only send; the log shows the answer, the label the new
    // time and the user is told; Esc closes the window. Enter on a mode or in the log sends
    // nothing.
    void startWithKeys()
    {
        Desk d;
        TestEnv& env = d.env;
        FakeChannelServer& server = d.server;
        // This is set before the window is built because the test reads it back from lblLastSync
        // straight after the window is shown.
        setParam(AvailabilityKeys::WEB_LAST_SYNC, u"11/12/2026 08:00:00"_s);
        auto* w = new frmWebSync;
        // WA_DeleteOnClose makes closing destroy the window, and the QPointer then turns null; the
        // end of the test uses this to prove that Escape closed it.
        w->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<frmWebSync> alive(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The changes-only mode, Option1[1], is the one checked when the window opens.
        QVERIFY(w->Option1[1]->isChecked());
        QCOMPARE(w->lblLastSync->text(), u"11/12/2026 08:00:00"_s);
        QCOMPARE(w->lblLastUpdate[1]->text(), u"-"_s);
        for (QWidget* field : std::initializer_list<QWidget*>{w->Option1[1], w->Text1})
            TypedKeys::PressEnter(field);
        // Enter on the mode button and in the log sent nothing and showed no message.
        QCOMPARE(server.Requests().size(), 0);
        QVERIFY(env.Messages().isEmpty());
        w->Option1[1]->setChecked(true);
        // The start button takes focus so that the Return key is delivered to it.
        w->cmdOk->setFocus();
        QTest::keyClick(w->cmdOk, Qt::Key_Return);
        QCOMPARE(server.Requests().size(), 1);
        QVERIFY(w->Text1->toPlainText().contains(u"<ok />"_s));
        QVERIFY(!w->lblLastUpdate[1]->text().isEmpty() && w->lblLastUpdate[1]->text() != u"-"_s);
        QVERIFY(env.Messages().contains(u"WebSync Klaar!"_s));
        QVERIFY(w->Option1[0]->isEnabled());
        // A second start has nothing left to send.
        QTest::mouseClick(w->cmdOk, Qt::LeftButton);
        // Still one request: the click added none.
        QCOMPARE(server.Requests().size(), 1);
        QVERIFY(w->Text1->toPlainText().contains(u"Geen update nodig"_s));
        QTest::keyClick(w, Qt::Key_Escape);
        // QTRY_VERIFY keeps polling, so the deletion that follows the close has time to happen.
        QTRY_VERIFY(alive.isNull());
    }

    // With the timer send switched off the window asks first; Cancel sends nothing.
    void noSyncAsks()
    {
        Desk d;
        TestEnv& env = d.env;
        FakeChannelServer& server = d.server;
        // With WEB_NOSYNC set, the label shows the switched-off text and each start asks first;
        // the queued Cancel answers that question.
        setParam(AvailabilityKeys::WEB_NOSYNC, u"YES"_s);
        env.AnswerMessages(Msg::Cancel);
        frmWebSync w;
        QCOMPARE(w.lblLastSync->text(), u"Uitgeschakeld"_s);
        // cmdOk_Click is called directly, with no keys or clicks involved.
        w.cmdOk_Click();
        QVERIFY(server.Requests().isEmpty());
        QVERIFY(env.Messages().value(0).startsWith(u"De automatische synchronistatie werd uitgeschakeld!\n"_s));
        // The next question is answered with Ok; the full mode over 3 days then sends one request
        // and stores the time of the last full update.
        env.AnswerMessages(Msg::Ok);
        w.Option1[0]->setChecked(true);
        setParam(ChannelKeys::WEB_DAYS, u"3"_s);
        w.cmdOk_Click();
        QCOMPARE(server.Requests().size(), 1);
        QVERIFY(!MParams::GetParam(QString::fromLatin1(AvailabilityKeys::WEB_LAST_FULL_UPDATE)).isEmpty());
    }

    // "Synchroniseren" of the web menu: the message while bookings wait, else the window, one only.
    void webMenu()
    {
        TestEnv env;
        // Settings are isolated under this test's own name so that this run leaves other runs'
        // settings untouched.
        DeskFixture::IsolateSettings(u"frmWebSyncTest"_s);
        DeskFixture::AtTheDesk(env.db());
        GrantAndLogIn(env.db(), u"Anna"_s, {u"WEBRESERVATIONS"_s});  // the menu's own right
        frmMain::Register();
        ChannelWindows::Register();
        auto main = std::make_unique<frmMain>();
        // A received XML file that is not yet processed makes the menu show its message instead of
        // the window.
        XmlFiles::Insert(env.db(), u"SD_5.xml"_s);
        main->Click(u"mnuLogiesManagerSync"_s);
        QVERIFY(!Global::IsFormLoaded(u"frmWebSync"_s));
        QVERIFY(env.Messages().contains(u"Eerst alle binnengekomen WebReservaties verwerken!"_s));
        // Every received file is marked with state 1, after which the menu opens the window.
        env.db().Execute(u"UPDATE tblXmlFiles SET State = 1"_s);
        main->Click(u"mnuLogiesManagerSync"_s);
        // A second click must not open a second window: exactly one visible frmWebSync is counted
        // below.
        main->Click(u"mnuLogiesManagerSync"_s);
        int windows = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == u"frmWebSync"_s && top->isVisible())
                ++windows;
        QCOMPARE(windows, 1);
        // The windows are closed before the main form is destroyed.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == u"frmWebSync"_s)
                top->close();
        main.reset();
    }
};

QTEST_MAIN(frmWebSyncTest)
#include "frmWebSync_test.moc"
