// The top of a document: the address block in the window of the paper, the letterhead with the
// company lines and the free text, and the header with the numbers, dates, name and period.
#include "documents/DocumentRun.h"

#include "core/app/Globals.h"
#include "core/print/CPrinter.h"
#include "core/print/clsPrinterProps.h"
#include "core/settings/GlobalCompany.h"
#include "core/settings/MParams.h"
#include "core/util/Clock.h"
#include "core/util/Locale.h"
#include "core/util/modMath.h"
#include "documents/DocumentTexts.h"
#include "stays/clsTotals.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
// Keeps the font's name and size around a block that sets its own.
class FontKeeper {
public:
    // FontKeeper captures the printer's font name and size when it is built and sets them back in
    // its destructor. A block that changes the font therefore hands the old one back on every
    // exit, including one through an exception.
    explicit FontKeeper(CPrinter& p) : m_p(p), m_name(p.FontName()), m_size(p.FontSize()) {}
    ~FontKeeper()
    {
        m_p.SetFontName(m_name);
        m_p.SetFontSize(m_size);
    }

private:
    CPrinter& m_p;
    QString m_name;
    double m_size;
};

// Only the text before the first space is read as a date, so "3/5/2024 10:00" is read as
// "3/5/2024". When NzDate gives an invalid QDateTime, the result is "", which prints no date at
// all.
QString dateText(const QString& value, const QString& format)
{
    const QDateTime d = modMath::NzDate(value.section(u' ', 0, 0));
    return d.isValid() ? d.toString(format) : QString();
}
}

// The heading in 7 point with two empty lines under it, then the lines in 11 point; each at the
// address block's place.
void DocumentRun::addressBlock(const QString& heading, const QStringList& lines)
{
    FontKeeper keep(m_p);
    // The block's left edge is T3 and its top is T2, so addressBlock ignores where the cursor was
    // before.
    const double x = m_Layout.Twips(3);
    m_p.SetFontName(u"Arial"_s);
    m_p.SetCurrentY(m_Layout.Twips(2));
    m_p.SetFontSize(7);
    // An empty heading still takes its line, so the address lines start at the same height with or
    // without a heading.
    if (heading.isEmpty())
        m_p.Print();
    else
        PrintAligned(heading + u" :"_s, u"L"_s, x, true);
    m_p.Print();
    m_p.Print();
    m_p.SetFontSize(11);
    // A long street or place wraps under itself instead of running off the paper.
    const double right = m_Right + textWidth(u"XX"_s);
    for (const QString& line : lines)
        printLineWrapped(line, x, right);
    m_p.SetFontSize(10);
}

void DocumentRun::printLineWrapped(const QString& text, double left, double right)
{
    // A line that fits with two spaces to spare is printed as one piece. Otherwise PrintWrapped
    // leaves its last line open, and the Print() after it ends that line.
    if (left + textWidth(text + u"  "_s) <= right) {
        PrintAligned(text, u"L"_s, left, true);
        return;
    }
    PrintWrapped(text, left, right, true, QString());
    m_p.Print();
}

void DocumentRun::PrintInvoiceAddress()
{
    const QString heading = m_IsInvoice ? word(u"FACTURATIEADRES"_s, u"Facturatieadres"_s) : word(u"ADRES"_s, u"Adres"_s);
    QStringList lines;
    // Each of the five keys adds one entry to the block, an empty value included.
    for (const char* key : {DocKey::FactNaam, DocKey::FactContact, DocKey::FactAdres, DocKey::FactPlace, DocKey::FactLand})
        lines << bag(key);
    addressBlock(heading, lines);
}

void DocumentRun::PrintProofTitle() { addressBlock(QString(), {word(u"BETALINGSBEWIJS"_s, u"Betalingsbewijs"_s)}); }

void DocumentRun::PrintCustomerAddress()
{
    QStringList lines;
    for (const char* key : {DocKey::CustName, DocKey::CustAdres, DocKey::CustPlace})
        lines << bag(key);
    // The country line is left out only for the code BE in any letter case. An empty code still
    // prints the country.
    if (bag(DocKey::CustCountryCode).toUpper() != u"BE"_s)
        lines << bag(DocKey::CustCountry);
    addressBlock(word(u"KLANTENADRES"_s, u"Klantenadres"_s), lines);
}

void DocumentRun::PrintLetterhead()
{
    // Index i matches bit i of the layout mask, for bits 0 to 7. For example, mask 5 (bits 0 and
    // 2) prints gCompanyName and gCompanyAddress2.
    const QString lines[8] = {gCompanyName,  gCompanyAddress1, gCompanyAddress2, gCompanyTel, gCompanyFax,
                              gCompanyEmail, gCompanyWebsite,  word(u"BTW"_s, u"BTW"_s) + u": "_s + gCompanyNumber};
    m_p.SetCurrentY(m_Layout.Twips(0));
    for (int bit = 0; bit < 8; ++bit)
        if ((m_Layout.mask >> bit) & 1)
            printLineWrapped(lines[bit], m_Layout.Twips(1), m_Right + textWidth(u"XX"_s));
    // The body starts at whichever is lower on the page: T5 or the line under the letterhead. With
    // T5 = 10.2 cm (5783.4 twips) and a letterhead ending at 3000 twips, the body starts at
    // 5783.4. The free text below does not move m_BodyTop.
    const double below = m_p.CurrentY() + textHeight();
    const double t5 = m_Layout.Twips(5);
    m_BodyTop = t5 > below ? t5 : below;
    if (!m_Layout.freeText.trimmed().isEmpty()) {
        // The free text breaks at CRLF or LF. Each piece is wrapped from T9 to the printable
        // area's right edge, starting at height T10.
        static const QRegularExpression breaks(u"\r\n|\n"_s);
        const double left = m_Layout.Twips(9);
        const double right = gPrinterProps.MarginLeft() + gPrinterProps.PrintAreaHorz() - gPrinterProps.MarginRight();
        m_p.SetCurrentY(m_Layout.Twips(10));
        for (const QString& line : m_Layout.freeText.split(breaks)) {
            PrintWrapped(line, left, right, true, QString());
            m_p.Print();
        }
    }
    // The cursor is left at x 0 on the body top, so the caller's next print starts the body.
    m_p.SetCurrentX(0);
    m_p.SetCurrentY(m_BodyTop);
}

void DocumentRun::PrintHeader(bool continuation)
{
    const double t4 = m_Layout.Twips(4);
    const bool numberShown = invoiceNumberShown();
    // If the parameter is empty or 0, the number is shown (invoiceNumberShown). If it is
    // numerically 1, numberHidden is true. This decides where the payment proof goes below.
    const QString paramNumber = MParams::GetParam(QString::fromLatin1(DocParam::InvoiceNumber)).trimmed();
    const bool numberHidden = modMath::IsNumeric(paramNumber) && modMath::NzDouble(paramNumber) == 1;
    auto printMethod = [this] {
        const QString method = bag(DocKey::ReservationMethod);
        if (method.isEmpty())
            return;
        // A method written like "WEB X…7" is printed as typed. Any other method goes through the
        // dictionary. The match is made on the upper-case text, so case does not matter.
        static const QRegularExpression channel(u"^WEB [A-Z].*[0-9]$"_s);
        const QString shown = channel.match(method.toUpper()).hasMatch() ? method : word(method);
        m_p.PrintOn(u"    ("_s + shown + u")"_s);
    };
    auto reservationLine = [&] {
        PrintAligned(word(u"RESERVATION"_s, u"Reservatie"_s) + u" : "_s + bag(DocKey::ReservationNumber), u"L"_s, t4, false);
        printMethod();
    };

    if (m_IsInvoice) {
        if (!continuation)
            PrintAligned(word(u"BTW-NR KLANT"_s, u"BTW-nr klant"_s) + u" : "_s + bag(DocKey::FactBTW), u"L"_s, t4, false);
        const QString date = dateText(bag(DocKey::FactDate), u"dd/MM/yyyy"_s);
        if (date.isEmpty())
            m_p.Print();
        else
            PrintAligned(word(u"DATE"_s, u"Datum"_s) + u" : "_s + date, u"R"_s, m_Right, true);
        if (!m_FromBill)
            reservationLine();
        // The number is printed only when FactNr parses as a whole number, zero-padded to eight
        // digits: 123 becomes "00000123".
        if (m_FromBill || numberShown) {
            const QString nr = bag(DocKey::FactNr).trimmed();
            bool whole = false;
            const qlonglong number = nr.toLongLong(&whole);
            if (whole) {
                // What the document asks decides: an invoice with a negative extra is still an
                // invoice, and a credit note of stays is one too.
                const QString label = bagNumber(DocKey::ToPay) < 0 ? word(u"CREDITNOTE"_s, u"Creditnota"_s) : word(u"INVOICE"_s, u"Factuur"_s);
                PrintAligned(label + u" : "_s + QString::number(number).rightJustified(8, u'0'), u"R"_s, m_Right, false);
            }
        }
    } else if (!m_FromBill) {
        reservationLine();
    }
    const QString proof = bag(DocKey::PaymentProof);
    if (!proof.isEmpty() && (!m_IsInvoice || numberHidden))
        PrintAligned(word(u"BETALINGSBEWIJS"_s, u"Betalingsbewijs"_s) + u": "_s + proof, u"R"_s, m_Right, false);
    // A continuation page gets "Vervolg" centred on the header's line. A first page gets an empty
    // line there instead.
    if (continuation)
        PrintAligned(word(u"CONTINUATION"_s, u"Vervolg"_s), u"C"_s, m_Right / 2, true);
    else
        m_p.Print();
    PrintRule(t4);
    // A continuation header ends at the rule. CheckPageBreak adds the empty line under it itself.
    if (continuation)
        return;

    m_p.Print();
    // The values column lies 25 tab columns past the body's left column, which PrepareLayout
    // derived from T4.
    const double tab = tabX(gLeftMargin + 25);
    const QString today = BeLocale::ShortDate(Clock::Today());
    auto labelled = [&](const QString& label, const QString& value, bool endLine) {
        PrintAligned(label, u"L"_s, t4, false);
        PrintAligned(value, u"L"_s, tab, endLine);
    };
    // A long name wraps under itself before the amounts' right edge.
    auto labelledName = [&](const QString& label, const QString& value) {
        PrintAligned(label, u"L"_s, t4, false);
        printLineWrapped(value, tab, m_Right);
    };
    // A bill shows the account name first and then today's date. Any other document shows the date
    // first and then the name.
    if (m_FromBill) {
        labelledName(word(u"REKENING"_s, u"Rekening"_s), bag(DocKey::Name));
        labelled(word(u"DATE"_s, u"Datum"_s), today, true);
    } else {
        labelled(word(u"DATE"_s, u"Datum"_s), today, true);
        labelledName(word(u"NAME"_s, u"Naam"_s), bag(DocKey::Name));
    }
    // The period line is not ended here, so the proof can be printed on the same line at the right
    // edge.
    labelled(word(u"RESERVATION_TOTAL"_s, u"Periode"_s),
             dateText(bag(DocKey::DateFrom), u"d/M/yyyy"_s) + u"-"_s + dateText(bag(DocKey::DateTo), u"d/M/yyyy"_s), false);
    if (m_IsInvoice && numberShown && !proof.isEmpty())
        PrintAligned(word(u"BETALINGSBEWIJS"_s, u"Betalingsbewijs"_s) + u": "_s + proof, u"R"_s, m_Right, true);
    else
        m_p.Print();
}
