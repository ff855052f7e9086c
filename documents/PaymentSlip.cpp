// The invoice printed on a pre-printed payment slip: date, number and address, one line per
// stay in a cage (garages apart), the cage codes, the totals with the discount and the amount to
// pay, each at its fixed place on the form.
#include "documents/DocumentRun.h"

#include "core/db/Database.h"
#include "core/print/CPrinter.h"
#include "core/print/modPrint.h"
#include "core/settings/MParams.h"
#include "core/util/modMath.h"
#include "documents/DocumentTexts.h"
#include "masterdata/modHouse.h"
#include "stays/ReservationBalance.h"
#include "stays/clsTotals.h"

using namespace Qt::StringLiterals;

namespace {
// Positions on the form are in twips, 567 to the centimetre (0.8 × 567 = 453.6).
constexpr double kLine = 453.6;       // 0.8 cm
constexpr double kSmallLine = 311.85;  // 0.55 cm
constexpr double kStayLine = 226.8;    // 0.4 cm
}

// Every text goes through at(), which first sets the current Y and then prints at x. Amounts pass
// "R" so they line up on x.
void DocumentRun::PrintSlip()
{
    const QString section = QString::fromLatin1(modPrint::kSlip);
    m_p.SetFontName(u"FontA11"_s);
    m_p.SetFontSize(12);
    const QString offsetText = modPrint::Setting(section, u"OffsetY"_s, u"0.7"_s);
    // The setting is in millimetres: dividing by 10 gives centimetres, and 323 multiplies by 567.
    // The default "0.7" gives 0.07 cm, so a = 39.69. A value that is not a number gives 0.
    const double offsetY = modMath::IsNumeric(offsetText) ? modMath::NzDouble(offsetText) / 10 : 0;
    const double offsetPay = modMath::NzDouble(modPrint::Setting(section, u"OffsetTeBetalen"_s)) / 10;
    const bool payWithText = modMath::NzBool(modPrint::Setting(section, u"tebetalenmettekst"_s));
    const double w = m_p.Width();
    // The address column starts 7.2 cm (4082.4 / 567) from the right edge.
    const double left = w - 4082.4;
    auto at = [this](double x, double y, const QString& text, bool rightAligned) {
        m_p.SetCurrentY(y);
        PrintAligned(text, rightAligned ? u"R"_s : u"L"_s, x, false);
    };

    // The rows follow each other by fixed steps. With a = 39.69: b = 493.29 and c = 946.89, then d
    // = c + 1.3 cm = 1683.99, e = 2137.59, and f, g, h each 0.55 cm lower.
    const double a = offsetY * 567;
    const double b = a + kLine, c = b + kLine, d = c + 737.1, e = d + kLine, f = e + kSmallLine, g = f + kSmallLine,
                 h = g + kSmallLine;
    at(w - 3118.5, a, bag(DocKey::FactDate), false);
    at(w - 3005.1, b, bag(DocKey::FactNr), false);
    at(left, d, bag(DocKey::FactNaam), false);
    at(left, e, bag(DocKey::FactAdres), false);
    at(left, f, bag(DocKey::FactPlace), false);
    at(left, g, bag(DocKey::FactLand), false);
    at(left, h, bag(DocKey::FactBTW), false);

    const double discount = discountPercent();
    auto money = [](double v) { return MParams::FormatCurrency(v); };
    // Cages and garages after the discount by the invoice's rule, each stay to the cent: the
    // garages' figures of their own lines, the cages what the reservation's stays leave after them,
    // so the lines add up to the amount to pay.
    QList<Vat::Line> garageLines;
    bool garagesShown = false;
    if (!m_FromBill) {
        Recordset rs = m_db.Open(u"SELECT tblCages.Code, tblRents.ResID, tblRents.AnimalCount, tblRents.DateTo, "
                                 "tblRents.TimeTotal, tblRents.Price, tblRents.SubTotal, tblRents.BTW "
                                 "FROM tblRents INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID "
                                 "WHERE tblRents.ResID = :pResID ORDER BY tblCages.Code, tblRents.DateFrom, tblRents.ID"_s,
                                 {{u":pResID"_s, m_DocResID}});
        QStringList codes;
        // The stay lines begin 2 cm below the VAT line h, one row every 0.4 cm.
        double y = h + 1134;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QString code = rs.Text(u"Code"_s);
            // Garage stays print no line; their VAT rate and subtotal only feed the garage
            // figures.
            if (modHouse::IsGarage(code)) {
                garageLines.append({rs.Dbl(u"BTW"_s), rs.Dbl(u"SubTotal"_s)});
                continue;
            }
            at(w - 6520.5, y, modMath::FormatDateDMY(rs.Value(u"DateTo"_s)), true);
            at(w - 5386.5, y, modMath::NzString(rs.Value(u"TimeTotal"_s)).rightJustified(5, u' '), true);
            at(w - 4536, y, modMath::NzString(rs.Value(u"AnimalCount"_s)).rightJustified(5, u' '), true);
            at(w - 2835, y, modMath::Format2Dec(rs.Value(u"Price"_s)), true);
            at(w - 850.5, y, modMath::Format2Dec(rs.Value(u"SubTotal"_s)), true);
            // The query is ordered by code, so skipping repeats of the previous code lists each
            // code once.
            if (codes.isEmpty() || codes.last() != code)
                codes << code;
            y += kStayLine;
        }
        // The cage codes one after the other, wrapping 1 cm before the right edge.
        double x = left - textWidth(u" "_s), codeY = c;
        for (const QString& code : std::as_const(codes)) {
            const double width = textWidth(code + u' ');
            // The line wraps when the next code would end within 1 cm of the right edge. The first
            // code on a line is never wrapped, so a code wider than the line still prints.
            if (x + width > w - 567 && x > left - textWidth(u" "_s)) {
                x = left - textWidth(u" "_s);
                codeY += kStayLine;
            }
            m_p.SetCurrentY(codeY);
            m_p.SetCurrentX(x);
            m_p.PrintOn(code + u' ');
            x += width;
        }
        const Vat::Figures garages = Vat::FiguresOf(garageLines, {}, discount);
        if (garages.rent != 0) {
            garagesShown = true;
            // The Vat figures are in cents, so they are divided by 100. With a discount the gross
            // amount is shown in brackets before the net amount.
            const double gross = double(garages.rent) / 100.0, net = double(garages.rentTotal) / 100.0;
            at(w - 850.5, (offsetY + 13.4) * 567, discount != 0 ? u"("_s + money(gross) + u") "_s + money(net) : money(gross), true);
        }
        if (discount != 0) {
            const QString text = u"Korting op Kooien"_s + (garagesShown ? u" en Garages "_s : u" "_s) + bag(DocKey::Discount)
                                 + u" : "_s + money(bagNumber(DocKey::RentTotal) - bagNumber(DocKey::Total));
            at(w - 850.5, (offsetY + 10.4) * 567, text, true);
            const qint64 stays = ReservationBalance::Figures(m_db, m_DocResID, discount).rentTotal;
            at(w - 850.5, (offsetY + 11.5) * 567, money(double(stays - garages.rentTotal) / 100.0), true);
        }
    }
    // The extras total prints whenever it is non-zero, even for a slip made from a bill.
    if (bagNumber(DocKey::HireTotal) != 0)
        at(w - 850.5, (offsetY + 13.95) * 567, money(bagNumber(DocKey::HireTotal)), true);
    // OffsetTeBetalen is also in millimetres and moves only the line with the amount to pay.
    const double payY = (offsetY + 16.1) * 567 + offsetPay * 567;
    if (payWithText)
        at(w - 2551.5, payY, u"Te betalen :"_s, true);
    at(w - 850.5, payY, money(bagNumber(DocKey::ToPay)), true);
}
