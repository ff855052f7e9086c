#pragma once
#include "channels/ChannelXml.h"
#include "stays/clsDayPrice.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Database;

// One room of a channel booking.
class clsReservationRooms {
public:
    clsDayPrices DayPrices;  // the channel's day prices, in the order read

    // Reads one room from the children of node ("type", "adults", "children"/"juniors", "babies",
    // "rate"/"prijs"); RoomID becomes 0.
    void Load(Database& db, XmlNodePtr node);
    QString Remarks;
    QString Guest;
    QString RoomType;   // the booked type: a cage-type name or the channel's room name
    QString GivenType;  // the type of the cage chosen for it
    qint32 Adults = 0, Children = 0, Babies = 0;
    // Counts are written as text: the whole number in it (0 when none).
    void SetAdults(const QString& text);
    void SetChildren(const QString& text);
    void SetBabies(const QString& text);
    // TotalPrice = the amount in text (point or comma as decimal sign).
    void SetTotalPrice(const QString& text);
    double TotalPrice = 0;
    qint32 Rate = 0;
    // While read: the channel's room id (channel manager); once shown: the chosen cage, 0 for none.
    qint64 RoomID = 0;
    QDateTime Arrivaldate, Departuredate;
    // Copies persons, given type, rate, room id and type; not dates, guest, remarks or prices.
    void Copy(const clsReservationRooms& source);
};

// One booked extra: name and price as found in the file.
class clsReservationExtras {
public:
    void Load(XmlNodePtr node);
    QString Name;
    QString Price;
};

namespace ChannelText {
// The one reader of the amounts the channels send (room totals, day prices, commission): a point
// or a comma as decimal sign, or both signs as thousands and decimal ones ("1.250,00",
// "1,250.00"), with a currency code or sign before or after it ("EUR 90.00", "90,00 €").
// One separator with exactly three digits after it ("1,250", "1.250") is read by decimalSign, the
// channel's own decimal sign (the other sign then groups thousands); without one that form says
// no one value: nothing, with *ambiguous set.
// Nothing when the text holds no amount in a form that says one value; an infinite value for one
// too large for a double, or "inf" ("nan" for "nan").
std::optional<double> AmountValue(const QString& text, QChar decimalSign = {}, bool* ambiguous = nullptr);
// The finite amount of AmountValue; 0 with ok false when there is none.
double Amount(const QString& text, bool* ok = nullptr, QChar decimalSign = {});
// The decimal sign a channel writes its amounts with (clsReservation::HotelID): a comma for
// Hotels.nl, a point for the channel manager and Booking.com; none for another.
QChar DecimalSign(const QString& hotelId);
// A date or date-time sent by a channel ("yyyy-mm-dd", with a time or "T", or "dd/mm/yyyy");
// invalid when it is none.
QDateTime Date(const QString& text);
}
