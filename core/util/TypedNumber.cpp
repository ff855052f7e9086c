/*
 * Parses typed whole numbers and amounts into optional values, filling a Dutch refusal message
 * when a text is refused, and reads stored parameters with clamping. Whole and Clamped share
 * wholeOf, which tells a text that is no whole number apart from one too large for 64 bits. Amount
 * builds on Decimal and takes the value to the cent through modMath before checking the range.
 * Whole and Amount report every refusal through refuse, which puts the field name in front when
 * one is given.
 */
#include "core/util/TypedNumber.h"

#include "core/util/modMath.h"

#include <QRegularExpression>
#include <cmath>

namespace TypedNumber {
namespace {
// Fills *refusal only when the caller passed a pointer: "what: message" when a field name is
// given, else the message alone.
QString refuse(QString* refusal, const QString& what, const QString& message)
{
    if (refusal)
        *refusal = what.isEmpty() ? message : what + QStringLiteral(": ") + message;
    return {};
}

QString outOfRange(const QString& typed, const QString& min, const QString& max)
{
    return QStringLiteral("'%1' ligt niet tussen %2 en %3.").arg(typed, min, max);
}

// The text as a whole number: std::nullopt when it is none; inRange false when it is a whole
// number too large for 64 bits (it is then out of every field's range).
std::optional<qint64> wholeOf(const QString& t, bool& tooLarge)
{
    // Only an optional sign and digits, so "1,5", "1e3" or "12 3" are no whole numbers here; the
    // callers trim the text first.
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    tooLarge = false;
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    // The pattern already matched, so a failed conversion can only mean the value is beyond
    // qint64, e.g. "99999999999999999999".
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) {
        tooLarge = true;
        return std::nullopt;
    }
    return n;
}
}

std::optional<qint64> Whole(const QString& text, Range range, QString* refusal, const QString& what)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        refuse(refusal, what, QStringLiteral("geef een getal in."));
        return std::nullopt;
    }
    bool tooLarge = false;
    const std::optional<qint64> n = wholeOf(t, tooLarge);
    if (!n && !tooLarge) {
        refuse(refusal, what, QStringLiteral("'%1' is geen geheel getal.").arg(t));
        return std::nullopt;
    }
    // A number too large for 64 bits falls through to the range message rather than the "no whole
    // number" one: "99999999999999999999" reads as out of range.
    if (!n || *n < range.min || *n > range.max) {
        refuse(refusal, what, outOfRange(t, QString::number(range.min), QString::number(range.max)));
        return std::nullopt;
    }
    return n;
}

std::optional<double> Decimal(const QString& text, bool allowNegative)
{
    QString t = text.trimmed();
    // A point alone is the decimal sign ("12.5"); with a comma the points group thousands.
    static const QRegularExpression plain(QStringLiteral("^-?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    static const QRegularExpression grouped(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})+(,\\d*)?$"));
    // "1.234" is taken by plain as 1.234. Only several groups ("1.234.567") or a decimal comma
    // ("1.234,50") reach grouped, where the points are dropped and the comma becomes the point:
    // 1234.50.
    if (plain.match(t).hasMatch()) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (grouped.match(t).hasMatch()) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else {
        return std::nullopt;
    }
    // The sign is checked after the separators are normalised, so "-0,5" and "-0" are both refused
    // when negatives are not allowed.
    if (t.startsWith(QLatin1Char('-')) && !allowNegative)
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v == 0 ? 0.0 : v;  // no "-0"
}

std::optional<double> Amount(const QString& text, double min, double max, QString* refusal, const QString& what)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        refuse(refusal, what, QStringLiteral("geef een bedrag in."));
        return std::nullopt;
    }
    // A minus is accepted only when the range itself reaches below zero.
    const std::optional<double> typed = Decimal(t, min < 0);
    if (!typed) {
        refuse(refusal, what, QStringLiteral("'%1' is geen geldig bedrag.").arg(t));
        return std::nullopt;
    }
    // To the cent; a number too large for cents is out of every range anyway.
    const double cents = std::fabs(*typed) < 1e13 ? modMath::Round2(*typed) : *typed;
    // The bounds are compared with the rounded value, so a text just past a bound that rounds onto
    // it is accepted.
    if (!std::isfinite(cents) || cents < min || cents > max) {
        refuse(refusal, what, outOfRange(t, modMath::Format2Dec(min), modMath::Format2Dec(max)));
        return std::nullopt;
    }
    return cents;
}

qint64 Clamped(const QString& stored, Range range, qint64 fallback)
{
    const QString t = stored.trimmed();
    bool tooLarge = false;
    // The readings are tried in order: a whole number, a whole number too large (which gives the
    // bound on its side), a decimal cut to its whole part, then the fallback, itself kept within
    // range.
    if (const std::optional<qint64> n = wholeOf(t, tooLarge))
        return qBound(range.min, *n, range.max);
    if (tooLarge)
        return t.startsWith(QLatin1Char('-')) ? range.min : range.max;
    // A stored decimal ("2,7", "2.7") counts by its whole part, as the old readers took it.
    if (modMath::IsNumeric(t)) {
        const double d = std::trunc(modMath::NzDouble(t));
        // The truncated value is compared as a double before the cast, so a value beyond qint64
        // never reaches qint64(d).
        if (d <= double(range.min))
            return range.min;
        if (d >= double(range.max))
            return range.max;
        return qint64(d);
    }
    return qBound(range.min, fallback, range.max);
}
}
