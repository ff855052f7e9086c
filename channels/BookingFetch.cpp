/*
 * Fetches the bookings of two channels. It builds the channel's request XML with login and
 * password, sends it in one GET, and stores the answer. Storing finds the answer's list element,
 * transforms each booking, checks it with one clsReservation read, takes its card data out and
 * writes it as a file. Then one transaction inserts the rows of the files that tblXmlFiles does
 * not know yet. The Channel table holds what differs between the channels. guarded wraps every
 * read, catching database and encryption errors and telling the Report's summary; the window
 * caller gets message boxes, the timer mostly log lines.
 */
#include "channels/BookingFetch.h"

#include "channels/ChannelImport.h"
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
#include <QSet>
#include <vector>

namespace BookingFetch {
namespace {
// The window caller is named frmWebReservations, the timer frmMain, in titles and log lines.
QString windowName(Caller caller) { return caller == Caller::Window ? QStringLiteral("frmWebReservations") : QStringLiteral("frmMain"); }

// The waiting rows of the channel; a missing file is named in the fetch's summary (showing the
// booking fetches it again).
void listWaiting(Database& db, const char* prefix, Outcome& out, FetchSupport::Report& report)
{
    // Matches waiting rows (State 0) whose file name starts with the prefix, compared without
    // case, through the pattern prefix + "%".
    Recordset rs = db.Open(QStringLiteral("SELECT FileName FROM tblXmlFiles WHERE State = 0 AND ") + db.CiLike(QStringLiteral("FileName"), QStringLiteral(":pPattern")),
                           {{QStringLiteral(":pPattern"), LikePattern(QString::fromLatin1(prefix), false) + QLatin1Char('%')}});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString f = rs.Text(QStringLiteral("FileName"));
        out.waiting << f;
        const QString path = XmlFiles::PathOf(f);
        // A row whose path cannot be formed counts as missing just like one whose file is gone;
        // either way it also stays in the waiting list.
        if (path.isEmpty() || !QFile::exists(path)) {
            out.missing << f;
            report.Missing(QStringLiteral("file ") + f + QStringLiteral(" terugophalen!!!"));
        }
    }
}

// The reservation transformed, its card data taken out, written under prefix + id (owner only).
bool writeFile(ChannelXmlDoc& doc, const QString& fileName)
{
    // An empty path fails without trying to save.
    const QString path = XmlFiles::PathOf(fileName);
    return !path.isEmpty() && doc.Save(path);
}

// The reason given when a transformed booking cannot be written.
const QString kCannotWrite = QStringLiteral("kan het bestand niet schrijven in de xml-map");

// The list element of an answer; null, and the answer told as unreadable, when it has none.
XmlNodePtr listOf(ChannelXmlDoc& doc, const QByteArray& answer, const char* element, const QString& channel, Outcome& out, FetchSupport::Report& report)
{
    const QString name = QString::fromLatin1(element);
    // Parse failure, a missing element and an HTML page all yield null and set out.failed. Only
    // the reason told differs.
    const bool parsed = doc.Parse(answer);
    if (XmlNodePtr list = parsed ? ChannelXml::First(doc.Root(), name) : nullptr)
        return list;
    out.failed = true;
    QString why;
    // The HTML test comes first, over the first 1024 bytes lowercased, so a web page that happens
    // to parse is still called a web page.
    if (answer.left(1024).toLower().contains("<html"))
        why = QStringLiteral("het is een webpagina (een foutmelding van de server?), geen lijst van reservaties.");
    else if (parsed)
        why = QStringLiteral("er staat geen lijst van reservaties (<") + name + QStringLiteral(">) in.");
    else
        why = QStringLiteral("het is geen geldige XML (") + QString::number(doc.ErrorCode()) + QStringLiteral(": ") + doc.ErrorReason() + QStringLiteral(").");
    report.Unreadable(QStringLiteral("Het antwoord van ") + channel + QStringLiteral(" kon niet gelezen worden: ") + why);
    return nullptr;
}

// Runs a read under a busy cursor. DbError and CryptError both set out.failed and end the body
// early. report.Tell runs afterwards in every case, so what was done before an error is still
// told.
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

// Answers the body with ok true, or empty with ok false when the address cannot be built or the
// request fails. Both failures are logged, and the window also sees a critical box.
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
    // Unlike the availability send, no stop function is passed, so the request runs until it
    // answers or times out.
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

// What differs between the two channels' answers.
struct Channel {
    const char* shown;     // the channel as the user knows it
    const char* list;      // the element holding the bookings
    const char* prefix;    // of the file names
    const char* hotelId;   // clsReservation::HotelID
    const char* booking;   // the booking element in a transformed file: its root, or this child of it
    const char* idWord;    // what the log calls the booking's number
    bool blankCard;        // a row without card number gets a blank
};
// Booking.com's transformed file is the booking itself (no child element) and a booking without
// card number keeps an empty one.
const Channel kBooking{"Booking.com", "reservations", XmlFiles::kBookingPrefix, ChannelNames::Booking, nullptr, "reservatienummer", false};
// Hotels.nl's booking is the Booking child of the file's root, and an empty card number becomes a
// single space.
const Channel kHotelsNl{"Hotels.nl", "BookingsList", XmlFiles::kHotelsNlPrefix, ChannelNames::HotelsNl, "Booking", "boekingsnummer", true};

// The bookings of an answer stored: each transformed, read once (and refused when its numbers are
// impossible), its card taken out and the rest written as its file, replacing an earlier one.
// The rows of the files new to the database are then made together in one short transaction; a
// booking sent again keeps the row it has. Sets out.stored when a file was written; answers the
// number of rows made.
int storeAnswer(Database& db, const QByteArray& answer, const Channel& c, Caller caller, Outcome& out, FetchSupport::Report& report)
{
    ChannelXmlDoc doc;
    // A list that cannot be found has already been told as unreadable and marked failed by listOf.
    XmlNodePtr list = listOf(doc, answer, c.list, QString::fromLatin1(c.shown), out, report);
    const QString prefix = QString::fromLatin1(c.prefix);
    std::vector<XmlFiles::NewRow> rows;
    QSet<QString> inAnswer;
    // One Lookups object is shared by every booking's check in this answer.
    clsReservation::Lookups lookups;
    for (XmlNodePtr booking : ChannelXml::Children(list)) {
        // A booking the stylesheet cannot transform is skipped without a word.
        ChannelXmlDoc file = ChannelXsl::Transform(booking, ChannelXsl::Bookings);
        if (!file.IsLoaded())
            continue;
        XmlNodePtr element = c.booking ? ChannelXml::Child(file.Root(), QString::fromLatin1(c.booking)) : file.Root();
        const QString number = clsReservation::OwnNumber(element);
        const QString fileName = XmlFiles::FileName(prefix, number);
        // A number that gives no usable file name is logged, shown through FetchSupport::Shown,
        // and skipped.
        if (fileName.isEmpty()) {
            Global::LogStartupError(report.Procedure() + QStringLiteral(", ongeldig ") + QString::fromLatin1(c.idWord) + QStringLiteral(" overgeslagen '")
                                    + FetchSupport::Shown(number) + QLatin1Char('\''));
            continue;
        }
        clsReservation check(db);
        check.HotelID = QString::fromLatin1(c.hotelId);
        check.SetLookups(&lookups);
        // A booking that fails the single read is skipped; the report is handed to ReadOnce.
        if (!FetchSupport::ReadOnce(check, element, fileName, report))
            continue;
        // The file keeps no card: the reader takes it from the row.
        clsReservation::Card card = clsReservation::TakeCard(file.Root());
        // For example, a Hotels.nl booking with no card gets " " as its number, while a
        // Booking.com one keeps "".
        if (c.blankCard && card.number.isEmpty())
            card.number = QStringLiteral(" ");
        // A write failure is told as a refusal of that file and queues no row.
        if (!writeFile(file, fileName)) {
            report.Refused(fileName, kCannotWrite);
            continue;
        }
        // Set for every file written, also when its row already exists; the timer's caller narrows
        // this to new rows.
        out.stored = true;
        // A booking that appears twice in one answer has its file written each time, the last one
        // staying on disk. Only its first card is queued as a row.
        if (!inAnswer.contains(fileName)) {
            inAnswer.insert(fileName);
            rows.push_back({fileName, card.number, card.code, {}, {}, {}});
        }
    }
    // Nothing queued means no transaction at all and 0 rows made.
    if (rows.empty())
        return 0;
    TransGuard guard(db, true);
    // Fetched at the window, only while its user holds its rights; the timer stores for every desk.
    if (caller == Caller::Window)
        ChannelImport::RequireRight(db);
    const QHash<QString, int> known = XmlFiles::StatesOf(db, c.prefix);
    // Rows whose file is already known are dropped, so a booking sent again keeps its row, state
    // and card. For example, an answer with a known A and a new B inserts only B, and made is 1.
    std::erase_if(rows, [&](const XmlFiles::NewRow& r) { return known.contains(r.fileName); });
    const int made = XmlFiles::InsertNew(db, rows);
    guard.Commit();
    return made;
}
}  // namespace

// Login, password and id are HTML-escaped; for example login "a&b" is written as a&amp;b. An empty
// id leaves out the <id> element.
QString BookingRequestXml(const QString& login, const QString& password, const QString& id)
{
    const QString x = QStringLiteral("<request><username>") + login.toHtmlEscaped() + QStringLiteral("</username><password>") + password.toHtmlEscaped()
                      + QStringLiteral("</password>");
    return id.isEmpty() ? x + QStringLiteral("</request>") : x + QStringLiteral("<id>") + id.toHtmlEscaped() + QStringLiteral("</id></request>");
}

// Built like the Booking.com request; an empty number leaves out <bookingnumber>.
QString HotelsNlRequestXml(const QString& login, const QString& password, const QString& number)
{
    const QString x = QStringLiteral("<datarequest><login>") + login.toHtmlEscaped() + QStringLiteral("</login><passwd>") + password.toHtmlEscaped();
    return number.isEmpty() ? x + QStringLiteral("</passwd></datarequest>")
                            : x + QStringLiteral("</passwd><bookingnumber>") + number.toHtmlEscaped() + QStringLiteral("</bookingnumber></datarequest>");
}

Outcome ReadBookingAnswer(Database& db, const QByteArray& answer, Caller caller, const QString& id)
{
    return guarded(caller, QStringLiteral("GetFromBooking"), [&](Outcome& out, FetchSupport::Report& report) {
        const int made = storeAnswer(db, answer, kBooking, caller, out, report);
        // The timer tells of new rows only; the window of every file written.
        if (caller == Caller::Timer)
            out.stored = made > 0;
        // Only a window fetch of the whole list checks the waiting rows and their files.
        if (caller == Caller::Window && id.isEmpty())
            listWaiting(db, XmlFiles::kBookingPrefix, out, report);
    });
}

Outcome ReadHotelsNlAnswer(Database& db, const QByteArray& answer, const QString& number)
{
    // Hotels.nl answers are always read as the window caller.
    return guarded(Caller::Window, QStringLiteral("GetFromHotelsNL"), [&](Outcome& out, FetchSupport::Report& report) {
        storeAnswer(db, answer, kHotelsNl, Caller::Window, out, report);
        if (number.isEmpty())
            listWaiting(db, XmlFiles::kHotelsNlPrefix, out, report);
    });
}

Outcome GetFromBooking(Database& db, const QString& id, Caller caller, const ChannelHttp::Progress& progress)
{
    // An id that is not valid is logged and ends the fetch before the password check or any
    // request.
    if (!id.isEmpty() && !XmlFiles::IsValidId(id)) {
        Global::LogStartupError(QStringLiteral("GetFromBooking, ongeldig reservatienummer overgeslagen '") + FetchSupport::Shown(id) + QLatin1Char('\''));
        return Outcome{false, true, {}, {}};
    }
    // Without a usable password no request is made.
    if (!ChannelParams::PasswordUsable(QString::fromLatin1(ChannelKeys::BOOKING_PASSWORD), QStringLiteral("GetFromBooking")))
        return Outcome{false, true, {}, {}};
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
    // As for Booking.com, an invalid number ends the fetch before any request.
    if (!number.isEmpty() && !XmlFiles::IsValidId(number)) {
        Global::LogStartupError(QStringLiteral("GetFromHotelsNL, ongeldig boekingsnummer overgeslagen '") + FetchSupport::Shown(number) + QLatin1Char('\''));
        return Outcome{false, true, {}, {}};
    }
    if (!ChannelParams::PasswordUsable(QString::fromLatin1(ChannelKeys::HOTELS_NL_PASSWORD), QStringLiteral("GetFromHotelsNL")))
        return Outcome{false, true, {}, {}};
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
