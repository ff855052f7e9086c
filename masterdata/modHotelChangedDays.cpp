/*
 * Marks a run of days as changed for the channel sync by moving forward or creating rows in
 * tblWebCheckDates, one row per day and cage type. MarkWebCheckDates first drops days before
 * today. It then narrows the cage types either to the one cage's type, when a channel carries a
 * code for it, or to every type a channel carries. Inside one transaction it moves the Timestamp
 * of the existing marks in the range and inserts the marks that are missing. kOfferedOnAChannel is
 * the filter text shared by the type lookup and by both statements.
 */
#include "masterdata/modHotelChangedDays.h"

#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/util/Clock.h"

namespace modHotel {

namespace {

// A cage type takes part in the channel sync when some channel carries a room-type code for it.
const char* kOfferedOnAChannel =
    "(TRIM(COALESCE(tblCageTypes.Hotels_nl, '')) <> '' OR TRIM(COALESCE(tblCageTypes.Stardekk, '')) <> '' "
    "OR TRIM(COALESCE(tblCageTypes.Booking, '')) <> '')";
}

void MarkWebCheckDates(Database& db, qint64 cageId, const QDateTime& first, int& days, bool allCageTypes)
{
    // Without a cage, only the all-types call has anything to mark.
    if (cageId == 0 && !allCageTypes)
        return;
    // An empty or negative run, or an unset start, marks nothing.
    if (days < 1 || !first.isValid())
        return;
    const QDate today = Clock::Today();
    const QDate firstDay = first.date();
    // The whole run lies in the past: first = today - 5 with days 3 ends on today - 3, so nothing
    // is marked.
    if (firstDay.addDays(days - 1) < today)
        return;
    QDate start = firstDay;
    qint64 count = days;
    // Past days are dropped but the last day stays: first = today - 2 with days 5 gives start
    // today and count 5 - 2 = 3, ending on first + 4 as before.
    if (firstDay < today) {
        start = today;
        count = days - firstDay.daysTo(today);
    }
    // One stamp for the update and all the inserts, so every mark written by this call carries the
    // same time.
    const QDateTime stamp = Clock::Now();

    QString typeFilter = QString::fromLatin1(kOfferedOnAChannel);
    Params typeParams;
    if (!allCageTypes) {
        const QVariant type = db.Scalar(QStringLiteral("SELECT tblCageTypes.CageTypeID FROM tblCages INNER JOIN tblCageTypes "
                                                       "ON tblCages.CageTypeID = tblCageTypes.CageTypeID "
                                                       "WHERE tblCages.ID = :pCageID AND ")
                                            + typeFilter,
                                        {{QStringLiteral(":pCageID"), cageId}});
        // No row comes back when the cage is missing or its type has no channel code; days 0 tells
        // the caller nothing was marked.
        if (!type.isValid() || type.isNull()) {
            days = 0;
            return;
        }
        // From here on, both statements select the single type by its id instead of the channel
        // test.
        typeFilter = QStringLiteral("tblCageTypes.CageTypeID = :pTypeID");
        typeParams = {{QStringLiteral(":pTypeID"), type.toLongLong()}};
    }

    // The update and every insert share one transaction, committed only after the last day; a
    // rethrown DbError leaves before the commit.
    TransGuard trans(db, true);
    Params upd = typeParams;
    upd.append({QStringLiteral(":pStamp"), stamp});
    // Only marks older than this call's stamp are moved, so a mark written at or after it is left
    // as it is.
    upd.append({QStringLiteral(":pOlder"), stamp});
    upd.append({QStringLiteral(":pStart"), QDateTime(start, QTime(0, 0))});
    // The end is exclusive: start today with count 3 covers CheckDate today, today + 1 and today +
    // 2, each at midnight.
    upd.append({QStringLiteral(":pEnd"), QDateTime(start.addDays(count), QTime(0, 0))});
    db.Execute(QStringLiteral("UPDATE tblWebCheckDates SET [Timestamp] = :pStamp WHERE [Timestamp] < :pOlder "
                              "AND CheckDate >= :pStart AND CheckDate < :pEnd "
                              "AND TypeID IN (SELECT tblCageTypes.CageTypeID FROM tblCageTypes WHERE ")
                   + typeFilter + QLatin1Char(')'),
               upd);
    // Inserts a mark for each selected cage type that has none on the day; :pSameDay carries the
    // same value as :pDay.
    const QString insert = QStringLiteral(
                               "INSERT INTO tblWebCheckDates (CheckDate, TypeID, [Timestamp]) "
                               "SELECT :pDay, tblCageTypes.CageTypeID, :pStamp FROM tblCageTypes WHERE ")
                           + typeFilter
                           + QStringLiteral(
                               " AND NOT EXISTS (SELECT 1 FROM tblWebCheckDates w WHERE w.TypeID = tblCageTypes.CageTypeID "
                               "AND w.CheckDate = :pSameDay)");
    // One insert per day, so the duplicate-key case can be passed over day by day.
    for (qint64 i = 0; i < count; ++i) {
        const QDateTime day(start.addDays(i), QTime(0, 0));
        Params ins = typeParams;
        ins.append({QStringLiteral(":pDay"), day});
        ins.append({QStringLiteral(":pStamp"), stamp});
        ins.append({QStringLiteral(":pSameDay"), day});
        try {
            db.Execute(insert, ins);
        } catch (const DbError& e) {
            // Another workstation marked the day a moment ago; its mark is as new as ours.
            if (e.number != DbErr::DuplicateKey)
                throw;
        }
    }
    trans.Commit();
}
}
