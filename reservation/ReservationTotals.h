#pragma once
#include <QDate>
#include <QString>

class Database;

// The summary of a reservation: what the stays and extras cost, the discount on the stays, the
// VAT the prices include, what was received and what is still to pay. The page shows these
// texts and the documents print the same texts, so they are made once here.
namespace ReservationTotals {

struct Totals {
    // Each as the page shows it: "0,00" with a decimal comma.
    QString rent;       // the stays, before discount
    QString discount;   // the discount percentage as a number text ("12,5")
    QString rentTotal;  // the stays after discount
    QString hire;       // the extras
    QString vat;        // VAT included in the stays (after discount) and the extras
    QString toPay;      // stays after discount + extras
    QString paid;       // received
    QString saldo;      // to pay - received
    // The balance in cents: 0 or less means paid in full.
    qint64 saldoCents = 0;
};

// Works the totals out from the three sums and the discount as typed. Every step is brought to
// the cent as it is shown, so the figures on the page always add up. vatCents comes from
// IncludedVatCents.
Totals Compute(double rent, const QString& discount, double hire, double paid, qint64 vatCents);

// VAT included in the reservation's prices, in cents: per stay SubTotal × (1 - discount/100) ×
// BTW / (100 + BTW), per extra SubTotal × BTW / (100 + BTW), summed and then rounded once.
qint64 IncludedVatCents(Database& db, qint64 resId, double discountPercent);

// Whether a check-out is offered: no stay on a cage that is not a garage (code beginning with
// "G") runs past the end of today (a departure this afternoon is not over yet).
bool StaysEnded(Database& db, qint64 resId, const QDate& today);

// The payment-proof number in its form "00.000" followed by its letters: 12345ab -> 12.345AB,
// 1.234 -> 01.234, 7 -> 00.007, A12 -> 00.000A12; blank stays blank.
QString FormatPaymentProofNumber(const QString& text);

// The discount box: the text typed ("12.5" or "12,5") rewritten as its number ("12,5").
QString DiscountText(const QString& typed);
}
