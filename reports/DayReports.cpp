/*
 * Builds the day-report queries and tells the grid how to show them. Query picks a builder per
 * report number, and each builder answers a ReportQuery whose column list, SQL text and bound
 * parameters belong together; stored date texts are compared as text against bound date texts.
 * FormatColumn, SortExpression, DblClickTarget and RowKeyField take the same report number, and a
 * column name or extra-list code where needed. They answer the look, the sort expression, the row
 * to open and the key field. EnabledButtons turns the user's rights into the open reports, and
 * Buttons::FirstOpen picks the one shown first.
 */
#include "reports/DayReports.h"

#include "core/app/Rights.h"
#include "core/util/Locale.h"
#include "reports/CleaningLists.h"
#include "reports/NisStats.h"
#include "stays/ReservationCodes.h"
#include "stays/StayRange.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace DayReport {
QString Caption(int report)
{
    // Reports without a case here, such as the extra lists, get an empty caption.
    switch (report) {
    case Reservations: return u"Reservatie Lijst"_s;
    case Rooming: return u"  Rooming   Lijst  "_s;
    case Search: return u"Zoek"_s;
    case Month: return u"1 Maand Statistiek"_s;
    case Cleaning: return u"Kuisploeg Lijst"_s;
    case Problems: return u"Reservatie problemen"_s;
    case Cancellations: return u"Annuleringen"_s;
    case Web: return u"Web reservaties"_s;
    case Meals: return u" Maaltijden Lijst"_s;
    default: return QString();
    }
}

QString TitleDate(const QDate& day)
{
    const QLocale& loc = BeLocale::Locale();
    QString month = loc.monthName(day.month(), QLocale::ShortFormat);
    // A short month name that ends in a period loses it; the day is padded to two digits, so the
    // 5th is written "05".
    if (month.endsWith(u'.'))
        month.chop(1);
    return u"%1 %2 %3 %4"_s.arg(loc.dayName(day.dayOfWeek(), QLocale::LongFormat)).arg(day.day(), 2, 10, QChar(u'0')).arg(month).arg(day.year());
}
}

namespace {

QString halfDayDate(const QString& e) { return DayReports::HalfDayDateSql(e); }

// The cage's name, or the cage's name, the separator and the name of the linked cage. It also
// serves as a sort expression, so it holds no " AS ", which the sort takes for the list's end.
QString cageWithLink(const QString& separator)
{
    return u"CASE WHEN tblCages_1.Name IS NULL THEN tblCages.Name || '' "
           "ELSE tblCages.Name || '%1' || tblCages_1.Name END"_s.arg(separator);
}

// DISTINCT keeps one row per reservation when a join, such as the one on tblPolice, repeats it.
const QString kSearchColumns =
    u"SELECT DISTINCT tblReservations.ID AS ResID, tblReservations.CustID, tblCustomers.Nat, tblCustomers.FirstName, "
    "tblCustomers.LastName, tblCustomers.Place, tblCustomers.Street, tblCustomers.Country, tblCustomers.PCard, tblReservations.ResNum "_s;
// The grid's column names, in the order and under the names that kSearchColumns selects.
const QStringList kSearchNames{u"ResID"_s,    u"CustID"_s,  u"Nat"_s,     u"FirstName"_s, u"LastName"_s,
                               u"Place"_s,    u"Street"_s,  u"Country"_s, u"PCard"_s,     u"ResNum"_s};
const QString kSearchOrder = u"ORDER BY tblCustomers.LastName, tblCustomers.FirstName"_s;

QDate firstOfMonth(const QDate& day) { return QDate(day.year(), day.month(), 1); }
}  // namespace

namespace modCamp {

// The stays that touch day: arriving by noon of day, leaving at midnight of day or later, and
// arriving no earlier than StayRange::EarliestStart. They come in board order, then by arrival.
ReportQuery GetReservationsSQL(Database& db, const QDate& day, bool leaveOutCheckedOut)
{
    ReportQuery q;
    q.columns = {u"ResID"_s, u"CustID"_s, u"Info"_s, u"Name"_s, u"LastName"_s, u"AnimalCount"_s, u"Nat"_s, u"DateFrom"_s, u"DateTo"_s, u"ResRemark"_s};
    // The CASE tests run in order and the first match wins. A stay that starts and ends on the
    // same date is "DAG". Otherwise an arrival exactly at midnight of day is "IN (AM)" and any
    // other arrival on day "IN (PM)", then departures likewise. A stay from the previous date to
    // day at a later hour gives "UIT (PM)". The P subquery binds the three texts once, as TEXT,
    // for every row.
    q.sql = u"SELECT tblReservations.ID AS ResID, tblReservations.CustID, "
            "CASE WHEN SUBSTR(tblRents.DateFrom, 1, 10) = SUBSTR(tblRents.DateTo, 1, 10) THEN 'DAG' "
            "WHEN tblRents.DateFrom = P.pDay THEN 'IN (AM)' "
            "WHEN SUBSTR(tblRents.DateFrom, 1, 10) = SUBSTR(P.pDay, 1, 10) THEN 'IN (PM)' "
            "WHEN tblRents.DateTo = P.pDay THEN 'UIT (AM)' "
            "WHEN SUBSTR(tblRents.DateTo, 1, 10) = SUBSTR(P.pDay, 1, 10) THEN 'UIT (PM)' ELSE '' END AS Info, "
            "%1 AS Name, tblCustomers.LastName, tblRents.AnimalCount, tblCustomers.Nat, %2 AS DateFrom, %3 AS DateTo, "
            "tblReservations.ResRemark "
            "FROM (SELECT CAST(:pDay AS TEXT) AS pDay, CAST(:pNoon AS TEXT) AS pNoon, CAST(:pEarliest AS TEXT) AS pEarliest) P "
            "CROSS JOIN tblRents INNER JOIN tblReservations ON tblReservations.ID = tblRents.ResID "
            "LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID "
            "LEFT JOIN tblCages ON tblRents.ItemID = tblCages.ID "
            "LEFT JOIN tblCagesSequence ON tblCages.ID = tblCagesSequence.ItemsID "
            "LEFT JOIN tblCages tblCages_1 ON tblRents.LinkItemID = tblCages_1.ID "
            "WHERE tblRents.DateFrom <= P.pNoon AND tblRents.DateTo >= P.pDay AND tblRents.DateFrom >= P.pEarliest %4"
            "ORDER BY tblCagesSequence.Sequence, tblRents.DateFrom"_s.arg(cageWithLink(u" - "_s), halfDayDate(u"tblRents.DateFrom"_s),
                                                                         halfDayDate(u"tblRents.DateTo"_s),
                                                                         leaveOutCheckedOut ? u"AND (tblReservations.ResState <> :pOut OR tblReservations.ResState IS NULL) "_s : QString());
    const QDateTime morning(day, QTime(0, 0));
    q.params = {{u":pDay"_s, DbDateText(morning)},
                {u":pNoon"_s, DbDateText(QDateTime(day, QTime(12, 0)))},
                {u":pEarliest"_s, DbDateText(StayRange::EarliestStart(db, morning))}};
    // The state test and its :pOut parameter are added together, and only when leaveOutCheckedOut
    // is set; a reservation without a state stays in.
    if (leaveOutCheckedOut)
        q.params.append({u":pOut"_s, QString(ResState::CheckedOut)});
    return q;
}

ReportQuery GetSearchSQL(const Database& db, const QString& searchText)
{
    ReportQuery q;
    q.columns = kSearchNames;
    const QString value = searchText;
    static const QRegularExpression factuur(u"^factuur"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression guestRecord(u"^[Pp]([0-9]+)$"_s);
    // The test ignores letter case. "factuur" is seven letters, so mid(7) is the text after it;
    // only ASCII digits are kept, so "Factuur 12a3" searches invoice 123.
    if (factuur.match(value).hasMatch()) {
        QString digits;
        for (const QChar c : value.mid(7).trimmed())
            if (c.isDigit() && c.unicode() < 128)
                digits += c;
        const QString from = u"FROM tblReservations LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID "_s;
        if (digits.isEmpty()) {
            // Every invoiced reservation: a number that is neither empty nor 0.
            q.sql = kSearchColumns + from + u"WHERE tblReservations.FactNo IS NOT NULL AND tblReservations.FactNo <> 0"_s;
            return q;
        }
        bool ok = false;
        const qint64 number = digits.toLongLong(&ok);
        q.sql = kSearchColumns + from + u"WHERE tblReservations.FactNo = :pFactNo"_s;
        // Digits too many for a 64-bit number bind -1 instead.
        q.params = {{u":pFactNo"_s, ok ? number : qint64(-1)}};
        return q;
    }
    // "P" or "p" followed by digits finds the reservation through its guest record's sequence
    // number, so "p42" looks up number 42. Digits that overflow fall through to the general
    // search.
    if (const QRegularExpressionMatch m = guestRecord.match(value); m.hasMatch()) {
        bool ok = false;
        const qint64 n = m.captured(1).toLongLong(&ok);
        if (ok) {
            q.sql = kSearchColumns
                    + u"FROM tblReservations LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID "
                      "INNER JOIN tblPolice ON tblReservations.ID = tblPolice.ResID "
                      "WHERE tblPolice.SequenceNumber = :pSeq "_s
                    + kSearchOrder;
            q.params = {{u":pSeq"_s, n}};
            return q;
        }
    }
    // The general search. Each value is bound under a name of its own.
    QStringList tests;
    int n = 0;
    // Each call adds a parameter named :pV1, :pV2 and so on, and answers that name for the test.
    const auto bind = [&](const QVariant& v) {
        const QString name = u":pV%1"_s.arg(++n);
        q.params.append({name, v});
        return name;
    };
    // Most fields match anywhere in their text. CancelNum and ResNum must equal the whole text in
    // any letter case, and PaymentProofNumber takes the pattern without the surrounding percent
    // signs.
    const QString contains = u"%"_s + LikePattern(value) + u"%"_s;
    tests << db.CiEquals(u"tblReservations.CancelNum"_s, bind(value));
    tests << db.CiLike(u"tblReservations.PaymentProofNumber"_s, bind(LikePattern(value)));
    tests << db.CiEquals(u"tblReservations.ResNum"_s, bind(value));
    // A customer's and a veterinarian's fields are searched once each, not again for each of
    // their reservations.
    QStringList customerTests;
    for (const char* field : {"SC.Nat", "SC.FirstName", "SC.LastName", "SC.Place", "SC.Street", "SC.Country", "SC.PCard"})
        customerTests << db.CiLike(QString::fromLatin1(field), bind(contains));
    tests << u"tblReservations.CustID IN (SELECT SC.ID FROM tblCustomers SC WHERE %1)"_s.arg(customerTests.join(u" OR "_s));
    // "F" and the invoice number in eight digits.
    static const QRegularExpression invoice(u"^[Ff]([0-9]{8})$"_s);
    // Only this eight-digit form adds an invoice test, so "F00001234" tests FactNo = 1234; texts
    // starting with "factuur" never get here.
    if (const QRegularExpressionMatch m = invoice.match(value); m.hasMatch())
        tests << u"tblReservations.FactNo = %1"_s.arg(bind(m.captured(1).toLongLong()));
    tests << u"tblReservations.FirmaID IN (SELECT SV.FirmaID FROM tblVeterinarian SV WHERE %1)"_s.arg(
        db.CiLike(u"SV.FirmaNaam"_s, bind(contains)));
    tests << db.CiLike(u"tblReservations.NmPlate"_s, bind(contains));
    // The tests are joined with OR, so a reservation matching any one of them is listed.
    q.sql = kSearchColumns + u"FROM tblReservations LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID WHERE "_s
            + tests.join(u" OR "_s) + u" "_s + kSearchOrder;
    return q;
}

ReportQuery GetResProblemsSQL()
{
    // Reservations not cancelled (CancelNum empty or NULL) that have no stay at all, ordered by
    // state and then by dates.
    ReportQuery q;
    q.columns = {u"ResID"_s,    u"CustID"_s,   u"ResNum"_s,  u"ResRemark"_s, u"RoomType"_s, u"ResState"_s,
                 u"LastName"_s, u"Country"_s,  u"DateFrom"_s, u"DateTo"_s,   u"EMail"_s,    u"Telephone"_s};
    q.sql = u"SELECT tblReservations.ID AS ResID, tblReservations.CustID, tblReservations.ResNum, tblReservations.ResRemark, "
            "tblReservations.RoomType, tblReservations.ResState, tblCustomers.LastName, tblCustomers.Country, "
            "tblReservations.DateFrom, tblReservations.DateTo, tblCustomers.EMail, tblCustomers.Telephone "
            "FROM tblReservations LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID "
            "WHERE (tblReservations.CancelNum = '' OR tblReservations.CancelNum IS NULL) "
            "AND NOT EXISTS (SELECT 1 FROM tblRents WHERE tblRents.ResID = tblReservations.ID) "
            "ORDER BY tblReservations.ResState, tblReservations.DateFrom, tblReservations.DateTo"_s;
    return q;
}

ReportQuery GetAnnulatiesSQL(const QDate& day)
{
    // Cancelled reservations that start in the month of day.
    ReportQuery q;
    q.columns = {u"ResID"_s,    u"CustID"_s,   u"ResNum"_s,  u"CancelNum"_s, u"ResRemark"_s, u"RoomType"_s, u"ResState"_s,
                 u"LastName"_s, u"Country"_s,  u"DateFrom"_s, u"DateTo"_s,   u"EMail"_s,     u"Telephone"_s};
    q.sql = u"SELECT tblReservations.ID AS ResID, tblReservations.CustID, tblReservations.ResNum, tblReservations.CancelNum, "
            "tblReservations.ResRemark, tblReservations.RoomType, tblReservations.ResState, tblCustomers.LastName, "
            "tblCustomers.Country, tblReservations.DateFrom, tblReservations.DateTo, tblCustomers.EMail, tblCustomers.Telephone "
            "FROM tblReservations LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID "
            "LEFT JOIN tblRents ON tblReservations.ID = tblRents.ResID "
            "WHERE tblReservations.CancelNum <> '' AND tblReservations.DateFrom >= :pFirst AND tblReservations.DateFrom < :pNext "
            "ORDER BY tblReservations.DateFrom, tblReservations.DateTo"_s;
    const QDate first = firstOfMonth(day);
    // The month runs from its first day up to, but not including, the first of the next month;
    // addMonths carries December over to January of the next year.
    q.params = {{u":pFirst"_s, DbDateText(first)}, {u":pNext"_s, DbDateText(first.addMonths(1))}};
    return q;
}

ReportQuery GetWebReservationsSQL(const QDate& day)
{
    ReportQuery q;
    q.columns = {u"ResID"_s,    u"ResNum"_s, u"LastName"_s,         u"FirstName"_s, u"Nat"_s,
                 u"DateFrom"_s, u"DateTo"_s, u"RegistrationType"_s, u"ResRemark"_s};
    // Reservations starting in the month of day with at least one stay that carries a booking ID.
    // EXISTS keeps one row per reservation however many such stays it has.
    q.sql = u"SELECT tblReservations.ID AS ResID, tblReservations.ResNum, tblCustomers.LastName, tblCustomers.FirstName, "
            "tblCustomers.Nat, tblReservations.DateFrom, tblReservations.DateTo, tblReservations.RegistrationType, "
            "tblReservations.ResRemark "
            "FROM tblReservations LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID "
            "WHERE tblReservations.DateFrom >= :pFirst AND tblReservations.DateFrom < :pNext "
            "AND EXISTS (SELECT 1 FROM tblRents WHERE tblRents.ResID = tblReservations.ID "
            "AND tblRents.BookingID IS NOT NULL AND tblRents.BookingID <> '') "
            "ORDER BY tblReservations.DateFrom"_s;
    const QDate first = firstOfMonth(day);
    q.params = {{u":pFirst"_s, DbDateText(first)}, {u":pNext"_s, DbDateText(first.addMonths(1))}};
    return q;
}
}  // namespace modCamp

namespace modHotel {
ReportQuery GetRoomingListSQL(Database& db, const QDate& day)
{
    // Stays that arrived no later than midnight at the start of day and leave after it, in active
    // cages with a board place, ordered by board place.
    ReportQuery q;
    q.columns = {u"ResID"_s, u"ItemID"_s, u"Code"_s,  u"Name"_s,    u"LastName"_s, u"FirstName"_s,
                 u"AnimalCount"_s, u"TimeTotal"_s, u"DateFrom"_s, u"DateTo"_s, u"Pension"_s, u"Price"_s,
                 u"Lang"_s, u"Country"_s, u"RegistrationType"_s, u"Desc"_s, u"CustRemark"_s};
    // The stay's own Props decide when they are odd, else the reservation's; P is that value
    // modulo 8. A P of 6 or 7 gives "V", 2 to 5 gives "H", and lower gives "-". So a stay with
    // Props 7 gives "V", and a stay with Props 4 on a reservation with Props 10 gives 10 % 8 = 2,
    // so "H".
    q.sql = u"SELECT T1.ResID, T1.ItemID, T1.Code, T1.Name, T1.LastName, T1.FirstName, T1.AnimalCount, T1.TimeTotal, "
            "T1.DateFrom, T1.DateTo, CASE WHEN T1.P >= 6 THEN 'V' WHEN T1.P >= 2 THEN 'H' ELSE '-' END AS Pension, T1.Price, "
            "T1.Lang, T1.Country, T1.RegistrationType, T1.[Desc], T1.CustRemark "
            "FROM (SELECT tblRents.ResID, tblRents.ItemID, tblCages.Code, tblCages.Name, tblRents.AnimalCount, tblRents.TimeTotal, "
            "%1 AS DateFrom, %2 AS DateTo, "
            "CASE WHEN COALESCE(tblRents.Props, 0) % 2 = 1 THEN COALESCE(tblRents.Props, 0) % 8 "
            "ELSE COALESCE(tblReservations.Props, 0) % 8 END AS P, "
            "tblRents.Price, tblCustomers.FirstName, tblCustomers.LastName, tblCustomers.Lang, tblCustomers.Country, "
            "tblReservations.RegistrationType, tblRents.[Desc], tblCustomers.Remarks AS CustRemark, "
            "tblCagesSequence.Sequence AS Seq "
            "FROM (SELECT CAST(:pDay AS TEXT) AS pDay, CAST(:pEarliest AS TEXT) AS pEarliest) P "
            "CROSS JOIN tblCages INNER JOIN tblRents ON tblCages.ID = tblRents.ItemID "
            "LEFT JOIN tblReservations ON tblRents.ResID = tblReservations.ID "
            "LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID "
            "INNER JOIN tblCagesSequence ON tblCages.ID = tblCagesSequence.ItemsID "
            "WHERE tblRents.DateFrom <= P.pDay AND tblRents.DateTo > P.pDay AND tblRents.DateFrom >= P.pEarliest "
            "AND tblCages.ActiveID = 1) T1 ORDER BY T1.Seq"_s.arg(halfDayDate(u"tblRents.DateFrom"_s), halfDayDate(u"tblRents.DateTo"_s));
    const QDateTime midnight(day, QTime(0, 0));
    q.params = {{u":pDay"_s, DbDateText(midnight)}, {u":pEarliest"_s, DbDateText(StayRange::EarliestStart(db, midnight))}};
    return q;
}
}  // namespace modHotel

namespace DayReports {

QString HalfDayDateSql(const QString& e)
{
    // Turns stored text, whose day, month and year sit at characters 9-10, 6-7 and 1-4, into
    // "dd/mm/yyyy". It adds " AM" when the hour at characters 12-13 is "00", else " PM".
    return u"(SUBSTR(%1, 9, 2) || '/' || SUBSTR(%1, 6, 2) || '/' || SUBSTR(%1, 1, 4) || "
           "CASE WHEN SUBSTR(%1, 12, 2) = '00' THEN ' AM' ELSE ' PM' END)"_s.arg(e);
}

ReportQuery Query(Database& db, int report, const QDate& day, const QDate& today, const QString& searchText)
{
    switch (report) {
    // The list of today leaves out checked-out reservations; other days keep them.
    case DayReport::Reservations: return modCamp::GetReservationsSQL(db, day, day == today);
    case DayReport::Rooming: return modHotel::GetRoomingListSQL(db, day);
    case DayReport::Search: return modCamp::GetSearchSQL(db, searchText);
    case DayReport::Cleaning: return CleaningLists::KamerMeiListSQL(day);
    case DayReport::Problems: return modCamp::GetResProblemsSQL();
    case DayReport::Cancellations: return modCamp::GetAnnulatiesSQL(day);
    case DayReport::Web: return modCamp::GetWebReservationsSQL(day);
    case DayReport::Meals: return CleaningLists::MealsSQL(db, day);
    case DayReport::Month: return NisStats::ShowCust1Month(db, day);
    // Reports without a builder here answer an empty ReportQuery.
    default: return ReportQuery();
    }
}

ColumnLook FormatColumn(int report, int extraCode, const QString& field, const QString& mappedCaption, double mappedWidth,
                        const QString& mappedFormat)
{
    ColumnLook look;
    look.format = mappedFormat;
    const auto is = [&field](const char* name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    const bool fixedReport = report != DayReport::ExtraList && report != DayReport::ExtrasOfDay;
    // A negative mapped width takes the default 1544, zero hides the column, and a positive width
    // is kept.
    if (mappedWidth < 0) {
        look.caption = mappedCaption;
        // The cage's name in a fixed report.
        if (fixedReport && (is("Naam") || mappedCaption == QLatin1String("Naam")))
            look.caption = u"Kooi"_s;
        look.width = 1544;
    } else if (mappedWidth == 0) {
        look.caption = mappedCaption;
        look.width = 0;
        look.visible = false;
    } else {
        look.caption = mappedCaption;
        look.width = mappedWidth;
    }
    // The steps below run in order, and a later one overrides an earlier one for the same column.
    if (report == DayReport::Rooming && is("Pension")) {
        look.caption = u"Pen"_s;
        look.width = 400;
        look.align = Align::Center;
    } else if (report == DayReport::Meals && is("Name")) {
        look.width = 2200;
    }
    if (is("Status") || (report == DayReport::Rooming && is("Pension")))
        look.align = Align::Center;
    else if (is("Nachten") || is("Omzet") || is("Reservaties") || is("%"))
        look.align = Align::Right;
    if (report == DayReport::Reservations && is("ResRemark"))
        look.width = 3450;
    // Only extra lists with code 6, 12 or 13 narrow their Aantal column to 1000.
    if (report == DayReport::ExtraList && (extraCode == 6 || extraCode == 12 || extraCode == 13) && is("Aantal"))
        look.width = 1000;
    if (report == DayReport::ExtrasOfDay && is("TimeTotal"))
        look.caption = u"Aantal"_s;
    if (report == DayReport::ExtrasOfDay && is("Desc"))
        look.width = 3450;
    // The list of the day: the arrival or departure mark twice as wide, the cage a little wider.
    if (report == DayReport::Reservations && is("Info") && look.visible)
        look.width *= 2;
    // The day's marks are read whole, in whatever font the grid has: the widest each list writes.
    if (report == DayReport::Reservations && is("Info"))
        look.measure = u"UIT (AM)"_s;
    else if (report == DayReport::Cleaning && is("Info"))
        look.measure = u"DAG"_s;
    // Set last, so the name column of the list of the day is 1850 whatever width was mapped.
    if (report == DayReport::Reservations && is("Name"))
        look.width = 1850;
    return look;
}

std::optional<QString> SortExpression(int report, const QString& field)
{
    // Every expression names what the list's own query holds; a column without one sorts by its
    // place in the list (CDBGrid::OrderByText).
    const auto is = [&field](const char* name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    // These columns, and the cleaning list's mark below, answer nullopt before any report's own
    // rule.
    if (is("Ochtend") || is("Middag") || is("Avond") || is("OwnFood"))
        return std::nullopt;
    if (is("Info") && report == DayReport::Cleaning)
        return std::nullopt;
    // The rooming list's fields are those of its inner list only.
    if (report == DayReport::Rooming)
        return QString();
    // The list of the day: the arrival or departure mark by the stay's arrival.
    if (is("Info") && report == DayReport::Reservations)
        return u"tblRents.DateFrom"_s;
    // The cleaning list sorts both date columns by the stay's arrival. Reports not named here, the
    // meal list among them, answer an empty text.
    if (is("DateFrom") || is("DateTo")) {
        // The cleaning list by the arrival of its stays; the lists of reservations by the
        // reservation's own dates (the list of the day shows its stays' half days as text).
        if (report == DayReport::Cleaning)
            return u"tblRents.DateFrom"_s;
        if (report == DayReport::Reservations || report == DayReport::Problems || report == DayReport::Cancellations
            || report == DayReport::Web || report == DayReport::ExtraList)
            return is("DateFrom") ? u"tblReservations.DateFrom"_s : u"tblReservations.DateTo"_s;
        return QString();
    }
    // "mm/yyyy" in the order of time: the month the list groups by.
    if (is("Maand"))
        return u"T2.M"_s;
    // The meal list sorts its cage by the cage name joined with "-" to a linked cage's name, and
    // its animal type by the expression MealAnimalTypeSql gives.
    if (report == DayReport::Meals) {
        if (is("Name"))
            return cageWithLink(u"-"_s);
        if (is("AnimalType"))
            return CleaningLists::MealAnimalTypeSql();
        if (is("AnimalCount"))
            return u"T2.AnimalCount"_s;
    }
    return QString();
}

OpenTarget DblClickTarget(int report, int extraCode)
{
    OpenTarget t;
    // Every report numbered from Reservations to Web opens the reservation of the row's ResID. The
    // list of the day, the rooming list and the cleaning list open on the picRent page, and the
    // others, except Web, on picCust.
    if (report >= DayReport::Reservations && report <= DayReport::Web) {
        t.idField = u"ResID"_s;
        switch (report) {
        case DayReport::Reservations:
        case DayReport::Rooming:
        case DayReport::Cleaning: t.tabKey = u"picRent"_s; break;
        case DayReport::Web: break;  // keeps the editor's page
        default: t.tabKey = u"picCust"_s; break;
        }
        return t;
    }
    if (report != DayReport::ExtraList)
        return t;
    // Extra-list codes 8 and 9 open a veterinarian search instead of a row.
    if (extraCode == 8 || extraCode == 9) {
        t.searchVeterinarian = true;
        return t;
    }
    // Code 15 opens the row's ID on picHire and code 10 its ResID on picRes; a code such as 11
    // answers an empty target.
    if (extraCode == 0 || extraCode == 10 || extraCode == 14 || extraCode >= 16)
        t.idField = u"ResID"_s;
    else if (extraCode == 7 || extraCode == 15)
        t.idField = u"ID"_s;
    if (extraCode == 0 || extraCode == 7)
        t.tabKey = u"picCust"_s;
    else if (extraCode == 10 || extraCode == 14 || extraCode >= 16)
        t.tabKey = u"picRes"_s;
    else if (extraCode == 15)
        t.tabKey = u"picHire"_s;
    return t;
}

QString RowKeyField(int report, int extraCode)
{
    // The key field follows DblClickTarget's, except that extra-list code 0 has no key here,
    // though it opens by ResID.
    if (report >= DayReport::Reservations && report <= DayReport::Web)
        return u"ResID"_s;
    if (report != DayReport::ExtraList)
        return QString();
    if (extraCode == 7 || extraCode == 15)
        return u"ID"_s;
    if (extraCode == 10 || extraCode == 14 || extraCode >= 16)
        return u"ResID"_s;
    return QString();
}

int Buttons::FirstOpen() const
{
    // The first open report in number order, passing over the search and the monthly statistics;
    // -1 when none is open.
    for (int report = 0; report < 9; ++report)
        if (report != DayReport::Search && report != DayReport::Month && open[report])
            return report;
    return -1;
}

Buttons EnabledButtons(const std::function<bool(const char*)>& hasRight)
{
    using namespace RightCode;
    Buttons b;
    // Each right is asked once.
    const bool reservations = hasRight(RESERVATIONS), statistics = hasRight(STATISTICS), roomgirl = hasRight(ROOMGIRL);
    // The lists of the day name the guests: the menu keeps them for the reservation staff too.
    b.open[DayReport::Reservations] = reservations;
    b.open[DayReport::Rooming] = reservations;
    b.open[DayReport::Search] = reservations || statistics;
    b.open[DayReport::Month] = statistics;
    // The cleaning list needs the room staff right alone; the meal list opens for that right or
    // for reservations.
    b.open[DayReport::Cleaning] = roomgirl;
    b.open[DayReport::Problems] = reservations;
    b.open[DayReport::Cancellations] = reservations;
    // The web list opens with statistics, or with the web right only together with reservations;
    // its button is shown exactly when the list opens.
    b.open[DayReport::Web] = statistics || (hasRight(WEBRESERVATIONS) && reservations);
    b.webVisible = b.open[DayReport::Web];
    b.open[DayReport::Meals] = roomgirl || reservations;
    b.newReservation = reservations;
    b.extras = reservations || statistics;
    return b;
}
}  // namespace DayReports
