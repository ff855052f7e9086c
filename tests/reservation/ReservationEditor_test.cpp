#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/db/modCardKey.h"
#include "core/settings/MParams.h"
#include "core/util/modMathCrypto.h"
#include "reservation/ReservationEditor.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QSettings>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
QString k(const char* key) { return QString::fromLatin1(key); }
}

// The editor's rules without its window: pages, the save cycle and its veto, the header's
// field rules and the window's life, driven through the hooks the window would plug in.
class ReservationEditorTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;
    std::unique_ptr<ReservationEditor> ed;
    QStringList filled;  // pages filled, in order
    QStringList saved;   // pages saved after the header
    bool customerSaves = true;
    bool blinkOn = false;
    int boardCleared = 0;

    QVariant stored(qint64 resId, const QString& field)
    {
        return gDB->Scalar(u"SELECT "_s + field + u" FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, resId}});
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = FixtureHotel::Build(env->db());
        ed = std::make_unique<ReservationEditor>(env->db());
        filled.clear();
        saved.clear();
        customerSaves = true;
        blinkOn = false;
        boardCleared = 0;
        auto& h = ed->hooks();
        h.fillPage = [this](const QString& key) { filled << key; };
        h.savePage = [this](const QString& key) {
            saved << key;
            return key == k(ResPage::Cust) ? customerSaves : true;
        };
        h.blink = [this](bool on) { blinkOn = on; };
        h.clearBoardMark = [this] { ++boardCleared; };
    }
    void cleanup()
    {
        gUser = CUser();
        ed.reset();
        env.reset();
        QSettings().remove(u"Security"_s);
        modMath::SetDatabaseCardKeyCheck(QString());
    }

    // Opening shows the header and the selected page; a start key selects its page after.
    void showReservationFillsHeaderAndPage()
    {
        ed->ShowReservation(f.resOption, k(ResPage::Rent));
        QCOMPARE(ed->m_ResID, f.resOption);
        QCOMPARE(ed->m_CustID, f.custJanssens);
        QCOMPARE(ed->header().resNum, u"R000003"_s);
        QVERIFY(!ed->m_bNoStays);
        QCOMPARE(ed->SelectedTabKey(), k(ResPage::Rent));
        // The customer page first (it was selected, and is filled once), then the stays page
        // asked for.
        QCOMPARE(filled, (QStringList{k(ResPage::Cust), k(ResPage::Rent)}));
        QVERIFY(!ed->m_bLoading);
        // An empty key refills the page that is selected.
        filled.clear();
        ed->ShowReservation(f.resConfirmed, QString());
        QCOMPARE(filled, (QStringList{k(ResPage::Cust), k(ResPage::Rent)}));
        QCOMPARE(ed->header().resNum, u"R000001"_s);
    }

    // A page change saves the page left first; a refused save keeps the user on it.
    void pageChangeVeto()
    {
        ed->ShowReservation(f.resOption, QString());
        ed->header().resPerson = u"Bart"_s;
        customerSaves = false;
        QVERIFY(!ed->SelectTab(k(ResPage::Rent)));
        QCOMPARE(ed->SelectedTabKey(), k(ResPage::Cust));
        // All or nothing: the header of the refused save is not written either, and the edit stays.
        QCOMPARE(stored(f.resOption, u"ResPerson"_s).toString(), u"Anna"_s);
        QCOMPARE(ed->header().resPerson, u"Bart"_s);
        ed->cmdDoNext_Click();
        QCOMPARE(ed->SelectedTabKey(), k(ResPage::Cust));

        customerSaves = true;
        QVERIFY(ed->SelectTab(k(ResPage::Rent)));
        QCOMPARE(stored(f.resOption, u"ResPerson"_s).toString(), u"Bart"_s);
        // Every other page can be left; one with typing is saved first.
        saved.clear();
        ed->hooks().pageTyped = [](const QString&) { return true; };
        QVERIFY(ed->SelectTab(k(ResPage::Hire)));
        QVERIFY(ed->SelectTab(k(ResPage::Sum)));
        QCOMPARE(saved, (QStringList{k(ResPage::Rent), k(ResPage::Hire)}));
        // A key that names no tab changes nothing.
        QVERIFY(!ed->SelectTab(u"picNothing"_s));
        QCOMPARE(ed->SelectedTabKey(), k(ResPage::Sum));
        // With nothing typed, leaving a page writes nothing.
        ed->hooks().pageTyped = {};
        saved.clear();
        QVERIFY(ed->SelectTab(k(ResPage::Rent)));
        QVERIFY(ed->SelectTab(k(ResPage::Hire)));
        QVERIFY(saved.isEmpty());
    }

    // A save that fails writes nothing, keeps the page and the user's edits, and says why.
    void failedSaveKeepsEdits()
    {
        ed->ShowReservation(f.resOption, k(ResPage::Hire));
        ed->header().resRemark = u"niet verloren"_s;
        ed->hooks().savePage = [](const QString&) -> bool { throw DbError(DbErr::CouldNotUpdate, u"Vergrendeld door een ander werkstation"_s); };
        env->ClearMessages();
        QVERIFY(!ed->SelectTab(k(ResPage::Pay)));
        QCOMPARE(ed->SelectedTabKey(), k(ResPage::Hire));
        QVERIFY(stored(f.resOption, u"ResRemark"_s).toString().isEmpty());
        QCOMPARE(ed->header().resRemark, u"niet verloren"_s);
        QVERIFY(ed->LastSaveError().contains(u"Vergrendeld door een ander werkstation"_s));
        QVERIFY(env->Messages().join(u"\n"_s).contains(u"Vergrendeld door een ander werkstation"_s));
        QCOMPARE(gDB->TransLevel(), 0);
    }

    // A save the server breaks off because two desks waited for each other: nothing is written,
    // the user reads why in Dutch and the typing stays to be saved again.
    void saveBrokenOffByTheServerKeepsEdits()
    {
        if (!TestDb::WantsPostgres())
            QSKIP("only a database server breaks off a transaction that waits for another");
        ed->ShowReservation(f.resOption, k(ResPage::Hire));
        ed->header().resRemark = u"niet verloren"_s;
        // The server's answer to the reservation's row, as it gives it when it breaks a wait off.
        gDB->Execute(u"CREATE OR REPLACE FUNCTION tavo_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION USING ERRCODE = '40P01', "
                     "MESSAGE = 'deadlock detected'; END $$ LANGUAGE plpgsql"_s);
        gDB->Execute(u"CREATE TRIGGER tavo_refuse BEFORE UPDATE ON tblReservations FOR EACH ROW EXECUTE FUNCTION tavo_refuse()"_s);
        Database::SetLockHandler([](const DbError&, int) { return false; });
        env->ClearMessages();
        const bool saved = ed->SaveData();
        Database::SetLockHandler({});
        gDB->Execute(u"DROP TRIGGER tavo_refuse ON tblReservations"_s);
        QVERIFY(!saved);
        QCOMPARE(gDB->TransLevel(), 0);
        QVERIFY(stored(f.resOption, u"ResRemark"_s).toString().isEmpty());
        QCOMPARE(ed->header().resRemark, u"niet verloren"_s);
        const QString told = env->Messages().join(u'\n');
        QVERIFY2(told.contains(u"uw wijzigingen staan nog op het scherm"_s) && told.contains(u"wachtten op elkaar"_s), qPrintable(told));
        QVERIFY(ed->SaveData());
        QCOMPARE(stored(f.resOption, u"ResRemark"_s).toString(), u"niet verloren"_s);
    }

    // Re-selecting the page filled last does not fill it again.
    void lastPageNotRefilled()
    {
        ed->ShowReservation(f.resOption, QString());
        QVERIFY(ed->SelectTab(k(ResPage::Rent)));
        filled.clear();
        QVERIFY(ed->SelectTab(k(ResPage::Rent)));
        QVERIFY(filled.isEmpty());
    }

    void navigation()
    {
        ed->ShowReservation(f.resOption, QString());
        QVERIFY(!ed->CanGoPrevious());
        ed->cmdDoPrev_Click();
        QCOMPARE(ed->SelectedTabKey(), k(ResPage::Cust));
        ed->cmdDoNext_Click();
        QCOMPARE(ed->SelectedTabKey(), k(ResPage::Res));
        QVERIFY(ed->SelectTab(k(ResPage::Sum)));
        QVERIFY(!ed->CanGoNext());
        ed->cmdDoNext_Click();
        QCOMPARE(ed->SelectedTabKey(), k(ResPage::Sum));
        ed->cmdDoPrev_Click();
        QCOMPARE(ed->SelectedTabKey(), k(ResPage::Fac));
        bool reports = false;
        ed->hooks().showReports = [&] { reports = true; };
        ed->cmdDoFinish_Click();
        QVERIFY(reports);
    }

    // The linked-reservations tab comes and goes at position 3, the page shown staying in front.
    void connectionsTab()
    {
        MParams::SetParam(u"ROOM_CONNECTIONS"_s, u"YES"_s);
        ed->EnableDisableMenus();
        QCOMPARE(ed->TabPosition(k(ResPage::Connections)), 3);
        QCOMPARE(ed->Pages().size(), 9);
        ed->ShowReservation(f.resOption, k(ResPage::Connections));
        QVERIFY(ed->m_bConnectTabActive);
        MParams::SetParam(u"ROOM_CONNECTIONS"_s, u"NO"_s);
        ed->EnableDisableMenus();
        QVERIFY(!ed->HasTab(k(ResPage::Connections)));
        QCOMPARE(ed->SelectedPosition(), 2);
        QCOMPARE(ed->SelectedTabKey(), k(ResPage::Res));
        QVERIFY(!ed->m_bConnectTabActive);
        // Switched on while position 5 is selected: the same page moves to position 6.
        QVERIFY(ed->SelectTab(k(ResPage::Hire)));
        QCOMPARE(ed->SelectedPosition(), 5);
        MParams::SetParam(u"ROOM_CONNECTIONS"_s, u"YES"_s);
        ed->EnableDisableMenus();
        QCOMPARE(ed->SelectedPosition(), 6);
        QCOMPARE(ed->SelectedTabKey(), k(ResPage::Hire));
    }

    void activationAndClosing()
    {
        ed->ShowReservation(f.resOption, k(ResPage::Animal));
        filled.clear();
        ed->Activate();
        QVERIFY(filled.isEmpty());  // the animal page keeps its unsaved changes
        QVERIFY(blinkOn);
        QVERIFY(ed->m_bRatesFilled);
        QVERIFY(!ed->Rates().isEmpty());
        ed->header().resRemark = u"bij het verlaten"_s;
        ed->Deactivate();
        QVERIFY(!blinkOn);
        QCOMPARE(boardCleared, 1);
        QCOMPARE(stored(f.resOption, u"ResRemark"_s).toString(), u"bij het verlaten"_s);
        // The channel import closes without a save.
        ed->m_bSkipSaveOnUnload = true;
        ed->header().resRemark = u"niet bewaard"_s;
        bool cleaned = false;
        ed->hooks().cleanUpEmpty = [&] { cleaned = true; };
        ed->QueryUnload();
        QCOMPARE(stored(f.resOption, u"ResRemark"_s).toString(), u"bij het verlaten"_s);
        QVERIFY(!cleaned);
        ed->m_bSkipSaveOnUnload = false;
        ed->QueryUnload();
        QCOMPARE(stored(f.resOption, u"ResRemark"_s).toString(), u"niet bewaard"_s);
        QVERIFY(cleaned);
    }

    // The flag that skips the save on closing holds only for the reservation it was set for.
    void skipSaveHoldsForOneReservation()
    {
        ed->ShowReservation(f.resOption, QString());
        ed->m_bSkipSaveOnUnload = true;  // "&Wissen Reservatie" or the channel import
        ed->ShowReservation(f.resConfirmed, QString());
        QVERIFY(!ed->m_bSkipSaveOnUnload);
        ed->header().resRemark = u"bewaard bij het sluiten"_s;
        bool cleaned = false;
        ed->hooks().cleanUpEmpty = [&] { cleaned = true; };
        ed->QueryUnload();
        QCOMPARE(stored(f.resConfirmed, u"ResRemark"_s).toString(), u"bewaard bij het sluiten"_s);
        QVERIFY(cleaned);
    }

    // Two workstations on one reservation: the save writes only what this editor changed, so
    // another desk's check-in, link and remark survive; a field both changed keeps the stored
    // value, the user is told which and sees it. No message while the transaction is open.
    void saveWritesOnlyWhatThisEditorChanged()
    {
        std::unique_ptr<Database> other = env->OpenAnother();
        QList<int> levels;
        QStringList texts;
        Msg::SetHandler([&](const Msg::Request& r) {
            levels << gDB->TransLevel();
            texts << r.text;
            return Msg::Answer{};
        });
        ed->ShowReservation(f.resOption, k(ResPage::Res));
        // The other desk checks in, links it and writes the stays remark.
        other->Execute(u"UPDATE tblReservations SET ResState = 'I', ConnectID = 7, RentRemark = 'andere post' WHERE ID = :id"_s,
                       {{u":id"_s, f.resOption}});
        ed->header().resRemark = u"hier getypt"_s;
        QVERIFY(ed->SelectTab(k(ResPage::Rent)));
        QCOMPARE(stored(f.resOption, u"ResState"_s).toString(), u"I"_s);
        QCOMPARE(stored(f.resOption, u"ConnectID"_s).toLongLong(), qint64(7));
        QCOMPARE(stored(f.resOption, u"RentRemark"_s).toString(), u"andere post"_s);
        QCOMPARE(stored(f.resOption, u"ResRemark"_s).toString(), u"hier getypt"_s);
        QVERIFY(texts.isEmpty());
        // The editor shows what is stored now, and the next save does not undo it either.
        QCOMPARE(ed->header().resState, u"I"_s);
        QCOMPARE(ed->header().connectId, qint64(7));
        QVERIFY(ed->SelectTab(k(ResPage::Hire)));
        QCOMPARE(stored(f.resOption, u"ConnectID"_s).toLongLong(), qint64(7));

        // Both change the remark: the stored one stands and the user is told.
        other->Execute(u"UPDATE tblReservations SET ResRemark = 'van de andere post' WHERE ID = :id"_s, {{u":id"_s, f.resOption}});
        ed->header().resRemark = u"van deze post"_s;
        ed->header().payRemark = u"betaald"_s;
        QVERIFY(ed->SelectTab(k(ResPage::Pay)));
        QCOMPARE(stored(f.resOption, u"ResRemark"_s).toString(), u"van de andere post"_s);
        QCOMPARE(stored(f.resOption, u"PayRemark"_s).toString(), u"betaald"_s);
        QCOMPARE(ed->header().resRemark, u"van de andere post"_s);
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts[0].contains(u"Opmerking verblijf"_s));
        QVERIFY(texts[0].contains(u"van de andere post"_s));
        QCOMPARE(levels, QList<int>{0});
        Msg::SetHandler({});
    }

    // A reservation deleted at another desk: the save writes nothing, neither the header nor the
    // page (no lines left without their reservation), says so once after its transaction and keeps
    // the edits on the screen; the next save lets the user go on.
    void deletedAtAnotherDesk_data()
    {
        QTest::addColumn<QString>("page");
        for (const char* page : {ResPage::Cust, ResPage::Rent, ResPage::Pay})
            QTest::newRow(page) << k(page);
    }
    void deletedAtAnotherDesk()
    {
        QFETCH(QString, page);
        std::unique_ptr<Database> other = env->OpenAnother();
        QList<int> levels;
        QStringList texts;
        Msg::SetHandler([&](const Msg::Request& r) {
            levels << gDB->TransLevel();
            texts << r.text;
            return Msg::Answer{};
        });
        ed->ShowReservation(f.resOption, page);
        other->Execute(u"DELETE FROM tblReservations WHERE ID = :id"_s, {{u":id"_s, f.resOption}});
        ed->header().resRemark = u"hier getypt"_s;
        saved.clear();
        const bool result = ed->SaveData();
        QVERIFY(saved.isEmpty());
        QVERIFY(!result);
        QCOMPARE(texts, QStringList{u"Deze reservatie werd intussen op een andere werkpost verwijderd. Wat u hier wijzigde, kon niet "
                                    "bewaard worden."_s});
        QCOMPARE(levels, QList<int>{0});
        QCOMPARE(ed->header().resRemark, u"hier getypt"_s);
        QVERIFY(!stored(f.resOption, u"ID"_s).isValid());

        QVERIFY(ed->SelectTab(k(ResPage::Sum)));
        QVERIFY(saved.isEmpty());
        QCOMPARE(texts.size(), 1);
        ed->ShowReservation(f.resConfirmed, k(ResPage::Res));
        ed->header().resRemark = u"volgende"_s;
        QVERIFY(ed->SaveData());
        QCOMPARE(stored(f.resConfirmed, u"ResRemark"_s).toString(), u"volgende"_s);
        Msg::SetHandler({});
    }

    // Anna books with the editor open; at another desk her right to book is withdrawn, or she is
    // deleted. Her next save writes nothing, says why, and her typing stays; with nothing typed
    // there is nothing to refuse.
    // The holiday phone, written on leaving its box, is refused alike and stays typed.
    void rightLostAtAnotherDesk_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("what");  // "": the reservation's save
        for (const QString& what : {QString(), u"holiday phone"_s, u"channel number"_s}) {
            const QString prefix = what.isEmpty() ? QString() : what + u", "_s;
            QTest::newRow(qPrintable(prefix + u"right withdrawn"_s)) << false << what;
            QTest::newRow(qPrintable(prefix + u"user deleted"_s)) << true << what;
        }
    }
    void rightLostAtAnotherDesk()
    {
        QFETCH(bool, deleted);
        QFETCH(QString, what);
        LogIn(env->db(), u"Anna"_s);
        ed->ShowReservation(f.resOption, k(ResPage::Res));
        ed->header().resRemark = u"eerste"_s;
        QVERIFY(ed->SaveData());
        QCOMPARE(stored(f.resOption, u"ResRemark"_s).toString(), u"eerste"_s);
        {
            std::unique_ptr<Database> other = env->OpenAnother();
            other->Execute(u"DELETE FROM tblUserRights WHERE UserID = :u AND RightID = 10"_s, {{u":u"_s, f.userAnna}});
            if (deleted) {
                other->Execute(u"DELETE FROM tblUserRights WHERE UserID = :u"_s, {{u":u"_s, f.userAnna}});
                other->Execute(u"DELETE FROM tblUsers WHERE ID = :u"_s, {{u":u"_s, f.userAnna}});
            }
        }
        env->ClearMessages();
        if (what == u"channel number"_s) {
            // The booking's number goes into the stays at once: refused, it stays in the header.
            QVERIFY_THROWS_EXCEPTION(DbError, ed->ChannelNumberEntered(2, u"987654"_s, true));
            QCOMPARE(gDB->Scalar(u"SELECT COALESCE(BookingID, '') FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentOption}}).toString(), QString());
            QCOMPARE(ed->header().registrationType, u"WEB Booking 987654"_s);
            QCOMPARE(gDB->TransLevel(), 0);
            return;
        }
        if (what == u"holiday phone"_s) {
            ed->header().telVakantie = u"0477 11 22 33"_s;
            ed->txtTelVakantie_LostFocus();
            QVERIFY2(env->Messages().join(u'\n').contains(WriteRight::RefusedText()), qPrintable(env->Messages().join(u'\n')));
            QCOMPARE(stored(f.resOption, u"TelVakantie"_s).toString(), QString());
            QCOMPARE(ed->header().telVakantie, u"0477 11 22 33"_s);
            QCOMPARE(gDB->TransLevel(), 0);
            return;
        }
        ed->header().resRemark = u"tweede"_s;
        QVERIFY(!ed->SaveData());
        QCOMPARE(env->Messages(), QStringList{u"U hebt geen recht om dit te wijzigen; er werd niets bewaard.\nUw wijzigingen staan nog op het scherm."_s});
        QCOMPARE(stored(f.resOption, u"ResRemark"_s).toString(), u"eerste"_s);
        QCOMPARE(ed->header().resRemark, u"tweede"_s);
        QCOMPARE(gDB->TransLevel(), 0);
    }

    // Linking, unlinking and dissolving change the group at once; the next save keeps it.
    void groupChangeSurvivesTheNextSave()
    {
        ed->ShowReservation(f.resOption, k(ResPage::Res));
        gDB->Execute(u"UPDATE tblReservations SET ConnectID = 5 WHERE ID = :id"_s, {{u":id"_s, f.resOption}});
        ed->GroupChanged(5);
        ed->header().resRemark = u"gekoppeld"_s;
        QVERIFY(ed->SaveData());
        QCOMPARE(stored(f.resOption, u"ConnectID"_s).toLongLong(), qint64(5));
        gDB->Execute(u"UPDATE tblReservations SET ConnectID = 0 WHERE ID = :id"_s, {{u":id"_s, f.resOption}});
        ed->GroupChanged(0);
        QVERIFY(ed->SelectTab(k(ResPage::Rent)));
        ed->QueryUnload();
        QCOMPARE(stored(f.resOption, u"ConnectID"_s).toLongLong(), qint64(0));
    }

    // Rules of the header's fields.
    void agencyAndDiscount()
    {
        gDB->Execute(u"UPDATE tblReservations SET TCompany = 'REIZEN NV', Discount = 10 WHERE ID = :id"_s, {{u":id"_s, f.resOption}});
        ed->ShowReservation(f.resOption, QString());
        ed->header().tCompany.clear();
        QString asked;
        ed->txtResCompany_Validate([&](const QString& q) {
            asked = q;
            return false;
        });
        QCOMPARE(asked, u"U hebt het agentschap gewist\nOok de korting terug op 0 zetten?"_s);
        QCOMPARE(ed->header().discount, u"10"_s);
        ed->txtResCompany_Validate([](const QString&) { return true; });
        QVERIFY(ed->header().discount.isEmpty());

        ed->AgencyChosen(u"VTB"_s, u"7,5"_s);
        QCOMPARE(ed->header().discount, u"7,5"_s);
        // Exported to accounting: the agency changes, its discount does not.
        gDB->Execute(u"UPDATE tblReservations SET AccountTimeStamp = :t WHERE ID = :id"_s,
                     {{u":t"_s, QDateTime(QDate(2026, 12, 1), QTime(8, 0))}, {u":id"_s, f.resOption}});
        ed->ShowReservation(f.resOption, QString());
        QVERIFY(ed->m_bAccountingExported);
        QVERIFY(ed->DiscountLocked());
        QVERIFY(!ed->LineCommandsEnabled());
        ed->AgencyChosen(u"VAB"_s, u"20"_s);
        QCOMPARE(ed->header().tCompany, u"VAB"_s);
        QCOMPARE(ed->header().discount, u"10"_s);
    }

    // "CCard": an empty card takes the customer's last one; a filled one is only revealed
    // after the card view password.
    void cardLabel()
    {
        ed->ShowReservation(f.resOption, QString());
        int asked = 0;
        auto refuse = [&] {
            ++asked;
            return false;
        };
        QVERIFY(!ed->labCCNum_DblClick(refuse));  // no earlier card: nothing changes
        QCOMPARE(asked, 0);
        ed->header().ccNum = u"4111111111111111"_s;
        ed->header().ccName = u"PIET"_s;
        QVERIFY(ed->SaveData());
        ed->ShowReservation(f.resConfirmed, QString());
        QVERIFY(ed->header().ccNum.isEmpty());
        QVERIFY(ed->labCCNum_DblClick(refuse));
        QCOMPARE(ed->header().ccNum, u"4111111111111111"_s);
        QCOMPARE(asked, 0);
        QVERIFY(!ed->m_bCardRevealed);
        QVERIFY(!ed->labCCNum_DblClick(refuse));
        QCOMPARE(asked, 1);
        QVERIFY(!ed->m_bCardRevealed);
        QVERIFY(ed->labCCNum_DblClick([] { return true; }));
        QVERIFY(ed->m_bCardRevealed);
        QVERIFY(ed->SaveData());
        QVERIFY(!ed->m_bCardRevealed);
    }

    // A card sealed under the database's key, opened at a desk with another pass phrase: the card
    // view says why it cannot be read, a card typed there is not sealed under the wrong key, and
    // the desk with the copied setting reads the card.
    void cardOfAnotherWorkstationsKey()
    {
        QSettings().setValue(u"Security/CardPassPhrase"_s, u"phrase of the first desk"_s);
        modCardKey::Attach(env->db());
        ed->ShowReservation(f.resOption, QString());
        ed->header().ccNum = u"4111111111111111"_s;
        QVERIFY(ed->SaveData());
        const QVariant sealed = stored(f.resOption, u"CCNum"_s);

        QSettings().remove(u"Security"_s);
        std::unique_ptr<Database> other = env->OpenAnother();
        modCardKey::Attach(*other);
        ReservationEditor desk(*other);
        desk.ShowReservation(f.resOption, QString());
        QCOMPARE(desk.header().ccNum, QString());
        env->ClearMessages();
        int asked = 0;
        QVERIFY(!desk.labCCNum_DblClick([&] { return ++asked > 0; }));
        QVERIFY(!desk.m_bCardRevealed);
        QCOMPARE(env->Messages(),
                 QStringList{u"Op deze werkpost kunnen de kaartnummers van deze databank niet gelezen worden: de sleutel "
                             "(Security/CardPassPhrase) verschilt van die van de werkpost waarop de databank gemaakt werd."_s});
        // The customer's last card is that same one: not taken over empty either.
        ReservationEditor fresh(*other);
        fresh.ShowReservation(f.resConfirmed, QString());
        QVERIFY(!fresh.labCCNum_DblClick([&] { return ++asked > 0; }));
        QCOMPARE(fresh.header().ccNum, QString());
        QCOMPARE(asked, 0);
        env->ClearMessages();
        desk.header().ccNum = u"5500000000000004"_s;
        QVERIFY(!desk.SaveData());
        QVERIFY(env->Messages().value(0).contains(u"Op deze werkpost kunnen geen kaartnummers"_s));
        QCOMPARE(stored(f.resOption, u"CCNum"_s), sealed);

        QSettings().setValue(u"Security/CardPassPhrase"_s, u"phrase of the first desk"_s);
        modCardKey::Attach(*other);
        ReservationEditor copied(*other);
        copied.ShowReservation(f.resOption, QString());
        QCOMPARE(copied.header().ccNum, u"4111111111111111"_s);
    }

    void veterinarianCheck()
    {
        const qint64 vet = gDB->Insert(u"tblVeterinarian"_s, {{u"FirmaNaam"_s, u"Dierenkliniek Oost"_s}});
        gDB->Insert(u"tblVeterinarian"_s, {{u"FirmaNaam"_s, u"Dierenarts Smet"_s}});
        ed->ShowReservation(f.resOption, QString());
        ed->header().firmaName = u" dierenk "_s;
        QVERIFY(ed->txtFirma_Validate());
        QCOMPARE(ed->header().firmaId, vet);
        QCOMPARE(ed->header().firmaName, u"Dierenkliniek Oost"_s);
        ed->header().firmaName = u"dieren"_s;
        QVERIFY(!ed->txtFirma_Validate());
        ed->header().firmaName = u"  "_s;
        QVERIFY(ed->txtFirma_Validate());
        QCOMPARE(ed->header().firmaId, 0);
    }

    void channelNumber()
    {
        // A stay of a channel booking merged into the reservation keeps that booking's link.
        const qint64 merged = gDB->Insert(u"tblRents"_s, {{u"ResID"_s, f.resOption},
                                                          {u"ItemID"_s, f.cageK3},
                                                          {u"DateFrom"_s, QDateTime(QDate(2027, 3, 1), QTime(12, 0))},
                                                          {u"DateTo"_s, QDateTime(QDate(2027, 3, 3), QTime(12, 0))},
                                                          {u"BookingID"_s, u"WEB Stardekk 602"_s}});
        ed->ShowReservation(f.resOption, QString());
        ed->ChannelNumberEntered(2, u" 987654 "_s, true);
        QCOMPARE(ed->header().registrationType, u"WEB Booking 987654"_s);
        QVERIFY(ed->MethodLocked());
        QCOMPARE(gDB->Scalar(u"SELECT BookingID FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentOption}}).toString(),
                 u"WEB Booking 987654"_s);
        QCOMPARE(gDB->Scalar(u"SELECT BookingID FROM tblRents WHERE ID = :id"_s, {{u":id"_s, merged}}).toString(), u"WEB Stardekk 602"_s);
        QVariantMap picked{{u"RegistrationType"_s, u"Telefoon"_s}};
        QVERIFY(ed->ReturnResult(u"RESERVATIONTYPE"_s, picked));
        QCOMPARE(ed->header().registrationType, u"Telefoon"_s);
        QVERIFY(!ed->MethodLocked());
    }

    void stateSaveStampsBoard()
    {
        ed->ShowReservation(f.resOption, QString());
        QString stamped;
        ed->hooks().stampBoardState = [&](qint64 id, const QString& state) { stamped = QString::number(id) + state; };
        ed->header().resState = u"R"_s;
        ed->SaveResStateAndNumber();
        QCOMPARE(stored(f.resOption, u"ResState"_s).toString(), u"R"_s);
        QCOMPARE(stamped, QString::number(f.resOption) + u"R"_s);
    }

    void scrollOfALowWindow()
    {
        const auto s = ReservationEditor::ScrollFor(4000, 6000);
        QVERIFY(s.visible);
        QCOMPARE(s.max, -800);
        QCOMPARE(s.largeChange, 800);
        QCOMPARE(ReservationEditor::ScrollFor(4000, 1000).largeChange, 400);
        QVERIFY(!ReservationEditor::ScrollFor(4800, 6000).visible);
    }

    void stateOptions()
    {
        QCOMPARE(ReservationEditor::StateOption(u"X"_s), 0);
        QCOMPARE(ReservationEditor::StateOption(u"N"_s), 6);
        QCOMPARE(ReservationEditor::StateOption(u"Q"_s), -1);
        QCOMPARE(ReservationEditor::StateOfOption(3), u"R"_s);
    }
};

QTEST_MAIN(ReservationEditorTest)
#include "ReservationEditor_test.moc"
