/*
 * Drives the frmGetPay payment dialog through gDialogResult the same way. The input row holds a
 * payment as text cells, Init takes the reservation and the payment being edited (0 for a new
 * one), and OK or Cancel writes the state and values back. Besides closing and key handling, the
 * tests tie the amounts the dialog proposes to ReservationBalance and clsForPay::Balance, so the
 * proposals for each stay add up to the reservation's invoice to the cent. Voucher choice goes
 * through VoucherPickerStandIn, and whether a voucher is still usable follows its due date against
 * the clock.
 */
#include "core/app/MessageService.h"
#include "core/settings/MParams.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"
#include "stays/DialogResult.h"
#include "stays/ReservationBalance.h"
#include "stays/ui/frmGetPay.h"
#include "tests/support/DialogHotel.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/RowDialogClosing.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <QtTest>
#include <algorithm>

namespace {
// Turns UTF-8 literals into QString, so text with a euro sign compares correctly.
QString t(const char* text) { return QString::fromUtf8(text); }

// Format2Dec writes the total with a decimal comma, so 40 becomes "40,00". ForRentID and BonID
// default to 0.
DialogResult paymentRow(const QString& type, double total, qint64 forRent = 0, qint64 bonId = 0)
{
    DialogResult in = DialogResult::Input();
    in.Set(DialogKey::Type, type);
    in.Set(DialogKey::ForRentID, QString::number(forRent));
    in.Set(DialogKey::Date, t("22/11/2026"));
    in.Set(DialogKey::Total, modMath::Format2Dec(total));
    in.Set(DialogKey::BonID, QString::number(bonId));
    in.Set(DialogKey::Desc, t("Voorschot"));
    return in;
}
}

class frmGetPayTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup() { gDialogResult.Clear(); }

    // Each data row supplies "how" and "state", as in the extra-line dialog's test.
    void handBackStates_data() { RowDialogClosing::AddRows(true, QStringLiteral("old")); }
    void handBackStates()
    {
        QFETCH(QString, how);
        QFETCH(QString, state);
        DialogHotel h;
        auto& [env, f, editor] = h;
        gDialogResult = paymentRow(t("OVERSCHRIJVING"), 40);
        frmGetPay dlg;
        dlg.Init(f.resConfirmed, f.payAdvance);
        dlg.show();
        QCOMPARE(dlg.txtPrice->text(), t("40,00"));
        QCOMPARE(dlg.dtDStart->date(), QDate(2026, 11, 22));

        RowDialogClosing::Close(dlg, how, {dlg.cmdOK, dlg.cmdOKNew, dlg.cmdCancel, dlg.txtPrice});
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gDialogResult.State(), state);
        if (state == QLatin1String("old")) {
            QCOMPARE(gDialogResult.Text(DialogKey::Desc), t("Voorschot"));
        } else if (state == QLatin1String("Cancel")) {
            QCOMPARE(gDialogResult.Count(), 1);
        } else {
            const DialogResult& r = gDialogResult;
            QCOMPARE(r.Text(DialogKey::Type), t("OVERSCHRIJVING"));
            QCOMPARE(r.Dbl(DialogKey::Total), 40.0);
            QCOMPARE(r.Date(DialogKey::Date).date(), QDate(2026, 11, 22));
            QCOMPARE(r.Long(DialogKey::ForRentID), 0);
            // A payment on the whole reservation has ForRentID 0 and an empty ForItem.
            QCOMPARE(r.Text(DialogKey::ForItem), QString());
            QCOMPARE(r.Long(DialogKey::BonID), 0);
            QCOMPARE(r.Text(DialogKey::Desc), t("Voorschot"));
        }
    }

    // Enter in a field never closes the dialog and moves nowhere: in the amount it is swallowed,
    // elsewhere it does nothing; the typing stays and nothing is handed back.
    void enterInAField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("pay type") << t("cboItem");
        QTest::newRow("date") << t("dtDStart");
        QTest::newRow("amount") << t("txtPrice");
        QTest::newRow("for the stay") << t("cboItemRef");
        QTest::newRow("remark") << t("txtDesc");
    }
    void enterInAField()
    {
        QFETCH(QString, field);
        DialogHotel h;
        auto& [env, f, editor] = h;
        gDialogResult = paymentRow(t("OVERSCHRIJVING"), 40);
        frmGetPay dlg;
        dlg.Init(f.resConfirmed, f.payAdvance);
        dlg.show();
        dlg.txtDesc->setText(t("tweede voorschot"));
        const QHash<QString, QWidget*> fields{{t("cboItem"), dlg.cboItem},       {t("dtDStart"), dlg.dtDStart},
                                              {t("txtPrice"), dlg.txtPrice},     {t("cboItemRef"), dlg.cboItemRef},
                                              {t("txtDesc"), dlg.txtDesc}};
        // Unlike the extra-line dialog, Enter is expected to move on from none of these fields.
        RowDialogClosing::EnterIn(dlg, fields.value(field), false);
        QCOMPARE(gDialogResult.State(), t("old"));
        QCOMPARE(dlg.txtDesc->text(), t("tweede voorschot"));
    }

    // A payment date typed over the shown one, then Tab: the payment is dated as typed.
    void typedDateThenTab()
    {
        DialogHotel h;
        auto& [env, f, editor] = h;
        gDialogResult = paymentRow(t("OVERSCHRIJVING"), 40);
        frmGetPay dlg;
        dlg.Init(f.resConfirmed, f.payAdvance);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        dlg.dtDStart->setFocus();
        // "13/12" has no year, so the current year from Clock::Today is used. Tabbing out a second
        // time must not read the date again into some other date.
        QTest::keyClicks(dlg.dtDStart, t("13/12"));
        QTest::keyClick(dlg.dtDStart, Qt::Key_Tab);
        QVERIFY(!dlg.dtDStart->hasFocus());
        QCOMPARE(dlg.dtDStart->date(), QDate(Clock::Today().year(), 12, 13));
        dlg.dtDStart->setFocus();
        QTest::keyClick(dlg.dtDStart, Qt::Key_Tab);  // leaving again keeps it
        QCOMPARE(dlg.dtDStart->date(), QDate(Clock::Today().year(), 12, 13));
        dlg.cmdOK->click();
        QCOMPARE(gDialogResult.Date(DialogKey::Date).date(), QDate(Clock::Today().year(), 12, 13));
    }

    // What the dialog proposes is the editor's balance: the discount on each stay, each rate to
    // the cent. Stays "rate:amount" on K1 and G1, extras "rate:amount" on the whole, one payment
    // on the whole.
    void balancesAsTheEditor_data()
    {
        QTest::addColumn<QString>("stays");
        QTest::addColumn<QString>("extras");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("whole");
        QTest::addColumn<double>("stayK1");
        // Two stays at different rates, each 10,05 less 50 % = 5,025, rounded to 5,03. The whole
        // asks 10,06 and 10,05 is paid, which leaves 0,01. K1 alone still asks 5,03 because the
        // payment is on the whole.
        QTest::newRow("each stay to the cent, a cent short") << t("6:10.05 21:10.05") << QString() << 50.0 << 10.05 << 0.01 << 5.03;
        // 1075,6638 is first rounded to 1075,66, and less 12,5 % that gives 941,20. The unrounded
        // amount would give 941,21 and leave a cent open.
        QTest::newRow("more than two decimals, paid") << t("21:1075.6638 21:0") << QString() << 12.5 << 941.20 << 0.0 << 941.20;
        // Extras on the whole do not count for a stay: K1's 103,36 less 12,5 % is 90,44.
        QTest::newRow("with an extra, paid") << t("12:103.36 0:224.72") << t("0:199.71") << 12.5 << 486.78 << 0.0 << 90.44;
    }
    void balancesAsTheEditor()
    {
        QFETCH(QString, stays);
        QFETCH(QString, extras);
        QFETCH(double, discount);
        QFETCH(double, paid);
        QFETCH(double, whole);
        QFETCH(double, stayK1);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 res = f.resConfirmed;
        const QStringList lines = stays.split(u' ');
        const qint64 rents[2] = {f.rentConfirmedK1, f.rentConfirmedG1};
        for (int i = 0; i < 2; ++i) {
            const QStringList p = lines[i].split(u':');
            db.Execute(t("UPDATE tblRents SET SubTotal = :s, BTW = :b WHERE ID = :p"), {{t(":s"), p[1].toDouble()}, {t(":b"), p[0].toDouble()}, {t(":p"), rents[i]}});
        }
        // The fixture's extras and payments are removed so that only this data row's extras and
        // its single payment count.
        db.Execute(t("DELETE FROM tblHires WHERE ResID = :p"), {{t(":p"), res}});
        db.Execute(t("DELETE FROM tblPayments WHERE ResID = :p"), {{t(":p"), res}});
        for (const QString& e : extras.split(u' ', Qt::SkipEmptyParts)) {
            const QStringList p = e.split(u':');
            db.Insert(t("tblHires"), {{t("ResID"), res}, {t("ItemID"), f.itemBrush}, {t("SubTotal"), p[1].toDouble()}, {t("BTW"), p[0].toDouble()}});
        }
        db.Insert(t("tblPayments"), {{t("ResID"), res}, {t("Type"), t("CONTANT")}, {t("Total"), paid}});
        db.Execute(t("UPDATE tblReservations SET Discount = :d WHERE ID = :p"), {{t(":d"), discount}, {t(":p"), res}});
        QCOMPARE(clsForPay::Balance(db, res, 0, 0), whole);
        QCOMPARE(clsForPay::Balance(db, res, f.rentConfirmedK1, 0), stayK1);
    }

    // Two stays of one rate with the reservation's discount, each rounded on its own a cent away
    // from what the invoice asks of both: the proposals of the two stays add up to the invoice,
    // and paying each stay what it proposes, in either order, pays the reservation exactly.
    void stayProposalsAddUpToTheInvoice_data()
    {
        QTest::addColumn<double>("discount");
        QTest::addColumn<QString>("toPay");
        QTest::addColumn<bool>("lastFirst");
        // 10,07 less 5 %: 9,5665 each, 9,57 rounded on its own; both 19,133: 19,13.
        QTest::newRow("a cent less, first stay paid first") << 5.0 << t("19,13") << false;
        QTest::newRow("a cent less, last stay paid first") << 5.0 << t("19,13") << true;
        // 10,07 less 10 %: 9,063 each, 9,06; both 18,126: 18,13.
        QTest::newRow("a cent more, first stay paid first") << 10.0 << t("18,13") << false;
        QTest::newRow("a cent more, last stay paid first") << 10.0 << t("18,13") << true;
    }
    void stayProposalsAddUpToTheInvoice()
    {
        QFETCH(double, discount);
        QFETCH(QString, toPay);
        QFETCH(bool, lastFirst);
        DialogHotel h;
        auto& [env, f, editor] = h;
        Database& db = env.db();
        const qint64 res = f.resConfirmed;
        db.Execute(t("UPDATE tblRents SET SubTotal = 10.07, BTW = 21 WHERE ResID = :p"), {{t(":p"), res}});
        db.Execute(t("DELETE FROM tblHires WHERE ResID = :p"), {{t(":p"), res}});
        db.Execute(t("DELETE FROM tblPayments WHERE ResID = :p"), {{t(":p"), res}});
        db.Execute(t("UPDATE tblReservations SET Discount = :d WHERE ID = :p"), {{t(":d"), discount}, {t(":p"), res}});
        QCOMPARE(modMath::Format2Dec(ReservationBalance::Of(db, res)), toPay);
        // Turns an amount with a comma into cents: "9,57" becomes 957.
        const auto cents = [](const QString& amount) { return qRound64(QString(amount).replace(u',', u'.').toDouble() * 100); };
        // What the dialog proposes when the stay is chosen; "" when the stay is not offered.
        const auto proposal = [&](qint64 rent) {
            gDialogResult = DialogResult::Input();
            frmGetPay dlg;
            dlg.Init(res, 0);
            const int index = dlg.cboItemRef->findData(rent);
            if (index < 0)
                return QString();
            dlg.cboItemRef->setCurrentIndex(index);
            dlg.cboItemRef_Click();
            return dlg.txtPrice->text();
        };
        // The stays are sorted by id and reversed on demand, so that either stay can be the one
        // paid first.
        QList<qint64> stays{std::min(f.rentConfirmedK1, f.rentConfirmedG1), std::max(f.rentConfirmedK1, f.rentConfirmedG1)};
        if (lastFirst)
            std::reverse(stays.begin(), stays.end());
        // With 5 %, each stay alone would be 9,57, together 19,14, so the proposals must sum to
        // 19,13. With 10 %, 9,06 each would be 18,12 against 18,13.
        QCOMPARE(cents(proposal(stays[0])) + cents(proposal(stays[1])), cents(toPay));
        for (const qint64 rent : stays) {
            const QString amount = proposal(rent);
            QVERIFY(!amount.isEmpty());
            db.Insert(t("tblPayments"), {{t("ResID"), res}, {t("ForRentID"), rent}, {t("Type"), t("CONTANT")}, {t("Total"), cents(amount) / 100.0}});
        }
        QCOMPARE(qRound64(ReservationBalance::Of(db, res) * 100), qint64(0));
        // Once both stays are paid, neither is offered any more.
        QCOMPARE(proposal(stays[0]), QString());
        QCOMPARE(proposal(stays[1]), QString());
    }

    // The confirmed reservation: K1 80,00 and G1 32,00, 40,00 paid on the whole.
    void entriesWithTheirBalances()
    {
        DialogHotel h;
        auto& [env, f, editor] = h;
        gDialogResult = DialogResult::Input();
        frmGetPay dlg;
        dlg.Init(f.resConfirmed, 0);
        // The whole reservation is an empty entry with Saldo 80 + 32 − 40 = 72. The stays follow
        // by name, G1 before K1, each shown as "name € open amount".
        QCOMPARE(dlg.cboItemRef->count(), 3);
        QCOMPARE(dlg.cboItemRef->itemText(0), QString());  // the reservation as a whole: 72,00 open
        QCOMPARE(dlg.Entries().first().Saldo, 72.0);
        QCOMPARE(dlg.cboItemRef->itemText(1), t("G1 \u20AC 32,00"));
        QCOMPARE(dlg.cboItemRef->itemText(2), t("K1 \u20AC 80,00"));

        dlg.cboItemRef->setCurrentIndex(2);
        dlg.cboItemRef_Click();
        QCOMPARE(dlg.txtPrice->text(), t("80,00"));  // the stay's open amount
        dlg.cboItemRef->setCurrentIndex(0);
        dlg.cboItemRef_Click();
        QCOMPARE(dlg.txtPrice->text(), t("0,00"));  // the total received
        dlg.cboItem->setEditText(t("CONTANT"));
        dlg.cboItemRef->setCurrentIndex(2);
        // The stay is read from the current index even without calling cboItemRef_Click. ForItem
        // is the stay's name followed by its dates.
        dlg.cmdOK->click();
        QCOMPARE(gDialogResult.Long(DialogKey::ForRentID), f.rentConfirmedK1);
        QCOMPARE(gDialogResult.Text(DialogKey::ForItem), t("K1 14/12-17/12"));
    }

    // A stay settled by one payment: offered again only while that payment is edited.
    void settledStayAndWholeReservationPayment()
    {
        DialogHotel h;
        auto& [env, f, editor] = h;
        // The option's stay: 4 days at 20,00 and the daily medicine 12,00.
        const qint64 settle = env.db().Insert(t("tblPayments"), {{t("ResID"), f.resOption}, {t("ForRentID"), f.rentOption}, {t("Type"), t("CONTANT")}, {t("Total"), 92.0}});
        gDialogResult = DialogResult::Input();
        frmGetPay fresh;
        // A stay paid in full is left out of a new payment's entries.
        fresh.Init(f.resOption, 0);
        for (const clsForPay& e : fresh.Entries())
            QVERIFY(e.RentID != f.rentOption);

        gDialogResult = paymentRow(t("CONTANT"), 92, f.rentOption);
        frmGetPay edit;
        edit.Init(f.resOption, settle);
        // While its own settling payment is edited, the stay is offered and chosen, showing its
        // 92,00.
        QCOMPARE(edit.cboItemRef->currentData().toLongLong(), f.rentOption);
        QVERIFY(edit.cboItemRef->currentText().startsWith(t("C1 \u20AC 92,00")));

        // A payment of the whole reservation that leaves nothing open on the whole: the
        // reservation is not offered, and no stay takes its place.
        env.db().Execute(t("DELETE FROM tblPayments WHERE ID = :id"), {{t(":id"), settle}});
        const qint64 wholePay = env.db().Insert(t("tblPayments"), {{t("ResID"), f.resOption}, {t("ForRentID"), 0}, {t("Type"), t("CONTANT")}, {t("Total"), 12.5}});
        gDialogResult = paymentRow(t("CONTANT"), 12.5, 0);
        frmGetPay whole;
        whole.Init(f.resOption, wholePay);
        QCOMPARE(whole.cboItemRef->count(), 1);  // C1 alone, 92,00 open
        // Nothing is chosen, so OK hands back ForRentID 0.
        QCOMPARE(whole.cboItemRef->currentIndex(), -1);
        whole.cmdOK->click();
        QCOMPARE(gDialogResult.Long(DialogKey::ForRentID), 0);
    }

    void voucherPick()
    {
        DialogHotel h;
        auto& [env, f, editor] = h;
        VoucherPickerStandIn picker;
        gDialogResult = DialogResult::Input();
        frmGetPay dlg;
        dlg.Init(f.resConfirmed, 0);
        QVERIFY(dlg.cboItem->findText(t("CADEAUBON")) >= 0);  // one voucher is usable

        // The answer is set before the type is chosen, because choosing CADEAUBON calls the picker
        // once. The voucher's number is shown as six digits, 123 as 000123, and its value locks
        // the amount.
        picker.answer = PickedVoucher{f.voucherOpen, 123, 25.0};
        dlg.cboItem->setCurrentIndex(dlg.cboItem->findText(t("CADEAUBON")));
        QCOMPARE(picker.calls, 1);
        QCOMPARE(dlg.cboItem->currentText(), t("CADEAUBON 000123"));
        QCOMPARE(dlg.txtPrice->text(), t("25,00"));
        QVERIFY(dlg.AmountLocked());
        QCOMPARE(dlg.VoucherID(), f.voucherOpen);

        picker.answer.reset();  // the search is cancelled
        // Choosing CADEAUBON again calls the picker a second time, and a cancelled search leaves
        // no voucher and an unlocked amount. CONTANT does not call the picker.
        dlg.cboItem->setEditText(t("CADEAUBON"));
        QCOMPARE(dlg.VoucherID(), 0);
        QVERIFY(!dlg.AmountLocked());
        dlg.cboItem->setEditText(t("CONTANT"));
        QCOMPARE(picker.calls, 2);

        // Editing a voucher payment and its remark only keeps the voucher and the locked amount.
        gDialogResult = paymentRow(t("CADEAUBON 000001"), 25, 0, f.voucherUsed);
        frmGetPay edit;
        edit.Init(f.resCheckedOut, f.payCheckedOutVoucher);
        QVERIFY(edit.AmountLocked());
        edit.txtDesc->setText(t("bon van oma"));
        edit.cmdOK->click();
        // Editing an existing voucher payment keeps the voucher, its type text and its locked
        // 25,00 without calling the picker.
        QCOMPARE(picker.calls, 2);
        QCOMPARE(gDialogResult.Long(DialogKey::BonID), f.voucherUsed);
        QCOMPARE(gDialogResult.Text(DialogKey::Type), t("CADEAUBON 000001"));
        QCOMPARE(gDialogResult.Dbl(DialogKey::Total), 25.0);
    }

    // The payment method shows whole as the dialog opens on a voucher payment, its number
    // included: the box's text field holds the text in the box's font.
    void voucherPaymentShownWhole()
    {
        DialogHotel h;
        auto& [env, f, editor] = h;
        gDialogResult = paymentRow(t("CADEAUBON 000001"), 25, 0, f.voucherUsed);
        frmGetPay dlg;
        dlg.Init(f.resCheckedOut, f.payCheckedOutVoucher);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QLineEdit* field = dlg.cboItem->lineEdit();
        QCOMPARE(field->text(), t("CADEAUBON 000001"));
        // QLineEdit keeps 2 pixels on either side of its text and a pixel for the cursor.
        const QMargins m = field->textMargins();
        const int room = field->contentsRect().width() - m.left() - m.right() - 2 * 2 - 1;
        // The text must fit in the room that is left, or part of the voucher number would be cut
        // off from view.
        QVERIFY2(room >= field->fontMetrics().horizontalAdvance(field->text()),
                 qPrintable(QStringLiteral("%1 < %2").arg(room).arg(field->fontMetrics().horizontalAdvance(field->text()))));
    }

    // A voucher is spent through its "Geldig tot" date, that day included (today is 12/12/2026);
    // the day after, the dialog makes it inactive and offers no voucher.
    void voucherValidThroughItsDueDate_data()
    {
        QTest::addColumn<QDate>("due");
        QTest::addColumn<bool>("offered");
        QTest::newRow("due yesterday") << QDate(2026, 12, 11) << false;
        QTest::newRow("due today") << QDate(2026, 12, 12) << true;
        QTest::newRow("due tomorrow") << QDate(2026, 12, 13) << true;
    }
    void voucherValidThroughItsDueDate()
    {
        QFETCH(QDate, due);
        QFETCH(bool, offered);
        DialogHotel h;
        auto& [env, f, editor] = h;
        env.db().Execute(t("UPDATE tblCadeaubons SET CBDueDate = :d WHERE CBID = :id"), {{t(":d"), due}, {t(":id"), f.voucherOpen}});
        // Constructing the dialog alone, before any Init, already marks an expired voucher
        // inactive in tblCadeaubons and leaves CADEAUBON out of the list.
        frmGetPay dlg;
        QCOMPARE(dlg.cboItem->findText(t("CADEAUBON")) >= 0, offered);
        QCOMPARE(env.db().Scalar(t("SELECT CBActive FROM tblCadeaubons WHERE CBID = :id"), {{t(":id"), f.voucherOpen}}).toInt() != 0, offered);
    }

    // A new hotel's dialog offers the usual Belgian payment methods, and one is chosen by its
    // first letters.
    void newHotelOffersPaymentMethods()
    {
        TestEnv env;
        // A fresh database with no fixture hotel: the loaded parameters yield exactly these four
        // methods, in this order.
        MParams::LoadParams();
        gDialogResult = paymentRow(QString(), 20);
        frmGetPay dlg;
        dlg.Init(0, 0);
        QStringList offered;
        for (int i = 0; i < dlg.cboItem->count(); ++i)
            offered << dlg.cboItem->itemText(i);
        QCOMPARE(offered, (QStringList{t("BANCONTACT"), t("CASH"), t("KREDIETKAART"), t("OVERSCHRIJVING")}));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.cboItem->setFocus();
        dlg.cboItem->lineEdit()->clear();
        // "KR" completes to KREDIETKAART, the only method that begins with those letters.
        QTest::keyClicks(dlg.cboItem, t("KR"));
        QCOMPARE(dlg.cboItem->currentText(), t("KREDIETKAART"));
        dlg.cmdOK->click();
        QCOMPARE(gDialogResult.Text(DialogKey::Type), t("KREDIETKAART"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        // A type made only of spaces counts as missing. Text that is not an amount and an empty
        // amount get different messages.
        QTest::newRow("no pay type") << t("  ") << t("10") << t("Methode van betaling ontbreekt!");
        QTest::newRow("no amount") << t("CONTANT") << t("tien") << t("'tien' is geen geldig bedrag voor Totaal");
        QTest::newRow("empty amount") << t("CONTANT") << t("") << t("Vul een bedrag in voor Totaal");
    }
    void refusals()
    {
        QFETCH(QString, type);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        DialogHotel h;
        auto& [env, f, editor] = h;
        gDialogResult = paymentRow(type, 0);
        frmGetPay dlg;
        dlg.Init(f.resConfirmed, 0);
        dlg.show();
        dlg.txtPrice->setText(amount);
        env.ClearMessages();
        dlg.cmdOK->click();
        QCOMPARE(env.Messages(), QStringList{message});
        QCOMPARE(gDialogResult.State(), t("old"));
        // After any refusal, the dialog stays open and the row stays "old".
        QVERIFY(dlg.isVisible());
    }

    // Real keys in the amount: a point becomes the comma, other letters are dropped, Enter is
    // swallowed, Tab moves on.
    void amountKeys()
    {
        DialogHotel h;
        auto& [env, f, editor] = h;
        gDialogResult = paymentRow(t("CONTANT"), 0);
        frmGetPay dlg;
        dlg.Init(f.resConfirmed, 0);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.txtPrice->setFocus();
        dlg.txtPrice->clear();
        // The letter and the minus are dropped and the point becomes the comma, which gives
        // "45,5".
        QTest::keyClicks(dlg.txtPrice, t("45a.5-"));
        QCOMPARE(dlg.txtPrice->text(), t("45,5"));
        // Unlike the extra-line dialog, Return here keeps focus in the amount field and does not
        // close the dialog.
        QTest::keyClick(dlg.txtPrice, Qt::Key_Return);
        QVERIFY(dlg.isVisible() && dlg.txtPrice->hasFocus());
        QTest::keyClick(dlg.txtPrice, Qt::Key_Tab);
        QVERIFY(!dlg.txtPrice->hasFocus());
        dlg.cmdOK->click();
        QCOMPARE(gDialogResult.Dbl(DialogKey::Total), 45.5);
    }

    void billModeHidesTheStays()
    {
        DialogHotel h;
        auto& [env, f, editor] = h;
        BillStandIn bill;
        gDialogResult = paymentRow(t("CONTANT"), 15, f.rentConfirmedK1);
        frmGetPay dlg;
        dlg.Init(12, 0);
        QVERIFY(dlg.BillMode());
        QVERIFY(!dlg.cboItemRef->isVisibleTo(&dlg));
        // In bill mode, the input's ForRentID of K1 is handed back as 0, while the amount is kept.
        dlg.cmdOK->click();
        QCOMPARE(gDialogResult.Long(DialogKey::ForRentID), 0);
        QCOMPARE(gDialogResult.Dbl(DialogKey::Total), 15.0);
    }
};

QTEST_MAIN(frmGetPayTest)
#include "frmGetPay_test.moc"
