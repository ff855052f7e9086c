#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/db/KeyedList.h"
#include "core/settings/MParams.h"
#include "core/ui/CHFGrid.h"
#include "core/ui/frmPassword.h"
#include "core/print/CPrinter.h"
#include "core/print/RecordingSurface.h"
#include "core/util/Clock.h"
#include "core/util/Vat.h"
#include "core/util/modMath.h"
#include "core/util/modMathCrypto.h"
#include "documents/DocumentRun.h"
#include "documents/modPrintDocument.h"
#include "invoicing/AccountingLines.h"
#include "invoicing/BillRows.h"
#include "invoicing/Bills.h"
#include "invoicing/Vouchers.h"
#include "invoicing/ui/frmInvoice.h"
#include "invoicing/ui/frmInvoiceList.h"
#include "invoicing/ui/frmMoveExtra.h"
#include "reports/PeriodLists.h"
#include "stays/DialogResult.h"
#include "stays/DocumentPrinting.h"
#include "stays/clsTotals.h"
#include "stays/modDataPools.h"
#include "stays/ui/GridLines.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/RefusingTable.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;


namespace {
// A bill's lines as "rate:amount" words and how it is paid: "none", "part" (a payment of about
// half by bank card), "full" (the open balance the payment dialog proposes, paid as proposed) or
// "voucher" (a gift voucher of 10,00, then the rest as proposed).
struct GeneratedBill {
    QString lines;
    QString paid;
};

// Bills of one to five lines at 0, 6, 12 and 21 %: amounts to the cent, stored amounts with a
// third decimal (a price typed so, older data), exact half cents and now and then a line taken
// back. The same seed gives the same bills on every run.
GeneratedBill generatedBill(int seed)
{
    QRandomGenerator gen(quint32(7900 + seed));
    static const int rates[] = {0, 6, 12, 21};
    static const char* ways[] = {"none", "part", "full", "voucher"};
    QStringList words;
    const int count = 1 + int(gen.bounded(5));
    for (int i = 0; i < count; ++i) {
        const int rate = rates[gen.bounded(4)];
        double amount = 0;
        switch (gen.bounded(10)) {
        case 6:
        case 7:
            amount = double(gen.bounded(1, 200000)) / 1000.0;
            break;
        case 8:
            amount = double(gen.bounded(1, 20000) * 10 + 5) / 1000.0;
            break;
        case 9:
            amount = -double(gen.bounded(1, 5000)) / 100.0;
            break;
        default:
            amount = double(gen.bounded(1, 20000)) / 100.0;
        }
        words << u"%1:%2"_s.arg(rate).arg(amount, 0, 'f', 3);
    }
    return {words.join(u' '), QString::fromLatin1(ways[seed % 4])};
}

qint64 cents(const QString& amount) { return Vat::Cents(modMath::NzDouble(QString(amount).remove(u"€"_s).remove(QChar(0x00A0)).trimmed())); }
}  // namespace

class BillsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    int printed = 0;
    QStringList printedNumbers;

    Database& db() { return env->db(); }
    qint64 count(const QString& sql, const Params& p = {}) { return db().Scalar(sql, p).toLongLong(); }
    qint64 address(const QString& name)
    {
        return db().Insert(u"tblFacturatie"_s, {{u"Naam"_s, name}, {u"Adres"_s, u"Markt 1"_s}, {u"PostCode"_s, u"8000"_s},
                                                {u"Stad"_s, u"BRUGGE"_s}, {u"Active"_s, 1}});
    }
    qint64 bill(qint64 nbr, const QVariant& factNo = {}, const QString& name = u"KLANT"_s)
    {
        const qint64 id = Bills::Create(db(), RightCode::INVOICE, nbr, address(name), Clock::Today());
        if (factNo.isValid())
            db().Execute(u"UPDATE tblInvoices SET IFactNo = :pNo WHERE InvoiceID = :pID"_s, {{u":pNo"_s, factNo}, {u":pID"_s, id}});
        return id;
    }
    void line(qint64 invoiceId, double amount, double rate)
    {
        db().Insert(u"tblInvoiceList"_s, {{u"InvoiceID"_s, invoiceId}, {u"ItemID"_s, 0}, {u"Name1"_s, u"Shampoo"_s}, {u"Aantal"_s, 1.0},
                                          {u"Price"_s, amount}, {u"SubTotal"_s, amount}, {u"BTW"_s, rate}});
    }
    void payment(qint64 invoiceId, double amount)
    {
        db().Insert(u"tblInvoicePayments"_s, {{u"InvoiceID"_s, invoiceId}, {u"Type"_s, u"CASH"_s}, {u"Payment"_s, amount}});
    }
    // The next number a pool hands out, without drawing it.
    qint64 nextOf(const char* pool)
    {
        auto other = env->OpenAnother();
        TransGuard t(*other, true);
        return modData::GetNextNumber(*other, QString::fromLatin1(pool));  // rolled back with t
    }
    void clickTab(frmInvoice& w, int index) { QTest::mouseClick(w.TabStrip1, Qt::LeftButton, {}, w.TabStrip1->tabRect(index).center()); }
    // Types into a cell as at the desk: a click on it, the keys, Enter.
    void typeInCell(CHFGrid& g, int row, const QString& column, const QString& text)
    {
        const int col = g.ColIndex(column);
        QVERIFY(col > 0);
        QTest::mouseClick(g.View()->viewport(), Qt::LeftButton, {}, g.View()->visualRect(g.View()->model()->index(row - 1, col - 1)).center());
        QTest::keyClicks(g.View(), text.left(1));
        QTest::keyClicks(g.TextBox(), text.mid(1));
        QTest::keyClick(g.TextBox(), Qt::Key_Return);
    }
    // A statement of the tables that fails, per engine.
    void failOn(const QString& table, const QString& event) { RefusingTable::Refuse(db(), table, event); }
    void stopFailing(const QString& table) { RefusingTable::Allow(db(), table); }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        printed = 0;
        printedNumbers.clear();
        DocumentPrinting::SetPrinter([this](const DocumentPrinting::Job& job) {
            ++printed;
            QVERIFY(job.fromBill);
            printedNumbers << (gTotals ? gTotals->Value(u"Fact_Nr"_s) + u'|' + gTotals->Value(u"Fact_Date"_s) : QString());
        });
        frmPassword::SetModalRunner([](frmPassword& p) {
            p.txtPassword->setText(modMath::CardViewPassword());
            p.cmdOK_Click();
        });
    }
    void cleanup()
    {
        DocumentPrinting::SetPrinter(nullptr);
        DocumentPrinting::SetPreparer(nullptr);
        frmPassword::SetModalRunner(nullptr);
        frmInvoice::Hook() = {};
        frmInvoiceList::SetBillRunner(nullptr);
        env.reset();
    }

    // "Nieuw" closed without an address leaves no bill and gives the number back, so the next
    // "Nieuw" gets the same number; choosing an address makes the bill with it.
    void newBillWithoutAddressLeavesNothing()
    {
        const qint64 factId = address(u"FIRMA"_s);
        QList<qint64> numbers;
        bool choose = false;
        frmInvoice::Hook().chooseAddress = [&](qint64) { return std::optional<qint64>(factId); };
        frmInvoiceList::SetBillRunner([&](frmInvoice& b) {
            numbers << b.m_INumber;
            QCOMPARE(b.txtInvoiceNbr->text(), Bills::Number8(b.m_INumber));
            QVERIFY(!b.BtnNew[0]->isEnabled());
            if (choose)
                QTest::mouseClick(b.BrowseFact, Qt::LeftButton);
            b.cmdDoFinish_Click();
        });
        frmInvoiceList list;
        list.show();
        list.cmdNew_Click();
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoices"_s), 0);
        choose = true;
        list.cmdNew_Click();
        QCOMPARE(numbers.size(), 2);
        QCOMPARE(numbers[0], numbers[1]);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoices WHERE InvoiceNbr = :pN AND IFactID = :pF"_s,
                       {{u":pN"_s, numbers[1]}, {u":pF"_s, factId}}),
                 1);
        QCOMPARE(list.List().Count(), 1);
        QCOMPARE(nextOf(modData::kPoolBill), numbers[1] + 1);
        // "Bewerken" on an empty filter result opens nothing.
        list.txtZoek[0]->setText(u"niemand"_s);
        list.Filter();
        numbers.clear();
        list.cmdEdit_Click();
        QVERIFY(numbers.isEmpty());
    }

    // "Factuur Afdrukken" with the PDF file question answered Cancel draws no invoice number.
    void cancelledInvoicePrintDrawsNoNumber()
    {
        const qint64 id = bill(1);
        line(id, 121, 21);
        const qint64 next = nextOf(modData::kPoolInvoice);
        PrintCapture capture;  // no printer: the invoice goes to a PDF file the user names
        capture.AnswerPdf(QString());
        documents::RegisterPrinting();
        frmInvoice w;
        w.Init(id);
        QTest::mouseClick(w.cmdFactPrint[1], Qt::LeftButton);
        QCOMPARE(capture.PdfQuestions(), 1);
        QCOMPARE(Bills::Read(db(), id).factNo, qint64(0));
        QCOMPARE(w.txtFactNummer->text(), QString());
        QCOMPARE(nextOf(modData::kPoolInvoice), next);
    }

    void copies_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("copies");
        QTest::newRow("3") << "3" << 3;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("0") << "0" << 1;
        QTest::newRow("x") << "x" << 1;
    }
    // Invoice prints: INVOICE_COUNT copies; the number drawn once, with one date kept on every
    // reprint.
    void copies()
    {
        QFETCH(QString, value);
        QFETCH(int, copies);
        MParams::SetParam(u"INVOICE_COUNT"_s, value);
        const qint64 id = bill(1);
        line(id, 121, 21);
        const qint64 expected = nextOf(modData::kPoolInvoice);
        frmInvoice w;
        w.Init(id);
        QVERIFY(w.cmdFactPrint[1]->isEnabled());
        QTest::mouseClick(w.cmdFactPrint[1], Qt::LeftButton);
        QCOMPARE(printed, copies);
        Clock::SetNow(Clock::Now().addDays(3));
        w.cmdFactPrint_Click(1);
        QCOMPARE(printed, 2 * copies);
        const Bills::Bill b = Bills::Read(db(), id);
        QCOMPARE(b.factNo, expected);
        QCOMPARE(b.factDate, Clock::Today().addDays(-3));
        printedNumbers.removeDuplicates();
        QCOMPARE(printedNumbers, QStringList{Bills::Number8(expected) + u'|' + b.factDate.toString(u"dd/MM/yyyy"_s)});
        QCOMPARE(nextOf(modData::kPoolInvoice), expected + 1);
    }

    // A store that fails after the draw leaves the number in its pool: no gap.
    void failingStoreGivesTheNumberBack()
    {
        const qint64 id = bill(1);
        const qint64 next = nextOf(modData::kPoolInvoice);
        failOn(u"tblInvoices"_s, u"UPDATE"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, Bills::EnsureInvoiceNumber(db(), RightCode::INVOICE, id, Clock::Today()));
        stopFailing(u"tblInvoices"_s);
        QCOMPARE(nextOf(modData::kPoolInvoice), next);
        QCOMPARE(Bills::Read(db(), id).factNo, qint64(0));
    }

    // A new bill, and a bill stored without a language, take the language of new customers; a
    // bill's own language is kept.
    void languageOfANewBill()
    {
        db().Execute(u"DELETE FROM tblLanguage"_s);
        db().Execute(u"INSERT INTO tblLanguage (Code, Name) VALUES ('EN', 'Engels'), ('FR', 'Frans'), ('NL', 'Nederlands')"_s);
        MParams::SetParam(u"DEFAULT_CUSTOMER_LANGUAGE"_s, u"NL"_s);
        const qint64 id = bill(1);
        db().Execute(u"UPDATE tblInvoices SET lang = NULL WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}});
        frmInvoice w;
        w.Init(id);
        QCOMPARE(w.DBCombo1->currentData().toString(), u"NL"_s);
        db().Execute(u"UPDATE tblInvoices SET lang = 'FR' WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}});
        w.Init(id);
        QCOMPARE(w.DBCombo1->currentData().toString(), u"FR"_s);
        frmInvoice fresh;
        fresh.Init(0, 77);
        QCOMPARE(fresh.DBCombo1->currentData().toString(), u"NL"_s);
    }

    // A new bill without an address stays on its address page: a click on another tab leaves the
    // tab bar on the page shown.
    void newBillKeepsItsAddressTab()
    {
        frmInvoice w;
        w.Init(0, 77);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.TabStrip1, Qt::LeftButton, {}, w.TabStrip1->tabRect(1).center());
        QTest::qWait(20);
        QCOMPARE(w.TabStrip1->currentIndex(), 0);
        QCOMPARE(w.pages->currentIndex(), 0);
    }

    // The address comes from the address book only: its boxes take no typing, say so by their
    // look, and point to the "..." button that opens the book, which is there and enabled.
    void addressBoxesReadOnly()
    {
        const qint64 id = bill(1);
        frmInvoice w;
        w.Init(id);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QColor typed = QLineEdit().palette().color(QPalette::Base);
        for (int i = 0; i < 8; ++i) {
            QLineEdit* b = w.txtFact[size_t(i)];
            const QString before = b->text();
            b->setFocus();
            QTest::keyClicks(b, u"xyz"_s);
            QTest::keyClick(b, Qt::Key_Backspace);
            QCOMPARE(b->text(), before);
            QVERIFY(b->isReadOnly());
            QVERIFY2(b->palette().color(QPalette::Base) != typed, qPrintable(b->objectName()));
            QVERIFY2(b->toolTip().contains(u"..."_s), qPrintable(b->objectName()));
        }
        QCOMPARE(w.txtFact[0]->text(), u"KLANT"_s);
        QVERIFY(w.BrowseFact->isVisible());
        QVERIFY(w.BrowseFact->isEnabled());
        QCOMPARE(w.BrowseFact->text(), u"..."_s);
        // A new bill's empty name box says where its address comes from.
        frmInvoice fresh;
        fresh.Init(0, 78);
        QVERIFY(fresh.txtFact[0]->placeholderText().contains(u"..."_s));
        QVERIFY(fresh.BrowseFact->isEnabled());
    }

    // Enter moves on as Tab from the address's boxes (the first seven) and from the summary's
    // boxes and its remark, which gets no new line; nothing is pressed or printed and the window
    // stays.
    void enterMovesOnAsTab_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("box");
        QTest::newRow("Naam") << u"picFac"_s << u"txtFact_0"_s;
        QTest::newRow("E-Mail") << u"picFac"_s << u"txtFact_6"_s;
        QTest::newRow("Totaal") << u"picSum"_s << u"txtRes_2"_s;
        QTest::newRow("Saldo") << u"picSum"_s << u"txtRes_7"_s;
        QTest::newRow("Opmerking") << u"picSum"_s << u"txtSumRem"_s;
    }
    void enterMovesOnAsTab()
    {
        QFETCH(QString, page);
        QFETCH(QString, box);
        const qint64 id = bill(1);
        line(id, 121, 21);
        frmInvoice w;
        w.Init(id);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.SelectTab(page);
        auto* field = w.findChild<QWidget*>(box);
        QVERIFY(field);
        field->setFocus();
        const bool remark = box == u"txtSumRem"_s;
        if (remark)
            QTest::keyClicks(field, u"Te laat"_s);
        QTest::keyClick(field, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        QVERIFY(next != field);
        for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers()}, std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
            field->setFocus();
            QTest::keyClick(field, key, modifiers);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QVERIFY(w.isVisible());
        QCOMPARE(printed, 0);
        if (remark)
            QCOMPARE(w.txtSumRem->toPlainText(), u"Te laat"_s);
    }

    // A column shows its texts whole, also in a larger font than its width was once chosen for:
    // a line's VAT rate "21,0", not "21..."; a voucher payment's type "CADEAUBON 000001" on one
    // line, not broken after "CADEAUBON".
    void columnHoldsItsText_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pointSize");
        QTest::newRow("VAT rate, large font") << u"picHire"_s << u"BTW"_s << u"21,0"_s << 12;
        QTest::newRow("voucher payment") << u"picPay"_s << u"Type"_s << u"CADEAUBON 000001"_s << 0;
        QTest::newRow("voucher payment, large font") << u"picPay"_s << u"Type"_s << u"CADEAUBON 000001"_s << 12;
    }
    void columnHoldsItsText()
    {
        QFETCH(QString, page);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, pointSize);
        const qint64 id = bill(1);
        line(id, 121, 21);
        db().Insert(u"tblInvoicePayments"_s, {{u"InvoiceID"_s, id}, {u"Type"_s, u"CADEAUBON 000001"_s}, {u"Payment"_s, 121.0}});
        frmInvoice w;
        if (pointSize > 0) {
            QFont big = w.font();
            big.setPointSize(pointSize);
            w.setFont(big);
        }
        w.Init(id);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.SelectTab(page);
        const bool lines = page == u"picHire"_s;
        CHFGrid& g = lines ? *w.gr_Hire : *w.gr_Pay;
        QTableView* view = lines ? w.HFGridHire : w.HFGridPay;
        const int col = g.ColIndex(field);
        QVERIFY(col > 0);
        QCOMPARE(g.Grid().TextMatrix(1, col), text);
        // A cell keeps the style's text margin on both sides and a grid line.
        const int margin = w.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
        QVERIFY2(view->columnWidth(col - 1) >= view->fontMetrics().horizontalAdvance(text) + 2 * margin + 1,
                 qPrintable(QString::number(view->columnWidth(col - 1))));
    }

    // The summary's VAT comes from the rates stored on the lines (121 at 21 % holds 21,00).
    void summaryAndVat()
    {
        const qint64 id = bill(1);
        frmInvoice w;
        w.Init(id);
        w.ShowSummary(true);
        QVERIFY(w.txtRes[8]->text().isEmpty());
        line(id, 121, 21);
        line(id, 10.6, 6);
        payment(id, 100);
        w.ShowSummary(true);
        QCOMPARE(w.txtRes[2]->text(), u"131,60"_s);
        QCOMPARE(w.txtRes[8]->text(), u"21,60"_s);
        QCOMPARE(w.txtRes[5]->text(), u"131,60"_s);
        QCOMPARE(w.txtRes[6]->text(), u"100,00"_s);
        QCOMPARE(w.txtRes[7]->text(), u"31,60"_s);
    }

    // Every page of a bill shows its figures to the cent as the window does: the printed VAT
    // summary and "Te betalen", the journal of the accounting export, "Facturen", "BTW Listing",
    // the bill list and the list of unpaid bills. A stored amount with a third decimal counts
    // as its cent everywhere (1,005 is 1,01), and paying what the payment dialog proposes leaves
    // 0,00 on every page.
    void everyPageToTheCent_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("paid");
        // Each rate's VAT from the rate's gross: 0,21 + 0,17 (not 0,1736 + 0,2143 = 0,39).
        QTest::newRow("1,00 at 21 % and 2,00 at 12 %") << u"21:1.00 12:2.00"_s << u"none"_s;
        QTest::newRow("1,005 at 21 %") << u"21:1.005"_s << u"none"_s;
        QTest::newRow("80,645 paid as proposed") << u"21:80.645"_s << u"full"_s;
        QTest::newRow("half cents at every rate") << u"0:0.005 6:10.005 12:2.675 21:1.115 21:-0.005"_s << u"voucher"_s;
        QTest::newRow("credit note") << u"21:-120.00 6:-10.005"_s << u"none"_s;
        for (int i = 0; i < 48; ++i) {
            const GeneratedBill b = generatedBill(i);
            QTest::addRow("generated %d: %s, %s", i, qPrintable(b.lines), qPrintable(b.paid)) << b.lines << b.paid;
        }
    }
    void everyPageToTheCent()
    {
        QFETCH(QString, lines);
        QFETCH(QString, paid);
        const QDate day(2027, 3, 15);
        const QDateTime at(day, QTime(0, 0));
        const qint64 fact = address(u"KLANT BV"_s);
        db().Execute(u"UPDATE tblFacturatie SET BTW = '0123456749', Code10 = 'BE' WHERE FactID = :p"_s, {{u":p"_s, fact}});
        const qint64 id = Bills::Create(db(), RightCode::INVOICE, 41, fact, day);
        db().Execute(u"UPDATE tblInvoices SET IFactNo = 4100, IFactDate = :d, IDate = :d2 WHERE InvoiceID = :p"_s,
                     {{u":d"_s, at}, {u":d2"_s, at}, {u":p"_s, id}});
        int n = 0;
        for (const QString& word : lines.split(u' ')) {
            const double rate = word.section(u':', 0, 0).toDouble(), amount = word.section(u':', 1).toDouble();
            db().Insert(u"tblInvoiceList"_s, {{u"InvoiceID"_s, id}, {u"ItemID"_s, 0}, {u"Name1"_s, u"Artikel %1"_s.arg(++n)}, {u"Aantal"_s, 1.0},
                                              {u"Price"_s, amount}, {u"SubTotal"_s, amount}, {u"BTW"_s, rate}, {u"RH"_s, n % 2 ? u"H"_s : u"R"_s}});
        }

        frmInvoice w;
        w.Init(id);
        w.ShowSummary(true);
        const qint64 total = cents(w.txtRes[2]->text());
        QCOMPARE(cents(w.txtRes[5]->text()), total);
        // Paid as the payment dialog proposes the open balance.
        const auto payProposed = [&] {
            w.SelectTab(u"picPay"_s);
            frmInvoice::Hook().runRowDialog = [&](QDialog&) {
                const QString proposed = gDialogResult.Text(DialogKey::Total);
                DialogResult out = DialogResult::Outcome(DialogState::New);
                out.Set(DialogKey::Type, u"BANCONTACT"_s);
                out.Set(DialogKey::Date, at);
                out.Set(DialogKey::Total, modMath::NzDouble(proposed));
                gDialogResult = out;
            };
            w.BtnNew_Click(1);
            frmInvoice::Hook().runRowDialog = {};
            w.SelectTab(u"picSum"_s);
        };
        const bool owes = total > 0;
        if (paid == u"part"_s && owes)
            db().Insert(u"tblInvoicePayments"_s, {{u"InvoiceID"_s, id}, {u"Type"_s, u"BANCONTACT"_s}, {u"Date"_s, at}, {u"Payment"_s, double(total / 2) / 100.0}});
        if (paid == u"voucher"_s && total > 1000)
            db().Insert(u"tblInvoicePayments"_s, {{u"InvoiceID"_s, id}, {u"Type"_s, u"CADEAUBON 000503"_s}, {u"Date"_s, at}, {u"Payment"_s, 10.0}});
        w.ShowSummary(true);
        if ((paid == u"full"_s || paid == u"voucher"_s) && owes)
            payProposed();
        w.ShowSummary(true);
        const qint64 vat = cents(w.txtRes[8]->text());
        const qint64 received = cents(w.txtRes[6]->text());
        const qint64 saldo = cents(w.txtRes[7]->text());
        QCOMPARE(saldo, total - received);
        if ((paid == u"full"_s || paid == u"voucher"_s) && owes)
            QCOMPARE(w.txtRes[7]->text(), u"0,00"_s);

        // The print: the VAT summary adds up to "Te betalen", which is the window's.
        qint64 printedGross = 0, printedVat = 0, printedToPay = 0, printedSaldo = 0;
        DocumentPrinting::SetPrinter([&](const DocumentPrinting::Job& job) {
            CPrinter printer;
            printer.SetSurface(std::make_unique<RecordingSurface>());
            DocumentRun run(db(), printer, *gTotals, job);
            run.Run(DocumentRun::Target::Surface);
            for (const DocumentRun::VatRow& r : run.VatRows()) {
                printedGross += Vat::Cents(r.base) + Vat::Cents(r.vat);
                printedVat += Vat::Cents(r.vat);
            }
            const auto& rec = dynamic_cast<const RecordingSurface&>(printer.Surface());
            const QList<RecordingSurface::Op> texts = rec.Texts();
            const auto amountBeside = [&](const QString& label) {
                for (const RecordingSurface::Op& op : texts)
                    if (op.text == label)
                        for (const RecordingSurface::Op& other : texts)
                            if (other.page == op.page && qAbs(other.rect.top() - op.rect.top()) < 1 && other.text.contains(u"€"_s))
                                return cents(other.text);
                return qint64(-999999);
            };
            printedToPay = amountBeside(u"Te betalen"_s);
            printedSaldo = amountBeside(u"Saldo"_s);
        });
        w.PrintNote(true);
        QCOMPARE(printedToPay, total);
        QCOMPARE(printedGross, total);
        QCOMPARE(printedVat, vat);
        QCOMPARE(printedSaldo, saldo);

        // The journal: the customer line asks the window's total, the VAT lines hold its VAT.
        qint64 customer = 0, journalVat = 0, sum = 0;
        for (const AccountingLines::ActLine& a : AccountingLines::Build(db(), day, {}, false).act) {
            if (a.docNumber != 4100)
                continue;
            sum += a.amountCents;
            if (a.docType == QLatin1String(AccountingLines::kCustomerLine))
                customer += a.amountCents;
            else if (a.vatCode)
                journalVat -= a.amountCents;
        }
        QCOMPARE(customer, total);
        QCOMPARE(journalVat, vat);
        QCOMPARE(sum, 0);

        // "Facturen" and "BTW Listing" of the month.
        const PeriodLists::Period march{QDate(2027, 3, 1), QDate(2027, 3, 31)};
        qint64 listed = 0, listedVat = 0;
        Recordset inv = PeriodLists::Build(db(), PeriodList::Invoices, march, QDate(2027, 4, 1)).rows;
        for (inv.MoveFirst(); !inv.IsEOF(); inv.MoveNext()) {
            listed += Vat::Cents(inv.Dbl(u"Totaal"_s));
            listedVat += Vat::Cents(inv.Dbl(u"BTW"_s));
        }
        QCOMPARE(listed, total);
        QCOMPARE(listedVat, vat);
        Recordset listing = PeriodLists::Build(db(), PeriodList::VatListing, march, QDate(2027, 4, 1)).rows;
        listing.MoveFirst();
        QVERIFY(!listing.IsEOF());
        QCOMPARE(Vat::Cents(listing.Dbl(u"Totaal_Excl"_s)) + Vat::Cents(listing.Dbl(u"Totaal_BTW"_s)), total);
        QCOMPARE(Vat::Cents(listing.Dbl(u"Totaal_BTW"_s)), vat);

        // The bill list shows the window's amounts; the unpaid bills list holds the bill while it owes.
        frmInvoiceList list;
        list.show();
        const auto shown = [&](const QString& field) {
            return list.Model()->index(list.List().RowOf(id), list.List().ColumnIndex(field)).data().toString();
        };
        QCOMPARE(shown(u"Totaal"_s), w.txtRes[2]->text());
        QCOMPARE(shown(u"Payment"_s), w.txtRes[6]->text());
        QCOMPARE(shown(u"Saldo"_s), w.txtRes[7]->text());
        Recordset unpaid = PeriodLists::Build(db(), PeriodList::BillsNotPaid, march, QDate(2027, 4, 1)).rows;
        unpaid.MoveFirst();
        QCOMPARE(!unpaid.IsEOF(), saldo > 0);
        if (saldo > 0) {
            QCOMPARE(Vat::Cents(unpaid.Dbl(u"ToPay"_s)), total);
            QCOMPARE(Vat::Cents(unpaid.Dbl(u"paid"_s)), received);
            QCOMPARE(Vat::Cents(unpaid.Dbl(u"Saldo"_s)), saldo);
        }
    }

    // The sums the lists make in the database take each stored amount to the cent as the
    // program does, on both engines: a half cent away from zero, binary noise gone first.
    void storedAmountToTheCent_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("1,005") << 1.005 << qint64(101);
        QTest::newRow("-1,005") << -1.005 << qint64(-101);
        QTest::newRow("80,645") << 80.645 << qint64(8065);
        QTest::newRow("2,675") << 2.675 << qint64(268);
        QTest::newRow("1,115") << 1.115 << qint64(112);
        QTest::newRow("0,005") << 0.005 << qint64(1);
        QTest::newRow("0,0049") << 0.0049 << qint64(0);
        QTest::newRow("12,35 less 10 %") << 12.35 * 0.9 << qint64(1112);
        QTest::newRow("123456,785") << 123456.785 << qint64(12345679);
        QTest::newRow("whole") << 21.0 << qint64(2100);
    }
    void storedAmountToTheCent()
    {
        QFETCH(double, amount);
        QFETCH(qint64, expected);
        QCOMPARE(Vat::Cents(amount), expected);
        const qint64 id = bill(1);
        line(id, amount, 21);
        const QVariant inDb = db().Scalar(u"SELECT "_s + Vat::CentsSql(u"SubTotal"_s) + u" FROM tblInvoiceList WHERE InvoiceID = :p"_s, {{u":p"_s, id}});
        QCOMPARE(qint64(std::llround(inDb.toDouble())), expected);
    }

    // "Wissen" asks (an invoiced bill), takes the password and deletes the bill with its lines
    // and payments; its invoice number goes back unless a reservation carries it too.
    void deleteTakesLinesAndPayments()
    {
        const FixtureHotel h = FixtureHotel::Build(db());
        const qint64 usedNo = count(u"SELECT FactNo FROM tblReservations WHERE ID = :pID"_s, {{u":pID"_s, h.resCheckedOut}});
        QVERIFY(usedNo > 0);
        const qint64 id = bill(1, 40);
        const qint64 shared = bill(2, usedNo);
        for (qint64 b : {id, shared}) {
            line(b, 10, 21);
            payment(b, 10);
        }
        env->AnswerMessages(Msg::Ok);
        for (qint64 b : {id, shared}) {
            frmInvoice w;
            w.Init(b);
            QTest::mouseClick(w.cmdClearFactData, Qt::LeftButton);
            QCOMPARE(w.m_InvoiceID, qint64(0));
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoices"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoiceList"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoicePayments"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblFactNumber WHERE [Number] = 40"_s), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblFactNumber WHERE [Number] = :pN"_s, {{u":pN"_s, usedNo}}), 0);
    }

    // "Wissen Rekening" of a bill another desk changed since the window read it (a second
    // connection commits as that desk does): its remark, a line, a payment added or its invoice
    // number drawn there asks first, naming the change; "Nee" keeps the bill whole and shows it
    // as stored, and a second "Wissen" deletes it. A bill left alone goes without a question; one
    // deleted there already just closes.
    void deleteChangedElsewhere_data()
    {
        QTest::addColumn<QString>("deskB");  // :id is the bill
        QTest::addColumn<QString>("asked");  // "" nothing asked
        QTest::newRow("alone") << QString() << QString();
        QTest::newRow("remark") << u"UPDATE tblInvoices SET [Desc] = 'andere post' WHERE InvoiceID = :id"_s << u"- Opmerking: nu \"andere post\""_s;
        QTest::newRow("line price") << u"UPDATE tblInvoiceList SET Price = 12.5 WHERE InvoiceID = :id"_s << u"Prijs: nu \"12,50\""_s;
        QTest::newRow("payment added") << u"INSERT INTO tblInvoicePayments (InvoiceID, Type, Payment) VALUES (:id, 'BANK', 5)"_s
                                       << u"- De betaling van 5,00 (BANK) werd toegevoegd"_s;
        QTest::newRow("number drawn") << u"UPDATE tblInvoices SET IFactNo = 77 WHERE InvoiceID = :id"_s << u"- Factuurnummer: nu \"00000077\""_s;
        QTest::newRow("deleted there") << u"DELETE FROM tblInvoices WHERE InvoiceID = :id"_s << QString();
    }
    void deleteChangedElsewhere()
    {
        QFETCH(QString, deskB);
        QFETCH(QString, asked);
        const qint64 id = bill(1);
        line(id, 10, 21);
        payment(id, 10);
        frmInvoice w;
        w.Init(id);
        if (!deskB.isEmpty())
            env->OpenAnother()->Execute(deskB, {{u":id"_s, id}});
        env->ClearMessages();
        if (!asked.isEmpty()) {
            env->AnswerMessages(Msg::No);
            QTest::mouseClick(w.cmdClearFactData, Qt::LeftButton);
            QCOMPARE(env->Messages().size(), 1);
            QVERIFY2(env->Messages()[0].contains(asked) && env->Messages()[0].endsWith(u"Toch wissen?"_s), qPrintable(env->Messages()[0]));
            QCOMPARE(w.m_InvoiceID, id);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoices"_s), 1);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoiceList"_s), 1);
            // The window shows the bill as stored now: a number drawn there is asked about as any.
            env->AnswerMessages(Msg::Ok);
            env->ClearMessages();
        }
        QTest::mouseClick(w.cmdClearFactData, Qt::LeftButton);
        QCOMPARE(env->Messages().size(), QTest::currentDataTag() == QByteArray("number drawn") ? 1 : 0);
        QCOMPARE(w.m_InvoiceID, qint64(0));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoices"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoiceList"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoicePayments"_s), 0);
    }

    // While the question about another desk's change is open, that desk adds a BANK payment:
    // "Ja" answers the question as it was shown, so the bill does not go with the payment no one
    // was asked about; it is asked about in its turn ("Nee" keeps the bill whole).
    void deleteChangedWhileAsked()
    {
        const qint64 id = bill(1);
        line(id, 10, 21);
        payment(id, 10);
        frmInvoice w;
        w.Init(id);
        auto other = env->OpenAnother();
        other->Execute(u"UPDATE tblInvoices SET [Desc] = 'andere post' WHERE InvoiceID = :id"_s, {{u":id"_s, id}});
        ChangedWhileAsked desk([&] {
            other->Execute(u"INSERT INTO tblInvoicePayments (InvoiceID, Type, Payment) VALUES (:id, 'BANK', 55)"_s, {{u":id"_s, id}});
        });
        QTest::mouseClick(w.cmdClearFactData, Qt::LeftButton);
        QCOMPARE(desk.asked.size(), 2);
        QVERIFY2(desk.asked[1].contains(u"De betaling van 55,00 (BANK) werd toegevoegd"_s), qPrintable(desk.asked[1]));
        QCOMPARE(w.m_InvoiceID, id);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoices"_s), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoiceList"_s), 1);
        QCOMPARE(count(u"SELECT SUM(Payment) FROM tblInvoicePayments"_s), 65);
        QCOMPARE(db().TransLevel(), 0);
    }

    // The address book handed back an address another desk deleted while it was open: nothing
    // is linked to it, for a stored bill as for a new one from the bill list, and the user is told.
    void addressDeletedWhilePicking_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("stored bill") << true;
        QTest::newRow("new bill") << false;
    }
    void addressDeletedWhilePicking()
    {
        QFETCH(bool, stored);
        const qint64 id = stored ? bill(1) : 0;
        const qint64 picked = address(u"WEG"_s);
        auto other = env->OpenAnother();
        frmInvoice::Hook().chooseAddress = [&](qint64) {
            other->Execute(u"DELETE FROM tblFacturatie WHERE FactID = :p"_s, {{u":p"_s, picked}});
            return std::optional<qint64>(picked);
        };
        env->ClearMessages();
        const auto pick = [](frmInvoice& w) { QTest::mouseClick(w.BrowseFact, Qt::LeftButton); };
        if (stored) {
            frmInvoice w;
            w.Init(id);
            pick(w);
        } else {
            frmInvoiceList::SetBillRunner([&](frmInvoice& b) {
                pick(b);
                QCOMPARE(b.m_InvoiceID, qint64(0));
                b.cmdDoFinish_Click();
            });
            frmInvoiceList list;
            list.show();
            list.cmdNew_Click();
        }
        const QString told = env->Messages().join(u'|');
        QVERIFY2(told.contains(u"Het gekozen facturatieadres werd gewist"_s) && told.contains(u"Er werd niets gekoppeld."_s), qPrintable(told));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoices WHERE IFactID = :p"_s, {{u":p"_s, picked}}), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoices"_s), stored ? 1 : 0);
        QCOMPARE(db().TransLevel(), 0);
    }

    // A bill whose invoice number cannot go back to its pool stays whole, and the desk is told
    // in Dutch; once the pool takes the number the bill goes.
    void deleteKeepsBillWhenNumberCannotGoBack()
    {
        const qint64 id = bill(1, 40);
        line(id, 10, 21);
        payment(id, 10);
        auto whole = [&] {
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoices WHERE InvoiceID = :pID AND IFactNo = 40"_s, {{u":pID"_s, id}}), 1);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoiceList WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}), 1);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoicePayments WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}), 1);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblFactNumber WHERE [Number] = 40"_s), 0);
        };
        failOn(u"tblFactNumber"_s, u"INSERT"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, Bills::Delete(db(), RightCode::INVOICE, id));
        whole();

        env->AnswerMessages(Msg::Ok);
        env->ClearMessages();
        frmInvoice w;
        w.Init(id);
        QTest::mouseClick(w.cmdClearFactData, Qt::LeftButton);
        QCOMPARE(w.m_InvoiceID, id);
        whole();
        const QString told = env->Messages().join(u'\n');
        QVERIFY2(told.contains(u"Factuurnummer 00000040 kon niet terug naar de nummerreeks; er werd niets gewijzigd."_s), qPrintable(told));

        stopFailing(u"tblFactNumber"_s);
        QTest::mouseClick(w.cmdClearFactData, Qt::LeftButton);
        QCOMPARE(w.m_InvoiceID, qint64(0));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoices WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblFactNumber WHERE [Number] = 40"_s), 1);
    }

    // An exported bill keeps its address and lines; payments stay open; it cannot be deleted.
    void exportedBillIsLocked()
    {
        const qint64 id = bill(1);
        line(id, 50, 21);
        db().Execute(u"UPDATE tblInvoices SET AccountTimeStamp = :pT WHERE InvoiceID = :pID"_s, {{u":pT"_s, Clock::Now()}, {u":pID"_s, id}});
        frmInvoice w;
        w.Init(id);
        QVERIFY(w.m_bAccountingExported);
        QVERIFY(DialogHosts::BillOpen());
        QVERIFY(DialogHosts::Bill()->AccountingExported());
        for (QPushButton* b : {w.cmdClearFactData, w.BrowseFact, w.BtnNew[0], w.BtnDelete[0]})
            QVERIFY(!b->isEnabled());
        QVERIFY(w.BtnNew[1]->isEnabled());
        QVERIFY(w.cmdFactPrint[1]->isEnabled());
        QVERIFY_THROWS_EXCEPTION(DbError, Bills::Delete(db(), RightCode::INVOICE, id));
        w.SelectTab(u"picHire"_s);
        bool cancel = false;
        w.m_bOnHireGrid = true;
        w.gr_Hire_BeforeCellEdit(1, w.gr_Hire->ColIndex(u"Desc"_s), cancel);
        QVERIFY(cancel);
    }

    // The bill window opens at the size it was closed at.
    void keepsItsSize()
    {
        const qint64 id = bill(1);
        {
            frmInvoice w;
            w.Init(id);
            w.resize(900, 640);
            w.accept();
        }
        frmInvoice again;
        QCOMPARE(again.size(), QSize(900, 640));
    }

    // Lines and payments through the dialogs: a new line stored with its amount, "OK -> Nieuw"
    // opening the dialog again; a payment proposing the open balance; "Saldo is 0!" when nothing
    // is owed.
    void linesAndPaymentsThroughTheDialogs()
    {
        const qint64 id = bill(1);
        frmInvoice w;
        w.Init(id);
        w.SelectTab(u"picHire"_s);
        int opened = 0;
        frmInvoice::Hook().runRowDialog = [&](QDialog&) {
            ++opened;
            DialogResult out = DialogResult::Outcome(opened == 1 ? DialogState::AddNew : DialogState::New);
            out.Set(DialogKey::Item, opened == 1 ? u"Shampoo"_s : u"Borstel"_s);
            out.Set(DialogKey::ItemID, 0);
            out.Set(DialogKey::DateFrom, QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
            out.Set(DialogKey::Price, 17.75);
            out.Set(DialogKey::Aantal, 2);
            out.Set(DialogKey::SubTotal, 35.5);
            out.Set(DialogKey::BTW, 21.0);
            out.Set(DialogKey::Desc, QString(80, u'x'));
            gDialogResult = out;
        };
        QTest::mouseClick(w.BtnNew[0], Qt::LeftButton);
        QCOMPARE(opened, 2);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoiceList WHERE InvoiceID = :pID AND SubTotal = 35.5"_s, {{u":pID"_s, id}}), 2);
        QCOMPARE(db().Scalar(u"SELECT [Desc] FROM tblInvoiceList WHERE InvoiceID = :pID ORDER BY ID LIMIT 1"_s, {{u":pID"_s, id}}).toString().size(),
                 75);
        // Cancelling a new line leaves no row.
        frmInvoice::Hook().runRowDialog = [](QDialog&) { gDialogResult = DialogResult::Outcome(DialogState::Cancel); };
        const int rows = w.gr_Hire->Grid().Rows();
        w.BtnNew_Click(0);
        QCOMPARE(w.gr_Hire->Grid().Rows(), rows);

        w.SelectTab(u"picPay"_s);
        QString proposed;
        frmInvoice::Hook().runRowDialog = [&](QDialog&) {
            proposed = gDialogResult.Text(DialogKey::Total);
            DialogResult out = DialogResult::Outcome(DialogState::New);
            out.Set(DialogKey::Type, u"CASH"_s);
            out.Set(DialogKey::Date, QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
            out.Set(DialogKey::Total, 71.0);
            gDialogResult = out;
        };
        w.BtnNew_Click(1);
        QCOMPARE(modMath::NzDouble(proposed), 71.0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoicePayments WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}), 1);
        QCOMPARE(w.txtRes[7]->text(), u"0,00"_s);
        env->ClearMessages();
        proposed.clear();
        w.BtnNew_Click(1);
        QVERIFY(proposed.isEmpty());
        QVERIFY(env->Messages().contains(u"Saldo is 0!"_s));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoicePayments WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}), 1);

        // Deleting a stored payment asks first and writes the action log.
        env->AnswerMessages(Msg::Yes);
        w.DeletePayLine(1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoicePayments WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}), 0);
        QVERIFY(TestEnv::AppLogLines().last().contains(u"DelPay: "_s));
    }

    // The Delete key in the lines or payments grid deletes nothing: not the cell, nor the stored
    // line or payment when the tab is left or the window closes afterwards, on an exported bill
    // or not; nothing is asked and nothing logged. A remark was typed in place first, so the grid
    // has something to store.
    void deleteKeyDeletesNothing_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("exported");
        QTest::addColumn<bool>("close");
        QTest::newRow("line, tab left") << u"picHire"_s << u"SubTotal"_s << false << false;
        QTest::newRow("line name, closed") << u"picHire"_s << u"Art"_s << false << true;
        QTest::newRow("exported line, tab left") << u"picHire"_s << u"SubTotal"_s << true << false;
        QTest::newRow("payment, closed") << u"picPay"_s << u"Payment"_s << false << true;
        QTest::newRow("exported payment, tab left") << u"picPay"_s << u"Payment"_s << true << false;
    }
    void deleteKeyDeletesNothing()
    {
        QFETCH(QString, tab);
        QFETCH(QString, column);
        QFETCH(bool, exported);
        QFETCH(bool, close);
        const qint64 id = bill(1);
        line(id, 50, 21);
        line(id, 30, 21);
        payment(id, 30);
        if (exported)
            db().Execute(u"UPDATE tblInvoices SET AccountTimeStamp = :pT WHERE InvoiceID = :pID"_s, {{u":pT"_s, Clock::Now()}, {u":pID"_s, id}});
        const qsizetype logged = TestEnv::AppLogLines().size();
        env->ClearMessages();
        {
            frmInvoice w;
            w.Init(id);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTest::mouseClick(w.TabStrip1, Qt::LeftButton, {}, w.TabStrip1->tabRect(tab == u"picHire"_s ? 1 : 2).center());
            QCOMPARE(w.SelectedTabKey(), tab);
            CHFGrid& g = tab == u"picHire"_s ? *w.gr_Hire : *w.gr_Pay;
            const int col = g.ColIndex(column);
            QVERIFY(col > 0);
            const int desc = g.ColIndex(u"Desc"_s);
            QTest::mouseClick(g.View()->viewport(), Qt::LeftButton, {}, g.View()->visualRect(g.View()->model()->index(0, desc - 1)).center());
            QCOMPARE(g.Grid().Col(), desc);
            QTest::keyClicks(g.View(), u"x"_s);
            QTest::keyClick(g.TextBox(), Qt::Key_Return);
            g.Grid().SetRow(1);
            g.Grid().SetCol(col);
            const QString shown = g.Grid().TextMatrix(1, col);
            QVERIFY(!shown.isEmpty());
            g.View()->setFocus();
            QTest::keyClick(g.View(), Qt::Key_Delete);
            QCOMPARE(g.Grid().TextMatrix(1, col), shown);
            if (close)
                QTest::mouseClick(w.cmdDoFinish, Qt::LeftButton);
            else
                QTest::mouseClick(w.TabStrip1, Qt::LeftButton, {}, w.TabStrip1->tabRect(3).center());
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoiceList WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}), 2);
        QCOMPARE(db().Scalar(u"SELECT SUM(SubTotal) FROM tblInvoiceList WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}).toDouble(), 80.0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoiceList WHERE InvoiceID = :pID AND Name1 = 'Shampoo'"_s, {{u":pID"_s, id}}), 2);
        QCOMPARE(db().Scalar(u"SELECT SUM(Payment) FROM tblInvoicePayments WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}).toDouble(), 30.0);
        QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'|')));
        QCOMPARE(TestEnv::AppLogLines().size(), logged);
    }

    // Removing a line goes through its command only, and not on a bill the accounting export
    // took, even when another desk exported it after this window opened: the removal checks the
    // bill inside its own transaction. A stored line not tied to the catalogue is asked for and
    // logged like any other.
    void lineRemovalRefusedOnceExported()
    {
        const qint64 id = bill(1);
        line(id, 50, 21);
        line(id, 30, 21);
        frmInvoice w;
        w.Init(id);
        w.SelectTab(u"picHire"_s);
        QVERIFY(!w.m_bAccountingExported);
        auto other = env->OpenAnother();
        other->Execute(u"UPDATE tblInvoices SET AccountTimeStamp = :pT WHERE InvoiceID = :pID"_s, {{u":pT"_s, Clock::Now()}, {u":pID"_s, id}});
        const qsizetype logged = TestEnv::AppLogLines().size();
        env->AnswerMessages(Msg::Yes);
        env->ClearMessages();
        w.DeleteHireLine(1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoiceList WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}), 2);
        QVERIFY(env->Messages().join(u'|').contains(u"boekhouding"_s));
        QCOMPARE(TestEnv::AppLogLines().size(), logged);
        BillRows rows(BillRows::Kind::Lines);
        Recordset rs = rows.Load(db(), id);
        CHFGrid grid;
        grid.ShowDataRS(rs, Bills::LinesVisible());
        GridLines cells(grid);
        rows.TakeShown(cells);
        QVERIFY_THROWS_EXCEPTION(DbError, rows.Delete(db(), RightCode::INVOICE, id, cells, 1));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoiceList WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}), 2);

        // Not exported: the free line goes after the question, with its log line.
        other->Execute(u"UPDATE tblInvoices SET AccountTimeStamp = NULL WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}});
        env->ClearMessages();
        w.DeleteHireLine(1);
        QCOMPARE(env->Messages().size(), 1);
        QVERIFY(env->Messages().first().startsWith(u"Weet u zeker dat dit mag gewist worden ?"_s));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoiceList WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}), 1);
        QCOMPARE(TestEnv::AppLogLines().size(), logged + 1);
        QVERIFY(TestEnv::AppLogLines().last().contains(u"DelHire: "_s));
    }

    // While the question before a line's or a payment's delete stands open the window reads its
    // page again, after another desk changed that row (a second connection, committed): "Ja"
    // keeps the row and says what is stored now. Without that change the row goes, and the action
    // log names it as the question showed it.
    void rowDeleteActsOnWhatItsQuestionShowed_data()
    {
        QTest::addColumn<bool>("payments");
        QTest::addColumn<bool>("changedThere");
        for (const bool changed : {true, false}) {
            QTest::addRow("line, %s", changed ? "changed there" : "alone") << false << changed;
            QTest::addRow("payment, %s", changed ? "changed there" : "alone") << true << changed;
        }
    }
    void rowDeleteActsOnWhatItsQuestionShowed()
    {
        QFETCH(bool, payments);
        QFETCH(bool, changedThere);
        const qint64 id = bill(1);
        line(id, 50, 21);
        payment(id, 30);
        const QString table = payments ? u"tblInvoicePayments"_s : u"tblInvoiceList"_s;
        const QString field = payments ? u"Payment"_s : u"Price"_s;
        const qint64 rowId = db().Scalar(u"SELECT ID FROM "_s + table + u" WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}).toLongLong();
        frmInvoice w;
        w.Init(id);
        w.SelectTab(payments ? u"picPay"_s : u"picHire"_s);
        auto other = env->OpenAnother();
        env->ClearMessages();
        const qsizetype logged = TestEnv::AppLogLines().size();
        {
            ChangedWhileAsked whileAsked(
                [&] {
                    if (changedThere)
                        other->Update(table, u"ID"_s, rowId, {{field, 35.0}});
                    w.ShowSelectedTabData();
                },
                u"Weet u zeker dat dit mag gewist worden ?"_s);
            if (payments)
                w.DeletePayLine(1);
            else
                w.DeleteHireLine(1);
            QCOMPARE(whileAsked.asked.size(), 1);
        }
        QCOMPARE(db().TransLevel(), 0);
        const qint64 left = count(u"SELECT COUNT(*) FROM "_s + table + u" WHERE ID = :pID"_s, {{u":pID"_s, rowId}});
        if (changedThere) {
            QCOMPARE(left, 1);
            QCOMPARE(db().Scalar(u"SELECT "_s + field + u" FROM "_s + table + u" WHERE ID = :pID"_s, {{u":pID"_s, rowId}}).toDouble(), 35.0);
            QVERIFY2(env->Messages().join(u'\n').contains(u"35,00"_s), qPrintable(env->Messages().join(u'\n')));
            QCOMPARE(TestEnv::AppLogLines().size(), logged);
        } else {
            QCOMPARE(left, 0);
            QCOMPARE(TestEnv::AppLogLines().size(), logged + 1);
            QVERIFY(TestEnv::AppLogLines().last().contains(payments ? u"DelPay: "_s : u"DelHire: "_s));
            if (payments)
                QVERIFY2(TestEnv::AppLogLines().last().section(u"\t"_s, -1).startsWith(u"30"_s), qPrintable(TestEnv::AppLogLines().last()));
        }
    }

    // A voucher paid with on a bill is recorded on the payment and marked used on the payment's
    // date (not today); the voucher list will not delete it. Edited to another date, the use
    // follows. However the payment goes (its command, paid otherwise, the bill deleted), the
    // voucher is usable again, in the same transaction, and the list may delete it.
    void voucherPaymentOnABill_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("payment deleted") << u"delete"_s;
        QTest::newRow("paid otherwise") << u"cash"_s;
        QTest::newRow("bill deleted") << u"bill"_s;
    }
    void voucherPaymentOnABill()
    {
        QFETCH(QString, way);
        const qint64 id = bill(1);
        line(id, 50, 21);
        const qint64 bon = db().Insert(u"tblCadeaubons"_s, {{u"CBNbr"_s, 7}, {u"CBName"_s, u"Jan"_s}, {u"CBValue"_s, 50.0},
                                                            {u"CBIssueDate"_s, QDate(2026, 12, 1)}, {u"CBDueDate"_s, QDate(2027, 1, 1)}});
        const auto voucher = [&] {
            Recordset rs = db().Open(u"SELECT CBUsed, CBUsedDate FROM tblCadeaubons WHERE CBID = :pID"_s, {{u":pID"_s, bon}});
            return std::make_pair(rs.Bool(u"CBUsed"_s), rs.Date(u"CBUsedDate"_s).date());
        };
        DialogResult handed;
        const auto pay = [&](const QDate& on, qint64 bonId, const QString& type) {
            frmInvoice::Hook().runRowDialog = [=, &handed](QDialog&) {
                handed = gDialogResult;
                DialogResult out = DialogResult::Outcome(DialogState::New);
                out.Set(DialogKey::Type, type);
                out.Set(DialogKey::Date, QDateTime(on, QTime(0, 0)));
                out.Set(DialogKey::Total, 50.0);
                out.Set(DialogKey::BonID, bonId);
                gDialogResult = out;
            };
        };
        const QDate paidOn(2026, 12, 10);
        QVERIFY(paidOn != Clock::Today());
        frmInvoice w;
        w.Init(id);
        w.SelectTab(u"picPay"_s);
        pay(paidOn, bon, u"CADEAUBON 000007"_s);
        w.BtnNew_Click(1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoicePayments WHERE InvoiceID = :pID AND BonID = :pBon"_s, {{u":pID"_s, id}, {u":pBon"_s, bon}}), 1);
        QCOMPARE(voucher(), std::make_pair(true, paidOn));
        QVERIFY(Vouchers::Delete(db(), bon).startsWith(Vouchers::kSpent));

        // Edited: the dialog gets the voucher (its amount stays locked) and the use takes the new date.
        pay(paidOn.addDays(1), bon, u"CADEAUBON 000007"_s);
        w.BtnEdit_Click(1);
        QCOMPARE(handed.Long(DialogKey::BonID), bon);
        QCOMPARE(voucher(), std::make_pair(true, paidOn.addDays(1)));

        env->AnswerMessages(Msg::Yes);
        if (way == u"delete"_s) {
            w.DeletePayLine(1);
        } else if (way == u"cash"_s) {
            pay(paidOn, 0, u"CASH"_s);
            w.BtnEdit_Click(1);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoicePayments WHERE InvoiceID = :pID AND BonID = 0"_s, {{u":pID"_s, id}}), 1);
        } else {
            w.cmdClearFactData_Click();
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoices WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}), 0);
        }
        QCOMPARE(voucher(), std::make_pair(false, QDate()));
        QCOMPARE(Vouchers::Delete(db(), bon), QString());
    }

    // A voucher another desk spent after this desk picked it is refused when the payment is
    // stored: nothing of the payment is kept and the other desk's use stays.
    void voucherSpentMeanwhileRefused()
    {
        const qint64 id = bill(1);
        line(id, 50, 21);
        const qint64 bon = db().Insert(u"tblCadeaubons"_s, {{u"CBNbr"_s, 8}, {u"CBName"_s, u"Piet"_s}, {u"CBValue"_s, 50.0},
                                                            {u"CBIssueDate"_s, QDate(2026, 12, 1)}, {u"CBDueDate"_s, QDate(2027, 1, 1)}});
        frmInvoice w;
        w.Init(id);
        w.SelectTab(u"picPay"_s);
        frmInvoice::Hook().runRowDialog = [&](QDialog&) {
            env->OpenAnother()->Execute(u"UPDATE tblCadeaubons SET CBUsed = 1, CBUsedDate = :pD WHERE CBID = :pID"_s,
                                        {{u":pD"_s, QDateTime(QDate(2026, 12, 11), QTime(0, 0))}, {u":pID"_s, bon}});
            DialogResult out = DialogResult::Outcome(DialogState::New);
            out.Set(DialogKey::Type, u"CADEAUBON 000008"_s);
            out.Set(DialogKey::Date, QDateTime(QDate(2026, 12, 10), QTime(0, 0)));
            out.Set(DialogKey::Total, 50.0);
            out.Set(DialogKey::BonID, bon);
            gDialogResult = out;
        };
        env->ClearMessages();
        w.BtnNew_Click(1);
        QVERIFY2(env->Messages().join(u'|').contains(Vouchers::kSpent), qPrintable(env->Messages().join(u'|')));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoicePayments WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}), 0);
        QCOMPARE(db().Scalar(u"SELECT CBUsedDate FROM tblCadeaubons WHERE CBID = :pID"_s, {{u":pID"_s, bon}}).toDateTime().date(), QDate(2026, 12, 11));
    }

    // A payment from the dialog whose store fails stays in the grid, still marked, with the
    // message that says so; the next save stores it once, its voucher spent once.
    void failedPaymentStaysOnScreen_data()
    {
        QTest::addColumn<bool>("voucher");
        QTest::newRow("cash") << false;
        QTest::newRow("gift voucher") << true;
    }
    void failedPaymentStaysOnScreen()
    {
        QFETCH(bool, voucher);
        const qint64 id = bill(1);
        line(id, 50, 21);
        const qint64 bon = db().Insert(u"tblCadeaubons"_s, {{u"CBNbr"_s, 8}, {u"CBName"_s, u"Piet"_s}, {u"CBValue"_s, 50.0},
                                                            {u"CBIssueDate"_s, QDate(2026, 12, 1)}, {u"CBDueDate"_s, QDate(2027, 1, 1)}});
        frmInvoice w;
        w.Init(id);
        w.SelectTab(u"picPay"_s);
        frmInvoice::Hook().runRowDialog = [&](QDialog&) {
            DialogResult out = DialogResult::Outcome(DialogState::New);
            out.Set(DialogKey::Type, voucher ? u"CADEAUBON 000008"_s : u"CASH"_s);
            out.Set(DialogKey::Date, QDateTime(QDate(2026, 12, 10), QTime(0, 0)));
            out.Set(DialogKey::Total, voucher ? 50.0 : 21.5);
            out.Set(DialogKey::BonID, voucher ? bon : 0);
            out.Set(DialogKey::Desc, u"aan de balie"_s);
            gDialogResult = out;
        };
        failOn(u"tblInvoicePayments"_s, u"INSERT"_s);
        env->ClearMessages();
        w.BtnNew_Click(1);
        stopFailing(u"tblInvoicePayments"_s);
        const QString told = env->Messages().join(u'|');
        QVERIFY2(told.contains(u"De betaling werd niet bewaard; uw wijzigingen staan nog op het scherm."_s), qPrintable(told));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoicePayments WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}), 0);
        QCOMPARE(db().Scalar(u"SELECT COALESCE(CBUsed, 0) FROM tblCadeaubons WHERE CBID = :pID"_s, {{u":pID"_s, bon}}).toLongLong(), qint64(0));
        CHFGrid& g = *w.gr_Pay;
        QCOMPARE(g.Grid().Rows(), 2);
        QCOMPARE(g.Grid().TextMatrix(1, g.ColIndex(u"Payment"_s)), voucher ? u"50,00"_s : u"21,50"_s);
        QVERIFY(g.DataChanged);

        env->ClearMessages();
        w.SavePayment();
        w.SavePayment();
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoicePayments WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoicePayments WHERE InvoiceID = :pID AND BonID = :pB"_s, {{u":pID"_s, id}, {u":pB"_s, bon}}),
                 voucher ? 1 : 0);
        QCOMPARE(db().Scalar(u"SELECT COALESCE(CBUsed, 0) FROM tblCadeaubons WHERE CBID = :pID"_s, {{u":pID"_s, bon}}).toLongLong() != 0, voucher);
        QVERIFY(!g.DataChanged);
    }

    // Two desks on one bill's lines or payments: desk A (this window) reads the grid, desk B
    // changes and commits, desk A saves. A's save writes only what A typed, added or deleted,
    // compared with what is stored now: B's change stays, a row B deleted is not made again, a
    // field both changed keeps B's value and A is told, a row A deletes that B changed stays.
    // A desk alone saves as typed and hears nothing.
    void twoDesksOnLinesAndPayments_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("deskA");
        QTest::addColumn<QString>("deskB");
        QTest::addColumn<QString>("stored");  // each row by ID: name or type, amount, remark
        QTest::addColumn<QString>("told");    // a part of the message; "" nothing said
        const QString gone = u"werd intussen op een andere werkpost gewist; ze werd niet opnieuw aangemaakt"_s;
        const QString kept = u"werd intussen op een andere werkpost gewijzigd en werd daarom niet gewist:\n- %1: nu \"12,00\""_s;
        QTest::newRow("lines, alone") << u"lines"_s << u"remark 1"_s << u"none"_s << u"Borstel 10 A|Shampoo 20 "_s << QString();
        QTest::newRow("lines, B reprices 2") << u"lines"_s << u"remark 1"_s << u"amount 2"_s << u"Borstel 10 A|Shampoo 25 "_s << QString();
        QTest::newRow("lines, B deletes 2") << u"lines"_s << u"remark 1"_s << u"delete 2"_s << u"Borstel 10 A"_s << QString();
        QTest::newRow("lines, both remark 1") << u"lines"_s << u"remark 1"_s << u"remark 1"_s << u"Borstel 10 B|Shampoo 20 "_s
                                              << u"Op een andere werkpost werd de lijn \"Borstel\" van 01/12/2026 intussen gewijzigd; ze werd "
                                                 u"hier daarom niet bewaard. Deze velden werden daar anders ingevuld:\n- Opmerking: nu \"B\""_s;
        QTest::newRow("lines, B deletes 1") << u"lines"_s << u"remark 1"_s << u"delete 1"_s << u"Shampoo 20 "_s
                                            << u"De lijn \"Borstel\" van 01/12/2026 "_s + gone;
        QTest::newRow("lines, A deletes 1 B repriced") << u"lines"_s << u"delete 1"_s << u"amount 1"_s << u"Borstel 12 |Shampoo 20 "_s
                                                       << u"De lijn \"Borstel\" van 01/12/2026 "_s + kept.arg(u"SubTotaal"_s);
        QTest::newRow("lines, A adds B reprices 2") << u"lines"_s << u"add"_s << u"amount 2"_s << u"Borstel 10 |Shampoo 25 |Kam 7.5 "_s << QString();
        QTest::newRow("lines, A adds B deletes 2") << u"lines"_s << u"add"_s << u"delete 2"_s << u"Borstel 10 |Kam 7.5 "_s << QString();
        QTest::newRow("payments, alone") << u"payments"_s << u"remark 1"_s << u"none"_s << u"CASH 10 A|BANK 5 "_s << QString();
        QTest::newRow("payments, B changes 2") << u"payments"_s << u"remark 1"_s << u"amount 2"_s << u"CASH 10 A|BANK 25 "_s << QString();
        QTest::newRow("payments, B deletes 2") << u"payments"_s << u"remark 1"_s << u"delete 2"_s << u"CASH 10 A"_s << QString();
        QTest::newRow("payments, both remark 1")
            << u"payments"_s << u"remark 1"_s << u"remark 1"_s << u"CASH 10 B|BANK 5 "_s
            << u"Op een andere werkpost werd de betaling van 10,00 (CASH) op 01/12/2026 intussen gewijzigd; ze werd hier daarom niet "
               u"bewaard. Deze velden werden daar anders ingevuld:\n- Opmerking: nu \"B\""_s;
        QTest::newRow("payments, B deletes 1") << u"payments"_s << u"remark 1"_s << u"delete 1"_s << u"BANK 5 "_s
                                               << u"De betaling van 10,00 (CASH) op 01/12/2026 "_s + gone;
        QTest::newRow("payments, A deletes 1 B changed") << u"payments"_s << u"delete 1"_s << u"amount 1"_s << u"CASH 12 |BANK 5 "_s
                                                         << u"De betaling van 10,00 (CASH) op 01/12/2026 "_s + kept.arg(u"Betaling"_s);
        QTest::newRow("payments, A adds B changes 2") << u"payments"_s << u"add"_s << u"amount 2"_s << u"CASH 10 |BANK 25 |CASH 3 "_s << QString();
        QTest::newRow("payments, A adds B deletes 2") << u"payments"_s << u"add"_s << u"delete 2"_s << u"CASH 10 |CASH 3 "_s << QString();
        QTest::newRow("payments, A remarks 1 and adds, B deletes 1") << u"payments"_s << u"remark 1, add"_s << u"delete 1"_s << u"BANK 5 |CASH 3 "_s
                                                                     << u"De betaling van 10,00 (CASH) op 01/12/2026 "_s + gone;
    }
    void twoDesksOnLinesAndPayments()
    {
        QFETCH(QString, grid);
        QFETCH(QString, deskA);
        QFETCH(QString, deskB);
        QFETCH(QString, stored);
        QFETCH(QString, told);
        const bool lines = grid == u"lines"_s;
        const QString table = lines ? u"tblInvoiceList"_s : u"tblInvoicePayments"_s;
        const QString amountField = lines ? u"SubTotal"_s : u"Payment"_s;
        const qint64 id = bill(1);
        QList<qint64> rows;
        if (lines) {
            for (const auto& [name, amount] : {std::pair{u"Borstel"_s, 10.0}, std::pair{u"Shampoo"_s, 20.0}})
                rows << db().Insert(table, {{u"InvoiceID"_s, id}, {u"ItemID"_s, 0}, {u"Name1"_s, name}, {u"Date"_s, QDateTime(QDate(2026, 12, 1), QTime(0, 0))},
                                            {u"Aantal"_s, 1.0}, {u"Price"_s, amount}, {u"SubTotal"_s, amount}, {u"BTW"_s, 21.0}});
        } else {
            rows << db().Insert(table, {{u"InvoiceID"_s, id}, {u"Type"_s, u"CASH"_s}, {u"Date"_s, QDateTime(QDate(2026, 12, 1), QTime(0, 0))},
                                        {u"Payment"_s, 10.0}});
            rows << db().Insert(table, {{u"InvoiceID"_s, id}, {u"Type"_s, u"BANK"_s}, {u"Date"_s, QDateTime(QDate(2026, 12, 2), QTime(0, 0))},
                                        {u"Payment"_s, 5.0}});
        }
        const auto storedNow = [&] {
            QStringList out;
            Recordset rs = db().Open(u"SELECT * FROM "_s + table + u" WHERE InvoiceID = :pID ORDER BY ID"_s, {{u":pID"_s, id}});
            for (; !rs.IsEOF(); rs.MoveNext())
                out << u"%1 %2 %3"_s.arg(rs.Text(lines ? u"Name1"_s : u"Type"_s)).arg(rs.Dbl(amountField)).arg(rs.Text(u"Desc"_s));
            return out.join(u'|');
        };
        const auto deskBActs = [&] {
            auto other = env->OpenAnother();
            const QString what = deskB.section(u' ', 0, 0);
            const qint64 row = rows.value(deskB.section(u' ', 1, 1).toInt() - 1);
            const Params key{{u":pID"_s, row}};
            if (what == u"amount"_s)
                other->Execute(u"UPDATE "_s + table + u" SET "_s + amountField + u" = :pA WHERE ID = :pID"_s,
                               {{u":pA"_s, row == rows[0] ? 12.0 : 25.0}, {u":pID"_s, row}});
            else if (what == u"remark"_s)
                other->Execute(u"UPDATE "_s + table + u" SET [Desc] = 'B' WHERE ID = :pID"_s, key);
            else if (what == u"delete"_s)
                other->Execute(u"DELETE FROM "_s + table + u" WHERE ID = :pID"_s, key);
        };

        frmInvoice w;
        w.Init(id);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int page = lines ? 1 : 2;
        clickTab(w, page);
        CHFGrid& g = lines ? *w.gr_Hire : *w.gr_Pay;
        env->ClearMessages();
        env->AnswerMessages(Msg::Yes);
        if (deskA == u"remark 1"_s) {
            typeInCell(g, 1, u"Desc"_s, u"A"_s);
            deskBActs();
            clickTab(w, 3);
        } else if (deskA == u"delete 1"_s) {
            deskBActs();
            QTest::mouseClick(g.View()->viewport(), Qt::LeftButton, {}, g.View()->visualRect(g.View()->model()->index(0, 1)).center());
            QTest::mouseClick(w.BtnDelete[size_t(page - 1)], Qt::LeftButton);
        } else {
            // Adding a payment stores what was typed before: a row another desk deleted leaves
            // the grid before the dialog opens, and the new payment goes into its own row.
            if (deskA.startsWith(u"remark 1"_s))
                typeInCell(g, 1, u"Desc"_s, u"A"_s);
            deskBActs();
            frmInvoice::Hook().runRowDialog = [&](QDialog&) {
                DialogResult out = DialogResult::Outcome(DialogState::New);
                out.Set(lines ? DialogKey::DateFrom : DialogKey::Date, QDateTime(QDate(2026, 12, 3), QTime(0, 0)));
                if (lines) {
                    out.Set(DialogKey::Item, u"Kam"_s);
                    out.Set(DialogKey::ItemID, 0);
                    out.Set(DialogKey::Price, 7.5);
                    out.Set(DialogKey::Aantal, 1);
                    out.Set(DialogKey::SubTotal, 7.5);
                    out.Set(DialogKey::BTW, 21.0);
                } else {
                    out.Set(DialogKey::Type, u"CASH"_s);
                    out.Set(DialogKey::Total, 3.0);
                }
                gDialogResult = out;
            };
            QTest::mouseClick(w.BtnNew[size_t(page - 1)], Qt::LeftButton);
        }
        QCOMPARE(storedNow(), stored);
        const QStringList messages = env->Messages().filter(u"werkpost"_s);
        if (told.isEmpty())
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'|')));
        else
            QVERIFY2(messages.size() == 1 && messages.first().contains(told), qPrintable(env->Messages().join(u'|')));
        // The grid shows what is stored now, another desk's changes included, but for typing
        // held back.
        if (!told.contains(u"nu \"B\""_s)) {
            QStringList shown;
            GridLines cells(g);
            for (int row = 1; row <= cells.LastRow(); ++row)
                if (!cells.Cell(row, u"ID"_s).isEmpty())
                    shown << u"%1 %2 %3"_s.arg(cells.Cell(row, lines ? u"Art"_s : u"Type"_s))
                                 .arg(modMath::NzDouble(cells.Cell(row, amountField)))
                                 .arg(cells.Cell(row, u"Desc"_s));
            QStringList expected = stored.split(u'|');
            shown.sort();
            expected.sort();
            QCOMPARE(shown, expected);
        }
        if (deskA == u"delete 1"_s && !told.isEmpty()) {
            QCOMPARE(g.Grid().TextMatrix(1, g.ColIndex(amountField)), u"12,00"_s);
            QCOMPARE(w.txtRes[lines ? 2 : 6]->text(), lines ? u"32,00"_s : u"17,00"_s);
        }
        if (deskA == u"remark 1, add"_s) {
            QCOMPARE(g.Grid().Rows(), 3);
            QCOMPARE(g.Grid().TextMatrix(2, g.ColIndex(amountField)), u"3,00"_s);
        }
    }

    // Two desks on one row of a bill: desk A edits a line or a payment through its dialog while
    // desk B commits a change of the same row (or of the voucher). A line's quantity, price and
    // total, and a payment's amount, kind and voucher, are one value: when B changed any of them,
    // nothing of A's row is written, A is told what is stored now, the grid keeps A's typing and
    // leaving the page stores it. A voucher is spent only with its payment, and a voucher payment
    // is for the voucher's value. Alone, or beside another field B changed, A's row is stored.
    void billRowIsOneValue_data()
    {
        QTest::addColumn<bool>("lines");
        QTest::addColumn<QVariantMap>("deskB");  // B's change of the row; CBValue: of the voucher
        QTest::addColumn<QVariantMap>("first");  // the row after A's dialog; CBUsed: the voucher's
        QTest::addColumn<QString>("told");       // a part of what A is told; "": nothing
        QTest::addColumn<QVariantMap>("second"); // the row after A leaves the page; empty: not saved again
        // A doubles the quantity of "Bad" (1 x 20), or pays the CASH payment of 40 with a voucher of 50.
        const QVariantMap doubled{{u"Aantal"_s, 2.0}, {u"Price"_s, 20.0}, {u"SubTotal"_s, 40.0}};
        const QVariantMap byVoucher{{u"Type"_s, u"CADEAUBON 000009"_s}, {u"Payment"_s, 50.0}, {u"BonID"_s, u"bon"_s}, {u"CBUsed"_s, 1}};
        const QVariantMap cashAsRead{{u"Type"_s, u"CASH"_s}, {u"BonID"_s, 0}, {u"CBUsed"_s, 0}};
        auto with = [](QVariantMap m, const QVariantMap& more) {
            for (auto it = more.constBegin(); it != more.constEnd(); ++it)
                m.insert(it.key(), it.value());
            return m;
        };
        QTest::newRow("lines, alone") << true << QVariantMap() << doubled << QString() << doubled;
        QTest::newRow("lines, B remarks") << true << QVariantMap{{u"Desc"_s, u"B"_s}} << with(doubled, {{u"Desc"_s, u"B"_s}}) << QString()
                                          << doubled;
        QTest::newRow("lines, B reprices Bad")
            << true << QVariantMap{{u"Price"_s, 25.0}, {u"SubTotal"_s, 25.0}}
            << QVariantMap{{u"Aantal"_s, 1.0}, {u"Price"_s, 25.0}, {u"SubTotal"_s, 25.0}}
            << u"Op een andere werkpost werd de lijn \"Bad\" van 01/12/2026 intussen gewijzigd; ze werd hier daarom niet bewaard. "
               u"Deze velden werden daar anders ingevuld:\n- SubTotaal: nu \"25,00\"\n- Prijs: nu \"25,00\""_s
            << doubled;
        QTest::newRow("voucher payment, alone") << false << QVariantMap() << byVoucher << QString() << byVoucher;
        QTest::newRow("voucher payment, B remarks")
            << false << QVariantMap{{u"Desc"_s, u"B"_s}} << with(byVoucher, {{u"Desc"_s, u"B"_s}}) << QString() << byVoucher;
        QTest::newRow("voucher payment, B makes the amount 45")
            << false << QVariantMap{{u"Payment"_s, 45.0}} << with(cashAsRead, {{u"Payment"_s, 45.0}})
            << u"Op een andere werkpost werd de betaling van 40,00 (CASH) op 01/12/2026 intussen gewijzigd; ze werd hier daarom niet "
               u"bewaard. Deze velden werden daar anders ingevuld:\n- Betaling: nu \"45,00\""_s
            << byVoucher;
        QTest::newRow("voucher payment, B lowers the voucher to 45")
            << false << QVariantMap{{u"CBValue"_s, 45.0}} << with(cashAsRead, {{u"Payment"_s, 40.0}})
            << u"De betaling van 40,00 (CASH) op 01/12/2026 werd niet bewaard: een betaling met cadeaubon 9 is voor de waarde van de "
               u"bon (45,00), niet voor 50,00."_s
            << QVariantMap();
    }
    void billRowIsOneValue()
    {
        QFETCH(bool, lines);
        QFETCH(QVariantMap, deskB);
        QFETCH(QVariantMap, first);
        QFETCH(QString, told);
        QFETCH(QVariantMap, second);
        const qint64 id = bill(1);
        const QString table = lines ? u"tblInvoiceList"_s : u"tblInvoicePayments"_s;
        const QDateTime day(QDate(2026, 12, 1), QTime(0, 0));
        const qint64 row = lines ? db().Insert(table, {{u"InvoiceID"_s, id}, {u"ItemID"_s, 0}, {u"Name1"_s, u"Bad"_s}, {u"Date"_s, day},
                                                       {u"Aantal"_s, 1.0}, {u"Price"_s, 20.0}, {u"SubTotal"_s, 20.0}, {u"BTW"_s, 21.0}})
                                 : db().Insert(table, {{u"InvoiceID"_s, id}, {u"Type"_s, u"CASH"_s}, {u"Date"_s, day}, {u"Payment"_s, 40.0}});
        if (!lines)
            line(id, 100, 21);
        const qint64 bon = db().Insert(u"tblCadeaubons"_s, {{u"CBNbr"_s, 9}, {u"CBName"_s, u"Jan"_s}, {u"CBValue"_s, 50.0},
                                                            {u"CBIssueDate"_s, QDate(2026, 12, 1)}, {u"CBDueDate"_s, QDate(2027, 1, 1)}});
        frmInvoice w;
        w.Init(id);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int page = lines ? 1 : 2;
        clickTab(w, page);
        frmInvoice::Hook().runRowDialog = [&](QDialog&) {
            // Desk B commits while A's dialog is open.
            {
                auto other = env->OpenAnother();
                Params p;
                for (auto it = deskB.constBegin(); it != deskB.constEnd(); ++it)
                    if (it.key() != u"CBValue"_s)
                        p.append({it.key(), it.value()});
                if (!p.isEmpty())
                    other->Update(table, u"ID"_s, row, p);
                if (deskB.contains(u"CBValue"_s))
                    other->Update(u"tblCadeaubons"_s, u"CBID"_s, bon, {{u"CBValue"_s, deskB.value(u"CBValue"_s)}});
            }
            DialogResult out = DialogResult::Outcome(DialogState::New);
            if (lines) {
                out.Set(DialogKey::Item, u"Bad"_s);
                out.Set(DialogKey::ItemID, 0);
                out.Set(DialogKey::DateFrom, day);
                out.Set(DialogKey::Price, 20.0);
                out.Set(DialogKey::Aantal, 2);
                out.Set(DialogKey::SubTotal, 40.0);
                out.Set(DialogKey::BTW, 21.0);
            } else {
                out.Set(DialogKey::Type, u"CADEAUBON 000009"_s);
                out.Set(DialogKey::Date, day);
                out.Set(DialogKey::Total, 50.0);
                out.Set(DialogKey::BonID, bon);
            }
            gDialogResult = out;
        };
        env->ClearMessages();
        CHFGrid& g = lines ? *w.gr_Hire : *w.gr_Pay;
        g.Grid().SetRow(1);
        w.BtnEdit_Click(page - 1);  // a row the dialog confirmed is stored at once
        const auto check = [&](const QVariantMap& expected) {
            Recordset now = db().Open(u"SELECT * FROM "_s + table + u" WHERE ID = :pID"_s, {{u":pID"_s, row}});
            QVERIFY(!now.IsEOF());
            for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
                if (it.key() == u"CBUsed"_s)
                    QCOMPARE(count(u"SELECT CBUsed FROM tblCadeaubons WHERE CBID = :pID"_s, {{u":pID"_s, bon}}), it.value().toLongLong());
                else if (it.key() == u"BonID"_s)
                    QCOMPARE(now.Long(it.key()), it.value() == u"bon"_s ? bon : it.value().toLongLong());
                else
                    QVERIFY2(modMath::NzString(now.Value(it.key())) == modMath::NzString(it.value())
                                 || std::abs(now.Dbl(it.key()) - it.value().toDouble()) < 0.005,
                             qPrintable(it.key() + u": "_s + now.Text(it.key())));
            }
            // Whatever happened, the stored row agrees with itself.
            if (lines)
                QVERIFY(std::abs(now.Dbl(u"Aantal"_s) * now.Dbl(u"Price"_s) - now.Dbl(u"SubTotal"_s)) < 0.005);
            else if (const qint64 b = now.Long(u"BonID"_s); b != 0)
                QVERIFY(std::abs(now.Dbl(u"Payment"_s)
                                 - db().Scalar(u"SELECT CBValue FROM tblCadeaubons WHERE CBID = :pID"_s, {{u":pID"_s, b}}).toDouble())
                        < 0.005);
        };
        check(first);
        const QStringList messages = env->Messages().filter(u"bewaard"_s);
        if (told.isEmpty()) {
            QVERIFY2(messages.isEmpty(), qPrintable(env->Messages().join(u'|')));
            return;
        }
        QVERIFY2(messages.size() == 1 && messages.first().contains(told), qPrintable(env->Messages().join(u'|')));
        // A's typing stays in the grid; leaving the page stores it.
        QCOMPARE(g.Grid().TextMatrix(1, g.ColIndex(lines ? u"Aantal"_s : u"Type"_s)), lines ? u"2"_s : u"CADEAUBON 000009"_s);
        QCOMPARE(g.Grid().TextMatrix(1, g.ColIndex(lines ? u"SubTotal"_s : u"Payment"_s)), lines ? u"40,00"_s : u"50,00"_s);
        if (second.isEmpty())
            return;
        env->ClearMessages();
        clickTab(w, 3);
        QVERIFY2(env->Messages().filter(u"werkpost"_s).isEmpty(), qPrintable(env->Messages().join(u'|')));
        check(second);
    }

    // Typing held back because another desk changed the same field stays where it was typed:
    // the grid keeps it and stays on its page, the window stays open; the next save (the tab
    // left, or closed again) writes it, since it is then typed over what the message showed.
    void heldTypingIsSavedAgain_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<bool>("close");
        QTest::newRow("line, tab left") << u"lines"_s << false;
        QTest::newRow("payment, closed") << u"payments"_s << true;
    }
    void heldTypingIsSavedAgain()
    {
        QFETCH(QString, grid);
        QFETCH(bool, close);
        const bool lines = grid == u"lines"_s;
        const qint64 id = bill(1);
        line(id, 10, 21);
        payment(id, 10);
        const QString table = lines ? u"tblInvoiceList"_s : u"tblInvoicePayments"_s;
        const auto remark = [&] { return db().Scalar(u"SELECT [Desc] FROM "_s + table + u" WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}}).toString(); };
        frmInvoice w;
        w.Init(id);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int page = lines ? 1 : 2;
        clickTab(w, page);
        CHFGrid& g = lines ? *w.gr_Hire : *w.gr_Pay;
        typeInCell(g, 1, u"Desc"_s, u"Van A"_s);
        env->OpenAnother()->Execute(u"UPDATE "_s + table + u" SET [Desc] = 'Van B' WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}});
        env->ClearMessages();
        const auto leave = [&] {
            if (close)
                QTest::mouseClick(w.cmdDoFinish, Qt::LeftButton);
            else
                clickTab(w, 3);
        };
        leave();
        QCOMPARE(remark(), u"Van B"_s);
        QCOMPARE(env->Messages().size(), 1);
        QVERIFY(env->Messages().first().contains(u"Uw invoer staat nog in het rooster."_s));
        QCOMPARE(g.Grid().TextMatrix(1, g.ColIndex(u"Desc"_s)), u"Van A"_s);
        QTRY_COMPARE(w.SelectedTabKey(), lines ? u"picHire"_s : u"picPay"_s);
        QCOMPARE(w.pages->currentIndex(), page);
        QVERIFY(w.isVisible());
        env->ClearMessages();
        leave();
        QCOMPARE(remark(), u"Van A"_s);
        QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'|')));
        if (close)
            QVERIFY(!w.isVisible());
        else
            QCOMPARE(w.SelectedTabKey(), u"picSum"_s);
    }

    // A line stored with a fraction of a cent shows to the cent; typing a remark on it leaves
    // its stored amount as it is (only the cell typed in is written).
    void untouchedAmountKeepsItsFraction()
    {
        const qint64 id = bill(1);
        line(id, 1.005, 21);
        frmInvoice w;
        w.Init(id);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        clickTab(w, 1);
        CHFGrid& g = *w.gr_Hire;
        QCOMPARE(g.Grid().TextMatrix(1, g.ColIndex(u"SubTotal"_s)), u"1,01"_s);
        typeInCell(g, 1, u"Desc"_s, u"Verzorging"_s);
        clickTab(w, 3);
        const auto stored = [&](const QString& field) {
            return db().Scalar(u"SELECT "_s + field + u" FROM tblInvoiceList WHERE InvoiceID = :pID"_s, {{u":pID"_s, id}});
        };
        QCOMPARE(stored(u"[Desc]"_s).toString(), u"Verzorging"_s);
        QCOMPARE(stored(u"SubTotal"_s).toDouble(), 1.005);
    }

    // The bill's own fields from two desks: the remark and the language written at the close,
    // the address when one is chosen. Each is written only when this desk changed it, and not
    // over another desk's change to the same field: that desk's value stays and this desk is told
    // (the window stays open once with the remark typed; closing again stores it).
    void billFieldsFromTwoDesks_data()
    {
        QTest::addColumn<QString>("deskA");
        QTest::addColumn<QString>("deskB");
        QTest::addColumn<QString>("stored");  // Desc, lang, address name
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("again");  // stored after a second close ("" when the first closed)
        QTest::addColumn<QString>("language");  // stored when the window opens
        QTest::newRow("alone") << u"remark, language"_s << u"none"_s << u"Van A|EN|KLANT"_s << QString() << QString() << u"NL"_s;
        // A bill without a language shows the default one and stores it, as it always did.
        QTest::newRow("alone, no language") << u"remark"_s << u"none"_s << u"Van A|NL|KLANT"_s << QString() << QString() << QString();
        QTest::newRow("A remark, B language") << u"remark"_s << u"language"_s << u"Van A|FR|KLANT"_s << QString() << QString() << u"NL"_s;
        QTest::newRow("A remark, B language, no language")
            << u"remark"_s << u"language"_s << u"Van A|FR|KLANT"_s << QString() << QString() << QString();
        QTest::newRow("A language, B remark") << u"language"_s << u"remark"_s << u"Van B|EN|KLANT"_s << QString() << QString() << u"NL"_s;
        QTest::newRow("both remark") << u"remark"_s << u"remark"_s << u"Van B|NL|KLANT"_s << u"- Opmerking: nu \"Van B\""_s << u"Van A|NL|KLANT"_s
                                     << u"NL"_s;
        QTest::newRow("both language") << u"language"_s << u"language"_s << u"|FR|KLANT"_s << u"- Taal: nu \"FR\""_s << u"|EN|KLANT"_s << u"NL"_s;
        QTest::newRow("both address") << u"address"_s << u"address"_s << u"|NL|FIRMA B"_s
                                      << u"Op een andere werkpost werd intussen een ander facturatieadres voor deze rekening gekozen: nu \"FIRMA B\"."_s
                                      << QString() << u"NL"_s;
    }
    void billFieldsFromTwoDesks()
    {
        QFETCH(QString, deskA);
        QFETCH(QString, deskB);
        QFETCH(QString, stored);
        QFETCH(QString, told);
        QFETCH(QString, again);
        QFETCH(QString, language);
        db().Execute(u"DELETE FROM tblLanguage"_s);
        db().Execute(u"INSERT INTO tblLanguage (Code, Name) VALUES ('EN', 'Engels'), ('FR', 'Frans'), ('NL', 'Nederlands')"_s);
        MParams::SetParam(u"DEFAULT_CUSTOMER_LANGUAGE"_s, u"NL"_s);
        const qint64 id = bill(1);
        db().Execute(u"UPDATE tblInvoices SET lang = :pL WHERE InvoiceID = :pID"_s,
                     {{u":pL"_s, language.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(language)}, {u":pID"_s, id}});
        const qint64 firmA = address(u"FIRMA A"_s);
        const qint64 firmB = address(u"FIRMA B"_s);
        const auto storedNow = [&] {
            Recordset rs = db().Open(u"SELECT tblInvoices.[Desc] AS D, tblInvoices.lang, tblFacturatie.Naam FROM tblInvoices LEFT JOIN tblFacturatie "
                                     u"ON tblInvoices.IFactID = tblFacturatie.FactID WHERE InvoiceID = :pID"_s,
                                     {{u":pID"_s, id}});
            return u"%1|%2|%3"_s.arg(rs.Text(u"D"_s), rs.Text(u"lang"_s), rs.Text(u"Naam"_s));
        };
        frmInvoice::Hook().chooseAddress = [&](qint64) { return std::optional<qint64>(firmA); };
        frmInvoice w;
        w.Init(id);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        env->ClearMessages();
        auto other = env->OpenAnother();
        const Params key{{u":pID"_s, id}};
        if (deskB == u"remark"_s)
            other->Execute(u"UPDATE tblInvoices SET [Desc] = 'Van B' WHERE InvoiceID = :pID"_s, key);
        else if (deskB == u"language"_s)
            other->Execute(u"UPDATE tblInvoices SET lang = 'FR' WHERE InvoiceID = :pID"_s, key);
        else if (deskB == u"address"_s)
            other->Execute(u"UPDATE tblInvoices SET IFactID = :pF WHERE InvoiceID = :pID"_s, {{u":pF"_s, firmB}, {u":pID"_s, id}});
        if (deskA.contains(u"language"_s)) {
            w.DBCombo1->setFocus();
            QTest::keyClick(w.DBCombo1, Qt::Key_Home);  // Engels, above Frans and Nederlands
            QCOMPARE(w.DBCombo1->currentData().toString(), u"EN"_s);
        }
        if (deskA == u"address"_s)
            QTest::mouseClick(w.BrowseFact, Qt::LeftButton);
        if (deskA.contains(u"remark"_s)) {
            clickTab(w, 3);
            w.txtSumRem->setFocus();
            QTest::keyClicks(w.txtSumRem, u"Van A"_s);
        }
        QTest::mouseClick(w.cmdDoFinish, Qt::LeftButton);
        QCOMPARE(storedNow(), stored);
        const QStringList messages = env->Messages().filter(u"werkpost"_s);
        if (told.isEmpty())
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'|')));
        else
            QVERIFY2(messages.size() == 1 && messages.first().contains(told), qPrintable(env->Messages().join(u'|')));
        QCOMPARE(w.isVisible(), !again.isEmpty());
        if (again.isEmpty())
            return;
        QCOMPARE(w.SelectedTabKey(), u"picSum"_s);
        QTest::mouseClick(w.cmdDoFinish, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(storedNow(), again);
    }

    // The list's cells as shown: an address without a VAT number leaves its cell empty (it is a
    // text, not a rate), and a bill without lines or payments shows its amounts as "0,00".
    void listCells()
    {
        const qint64 empty = bill(1, {}, u"ZONDER"_s);
        const qint64 full = bill(2, {}, u"MET"_s);
        db().Execute(u"UPDATE tblFacturatie SET BTW = '0123456789' WHERE Naam = 'MET'"_s);
        line(full, 21.5, 21);
        frmInvoiceList w;
        w.show();
        const auto shown = [&w](qint64 id, const QString& field) {
            const int row = w.List().RowOf(id);
            const int col = w.List().ColumnIndex(field);
            return w.Model()->index(row, col).data().toString();
        };
        QCOMPARE(shown(empty, u"Naam"_s), u"ZONDER"_s);
        QCOMPARE(shown(empty, u"BTW"_s), QString());
        for (const QString& amount : {u"Totaal"_s, u"Payment"_s, u"Saldo"_s})
            QCOMPARE(shown(empty, amount), u"0,00"_s);
        QCOMPARE(shown(full, u"BTW"_s), u"0123456789"_s);
        QCOMPARE(shown(full, u"Totaal"_s), u"21,50"_s);
        QCOMPARE(shown(full, u"Payment"_s), u"0,00"_s);
        QCOMPARE(shown(full, u"Saldo"_s), u"21,50"_s);
    }

    // Every row of the list, on every page and past the first chunk of keys, shows the amounts
    // the bill window reckons for its bill (half cents, binary noise, no lines or no payments,
    // payments above the total); the order on an amount and a name filter hold as well.
    void listAmountsAsTheBill()
    {
        constexpr int kBills = KeyedList::kKeyChunk + 20;
        const double amounts[] = {1.005, -1.005, 80.645, 2.675, 1.115, 0.005, 0.0049, 12.35 * 0.9, 0.1, 0.2, 21.0};
        QList<qint64> ids;
        {
            TransGuard t(db(), true);
            const qint64 a = address(u"EERSTE"_s), b = address(u"TWEEDE"_s);
            for (int i = 0; i < kBills; ++i) {
                const qint64 id = db().Insert(u"tblInvoices"_s, {{u"InvoiceNbr"_s, i + 1}, {u"IFactID"_s, i % 5 == 4 ? QVariant() : QVariant(i % 2 ? a : b)},
                                                                 {u"IDate"_s, QDateTime(QDate(2026, 12, 1), QTime(0, 0))}});
                ids << id;
                for (int l = 0; l < i % 4; ++l)
                    line(id, amounts[(i + l) % std::size(amounts)] * (l + 1), 21);
                for (int p = 0; p < i % 3; ++p)
                    payment(id, amounts[(i * 3 + p) % std::size(amounts)] + (i % 7 == 0 ? 100 : 0));
            }
            t.Commit();
        }
        frmInvoiceList w;
        w.show();
        QCOMPARE(w.List().Count(), kBills);
        struct Shown {
            qint64 id;
            qint64 saldo;
        };
        QList<Shown> rows;
        for (int r = 0; r < w.List().Count(); ++r) {
            const qint64 id = w.List().Key(r);
            const Bills::Totals t = Bills::Summary(db(), id);
            const auto cents = [&](const char* field) { return Vat::Cents(w.List().Value(r, QString::fromLatin1(field)).toDouble()); };
            QCOMPARE(cents("Totaal"), Vat::Cents(t.total));
            QCOMPARE(cents("Payment"), Vat::Cents(t.paid));
            QCOMPARE(cents("Saldo"), Vat::Cents(t.saldo));
            rows.append({id, Vat::Cents(t.saldo)});
        }
        std::stable_sort(rows.begin(), rows.end(), [](const Shown& x, const Shown& y) { return x.saldo != y.saldo ? x.saldo > y.saldo : x.id < y.id; });
        w.List().SetSort(w.List().ColumnIndex(u"Saldo"_s), true);
        w.List().Refresh();
        for (int r = 0; r < kBills; r += 37)
            QCOMPARE(w.List().Key(r), rows[r].id);
        w.txtZoek[0]->setText(u"twee"_s);
        QTest::keyClick(w.txtZoek[0], Qt::Key_Return);
        int tweede = 0;
        for (int i = 0; i < kBills; ++i)
            tweede += i % 5 != 4 && i % 2 == 0;
        QCOMPARE(w.List().Count(), tweede);
    }

    void nrFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<qint64>>("numbers");
        QTest::addColumn<bool>("message");
        QTest::newRow("F12: invoice 12") << "F12" << QList<qint64>{3} << false;
        QTest::newRow("N12: bill 12") << "n12" << QList<qint64>{12} << false;
        QTest::newRow("12: either") << " 12 " << QList<qint64>{3, 12} << false;
        QTest::newRow("letters") << "x" << QList<qint64>{3, 7, 12} << true;
        QTest::newRow("F and letters") << "F1'2" << QList<qint64>{3, 7, 12} << true;
    }
    void nrFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QList<qint64>, numbers);
        QFETCH(bool, message);
        bill(12, 5);
        bill(3, 12);
        bill(7);
        frmInvoiceList w;
        w.show();
        env->ClearMessages();
        w.txtZoek[3]->setText(typed);
        QTest::keyClick(w.txtZoek[3], Qt::Key_Return);
        QCOMPARE(!env->Messages().isEmpty(), message);
        QList<qint64> shown;
        for (int r = 0; r < w.List().Count(); ++r)
            shown << w.List().Value(r, u"InvoiceNbr"_s).toLongLong();
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, numbers);
    }

    // Moving two of three extras makes one KASSA bill with two lines of the extras' amounts and
    // leaves the third; the second move reuses KASSA. A failure leaves everything as it was.
    void moveExtras()
    {
        const FixtureHotel h = FixtureHotel::Build(db());
        const qint64 third = db().Insert(u"tblHires"_s, {{u"ResID"_s, h.resOption}, {u"ItemID"_s, h.itemBrush}, {u"HireType"_s, u"H"_s},
                                                        {u"Name1"_s, u"Kammen"_s}, {u"TimeTotal"_s, 1.0}, {u"Price"_s, 4.0}, {u"SubTotal"_s, 4.0},
                                                        {u"BTW"_s, 21.0}});
        const qint64 nextBill = nextOf(modData::kPoolBill);
        failOn(u"tblInvoiceList"_s, u"INSERT"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, Bills::MoveExtras(db(), h.resOption, {h.hireOption, h.hireDaily}, u"NL"_s, Clock::Today()));
        stopFailing(u"tblInvoiceList"_s);
        QCOMPARE(nextOf(modData::kPoolBill), nextBill);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoices"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblHires WHERE ResID = :pR"_s, {{u":pR"_s, h.resOption}}), 3);

        frmMoveExtra w;
        w.Init(h.resOption, u"NL"_s);
        qint64 opened = 0;
        frmMoveExtra::AfterMove() = [&](qint64, qint64 invoiceId) { opened = invoiceId; };
        QVERIFY(w.FillList());
        QCOMPARE(w.List1->count(), 3);
        env->ClearMessages();
        w.cmdOK_Click();
        QCOMPARE(env->Messages(), QStringList{u"Gelieve een rij te selecteren, en probeer opnieuw !"_s});
        for (int i = 0; i < w.List1->count(); ++i)
            if (w.List1->item(i)->data(Qt::UserRole).toLongLong() != third)
                w.List1->item(i)->setCheckState(Qt::Checked);
        const auto ticked = [&w] {
            QList<qint64> ids;
            for (int i = 0; i < w.List1->count(); ++i)
                if (w.List1->item(i)->checkState() == Qt::Checked)
                    ids << w.List1->item(i)->data(Qt::UserRole).toLongLong();
            return ids;
        };
        const QList<qint64> chosen = ticked();
        // A move that fails keeps the list and its ticks for another try.
        failOn(u"tblInvoiceList"_s, u"INSERT"_s);
        env->ClearMessages();
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        stopFailing(u"tblInvoiceList"_s);
        QCOMPARE(env->Messages().size(), 1);
        QCOMPARE(opened, qint64(0));
        QCOMPARE(w.List1->count(), 3);
        QCOMPARE(ticked(), chosen);
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        frmMoveExtra::AfterMove() = nullptr;
        QVERIFY(opened != 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoiceList WHERE InvoiceID = :pID"_s, {{u":pID"_s, opened}}), 2);
        QCOMPARE(db().Scalar(u"SELECT SUM(SubTotal) FROM tblInvoiceList WHERE InvoiceID = :pID"_s, {{u":pID"_s, opened}}).toDouble(), 24.5);
        QCOMPARE(db().Scalar(u"SELECT Aantal FROM tblInvoiceList WHERE InvoiceID = :pID AND RH = 'H' AND Name1 = 'Medicatie'"_s,
                             {{u":pID"_s, opened}})
                     .toDouble(),
                 4.0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblHires WHERE ResID = :pR"_s, {{u":pR"_s, h.resOption}}), 1);
        const Bills::Bill b = Bills::Read(db(), opened);
        QCOMPARE(b.naam, u"KASSA"_s);
        QCOMPARE(b.invoiceNbr, nextBill);
        QCOMPARE(db().Scalar(u"SELECT IOldResID FROM tblInvoices WHERE InvoiceID = :pID"_s, {{u":pID"_s, opened}}).toLongLong(), h.resOption);
        const qint64 again = Bills::MoveExtras(db(), h.resOption, {third}, u"NL"_s, Clock::Today());
        QCOMPARE(Bills::Read(db(), again).factId, b.factId);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblFacturatie WHERE Naam = 'KASSA'"_s), 1);

        // Nothing left to move: the message, and the window closes.
        frmMoveExtra none;
        none.Init(h.resOption, u"NL"_s);
        env->ClearMessages();
        QVERIFY(!none.FillList());
        QCOMPARE(env->Messages(), QStringList{u"Er zijn Géén Extra's te verplaatsen!"_s});
    }

    // The window listed the extras; before "Doorvoeren" another desk moved, repriced or deleted
    // the ticked one. Nothing moves: that desk's change stays, no bill is made, the user is told
    // and the list shows the extras as stored now. Alone, the move goes as before.
    void moveExtrasAfterAnotherDesk_data()
    {
        QTest::addColumn<QString>("deskB");
        QTest::addColumn<QString>("told");
        QTest::newRow("alone") << QString() << QString();
        QTest::newRow("moved to another reservation there") << u"UPDATE tblHires SET ResID = :pOther WHERE ID = :pID"_s
                                                            << u"hoort nu bij een andere reservatie"_s;
        QTest::newRow("repriced there") << u"UPDATE tblHires SET Price = 14, SubTotal = 14 WHERE ID = :pID AND ResID <> :pOther"_s
                                        << u"werd gewijzigd: Prijs: nu \"14,00\""_s;
        QTest::newRow("deleted there") << u"DELETE FROM tblHires WHERE ID = :pID AND ResID <> :pOther"_s << u"werd gewist"_s;
    }
    void moveExtrasAfterAnotherDesk()
    {
        QFETCH(QString, deskB);
        QFETCH(QString, told);
        const FixtureHotel h = FixtureHotel::Build(db());
        frmMoveExtra w;
        w.Init(h.resOption, u"NL"_s);
        qint64 opened = 0;
        frmMoveExtra::AfterMove() = [&](qint64, qint64 invoiceId) { opened = invoiceId; };
        QVERIFY(w.FillList());
        for (int i = 0; i < w.List1->count(); ++i)
            if (w.List1->item(i)->data(Qt::UserRole).toLongLong() == h.hireOption)
                w.List1->item(i)->setCheckState(Qt::Checked);
        if (!deskB.isEmpty())
            env->OpenAnother()->Execute(deskB, {{u":pID"_s, h.hireOption}, {u":pOther"_s, h.resConfirmed}});
        const QString afterB = RowMerge::ShowValue(db().Scalar(u"SELECT Price FROM tblHires WHERE ID = :pID"_s, {{u":pID"_s, h.hireOption}}));
        env->ClearMessages();
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        frmMoveExtra::AfterMove() = nullptr;
        const int listed = count(u"SELECT COUNT(*) FROM tblHires WHERE ResID = :pR AND HireType IN ('H', 'T')"_s, {{u":pR"_s, h.resOption}});
        if (told.isEmpty()) {
            QVERIFY(opened != 0);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoiceList WHERE InvoiceID = :pID"_s, {{u":pID"_s, opened}}), 1);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblHires WHERE ID = :pID"_s, {{u":pID"_s, h.hireOption}}), 0);
            return;
        }
        QCOMPARE(opened, qint64(0));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblInvoices"_s), 0);
        QVERIFY2(env->Messages().join(u"\n"_s).contains(told), qPrintable(env->Messages().join(u"\n"_s)));
        QVERIFY(env->Messages().join(u"\n"_s).contains(u"Er werd niets verplaatst."_s));
        // That desk's change stays, and the list shows what is stored now.
        QCOMPARE(RowMerge::ShowValue(db().Scalar(u"SELECT Price FROM tblHires WHERE ID = :pID"_s, {{u":pID"_s, h.hireOption}})), afterB);
        if (deskB.startsWith(u"UPDATE tblHires SET ResID"_s))
            QCOMPARE(db().Scalar(u"SELECT ResID FROM tblHires WHERE ID = :pID"_s, {{u":pID"_s, h.hireOption}}).toLongLong(), h.resConfirmed);
        QCOMPARE(w.List1->count(), listed);
    }
};

QTEST_MAIN(BillsTest)
#include "Bills_test.moc"
