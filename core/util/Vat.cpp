/*
 * Computes invoice money in integer cents. Amounts become cents with half-away rounding, lines are
 * summed per rate with rounding done once per rate, and VAT is taken from each rate's gross rather
 * than added up from lines. FiguresOf runs PartGross::Add, ByRate, SplitOverParts and Total over
 * the stays and extras; FiguresOfBill is the same with no stays. The VAT-number helpers only strip
 * or print a country prefix.
 */
#include "core/util/Vat.h"

#include <cmath>

namespace Vat {
namespace {
// Rounds to six decimals first to shed float noise, then llround takes a half away from zero:
// 1.005 euros is 100.49999999999999 cents, becomes 100.5, then 101.
qint64 roundHalfAway(double cents) { return std::llround(std::round(cents * 1e6) / 1e6); }
}

qint64 Cents(double euros) { return roundHalfAway(euros * 100.0); }

QString CentsSql(const QString& euros)
{
    // The cents to six decimals first, as roundHalfAway does; the engine's ROUND of a NUMERIC (or
    // of a SQLite REAL) then goes a half away from zero. PostgreSQL's ROUND of a double would round
    // a half to even.
    return QStringLiteral("ROUND(ROUND(CAST((%1) * 100 AS NUMERIC), 6))").arg(euros);
}

double RateKey(double rate) { return std::round(rate * 100.0) / 100.0; }

qint64 OfGross(qint64 grossCents, double rate)
{
    // A rate of 0 holds no VAT, and a rate of -100 would divide by zero; both give 0.
    if (rate == 0 || 100.0 + rate == 0)
        return 0;
    // Example: 1000 cents at 21 gives 1000 * 21 / 121 = 173.55, so 174.
    return roundHalfAway(static_cast<double>(grossCents) * rate / (100.0 + rate));
}

void PartGross::Add(double rate, double euros, double discountPercent)
{
    // Each line is first taken to whole cents, then the discount is applied without rounding;
    // ByRate rounds each rate's sum once. Two lines of 3,33 with 10% off are 299.7 cents each and
    // 599.4 together, so 599, where rounding per line would give 600.
    m_exact[RateKey(rate)] += static_cast<double>(Cents(euros)) * (100.0 - discountPercent) / 100.0;
}

RateCents PartGross::ByRate() const
{
    RateCents out;
    for (auto it = m_exact.cbegin(); it != m_exact.cend(); ++it)
        out.insert(it.key(), roundHalfAway(it.value()));
    return out;
}

qint64 Total(const RateCents& amounts)
{
    qint64 sum = 0;
    for (const qint64 a : amounts)
        sum += a;
    return sum;
}

QList<RateCents> SplitOverParts(const QList<RateCents>& grossByPart)
{
    QList<RateCents> vat;
    RateCents whole;
    for (const RateCents& part : grossByPart) {
        RateCents own;
        for (auto it = part.cbegin(); it != part.cend(); ++it) {
            whole[it.key()] += it.value();
            own.insert(it.key(), OfGross(it.value(), it.key()));
        }
        vat << own;
    }
    // At each rate the first part that has it takes what the rate's whole VAT leaves after the others.
    for (auto it = whole.cbegin(); it != whole.cend(); ++it) {
        qsizetype taker = -1;
        // This is the rate's VAT over all parts. Every part but the first holder keeps its own
        // VAT, and the first holder gets the rest. Stays and extras of 1000 cents each at 21%:
        // each holds 174, the whole 2000 holds 347, so the stays get 347 - 174 = 173.
        qint64 rest = OfGross(it.value(), it.key());
        for (qsizetype p = 0; p < vat.size(); ++p) {
            if (!vat[p].contains(it.key()))
                continue;
            if (taker < 0)
                taker = p;
            else
                rest -= vat[p].value(it.key());
        }
        // taker is always set here, because every key of whole came from some part.
        vat[taker][it.key()] = rest;
    }
    return vat;
}

Figures FiguresOf(const QList<Line>& stays, const QList<Line>& extras, double discountPercent)
{
    PartGross discounted, extraGross;
    Figures f;
    for (const Line& l : stays) {
        discounted.Add(l.rate, l.euros, discountPercent);
        // rent adds up the undiscounted line cents, so rent - rentTotal is the discount given.
        f.rent += Cents(l.euros);
    }
    for (const Line& l : extras)
        extraGross.Add(l.rate, l.euros);
    f.stays = discounted.ByRate();
    f.extras = extraGross.ByRate();
    f.vatByPart = SplitOverParts({f.stays, f.extras});
    f.rentTotal = Total(f.stays);
    f.hire = Total(f.extras);
    // Per rate, the two parts' split VAT adds up to OfGross of that rate's total gross.
    f.vat = Total(f.vatByPart[0]) + Total(f.vatByPart[1]);
    f.toPay = f.rentTotal + f.hire;
    return f;
}

// With no stays, vatByPart[0] is empty and all figures sit in the extras.
Figures FiguresOfBill(const QList<Line>& lines) { return FiguresOf({}, lines, 0); }

QString NumberWithoutCountry(const QString& number, const QString& country)
{
    const QString code = country.trimmed();
    const QString typed = number.trimmed();
    // Compared case-insensitively on the trimmed texts; without the prefix, the number comes back
    // untrimmed, as given.
    if (code.isEmpty() || !typed.startsWith(code, Qt::CaseInsensitive))
        return number;
    return typed.mid(code.size()).trimmed();
}

QString PrintedNumber(const QString& country, const QString& number)
{
    if (number.isEmpty())
        return {};
    if (country.isEmpty())
        return number;
    // The country is printed as passed, without trimming.
    return country + u' ' + NumberWithoutCountry(number, country);
}
}
