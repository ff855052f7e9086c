/*
 * Creates customers and reservation headers, prices a stay day by day from the price lists and
 * seasons, checks that a cage is free, and books a stay with its day prices. The numbering,
 * customer and reservation inserts run in their own transactions on the database given or the main
 * one; the wrappers that take no database catch DbError, show it and answer 0. BookStay is the
 * writing path: inside one transaction it refuses exported invoices, checks the reservation and
 * then the cage under the bookings lock (NoDoubleRent), and only then writes. GetFullPrice reports
 * each distinct database error once and still prices with fallbacks.
 */
#include "stays/modCampReservations.h"
#include "stays/BookingWrite.h"

#include "core/util/Clock.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/CUser.h"
#include "core/app/MessageService.h"
#include "masterdata/CagePriceLists.h"
#include "masterdata/Seasons.h"
#include "masterdata/modHouse.h"
#include "stays/CageFree.h"
#include "stays/ReservationCodes.h"
#include "stays/StayServices.h"
#include "stays/WriteLock.h"
#include "stays/modCampDeleteReservation.h"
#include "stays/modHotel.h"

#include <QSet>
#include <map>
#include <optional>
#include <tuple>

namespace modCamp {

namespace {

// Shows the error as "number: description" in a message box with the given title.
void showError(const DbError& e, const QString& title)
{
    Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), title);
}

// StayAim from the parameter: a number from 1 to 3, anything else is a holiday.
int stayAimFromParam()
{
    bool ok = false;
    const int aim = StayServices::Param(QLatin1String(StayServices::kParamStayAim)).trimmed().toInt(&ok);
    return ok && aim >= StayAim::Holiday && aim <= StayAim::Other ? aim : StayAim::Holiday;
}

// Adds the header row; the number is drawn in the same transaction, so a failed insert gives it back.
qint64 addReservation(qint64 custId, const QDateTime& dateFrom, const QDateTime& dateTo, const qint64* rateTypeId)
{
    QString resNum;
    const qint64 id = InsertReservation(Database::Main(), custId, dateFrom, dateTo, rateTypeId, &resNum);
    LogNewReservation(resNum, id);
    return id;
}
}

// One tab-separated log line: the current user's name, the reservation number and its ID.
void LogNewReservation(const QString& resNum, qint64 resId)
{
    Global::AppLog(QStringLiteral("New Reservation: %1\t%2\t%3").arg(StayServices::CurrentUser().name, resNum).arg(resId));
}

qint64 InsertReservation(Database& db, qint64 custId, const QDateTime& dateFrom, const QDateTime& dateTo, const qint64* rateTypeId,
                         QString* resNumOut)
{
    const int aim = stayAimFromParam();
    // ExtraDetail is true only for the exact text "YES".
    const bool extraDetail = StayServices::Param(QLatin1String(StayServices::kParamConfirmExtras)) == QLatin1String("YES");
    const StayServices::User user = StayServices::CurrentUser();

    BookingWrite trans(db);
    // The number is drawn after the transaction opens, so the number and the header row are
    // committed together.
    const QString resNum = modHotel::GetNextNumberText(db, QStringLiteral("R"), 6);
    Params values{{QStringLiteral("CustID"), custId},
                  {QStringLiteral("ResNum"), resNum},
                  {QStringLiteral("ResState"), QString(ResState::New)},
                  {QStringLiteral("ResDate"), Clock::Now()},
                  {QStringLiteral("OptionDate"), Clock::Today()},
                  {QStringLiteral("StayAim"), aim},
                  {QStringLiteral("DateFrom"), dateFrom},
                  {QStringLiteral("DateTo"), dateTo},
                  {QStringLiteral("ExtraDetail"), extraDetail}};
    // In a one-user setup ResPerson and UserCode are left out of the insert.
    if (!user.oneUser) {
        values.append({QStringLiteral("ResPerson"), user.name});
        values.append({QStringLiteral("UserCode"), user.code});
    }
    // RateID is written only when a pointer is given; CreateNewReservationForCustomer passes none.
    if (rateTypeId)
        values.append({QStringLiteral("RateID"), *rateTypeId});
    const qint64 id = db.Insert(QStringLiteral("tblReservations"), values);
    trans.Commit();
    // The number is handed out only after the commit, so a throw leaves resNumOut as it was.
    if (resNumOut)
        *resNumOut = resNum;
    return id;
}

// Makes a placeholder customer and then its reservation; resId is reset to 0 first so every
// failing road reports 0, while custId answers what CreateNewCustomer gave.
void CreateNewReservation(qint64& resId, qint64& custId, const QDateTime& dateFrom, const QDateTime& dateTo, qint64 rateTypeId)
{
    resId = 0;
    custId = CreateNewCustomer(true);
    // Its error has been shown; a reservation without its customer is never written, and a road
    // that holds a transaction rolls back on the 0.
    if (custId == 0)
        return;
    try {
        resId = addReservation(custId, dateFrom, dateTo, &rateTypeId);
    } catch (const DbError& e) {
        // The customer inserted above stays written; only resId reports the failure.
        resId = 0;
        showError(e, QStringLiteral("modCamp: CreateNewReservation"));
    }
}

// Answers the new reservation's ID, or 0 once the DbError has been shown; no rate type is passed.
qint64 CreateNewReservationForCustomer(qint64 custId, const QDateTime& dateFrom, const QDateTime& dateTo)
{
    try {
        return addReservation(custId, dateFrom, dateTo, nullptr);
    } catch (const DbError& e) {
        showError(e, QStringLiteral("modCamp: CreateNewReservationForCustomer"));
        return 0;
    }
}

// A placeholder customer gets only its LastName; otherwise the row holds the table's defaults.
qint64 InsertCustomer(Database& db, bool placeholder)
{
    Params values;
    if (placeholder)
        values.append({QStringLiteral("LastName"), QString(kPlaceholderCustomer)});
    return db.Insert(QStringLiteral("tblCustomers"), values);
}

// Deletes customers that have no reservation, no first name, and a last name that is empty or
// matches the placeholder after lowercasing; answers the count Execute reports. A non-null right
// is required inside the transaction, before anything is deleted.
int DeleteUnusedPlaceholders(Database& db, const char* right)
{
    TransGuard guard(db, true);
    if (right)
        WriteRight::Require(db, {right});
    const int n = db.Execute(QStringLiteral("DELETE FROM tblCustomers WHERE ID IN (SELECT tblCustomers.ID FROM tblCustomers "
                                            "LEFT JOIN tblReservations ON tblCustomers.ID = tblReservations.CustID "
                                            "WHERE tblReservations.ID IS NULL AND COALESCE(tblCustomers.FirstName, '') = '' "
                                            "AND (COALESCE(tblCustomers.LastName, '') = '' OR LOWER(tblCustomers.LastName) LIKE :pPlaceholder))"),
                             {{QStringLiteral(":pPlaceholder"), QString(kPlaceholderCustomer)}});
    guard.Commit();
    return n;
}

// Answers the new customer's ID, or 0 after showing the DbError.
qint64 CreateNewCustomer(bool placeholder)
{
    try {
        return InsertCustomer(Database::Main(), placeholder);
    } catch (const DbError& e) {
        showError(e, QStringLiteral("modCamp: CreateNewCustomer"));
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Price of a stay

namespace {
// A counter start far below zero: the counter grows by one a day, so in any stay shorter than 9999
// days it never reaches 0 and no day gets the discount.
constexpr qint64 kNoDiscount = -9999;
}

// If the main database cannot be had, this resets dayPrices and rateTypeId just as the other
// overload would, shows the error and answers 0.
double GetFullPrice(const QDateTime& dateFrom, const QDateTime& dateTo, qint64 roomId, qint64 persons, qint64& rateTypeId,
                    clsDayPrices* dayPrices)
{
    Database* db = nullptr;
    try {
        db = &Database::Main();
    } catch (const DbError& e) {
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("modCamp : GetFullPrice"));
        if (dayPrices)
            dayPrices->clear();
        if (rateTypeId < 1)
            rateTypeId = 1;
        return 0;
    }
    return GetFullPrice(*db, dateFrom, dateTo, roomId, persons, rateTypeId, dayPrices);
}

// Prices every calendar day from dateFrom's date through dateTo's date inclusive, so Monday to
// Wednesday is span 2 and three days. Each day takes the list and season on that day, decides
// weekend from the list's day mask, and reads the matching price cell, falling back to the list's
// day price or kFallbackPrice.
double GetFullPrice(Database& dbRef, const QDateTime& dateFrom, const QDateTime& dateTo, qint64 roomId, qint64 persons, qint64& rateTypeId,
                    clsDayPrices* dayPrices)
{
    const QDate firstDay = dateFrom.date();
    const qint64 span = firstDay.daysTo(dateTo.date());
    if (dayPrices)
        dayPrices->clear();
    // The corrected rate type is written back to the caller through the reference.
    if (rateTypeId < 1)
        rateTypeId = 1;

    // One message per distinct failure of a call: a broken table would otherwise report every day.
    QSet<QString> shown;
    auto report = [&shown](const DbError& e) {
        const QString text = QStringLiteral("%1: %2").arg(e.number).arg(e.description);
        if (!shown.contains(text)) {
            shown.insert(text);
            Msg::Box(text, QStringLiteral("modCamp : GetFullPrice"));
        }
    };

    Database* db = &dbRef;

    // A cage that cannot be found is priced as a garage.
    bool garage = true;
    // Stays 0 for a garage; the garage table is queried with CageTypeID 0.
    qint64 cageTypeId = 0;
    try {
        Recordset cage = db->Open(QStringLiteral("SELECT Code, CageTypeID FROM tblCages WHERE ID = :pRoomID"), {{QStringLiteral(":pRoomID"), roomId}});
        if (!cage.IsEOF()) {
            garage = modHouse::IsGarage(cage.Text(QStringLiteral("Code")));
            cageTypeId = cage.Long(QStringLiteral("CageTypeID"));
        }
    } catch (const DbError& e) {
        report(e);
    }

    QList<CagePriceLists::ListHead> lists;
    try {
        lists = CagePriceLists::Lists(*db);
    } catch (const DbError& e) {
        report(e);
    }

    QList<Seasons::Period> seasons;
    try {
        seasons = Seasons::List(*db);
    } catch (const DbError& e) {
        report(e);
    }

    const QString cellSql = QStringLiteral(
                                "SELECT Price FROM %1 WHERE ID = :pListID AND RateTypeID = :pRateTypeID "
                                "AND CageTypeID = :pCageTypeID AND SeasonLevel = :pSeason "
                                "AND WeekDayOrWeekend = :pWeekend AND Persons = :pPersons")
                                .arg(garage ? QStringLiteral("tblGaragePrice") : QStringLiteral("tblTypePrice"));
    // Cells read once per call: (list, season, weekend) -> price, or none stored.
    std::map<std::tuple<qint64, int, bool>, std::optional<double>> cells;

    double total = 0;
    double discountAmount = 0;
    qint64 counter = 0;
    // Carries over between days: a day without a list keeps the previous list's ID for the cell
    // lookup and its discount amount, while its day price falls back and its mask becomes
    // kAllWeekDays.
    qint64 listId = 0;
    for (qint64 i = 0; i <= span; ++i) {
        const QDate d = firstDay.addDays(i);

        const int listIndex = CagePriceLists::ListIndexOn(lists, d);
        double dayPrice = CagePriceLists::kFallbackPrice;
        qint64 mask = CagePriceLists::kAllWeekDays;
        if (listIndex < 0) {
            // No list on the first day means no discount for the whole stay, whatever later days
            // find.
            if (i == 0) {
                discountAmount = 0;
                counter = kNoDiscount;
            }
        } else {
            const CagePriceLists::ListHead& list = lists.at(listIndex);
            dayPrice = list.settings.dayPrice;
            mask = list.settings.days;
            discountAmount = list.settings.discount;
            listId = list.id;
            // The first day's list alone decides whether and from which day the discount runs.
            if (i == 0)
                counter = list.settings.nights < span ? (list.settings.firstDayDiscount ? 0 : -qint64(list.settings.nights)) : kNoDiscount;
        }

        const int season = Seasons::LevelOn(seasons, d);

        const int weekIndex = d.dayOfWeek() - 1;  // Monday 0 .. Sunday 6
        // A day counts as weekend when its bit (Monday bit 0 .. Sunday bit 6) is clear in the
        // mask.
        const bool weekend = (mask & (qint64(1) << weekIndex)) == 0;

        const auto key = std::make_tuple(listId, season, weekend);
        auto cell = cells.find(key);
        // Each key is queried once; a missing row or NULL price is cached as empty so the day
        // price applies. A DbError caches nothing, so a later day with that key queries again and
        // report keeps the message single.
        if (cell == cells.end()) {
            std::optional<double> found;
            try {
                const QVariant v = db->Scalar(cellSql, {{QStringLiteral(":pListID"), listId},
                                                        {QStringLiteral(":pRateTypeID"), rateTypeId},
                                                        {QStringLiteral(":pCageTypeID"), garage ? qint64(0) : cageTypeId},
                                                        {QStringLiteral(":pSeason"), season},
                                                        {QStringLiteral(":pWeekend"), weekend ? 1 : 0},
                                                        {QStringLiteral(":pPersons"), persons}});
                if (v.isValid() && !v.isNull())
                    found = v.toDouble();
                cell = cells.emplace(key, found).first;
            } catch (const DbError& e) {
                report(e);
            }
        }
        double price = dayPrice;
        if (cell != cells.end() && cell->second)
            price = *cell->second;

        // Garages never get the discount, and a discount equal to or above the day's price leaves
        // the full price rather than zero or less.
        if (!garage && counter >= 0 && discountAmount < price)
            price -= discountAmount;

        total += price;
        if (dayPrices) {
            clsDayPrice item;
            // Day rows are dated at midnight and rounded with Currency, but total adds the
            // unrounded price, so it may differ slightly from the sum of the day rows.
            item.Datum = QDateTime(d, QTime(0, 0));
            item.Price = clsDayPrice::Currency(price);
            dayPrices->append(item);
        }
        ++counter;
    }
    return total;
}

// ---------------------------------------------------------------------------------------------
// Stay checks

bool IsClosedDay(Database& db, const QDateTime& moment)
{
    // A moment is closed when any closed range contains it, both ends included; the same value is
    // bound under two names, one per placeholder.
    return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblClosedDates WHERE [From] <= :pMoment AND [To] >= :pSame"),
                     {{QStringLiteral(":pMoment"), moment}, {QStringLiteral(":pSame"), moment}})
               .toLongLong()
           > 0;
}

bool IsClosedDay(const QDateTime& moment) { return IsClosedDay(Database::Main(), moment); }

bool NoDoubleRent(Database& db, qint64 rentId, qint64 roomId, qint64 connectId, QString& name, qint64 /*animalTypeId*/,
                  qint64 /*persons*/, const QDateTime& dateFrom, const QDateTime& dateTo, QString* reason, bool checkClosed)
{
    // Checks the cage and its linked cage in one query for a stay other than rentId, maintenance
    // and the passive flag, then optionally the closed days. Answers true when free; otherwise
    // fills reason and, if empty, name with the cage's name.
    try {
        // Within the caller's writing transaction the check holds until that commits, so the stay
        // it writes next cannot meet one that another workstation wrote in between.
        if (db.TransLevel() > 0)
            WriteLock::Hold(db, QLatin1String(WriteLock::kBookings));

        // The cage and its linked cage answer to the one rule of a free cage; the stay itself
        // (rentId) is no hindrance to its own cages.
        const QString from = QStringLiteral("P.F"), to = QStringLiteral("P.T");
        // P binds the parameters once so the CageFree fragments can refer to P.F, P.T and P.Rent;
        // rentId 0 excludes no stay.
        const QString params = QStringLiteral("WITH P AS (SELECT CAST(:pFrom AS TEXT) AS F, CAST(:pTo AS TEXT) AS T, CAST(:pRentID AS INTEGER) AS Rent) ");
        Recordset rs = db.Open(params
                                   + QStringLiteral("SELECT C.ID, C.Name, CASE WHEN %1 THEN 1 ELSE 0 END AS Held, CASE WHEN %2 THEN 1 ELSE 0 END AS Maintained, "
                                                    "CASE WHEN %3 THEN 1 ELSE 0 END AS Passive FROM P CROSS JOIN tblCages C WHERE C.ID IN (:pRoom, :pConn)")
                                         .arg(CageFree::Held(QStringLiteral("C"), from, to, QStringLiteral("R.ID = P.Rent")),
                                              CageFree::InMaintenance(db, QStringLiteral("C"), from, to), CageFree::Passive(QStringLiteral("C"))),
                               {{QStringLiteral(":pFrom"), dateFrom},
                                {QStringLiteral(":pTo"), dateTo},
                                {QStringLiteral(":pRentID"), rentId},
                                {QStringLiteral(":pRoom"), roomId},
                                {QStringLiteral(":pConn"), connectId != 0 ? connectId : roomId}});
        struct Cage {
            bool found = false, held = false, maintained = false, passive = false;
            QString name;
        };
        Cage cage, linked;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // The row of roomId fills cage; any other row fills linked.
            Cage& c = rs.Long(QStringLiteral("ID")) == roomId ? cage : linked;
            c = Cage{true, rs.Long(QStringLiteral("Held")) != 0, rs.Long(QStringLiteral("Maintained")) != 0, rs.Long(QStringLiteral("Passive")) != 0,
                     rs.Text(QStringLiteral("Name"))};
        }
        // A cage gone meanwhile can be booked no more than a passive one.
        for (Cage* c : {&cage, &linked})
            c->passive = c->passive || !c->found;
        QList<Cage*> asked{&cage};
        // The linked cage is judged only when it is set and differs from the room.
        if (connectId != 0 && connectId != roomId)
            asked << &linked;
        QString why;
        // The test is the outer loop, so a double booking on either cage beats maintenance on
        // either, which beats passive; the first reason found is kept.
        for (const auto& [test, text] : std::initializer_list<std::pair<bool Cage::*, QLatin1String>>{
                 {&Cage::held, kReasonDoubleBooking}, {&Cage::maintained, kReasonOutOfOrder}, {&Cage::passive, kReasonPassive}})
            for (const Cage* c : asked)
                if (why.isEmpty() && c->*test)
                    why = text;
        // The closed-day check runs only when the cages passed and the caller asks for it.
        if (why.isEmpty() && checkClosed
            && db.Scalar(params + QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END FROM P").arg(CageFree::HotelClosed(db, from, to)),
                         {{QStringLiteral(":pFrom"), dateFrom}, {QStringLiteral(":pTo"), dateTo}, {QStringLiteral(":pRentID"), rentId}})
                       .toLongLong()
                   != 0)
            why = kReasonClosedDay;

        const bool free = why.isEmpty();
        // A name the caller already filled is kept; a cage not found gives an empty name.
        if (!free && name.isEmpty())
            name = cage.name;
        if (reason)
            *reason = why;
        return free;
    } catch (const DbError& e) {
        // Rethrown with this function as the source, so callers see where the check failed.
        throw DbError(e.number, e.description, QStringLiteral("modCamp: NoDoubleRent"));
    }
}

bool NoDoubleRent(qint64 rentId, qint64 roomId, qint64 connectId, QString& name, qint64 animalTypeId, qint64 persons,
                  const QDateTime& dateFrom, const QDateTime& dateTo, QString* reason, bool checkClosed)
{
    return NoDoubleRent(Database::Main(), rentId, roomId, connectId, name, animalTypeId, persons, dateFrom, dateTo, reason, checkClosed);
}

// Answers "" when the reservation is unchanged since shown and not cancelled, else a refusal text.
// The cancelled state is read only when AsShown found no change, so a changed reservation reports
// its changes rather than the cancellation.
QString ReservationTakesStays(Database& db, qint64 resId)
{
    QStringList changes = AsShown::Changes(db, {{QStringLiteral("tblReservations"), resId, QStringLiteral("de reservatie")}});
    if (changes.isEmpty()
        && db.Scalar(QStringLiteral("SELECT ResState FROM tblReservations WHERE ID = :pID"), {{QStringLiteral(":pID"), resId}}).toString()
               == QLatin1String(ResState::Cancelled))
        changes << QStringLiteral("De reservatie werd geannuleerd");
    return changes.isEmpty() ? QString() : AsShown::Refusal(changes, QStringLiteral("Er werd geen kooi toegevoegd."));
}

qint64 BookStay(Database& db, const NewStay& stay, QString* reason)
{
    TransGuard trans(db, true);
    // Runs for resId 0 too; only the reservation check below is skipped for a stay without a
    // reservation.
    RefuseInvoiceLinesExported(db, stay.resId);
    // The reservation the window showed still takes stays: not one deleted or cancelled meanwhile.
    if (stay.resId != 0) {
        const QString refused = ReservationTakesStays(db, stay.resId);
        if (!refused.isEmpty()) {
            if (reason)
                *reason = refused;
            return 0;
        }
    }
    QString name;
    QString why;
    // rentId 0 because the new stay has no row yet; inside this transaction NoDoubleRent also
    // takes the bookings lock, so the check holds until the commit.
    if (!NoDoubleRent(db, 0, stay.itemId, stay.linkItemId, name, stay.animalTypeId, stay.animalCount, stay.dateFrom, stay.dateTo, &why,
                      stay.checkClosed)) {
        if (reason)
            *reason = why;
        // Returns before Commit, so nothing of the stay is committed.
        return 0;
    }
    double subTotal = 0;
    for (const clsDayPrice& d : stay.dayPrices)
        subTotal += d.Price;
    // Price is the mean day price: three days at 20 give SubTotal 60, TimeTotal 3 and Price 20;
    // TimeTotal 0 stores Price 0 rather than dividing.
    const int timeTotal = HalfDay::CalendarDays(stay.dateFrom, stay.dateTo);
    Params values{{QStringLiteral("ResID"), stay.resId},
                  {QStringLiteral("ItemID"), stay.itemId},
                  {QStringLiteral("LinkItemID"), stay.linkItemId},
                  {QStringLiteral("AnimalTypeID"), stay.animalTypeId > 0 ? QVariant(stay.animalTypeId) : QVariant()},
                  {QStringLiteral("AnimalCount"), stay.animalCount},
                  {QStringLiteral("DateFrom"), stay.dateFrom},
                  {QStringLiteral("DateTo"), stay.dateTo},
                  {QStringLiteral("TimeTotal"), timeTotal},
                  {QStringLiteral("SubTotal"), subTotal},
                  {QStringLiteral("Price"), timeTotal > 0 ? subTotal / timeTotal : 0.0},
                  {QStringLiteral("BTW"), stay.btw},
                  {QStringLiteral("Props"), stay.props}};
    if (!stay.desc.isEmpty())
        values.append({QStringLiteral("Desc"), stay.desc});
    if (!stay.nameOccupant.isEmpty())
        values.append({QStringLiteral("NameOccupant"), stay.nameOccupant});
    const qint64 rentId = db.Insert(QStringLiteral("tblRents"), values);
    // One tblDayPrice row per day price, dated at midnight, keeping its Web value.
    for (const clsDayPrice& d : stay.dayPrices)
        db.Insert(QStringLiteral("tblDayPrice"), {{QStringLiteral("RentID"), rentId},
                                                  {QStringLiteral("Day"), QDateTime(d.Datum.date(), QTime(0, 0))},
                                                  {QStringLiteral("Price"), d.Price},
                                                  {QStringLiteral("Web"), d.Web}});
    // Both the cage and any linked cage have the stay's dates marked for the web check.
    modHotel::MarkStayWebCheckDates(db, stay.itemId, stay.dateFrom, stay.dateTo);
    if (stay.linkItemId != 0)
        modHotel::MarkStayWebCheckDates(db, stay.linkItemId, stay.dateFrom, stay.dateTo);
    trans.Commit();
    // A cleared reason tells the caller the stay was booked.
    if (reason)
        reason->clear();
    return rentId;
}

// The same booking on the main database.
qint64 BookStay(const NewStay& stay, QString* reason) { return BookStay(Database::Main(), stay, reason); }
}
