/*
 * Reads the amounts, counts and dates the channels write, and fills one booked room or extra from
 * its element. AmountValue first takes a currency off either end, then tries three shapes in turn:
 * one separator with exactly three digits after it, which the channel's decimal sign decides; a
 * plain number with at most one separator; and thousands groups followed by the other sign. Amount
 * keeps only finite results, with 0 in place of the rest. The room setters go through it for
 * counts and totals. Date turns the ISO "T" and "Z" forms into text modMath::NzDate reads.
 */
#include "channels/clsReservationRooms.h"

#include "channels/ChannelParams.h"
#include "core/db/Database.h"
#include "core/util/modMath.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace ChannelText {
namespace {
// A currency written before or after an amount: a code of three letters or a sign.
const QRegularExpression& leadingCurrency()
{
    // Anchored at the start: three letters or a euro, dollar or pound sign, with any blanks after
    // it, so "EUR 90.00" leaves "90.00".
    static const QRegularExpression re(QStringLiteral("^(?:[A-Za-z]{3}|[\u20AC$\u00A3])\\s*"));
    return re;
}
const QRegularExpression& trailingCurrency()
{
    static const QRegularExpression re(QStringLiteral("\\s*(?:[A-Za-z]{3}|[\u20AC$\u00A3])$"));
    return re;
}
}  // namespace

// A null QChar for an unknown channel, which makes AmountValue refuse the three-digit form rather
// than guess.
QChar DecimalSign(const QString& hotelId)
{
    if (hotelId == QLatin1String(ChannelNames::HotelsNl))
        return QLatin1Char(',');
    if (hotelId == QLatin1String(ChannelNames::Stardekk) || hotelId == QLatin1String(ChannelNames::Booking))
        return QLatin1Char('.');
    return {};
}

std::optional<double> AmountValue(const QString& text, QChar decimalSign, bool* ambiguous)
{
    if (ambiguous)
        *ambiguous = false;
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // "inf" and "nan" are no currency: the infinite value, which no booking can have.
    bool ok = false;
    // This runs before the currency is stripped: "inf" and "nan" are three letters, and the
    // leading pattern would otherwise remove them as a currency code and leave nothing.
    if (const double v = t.toDouble(&ok); ok && !std::isfinite(v))
        return v;
    t.remove(leadingCurrency());
    t.remove(trailingCurrency());
    // One separator (point or comma): the decimal sign.
    static const QRegularExpression plain(QStringLiteral("^[+-]?([0-9]+[.,]?[0-9]*|[.,][0-9]+)([eE][+-]?[0-9]+)?$"));
    // Thousands in groups of three with one separator (point, comma, blank or apostrophe), then
    // the other sign as decimal one: "1.250,00", "1,250.00", "1 250,00", "1.250.000".
    static const QRegularExpression grouped(
        QStringLiteral("^([+-]?[0-9]{1,3})([.,' \u00A0])([0-9]{3}(?:\\2[0-9]{3})*)(?:([.,])([0-9]+))?$"));
    // One separator with three digits after it: a decimal sign, or one that groups thousands.
    static const QRegularExpression three(QStringLiteral("^([+-]?[1-9][0-9]{0,2})([.,])([0-9]{3})$"));
    QString number;
    // Tried before the plain shape, which would also accept "1,250" and read it as 1.25. With '.'
    // as the channel's sign, "1,250" gives "1" + "" + "250", so 1250. With ',' it gives "1.250",
    // so 1.25. The first digit must be 1-9, so "0,250" falls through to plain and reads as 0.25.
    if (const QRegularExpressionMatch m = three.match(t); m.hasMatch()) {
        if (decimalSign.isNull()) {
            if (ambiguous)
                *ambiguous = true;
            return std::nullopt;
        }
        number = m.captured(1) + (m.captured(2).at(0) == decimalSign ? QStringLiteral(".") : QString()) + m.captured(3);
    } else if (plain.match(t).hasMatch()) {
        // Either separator counts as the decimal one here: "90,00" becomes "90.00", and "1e3"
        // stays as it is.
        number = t;
        number.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (const QRegularExpressionMatch m = grouped.match(t); m.hasMatch() && m.captured(4) != m.captured(2)) {
        // Every repeat of the separator is removed from the groups: "250.000" becomes "250000".
        number = m.captured(1) + m.captured(3).remove(m.captured(2));
        if (m.hasCaptured(5) && !m.captured(5).isEmpty())
            number += QLatin1Char('.') + m.captured(5);
    } else {
        return std::nullopt;
    }
    const double v = number.toDouble(&ok);
    if (ok)
        return v;
    // A number too large for a double.
    return number.startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

double Amount(const QString& text, bool* ok, QChar decimalSign)
{
    const std::optional<double> v = AmountValue(text, decimalSign);
    // NaN fails isfinite as well, so "nan", "inf" and an overflow all come out as 0 with ok false.
    const bool good = v && std::isfinite(*v);
    if (ok)
        *ok = good;
    return good ? *v : 0.0;
}

QDateTime Date(const QString& text)
{
    QString t = text.trimmed();
    // A date-time of the form "yyyy-mm-ddThh:mm:ssZ" becomes "yyyy-mm-dd hh:mm:ss". Position 10 is
    // the first character after a ten-character date.
    if (t.size() > 10 && t.at(10) == QLatin1Char('T'))
        t[10] = QLatin1Char(' ');
    if (t.endsWith(QLatin1Char('Z')))
        t.chop(1);
    return modMath::NzDate(t);
}
}  // namespace ChannelText

namespace {
// A count goes through Amount with no decimal sign. Text that does not read gives 0, and so does
// "1,000", whose three-digit form stays ambiguous without a channel sign.
qint32 wholeNumber(const QString& text) { return modMath::NzLong(ChannelText::Amount(text)); }
}

void clsReservationRooms::SetAdults(const QString& text) { Adults = wholeNumber(text); }
void clsReservationRooms::SetChildren(const QString& text) { Children = wholeNumber(text); }
void clsReservationRooms::SetBabies(const QString& text) { Babies = wholeNumber(text); }
// No decimal sign is passed here either, so a total of "1,250" reads as 0 before
// clsDayPrice::Currency.
void clsReservationRooms::SetTotalPrice(const QString& text) { TotalPrice = clsDayPrice::Currency(ChannelText::Amount(text)); }

void clsReservationRooms::Copy(const clsReservationRooms& source)
{
    Adults = source.Adults;
    Babies = source.Babies;
    Children = source.Children;
    GivenType = source.GivenType;
    Rate = source.Rate;
    RoomID = source.RoomID;
    RoomType = source.RoomType;
}

void clsReservationRooms::Load(Database& db, XmlNodePtr node)
{
    for (XmlNodePtr c : ChannelXml::Children(node)) {
        const QString name = ChannelXml::LocalName(c).toLower();
        const QString text = ChannelXml::Text(c);
        if (name == QLatin1String("type")) {
            // The provider is always "Stardekk". The join to tblCageTypes means a mapping counts
            // only when its cage type still exists there.
            const QVariant v = db.Scalar(QStringLiteral("SELECT T.Stardekk FROM tblWEBRoomTypes W INNER JOIN tblCageTypes T ON T.Stardekk = W.RoomType "
                                                        "WHERE W.Provider = :pProvider AND W.ProviderRoomID = :pID"),
                                         {{QStringLiteral(":pProvider"), QStringLiteral("Stardekk")}, {QStringLiteral(":pID"), text}});
            // With no row or an empty name the room gets "*", the value the free-cage query takes
            // for every type.
            RoomType = v.isValid() && !v.toString().isEmpty() ? v.toString() : QStringLiteral("*");
        } else if (name == QLatin1String("adults")) {
            SetAdults(text);
        } else if (name == QLatin1String("children") || name == QLatin1String("juniors")) {
            SetChildren(text);
        } else if (name == QLatin1String("babies")) {
            SetBabies(text);
        } else if (name == QLatin1String("rate") || name == QLatin1String("prijs")) {
            // The rate is read as a whole number, like the counts.
            Rate = wholeNumber(text);
        }
    }
    // Set after the loop, so the room always leaves Load with no cage chosen.
    RoomID = 0;
}

void clsReservationExtras::Load(XmlNodePtr node)
{
    // Name and price stay as the attribute text; the price is not converted.
    Name = ChannelXml::Attribute(node, QStringLiteral("name"));
    Price = ChannelXml::Attribute(node, QStringLiteral("price"));
}
