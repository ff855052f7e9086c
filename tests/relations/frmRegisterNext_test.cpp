/*
 * Tests the guest registration window frmRegisterNext and GuestRegister beneath it: which persons
 * it lists, reading identity cards, entering, changing and deleting persons and children, the
 * hooks run on closing, and saves that meet changes committed by a second connection. init gives
 * each test a fresh TestEnv and FixtureHotel, and open builds a window for the fixture's confirmed
 * reservation whose hooks only record their names in calls, so the board and editor they stand for
 * are checked through that list. Windows deleted on close are flushed by settle, which cleanup
 * runs before the TestEnv goes. The user is logged in once for the whole run.
 */
#include "core/ui/GlobalApp.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "relations/EIdCard.h"
#include "relations/GuestRegister.h"
#include "relations/ui/frmRegisterNext.h"
#include "stays/modHotelNames.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/FakeCardReader.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypedKeys.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

// The guest registration window: what it lists, and what closing it hands back to the board and
// the editor, by "Te&rug", the close box or Escape.
class frmRegisterNextTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Keys of the fixture's reservations, stays and customer, rebuilt for every test in init.
    FixtureHotel f;
    // Names of the hooks called, in order; closing compares it with an exact list.
    QStringList calls;

    // Builds the window for f.resConfirmed. isNew and onFirstTab fix what newReservation and
    // firstTabSelected report; every other hook only appends its name to calls. Tests that keep
    // the window in a unique_ptr clear WA_DeleteOnClose, since closing otherwise deletes it
    // (closing checks this).
    frmRegisterNext* open(bool isNew, bool onFirstTab)
    {
        frmRegisterNext::Hooks h;
        h.blinkOn = [this] { calls << u"blink"_s; };
        h.updatePoliceNames = [this] { calls << u"names on board"_s; };
        h.customerNameOnBoard = [this] { calls << u"customer on board"_s; };
        h.enableReservationsMenu = [this] { calls << u"menu"_s; };
        h.refillStays = [this] { calls << u"stays"_s; };
        h.newReservation = [isNew] { return isNew; };
        h.firstTabSelected = [onFirstTab] { return onFirstTab; };
        h.selectFirstTab = [this] { calls << u"first tab"_s; };
        return new frmRegisterNext(f.resConfirmed, std::move(h));
    }
    // Delivers pending deferred deletes, so a window closed with WA_DeleteOnClose is destroyed
    // before a test checks for it or the TestEnv goes.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        // Logged in once for the run, not per test.
        LogInForTheRun();
    }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = FixtureHotel::Build(env->db());
        calls.clear();
    }
    void cleanup()
    {
        // settle first, so windows pending deletion go before the database they use.
        settle();
        env.reset();
    }

    // The persons registered for the reservation's stays, by cage and register number, with
    // their children counted.
    void listsRegisteredPersons()
    {
        // Anna is registered for the confirmed reservation with number 12; the ANDERE row belongs
        // to the option reservation and must not be listed.
        const qint64 anna = gDB->Insert(u"tblPolice"_s, {{u"ResID"_s, f.resConfirmed}, {u"ForRentID"_s, f.rentConfirmedK1}, {u"SequenceNumber"_s, 12},
                                                         {u"Name"_s, u"JANSSENS"_s}, {u"GivenNames"_s, u"ANNA"_s}, {u"DateOfBirth"_s, QDate(1980, 2, 3)}});
        gDB->Insert(u"tblPolice"_s, {{u"ResID"_s, f.resOption}, {u"ForRentID"_s, f.rentOption}, {u"Name"_s, u"ANDERE"_s}});
        // Two children for Anna, shown in the list as the count 2.
        for (const char* child : {"LOTTE", "TOM"})
            gDB->Insert(u"tblPoliceChildern"_s, {{u"PoliceID"_s, anna}, {u"ForRentID"_s, f.rentConfirmedK1}, {u"Name"_s, u"JANSSENS"_s},
                                                 {u"GivenNames"_s, QString::fromLatin1(child)}});
        std::unique_ptr<frmRegisterNext> w(open(false, true));
        // Kept alive on close because the unique_ptr deletes it.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(w->windowTitle(), u"Registratie"_s);
        QCOMPARE(w->cmdClose->text(), u"Te&rug"_s);
        QCOMPARE(w->lstPersons->rowCount(), 1);
        QStringList row;
        for (int c = 0; c < w->lstPersons->columnCount(); ++c)
            row << w->lstPersons->item(0, c)->text();
        // Column 0 is only checked for being filled; the others hold register number, name, given
        // names, birth date as dd/MM/yyyy (QDate(1980, 2, 3) gives "03/02/1980") and the child
        // count.
        QCOMPARE(row.mid(1), (QStringList{u"12"_s, u"JANSSENS"_s, u"ANNA"_s, u"03/02/1980"_s, u"2"_s}));
        QVERIFY(!row.first().isEmpty());
    }

    // Two desks register a person at once: the second desk's save waits while the first holds
    // its new entry uncommitted, then takes the next register number, so the search on a
    // register number finds one reservation.
    void twoDesksNeverShareARegisterNumber()
    {
        // On a lock the handler sleeps 5 ms and returns true, so a blocked save retries rather
        // than failing.
        Database::SetLockHandler([](const DbError&, int) {
            QThread::msleep(5);
            return true;
        });
        std::unique_ptr<Database> deskB = env->OpenAnother();
        // Desk B saves inside an open transaction and holds its new entry uncommitted while desk A
        // starts.
        deskB->BeginTrans(true);
        GuestRegister::Entry b;
        b.resId = f.resConfirmed;
        b.rentId = f.rentConfirmedK1;
        b.name = u"DESK B"_s;
        GuestRegister::Save(*deskB, b);
        qint64 numberA = 0;
        QString failure;
        // Desk A saves on its own connection in a thread, since its save waits for B; a DbError is
        // kept as text and checked after join.
        std::thread deskA([&] {
            try {
                std::unique_ptr<Database> db = env->OpenAnother();
                GuestRegister::Entry a;
                a.resId = f.resConfirmed;
                a.rentId = f.rentConfirmedK1;
                a.name = u"DESK A"_s;
                GuestRegister::Save(*db, a);
                numberA = a.sequenceNumber;
            } catch (const DbError& e) {
                failure = e.description;
            }
        });
        // 300 ms lets desk A reach the lock before B commits.
        QThread::msleep(300);
        deskB->CommitTrans();
        deskA.join();
        Database::SetLockHandler({});
        QCOMPARE(failure, QString());
        // B got number 1, A waited and got 2, and two distinct numbers are stored.
        QCOMPARE(b.sequenceNumber, qint64(1));
        QCOMPARE(numberA, qint64(2));
        QCOMPARE(gDB->Scalar(u"SELECT COUNT(DISTINCT SequenceNumber) FROM tblPolice"_s).toLongLong(), qint64(2));
    }

    // A second card read into the same entry replaces the first card's person whole: what the
    // second card lacks is emptied, nothing of the first stays (read through the card reader).
    void secondCardLeavesNothingOfTheFirst()
    {
        std::unique_ptr<frmRegisterNext> w(open(false, true));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // A stay is chosen and a new entry started; the first card read fills place of birth and
        // national number.
        w->cboStay->setCurrentIndex(w->cboStay->findData(f.rentConfirmedK1));
        w->cmdNew->click();
        {
            FakeCardReaderInUse use{FakeCardReader()};
            w->cmdReadEId_Click();
        }
        QCOMPARE(w->txtPlaceOfBirth->text(), u"Gent"_s);
        QCOMPARE(w->txtNationalNumber->text(), u"70010112345"_s);
        // The second card leaves place, date and national number empty; these must empty the
        // boxes, not keep "Gent" and "70010112345".
        FakeCard b;
        b.name = "Van Dijk";
        b.firstNames = "Els";
        b.birthPlace = "";
        b.birthDate = "";
        b.nationalNumber = "";
        b.nationality = "Nederlander";
        b.cardNumber = "B12345678";
        {
            FakeCardReaderInUse use{FakeCardReader(b)};
            w->cmdReadEId_Click();
        }
        QCOMPARE(w->txtName->text(), u"Van Dijk"_s);
        QCOMPARE(w->txtGivenNames->text(), u"Els"_s);
        QCOMPARE(w->txtPlaceOfBirth->text(), QString());
        QCOMPARE(w->txtDateOfBirth->text(), QString());
        QCOMPARE(w->txtNationalNumber->text(), QString());
        QCOMPARE(w->txtNationality->text(), u"Nederlander"_s);
        QCOMPARE(w->txtCardNumber->text(), u"B12345678"_s);
        // On a failed save the messages shown are joined into the failure text.
        QVERIFY2(w->cmdSave_Click(), qPrintable(env->Messages().join(u'|')));
        Recordset p = gDB->Open(u"SELECT * FROM tblPolice WHERE ResID = :r"_s, {{u":r"_s, f.resConfirmed}});
        QCOMPARE(p.RecordCount(), 1);
        QCOMPARE(p.Text(u"Name"_s), u"Van Dijk"_s);
        QCOMPARE(p.Text(u"PlaceOfBirth"_s), QString());
        QCOMPARE(p.Text(u"NationalNumber"_s), QString());
        // An empty birth date may be stored as null or as the zero date 30/12/1899; both count as
        // empty.
        QVERIFY(!p.Date(u"DateOfBirth"_s).isValid() || p.Date(u"DateOfBirth"_s).date() == QDate(1899, 12, 30));
    }

    // The receptionist enters a person with a child, reads an identity card into a second one,
    // changes and deletes: the register holds what the window shows, and the stay's messages
    // name the person.
    void entersChangesAndDeletesPersons()
    {
        std::unique_ptr<frmRegisterNext> w(open(false, true));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->cboStay->setCurrentIndex(w->cboStay->findData(f.rentConfirmedK1));
        // Typed as keystrokes, so the date box receives "03/02/1980" as a user would type it.
        QTest::keyClicks(w->txtName, u"PEETERS"_s);
        QTest::keyClicks(w->txtGivenNames, u"JAN"_s);
        QTest::keyClicks(w->txtDateOfBirth, u"03/02/1980"_s);
        w->txtCompanyNumber->setText(u"0123.456.789"_s);
        // cmdAddChild adds a row to grdChildren; column 0 takes the name, column 1 the given
        // names.
        w->cmdAddChild->click();
        w->grdChildren->item(0, 0)->setText(u"PEETERS"_s);
        w->grdChildren->item(0, 1)->setText(u"LIES"_s);
        QVERIFY2(w->cmdSave_Click(), qPrintable(env->Messages().join(u'|')));
        Recordset p = gDB->Open(u"SELECT * FROM tblPolice WHERE ResID = :r"_s, {{u":r"_s, f.resConfirmed}});
        QCOMPARE(p.RecordCount(), 1);
        QCOMPARE(p.Long(u"ForRentID"_s), f.rentConfirmedK1);
        QCOMPARE(p.Text(u"Name"_s), u"PEETERS"_s);
        QCOMPARE(p.Date(u"DateOfBirth"_s).date(), QDate(1980, 2, 3));
        QCOMPARE(p.Text(u"CompanyNumber"_s), u"0123.456.789"_s);
        // The save gives the person a register number above 0, and the child is stored under its
        // PoliceID.
        QVERIFY(p.Long(u"SequenceNumber"_s) > 0);
        const qint64 jan = p.Long(u"PoliceID"_s);
        QCOMPARE(gDB->Scalar(u"SELECT GivenNames FROM tblPoliceChildern WHERE PoliceID = :p"_s, {{u":p"_s, jan}}).toString(), u"LIES"_s);
        QCOMPARE(w->lstPersons->rowCount(), 1);
        // Saving ran the updatePoliceNames hook, and the stay's person names contain "PEETERS
        // JAN".
        QVERIFY(calls.contains(u"names on board"_s));
        QVERIFY(modHotel::GetStayPersonNames(f.resConfirmed, f.rentConfirmedK1).contains(u"PEETERS JAN"_s));

        // A second person from an identity card (with the NUL padding a card may bring).
        w->cmdNew->click();
        QVERIFY(w->txtName->text().isEmpty());
        clsEIdCard card;
        // The name ends in a NUL character; the box must show "DE SMET" without it.
        card.sCustName = u"DE SMET"_s + QChar(0);
        card.sCustFirstName = u"AN"_s;
        card.sCustDateBirth = u"12/05/1975"_s;
        card.sCustIDCard = u"75051212345"_s;
        // The lambda copies this card into the one being read; the reader is reset to empty right
        // after the read.
        frmRegisterNext::SetCardReader([card](clsEIdCard& c) {
            c = card;
            return true;
        });
        w->cmdReadEId_Click();
        frmRegisterNext::SetCardReader({});
        QCOMPARE(w->txtName->text(), u"DE SMET"_s);
        QVERIFY(w->cmdSave_Click());
        QCOMPARE(w->lstPersons->rowCount(), 2);

        // Changed and deleted.
        const int row = 0;
        // Selecting row 0 loads that person onto the card; its name is kept to find the row after
        // the change and the delete.
        w->lstPersons->setCurrentCell(row, 0);
        const QString first = w->txtName->text();
        w->txtPlaceOfBirth->setText(u"GENT"_s);
        QVERIFY(w->cmdSave_Click());
        QCOMPARE(gDB->Scalar(u"SELECT PlaceOfBirth FROM tblPolice WHERE Name = :n"_s, {{u":n"_s, first}}).toString(), u"GENT"_s);
        // Yes confirms the delete: the list drops to one row and the stored row is gone.
        env->AnswerMessages(Msg::Yes);
        w->cmdDelete_Click();
        QCOMPARE(w->lstPersons->rowCount(), 1);
        QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblPolice WHERE Name = :n"_s, {{u":n"_s, first}}).toLongLong(), qint64(0));
        // Without a name nothing is stored.
        w->cmdNew->click();
        // A new entry without a name fails to save, and the table still holds one person.
        QVERIFY(!w->cmdSave_Click());
        QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblPolice"_s).toLongLong(), qint64(1));
    }

    void closing_data()
    {
        // expected is the exact, ordered list of hook calls; back is what each of the four rows
        // calls.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<bool>("onFirstTab");
        QTest::addColumn<QStringList>("expected");
        const QStringList back{u"customer on board"_s, u"menu"_s, u"stays"_s};
        // "Te&rug" on a new reservation off its first page: names on board, the back hooks, then
        // first tab.
        QTest::newRow("Te&rug, new reservation on another page")
            << u"button"_s << true << false << (QStringList{u"names on board"_s} + back + QStringList{u"first tab"_s});
        QTest::newRow("Te&rug, confirmed reservation") << u"button"_s << false << false << (QStringList{u"names on board"_s} + back);
        // Close box with the new reservation already on its first page: no names and no first tab.
        QTest::newRow("close box, new reservation on its first page") << u"close"_s << true << true << back;
        // Escape off the first page: no names, but first tab at the end.
        QTest::newRow("Escape, new reservation on another page") << u"escape"_s << true << false << (back + QStringList{u"first tab"_s});
    }
    // Closing gives the board its customer name back, enables "&Reservaties", refills the stays
    // grid and brings a new reservation back to its first page; "Te&rug" first puts the
    // registered names on the board. Either way the window is gone afterwards.
    void closing()
    {
        QFETCH(QString, how);
        QFETCH(bool, isNew);
        QFETCH(bool, onFirstTab);
        QFETCH(QStringList, expected);
        // QPointer turns null once the window is deleted, which is checked after settle.
        QPointer<frmRegisterNext> w = open(isNew, onFirstTab);
        w->show();
        // Activation calls only blink; calls is cleared so only the closing calls are compared.
        w->Form_Activate();
        QCOMPARE(calls, QStringList{u"blink"_s});
        calls.clear();
        // Global::IsFormLoaded sees the window while open and no longer once it is deleted.
        QVERIFY(Global::IsFormLoaded(u"frmRegisterNext"_s));
        if (how == u"button"_s)
            QTest::mouseClick(w->cmdClose, Qt::LeftButton);
        else if (how == u"escape"_s)
            QTest::keyClick(w, Qt::Key_Escape);
        else
            w->close();
        QCOMPARE(calls, expected);
        settle();
        QVERIFY(w.isNull());
        QVERIFY(!Global::IsFormLoaded(u"frmRegisterNext"_s));
    }

    // Enter typed in a field of the person presses no button: "Te&rug" would close the window
    // and lose the typing. The window stays with what is typed and nothing is stored.
    void enterInAFieldPressesNothing()
    {
        QPointer<frmRegisterNext> w = open(false, true);
        w->show();
        // Waits until the window is shown so key events reach the focused widgets.
        QVERIFY(QTest::qWaitForWindowExposed(w.data()));
        calls.clear();
        const qint64 persons = gDB->Scalar(u"SELECT COUNT(*) FROM tblPolice"_s).toLongLong();
        // The stay combo and four person boxes each get focus, a "7" if a line edit, then Enter.
        for (QWidget* box : std::initializer_list<QWidget*>{w->cboStay, w->txtName, w->txtGivenNames, w->txtDateOfBirth, w->txtCompanyNumber}) {
            box->setFocus();
            if (auto* line = qobject_cast<QLineEdit*>(box))
                QTest::keyClicks(line, u"7"_s);
            TypedKeys::PressEnter(box);
        }
        settle();
        QVERIFY(!w.isNull() && w->isVisible());
        calls.removeAll(u"blink"_s);  // the window's activation
        QVERIFY(calls.isEmpty());
        // The typed 7s remain and the person count is unchanged: nothing was saved.
        QCOMPARE(w->txtName->text(), u"7"_s);
        QCOMPARE(w->txtCompanyNumber->text(), u"7"_s);
        QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblPolice"_s).toLongLong(), persons);
        w->close();
        settle();
    }

    // Two desks on one registration (a second connection commits as the other desk does): a
    // person and each of its children are rows; a registration belongs to its stay's reservation
    // as stored when it is saved.
    void twoDesks_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("child added elsewhere, person corrected here") << 0;
        QTest::newRow("stay split off into another reservation, guest registered here") << 1;
        QTest::newRow("both desks change the place of birth") << 2;
        QTest::newRow("person deleted elsewhere, corrected here") << 3;
        QTest::newRow("child renamed elsewhere, removed here") << 4;
        QTest::newRow("place of birth changed elsewhere and again while the question is open, deleted here") << 5;
    }
    void twoDesks()
    {
        QFETCH(int, which);
        auto other = env->OpenAnother();
        env->AnswerMessages(Msg::Ok);
        // Anna, number 1, born in GENT, with child LIES, is the person both desks work on.
        const qint64 anna = gDB->Insert(u"tblPolice"_s, {{u"ResID"_s, f.resConfirmed}, {u"ForRentID"_s, f.rentConfirmedK1}, {u"SequenceNumber"_s, 1},
                                                          {u"Name"_s, u"JANSSENS"_s}, {u"GivenNames"_s, u"ANNA"_s}, {u"PlaceOfBirth"_s, u"GENT"_s}});
        gDB->Insert(u"tblPoliceChildern"_s, {{u"PoliceID"_s, anna}, {u"ForRentID"_s, f.rentConfirmedK1}, {u"Name"_s, u"JANSSENS"_s}, {u"GivenNames"_s, u"LIES"_s}});
        std::unique_ptr<frmRegisterNext> w(open(false, true));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->lstPersons->setCurrentCell(0, 0);
        // ShowPerson(0) loads the first listed person onto the card.
        w->ShowPerson(0);
        QCOMPARE(w->txtName->text(), u"JANSSENS"_s);
        env->ClearMessages();
        // children lists the given names of Anna's children sorted, so they compare exactly.
        const auto children = [&] {
            QStringList out;
            Recordset rs = gDB->Open(u"SELECT GivenNames FROM tblPoliceChildern WHERE PoliceID = :p ORDER BY GivenNames"_s, {{u":p"_s, anna}});
            for (; !rs.IsEOF(); rs.MoveNext())
                out << rs.Text(u"GivenNames"_s);
            return out;
        };
        const auto place = [&] { return gDB->Scalar(u"SELECT PlaceOfBirth FROM tblPolice WHERE PoliceID = :p"_s, {{u":p"_s, anna}}).toString(); };
        switch (which) {
        case 0:
            // A child added elsewhere survives a save of the person here: LIES and TOM, with the
            // new given names stored.
            other->Insert(u"tblPoliceChildern"_s, {{u"PoliceID"_s, anna}, {u"ForRentID"_s, f.rentConfirmedK1}, {u"Name"_s, u"JANSSENS"_s}, {u"GivenNames"_s, u"TOM"_s}});
            w->txtGivenNames->setText(u"ANNA MARIA"_s);
            QVERIFY(w->cmdSave_Click());
            QCOMPARE(children(), (QStringList{u"LIES"_s, u"TOM"_s}));
            QCOMPARE(gDB->Scalar(u"SELECT GivenNames FROM tblPolice WHERE PoliceID = :p"_s, {{u":p"_s, anna}}).toString(), u"ANNA MARIA"_s);
            break;
        case 1: {
            // "Splitsen" at the other desk: the stay of K1 now belongs to a reservation of its own.
            const qint64 split = other->Insert(u"tblReservations"_s, {{u"ResState"_s, u"B"_s}, {u"CustID"_s, f.custPeeters}});
            // The stay's ResID is moved to the new reservation; the person saved here must follow
            // the stay as stored at save time, not the reservation the window was opened for.
            other->Update(u"tblRents"_s, u"ID"_s, f.rentConfirmedK1, {{u"ResID"_s, split}});
            w->cmdNew->click();
            w->cboStay->setCurrentIndex(w->cboStay->findData(f.rentConfirmedK1));
            w->txtName->setText(u"PEETERS"_s);
            QVERIFY(w->cmdSave_Click());
            QCOMPARE(gDB->Scalar(u"SELECT ResID FROM tblPolice WHERE Name = 'PEETERS'"_s).toLongLong(), split);
            break;
        }
        case 2:
            // Both desks change PlaceOfBirth: the first save fails quoting "BRUGGE" and keeps
            // "GENK" on the card; the second save writes it.
            other->Update(u"tblPolice"_s, u"PoliceID"_s, anna, {{u"PlaceOfBirth"_s, u"BRUGGE"_s}});
            w->txtPlaceOfBirth->setText(u"GENK"_s);
            QVERIFY(!w->cmdSave_Click());
            QCOMPARE(place(), u"BRUGGE"_s);
            QVERIFY(env->Messages().last().contains(u"\"BRUGGE\""_s));
            QCOMPARE(w->txtPlaceOfBirth->text(), u"GENK"_s);
            QVERIFY(w->cmdSave_Click());
            QCOMPARE(place(), u"GENK"_s);
            break;
        case 3:
            // Children first, then the person, are deleted elsewhere; the save here fails, stores
            // nothing back, and keeps the typing.
            other->Execute(u"DELETE FROM tblPoliceChildern WHERE PoliceID = :p"_s, {{u":p"_s, anna}});
            other->Execute(u"DELETE FROM tblPolice WHERE PoliceID = :p"_s, {{u":p"_s, anna}});
            w->txtPlaceOfBirth->setText(u"GENK"_s);
            QVERIFY(!w->cmdSave_Click());
            QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblPolice"_s).toLongLong(), qint64(0));
            QVERIFY(env->Messages().last().contains(u"andere werkpost gewist"_s));
            QCOMPARE(w->txtPlaceOfBirth->text(), u"GENK"_s);
            break;
        case 5: {
            // "Ja" answers the question as it was shown: the person does not go with the change
            // no one was asked about; that one is asked about in its turn.
            other->Update(u"tblPolice"_s, u"PoliceID"_s, anna, {{u"PlaceOfBirth"_s, u"BRUGGE"_s}});
            // desk collects the questions shown; two are expected, the second naming OOSTENDE, and
            // the person stays with OOSTENDE stored and child LIES kept.
            ChangedWhileAsked desk([&] { other->Update(u"tblPolice"_s, u"PoliceID"_s, anna, {{u"PlaceOfBirth"_s, u"OOSTENDE"_s}}); });
            w->cmdDelete_Click();
            QCOMPARE(desk.asked.size(), 2);
            QVERIFY2(desk.asked[1].contains(u"OOSTENDE"_s), qPrintable(desk.asked[1]));
            QCOMPARE(place(), u"OOSTENDE"_s);
            QCOMPARE(children(), QStringList{u"LIES"_s});
            break;
        }
        default:
            // The child renamed LIESBETH elsewhere is removed here; the save fails, the child
            // stays, and the message names LIESBETH.
            other->Execute(u"UPDATE tblPoliceChildern SET GivenNames = 'LIESBETH' WHERE PoliceID = :p"_s, {{u":p"_s, anna}});
            w->grdChildren->setCurrentCell(0, 0);
            w->cmdRemoveChild->click();
            QVERIFY(!w->cmdSave_Click());
            QCOMPARE(children(), QStringList{u"LIESBETH"_s});
            QVERIFY(env->Messages().last().contains(u"LIESBETH"_s));
            break;
        }
    }
};

// QTEST_MAIN generates main; the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(frmRegisterNextTest)
#include "frmRegisterNext_test.moc"
