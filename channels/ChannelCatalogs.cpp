/*
 * Fetches the room and rate catalogues of three channels and stores them in the catalogue tables.
 * Each Sync function first checks that the channel's password is usable, then builds the request
 * document and fetches it over https through fetch. A good answer goes to ReadRooms or ReadRates,
 * and guarded wraps the whole run with a busy cursor and turns a DbError into a message. ReadRooms
 * collects the distinct items before writing, then replaces the provider's rows in one transaction
 * under the shared catalogue lock. ReadRates renames known rates and adds new ones, and never
 * removes any.
 */
#include "channels/ChannelCatalogs.h"

#include "channels/BookingFetch.h"
#include "channels/ChannelParams.h"
#include "channels/ChannelXml.h"
#include "channels/FetchSupport.h"
#include "channels/StardekkFetch.h"
#include "channels/XmlFiles.h"
#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/app/Rights.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/util/modMath.h"
#include "stays/WriteLock.h"

#include <algorithm>

namespace ChannelCatalogs {
namespace {
// Two desks that store a catalogue at once wait for each other: each replaces the whole list
// after the other's, never beside it.
constexpr char kCatalogLock[] = "tavo.channel-catalogue";

// The text shown when a Stardekk answer holds an HTTP 404 page. ChannelHttp::Get passes HTTP error
// pages on as answers, so such a page reaches the parser instead of failing the fetch.
const QString kPage404 = QStringLiteral("The page you are looking for might have been removed, had its name changed, or is temporarily unavailable.");

// The values for one channel. provider is written to the Provider column and procedure names
// message titles and log lines. list and item are the element names looked for. nameFromAttribute
// takes the room name from the name attribute; otherwise the name is the element's trimmed,
// upper-cased text.
struct Channel {
    const char* provider;
    const char* procedure;
    const char* list;
    const char* item;
    bool nameFromAttribute;
};

// Booking leaves the switch and takes the shared return below, as does any value the switch does
// not match.
Channel channelOf(Rooms r)
{
    switch (r) {
    case Rooms::Stardekk: return {"Stardekk", "SyncWithStardekk", "accommodations", "accommodation", true};
    case Rooms::HotelsNl: return {"Hotels_nl", "SyncWithHotelsNl", "roomlist", "room", false};
    case Rooms::Booking: break;
    }
    return {"Booking", "SyncWithBookingDotCom", "rooms", "room", false};
}

// A parse error told as each channel's window tells it (never the whole answer).
void parseFailed(const ChannelXmlDoc& doc, const QByteArray& answer, bool stardekk)
{
    // For Stardekk only, an answer containing a 404 page gets the fixed page text. Every other
    // failure shows the parser's code and reason and never the answer itself.
    if (stardekk && answer.contains("HTTP Error 404"))
        Msg::Box(kPage404);
    else
        Msg::Box(QString::number(doc.ErrorCode()) + QStringLiteral(": ") + doc.ErrorReason(), QString(), Msg::Ok, Msg::Critical);
}

// Told when the answer parses but lacks the expected list. The caller returns before its
// transaction opens, so nothing is written.
void unexpected(const QString& window, const QString& procedure)
{
    Msg::Box(QStringLiteral("Onverwacht antwoord van het kanaal: de lijst blijft zoals ze was."), window + QStringLiteral(": ") + procedure);
}

// Returns false with a critical message when BuildUrl refuses the configured server address. A
// failed request is always logged but shown only when tellLost is set. body is set only on
// success, and it may then hold an HTTP error page.
bool fetch(const QString& serverKey, const QString& path, const QString& xml, int timeout, const QString& window, const QString& procedure, bool tellLost,
           const ChannelHttp::Progress& progress, QByteArray& body)
{
    QString reason;
    const QUrl url = ChannelHttp::BuildUrl(ChannelParams::Value(serverKey), path, xml, &reason);
    if (url.isEmpty()) {
        Msg::Box(reason, window + QStringLiteral(": ") + procedure, Msg::Ok, Msg::Critical);
        return false;
    }
    const ChannelHttp::Reply reply = ChannelHttp::Get(url, timeout, progress);
    if (!reply.ok) {
        if (tellLost)
            Msg::Box(reply.stateText, window + QStringLiteral(": ") + procedure);
        Global::LogStartupError(window + QLatin1Char(':') + procedure + QLatin1Char('\t') + reply.stateText);
        return false;
    }
    body = reply.body;
    return true;
}

// The busy cursor stays for the whole body. Only DbError is caught; for example, a refused write
// right or a failed statement becomes a message and false.
template <class F>
bool guarded(const QString& window, const QString& procedure, F&& body)
{
    FetchSupport::BusyCursor busy;
    try {
        return body();
    } catch (const DbError& e) {
        Msg::Box(QString::number(e.number) + QStringLiteral(": ") + e.description, window + QStringLiteral(": ") + procedure);
    }
    return false;
}
}  // namespace

QString StardekkRequestXml(const QString& hotelId, const QString& login, const QString& password)
{
    return StardekkFetch::RequestXml(hotelId, login, password, QString());
}

QString BookingRequestXml(const QString& login, const QString& password) { return BookingFetch::BookingRequestXml(login, password, QString()); }

// Login and password are HTML-escaped, so a password containing < or & cannot break the document.
QString HotelsNlRequestXml(const QString& login, const QString& password)
{
    return QStringLiteral("<datarequest><login>") + login.toHtmlEscaped() + QStringLiteral(" </login><passwd>") + password.toHtmlEscaped()
           + QStringLiteral("</passwd></datarequest>");
}

bool ReadRooms(Database& db, Rooms channel, const QByteArray& answer, const QString& window)
{
    const Channel c = channelOf(channel);
    ChannelXmlDoc doc;
    // A parse failure returns before any database work, leaving the catalogue as it was.
    if (!doc.Parse(answer)) {
        parseFailed(doc, answer, channel == Rooms::Stardekk);
        return false;
    }
    XmlNodePtr list = ChannelXml::First(doc.Root(), QString::fromLatin1(c.list));
    if (!list) {
        unexpected(window, QString::fromLatin1(c.procedure));
        return false;
    }
    struct Item {
        QString name, id;
    };
    QList<Item> items;
    for (XmlNodePtr node : ChannelXml::Children(list)) {
        if (ChannelXml::LocalName(node) != QLatin1String(c.item))
            continue;
        // With the text form, an item whose text is " double " gives "DOUBLE".
        const QString name = c.nameFromAttribute ? ChannelXml::Attribute(node, QStringLiteral("name")) : ChannelXml::Text(node).trimmed().toUpper();
        const QString id = ChannelXml::Attribute(node, QStringLiteral("id")).trimmed();
        // An item without a name is skipped. An empty id is kept, but a non-empty id that fails
        // XmlFiles::IsValidId is logged and skipped.
        if (name.isEmpty())
            continue;
        if (!id.isEmpty() && !XmlFiles::IsValidId(id)) {
            Global::LogStartupError(window + QLatin1Char(':') + QString::fromLatin1(c.procedure) + QStringLiteral("\tongeldige kamer-id overgeslagen '")
                                    + FetchSupport::Shown(id) + QLatin1Char('\''));
            continue;
        }
        // An answer that lists a room twice gives it once.
        const bool listed = std::any_of(items.cbegin(), items.cend(), [&](const Item& i) { return i.name == name && i.id == id; });
        if (!listed)
            items << Item{name, id};
    }
    // The transaction opens only after the whole answer has been read. The write right is checked
    // and the catalogue lock is taken before the delete, so two desks' stores follow each other. A
    // list element with no items empties the provider's catalogue.
    TransGuard t(db, true);
    // Renewed from the cage types window: by whoever keeps the cage types, asked now.
    WriteRight::Require(db, {RightCode::PRICES});
    WriteLock::Hold(db, QString::fromLatin1(kCatalogLock));
    db.Execute(QStringLiteral("DELETE FROM tblWEBRoomTypes WHERE Provider = :pProvider"), {{QStringLiteral(":pProvider"), QString::fromLatin1(c.provider)}});
    for (const Item& i : items)
        db.Insert(QStringLiteral("tblWEBRoomTypes"),
                  {{QStringLiteral("Provider"), QString::fromLatin1(c.provider)}, {QStringLiteral("RoomType"), i.name}, {QStringLiteral("ProviderRoomID"), i.id}});
    t.Commit();
    return true;
}

bool ReadRates(Database& db, const QByteArray& answer, const QString& window)
{
    ChannelXmlDoc doc;
    if (!doc.Parse(answer)) {
        parseFailed(doc, answer, true);
        return false;
    }
    XmlNodePtr list = ChannelXml::First(doc.Root(), QStringLiteral("rates"));
    if (!list) {
        unexpected(window, QStringLiteral("SyncWithStardekk"));
        return false;
    }
    TransGuard t(db, true);
    // Renewed from the rates window, which the cages menu opens: by whoever keeps the prices or
    // the periods, asked now.
    WriteRight::RequireAny(db, {RightCode::PRICES, RightCode::PERIODS});
    // The lock and the right are taken before the loop, so every rename and insert of this answer
    // happens under them.
    WriteLock::Hold(db, QString::fromLatin1(kCatalogLock));
    for (XmlNodePtr node : ChannelXml::Children(list)) {
        if (ChannelXml::LocalName(node) != QLatin1String("rate"))
            continue;
        const QString id = ChannelXml::Attribute(node, QStringLiteral("id")).trimmed();
        if (id.isEmpty())
            continue;
        bool isNumber = false;
        const qint64 rateId = id.toLongLong(&isNumber);
        // The id must be a whole number from 0 to 2147483647. For example, "-3", "abc" and
        // "3000000000" are each logged and skipped.
        if (!isNumber || rateId < 0 || rateId > 2147483647) {
            Global::LogStartupError(window + QStringLiteral(":SyncWithStardekk\tongeldige tarief-id overgeslagen '") + FetchSupport::Shown(id) + QLatin1Char('\''));
            continue;
        }
        QString name = ChannelXml::Attribute(node, QStringLiteral("name"));
        // An empty name is stored as "Unknown".
        if (name.isEmpty())
            name = QStringLiteral("Unknown");
        const Params key{{QStringLiteral(":pProvider"), QStringLiteral("Stardekk")}, {QStringLiteral(":pRateID"), rateId}};
        // An existing rate is renamed; when no row matches, it is inserted. If an answer repeats
        // id 5 as "A" and then "B", the second pass updates the row the first inserted, so "B" is
        // kept.
        if (db.Execute(QStringLiteral("UPDATE tblWEBRatesTypes SET RateName = :pName WHERE Provider = :pProvider AND RateID = :pRateID"),
                       Params{{QStringLiteral(":pName"), name}} + key)
            == 0)
            db.Insert(QStringLiteral("tblWEBRatesTypes"),
                      {{QStringLiteral("Provider"), QStringLiteral("Stardekk")}, {QStringLiteral("RateID"), rateId}, {QStringLiteral("RateName"), name}});
    }
    t.Commit();
    return true;
}

bool SyncWithStardekk(Database& db, const QString& window, const ChannelHttp::Progress& progress)
{
    // The timeout is 200 seconds, because Get multiplies it by 1000 for milliseconds. ReadRooms
    // runs only when fetch succeeded, since && stops at the first false.
    return guarded(window, QStringLiteral("SyncWithStardekk"), [&] {
        if (!ChannelParams::PasswordUsable(QString::fromLatin1(ChannelKeys::STARDEKK_PASSWORD), window))
            return false;
        QByteArray body;
        // tellLost is true, so a lost connection is both shown and logged.
        return fetch(QString::fromLatin1(ChannelKeys::STARDEKK_SERVER), QStringLiteral("/accommodations.asp"),
                     StardekkRequestXml(ChannelParams::Value(QString::fromLatin1(ChannelKeys::STARDEKK_HOTELID)),
                                        ChannelParams::Value(QString::fromLatin1(ChannelKeys::STARDEKK_LOGIN)),
                                        ChannelParams::Value(QString::fromLatin1(ChannelKeys::STARDEKK_PASSWORD))),
                     200, window, QStringLiteral("SyncWithStardekk"), true, progress, body)
               && ReadRooms(db, Rooms::Stardekk, body, window);
    });
}

bool SyncWithHotelsNl(Database& db, const QString& window, const ChannelHttp::Progress& progress)
{
    return guarded(window, QStringLiteral("SyncWithHotelsNl"), [&] {
        if (!ChannelParams::PasswordUsable(QString::fromLatin1(ChannelKeys::HOTELS_NL_PASSWORD), window))
            return false;
        QByteArray body;
        // Hotels.nl waits 100 seconds and shows a lost connection as well as logging it.
        return fetch(QString::fromLatin1(ChannelKeys::HOTELS_NL_SERVER), QStringLiteral("/cgi-bin/xml/roomids.pl"),
                     HotelsNlRequestXml(ChannelParams::Value(QString::fromLatin1(ChannelKeys::HOTELS_NL_LOGIN)),
                                        ChannelParams::Value(QString::fromLatin1(ChannelKeys::HOTELS_NL_PASSWORD))),
                     100, window, QStringLiteral("SyncWithHotelsNl"), true, progress, body)
               && ReadRooms(db, Rooms::HotelsNl, body, window);
    });
}

bool SyncWithBookingDotCom(Database& db, const QString& window, const ChannelHttp::Progress& progress)
{
    return guarded(window, QStringLiteral("SyncWithBookingDotCom"), [&] {
        if (!ChannelParams::PasswordUsable(QString::fromLatin1(ChannelKeys::BOOKING_XML_PASSWORD), window))
            return false;
        QByteArray body;
        // tellLost is false here, so a lost Booking.com connection is only logged. Parse and list
        // errors are still shown.
        return fetch(QString::fromLatin1(ChannelKeys::BOOKING_SERVER), QStringLiteral("/hotels/xml/rooms"),
                     BookingRequestXml(ChannelParams::Value(QString::fromLatin1(ChannelKeys::BOOKING_XML_LOGIN)),
                                       ChannelParams::Value(QString::fromLatin1(ChannelKeys::BOOKING_XML_PASSWORD))),
                     100, window, QStringLiteral("SyncWithBookingDotCom"), false, progress, body)
               && ReadRooms(db, Rooms::Booking, body, window);
    });
}

bool SyncRatesWithStardekk(Database& db, const QString& window, const ChannelHttp::Progress& progress)
{
    // Rates use the same procedure name as the Stardekk rooms for titles and log lines. Only the
    // path and the reader differ.
    return guarded(window, QStringLiteral("SyncWithStardekk"), [&] {
        if (!ChannelParams::PasswordUsable(QString::fromLatin1(ChannelKeys::STARDEKK_PASSWORD), window))
            return false;
        QByteArray body;
        // tellLost is false, so an unreachable server only writes a log line.
        return fetch(QString::fromLatin1(ChannelKeys::STARDEKK_SERVER), QStringLiteral("/rates.asp"),
                     StardekkRequestXml(ChannelParams::Value(QString::fromLatin1(ChannelKeys::STARDEKK_HOTELID)),
                                        ChannelParams::Value(QString::fromLatin1(ChannelKeys::STARDEKK_LOGIN)),
                                        ChannelParams::Value(QString::fromLatin1(ChannelKeys::STARDEKK_PASSWORD))),
                     200, window, QStringLiteral("SyncWithStardekk"), false, progress, body)
               && ReadRates(db, body, window);
    });
}
}  // namespace ChannelCatalogs
