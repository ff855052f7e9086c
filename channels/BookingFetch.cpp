#include "channels/BookingFetch.h"

#include "channels/ChannelParams.h"
#include "channels/ChannelXml.h"
#include "channels/FetchSupport.h"
#include "channels/XmlFiles.h"
#include "channels/clsReservation.h"
#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/util/modMathCrypto.h"

#include <QFile>

namespace BookingFetch {
namespace {
QString windowName(Caller caller) { return caller == Caller::Window ? QStringLiteral("frmWebReservations") : QStringLiteral("frmMain"); }

void listWaiting(Database& db, const char* prefix, Outcome& out)
{
    Recordset rs = db.Open(QStringLiteral("SELECT FileName FROM tblXmlFiles WHERE State = 0 AND ") + db.CiLike(QStringLiteral("FileName"), QStringLiteral(":pPattern")),
                           {{QStringLiteral(":pPattern"), LikePattern(QString::fromLatin1(prefix), false) + QLatin1Char('%')}});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString f = rs.Text(QStringLiteral("FileName"));
        out.waiting << f;
        const QString path = XmlFiles::PathOf(f);
        if (path.isEmpty() || !QFile::exists(path)) {
            out.missing << f;
            Msg::Box(QStringLiteral("file terugophalen!!!"));
        }
    }
}

// The reservation transformed, its card data taken out, written under prefix + id (owner only).
bool writeFile(ChannelXmlDoc& doc, const QString& fileName)
{
    const QString path = XmlFiles::PathOf(fileName);
    return !path.isEmpty() && doc.Save(path);
}

const QString kCannotWrite = QStringLiteral("kan het bestand niet schrijven in de xml-map");

// The list element of an answer; null, and the answer told as unreadable, when it has none.
XmlNodePtr listOf(ChannelXmlDoc& doc, const QByteArray& answer, const char* element, const QString& channel, Outcome& out, FetchSupport::Report& report)
{
    const QString name = QString::fromLatin1(element);
    const bool parsed = doc.Parse(answer);
    if (XmlNodePtr list = parsed ? ChannelXml::First(doc.Root(), name) : nullptr)
        return list;
    out.failed = true;
    QString why;
    if (answer.left(1024).toLower().contains("<html"))
        why = QStringLiteral("het is een webpagina (een foutmelding van de server?), geen lijst van reservaties.");
    else if (parsed)
        why = QStringLiteral("er staat geen lijst van reservaties (<") + name + QStringLiteral(">) in.");
    else
        why = QStringLiteral("het is geen geldige XML (") + QString::number(doc.ErrorCode()) + QStringLiteral(": ") + doc.ErrorReason() + QStringLiteral(").");
    report.Unreadable(QStringLiteral("Het antwoord van ") + channel + QStringLiteral(" kon niet gelezen worden: ") + why);
    return nullptr;
}

template <class F>
Outcome guarded(Caller caller, const QString& procedure, F&& body)
{
    FetchSupport::BusyCursor busy;
    Outcome out;
    FetchSupport::Report report(procedure);
    const QString title = windowName(caller) + QStringLiteral(": ") + procedure;
    try {
        body(out, report);
    } catch (const DbError& e) {
        out.failed = true;
        if (caller == Caller::Window)
            Msg::Box(QString::number(e.number) + QStringLiteral(": ") + e.description, title);
        else
            Global::LogDbError(e, windowName(caller) + QStringLiteral(": ") + procedure);
    } catch (const modMath::CryptError& e) {
        out.failed = true;
        const QString text = QStringLiteral("Versleutelen van de kaartgegevens mislukt: ") + QString::fromUtf8(e.what());
        if (caller == Caller::Window)
            Msg::Box(text, title, Msg::Ok, Msg::Critical);
        Global::LogStartupError(procedure + QLatin1Char('\t') + text);
    }
    report.Tell(caller == Caller::Window, title);
    return out;
}

QByteArray request(const QString& serverKey, const QString& path, const QString& xml, int timeout, Caller caller, const QString& procedure,
                   const ChannelHttp::Progress& progress, bool& ok)
{
    ok = false;
    QString reason;
    const QUrl url = ChannelHttp::BuildUrl(ChannelParams::Value(serverKey), path, xml, &reason);
    if (url.isEmpty()) {
        if (caller == Caller::Window)
            Msg::Box(reason, windowName(caller) + QStringLiteral(": ") + procedure, Msg::Ok, Msg::Critical);
        Global::LogStartupError(windowName(caller) + QLatin1Char(':') + procedure + QLatin1Char('\t') + reason);
        return {};
    }
    const ChannelHttp::Reply reply = ChannelHttp::Get(url, timeout, progress);
    if (!reply.ok) {
        if (caller == Caller::Window)
            Msg::Box(reply.stateText, windowName(caller) + QStringLiteral(": ") + procedure, Msg::Ok, Msg::Critical);
        Global::LogStartupError(windowName(caller) + QLatin1Char(':') + procedure + QLatin1Char('\t') + reply.stateText);
        return {};
    }
    ok = true;
    return reply.body;
}
}  // namespace

QString BookingRequestXml(const QString& login, const QString& password, const QString& id)
{
    const QString x = QStringLiteral("<request><username>") + login.toHtmlEscaped() + QStringLiteral("</username><password>") + password.toHtmlEscaped()
                      + QStringLiteral("</password>");
    return id.isEmpty() ? x + QStringLiteral("</request>") : x + QStringLiteral("<id>") + id.toHtmlEscaped() + QStringLiteral("</id></request>");
}

QString HotelsNlRequestXml(const QString& login, const QString& password, const QString& number)
{
    const QString x = QStringLiteral("<datarequest><login>") + login.toHtmlEscaped() + QStringLiteral("</login><passwd>") + password.toHtmlEscaped();
    return number.isEmpty() ? x + QStringLiteral("</passwd></datarequest>")
                            : x + QStringLiteral("</passwd><bookingnumber>") + number.toHtmlEscaped() + QStringLiteral("</bookingnumber></datarequest>");
}

Outcome ReadBookingAnswer(Database& db, const QByteArray& answer, Caller caller, const QString& id)
{
    return guarded(caller, QStringLiteral("GetFromBooking"), [&](Outcome& out, FetchSupport::Report& report) {
        ChannelXmlDoc doc;
        XmlNodePtr list = listOf(doc, answer, "reservations", QStringLiteral("Booking.com"), out, report);
        for (XmlNodePtr reservation : ChannelXml::Children(list)) {
            ChannelXmlDoc file = ChannelXsl::Transform(reservation, ChannelXsl::Bookings);
            if (!file.IsLoaded())
                continue;
            const QString bookingId = clsReservation::OwnNumber(file.Root());
            const QString fileName = XmlFiles::FileName(QString::fromLatin1(XmlFiles::kBookingPrefix), bookingId);
            if (fileName.isEmpty()) {
                Global::LogStartupError(QStringLiteral("GetFromBooking, ongeldig reservatienummer overgeslagen '") + FetchSupport::Shown(bookingId) + QLatin1Char('\''));
                continue;
            }
            clsReservation check(db);
            check.HotelID = QString::fromLatin1(ChannelNames::Booking);
            if (!FetchSupport::ReadOnce(check, file.Root(), fileName, report))
                continue;
            const clsReservation::Card card = clsReservation::TakeCard(file.Root());
            if (!writeFile(file, fileName)) {
                report.Refused(fileName, kCannotWrite);
                continue;
            }
            if (caller == Caller::Window) {
                out.stored = true;
                // A file name that has its row already keeps that row (the unique file name refuses it).
                if (!XmlFiles::Find(db, fileName)) {
                    try {
                        XmlFiles::Insert(db, fileName, card.number, card.code);
                    } catch (const DbError& e) {
                        if (e.number != DbErr::DuplicateKey)
                            Global::LogDbError(e, QStringLiteral("frmWebReservations: GetFromBooking"));
                    }
                }
            } else if (!XmlFiles::Find(db, fileName)) {
                XmlFiles::Insert(db, fileName, card.number, card.code);
                out.stored = true;
            }
        }
        if (caller == Caller::Window && id.isEmpty())
            listWaiting(db, XmlFiles::kBookingPrefix, out);
    });
}

Outcome ReadHotelsNlAnswer(Database& db, const QByteArray& answer, const QString& number)
{
    return guarded(Caller::Window, QStringLiteral("GetFromHotelsNL"), [&](Outcome& out, FetchSupport::Report& report) {
        ChannelXmlDoc doc;
        XmlNodePtr list = listOf(doc, answer, "BookingsList", QStringLiteral("Hotels.nl"), out, report);
        for (XmlNodePtr booking : ChannelXml::Children(list)) {
            ChannelXmlDoc file = ChannelXsl::Transform(booking, ChannelXsl::Bookings);
            if (!file.IsLoaded())
                continue;
            const QString bookingNumber = clsReservation::OwnNumber(booking);
            const QString fileName = XmlFiles::FileName(QString::fromLatin1(XmlFiles::kHotelsNlPrefix), bookingNumber);
            if (fileName.isEmpty()) {
                Global::LogStartupError(QStringLiteral("GetFromHotelsNL, ongeldig boekingsnummer overgeslagen '") + FetchSupport::Shown(bookingNumber) + QLatin1Char('\''));
                continue;
            }
            clsReservation check(db);
            check.HotelID = QString::fromLatin1(ChannelNames::HotelsNl);
            if (!FetchSupport::ReadOnce(check, ChannelXml::Child(file.Root(), QStringLiteral("Booking")), fileName, report))
                continue;
            // The file keeps no card: the reader takes it from the row (a blank for none).
            clsReservation::Card card = clsReservation::TakeCard(file.Root());
            if (card.number.isEmpty())
                card.number = QStringLiteral(" ");
            if (!writeFile(file, fileName)) {
                report.Refused(fileName, kCannotWrite);
                continue;
            }
            out.stored = true;
            // Hotels.nl sends a booking again and again: the file is written anew, the row that
            // is there kept, and the fetch goes on with the next booking.
            if (!XmlFiles::Find(db, fileName))
                XmlFiles::Insert(db, fileName, card.number, card.code);
        }
        if (number.isEmpty())
            listWaiting(db, XmlFiles::kHotelsNlPrefix, out);
    });
}

Outcome GetFromBooking(Database& db, const QString& id, Caller caller, const ChannelHttp::Progress& progress)
{
    if (!id.isEmpty() && !XmlFiles::IsValidId(id)) {
        Global::LogStartupError(QStringLiteral("GetFromBooking, ongeldig reservatienummer overgeslagen '") + FetchSupport::Shown(id) + QLatin1Char('\''));
        return Outcome{false, true, {}, {}};
    }
    bool ok = false;
    const QByteArray body = request(QString::fromLatin1(ChannelKeys::BOOKING_SERVER), QStringLiteral("/hotels/xml/reservations"),
                                    BookingRequestXml(ChannelParams::Value(QString::fromLatin1(ChannelKeys::BOOKING_LOGIN)),
                                                      ChannelParams::Value(QString::fromLatin1(ChannelKeys::BOOKING_PASSWORD)), id),
                                    caller == Caller::Window ? 200 : 100, caller, QStringLiteral("GetFromBooking"), progress, ok);
    if (!ok)
        return Outcome{false, true, {}, {}};
    return ReadBookingAnswer(db, body, caller, id);
}

Outcome GetFromHotelsNL(Database& db, const QString& number, const ChannelHttp::Progress& progress)
{
    if (!number.isEmpty() && !XmlFiles::IsValidId(number)) {
        Global::LogStartupError(QStringLiteral("GetFromHotelsNL, ongeldig boekingsnummer overgeslagen '") + FetchSupport::Shown(number) + QLatin1Char('\''));
        return Outcome{false, true, {}, {}};
    }
    bool ok = false;
    const QByteArray body = request(QString::fromLatin1(ChannelKeys::HOTELS_NL_SERVER), QStringLiteral("/cgi-bin/xml/lastbookings.pl"),
                                    HotelsNlRequestXml(ChannelParams::Value(QString::fromLatin1(ChannelKeys::HOTELS_NL_LOGIN)),
                                                       ChannelParams::Value(QString::fromLatin1(ChannelKeys::HOTELS_NL_PASSWORD)), number),
                                    200, Caller::Window, QStringLiteral("GetFromHotelsNL"), progress, ok);
    if (!ok)
        return Outcome{false, true, {}, {}};
    return ReadHotelsNlAnswer(db, body, number);
}
}  // namespace BookingFetch
