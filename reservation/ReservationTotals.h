#pragma once
#include "core/util/Vat.h"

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

// The page's texts from the reservation's figures (ReservationBalance::Figures with the discount
// as typed), the discount as typed and what was received: the same figures the printed invoice
// and the journal carry, so the page always adds up and agrees with them.
Totals Compute(const Vat::Figures& figures, const QString& discount, double paid);

// Whether a check-out is offered: no stay on a cage that is not a garage (code beginning with
// "G") runs past the end of today (a departure this afternoon is not over yet).
bool StaysEnded(Database& db, qint64 resId, const QDate& today);

// The payment-proof number in its form "00.000" followed by its letters: 12345ab -> 12.345AB,
// 1.234 -> 01.234, 7 -> 00.007, A12 -> 00.000A12; blank stays blank.
QString FormatPaymentProofNumber(const QString& text);

// The discount box: the text typed ("12.5" or "12,5") rewritten as its number ("12,5").
QString DiscountText(const QString& typed);
}
