/*
 * Qt Test cases for the stay dialog frmGetRent and the StayDialog and clsRoomsDayPrices helpers
 * behind it. Most cases build a DialogHotel, put the editor's input into the global gDialogResult,
 * construct the dialog and call Init, then drive widgets or handlers and check what comes back in
 * gDialogResult, what the editor received and what the database holds. Parameters set through
 * MParams change the dialog's behaviour, and cleanup clears gDialogResult after every run so no
 * result leaks into the next. Three cases skip the dialog: name cleaning, time choice and
 * day-price bookkeeping. One case races AddStay on two threads, each with its own connection.
 */
#include "core/app/MessageService.h"
#include "core/db/Schema.h"
#include "core/settings/MParams.h"
#include "stays/DialogResult.h"
#include "stays/StayDialog.h"
#include "stays/clsRoomsDayPrices.h"
#include "stays/ui/frmGetRent.h"
#include "tests/support/DialogHotel.h"
#include "tests/support/RowDialogClosing.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QtTest>
#include <atomic>
#include <thread>

namespace {
// Every literal goes through fromUtf8, so the Dutch texts compare exactly with what the dialog
// shows.
QString t(const char* text) { return QString::fromUtf8(text); }
// The hour defaults to 0, so at(y, m, d) is midnight, the form the day-price dates take.
QDateTime at(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

// The name and value are read as Latin-1, so only plain ASCII literals should be passed.
void setParam(const char* name, const char* value)
{
    MParams::SetParam(QLatin1String(name), QLatin1String(value));
}

// The editor's input for a new stay over a period.
DialogResult newStay(const QDateTime& from, const QDateTime& to)
{
    // Values are set as typed QDateTime and int values, unlike optionStay's strings. ItemID 0
    // means no cage, which is why a new stay opens with no cage selected.
    DialogResult in = DialogResult::Input();
    in.Set(DialogKey::DateFrom, from);
    in.Set(DialogKey::DateTo, to);
    in.Set(DialogKey::AnimalCount, 1);
    in.Set(DialogKey::ItemID, 0);
    return in;
}

// The option's stay in C1, 20/12 12:00 to 23/12 12:00, as the editor's stays grid holds it.
DialogResult optionStay(const FixtureHotel& f)
{
    // The values are strings, as the grid holds them. TimeTotal 4 counts 20, 21, 22 and 23
    // December, and SubTotal 80 is 4 × 20. MinPersons is the lowest animal count OK accepts (see
    // animalCountRules).
    DialogResult in = DialogResult::Input();
    in.Set(DialogKey::ItemID, QString::number(f.cageC1));
    in.Set(DialogKey::DateFrom, t("20/12/2026 12:00:00"));
    in.Set(DialogKey::DateTo, t("23/12/2026 12:00:00"));
    in.Set(DialogKey::Price, t("20"));
    in.Set(DialogKey::SubTotal, t("80"));
    in.Set(DialogKey::TimeTotal, t("4"));
    in.Set(DialogKey::AnimalCount, t("1"));
    in.Set(DialogKey::NameOccupant, t("Minou"));
    in.Set(DialogKey::AnimalTypeID, QString::number(f.catType));
    in.Set(DialogKey::MinPersons, 1);
    return in;
}

// Searches by the cage ID in Qt::UserRole rather than by text. The -1 result lets a case assert
// that a cage is not offered at all.
int rowOf(const QListWidget* list, qint64 cage)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toLongLong() == cage)
            return i;
    return -1;
}
}

// Each slot tests one behaviour. A slot ending in _data supplies the rows that QFETCH reads in the
// slot of the same name.
class frmGetRentTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    // QtTest calls this after every test function and every data row, so the next case starts with
    // an empty result.
    void cleanup() { gDialogResult.Clear(); }

    void namesCleanUp_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // The five rows pin CleanNames exactly. Blanks around names go and doubled separators
        // collapse. Yet ";;Max;;" keeps one separator at each end, so a change must keep that row
        // as well.
        QTest::newRow("blanks and doubles") << t(" Max ;  Rex;;Bobby ") << t("Max;Rex;Bobby");
        QTest::newRow("one at each end") << t(";Max;") << t("Max");
        QTest::newRow("two at each end") << t(";;Max;;") << t(";Max;");
        QTest::newRow("only a semicolon") << t(";") << QString();
        QTest::newRow("tripled") << t("Max;;;Rex") << t("Max;Rex");
    }
    void namesCleanUp()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(StayDialog::CleanNames(in), out);
    }

    void timesByState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QDate>("arrival");
        QTest::addColumn<QDate>("departure");
        QTest::addColumn<bool>("newStay");
        QTest::addColumn<QString>("checkIn");  // "time", "empty", "blank"; "!" after: no empty choice
        QTest::addColumn<QString>("checkOut");
        // The date is fixed and matches in.today below, so no row depends on the real clock.
        const QDate today(2026, 12, 12);
        // An option gets no times, so both picks are disabled.
        QTest::newRow("option") << t("O") << today << today.addDays(2) << false << t("blank") << t("blank");
        // An arrival before today gets the parameter check-in time, and the '!' means it cannot be
        // left empty.
        QTest::newRow("checked in, arrived before") << t("I") << today.addDays(-2) << today.addDays(2) << false << t("09:00!") << t("blank");
        QTest::newRow("checked in today, new stay") << t("I") << today << today.addDays(2) << true << t("empty") << t("blank");
        QTest::newRow("checked in today, editor's time") << t("I") << today << today.addDays(1) << false << t("14:30") << t("blank");
        // Now is 10:00, before the 11:00 check-out, so a stay leaving today still offers an empty
        // check-out.
        QTest::newRow("leaving today before check-out") << t("I") << today.addDays(-3) << today << false << t("09:00!") << t("empty");
        QTest::newRow("checked out") << t("U") << today.addDays(-3) << today.addDays(-1) << false << t("09:00!") << t("11:00");
    }
    void timesByState()
    {
        QFETCH(QString, state);
        QFETCH(QDate, arrival);
        QFETCH(QDate, departure);
        QFETCH(bool, newStay);
        QFETCH(QString, checkIn);
        QFETCH(QString, checkOut);
        StayDialog::TimesIn in;
        in.state = state;
        in.arrival = arrival;
        in.departure = departure;
        in.today = QDate(2026, 12, 12);
        // The time of day decides the "leaving today" row. It must stay before in.checkOut for
        // that row to hold.
        in.now = QTime(10, 0);
        in.newStay = newStay;
        in.stayRows = 2;
        in.editorArrival = QTime(14, 30);
        in.checkIn = QTime(9, 0);
        in.checkOut = QTime(11, 0);
        StayDialog::TimePick a, b;
        StayDialog::Times(in, a, b);
        // A disabled pick reads "blank" whatever its other flags are. '!' is added when the empty
        // choice is not allowed, so a "blank" row also demands allowEmpty.
        auto text = [](const StayDialog::TimePick& p) {
            QString s = !p.enabled ? t("blank") : p.empty ? t("empty")
                                                          : p.time.toString(t("HH:mm"));
            return p.allowEmpty ? s : s + QLatin1Char('!');
        };
        QCOMPARE(text(a), checkIn);
        QCOMPARE(text(b), checkOut);
    }

    void handBackStates_data()
    {
        // The rows must supply the "how" and "state" columns fetched below. The extra row closes
        // through the Sluiten menu item and expects the same "Cancel" state.
        RowDialogClosing::AddRows(false, t("Cancel"));
        QTest::newRow("menu Sluiten") << t("menu") << t("Cancel");
    }
    void handBackStates()
    {
        QFETCH(QString, how);
        QFETCH(QString, state);
        DialogHotel h;
        auto& [env, f, editor] = h;
        // State "O" makes this an option, which is why the time checkbox below is disabled.
        editor.resState = t("O");
        // The dialog's starting values come from this global, so it is filled before Init. The
        // checks that follow echo optionStay's values.
        gDialogResult = optionStay(f);
        frmGetRent dlg;
        dlg.Init(f.resOption, f.cageC1, f.rentOption);
        dlg.show();
        QCOMPARE(dlg.cboItem->currentText(), t("Kattenkooi 1"));
        QCOMPARE(dlg.Arrival(), at(2026, 12, 20, 12));
        QCOMPARE(dlg.Days(), 4);
        // The price is shown with a decimal comma and two decimals.
        QCOMPARE(dlg.txtPrice->text(), t("20,00"));
        QVERIFY(!dlg.chkTStart->isEnabled() && !dlg.chkTStart->isChecked());  // an option has no times yet
        // The stored day prices: 20,00 a day; the list gives more in the high season.
        QCOMPARE(dlg.PricesGrid->rowCount(), 4);
        QCOMPARE(dlg.PricesGrid->item(0, 2)->text(), t("20,00"));
        QCOMPARE(dlg.PricesGrid->item(0, 2)->foreground().color(), QColor(255, 0, 0));
        QVERIFY(dlg.Shape1->isVisibleTo(&dlg));
        QVERIFY(dlg.lblDefaultPrice->text().startsWith(t("Berekende dagprijs: ")));

        if (how == QLatin1String("menu"))
            dlg.mnuClose->trigger();
        else
            RowDialogClosing::Close(dlg, how, {dlg.cmdOK, nullptr, dlg.cmdCancel, dlg.txtDesc});
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gDialogResult.State(), state);
        // Every state except "new" hands back a single entry and no day prices.
        if (state != QLatin1String("new")) {
            QCOMPARE(gDialogResult.Count(), 1);
            QCOMPARE(editor.dayPriceHandOvers, 0);
            return;
        }
        // For "new" the whole stay comes back. SubTotal 80 is 4 days × 20, and TimeFrom is present
        // but null because an option has no times.
        const DialogResult& r = gDialogResult;
        QCOMPARE(r.Long(DialogKey::ItemID), f.cageC1);
        QCOMPARE(r.Text(DialogKey::Item), t("Kattenkooi 1"));
        QCOMPARE(r.Date(DialogKey::DateFrom), at(2026, 12, 20, 12));
        QCOMPARE(r.Date(DialogKey::DateTo), at(2026, 12, 23, 12));
        QCOMPARE(r.Long(DialogKey::TimeTotal), 4);
        QCOMPARE(r.Dbl(DialogKey::Price), 20.0);
        QCOMPARE(r.Dbl(DialogKey::SubTotal), 80.0);
        QCOMPARE(r.Long(DialogKey::AnimalTypeID), f.catType);
        QCOMPARE(r.Text(DialogKey::NameOccupant), t("Minou"));
        QCOMPARE(r.Dbl(DialogKey::BTW), 6.0);
        QVERIFY(r.Has(DialogKey::TimeFrom) && r.Value(DialogKey::TimeFrom).isNull());
        // The day prices go to the editor exactly once. There are 4 of them, the first on the
        // arrival date at midnight.
        QCOMPARE(editor.dayPriceHandOvers, 1);
        QCOMPARE(editor.dayPrices.size(), 4);
        QCOMPARE(editor.dayPrices.first().Datum, at(2026, 12, 20));
        QCOMPARE(editor.dayPrices.first().Price, 20.0);
    }

    // Enter in a field never closes the dialog: in the animal count and the price boxes it moves
    // on as Tab, elsewhere it does nothing; the typing and the cage chosen stay and nothing is
    // handed back.
    void enterInAField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("movesOn");
        QTest::newRow("cage") << t("cboItem") << false;
        QTest::newRow("arrival date") << t("dtDStart") << false;
        QTest::newRow("departure half day") << t("cboTo") << false;
        QTest::newRow("animal type") << t("cboAnimalType") << false;
        QTest::newRow("animal count") << t("txtNumPersons") << true;
        QTest::newRow("remark") << t("txtDesc") << false;
        QTest::newRow("meal plan") << t("cboPension") << false;
        QTest::newRow("day price") << t("txtPrice") << true;
        QTest::newRow("subtotal") << t("txtSubTotaal") << true;
    }
    void enterInAField()
    {
        QFETCH(QString, field);
        QFETCH(bool, movesOn);
        DialogHotel h;
        auto& [env, f, editor] = h;
        gDialogResult = optionStay(f);
        frmGetRent dlg;
        dlg.Init(f.resOption, f.cageC1, f.rentOption);
        dlg.show();
        // A remark is typed and a different cage chosen, so the checks at the end prove Enter kept
        // the user's changes and not only the opening values.
        dlg.txtDesc->setText(t("aan de deur"));
        // Finds the first cage other than C1. The QVERIFY fails the case if the list offers no
        // other cage.
        int other = 0;
        while (other < dlg.cboItem->count() && dlg.cboItem->itemData(other).toLongLong() == f.cageC1)
            ++other;
        QVERIFY(other < dlg.cboItem->count());
        dlg.cboItem->setCurrentIndex(other);
        dlg.cboItem_Click();
        const QHash<QString, QWidget*> fields{{t("cboItem"), dlg.cboItem},           {t("dtDStart"), dlg.dtDStart},
                                              {t("cboTo"), dlg.cboTo},               {t("cboAnimalType"), dlg.cboAnimalType},
                                              {t("txtNumPersons"), dlg.txtNumPersons}, {t("txtDesc"), dlg.txtDesc},
                                              {t("cboPension"), dlg.cboPension},     {t("txtPrice"), dlg.txtPrice},
                                              {t("txtSubTotaal"), dlg.txtSubTotaal}};
        RowDialogClosing::EnterIn(dlg, fields.value(field), movesOn);
        // "old" means nothing was handed back.
        QCOMPARE(gDialogResult.State(), t("old"));
        QCOMPARE(editor.dayPriceHandOvers, 0);
        QCOMPARE(dlg.txtDesc->text(), t("aan de deur"));
        QCOMPARE(dlg.cboItem->currentIndex(), other);
    }

    // Typing a subtotal spreads it over the days; the day price follows, in Belgian form.
    void dayPricesFromASubtotal()
    {
        DialogHotel h;
        auto& [env, f, editor] = h;
        // Midnight 14/12 to midnight 16/12 counts 14, 15 and 16, so there are three day prices.
        gDialogResult = newStay(at(2026, 12, 14), at(2026, 12, 16));  // Monday to Wednesday morning: 3 days
        frmGetRent dlg;
        dlg.Init(f.resConfirmed, 0, 0);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(dlg.cboItem->currentIndex(), -1);  // a new stay has no cage yet
        QCOMPARE(dlg.lblDefaultPrice->text(), t("Berekende dagprijs: 0,00"));
        dlg.cboItem->setCurrentIndex(dlg.cboItem->findData(f.cageK3));
        dlg.cboItem_Click();
        QCOMPARE(dlg.txtPrice->text(), t("20,00"));  // a new stay takes the computed price
        // The subtotal is 3 × 20.
        QCOMPARE(dlg.txtSubTotaal->text(), t("60,00"));
        QCOMPARE(dlg.lblOccupant->text(), t("Naam &dieren"));

        dlg.txtSubTotaal->setFocus();
        dlg.txtSubTotaal->selectAll();
        QTest::keyClicks(dlg.txtSubTotaal, t("100"));
        QTest::keyClick(dlg.txtSubTotaal, Qt::Key_Tab);
        // 100 / 3 = 33,333… is shown as 33,33, but the subtotal stays 100,00 as typed and is not
        // recomputed as 99,99.
        QCOMPARE(dlg.txtPrice->text(), t("33,33"));
        QCOMPARE(dlg.txtSubTotaal->text(), t("100,00"));
        QCOMPARE(dlg.PricesGrid->rowCount(), 3);
        QCOMPARE(dlg.PricesGrid->item(2, 2)->text(), t("33,33"));

        dlg.txtPrice->setFocus();
        dlg.txtPrice->selectAll();
        // The price is typed with a dot and shows "30,5" after Enter. It is only reformatted to
        // "30,50" when the former price is restored below.
        QTest::keyClicks(dlg.txtPrice, t("30.5"));
        QTest::keyClick(dlg.txtPrice, Qt::Key_Return);  // Enter moves on as Tab
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.txtPrice->text(), t("30,5"));
        // The subtotal is 3 × 30,5.
        QCOMPARE(dlg.txtSubTotaal->text(), t("91,50"));

        // The check runs by calling the lost-focus handler directly. A false return means the
        // value was refused.
        dlg.txtPrice->setText(t("30,5,1"));  // pasted: refused, the former price back
        env.ClearMessages();
        QVERIFY(!dlg.txtPrice_LostFocus());
        QCOMPARE(env.Messages(), QStringList{t("'30,5,1' is geen geldig bedrag voor Dag Prijs")});
        QCOMPARE(dlg.txtPrice->text(), t("30,50"));

        dlg.cmdOK->click();
        QCOMPARE(gDialogResult.State(), t("new"));
        QCOMPARE(gDialogResult.Dbl(DialogKey::SubTotal), 91.5);
        QCOMPARE(gDialogResult.Dbl(DialogKey::Price), 30.5);
        double sum = 0;
        for (const clsDayPrice& d : editor.dayPrices)
            sum += d.Price;
        // Exact comparison works because 30.5 and its sums are exact in binary floating point.
        QCOMPARE(sum, 91.5);
    }

    // With DAYPRICES "YES" the days are priced one by one in the grid: Enter writes and moves
    // down, Escape drops the typed value, a blank one is refused.
    void dayPriceGridKeys()
    {
        DialogHotel h;
        auto& [env, f, editor] = h;
        // With this parameter the price box is read-only and the day-price frame shows.
        setParam("DAYPRICES", "YES");
        gDialogResult = newStay(at(2026, 12, 14), at(2026, 12, 16));
        frmGetRent dlg;
        dlg.Init(f.resConfirmed, 0, 0);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QVERIFY(dlg.txtPrice->isReadOnly() && dlg.FrameDayPrices->isVisible());
        dlg.cboItem->setCurrentIndex(dlg.cboItem->findData(f.cageK3));
        dlg.cboItem_Click();
        dlg.PricesGrid->setFocus();
        dlg.PricesGrid->setCurrentCell(0, 2);
        // A key typed in the grid opens txtEdit already holding that character, so "2" then "5"
        // gives 25.
        QTest::keyClicks(dlg.PricesGrid, t("2"));
        QVERIFY(dlg.txtEdit->isVisible());
        QTest::keyClicks(dlg.txtEdit, t("5"));
        QTest::keyClick(dlg.txtEdit, Qt::Key_Return);
        QCOMPARE(dlg.PricesGrid->item(0, 2)->text(), t("25,00"));
        QCOMPARE(dlg.PricesGrid->currentRow(), 1);
        QCOMPARE(dlg.txtPrice->text(), t("21,67"));  // (25 + 20 + 20) / 3

        // Row 1 is current after the Enter, so this opens the editor there. Escape then leaves
        // 20,00 in place.
        QTest::keyClicks(dlg.PricesGrid, t("9"));
        QTest::keyClick(dlg.txtEdit, Qt::Key_Escape);
        QVERIFY(!dlg.txtEdit->isVisible());
        QCOMPARE(dlg.PricesGrid->item(1, 2)->text(), t("20,00"));
        QTest::keyClick(dlg.PricesGrid, Qt::Key_Escape);  // swallowed in the grid
        QVERIFY(dlg.isVisible());

        // Opens the editor with blank text so that closing it with true exercises the empty-price
        // refusal.
        dlg.OpenCellEditor(2, QString());
        env.ClearMessages();
        // The refusal keeps the editor open for another try.
        QVERIFY(!dlg.CloseCellEditor(true));
        QCOMPARE(env.Messages(), QStringList{t("Prijs invullen !!")});
        QVERIFY(dlg.txtEdit->isVisible());
    }

    void animalCountRules()
    {
        DialogHotel h;
        auto& [env, f, editor] = h;
        gDialogResult = newStay(at(2026, 12, 14), at(2026, 12, 16));
        frmGetRent dlg;
        dlg.Init(f.resConfirmed, 0, 0);
        dlg.cboItem->setCurrentIndex(dlg.cboItem->findData(f.cageK2));
        dlg.cboItem_Click();
        // K2 takes at most 2 animals.
        QCOMPARE(dlg.m_iAnimals, 2);

        // 0 is refused and reset to 1. A count above the cage maximum is lowered to that maximum.
        dlg.txtNumPersons->setText(t("0"));
        QVERIFY(!dlg.txtNumPersons_LostFocus());
        QCOMPARE(env.Messages().last(), t("Aantal personen moet groter zijn dan 0"));
        QCOMPARE(dlg.txtNumPersons->text(), t("1"));
        dlg.txtNumPersons->setText(t("7"));
        QVERIFY(!dlg.txtNumPersons_LostFocus());
        QCOMPARE(env.Messages().last(), t("Aantal personen is maximaal 2 incl. baby's"));
        QCOMPARE(dlg.txtNumPersons->text(), t("2"));

        // K3, linked to K2, adds its two places; a count above that is lowered with a message.
        const int k3 = dlg.cboCommunicatingCage->findData(f.cageK3);
        // Index 0 is the empty entry used below to unlink, so K3 must be found after it.
        QVERIFY(k3 > 0);
        dlg.cboCommunicatingCage->setCurrentIndex(k3);
        dlg.cboCommunicatingCage_Click();
        // K2's 2 places plus K3's 2 give the new maximum of 4.
        QCOMPARE(dlg.UpDownPersons->maximum(), 4);
        dlg.txtNumPersons->setText(t("4"));
        QVERIFY(dlg.txtNumPersons_LostFocus());
        dlg.cboCommunicatingCage->setCurrentIndex(0);
        dlg.cboCommunicatingCage_Click();  // the empty entry: K2 alone
        QCOMPARE(env.Messages().last(), t("Aantal dieren verlaagd naar 2"));
        QCOMPARE(dlg.txtNumPersons->text(), t("2"));

        // Fewer animals than are registered for the stay is refused at OK.
        gDialogResult = optionStay(f);
        gDialogResult.Set(DialogKey::MinPersons, 2);
        gDialogResult.Set(DialogKey::AnimalCount, 2);
        frmGetRent edit;
        edit.Init(f.resOption, f.cageC1, f.rentOption);
        edit.txtNumPersons->setText(t("1"));
        env.ClearMessages();
        edit.cmdOK->click();
        QCOMPARE(env.Messages(), QStringList{t("Bepaalde informatie is niet correct.\n\nAantal Dieren kan niet kleiner zijn dan aantal "
                                               "geregistreerde dieren (2)!")});
        // The refused OK leaves the result at "old".
        QCOMPARE(gDialogResult.State(), t("old"));
    }

    void clashAndClosingDayRefused_data()
    {
        QTest::addColumn<QString>("allowClosed");
        QTest::addColumn<QDate>("departure");
        QTest::addColumn<bool>("clash");
        QTest::addColumn<QString>("message");
        // The clash row books C1 for another reservation after the dialog opened, so only the
        // check at OK can find it.
        QTest::newRow("taken meanwhile") << t("NO") << QDate(2026, 12, 23) << true
                                         << t("DUBBELE RESEVATIE Datums of kooien aanpassen!!!");
        QTest::newRow("closing day in the stay") << t("NO") << QDate(2026, 12, 27) << false << t("Sluitingsdagen!!!");
        // With ALLOWCLOSED "YES" a stay may span closing days, but its departure may not fall on
        // one.
        QTest::newRow("leaving on a closing day") << t("YES") << QDate(2026, 12, 26) << false << t("Check-out op sluitingsdag");
        QTest::newRow("over closing days allowed") << t("YES") << QDate(2026, 12, 27) << false << QString();
    }
    void clashAndClosingDayRefused()
    {
        QFETCH(QString, allowClosed);
        QFETCH(QDate, departure);
        QFETCH(bool, clash);
        QFETCH(QString, message);
        DialogHotel h;
        auto& [env, f, editor] = h;
        // Set after DialogHotel is built and before Init.
        MParams::SetParam(t("ALLOWCLOSED"), allowClosed);
        editor.resState = t("O");
        gDialogResult = optionStay(f);
        frmGetRent dlg;
        dlg.Init(f.resOption, f.cageC1, f.rentOption);
        dlg.dtDEnd->setDate(departure);
        QCOMPARE(dlg.cboItem->currentData().toLongLong(), f.cageC1);  // still free: the cage as opened stays chosen
        if (clash)
            env.db().Insert(t("tblRents"), {{t("ResID"), f.resConfirmed}, {t("ItemID"), f.cageC1}, {t("DateFrom"), at(2026, 12, 22)}, {t("DateTo"), at(2026, 12, 24)}});
        env.ClearMessages();
        dlg.cmdOK->click();
        if (message.isEmpty()) {
            QCOMPARE(env.Messages(), QStringList());
            QCOMPARE(gDialogResult.State(), t("new"));
            return;
        }
        QCOMPARE(env.Messages(), QStringList{message});
        // Refusals are shown with the critical icon.
        QCOMPARE(Msg::History().last().icon, Msg::Critical);
        QCOMPARE(gDialogResult.State(), t("old"));
    }

    // Three cages ticked, one taken meanwhile: the other two are booked with their day prices,
    // the taken one is reported and stays ticked; a second click writes nothing more.
    void severalCagesOneTaken()
    {
        DialogHotel h;
        auto& [env, f, editor] = h;
        // Tuesday to Thursday morning counts 15, 16 and 17, so there are three days.
        gDialogResult = newStay(at(2026, 12, 15), at(2026, 12, 17));  // Tuesday to Thursday morning
        frmGetRent dlg;
        dlg.Init(f.resConfirmed, 0, 0);
        QVERIFY(dlg.LinkActive());
        // Switches to ticking several cages, which hides OK and leaves cmdAddAll to book.
        dlg.Label1_Click();
        QVERIFY(dlg.SeveralMode());
        QVERIFY(!dlg.cmdOK->isVisibleTo(&dlg));
        // K1 and G1 are taken, C2 is out of order.
        for (qint64 taken : {f.cageK1, f.cageG1, f.cageC2})
            QCOMPARE(rowOf(dlg.List1, taken), -1);
        // Each entry reads code, name, then the minimum and maximum animal count in brackets.
        QCOMPARE(dlg.List1->item(0)->text(), t("K2: Kooi 2 (1-2)"));
        QCOMPARE(dlg.List1->item(rowOf(dlg.List1, f.cageF1))->text(), t("F1: Familiekooi (2-4)"));
        for (qint64 cage : {f.cageK2, f.cageK3, f.cageC1}) {
            const int row = rowOf(dlg.List1, cage);
            QVERIFY(row >= 0);
            dlg.List1->item(row)->setCheckState(Qt::Checked);
            // The click handler is called directly for each ticked row. The last cage clicked
            // becomes the current one.
            dlg.List1_Click(row);
        }
        QCOMPARE(dlg.CurrentCage(), f.cageC1);
        dlg.txtOccupant->setText(t(" Minou ; Mimi "));
        // The lost-focus handler cleans the names, so the stored occupant is "Minou;Mimi".
        dlg.txtOccupant_LostFocus();
        QVERIFY(dlg.cmdAddAll->isEnabled());

        // K3 is taken for the option from 16/12 12:00, which overlaps the new period.
        env.db().Insert(t("tblRents"), {{t("ResID"), f.resOption}, {t("ItemID"), f.cageK3}, {t("DateFrom"), at(2026, 12, 16, 12)}, {t("DateTo"), at(2026, 12, 18)}});
        env.ClearMessages();
        dlg.cmdAddAll_Click();
        QCOMPARE(env.Messages(), QStringList{t("niet alle kooien zijn gereserveerd omwille van dubbele reservaties")});
        QCOMPARE(gDialogResult.State(), t("old"));
        // A cage that could not be booked stays ticked and booked ones are unticked, so another
        // click retries only what failed.
        QCOMPARE(dlg.List1->item(rowOf(dlg.List1, f.cageK3))->checkState(), Qt::Checked);
        QCOMPARE(dlg.List1->item(rowOf(dlg.List1, f.cageK2))->checkState(), Qt::Unchecked);
        const QString stays = t("SELECT COUNT(*) FROM tblRents WHERE ResID = :r");
        const Params res{{t(":r"), f.resConfirmed}};
        QCOMPARE(env.db().Scalar(stays, res).toInt(), 4);  // K1 and G1 of the fixture, the new K2 and C1
        Recordset c1 = env.db().Open(t("SELECT ID, TimeTotal, SubTotal, Price, NameOccupant, AnimalCount, BTW FROM tblRents "
                                       "WHERE ResID = :r AND ItemID = :c"),
                                     {{t(":r"), f.resConfirmed}, {t(":c"), f.cageC1}});
        // C1 is priced like a new stay: 3 days at 20 makes 60.
        QCOMPARE(c1.Long(t("TimeTotal")), 3);
        QCOMPARE(c1.Dbl(t("SubTotal")), 60.0);
        QCOMPARE(c1.Dbl(t("Price")), 20.0);
        QCOMPARE(c1.Dbl(t("BTW")), 6.0);
        QCOMPARE(c1.Text(t("NameOccupant")), t("Minou;Mimi"));
        // One day-price row is written per day.
        QCOMPARE(env.db().Scalar(t("SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :id AND Web = 0"), {{t(":id"), c1.Long(t("ID"))}}).toInt(), 3);

        dlg.cmdAddAll_Click();
        // K3 is still taken and the others are unticked, so nothing new is written.
        QCOMPARE(env.db().Scalar(stays, res).toInt(), 4);

        // Once the cage is free again the last one is booked and the dialog hands back "AddAll".
        env.db().Execute(t("DELETE FROM tblRents WHERE ResID = :r AND ItemID = :c"), {{t(":r"), f.resOption}, {t(":c"), f.cageK3}});
        dlg.cmdAddAll_Click();
        QCOMPARE(gDialogResult.State(), t("AddAll"));
        // "AddAll" is handed back only once every ticked cage is booked.
        QCOMPARE(gDialogResult.Count(), 1);
        QCOMPARE(env.db().Scalar(stays, res).toInt(), 5);
    }

    // "Toevoegen kooien" writes a stay only for a reservation that is still there and not
    // cancelled (another desk may have done either after the dialog opened): nothing is written
    // and the user is told. Alone, the reservation's period then covers its stays.
    void addAllAfterAnotherDesk_data()
    {
        QTest::addColumn<QString>("deskB");
        QTest::addColumn<QString>("told");
        QTest::newRow("alone") << QString() << QString();
        QTest::newRow("reservation deleted there") << t("DELETE FROM tblReservations WHERE ID = :r") << t("De reservatie werd gewist");
        QTest::newRow("reservation cancelled there") << t("UPDATE tblReservations SET ResState = 'C' WHERE ID = :r")
                                                     << t("De reservatie werd geannuleerd");
    }
    void addAllAfterAnotherDesk()
    {
        QFETCH(QString, deskB);
        QFETCH(QString, told);
        DialogHotel h;
        auto& [env, f, editor] = h;
        gDialogResult = newStay(at(2026, 12, 15), at(2026, 12, 20));
        frmGetRent dlg;
        dlg.Init(f.resConfirmed, 0, 0);
        dlg.Label1_Click();
        const int row = rowOf(dlg.List1, f.cageK2);
        QVERIFY(row >= 0);
        dlg.List1->item(row)->setCheckState(Qt::Checked);
        dlg.List1_Click(row);
        const Params res{{t(":r"), f.resConfirmed}};
        // The change is made on a second connection to the same data after the dialog has opened.
        if (!deskB.isEmpty())
            env.OpenAnother()->Execute(deskB, res);
        // Counts all rents, so any write by cmdAddAll shows up.
        const int stays = env.db().Scalar(t("SELECT COUNT(*) FROM tblRents"), {}).toInt();
        env.ClearMessages();
        dlg.cmdAddAll_Click();
        if (told.isEmpty()) {
            QCOMPARE(gDialogResult.State(), t("AddAll"));
            QCOMPARE(env.db().Scalar(t("SELECT COUNT(*) FROM tblRents"), {}).toInt(), stays + 1);
            // When the dialog works alone, the reservation's DateTo becomes the stay's departure.
            QCOMPARE(env.db().Open(t("SELECT DateTo FROM tblReservations WHERE ID = :r"), res).Date(t("DateTo")), at(2026, 12, 20));
            return;
        }
        QCOMPARE(env.db().Scalar(t("SELECT COUNT(*) FROM tblRents"), {}).toInt(), stays);
        QCOMPARE(env.Messages().size(), 1);
        // Only part of the message is matched. On failure the full message is printed.
        QVERIFY2(env.Messages().first().contains(told), qPrintable(env.Messages().first()));
        // The cage stays ticked because nothing was written.
        QCOMPARE(dlg.List1->item(row)->checkState(), Qt::Checked);
    }

    // Moving the departure a day earlier and the arrival a day later keeps the price typed for
    // a day; each day stays once in the cage's list.
    void severalCagesKeepDayPricesOverDateChanges()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        // Loads the parameters after the fixture is built, before any prices are computed.
        MParams::LoadParams();
        clsRoomsDayPrices rooms;
        rooms.AddRoom(env.db(), f.cageK2, at(2026, 12, 15), at(2026, 12, 17), f.rateDefault);
        QCOMPARE(rooms.c(f.cageK2).size(), 3);
        clsDayPrices typed = rooms.c(f.cageK2);
        // Index 2 is 17/12, the last day.
        typed[2].Price = 99;
        rooms.Update(f.cageK2, typed, StayFormValues{1, t("Rex"), QString(), 0, 0});
        // Shortening to 15 and 16 drops the 99 day from the visible list, so the subtotal is 20 +
        // 20.
        rooms.ChangeDates(at(2026, 12, 15), at(2026, 12, 16));
        QCOMPARE(rooms.c(f.cageK2).size(), 2);
        QCOMPARE(rooms.Roomdata(f.cageK2)->SubTotal(), 40.0);
        // Moving to 16 and 17 brings 17/12 back with its typed 99, so dropped days are kept.
        rooms.ChangeDates(at(2026, 12, 16), at(2026, 12, 17));
        QCOMPARE(rooms.c(f.cageK2).size(), 2);
        QCOMPARE(rooms.c(f.cageK2).last().Price, 99.0);
        // c() gives the current period's two days, while Roomdata's own list still holds all three
        // days.
        QCOMPARE(rooms.Roomdata(f.cageK2)->c.size(), 3);
        // The average of the two current days: (20 + 99) / 2 = 59,5.
        QCOMPARE(rooms.Roomdata(f.cageK2)->Price(), (20.0 + 99.0) / 2);
        QCOMPARE(rooms.Roomdata(f.cageK2)->Occupant, t("Rex"));
        // After Reset(0) the last day carries the computed price 20 again.
        rooms.Reset(0);
        QCOMPARE(rooms.c(f.cageK2).last().Price, 20.0);
    }

    // Two workstations adding the same cage's half day: exactly one stay is written.
    void twoConnectionsAddTheSameHalfDay()
    {
        TestEnv env;
        TestDb::Fresh shared;
        // A fresh database that both threads share, with its tables created first.
        Schema::Ensure(shared.db());
        const qint64 cageId = shared.db().Insert(t("tblCages"), {{t("Name"), t("Kooi 1")}, {t("Code"), t("K1")}});
        clsCollection room;
        room.Key = cageId;
        // 1/2 at 12:00 to 2/2 at midnight: a half day with two day prices.
        room.DateFrom = at(2027, 2, 1, 12);
        room.DateTo = at(2027, 2, 2);
        for (int d = 1; d <= 2; ++d)
            room.c.append(clsDayPrice{at(2027, 2, d), 20.0, false});
        // The handler sleeps 2 ms and returns true. The test requires no DbError to escape (failed
        // 0), so both threads must get past lock contention.
        Database::SetLockHandler([](const DbError&, int) {
            QThread::msleep(2);
            return true;
        });
        std::atomic<int> booked{0}, refused{0}, failed{0};
        // Each thread opens its own connection. A positive AddStay result counts as booked,
        // anything else as refused.
        auto work = [&](int resId) {
            try {
                std::unique_ptr<Database> db = shared.OpenAnother();
                if (StayDialog::AddStay(*db, resId, room) > 0)
                    ++booked;
                else
                    ++refused;
            } catch (const DbError&) {
                ++failed;
            }
        };
        // Two reservations that take stays.
        const int resA = int(shared.db().Insert(t("tblReservations"), {{t("ResState"), t("O")}}));
        const int resB = int(shared.db().Insert(t("tblReservations"), {{t("ResState"), t("O")}}));
        // Two reservations want the same cage and period at the same time.
        std::thread a(work, resA), b(work, resB);
        a.join();
        b.join();
        // Resets the lock handler so later cases do not inherit it.
        Database::SetLockHandler({});
        QCOMPARE(failed.load(), 0);
        QCOMPARE(booked.load(), 1);
        QCOMPARE(refused.load(), 1);
        // Only the booked stay's two day prices exist. The refused one wrote none.
        QCOMPARE(shared.db().Scalar(t("SELECT COUNT(*) FROM tblDayPrice")).toInt(), 2);
    }

    void exportedReservationOnlyCancels()
    {
        DialogHotel h;
        auto& [env, f, editor] = h;
        // For an exported reservation, OK, adding several cages and the link are all disabled, so
        // the dialog can only be closed without handing anything back.
        editor.exported = true;
        gDialogResult = optionStay(f);
        frmGetRent dlg;
        dlg.Init(f.resOption, f.cageC1, f.rentOption);
        QVERIFY(!dlg.cmdOK->isEnabled());
        QVERIFY(!dlg.cmdAddAll->isEnabled());
        QVERIFY(!dlg.LinkActive());
        dlg.Label1_Click();
        QVERIFY(!dlg.SeveralMode());
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(frmGetRentTest)
#include "frmGetRent_test.moc"
