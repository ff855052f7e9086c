/*
 * Reads what the stay dialog lists and checks, and applies its rules apart from the widgets. Each
 * list function runs one query and maps the rows through choices or through a loop of its own.
 * FreeCages and FreeLinkedCages take their free-cage conditions from mDbUpdate::CagesUsedSql and
 * CageFree::Usable. ClosedDayRefusal and Times decide, from the dates and the reservation's state,
 * what the dialog accepts and how its time pickers look. AddStay is the only writer: it books a
 * stay and stretches the reservation's period under one BookingWrite.
 */
#include "stays/StayDialog.h"

#include "core/db/Database.h"
#include "core/db/mDbUpdates.h"
#include "stays/BookingWrite.h"
#include "stays/CageFree.h"
#include "stays/ReservationCodes.h"
#include "stays/modHotel.h"
#include "stays/clsRoomsDayPrices.h"
#include "stays/modCampReservations.h"

#include <QSet>
#include <algorithm>

namespace StayDialog {

namespace {
// Turns each row into a Choice in query order; id and name are the column names to read, and
// params fills the query's placeholders.
QList<Choice> choices(Database& db, const QString& sql, const char* id, const char* name, const Params& params = {})
{
    QList<Choice> out;
    Recordset rs = db.Open(sql, params);
    for (; !rs.IsEOF(); rs.MoveNext())
        out.append({rs.Long(QLatin1String(id)), rs.Text(QLatin1String(name))});
    return out;
}
}

QStringList CodeLetters(Database& db)
{
    QSet<QString> letters;
    Recordset rs = db.Open(QStringLiteral("SELECT Code FROM tblCages WHERE ActiveID > 0"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // Only the code's first character counts, upper-cased, so "k1" and "K2" both give "K", and
        // an empty code adds nothing.
        const QString letter = rs.Text(QStringLiteral("Code")).left(1).toUpper();
        if (!letter.isEmpty())
            letters.insert(letter);
    }
    // The set drops repeats but keeps no order, hence the sort.
    QStringList out(letters.begin(), letters.end());
    out.sort();
    return out;
}

QList<Choice> CageTypes(Database& db)
{
    // CodeLetters and FreeCages take any ActiveID above 0, but here a type is listed only for a
    // cage with ActiveID exactly 1.
    return choices(db,
                   QStringLiteral("SELECT DISTINCT tblCageTypes.CageTypeID, tblCageTypes.[Type] FROM tblCageTypes "
                                  "INNER JOIN tblCages ON tblCageTypes.CageTypeID = tblCages.CageTypeID WHERE tblCages.ActiveID = 1 "
                                  "ORDER BY tblCageTypes.[Type]"),
                   "CageTypeID", "Type");
}

QList<Choice> AnimalTypes(Database& db)
{
    return choices(db, QStringLiteral("SELECT AnimalTypeID, AnimalType FROM tblAnimalTypes WHERE AnimalTypeActive <> 0 ORDER BY AnimalType"),
                   "AnimalTypeID", "AnimalType");
}

QList<FreeCage> FreeCages(Database& db, const CageQuery& q)
{
    const QString sql =
        QStringLiteral(
            "SELECT DISTINCT tblCages.Name, tblCageTypes.[Type], tblCages.CageTypeID, tblCages.Code, tblCages.ID, tblCages.Persons, "
            "tblCages.MaxPersons, tblCagesSequence.Sequence, tblCages.PreferedAnamalTypeID "
            "FROM ((tblCages INNER JOIN tblCagesSequence ON tblCages.ID = tblCagesSequence.ItemsID) "
            "LEFT JOIN tblLinkCageAnimalType ON tblCages.ID = tblLinkCageAnimalType.CageID) "
            "LEFT JOIN tblCageTypes ON tblCages.CageTypeID = tblCageTypes.CageTypeID "
            "WHERE %1 AND tblCages.ID NOT IN (%2) "
            "AND (:pCageType1 = 0 OR tblCages.CageTypeID = :pCageType2) "
            "AND (:pAnimalType1 = 0 OR tblLinkCageAnimalType.AnimalTypeID = :pAnimalType2) "
            "AND tblCages.ActiveID > 0 ORDER BY tblCagesSequence.Sequence")
            .arg(db.CiLike(QStringLiteral("tblCages.Code"), QStringLiteral(":pCode")), mDbUpdate::CagesUsedSql(db));
    // The code through LikePattern with a trailing % matches as a prefix, so "" matches every
    // cage. Each type filter is bound under two names, one for the test against 0 and one for the
    // match, and 0 makes the test true for every row.
    Recordset rs = db.Open(sql, {{QStringLiteral(":pCode"), LikePattern(q.code, false) + QLatin1Char('%')},
                                 {QStringLiteral(":pDateFrom"), q.from},
                                 {QStringLiteral(":pDateTo"), q.to},
                                 {QStringLiteral(":pCurrentRentID"), q.currentRentId},
                                 {QStringLiteral(":pNoLifeTime"), 1},
                                 {QStringLiteral(":pClosedIncluded"), q.closedIncluded ? 1 : 0},
                                 {QStringLiteral(":pCageType1"), q.cageTypeId},
                                 {QStringLiteral(":pCageType2"), q.cageTypeId},
                                 {QStringLiteral(":pAnimalType1"), q.animalTypeId},
                                 {QStringLiteral(":pAnimalType2"), q.animalTypeId}});
    QList<FreeCage> out;
    QSet<qint64> seen;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        FreeCage c;
        c.id = rs.Long(QStringLiteral("ID"));
        if (seen.contains(c.id))
            continue;  // one cage can come with two type names only through bad data; list it once
        seen.insert(c.id);
        c.name = rs.Text(QStringLiteral("Name"));
        c.code = rs.Text(QStringLiteral("Code"));
        c.type = rs.Text(QStringLiteral("Type"));
        c.persons = static_cast<int>(rs.Long(QStringLiteral("Persons")));
        c.maxPersons = static_cast<int>(rs.Long(QStringLiteral("MaxPersons")));
        out.append(c);
    }
    return out;
}

QString CageLine(const FreeCage& cage)
{
    const QString count = cage.persons == cage.maxPersons ? QString::number(cage.persons)
                                                          : QStringLiteral("%1-%2").arg(cage.persons).arg(cage.maxPersons);
    return QStringLiteral("%1: %2 (%3)").arg(cage.code, cage.name, count);
}

QList<Choice> FreeLinkedCages(Database& db, qint64 cageId, const QDateTime& from, const QDateTime& to, qint64 currentRentId)
{
    return choices(db,
                   QStringLiteral("WITH P AS (SELECT CAST(:pFrom AS TEXT) AS F, CAST(:pTo AS TEXT) AS T, CAST(:pRent AS INTEGER) AS Rent) "
                                  "SELECT tblCageLink.CageIDB, tblCages.Name FROM P CROSS JOIN ((tblCageLink INNER JOIN tblCages ON tblCageLink.CageIDB = tblCages.ID) "
                                  "INNER JOIN tblCagesSequence ON tblCages.ID = tblCagesSequence.ItemsID) WHERE tblCageLink.CageIDA = :pCageIDA "
                                  "AND %1 ORDER BY tblCagesSequence.Sequence")
                       .arg(CageFree::Usable(db, QStringLiteral("tblCages"), QStringLiteral("P.F"), QStringLiteral("P.T"), QStringLiteral("R.ID = P.Rent"))),
                   "CageIDB", "Name",
                   {{QStringLiteral(":pFrom"), from}, {QStringLiteral(":pTo"), to}, {QStringLiteral(":pRent"), currentRentId}, {QStringLiteral(":pCageIDA"), cageId}});
}

int Capacity(Database& db, qint64 cageId, qint64 linkedCageId)
{
    // Example: a cage with MaxPersons 4 and a linked cage with 2 give 6; a linked ID that names no
    // cage adds nothing.
    return db.Scalar(QStringLiteral("SELECT SUM(MaxPersons) AS SomVanMaxPersons FROM tblCages WHERE ID = :pPrimairyCageID OR ID = :pSecondairyCageID"),
                     {{QStringLiteral(":pPrimairyCageID"), cageId}, {QStringLiteral(":pSecondairyCageID"), linkedCageId}})
        .toInt();
}

double CageVatRate(Database& db, qint64 cageId)
{
    return db.Scalar(QStringLiteral("SELECT tblBTW.BTWTarief FROM tblCages INNER JOIN tblBTW ON tblCages.BTWCode = tblBTW.BTWCode WHERE tblCages.ID = :pID"),
                     {{QStringLiteral(":pID"), cageId}})
        .toDouble();
}

QString CleanNames(const QString& names)
{
    QString s = names.trimmed();
    // Replaces until no match is left, because one pass can leave a new pair: ";;;" becomes ";;"
    // after a single replace.
    auto collapse = [&s](const char* from, const char* to) {
        while (s.contains(QLatin1String(from)))
            s.replace(QLatin1String(from), QLatin1String(to));
    };
    collapse("; ", ";");
    collapse(" ;", ";");
    // Example: " ;a; ;b;; " gives "a;b;", because the trailing ";" is dropped before the doubled
    // ones are merged.
    if (s.startsWith(QLatin1Char(';')))
        s.remove(0, 1);
    if (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    collapse(";;", ";");
    return s;
}

QString ClosedDayRefusal(Database& db, const QDateTime& arrival, const QDateTime& departure, const QDate& openedFrom,
                         const QDate& openedTo, const QString& allowClosed)
{
    // Only the day part is compared, so moving a stay from the morning to the afternoon of the
    // same day counts as unchanged.
    const bool fromChanged = arrival.date() != openedFrom;
    const bool toChanged = departure.date() != openedTo;
    if (!fromChanged && !toChanged)
        return QString();
    if (allowClosed == QLatin1String("NO")) {
        // The departure day is checked too. Example: a stay from the 14th to the 17th with the
        // 16th closed is refused with kClosedDays when the loop reaches the 16th.
        for (QDate d = arrival.date(); d <= departure.date(); d = d.addDays(1))
            if (modCamp::IsClosedDay(db, QDateTime(d, QTime(0, 0))))
                return kClosedDays;
        return QString();
    }
    QString why;
    if (fromChanged && modCamp::IsClosedDay(db, QDateTime(arrival.date(), QTime(0, 0))))
        why = kCheckInClosed;
    // When both changed days are closed, the check-out message replaces the check-in one.
    if (toChanged && modCamp::IsClosedDay(db, QDateTime(departure.date(), QTime(0, 0))))
        why = kCheckOutClosed;
    return why;
}

void Times(const TimesIn& in, TimePick& checkIn, TimePick& checkOut)
{
    // A received time wins over the CHECK_IN or CHECK_OUT parameter; the other fields keep their
    // defaults: not empty, enabled, empty allowed.
    checkIn = TimePick{in.timeFrom.isValid() ? in.timeFrom.time() : in.checkIn};
    checkOut = TimePick{in.timeTo.isValid() ? in.timeTo.time() : in.checkOut};
    const TimePick blank{QTime(), true, false, true};
    const QString s = in.state;
    // These states leave both pickers blank whatever the dates.
    if (s == ResState::New || s == ResState::Confirmed || s == ResState::Option || s == ResState::Cancelled || s == ResState::NoShow) {
        checkIn = blank;
        checkOut = blank;
        return;
    }
    // Checked out: a future day is blanked, and an earlier arrival must keep a time. A departure
    // today or earlier keeps what was received.
    if (s == ResState::CheckedOut) {
        if (in.arrival > in.today)
            checkIn = blank;
        else if (in.arrival != in.today)
            checkIn.allowEmpty = false;
        if (in.departure > in.today)
            checkOut = blank;
        return;
    }
    if (s != ResState::CheckedIn)
        return;
    // Checked in: a future arrival is blanked and an earlier one must keep a time. An arrival
    // today depends on whether the stay is new or already has a time.
    if (in.arrival > in.today) {
        checkIn = blank;
    } else if (in.arrival < in.today) {
        checkIn.allowEmpty = false;
    } else if (in.newStay) {
        checkIn = TimePick{in.checkIn, true};  // ticking it gives CHECK_IN
    } else if (!in.timeFrom.isValid()) {
        // Example: stayRows 2 (the header and one stay) shows the editor's arrival time, or
        // CHECK_IN when that is null; from 3 rows on, the picker shows CHECK_IN but empty.
        if (in.stayRows < 3)
            checkIn.time = in.editorArrival.isValid() ? in.editorArrival : in.checkIn;
        else
            checkIn = TimePick{in.checkIn, true};
    }
    if (in.departure > in.today) {
        checkOut = blank;
    } else if (in.departure < in.today) {
        checkOut.allowEmpty = false;
    } else if (!in.timeTo.isValid()) {
        // Example: with CHECK_OUT at 11:00, a now of 10:42:30 gives 10:42 left empty and a now of
        // 11:05 gives 11:00.
        if (in.now > in.checkOut)
            checkOut.time = in.checkOut;
        else
            checkOut = TimePick{QTime(in.now.hour(), in.now.minute()), true};
    }
}

qint64 AddStay(Database& db, qint64 resId, const clsCollection& room, QString* reason)
{
    modCamp::NewStay stay;
    stay.resId = resId;
    stay.itemId = room.Key;
    stay.animalTypeId = room.AnimalType;
    stay.animalCount = room.Persons;
    stay.dateFrom = room.DateFrom;
    stay.dateTo = room.DateTo;
    stay.btw = room.BTW;
    stay.desc = room.Remark;
    stay.nameOccupant = room.Occupant;
    // A negative Props from the collection is stored as 0.
    stay.props = std::max<qint64>(room.Props, 0);
    stay.checkClosed = false;
    // Each active day price is copied with Web cleared before booking.
    for (clsDayPrice d : room.ActiveDates()) {
        d.Web = false;
        stay.dayPrices.append(d);
    }
    BookingWrite trans(db);
    const qint64 id = modCamp::BookStay(db, stay, reason);
    // A positive ID is the new stay; 0 means BookStay refused it, so the reservation's period is
    // not synced and Commit is not reached.
    if (id > 0) {
        // The reservation's period covers its stays, as the editor's save leaves it.
        modHotel::SyncReservationDateTo(db, resId);
        modHotel::SyncReservationDateFrom(db, resId);
        trans.Commit();
    }
    return id;
}
}
