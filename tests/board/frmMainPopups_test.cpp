#include "board/BoardPopups.h"
#include "board/CDSchema.h"
#include "board/MainBoard.h"
#include "board/MainInterfaces.h"
#include "board/ui/BoardView.h"
#include "board/ui/frmMain.h"
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/ui/MainViews.h"
#include "core/db/mDbUpdate.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/Clock.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/DeskFixture.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/StayFixture.h"
#include "tests/support/TestDb.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using StayFixture::at;

namespace {
// An editor on the linked-reservations page.
class LinkEditor : public QWidget, public IReservationEditor {
public:
    qint64 res = 0;
    qint64 ResID() const override { return res; }
    void ShowReservation(qint64 resId, const QString&) override { res = resId; }
    bool ConnectTabActive() const override { return true; }
};
}

// The board's pop-up menus: check-out of one stay and its undo, the cleaning marks, the
// customer pop-up and the link items.
class frmMainPopupsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;
    std::unique_ptr<frmMain> w;
    qint64 rentCatIn = 0;
    QStringList shownItems;  // visible items of the last pop-up
    QString poppedMenu;
    QString choose;  // the item to trigger in the pop-up

    void rightClick(qint64 cage, const QDateTime& half)
    {
        shownItems.clear();
        poppedMenu.clear();
        const int row = cage == 0 ? -1 : w->m_Schema->RowIndex(cage);
        const int col = half.isValid() ? w->m_Schema->ColIndex(half) : 0;
        QVERIFY(row >= 0 && col >= 0);
        w->HFGridSchema_MouseDown(row, col, Qt::RightButton, Qt::NoModifier, QPoint());
    }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        DeskFixture::IsolateSettings(u"frmMainPopupsTest"_s);
        frmMain::Register();
    }
    void cleanupTestCase() { QSettings().clear(); }
    void init()
    {
        QSettings().clear();
        env = std::make_unique<TestEnv>();
        f = DeskFixture::AtTheDesk(env->db());
        // The checked-in reservation: K2 and C1 both leave this morning.
        gDB->Execute(u"UPDATE tblRents SET DateTo = :d WHERE ID = :id"_s, {{u":d"_s, at(2026, 12, 12)}, {u":id"_s, f.rentCheckedIn}});
        rentCatIn = StayFixture::stay(f.resCheckedIn, f.cageC1, at(2026, 12, 10, 12), at(2026, 12, 12));
        choose.clear();
        shownItems.clear();
        poppedMenu.clear();
        frmMain::SetPopupRunner([this](QMenu& m) {
            poppedMenu = m.objectName();
            for (QAction* a : m.actions())
                if (a->isVisible() && !a->isSeparator() && !a->menu())
                    shownItems << a->objectName();
            if (!choose.isEmpty())
                for (QAction* a : m.actions())
                    if (a->objectName() == choose)
                        a->trigger();
        });
        w = std::make_unique<frmMain>();
        w->resize(1400, 900);
        w->ShowSchema(0);
    }
    void cleanup()
    {
        w.reset();
        frmMain::SetPopupRunner({});
        gUser.LogOut();
        env.reset();
    }

    // Two open stays of a checked-in reservation leaving this morning: "Checkout" on one, then
    // "Undo Checkout" on it and its cells in italics; the last open one is offered nothing; a
    // stay leaving tomorrow only has "Boodschappen".
    void checkoutOfOneStay()
    {
        rightClick(f.cageK2, at(2026, 12, 11));
        QCOMPARE(poppedMenu, u"mnuSchema"_s);
        QCOMPARE(shownItems, (QStringList{u"mnuMessages"_s, u"mnuCheckout"_s}));
        QCOMPARE(w->m_MessageRentID, f.rentCheckedIn);
        QCOMPARE(w->m_MessageResID, f.resCheckedIn);

        choose = u"mnuCheckout"_s;
        rightClick(f.cageK2, at(2026, 12, 11));
        QVERIFY(!gDB->Open(u"SELECT TimeTo FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentCheckedIn}}).IsNull(u"TimeTo"_s));
        const int row = w->m_Schema->RowIndex(f.cageK2), col = w->m_Schema->ColIndex(at(2026, 12, 11));
        QVERIFY(w->m_Schema->Italic(row, col));

        choose.clear();
        rightClick(f.cageK2, at(2026, 12, 11));
        QCOMPARE(shownItems, (QStringList{u"mnuMessages"_s, u"mnuUndoCheckout"_s}));
        rightClick(f.cageC1, at(2026, 12, 11));
        QCOMPARE(shownItems, QStringList{u"mnuMessages"_s});

        choose = u"mnuUndoCheckout"_s;
        rightClick(f.cageK2, at(2026, 12, 11));
        QVERIFY(gDB->Open(u"SELECT TimeTo FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentCheckedIn}}).IsNull(u"TimeTo"_s));
        QVERIFY(!w->m_Schema->Italic(row, col));

        choose.clear();
        rightClick(f.cageK1, at(2026, 12, 15));  // the confirmed reservation, leaving on 17/12
        QCOMPARE(shownItems, QStringList{u"mnuMessages"_s});
    }

    // A right press makes the cell under the mouse current before the pop-up shows, on a stay
    // and on a cage name alike.
    void rightClickMakesCellCurrent()
    {
        w->show();
        BoardView* view = w->HFGridSchema;
        view->SetTopRow(CDSchema::FixedRows);
        const int row = w->m_Schema->RowIndex(f.cageK1), col = w->m_Schema->ColIndex(at(2026, 12, 15));
        view->SetLeftCol(col - 2);
        const QRect cell = view->CellRect(row, col);
        QVERIFY(!cell.isNull());
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, cell.center());
        QCOMPARE(poppedMenu, u"mnuSchema"_s);
        QCOMPARE(view->CurrentRow(), row);
        QCOMPARE(view->CurrentCol(), col);

        poppedMenu.clear();
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, view->CellRect(row, CDSchema::NameCol).center());
        QCOMPARE(view->CurrentRow(), row);
        QCOMPARE(view->CurrentCol(), CDSchema::NameCol);
    }

    // The cleaning pop-up: only with ROOM_CLEANING "YES", and it turns the mark over; either
    // choice makes the cage's name the current cell.
    void cleaningPopup()
    {
        const int row = w->m_Schema->RowIndex(f.cageK1);
        w->HFGridSchema_MouseDown(row, 0, Qt::RightButton, Qt::NoModifier, QPoint());
        QVERIFY(poppedMenu != u"mnuCleaning"_s);

        MParams::SetParam(u"ROOM_CLEANING"_s, u"YES"_s);
        w->ShowSchema(0);
        QVERIFY(w->CleaningMarks().value(f.cageK1));
        choose = u"mnuClean"_s;
        shownItems.clear();
        w->HFGridSchema_MouseDown(row, 0, Qt::RightButton, Qt::NoModifier, QPoint());
        QCOMPARE(poppedMenu, u"mnuCleaning"_s);
        QCOMPARE(shownItems, QStringList{u"mnuClean"_s});
        QCOMPARE(BoardPopups::CleaningState(*gDB, f.cageK1), std::optional(false));
        QCOMPARE(w->m_Schema->Picture(row, 2).index, 0);
        QCOMPARE(w->HFGridSchema->CurrentRow(), row);
        QCOMPARE(w->HFGridSchema->CurrentCol(), CDSchema::NameCol);
        w->HFGridSchema->SetCurrentCell(CDSchema::FixedRows, CDSchema::FixedCols);

        choose = u"mnuToClean"_s;
        shownItems.clear();
        w->HFGridSchema_MouseDown(row, 0, Qt::RightButton, Qt::NoModifier, QPoint());
        QCOMPARE(shownItems, QStringList{u"mnuToClean"_s});
        QCOMPARE(BoardPopups::CleaningState(*gDB, f.cageK1), std::optional(true));
        QCOMPARE(w->m_Schema->Picture(row, 2).index, 5);
        QCOMPARE(w->HFGridSchema->CurrentRow(), row);
    }

    // While the editor shows its linked reservations, a reservation already linked to the open
    // one offers "Ontkoppelen", another "Koppelen".
    void linkItems()
    {
        const qint64 group = gDB->Insert(u"tblConnectIDs"_s, {{u"Dummy"_s, 0}});
        for (const qint64 id : {f.resOption, f.resConfirmed})
            gDB->Execute(u"UPDATE tblReservations SET ConnectID = :g WHERE ID = :id"_s, {{u":g"_s, group}, {u":id"_s, id}});
        QCOMPARE(BoardPopups::GetLinkState(*gDB, f.resOption, f.resConfirmed), -1);
        QCOMPARE(BoardPopups::GetLinkState(*gDB, f.resOption, f.resCancelled), 1);
        QCOMPARE(BoardPopups::GetLinkState(*gDB, 99999, f.resConfirmed), 0);

        const qint64 open = f.resOption;
        MainViews::Register(QString::fromLatin1(MainViews::kReservation), [open](QWidget* parent) {
            auto* ed = new LinkEditor;
            ed->setParent(parent);
            ed->res = open;
            return static_cast<QWidget*>(ed);
        });
        w->ShowView(QString::fromLatin1(MainViews::kReservation), false);
        QVERIFY(w->Editor());
        rightClick(f.cageK1, at(2026, 12, 15));
        QCOMPARE(w->m_lResIDToLink, f.resConfirmed);
        QVERIFY(shownItems.contains(u"mnuUnLink"_s));
        QVERIFY(!shownItems.contains(u"mnuLink"_s));
        frmMain::Register();
    }

    // The customer pop-up: a stay without reservation is deleted with what hangs on it.
    void customerPopup()
    {
        const qint64 orphan = StayFixture::stay(0, f.cageC1, at(2026, 12, 28), at(2026, 12, 30));
        w->m_Schema_ShowClientsSubmenu({CPItem{orphan, 0, 0, u"?"_s}, CPItem{f.rentOption, double(f.resOption), 0, u"JANSSENS"_s}});
        QCOMPARE(poppedMenu, u"mnuSelectCageCustomer"_s);
        QCOMPARE(shownItems, (QStringList{u"mnuCustomer_0"_s, u"mnuCustomer_1"_s}));
        w->mnuCustomer_Click(0);
        QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblRents WHERE ID = :id"_s, {{u":id"_s, orphan}}).toInt(), 0);
    }

    // "Checkout" and "Undo Checkout" chosen after another desk acted on the reservation while the
    // menu was open (a second connection commits as that desk does): nothing is written, the desk
    // is told why, and the board shows what is stored.
    void checkoutAgainstAnotherDesk_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("deskB");  // :id this stay, :other the other open one, :res the reservation
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("outAfter");  // this stay's check-out time is set afterwards
        QTest::newRow("checkout: checked out there") << u"mnuCheckout"_s << u"UPDATE tblRents SET TimeTo = :t WHERE ID = :id"_s
                                                     << u"al uitgecheckt"_s << true;
        QTest::newRow("checkout: the other stay checked out there") << u"mnuCheckout"_s << u"UPDATE tblRents SET TimeTo = :t WHERE ID = :other"_s
                                                                    << u"de laatste kooi vertrekt met de hele reservatie"_s << false;
        QTest::newRow("checkout: reservation no longer checked in") << u"mnuCheckout"_s
                                                                    << u"UPDATE tblReservations SET ResState = 'U' WHERE ID = :res"_s
                                                                    << u"niet meer ingecheckt"_s << false;
        QTest::newRow("checkout: extended there") << u"mnuCheckout"_s << u"UPDATE tblRents SET DateTo = :later WHERE ID = :id"_s
                                                  << u"vertrekt intussen pas op 17/12/2026"_s << false;
        QTest::newRow("undo: undone there") << u"mnuUndoCheckout"_s << u"UPDATE tblRents SET TimeTo = NULL WHERE ID = :id"_s
                                            << u"al ongedaan gemaakt"_s << false;
        QTest::newRow("undo: moved to another checked-in reservation there") << u"mnuUndoCheckout"_s
                                                                            << u"UPDATE tblRents SET ResID = :moved WHERE ID = :id"_s
                                                                            << u"naar een andere reservatie verplaatst"_s << true;
    }
    void checkoutAgainstAnotherDesk()
    {
        QFETCH(QString, item);
        QFETCH(QString, deskB);
        QFETCH(QString, told);
        QFETCH(bool, outAfter);
        const auto out = [&] { return !gDB->Open(u"SELECT TimeTo FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentCheckedIn}}).IsNull(u"TimeTo"_s); };
        if (item == u"mnuUndoCheckout"_s) {
            gDB->Execute(u"UPDATE tblRents SET TimeTo = :t WHERE ID = :id"_s, {{u":t"_s, at(2026, 12, 11, 9)}, {u":id"_s, f.rentCheckedIn}});
            w->ShowSchema(0);
        }
        // The other desk acts while the menu is open, just before the item is chosen.
        Params p;
        for (const auto& [k, v] : Params{{u":t"_s, at(2026, 12, 11, 10)}, {u":id"_s, f.rentCheckedIn}, {u":other"_s, rentCatIn},
                                         {u":res"_s, f.resCheckedIn}, {u":later"_s, at(2026, 12, 17, 12)}})
            if (deskB.contains(k))
                p.append({k, v});
        if (deskB.contains(u":moved"_s))
            p.append({u":moved"_s, gDB->Insert(u"tblReservations"_s, {{u"ResState"_s, u"I"_s}, {u"CustID"_s, f.custPeeters}})});
        frmMain::SetPopupRunner([&](QMenu& m) {
            env->OpenAnother()->Execute(deskB, p);
            for (QAction* a : m.actions())
                if (a->objectName() == item)
                    a->trigger();
        });
        env->ClearMessages();
        rightClick(f.cageK2, at(2026, 12, 11));
        QCOMPARE(env->Messages().size(), 1);
        QVERIFY2(env->Messages()[0].contains(told), qPrintable(env->Messages()[0]));
        QCOMPARE(out(), outAfter);
        if (QTest::currentDataTag() == QByteArray("checkout: checked out there"))
            QCOMPARE(gDB->Open(u"SELECT TimeTo FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentCheckedIn}}).Date(u"TimeTo"_s), at(2026, 12, 11, 10));
    }

    // Anna's right to book is withdrawn at another desk, or Anna deleted there, while a pop-up
    // of the board is open: the item chosen writes nothing and says why.
    void popUpWritesAskTheRight_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("deleted");
        for (const char* item : {"mnuCheckout", "mnuUndoCheckout", "mnuClean", "mnuToClean", "mnuCustomer_0"})
            for (const bool deleted : {false, true})
                QTest::addRow("%s, %s", item, deleted ? "user deleted" : "withdrawn") << QString::fromLatin1(item) << deleted;
    }
    void popUpWritesAskTheRight()
    {
        QFETCH(QString, item);
        QFETCH(bool, deleted);
        const qint64 orphan = StayFixture::stay(0, f.cageC1, at(2026, 12, 28), at(2026, 12, 30));
        if (item == u"mnuUndoCheckout"_s)
            gDB->Execute(u"UPDATE tblRents SET TimeTo = :t WHERE ID = :id"_s, {{u":t"_s, at(2026, 12, 11, 9)}, {u":id"_s, f.rentCheckedIn}});
        if (item == u"mnuToClean"_s)
            MainBoard::MarkCleaned(*gDB, f.cageK1, at(2026, 12, 12, 8));
        MParams::SetParam(u"ROOM_CLEANING"_s, u"YES"_s);
        w->ShowSchema(0);
        const auto stored = [&] {
            QStringList values;
            for (const auto& [sql, id] : QList<QPair<QString, qint64>>{{u"SELECT TimeTo FROM tblRents WHERE ID = :id"_s, f.rentCheckedIn},
                                                                        {u"SELECT Cleaned FROM tblRoomsCleaned WHERE RoomID = :id"_s, f.cageK1},
                                                                        {u"SELECT COUNT(*) FROM tblRents WHERE ID = :id"_s, orphan}})
                values << gDB->Scalar(sql, {{u":id"_s, id}}).toString();
            return values;
        };
        const QStringList before = stored();
        std::unique_ptr<Database> other = env->OpenAnother();
        frmMain::SetPopupRunner([&](QMenu& m) {
            TakeRightAway(*other, f.userAnna, u"RESERVATIONS"_s, deleted);
            for (QAction* a : m.actions())
                if (a->objectName() == item)
                    a->trigger();
        });
        env->ClearMessages();
        if (item == u"mnuCustomer_0"_s)
            w->m_Schema_ShowClientsSubmenu({CPItem{orphan, 0, 0, u"?"_s}});
        else if (item.contains(u"Clean"_s))
            w->HFGridSchema_MouseDown(w->m_Schema->RowIndex(f.cageK1), 0, Qt::RightButton, Qt::NoModifier, QPoint());
        else
            rightClick(f.cageK2, at(2026, 12, 11));
        QCOMPARE(stored(), before);
        QVERIFY2(env->Messages().join(u'\n').contains(WriteRight::RefusedText()), qPrintable(env->Messages().join(u'\n')));
        QCOMPARE(gDB->TransLevel(), 0);
    }

    // A stay without reservation another desk changed after the board read it (a second connection
    // commits as that desk does) is deleted only after a question naming the change, by the
    // double-click; "Nee" keeps it and the board shows it as stored, so the pop-up then deletes it
    // at once. One that got a reservation there is refused; one deleted there already just leaves
    // the board.
    void stayWithoutReservationAgainstAnotherDesk_data()
    {
        QTest::addColumn<QString>("deskB");  // :id the stay
        QTest::addColumn<QString>("told");   // "" nothing said
        QTest::addColumn<bool>("deleted");
        QTest::newRow("alone") << QString() << QString() << true;
        QTest::newRow("last day moved there") << u"UPDATE tblRents SET DateTo = :d WHERE ID = :id"_s << u"- Tot: nu \"31/12/2026\""_s << true;
        QTest::newRow("given a reservation there") << u"UPDATE tblRents SET ResID = :res WHERE ID = :id"_s
                                                   << u"Deze kooi hoort intussen bij een reservatie"_s << false;
        QTest::newRow("deleted there") << u"DELETE FROM tblRents WHERE ID = :id"_s << QString() << true;
    }
    void stayWithoutReservationAgainstAnotherDesk()
    {
        QFETCH(QString, deskB);
        QFETCH(QString, told);
        QFETCH(bool, deleted);
        const qint64 orphan = StayFixture::stay(0, f.cageC1, at(2026, 12, 28), at(2026, 12, 30));
        w->ShowSchema(0);
        const int row = w->m_Schema->RowIndex(f.cageC1);
        const int col = w->m_Schema->ColIndex(at(2026, 12, 28));
        if (!deskB.isEmpty()) {
            Params p{{u":id"_s, orphan}};
            if (deskB.contains(u":d"_s))
                p.append({u":d"_s, at(2026, 12, 31)});
            if (deskB.contains(u":res"_s))
                p.append({u":res"_s, f.resOption});
            env->OpenAnother()->Execute(deskB, p);
        }
        const auto stored = [&] { return gDB->Scalar(u"SELECT COUNT(*) FROM tblRents WHERE ID = :id"_s, {{u":id"_s, orphan}}).toInt(); };
        env->ClearMessages();
        env->AnswerMessages(Msg::No);
        w->HFGridSchema_DblClick(row, col);
        if (told.isEmpty()) {
            QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'\n')));
            QCOMPARE(stored(), 0);
            return;
        }
        QCOMPARE(env->Messages().size(), 1);
        QVERIFY2(env->Messages()[0].contains(told), qPrintable(env->Messages()[0]));
        QCOMPARE(stored(), 1);
        if (!deleted)
            return;
        // The board now shows the stay as stored: the pop-up deletes it without a question.
        env->ClearMessages();
        w->m_Schema_ShowClientsSubmenu({CPItem{orphan, 0, 0, u"?"_s}, CPItem{f.rentOption, double(f.resOption), 0, u"JANSSENS"_s}});
        w->mnuCustomer_Click(0);
        QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'\n')));
        QCOMPARE(stored(), 0);
    }

    // Its last day moved there again while the question about the first move is open, the stay
    // does not go on its "Ja": it is asked about once more, the new day named.
    void stayWithoutReservationChangedWhileAsked()
    {
        const qint64 orphan = StayFixture::stay(0, f.cageC1, at(2026, 12, 28), at(2026, 12, 30));
        w->ShowSchema(0);
        const int row = w->m_Schema->RowIndex(f.cageC1);
        const int col = w->m_Schema->ColIndex(at(2026, 12, 28));
        auto other = env->OpenAnother();
        other->Execute(u"UPDATE tblRents SET DateTo = :d WHERE ID = :id"_s, {{u":d"_s, at(2026, 12, 31)}, {u":id"_s, orphan}});
        ChangedWhileAsked desk(
            [&] { other->Execute(u"UPDATE tblRents SET DateTo = :d WHERE ID = :id"_s, {{u":d"_s, at(2027, 1, 2)}, {u":id"_s, orphan}}); });
        w->HFGridSchema_DblClick(row, col);
        QCOMPARE(desk.asked.size(), 2);
        QVERIFY2(desk.asked[1].contains(u"02/01/2027"_s), qPrintable(desk.asked[1]));
        QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblRents WHERE ID = :id"_s, {{u":id"_s, orphan}}).toInt(), 1);
    }
};

QTEST_MAIN(frmMainPopupsTest)
#include "frmMainPopups_test.moc"
