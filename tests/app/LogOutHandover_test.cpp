/*
 * Drives frmMain and the desk's windows against a test database set up by DeskFixture.
 * logOutClosesEveryWindow opens one window per data row, by menu, toolbar, board double-click or
 * direct construction, then checks that "mnuLogout" removes it and the user while the main window
 * stays. cancelledCloseKeepsTheUser uses AskingWindow to show that a cancelled close stops the
 * log-out. keptWindowWritesOnlyWithTheRight opens each window as administrator, switches the user
 * just before the write, and compares a row count or the window's own list before and after.
 */
#include "app/Wiring.h"
#include "board/ui/frmDateMemo.h"
#include "board/ui/frmFreeRooms.h"
#include "board/CDSchema.h"
#include "board/ui/frmMain.h"
#include "channels/XmlFiles.h"
#include "channels/ui/frmWebReservations.h"
#include "channels/ui/frmWebSync.h"
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/app/Letters.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/ui/MainViews.h"
#include "documents/ui/frmDocuments.h"
#include "relations/Pickers.h"
#include "relations/ui/frmRegisterNext.h"
#include "tests/support/DeskFixture.h"
#include "tests/support/ImportFixture.h"
#include "tests/support/NewReservationAnswer.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// A channel booking as XML: one adult in accommodation 101 from 28 to 31 December 2026, stored
// below under two file names.
QByteArray oneCatRoom()
{
    return u"<?xml version=\"1.0\"?><reservation><id>777</id><customer><last_name>Claes</last_name></customer>"
           "<accommodation><id>101</id><arrival_date>2026-12-28</arrival_date><departure_date>2026-12-31</departure_date>"
           "<numberofadults>1</numberofadults><totalprice>60.00</totalprice></accommodation></reservation>"_s.toUtf8();
}

// Reads the first column of the query's first row as a number; every query passed to it here is a
// COUNT(*).
qint64 count(const QString& sql) { return gDB->Scalar(sql).toLongLong(); }

// Matches a visible top-level widget by object name or by class name, so a data row may give
// either; a hidden window counts as closed.
QWidget* openWindow(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && (top->objectName() == name || QString::fromLatin1(top->metaObject()->className()) == name))
            return top;
    return nullptr;
}

// A window that asks before it lets its typing go, as an editor with unsaved typing does.
class AskingWindow : public QWidget {
public:
    AskingWindow() { setObjectName(u"frmAsking"_s); }

protected:
    // Only Cancel ignores the close event, and that is what makes the log-out stop; Yes or No let
    // the window close.
    void closeEvent(QCloseEvent* e) override
    {
        if (Msg::Box(u"Wijzigingen bewaren?"_s, QString(), Msg::Yes | Msg::No | Msg::Cancel, Msg::Question) == Msg::Cancel)
            e->ignore();
        else
            e->accept();
    }
};
}

// The desk handed over: log-out closes every window the user who leaves opened, in the main
// window or on its own; and a window kept open writes nothing for a next user without the right,
// nor for nobody.
class LogOutHandoverTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        DeskFixture::IsolateSettings(u"LogOutHandoverTest"_s);
        RegisterAll();
        frmWebReservations::SetWorkstation(u"BALIE1"_s);
    }
    void cleanupTestCase() { QSettings().clear(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        // Each test function gets a fresh TestEnv and fixture and starts with the administrator
        // logged in and no messages caught.
        f = DeskFixture::AtTheDesk(env->db());
        gUser.SetName(QString::fromLatin1(CUser::kAdminName));
        env->ClearMessages();
    }
    void cleanup()
    {
        // Closes every visible window, then delivers deferred deletes so windows queued for
        // deletion are destroyed before the next row; the customer chooser is reset and the user
        // logged out before the environment is released.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                top->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Pickers::SetCustomerChooser({});
        gUser.LogOut();
        env.reset();
    }

    // Each window opened by the administrator, then "L&ogout": the window is gone, nobody is at
    // the desk.
    void logOutClosesEveryWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("date memos") << u"mnuDateMemo"_s << u"frmDateMemo"_s;
        QTest::newRow("new reservation on a cage") << u"mnuFreeRooms"_s << u"frmFreeRooms"_s;
        QTest::newRow("channel bookings") << u"mnuWebReservations"_s << u"frmWebReservations"_s;
        QTest::newRow("availability sync") << u"mnuLogiesManagerSync"_s << u"frmWebSync"_s;
        QTest::newRow("general statistics") << u"mnuStatGeneral"_s << u"frmStat"_s;
        QTest::newRow("lists") << u"mnuLijsten"_s << u"frmLists"_s;
        // An empty item means no menu: frmDocuments is opened through Letters::ShowDocuments and
        // frmRegisterNext is constructed directly, below.
        QTest::newRow("documents of a reservation") << QString() << u"frmDocuments"_s;
        QTest::newRow("guest register") << QString() << u"frmRegisterNext"_s;
        // Inside the main window.
        QTest::newRow("reports view") << u"btnREPORTS"_s << QString::fromLatin1(MainViews::kReports);
        QTest::newRow("reservation editor") << u"board double-click"_s << QString::fromLatin1(MainViews::kReservation);
    }
    void logOutClosesEveryWindow()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        auto main = std::make_unique<frmMain>();
        main->resize(1400, 900);
        main->show();
        main->EnableDisableMenus();
        // A window counts as shown when it is a visible top-level window or a view that FindView
        // finds inside the main window.
        const auto shown = [&] { return openWindow(window) || main->FindView(window); };
        if (item == u"btnREPORTS"_s) {
            main->Toolbar1_ButtonClick(u"REPORTS"_s);
        } else if (item == u"board double-click"_s) {
            // Presets the answers of the new-reservation dialog that the double-click opens;
            // frmMain's dialog runner is set back to empty right after.
            AnswerNewReservation(u"2"_s, u"1"_s);
            const QDateTime day(QDate(2026, 12, 28), QTime(0, 0));
            // Double-clicks the board cell of cage C1 at 00:00 on 28 December 2026, using the
            // schema's row for the cage and column for the day.
            main->HFGridSchema_DblClick(main->m_Schema->RowIndex(f.cageC1), main->m_Schema->ColIndex(day));
            frmMain::SetDialogRunner({});
        } else if (!item.isEmpty()) {
            main->Click(item);
        } else if (window == u"frmDocuments"_s) {
            Letters::ShowDocuments(f.resConfirmed, u"R1"_s, main.get());
        } else {
            // The Window flag makes it a top-level window despite its parent, so openWindow can
            // find it.
            auto* w = new frmRegisterNext(f.resConfirmed, {}, main.get());
            w->setWindowFlag(Qt::Window);
            w->show();
        }
        // On failure the messages caught by the environment are printed, joined by '|'.
        QVERIFY2(shown(), qPrintable(env->Messages().join(u'|')));
        main->Click(u"mnuLogout"_s);
        QVERIFY(!shown());
        QVERIFY(!gUser.HasUser());
        // The log-out closes only the windows opened from the main window, never the main window
        // itself.
        QVERIFY(main->isVisible());
    }

    // A window whose user cancels its closing keeps the log-out from happening; answered, the
    // log-out goes on.
    void cancelledCloseKeepsTheUser()
    {
        auto main = std::make_unique<frmMain>();
        main->show();
        main->Click(u"mnuDateMemo"_s);
        AskingWindow asking;
        asking.show();
        // First round: the asking window is answered Cancel, so it stays visible and the
        // administrator remains. Second round answers No, so it closes along with the date memo
        // window and the user is gone.
        env->AnswerMessages(Msg::Cancel);
        main->Click(u"mnuLogout"_s);
        QVERIFY(asking.isVisible());
        QVERIFY(gUser.IsAdmin());
        env->AnswerMessages(Msg::No);
        main->Click(u"mnuLogout"_s);
        QVERIFY(!asking.isVisible());
        QVERIFY(!openWindow(u"frmDateMemo"_s));
        QVERIFY(!gUser.HasUser());
    }

    // A window opened by the administrator and kept open, whatever the path: each of its writes
    // asks the right of whoever is at the desk when it writes.
    void keptWindowWritesOnlyWithTheRight_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("writes");
        QTest::newRow("administrator") << QString::fromLatin1(CUser::kAdminName) << true;
        QTest::newRow("Bart without rights") << u"Bart"_s << false;
        QTest::newRow("nobody") << QString() << false;
    }
    void keptWindowWritesOnlyWithTheRight()
    {
        QFETCH(QString, who);
        QFETCH(bool, writes);
        // Switches to the row's user; an empty name logs out, so the write runs with nobody at the
        // desk.
        const auto become = [&] {
            if (who.isEmpty())
                gUser.LogOut();
            else
                gUser.SetName(who);
        };
        // Restores the administrator before each path opens its window.
        const auto admin = [] { gUser.SetName(QString::fromLatin1(CUser::kAdminName)); };
        struct Path {
            const char* name;
            QString counted;
            std::function<void()> write;  // opened by the administrator, written by who
        };
        // Gives the memo window at least one row for "memo deleted" to tick.
        gDB->Execute(u"INSERT INTO tblDateMemo (Datum, Memo) VALUES (:d, 'oud')"_s, {{u":d"_s, QDate(2026, 12, 1)}});
        // Two copies of one booking: SD_777 is taken over and SD_778 removed, so neither path
        // depends on the other.
        ImportFixture::StoreBooking(*gDB, u"SD_777.xml"_s, oneCatRoom());
        ImportFixture::StoreBooking(*gDB, u"SD_778.xml"_s, oneCatRoom());
        // The chooser answers the fixture's customer for any name and ID, so the takeover never
        // waits for a pick.
        Pickers::SetCustomerChooser([this](const QString&, qint64) { return std::optional<qint64>(f.custJanssens); });
        QTemporaryDir source;
        const QString letter = QDir(source.path()).filePath(u"brief.txt"_s);
        QFile file(letter);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("brief");
        file.close();
        const QList<Path> paths{
            {"memo added", u"SELECT COUNT(*) FROM tblDateMemo"_s,
             [&] {
                 // Each path builds and fills its window as administrator and calls become only
                 // just before the call that writes, so the right is checked at the moment of
                 // writing.
                 frmDateMemo w;
                 w.Text1->setPlainText(u"dierenarts komt"_s);
                 become();
                 w.cmdAdd_Click(0);
             }},
            {"memo deleted", u"SELECT COUNT(*) FROM tblDateMemo"_s,
             [&] {
                 frmDateMemo w;
                 become();
                 w.List1->item(0)->setCheckState(Qt::Checked);
                 w.cmdDelete_Click();
             }},
            {"reservation on a free cage", u"SELECT COUNT(*) FROM tblReservations"_s,
             [&] {
                 frmFreeRooms w;
                 // Selects 1 to 2 March 2027, refreshes the lists and picks the first item of the
                 // second list before booking.
                 w.MonthView1->SelectRange(QDate(2027, 3, 1), QDate(2027, 3, 2));
                 w.FillLists();
                 w.List1[1]->item(0)->setSelected(true);
                 become();
                 w.MakeReservation();
             }},
            {"channel booking taken over", u"SELECT COUNT(*) FROM tblReservations"_s,
             [&] {
                 frmWebReservations w;
                 w.List1->addItem(u"SD_777.xml"_s);
                 w.List1_DblClick(u"SD_777.xml"_s);
                 QComboBox* c = w.rows[0].cboRooms;
                 // Puts "Kattenkooi 1" in the first row's room choice and validates it before the
                 // takeover.
                 c->setCurrentIndex(c->findText(u"Kattenkooi 1"_s));
                 w.cboRooms_Validate(0);
                 become();
                 w.cmdMakeReservation_Click();
             }},
            {"channel booking removed", u"SELECT COUNT(*) FROM tblXmlFiles WHERE State = 0"_s,
             [&] {
                 frmWebReservations w;
                 w.List1->addItem(u"SD_778.xml"_s);
                 w.List1_DblClick(u"SD_778.xml"_s);
                 become();
                 w.cmdRemove_Click();
             }},
            {"guest registered", u"SELECT COUNT(*) FROM tblPolice"_s,
             [&] {
                 frmRegisterNext w(f.resConfirmed, {});
                 w.cboStay->setCurrentIndex(w.cboStay->findData(f.rentConfirmedK1));
                 QTest::keyClicks(w.txtName, u"PEETERS"_s);
                 QTest::keyClicks(w.txtGivenNames, u"JAN"_s);
                 QTest::keyClicks(w.txtDateOfBirth, u"03/02/1980"_s);
                 become();
                 w.cmdSave_Click();
             }},
            {"document added", QString(),
             [&] {
                 frmDocuments w;
                 w.Init(f.resConfirmed, u"R1"_s);
                 become();
                 // Any question asked while adding is answered No; this path has no count, so it
                 // checks the window's list against the row's expectation instead.
                 env->AnswerMessages(Msg::No);
                 w.AddDocuments({letter});
                 const bool added = w.List1->count() == 1;
                 QCOMPARE(added, writes);
             }},
        };
        // Every path starts as administrator with messages cleared and answered Ok; once a path's
        // own check fails, the test stops at once.
        for (const Path& p : paths) {
            admin();
            env->ClearMessages();
            env->AnswerMessages(Msg::Ok);
            const qint64 before = p.counted.isEmpty() ? 0 : count(p.counted);
            p.write();
            if (QTest::currentTestFailed())
                return;
            if (!p.counted.isEmpty())
                QVERIFY2(count(p.counted) == before + (writes ? (QByteArray(p.name).contains("deleted") || QByteArray(p.name).contains("removed") ? -1 : 1) : 0),
                         qPrintable(u"%1: %2 -> %3 | %4"_s.arg(QString::fromLatin1(p.name)).arg(before).arg(count(p.counted)).arg(env->Messages().join(u'|'))));
            // Without the right, each path must also have shown the refusal text of WriteRight.
            if (!writes)
                QVERIFY2(env->Messages().contains(WriteRight::RefusedText()), p.name);
        }
        // The sync sends nothing either: refused before it asks or sends anything.
        if (!writes) {
            admin();
            frmWebSync sync;
            become();
            env->ClearMessages();
            sync.cmdOk_Click();
            QCOMPARE(env->Messages(), QStringList{WriteRight::RefusedText()});
        }
    }
};

QTEST_MAIN(LogOutHandoverTest)
#include "LogOutHandover_test.moc"
