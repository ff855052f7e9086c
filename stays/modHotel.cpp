#include "stays/modHotel.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/Globals.h"
#include "stays/StayDb.h"
#include "core/MessageService.h"
#include "core/Schema.h"
#include "stays/ReservationCodes.h"
#include "stays/modData.h"

namespace modHotel {

namespace {

// A cage type takes part in the channel sync when some channel carries a room-type code for it.
const char* kOfferedOnAChannel =
    "(TRIM(COALESCE(tblCageTypes.Hotels_nl, '')) <> '' OR TRIM(COALESCE(tblCageTypes.Stardekk, '')) <> '' "
    "OR TRIM(COALESCE(tblCageTypes.Booking, '')) <> '')";
}

QString GetNextNumberText(const QString& prefix, int length)
{
    const qint64 n = modData::GetNextNumber(prefix.toLower() + QStringLiteral("number"));
    return prefix + QStringLiteral("%1").arg(n, length, 10, QLatin1Char('0'));
}

qint64 CopyReservation(qint64 resId, qint64 custId, qint64 rentId)
{
    try {
        Database& db = StayDb::Main();
        Recordset src = db.Open(QStringLiteral("SELECT * FROM tblReservations WHERE ID = :pResID"), {{QStringLiteral(":pResID"), resId}});
        if (src.IsEOF())
            return 0;
        // The number is drawn in the same transaction as the insert, so a failed copy gives it back.
        TransGuard trans(db, true);
        const QString resNum = GetNextNumberText(QStringLiteral("R"), 6);
        const SchemaTable* table = Schema::Find(QStringLiteral("tblReservations"));
        Params values;
        for (const QString& field : src.FieldNames()) {
            const QString upper = field.toUpper();
            if (upper == QLatin1String("ID") || (table && !table->HasField(field)))
                continue;
            if (upper == QLatin1String("CUSTID"))
                values.append({field, custId});
            else if (upper == QLatin1String("RESNUM"))
                values.append({field, resNum});
            else
                values.append({field, src.Value(field)});
        }
        const qint64 newId = db.Insert(QStringLiteral("tblReservations"), values);
        if (newId <= 0)
            return 0;
        MoveRoom(newId, rentId);
        trans.Commit();
        return newId;
    } catch (const DbError&) {
        return 0;
    }
}

void MoveRoom(qint64 targetResId, qint64 rentId)
{
    if (!gDB)
        return;
    Database& db = *gDB;
    auto report = [](const DbError& e) {
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("modHotel: MoveRoom"));
    };
    qint64 oldResId = 0;
    try {
        const QVariant v = db.Scalar(QStringLiteral("SELECT ResID FROM tblRents WHERE ID = :pRentID"), {{QStringLiteral(":pRentID"), rentId}});
        if (!v.isValid())
            return;
        oldResId = v.toLongLong();
    } catch (const DbError& e) {
        report(e);
        return;
    }
    const Params target{{QStringLiteral(":pTarget"), targetResId}, {QStringLiteral(":pRentID"), rentId}};
    const QStringList steps{
        QStringLiteral("UPDATE tblRents SET ResID = :pTarget WHERE ID = :pRentID"),
        QStringLiteral("UPDATE tblHires SET ResID = :pTarget WHERE ForRentID = :pRentID"),
        QStringLiteral("UPDATE tblPayments SET ResID = :pTarget WHERE ForRentID = :pRentID"),
    };
    for (const QString& sql : steps) {
        try {
            db.Execute(sql, target);
        } catch (const DbError& e) {
            report(e);
        }
    }
    try {
        db.Execute(QStringLiteral("UPDATE tblPolice SET ResID = :pTarget WHERE ResID = :pOld AND ForRentID = :pRentID"),
                   {{QStringLiteral(":pTarget"), targetResId}, {QStringLiteral(":pOld"), oldResId}, {QStringLiteral(":pRentID"), rentId}});
    } catch (const DbError& e) {
        report(e);
    }
}

void MarkWebCheckDates(Database& db, qint64 cageId, const QDateTime& first, int& days, bool allCageTypes)
{
    if (cageId == 0 && !allCageTypes)
        return;
    if (days < 1 || !first.isValid())
        return;
    const QDate today = Clock::Today();
    const QDate firstDay = first.date();
    if (firstDay.addDays(days - 1) < today)
        return;
    QDate start = firstDay;
    qint64 count = days;
    if (firstDay < today) {
        start = today;
        count = days - firstDay.daysTo(today);
    }
    const QDateTime stamp = Clock::Now();

    QString typeFilter = QString::fromLatin1(kOfferedOnAChannel);
    Params typeParams;
    if (!allCageTypes) {
        const QVariant type = db.Scalar(QStringLiteral("SELECT tblCageTypes.CageTypeID FROM tblCages INNER JOIN tblCageTypes "
                                                       "ON tblCages.CageTypeID = tblCageTypes.CageTypeID "
                                                       "WHERE tblCages.ID = :pCageID AND ")
                                            + typeFilter,
                                        {{QStringLiteral(":pCageID"), cageId}});
        if (!type.isValid() || type.isNull()) {
            days = 0;
            return;
        }
        typeFilter = QStringLiteral("tblCageTypes.CageTypeID = :pTypeID");
        typeParams = {{QStringLiteral(":pTypeID"), type.toLongLong()}};
    }

    TransGuard trans(db, true);
    Params upd = typeParams;
    upd.append({QStringLiteral(":pStamp"), stamp});
    upd.append({QStringLiteral(":pOlder"), stamp});
    upd.append({QStringLiteral(":pStart"), QDateTime(start, QTime(0, 0))});
    upd.append({QStringLiteral(":pEnd"), QDateTime(start.addDays(count), QTime(0, 0))});
    db.Execute(QStringLiteral("UPDATE tblWebCheckDates SET [Timestamp] = :pStamp WHERE [Timestamp] < :pOlder "
                              "AND CheckDate >= :pStart AND CheckDate < :pEnd "
                              "AND TypeID IN (SELECT tblCageTypes.CageTypeID FROM tblCageTypes WHERE ")
                   + typeFilter + QLatin1Char(')'),
               upd);
    const QString insert = QStringLiteral("INSERT INTO tblWebCheckDates (CheckDate, TypeID, [Timestamp]) "
                                          "SELECT :pDay, tblCageTypes.CageTypeID, :pStamp FROM tblCageTypes WHERE ")
        + typeFilter
        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM tblWebCheckDates w WHERE w.TypeID = tblCageTypes.CageTypeID "
                         "AND w.CheckDate = :pSameDay)");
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

void MarkWebCheckDates(qint64 cageId, const QDateTime& first, int& days, bool allCageTypes)
{
    MarkWebCheckDates(StayDb::Main(), cageId, first, days, allCageTypes);
}

void MarkStayWebCheckDates(Database& db, qint64 cageId, const QDateTime& from, const QDateTime& to)
{
    if (!from.isValid() || !to.isValid())
        return;
    int days = HalfDay::CalendarDays(from, to);
    MarkWebCheckDates(db, cageId, from, days, false);
}

void MarkStayWebCheckDates(qint64 cageId, const QDateTime& from, const QDateTime& to)
{
    MarkStayWebCheckDates(StayDb::Main(), cageId, from, to);
}
}
