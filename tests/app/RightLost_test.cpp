/*
 * Checks that a save is refused when the user held a right as the window opened but lost it at
 * another desk before saving: nothing is stored, the user is told, and what they typed stays on
 * screen. nextSaveRefused_data lists cases. Each pairs a Save, which runs the desk's steps and
 * calls a lose callback at its chosen moment, with a Probe, which reads back what that save would
 * change. Every case is added twice, once with the right withdrawn and once with the user deleted.
 * nextSaveRefused builds a fixture hotel, adds its own bill, message, parameter and other rows,
 * logs the user in, reads the probe, runs the Save and compares. The helpers above the class wrap
 * plain writes (records), open the customer register, voucher card and bill window, and build
 * dialog results. cleanup resets the global user and the static hooks and runners that cases set.
 */
#include "board/DateMemos.h"
#include "board/FreeRooms.h"
#include "board/MessageOverview.h"
#include "board/StayMessages.h"
#include "board/ui/frmMessages.h"
#include "channels/ChannelCatalogs.h"
#include "channels/ChannelImport.h"
#include "channels/WebReservationNumber.h"
#include "channels/XmlFiles.h"
#include "core/app/UserRights.h"
#include "documents/ui/frmAnimalColumns.h"
#include "relations/GuestRegister.h"
#include "reports/CleaningStaff.h"
#include "board/ui/frmShortMessages.h"
#include "channels/ChannelParams.h"
#include "channels/ChannelSettings.h"
#include "core/app/CUser.h"
#include "core/app/MessageService.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/ui/TableGrid.h"
#include "core/ui/frmData2.h"
#include "core/ui/frmParams.h"
#include "invoicing/AccountingExport.h"
#include "core/ui/CHFGrid.h"
#include "invoicing/Bills.h"
#include "invoicing/InvoiceAddresses.h"
#include "invoicing/PayMethods.h"
#include "invoicing/VatCodes.h"
#include "invoicing/ui/frmCadeaubon.h"
#include "invoicing/ui/frmInvoice.h"
#include "invoicing/ui/frmInvoiceList.h"
#include "invoicing/ui/frmPayMethods.h"
#include "invoicing/ui/frmSearchCadeaubon.h"
#include "masterdata/CageAnimalTypes.h"
#include "masterdata/CageLinks.h"
#include "masterdata/CagePriceLists.h"
#include "masterdata/CageSequence.h"
#include "masterdata/DatePeriods.h"
#include "masterdata/Extras.h"
#include "masterdata/MasterTypes.h"
#include "masterdata/Seasons.h"
#include "masterdata/ui/frmAnimalTypes.h"
#include "masterdata/ui/frmCagePricesType.h"
#include "masterdata/ui/frmCageTypes.h"
#include "relations/Customers.h"
#include "relations/Firms.h"
#include "relations/ui/AnimalForm.h"
#include "relations/ui/frmAgencyList.h"
#include "relations/ui/frmAnimal.h"
#include "relations/ui/frmSearchCustomer.h"
#include "relations/ui/frmVeterinarianList.h"
#include "reservation/Connections.h"
#include "reservation/InvoiceData.h"
#include "reservation/ReservationHeader.h"
#include "reservation/StayAnimals.h"
#include "core/app/Rights.h"
#include "stays/modCampReservations.h"
#include "stays/DialogResult.h"
#include "stays/modDataPools.h"
#include "stays/ui/GridLines.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
// What desk A does: opens its window (or reads what its window would show) and types, then
// `lose` lets desk B take its right away, then A saves. Answers what A was told; the typing A
// must still see is checked inside.
using Save = std::function<QString(TestEnv&, const FixtureHotel&, const std::function<void()>& lose)>;
// What the save would change, as stored.
using Probe = std::function<QString(Database&, const FixtureHotel&)>;

// Binds :p to id on every call, so queries with and without a key go through one path; the single
// value comes back as text, so every probe compares as a plain string.
QString scalar(Database& db, const QString& sql, qint64 id = 0) { return db.Scalar(sql, {{u":p"_s, id}}).toString(); }

// A records piece called as its window calls it: the refusal is what the window shows.
Save records(std::function<void(Database&, const FixtureHotel&)> write)
{
    // The right is lost before anything else, because a plain records write has no window to open
    // first; the write then runs on the desk's own connection, env.db().
    return [write](TestEnv& env, const FixtureHotel& f, const std::function<void()>& lose) {
        lose();
        try {
            write(env.db(), f);
        } catch (const DbError& e) {
            // A refused write is expected to raise DbError; its description is the text the window
            // would show, and nextSaveRefused looks for the case's told text inside it.
            return e.description;
        }
        // Marker for a write that went through. It is non-empty, so nextSaveRefused searches it
        // instead of the collected messages. Since it never contains a refusal text, the row fails
        // and QVERIFY2 prints "(bewaard)".
        return u"(bewaard)"_s;
    };
}

// The refusal most cases expect; cases whose window words its own refusal (agencies,
// veterinarians, invoice addresses, accounting export) pass that text instead.
const QString kRefused = u"U hebt geen recht om dit te wijzigen; er werd niets bewaard."_s;

// The customer without names or address the test hotel gets: nothing refers to it.
qint64 emptyCustomer(Database& db) { return db.Scalar(u"SELECT MAX(ID) FROM tblCustomers WHERE LastName = ''"_s).toLongLong(); }

// field is pasted into the SQL as a column name: janssens("Street") reads SELECT Street FROM
// tblCustomers WHERE ID = :p with :p set to f.custJanssens.
Probe janssens(const char* field)
{
    return [field](Database& db, const FixtureHotel& f) {
        return scalar(db, u"SELECT %1 FROM tblCustomers WHERE ID = :p"_s.arg(QLatin1String(field)), f.custJanssens);
    };
}

// The customer register as the customer list menu opens it (or, editMode false, as a reservation
// opens it to choose a customer), on Janssens (or on key).
std::unique_ptr<frmSearchCustomer> openRegister(const FixtureHotel& f, qint64 key = 0, bool editMode = true)
{
    // The window is owned by the returned pointer, so it lives until the case's lambda ends and is
    // destroyed there.
    auto w = std::make_unique<frmSearchCustomer>();
    // A zero key falls back to Janssens; the customer-deleted case passes another id to open on
    // the empty customer instead.
    w->Init(QString(), key != 0 ? key : f.custJanssens, editMode);
    // Shown as the menu shows it, before the cases send key clicks and set focus on its widgets.
    w->show();
    return w;
}

// The desk's one bill, to "KLANT BV": a line of 30,00 and a payment of 10,00 (see the fixture in
// nextSaveRefused); "ANDERE BV" is another address.
qint64 theBill(Database& db) { return db.Scalar(u"SELECT MIN(InvoiceID) FROM tblInvoices"_s).toLongLong(); }
// The address that the address hooks in the new-bill and bill-address cases return in place of the
// bill's own KLANT BV.
qint64 otherAddress(Database& db) { return db.Scalar(u"SELECT FactID FROM tblFacturatie WHERE Naam = 'ANDERE BV'"_s).toLongLong(); }

// A number pool as stored: its numbers in order.
Probe pool(const char* name)
{
    // The name is copied into the closure as a QString, so the char pointer only has to live until
    // pool returns.
    return [table = QString::fromLatin1(name)](Database& db, const FixtureHotel&) {
        QStringList numbers;
        // Each Number is read as a long and joined: stored numbers 4 and 5 give "4,5", and an
        // empty pool gives the empty string. A number taken from or handed back to the pool
        // therefore changes the text.
        for (Recordset rs = db.Open(u"SELECT [Number] FROM %1 ORDER BY [Number]"_s.arg(table)); !rs.IsEOF(); rs.MoveNext())
            numbers << QString::number(rs.Long(u"Number"_s));
        return numbers.join(u',');
    };
}

// The fixture's pending message "Vlo" of the option's stay.
qint64 theMessage(Database& db) { return db.Scalar(u"SELECT MIN(ID) FROM tblMessages WHERE Message = 'Vlo'"_s).toLongLong(); }
// The message as the overview lists it.
MessageOverview::Row overviewRow(Database& db)
{
    // The Find result is dereferenced at once; it depends on the Vlo message that nextSaveRefused
    // inserts for the option's stay.
    const StayMessages::Message m = *StayMessages::Find(db, theMessage(db));
    // Filled field by field from the stored message, so the overview's Deliver and Delete get the
    // id, stay, text and read state that the overview list would show.
    MessageOverview::Row r;
    r.id = m.id;
    r.resId = m.resId;
    r.rentId = m.rentId;
    r.created = m.created;
    r.message = m.text;
    r.read = m.read;
    return r;
}
// An aggregate of the messages as stored.
Probe messages(const QString& aggregate)
{
    // aggregate is pasted into the SQL. COUNT(Delivered) counts only messages whose Delivered is
    // not null. MAX(Message) gives the largest text, "Vlo" while that is the only message.
    return [aggregate](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT %1 FROM tblMessages"_s.arg(aggregate)); };
}
Probe reservations()
{
    // Counts every reservation, so a row added by any booking path shows up as a higher number.
    return [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblReservations"_s); };
}

// The voucher list in edit mode on the open voucher "Kerstbon", its card run by card.
void onVoucherCard(const std::function<void(frmCadeaubon&)>& card)
{
    // The list is a local, so whatever the card does must happen inside cmdEdit_Click; the cases
    // put their checks in the card runner for that reason.
    frmSearchCadeaubon list;
    list.Init(QString(), true);
    // Search text goes into box 1, and the search must run before Edit so that there is a found
    // voucher for Edit to open.
    list.txtZoek[1]->setText(u"Kerstbon"_s);
    list.cmdSearch_Click(0);
    // CardRunner is a static slot. It is set before Edit so that the card Edit opens is handed to
    // card; cleanup clears it after the row.
    frmSearchCadeaubon::CardRunner() = card;
    list.cmdEdit_Click();
}

// The bill window's lines (index 0) or payments (1): the grid and its page.
CHFGrid& billGrid(frmInvoice& w, int index) { return index == 0 ? *w.gr_Hire : *w.gr_Pay; }
// Index 0 maps to the picHire tab and the gr_Hire grid, index 1 to picPay and gr_Pay; billGrid
// above keeps the same mapping.
QString billPage(int index) { return index == 0 ? u"picHire"_s : u"picPay"_s; }

// A new line or payment as its dialog confirms it.
DialogResult newLine()
{
    // DialogState::New marks the outcome as a confirmed new row, as the row dialog hands it back.
    DialogResult line = DialogResult::Outcome(DialogState::New);
    line.Set(DialogKey::Item, u"SHAMPOO"_s);
    line.Set(DialogKey::ItemID, 0);
    line.Set(DialogKey::DateFrom, QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
    line.Set(DialogKey::Price, 12.5);
    line.Set(DialogKey::Aantal, 2);
    // SubTotal is set here rather than derived: 12.5 times 2 gives the 25.0 below.
    line.Set(DialogKey::SubTotal, 25.0);
    line.Set(DialogKey::BTW, 21.0);
    return line;
}
DialogResult newPayment()
{
    // A payment of 20,00 by BANCONTACT, the text billRowTyped looks for in the payments grid's
    // Type column.
    DialogResult pay = DialogResult::Outcome(DialogState::New);
    pay.Set(DialogKey::Type, u"BANCONTACT"_s);
    pay.Set(DialogKey::Date, QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
    pay.Set(DialogKey::Total, 20.0);
    return pay;
}

// "Nieuw" beside the bill's lines or payments, confirmed in the dialog as out (the right lost
// once it is typed): the new row stays in the grid, marked, with column showing text, and leaving
// the page, refused again, keeps the user on it.
Save billRowTyped(int index, const DialogResult& out, const QString& column, const QString& text)
{
    // Captures by value, so index, out, column and text outlive the call that built the Save.
    return [=](TestEnv& env, const FixtureHotel&, const std::function<void()>& lose) {
        frmInvoice w;
        w.Init(theBill(env.db()));
        w.SelectTab(billPage(index));
        // The hook takes the place of the row dialog. It sets the global gDialogResult to out and
        // only then loses the right, so the right is held when Nieuw is clicked and gone by the
        // time the row would be stored.
        frmInvoice::Hook().runRowDialog = [&](QDialog&) {
            gDialogResult = out;
            lose();
        };
        // Nieuw beside the lines (0) or the payments (1), which runs the hook above.
        w.BtnNew_Click(index);
        // Asking for the summary page is the page change. With the new row refused again, the
        // check below expects the window to stay on the lines or payments page.
        w.SelectTab(u"picSum"_s);
        // GridLines reads the grid's cells by row and column name; LastRow is where the new row
        // went.
        GridLines rows(billGrid(w, index));
        // QCOMPARE and QVERIFY return from the function they sit in, which must return void.
        // Wrapping them in an immediately called lambda lets this QString-returning closure use
        // them. A failure ends only the lambda, which nextSaveRefused notices through
        // currentTestFailed.
        [&] {
            QCOMPARE(w.SelectedTabKey(), billPage(index));
            QCOMPARE(rows.Cell(rows.LastRow(), column), text);
            QVERIFY(billGrid(w, index).DataChanged);
        }();
        // An empty answer makes nextSaveRefused look for the refusal among the messages the window
        // showed.
        return QString();
    };
}

// The bill's first line or payment deleted (confirmed) after the right was lost: it stays.
Save billRowDeleted(int index, const QString& column, const QString& text)
{
    return [=](TestEnv& env, const FixtureHotel&, const std::function<void()>& lose) {
        // Every question is answered Yes, so the delete confirmation goes through and only the
        // lost right can stop the delete.
        env.AnswerMessages(Msg::Yes);
        frmInvoice w;
        w.Init(theBill(env.db()));
        w.SelectTab(billPage(index));
        // Lost after the bill is open and on its page, so the window opened while the right was
        // still held.
        lose();
        // Row 1 holds the fixture's one line (BORSTEL) or one payment (CONTANT); index picks which
        // of the two is deleted.
        if (index == 0)
            w.DeleteHireLine(1);
        else
            w.DeletePayLine(1);
        // The same row still showing the same text means the refused delete left the grid as it
        // was.
        [&] { QCOMPARE(GridLines(billGrid(w, index)).Cell(1, column), text); }();
        return QString();
    };
}
}  // namespace

// QTest::addColumn and QFETCH need both std::function types registered as meta-types.
Q_DECLARE_METATYPE(Save)
Q_DECLARE_METATYPE(Probe)

class RightLostTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    // Runs after each data row. It logs the user out by resetting gUser and empties the frmInvoice
    // hooks and the static bill and card runners. No closure that captured a finished row's locals
    // can then be called again.
    void cleanup()
    {
        gUser = CUser();
        frmInvoice::Hook() = {};
        frmInvoiceList::SetBillRunner(nullptr);
        frmSearchCadeaubon::CardRunner() = {};
    }

    // Anna holds the right when her window opens; at another desk it is withdrawn, or Anna is
    // deleted. Her next save writes nothing, she is told so, and her typing stays on screen.
    void nextSaveRefused_data()
    {
        // The right to be lost; nextSaveRefused checks it is held after login, before any window
        // opens.
        QTest::addColumn<QString>("right");
        QTest::addColumn<QStringList>("also");  // rights Anna keeps (after the right in a case's rights)
        QTest::addColumn<Save>("save");
        QTest::addColumn<Probe>("probe");
        // told is looked for as a substring of what the user was shown, not compared whole.
        QTest::addColumn<QString>("told");

        // One scenario before it becomes two data rows. right is space-separated, such as "PRICES
        // PARAMS".
        struct Case {
            const char* name;
            const char* right;  // the right lost, then those kept
            Save save;
            Probe probe;
            QString told;
        };
        // Shared by the cage types case: the stored name of the dogs' cage type.
        const Probe cageTypeName = [](Database& db, const FixtureHotel& f) {
            return scalar(db, u"SELECT Type FROM tblCageTypes WHERE CageTypeID = :p"_s, f.typeDogs);
        };
        // Each probe is chosen to change if its save went through: a row count for added or
        // deleted rows, or the exact stored field for edits.
        const QList<Case> cases{
            {"cage types", "PRICES",
             [](TestEnv&, const FixtureHotel& f, const std::function<void()>& lose) {
                 // The dogs' row is found by key, renamed in the grid and marked changed as an
                 // edit would mark it; the close then tries to save the marked grid.
                 frmCageTypes w;
                 clsComboGrid& g = *w.gr_Types;
                 const int row = g.Cells().RowOfKey(QString::number(f.typeDogs));
                 g.SetText(row, u"Type"_s, u"HONDENHOK"_s);
                 g.SetDataChanged();
                 lose();
                 w.cmdClose->click();
                 // The grid still shows the new name after the refused close.
                 [&] { QCOMPARE(g.Text(row, u"Type"_s), u"HONDENHOK"_s); }();
                 return QString();
             },
             cageTypeName, kRefused},
            {"animal types", "PRICES",
             [](TestEnv&, const FixtureHotel& f, const std::function<void()>& lose) {
                 // Same shape as the cage types case, on the cat type's Vacc1 column.
                 frmAnimalTypes w;
                 clsComboGrid& g = *w.gr_Types;
                 const int row = g.Cells().RowOfKey(QString::number(f.catType));
                 g.SetText(row, u"Vacc1"_s, u"RABIES"_s);
                 g.SetDataChanged();
                 lose();
                 w.cmdClose->click();
                 [&] { QCOMPARE(g.Text(row, u"Vacc1"_s), u"RABIES"_s); }();
                 return QString();
             },
             [](Database& db, const FixtureHotel& f) {
                 // COALESCE turns a null Vacc1 into the empty string, so before and after compare
                 // as text.
                 return scalar(db, u"SELECT COALESCE(Vacc1, '') FROM tblAnimalTypes WHERE AnimalTypeID = :p"_s, f.catType);
             },
             kRefused},
            {"cage prices", "PRICES",
             [](TestEnv&, const FixtureHotel&, const std::function<void()>& lose) {
                 // Selecting HONDENKOOI in the list makes the price boxes show that cage type's
                 // prices.
                 frmCagePricesType w;
                 w.ListRoomType->setCurrentRow(
                     w.ListRoomType->row(w.ListRoomType->findItems(u"HONDENKOOI"_s, Qt::MatchExactly).first()));
                 // Box 0 gets 31. BoxLeft(0, 0) then runs what leaving the box runs, which turns
                 // the text into 31,00 as the check below expects.
                 w.txtPrijsLSMa[0]->setText(u"31"_s);
                 w.BoxLeft(0, 0);
                 lose();
                 w.cmdSave_Click();
                 [&] {
                     // Both the formatted text and the window's changed flag survive the refused
                     // save.
                     QCOMPARE(w.txtPrijsLSMa[0]->text(), u"31,00"_s);
                     QVERIFY(w.m_Changed);
                 }();
                 return QString();
             },
             [](Database& db, const FixtureHotel&) {
                 // Counts prices near 31 instead of one exact row, so a stored 31 raises the count
                 // (0 to 1, say) without the probe needing to know which row the box maps to.
                 return scalar(db, u"SELECT COUNT(*) FROM tblTypePrice WHERE Price > 30.5 AND Price < 31.5"_s);
             },
             kRefused},
            {"parameters", "PARAMS",
             [](TestEnv&, const FixtureHotel&, const std::function<void()>& lose) {
                 frmParams w;
                 // Node _901 is the TEST_DAYS entry that nextSaveRefused inserts with
                 // HotelParamsID 901.
                 w.NodeClick(u"_901"_s);
                 w.Text1->setText(u"7"_s);
                 lose();
                 [&] {
                     // SaveCurrent returns false on refusal, and the typed 7 stays in the box.
                     QVERIFY(!w.SaveCurrent());
                     QCOMPARE(w.Text1->text(), u"7"_s);
                 }();
                 return QString();
             },
             [](Database& db, const FixtureHotel&) {
                 // MAX with COALESCE reads the empty string when no row exists; with the inserted
                 // row it reads 5 before the save, and 7 only if the save went through.
                 return scalar(db, u"SELECT COALESCE(MAX(paramValue), '') FROM tblParams WHERE paramName = 'TEST_DAYS'"_s);
             },
             kRefused},
            {"agencies", "AGENCIES",
             [](TestEnv&, const FixtureHotel&, const std::function<void()>& lose) {
                 // Opened and shown as from the menu before New and OK, so the refusal comes along
                 // the path a user would take.
                 frmAgencyList w;
                 w.Init();
                 w.show();
                 w.cmdNew_Click();
                 w.Box(u"Name"_s)->setText(u"ZEEREIZEN"_s);
                 lose();
                 w.cmdOK1_Click();
                 // The typed name stays in its box; the probe counts tblTCompanies, so a stored
                 // agency would add one.
                 [&] { QCOMPARE(w.Box(u"Name"_s)->text(), u"ZEEREIZEN"_s); }();
                 return QString();
             },
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblTCompanies"_s); },
             u"U hebt geen recht om agentschappen toe te voegen, te wijzigen of te verwijderen."_s},
            {"veterinarians", "FIRMAS",
             [](TestEnv&, const FixtureHotel&, const std::function<void()>& lose) {
                 // Same as agencies, on the veterinarian list under the FIRMAS right, with a
                 // refusal that names veterinarians.
                 frmVeterinarianList w;
                 w.Init();
                 w.show();
                 w.cmdNew_Click();
                 w.Box(u"FirmaNaam"_s)->setText(u"DR. PEETERS"_s);
                 lose();
                 w.cmdOK1_Click();
                 [&] { QCOMPARE(w.Box(u"FirmaNaam"_s)->text(), u"DR. PEETERS"_s); }();
                 return QString();
             },
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblVeterinarian"_s); },
             u"U hebt geen recht om dierenartsen toe te voegen, te wijzigen of te verwijderen."_s},
            {"pay methods", "PRICES",
             [](TestEnv&, const FixtureHotel& f, const std::function<void()>& lose) {
                 // Walks every grid of the window for the CONTANT row, matched by the id in the
                 // first cell's UserRole data and by its text.
                 frmPayMethods w;
                 QTableWidgetItem* cash = nullptr;
                 for (QTableWidget* g : w.grid)
                     for (int r = 0; r < g->rowCount(); ++r)
                         if (g->item(r, 0) && g->item(r, 0)->data(Qt::UserRole).toLongLong() == f.payCash && g->item(r, 0)->text() == u"CONTANT"_s)
                             cash = g->item(r, 0);
                 // The QVERIFY ends only the inner lambda, so the explicit return below stops the
                 // case when the row is missing.
                 [&] { QVERIFY(cash); }();
                 if (!cash)
                     return QString();
                 // Lost before the edit; the cell edit is the only step after it, so the edit
                 // itself is what tries to store.
                 lose();
                 cash->setText(u"KAS"_s);
                 // The cell keeps KAS after the refusal, while the probe expects the stored Type
                 // unchanged.
                 [&] { QCOMPARE(cash->text(), u"KAS"_s); }();
                 return QString();
             },
             [](Database& db, const FixtureHotel& f) { return scalar(db, u"SELECT Type FROM tblPayType WHERE ID = :p"_s, f.payCash); },
             kRefused},
            {"countries", "TRANSLATE",
             [](TestEnv&, const FixtureHotel&, const std::function<void()>& lose) {
                 // Form_Activate fills the window as activating it would, which loads the
                 // countries grid used below.
                 frmData2 w;
                 w.Form_Activate();
                 TableGrid& g = *w.Countries();
                 // RowCount as the index is the row after the last one, so the edits to columns 3
                 // and 4 make a new country.
                 const int row = g.RowCount();
                 g.Edit(row, 3, u"zm"_s);
                 g.Edit(row, 4, u"zambia"_s);
                 lose();
                 [&] {
                     // SaveRow returns false when refused. The name reads back upper-cased, zambia
                     // as ZAMBIA, and the row stays marked as typed.
                     QVERIFY(!g.SaveRow(row));
                     QCOMPARE(g.Text(row, 4), u"ZAMBIA"_s);
                     QVERIFY(g.RowTyped(row));
                 }();
                 return QString();
             },
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblCountries"_s); }, kRefused},
            {"invoice addresses", "FACTUURADRES",
             records([](Database& db, const FixtureHotel&) { Firms::Write(db, InvoiceAddresses::Table(), 0, {{u"Naam"_s, u"BV KENNEL"_s}}); }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblFacturatie"_s); },
             u"U hebt geen recht om facturatieadressen toe te voegen, te wijzigen of te verwijderen."_s},
            {"extras", "PRICES",
             records([](Database& db, const FixtureHotel& f) { Extras::SetExtraField(db, f.itemBrush, u"Name"_s, u"KAM"_s); }),
             [](Database& db, const FixtureHotel& f) { return scalar(db, u"SELECT Name FROM tblExtraItems WHERE ID = :p"_s, f.itemBrush); },
             kRefused},
            {"extra prices", "PRICES", records([](Database& db, const FixtureHotel& f) { Extras::AddPrice(db, f.itemBrush); }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblPrice"_s); }, kRefused},
            {"new price list", "PRICES",
             records([](Database& db, const FixtureHotel&) {
                 QString refusal;
                 // A blank price list from 1 March 2027 with 25 as the value argument; any day
                 // rows it added would raise the tblRoomWeekDays count.
                 CagePriceLists::NewBlank(db, QDate(2027, 3, 1), u"25"_s, refusal);
             }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblRoomWeekDays"_s); }, kRefused},
            {"cage type deleted", "PRICES", records([](Database& db, const FixtureHotel& f) { MasterTypes::DetachCages(db, f.typeDogs); }),
             [](Database& db, const FixtureHotel& f) {
                 // Counts the cages still of the dogs' type; detaching them would lower this
                 // count.
                 return scalar(db, u"SELECT COUNT(*) FROM tblCages WHERE CageTypeID = :p"_s, f.typeDogs);
             },
             kRefused},
            {"closed days", "PERIODS",
             records([](Database& db, const FixtureHotel&) {
                 // A closed period from 1 to 3 February 2027; any row it added would raise the
                 // tblClosedDates count.
                 DatePeriods::Store(db, DatePeriods::Kind::Closed, 0, 0, QDate(2027, 2, 1), QDate(2027, 2, 3));
             }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblClosedDates"_s); }, kRefused},
            {"seasons", "PERIODS",
             records([](Database& db, const FixtureHotel&) {
                 // A season VOORJAAR from 1 to 10 April 2027, false as the last argument; the
                 // probe counts tblPeriods.
                 Seasons::Apply(db, 0, u"VOORJAAR"_s, QDate(2027, 4, 1), QDate(2027, 4, 10), false);
             }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblPeriods"_s); }, kRefused},
            {"board order", "PRICES",
             records([](Database& db, const FixtureHotel&) {
                 // With at least two lines, the reversed list differs from the stored one, so a
                 // stored save would change the id list the probe builds.
                 QList<CageSequence::Line> lines = CageSequence::StoredOrder(db);
                 std::reverse(lines.begin(), lines.end());
                 CageSequence::SaveOrder(db, lines);
             }),
             [](Database& db, const FixtureHotel&) {
                 // Joins the ids in stored order, such as 3,1,2; a saved reversal would read
                 // 2,1,3.
                 QStringList ids;
                 for (qint64 id : CageSequence::SequenceAsStored(db))
                     ids << QString::number(id);
                 return ids.join(u',');
             },
             kRefused},
            {"cage links", "PRICES",
             records([](Database& db, const FixtureHotel& f) { CageLinks::SetLinks(db, f.cageK1, {{f.cageK2, true}}); }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblCageLink"_s); }, kRefused},
            {"animals per cage", "PRICES",
             records([](Database& db, const FixtureHotel& f) { CageAnimalTypes::SetMaxAnimals(db, {f.catType}, {f.cageK1}, 2); }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblLinkCageAnimalType"_s); }, kRefused},
            {"VAT rates", "PRICES",
             records([](Database& db, const FixtureHotel&) {
                 // Raises the first rate by one and saves it with a second load as the prior
                 // settings; the probe reads code A's rate back.
                 VatCodes::Settings s = VatCodes::Load(db);
                 s.rates[0] += 1;
                 VatCodes::Save(db, s, VatCodes::Load(db));
             }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT BTWTarief FROM tblBTW WHERE BTWCode = 'A'"_s); }, kRefused},
            {"new pay method", "PRICES", records([](Database& db, const FixtureHotel&) { PayMethods::Add(db, PayMethods::Kind::Payment); }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblPayType"_s); }, kRefused},
            {"price parameter", "PRICES PARAMS",
             records([](Database& db, const FixtureHotel&) { frmParams::StoreTyped(db, u"ADVANCE"_s, u"60"_s, u"50"_s); }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT paramValue FROM tblParams WHERE paramName = 'ADVANCE'"_s); },
             kRefused},
            {"message samples", "PARAMS",
             [](TestEnv&, const FixtureHotel&, const std::function<void()>& lose) {
                 // A new sample is started and typed before the right is lost.
                 frmShortMessages w;
                 w.cmdNew_Click();
                 w.Text1->setPlainText(u"Allergisch voor kip"_s);
                 lose();
                 // Neither a new sample nor closing takes the typing away.
                 w.cmdNew_Click();
                 w.done(QDialog::Rejected);
                 [&] { QCOMPARE(w.Text1->toPlainText(), u"Allergisch voor kip"_s); }();
                 return QString();
             },
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblShortMessages"_s); }, kRefused},
            {"connection parameters", "PARAMS",
             records([](Database& db, const FixtureHotel&) {
                 // Loads page 1 of the channel settings and saves it with HOTELS_NL_LOGIN set to
                 // hotel9.
                 ChannelSettings::Page page = ChannelSettings::LoadPage(db, 1);
                 ChannelSettings::SavePage(db, page, {{QString::fromLatin1(ChannelKeys::HOTELS_NL_LOGIN), u"hotel9"_s}});
             }),
             [](Database& db, const FixtureHotel&) {
                 // COALESCE with MAX reads the empty string when no HOTELS_NL_LOGIN row exists, so
                 // a first save would show too.
                 return scalar(db, u"SELECT COALESCE(MAX(paramValue), '') FROM tblParams WHERE paramName = 'HOTELS_NL_LOGIN'"_s);
             },
             kRefused},
            {"accounting export", "ACCOUNTINGEXPORT",
             records([](Database& db, const FixtureHotel&) {
                 // The export works under a temporary directory that is removed when the lambda
                 // ends; the templateDir folder is created first.
                 QTemporaryDir dir;
                 const AccountingExport::Folders folders{dir.filePath(u"export"_s), dir.filePath(u"data"_s)};
                 QDir().mkpath(folders.templateDir);
                 // Exports up to 31 January 2027 with empty options and false. The probe counts
                 // tblAccountExports, and the refusal names the export rather than a save.
                 AccountingExport::Export(db, folders, QDate(2027, 1, 31), {}, false);
             }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblAccountExports"_s); },
             u"U hebt geen recht op de export naar de boekhouding; er werd niets geëxporteerd."_s},
            {"customer list cell", "CUSTOMERS",
             [](TestEnv&, const FixtureHotel& f, const std::function<void()>& lose) {
                 const auto w = openRegister(f);
                 // The street cell of the current row, which is Janssens as openRegister opens it.
                 const QModelIndex street = w->Model()->index(w->CurrentRow(), w->List().ColumnIndex(u"Street"_s));
                 lose();
                 [&] {
                     // setData is the grid's edit and returns false when refused.
                     QVERIFY(!w->Model()->setData(street, u"markt 1"_s));
                     QCoreApplication::processEvents();  // the message follows the grid's edit
                     // The cell keeps the text exactly as typed, markt 1, and Typed reports it as
                     // unsaved typing.
                     QCOMPARE(street.data().toString(), u"markt 1"_s);
                     QVERIFY(w->Model()->Typed(street.row(), street.column()));
                 }();
                 return QString();
             },
             janssens("Street"), kRefused},
            {"customer list country chosen", "CUSTOMERS",
             [](TestEnv&, const FixtureHotel& f, const std::function<void()>& lose) {
                 const auto w = openRegister(f);
                 lose();
                 // ReturnResult hands the register what the country picker would return: code fr
                 // and name Frankrijk.
                 w->ReturnResult(u"DB_COUNTRY"_s, {{u"Code10"_s, u"fr"_s}, {u"Name"_s, u"Frankrijk"_s}});
                 const QModelIndex country = w->Model()->index(w->CurrentRow(), w->List().ColumnIndex(u"AdresCountry"_s));
                 [&] {
                     // The cell shows the name upper-cased, FRANKRIJK, and is marked as typed.
                     QCOMPARE(country.data().toString(), u"FRANKRIJK"_s);
                     QVERIFY(w->Model()->Typed(country.row(), country.column()));
                 }();
                 return QString();
             },
             janssens("AdresCountry"), kRefused},
            {"customer list undo", "CUSTOMERS",
             records([](Database& db, const FixtureHotel& f) {
                 // Undoes a Street change on Janssens between MARKT 1 and Kerkstraat 1 under the
                 // customers right code; the probe reads Street back.
                 Customers::UndoField(db, f.custJanssens, u"Street"_s, u"MARKT 1"_s, u"Kerkstraat 1"_s, RightCode::CUSTOMERS);
             }),
             janssens("Street"), kRefused},
            {"customer card", "CUSTOMERS",
             [](TestEnv&, const FixtureHotel& f, const std::function<void()>& lose) {
                 const auto w = openRegister(f);
                 // F5 on the grid, then the phone box. The check after F2 expects the Fiche tab,
                 // the customer card, to be showing.
                 QTest::keyClick(w->DBGrid1, Qt::Key_F5);
                 w->txtCust[10]->setFocus();
                 w->txtCust[10]->selectAll();
                 // selectAll first makes the typed number replace the stored one instead of adding
                 // to it.
                 QTest::keyClicks(w->txtCust[10], u"0499 22 33 44"_s);
                 lose();
                 // F2 is the card's save key. Refused, the card stays selected and keeps the
                 // number.
                 QTest::keyClick(w->txtCust[10], Qt::Key_F2);
                 [&] {
                     QCOMPARE(w->SelectedTabKey(), u"Fiche"_s);
                     QCOMPARE(w->txtCust[10]->text(), u"0499 22 33 44"_s);
                 }();
                 return QString();
             },
             janssens("Telephone"), kRefused},
            {"customer card, chosen for a reservation", "RESERVATIONS",
             [](TestEnv&, const FixtureHotel& f, const std::function<void()>& lose) {
                 // editMode false opens the register as a reservation does to choose a customer.
                 // Here the case loses RESERVATIONS rather than CUSTOMERS, and the card save is
                 // still refused.
                 const auto w = openRegister(f, 0, false);
                 QTest::keyClick(w->DBGrid1, Qt::Key_F5);
                 w->txtCust[10]->setFocus();
                 w->txtCust[10]->selectAll();
                 QTest::keyClicks(w->txtCust[10], u"0499 22 33 44"_s);
                 lose();
                 QTest::keyClick(w->txtCust[10], Qt::Key_F2);
                 [&] { QCOMPARE(w->txtCust[10]->text(), u"0499 22 33 44"_s); }();
                 return QString();
             },
             janssens("Telephone"), kRefused},
            {"new customer", "CUSTOMERS",
             [](TestEnv&, const FixtureHotel& f, const std::function<void()>& lose) {
                 const auto w = openRegister(f);
                 // New with index 1 starts a customer not yet stored; Adding() must still be true
                 // after the refused F2.
                 w->cmdNew_Click(1);
                 QTest::keyClicks(w->txtCust[0], u"WILLEMS"_s);
                 lose();
                 QTest::keyClick(w->txtCust[0], Qt::Key_F2);
                 [&] {
                     QVERIFY(w->Adding());
                     QCOMPARE(w->txtCust[0]->text(), u"WILLEMS"_s);
                 }();
                 return QString();
             },
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblCustomers"_s); }, kRefused},
            {"customer deleted", "CUSTOMERS",
             [](TestEnv& env, const FixtureHotel& f, const std::function<void()>& lose) {
                 // Opens on the empty customer nextSaveRefused added, found as the highest ID with
                 // an empty last name, so nothing else refers to it and only the lost right can
                 // stop the delete.
                 const qint64 empty = emptyCustomer(env.db());
                 const auto w = openRegister(f, empty);
                 // Confirms the register opened on that key before deleting.
                 [&] { QCOMPARE(w->CurrentKey(), empty); }();
                 lose();
                 w->cmdDelete_Click();
                 return QString();
             },
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblCustomers"_s); }, kRefused},
            {"customers merged", "CUSTOMERS",
             records([](Database& db, const FixtureHotel& f) { Customers::Merge(db, f.custJanssens, {f.custPeeters}, {}, RightCode::CUSTOMERS); }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblCustomers"_s); }, kRefused},
            {"customer list closed", "CUSTOMERS",
             [](TestEnv&, const FixtureHotel& f, const std::function<void()>& lose) {
                 // Only opened and closed; the customer count must not change when the window
                 // closes after the right is lost.
                 const auto w = openRegister(f);
                 lose();
                 w->cmdClose->click();
                 return QString();
             },
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblCustomers"_s); }, kRefused},
            {"customer list menu", "CUSTOMERS",
             records([](Database& db, const FixtureHotel&) { modCamp::DeleteUnusedPlaceholders(db, RightCode::CUSTOMERS); }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblCustomers"_s); }, kRefused},
            {"animal card", "CUSTOMERS",
             [](TestEnv&, const FixtureHotel& f, const std::function<void()>& lose) {
                 // Loads the dog Max into the card and types zwart into its colour box.
                 frmAnimal w;
                 w.Load(f.dogMax);
                 w.show();
                 QTest::keyClicks(w.Form->txtColor, u"zwart"_s);
                 lose();
                 [&] {
                     // cmdSave_Click returns false when refused. The colour stays, and the Save
                     // button stays enabled for a later try.
                     QVERIFY(!w.cmdSave_Click());
                     QCOMPARE(w.Form->txtColor->text(), u"zwart"_s);
                     QVERIFY(w.cmdSave->isEnabled());
                 }();
                 return QString();
             },
             [](Database& db, const FixtureHotel& f) {
                 return scalar(db, u"SELECT COALESCE(AnimalColor, '') FROM tblAnimals WHERE AnimalID = :p"_s, f.dogMax);
             },
             kRefused},
            {"new voucher", "CADEAUBON",
             [](TestEnv&, const FixtureHotel&, const std::function<void()>& lose) {
                 // Sets CADEAU_AUTONUMBER to YES before the list opens, as the new-voucher-number
                 // case does too.
                 MParams::SetParam(u"CADEAU_AUTONUMBER"_s, u"YES"_s);
                 frmSearchCadeaubon list;
                 list.Init(QString(), true);
                 // The runner is handed the card that New opens, so the typing, the loss, the OK
                 // and the checks all happen inside it.
                 frmSearchCadeaubon::CardRunner() = [&](frmCadeaubon& card) {
                     card.txtValue->setText(u"40"_s);
                     card.txtName->setPlainText(u"Voor Jan"_s);
                     lose();
                     card.cmdOK_Click();
                     // mAction is not OK after the refused OK, and the name and value stay typed.
                     QVERIFY(card.mAction != u"OK"_s);
                     QCOMPARE(card.txtName->toPlainText(), u"Voor Jan"_s);
                     QCOMPARE(card.txtValue->text(), u"40"_s);
                 };
                 list.cmdNew_Click();
                 return QString();
             },
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblCadeaubons"_s); }, kRefused},
            {"voucher changed", "CADEAUBON",
             [](TestEnv&, const FixtureHotel&, const std::function<void()>& lose) {
                 // The edit, loss and OK happen inside the card for Kerstbon that onVoucherCard
                 // opens.
                 onVoucherCard([&](frmCadeaubon& card) {
                     card.txtName->setPlainText(u"Kerstbon Jan"_s);
                     lose();
                     card.cmdOK_Click();
                     // An empty mAction after OK is what the refused change leaves; the new name
                     // stays typed.
                     QVERIFY(card.mAction.isEmpty());
                     QCOMPARE(card.txtName->toPlainText(), u"Kerstbon Jan"_s);
                 });
                 return QString();
             },
             [](Database& db, const FixtureHotel& f) { return scalar(db, u"SELECT CBName FROM tblCadeaubons WHERE CBID = :p"_s, f.voucherOpen); },
             kRefused},
            {"voucher deleted", "CADEAUBON",
             [](TestEnv& env, const FixtureHotel&, const std::function<void()>& lose) {
                 // Message boxes are answered Ok, so a delete confirmation goes through.
                 env.AnswerMessages(Msg::Ok);
                 onVoucherCard([&](frmCadeaubon& card) {
                     lose();
                     card.cmdDelete_Click();
                     QVERIFY(card.mAction.isEmpty());
                 });
                 return QString();
             },
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblCadeaubons"_s); }, kRefused},
            {"new bill", "INVOICE",
             [](TestEnv& env, const FixtureHotel&, const std::function<void()>& lose) {
                 // The hook returns ANDERE BV whatever id it is given, so the address browse needs
                 // no dialog.
                 const qint64 address = otherAddress(env.db());
                 frmInvoice::Hook().chooseAddress = [address](qint64) { return std::optional<qint64>(address); };
                 // The runner is handed the new bill window that New opens. There the right is
                 // lost, an address chosen and the bill finished.
                 frmInvoiceList::SetBillRunner([&](frmInvoice& b) {
                     lose();
                     b.BrowseFact_Click();
                     // m_InvoiceID 0 after the refused address choice means no bill row was
                     // created.
                     QCOMPARE(b.m_InvoiceID, qint64(0));
                     b.cmdDoFinish_Click();
                 });
                 frmInvoiceList list;
                 list.show();
                 list.cmdNew_Click();
                 return QString();
             },
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblInvoices"_s); }, kRefused},
            {"bill address", "INVOICE",
             [](TestEnv& env, const FixtureHotel&, const std::function<void()>& lose) {
                 const qint64 address = otherAddress(env.db());
                 frmInvoice::Hook().chooseAddress = [address](qint64) { return std::optional<qint64>(address); };
                 frmInvoice w;
                 w.Init(theBill(env.db()));
                 lose();
                 w.BrowseFact_Click();
                 // The window still shows KLANT BV, the bill's address before the refused choice.
                 [&] { QCOMPARE(w.txtFact[0]->text(), u"KLANT BV"_s); }();
                 return QString();
             },
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT IFactID FROM tblInvoices"_s); }, kRefused},
            {"bill remark", "INVOICE",
             [](TestEnv& env, const FixtureHotel&, const std::function<void()>& lose) {
                 frmInvoice w;
                 w.Init(theBill(env.db()));
                 w.show();
                 w.SelectTab(u"picSum"_s);
                 w.txtSumRem->setPlainText(u"Betaald met kaart"_s);
                 lose();
                 // The first finish is refused; the remark stays in its box.
                 w.cmdDoFinish_Click();
                 // Closing again, refused again, asks; "Nee" keeps the remark on the screen.
                 env.AnswerMessages(Msg::No);
                 w.cmdDoFinish_Click();
                 [&] {
                     QVERIFY(w.isVisible());
                     QCOMPARE(w.txtSumRem->toPlainText(), u"Betaald met kaart"_s);
                     // The second refusal asks whether to go on without saving; Nee keeps the
                     // window visible with the remark.
                     QVERIFY(env.Messages().join(u'\n').contains(u"Verdergaan zonder ze te bewaren?"_s));
                 }();
                 return QString();
             },
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COALESCE([Desc], '') FROM tblInvoices"_s); }, kRefused},
            {"bill line", "INVOICE", billRowTyped(0, newLine(), u"Art"_s, u"SHAMPOO"_s),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblInvoiceList"_s); }, kRefused},
            {"bill line deleted", "INVOICE", billRowDeleted(0, u"Art"_s, u"BORSTEL"_s),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblInvoiceList"_s); }, kRefused},
            {"bill payment", "INVOICE", billRowTyped(1, newPayment(), u"Type"_s, u"BANCONTACT"_s),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblInvoicePayments"_s); }, kRefused},
            {"bill payment deleted", "INVOICE", billRowDeleted(1, u"Type"_s, u"CONTANT"_s),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblInvoicePayments"_s); }, kRefused},
            {"new bill number", "INVOICE",
             [](TestEnv&, const FixtureHotel&, const std::function<void()>& lose) {
                 // opened records whether a bill window reached the runner; after the loss, New
                 // must open none.
                 bool opened = false;
                 frmInvoiceList::SetBillRunner([&](frmInvoice&) { opened = true; });
                 frmInvoiceList list;
                 list.show();
                 lose();
                 list.cmdNew_Click();
                 [&] { QVERIFY(!opened); }();
                 return QString();
             },
             pool(modData::kPoolBill), kRefused},
            {"new voucher number", "CADEAUBON",
             [](TestEnv&, const FixtureHotel&, const std::function<void()>& lose) {
                 MParams::SetParam(u"CADEAU_AUTONUMBER"_s, u"YES"_s);
                 bool opened = false;
                 frmSearchCadeaubon::CardRunner() = [&](frmCadeaubon&) { opened = true; };
                 frmSearchCadeaubon list;
                 list.Init(QString(), true);
                 lose();
                 // Lost before New: no card opens and the voucher number pool stays as stored.
                 list.cmdNew_Click();
                 [&] { QVERIFY(!opened); }();
                 return QString();
             },
             pool(modData::kPoolVoucher), kRefused},
            {"invoice number", "INVOICE",
             records([](Database& db, const FixtureHotel&) { Bills::EnsureInvoiceNumber(db, RightCode::INVOICE, theBill(db), QDate(2026, 12, 12)); }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COALESCE(IFactNo, 0) FROM tblInvoices"_s); }, kRefused},
            {"bill deleted", "INVOICE", records([](Database& db, const FixtureHotel&) { Bills::Delete(db, RightCode::INVOICE, theBill(db)); }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblInvoices"_s); }, kRefused},
            // The reservation editor's writes outside its save.
            {"reservations linked", "RESERVATIONS",
             records([](Database& db, const FixtureHotel& f) {
                 // group receives the link's group id through the pointer; only the stored
                 // ConnectID is probed.
                 qint64 group = 0;
                 Connections::Link(db, f.resOption, 0, f.resConfirmed, 0, &group);
             }),
             [](Database& db, const FixtureHotel& f) {
                 // COALESCE reads an unlinked reservation's ConnectID as 0.
                 return scalar(db, u"SELECT COALESCE(ConnectID, 0) FROM tblReservations WHERE ID = :p"_s, f.resOption);
             },
             kRefused},
            {"extras moved to a bill", "RESERVATIONS",
             records([](Database& db, const FixtureHotel& f) { Bills::MoveExtras(db, f.resOption, {f.hireOption}, u"NL"_s, QDate(2026, 12, 12)); }),
             [](Database& db, const FixtureHotel& f) { return scalar(db, u"SELECT COUNT(*) FROM tblHires WHERE ResID = :p"_s, f.resOption); },
             kRefused},
            {"animal taken out of its stay", "RESERVATIONS",
             records([](Database& db, const FixtureHotel& f) { StayAnimals::DeleteLink(db, f.rentOption, f.catMinou); }),
             [](Database& db, const FixtureHotel& f) {
                 // Counts the option stay's animal links; taking Minou out would lower it by one.
                 return scalar(db, u"SELECT COUNT(*) FROM tblRentAnimalLink WHERE RentID = :p"_s, f.rentOption);
             },
             kRefused},
            {"reservation discount", "RESERVATIONS",
             records([](Database& db, const FixtureHotel& f) { ResHeaderDb::SaveResKorting(db, f.resOption, 10); }),
             [](Database& db, const FixtureHotel& f) {
                 // A discount of 10 on the option; COALESCE reads an unset discount as 0.
                 return scalar(db, u"SELECT COALESCE(Discount, 0) FROM tblReservations WHERE ID = :p"_s, f.resOption);
             },
             kRefused},
            {"reservation invoice number cleared", "RESERVATIONS",
             records([](Database& db, const FixtureHotel& f) { InvoiceData::ClearNumber(db, f.resCheckedOut); }),
             [](Database& db, const FixtureHotel& f) {
                 // The checked-out reservation's FactNo, with null read as 0; clearing the number
                 // would change what this reads.
                 return scalar(db, u"SELECT COALESCE(FactNo, 0) FROM tblReservations WHERE ID = :p"_s, f.resCheckedOut);
             },
             kRefused},
            {"reservation invoice date stamped", "RESERVATIONS",
             records([](Database& db, const FixtureHotel& f) { InvoiceData::EnsureInvoiceDate(db, f.resConfirmed, QDate(2026, 12, 12)); }),
             [](Database& db, const FixtureHotel& f) {
                 // An unset FactDate reads as the empty string; stamping 12 December 2026 would
                 // change it.
                 return scalar(db, u"SELECT COALESCE(FactDate, '') FROM tblReservations WHERE ID = :p"_s, f.resConfirmed);
             },
             kRefused},
            // A stay's messages, the message overview, the cleaning staff, the document layout,
            // the date memos, the guest register, the users' rights, the channels' bookings and
            // the reservations made from the board's windows.
            {"stay message new", "RESERVATIONS",
             [](TestEnv&, const FixtureHotel& f, const std::function<void()>& lose) {
                 // The message window of the option's stay, Kooi 1; New after the loss must add no
                 // message.
                 frmMessages w;
                 w.Load(f.resOption, f.rentOption, u"Kooi 1"_s);
                 lose();
                 w.cmdNew_Click();
                 return QString();
             },
             messages(u"COUNT(*)"_s), kRefused},
            {"stay message typed", "RESERVATIONS",
             [](TestEnv& env, const FixtureHotel& f, const std::function<void()>& lose) {
                 // No answers the question asked while unsaved typing is open, so the window stays
                 // in edit mode.
                 env.AnswerMessages(Msg::No);
                 frmMessages w;
                 w.Load(f.resOption, f.rentOption, u"Kooi 1"_s);
                 // Change opens the stored Vlo message for editing; its text is then replaced.
                 w.cmdChange_Click();
                 w.Text1->setPlainText(u"Vlo en teek"_s);
                 lose();
                 // Neither a new message nor closing takes the typing away.
                 w.cmdNew_Click();
                 w.done(QDialog::Rejected);
                 [&] {
                     QCOMPARE(w.Text1->toPlainText(), u"Vlo en teek"_s);
                     QVERIFY(w.Editing());
                     // The question text shows that the window asked before dropping the typing.
                     QVERIFY(env.Messages().join(u'\n').contains(u"Verdergaan zonder ze te bewaren?"_s));
                 }();
                 return QString();
             },
             messages(u"MAX(Message)"_s), kRefused},
            {"stay message handed over", "RESERVATIONS",
             records([](Database& db, const FixtureHotel&) {
                 // Hands the message over at 9:00 on 12 December 2026. COUNT(Delivered) counts
                 // only non-null values, so a stored hand-over would raise it.
                 StayMessages::Deliver(db, *StayMessages::Find(db, theMessage(db)), std::nullopt, u"Anna"_s, QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
             }),
             messages(u"COUNT(Delivered)"_s), kRefused},
            {"stay message deleted", "RESERVATIONS",
             records([](Database& db, const FixtureHotel&) { StayMessages::Delete(db, *StayMessages::Find(db, theMessage(db))); }),
             messages(u"COUNT(*)"_s), kRefused},
            {"overview message handed over", "RESERVATIONS",
             records([](Database& db, const FixtureHotel&) {
                 // The same hand-over through the message overview, with the row overviewRow
                 // builds.
                 MessageOverview::Deliver(db, {overviewRow(db)}, u"Anna"_s, QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
             }),
             messages(u"COUNT(Delivered)"_s), kRefused},
            {"overview message deleted", "RESERVATIONS",
             records([](Database& db, const FixtureHotel&) { MessageOverview::Delete(db, overviewRow(db)); }), messages(u"COUNT(*)"_s),
             kRefused},
            {"cleaning staff member added", "PRICES", records([](Database& db, const FixtureHotel&) { CleaningStaff::AddPlaceholder(db); }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblChambermaid"_s); }, kRefused},
            {"cages given to a member", "PRICES",
             records([](Database& db, const FixtureHotel& f) {
                 // Gives cage K1 to the newest staff member, taken as MAX(ChambermaidID), which
                 // nextSaveRefused makes sure exists.
                 CleaningStaff::Assign(db, {f.cageK1}, 0, db.Scalar(u"SELECT MAX(ChambermaidID) FROM tblChambermaid"_s).toLongLong());
             }),
             [](Database& db, const FixtureHotel& f) {
                 // COALESCE reads an unassigned cage as 0.
                 return scalar(db, u"SELECT COALESCE(ChambermaidID, 0) FROM tblCages WHERE ID = :p"_s, f.cageK1);
             },
             kRefused},
            {"document layout", "PRICES",
             [](TestEnv&, const FixtureHotel&, const std::function<void()>& lose) {
                 frmAnimalColumns w;
                 // Flips the first check box from whatever state it started in, and keeps the new
                 // state to compare after the refused OK.
                 w.Check1[0]->setChecked(!w.Check1[0]->isChecked());
                 const bool ticked = w.Check1[0]->isChecked();
                 lose();
                 w.cmdOK_Click();
                 [&] {
                     // The refused OK leaves the dialog's result at Rejected, and the flipped box
                     // keeps its state.
                     QCOMPARE(w.result(), int(QDialog::Rejected));
                     QCOMPARE(w.Check1[0]->isChecked(), ticked);
                 }();
                 return QString();
             },
             [](Database& db, const FixtureHotel&) {
                 // MAX with COALESCE reads the empty string when no DOC_LAYOUT row exists.
                 return scalar(db, u"SELECT COALESCE(MAX(paramValue), '') FROM tblParams WHERE paramName = 'DOC_LAYOUT'"_s);
             },
             kRefused},
            {"date memo", "DATEMEMO",
             records([](Database& db, const FixtureHotel&) { DateMemos::Add(db, QDate(2027, 1, 5), u"Dierenarts"_s); }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblDateMemo"_s); }, kRefused},
            {"guest registered", "RESERVATIONS",
             records([](Database& db, const FixtureHotel& f) {
                 // A register entry for the option's stay with only a name; the probe counts
                 // tblPolice rows.
                 GuestRegister::Entry e;
                 e.rentId = f.rentOption;
                 e.name = u"Peeters"_s;
                 GuestRegister::Save(db, e);
             }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblPolice"_s); }, kRefused},
            {"user's rights", "USERS",
             records([](Database& db, const FixtureHotel& f) { UserRights::Save(db, f.userBart, {}, {1}); }),
             [](Database& db, const FixtureHotel& f) { return scalar(db, u"SELECT COUNT(*) FROM tblUserRights WHERE UserID = :p"_s, f.userBart); },
             kRefused},
            {"channel booking left at the desk", "RESERVATIONS WEBRESERVATIONS",
             records([](Database& db, const FixtureHotel&) {
                 // Leaves SD_77.xml at the desk as shown new. The right lost is RESERVATIONS,
                 // while WEBRESERVATIONS is kept. The probe reads the State that nextSaveRefused
                 // stored as kNew.
                 ChannelImport::LeaveAtDesk(db, u"SD_77.xml"_s, ChannelImport::Shown{true, XmlFiles::kNew, {}});
             }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT State FROM tblXmlFiles WHERE FileName = 'SD_77.xml'"_s); },
             kRefused},
            {"channel number of a reservation", "RESERVATIONS",
             records([](Database& db, const FixtureHotel& f) { WebReservationNumber::Apply(db, f.resOption, u"R000001"_s, 0, QString(), u"12345"_s, true); }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblXmlFiles"_s); }, kRefused},
            {"channel's room list", "PRICES",
             records([](Database& db, const FixtureHotel&) {
                 // Reads a one-room answer into the channel's room list; a stored room would raise
                 // the tblWEBRoomTypes count.
                 ChannelCatalogs::ReadRooms(db, ChannelCatalogs::Rooms::Stardekk,
                                            "<answer><accommodations><accommodation id=\"11\" name=\"Kat\"/></accommodations></answer>",
                                            u"frmCageTypes"_s);
             }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblWEBRoomTypes"_s); }, kRefused},
            {"channel's rate list", "PRICES",
             records([](Database& db, const FixtureHotel&) { ChannelCatalogs::ReadRates(db, "<rates><rate id=\"5\" name=\"Flex\"/></rates>", u"frmRateTypes"_s); }),
             [](Database& db, const FixtureHotel&) { return scalar(db, u"SELECT COUNT(*) FROM tblWEBRatesTypes"_s); }, kRefused},
            {"free cages booked", "RESERVATIONS",
             records([](Database& db, const FixtureHotel& f) {
                 // Books cage C1 for one cat from 1 to 3 February 2027 at the default rate.
                 FreeRooms::MakeReservation(db, {FreeRooms::Booking{f.cageC1, u"Kooi C1"_s, 1, f.catType}},
                                            {QDateTime(QDate(2027, 2, 1), QTime(0, 0)), QDateTime(QDate(2027, 2, 3), QTime(0, 0))}, f.rateDefault);
             }),
             reservations(), kRefused},
            {"reservation for a customer", "RESERVATIONS",
             records([](Database& db, const FixtureHotel& f) {
                 // A reservation for Janssens over the same dates, with both pointer arguments
                 // null.
                 modCamp::InsertReservation(db, f.custJanssens, QDateTime(QDate(2027, 2, 1), QTime(0, 0)), QDateTime(QDate(2027, 2, 3), QTime(0, 0)),
                                            nullptr, nullptr);
             }),
             reservations(), kRefused},
        };
        // Every case becomes two rows, one per way of losing the right: "cage types" gives "cage
        // types, withdrawn" and "cage types, user deleted".
        for (const Case& c : cases)
            for (const char* how : {"withdrawn", "user deleted"}) {
                // The first word is the right lost and the rest are kept. "PRICES PARAMS" gives
                // right PRICES and also [PARAMS], so the price parameter case keeps the parameter
                // right and is refused only for prices.
                const QStringList rights = QString::fromLatin1(c.right).split(u' ');
                QTest::addRow("%s, %s", c.name, how) << rights.first() << rights.mid(1) << c.save << c.probe << c.told;
            }
    }
    void nextSaveRefused()
    {
        QFETCH(QString, right);
        QFETCH(QStringList, also);
        QFETCH(Save, save);
        QFETCH(Probe, probe);
        QFETCH(QString, told);
        // The tag's suffix tells the two ways apart, so lose needs no column of its own.
        const bool deleted = QString::fromUtf8(QTest::currentDataTag()).endsWith(u"user deleted"_s);
        // A fresh environment per row, so a change stored by one row cannot reach the next.
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        // Entry 901, TEST_DAYS, is what the parameters case opens as node _901; its value 5 is
        // what the probe reads before.
        db.Execute(u"INSERT INTO tblHotelParams (HotelParamsID, HotelParamText, HotelParamPrompt, HotelParamType, HotelParamInfo, "
                   "HotelParamDependency, Category) VALUES (901, 'TEST_DAYS', 'Testdagen', 3, '', 0, 'Algemeen')"_s);
        db.Execute(u"INSERT INTO tblParams (paramName, paramValue) VALUES ('TEST_DAYS', '5')"_s);
        // An entry only the right on prices may change.
        db.Execute(u"INSERT INTO tblHotelParams (HotelParamsID, HotelParamText, HotelParamPrompt, HotelParamType, HotelParamInfo, "
                   "HotelParamDependency, Category) VALUES (83, 'ADVANCE', 'Voorschot', 3, '', 0, 'Prijzen')"_s);
        // Any stored ADVANCE value is removed first, so the price parameter probe, which reads one
        // value without MAX, finds exactly 50.
        db.Execute(u"DELETE FROM tblParams WHERE paramName = 'ADVANCE'"_s);
        db.Execute(u"INSERT INTO tblParams (paramName, paramValue) VALUES ('ADVANCE', '50')"_s);
        // The empty customer that the customer-deleted case opens.
        db.Insert(u"tblCustomers"_s, {{u"LastName"_s, u""_s}, {u"FirstName"_s, u""_s}});
        // The bill fixture: address KLANT BV, bill number 7 dated 10 December 2026, with a BORSTEL
        // line of 30,00 and a CONTANT payment of 10,00.
        const QDateTime billed(QDate(2026, 12, 10), QTime(0, 0));
        const qint64 customer = db.Insert(u"tblFacturatie"_s, {{u"Naam"_s, u"KLANT BV"_s}});
        // The other address, which the address hooks return.
        db.Insert(u"tblFacturatie"_s, {{u"Naam"_s, u"ANDERE BV"_s}});
        const qint64 bill = db.Insert(u"tblInvoices"_s, {{u"InvoiceNbr"_s, 7}, {u"IFactID"_s, customer}, {u"IDate"_s, billed}, {u"lang"_s, u"nl"_s}});
        db.Insert(u"tblInvoiceList"_s, {{u"InvoiceID"_s, bill}, {u"ItemID"_s, f.itemBrush}, {u"Name1"_s, u"BORSTEL"_s}, {u"Date"_s, billed},
                                        {u"Aantal"_s, 1.0}, {u"Price"_s, 30.0}, {u"SubTotal"_s, 30.0}, {u"BTW"_s, 21.0}});
        db.Insert(u"tblInvoicePayments"_s, {{u"InvoiceID"_s, bill}, {u"Type"_s, u"CONTANT"_s}, {u"Date"_s, billed}, {u"Payment"_s, 10.0}});
        // The pending message Vlo on the option's stay, which theMessage finds for the message
        // cases.
        db.Insert(u"tblMessages"_s, {{u"ResID"_s, f.resOption}, {u"RentID"_s, f.rentOption}, {u"Created"_s, QDateTime(QDate(2026, 12, 11), QTime(9, 0))},
                                     {u"CreatedBy"_s, u"Bart"_s}, {u"Message"_s, u"Vlo"_s}, {u"AtCheckout"_s, false}});
        // A staff member, so MAX(ChambermaidID) in the cages case has someone to assign to.
        db.Insert(u"tblChambermaid"_s, {{u"Chambermaid"_s, u"Greta"_s}});
        // The channel file the left-at-the-desk case works on, stored as new.
        db.Insert(u"tblXmlFiles"_s, {{u"FileName"_s, u"SD_77.xml"_s}, {u"State"_s, XmlFiles::kNew}});
        // Logs in with the lost right plus the kept ones, so every window opens while the right is
        // held.
        GrantAndLogIn(db, u"Anna"_s, QStringList{right} + also);
        QVERIFY(gUser.HasRight(right));
        // The stored value before the save, read on the same connection the save uses.
        const QString before = probe(db, f);
        // Handed to the Save and called at its chosen moment. It works on a second connection, as
        // another desk would, and that connection closes when other goes out of scope.
        const auto lose = [&] {
            std::unique_ptr<Database> other = env.OpenAnother();
            if (deleted) {
                // User deleted: all rights rows of the user go, then the user row itself.
                other->Execute(u"DELETE FROM tblUserRights WHERE UserID = :u"_s, {{u":u"_s, f.userAnna}});
                other->Execute(u"DELETE FROM tblUsers WHERE ID = :u"_s, {{u":u"_s, f.userAnna}});
            } else {
                // Withdrawn: only the rights row for this right's code goes; the kept rights stay.
                other->Execute(u"DELETE FROM tblUserRights WHERE UserID = :u AND RightID IN (SELECT RightID FROM tblRights WHERE RightCode = :c)"_s,
                               {{u":u"_s, f.userAnna}, {u":c"_s, right}});
            }
        };
        // Messages from setup are dropped, so only what the save shows is searched for told.
        env.ClearMessages();
        const QString answer = save(env, f, lose);
        // A failed check inside the Save has already been reported; stopping here avoids a second
        // failure from the probe.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(probe(db, f), before);
        // A non-empty answer, from records, is the text to search. An empty one means the window
        // reported through message boxes, which the environment collected.
        const QString shown = answer.isEmpty() ? env.Messages().join(u"\n"_s) : answer;
        // QVERIFY2 prints what was shown when told is missing from it.
        QVERIFY2(shown.contains(told), qPrintable(shown));
        // No transaction may be left open on the user's connection after the refusal.
        QCOMPARE(db.TransLevel(), 0);
    }
};

// QTEST_MAIN creates the application object the windows need and runs every row of the class.
QTEST_MAIN(RightLostTest)
#include "RightLost_test.moc"
