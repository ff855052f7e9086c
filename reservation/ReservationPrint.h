#pragma once
#include "reservation/InvoiceData.h"
#include "reservation/ReservationTotals.h"
#include "stays/clsTotals.h"

#include <QString>
#include <memory>

// The print field bag of a reservation's document (summary or invoice): what the editor shows,
// under the keys the document printer reads.
namespace ReservationPrint {

struct Input {
    QString language;  // the customer's language; empty: DEFAULT_DOCUMENT_LANGUAGE
    QString lastName, firstName, street, place, country, countryCode;
    QString resNum, method, dateFrom, dateTo;  // dates as "dd/mm/yyyy"
    ReservationTotals::Totals totals;
    QString paymentProof;
    // The invoice.
    bool invoice = false;
    bool vatInvoice = false;  // "BTW Afdrukken": without bill-to address, addressed to the customer
    bool slipPrinter = false;
    bool addressLinked = false;
    InvoiceData::Fields address;
    QString code10, factNo, factDate;
};

// The bag as the document reads it. The invoice's bill-to keys come from the linked address, or,
// without one and on the slip printer or for the VAT invoice, from the customer; otherwise empty.
std::unique_ptr<clsTotals> MakeBag(const Input& in, const QString& defaultLanguage);

// The bag of the payment proof of one payment: the customer and the reservation as above, the
// payment's amount as "Total", its grid row as "Row" and "Betalingsbewijs" "-1".
std::unique_ptr<clsTotals> MakePaymentProofBag(const Input& in, const QString& defaultLanguage, const QString& total, int row);

// The number of copies a count parameter asks: its whole number up to modPrint::kMaxCopies when
// numeric (0 prints nothing), else 1.
int Copies(const QString& param);
}
