// The end of a document: the totals with the VAT summary beside them, the bank line and the
// company name in small print at the foot of the last page.
#include "documents/DocumentRun.h"

#include "core/app/Globals.h"
#include "core/print/CPrinter.h"
#include "core/print/clsPrinterProps.h"
#include "core/settings/GlobalCompany.h"
#include "core/settings/MParams.h"
#include "core/util/modMath.h"
#include "documents/DocumentTexts.h"
#include "stays/clsTotals.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Prints the totals from the bag values: a double rule, then the stay lines (for a bill only the
// hire total), a closing rule, and then the to-pay, paid and balance lines. When m_ShowVat is set,
// the VAT summary box stands on the left with these lines to its right.
void DocumentRun::PrintTotals()
{
    const double t4 = m_Layout.Twips(4);
    const double h = textHeight();
    const double discount = discountPercent();
    const double hireTotal = bagNumber(DocKey::HireTotal);
    auto amountLine = [&](const QString& label, double x, const char* key) {
        PrintAligned(label, u"L"_s, x, false);
        PrintAligned(MParams::FormatCurrency(bagNumber(key)), u"R"_s, m_Right, true);
    };

    m_p.Print();
    int reserve = 4;
    if (!m_FromBill)
        reserve = (discount > 0 ? 6 : 4) + (hireTotal != 0 ? 1 : 0);
    CheckPageBreak(reserve);
    // The cursor moves up half a line and then 0.8 line more between the two rules, so the rules
    // form a tight double line. It then comes back down half a line before the figures.
    m_p.SetCurrentY(m_p.CurrentY() - h / 2);
    PrintRule(t4);
    m_p.SetCurrentY(m_p.CurrentY() - 0.8 * h);
    PrintRule(t4);
    m_p.SetCurrentY(m_p.CurrentY() + h / 2);

    if (m_FromBill) {
        if (hireTotal != 0)
            amountLine(word(u"TOTAL"_s, u"Totaal"_s), t4, DocKey::HireTotal);
    } else {
        // The rooms and discount lines appear only when there is both a discount and a rent total.
        // The discount is printed as its bag text, padded on the left to 10 characters, not passed
        // through FormatCurrency.
        if (discount > 0 && bagNumber(DocKey::RentTotal) != 0) {
            amountLine(word(u"ROOMS"_s, u"Kooien"_s), t4, DocKey::RentTotal);
            PrintAligned(word(u"DISCOUNT"_s, u"Korting"_s), u"L"_s, t4, false);
            PrintAligned(bag(DocKey::Discount).rightJustified(10, u' '), u"R"_s, m_Right, true);
        }
        amountLine(word(u"RENT_TOTAL"_s, u"Totaal kooien"_s), t4, DocKey::Total);
        // The half-line gap sets the hire total apart from the rent total above it.
        m_p.SetCurrentY(m_p.CurrentY() + h / 2);
        if (hireTotal != 0)
            amountLine(word(u"HIRE_TOTAL"_s, u"Totaal andere rekeningen"_s), t4, DocKey::HireTotal);
    }
    PrintRule(t4);
    m_p.SetCurrentY(m_p.CurrentY() + h / 2);

    // The VAT block is given at least 5.5 text heights even when VatBlockHeight is smaller. This
    // rounded height goes to CheckPageBreak together with the 5 lines of figures printed beside
    // it.
    const double room = double(std::lround(qMax(double(VatBlockHeight()), 5.5 * h)));
    CheckPageBreak(5, room);
    // PrintVatSummary puts the cursor back where it started. The to-pay lines that follow
    // therefore begin at the top of the box, to its right.
    if (m_ShowVat)
        PrintVatSummary();

    // The label column is as wide as the widest of the three labels, plus twelve X's of room for
    // the amount. It is measured back from m_Right, where the amounts are right-aligned.
    const double labelWidth = std::max({0.0, textWidth(word(u"TOPAY"_s, u"Te betalen"_s)), textWidth(word(u"PAID"_s, u"Betaald"_s)), textWidth(word(u"BALANCE"_s, u"Saldo"_s))})
                              + textWidth(u"XXXXXXXXXXXX"_s);
    const double labels = m_Right - labelWidth;
    // With the VAT box shown, the rules start at the label column so they do not run through the
    // box. Without the box they span from the same left edge as the totals above.
    auto rule = [&] {
        PrintRule(m_ShowVat ? labels : t4);
        m_p.SetCurrentY(m_p.CurrentY() + h / 2);
    };
    amountLine(word(u"TOPAY"_s, u"Te betalen"_s), labels, DocKey::ToPay);
    amountLine(word(u"PAID"_s, u"Betaald"_s), labels, DocKey::Paid);
    rule();
    amountLine(word(u"BALANCE"_s, u"Saldo"_s), labels, DocKey::Saldo);
    rule();
}

void DocumentRun::PrintVatSummary()
{
    // The starting position is restored at the end, so the caller continues from the top-left of
    // the box.
    const double x0 = m_p.CurrentX(), y0 = m_p.CurrentY();
    const double h = textHeight();
    const double xWidth = textWidth(u"X"_s);
    const QString titles[3] = {word(u"BASIS_BTW"_s, u"Basis BTW"_s), word(u"%_BTW"_s, u"% BTW"_s), word(u"BEDRAG_BTW"_s, u"Bedrag BTW"_s)};
    const QList<VatRow> rows = VatRows();
    // Each column starts as wide as its heading and widens to its widest row value. Two X's are
    // then added as padding. With a heading 60 wide and a widest rate 40 wide, the rate column
    // becomes 60 plus two X's.
    double w0 = textWidth(u"C"_s), w1 = textWidth(titles[0]), w2 = textWidth(titles[1]), w3 = textWidth(titles[2]);
    for (const VatRow& r : rows) {
        w0 = qMax(w0, textWidth(r.code));
        w1 = qMax(w1, textWidth(modMath::Format2Dec(r.base + r.vat)));
        w2 = qMax(w2, textWidth(modMath::Format2Dec(r.rate)));
        w3 = qMax(w3, textWidth(modMath::Format2Dec(r.vat)));
    }
    const double xx = textWidth(u"XX"_s);
    w0 += xx;
    w1 += xx;
    w2 += xx;
    w3 += xx;
    const double width = w0 + w1 + w2 + w3;
    const double x1 = m_Layout.Twips(4), y1 = y0;
    // The box is rows.size() + 5 lines high: the rows plus the heading, the totals line and the
    // half-line spacing around the two inner rules.
    m_p.Box(x1, y1, x1 + width, y1 + (rows.size() + 5) * h, Qt::black);

    // innerRule leaves half a line above and below each horizontal line, so the heading, rows and
    // totals keep equal spacing.
    auto innerRule = [&] {
        m_p.SetCurrentY(m_p.CurrentY() + h / 2);
        const double y = m_p.CurrentY();
        m_p.Line(x1, y, x1 + width, y);
        m_p.SetCurrentX(0);
        m_p.SetCurrentY(y + h / 2);
    };
    // Each right edge sits one X inside its column's right border, so right-aligned figures do not
    // touch the next column.
    const double right1 = x1 + w0 + w1 - xWidth, right2 = x1 + w0 + w1 + w2 - xWidth, right3 = x1 + width - xWidth;

    m_p.SetCurrentY(y1 + h / 2);
    PrintAligned(u"C"_s, u"C"_s, x1 + w0 / 2, false);
    PrintAligned(titles[0], u"C"_s, x1 + w0 + w1 / 2, false);
    PrintAligned(titles[1], u"C"_s, x1 + w0 + w1 + w2 / 2, false);
    PrintAligned(titles[2], u"C"_s, x1 + w0 + w1 + w2 + w3 / 2, true);
    innerRule();
    double bases = 0, vats = 0;
    for (const VatRow& r : rows) {
        PrintAligned(r.code, u"C"_s, x1 + w0 / 2, false);
        PrintAligned(modMath::Format2Dec(r.base), u"R"_s, right1, false);
        PrintAligned(modMath::Format2Dec(r.rate), u"R"_s, right2, false);
        PrintAligned(modMath::Format2Dec(r.vat), u"R"_s, right3, true);
        bases += r.base;
        vats += r.vat;
    }
    innerRule();
    // The totals line sums the printed bases and VAT amounts of all rows. EUR is centred in the
    // rate column, where no total applies.
    PrintAligned(modMath::Format2Dec(bases), u"R"_s, right1, false);
    PrintAligned(u"EUR"_s, u"C"_s, x1 + w0 + w1 + w2 / 2, false);
    PrintAligned(modMath::Format2Dec(vats), u"R"_s, right3, true);
    m_p.SetCurrentX(x0);
    m_p.SetCurrentY(y0);
}

void DocumentRun::PrintBankLine()
{
    const double h = textHeight(u"ABC"_s);
    if (m_BankLine) {
        // The bank line goes 1.6 text heights above whichever is higher on the page: bottomLimit
        // or the page height less m_Layout.Twips(8). Its rule is drawn just above the text.
        const double limit = qMin(bottomLimit(), m_p.Height() - m_Layout.Twips(8));
        m_p.SetCurrentY(limit - 1.6 * h);
        PrintRule(m_Layout.Twips(7));
        m_p.SetCurrentY(m_p.CurrentY() + 0.1 * h);
        PrintAligned(word(u"BANK"_s, u"Bank"_s) + u": "_s + gCompanyBankAccount, u"L"_s, m_Layout.Twips(7), true);
    }
    // When m_NameLine is false, the company name is printed at font size 5, one text height above
    // the printer's bottom. The previous font size is saved and put back so later text keeps its
    // size.
    if (!m_NameLine) {
        const double size = m_p.FontSize();
        m_p.SetFontSize(5);
        m_p.SetCurrentY(gPrinterProps.Bottom() - textHeight(u"ABC"_s));
        PrintAligned(gCompanyName, u"L"_s, gPrinterProps.MarginLeft(), true);
        m_p.SetFontSize(size);
    }
}
