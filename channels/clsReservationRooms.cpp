#include "channels/clsReservationRooms.h"

#include "core/db/Database.h"
#include "core/util/modMath.h"

#include <cmath>

namespace ChannelText {
double Amount(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool good = false;
    const double v = t.toDouble(&good);
    if (ok)
        *ok = good && std::isfinite(v);
    return good && std::isfinite(v) ? v : 0.0;
}

QDateTime Date(const QString& text)
{
    QString t = text.trimmed();
    if (t.size() > 10 && t.at(10) == QLatin1Char('T'))
        t[10] = QLatin1Char(' ');
    if (t.endsWith(QLatin1Char('Z')))
        t.chop(1);
    return modMath::NzDate(t);
}
}  // namespace ChannelText

namespace {
qint32 wholeNumber(const QString& text) { return modMath::NzLong(ChannelText::Amount(text)); }
}

void clsReservationRooms::SetAdults(const QString& text) { Adults = wholeNumber(text); }
void clsReservationRooms::SetChildren(const QString& text) { Children = wholeNumber(text); }
void clsReservationRooms::SetBabies(const QString& text) { Babies = wholeNumber(text); }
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
            const QVariant v = db.Scalar(QStringLiteral("SELECT T.Stardekk FROM tblWEBRoomTypes W INNER JOIN tblCageTypes T ON T.Stardekk = W.RoomType "
                                                        "WHERE W.Provider = :pProvider AND W.ProviderRoomID = :pID"),
                                         {{QStringLiteral(":pProvider"), QStringLiteral("Stardekk")}, {QStringLiteral(":pID"), text}});
            RoomType = v.isValid() && !v.toString().isEmpty() ? v.toString() : QStringLiteral("*");
        } else if (name == QLatin1String("adults")) {
            SetAdults(text);
        } else if (name == QLatin1String("children") || name == QLatin1String("juniors")) {
            SetChildren(text);
        } else if (name == QLatin1String("babies")) {
            SetBabies(text);
        } else if (name == QLatin1String("rate") || name == QLatin1String("prijs")) {
            Rate = wholeNumber(text);
        }
    }
    RoomID = 0;
}

void clsReservationExtras::Load(XmlNodePtr node)
{
    Name = ChannelXml::Attribute(node, QStringLiteral("name"));
    Price = ChannelXml::Attribute(node, QStringLiteral("price"));
}
