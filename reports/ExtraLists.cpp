/*
 * Builds the extra lists of the report window's choice box as ReportQuery values (SQL, bound
 * values and field names in select order), and the catalogues that pair each list's caption with
 * its code. A code taken from ReportsCatalogue goes to ReportsQuery and one from ListsCatalogue
 * goes to ListsQuery, which hands most codes on to ReportsQuery. Booking methods are read from the
 * reservations, leaving out channel bookings, and each gets a code after the fixed lists. Two
 * lists do not come from a single query: MethodsPerMonth builds its cross table in memory, and the
 * extras of a day need FillExtrasOfDay to fill tblExtras before ExtrasOfDayQuery reads it.
 */
#include "reports/ExtraLists.h"

#include "core/db/modTempDB.h"
#include "stays/ReservationCodes.h"

#include <algorithm>
#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace ExtraLists {
namespace {

// Customers with a first name, or with a last name other than the new-guest placeholder.
const QString kNamedCustomer = u"(COALESCE(tblCustomers.FirstName, '') <> '' "
                               "OR (COALESCE(tblCustomers.LastName, '') <> '' AND LOWER(tblCustomers.LastName) <> :pPlaceholder))"_s;

// Binds :pDay to the day and :pNext to the next day, so a condition ">= :pDay AND < :pNext" covers
// every time on the day: for 12 Dec, from 12 Dec up to but not including 13 Dec.
Params dayParams(const QDate& day) { return {{u":pDay"_s, DbDateText(day)}, {u":pNext"_s, DbDateText(day.addDays(1))}}; }

// "mm/yyyy" of a stored date.
QString monthText(const QString& e) { return u"(SUBSTR(%1, 6, 2) || '/' || SUBSTR(%1, 1, 4))"_s.arg(e); }

// One row per customer and arrival date after day, so a customer with two future arrivals shows
// twice; ResID is the lowest reservation of the group, Nachten and Omzet sum its stays and
// Reservaties counts them. Stays in cages whose code begins with G (either case) are left out, and
// a cage without a code counts as not G. The lists' order ends on ResID so that equal names keep a
// fixed order.
ReportQuery customersComing(const QDate& day)
{
    ReportQuery q;
    q.columns = {u"ResID"_s, u"LastName"_s,    u"FirstName"_s, u"Street"_s,      u"Place"_s, u"Country"_s,
                 u"Telephone"_s, u"EMail"_s, u"Nachten"_s,   u"Omzet"_s, u"Reservaties"_s, u"Lang"_s};
    q.sql = u"SELECT T1.ResID, tblCustomers.LastName, tblCustomers.FirstName, tblCustomers.Street, tblCustomers.Place, "
            "tblCustomers.AdresCountry AS Country, tblCustomers.Telephone, tblCustomers.EMail, T1.Nachten, T1.Omzet, T1.Reservaties, "
            "tblCustomers.Lang FROM tblCustomers INNER JOIN (SELECT MIN(tblReservations.ID) AS ResID, tblReservations.CustID AS CustID, "
            "SUM(tblRents.TimeTotal) AS Nachten, SUM(tblRents.SubTotal) AS Omzet, COUNT(tblRents.ID) AS Reservaties "
            "FROM (tblReservations INNER JOIN tblRents ON tblReservations.ID = tblRents.ResID) "
            "INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID "
            "WHERE UPPER(SUBSTR(COALESCE(tblCages.Code, ''), 1, 1)) <> 'G' AND tblReservations.DateFrom > :pDay "
            "GROUP BY tblReservations.CustID, tblReservations.DateFrom) T1 ON tblCustomers.ID = T1.CustID "
            "WHERE "_s
            + kNamedCustomer + u" ORDER BY tblCustomers.LastName, tblCustomers.FirstName, T1.ResID"_s;
    // The placeholder is bound as a value for kNamedCustomer's :pPlaceholder; every query that
    // appends kNamedCustomer must bind it too.
    q.params = {{u":pDay"_s, DbDateText(day)}, {u":pPlaceholder"_s, QString(kPlaceholderCustomer)}};
    return q;
}

ReportQuery agencies()
{
    ReportQuery q;
    q.columns = {u"ID"_s, u"Name"_s, u"Adres"_s, u"City"_s, u"Country"_s, u"Telefoon"_s, u"E-mail"_s, u"Korting"_s};
    q.sql = u"SELECT tblTCompanies.ID, tblTCompanies.Name, tblTCompanies.Adres, tblTCompanies.City, tblTCompanies.Country, "
            "tblTCompanies.Telefoon, tblTCompanies.[E-mail], tblTCompanies.Korting FROM tblTCompanies ORDER BY tblTCompanies.Name, tblTCompanies.ID"_s;
    return q;
}

ReportQuery agencyBookings()
{
    ReportQuery q;
    q.columns = {u"Maand"_s, u"Reisbureau"_s, u"Aantal"_s};
    // A reservation counts under its agency whatever the letter case it was typed in; agencies
    // whose names differ in case alone are one agency, under the first of their names.
    q.sql = u"SELECT %1 AS Maand, T2.Reisbureau, T2.Aantal FROM (SELECT SUBSTR(tblReservations.ResDate, 1, 7) AS M, "
            "T3.Name AS Reisbureau, COUNT(tblReservations.CustID) AS Aantal "
            "FROM tblReservations INNER JOIN (SELECT MIN(tblTCompanies.Name) AS Name, LOWER(tblTCompanies.Name) AS NameKey "
            "FROM tblTCompanies GROUP BY LOWER(tblTCompanies.Name)) T3 ON LOWER(tblReservations.TCompany) = T3.NameKey "
            "WHERE tblReservations.ResDate IS NOT NULL GROUP BY SUBSTR(tblReservations.ResDate, 1, 7), T3.Name) T2 "
            "ORDER BY T2.M DESC, T2.Reisbureau"_s.arg(monthText(u"T2.M"_s));
    return q;
}

ReportQuery paymentsOfDay(const QDate& day)
{
    // A bill's payments count only while the bill exists.
    ReportQuery q;
    q.columns = {u"BetalingsType"_s, u"Totaal"_s};
    // Each table is grouped by type first and the outer query sums the two parts again, so a type
    // paid both on invoices and directly shows once. UNION ALL keeps both parts when they hold the
    // same type and sum, which UNION would merge into one row; zero amounts are skipped.
    q.sql = u"SELECT T1.Type AS BetalingsType, SUM(T1.S) AS Totaal FROM ("
            "SELECT tblInvoicePayments.Type AS Type, SUM(tblInvoicePayments.Payment) AS S "
            "FROM tblInvoicePayments INNER JOIN tblInvoices ON tblInvoicePayments.InvoiceID = tblInvoices.InvoiceID "
            "WHERE tblInvoicePayments.Payment <> 0 AND tblInvoicePayments.[Date] >= :pDay AND tblInvoicePayments.[Date] < :pNext "
            "GROUP BY tblInvoicePayments.Type "
            "UNION ALL "
            "SELECT tblPayments.Type, SUM(tblPayments.Total) FROM tblPayments "
            "WHERE tblPayments.Total <> 0 AND tblPayments.[Date] >= :pDay AND tblPayments.[Date] < :pNext "
            "GROUP BY tblPayments.Type) T1 GROUP BY T1.Type ORDER BY T1.Type"_s;
    q.params = dayParams(day);
    return q;
}

// The reservations whose stay covers the day: arrived on it or before, leaving after it.
ReportQuery customersOfDay(const QDate& day, bool withPlate)
{
    ReportQuery q;
    q.columns = {u"ID"_s, u"LastName"_s, u"FirstName"_s, u"Street"_s, u"Place"_s, u"Country"_s, u"Telephone"_s, u"EMail"_s};
    // The plate is added before ResState so that the field names keep the order of the SELECT,
    // where %1 puts the plate column just before ResState.
    if (withPlate)
        q.columns << u"NmPlate"_s;
    q.columns << u"ResState"_s;
    // A stay covers the day when it began before the next day and ends on the next day or later;
    // for 12 Dec, a reservation from 10 Dec to 13 Dec counts and one ending on 12 Dec does not.
    // DISTINCT keeps a reservation to one row.
    q.sql = u"SELECT DISTINCT tblReservations.ID, tblCustomers.LastName, tblCustomers.FirstName, tblCustomers.Street, tblCustomers.Place, "
            "tblCustomers.AdresCountry AS Country, tblCustomers.Telephone, tblCustomers.EMail, %1tblReservations.ResState "
            "FROM tblCustomers INNER JOIN tblReservations ON tblCustomers.ID = tblReservations.CustID "
            "WHERE %2 AND tblReservations.DateFrom < :pNext AND tblReservations.DateTo >= :pNext "
            "ORDER BY tblCustomers.LastName, tblCustomers.FirstName, tblReservations.ID"_s.arg(withPlate ? u"tblReservations.NmPlate, "_s : QString(),
                                                                                                  kNamedCustomer);
    q.params = dayParams(day);
    q.params.append({u":pPlaceholder"_s, QString(kPlaceholderCustomer)});
    return q;
}

ReportQuery veterinarians()
{
    ReportQuery q;
    q.columns = {u"FirmaNaam"_s, u"FirmaAdres"_s, u"FirmaCity"_s, u"FirmaCountry"_s, u"FirmaTel"_s, u"FirmaEmail"_s, u"FirmaActive"_s};
    // Ordering ends on FirmaID so that firms with the same name keep a fixed order.
    q.sql = u"SELECT tblVeterinarian.FirmaNaam, tblVeterinarian.FirmaAdres, tblVeterinarian.FirmaCity, tblVeterinarian.FirmaCountry, "
            "tblVeterinarian.FirmaTel, tblVeterinarian.FirmaEmail, tblVeterinarian.FirmaActive FROM tblVeterinarian "
            "ORDER BY tblVeterinarian.FirmaNaam, tblVeterinarian.FirmaID"_s;
    return q;
}

ReportQuery vetBookings(bool withTurnover)
{
    ReportQuery q;
    q.columns = {u"Maand"_s, u"FirmaNaam"_s, u"Aantal"_s};
    if (withTurnover) {
        // Each reservation row joined with its stays' total and its extras' total.
        q.columns << u"Omzet"_s;
        // Months come from the arrival date here, not the booking date as for the agencies. T1
        // holds one row per reservation for its stays and one for its extras; the inner join
        // leaves out reservations with neither, and Omzet adds the two totals.
        q.sql = u"SELECT %1 AS Maand, T2.FirmaNaam, T2.Aantal, T2.Omzet FROM (SELECT SUBSTR(tblReservations.DateFrom, 1, 7) AS M, "
                "tblVeterinarian.FirmaNaam AS FirmaNaam, COUNT(tblReservations.ID) AS Aantal, SUM(T1.S) AS Omzet "
                "FROM (tblReservations INNER JOIN tblVeterinarian ON tblReservations.FirmaID = tblVeterinarian.FirmaID) "
                "INNER JOIN (SELECT tblRents.ResID AS ResID, SUM(tblRents.SubTotal) AS S FROM tblRents GROUP BY tblRents.ResID "
                "UNION ALL SELECT tblHires.ResID, SUM(tblHires.SubTotal) FROM tblHires GROUP BY tblHires.ResID) T1 "
                "ON tblReservations.ID = T1.ResID "
                "GROUP BY SUBSTR(tblReservations.DateFrom, 1, 7), tblVeterinarian.FirmaNaam) T2 ORDER BY T2.M DESC, T2.FirmaNaam"_s.arg(
                    monthText(u"T2.M"_s));
        return q;
    }
    // Without turnover every reservation linked to a veterinarian counts, whether or not it has
    // stays or extras.
    q.sql = u"SELECT %1 AS Maand, T2.FirmaNaam, T2.Aantal FROM (SELECT SUBSTR(tblReservations.DateFrom, 1, 7) AS M, "
            "tblVeterinarian.FirmaNaam AS FirmaNaam, COUNT(tblReservations.ID) AS Aantal "
            "FROM tblReservations INNER JOIN tblVeterinarian ON tblReservations.FirmaID = tblVeterinarian.FirmaID "
            "GROUP BY SUBSTR(tblReservations.DateFrom, 1, 7), tblVeterinarian.FirmaNaam) T2 ORDER BY T2.M DESC, T2.FirmaNaam"_s.arg(
                monthText(u"T2.M"_s));
    return q;
}

// The field names of the shared reservation SELECT below, in its select order; a list that adds a
// field must append it to both.
const QStringList kReservationColumns{u"ResID"_s,     u"CustID"_s, u"ResNum"_s, u"LastName"_s,  u"Country"_s, u"OptionDate"_s,
                                      u"DateFrom"_s,  u"DateTo"_s, u"EMail"_s,  u"Telephone"_s, u"Desc"_s};
// Desc is written in brackets because it is an SQL keyword, both as alias here and where tblExtras
// and tblCages use it.
const QString kReservationSelect =
    u"SELECT tblReservations.ID AS ResID, tblReservations.CustID, tblReservations.ResNum, tblCustomers.LastName, tblCustomers.Country, "
    "tblReservations.OptionDate, tblReservations.DateFrom, tblReservations.DateTo, tblCustomers.EMail, tblCustomers.Telephone, "
    "tblReservations.ResRemark AS [Desc]"_s;
// A left join, so a reservation without a customer is still listed, with empty customer fields.
const QString kReservationFrom = u" FROM tblReservations LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID "_s;

ReportQuery expiredOptions(const QDate& today)
{
    ReportQuery q;
    q.columns = kReservationColumns;
    // Options whose date is today or earlier, still in the option state, for guests who have not
    // yet arrived (arrival after today).
    q.sql = kReservationSelect + kReservationFrom
            + u"WHERE tblReservations.OptionDate <= :pToday AND tblReservations.ResState = :pOption AND tblReservations.DateFrom > :pToday "
              "ORDER BY tblReservations.ResState, tblReservations.OptionDate, tblReservations.DateFrom, tblReservations.DateTo, "
              "tblReservations.ID"_s;
    q.params = {{u":pToday"_s, DbDateText(today)}, {u":pOption"_s, QString(ResState::Option)}};
    return q;
}

ReportQuery bookedFrom(const QDate& day)
{
    ReportQuery q;
    q.columns = kReservationColumns;
    // Every reservation booked on the day or later, oldest booking first.
    q.sql = kReservationSelect + kReservationFrom
            + u"WHERE tblReservations.ResDate >= :pDay "
              "ORDER BY tblReservations.ResDate, tblReservations.DateFrom, tblReservations.DateTo, tblReservations.ID"_s;
    q.params = {{u":pDay"_s, DbDateText(day)}};
    return q;
}

// The method's reservations as the catalogue groups the methods: without regard to letter case.
ReportQuery methodReservations(const QDate& day, const QString& method)
{
    ReportQuery q;
    q.columns = kReservationColumns;
    q.columns << u"RegistrationType"_s;
    // RegistrationType is appended to the SELECT and to the columns, keeping both in the same
    // order; only arrivals from day onward count.
    q.sql = kReservationSelect + u", tblReservations.RegistrationType"_s + kReservationFrom
            + u"WHERE tblReservations.DateFrom >= :pDay AND LOWER(tblReservations.RegistrationType) = LOWER(:pMethod) "
              "ORDER BY tblReservations.ResDate, tblReservations.DateFrom, tblReservations.DateTo, tblReservations.ID"_s;
    q.params = {{u":pDay"_s, DbDateText(day)}, {u":pMethod"_s, method}};
    return q;
}
}  // namespace

bool IsChannelBooking(const QString& method)
{
    // True for a method such as "WEB Partner 123": "WEB " in any case, at least one character
    // after it, and a digit at the end. "WEB Partner" fails on the last character, and "WEB "
    // alone fails on the size test.
    return method.startsWith(u"WEB "_s, Qt::CaseInsensitive) && method.size() > 4 && method.back().isDigit();
}

QStringList BookingMethods(Database& db)
{
    // Empty and null methods are left out by the query itself, so every name below holds text.
    Recordset rs = db.Open(u"SELECT DISTINCT RegistrationType FROM tblReservations WHERE RegistrationType IS NOT NULL AND RegistrationType <> ''"_s);
    QStringList out;
    QSet<QString> seen;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const QString m = rs.Value(0).toString();
        // Channel bookings are skipped because each booking number would otherwise become its own
        // method; spellings differing only in case are kept once, under the first that the query
        // returns.
        if (IsChannelBooking(m) || seen.contains(m.toLower()))
            continue;
        seen.insert(m.toLower());
        out << m;
    }
    // Sorting ignores case, so "email" and "Fax" sort as e before f.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return out;
}

QList<Entry> ReportsCatalogue(const QStringList& methods)
{
    QList<Entry> out{{u"Extras op dag"_s, ExtrasOfDay},
                     {u"Betalingen op dag"_s, PaymentsOfDay},
                     {u"Verlopen Opties"_s, ExpiredOptions},
                     {u"Res. vlgs. Boekingsdatum"_s, BookedFrom},
                     {u"Klanten (toek. res.)"_s, Customers},
                     {u"Alle Klanten op dag"_s, CustomersOfDay},
                     {u"Boekingen per Reservatiemethode"_s, MethodCrossTab},
                     {u"Alle Dierenartsen"_s, Veterinarians},
                     {u"Reservaties "_s + u"Partner"_s, Partner},
                     {u"Alle Kooien"_s, Cages}};
    // Each method's code is FirstMethod plus its place in methods, so the caller must look up the
    // method text in the same list when it runs the code.
    for (int i = 0; i < methods.size(); ++i)
        out.append({methods[i], FirstMethod + i});
    return out;
}

QList<Entry> ListsCatalogue()
{
    return {{u"NIS Statistiek"_s, Nis},
            {u"Betalingen op dag"_s, PaymentsOfDay},
            {u"Verlopen Opties"_s, ExpiredOptions},
            {u"Alle Klanten"_s, Customers},
            {u"Res. vlgs. Boekingsdatum"_s, BookedFrom},
            {u"Alle Klanten op dag"_s, CustomersOfDay},
            {u"Alle Agentschappen"_s, Agencies},
            {u"Boekingen per Reisbureau"_s, AgencyBookings},
            {u"Alle Firma's"_s, Veterinarians},
            {u"Boekingen per Firma"_s, VetBookings},
            {u"Reservaties "_s + u"Partner"_s, Partner},
            {u"Alle Kooien"_s, Cages}};
}

ReportQuery ReportsQuery(int code, const QDate& day, const QDate& today, const QString& method)
{
    // Codes without a case of their own fall to the method test below.
    switch (code) {
    case Customers: return customersComing(day);
    case Agencies: return agencies();
    case AgencyBookings: return agencyBookings();
    case Cages: {
        ReportQuery q;
        q.columns = {u"ID"_s, u"Code"_s, u"Name"_s, u"Type"_s};
        q.sql = u"SELECT tblCages.ID, tblCages.Code, tblCages.Name, tblCageTypes.Type FROM tblCages "
                "LEFT JOIN tblCageTypes ON tblCages.CageTypeID = tblCageTypes.CageTypeID WHERE tblCages.ActiveID > 0 "
                "ORDER BY tblCages.Code, tblCages.ID"_s;
        return q;
    }
    case PaymentsOfDay: return paymentsOfDay(day);
    case CustomersOfDay: return customersOfDay(day, true);
    case Veterinarians: return veterinarians();
    case VetBookings: return vetBookings(true);
    case ExpiredOptions: return expiredOptions(today);
    case BookedFrom: return bookedFrom(day);
    default: break;
    }
    // A code above MethodCrossTab runs the method list only when a method text is given;
    // otherwise, and for every other code, the result is an empty ReportQuery whose sql is empty.
    if (code > MethodCrossTab && !method.isEmpty())
        return methodReservations(day, method);
    return ReportQuery();
}

ReportQuery ListsQuery(int code, const QDate& start, const QDate& today)
{
    switch (code) {
    case Customers: {
        // Per customer with reservations arriving from the start date up to the first of the
        // month after this one: nights, turnover of the stays and their number.
        ReportQuery q;
        q.columns = {u"LastName"_s, u"FirstName"_s, u"Street"_s,  u"Place"_s,       u"Country"_s, u"Telephone"_s,
                     u"EMail"_s,    u"Nachten"_s,   u"Omzet"_s,   u"Reservaties"_s, u"Lang"_s};
        q.sql = u"SELECT tblCustomers.LastName, tblCustomers.FirstName, tblCustomers.Street, tblCustomers.Place, "
                "tblCustomers.AdresCountry AS Country, tblCustomers.Telephone, tblCustomers.EMail, T1.Nachten, T1.Omzet, T1.Reservaties, "
                "tblCustomers.Lang FROM tblCustomers INNER JOIN (SELECT tblReservations.CustID AS CustID, SUM(tblRents.TimeTotal) AS Nachten, "
                "ROUND(CAST(SUM(tblRents.SubTotal) AS NUMERIC), 2) AS Omzet, COUNT(tblRents.ID) AS Reservaties "
                "FROM tblReservations INNER JOIN tblRents ON tblReservations.ID = tblRents.ResID "
                "WHERE tblReservations.DateFrom >= :pStart AND tblReservations.DateFrom <= :pEnd "
                "GROUP BY tblReservations.CustID) T1 ON tblCustomers.ID = T1.CustID WHERE "_s
                + kNamedCustomer + u" ORDER BY tblCustomers.LastName, tblCustomers.FirstName"_s;
        // The end is the first of the month after today's: with today 12 Dec 2026 it is 1 Jan
        // 2027, whatever the start date.
        const QDate next = QDate(today.year(), today.month(), 1).addMonths(1);
        q.params = {{u":pStart"_s, DbDateText(start)}, {u":pEnd"_s, DbDateText(next)}, {u":pPlaceholder"_s, QString(kPlaceholderCustomer)}};
        return q;
    }
    case Cages: {
        ReportQuery q;
        q.columns = {u"ID"_s, u"Code"_s, u"Name"_s, u"Desc"_s};
        // Only cages with ActiveID 1 appear here, while the reports' cage list takes every
        // ActiveID above 0.
        q.sql = u"SELECT tblCages.ID, tblCages.Code, tblCages.Name, tblCages.[Desc] FROM tblCages WHERE tblCages.ActiveID = 1 "
                "ORDER BY tblCages.Code, tblCages.ID"_s;
        return q;
    }
    case CustomersOfDay: return customersOfDay(start, false);
    case VetBookings: return vetBookings(false);
    case Agencies:
    case AgencyBookings:
    case PaymentsOfDay:
    case Veterinarians:
    case ExpiredOptions:
    // These lists are the same as in the reports; an empty method text keeps ReportsQuery from
    // taking the method branch.
    case BookedFrom: return ReportsQuery(code, start, today, QString());
    default: return ReportQuery();
    }
}

Recordset MethodsPerMonth(Database& db)
{
    // The cross table is counted here rather than in SQL, so that channel names can be cut and
    // spellings merged before counting.
    Recordset rs = db.Open(u"SELECT SUBSTR(ResDate, 1, 7), RegistrationType FROM tblReservations WHERE ResDate IS NOT NULL"_s);
    std::map<QString, std::map<QString, qint64>> counts;  // month "yyyy-MM" -> method -> bookings
    std::map<QString, QString> methods;                   // the methods by their text without regard to case
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        QString method = rs.Value(1).toString();
        // The method is cut at the first blank from position 4: "WEB Partner 123" becomes "WEB
        // Partner", while "WEB" or "WEBPartner" has no such blank and stays whole.
        if (method.left(3).compare(u"WEB"_s, Qt::CaseInsensitive) == 0) {
            // A channel: the word WEB and the channel's name, without the booking number.
            const int blank = method.indexOf(u' ', 4);
            if (blank >= 0)
                method = method.left(blank);
        }
        method = method.trimmed();
        // Reservations without a method are counted in a column named "-".
        if (method.isEmpty())
            method = u"-"_s;
        const QString key = method.toLower();
        // emplace keeps the first spelling met for a key, and counts are kept under that spelling,
        // so "Fax" and "fax" add up in one column.
        methods.emplace(key, method);
        ++counts[rs.Value(0).toString()][methods[key]];
    }
    // Columns are "Maand" and then the methods in the order of their lower-case keys.
    QStringList names{u"Maand"_s};
    for (const auto& [key, method] : methods)
        names << method;
    std::vector<QVariantList> rows;
    // Months run newest first; the first cell becomes the first day of the month at midnight, for
    // example "2026-12-01 00:00:00", so it reads as a date-time.
    for (auto m = counts.rbegin(); m != counts.rend(); ++m) {
        QVariantList row{m->first + u"-01 00:00:00"_s};
        for (const auto& [key, method] : methods) {
            const auto it = m->second.find(method);
            // A method without bookings in a month gives an empty cell rather than 0.
            row << (it == m->second.end() ? QVariant() : QVariant(it->second));
        }
        rows.push_back(std::move(row));
    }
    return Recordset(names, std::move(rows));
}

void FillExtrasOfDay(Database& db, const QDate& day)
{
    // Both flags are read as (Props / flag value) modulo 2, with a missing Props taken as 0, so
    // such an extra is neither a reminder nor daily.
    const QString reminder = u"(COALESCE(tblHires.Props, 0) / "_s + QString::number(HireProps::Reminder) + u") % 2 = 1"_s;
    const QString daily = u"(COALESCE(tblHires.Props, 0) / "_s + QString::number(HireProps::Daily) + u") % 2"_s;
    // The work table is the desk's own: filled in a read transaction, it waits for no other desk.
    TransGuard guard(db);
    // Emptying first leaves only the extras of the day asked for in the table.
    modTempDB::EmptyWorkTable(db, u"tblExtras"_s);
    // A single extra on its own day; an extra of every day of a stay on each of its days, once.
    db.Execute(u"INSERT INTO tblExtras (ID, ResNum, Kooi, Art, TimeTotal, Price, [Desc]) "
               "SELECT tblReservations.ID, tblReservations.ResNum, COALESCE(tblCages.Name, ''), COALESCE(tblHires.Name1, ''), "
               "CASE WHEN %1 = 1 THEN 1 ELSE tblHires.TimeTotal END, tblHires.Price, COALESCE(tblHires.[Desc], '') "
               "FROM ((tblHires INNER JOIN tblReservations ON tblHires.ResID = tblReservations.ID) "
               "LEFT JOIN tblRents ON tblHires.ForRentID = tblRents.ID) LEFT JOIN tblCages ON tblRents.ItemID = tblCages.ID "
               "WHERE %2 AND tblHires.DateFrom < :pNext AND ("
               "(%1 = 0 AND tblHires.DateFrom >= :pDay) OR (%1 = 1 AND %3 > :pDay)) "
               "ORDER BY tblReservations.ID, tblHires.ID"_s.arg(daily, reminder, db.AddDays(u"tblHires.DateFrom"_s, u"tblHires.TimeTotal"_s)),
               dayParams(day));
    // Emptying and filling run under one guard and are committed together here.
    guard.Commit();
}

ReportQuery ExtrasOfDayQuery()
{
    // Reads the rows that FillExtrasOfDay left in tblExtras, so that call must come first for the
    // day wanted; the SELECT has no ORDER BY.
    ReportQuery q;
    q.columns = {u"ID"_s, u"ResNum"_s, u"Kooi"_s, u"Art"_s, u"TimeTotal"_s, u"Price"_s, u"Desc"_s};
    q.sql = u"SELECT ID, ResNum, Kooi, Art, TimeTotal, Price, [Desc] FROM tblExtras"_s;
    return q;
}
}  // namespace ExtraLists
