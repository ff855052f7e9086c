/*
 * Reads one channel booking element into a reservation: booking header, guest, card, extras and
 * rooms with their day prices, while collecting numbers that could not be read or are impossible.
 * Load clears the previous booking, then hands each child element to a reader; the readers fill
 * the public fields and add rooms to m_rooms under keys "R1", "R2" and so on. Check runs the same
 * load but appends every message to the caller's list instead of showing a box, and leaves the
 * card as read. After loading, the accessors derive the total price, the persons text, the room
 * groups and the free-room query. TakeCard removes card numbers and codes from a file's xml;
 * cardFromRow later restores them from the tblXmlFiles row.
 */
#include "channels/clsReservation.h"

#include "channels/ChannelParams.h"
#include "channels/XmlFiles.h"
#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/util/modMath.h"
#include "core/util/modMathCrypto.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace {
// Title of every message about an unknown element or attribute.
const QString kTitle = QStringLiteral("clsReservation: !!!");
// Exact, case-sensitive comparison; callers that want any case lowercase the name first, as Load
// does.
bool is(const QString& a, const char* b) { return a == QLatin1String(b); }

// What a number is for, as an impossible one is named.
constexpr char kAdults[] = "volwassenen";
constexpr char kChildren[] = "kinderen";
constexpr char kBabies[] = "baby's";
constexpr char kPrice[] = "de prijs";
constexpr char kDayPrice[] = "een dagprijs";
constexpr char kCommission[] = "de commissie";

// The card element of that name in a guest or a "creditcard" element; null when it is none.
const clsReservation::CardElement* cardElement(bool inCreditCard, const QString& name)
{
    // The name is matched in any case, and also on whether the element sits inside a "creditcard"
    // element, so "number" counts only there.
    for (const clsReservation::CardElement& e : clsReservation::CardElements())
        if (e.inCreditCard == inCreditCard && name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}
}  // namespace

// Each entry holds where the element sits (inside "creditcard" or not), its name, and whether it
// holds the card code (true) or the card number (false).
const QList<clsReservation::CardElement>& clsReservation::CardElements()
{
    static const QList<CardElement> list{
        {false, "creditCardNumber", false}, {false, "cc_number", false}, {false, "cc_cvc", true},
        {true, "number", false},            {true, "cvccode", true},
    };
    return list;
}

// Collects the card number and code from the root's elements, including those inside any
// "creditcard" element, and blanks their text in the xml, so the caller can store the xml without
// them.
clsReservation::Card clsReservation::TakeCard(XmlNodePtr root)
{
    Card card;
    const auto take = [&](XmlNodePtr e, const CardElement& what) {
        QString& target = what.code ? card.code : card.number;
        // Only a still-blank target is filled, so the first non-blank number (or code) found wins
        // over any that follow.
        if (target.trimmed().isEmpty())
            target = ChannelXml::Text(e);
        // The text is cleared even when the value was not taken, so no card value of any listed
        // element stays in the xml.
        ChannelXml::ClearText(e);
    };
    for (XmlNodePtr e : ChannelXml::Elements(root)) {
        const QString name = ChannelXml::LocalName(e);
        if (const CardElement* what = cardElement(false, name))
            take(e, *what);
        else if (name.compare(QLatin1String("creditcard"), Qt::CaseInsensitive) == 0)
            for (XmlNodePtr c : ChannelXml::Children(e))
                if (const CardElement* inCard = cardElement(true, ChannelXml::LocalName(c)))
                    take(c, *inCard);
    }
    return card;
}

// Only a reference is kept; the Database must outlive this object.
clsReservation::clsReservation(Database& db) : m_db(db) {}

// Reads one value by key, with the key bound to ":pKey" in the given query. When a cache is given,
// an empty answer is cached too, so a key that found nothing is never queried twice.
QString clsReservation::lookUp(QHash<QString, QString>* kept, const QString& key, const char* sql)
{
    if (kept) {
        const auto found = kept->constFind(key);
        if (found != kept->constEnd())
            return *found;
    }
    const QString value = m_db.Scalar(QString::fromLatin1(sql), {{QStringLiteral(":pKey"), key}}).toString();
    if (kept)
        kept->insert(key, value);
    return value;
}

// During Check (m_notes set) messages go to the caller's list; otherwise each one is a message
// box.
void clsReservation::tell(const QString& text, const QString& title)
{
    if (m_notes)
        m_notes->append(text);
    else
        Msg::Box(text, title);
}

// The name is cut to 60 characters both in the message and in the startup log line, which also
// names the HotelID.
void clsReservation::unknown(const QString& name)
{
    const QString shown = name.left(60);
    tell(QStringLiteral("Unknown XMLObj '") + shown + QLatin1Char('\''), kTitle);
    Global::LogStartupError(QStringLiteral("Load Reservations-XML ") + HotelID + QStringLiteral("\tUnknown XMLObj '") + shown + QLatin1Char('\''));
}

namespace {
// The most persons of one kind a room can hold (as many as a stay takes in its dialog), and the
// largest amount a stored currency value holds.
constexpr double kMaxPersons = 999;
constexpr double kMaxAmount = 922337203685477.0;
}  // namespace

// Reads a number with the decimal sign of the current HotelID; ambiguous, when given, tells
// whether the text reads both ways.
std::optional<double> clsReservation::numberIn(const QString& text, bool* ambiguous) const
{
    return ChannelText::AmountValue(text, ChannelText::DecimalSign(HotelID), ambiguous);
}

// Only a number that reads is checked, and it is noted when below 0 or above kMaxPersons (for
// example "1200"); text that does not read is not noted here.
void clsReservation::checkCount(const QString& text, const char* what)
{
    const std::optional<double> v = numberIn(text);
    if (v && !(*v >= 0 && *v <= kMaxPersons))
        m_impossible << QStringLiteral("onmogelijk aantal ") + QString::fromUtf8(what) + QStringLiteral(": ") + text.trimmed().left(40);
}

// Notes a value that is not finite, negative, beyond kMaxAmount, or whose currency rounding is not
// finite.
void clsReservation::checkAmount(const QString& text, const char* what)
{
    const std::optional<double> v = numberIn(text);
    if (v && (!std::isfinite(*v) || *v < 0 || !std::isfinite(clsDayPrice::Currency(*v)) || *v > kMaxAmount))
        m_impossible << QStringLiteral("onmogelijk bedrag voor ") + QString::fromUtf8(what) + QStringLiteral(": ") + text.trimmed().left(40);
}

// Gives the amount in an element's text, or none. Blank text gives none with nothing noted; any
// other text is first checked for impossible values.
std::optional<double> clsReservation::readAmount(const QString& element, const QString& text, const char* what)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    checkAmount(text, what);
    bool ok = false;
    const double v = ChannelText::Amount(text, &ok, ChannelText::DecimalSign(HotelID));
    // An amount that reads is returned even when checkAmount has just noted it as impossible.
    if (ok)
        return v;
    bool ambiguous = false;
    // When numberIn reads the text although Amount did not, none is returned and nothing is noted.
    if (!numberIn(text, &ambiguous)) {
        convertError(element);
        QString unread = QString::fromUtf8(what) + QStringLiteral(" '") + text.trimmed().left(40) + QLatin1Char('\'');
        if (ambiguous) {
            // Read either way for the desk to choose: thousands or decimals.
            const QString digits = text.trimmed().remove(QRegularExpression(QStringLiteral("[^0-9.,+-]")));
            QString whole = digits, decimal = digits;
            whole.remove(QRegularExpression(QStringLiteral("[.,]")));
            decimal.replace(QLatin1Char(','), QLatin1Char('.'));
            unread += QStringLiteral(" (%1 of %2?)").arg(modMath::Format2Dec(whole.toDouble()), modMath::Format2Dec(decimal.toDouble()));
        }
        m_unread << unread;
    }
    return std::nullopt;
}

// The message names the element, cut to 60 characters; the value itself is not shown.
void clsReservation::convertError(const QString& what)
{
    tell(QStringLiteral("13: Type mismatch (") + what.left(60) + QLatin1Char(')'), QStringLiteral("clsReservation: Load"));
}

// Each remark goes on a line of its own below the ones before.
void clsReservation::addRemark(const QString& text)
{
    Remarks = Remarks.isEmpty() ? text : Remarks + QLatin1Char('\n') + text;
}

// Counts on from m_roomCounter and skips keys in use: with R1 to R3 present and the counter at 1,
// the next key is R4.
QString clsReservation::nextRoomKey()
{
    QString key;
    do
        key = QStringLiteral("R") + QString::number(++m_roomCounter);
    while (Room(key));
    return key;
}

// A key already present keeps its first room; the new one is dropped and reported as a type
// mismatch.
void clsReservation::addRoom(const QString& key, std::shared_ptr<clsReservationRooms> room)
{
    if (Room(key)) {
        convertError(key);
        return;
    }
    m_rooms.emplace_back(key, std::move(room));
}

// Linear search over m_rooms, which keeps rooms in the order they were added.
clsReservationRooms* clsReservation::Room(const QString& key) const
{
    for (const auto& [k, r] : m_rooms)
        if (k == key)
            return r.get();
    return nullptr;
}

// Every call starts a fresh booking: rooms, extras, notes and the room counter are cleared first,
// and Lang falls back to "EN" until a guest element gives another.
void clsReservation::Load(XmlNodePtr node)
{
    m_rooms.clear();
    m_extras.clear();
    m_impossible.clear();
    m_unread.clear();
    m_roomCounter = 0;
    Lang = QStringLiteral("EN");
    for (XmlNodePtr c : ChannelXml::Children(node)) {
        // Lowercased, so top-level element names match in any case; the readers below compare
        // their child names exactly.
        const QString name = ChannelXml::LocalName(c).toLower();
        const QString text = ChannelXml::Text(c);
        if (is(name, "general")) {
            readGeneral(c);
        } else if (is(name, "bookingdetails")) {
            readDetails(c);
        } else if (is(name, "personal") || is(name, "customer")) {
            readPersonal(c);
        } else if (is(name, "creditcard")) {
            readCard(c);
        } else if (is(name, "extras")) {
            // Each child of "extras" becomes one extra, whatever its name.
            for (XmlNodePtr e : ChannelXml::Children(c)) {
                clsReservationExtras x;
                x.Load(e);
                m_extras << x;
            }
        } else if (is(name, "status")) {
            Status = text;
        } else if (is(name, "id")) {
            BookingNumber = text.trimmed();
        } else if (is(name, "commissionamount")) {
            if (const std::optional<double> v = readAmount(name, text, kCommission))
                Commission = *v;
        } else if (is(name, "date")) {
            const QDateTime d = ChannelText::Date(text);
            if (d.isValid())
                m_bookingDate = d;
        } else if (is(name, "time")) {
            // A time only sets the time of a booking date read before it; with no date yet, it is
            // dropped.
            const QDateTime t = ChannelText::Date(text);
            if (t.isValid() && m_bookingDate.isValid())
                m_bookingDate.setTime(t.time());
        } else if (is(name, "arrival_time")) {
            const QDateTime t = ChannelText::Date(text);
            if (t.isValid())
                m_arrivalTime = t;
        } else if (is(name, "nightlyrates") || is(name, "logis_id") || is(name, "totalprice") || is(name, "currencycode") || is(name, "hotel_id")) {
            // known, not used
        } else if (is(name, "room")) {
            readBookingRoom(c);
        } else if (is(name, "accommodation")) {
            readAccommodation(c);
        } else {
            // The original, not the lowercased, name is reported.
            unknown(ChannelXml::LocalName(c));
        }
    }
    // The card is restored from the stored row only in a real load, never during Check.
    if (!m_notes)
        cardFromRow();
}

// m_notes is set only for the duration of this load, so later loads show boxes again.
void clsReservation::Check(XmlNodePtr node, QStringList& notes)
{
    m_notes = &notes;
    Load(node);
    m_notes = nullptr;
}

// A "remarks" child replaces Remarks, while readPersonal adds to it, so the element read last
// decides whether earlier remarks remain. Blank dates are skipped; unreadable ones are reported.
void clsReservation::readGeneral(XmlNodePtr node)
{
    for (XmlNodePtr c : ChannelXml::Children(node)) {
        const QString n = ChannelXml::LocalName(c);
        const QString text = ChannelXml::Text(c);
        if (is(n, "remarks")) {
            Remarks = text;
            continue;
        }
        if (!is(n, "arrivaldate") && !is(n, "departuredate") && !is(n, "arrivaltime"))
            continue;
        if (text.trimmed().isEmpty())
            continue;
        const QDateTime d = ChannelText::Date(text);
        if (!d.isValid()) {
            convertError(n);
            continue;
        }
        if (is(n, "arrivaldate"))
            Arrivaldate = d;
        else if (is(n, "departuredate"))
            Departuredate = d;
        else
            m_arrivalTime = d;
    }
}

// Builds one room from all children first, then adds it as R1 and identical copies as R2 onward,
// so every copy carries all fields whatever their order in the xml.
void clsReservation::readDetails(XmlNodePtr node)
{
    auto room = std::make_shared<clsReservationRooms>();
    for (XmlNodePtr c : ChannelXml::Children(node)) {
        const QString n = ChannelXml::LocalName(c);
        const QString text = ChannelXml::Text(c);
        // Blank text leaves the target as it is; text that does not read as a date is reported
        // instead.
        const auto date = [&](QDateTime& target) {
            if (text.trimmed().isEmpty())
                return;
            const QDateTime d = ChannelText::Date(text);
            if (d.isValid())
                target = d;
            else
                convertError(n);
        };
        if (is(n, "bookingNumber"))
            BookingNumber = text.trimmed();
        else if (is(n, "arrivalDate"))
            date(Arrivaldate);
        else if (is(n, "departureDate"))
            date(Departuredate);
        else if (is(n, "arrivaltime"))
            date(m_arrivalTime);
        else if (is(n, "numberOfRooms"))
            m_roomCounter = modMath::NzLong(ChannelText::Amount(text));
        else if (is(n, "bookingDate"))
            date(m_bookingDate);
        else if (is(n, "personsPerRoom")) {
            checkCount(text, kAdults);
            // The room gets the text even when checkCount has just noted it as impossible.
            room->SetAdults(text);
        } else if (is(n, "totalPricePerRoom")) {
            if (const std::optional<double> v = readAmount(n, text, kPrice))
                room->TotalPrice = clsDayPrice::Currency(*v);
        } else if (is(n, "roomType")) {
            room->RoomType = text;
        } else if (is(n, "commisionAmount") || is(n, "commissionAmount")) {
            if (const std::optional<double> v = readAmount(n, text, kCommission))
                Commission = *v;
        }
    }
    // When a room was already added as R1 (for example by an earlier "room" element), this one is
    // dropped and reported.
    addRoom(QStringLiteral("R1"), room);
    // A booking of several rooms: identical rooms (a channel's count is capped at a sane number).
    const int count = std::min(m_roomCounter, 99);
    for (int n = 2; n <= count; ++n) {
        auto copy = std::make_shared<clsReservationRooms>();
        copy->Copy(*room);
        addRoom(QStringLiteral("R") + QString::number(n), copy);
    }
}

// Names are matched exactly, except the card elements, which match in any case; a later element of
// the same kind overwrites an earlier one.
void clsReservation::readPersonal(XmlNodePtr node)
{
    for (XmlNodePtr c : ChannelXml::Children(node)) {
        const QString n = ChannelXml::LocalName(c);
        const QString text = ChannelXml::Text(c);
        if (is(n, "name") || is(n, "last_name")) {
            Name = text;
        } else if (is(n, "first_name")) {
            FirstName = text;
        } else if (is(n, "address") || is(n, "homeAddress")) {
            Address = text;
        } else if (is(n, "zipcode") || is(n, "zip")) {
            Zipcode = text;
        } else if (is(n, "city")) {
            City = text;
        } else if (is(n, "country")) {
            Country = text;
        } else if (is(n, "countrycode")) {
            // Looks the country code up in tblCountries, cached per booking batch when m_lookups
            // is set; an unknown code is kept as the country itself.
            const QString name = lookUp(m_lookups ? &m_lookups->countries : nullptr, text, "SELECT Name FROM tblCountries WHERE Code10 = :pKey");
            Country = name.isEmpty() ? text : name;
        } else if (is(n, "company")) {
            m_company = text;
        } else if (is(n, "phone") || is(n, "telephone")) {
            Phone = text;
        } else if (is(n, "fax")) {
            Fax = text;
        } else if (is(n, "email") || is(n, "emailAddress")) {
            Email = text;
        } else if (is(n, "lang")) {
            // Uppercased, so "uk" and "UK" both become "EN".
            Lang = text.trimmed().toUpper();
            if (Lang == QLatin1String("UK"))
                Lang = QStringLiteral("EN");
        } else if (is(n, "creditCardType")) {
            CCType = text;
            // The owner is the name read so far, so a "name" after "creditCardType" does not reach
            // it; a later "cc_name" still replaces it.
            CCowner = Name;
        } else if (const CardElement* card = cardElement(false, n)) {
            (card->code ? m_ccCode : m_ccNumber) = text;
        } else if (is(n, "creditCardExpiry") || is(n, "cc_expiration_date")) {
            const QDateTime d = ChannelText::Date(text);
            if (d.isValid())
                CCExpireDate = d;
        } else if (is(n, "cc_type")) {
            CCType = text;
        } else if (is(n, "cc_name")) {
            CCowner = text;
        } else if (is(n, "remarks")) {
            addRemark(text);
        } else if (is(n, "notify")) {
            addRemark(QStringLiteral("Confirm by ") + text + QLatin1Char('!'));
        }
    }
}

// Reads type, owner, number, code and expiry of a "creditcard" element; a blank expiry is skipped,
// an unreadable one reported.
void clsReservation::readCard(XmlNodePtr node)
{
    for (XmlNodePtr c : ChannelXml::Children(node)) {
        const QString n = ChannelXml::LocalName(c);
        const QString text = ChannelXml::Text(c);
        if (is(n, "type")) {
            CCType = text;
        } else if (is(n, "owner")) {
            CCowner = text;
        } else if (const CardElement* card = cardElement(true, n)) {
            (card->code ? m_ccCode : m_ccNumber) = text;
        } else if (is(n, "expiredate") && !text.trimmed().isEmpty()) {
            const QDateTime d = ChannelText::Date(text);
            if (d.isValid())
                CCExpireDate = d;
            else
                convertError(n);
        }
    }
}

// Besides the room's own date, the booking's arrival widens to the earliest and its departure to
// the latest of all rooms; any name other than "arrival_date" is taken as the departure.
void clsReservation::roomDates(clsReservationRooms& room, const QString& name, const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    const QDateTime d = ChannelText::Date(text);
    if (!d.isValid()) {
        convertError(name);
        return;
    }
    if (is(name, "arrival_date")) {
        room.Arrivaldate = d;
        Arrivaldate = Arrivaldate.isValid() ? modMath::MinOf(Arrivaldate, d) : d;
    } else {
        room.Departuredate = d;
        Departuredate = Departuredate.isValid() ? modMath::MaxOf(Departuredate, d) : d;
    }
}

// One room per "room" element; the first "name" sets its room type.
void clsReservation::readBookingRoom(XmlNodePtr node)
{
    auto room = std::make_shared<clsReservationRooms>();
    for (XmlNodePtr c : ChannelXml::Children(node)) {
        const QString n = ChannelXml::LocalName(c);
        const QString text = ChannelXml::Text(c);
        if (is(n, "name")) {
            if (room->RoomType.isEmpty())
                room->RoomType = text;
        } else if (is(n, "guest_name")) {
            room->Guest = text;
        } else if (is(n, "arrival_date") || is(n, "departure_date")) {
            roomDates(*room, n, text);
        } else if (is(n, "numberofguests")) {
            checkCount(text, kAdults);
            room->SetAdults(text);
        } else if (is(n, "totalprice")) {
            if (const std::optional<double> v = readAmount(n, text, kPrice))
                room->TotalPrice = clsDayPrice::Currency(*v);
        } else if (is(n, "remarks")) {
            room->Remarks = text;
        }
    }
    // Each room a key of its own, whether or not (or how often) it carries an id.
    addRoom(nextRoomKey(), room);
}

// One room per "accommodation" element. At most one empty "price" element spreads the total over
// the nights; non-empty ones each add one day price.
void clsReservation::readAccommodation(XmlNodePtr node)
{
    auto room = std::make_shared<clsReservationRooms>();
    bool spread = false;
    for (XmlNodePtr c : ChannelXml::Children(node)) {
        const QString n = ChannelXml::LocalName(c);
        const QString text = ChannelXml::Text(c);
        // The id is read as a number for RoomID, and as trimmed text for the room-type lookup.
        if (is(n, "id")) {
            room->RoomID = modMath::NzLong(ChannelText::Amount(text));
            // Finds the room type mapped to the channel's room id, the lowest CageTypeID first; a
            // type found here replaces a type taken from "name", whichever came first.
            const QString type = lookUp(m_lookups ? &m_lookups->roomTypes : nullptr, text.trimmed(),
                                        "SELECT T.Type FROM tblCageTypes T INNER JOIN tblWEBRoomTypes W ON T.Stardekk = W.RoomType "
                                        "WHERE W.ProviderRoomID = :pKey ORDER BY T.CageTypeID");
            if (!type.isEmpty())
                room->RoomType = type;
        } else if (is(n, "name")) {
            if (room->RoomType.isEmpty())
                room->RoomType = text;
        } else if (is(n, "guest_name")) {
            room->Guest = text;
        } else if (is(n, "arrival_date") || is(n, "departure_date")) {
            roomDates(*room, n, text);
        } else if (is(n, "arrival_time")) {
            const QDateTime t = ChannelText::Date(text);
            if (t.isValid())
                m_arrivalTime = t;
        } else if (is(n, "numberofguests") || is(n, "numberofadults")) {
            checkCount(text, kAdults);
            room->SetAdults(text);
        } else if (is(n, "numberofjuniors")) {
            checkCount(text, kChildren);
            room->SetChildren(text);
        } else if (is(n, "numberofbabies")) {
            checkCount(text, kBabies);
            room->SetBabies(text);
        } else if (is(n, "totalprice")) {
            if (const std::optional<double> v = readAmount(n, text, kPrice))
                room->TotalPrice = clsDayPrice::Currency(*v);
        } else if (is(n, "remarks")) {
            room->Remarks = text;
        } else if (is(n, "price")) {
            if (!text.trimmed().isEmpty()) {
                clsDayPrice p;
                // A price that does not read becomes 0 here, while readAmount has already reported
                // it.
                p.Price = clsDayPrice::Currency(readAmount(n, text, kDayPrice).value_or(0));
                p.Web = true;
                // Only "date" and "rate_id" attributes are known; a "rate_id" sets the rate of the
                // whole room, the last one read winning.
                for (const QString& a : ChannelXml::AttributeNames(c)) {
                    const QString v = ChannelXml::Attribute(c, a);
                    if (is(a, "date")) {
                        const QDateTime d = ChannelText::Date(v);
                        if (d.isValid())
                            p.Datum = QDateTime(d.date(), QTime(0, 0));
                        else
                            convertError(a);
                    } else if (is(a, "rate_id")) {
                        room->Rate = modMath::NzLong(ChannelText::Amount(v));
                    } else {
                        tell(QStringLiteral("Unknown Attribute 'accommodation:price:") + a.left(60) + QLatin1Char('\''), kTitle);
                    }
                }
                room->DayPrices << p;
            } else if (!spread) {
                spread = true;
                // The room's total spread over its nights, as far as it was read.
                if (room->Arrivaldate.isValid() && room->Departuredate.isValid()) {
                    // Departure before arrival gives a negative count and no day prices; the count
                    // is capped at 3660 days.
                    const qint64 nights = room->Arrivaldate.date().daysTo(room->Departuredate.date());
                    for (qint64 k = 0; k < nights && k < 3660; ++k) {
                        clsDayPrice p;
                        p.Datum = QDateTime(room->Arrivaldate.date().addDays(k), QTime(0, 0));
                        // Each night gets an equal share: a total of 300 over 3 nights gives three
                        // day prices of 100 each.
                        p.Price = clsDayPrice::Currency(room->TotalPrice / double(nights));
                        p.Web = true;
                        room->DayPrices << p;
                    }
                }
            }
        }
    }
    addRoom(nextRoomKey(), room);
}

// Booking and HotelsNl have prefixes of their own; every other HotelID gets the Stardekk prefix.
// An invalid booking number gives "".
QString clsReservation::FileName() const
{
    const char* prefix = HotelID == QLatin1String(ChannelNames::Booking)    ? XmlFiles::kBookingPrefix
                         : HotelID == QLatin1String(ChannelNames::HotelsNl) ? XmlFiles::kHotelsNlPrefix
                                                                            : XmlFiles::kStardekkPrefix;
    return XmlFiles::FileName(QString::fromLatin1(prefix), BookingNumber);
}

// Gives the first booking number met in document order, either a top-level "id" or the
// "bookingNumber" inside "bookingdetails", trimmed; "" when there is none.
QString clsReservation::OwnNumber(XmlNodePtr booking)
{
    for (XmlNodePtr c : ChannelXml::Children(booking)) {
        const QString name = ChannelXml::LocalName(c).toLower();
        if (is(name, "id"))
            return ChannelXml::Text(c).trimmed();
        if (is(name, "bookingdetails"))
            if (XmlNodePtr number = ChannelXml::Child(c, QStringLiteral("bookingNumber")))
                return ChannelXml::Text(number).trimmed();
    }
    return {};
}

// Nothing is looked up when a real number and a code are both present.
void clsReservation::cardFromRow()
{
    // Stored files hold no card number or code ("DEL" or nothing in its place); the row has them.
    m_ccUnreadable = false;
    const QString number = m_ccNumber.trimmed();
    if (!number.isEmpty() && number.compare(QLatin1String("DEL"), Qt::CaseInsensitive) != 0 && !m_ccCode.trimmed().isEmpty())
        return;
    // A booking number that makes no valid file name has no row to read from.
    const QString file = FileName();
    if (file.isEmpty())
        return;
    try {
        const auto row = XmlFiles::Find(m_db, file);
        if (!row)
            return;
        // Only the missing parts are taken from the row: the number when blank or "DEL", the code
        // when blank. The flag is set when either stored value cannot be read back.
        if (number.isEmpty() || number.compare(QLatin1String("DEL"), Qt::CaseInsensitive) == 0) {
            m_ccNumber = modMath::GetCardNumber(row->cc);
            m_ccUnreadable = modMath::IsUnreadable(row->cc);
        }
        if (m_ccCode.trimmed().isEmpty()) {
            m_ccCode = modMath::DecryptText(row->cvc);
            m_ccUnreadable = m_ccUnreadable || modMath::IsUnreadable(row->cvc);
        }
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("clsReservation: Load"));
    }
}

// A null QTime when no arrival time was read.
QTime clsReservation::Arrivaltime() const { return m_arrivalTime.isValid() ? m_arrivalTime.time() : QTime(); }

// Keeps only the digits, so "12 34-56" gives "123456".
QString clsReservation::CCNumber() const
{
    QString digits;
    for (QChar c : m_ccNumber)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

// The trimmed code, at most 4 characters.
QString clsReservation::CCCode() const { return m_ccCode.trimmed().left(4); }

// Currency rounding is applied once, to the sum of all rooms.
double clsReservation::TotalPrice() const
{
    double sum = 0;
    for (const auto& [k, r] : m_rooms)
        sum += r->TotalPrice;
    return clsDayPrice::Currency(sum);
}

// Sums adults, children and babies over all rooms and writes them in the words of Lang; a language
// not in the table gives "".
QString clsReservation::TotalPersons(bool shortForm) const
{
    struct Words {
        const char* lang;
        const char *a, *c;
        const char *adult, *adults, *child, *children, *baby, *babies;
    };
    static const Words table[] = {
        {"NL", "V ", "K ", " Volwassene,", " Volwassenen,", " Kind,", " Kinderen,", " Baby,", " Babies,"},
        {"EN", "A ", "C ", " Adult,", " Adults,", " Child,", " Children,", " Baby,", " Babies,"},
        {"FR", "A ", "E ", " Adulte,", " Adultes,", " Enfant,", " Enfant,", " Bébé,", " Bébés,"},
        {"DE", "E ", "K ", " Erwachse,", " Erwachsen,", " Kind,", " Kinder,", " Baby,", " Babys,"},
    };
    // Lang is compared exactly, so only the four uppercase codes match.
    const Words* w = nullptr;
    for (const Words& t : table)
        if (Lang == QLatin1String(t.lang))
            w = &t;
    if (!w)
        return {};
    qint64 a = 0, c = 0, b = 0;
    for (const auto& [k, r] : m_rooms) {
        a += r->Adults;
        c += r->Children;
        b += r->Babies;
    }
    QString s;
    // The short form always shows all three counts: 2 adults, 1 child and no babies in "EN" give
    // "2A 1C 0B,", and the last comma is chopped.
    if (shortForm) {
        s = QString::number(a) + QString::fromUtf8(w->a) + QString::number(c) + QString::fromUtf8(w->c) + QString::number(b) + QStringLiteral("B,");
    } else {
        // The long form leaves out zero counts: the same stay gives "2 Adults,1 Child," before the
        // chop; with no persons at all the text stays "".
        if (a)
            s += QString::number(a) + QString::fromUtf8(a == 1 ? w->adult : w->adults);
        if (c)
            s += QString::number(c) + QString::fromUtf8(c == 1 ? w->child : w->children);
        if (b)
            s += QString::number(b) + QString::fromUtf8(b == 1 ? w->baby : w->babies);
    }
    s.chop(1);
    return s;
}

// Counts the rooms already given a RoomID and compares that with RoomCount().
bool clsReservation::AllRoomsReserved() const
{
    int with = 0;
    for (const auto& [k, r] : m_rooms)
        if (r->RoomID != 0)
            ++with;
    return with == RoomCount();
}

// Groups rooms by RoomID in order of first appearance, each group labelled with its first room's
// type and counting its rooms; every room without an id falls into the one group of id 0.
QList<clsReservation::RoomGroup> clsReservation::RoomTypesCount() const
{
    QList<RoomGroup> groups;
    for (const auto& [k, r] : m_rooms) {
        // Linear search, as groups stay few; a match only raises the count.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const RoomGroup& g) { return g.ItemID == r->RoomID; });
        if (it != groups.end())
            ++it->x;
        else
            groups << RoomGroup{r->RoomID, r->RoomType, 1};
    }
    return groups;
}

// Opens the rooms of sSQLRooms() for the booking's dates, as "yyyy-MM-dd", and for sType, or "*"
// for all types.
Recordset clsReservation::ShowRooms(const QString& sType, bool bAllRooms, qint64 roomId) const
{
    Params p{{QStringLiteral(":DagVan"), Arrivaldate.date().toString(QStringLiteral("yyyy-MM-dd"))},
             {QStringLiteral(":DagTot"), Departuredate.date().toString(QStringLiteral("yyyy-MM-dd"))},
             {QStringLiteral(":RoomType"), bAllRooms ? QStringLiteral("*") : sType}};
    // Rooms already given to other rooms of this booking are left out, but roomId itself stays in
    // the list.
    QStringList taken;
    for (const auto& [k, r] : m_rooms)
        if (r->RoomID != 0 && r->RoomID != roomId) {
            // Each taken id gets a parameter of its own (":pTaken0", ":pTaken1", ...), so no value
            // is ever put into the SQL text.
            const QString name = QStringLiteral(":pTaken") + QString::number(taken.size());
            taken << name;
            p.append({name, r->RoomID});
        }
    QString sql = sSQLRooms();
    // The room query becomes a subquery filtered on its ID column.
    if (!taken.isEmpty())
        sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") Q WHERE Q.ID NOT IN (") + taken.join(QLatin1Char(',')) + QLatin1Char(')');
    return m_db.Open(sql, p);
}
