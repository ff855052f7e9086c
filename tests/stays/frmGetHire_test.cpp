/*
 * Drives the frmGetHire extra-line dialog through the shared gDialogResult. Each test fills it
 * with an input row, calls Init with a reservation id, works the widgets as a user would, and then
 * reads the state and values the dialog wrote back. DialogHotel sets up the test database and the
 * fixture hotel, and BillStandIn switches the dialog to bill mode. cleanup clears gDialogResult
 * after each test so that no row leaks into the next one. Amounts are shown and typed with a
 * decimal comma, and messages are collected by the test environment instead of shown.
 */
#include "core/app/MessageService.h"
#include "core/settings/CDictionary.h"
#include "core/settings/MParams.h"
#include "core/ui/Supercombo.h"
#include "stays/DialogResult.h"
#include "stays/ReservationCodes.h"
#include "stays/ui/frmGetHire.h"
#include "tests/support/DialogHotel.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/RowDialogClosing.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace {
// Turns UTF-8 literals into QString, so text with accents or a euro sign compares correctly.
QString t(const char* text) { return QString::fromUtf8(text); }

// The extras grid's row of a brushing for the option reservation, as its cells read.
DialogResult brushingRow(const FixtureHotel& f)
{
    // Every cell is text in the grid's format: 12,50 times 2 is 25,00, and BTW "21" is shown as "A
    // 21,0%". ForRentID "0" leaves the choice of stay to the dialog, and for the option
    // reservation it picks the only stay.
    DialogResult in = DialogResult::Input();
    in.Set(DialogKey::ItemID, QString::number(f.itemBrush));
    in.Set(DialogKey::Item, t("Borstelen"));
    in.Set(DialogKey::Price, t("12,50"));
    in.Set(DialogKey::Aantal, t("2"));
    in.Set(DialogKey::SubTotal, t("25,00"));
    in.Set(DialogKey::BTW, t("21"));
    in.Set(DialogKey::DateFrom, t("21/12/2026"));
    in.Set(DialogKey::ForRentID, t("0"));
    in.Set(DialogKey::Desc, t("vacht"));
    return in;
}
}

class frmGetHireTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup() { gDialogResult.Clear(); }

    // Each data row supplies "how" and "state". The test handles three outcomes: "old" keeps the
    // caller's input, "Cancel" leaves a single entry, and any other state carries a row that was
    // handed back.
    void handBackStates_data() { RowDialogClosing::AddRows(true, QStringLiteral("old")); }
    void handBackStates()
    {
        QFETCH(QString, how);
        QFETCH(QString, state);
        DialogHotel h;
        auto& [env, f, editor] = h;
        gDialogResult = brushingRow(f);
        frmGetHire dlg;
        dlg.Init(f.resOption);
        dlg.show();
        QVERIFY(!dlg.BillMode());
        QCOMPARE(dlg.cboPrice->currentText(), t("12,50"));
        QCOMPARE(dlg.txtSubTotaal->text(), t("25,00"));
        QCOMPARE(dlg.cboBTW->currentText(), t("A 21,0%"));
        QCOMPARE(dlg.Combo1->currentText(), t("Kattenkooi 1"));  // the one stay is chosen

        // However the dialog is closed, with one of these buttons or through the price field, it
        // must end up hidden.
        RowDialogClosing::Close(dlg, how, {dlg.cmdOK, dlg.cmdOKNew, dlg.cmdCancel, dlg.cboPrice->lineEdit()});
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gDialogResult.State(), state);
        if (state == QLatin1String("old")) {
            QCOMPARE(gDialogResult.Text(DialogKey::Desc), t("vacht"));  // the caller's input, untouched
        } else if (state == QLatin1String("Cancel")) {
            QCOMPARE(gDialogResult.Count(), 1);
        } else {
            // The text cells come back as typed values: "12,50" becomes 12.5, "21/12/2026" becomes
            // a date, and ForRentID 0 is resolved to the option's stay, with that stay's board
            // name as ForItem.
            const DialogResult& r = gDialogResult;
            QCOMPARE(r.Text(DialogKey::Item), t("Borstelen"));
            QCOMPARE(r.Long(DialogKey::ItemID), f.itemBrush);
            QCOMPARE(r.Dbl(DialogKey::Price), 12.5);
            QCOMPARE(r.Long(DialogKey::Aantal), 2);
            QCOMPARE(r.Dbl(DialogKey::SubTotal), 25.0);
            QCOMPARE(r.Dbl(DialogKey::BTW), 21.0);
            QCOMPARE(r.Date(DialogKey::DateFrom).date(), QDate(2026, 12, 21));
            QCOMPARE(r.Long(DialogKey::ForRentID), f.rentOption);
            QCOMPARE(r.Text(DialogKey::ForItem), t("Kattenkooi 1"));
            QCOMPARE(r.Text(DialogKey::Desc), t("vacht"));
            QCOMPARE(r.Long(DialogKey::Props), 0);
            // The default slot: the pinned clock's 10:00, two hours long.
            QCOMPARE(r.Date(DialogKey::TimeFrom).time(), QTime(10, 0));
            QCOMPARE(r.Date(DialogKey::TimeTo).time(), QTime(12, 0));
        }
    }

    void everyDayOfASeveralNightStay()
    {
        DialogHotel h;
        auto& [env, f, editor] = h;
        gDialogResult = DialogResult::Input();  // a new, empty row
        frmGetHire dlg;
        dlg.Init(f.resConfirmed);
        // The empty entry comes first, so index 1 is K1. chkAllDays stays disabled until a stay is
        // chosen.
        QCOMPARE(dlg.Combo1->count(), 3);  // the empty entry, K1 and G1 in board order
        QCOMPARE(dlg.Combo1->itemText(1), t("Kooi 1"));
        QVERIFY(!dlg.chkAllDays->isEnabled());  // no stay chosen yet

        // The Click and LostFocus handlers are called directly, as the widget's signals would call
        // them. This loads the item's price and VAT rate.
        dlg.Supercombo1->SetKey(f.itemBrush);
        dlg.Supercombo1_Click();
        dlg.Supercombo1_LostFocus();
        QCOMPARE(dlg.cboPrice->currentText(), t("12,50"));
        QCOMPARE(dlg.cboBTW->currentText(), t("A 21,0%"));
        dlg.Combo1->setCurrentIndex(1);
        dlg.Combo1_Click();
        dlg.chkAllDays->click();  // K1, 14/12 to 17/12
        QCOMPARE(dlg.Combo1->currentText(), t("Kooi 1"));
        // Three nights from 14/12 to 17/12 put 3 in txtDagen and give 3 × 12,50 = 37,50. The
        // Aantal handed back is that count of days, and Props carries Daily.
        QCOMPARE(dlg.dtDStart->date(), QDate(2026, 12, 14));
        QCOMPARE(dlg.txtDagen->text(), t("3"));
        QCOMPARE(dlg.txtSubTotaal->text(), t("37,50"));
        dlg.cmdOK->click();
        QCOMPARE(gDialogResult.State(), t("new"));
        QCOMPARE(gDialogResult.Long(DialogKey::Aantal), 3);
        QCOMPARE(gDialogResult.Dbl(DialogKey::SubTotal), 37.5);
        QVERIFY(HireProps::Has(gDialogResult.Long(DialogKey::Props), HireProps::Daily));
        QCOMPARE(gDialogResult.Long(DialogKey::ForRentID), f.rentConfirmedK1);

        // Another day unticks "Elke Dag": the quantity counts again.
        dlg.dtDStart->setDate(QDate(2026, 12, 15));
        QVERIFY(!dlg.chkAllDays->isChecked());
        // Once the box is unticked, the day count hides and the quantity box shows again. The
        // subtotal falls back to one item at 12,50.
        QVERIFY(!dlg.txtDagen->isVisibleTo(&dlg) && dlg.txtAantal->isVisibleTo(&dlg));
        QCOMPARE(dlg.txtSubTotaal->text(), t("12,50"));
    }

    void savedDailyExtraKeepsItsBits()
    {
        DialogHotel h;
        auto& [env, f, editor] = h;
        DialogResult in = DialogResult::Input();
        in.Set(DialogKey::ItemID, f.itemMedicine);
        in.Set(DialogKey::Item, t("Medicatie"));
        in.Set(DialogKey::Price, 3.0);
        in.Set(DialogKey::ForRentID, f.rentOption);
        in.Set(DialogKey::Props, 48 + 64);  // daily, reminder and a bit of the caller's own
        in.Set(DialogKey::Aantal, 4);
        in.Set(DialogKey::BTW, 6);
        gDialogResult = in;
        frmGetHire dlg;
        dlg.Init(f.resOption);
        // The daily and reminder boxes are ticked from the saved Props.
        QVERIFY(dlg.chkAllDays->isChecked());
        QVERIFY(dlg.chkAlert->isChecked());
        // The day count of the option's stay replaces the input's Aantal of 4, so the subtotal is
        // 3 × 3,00 = 9,00. The rate-6 label has two spaces, "B  6,0%".
        QCOMPARE(dlg.txtDagen->text(), t("3"));
        QCOMPARE(dlg.cboBTW->currentText(), t("B  6,0%"));
        dlg.cmdOK->click();
        // The caller's extra bit (64) comes back unchanged alongside the two ticked bits.
        QCOMPARE(gDialogResult.Long(DialogKey::Props), 48 + 64);
        QCOMPARE(gDialogResult.Dbl(DialogKey::SubTotal), 9.0);
    }

    // Typed as at the desk: the box takes the focus, its list drops down and holds the keyboard;
    // "bor" completes to Borstelen, Tab takes it.
    void typedItemCompletesWithItsPrice_data()
    {
        QTest::addColumn<bool>("onBill");
        QTest::newRow("reservation") << false;
        QTest::newRow("bill") << true;
    }
    void typedItemCompletesWithItsPrice()
    {
        QFETCH(bool, onBill);
        DialogHotel h;
        auto& [env, f, editor] = h;
        // Typing and completion must work the same whether a bill window is present or not.
        std::optional<BillStandIn> bill;
        if (onBill)
            bill.emplace();
        gDialogResult = DialogResult::Input();
        frmGetHire dlg;
        dlg.Init(f.resConfirmed);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        dlg.Supercombo1->Combo1->lineEdit()->setFocus();
        // Focus alone does not always open the list, so it is opened here, and QTRY_VERIFY waits
        // until the popup is active.
        if (!QApplication::activePopupWidget())
            dlg.Supercombo1->Combo1->showPopup();  // as the box's focus does on a desktop
        QTRY_VERIFY(QApplication::activePopupWidget());
        // Keys go to the widget that holds the keyboard: the popup's focus widget, else the popup
        // itself, else the application's focus widget.
        auto target = [] {
            QWidget* popup = QApplication::activePopupWidget();
            return popup ? (popup->focusWidget() ? popup->focusWidget() : popup) : QApplication::focusWidget();
        };
        QTest::keyClicks(target(), t("bor"));
        QCOMPARE(dlg.Supercombo1->Text(), t("Borstelen"));
        QTest::keyClick(target(), Qt::Key_Tab);
        QCOMPARE(dlg.Supercombo1->Text(), t("Borstelen"));
        QCOMPARE(dlg.Supercombo1->Key().toLongLong(), f.itemBrush);
        // Tab takes the completion and moves focus out of the item's line edit.
        QVERIFY(!dlg.Supercombo1->Combo1->lineEdit()->hasFocus());
        // Its price comes with it and is what the dialog hands back.
        dlg.cmdOK->click();
        // No messages means the price was accepted without the free-article question.
        QCOMPARE(env.Messages(), QStringList());
        QCOMPARE(gDialogResult.Long(DialogKey::ItemID), f.itemBrush);
        QCOMPARE(gDialogResult.Text(DialogKey::Item), t("Borstelen"));
        QCOMPARE(gDialogResult.Dbl(DialogKey::Price), 12.5);
        QCOMPARE(gDialogResult.Dbl(DialogKey::SubTotal), 12.5);
    }

    void freeTextAndTheFreeArticleQuestion_data()
    {
        QTest::addColumn<bool>("free");
        QTest::newRow("Ja: a free article") << true;
        QTest::newRow("Neen: no correct price") << false;
    }
    void freeTextAndTheFreeArticleQuestion()
    {
        QFETCH(bool, free);
        DialogHotel h;
        auto& [env, f, editor] = h;
        // A Dutch dictionary is made global for this test so the question and messages read in
        // Dutch. It is reset to nullptr at the end of the test.
        CDictionary dictionary;
        dictionary.SetLanguageCode(t("NL"));
        gDictionary = &dictionary;
        gDialogResult = DialogResult::Input();
        frmGetHire dlg;
        dlg.Init(f.resOption);
        // The trailing space is trimmed: both the question and the Item handed back read "Wassen
        // hond". Free text with no matching item shows the free price box instead of the price
        // list.
        dlg.Supercombo1->SetText(t("Wassen hond "));
        dlg.Supercombo1_LostFocus();
        QVERIFY(dlg.txtPrice->isVisibleTo(&dlg) && !dlg.cboPrice->isVisibleTo(&dlg));  // a free price
        QCOMPARE(dlg.cboBTW->currentText(), t("A 21,0%"));                             // the rate of code A
        QCOMPARE(dlg.cboBTW->count(), 4);                                              // A, B, C and the first rate 0 only
        QCOMPARE(dlg.cboBTW->itemText(3), t("D  0,0%"));

        // The answer is queued before OK, and the question's default button is No.
        env.AnswerMessages(free ? Msg::Yes : Msg::No);
        env.ClearMessages();
        dlg.cmdOK->click();
        QCOMPARE(Msg::History().first().text, t("Is dit gratis artikel?\nWassen hond"));
        QCOMPARE(Msg::History().first().defaultButton, Msg::No);
        // "Ja" hands back a new row with ItemID 0 and the Free bit, and writes the text into
        // tblDictionary. "Neen" then refuses the zero price, and the row stays "old".
        if (free) {
            QCOMPARE(gDialogResult.State(), t("new"));
            QCOMPARE(gDialogResult.Long(DialogKey::ItemID), 0);
            QCOMPARE(gDialogResult.Text(DialogKey::Item), t("Wassen hond"));
            QVERIFY(HireProps::Has(gDialogResult.Long(DialogKey::Props), HireProps::Free));
            QVERIFY(env.db().Scalar(t("SELECT COUNT(*) FROM tblDictionary WHERE [Text] = 'Wassen hond'")).toInt() > 0);
        } else {
            QCOMPARE(env.Messages().last(), t("Geen correcte prijs !"));
            QCOMPARE(Msg::History().last().title, t("Informatie controle"));
            QCOMPARE(gDialogResult.State(), t("old"));
        }
        gDictionary = nullptr;
    }

    // Typed keys: a point becomes the decimal comma, Tab and Enter move on, a pasted text that is
    // no amount is refused and nothing is handed back.
    void typedPriceAndRefusedAmount()
    {
        DialogHotel h;
        auto& [env, f, editor] = h;
        gDialogResult = DialogResult::Input();
        gDialogResult.Set(DialogKey::Item, t("Wandeling"));
        frmGetHire dlg;
        dlg.Init(f.resOption);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.txtPrice->setFocus();
        dlg.txtPrice->clear();
        // The point is turned into the decimal comma and the letter is dropped, which gives "7,5".
        QTest::keyClicks(dlg.txtPrice, t("7.5x"));
        QCOMPARE(dlg.txtPrice->text(), t("7,5"));
        QTest::keyClick(dlg.txtPrice, Qt::Key_Tab);
        QVERIFY(!dlg.txtPrice->hasFocus());
        dlg.txtPrice->setFocus();
        // Return moves focus on like Tab and does not close the dialog.
        QTest::keyClick(dlg.txtPrice, Qt::Key_Return);
        QVERIFY(!dlg.txtPrice->hasFocus());
        QVERIFY(dlg.isVisible());  // Enter moved on, it did not close
        QCOMPARE(dlg.txtSubTotaal->text(), t("7,50"));

        // setText skips the key filter, so only the check on OK catches the second comma.
        dlg.txtPrice->setText(t("7,5,0"));  // pasted
        env.ClearMessages();
        dlg.cmdOK->click();
        QCOMPARE(env.Messages(), QStringList{t("'7,5,0' is geen geldig bedrag voor Prijs")});
        QCOMPARE(gDialogResult.State(), t("old"));
        QVERIFY(dlg.isVisible());
    }

    // Enter in a field never closes the dialog: in the item, the price, the stay and the VAT box
    // it moves on as Tab, elsewhere it does nothing; the typing stays and nothing is handed back.
    void enterInAField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("movesOn");
        QTest::newRow("item") << t("Supercombo1") << true;
        QTest::newRow("price list") << t("cboPrice") << true;
        QTest::newRow("quantity") << t("txtAantal") << false;
        QTest::newRow("stay") << t("Combo1") << true;
        QTest::newRow("date") << t("dtDStart") << false;
        QTest::newRow("VAT") << t("cboBTW") << true;
        QTest::newRow("remark") << t("txtRemark") << false;
    }
    void enterInAField()
    {
        QFETCH(QString, field);
        QFETCH(bool, movesOn);
        DialogHotel h;
        auto& [env, f, editor] = h;
        gDialogResult = brushingRow(f);
        frmGetHire dlg;
        dlg.Init(f.resOption);
        dlg.show();
        // Remark text set beforehand shows that Enter leaves earlier typing untouched.
        dlg.txtRemark->setText(t("korte vacht"));
        const QHash<QString, QWidget*> fields{{t("Supercombo1"), dlg.Supercombo1}, {t("cboPrice"), dlg.cboPrice},
                                              {t("txtAantal"), dlg.txtAantal},     {t("Combo1"), dlg.Combo1},
                                              {t("dtDStart"), dlg.dtDStart},       {t("cboBTW"), dlg.cboBTW},
                                              {t("txtRemark"), dlg.txtRemark}};
        // EnterIn is told whether focus is expected to move on from this field.
        RowDialogClosing::EnterIn(dlg, fields.value(field), movesOn);
        QCOMPARE(gDialogResult.State(), t("old"));
        QCOMPARE(dlg.txtRemark->text(), t("korte vacht"));
    }

    // The quantity typed and confirmed with OK: a negative one or one beyond what the up-down
    // holds is refused with the amount message and nothing is handed back; up to the largest,
    // 0 included, it is handed back as typed.
    void quantityRange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("quantity");  // -1: refused
        QTest::newRow("negative") << t("-5") << -1;
        // This number lies beyond the range of a 32-bit int.
        QTest::newRow("beyond a whole number") << t("99999999999") << -1;
        QTest::newRow("one beyond the largest") << t("100000") << -1;
        QTest::newRow("the largest") << t("99999") << 99999;
        QTest::newRow("none") << t("0") << 0;
    }
    void quantityRange()
    {
        QFETCH(QString, typed);
        QFETCH(int, quantity);
        DialogHotel h;
        auto& [env, f, editor] = h;
        gDialogResult = brushingRow(f);
        frmGetHire dlg;
        dlg.Init(f.resOption);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.txtAantal->setFocus();
        // Ctrl+A selects the "2" already in the box, so the typed text replaces it rather than
        // being appended.
        QTest::keyClick(dlg.txtAantal, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dlg.txtAantal, typed);
        QCOMPARE(dlg.txtAantal->text(), typed);
        env.ClearMessages();
        dlg.cmdOK->click();
        // On refusal, the input's Aantal "2" stays in gDialogResult and focus returns to the
        // quantity box. On acceptance, the subtotal is 12,50 times the quantity, so 0 gives 0.
        if (quantity < 0) {
            QCOMPARE(env.Messages(), QStringList{t("'%1' is geen geldig bedrag voor Aantal").arg(typed)});
            QCOMPARE(gDialogResult.State(), t("old"));
            QCOMPARE(gDialogResult.Text(DialogKey::Aantal), t("2"));
            QVERIFY(dlg.isVisible());
            QVERIFY(dlg.txtAantal->hasFocus());
        } else {
            QVERIFY(env.Messages().isEmpty());
            QCOMPARE(gDialogResult.State(), t("new"));
            QCOMPARE(gDialogResult.Long(DialogKey::Aantal), quantity);
            QCOMPARE(gDialogResult.Dbl(DialogKey::SubTotal), 12.5 * quantity);
        }
    }

    // The minus sign follows NEGATIVE_PRICES as it reads when the dialog shows, also in a dialog
    // that stays loaded between two openings.
    void negativePricesReadAtEachOpening()
    {
        DialogHotel h;
        auto& [env, f, editor] = h;
        MParams::SetParam(QStringLiteral("NEGATIVE_PRICES"), QStringLiteral("NO"));
        gDialogResult = DialogResult::Input();
        gDialogResult.Set(DialogKey::Item, t("Wandeling"));
        frmGetHire dlg;
        dlg.Init(f.resOption);
        dlg.show();
        dlg.txtPrice->clear();
        QTest::keyClicks(dlg.txtPrice, t("-5"));
        // With NEGATIVE_PRICES "NO", the minus is dropped and "-5" becomes "5".
        QCOMPARE(dlg.txtPrice->text(), t("5"));
        dlg.hide();

        MParams::SetParam(QStringLiteral("NEGATIVE_PRICES"), QStringLiteral("YES"));
        // The same dialog object is hidden, initialised again and shown, and this time it follows
        // the new "YES", in both price boxes.
        dlg.Init(f.resOption);
        dlg.show();
        for (QLineEdit* box : {dlg.txtPrice, dlg.cboPrice->lineEdit()}) {
            box->clear();
            QTest::keyClicks(box, t("-5"));
            QCOMPARE(box->text(), t("-5"));
        }
    }

    void billMode()
    {
        DialogHotel h;
        auto& [env, f, editor] = h;
        // The editor is open too: the bill window decides.
        BillStandIn bill;
        gDialogResult = DialogResult::Input();
        gDialogResult.Set(DialogKey::Item, t("Opvang"));
        gDialogResult.Set(DialogKey::Props, 16 + 32 + 64);
        frmGetHire dlg;
        // With BillStandIn present, Init goes into bill mode, and the stay, day and reminder
        // controls are hidden.
        dlg.Init(77);
        QVERIFY(dlg.BillMode());
        QVERIFY(!dlg.Combo1->isVisibleTo(&dlg) && !dlg.chkAllDays->isVisibleTo(&dlg) && !dlg.chkAlert->isVisibleTo(&dlg));
        env.ClearMessages();
        dlg.cmdOK->click();  // no question in bill mode: a zero price is refused
        QCOMPARE(env.Messages(), QStringList{t("Geen correcte prijs !")});
        dlg.txtPrice->setText(t("10"));
        dlg.cmdOK->click();
        QCOMPARE(gDialogResult.State(), t("new"));
        // 16 and 32 are cleared and only the caller's 64 is kept.
        QCOMPARE(gDialogResult.Long(DialogKey::Props), 64);  // the daily and reminder bits are no bill's
        QCOMPARE(gDialogResult.Long(DialogKey::ForRentID), 0);

        // Once the bill is exported, a new dialog disables both OK buttons.
        bill.exported = true;
        gDialogResult = DialogResult::Input();
        frmGetHire locked;
        locked.Init(77);
        QVERIFY(!locked.cmdOK->isEnabled() && !locked.cmdOKNew->isEnabled());
    }
};

QTEST_MAIN(frmGetHireTest)
#include "frmGetHire_test.moc"
