/*
 * Exercises the agency and veterinarian list windows and the Firms record functions beneath them
 * against a test database from TestEnv. Each slot seeds rows through the helpers in the anonymous
 * namespace, logs a user in, drives the window through its click handlers or QTest input, and
 * checks both the widgets and the stored rows. A window opened without Init acts as a chooser;
 * after Init it manages the register, and the buttons and captions differ between the two. Message
 * boxes are answered through env.AnswerMessages or Msg::SetHandler, and what was shown is read
 * back from env.Messages(). The two-desk tests open a second connection with env.OpenAnother and
 * commit through it while a card is open, to check what a save or delete then does.
 */
#include "core/app/CUser.h"
#include "core/db/Database.h"
#include "relations/Firms.h"
#include "relations/ui/frmAgencyList.h"
#include "relations/ui/frmFirmList.h"
#include "relations/ui/frmVeterinarianList.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
// Inserts straight into tblTCompanies, outside Firms, so it works even with a user who may not
// write firms (agencyRights). It returns the new key, which tests compare with CurrentKey or
// CardKey. Every agency gets the same E-mail value.
qint64 addAgency(Database& db, const QString& name, double korting)
{
    return db.Insert(u"tblTCompanies"_s, {{u"Name"_s, name}, {u"Korting"_s, korting}, {u"E-mail"_s, u"info@reis.be"_s}});
}

// The name is a QVariant so a test can store a null name (QVariant()) as well as an empty string;
// FirmaActive is stored as 1 or 0.
qint64 addVet(Database& db, const QVariant& name, bool active = true)
{
    return db.Insert(u"tblVeterinarian"_s, {{u"FirmaNaam"_s, name}, {u"FirmaActive"_s, active ? 1 : 0}});
}

// The table name is concatenated into the SQL, so only the fixed table names used in these tests
// are passed.
int count(Database& db, const QString& table) { return db.Scalar(u"SELECT COUNT(*) FROM "_s + table).toInt(); }
}

class frmFirmListTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    // gUser is global; resetting it after every test keeps a user logged in by one test from
    // carrying its rights into the next.
    void cleanup() { gUser = CUser(); }

    // The chooser stands on the reservation's agency without filtering and hands its name and
    // discount over; "Sluiten" hands back nothing.
    void agencyChoice()
    {
        // No Init here, so the window is the chooser.
        TestEnv env;
        Database& db = env.db();
        addAgency(db, u"ZON REIZEN"_s, 0);
        const qint64 berg = addAgency(db, u"BERGREIZEN"_s, 7.5);
        addAgency(db, u"ALPEN"_s, 2);
        {
            frmAgencyList w;
            // The search text is set before show, and the chooser opens on the first match,
            // BERGREIZEN, while all three rows stay listed (Count 3).
            w.SetSearchText(u"berg"_s);
            w.show();
            QCOMPARE(w.List().Count(), 3);
            QCOMPARE(w.txtZoek[0]->text(), u"berg"_s);
            QVERIFY(!w.cmdSearch[1]->isEnabled());
            QCOMPARE(w.CurrentKey(), berg);
            QVERIFY(!w.Check1->isEnabled());
            // In chooser mode cmdOK[1] reads "Overnemen"; after Init it reads "OK"
            // (agencyManagement).
            QCOMPARE(w.cmdOK[1]->text(), u"Overnemen"_s);
            QTest::mouseClick(w.cmdOK[0], Qt::LeftButton);
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(w.ChosenName(), u"BERGREIZEN"_s);
            // The stored 7.5 comes back as text with a decimal comma, "7,5".
            QCOMPARE(w.ChosenKorting(), u"7,5"_s);
        }
        {
            frmAgencyList w;
            w.show();
            // "Sluiten" on a chooser rejects, so the caller takes nothing over.
            QTest::mouseClick(w.cmdClose, Qt::LeftButton);
            QCOMPARE(w.result(), int(QDialog::Rejected));
        }
    }

    // Management: a new agency typed on the card, its name stored trimmed, an empty name refused,
    // deleting after the question; three clicks on a header sort up, down, up.
    void agencyManagement()
    {
        TestEnv env;
        Database& db = env.db();
        LogIn(db);
        addAgency(db, u"BERGREIZEN"_s, 0);
        frmAgencyList w;
        // Init switches to managing the register, where cmdOK[0] is hidden.
        w.Init();
        w.show();
        QVERIFY(!w.cmdOK[0]->isVisible());
        QCOMPARE(w.cmdOK[1]->text(), u"OK"_s);
        // cmdNew moves to the "Fiche" tab with an empty card.
        w.cmdNew_Click();
        QCOMPARE(w.SelectedTabKey(), u"Fiche"_s);
        w.Box(u"City"_s)->setText(u"Gent"_s);
        // A save with only a city filled is refused with a message and inserts nothing: still one
        // row.
        w.cmdOK1_Click();
        QCOMPARE(env.Messages().last(), u"Naam moet ingevuld zijn!"_s);
        QCOMPARE(count(db, u"tblTCompanies"_s), 1);
        w.Box(u"Name"_s)->setText(u"  ZEEREIZEN "_s);
        w.Box(u"Korting"_s)->setText(u"12,5"_s);
        // This save trims the name, reads "12,5" as 12.5, returns to the "Lijst" tab and makes the
        // new row current.
        w.cmdOK1_Click();
        QCOMPARE(w.SelectedTabKey(), u"Lijst"_s);
        QCOMPARE(count(db, u"tblTCompanies"_s), 2);
        QCOMPARE(db.Scalar(u"SELECT Name FROM tblTCompanies WHERE Korting = 12.5"_s).toString(), u"ZEEREIZEN"_s);
        QCOMPARE(w.CurrentValue(u"Name"_s).toString(), u"ZEEREIZEN"_s);
        QCOMPARE(w.lblRecordCount->text(), u"2 Records gevonden"_s);

        // Each HeaderClick on the same column flips the sort: ascending puts BERGREIZEN first,
        // descending ZEEREIZEN, and the third click is ascending again.
        const int name = w.List().ColumnIndex(u"Name"_s);
        w.HeaderClick(name);
        QCOMPARE(w.List().Value(0, name).toString(), u"BERGREIZEN"_s);
        w.HeaderClick(name);
        QCOMPARE(w.List().Value(0, name).toString(), u"ZEEREIZEN"_s);
        w.HeaderClick(name);
        QCOMPARE(w.List().Value(0, name).toString(), u"BERGREIZEN"_s);

        // Deleting the last row moves to the one before it.
        w.SetCurrentRow(1);
        // After the last ascending sort row 1 is ZEEREIZEN. Cancel on the question keeps both
        // rows; Ok deletes it and the current row falls back to BERGREIZEN.
        env.AnswerMessages(Msg::Cancel);
        w.cmdDelete_Click();
        QCOMPARE(count(db, u"tblTCompanies"_s), 2);
        env.AnswerMessages(Msg::Ok);
        w.cmdDelete_Click();
        QCOMPARE(count(db, u"tblTCompanies"_s), 1);
        QCOMPARE(w.CurrentValue(u"Name"_s).toString(), u"BERGREIZEN"_s);
        // Ok is still the answer, so the last row goes too: the label reports no records and the
        // card is emptied.
        w.cmdDelete_Click();
        QCOMPARE(w.lblRecordCount->text(), u"Géén Records gevonden"_s);
        QVERIFY(w.Box(u"Name"_s)->text().isEmpty());
    }

    // The mail button needs an address.
    void agencyMail()
    {
        TestEnv env;
        Database& db = env.db();
        // Inserted without an E-mail value, unlike addAgency, so the first click finds no address.
        db.Insert(u"tblTCompanies"_s, {{u"Name"_s, u"STIL"_s}});
        frmAgencyList w;
        w.Init();
        w.show();
        w.CmdEmail_Click();
        QCOMPARE(env.Messages().last(), u"'STIL' heeft geen E-Mail adres!"_s);
        // An address carrying a "?cc=" part counts as not valid: the message contains "geen
        // geldig".
        w.Box(u"E-mail"_s)->setText(u"a@b.be?cc=x@y.be"_s);
        w.CmdEmail_Click();
        QVERIFY(env.Messages().last().contains(u"geen geldig"_s));
    }

    // An inactive veterinarian cannot be taken over; an active one can, with its ID and name.
    void vetChoice()
    {
        TestEnv env;
        Database& db = env.db();
        LogIn(db);
        const qint64 old = addVet(db, u"DR. OUD"_s, false);
        const qint64 good = addVet(db, u"DR. GOED"_s);
        frmVeterinarianList w;
        // "dr. o" matches DR. OUD, the inactive one, so the chooser opens on it.
        w.SetSearchText(u"dr. o"_s);
        w.show();
        QCOMPARE(w.CurrentKey(), old);
        // FirmaActive 0 shows as "Neen" in the "Actief" column, and cmdOK[0] is disabled on that
        // row.
        QCOMPARE(w.CurrentValue(u"Actief"_s).toString(), u"Neen"_s);
        QVERIFY(!w.cmdOK[0]->isEnabled());
        // Neither a double click on column 3 of the current row nor a direct cmdOK0_Click takes
        // the inactive vet over: the window is still visible afterwards.
        QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, w.DBGrid1->visualRect(w.Model()->index(w.CurrentRow(), 3)).center());
        w.cmdOK0_Click();
        QVERIFY(w.isVisible());
        // On the active vet cmdOK[0] is enabled, and taking it over accepts with its FirmaID and
        // name.
        w.SetCurrentKey(good);
        QVERIFY(w.cmdOK[0]->isEnabled());
        w.cmdOK0_Click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.ChosenID(), good);
        QCOMPARE(w.ChosenName(), u"DR. GOED"_s);
    }

    // A veterinarian in use is set inactive instead of deleted; one nobody uses goes; "Sluiten"
    // removes nameless ones nobody uses, the close box does not.
    void vetDeleteAndCleanUp()
    {
        TestEnv env;
        Database& db = env.db();
        LogIn(db);
        const qint64 used = addVet(db, u"DR. BEZET"_s);
        // A reservation pointing at the vet through FirmaID puts it in use.
        db.Insert(u"tblReservations"_s, {{u"FirmaID"_s, used}, {u"ResState"_s, u"O"_s}});
        const qint64 free = addVet(db, u"DR. VRIJ"_s);
        // Two nameless vets: one with an empty string and no reservation, one with a null name and
        // a reservation.
        const qint64 nameless = addVet(db, u""_s);
        const qint64 namelessUsed = addVet(db, QVariant());
        db.Insert(u"tblReservations"_s, {{u"FirmaID"_s, namelessUsed}, {u"ResState"_s, u"O"_s}});
        // Every question in this test is answered Ok.
        env.AnswerMessages(Msg::Ok);
        {
            frmVeterinarianList w;
            w.Init();
            w.show();
            w.SetCurrentKey(used);
            // The used vet is only set to FirmaActive 0, with a message, and Check1 on the card is
            // unticked.
            w.cmdDelete_Click();
            QCOMPARE(env.Messages().last(), u"Deze firma is reeds in gebruik!\nHet adres wordt op inactief gezet"_s);
            QCOMPARE(db.Scalar(u"SELECT FirmaActive FROM tblVeterinarian WHERE FirmaID = :p"_s, {{u":p"_s, used}}).toInt(), 0);
            QVERIFY(!w.Check1->isChecked());
            w.SetCurrentKey(free);
            // The unused DR. VRIJ is deleted: four rows become three.
            w.cmdDelete_Click();
            QCOMPARE(count(db, u"tblVeterinarian"_s), 3);
            w.close();  // the close box
        }
        // Closing through the close box ran no clean-up, so all three remain.
        QCOMPARE(count(db, u"tblVeterinarian"_s), 3);
        {
            frmVeterinarianList w;
            w.Init();
            w.show();
            // Sorting on "Actief" orders by the flag: the inactive one first.
            w.HeaderClick(w.List().ColumnIndex(u"Actief"_s));
            // DR. BEZET was set inactive above, so sorting on the flag puts it in row 0.
            QCOMPARE(w.List().Key(0), used);
            // "Sluiten" removes the nameless vet nobody uses; the null-named one with a
            // reservation stays, leaving two rows.
            QTest::mouseClick(w.cmdClose, Qt::LeftButton);
        }
        QCOMPARE(count(db, u"tblVeterinarian"_s), 2);
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblVeterinarian WHERE FirmaID = :p"_s, {{u":p"_s, nameless}}).toInt(), 0);
    }

    // Without FIRMAS the user looks and chooses but adds, edits and deletes nothing.
    void vetRights()
    {
        TestEnv env;
        Database& db = env.db();
        // The fixture is built before logging in by name, and its value is not used further, hence
        // Q_UNUSED at the end.
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db, u"Bart"_s);
        addVet(db, u"DR. A"_s);
        frmVeterinarianList w;
        w.Init();
        w.show();
        QVERIFY(!w.cmdNew->isEnabled());
        QVERIFY(!w.cmdEdit->isEnabled());
        QVERIFY(!w.cmdDelete->isEnabled());
        // The card is read-only, and even calling the delete handler directly deletes nothing.
        QVERIFY(w.Box(u"FirmaNaam"_s)->isReadOnly());
        w.cmdDelete_Click();
        QCOMPARE(count(db, u"tblVeterinarian"_s), 1);
        Q_UNUSED(f);
    }

    // The agency chooser of the reservation editor, for a clerk without AGENCIES: no "Nieuw",
    // "Bewerken" or "Verwijderen", the card locked; the agency is still taken over as it is.
    void agencyRights()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        LogIn(db, u"Anna"_s);
        const qint64 berg = addAgency(db, u"BERGREIZEN"_s, 7.5);
        // No Init: the chooser as the reservation editor opens it.
        frmAgencyList w;
        w.SetSearchText(u"berg"_s);
        w.show();
        QVERIFY(!w.cmdNew->isEnabled());
        QVERIFY(!w.cmdEdit->isEnabled());
        QVERIFY(!w.cmdDelete->isEnabled());
        // A direct cmdNew_Click stays on "Lijst", and a delete with Ok answered keeps the row.
        w.cmdNew_Click();
        QCOMPARE(w.SelectedTabKey(), u"Lijst"_s);
        env.AnswerMessages(Msg::Ok);
        w.cmdDelete_Click();
        QCOMPARE(count(db, u"tblTCompanies"_s), 1);
        // Typing into the read-only Korting box changes nothing: taking over still gives "7,5" and
        // 7.5 stays stored.
        QLineEdit* korting = w.Box(u"Korting"_s);
        QVERIFY(korting->isReadOnly());
        korting->setFocus();
        QTest::keyClick(korting, Qt::Key_End);
        QTest::keyClicks(korting, u"9"_s);
        w.cmdOK1_Click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.ChosenKorting(), u"7,5"_s);
        QCOMPARE(db.Scalar(u"SELECT Korting FROM tblTCompanies WHERE ID = :p"_s, {{u":p"_s, berg}}).toDouble(), 7.5);
    }

    // One row per register: the flag picks the table and its name field, the string is the exact
    // refusal text expected.
    void recordsNeedTheRight_data()
    {
        QTest::addColumn<bool>("agencies");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("agencies") << true << u"U hebt geen recht om agentschappen toe te voegen, te wijzigen of te verwijderen."_s;
        QTest::newRow("veterinarians") << false << u"U hebt geen recht om dierenartsen toe te voegen, te wijzigen of te verwijderen."_s;
    }
    // Adding, changing and deleting a firm are refused, with a message, to a user without the
    // register's right, whatever window asks.
    void recordsNeedTheRight()
    {
        QFETCH(bool, agencies);
        QFETCH(QString, refusal);
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        // Firms::Agencies and Firms::Veterinarians describe the two tables; Write, Delete and Read
        // take that description.
        const Firms::Table& t = agencies ? Firms::Agencies() : Firms::Veterinarians();
        const qint64 id = agencies ? addAgency(db, u"BERGREIZEN"_s, 7.5) : addVet(db, u"DR. A"_s);
        const QString field = agencies ? u"Name"_s : u"FirmaNaam"_s;
        // refused runs one write and returns the DbError description, or an empty string when
        // nothing was thrown, so a write that went through fails the comparison.
        const auto refused = [&](const std::function<void()>& write) {
            try {
                write();
            } catch (const DbError& e) {
                return e.description;
            }
            return QString();
        };
        // Anna is logged in after the row was inserted directly, so the refusals come from Firms
        // itself and not from a window.
        LogIn(db, u"Anna"_s);
        // Key 0 asks Write for a new row; a nonzero key changes that row.
        QCOMPARE(refused([&] { Firms::Write(db, t, 0, {{field, u"NIEUW"_s}}); }), refusal);
        QCOMPARE(refused([&] { Firms::Write(db, t, id, {{field, u"ANDERS"_s}}); }), refusal);
        QCOMPARE(refused([&] { Firms::Delete(db, t, id, {}); }), refusal);
        // After three refusals there is still one row, with its first name.
        QCOMPARE(count(db, t.table), 1);
        QCOMPARE(Firms::Read(db, t, id).value(field).toString(), agencies ? u"BERGREIZEN"_s : u"DR. A"_s);
        // Logged back in with LogIn(db), the same change and delete go through.
        LogIn(db);
        Firms::Write(db, t, id, {{field, u"ANDERS"_s}});
        QCOMPARE(Firms::Read(db, t, id).value(field).toString(), u"ANDERS"_s);
        Firms::Delete(db, t, id, {});
        QCOMPARE(count(db, t.table), 0);
    }

    // Calls Firms directly, without a window: how names, an empty Korting and the key column are
    // written, how FindByName matches, and how the list sorts.
    void firmRecords()
    {
        TestEnv env;
        Database& db = env.db();
        LogIn(db);
        // " A " is read back as "A", and the empty Korting text as 0.0.
        const qint64 id = Firms::Write(db, Firms::Agencies(), 0, {{u"Name"_s, u" A "_s}, {u"Korting"_s, u""_s}});
        QCOMPARE(Firms::Read(db, Firms::Agencies(), id).value(u"Name"_s).toString(), u"A"_s);
        QCOMPARE(Firms::Read(db, Firms::Agencies(), id).value(u"Korting"_s).toDouble(), 0.0);
        // A write that names the ID column throws DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, Firms::Write(db, Firms::Agencies(), id, {{u"ID"_s, 9}}));
        QCOMPARE(Firms::FindByName(db, Firms::Agencies(), u"a"_s), id);
        // "%" finds nothing (0), so it is not taken as a wildcard that would match A.
        QCOMPARE(Firms::FindByName(db, Firms::Agencies(), u"%"_s), 0);
        // A discount sorts by its value, names without regard to case.
        addAgency(db, u"b"_s, 10);
        // With A at 0, b at 10 and C at 9, a numeric sort gives 0, 9, 10 at rows 0 to 2, where a
        // text sort would put "10" before "9"; sorting names without case gives A, b, C, where a
        // case-sensitive sort would give A, C, b.
        addAgency(db, u"C"_s, 9);
        // Each SortBy is followed by Refresh before values are read.
        auto list = Firms::MakeList(db, Firms::Agencies());
        list->SortBy(list->ColumnIndex(u"Korting"_s));
        list->Refresh();
        QCOMPARE(list->Value(1, u"Korting"_s).toDouble(), 9.0);
        QCOMPARE(list->Value(2, u"Korting"_s).toDouble(), 10.0);
        list->SortBy(list->ColumnIndex(u"Name"_s));
        list->Refresh();
        QCOMPARE(list->Value(1, u"Name"_s).toString(), u"b"_s);
        QCOMPARE(list->Value(2, u"Name"_s).toString(), u"C"_s);
    }

    // Two desks on one register (a second connection commits as the other desk's window does):
    // a card writes only what its user changed, a firm deleted meanwhile is told and its typing
    // kept, "Verwijderen" on a new card deletes nothing stored, a changed firm is deleted only
    // after a question.
    void twoDesks_data()
    {
        // The integer picks a branch in twoDesks: agency cases 0, 2, 3, 4, 7 and 8, vet cases 1, 5
        // and 6.
        QTest::addColumn<int>("which");
        QTest::newRow("agency: discount raised elsewhere, phone corrected here") << 0;
        QTest::newRow("vet: set inactive elsewhere, address corrected here") << 1;
        QTest::newRow("agency: deleted elsewhere, address typed here") << 2;
        QTest::newRow("agency: both desks change the discount") << 3;
        QTest::newRow("agency: Nieuw then Verwijderen") << 4;
        QTest::newRow("vet: Nieuw then Verwijderen, the vet behind in use") << 5;
        QTest::newRow("vet: in use, Verwijderen on its card") << 6;
        QTest::newRow("agency: changed elsewhere, then Verwijderen here") << 7;
        QTest::newRow("agency: changed there again while the question is open") << 8;
    }
    void twoDesks()
    {
        QFETCH(int, which);
        TestEnv env;
        Database& db = env.db();
        LogIn(db);
        // other is a second connection to the same database and stands for the other desk.
        auto other = env.OpenAnother();
        // Questions are answered Ok unless a branch installs its own handler.
        env.AnswerMessages(Msg::Ok);
        // value runs a scalar query with the firm's key bound to :p.
        const auto value = [&](const QString& sql, qint64 id) { return db.Scalar(sql, {{u":p"_s, id}}); };
        if (which == 0 || which == 2 || which == 3 || which == 4 || which == 7 || which == 8) {
            const qint64 alpen = addAgency(db, u"ALPEN"_s, 2);
            const qint64 berg = addAgency(db, u"BERGREIZEN"_s, 5);
            frmAgencyList w;
            w.Init();
            w.show();
            w.SetCurrentKey(berg);
            // The card shows BERGREIZEN before the other desk acts.
            QCOMPARE(w.CardKey(), berg);
            // Messages from opening the window are dropped so each branch sees only its own.
            env.ClearMessages();
            if (which == 0) {
                // The other desk raises Korting to 10 while this card changes only Telefoon; the
                // save writes only that field, so 10 survives next to the new phone and no message
                // is shown.
                other->Update(u"tblTCompanies"_s, u"ID"_s, berg, {{u"Korting"_s, 10}});
                w.Box(u"Telefoon"_s)->setText(u"09 123 45 67"_s);
                w.cmdOK1_Click();
                QCOMPARE(value(u"SELECT Korting FROM tblTCompanies WHERE ID = :p"_s, berg).toDouble(), 10.0);
                QCOMPARE(value(u"SELECT Telefoon FROM tblTCompanies WHERE ID = :p"_s, berg).toString(), u"09 123 45 67"_s);
                QVERIFY(env.Messages().isEmpty());
            } else if (which == 2) {
                // The row is gone at save time: nothing is inserted back (one row left), the
                // message says it was wiped at another desk, and the typed address stays on the
                // card.
                other->Execute(u"DELETE FROM tblTCompanies WHERE ID = :p"_s, {{u":p"_s, berg}});
                w.Box(u"Adres"_s)->setText(u"Kerkstraat 1"_s);
                w.cmdOK1_Click();
                QCOMPARE(count(db, u"tblTCompanies"_s), 1);
                QVERIFY(!env.Messages().isEmpty());
                QVERIFY(env.Messages().last().contains(u"andere werkpost gewist"_s));
                QCOMPARE(w.Box(u"Adres"_s)->text(), u"Kerkstraat 1"_s);
            } else if (which == 3) {
                // Both desks change Korting: the save is held back whole, so neither the typed 7
                // nor the Telefoon is written, the message quotes the other desk's "10", and the
                // card keeps 7.
                other->Update(u"tblTCompanies"_s, u"ID"_s, berg, {{u"Korting"_s, 10}});
                w.Box(u"Korting"_s)->setText(u"7"_s);
                w.Box(u"Telefoon"_s)->setText(u"09 123 45 67"_s);
                w.cmdOK1_Click();
                QCOMPARE(value(u"SELECT Korting FROM tblTCompanies WHERE ID = :p"_s, berg).toDouble(), 10.0);
                QVERIFY(value(u"SELECT Telefoon FROM tblTCompanies WHERE ID = :p"_s, berg).toString().isEmpty());
                QVERIFY(!env.Messages().isEmpty());
                QVERIFY(env.Messages().last().contains(u"\"10\""_s));
                QCOMPARE(w.Box(u"Korting"_s)->text(), u"7"_s);
                // Saved again, the typing is written.
                w.cmdOK1_Click();
                QCOMPARE(value(u"SELECT Korting FROM tblTCompanies WHERE ID = :p"_s, berg).toDouble(), 7.0);
            } else if (which == 4) {
                // New followed by Delete on a card never saved removes no stored row, not even
                // BERGREIZEN that stood current before.
                w.cmdNew_Click();
                w.cmdDelete_Click();
                QCOMPARE(count(db, u"tblTCompanies"_s), 2);
                QCOMPARE(value(u"SELECT COUNT(*) FROM tblTCompanies WHERE ID = :p"_s, berg).toInt(), 1);
                QCOMPARE(value(u"SELECT COUNT(*) FROM tblTCompanies WHERE ID = :p"_s, alpen).toInt(), 1);
            } else if (which == 8) {
                // "Ja" answers the question as it was shown: the agency does not go with the
                // discount no one was asked about; that one is asked about in its turn.
                other->Update(u"tblTCompanies"_s, u"ID"_s, berg, {{u"Korting"_s, 10}});
                // desk collects the questions shown while the second update runs; two are
                // expected, the second quoting "12", and the agency is still there afterwards.
                ChangedWhileAsked desk([&] { other->Update(u"tblTCompanies"_s, u"ID"_s, berg, {{u"Korting"_s, 12}}); });
                w.cmdDelete_Click();
                QCOMPARE(desk.asked.size(), 2);
                QVERIFY2(desk.asked[1].contains(u"\"12\""_s), qPrintable(desk.asked[1]));
                QCOMPARE(value(u"SELECT COUNT(*) FROM tblTCompanies WHERE ID = :p"_s, berg).toInt(), 1);
            } else {
                // Korting changed elsewhere before the delete, so two questions follow.
                other->Update(u"tblTCompanies"_s, u"ID"_s, berg, {{u"Korting"_s, 10}});
                env.ClearMessages();
                env.AnswerMessages(Msg::Ok);
                // The question, then the news of the other desk's change, answered with "Annuleren".
                int asked = 0;
                Msg::SetHandler([&](const Msg::Request&) {
                    Msg::Answer a;
                    // asked counts the questions: the first gets Ok, every later one No, so the
                    // agency stays.
                    a.button = ++asked == 1 ? Msg::Ok : Msg::No;
                    return a;
                });
                w.cmdDelete_Click();
                QCOMPARE(asked, 2);
                QCOMPARE(value(u"SELECT COUNT(*) FROM tblTCompanies WHERE ID = :p"_s, berg).toInt(), 1);
                // Second round, counter reset: Ok then Yes, and the agency is deleted.
                asked = 0;
                Msg::SetHandler([&](const Msg::Request&) {
                    Msg::Answer a;
                    a.button = ++asked == 1 ? Msg::Ok : Msg::Yes;
                    return a;
                });
                w.cmdDelete_Click();
                QCOMPARE(value(u"SELECT COUNT(*) FROM tblTCompanies WHERE ID = :p"_s, berg).toInt(), 0);
            }
            // Agency cases end here; the code below runs only for the vet cases 1, 5 and 6.
            return;
        }
        const qint64 vos = addVet(db, u"DR. VOS"_s);
        // A reservation puts DR. VOS in use for every vet case.
        db.Insert(u"tblReservations"_s, {{u"FirmaID"_s, vos}, {u"ResState"_s, u"O"_s}});
        frmVeterinarianList w;
        w.Init();
        w.show();
        w.SetCurrentKey(vos);
        env.ClearMessages();
        if (which == 1) {
            // Set inactive elsewhere and an address typed here touch different fields, so the save
            // keeps both.
            other->Update(u"tblVeterinarian"_s, u"FirmaID"_s, vos, {{u"FirmaActive"_s, 0}});
            w.Box(u"FirmaAdres"_s)->setText(u"Dorp 2"_s);
            w.cmdOK1_Click();
            QCOMPARE(value(u"SELECT FirmaActive FROM tblVeterinarian WHERE FirmaID = :p"_s, vos).toInt(), 0);
            QCOMPARE(value(u"SELECT FirmaAdres FROM tblVeterinarian WHERE FirmaID = :p"_s, vos).toString(), u"Dorp 2"_s);
        } else if (which == 5) {
            // New then Delete on an empty card must not reach the in-use vet behind it: it stays
            // active, the row count is one, and no message speaks of "inactief".
            w.cmdNew_Click();
            w.cmdDelete_Click();
            QCOMPARE(value(u"SELECT FirmaActive FROM tblVeterinarian WHERE FirmaID = :p"_s, vos).toInt(), 1);
            QCOMPARE(count(db, u"tblVeterinarian"_s), 1);
            for (const QString& m : env.Messages())
                QVERIFY(!m.contains(u"inactief"_s));
        } else {
            // Delete on the in-use vet's own card sets it inactive instead of deleting it.
            w.cmdDelete_Click();
            QCOMPARE(env.Messages().last(), u"Deze firma is reeds in gebruik!\nHet adres wordt op inactief gezet"_s);
            QCOMPARE(value(u"SELECT FirmaActive FROM tblVeterinarian WHERE FirmaID = :p"_s, vos).toInt(), 0);
            QCOMPARE(count(db, u"tblVeterinarian"_s), 1);
        }
    }

    // A card whose save was held back (another desk changed the same field) or failed (another
    // desk holds the database) keeps the window open on the typing, however it is closed: the
    // close box, "Sluiten", Esc in a chooser. The next close stores the typing.
    void refusedCardKeepsTheWindowOpen_data()
    {
        // Twelve rows: two registers times three ways of closing times two causes of refusal.
        QTest::addColumn<bool>("agency");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("held");
        for (const bool agency : {false, true})
            for (const QString& how : {u"close box"_s, u"Sluiten"_s, u"Esc"_s})
                for (const bool held : {false, true})
                    QTest::newRow(qPrintable(u"%1, %2, %3"_s.arg(agency ? u"agency"_s : u"vet"_s, how,
                                                                  held ? u"database held"_s : u"changed elsewhere"_s)))
                        << agency << how << held;
    }
    void refusedCardKeepsTheWindowOpen()
    {
        QFETCH(bool, agency);
        QFETCH(QString, how);
        QFETCH(bool, held);
        TestEnv env;
        Database& db = env.db();
        LogIn(db);
        auto other = env.OpenAnother();
        env.AnswerMessages(Msg::Ok);
        const QString table = agency ? u"tblTCompanies"_s : u"tblVeterinarian"_s;
        const QString key = agency ? u"ID"_s : u"FirmaID"_s;
        const QString field = agency ? u"Adres"_s : u"FirmaAdres"_s;
        const qint64 id = agency ? addAgency(db, u"BERGREIZEN"_s, 5) : addVet(db, u"DR. VOS"_s);
        // Held as frmFilterList for close and cmdClose; the static_cast to frmFirmList reaches
        // Init and Box in both window classes.
        std::unique_ptr<frmFilterList> w;
        if (agency)
            w = std::make_unique<frmAgencyList>();
        else
            w = std::make_unique<frmVeterinarianList>();
        auto* firms = static_cast<frmFirmList*>(w.get());
        if (how != u"Esc"_s)
            firms->Init();  // managing the register; Esc closes only a chooser
        w->show();
        w->SetCurrentKey(id);
        firms->Box(field)->setText(u"Kerkstraat 1"_s);
        if (held) {
            // Database held: the lock handler gives up at once and the other connection opens a
            // transaction, so the save on closing fails.
            Database::SetLockHandler([](const DbError&, int) { return false; });
            other->BeginTrans(true);
        } else {
            // Changed elsewhere: the other desk commits "Dorp 2" into the very field typed here,
            // which holds the save back.
            other->Update(table, key, id, {{field, u"Dorp 2"_s}});
        }
        const auto closeWindow = [&] {
            if (how == u"Esc"_s)
                QTest::keyClick(firms->Box(field), Qt::Key_Escape);
            else if (how == u"close box"_s)
                w->close();
            else
                QTest::mouseClick(w->cmdClose, Qt::LeftButton);
        };
        env.ClearMessages();
        closeWindow();
        // The rollback and the handler reset come after the first close, so the second close finds
        // the database free.
        if (held) {
            other->Rollback();
            Database::SetLockHandler({});
        }
        const auto stored = [&] {
            return db.Scalar(u"SELECT "_s + field + u" FROM "_s + table + u" WHERE "_s + key + u" = :p"_s, {{u":p"_s, id}}).toString();
        };
        // After the first close: window still open, typing kept, stored value unchanged (empty for
        // a held database, "Dorp 2" otherwise) and one message saying the typing is still on
        // screen.
        QVERIFY(w->isVisible());
        QCOMPARE(firms->Box(field)->text(), u"Kerkstraat 1"_s);
        QCOMPARE(stored(), held ? QString() : u"Dorp 2"_s);
        QCOMPARE(env.Messages().size(), 1);
        QVERIFY2(env.Messages().first().contains(u"staat nog op het scherm"_s), qPrintable(env.Messages().first()));
        // The second close writes "Kerkstraat 1", over "Dorp 2" where the other desk had written,
        // and the window closes.
        closeWindow();
        QVERIFY(!w->isVisible());
        QCOMPARE(stored(), u"Kerkstraat 1"_s);
    }
};

// QTEST_MAIN generates main; the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(frmFirmListTest)
#include "frmFirmList_test.moc"
