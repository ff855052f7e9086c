#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

// The VAT that VAT-inclusive amounts hold, as the printed invoice shows it: per rate, taken from
// the rate's gross total to the cent, never summed from lines rounded one by one. The journal of
// the accounting export and the money lists take an invoice's VAT from here, so the ledger and the
// lists agree with the paper the customer got.
namespace Vat {

// A gross amount per VAT rate (in percent), in cents.
using RateCents = QMap<double, qint64>;

// Euros in whole cents, a half cent away from zero; the binary noise of a decimal product
// (12.35 * 90 = 1111.4999...) goes first. This is how every page takes a stored amount with more
// than two decimals (older data, a price typed with three): 1,005 is 1,01 everywhere.
qint64 Cents(double euros);
// The same in SQL, on both engines, for a list that must add up amounts in the database (sort,
// filter): the whole cents of an amount expression, as Cents gives them; Null stays Null.
QString CentsSql(const QString& euros);
// A rate as the key of its group: to the hundredth of a percent.
double RateKey(double rate);
// The VAT a gross amount in cents holds at a rate: gross * rate / (100 + rate), to the cent.
qint64 OfGross(qint64 grossCents, double rate);

// The lines of one part of an invoice (its stays, its extras, a bill's lines) per rate, added up
// as the printed invoice adds them: each line's amount to the cent with the reservation's discount
// applied, and each rate's sum taken to the cent once.
class PartGross {
public:
    void Add(double rate, double euros, double discountPercent = 0);
    // Whether no line was added (a line of 0,00 counts).
    bool IsEmpty() const { return m_exact.isEmpty(); }
    RateCents ByRate() const;

private:
    QMap<double, double> m_exact;  // cents, before the rate's sum is rounded
};

// The sum over the rates.
qint64 Total(const RateCents& amounts);

// The VAT of an invoice made of parts, per part and rate. At each rate the parts together hold the
// VAT of the rate's gross over all parts, as printed: each part holds the VAT of its own gross,
// but the first part that has the rate takes the rest.
QList<RateCents> SplitOverParts(const QList<RateCents>& grossByPart);

// One line of an invoice: its VAT rate in percent and its VAT-inclusive amount in euros.
struct Line {
    double rate = 0;
    double euros = 0;
};

// What an invoice made of stays and extras asks, in cents, by the printed invoice's rule: each
// line to the cent, the discount applied to each stay, each rate's sum to the cent once, and each
// rate's VAT taken from the rate's gross. The editor's summary, the balance behind the board's
// payment mark, the printed totals and the journal's customer line are all made here, so the
// same reservation shows the same amount everywhere.
struct Figures {
    qint64 rent = 0;       // the stays before the discount
    qint64 rentTotal = 0;  // the stays after the discount: the sum of stays per rate
    qint64 hire = 0;       // the extras
    qint64 vat = 0;        // the VAT included, per rate from the rate's gross over stays and extras
    qint64 toPay = 0;      // rentTotal + hire
    RateCents stays;             // the stays after the discount, per rate
    RateCents extras;            // the extras per rate
    QList<RateCents> vatByPart;  // the VAT per rate held by the stays [0] and by the extras [1]
};
// stays carry the discount in percent, extras none.
Figures FiguresOf(const QList<Line>& stays, const QList<Line>& extras, double discountPercent);
// What a separate bill asks: its lines are one part without a discount (the extras of the
// figures), so toPay is the sum of its lines to the cent and vat the VAT of each rate's gross. The
// bill window, its print, the journal and the lists all take a bill's figures from here.
Figures FiguresOfBill(const QList<Line>& lines);

// A VAT number without the country letters typed in front of it: with the country "BE",
// "BE0123456749" and "be 0123.456.749" give "0123456749" and "0123.456.749". A number without
// them, or without a country, comes back as it is.
QString NumberWithoutCountry(const QString& number, const QString& country);
// The VAT number as documents and lists show it: empty without a number, the number alone
// without a country code, else the code, a blank and the number without its country letters.
QString PrintedNumber(const QString& country, const QString& number);
}
