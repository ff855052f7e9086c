#include "board/ui/frmMain.h"
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/ui/Supercombo.h"
#include "core/ui/frmPassword.h"
#include "relations/Customers.h"
#include "relations/Pickers.h"
#include "reservation/CustomerPage.h"
#include "reservation/ui/frmChangeRoomCode.h"
#include "reservation/ui/frmRes.h"
#include "reservation/ui/frmSplitPlace.h"
#include "stays/ReservationCodes.h"
#include "stays/modCampDeleteReservation.h"
#include "tests/support/DeskFixture.h"
#include "tests/support/TypedKeys.h"
#include "tests/support/FakeCardReader.h"
#include "tests/support/RefusingTable.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

// The editor's customer page and life-cycle buttons in the window: the identity card read
// through a fake reader, the customer choice, the state buttons and the keys.
class frmResCustomerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;
    std::unique_ptr<frmRes> w;
    Msg::Button answer = Msg::Yes;

    Database& db() { return env->db(); }
    qint64 count(const QString& sql, qint64 id) { return db().Scalar(sql, {{u":p"_s, id}}).toLongLong(); }
    qint64 custOf(qint64 resId) { return count(u"SELECT CustID FROM tblReservations WHERE ID = :p"_s, resId); }
    QString text(qint64 custId, const QString& column)
    {
        return db().Scalar(u"SELECT "_s + column + u" FROM tblCustomers WHERE ID = :p"_s, {{u":p"_s, custId}}).toString();
    }
    std::pair<qint64, qint64> placeholderReservation()
    {
        const qint64 cust = db().Insert(u"tblCustomers"_s, {{u"LastName"_s, QString(kPlaceholderCustomer)}});
        const qint64 res = db().Insert(u"tblReservations"_s, {{u"CustID"_s, cust}, {u"ResNum"_s, u"R000050"_s}, {u"ResState"_s, u"X"_s}});
        return {res, cust};
    }
    // The editor shown and active on a reservation's customer page, a GSM number typed there.
    bool typeGsm(qint64 resId)
    {
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            return false;
        w->ShowReservation(resId, u"picCust"_s);
        w->txtCust[19]->setFocus();
        QTest::keyClicks(w->txtCust[19], u"0499 12 34 56"_s);
        return true;
    }
    QStringList messages()
    {
        QStringList out;
        for (const auto& r : Msg::History())
            out << r.text;
        return out;
    }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        DeskFixture::IsolateSettings(u"frmResCustomerTest"_s);
        frmMain::Register();
        frmRes::Register();
    }
    void cleanupTestCase() { QSettings().clear(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = DeskFixture::AtTheDesk(env->db());
        w = std::make_unique<frmRes>();
        w->resize(1200, 800);
        answer = Msg::Yes;
        Msg::SetHandler([this](const Msg::Request& r) {
            Msg::Answer a;
            a.button = r.buttons.testFlag(answer) ? answer : (r.defaultButton != Msg::NoButton ? r.defaultButton : Msg::Ok);
            return a;
        });
        Msg::ClearHistory();
    }
    void cleanup()
    {
        w.reset();
        frmPassword::SetModalRunner({});
        frmChangeRoomCode::SetModalRunner({});
        Pickers::SetCustomerChooser({});
        gUser.LogOut();
        env.reset();
    }

    // A new reservation opens with "nieuw gast" selected, so typing replaces it; the caption
    // shows the typed name at once and keeps it after a page change.
    void newGuestIsReplacedByTyping()
    {
        auto [res, placeholder] = placeholderReservation();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->ShowReservation(res, u"picCust"_s);
        QCOMPARE(w->txtCust[0]->selectedText(), QString(kPlaceholderCustomer));
        w->txtCust[0]->setFocus();
        QTest::keyClicks(w->txtCust[0], u"PEETERS"_s);
        QCOMPARE(w->txtCust[0]->text(), u"PEETERS"_s);
        QVERIFY2(w->lblCust->text().startsWith(u"PEETERS"_s), qPrintable(w->lblCust->text()));
        w->ShowTab(u"picRes"_s);
        QCOMPARE(text(placeholder, u"LastName"_s), u"PEETERS"_s);
        QVERIFY2(w->lblCust->text().startsWith(u"PEETERS"_s), qPrintable(w->lblCust->text()));
        w->hide();
    }

    // No reader and no card: the message says so and nothing changes.
    void readerMissing_data()
    {
        QTest::addColumn<bool>("reader");
        QTest::addColumn<QString>("message");
        QTest::newRow("no reader") << false << "Geen kaartlezer gevonden.\nSluit een kaartlezer aan en probeer opnieuw.\n(PCSC Error=0X80100009)";
        QTest::newRow("no card") << true << "Geen id-kaart in de kaartlezer.\nSteek de kaart in de lezer en probeer opnieuw.\n(PCSC Error=0X8010000C)";
    }
    void readerMissing()
    {
        QFETCH(bool, reader);
        QFETCH(QString, message);
        FakeCardReaderInUse use(reader ? FakeCardReader::NoCard() : FakeCardReader::NoReader());
        w->ShowReservation(f.resOption, u"picCust"_s);
        const QString before = w->txtCust[0]->text();
        w->cmdReadeID->click();
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(Msg::History().last().title, u"Identiteitskaart lezen"_s);
        QCOMPARE(w->txtCust[0]->text(), before);
        QCOMPARE(custOf(f.resOption), f.custJanssens);
    }

    // A reservation without a customer row gets one before the card is read; when the customers
    // table refuses it, the card is not read and the message says the row could not be made.
    void cardWithoutCustomerRow()
    {
        const qint64 res = db().Insert(u"tblReservations"_s, {{u"ResNum"_s, u"R000051"_s}, {u"ResState"_s, u"X"_s}});
        FakeCardReaderInUse use{FakeCardReader()};
        w->ShowReservation(res, u"picCust"_s);
        QCOMPARE(w->Editor().m_CustID, qint64(0));
        const qint64 customers = count(u"SELECT COUNT(*) FROM tblCustomers WHERE ID <> :p"_s, 0);
        RefusingTable::Refuse(db(), u"tblCustomers"_s, u"INSERT"_s);
        w->txtCust[0]->setText(u"PEETERS"_s);
        w->cmdReadeID->click();
        RefusingTable::Allow(db(), u"tblCustomers"_s);
        QVERIFY(!Msg::History().isEmpty());
        QCOMPARE(Msg::History().last().text, u"Fout bij aanmaken van Customer-Record!"_s);
        QCOMPARE(Msg::History().last().title, u"Identiteitskaart lezen"_s);
        QVERIFY(!messages().join(u'|').contains(u"Rijksregister"_s));  // the card was not read
        QCOMPARE(w->txtCust[0]->text(), u"PEETERS"_s);
        QCOMPARE(w->Editor().m_CustID, qint64(0));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblCustomers WHERE ID <> :p"_s, 0), customers);
        QCOMPARE(custOf(res), qint64(0));
    }

    // A placeholder reservation: a holder on file takes its place (the placeholder row goes);
    // a holder not on file fills the placeholder row, which keeps its ID.
    void cardForPlaceholder_data()
    {
        QTest::addColumn<bool>("onFile");
        QTest::newRow("on file") << true;
        QTest::newRow("not on file") << false;
    }
    void cardForPlaceholder()
    {
        QFETCH(bool, onFile);
        if (onFile)
            db().Execute(u"UPDATE tblCustomers SET Code10 = 'BELG', NationalNumber = '70010112345' WHERE ID = :p"_s, {{u":p"_s, f.custJanssens}});
        auto [res, placeholder] = placeholderReservation();
        FakeCardReaderInUse use{FakeCardReader()};
        w->ShowReservation(res, u"picCust"_s);
        QCOMPARE(w->txtCust[0]->text(), QString(kPlaceholderCustomer));
        w->cmdReadeID->click();
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(u'|')));
        const qint64 cust = custOf(res);
        QCOMPARE(cust, onFile ? f.custJanssens : placeholder);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblCustomers WHERE ID = :p"_s, placeholder), onFile ? 0 : 1);
        QCOMPARE(text(cust, u"LastName"_s).toUpper(), u"JANSSENS"_s);
        QCOMPARE(text(cust, u"NationalNumber"_s), u"70010112345"_s);
        QCOMPARE(text(cust, u"Place"_s).toUpper(), u"9000 GENT"_s);
        QCOMPARE(w->Editor().m_CustID, cust);
    }

    // A card read for one reservation and then for the next links the same customer, whatever
    // the length of the nationality on the card and whether the country list knows the word;
    // a customer an earlier read stored with the word cut to the code's column is found too.
    // The national register number is taken over but never shown.
    void cardReadTwiceFindsItsHolder_data()
    {
        QTest::addColumn<QString>("nationality");
        QTest::addColumn<QString>("storedBefore");  // Code10 of a customer on file before the first read
        QTest::addColumn<QString>("code");          // the code stored
        QTest::newRow("Belg") << u"Belg"_s << QString() << u"BELG"_s;
        QTest::newRow("Nederlander") << u"Nederlander"_s << QString() << u"NEDERLANDE"_s;
        QTest::newRow("Luxemburger") << u"Luxemburger"_s << QString() << u"LUXEMBURGE"_s;
        QTest::newRow("a word the country list knows") << u"Fransman"_s << QString() << u"FR"_s;
        QTest::newRow("cut by an earlier read") << u"Nederlander"_s << u"NEDERLANDE"_s << u"NEDERLANDE"_s;
        QTest::newRow("known now, cut before") << u"Fransman"_s << u"FRANSMAN"_s << u"FR"_s;
    }
    void cardReadTwiceFindsItsHolder()
    {
        QFETCH(QString, nationality);
        QFETCH(QString, storedBefore);
        QFETCH(QString, code);
        db().Insert(u"tblCountries"_s, {{u"Code10"_s, u"FR"_s}, {u"Name"_s, u"FRANKRIJK"_s}, {u"Nat"_s, u"FRANSMAN"_s}});
        FakeCard card;
        card.nationality = nationality.toUtf8();
        card.nationalNumber = "85073012399";
        card.name = "Van Dijk";
        card.firstNames = "Els";
        qint64 before = 0;
        if (!storedBefore.isEmpty())
            before = db().Insert(u"tblCustomers"_s, {{u"LastName"_s, u"VAN DIJK"_s}, {u"FirstName"_s, u"ELS"_s}, {u"Code10"_s, storedBefore},
                                                     {u"NationalNumber"_s, u"85073012399"_s}});
        FakeCardReaderInUse use{FakeCardReader(card)};
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        qint64 holder = before;
        for (int read = 0; read < 2; ++read) {
            auto [res, placeholder] = placeholderReservation();
            w->ShowReservation(res, u"picCust"_s);
            QVERIFY(w->txtCust[18]->isHidden());
            w->cmdReadeID->click();
            QVERIFY2(messages().isEmpty(), qPrintable(messages().join(u'|')));
            const qint64 cust = custOf(res);
            if (holder == 0)
                holder = cust;
            QCOMPARE(cust, holder);
            QVERIFY(!w->txtCust[18]->isVisible());
            QCOMPARE(w->txtCust[18]->text(), u"85073012399"_s);
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblCustomers WHERE NationalNumber = '85073012399' AND ID <> :p"_s, 0), 1);
        QCOMPARE(text(holder, u"Code10"_s), code);
    }

    // Another name on the page, the holder not on file: the question; No makes a new customer
    // that keeps the page's phone and e-mail but not its remarks; Cancel changes nothing.
    void cardForAnotherCustomer_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("No: a new customer") << int(Msg::No);
        QTest::newRow("Cancel") << int(Msg::Cancel);
        QTest::newRow("Yes: the page's customer") << int(Msg::Yes);
    }
    void cardForAnotherCustomer()
    {
        QFETCH(int, button);
        answer = Msg::Button(button);
        db().Execute(u"UPDATE tblCustomers SET Telephone = '09 111', EMail = 'x@y.be', Remarks = 'let op' WHERE ID = :p"_s, {{u":p"_s, f.custPeeters}});
        FakeCardReaderInUse use{FakeCardReader()};
        w->ShowReservation(f.resCancelled, u"picCust"_s);
        w->cmdReadeID->click();
        QCOMPARE(Msg::History().size(), 1);
        QVERIFY(Msg::History().first().text.contains(u"Klantgegevens OVERSCHRIJVEN (JA)"_s));
        QCOMPARE(Msg::History().first().title, u"Lezen Identiteitskaart"_s);
        const qint64 cust = custOf(f.resCancelled);
        if (answer == Msg::Cancel) {
            QCOMPARE(cust, f.custPeeters);
            QCOMPARE(text(cust, u"LastName"_s), u"PEETERS"_s);
            return;
        }
        QCOMPARE(cust == f.custPeeters, answer == Msg::Yes);
        QCOMPARE(text(cust, u"LastName"_s).toUpper(), u"JANSSENS"_s);
        QCOMPARE(text(cust, u"Telephone"_s), u"09 111"_s);
        QCOMPARE(text(cust, u"EMail"_s), u"x@y.be"_s);
        QCOMPARE(text(cust, u"Remarks"_s), answer == Msg::No ? QString() : u"let op"_s);
        QCOMPARE(text(f.custPeeters, u"LastName"_s).toUpper(), answer == Msg::No ? u"PEETERS"_s : u"JANSSENS"_s);
    }

    // The customer chosen in the register was deleted at another desk while it was open: nothing
    // is linked, the reservation keeps its customer and the user is told, in words that hold for
    // the page as it stands (it still shows that customer, and what was typed on it).
    void customerChoiceDeletedElsewhere()
    {
        const qint64 gone = env->db().Insert(u"tblCustomers"_s, {{u"LastName"_s, u"WEG"_s}});
        w->ShowReservation(f.resOption, u"picCust"_s);
        const qint64 before = custOf(f.resOption);
        auto other = env->OpenAnother();
        Pickers::SetCustomerChooser([&](const QString&, qint64) {
            other->Execute(u"DELETE FROM tblCustomers WHERE ID = :p"_s, {{u":p"_s, gone}});
            return std::optional<qint64>(gone);
        });
        Msg::ClearHistory();
        w->cmdSearchCustomer->click();
        QCOMPARE(custOf(f.resOption), before);
        QVERIFY2(!Msg::History().isEmpty() && Msg::History().last().text.contains(u"De gekozen klant werd gewist"_s),
                 qPrintable(Msg::History().isEmpty() ? QString() : Msg::History().last().text));
        const QString said = Msg::History().last().text;
        QVERIFY2(said.contains(u"De reservatie blijft gekoppeld aan de klant die het venster toont."_s), qPrintable(said));
        QVERIFY2(!said.contains(u"Het venster toont nu wat bewaard is"_s), qPrintable(said));
        QCOMPARE(env->db().TransLevel(), 0);
    }

    // The customer choice replaces the placeholder; a cancelled choice changes nothing.
    void customerChoice()
    {
        auto [res, placeholder] = placeholderReservation();
        w->ShowReservation(res, u"picCust"_s);
        Pickers::SetCustomerChooser([](const QString&, qint64) { return std::optional<qint64>(); });
        w->cmdSearchCustomer->click();
        QCOMPARE(custOf(res), placeholder);
        Pickers::SetCustomerChooser([this](const QString& last, qint64 id) {
            return last.isEmpty() && id == 0 ? std::optional<qint64>(f.custDupont) : std::nullopt;
        });
        w->cmdSearchCustomer->click();
        QCOMPARE(custOf(res), f.custDupont);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblCustomers WHERE ID = :p"_s, placeholder), 0);
        QCOMPARE(w->txtCust[0]->text(), text(f.custDupont, u"LastName"_s));
    }

    // What is typed is saved when the page is left; Enter moves on to the next box.
    void typedAndSaved()
    {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->ShowReservation(f.resOption, u"picCust"_s);
        w->txtCust[10]->setFocus();
        QVERIFY(w->txtCust[10]->hasFocus());
        QTest::keyClicks(w->txtCust[10], u"0470 11 22 33"_s);
        QTest::keyClick(w->txtCust[10], Qt::Key_Return);
        QVERIFY(!w->txtCust[10]->hasFocus());
        w->txtCust[2]->setText(u"nl"_s);
        w->txtCust_LostFocus(2);
        QVERIFY(w->SaveData());
        QVERIFY(text(f.custJanssens, u"Telephone"_s).endsWith(u"0470 11 22 33"_s));
        // The remarks take several lines: Enter starts a new one, Tab leaves the box.
        db().Execute(u"UPDATE tblCustomers SET Remarks = :r WHERE ID = :p"_s, {{u":r"_s, u"eerste\r\ntweede"_s}, {u":p"_s, f.custJanssens}});
        w->ShowCustomer();
        QCOMPARE(w->txtCustRemarks->toPlainText(), u"eerste\ntweede"_s);
        w->txtCustRemarks->setFocus();
        w->txtCustRemarks->moveCursor(QTextCursor::End);
        QTest::keyClick(w->txtCustRemarks, Qt::Key_Return);
        QTest::keyClicks(w->txtCustRemarks, u"sleutel bij buren"_s);
        QTest::keyClick(w->txtCustRemarks, Qt::Key_Tab);
        QVERIFY(!w->txtCustRemarks->hasFocus());
        QVERIFY(w->SaveData());
        QCOMPARE(text(f.custJanssens, u"Remarks"_s), u"eerste\ntweede\nsleutel bij buren"_s);
        // No more than the column holds.
        w->txtCustRemarks->setPlainText(QString(300, u'x'));
        QCOMPARE(w->txtCust[20]->text().size(), 255);
    }

    // Two desks on one reservation: desk A links another customer (its customer choice, or a
    // merge of the customer into another) while this desk types a GSM. This desk's save, its
    // customer save for the main window and its own choice write nothing of the customer: A's
    // link, the customers and the animals' owners stay; the user is told, with what was typed,
    // and the page shows the customer linked now. The next save goes on.
    void customerChangedAtAnotherDesk_data()
    {
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QString>("save");
        for (const bool merge : {false, true})
            for (const QString& save : {u"SaveData"_s, u"SaveCustomer"_s, u"choice"_s})
                QTest::addRow("%s, %s", merge ? "merged" : "chosen", qPrintable(save)) << merge << save;
    }
    void customerChangedAtAnotherDesk()
    {
        QFETCH(bool, merge);
        QFETCH(QString, save);
        std::unique_ptr<Database> deskA = env->OpenAnother();
        QVERIFY(typeGsm(f.resOption));
        QCOMPARE(w->Editor().m_CustID, f.custJanssens);

        if (merge)
            Customers::Merge(*deskA, f.custPeeters, {f.custJanssens, f.custPeeters});
        else
            CustomerPage::ChooseCustomer(*deskA, f.resOption, f.custJanssens, false, f.custPeeters);
        const qint64 customers = count(u"SELECT COUNT(*) FROM tblCustomers WHERE ID <> :p"_s, 0);
        const qint64 dupontsAnimals = count(u"SELECT COUNT(*) FROM tblAnimals WHERE OwnerID = :p"_s, f.custDupont);
        const QString peetersGsm = text(f.custPeeters, u"GSM"_s);

        bool saved = false;
        if (save == u"SaveData"_s) {
            saved = w->SaveData();
        } else if (save == u"SaveCustomer"_s) {
            saved = w->SaveCustomer();
        } else {
            Pickers::SetCustomerChooser([this](const QString&, qint64) { return std::optional<qint64>(f.custDupont); });
            w->cmdSearchCustomer->click();
        }
        QCOMPARE(custOf(f.resOption), f.custPeeters);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblCustomers WHERE ID <> :p"_s, 0), customers);
        QCOMPARE(text(f.custPeeters, u"GSM"_s), peetersGsm);
        if (!merge)
            QVERIFY(!text(f.custJanssens, u"GSM"_s).contains(u"0499"_s));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblAnimals WHERE OwnerID = :p"_s, f.custDupont), dupontsAnimals);
        // The user stays on the page, which shows the customer linked now.
        QVERIFY(!saved);
        QCOMPARE(Msg::History().size(), 1);
        const QString message = Msg::History().first().text;
        QVERIFY2(message.startsWith(u"Op een andere werkpost werd intussen een andere klant aan deze reservatie gekoppeld: "_s),
                 qPrintable(message));
        QVERIFY2(message.contains(save == u"choice"_s ? u"- Gekozen klant: "_s : u"- GSM: 0499 12 34 56"_s), qPrintable(message));
        QCOMPARE(w->Editor().m_CustID, f.custPeeters);
        QCOMPARE(w->txtCust[0]->text(), text(f.custPeeters, u"LastName"_s));
        QCOMPARE(w->txtCust[19]->text(), peetersGsm);

        // Typed again for the customer linked now, it is saved there.
        w->txtCust[19]->setFocus();
        w->txtCust[19]->selectAll();
        QTest::keyClicks(w->txtCust[19], u"0499 65 43 21"_s);
        QVERIFY(w->SaveData());
        QCOMPARE(text(f.custPeeters, u"GSM"_s), u"0499 65 43 21"_s);
        QCOMPARE(custOf(f.resOption), f.custPeeters);
        QCOMPARE(Msg::History().size(), 1);
    }

    // Anna's right to book is withdrawn at another desk, or Anna deleted there, while she types a
    // customer's number: the customer's own save (before a report or the customer list) writes
    // nothing, says why, and keeps the typing.
    void customerSaveAsksTheRight_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("right withdrawn") << false;
        QTest::newRow("user deleted") << true;
    }
    void customerSaveAsksTheRight()
    {
        QFETCH(bool, deleted);
        QVERIFY(typeGsm(f.resOption));
        {
            std::unique_ptr<Database> other = env->OpenAnother();
            const Params anna{{u":u"_s, f.userAnna}};
            other->Execute(u"DELETE FROM tblUserRights WHERE UserID = :u AND RightID IN (SELECT RightID FROM tblRights WHERE RightCode = 'RESERVATIONS')"_s, anna);
            if (deleted)
                other->Execute(u"DELETE FROM tblUsers WHERE ID = :u"_s, anna);
        }
        Msg::ClearHistory();
        QVERIFY(!w->SaveCustomer());
        QVERIFY(!text(f.custJanssens, u"GSM"_s).contains(u"0499"_s));
        QVERIFY2(messages().join(u'\n').contains(WriteRight::RefusedText()), qPrintable(messages().join(u'\n')));
        QCOMPARE(w->txtCust[19]->text(), u"0499 12 34 56"_s);
        QCOMPARE(db().TransLevel(), 0);
    }

    // A reservation deleted at another desk while this desk types in it: the save writes
    // nothing (not the customer either) and says so; the user can go on to another reservation.
    void reservationDeletedAtAnotherDesk_data()
    {
        QTest::addColumn<QString>("save");
        QTest::newRow("SaveData") << u"SaveData"_s;
        QTest::newRow("SaveCustomer") << u"SaveCustomer"_s;
    }
    void reservationDeletedAtAnotherDesk()
    {
        QFETCH(QString, save);
        std::unique_ptr<Database> deskA = env->OpenAnother();
        QVERIFY(typeGsm(f.resOption));
        QVERIFY(modCamp::DeleteReservation(*deskA, f.resOption, u"R000003"_s));
        const qint64 customers = count(u"SELECT COUNT(*) FROM tblCustomers WHERE ID <> :p"_s, 0);

        const bool saved = save == u"SaveData"_s ? w->SaveData() : w->SaveCustomer();
        QVERIFY(!text(f.custJanssens, u"GSM"_s).contains(u"0499"_s));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblCustomers WHERE ID <> :p"_s, 0), customers);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :p"_s, f.resOption), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :p"_s, f.resOption), 0);
        QCOMPARE(messages(), QStringList{u"Deze reservatie werd intussen op een andere werkpost verwijderd. Wat u hier wijzigde, kon niet "
                                         "bewaard worden."_s});
        QVERIFY(!saved);
        // What was typed stays on the screen to be copied; the next save lets the user go on.
        QCOMPARE(w->txtCust[19]->text(), u"0499 12 34 56"_s);
        QVERIFY(w->SaveData());
        QVERIFY(w->SaveCustomer());
        QCOMPARE(messages().size(), 1);
        QVERIFY(!text(f.custJanssens, u"GSM"_s).contains(u"0499"_s));
        w->ShowReservation(f.resConfirmed, u"picCust"_s);
        QCOMPARE(w->Editor().m_ResID, f.resConfirmed);
        w->txtCust[19]->setFocus();
        w->txtCust[19]->selectAll();
        QTest::keyClicks(w->txtCust[19], u"0499 65 43 21"_s);
        QVERIFY(w->SaveData());
        QCOMPARE(text(custOf(f.resConfirmed), u"GSM"_s), u"0499 65 43 21"_s);
    }

    // The state buttons of the header page and the state prompt behind the label.
    void stateButtons()
    {
        w->ShowReservation(f.resOption, u"picRes"_s);
        QVERIFY(w->cmdConfirmRes->isEnabled());
        QVERIFY(!w->cmdOption->isEnabled());
        w->cmdConfirmRes->click();
        QCOMPARE(w->labResState->text(), u"R"_s);
        QCOMPARE(db().Scalar(u"SELECT ResState FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, f.resOption}}).toString(), u"R"_s);
        QVERIFY(!w->cmdConfirmRes->isEnabled());
        QVERIFY(w->cmdCancelRes->isEnabled());

        // A double-click on the letter asks the password in a box that says what it asks.
        bool asked = false;
        frmPassword::SetModalRunner([&asked](frmPassword& p) {
            asked = true;
            p.show();
            QCOMPARE(p.windowTitle(), u"Paswoord"_s);
            auto* label = p.findChild<QLabel*>();
            QVERIFY(label && label->isVisible());
            QCOMPARE(label->text(), u"Paswoord"_s);
            QCOMPARE(label->buddy(), static_cast<QWidget*>(p.txtPassword));
            QTest::keyClicks(p.txtPassword, u"murk"_s);
            QTest::keyClick(p.txtPassword, Qt::Key_Return);
        });
        frmChangeRoomCode::SetModalRunner([](frmChangeRoomCode& d) {
            d.SetState(u"O"_s);
            d.accept();
        });
        QTest::mouseDClick(w->labResState, Qt::LeftButton);
        QVERIFY(asked);
        QCOMPARE(w->labResState->text(), u"O"_s);
    }

    // Enter in the language moves on to the telephone, as Tab does; the language stays.
    void languageEnterMovesOn()
    {
        w->show();
        w->ShowReservation(f.resOption, u"picCust"_s);
        const QString language = w->scboLang->Text();
        bool movedOn = false;
        TypedKeys::EnterIn(w->scboLang, movedOn);
        QVERIFY(movedOn);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtCust[10]));
        QCOMPARE(w->scboLang->Text(), language);
    }

    // A state button pressed by keyboard switches itself off: the focus goes to the page tabs,
    // not on to the next button, so a second Space changes nothing.
    void focusAfterStateButton()
    {
        w->show();
        QApplication::setActiveWindow(w.get());
        w->ShowReservation(f.resOption, u"picRes"_s);
        QVERIFY(w->cmdConfirmRes->isEnabled());
        w->cmdConfirmRes->setFocus();
        QTest::keyClick(w->cmdConfirmRes, Qt::Key_Space);
        QCOMPARE(w->labResState->text(), u"R"_s);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->TabStrip1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(w->labResState->text(), u"R"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :p"_s, f.resOption), 1);
    }

    // Tab walks the customer page as its boxes stand; the national register number, hidden, is
    // passed over.
    void customerTabOrder()
    {
        w->show();
        QApplication::setActiveWindow(w.get());
        w->ShowReservation(f.resOption, u"picCust"_s);
        const QList<QWidget*> expected = {w->txtCust[1], w->txtCust[7], w->txtCust[5], w->txtCust[12], w->txtCust[13], w->scboLang->Combo1,
                                          w->txtCust[10], w->txtCust[19], w->txtCust[9], w->txtCust[2], w->txtCust[3], w->txtCustRemarks};
        w->txtCust[0]->setFocus();
        QList<QWidget*> walked;
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* at = QApplication::focusWidget();
            walked << (at && at->parentWidget() == w->scboLang->Combo1 ? w->scboLang->Combo1 : at);
        }
        QCOMPARE(walked, expected);
    }

    void splitPlace()
    {
        QString postcode, city;
        frmSplitPlace::Split(u"B-9000 GENT"_s, 0, 6, postcode, city);
        QCOMPARE(postcode, u"B-9000"_s);
        QCOMPARE(city, u"GENT"_s);
        // Enter in the place takes nothing; OK takes the selection.
        frmSplitPlace::SetModalRunner([](frmSplitPlace& d) {
            QCOMPARE(d.Text1->text(), u"GENT 9000"_s);
            d.show();
            QApplication::setActiveWindow(&d);
            QVERIFY(QTest::qWaitForWindowActive(&d));
            d.Text1->setFocus();
            d.Text1->setSelection(5, 4);
            QTest::keyClick(d.Text1, Qt::Key_Return);
            QVERIFY(d.isVisible());
            d.cmdOK->click();
        });
        QVERIFY(frmSplitPlace::Ask(nullptr, u"GENT 9000"_s, postcode, city));
        QCOMPARE(postcode, u"9000"_s);
        QCOMPARE(city, u"GENT"_s);
        frmSplitPlace::SetModalRunner([](frmSplitPlace& d) {
            d.show();
            QTest::keyClick(d.Text1, Qt::Key_Escape);
        });
        QVERIFY(!frmSplitPlace::Ask(nullptr, u"GENT 9000"_s, postcode, city));
        frmSplitPlace::SetModalRunner({});
    }
};

QTEST_MAIN(frmResCustomerTest)
#include "frmResCustomer_test.moc"
