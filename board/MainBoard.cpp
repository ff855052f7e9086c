/*
 * Helpers of the main planning board: view options in QSettings, the shown date range and how it
 * moves, the refresh countdown, cleaning marks per cage, and the board's writes for a stay. The
 * range helpers work on a plain from/to pair. UpdateCleaningMarks refreshes tblRoomsCleaned from a
 * stored query and returns, per cage, whether it needs cleaning; MarkCleaned stamps the cleaning
 * time that turns a mark off. DeleteStay, MakeReservation and MarkCleaned each write inside one
 * BookingWrite. PricedStay builds the priced stay that ReserveRoom, MakeReservation and FreeRooms
 * book.
 */
#include "board/MainBoard.h"
#include "stays/BookingWrite.h"

#include "core/db/Database.h"
#include "core/db/RowMerge.h"
#include "core/db/modTempDB.h"
#include "stays/ReservationCodes.h"
#include "stays/modCampReservations.h"
#include "stays/modHotel.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSet>

namespace MainBoard {
namespace {
const QString kGroup = QStringLiteral("params");

bool readOption(QSettings& s, const char* key)
{
    // A missing key reads as "False", and only "True" in any letter case gives true, matching the
    // strings SaveViewOption stores.
    return s.value(kGroup + QLatin1Char('/') + QLatin1String(key), QStringLiteral("False")).toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}
}

ViewOptions LoadViewOptions()
{
    QSettings s;
    ViewOptions o;
    o.showNames = readOption(s, kOptShowNames);
    o.gridNames = readOption(s, kOptGridNames);
    o.checkPay = readOption(s, kOptCheckPay);
    o.checkPayInvoice = readOption(s, kOptCheckPayInvoice);
    return o;
}

void SaveViewOption(const char* key, bool value)
{
    QSettings s;
    s.setValue(kGroup + QLatin1Char('/') + QLatin1String(key), value ? QStringLiteral("True") : QStringLiteral("False"));
}

Range DefaultRange(bool weekLayout, const QDate& today) { return LayoutRange(weekLayout, today); }

Range LayoutRange(bool weekLayout, const QDate& picked)
{
    // The week layout starts a day before the picked day and spans 14 days; the month layout
    // starts a week before and spans two months. For example, picking 10 March gives 9 .. 23
    // March, or 3 March .. 3 May.
    const QDate from = picked.addDays(weekLayout ? -1 : -7);
    return {from, weekLayout ? from.addDays(14) : from.addMonths(2)};
}

Range MoveRange(const QString& word, bool weekLayout, const Range& current, const QDate& customDate, const QDate& today)
{
    if (word == QLatin1String("LEFT") || word == QLatin1String("RIGHT")) {
        const int sign = word == QLatin1String("LEFT") ? -1 : 1;
        // LEFT and RIGHT shift both ends by a week or a month. addMonths clips to the month's end,
        // so 31 January moves to the last day of February.
        if (weekLayout)
            return {current.from.addDays(7 * sign), current.to.addDays(7 * sign)};
        return {current.from.addMonths(sign), current.to.addMonths(sign)};
    }
    if (word == QLatin1String("CUSTOM")) {
        // Picking today, or giving no valid date, returns the range the board opens with.
        if (customDate == today || !customDate.isValid())
            return DefaultRange(weekLayout, today);
        if (weekLayout) {
            // A custom day in the week layout is centred, a week on each side, unlike LayoutRange,
            // which starts a day before.
            const QDate from = customDate.addDays(-7);
            return {from, from.addDays(14)};
        }
        // In the month layout a custom day gets one month on each side.
        return {customDate.addMonths(-1), customDate.addMonths(1)};
    }
    // Any other word, REFRESH included, keeps the current range.
    return current;
}

bool MoveKeepsTopRow(const QString& word)
{
    return word == QLatin1String("LEFT") || word == QLatin1String("RIGHT") || word == QLatin1String("CUSTOM") || word == QLatin1String("REFRESH");
}

int RefreshInterval(const QString& paramValue)
{
    bool ok = false;
    // The value is parsed and truncated: "2.5" gives 2. Anything under 1 or not a number gives 0,
    // which means no refresh, and values above kMaxRefreshMinutes are capped.
    const double v = paramValue.trimmed().toDouble(&ok);
    if (!ok || v < 1)
        return 0;
    return v > kMaxRefreshMinutes ? kMaxRefreshMinutes : int(v);
}

bool RefreshCountdown::Start(int interval)
{
    // A negative interval counts as 0, and the result tells whether the countdown runs at all.
    m_interval = qMax(0, interval);
    m_left = m_interval;
    return m_interval > 0;
}

bool RefreshCountdown::Tick()
{
    if (m_interval <= 0)
        return false;
    // The count drops before the test, so an interval of 3 fires on every third Tick and then
    // starts again.
    if (--m_left > 0)
        return false;
    m_left = m_interval;
    return true;
}

QString CleaningExcludePattern(const QString& noLaundry)
{
    // Commas are dropped and G always leads: "b,c" gives "[GBC]*", upper-cased as a whole.
    QString letters = noLaundry;
    letters.remove(QLatin1Char(','));
    return (QStringLiteral("[G") + letters + QStringLiteral("]*")).toUpper();
}

QHash<qint64, bool> UpdateCleaningMarks(Database& db, const QString& noLaundry, const QDate& today)
{
    const QString pattern = CleaningExcludePattern(noLaundry);
    // The stored query takes the pattern itself, while the cage loop below tests first letters
    // against the letters PatternLetters takes from it.
    const QString excluded = modTempDB::PatternLetters(pattern).toUpper();
    const QDateTime todayStart(today, QTime(0, 0));

    TransGuard trans(db, true);
    Recordset last = modTempDB::OpenQuery(db, QStringLiteral("qryRoomLastUse"), {{QStringLiteral(":ExcludeCodes"), pattern}});
    for (; !last.IsEOF(); last.MoveNext()) {
        const qint64 cage = last.Long(QStringLiteral("ItemID"));
        QDateTime used = last.Date(QStringLiteral("Datum"));
        // A last use that is missing or after today's start is set to today's start.
        if (!used.isValid() || used > todayStart)
            used = todayStart;
        const Params p{{QStringLiteral(":pUsed"), used}, {QStringLiteral(":pRoom"), cage}};
        // Update first and insert only when no row changed, so a cage gets a row the first time it
        // is seen.
        if (db.Execute(QStringLiteral("UPDATE tblRoomsCleaned SET LastUsed = :pUsed WHERE RoomID = :pRoom"), p) == 0)
            db.Execute(QStringLiteral("INSERT INTO tblRoomsCleaned (LastUsed, RoomID) VALUES (:pUsed, :pRoom)"), p);
    }

    // Rows of cages that are gone or left out go.
    QSet<qint64> kept;
    Recordset cages = db.Open(QStringLiteral("SELECT ID, Code FROM tblCages"));
    for (; !cages.IsEOF(); cages.MoveNext()) {
        const QString code = cages.Text(QStringLiteral("Code")).toUpper();
        // A cage with an empty code is kept; one whose first letter is excluded is not.
        if (code.isEmpty() || !excluded.contains(code.at(0)))
            kept.insert(cages.Long(QStringLiteral("ID")));
    }
    QHash<qint64, bool> marks;
    Recordset rows = db.Open(QStringLiteral("SELECT RoomID, LastUsed, Cleaned FROM tblRoomsCleaned"));
    for (; !rows.IsEOF(); rows.MoveNext()) {
        const qint64 room = rows.Long(QStringLiteral("RoomID"));
        if (!kept.contains(room)) {
            db.Execute(QStringLiteral("DELETE FROM tblRoomsCleaned WHERE RoomID = :pRoom"), {{QStringLiteral(":pRoom"), room}});
            continue;
        }
        const QDateTime cleaned = rows.Date(QStringLiteral("Cleaned"));
        const QDateTime used = rows.Date(QStringLiteral("LastUsed"));
        // A cage needs cleaning when it was never cleaned or was used at or after its last
        // cleaning: used 10 May, cleaned 9 May gives true.
        marks.insert(room, !cleaned.isValid() || (used.isValid() && used >= cleaned));
    }
    trans.Commit();
    return marks;
}

void MarkCleaned(Database& db, qint64 cageId, const QDateTime& now)
{
    BookingWrite trans(db);
    const Params p{{QStringLiteral(":pNow"), now}, {QStringLiteral(":pRoom"), cageId}};
    if (db.Execute(QStringLiteral("UPDATE tblRoomsCleaned SET Cleaned = :pNow WHERE RoomID = :pRoom"), p) == 0)
        db.Execute(QStringLiteral("INSERT INTO tblRoomsCleaned (Cleaned, RoomID) VALUES (:pNow, :pRoom)"), p);
    trans.Commit();
}

RowMerge::Outcome DeleteStay(Database& db, qint64 rentId, const QVariantMap& read)
{
    BookingWrite trans(db);
    const Params p{{QStringLiteral(":pRent"), rentId}};
    RowMerge::Stored stay(db, QStringLiteral("tblRents"), QStringLiteral("ID = :pRent"), p);
    RowMerge::Outcome out;
    // A stay already deleted elsewhere is reported as gone, and nothing is committed.
    if (!stay.Find(rentId)) {
        out.gone = true;
        return out;
    }
    // The board offers this only for a stay without reservation; one that has one since goes
    // through its reservation.
    if (stay.Row().Long(QStringLiteral("ResID")) != 0)
        throw DbError(DbErr::Generic, kStayOwnedRefusal);
    // Any field changed since the window read it stops the delete; the conflicts go back for
    // StayDeleteQuestion.
    out.conflicts = RowMerge::ChangedSince(stay.Row(), read);
    if (!out.conflicts.isEmpty())
        return out;
    // The channels sell its days again.
    modHotel::MarkStaysWebCheckDates(db, QStringLiteral("ID = :pRent"), p);
    // The linked rows go before the stay row itself, all in the one transaction.
    for (const char* table : {"tblDayPrice", "tblRentAnimalLink", "tblMessages"})
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE RentID = :pRent").arg(QLatin1String(table)), p);
    db.Execute(QStringLiteral("DELETE FROM tblRents WHERE ID = :pRent"), p);
    trans.Commit();
    return out;
}

QVariantMap StayRead(qint64 itemId, const QDateTime& dateFrom, const QDateTime& dateTo)
{
    // These are the fields DeleteStay compares: the cage, the start and the end.
    return {{QStringLiteral("ItemID"), itemId}, {QStringLiteral("DateFrom"), dateFrom}, {QStringLiteral("DateTo"), dateTo}};
}

QString StayDeleteQuestion(Database& db, QList<RowMerge::Conflict> conflicts)
{
    const auto is = [](const QString& field, const char* name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    for (RowMerge::Conflict& c : conflicts)
        if (is(c.field, "ItemID"))
            c.stored = db.Scalar(QStringLiteral("SELECT Name FROM tblCages WHERE ID = :pID"), {{QStringLiteral(":pID"), c.stored}});
    return RowMerge::DeleteQuestion(QStringLiteral("deze kooi zonder reservatie"), conflicts, [&is](const QString& field) {
        // Field names are matched case-insensitively and shown in Dutch; other fields keep their
        // stored name.
        return is(field, "ItemID") ? QStringLiteral("Kooi") : is(field, "DateFrom") ? QStringLiteral("Van") : is(field, "DateTo") ? QStringLiteral("Tot") : field;
    });
}

bool IsBookableDay(const QDateTime& halfDay, const QDateTime& now)
{
    // Only the date counts: any half day of today is bookable, whatever the time of now.
    return halfDay.isValid() && halfDay.date() >= now.date();
}

double CageVatRate(Database& db, qint64 cageId)
{
    return db.Scalar(QStringLiteral("SELECT tblBTW.BTWTarief FROM tblCages LEFT JOIN tblBTW ON tblCages.BTWCode = tblBTW.BTWCode "
                                    "WHERE tblCages.ID = :pCage"),
                     {{QStringLiteral(":pCage"), cageId}})
        .toDouble();
}

modCamp::NewStay PricedStay(Database& db, qint64 resId, const StayRequest& s)
{
    modCamp::NewStay stay;
    stay.resId = resId;
    stay.itemId = s.itemId;
    stay.linkItemId = s.connectId;
    stay.animalTypeId = s.animalTypeId;
    // At least one animal is priced and booked, even for a count of 0 or below.
    stay.animalCount = qMax(1, s.animals);
    stay.dateFrom = s.dateFrom;
    stay.dateTo = s.dateTo;
    stay.btw = CageVatRate(db, s.itemId);
    qint64 rate = s.rateTypeId;
    modCamp::GetFullPrice(db, s.dateFrom, s.dateTo, s.itemId, stay.animalCount, rate, &stay.dayPrices);
    stay.checkClosed = true;
    return stay;
}

qint64 ReserveRoom(Database& db, qint64 resId, const StayRequest& s, QString* reason)
{
    return modCamp::BookStay(db, PricedStay(db, resId, s), reason);
}

NewReservation MakeReservation(Database& db, const StayRequest& s)
{
    NewReservation out;
    // Priced before the write lock is taken: the price lists are only read.
    modCamp::NewStay stay = PricedStay(db, 0, s);
    // The right to book is asked here, at the write, whatever the dialog before it saw.
    BookingWrite trans(db);
    QString name;
    // When the cage is taken over the dates, out.refusal is filled and every id stays 0.
    if (!modCamp::NoDoubleRent(db, 0, s.itemId, s.connectId, name, s.animalTypeId, stay.animalCount, s.dateFrom, s.dateTo, &out.refusal, true))
        return out;  // nothing written; the guard rolls back
    // The reservation ends s.days after the start through HalfDay::DaysLater, not at s.dateTo.
    modCamp::CreateNewReservation(out.resId, out.custId, s.dateFrom, HalfDay::DaysLater(s.dateFrom, s.days), s.rateTypeId);
    if (out.resId == 0) {
        out.custId = 0;
        return out;
    }
    stay.resId = out.resId;
    out.rentId = modCamp::BookStay(db, stay, &out.refusal);
    // A refused stay zeroes every id, so the caller sees that nothing was written.
    if (out.rentId == 0) {
        out.resId = out.custId = 0;
        return out;
    }
    trans.Commit();
    return out;
}

QString PrepareShellTarget(const QString& path, bool folder)
{
    const QFileInfo info(path);
    // A folder is created together with any missing parents; an empty result means the target is
    // ready.
    if (folder) {
        if (info.isDir() || QDir().mkpath(path))
            return {};
        return QStringLiteral("De map %1 bestaat niet en kon niet gemaakt worden.").arg(QDir::toNativeSeparators(path));
    }
    // A file is never created; when it is absent, its name and folder are reported.
    if (info.isFile())
        return {};
    return QStringLiteral("%1 is niet gevonden in de map %2.").arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
}

QString CannotOpenText(const QString& path)
{
    return QStringLiteral("%1 kon niet geopend worden: er is geen programma dat het kan tonen.").arg(QDir::toNativeSeparators(path));
}
}
