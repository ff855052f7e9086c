/*
 * Turns the reservation's cent figures, the typed discount and the received amount into the
 * display texts of Totals, checks with one query whether check-out may be offered, and normalises
 * payment-proof numbers and discount text. The received amount is changed to whole cents once, so
 * the balance is computed as integers.
 */
#include "reservation/ReservationTotals.h"

#include "core/db/Database.h"
#include "core/util/modMath.h"

#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ReservationTotals {
namespace {
// Rounds to two decimals before scaling, so 10.5 becomes 1050 cents.
qint64 cents(double amount) { return std::llround(modMath::Round2(amount) * 100.0); }
QString text(qint64 cents) { return modMath::Format2Dec(double(cents) / 100.0); }
}

Totals Compute(const Vat::Figures& figures, const QString& discount, double paid)
{
    Totals t;
    const qint64 paidC = cents(paid);
    t.rent = text(figures.rent);
    t.discount = DiscountText(discount);
    t.rentTotal = text(figures.rentTotal);
    t.hire = text(figures.hire);
    t.vat = text(figures.vat);
    t.toPay = text(figures.toPay);
    t.paid = text(paidC);
    // Integer subtraction: toPay 12000 cents and paid 50.00 give 7000, shown as 70,00.
    t.saldoCents = figures.toPay - paidC;
    t.saldo = text(t.saldoCents);
    return t;
}

bool StaysEnded(Database& db, qint64 resId, const QDate& today)
{
    // A stay ending today at 14:00 is after today's midnight and is returned.
    Recordset rs = db.Open(u"SELECT tblCages.Code, tblRents.DateTo FROM tblRents INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID "
                           "WHERE tblRents.ResID = :pResID AND tblRents.DateTo > :pDateTo"_s,
                           {{u":pResID"_s, resId}, {u":pDateTo"_s, QDateTime(today, QTime(0, 0))}});
    // Any returned stay on a cage whose code does not start with 'G' blocks check-out; no rows
    // gives true.
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (!rs.Text(u"Code"_s).startsWith(u'G'))
            return false;
    }
    return true;
}

QString FormatPaymentProofNumber(const QString& text)
{
    QString t = text.toUpper().trimmed();
    t.remove(u' ');
    if (t.isEmpty())
        return {};
    QString digits, suffix;
    // Digits before the first letter are collected and other signs such as '.' are skipped; the
    // first letter ends the scan and keeps the rest, digits included, as the suffix.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= u'A' && c <= u'Z') {
            suffix = t.mid(i);
            break;
        }
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    // The digits as a number of thousandths; the leading ones beyond five make the whole part longer.
    digits.remove(QRegularExpression(u"^0+"_s));
    // Padding to five digits: "7" becomes "00007", split into "00" and "007".
    while (digits.size() < 5)
        digits.prepend(u'0');
    // More digits lengthen the whole part: "1234567" gives "1234.567".
    return digits.left(digits.size() - 3) + u'.' + digits.right(3) + suffix;
}

QString DiscountText(const QString& typed)
{
    if (!modMath::IsNumeric(typed))
        return u"0"_s;
    return modMath::NzString(modMath::NzDouble(typed));
}
}
