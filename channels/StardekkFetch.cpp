#include "channels/StardekkFetch.h"

#include "channels/ChannelImport.h"
#include "channels/ChannelParams.h"
#include "channels/ChannelXml.h"
#include "channels/FetchSupport.h"
#include "channels/XmlFiles.h"
#include "channels/clsReservation.h"
#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/util/Clock.h"
#include "core/util/modMathCrypto.h"
#include "stays/modCampDeleteReservation.h"

#include <QFile>
#include <QHash>

namespace StardekkFetch {
namespace {
constexpr int kTimeoutSeconds = 200;
const QString kPage404 = QStringLiteral("The page you are looking for might have been removed, had its name changed, or is temporarily unavailable.");

NotFoundHook& notFoundHook()
{
    static NotFoundHook hook;
    return hook;
}

QString windowName(Caller caller) { return caller == Caller::Window ? QStringLiteral("frmWebReservations") : QStringLiteral("frmMain"); }
QString title(Caller caller) { return windowName(caller) + QStringLiteral(": GetFromStardekk"); }

// What the window's fetch tells the user: a box, or, for a missing file fetched again inside a
// fetch (nested), a line in that fetch's summary.
void say(FetchSupport::Report& report, bool nested, const QString& text, const QString& boxTitle = QString(), Msg::Icon icon = Msg::NoIcon)
{
    if (nested)
        report.Told(text);
    else
        Msg::Box(text, boxTitle, Msg::Ok, icon);
}

Outcome fetch(Database& db, const QString& id, Caller caller, const ChannelHttp::Progress& progress, FetchSupport::Report& report, bool nested);

int channelStatus(XmlNodePtr booking, const QString& fileName, Caller caller, FetchSupport::Report& report)
{
    XmlNodePtr status = ChannelXml::First(booking, QStringLiteral("status"));
    if (!status)
        return XmlFiles::kNew;
    const QString text = ChannelXml::Text(status);
    if (text == QLatin1String("new"))
        return XmlFiles::kNew;
    if (text == QLatin1String("modified"))
        return XmlFiles::kModified;
    if (text == QLatin1String("cancelled") || text == QLatin1String("deleted"))
        return XmlFiles::kCancelledAtChannel;
    report.Noted(fileName, {QStringLiteral("unknown ReservationStatus Stadekk: ") + FetchSupport::Shown(text)});
    if (caller == Caller::Timer)
        Global::LogStartupError(QStringLiteral("frmMain:GetFromStardekk\tStatus : ") + FetchSupport::Shown(text));
    return XmlFiles::kNew;
}

// Writes the booking's file (without card number or code) and adds its row to the writes;
// answers false when the file could not be written.
bool store(XmlFiles::RowWrites& writes, XmlNodePtr booking, const QString& fileName, int state, bool hasRow)
{
    ChannelXmlDoc doc = ChannelXsl::Transform(booking, ChannelXsl::Identity);
    if (!doc.IsLoaded())
        return false;
    XmlNodePtr customer = ChannelXml::First(booking, QStringLiteral("customer"));
    const QString type = ChannelXml::FirstText(customer, QStringLiteral("cc_type"));
    const QString name = ChannelXml::FirstText(customer, QStringLiteral("cc_name"));
    const QDateTime expiry = ChannelText::Date(ChannelXml::FirstText(customer, QStringLiteral("cc_expiration_date")));
    const clsReservation::Card card = clsReservation::TakeCard(doc.Root());
    const QString path = XmlFiles::PathOf(fileName);
    if (path.isEmpty() || !doc.Save(path))
        return false;
    writes.Add(fileName, state, hasRow, card.number, card.code, type, expiry, name);
    return true;
}

// The waiting files for the window's list. A missing file is named in the fetch's summary and
// fetched again, and what that fetch has to tell joins the same summary.
void listWaiting(Database& db, Outcome& out, Caller caller, FetchSupport::Report& report)
{
    Recordset rs = db.Open(QStringLiteral("SELECT FileName FROM tblXmlFiles WHERE State <> 1 AND State <> -2 AND ") + db.CiLike(QStringLiteral("FileName"), QStringLiteral(":pPattern")),
                           {{QStringLiteral(":pPattern"), LikePattern(QString::fromLatin1(XmlFiles::kStardekkPrefix), false) + QLatin1Char('%')}});
    QStringList files;
    for (; !rs.IsEOF(); rs.MoveNext())
        files << rs.Text(QStringLiteral("FileName"));
    for (const QString& f : files) {
        out.waiting << f;
        const QString path = XmlFiles::PathOf(f);
        if (!path.isEmpty() && QFile::exists(path))
            continue;
        report.Missing(QStringLiteral("file ") + f + QStringLiteral(" terug ophalen!!!"));
        const QString id = XmlFiles::IdOf(f);
        if (id.isEmpty())
            continue;
        const Outcome again = fetch(db, id, caller, {}, report, true);
        out.removed << again.removed;
        if (again.stored)
            out.stored = true;
    }
    for (const QString& r : out.removed)
        out.waiting.removeAll(r);
}

void bookingNotFound(Database& db, const QString& id, Outcome& out, FetchSupport::Report& report, bool nested)
{
    if (notFoundHook())
        notFoundHook()(id);
    const QString file = XmlFiles::FileName(QString::fromLatin1(XmlFiles::kStardekkPrefix), id);
    {
        TransGuard guard(db, true);
        ChannelImport::RequireRight(db);
        XmlFiles::Remove(db, file);
        db.Execute(QStringLiteral("UPDATE tblReservations SET RegistrationType = '' WHERE RegistrationType = :pLink"),
                   {{QStringLiteral(":pLink"), QStringLiteral("WEB Stardekk ") + id}});
        guard.Commit();
    }
    out.notFound = true;
    out.removed << file;
    say(report, nested, QStringLiteral("Boeking ") + id + QStringLiteral(" niet terug gevonden !!!"), QString(), Msg::Warning);
    Global::AppLog(QStringLiteral("GetFromStardekk, BookingNumber:") + id + QStringLiteral(" not found on WEB "));
}
}  // namespace

void SetNotFoundHook(NotFoundHook hook) { notFoundHook() = std::move(hook); }

QString RequestXml(const QString& hotelId, const QString& login, const QString& password, const QString& id)
{
    QString x = QStringLiteral("<request><logis_id>") + hotelId.toHtmlEscaped() + QStringLiteral("</logis_id><username>") + login.toHtmlEscaped()
                + QStringLiteral("</username><password>") + password.toHtmlEscaped();
    if (!id.isEmpty())
        return x + QStringLiteral("</password><id>") + id.toHtmlEscaped() + QStringLiteral("</id></request>");
    return x + QStringLiteral("</password></request>");
}

Merge MergeRule(int status, std::optional<int> current, const QString& fileName)
{
    const QString overwrite = current ? QStringLiteral("GetFromStardekk, attemp to overwrite State %1 with %2\t%3").arg(*current).arg(status).arg(fileName) : QString();
    if (status == XmlFiles::kNew) {
        if (!current || *current == XmlFiles::kNew)
            return {Merge::Store, XmlFiles::kNew, {}};
        if (*current == XmlFiles::kModified)
            return {Merge::Store, XmlFiles::kModified, {}};
        if (*current == XmlFiles::kReserved || *current == XmlFiles::kCancelledAtChannel || *current == XmlFiles::kCancelled)
            return {Merge::Refuse, 0, overwrite};
    } else if (status == XmlFiles::kModified) {
        if (!current)
            return {Merge::Store, XmlFiles::kNew, QStringLiteral("GetFromStardekk, modify of unknown Web-Reservation ") + fileName};
        if (*current == XmlFiles::kNew)
            return {Merge::Store, XmlFiles::kNew, {}};
        if (*current == XmlFiles::kReserved || *current == XmlFiles::kModified)
            return {Merge::Store, XmlFiles::kModified, {}};
        if (*current == XmlFiles::kCancelledAtChannel || *current == XmlFiles::kCancelled)
            return {Merge::Refuse, 0, overwrite};
    } else if (status == XmlFiles::kCancelledAtChannel) {
        if (!current)
            return {Merge::DeleteFile, 0, QStringLiteral("GetFromStardekk, removal of unknown Web-Reservation ") + fileName + QStringLiteral(" by Cancelation")};
        if (*current == XmlFiles::kNew)
            return {Merge::DeleteRowAndFile, 0,
                    QStringLiteral("GetFromStardekk, removal of not processed Web-Reservation ") + fileName + QStringLiteral(" by Cancelation")};
        if (*current == XmlFiles::kReserved || *current == XmlFiles::kModified || *current == XmlFiles::kCancelledAtChannel)
            return {Merge::Store, XmlFiles::kCancelledAtChannel, {}};
        if (*current == XmlFiles::kCancelled)
            return {Merge::DeleteFile, 0, {}};
    }
    return {Merge::DeleteFile, 0, {}};
}

namespace {
// Reads one answer into report (the fetch's summary); nested: a fetch inside another one, whose
// summary report is, that shows no box of its own. Throws DbError only for the listing.
Outcome readAnswer(Database& db, const QByteArray& answer, Caller caller, const QString& id, FetchSupport::Report& report, bool nested)
{
    Outcome out;
    ChannelXmlDoc doc;
    if (!doc.Parse(answer)) {
        out.failed = true;
        const bool page404 = answer.contains("HTTP Error 404");
        if (caller == Caller::Window) {
            if (page404)
                say(report, nested, kPage404);
            else
                say(report, nested, QString::number(doc.ErrorCode()) + QStringLiteral(": ") + doc.ErrorReason(), QString(), Msg::Critical);
            Global::LogStartupError(QStringLiteral("GetFromStardekk\t") + QString::number(doc.ErrorCode()) + QStringLiteral(" / ") + doc.ErrorReason());
        } else {
            Global::LogStartupError(QStringLiteral("frmMain:GetFromStardekk\t")
                                    + (page404 ? QStringLiteral("HTTP Error 404") : QString::number(doc.ErrorCode()) + QStringLiteral(" / ") + doc.ErrorReason()));
        }
        return out;
    }
    XmlNodePtr list = ChannelXml::First(doc.Root(), QStringLiteral("reservations"));
    if (list) {
        out.answered = true;
        const QList<XmlNodePtr> bookings = ChannelXml::Children(list);
        if (bookings.isEmpty() && !id.isEmpty() && caller == Caller::Window) {
            bookingNotFound(db, id, out, report, nested);
            return out;
        }
        const QString prefix = QString::fromLatin1(XmlFiles::kStardekkPrefix);
        QStringList ids, files;
        for (XmlNodePtr booking : bookings) {
            ids << clsReservation::OwnNumber(booking);
            files << XmlFiles::FileName(prefix, ids.last());
        }
        // One transaction for the answer's rows: a failure leaves the rows as they were (the
        // files written are rewritten by the next fetch), and a long answer is merged at once.
        // What is to be told of its bookings waits until the transaction is over.
        XmlFiles::RowWrites writes;
        clsReservation::Lookups lookups;
        TransGuard guard(db, true);
        // Fetched at the window, the bookings are stored only while its user holds its rights;
        // the main window's timer stores them for every desk.
        if (caller == Caller::Window)
            ChannelImport::RequireRight(db);
        // The stored rows of the answer's files, read once and held until the commit: a desk that
        // makes a reservation of one of them meanwhile was seen doing so, or waits until the
        // answer is merged, and never finds its row set back.
        QHash<QString, XmlFiles::Held> rows = XmlFiles::HoldRows(db, files);
        for (qsizetype i = 0; i < bookings.size(); ++i) {
            XmlNodePtr booking = bookings[i];
            const QString& bookingId = ids[i];
            const QString& fileName = files[i];
            if (fileName.isEmpty()) {
                Global::LogStartupError(QStringLiteral("GetFromStardekk, ongeldig boekingsnummer overgeslagen '") + FetchSupport::Shown(bookingId) + QLatin1Char('\''));
                continue;
            }
            // A booking sent twice in one answer is merged against what the first one wrote.
            if (writes.Holds(fileName))
                writes.Flush(db);
            const int status = channelStatus(booking, fileName, caller, report);
            const auto known = rows.constFind(fileName);
            const bool hasRow = known != rows.constEnd();
            const Merge m = MergeRule(status, hasRow ? std::optional<int>(known->state) : std::nullopt, fileName);
            if (!m.logLine.isEmpty())
                Global::LogStartupError(m.logLine);
            if (m.action != Merge::Store) {
                if (m.action == Merge::DeleteRowAndFile) {
                    XmlFiles::Remove(db, fileName);
                    rows.remove(fileName);
                    out.removed << fileName;
                }
                XmlFiles::RemoveFile(fileName);
                continue;
            }
            // The stays and extras of a reservation whose invoice went to the accounting package
            // stay as they are: its modification or cancellation is not offered for the import,
            // and its row and file are left as they were.
            if (hasRow && known->resId != 0 && (m.state == XmlFiles::kModified || m.state == XmlFiles::kCancelledAtChannel)
                && modCamp::IsAccountingExported(db, known->resId)) {
                report.Refused(fileName, QString::fromUtf8(m.state == XmlFiles::kModified ? kExportedChangeRefused : kExportedCancelRefused));
                continue;
            }
            // A booking that is to wait for the user is read once now: what the reader does not
            // know is told at fetch time (in the answer's summary), and a booking with numbers no
            // booking can have is refused before anything of it is stored.
            if (m.state == XmlFiles::kNew || m.state == XmlFiles::kModified) {
                clsReservation check(db);
                check.SetLookups(&lookups);
                check.HotelID = QString::fromLatin1(ChannelNames::Stardekk);
                check.BookingNumber = bookingId;
                if (!FetchSupport::ReadOnce(check, booking, fileName, report))
                    continue;
            }
            if (!store(writes, booking, fileName, m.state, hasRow)) {
                report.Refused(fileName, QStringLiteral("kan het bestand niet schrijven in de xml-map"));
                continue;
            }
            rows[fileName].state = m.state;
            out.stored = true;
        }
        writes.Flush(db);
        guard.Commit();
        if (caller == Caller::Timer)
            MParams::SetParam(QString::fromLatin1(ChannelKeys::WEB_LAST_GET), Clock::Now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    }
    if (caller == Caller::Window && id.isEmpty())
        listWaiting(db, out, caller, report);
    return out;
}

Outcome fetch(Database& db, const QString& id, Caller caller, const ChannelHttp::Progress& progress, FetchSupport::Report& report, bool nested)
{
    Outcome out;
    try {
        if (!id.isEmpty() && !XmlFiles::IsValidId(id)) {
            Global::LogStartupError(QStringLiteral("GetFromStardekk, ongeldig boekingsnummer overgeslagen '") + FetchSupport::Shown(id) + QLatin1Char('\''));
            out.failed = true;
            return out;
        }
        if (!ChannelParams::PasswordUsable(QString::fromLatin1(ChannelKeys::STARDEKK_PASSWORD), title(caller))) {
            out.failed = true;
            return out;
        }
        QString reason;
        const QUrl url = ChannelHttp::BuildUrl(ChannelParams::Value(QString::fromLatin1(ChannelKeys::STARDEKK_SERVER)), QStringLiteral("/reservations.asp"),
                                               RequestXml(ChannelParams::Value(QString::fromLatin1(ChannelKeys::STARDEKK_HOTELID)),
                                                          ChannelParams::Value(QString::fromLatin1(ChannelKeys::STARDEKK_LOGIN)),
                                                          ChannelParams::Value(QString::fromLatin1(ChannelKeys::STARDEKK_PASSWORD)), id),
                                               &reason);
        if (url.isEmpty()) {
            out.failed = true;
            if (caller == Caller::Window)
                say(report, nested, reason, title(caller), Msg::Critical);
            else
                Global::LogStartupError(QStringLiteral("frmMain:Stardekk_Sync\t") + reason);
            return out;
        }
        const ChannelHttp::Reply reply = ChannelHttp::Get(url, kTimeoutSeconds, progress);
        if (!reply.ok) {
            out.failed = true;
            if (caller == Caller::Window)
                say(report, nested, reply.stateText, title(caller), Msg::Critical);
            Global::LogStartupError(windowName(caller) + QStringLiteral(":Stardekk_Sync\t") + reply.stateText);
            return out;
        }
        return readAnswer(db, reply.body, caller, id, report, nested);
    } catch (const DbError& e) {
        out.failed = true;
        if (caller == Caller::Window)
            say(report, nested, QString::number(e.number) + QStringLiteral(": ") + e.description, title(caller));
        else
            Global::LogDbError(e, QStringLiteral("frmMain: GetFromStardekk"));
    } catch (const modMath::CryptError& e) {
        out.failed = true;
        const QString text = QStringLiteral("Versleutelen van de kaartgegevens mislukt: ") + QString::fromUtf8(e.what());
        if (caller == Caller::Window)
            say(report, nested, text, title(caller), Msg::Critical);
        Global::LogStartupError(QStringLiteral("GetFromStardekk\t") + text);
    }
    return out;
}
}  // namespace

Outcome ReadAnswer(Database& db, const QByteArray& answer, Caller caller, const QString& id)
{
    FetchSupport::Report report(QStringLiteral("GetFromStardekk"));
    const Outcome out = readAnswer(db, answer, caller, id, report, false);
    report.Tell(caller == Caller::Window, title(caller));
    return out;
}

Outcome GetFromStardekk(Database& db, const QString& id, Caller caller, const ChannelHttp::Progress& progress)
{
    FetchSupport::BusyCursor busy;
    FetchSupport::Report report(QStringLiteral("GetFromStardekk"));
    const Outcome out = fetch(db, id, caller, progress, report, false);
    report.Tell(caller == Caller::Window, title(caller));
    return out;
}
}  // namespace StardekkFetch
