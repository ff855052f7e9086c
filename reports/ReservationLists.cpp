/*
 * Builds the period window's list tables. Each public function runs one SQL query bound to the
 * period's parameters and reads the records into rows of variants. It then pairs those rows with
 * column definitions through PeriodLists::MakeRows, or through PeriodLists::VatCrossTab for the
 * article list. Lists 2 and 3 share one query builder that differs only in its selection and
 * order. The customer list rounds and sorts its rows in C++, and the occupation list counts
 * animals per half day in a map keyed by UTC time. Nothing is kept between calls.
 */
#include "reports/ReservationLists.h"

#include "core/util/modCampFormats.h"
#include "core/util/modMath.h"
#include "stays/ReservationCodes.h"
#include "stays/StayRange.h"

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;
using PeriodLists::Column;
using PeriodLists::IdColumn;
using PeriodLists::MeasuredColumn;
using T = ListColumn::Type;
using DayReports::Align;

namespace ReservationLists {
namespace {

// Copies every record, from the first to the end, into a list of its field values in field order;
// the recordset is left past its last record.
std::vector<QVariantList> readRows(Recordset& rs)
{
    std::vector<QVariantList> rows;
    rows.reserve(size_t(rs.RecordCount()));
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        QVariantList row;
        row.reserve(rs.FieldCount());
        for (int c = 0; c < rs.FieldCount(); ++c)
            row << rs.Value(c);
        rows.push_back(std::move(row));
    }
    return rows;
}

// A date with its time, as wide as "88/88/8888 88:88" in the grid's font and four pixels.
ListColumn dateTimeColumn(const QString& name, const QString& caption)
{
    return MeasuredColumn(name, T::Date, caption, u"88/88/8888 88:88"_s, 60, kFormatDateTime);
}

// Lists 2 and 3: reservations with their customer's name, the selection and the order given.
ListTable reservations(Database& db, const QString& where, const QString& order, const Params& params)
{
    // The LEFT JOIN keeps reservations without a customer. The ID after the chosen order makes
    // rows with equal keys come out in a fixed order.
    Recordset rs = db.Open(u"SELECT tblReservations.ID, tblReservations.ResNum, %1, tblReservations.ResState, tblReservations.ResDate, "
                           "tblReservations.DateFrom, tblReservations.DateTo "
                           "FROM tblReservations LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID "
                           "WHERE %2 ORDER BY %3, tblReservations.ID"_s.arg(PeriodLists::kCustomerNameSql, where, order),
                           params);
    ListTable t;
    // The columns are listed in the same order as the selected fields: ID, ResNum, name, state,
    // ResDate, DateFrom, DateTo.
    t.columns = {IdColumn(),
                 PeriodLists::ResNumColumn(),
                 Column(u"Naam"_s, T::Text, u"Naam"_s, 4000),
                 PeriodLists::StateColumn(),
                 dateTimeColumn(u"ResDate"_s, u"Boekingsdatum"_s),
                 dateTimeColumn(u"DateFrom"_s, u"Van"_s),
                 dateTimeColumn(u"DateTo"_s, u"Tot"_s)};
    t.rows = PeriodLists::MakeRows(t.columns, readRows(rs));
    return t;
}
}  // namespace

ListTable ShowResByBooking(Database& db, const PeriodLists::Period& p)
{
    // A half-open range up to :pNext, so a booking at any time on the period's last day is
    // included.
    return reservations(db, u"tblReservations.ResDate >= :pFrom AND tblReservations.ResDate < :pNext"_s, u"tblReservations.ResDate"_s,
                        PeriodLists::PeriodParams(p));
}

ListTable ShowResByArrival(Database& db, const PeriodLists::Period& p)
{
    // An overlap test: for the period 1 to 31 March, a stay from 28 February to 1 March counts,
    // while one from 1 to 5 April does not.
    return reservations(db, u"tblReservations.DateFrom < :pNext AND tblReservations.DateTo >= :pFrom"_s, u"tblReservations.DateFrom"_s,
                        PeriodLists::PeriodParams(p));
}

ListTable ShowArtikels(Database& db, const PeriodLists::Period& p)
{
    // Two sources joined by UNION ALL, with the ninth field marking the source: 0 for a
    // reservation's extra, 1 for a separate bill's line. A bill line has ResID 0, and its third
    // and fourth fields hold the bill and invoice numbers as text, which are reshaped below.
    const QString sql =
        u"SELECT tblHires.ResID, tblHires.DateFrom, tblReservations.ResNum, COALESCE(tblCages.Code, ''), tblHires.Name1, "
        "tblHires.TimeTotal, tblHires.SubTotal, COALESCE(tblHires.BTW, 0), 0 "
        "FROM ((tblHires LEFT JOIN tblReservations ON tblHires.ResID = tblReservations.ID) "
        "LEFT JOIN tblRents ON tblHires.ForRentID = tblRents.ID) LEFT JOIN tblCages ON tblRents.ItemID = tblCages.ID "
        "WHERE tblHires.DateFrom >= :pFrom AND tblHires.DateFrom < :pNext "
        "UNION ALL "
        "SELECT 0, tblInvoiceList.[Date], CAST(tblInvoices.InvoiceNbr AS TEXT), CAST(tblInvoices.IFactNo AS TEXT), tblInvoiceList.Name1, "
        "tblInvoiceList.Aantal, tblInvoiceList.SubTotal, COALESCE(tblInvoiceList.BTW, 0), 1 "
        "FROM tblInvoices INNER JOIN tblInvoiceList ON tblInvoiceList.InvoiceID = tblInvoices.InvoiceID "
        "WHERE tblInvoiceList.[Date] >= :pFrom AND tblInvoiceList.[Date] < :pNext"_s;
    Recordset rs = db.Open(sql, PeriodLists::PeriodParams(p));
    std::vector<PeriodLists::VatLine> lines;
    lines.reserve(size_t(rs.RecordCount()));
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        PeriodLists::VatLine l;
        QVariant resNum = rs.Value(2), cage = rs.Value(3);
        // Bill 42 becomes "L000042" and invoice 123 becomes "00000123"; an invoice number of 0
        // leaves the cage empty.
        if (rs.Value(8).toInt() == 1) {
            // A bill's line: its bill number as "L" and six digits, its invoice number in eight.
            const qint64 bill = rs.Value(2).toLongLong(), invoice = rs.Value(3).toLongLong();
            resNum = u"L%1"_s.arg(bill, 6, 10, QChar(u'0'));
            cage = invoice == 0 ? QString() : u"%1"_s.arg(invoice, 8, 10, QChar(u'0'));
        }
        // The key holds ID, date, number, cage, article name and quantity. Lines with equal keys
        // are merged, and SubTotal and BTW become the amount and the rate.
        l.key << rs.Value(0) << rs.Value(1) << resNum << cage << rs.Value(4) << rs.Value(5);
        l.amount = modMath::NzDouble(rs.Value(6));
        l.rate = modMath::NzDouble(rs.Value(7));
        lines.push_back(std::move(l));
    }
    const QList<ListColumn> keys{IdColumn(),
                                 PeriodLists::HalfDayColumn(u"DateFrom"_s, u"Van"_s),
                                 PeriodLists::ResNumColumn(),
                                 Column(u"Cage"_s, T::Text, u"Kooi"_s, 1000),
                                 Column(u"Artikel"_s, T::Text, u"Artikel"_s, 2000),
                                 Column(u"Aantal"_s, T::Double, u"Aantal"_s, 650, QString(), Align::Right)};
    // The lines are ordered by the text of their date value.
    return PeriodLists::VatCrossTab(keys, lines, [](const QVariantList& a, const QVariantList& b) {
        return a.value(1).toString() < b.value(1).toString();
    });
}

ListTable ShowNotCheckedOut(Database& db, const PeriodLists::Period& p)
{
    // The excluded states are joined into one quoted list that is placed in the SQL text, not
    // bound. Only reservations in the other states pass.
    const QString closed = QStringList{ResState::Cancelled, ResState::CheckedOut, ResState::Option, ResState::New, ResState::NoShow}.join(u"','"_s);
    Recordset rs = db.Open(u"SELECT tblReservations.ID, tblReservations.ResNum, tblReservations.ResState, tblReservations.DateFrom, "
                           "tblReservations.DateTo, %1, tblReservations.ResRemark "
                           "FROM tblReservations LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID "
                           "WHERE tblReservations.ResState NOT IN ('%2') "
                           "AND tblReservations.DateFrom >= :pFrom AND tblReservations.DateFrom < :pNext "
                           "AND EXISTS (SELECT 1 FROM tblRents WHERE tblRents.ResID = tblReservations.ID) "
                           "ORDER BY tblReservations.ResNum, tblReservations.ID"_s.arg(PeriodLists::kCustomerNameSql, closed),
                           PeriodLists::PeriodParams(p));
    ListTable t;
    t.columns = {IdColumn(),
                 PeriodLists::ResNumColumn(),
                 PeriodLists::StateColumn(),
                 PeriodLists::HalfDayColumn(u"DateFrom"_s, u"Van"_s),
                 PeriodLists::HalfDayColumn(u"DateTo"_s, u"Tot"_s),
                 Column(u"Naam"_s, T::Text, u"Naam"_s, 3000),
                 Column(u"ResRemark"_s, T::Text, u"Opmerkingen"_s, 3500)};
    t.rows = PeriodLists::MakeRows(t.columns, readRows(rs));
    return t;
}

// A customer passes with a first name alone. Without a first name, the customer needs a last name
// that, in lower case, differs from the new-guest placeholder.
ListTable ShowCustomers(Database& db, const PeriodLists::Period& p)
{
    // Garages (a cage code beginning with "G") are no stays of an animal.
    Recordset rs = db.Open(
        u"SELECT tblCustomers.LastName, tblCustomers.FirstName, tblCustomers.Street, tblCustomers.Place, tblCustomers.AdresCountry, "
        "tblCustomers.Telephone, tblCustomers.EMail, T1.Nachten, T1.Omzet, T1.Reservaties, tblCustomers.Lang "
        "FROM tblCustomers INNER JOIN (SELECT tblReservations.CustID AS CustID, SUM(tblRents.TimeTotal) AS Nachten, "
        "SUM(tblRents.SubTotal) AS Omzet, COUNT(tblRents.ID) AS Reservaties "
        "FROM (tblReservations INNER JOIN tblRents ON tblRents.ResID = tblReservations.ID) "
        "LEFT JOIN tblCages ON tblRents.ItemID = tblCages.ID "
        "WHERE tblReservations.DateFrom >= :pFrom AND tblReservations.DateFrom < :pNext "
        "AND UPPER(SUBSTR(COALESCE(tblCages.Code, ''), 1, 1)) <> 'G' "
        "GROUP BY tblReservations.CustID) T1 ON tblCustomers.ID = T1.CustID "
        "WHERE COALESCE(tblCustomers.FirstName, '') <> '' "
        "OR (COALESCE(tblCustomers.LastName, '') <> '' AND LOWER(tblCustomers.LastName) <> :pPlaceholder)"_s,
        PeriodLists::PeriodParams(p) << qMakePair(u":pPlaceholder"_s, QVariant(QString(kPlaceholderCustomer))));
    std::vector<QVariantList> rows = readRows(rs);
    for (QVariantList& r : rows) {
        // Null nights and turnover become numbers, and the turnover is rounded to the cent.
        r[7] = modMath::NzDouble(r[7]);
        r[8] = PeriodLists::Round2(modMath::NzDouble(r[8]));
    }
    // Case-insensitive by last name, then by first name. The sort is stable, so customers with
    // equal names keep the query's order, and that query has no ORDER BY.
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantList& a, const QVariantList& b) {
        if (const int c = a[0].toString().compare(b[0].toString(), Qt::CaseInsensitive); c != 0)
            return c < 0;
        return a[1].toString().compare(b[1].toString(), Qt::CaseInsensitive) < 0;
    });
    // The list shows its fields under their own names.
    ListTable t;
    t.columns = {Column(u"LastName"_s, T::Text, u"LastName"_s, 1800),
                 Column(u"FirstName"_s, T::Text, u"FirstName"_s, 1500),
                 Column(u"Street"_s, T::Text, u"Street"_s, 1544),
                 Column(u"Place"_s, T::Text, u"Place"_s, 1544),
                 Column(u"Country"_s, T::Text, u"Country"_s, 1800),
                 Column(u"Telephone"_s, T::Text, u"Telephone"_s, 1200),
                 Column(u"EMail"_s, T::Text, u"EMail"_s, 1544),
                 Column(u"Nachten"_s, T::Double, u"Nachten"_s, 800, QString(), Align::Right),
                 Column(u"Omzet"_s, T::Double, u"Omzet"_s, 1000, modCamp::kFormatAmount, Align::Right),
                 Column(u"Reservaties"_s, T::Long, u"Reservaties"_s, 1000, QString(), Align::Right),
                 Column(u"Lang"_s, T::Text, u"Lang"_s, 500)};
    t.rows = PeriodLists::MakeRows(t.columns, std::move(rows));
    return t;
}

ListTable ShowOccupation(Database& db, const PeriodLists::Period& p)
{
    // The half days from the first morning up to the last afternoon, both included.
    // Reckoned in UTC, so a half day is twelve hours also on the days the clocks change.
    const auto utc = [](const QDateTime& d) { return QDateTime(d.date(), d.time(), Qt::UTC); };
    // The period runs from the first day's midnight to the last day's noon; both ends are counted
    // by the loop's <= tests.
    const QDateTime first(p.from, QTime(0, 0), Qt::UTC);
    const QDateTime last(p.ToDate(), QTime(12, 0), Qt::UTC);
    // :pEarliest, from StayRange::EarliestStart, bounds how far back a stay may start; :pFirst
    // binds only the period's from-date.
    Recordset rs = db.Open(u"SELECT tblRents.DateFrom, tblRents.DateTo, tblRents.AnimalCount FROM tblRents "
                           "WHERE tblRents.DateFrom <= :pLast AND tblRents.DateTo >= :pFirst AND tblRents.DateFrom >= :pEarliest"_s,
                           {{u":pFirst"_s, DbDateText(p.from)},
                            {u":pLast"_s, DbDateText(QDateTime(p.ToDate(), QTime(12, 0)))},
                            {u":pEarliest"_s, DbDateText(StayRange::EarliestStart(db, QDateTime(p.from, QTime(0, 0))))}});
    struct Point {
        qint64 in = 0, stay = 0, out = 0;
    };
    std::map<QDateTime, Point> points;
    constexpr qint64 kHalfDay = 12 * 3600;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        // Stays with an unreadable date or a departure before arrival are skipped.
        const QDateTime from = utc(DbParseDate(rs.Value(0))), to = utc(DbParseDate(rs.Value(1)));
        if (!from.isValid() || !to.isValid() || to < from)
            continue;
        // The animal count is truncated to a whole number.
        const qint64 animals = modMath::NzDouble(rs.Value(2));
        // The stay's half days are its start and every twelve hours after it up to its end; only
        // those inside the period are counted.
        qint64 n = 0;
        // The number of whole half days needed to reach the period's start, rounded up, so steps
        // stay aligned to the stay's own start. Example: a stay from 31 January 18:00 with the
        // period starting 1 February 00:00 gives 21600 seconds, (21600 + 43199) / 43200 = 1, so
        // the first counted point is 1 February 06:00.
        if (from < first)
            n = (from.secsTo(first) + kHalfDay - 1) / kHalfDay;
        // Stepping stops at the stay's end or the period's last afternoon. A stay from 1 March
        // 12:00 to 3 March 12:00 gives IN at 1 March PM, STAY at 2 March AM, 2 March PM and 3
        // March AM, and OUT at 3 March PM. A stay whose arrival equals its departure counts only
        // as IN.
        for (QDateTime at = from.addSecs(n * kHalfDay); at <= to && at <= last; at = at.addSecs(kHalfDay)) {
            Point& pt = points[at];
            if (at == from)
                pt.in += animals;
            else if (at == to)
                pt.out += animals;
            else
                pt.stay += animals;
        }
    }
    std::vector<QVariantList> rows;
    rows.reserve(points.size());
    // std::map yields the points in time order. DatumID rebuilds the UTC point's date and time
    // without a time zone, and the label reads AM for an hour before 12.
    for (const auto& [at, pt] : points)
        rows.push_back({DbDateText(QDateTime(at.date(), at.time())), at.toString(u"dd/MM/yyyy"_s) + (at.time().hour() < 12 ? u" AM"_s : u" PM"_s), pt.in, pt.stay, pt.out});
    ListTable t;
    // DatumID has width 0; the measured columns take their width from their sample text.
    t.columns = {Column(u"DatumID"_s, T::Date, u"DatumID"_s, 0),
                 MeasuredColumn(u"Datum"_s, T::Text, u"Datum"_s, u"x31/12/2009 AMx"_s, 0),
                 MeasuredColumn(u"IN"_s, T::Long, u"IN"_s, u"xXXXXx"_s, 0, u"0"_s, Align::Right),
                 MeasuredColumn(u"STAY"_s, T::Long, u"STAY"_s, u"xXXXXx"_s, 0, u"0"_s, Align::Right),
                 MeasuredColumn(u"OUT"_s, T::Long, u"OUT"_s, u"xXXXXx"_s, 0, u"0"_s, Align::Right)};
    t.rows = PeriodLists::MakeRows(t.columns, std::move(rows));
    return t;
}
}  // namespace ReservationLists
