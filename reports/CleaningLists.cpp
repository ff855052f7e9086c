/*
 * Builds the day's cage lists. FillKamerMeiList and FillMealRows gather the day's stays through
 * staysOfDay, turn the stays they keep into LaundryRows and rewrite the work table tblLaundry with
 * writeLaundry. KamerMeiListSQL reads that table back, so its fill must run before the report
 * query. Mark and the rhythm settings decide which stays get X in the Lakens column, and
 * EligibleCageSql filters the cages both fills consider. MealsSQL reads the stays and animals
 * directly, without the work table.
 */
#include "reports/CleaningLists.h"

#include "core/db/modTempDB.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/modMath.h"
#include "stays/StayRange.h"

#include <QTime>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace CleaningLists {
namespace {

QString param(const char* key) { return MParams::GetParam(QString::fromLatin1(key)); }

// One row of tblLaundry.
struct LaundryRow {
    // The stay's ID (RentID) for the cleaning list, the reservation's ID for meal rows.
    qint64 resId = 0;
    qint64 itemId = 0;
    QString dateFrom, dateTo;
    qint64 sequence = 0;
    QString lakens;
    qint64 persons = 0;
    // Left empty by FillKamerMeiList, so it is bound as a null; FillMealRows puts the child-bed
    // value here.
    QVariant babys;
    // The linked cage for the cleaning list; for meal rows the reservation's ConnectID, or the
    // reservation itself when that is 0.
    qint64 connectId = 0;
};

// Empties tblLaundry and writes the rows, in one transaction, a hundred rows a statement.
int writeLaundry(Database& db, const std::vector<LaundryRow>& rows)
{
    TransGuard guard(db);
    // With no rows the loop never runs: the table is only emptied and 0 is returned.
    modTempDB::EmptyWorkTable(db, u"tblLaundry"_s);
    constexpr size_t kBatch = 100;
    // Each statement takes at most kBatch tuples: 250 rows give three INSERTs of 100, 100 and 50
    // rows.
    for (size_t start = 0; start < rows.size(); start += kBatch) {
        QStringList tuples;
        Params p;
        const size_t end = std::min(rows.size(), start + kBatch);
        for (size_t i = start; i < end; ++i) {
            const LaundryRow& r = rows[i];
            // Placeholders are numbered within the batch, as each statement has its own Params;
            // the 101st row binds :r0 to :c0 again.
            const QString n = QString::number(i - start);
            tuples << u"(:r%1, :i%1, :f%1, :t%1, :s%1, :l%1, :p%1, :b%1, :c%1)"_s.arg(n);
            p << qMakePair(u":r"_s + n, QVariant(r.resId)) << qMakePair(u":i"_s + n, QVariant(r.itemId))
              << qMakePair(u":f"_s + n, QVariant(r.dateFrom)) << qMakePair(u":t"_s + n, QVariant(r.dateTo))
              << qMakePair(u":s"_s + n, QVariant(r.sequence)) << qMakePair(u":l"_s + n, QVariant(r.lakens))
              << qMakePair(u":p"_s + n, QVariant(r.persons)) << qMakePair(u":b"_s + n, r.babys)
              << qMakePair(u":c"_s + n, QVariant(r.connectId));
        }
        db.Execute(u"INSERT INTO tblLaundry (ResID, ItemID, DateFrom, DateTo, Sequence, Lakens, Persons, Babys, ConnectID) VALUES "_s
                       + tuples.join(u", "_s),
                   p);
    }
    guard.Commit();
    return static_cast<int>(rows.size());
}

// The stays that touch day (arrive on it or before, leave on it or after) in eligible cages,
// with their cage's place; withPlace keeps only cages that have one.
Recordset staysOfDay(Database& db, const QDate& day, bool withPlace, const QString& extraFields)
{
    // Midnight of day: a stay counts when it arrives before the next midnight and leaves at or
    // after this one, so a stay leaving at 00:00 of day still matches.
    const QDateTime morning(day, QTime(0, 0));
    // extraFields is pasted straight after LinkItemID, so it must start with a comma; NO_LAUNDRY
    // is the cage list given to EligibleCageSql, and stays starting before
    // StayRange::EarliestStart are left out.
    return db.Open(u"SELECT R.ID AS RentID, R.ResID AS ResID, R.ItemID AS ItemID, R.DateFrom AS DateFrom, R.DateTo AS DateTo, "
                   "S.Sequence AS Sequence, R.AnimalCount AS AnimalCount, R.LinkItemID AS LinkItemID%1 "
                   "FROM tblRents R INNER JOIN tblCages C ON R.ItemID = C.ID "
                   "%2 JOIN tblCagesSequence S ON C.ID = S.ItemsID "
                   "LEFT JOIN tblReservations RS ON R.ResID = RS.ID "
                   "WHERE R.DateFrom < :pNextDay AND R.DateTo >= :pDay AND R.DateFrom >= :pEarliest AND %3 "
                   "ORDER BY S.Sequence, R.DateFrom"_s.arg(extraFields, withPlace ? u"INNER"_s : u"LEFT"_s,
                                                           EligibleCageSql(u"C"_s, u":pList"_s)),
                   {{u":pNextDay"_s, morning.addDays(1)},
                    {u":pDay"_s, morning},
                    {u":pEarliest"_s, StayRange::EarliestStart(db, morning)},
                    {u":pList"_s, param(ParamKey::NO_LAUNDRY)}});
}

// A moment: the day of a stay's date at the stay's own time, else at the hotel's time.
QDateTime moment(const QDateTime& date, const QVariant& ownTime, const QString& hotelTime)
{
    // Example: a stay dated the 5th with no readable TimeFrom and a check-in setting of 14:00
    // gives the 5th at 14:00; if neither yields a valid time it gives midnight of the 5th.
    QDateTime t = DbParseDate(ownTime);
    if (!t.isValid())
        t = modMath::NzTime(hotelTime);
    return QDateTime(date.date(), t.isValid() ? t.time() : QTime(0, 0));
}
}  // namespace

Rhythm ReadRhythm(const QString& refreshDays, const QString& skipDays)
{
    Rhythm r;
    // Refresh days are at least 1 and skip days lie between 0 and refresh minus 1: "0" and "2"
    // give 1 and 0, "3" and "5" give 3 and 2.
    r.refresh = std::max(1, static_cast<int>(modMath::NzLong(refreshDays)));
    r.skip = std::clamp(static_cast<int>(modMath::NzLong(skipDays)), 0, r.refresh - 1);
    return r;
}

Rhythm CurrentRhythm() { return ReadRhythm(param(ParamKey::LAUNDRY_REFRESH_DAYS), param(ParamKey::LAUNDRY_SKIP_DAYS)); }

QString Mark(const QDate& arrival, const QDate& departure, const QDate& day, const Rhythm& rhythm)
{
    const QString yes = u"X"_s, no = u"-"_s;
    // Departure is checked before arrival, so a stay arriving and leaving on day gets X.
    if (departure == day)
        return yes;
    if (arrival == day)
        return no;
    if (rhythm.refresh <= 1)
        return yes;
    // Example with refresh 3 and skip 1, arrival on the 1st: the 4th and 7th fall on the rhythm;
    // the 4th gets - when departure is the 5th (1 day away, within skip), and X when departure is
    // the 6th.
    if (arrival.daysTo(day) % rhythm.refresh != 0)
        return no;
    if (day.daysTo(departure) <= rhythm.skip)
        return no;
    return yes;
}

QString EligibleCageSql(const QString& cage, const QString& listParam)
{
    // A cage qualifies when ActiveID is above zero, its code does not start with G or g, and its
    // first letter is not in the list, compared without case; a null list or an empty code
    // excludes nothing. Example: with list "kb", codes K12 and b3 are left out and A7 stays in.
    return u"(%1.ActiveID > 0 AND UPPER(SUBSTR(COALESCE(%1.Code, ''), 1, 1)) <> 'G' "
           "AND (SUBSTR(COALESCE(%1.Code, ''), 1, 1) = '' OR UPPER(COALESCE(%2, '')) NOT LIKE ('%' || UPPER(SUBSTR(%1.Code, 1, 1)) || '%')))"_s
        .arg(cage, u"CAST(%1 AS TEXT)"_s.arg(listParam));
}

int FillKamerMeiList(Database& db, const QDate& day)
{
    const Rhythm rhythm = CurrentRhythm();
    // Cages without a place are kept here (LEFT JOIN), so their Sequence can be null.
    Recordset rs = staysOfDay(db, day, false, QString());
    std::vector<LaundryRow> rows;
    rows.reserve(size_t(rs.RecordCount()));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        LaundryRow r;
        // The stay's own ID, which KamerMeiListSQL joins back to tblRents.ID.
        r.resId = rs.Long(u"RentID"_s);
        r.itemId = rs.Long(u"ItemID"_s);
        const QDateTime from = rs.Date(u"DateFrom"_s), to = rs.Date(u"DateTo"_s);
        r.dateFrom = DbDateText(from);
        r.dateTo = DbDateText(to);
        r.sequence = rs.Long(u"Sequence"_s);
        r.lakens = Mark(from.date(), to.date(), day, rhythm);
        r.persons = rs.Long(u"AnimalCount"_s);
        r.connectId = rs.Long(u"LinkItemID"_s);
        rows.push_back(std::move(r));
    }
    return writeLaundry(db, rows);
}

ReportQuery KamerMeiListSQL(const QDate& day)
{
    ReportQuery q;
    q.columns = {u"ItemID"_s,      u"OrderID"_s,    u"Info"_s,     u"Name"_s,  u"Lakens"_s,
                 u"AnimalCount"_s, u"AnimalType"_s, u"DateFrom"_s, u"DateTo"_s};
    const auto halfDay = [](const QString& e) { return DayReports::HalfDayDateSql(e); };
    // Info is DAG for a stay arriving and leaving on one date, else UIT on its departure day, else
    // IN on its arrival day; Name adds the linked cage as "cage-linked". The INNER JOIN on
    // tblCagesSequence drops cages without a place, and Info DESC puts UIT before IN before DAG
    // for equal cage, name and arrival.
    q.sql = u"SELECT tblLaundry.ItemID, tblCagesSequence.Sequence AS OrderID, "
            "CASE WHEN SUBSTR(tblLaundry.DateFrom, 1, 10) = SUBSTR(tblLaundry.DateTo, 1, 10) THEN 'DAG' "
            "WHEN SUBSTR(tblLaundry.DateTo, 1, 10) = SUBSTR(P.pDay, 1, 10) THEN 'UIT' "
            "WHEN SUBSTR(tblLaundry.DateFrom, 1, 10) = SUBSTR(P.pDay, 1, 10) THEN 'IN' ELSE '' END AS Info, "
            "CASE WHEN tblCages_1.Name IS NULL THEN tblCages.Name || '' ELSE tblCages.Name || '-' || tblCages_1.Name END AS Name, "
            "tblLaundry.Lakens, tblLaundry.Persons AS AnimalCount, "
            "COALESCE(tblAnimalTypes.AnimalType, tblAnimalTypes_1.AnimalType) AS AnimalType, %1 AS DateFrom, %2 AS DateTo "
            "FROM (SELECT CAST(:pDay AS TEXT) AS pDay) P CROSS JOIN tblLaundry "
            "INNER JOIN tblCages ON tblLaundry.ItemID = tblCages.ID "
            "INNER JOIN tblCagesSequence ON tblCages.ID = tblCagesSequence.ItemsID "
            "INNER JOIN tblRents ON tblLaundry.ResID = tblRents.ID "
            "LEFT JOIN tblAnimalTypes ON tblRents.AnimalTypeID = tblAnimalTypes.AnimalTypeID "
            "LEFT JOIN tblAnimalTypes tblAnimalTypes_1 ON tblCages.PreferedAnamalTypeID = tblAnimalTypes_1.AnimalTypeID "
            "LEFT JOIN tblCages tblCages_1 ON tblRents.LinkItemID = tblCages_1.ID "
            "ORDER BY tblCagesSequence.Sequence, Name, tblLaundry.DateFrom, Info DESC"_s.arg(
                halfDay(u"tblLaundry.DateFrom"_s), halfDay(u"tblLaundry.DateTo"_s));
    q.params = {{u":pDay"_s, DbDateText(day)}};
    return q;
}

QString MealAnimalTypeSql() { return u"COALESCE(T2.AnimalType, tblAnimalTypes_Rent.AnimalType, tblAnimalTypes_Cage.AnimalType)"_s; }

ReportQuery MealsSQL(Database& db, const QDate& day)
{
    ReportQuery q;
    q.columns = {u"Name"_s,       u"AnimalCount"_s, u"Ochtend"_s,       u"Middag"_s,         u"Avond"_s,
                 u"AnimalType"_s, u"OwnFood"_s,     u"AnimalRemarks"_s, u"AnimalMedicines"_s};
    // Per stay of the day: its registered animals in groups, the rest of its count, or the
    // whole count when none is registered.
    const QString linked = u"(SELECT COUNT(*) FROM tblRentAnimalLink L2 INNER JOIN tblAnimals A2 ON L2.AnimalID = A2.AnimalID "
                           "WHERE L2.RentID = Stays.ID)"_s;
    // Stays arrive by noon and leave at or after midnight of day. T2 gives one row per group of
    // registered animals plus a row for the rest: a count of 3 with 2 linked animals adds a row of
    // 1 with no type, and a stay with none linked keeps its whole count in one row; a missing type
    // falls back through MealAnimalTypeSql.
    q.sql = u"WITH P AS (SELECT CAST(:pDay AS TEXT) AS pDay, CAST(:pNoon AS TEXT) AS pNoon, CAST(:pEarliest AS TEXT) AS pEarliest), "
            "Stays AS (SELECT tblRents.ID AS ID, tblRents.AnimalCount AS AnimalCount FROM P CROSS JOIN tblRents "
            "WHERE tblRents.DateFrom <= P.pNoon AND tblRents.DateTo >= P.pDay AND tblRents.DateFrom >= P.pEarliest), "
            "T2 AS (SELECT L.RentID AS RentID, ATY.AnimalType AS AnimalType, COALESCE(L.OwnFood, 0) AS OwnFood, "
            "A.AnimalRemarks AS AnimalRemarks, A.AnimalMedicines AS AnimalMedicines, COUNT(*) AS AnimalCount "
            "FROM Stays INNER JOIN tblRentAnimalLink L ON L.RentID = Stays.ID INNER JOIN tblAnimals A ON L.AnimalID = A.AnimalID "
            "LEFT JOIN tblAnimalTypes ATY ON A.AnimalTypeID = ATY.AnimalTypeID "
            "GROUP BY L.RentID, A.AnimalTypeID, ATY.AnimalType, COALESCE(L.OwnFood, 0), A.AnimalRemarks, A.AnimalMedicines "
            "UNION ALL SELECT Stays.ID, NULL, 0, NULL, NULL, Stays.AnimalCount FROM Stays WHERE %1 = 0 "
            "UNION ALL SELECT Stays.ID, NULL, 0, '', '', Stays.AnimalCount - %1 FROM Stays WHERE %1 > 0 AND Stays.AnimalCount > %1) "
            "SELECT CASE WHEN tblCages_1.Name IS NULL THEN tblCages.Name || '' ELSE tblCages.Name || '-' || tblCages_1.Name END AS Name, "
            "T2.AnimalCount AS AnimalCount, "
            "CASE WHEN tblRents.DateFrom < P.pDay THEN 'X' ELSE '' END AS Ochtend, "
            "CASE WHEN tblRents.DateFrom < P.pNoon AND tblRents.DateTo >= P.pNoon THEN 'X' ELSE '' END AS Middag, "
            "CASE WHEN tblRents.DateTo > P.pNoon THEN 'X' ELSE '' END AS Avond, "
            "%2 AS AnimalType, CASE WHEN T2.OwnFood <> 0 THEN 'X' ELSE '' END AS OwnFood, "
            "T2.AnimalRemarks AS AnimalRemarks, T2.AnimalMedicines AS AnimalMedicines "
            "FROM P CROSS JOIN T2 INNER JOIN tblRents ON tblRents.ID = T2.RentID "
            "INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID "
            "INNER JOIN tblCagesSequence ON tblCages.ID = tblCagesSequence.ItemsID "
            "LEFT JOIN tblCages tblCages_1 ON tblRents.LinkItemID = tblCages_1.ID "
            "LEFT JOIN tblAnimalTypes tblAnimalTypes_Rent ON tblRents.AnimalTypeID = tblAnimalTypes_Rent.AnimalTypeID "
            "LEFT JOIN tblAnimalTypes tblAnimalTypes_Cage ON tblCages.PreferedAnamalTypeID = tblAnimalTypes_Cage.AnimalTypeID "
            "ORDER BY tblCagesSequence.Sequence, tblRents.DateFrom, CASE WHEN T2.AnimalType IS NULL THEN 1 ELSE 0 END, T2.AnimalType"_s.arg(linked, MealAnimalTypeSql());
    // Ochtend is X for a stay that arrived before the day, Middag for one arriving before noon and
    // leaving at or after it, Avond for one leaving after noon.
    const QDateTime morning(day, QTime(0, 0));
    q.params = {{u":pDay"_s, DbDateText(morning)},
                {u":pNoon"_s, DbDateText(QDateTime(day, QTime(12, 0)))},
                {u":pEarliest"_s, DbDateText(StayRange::EarliestStart(db, morning))}};
    return q;
}

int FillMealRows(Database& db, const QDate& day, int kind)
{
    // The meal window: 04:30 to 09:00 unless kind is HalfPension (18:30 to 21:00) or FullPension
    // (11:30 to 14:00).
    QTime start(4, 30), end(9, 0);
    if (kind == HalfPension) {
        start = QTime(18, 30);
        end = QTime(21, 0);
    } else if (kind == FullPension) {
        start = QTime(11, 30);
        end = QTime(14, 0);
    }
    const QDateTime mealStart(day, start), mealEnd(day, end);
    const QString checkIn = param(ParamKey::CHECK_IN), checkOut = param(ParamKey::CHECK_OUT);
    Recordset rs = staysOfDay(db, day, true,
                              u", R.TimeFrom AS TimeFrom, R.TimeTo AS TimeTo, R.ChildBed AS ChildBed, R.Props AS RentProps, "
                              "RS.Props AS ResProps, RS.ConnectID AS ConnectID"_s);
    std::vector<LaundryRow> rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QDateTime arrival = moment(rs.Date(u"DateFrom"_s), rs.Value(u"TimeFrom"_s), checkIn);
        const QDateTime departure = moment(rs.Date(u"DateTo"_s), rs.Value(u"TimeTo"_s), checkOut);
        const auto inside = [&](const QDateTime& t) { return arrival <= t && t <= departure; };
        // A stay is kept when the window's start or end falls within it: arriving at 20:00 still
        // catches the 21:00 end of the half-board window, arriving at 21:30 does not.
        if (!inside(mealStart) && !inside(mealEnd))
            continue;
        // The stay's own plan when it has one, else the reservation's; a plan holds dinner with
        // half board (2) and lunch with full board (4).
        const qint64 own = rs.Long(u"RentProps"_s) % 8;
        const qint64 plan = own > 0 ? own : rs.Long(u"ResProps"_s) % 8;
        if ((kind == HalfPension && (plan & 2) == 0) || (kind == FullPension && (plan & 4) == 0))
            continue;
        LaundryRow r;
        // Unlike the cleaning list, ResID holds the reservation, and the dates are the computed
        // arrival and departure moments.
        r.resId = rs.Long(u"ResID"_s);
        r.itemId = rs.Long(u"ItemID"_s);
        r.dateFrom = DbDateText(arrival);
        r.dateTo = DbDateText(departure);
        r.sequence = rs.Long(u"Sequence"_s);
        r.lakens = u"-"_s;
        r.persons = rs.Long(u"AnimalCount"_s);
        r.babys = rs.Long(u"ChildBed"_s);
        // A reservation without a ConnectID is its own connection.
        r.connectId = rs.Long(u"ConnectID"_s) != 0 ? rs.Long(u"ConnectID"_s) : r.resId;
        rows.push_back(std::move(r));
    }
    return writeLaundry(db, rows);
}
}  // namespace CleaningLists
