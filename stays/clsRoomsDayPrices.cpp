/*
 * Keeps one clsCollection per cage of a stay being edited, each with a day-price list c that may
 * reach past the current dates. AddRoom loads a cage and prices it over the dates. ChangeDates
 * re-prices every room and adds days that are new, keeping the prices already in c. Update writes
 * grid prices into c, and the getters return only the days within the current dates.
 */
#include "stays/clsRoomsDayPrices.h"

#include "core/db/Database.h"
#include "stays/ReservationCodes.h"
#include "stays/modCampReservations.h"

#include <algorithm>

clsDayPrices clsCollection::ActiveDates() const
{
    clsDayPrices out;
    // c can hold days outside the current dates, because ChangeDates never removes days; both ends
    // of the range are included.
    for (const clsDayPrice& d : c)
        if (d.Datum.date() >= DateFrom.date() && d.Datum.date() <= DateTo.date())
            out.append(d);
    return out;
}

double clsCollection::SubTotal() const
{
    double sum = 0;
    for (const clsDayPrice& d : ActiveDates())
        sum += d.Price;
    return sum;
}

double clsCollection::Price() const
{
    const qsizetype n = ActiveDates().size();
    // The average price of an active day; a room with no active days gives 0 instead of dividing
    // by zero.
    return n > 0 ? SubTotal() / static_cast<double>(n) : 0.0;
}

void clsCollection::SyncWithForm(const StayFormValues& form)
{
    if (form.persons != Persons)
        Persons = form.persons;
    Occupant = form.occupant;
    Remark = form.remark;
    // A negative value from the form is stored as 0.
    Props = std::max<qint64>(form.props, 0);
    AnimalType = form.animalType;
}

double clsRoomsDayPrices::price(clsCollection& room, clsDayPrices& days)
{
    // GetFullPrice fills days and returns the total; dividing it by the calendar days gives the
    // average day price.
    const double total = modCamp::GetFullPrice(room.DateFrom, room.DateTo, room.Key, room.Persons, room.RateType, &days);
    const int n = HalfDay::CalendarDays(room.DateFrom, room.DateTo);
    return n > 0 ? total / n : 0.0;
}

void clsRoomsDayPrices::AddRoom(Database& db, qint64 cage, const QDateTime& dateFrom, const QDateTime& dateTo, qint64 rateType)
{
    // Must come first, so rooms already present move to the new dates; when there are no rooms it
    // returns at once, which is why the dates are also set here.
    ChangeDates(dateFrom, dateTo);
    DateFrom = dateFrom;
    DateTo = dateTo;
    // A cage that is already held is neither reloaded nor re-priced.
    if (Roomdata(cage))
        return;
    Recordset rs = db.Open(QStringLiteral("SELECT tblCages.Name, tblCages.Code, tblCages.Persons, tblCages.MaxPersons, tblBTW.BTWTarief "
                                          "FROM tblCages LEFT JOIN tblBTW ON tblCages.BTWCode = tblBTW.BTWCode WHERE tblCages.ID = :RoomID"),
                           {{QStringLiteral(":RoomID"), cage}});
    clsCollection room;
    room.Key = cage;
    room.RateType = rateType;
    room.DateFrom = dateFrom;
    room.DateTo = dateTo;
    // A cage that cannot be found is still added, with default fields.
    if (!rs.IsEOF()) {
        room.Name = rs.Text(QStringLiteral("Name"));
        room.CodeLetter = rs.Text(QStringLiteral("Code")).left(1);
        // At least one person, so the price calculation never gets 0.
        room.Persons = std::max<qint64>(rs.Long(QStringLiteral("Persons")), 1);
        room.MaxPersons = rs.Long(QStringLiteral("MaxPersons"));
        room.BTW = rs.Dbl(QStringLiteral("BTWTarief"));
    }
    // The price calculation fills c directly, so a new room starts with the calculated days.
    room.Calculated = price(room, room.c);
    m_rooms.append(room);
}

void clsRoomsDayPrices::ChangeDates(const QDateTime& dateFrom, const QDateTime& dateTo)
{
    if (m_rooms.isEmpty() || (dateFrom == DateFrom && dateTo == DateTo))
        return;
    for (clsCollection& room : m_rooms) {
        room.DateFrom = dateFrom;
        room.DateTo = dateTo;
        clsDayPrices fresh;
        room.Calculated = price(room, fresh);
        // Days already in c keep their price, so typed prices survive a change of dates; only days
        // that are new get the calculated price.
        for (const clsDayPrice& d : fresh)
            if (FindDayPrice(room.c, d.Datum.date()) < 0)
                room.c.append(d);
        // Appended days go to the end, so the list is sorted again into date order.
        std::sort(room.c.begin(), room.c.end(), [](const clsDayPrice& a, const clsDayPrice& b) { return a.Datum < b.Datum; });
    }
    DateFrom = dateFrom;
    DateTo = dateTo;
}

void clsRoomsDayPrices::Reset(qint64 cage)
{
    // A cage of 0 re-prices every room, and c is handed to the price calculation again.
    for (clsCollection& room : m_rooms)
        if (cage == 0 || room.Key == cage)
            room.Calculated = price(room, room.c);
}

void clsRoomsDayPrices::Update(qint64 cage, const clsDayPrices& grid, const StayFormValues& form)
{
    clsCollection* room = Roomdata(cage);
    if (!room)
        return;
    // Grid rows whose day is not in c are ignored.
    for (const clsDayPrice& row : grid) {
        const int i = FindDayPrice(room->c, row.Datum.date());
        if (i >= 0)
            room->c[i].Price = row.Price;
    }
    room->SyncWithForm(form);
}

void clsRoomsDayPrices::SyncWithForm(qint64 cage, const StayFormValues& form)
{
    if (clsCollection* room = Roomdata(cage))
        room->SyncWithForm(form);
}

clsCollection* clsRoomsDayPrices::Roomdata(qint64 cage)
{
    for (clsCollection& room : m_rooms)
        if (room.Key == cage)
            return &room;
    return nullptr;
}

const clsCollection* clsRoomsDayPrices::Roomdata(qint64 cage) const
{
    for (const clsCollection& room : m_rooms)
        if (room.Key == cage)
            return &room;
    return nullptr;
}

clsDayPrices clsRoomsDayPrices::c(qint64 cage) const
{
    const clsCollection* room = Roomdata(cage);
    // An unknown cage gives an empty list.
    return room ? room->ActiveDates() : clsDayPrices();
}

double clsRoomsDayPrices::Calculated(qint64 cage) const
{
    const clsCollection* room = Roomdata(cage);
    return room ? room->Calculated : 0.0;
}
