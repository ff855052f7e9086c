/*
 * Tests that print document fixtures through modPrint onto two fake printers and check what comes
 * out. The "Kantoor" printer yields PDF pages, which are read back as text and matched line by
 * line against regular expressions. The "Opname" printer records every text, line and picture with
 * its page and rectangle in twips, so positions can be checked. Each test builds a
 * DocumentFixture, picks the device by saving the invoice printer's DeviceName, publishes the
 * fixture and prints it. init gives each test a fresh database, capture and company data. cleanup
 * removes the saved printer settings and globals so nothing carries over. A few tests drive
 * DocumentRun directly on a CPrinter with a RecordingSurface.
 */
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/settings/ParamCatalog.h"
#include "core/db/Database.h"
#include "core/print/CPrinter.h"
#include "core/print/clsPrinterProps.h"
#include "core/print/modPrint.h"
#include "core/settings/GlobalCompany.h"
#include "core/settings/MParams.h"
#include "core/ui/frmParams.h"
#include "core/util/modMath.h"
#include "core/print/RecordingSurface.h"
#include "documents/DocumentLayout.h"
#include "documents/DocumentRun.h"
#include "documents/modPrintDocument.h"
#include "tests/support/DocumentFixture.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/TestDb.h"

#include "core/app/MessageService.h"

#include <QDir>
#include <QLineEdit>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// The PDF's pages with no-break spaces as blanks, each line's runs of blanks made one.
QStringList readable(const QStringList& pages)
{
    QStringList out;
    // The page is taken by value, so the replacements below change only the copy and never the
    // caller's list.
    for (QString page : pages) {
        page.replace(QChar(0x00A0), u' ');
        QStringList lines;
        // simplified() trims each line and collapses its inner blank runs, so "Te betalen    €
        // 106,50 " becomes "Te betalen € 106,50" and patterns anchored with ^ and $ match.
        for (const QString& line : page.split(u'\n'))
            lines << line.simplified();
        out << lines.join(u'\n');
    }
    return out;
}

bool hasLine(const QString& page, const QString& pattern)
{
    // Each call compiles the pattern anew. An invalid pattern matches nothing, so a check with
    // QVERIFY fails and a check with !hasLine passes.
    const QRegularExpression re(pattern);
    // Matching line by line makes ^ and $ stand for the start and end of a single line rather than
    // of the whole page.
    for (const QString& line : page.split(u'\n'))
        if (re.match(line).hasMatch())
            return true;
    return false;
}

// The recorded texts line by line (texts on one height joined by the separator), top down.
QStringList recordedLines(const RecordingSurface& rec, const QString& separator)
{
    // The key packs page and rounded top so QMap's ordering sorts texts by page first, then top
    // down. For example, page 2 at top 3969 gives 203969. This holds while every top stays below
    // 100000 twips. Texts with the same key are joined in the order they were recorded.
    QMap<int, QStringList> lines;
    for (const auto& op : rec.Texts())
        lines[op.page * 100000 + qRound(op.rect.top())] << op.text;
    QStringList printed;
    for (const QStringList& l : std::as_const(lines))
        printed << l.join(separator);
    return printed;
}

// The euro sign and amount are joined by a no-break space, as texts appear on the recording
// surface; compare readable(), which turns that space into a blank for PDF pages.
QString money(const QString& amount) { return u"€\u00A0"_s + amount; }
}

// Each test slot gets a fresh TestEnv and PrintCapture from init(), and both are dropped in
// cleanup(). Every print goes through one of the two fake devices chosen by the helpers below.
class PrintDocumentTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Owns the fake printers and what they captured. cleanup() resets it before env.
    std::unique_ptr<PrintCapture> capture;

    // Prints the document to the PDF printer and answers its pages, readable.
    QStringList printPdf(DocumentFixture& f)
    {
        // The device is saved before Publish and PrintDocument, so this run's invoice printer is
        // the PDF device "Kantoor".
        modPrint::SaveSetting(u"PrinterInvoice"_s, u"DeviceName"_s, u"Kantoor"_s);
        f.Publish();
        modPrint::PrintDocument(f.job);
        // Answers an empty list when no PDF was written; cancelledPdfPrintsNothing relies on this.
        return readable(capture->PdfPages());
    }
    // Prints the document on the recording printer.
    RecordingSurface* record(DocumentFixture& f)
    {
        // Selects the recording device "Opname". The recording it answers can be null when nothing
        // was printed, which is why several callers check it with QVERIFY.
        modPrint::SaveSetting(u"PrinterInvoice"_s, u"DeviceName"_s, u"Opname"_s);
        f.Publish();
        modPrint::PrintDocument(f.job);
        return capture->Recording();
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        // A new TestEnv for each test, so inserted layout rows, parameters and fixture data of one
        // test are never seen by the next.
        env = std::make_unique<TestEnv>();
        // Both devices are A4 at 600 with the same metrics. Only "Opname" has trays, and "Lade 1"
        // and "Lade 2" map to bins 1 and 2, which traysAndDuplex reads back as paperBin.
        capture = std::make_unique<PrintCapture>(
            QList<PrintCapture::FakePrinter>{
                PrintCapture::FakePrinter(u"Kantoor"_s, DeviceMetrics::A4(600, false, 4.2), false, {}, true),
                PrintCapture::FakePrinter(u"Opname"_s, DeviceMetrics::A4(600, false, 4.2), true, {{u"Lade 1"_s, 1}, {u"Lade 2"_s, 2}}),
            },
            u"Kantoor"_s);
        // Fixed company data that the expected patterns quote, such as "Bank: BE12 3456 7890 1234"
        // and "BTW: BE 0999.888.777"; the fax is left empty.
        gCompanyName = u"Dierenhotel De Blauwe Kat"_s;
        gCompanyAddress1 = u"Dorpsstraat 10"_s;
        gCompanyAddress2 = u"9800 Deinze"_s;
        gCompanyTel = u"tel. 09 123 45 67"_s;
        gCompanyFax.clear();
        gCompanyEmail = u"info@blauwekat.be"_s;
        gCompanyWebsite = u"www.blauwekat.be"_s;
        gCompanyNumber = u"BE 0999.888.777"_s;
        gCompanyBankAccount = u"BE12 3456 7890 1234"_s;
        // Off by default, so PrintDocument prints the full document; the slip tests switch it on
        // through the SLIP_PRINTER parameter.
        gSlipPrinter = false;
    }
    void cleanup()
    {
        // Trays, duplex and device are removed for both the invoice and the slip printer, since
        // traysAndDuplex and the slip tests set them and the next test must start without them.
        for (const QString& key : {u"lade"_s, u"lade1"_s, u"Duplex"_s, u"DeviceName"_s}) {
            modPrint::DeleteSetting(u"PrinterInvoice"_s, key);
            modPrint::DeleteSetting(u"PrinterSlip"_s, key);
        }
        // Totals and the slip flag are globals, so they are reset here and not just by dropping
        // env.
        gTotals.reset();
        gSlipPrinter = false;
        // The capture goes before the environment it was created in.
        capture.reset();
        env.reset();
    }

    // Every kind of document, to PDF: what its header, body and totals show.
    void kindsToPdf_data()
    {
        // invoice and bill set the job's flags. hireTotal, toPay and proof go into the fixture's
        // fields. Every shown pattern must match some line of the single page, and no absent
        // pattern may match any.
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<bool>("bill");
        QTest::addColumn<QString>("hireTotal");
        QTest::addColumn<QString>("toPay");
        QTest::addColumn<QString>("proof");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        // Shared by the rows whose ToPay is 106,50: with 50,00 paid, the balance is 106,50 − 50,00
        // = 56,50.
        const QStringList totals{u"Te betalen .*€ 106,50$"_s, u"Betaald .*€ 50,00$"_s, u"Saldo .*€ 56,50$"_s};
        // Neither invoice nor bill, with proof "0": a customer address and the reservation's
        // sections, but no invoice number, invoice address or VAT box.
        QTest::newRow("reservation document")
            << false << false << u"22,50"_s << u"106,50"_s << u"0"_s
            << (QStringList{u"^Klantenadres :$"_s, u"^Jan Janssens$"_s, u"Reservatie : R000123 \\(Telefoon\\)"_s, u"-- Kooien --"_s,
                            u"Hondenkooi .*17/12/2026 3 20,00 60,00"_s, u"Borstelen .*15/12/26 1 12,50 12,50"_s,
                            u"-- Andere rekeningen --"_s, u"-- Betalingen --"_s, u"CONTANT voorschot 12/12/26 € 50,00"_s,
                            u"Totaal kooien .*€ 84,00"_s, u"Totaal andere rekeningen .*€ 22,50"_s, u"Bank: BE12 3456 7890 1234"_s}
                << totals)
            << QStringList{u"Factuur :"_s, u"Facturatieadres"_s, u"Basis BTW"_s, u"^België$"_s};
        // An invoice shows the invoice address, the customer's VAT number, the invoice number
        // beside the reservation, the VAT letter after each amount and the company's VAT line.
        QTest::newRow("invoice")
            << true << false << u"22,50"_s << u"106,50"_s << u"0"_s
            << (QStringList{u"^Facturatieadres :$"_s, u"^Janssens BV$"_s, u"^t.a.v. Jan$"_s, u"BTW-nr klant : BE0123456789 .*Datum : 17/12/2026"_s,
                            u"Reservatie : R000123 \\(Telefoon\\) .*Factuur : 00040000"_s, u"Basis BTW"_s, u"Hondenkooi .*60,00 A"_s,
                            u"Garage .*24,00 B"_s, u"Dierenhotel De Blauwe Kat"_s, u"BTW: BE 0999.888.777"_s}
                << totals)
            << QStringList{u"Creditnota"_s, u"Klantenadres"_s};
        // The title follows what the document asks, whatever its extras come to.
        QTest::newRow("credit note")
            << true << false << u"22,50"_s << u"-256,05"_s << u"0"_s << QStringList{u"Creditnota : 00040000"_s}
            << QStringList{u"Factuur : 00040000"_s};
        // A negative extra with a positive total to pay still prints "Factuur".
        QTest::newRow("invoice with an extra taken back")
            << true << false << u"-5,00"_s << u"100,00"_s << u"0"_s << QStringList{u"Factuur : 00040000"_s}
            << QStringList{u"Creditnota"_s};
        // A bill whose total is negative prints as a credit note too.
        QTest::newRow("bill's credit note")
            << true << true << u"-12,50"_s << u"-12,50"_s << u"0"_s << QStringList{u"Creditnota : 00040000"_s}
            << QStringList{u"Factuur : 00040000"_s};
        // A bill lists only its own lines under "Adres" and "Rekening", with an empty period and
        // no reservation, cage sections or stays.
        QTest::newRow("bill")
            << false << true << u"22,50"_s << u"106,50"_s << u"0"_s
            << QStringList{u"^Adres :$"_s, u"^Rekening .*Jan Janssens$"_s, u"^Periode .*-$"_s, u"Totaal .*€ 22,50"_s, u"Borstelen"_s}
            << QStringList{u"Reservatie"_s, u"-- Kooien --"_s, u"-- Andere rekeningen --"_s, u"Hondenkooi"_s};
        // A non-zero Betalingsbewijs value turns the document into a payment proof: payments only,
        // without the amount to pay, customer address or cages.
        QTest::newRow("payment proof")
            << false << false << u"22,50"_s << u"106,50"_s << u"7"_s
            << QStringList{u"^Betalingsbewijs$"_s, u"-- Betalingen --"_s, u"CONTANT .*voorschot"_s, u"€ 50,00$"_s}
            << QStringList{u"Te betalen"_s, u"Klantenadres"_s, u"-- Kooien --"_s};
    }
    void kindsToPdf()
    {
        QFETCH(bool, invoice);
        QFETCH(bool, bill);
        QFETCH(QString, hireTotal);
        QFETCH(QString, toPay);
        QFETCH(QString, proof);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        // Each row starts from the same reservation fixture and changes only the fields below.
        DocumentFixture f = DocumentFixture::Reservation();
        f.job.isInvoice = invoice;
        f.job.fromBill = bill;
        f.Set(u"HireTotal"_s, hireTotal);
        f.Set(u"ToPay"_s, toPay);
        f.Set(u"Betalingsbewijs"_s, proof);
        f.Set(u"Row"_s, u"1"_s);
        if (bill) {
            // A bill has no period.
            f.Set(u"DateFrom"_s, QString());
            f.Set(u"DateTo"_s, QString());
        }
        // printPdf publishes the fixture after these settings, so they all reach the print.
        const QStringList pages = printPdf(f);
        QCOMPARE(pages.size(), 1);
        for (const QString& pattern : shown)
            QVERIFY2(hasLine(pages[0], pattern), qPrintable(pattern + u"\n"_s + pages[0]));
        for (const QString& pattern : absent)
            QVERIFY2(!hasLine(pages[0], pattern), qPrintable(pattern + u"\n"_s + pages[0]));
        // A one-page document carries no page number.
        QVERIFY(!hasLine(pages[0], u"^-1-$"_s));
    }

    // The VAT summary takes the VAT out of gross amounts: each row's base and VAT add up to its
    // gross sum to the cent, and the totals row adds up the rows as printed.
    void vatSummaryFromGross_data()
    {
        QTest::addColumn<double>("discount");
        QTest::addColumn<QStringList>("rows");  // code rate base vat
        QTest::addColumn<QString>("totals");
        // Worked check: A 59,92 + 12,58 = 72,50 gross; B 32,08 + 1,92 = 34,00; the totals line
        // adds the printed rows, 59,92 + 32,08 = 92,00 and 12,58 + 1,92 = 14,50.
        QTest::newRow("no discount") << 0.0 << QStringList{u"A 21,00 59,92 12,58"_s, u"B 6,00 32,08 1,92"_s} << u"92,00 EUR 14,50"_s;
        // With the discount, the printed rows still add up: 54,96 + 29,81 = 84,77 and 11,54 + 1,79
        // = 13,33.
        QTest::newRow("10 % on the cages") << 10.0 << QStringList{u"A 21,00 54,96 11,54"_s, u"B 6,00 29,81 1,79"_s}
                                           << u"84,77 EUR 13,33"_s;
    }
    void vatSummaryFromGross()
    {
        QFETCH(double, discount);
        QFETCH(QStringList, rows);
        QFETCH(QString, totals);
        DocumentFixture f = DocumentFixture::Reservation();
        f.job.isInvoice = true;
        f.SetDiscount(discount);
        RecordingSurface* rec = record(f);
        QVERIFY(rec);
        // Texts at one height are joined with single blanks, so a VAT row reads as one line.
        const QStringList printed = recordedLines(*rec, u" "_s);
        for (const QString& row : rows) {
            const QStringList parts = row.split(u' ');
            // The data lists code, rate, base and VAT, but the row prints code, base, rate and
            // VAT. "A 21,00 59,92 12,58" is therefore looked for as "A 59,92 21,00 12,58".
            const QString pattern = parts[0] + u" "_s + parts[2] + u" "_s + parts[1] + u" "_s + parts[3];
            QVERIFY2(printed.contains(pattern), qPrintable(pattern + u"\n"_s + printed.join(u'\n')));
        }
        const QStringList t = totals.split(u' ');
        // Splitting and joining on blanks leaves the totals string unchanged; the whole line must
        // match one printed line exactly.
        QVERIFY2(printed.contains(t.join(u' ')), qPrintable(printed.join(u'\n')));
    }

    // One stay of a gross amount: its VAT code, base and VAT; a rate tblBTW lacks gets the letter
    // after the highest code.
    void grossToBase_data()
    {
        QTest::addColumn<double>("gross");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("vat");
        // The base is the gross divided by 1 + rate, to the cent, and the VAT is the rest.
        QTest::newRow("121,00 at 21 %") << 121.0 << 21.0 << u"A"_s << 100.0 << 21.0;
        QTest::newRow("106,00 at 6 %") << 106.0 << 6.0 << u"B"_s << 100.0 << 6.0;
        // Worked: 10,00 / 1,21 = 8,2645 gives a base of 8,26, and the VAT is 10,00 − 8,26 = 1,74,
        // so the two add to the gross exactly.
        QTest::newRow("10,00 at 21 %") << 10.0 << 21.0 << u"A"_s << 8.26 << 1.74;
        // 0,05 / 1,21 = 0,041 gives 0,04, leaving 0,01 VAT; the smallest amounts still add up.
        QTest::newRow("0,05 at 21 %") << 0.05 << 21.0 << u"A"_s << 0.04 << 0.01;
        // 9 % is not in tblBTW, so it gets the letter after the highest code there, here "G".
        QTest::newRow("109,00 at 9 %, a new rate") << 109.0 << 9.0 << u"G"_s << 100.0 << 9.0;
        QTest::newRow("0 % rate") << 50.0 << 0.0 << u"D"_s << 50.0 << 0.0;
    }
    void grossToBase()
    {
        QFETCH(double, gross);
        QFETCH(double, rate);
        QFETCH(QString, code);
        QFETCH(double, base);
        QFETCH(double, vat);
        DocumentFixture f = DocumentFixture::Reservation();
        f.job.isInvoice = true;
        // The same formatted amount serves as price and subtotal of the one stay, and the rate
        // goes in the last column.
        const QString amount = modMath::Format2Dec(gross);
        f.job.rent = GridText(DocumentFixture::RentFields(), {{u"1"_s, u"Kooi"_s, u"1"_s, u""_s, u"14/12/2026"_s, u"15/12/2026"_s,
                                                               u"1"_s, amount, amount, modMath::Format2Dec(rate)}});
        // No hire lines and a zero hire total, so this stay is the only source of VAT rows.
        f.job.hire = GridText();
        f.Set(u"HireTotal"_s, u"0"_s);
        f.Set(u"RentTotal"_s, amount);
        // The run is driven directly rather than through modPrint, so VatRows and VatCode can be
        // read after it.
        CPrinter printer;
        printer.SetSurface(std::make_unique<RecordingSurface>());
        DocumentRun run(env->db(), printer, *f.bag, f.job);
        run.Run(DocumentRun::Target::Surface);
        const QList<DocumentRun::VatRow> rows = run.VatRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].code, code);
        QCOMPARE(rows[0].base, base);
        QCOMPARE(rows[0].vat, vat);
        // Looking up the rate afterwards gives the same code as the row, including a newly
        // assigned one.
        QCOMPARE(run.VatCode(rate), code);
    }

    // A document too long for one page: each page but the last ends with its number, and the
    // following pages start with the continuation header.
    void pageNumbersOverTwoPages()
    {
        DocumentFixture f = DocumentFixture::Reservation();
        // Sixty extras are more than one page holds, which forces at least one page break.
        f.AddExtras(60);
        const QStringList pages = printPdf(f);
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        // Every page except the last must carry its own number, "-1-", "-2-" and so on, as a line
        // of its own.
        for (int i = 0; i + 1 < pages.size(); ++i)
            QVERIFY2(hasLine(pages[i], u"^-"_s + QString::number(i + 1) + u"-$"_s), qPrintable(pages[i]));
        QVERIFY(!hasLine(pages.last(), u"^-\\d+-$"_s));
        // Continuation pages repeat the reservation line with "Vervolg" but not the customer
        // address block.
        QVERIFY2(hasLine(pages[1], u"Reservatie : R000123 .*Vervolg"_s), qPrintable(pages[1]));
        QVERIFY(!hasLine(pages[1], u"^Klantenadres"_s));
        // Totals and the bank line come only on the last page, never on the first.
        QVERIFY(hasLine(pages.last(), u"Te betalen .*€ 106,50$"_s));
        QVERIFY(hasLine(pages.last(), u"Bank: BE12"_s));
        QVERIFY(!hasLine(pages[0], u"Te betalen"_s));
    }

    // Wherever the break falls (every count of extras over two pages), each page's number stands
    // below every row of its page, the last page keeps the bank line's band free, and on a
    // continuation page what follows the header (rows, or the totals with the VAT box) keeps at
    // least half a line below the header's rule.
    void pageFlowKeepsTheFooterFree()
    {
        // Sweeping every count from 40 to 100 moves the page break past each possible row,
        // including breaks that fall just before the totals.
        for (int extras = 40; extras <= 100; ++extras) {
            // The recording is cleared between counts so ops from an earlier print are not mixed
            // in. It is null before the first print.
            if (capture->Recording())
                capture->Recording()->Clear();
            DocumentFixture f = DocumentFixture::Reservation();
            f.AddExtras(extras);
            const RecordingSurface* rec = record(f);
            const QString where = u"%1 extras, "_s.arg(extras);
            QVERIFY(rec->Pages() >= 2);
            const QList<RecordingSurface::Op> ops = rec->Ops();
            for (int page = 1; page <= rec->Pages(); ++page) {
                const QString number = u"-"_s + QString::number(page) + u"-"_s;
                qsizetype mark = -1, bank = -1, vervolg = -1;
                for (qsizetype i = 0; i < ops.size(); ++i) {
                    // Scans only this page's texts for its number, the bank line and the
                    // continuation header. When a text appears more than once, the last one
                    // recorded counts.
                    if (ops[i].page != page || ops[i].kind != RecordingSurface::Op::Text)
                        continue;
                    if (ops[i].text == number)
                        mark = i;
                    else if (ops[i].text.startsWith(u"Bank: "_s))
                        bank = i;
                    else if (ops[i].text == u"Vervolg"_s)
                        vervolg = i;
                }
                // The foot is the bank line on the last page and the page number on every other
                // page.
                const qsizetype foot = page == rec->Pages() ? bank : mark;
                QVERIFY2(foot >= 0, qPrintable(where + number));
                // The last page must not carry a page number.
                QVERIFY2(page < rec->Pages() || mark < 0, qPrintable(where + number));
                for (qsizetype i = 0; i < ops.size(); ++i) {
                    const QRectF r = ops[i].rect.normalized();
                    // Rules are left out of the check. Every other op on the page must end no more
                    // than half a twip below the top of the foot.
                    if (ops[i].page == page && i != foot && ops[i].kind != RecordingSurface::Op::Line)
                        QVERIFY2(r.bottom() <= ops[foot].rect.top() + 0.5,
                                 qPrintable(where + u"\"%1\" reaches %2 on page %3, foot at %4"_s.arg(ops[i].text).arg(r.bottom()).arg(page).arg(ops[foot].rect.top())));
                }
                if (page == 1)
                    continue;
                QVERIFY2(vervolg >= 0, qPrintable(where + number));
                // The header's rule is taken as the first line op recorded after "Vervolg".
                qsizetype rule = vervolg + 1;
                while (rule < ops.size() && ops[rule].kind != RecordingSurface::Op::Line)
                    ++rule;
                QVERIFY(rule < ops.size() && ops[rule].page == page);
                // Worked: with a "Vervolg" height of 200 twips, the gap is 100, so everything
                // after the rule must start at least 99.5 twips below it.
                const double gap = ops[vervolg].rect.height() / 2;
                // The walk stops at the first op of another page, so it relies on each page's ops
                // being recorded one after another.
                for (qsizetype i = rule + 1; i < ops.size() && ops[i].page == page; ++i)
                    if (i != foot && i != mark)
                        QVERIFY2(ops[i].rect.normalized().top() >= ops[rule].rect.top() + gap - 0.5,
                                 qPrintable(where + u"\"%1\" at %2 on page %3, header rule at %4"_s.arg(ops[i].text).arg(ops[i].rect.normalized().top()).arg(page).arg(ops[rule].rect.top())));
            }
        }
    }

    // Texts as long as the editors take them (street 120 and place 255 characters, a long name,
    // many animals on one stay) wrap under themselves inside the page; no word is lost.
    void longTextsWrapInsideThePage_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::newRow("reservation document") << false;
        QTest::newRow("invoice") << true;
    }
    void longTextsWrapInsideThePage()
    {
        QFETCH(bool, invoice);
        // Builds a text of exactly the given length by appending " Woord1", " Woord2" and so on,
        // then cutting. trimmed() would shorten it if the cut fell just after a blank, which the
        // size check below rules out for the street.
        const auto words = [](const QString& first, int length) {
            QString t = first;
            for (int i = 1; t.size() < length; ++i)
                t += u" Woord%1"_s.arg(i);
            return t.left(length).trimmed();
        };
        const QString street = words(u"Grote Steenweg"_s, 120), place = words(u"9800 Deinze"_s, 255);
        const QString name = words(u"Jan-Willem"_s, 110), animals = words(u"Max"_s, 150);
        QCOMPARE(street.size(), 120);
        // The parameter is set back to "NO" by Reset's destructor, even when a QVERIFY leaves the
        // test early.
        MParams::SetParam(u"FACT_GUEST"_s, u"YES"_s);
        struct Reset {
            ~Reset() { MParams::SetParam(u"FACT_GUEST"_s, u"NO"_s); }
        } reset;
        DocumentFixture f = DocumentFixture::Reservation();
        f.job.isInvoice = invoice;
        // An invoice takes its address from the Fact_ fields, and any other document from the Cust
        // fields.
        f.Set(invoice ? u"Fact_Adres"_s : u"CustAdres"_s, street);
        f.Set(invoice ? u"Fact_Place"_s : u"CustPlace"_s, place);
        f.Set(u"Name"_s, name);
        f.job.rent = GridText(DocumentFixture::RentFields(),
                              {{u"1"_s, u"Hondenkooi"_s, u"11"_s, animals, u"14/12/2026 PM"_s, u"17/12/2026 PM"_s, u"3"_s,
                                u"20,00"_s, u"60,00"_s, u"21"_s}});
        const RecordingSurface* rec = record(f);
        // The printable width of the same A4 metrics the recording printer was built with; no text
        // may end to its right.
        const double width = DeviceMetrics::A4(600, false, 4.2).PrintableWidthTwips();
        QString all;
        for (const auto& op : rec->Texts()) {
            QVERIFY2(op.rect.right() <= width, qPrintable(op.text + u" %1 %2"_s.arg(op.rect.right()).arg(width)));
            all += op.text;
        }
        // Blanks are dropped before comparing, so it does not matter where the lines were broken
        // or which blanks ended up at line ends.
        all = all.simplified().remove(u' ');
        for (const QString& text : {street, place, name, animals})
            QVERIFY2(all.contains(QString(text).remove(u' ')), qPrintable(text));
        // The dates and amounts of the stay stand on the animals' last line, beside no other text.
        const auto* amount = rec->FindText(u"60,00"_s);
        QVERIFY(amount);
        for (const auto& op : rec->Texts())
            if (qAbs(op.rect.top() - amount->rect.top()) < 1 && op.rect.left() < amount->rect.left())
                QVERIFY2(op.rect.right() <= amount->rect.left(), qPrintable(op.text));
    }

    // A Dutch document speaks Dutch only: section titles and totals with capitals, "Korting" for
    // the discount.
    void dutchCaptions()
    {
        DocumentFixture f = DocumentFixture::Reservation();
        f.SetDiscount(10);
        const QStringList pages = printPdf(f);
        QCOMPARE(pages.size(), 1);
        // The discount line reads "Korting" and ends with its percentage.
        QVERIFY2(hasLine(pages[0], u"^Korting .*10 %$"_s), qPrintable(pages[0]));
        QVERIFY2(!pages[0].contains(u"Discount"_s, Qt::CaseInsensitive), qPrintable(pages[0]));
        // Section titles are written "-- Kooien --", so no title may start with a lower-case
        // letter.
        QVERIFY2(!hasLine(pages[0], u"-- [a-z]"_s), qPrintable(pages[0]));
        QVERIFY2(hasLine(pages[0], u"^-- Kooien --$"_s) && hasLine(pages[0], u"^-- Andere rekeningen --$"_s), qPrintable(pages[0]));
    }

    // The totals open with a double rule, 0.3 text heights apart, above the first total.
    void totalsUnderADoubleRule()
    {
        DocumentFixture f = DocumentFixture::Reservation();
        RecordingSurface* rec = record(f);
        const auto* total = rec->FindText(u"Totaal kooien"_s);
        QVERIFY(total);
        const double h = total->rect.height();
        QList<double> rules;
        // Only rules lying within two text heights above "Totaal kooien" are counted.
        for (const auto& op : rec->Ops())
            if (op.kind == RecordingSurface::Op::Line && op.rect.top() < total->rect.top() && op.rect.top() > total->rect.top() - 2 * h)
                rules << op.rect.top();
        QCOMPARE(rules.size(), 2);
        // Worked: with a text height of 200, the two rules must lie 60 twips apart, give or take
        // 2.
        QVERIFY(qAbs(qAbs(rules[1] - rules[0]) - 0.3 * h) < 2);
    }

    // The logo is drawn at its own size near the top-left corner; a logo that cannot be read, or
    // that lies outside the program folder, is reported and the document printed without it.
    void logo()
    {
        QDir(gBasePath).mkpath(u"docs"_s);
        // 96 by 48 pixels at 96 dots per inch (96 / 0.0254 dots per meter) is one inch wide, that
        // is 1440 twips, which is 96 × 15.
        QImage picture(96, 48, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        picture.setDotsPerMeterX(qRound(96 / 0.0254));
        picture.setDotsPerMeterY(qRound(96 / 0.0254));
        QVERIFY(picture.save(QDir(gBasePath).filePath(u"docs/logo.png"_s)));
        // The file name is stored with backslashes and a leading separator, relative to gBasePath,
        // where the picture was just saved.
        MParams::SetParam(u"PARAM_LOGO_FILE_NAME"_s, u"\\docs\\logo.png"_s);
        DocumentFixture f = DocumentFixture::Reservation();
        RecordingSurface* rec = record(f);
        const RecordingSurface::Op* drawn = nullptr;
        for (const auto& op : rec->Ops())
            if (op.kind == RecordingSurface::Op::Picture)
                drawn = &op;
        QVERIFY(drawn);
        // Drawn at its own size with its top-left at 500, 500 twips.
        QCOMPARE(drawn->rect.topLeft().toPoint(), QPoint(500, 500));
        QCOMPARE(qRound(drawn->rect.width()), 96 * 15);
        // A readable logo inside the folder raises no message.
        QVERIFY(Msg::History().isEmpty());

        rec->Clear();
        // A name that climbs out of the program folder with ".." is refused.
        MParams::SetParam(u"PARAM_LOGO_FILE_NAME"_s, u"/../elders.png"_s);
        rec = record(f);
        for (const auto& op : rec->Ops())
            QVERIFY(op.kind != RecordingSurface::Op::Picture);
        // Exactly one message is raised, and the rest of the document still prints.
        QCOMPARE(Msg::History().size(), 1);
        QVERIFY(Msg::History().first().title.startsWith(u"modPrint: PrintDocument at line 5"_s));
        QVERIFY(rec->FindText(u"Jan Janssens"_s));
    }

    // No PDF file chosen: nothing is written, the run stops and the left margin comes back.
    void cancelledPdfPrintsNothing()
    {
        // The margin is changed before printing so the test can see it restored afterwards.
        MParams::SetParam(u"LEFT_MARGIN"_s, u"20"_s);
        // A workstation without printers asks for a PDF file.
        capture.reset();
        capture = std::make_unique<PrintCapture>();
        capture->AnswerPdf(QString());
        DocumentFixture f = DocumentFixture::Reservation();
        // No file chosen, so nothing is written and printPdf gets no pages.
        QVERIFY(printPdf(f).isEmpty());
        QCOMPARE(capture->PdfQuestions(), 1);
        QCOMPARE(gLeftMargin, 20);
        // The printer has left its document, so a later print can start a new one.
        QVERIFY(!Printer().InDoc());
    }

    // The newest layout row places the blocks; without rows the defaults hold.
    void layoutPlacesTheBlocks()
    {
        DocumentFixture f = DocumentFixture::Reservation();
        RecordingSurface* rec = record(f);
        const auto* name = rec->FindText(u"Dierenhotel De Blauwe Kat"_s);
        QVERIFY(name);
        // Layout distances are in centimetres at 567 twips per cm: 1134 = 2 × 567 and 3969 = 7 ×
        // 567.
        QCOMPARE(qRound(name->rect.left()), 1134);   // 2 cm
        QCOMPARE(qRound(name->rect.top()), 3969);    // 7 cm
        QVERIFY(rec->FindText(u"Bank: BE12 3456 7890 1234"_s));
        const auto* customer = rec->FindText(u"Jan Janssens"_s);
        QVERIFY(customer);
        // 9,7 × 567 = 5499,9, which rounds to 5500.
        QCOMPARE(qRound(customer->rect.left()), qRound(9.7 * 567));

        // A newer row: body 3 cm from the left, no company lines, no bank line, a free text.
        env->db().Insert(u"tblInvoiceLayout"_s, {{u"T0"_s, 7.0}, {u"t1"_s, 2.0}, {u"t2"_s, 3.0}, {u"t3"_s, 9.7}, {u"T4"_s, 3.0},
                                                 {u"T5"_s, 10.2}, {u"T6"_s, 2.5}, {u"T7"_s, 2.0}, {u"T8"_s, 1.5}, {u"T9"_s, 1.0},
                                                 {u"T10"_s, 1.0}, {u"FreeText"_s, u"Open van 8 tot 18 uur"_s}, {u"checks"_s, 0}});
        rec->Clear();
        rec = record(f);
        QVERIFY(!rec->FindText(u"Bank: BE12 3456 7890 1234"_s));
        const auto* title = rec->FindText(u"-- Kooien --"_s);
        QVERIFY(title);
        // 1701 = 3 × 567, the body's 3 cm.
        QCOMPARE(qRound(title->rect.left()), 1701);
        // The body starts at 10,2 cm: the header's first line lies there.
        const auto* reservation = rec->FindText(u"Reservatie : R000123"_s);
        QVERIFY(reservation);
        // 10,2 × 567 = 5783,4, which rounds to 5783.
        QCOMPARE(qRound(reservation->rect.top()), qRound(10.2 * 567));
        // Without the name line the company name goes to the foot in 5 point.
        const auto* footer = rec->FindText(u"Dierenhotel De Blauwe Kat"_s);
        QVERIFY(footer);
        QCOMPARE(footer->fontSize, 5.0);
        // The free text may be split over several texts, so only its start is looked for.
        QVERIFY(rec->FindText(u"Open "_s));
    }

    // A new hotel types its own data into the parameter window: the next document's heading
    // carries them.
    void companyDataFromTheParameterWindow()
    {
        // The catalog and a reload leave the new hotel with no company data, as the check below
        // confirms.
        mDbUpdate::RunParamCatalog(env->db());
        MParams::LoadParams();
        Global::LoadCompanyInfo();
        QCOMPARE(gCompanyName, QString());
        gUser.MultiUser();
        {
            frmParams w;
            // Each node of the window is opened and its edit field gets typed text, as a user
            // would enter it.
            const std::pair<const char*, QString> typed[] = {{"_140", u"Hondenpension Pluim"_s},
                                                             {"_143", u"0123.456.789"_s},
                                                             {"_144", u"051 11 22 33"_s},
                                                             {"_148", u"BE68 5390 0754 7034"_s}};
            for (const auto& [node, text] : typed) {
                w.NodeClick(QString::fromLatin1(node));
                QVERIFY(w.Text1->isVisibleTo(&w));
                w.Text1->clear();
                QTest::keyClicks(w.Text1, text);
            }
            // Closing the window is what brings gCompanyName to the typed name, as the check after
            // this block shows.
            w.cmdClose_Click();
        }
        // gUser is set back after MultiUser so later tests start from a fresh user.
        gUser = CUser();
        QCOMPARE(gCompanyName, u"Hondenpension Pluim"_s);
        DocumentFixture f = DocumentFixture::Reservation();
        RecordingSurface* rec = record(f);
        QVERIFY(rec->FindText(u"Hondenpension Pluim"_s));
        // The stored company number is printed with the "BTW: BE " prefix.
        QVERIFY(rec->FindText(u"BTW: BE 0123.456.789"_s));
        QVERIFY(rec->FindText(u"tel. 051 11 22 33"_s));
        QVERIFY(rec->FindText(u"Bank: BE68 5390 0754 7034"_s));
    }

    // Two trays: simplex switches to the following pages' tray at the first page break, duplex
    // only when page 3 starts.
    void traysAndDuplex_data()
    {
        QTest::addColumn<QString>("duplex");
        QTest::addColumn<QList<int>>("bins");
        // lade1 gives the first page's tray and lade the following pages' tray. In duplex, page 2
        // is the back of sheet 1, so it keeps tray 1, and only page 3 takes tray 2.
        QTest::newRow("simplex") << u"1"_s << QList<int>{1, 2, 2};
        QTest::newRow("duplex") << u"2"_s << QList<int>{1, 1, 2};
    }
    void traysAndDuplex()
    {
        QFETCH(QString, duplex);
        QFETCH(QList<int>, bins);
        modPrint::SaveSetting(u"PrinterInvoice"_s, u"lade1"_s, u"1"_s);
        modPrint::SaveSetting(u"PrinterInvoice"_s, u"lade"_s, u"2"_s);
        modPrint::SaveSetting(u"PrinterInvoice"_s, u"Duplex"_s, duplex);
        DocumentFixture f = DocumentFixture::Reservation();
        // 160 extras give at least three pages, so the third page's tray can be checked.
        f.AddExtras(160);
        RecordingSurface* rec = record(f);
        QVERIFY2(rec->Pages() >= 3, qPrintable(QString::number(rec->Pages())));
        for (int i = 0; i < bins.size(); ++i)
            QCOMPARE(rec->PageSetups()[i].paperBin, bins[i]);
        // The duplex setting reaches the first page's setup as its number, 1 or 2.
        QCOMPARE(rec->PageSetups()[0].duplex, duplex.toInt());
        // Page numbers at the foot of every page but the last.
        QVERIFY(rec->FindText(u"-1-"_s));
        QVERIFY(rec->FindText(u"-2-"_s));
        QVERIFY(!rec->FindText(u"-"_s + QString::number(rec->Pages()) + u"-"_s));
    }

    void nextWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("after");
        // Positions start at 1. The word keeps its trailing blanks, and the position moves past
        // them: "een  " is 5 characters, so position 1 becomes 6.
        QTest::newRow("first word keeps its blanks") << u"een  twee"_s << 1 << u"een  "_s << 6;
        // The last word takes the position to length + 1, here 9 + 1 = 10.
        QTest::newRow("last word") << u"een  twee"_s << 6 << u"twee"_s << 10;
        // Past the end the word is empty and the position does not move.
        QTest::newRow("past the end") << u"een"_s << 4 << u""_s << 4;
        // Leading blanks come back as a word of their own, "  ", with the position moved to 3.
        QTest::newRow("leading blanks") << u"  een"_s << 1 << u"  "_s << 3;
    }
    void nextWord()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, word);
        QFETCH(int, after);
        QCOMPARE(modPrint::NextWord(text, position), word);
        QCOMPARE(position, after);
    }

    // Measuring and printing a paragraph agree on its lines; a word wider than the room is alone
    // on its line and the next word starts the following one.
    void wrappedText()
    {
        DocumentFixture f = DocumentFixture::Reservation();
        CPrinter printer;
        auto surface = std::make_unique<RecordingSurface>();
        RecordingSurface* rec = surface.get();
        printer.SetSurface(std::move(surface));
        printer.SetFontName(u"Arial"_s);
        printer.SetFontSize(9);
        DocumentRun run(env->db(), printer, *f.bag, f.job);
        const QString text = u"Een lange omschrijving van een extra die over meerdere regels loopt omdat ze niet past"_s;
        // Both calls use the same left edge and width. The first only measures, the second prints,
        // and each answers its count of lines.
        const int measured = run.PrintWrapped(text, 1000, 4000, false, u"12/12/26"_s);
        QVERIFY(measured >= 1);
        const int printed = run.PrintWrapped(text, 1000, 4000, true, u"12/12/26"_s);
        QCOMPARE(printed, measured);
        printer.Print();
        // The recording is emptied and Y set back to 0, so the positions below come from the
        // second paragraph alone.
        rec->Clear();
        printer.SetCurrentY(0);
        const QString giant = u"Ditwoordisveelsteleniettepassenindekolom"_s;
        // The word wider than 2500 twips comes back with the same count from the measuring and the
        // printing pass.
        QCOMPARE(run.PrintWrapped(giant + u" kort"_s, 1000, 2500, false, QString()), 1);
        QCOMPARE(run.PrintWrapped(giant + u" kort"_s, 1000, 2500, true, QString()), 1);
        printer.EndDoc();
        // The long word is recorded with the blank that NextWord keeps after it.
        const auto* big = rec->FindText(giant + u" "_s);
        const auto* small = rec->FindText(u"kort"_s);
        QVERIFY(big && small);
        QCOMPARE(qRound(big->rect.left()), 1000);
        QCOMPARE(qRound(small->rect.left()), 1000);
        QVERIFY(small->rect.top() > big->rect.top());
    }

    // Day prices: runs of nights at one price in one cage, each run one line.
    void dayPriceRuns()
    {
        const FixtureHotel h = FixtureHotel::Build(env->db());
        MParams::SetParam(u"DAYPRICES"_s, u"YES"_s);
        // From 16/12 on, the price of stay K1 rises to 25, which splits its nights into two runs.
        env->db().Execute(u"UPDATE tblDayPrice SET Price = 25 WHERE RentID = :pRent AND [Day] >= :pDay"_s,
                          {{u":pRent"_s, h.rentConfirmedK1}, {u":pDay"_s, QDateTime(QDate(2026, 12, 16), QTime())}});
        DocumentFixture f = DocumentFixture::Reservation(h.resConfirmed);
        RecordingSurface* rec = record(f);
        const QStringList printed = recordedLines(*rec, u"|"_s);
        const QString all = printed.join(u'\n');
        // The first run, 14/12 to 15/12, is two nights at 20,00, making 40,00.
        QVERIFY2(all.contains(u"|14/12/2026-15/12/2026|2|20,00|40,00"_s), qPrintable(all));
        bool secondRunAlone = false;
        for (const QString& line : std::as_const(printed))
            if (line.startsWith(u"16/12/2026-17/12/2026|2|25,00|50,00"_s))
                secondRunAlone = true;
        QVERIFY2(secondRunAlone, qPrintable(all));
        QVERIFY2(all.contains(u"|14/12/2026-17/12/2026|4|8,00|32,00"_s), qPrintable(all));
    }

    // Day prices of many stays over several pages: every cage's name on the line of its first
    // run, every run once, all of it on the paper and clear of the page's foot.
    void dayPricesKeepEachCageWithItsFirstRun_data()
    {
        QTest::addColumn<int>("stays");
        QTest::newRow("45 stays") << 45;
        QTest::newRow("70 stays") << 70;
    }
    void dayPricesKeepEachCageWithItsFirstRun()
    {
        QFETCH(int, stays);
        const FixtureHotel h = FixtureHotel::Build(env->db());
        MParams::SetParam(u"DAYPRICES"_s, u"YES"_s);
        Database& db = env->db();
        for (int i = 1; i <= stays; ++i) {
            // Names are zero-padded to three digits, and with "|" after them each name matches
            // only its own line: "Box 001|" cannot match "Box 010|".
            const qint64 cage = db.Insert(u"tblCages"_s, {{u"Name"_s, u"Box %1"_s.arg(i, 3, 10, QChar(u'0'))}, {u"Code"_s, u"X%1"_s.arg(i)}, {u"ActiveID"_s, 1}});
            db.Insert(u"tblCagesSequence"_s, {{u"ItemsID"_s, cage}, {u"Sequence"_s, 100 + i}});
            const qint64 rent = db.Insert(u"tblRents"_s, {{u"ResID"_s, h.resConfirmed}, {u"ItemID"_s, cage}, {u"AnimalCount"_s, 1},
                                                          {u"DateFrom"_s, QDateTime(QDate(2026, 12, 14), QTime(12, 0))},
                                                          {u"DateTo"_s, QDateTime(QDate(2026, 12, 17), QTime(12, 0))},
                                                          {u"TimeTotal"_s, 3}, {u"Price"_s, 20.0}, {u"SubTotal"_s, 65.0}, {u"BTW"_s, 21.0}});
            // Two days at 20 and one at 25, so every stay prints a run of 2 × 20,00 = 40,00 and a
            // run of 1 × 25,00 = 25,00.
            for (int d = 0; d < 3; ++d)
                db.Insert(u"tblDayPrice"_s, {{u"RentID"_s, rent}, {u"Day"_s, QDateTime(QDate(2026, 12, 14 + d), QTime())}, {u"Price"_s, d < 2 ? 20.0 : 25.0}});
        }
        DocumentFixture f = DocumentFixture::Reservation(h.resConfirmed);
        RecordingSurface* rec = record(f);
        QVERIFY(rec->Pages() >= 2);
        // An empty answer from PageFaults with the printer's bottom counts as a page with no
        // faults.
        const QString faults = PageFaults(*rec, gPrinterProps.Bottom());
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        const QStringList lines = recordedLines(*rec, u"|"_s);
        for (int i = 1; i <= stays; ++i) {
            const QString name = u"Box %1"_s.arg(i, 3, 10, QChar(u'0'));
            const QStringList withName = lines.filter(name + u"|"_s);
            // Each name stands exactly once, on the line of its first run.
            QCOMPARE(withName.size(), 1);
            QVERIFY2(withName.first().startsWith(name + u"|14/12/2026-15/12/2026|2|20,00|40,00"_s), qPrintable(withName.first()));
        }
        // One 25,00 run line for every stay.
        QCOMPARE(lines.filter(u"16/12/2026|1|25,00|25,00"_s).size(), stays);
        // Each page's rows keep clear of its number.
        for (const RecordingSurface::Op& op : rec->Texts()) {
            // Built once, on the first loop pass.
            static const QRegularExpression pageNumber(u"^-\\d+-$"_s);
            if (!pageNumber.match(op.text).hasMatch())
                continue;
            for (const RecordingSurface::Op& row : rec->Texts())
                if (row.page == op.page && row.text.startsWith(u"Box "_s))
                    QVERIFY2(row.rect.bottom() <= op.rect.top() + 0.5, qPrintable(row.text));
        }
    }

    // Layout distances low on the page, with the bank line: every row once, on the paper, nothing
    // covering anything. A stored body or letterhead top that leaves the rows no room prints as
    // the largest value that fits.
    void layoutDistancesPrintOnThePaper_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<double>("cm");
        QTest::addColumn<bool>("beyond");
        // Field 5 is the body's distance and field 0 the letterhead's. The beyond rows store
        // values with no room left for the rows.
        QTest::newRow("body at 20 cm") << 5 << 20.0 << false;
        QTest::newRow("body at 26 cm") << 5 << 26.0 << false;
        QTest::newRow("body at the top") << 5 << 0.0 << false;
        QTest::newRow("letterhead at the top") << 0 << 0.0 << false;
        QTest::newRow("body at 28 cm") << 5 << 28.0 << true;
        QTest::newRow("body at 35 cm") << 5 << 35.0 << true;
        QTest::newRow("letterhead at 27 cm") << 0 << 27.0 << true;
    }
    void layoutDistancesPrintOnThePaper()
    {
        QFETCH(int, field);
        QFETCH(double, cm);
        QFETCH(bool, beyond);
        DocumentLayout layout = DocumentLayout::Defaults();
        // Writes a whole new layout row with the mask and every distance. Being the newest, it is
        // the one the next print uses.
        const auto store = [&](double value) {
            layout.cm[size_t(field)] = value;
            Params row{{u"checks"_s, layout.mask}};
            for (int i = 0; i < DocumentLayout::kDistances; ++i)
                row.append({QString::fromLatin1(LayoutFieldNames()[size_t(i)]), layout.cm[size_t(i)]});
            env->db().Insert(u"tblInvoiceLayout"_s, row);
        };
        store(cm);
        DocumentFixture f = DocumentFixture::Reservation();
        // 58 extras run over a page break, so the distance is tested on more than one page.
        f.AddExtras(58);
        RecordingSurface* rec = record(f);
        const QString faults = PageFaults(*rec, gPrinterProps.Bottom());
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        const QStringList lines = recordedLines(*rec, u"|"_s);
        for (int i = 1; i <= 58; ++i) {
            // Each extra's line must appear exactly once, neither dropped nor repeated.
            const qsizetype n = lines.filter(QRegularExpression(u"^Extra \\|%1\\|"_s.arg(i))).size();
            QVERIFY2(n == 1, qPrintable(u"Extra %1: %2 times"_s.arg(i).arg(n)));
        }
        QVERIFY(rec->FindText(u"Bank: BE12 3456 7890 1234"_s));
        if (!beyond)
            return;
        // Largest answers the highest value of this field that still fits on A4, which must lie
        // below the stored one.
        const double largest = layout.Largest(field, LayoutPage::A4());
        QVERIFY(largest < cm);
        const QList<RecordingSurface::Op> printed = rec->Texts();
        rec->Clear();
        // Printing again with that largest value as the newest row must give the same texts, pages
        // and rectangles, so the value beyond the page printed as if clamped.
        store(largest);
        rec = record(f);
        const QList<RecordingSurface::Op> asLargest = rec->Texts();
        QCOMPARE(printed.size(), asLargest.size());
        for (qsizetype i = 0; i < printed.size(); ++i) {
            QCOMPARE(printed[i].text, asLargest[i].text);
            QCOMPARE(printed[i].page, asLargest[i].page);
            QCOMPARE(printed[i].rect, asLargest[i].rect);
        }
    }

    // The payment slip: every item at its fixed place on the form.
    void paymentSlip()
    {
        const FixtureHotel h = FixtureHotel::Build(env->db());
        MParams::SetParam(u"SLIP_PRINTER"_s, u"YES"_s);
        // Reloading the parameters is what sets gSlipPrinter.
        MParams::LoadParams();
        QVERIFY(gSlipPrinter);
        // The slip goes to the recording device and the invoice to the PDF device, so the
        // recording holds the slip alone, as one document.
        modPrint::SaveSetting(u"PrinterSlip"_s, u"DeviceName"_s, u"Opname"_s);
        modPrint::SaveSetting(u"PrinterInvoice"_s, u"DeviceName"_s, u"Kantoor"_s);
        DocumentFixture f = DocumentFixture::Reservation(h.resConfirmed);
        f.job.isInvoice = true;
        f.SetDiscount(10);
        f.Set(u"RentTotal"_s, u"112,00"_s);
        f.Set(u"Total"_s, u"100,80"_s);
        f.Publish();
        modPrint::PrintDocument(f.job);
        RecordingSurface* rec = capture->Recording();
        QVERIFY(rec);
        QCOMPARE(rec->Documents(), 1);
        const double w = Printer().Width();
        auto at = [&](const QString& text) -> QPointF {
            const auto* op = rec->FindText(text);
            return op ? QPointF(op->rect.left(), op->rect.top()) : QPointF(-1, -1);
        };
        auto rightAt = [&](const QString& text) -> QPointF {
            const auto* op = rec->FindText(text);
            return op ? QPointF(op->rect.right(), op->rect.top()) : QPointF(-1, -1);
        };
        // The slip's lines in twips: the first at 0,07 cm (39,69 twips), then steps of 0,8 cm
        // (453,6), 1,3 cm (737,1) and 0,55 cm (311,85).
        const double a = 0.07 * 567, b = a + 453.6, c = b + 453.6, d = c + 737.1, e = d + 453.6, fLine = e + 311.85, g = fLine + 311.85,
                     hLine = g + 311.85;
        auto near = [](QPointF p, double x, double y) { return qAbs(p.x() - x) < 1.5 && qAbs(p.y() - y) < 1.5; };
        // Horizontal places are measured back from the printer's width: 3118,5 is 5,5 cm, 3005,1
        // is 5,3 cm and 4082,4 is 7,2 cm.
        QVERIFY2(near(at(u"17/12/2026"_s), w - 3118.5, a), qPrintable(QString::number(at(u"17/12/2026"_s).x())));
        QVERIFY(near(at(u"40000"_s), w - 3005.1, b));
        // "K1 " starts one blank's width further left, so its text lines up after the blank.
        QVERIFY(near(at(u"K1 "_s), w - 4082.4 - Printer().TextWidth(u" "_s), c));
        QVERIFY(near(at(u"Janssens BV"_s), w - 4082.4, d));
        QVERIFY(near(at(u"Industrieweg 5"_s), w - 4082.4, e));
        QVERIFY(near(at(u"9000 Gent"_s), w - 4082.4, fLine));
        QVERIFY(near(at(u"België"_s), w - 4082.4, g));
        QVERIFY(near(at(u"BE0123456789"_s), w - 4082.4, hLine));
        // The stay in K1: four days at 20,00, right-aligned in its columns.
        const auto stayTexts = rec->Texts();
        bool stayLine = false;
        for (const auto& op : stayTexts)
            if (op.text == u"80,00"_s && qAbs(op.rect.right() - (w - 850.5)) < 1.5 && qAbs(op.rect.top() - (hLine + 1134)) < 1.5)
                stayLine = true;
        QVERIFY(stayLine);
        // Garages with the discount: the gross sum in brackets before the discounted one.
        QVERIFY(near(rightAt(u"("_s + money(u"32,00"_s) + u") "_s + money(u"28,80"_s)), w - 850.5, (0.07 + 13.4) * 567));
        QVERIFY(near(rightAt(u"Korting op Kooien en Garages 10 % : "_s + money(u"11,20"_s)), w - 850.5, (0.07 + 10.4) * 567));
        QVERIFY(near(rightAt(money(u"72,00"_s)), w - 850.5, (0.07 + 11.5) * 567));
        QVERIFY(near(rightAt(money(u"22,50"_s)), w - 850.5, (0.07 + 13.95) * 567));
        QVERIFY(near(rightAt(money(u"106,50"_s)), w - 850.5, (0.07 + 16.1) * 567));
        // Neither the amount-to-pay caption nor the cage section of the regular document appears
        // on the slip.
        QVERIFY(!rec->FindText(u"Te betalen :"_s));
        QVERIFY(!rec->FindText(u"-- Kooien --"_s));
    }

    // The slip's cages and garages after the discount follow the invoice: the discount on each
    // stay, each rate to the cent, so they add up to what the editor asks. Stays are
    // "rate:amount" on K1 and on a second place ("K2" a cage, "G1" the garage).
    void paymentSlipDiscountedStays_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("place");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QString>("cages");
        QTest::addColumn<QString>("garages");
        // Worked: 10,05 at 50 % is 5,025 for each stay, taken to 5,03 each, so both stays in cages
        // give 5,03 + 5,03 = 10,06.
        QTest::newRow("each stay to the cent") << u"6:10.05"_s << u"21:10.05"_s << u"K2"_s << 50.0 << u"10,06"_s << QString();
        // Worked: 103,36 × 0,875 = 90,44 and 224,72 × 0,875 = 196,63, so the cages add up to
        // 287,07.
        QTest::newRow("a discount with a decimal") << u"12:103.36"_s << u"0:224.72"_s << u"K2"_s << 12.5 << u"287,07"_s << QString();
        QTest::newRow("stays of more than two decimals") << u"21:1075.6638"_s << u"21:0"_s << u"G1"_s << 12.5 << u"941,20"_s << QString();
        QTest::newRow("a third") << u"21:100.00"_s << u"6:50.00"_s << u"K2"_s << 33.33 << u"100,01"_s << QString();
        // With the second stay in the garage, cages show only K1's 5,03 and the garage line shows
        // its gross and discounted sum.
        QTest::newRow("garages apart") << u"6:10.05"_s << u"21:10.05"_s << u"G1"_s << 50.0 << u"5,03"_s
                                       << u"("_s + money(u"10,05"_s) + u") "_s + money(u"5,03"_s);
    }
    void paymentSlipDiscountedStays()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, place);
        QFETCH(double, discount);
        QFETCH(QString, cages);
        QFETCH(QString, garages);
        const FixtureHotel h = FixtureHotel::Build(env->db());
        // A stay is given as "rate:amount"; its rent row gets that subtotal and VAT rate, and is
        // moved to the given place.
        auto setStay = [&](qint64 rentId, const QString& line, qint64 cage) {
            const QStringList p = line.split(u':');
            env->db().Execute(u"UPDATE tblRents SET SubTotal = :s, BTW = :b, ItemID = :c WHERE ID = :p"_s,
                              {{u":s"_s, p[1].toDouble()}, {u":b"_s, p[0].toDouble()}, {u":c"_s, cage}, {u":p"_s, rentId}});
        };
        setStay(h.rentConfirmedK1, first, h.cageK1);
        // The second rent is moved to K2 or left on G1, which decides whether it counts as a cage
        // or a garage.
        setStay(h.rentConfirmedG1, second, place == u"K2"_s ? h.cageK2 : h.cageG1);
        MParams::SetParam(u"SLIP_PRINTER"_s, u"YES"_s);
        MParams::LoadParams();
        modPrint::SaveSetting(u"PrinterSlip"_s, u"DeviceName"_s, u"Opname"_s);
        DocumentFixture f = DocumentFixture::Reservation(h.resConfirmed);
        f.job.isInvoice = true;
        f.SetDiscount(discount);
        f.Publish();
        modPrint::PrintDocument(f.job);
        RecordingSurface* rec = capture->Recording();
        QVERIFY(rec);
        const double w = Printer().Width();
        // Answers the text whose right edge lies 1,5 cm from the right and whose top is at y. If
        // several match, the last wins; if none does, the answer is empty.
        auto printedAt = [&](double y) {
            QString text;
            for (const auto& op : rec->Texts())
                if (qAbs(op.rect.right() - (w - 850.5)) < 1.5 && qAbs(op.rect.top() - y) < 1.5)
                    text = op.text;
            return text;
        };
        QCOMPARE(printedAt((0.07 + 11.5) * 567), money(cages));
        // Without a garage stay, the expected text is empty, so nothing may stand at the garages'
        // place.
        QCOMPARE(printedAt((0.07 + 13.4) * 567), garages);
    }
};

// The test main runs every private slot in order, calling init before each one and cleanup after
// it.
QTEST_MAIN(PrintDocumentTest)
#include "PrintDocument_test.moc"
