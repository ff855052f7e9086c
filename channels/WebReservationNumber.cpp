#include "channels/WebReservationNumber.h"
#include "stays/BookingWrite.h"

#include "channels/XmlFiles.h"
#include "core/app/Globals.h"
#include "core/util/CFile.h"
#include "core/util/Locale.h"
#include "core/db/Database.h"
#include "core/util/Clock.h"
#include "stays/StayServices.h"

namespace WebReservationNumber {
namespace {
// The action log's line of an action, led as the log reads it.
QString logLine(const char* lead, const QString& resNum, const QString& what)
{
    return BeLocale::GeneralDate(Clock::Now()) + QLatin1String(lead) + resNum + QLatin1Char(' ') + what + QLatin1Char('\t') +
           StayServices::CurrentUser().name;
}

// A file row for the reservation, queued to be fetched again, with the reservation's card data.
void insertQueued(Database& db, qint64 resId, const QString& file)
{
    Recordset r = db.Open(QStringLiteral("SELECT CCNum, CCCvc, CCName, CCDate, CCType FROM tblReservations WHERE ID = :pID"), {{QStringLiteral(":pID"), resId}});
    const QString cc = r.Text(QStringLiteral("CCNum"));
    db.Insert(QStringLiteral("tblXmlFiles"), {{QStringLiteral("FileName"), file},
                                              {QStringLiteral("Timestamp"), Clock::Now()},
                                              {QStringLiteral("CVC"), r.Text(QStringLiteral("CCCvc"))},
                                              {QStringLiteral("CC"), cc.isEmpty() ? QStringLiteral(" ") : cc},
                                              {QStringLiteral("State"), XmlFiles::kModified},
                                              {QStringLiteral("ResID"), resId},
                                              {QStringLiteral("CCName"), r.Text(QStringLiteral("CCName"))},
                                              {QStringLiteral("CCDate"), r.Value(QStringLiteral("CCDate"))},
                                              {QStringLiteral("CCType"), r.Text(QStringLiteral("CCType"))}});
}

// The rows of the reservation's own booking: a booking merged into it keeps its row as it is.
constexpr char kOwnRows[] = "ResID = :pResID AND COALESCE(MergedFrom, '') = ''";

// The row of file queued to be fetched again for the reservation: the booking's row when there
// is one, else a new row. Answers true for a new row.
bool requeue(Database& db, qint64 resId, const QString& file)
{
    if (db.Execute(QStringLiteral("UPDATE tblXmlFiles SET State = :pState, [Timestamp] = :pNow, ResID = :pResID WHERE FileName = :pFile"),
                   {{QStringLiteral(":pState"), XmlFiles::kModified},
                    {QStringLiteral(":pNow"), Clock::Now()},
                    {QStringLiteral(":pResID"), resId},
                    {QStringLiteral(":pFile"), file}})
        > 0)
        return false;
    insertQueued(db, resId, file);
    return true;
}

// The stays of the booking whose number changes carry newLink from now on ("" for none): the
// reservation's stays with the old link, and, when the booking itself is renamed (the reservation
// holds its row), those of the reservations split off from it, which name the old number too.
// A split-off reservation whose own number is corrected takes only its own stays along.
void moveStayLinks(Database& db, qint64 resId, const QString& oldLink, const QString& newLink, bool wholeBooking)
{
    if (oldLink.isEmpty() || oldLink == newLink)
        return;
    db.Execute(QStringLiteral("UPDATE tblRents SET BookingID = :pNew WHERE BookingID = :pOld AND (ResID = :pResID OR (:pSplit = 1 AND ResID IN "
                              "(SELECT ID FROM tblReservations WHERE RegistrationType = :pOld2)))"),
               {{QStringLiteral(":pNew"), newLink.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(newLink)},
                {QStringLiteral(":pOld"), oldLink},
                {QStringLiteral(":pResID"), resId},
                {QStringLiteral(":pSplit"), wholeBooking && !newLink.isEmpty() ? 1 : 0},
                {QStringLiteral(":pOld2"), oldLink}});
}

void markDayPrices(Database& db, qint64 resId, bool web)
{
    db.Execute(QStringLiteral("UPDATE tblDayPrice SET Web = :pWeb WHERE RentID IN (SELECT ID FROM tblRents WHERE ResID = :pResID)"),
               {{QStringLiteral(":pWeb"), web ? 1 : 0}, {QStringLiteral(":pResID"), resId}});
}
}  // namespace

const Provider& ProviderAt(int option)
{
    static const Provider providers[kProviders] = {{"Stardekk", "WEB Stardekk ", "SD_"},
                                                   {"Hotels.nl", "WEB Hotels.nl ", "HNL_"},
                                                   {"Bookings.com", "WEB Booking ", "BOOKING_"}};
    return providers[option >= 0 && option < kProviders ? option : 0];
}

bool OkEnabled(int option, const QString& text, const QString& present)
{
    return option >= 0 && option < kProviders && (!text.isEmpty() || !present.isEmpty());
}

Outcome Apply(Database& db, qint64 resId, const QString& resNum, int option, const QString& oldNumber, const QString& newNumber, bool refresh)
{
    Outcome out;
    if (option < 0 || option >= kProviders)
        return out;
    const QString oldN = oldNumber.trimmed(), newN = newNumber.trimmed();
    const Provider& p = ProviderAt(option);
    if (!newN.isEmpty() && !XmlFiles::IsValidId(newN)) {
        out.message = QStringLiteral("Ongeldig reservatienummer.");
        return out;
    }
    const QString file = newN.isEmpty() ? QString() : XmlFiles::FileName(QString::fromLatin1(p.filePrefix), newN);
    const Params res{{QStringLiteral(":pResID"), resId}};
    QStringList logged;
    TransGuard trans(db, true);
    // The reservation's link to its channel is the booking's: asked of the right to book, now.
    BookingWrite::Ask(db);
    // The link the reservation's stays carry now: its method when that is a channel's, else the
    // provider's prefix with the old number.
    const QString method = db.Scalar(QStringLiteral("SELECT RegistrationType FROM tblReservations WHERE ID = :pResID"), res).toString().trimmed();
    const QString oldLink = method.startsWith(QLatin1String("WEB "), Qt::CaseInsensitive) ? method
                            : oldN.isEmpty()                                                ? QString()
                                                                                            : QString::fromLatin1(p.method) + oldN;
    if (newN != oldN && !newN.isEmpty() &&
        db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblReservations WHERE ") + db.CiEquals(QStringLiteral("RegistrationType"), QStringLiteral(":pMethod")),
                  {{QStringLiteral(":pMethod"), QString::fromLatin1(p.method) + newN}})
                .toInt()
            > 0) {
        out.message = QString::fromLatin1(kDuplicate);
        return out;
    }
    if (oldN.isEmpty() || newN == oldN) {
        if (refresh) {
            // Only this booking is asked again: the rows of bookings merged into the reservation
            // stay as they are.
            requeue(db, resId, file);
            logged << logLine(kLogSetRequery, resNum, file);
        } else {
            db.Execute(QStringLiteral("UPDATE tblXmlFiles SET State = :pState, [Timestamp] = :pNow, ResID = :pResID WHERE FileName = :pFile"),
                       {{QStringLiteral(":pState"), XmlFiles::kReserved},
                        {QStringLiteral(":pNow"), Clock::Now()},
                        {QStringLiteral(":pResID"), resId},
                        {QStringLiteral(":pFile"), file}});
            markDayPrices(db, resId, true);
            logged << logLine(kLogSetNoRequery, resNum, file);
        }
    } else if (newN.isEmpty()) {
        markDayPrices(db, resId, false);
        moveStayLinks(db, resId, oldLink, QString(), false);
        db.Execute(QStringLiteral("DELETE FROM tblXmlFiles WHERE ") + QLatin1String(kOwnRows), res);
        logged << logLine(kLogRemoved, resNum, oldN);
    } else {
        // The booking's own row takes the new name: the one named after the old number, else the
        // reservation's own row of another name. One file name belongs to one row: the
        // reservation's other own rows give way to it.
        const QString oldFile = XmlFiles::FileName(QString::fromLatin1(p.filePrefix), oldN);
        QVariant kept = db.Scalar(QStringLiteral("SELECT FileName FROM tblXmlFiles WHERE FileName = :pOldFile AND ") + QLatin1String(kOwnRows),
                                  {{QStringLiteral(":pOldFile"), oldFile}, {QStringLiteral(":pResID"), resId}});
        if (!kept.isValid() || kept.isNull())
            kept = db.Scalar(QStringLiteral("SELECT MAX(FileName) FROM tblXmlFiles WHERE ") + QLatin1String(kOwnRows), res);
        const bool holdsRow = kept.isValid() && !kept.isNull();
        if (holdsRow) {
            db.Execute(QStringLiteral("DELETE FROM tblXmlFiles WHERE FileName <> :pKept AND ") + QLatin1String(kOwnRows),
                       {{QStringLiteral(":pResID"), resId}, {QStringLiteral(":pKept"), kept}});
            // A row of that name left from before (another reservation's or none's) gives way too.
            db.Execute(QStringLiteral("DELETE FROM tblXmlFiles WHERE FileName = :pFile AND FileName <> :pKept"),
                       {{QStringLiteral(":pFile"), file}, {QStringLiteral(":pKept"), kept}});
            Params set{{QStringLiteral(":pFile"), file}, {QStringLiteral(":pKept"), kept}};
            QString sql = QStringLiteral("UPDATE tblXmlFiles SET FileName = :pFile");
            if (refresh) {
                sql += QStringLiteral(", State = :pState");
                set.append({QStringLiteral(":pState"), XmlFiles::kModified});
            }
            db.Execute(sql + QStringLiteral(" WHERE FileName = :pKept"), set);
        } else if (refresh) {
            if (requeue(db, resId, file))
                logged << logLine(kLogAssignment, resNum, file);
        }
        moveStayLinks(db, resId, oldLink, QString::fromLatin1(p.method) + newN, holdsRow);
        logged << logLine(kLogChange, resNum, oldN + QStringLiteral(" => ") + newN);
    }
    trans.Commit();
    if (!gAppLogFile.isEmpty())
        for (const QString& line : logged)
            CFile::AppendToFile(gAppLogFile, line);
    out.ok = true;
    return out;
}
}  // namespace WebReservationNumber
