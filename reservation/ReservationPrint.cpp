/*
 * Builds the clsTotals field bags the document printer reads for a reservation. MakeBag covers the
 * summary or invoice, and MakePaymentProofBag covers one payment's proof. Both start from the
 * customer and reservation keys that addCustomer writes. Copies turns a count parameter into a
 * number of copies. Each bag is a new object that the caller owns through the unique_ptr.
 */
#include "reservation/ReservationPrint.h"

#include "core/print/modPrint.h"
#include "core/util/Vat.h"
#include "core/util/TypedNumber.h"
#include "core/util/modMath.h"

using namespace Qt::StringLiterals;

namespace ReservationPrint {

namespace {
// The keys of the customer and the reservation every document of the editor carries.
void addCustomer(clsTotals& bag, const Input& in, const QString& defaultLanguage)
{
    // clsTotals::Add takes the value first; the lambda lets the calls below name the key first.
    auto add = [&bag](const QString& key, const QString& value) { bag.Add(value, key); };
    add(u"Language"_s, in.language.isEmpty() ? defaultLanguage : in.language);
    // Name is last name first and CustName is first name first; trimmed drops the joining space
    // when one part is empty, so last "A" and first "" gives "A".
    add(u"Name"_s, (in.lastName + u' ' + in.firstName).trimmed());
    add(u"CustName"_s, (in.firstName + u' ' + in.lastName).trimmed());
    add(u"CustAdres"_s, in.street);
    add(u"CustPlace"_s, in.place);
    add(u"CustCountry"_s, in.country);
    add(u"CustCountryCode"_s, in.countryCode);
    add(u"ReservationNumber"_s, in.resNum);
}
}

std::unique_ptr<clsTotals> MakeBag(const Input& in, const QString& defaultLanguage)
{
    auto bag = std::make_unique<clsTotals>();
    auto add = [&bag](const QString& key, const QString& value) { bag->Add(value, key); };
    addCustomer(*bag, in, defaultLanguage);
    add(u"ReservationMethod"_s, in.method);
    add(u"DateFrom"_s, in.dateFrom);
    add(u"DateTo"_s, in.dateTo);
    add(u"RentTotal"_s, in.totals.rent);
    // The percent sign is always appended, so "12,5" prints as "12,5 %" and "0" as "0 %".
    add(u"Discount"_s, in.totals.discount + u" %"_s);
    add(u"Total"_s, in.totals.rentTotal);
    add(u"HireTotal"_s, in.totals.hire);
    add(u"ToPay"_s, in.totals.toPay);
    add(u"Paid"_s, in.totals.paid);
    add(u"Saldo"_s, in.totals.saldo);
    add(u"PaymentProof"_s, in.paymentProof);
    // Without an invoice the bag has no Fact_ keys at all.
    if (!in.invoice)
        return bag;
    const InvoiceData::Fields& a = in.address;
    // The address fields are used when the address is linked, or when it is neither a slip printer
    // nor a VAT invoice; the customer's own data is used only when unlinked and on the slip
    // printer or for the VAT invoice.
    if (in.addressLinked || (!in.slipPrinter && !in.vatInvoice)) {
        add(u"Fact_Naam"_s, a[0]);
        add(u"Fact_Contact"_s, a[1]);
        add(u"Fact_Adres"_s, a[2]);
        // The fourth and fifth address fields join into one place line, trimmed when either is
        // empty.
        add(u"Fact_Place"_s, (a[3] + u' ' + a[4]).trimmed());
        add(u"Fact_Land"_s, a[5]);
        add(u"Fact_BTW"_s, Vat::PrintedNumber(in.code10, a[7]));
    } else {
        add(u"Fact_Naam"_s, (in.lastName + u' ' + in.firstName).trimmed());
        // Contact and VAT number are still added, empty, so the document finds every key in both
        // branches.
        add(u"Fact_Contact"_s, QString());
        add(u"Fact_Adres"_s, in.street);
        add(u"Fact_Place"_s, in.place);
        add(u"Fact_Land"_s, in.country);
        add(u"Fact_BTW"_s, QString());
    }
    add(u"Fact_Nr"_s, in.factNo);
    add(u"Fact_Date"_s, in.factDate);
    return bag;
}

std::unique_ptr<clsTotals> MakePaymentProofBag(const Input& in, const QString& defaultLanguage, const QString& total, int row)
{
    auto bag = std::make_unique<clsTotals>();
    addCustomer(*bag, in, defaultLanguage);
    bag->Add(in.dateFrom, u"DateFrom"_s);
    bag->Add(in.dateTo, u"DateTo"_s);
    bag->Add(total, u"Total"_s);
    bag->Add(QString::number(row), u"Row"_s);
    // A fixed "-1" under this key, added only to the payment proof's bag.
    bag->Add(u"-1"_s, u"Betalingsbewijs"_s);
    return bag;
}

int Copies(const QString& param)
{
    // A count outside 0..kMaxCopies is clamped into that range, and a non-numeric text gives 1.
    return int(TypedNumber::Clamped(param, {0, modPrint::kMaxCopies}, 1));
}
}
