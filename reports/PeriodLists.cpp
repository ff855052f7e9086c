/*
 * Runs the period window's lists. kLists gives each list number its button caption, title and
 * procedure name, DefaultPeriod and Step move the period, and Build hands each number to the
 * MoneyLists or ReservationLists function that computes it. SortedRows reorders a built table on
 * one column, and DblClickTarget says what a row opens. The rest are blocks shared by those
 * functions: column factories, cent rounding, net of VAT, and VatCrossTab, which folds the
 * VatLines that ReadVatLines reads into one row per key with one column per rate.
 */
#include "reports/PeriodLists.h"

#include "core/util/modCampFormats.h"
#include "core/util/modMath.h"
#include "reports/MoneyLists.h"
#include "reports/ReservationLists.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <QHash>

using namespace Qt::StringLiterals;

QStringList ListTable::Names() const
{
    QStringList out;
    for (const ListColumn& c : columns)
        out << c.name;
    return out;
}

// A linear scan; when two names differ only in case, the first one wins.
int ListTable::ColumnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace PeriodLists {
namespace {
struct ListSpec {
    const char* button;
    const char* title;
    const char* procedure;
};
// Indexed by the PeriodList numbers, so the entries must stay in that order; ButtonCaption,
// TitleText and ProcedureName read it.
constexpr ListSpec kLists[PeriodList::Count] = {
    {"Facturen", "Facturen", "ShowInvoices"},
    {"Rekeningen", "Rekeningen", "ShowBills"},
    {"Verhuring nr boeking", "Verhuring volgens boekingsdatum", "ShowResByBooking"},
    {"Verhuring nr aankomst", "Verhuring volgens aankomstdatum", "ShowResByArrival"},
    {"  Betalingen per soort", "Betalingen per soort (via)", "ShowPayments"},
    {"Verkoop Artikels", "Verkopen per artikel", "ShowArtikels"},
    {"Niet uitgecheckt", "Niet uitgecheckte reservaties", "ShowNotCheckedOut"},
    {"Klanten", "Klanten", "ShowCustomers"},
    {"BTW Listing", "BTW Listing", "ShowBTWListing"},
    {"Openstaande Rekeningen", "Openstaande Rekeningen: Reservaties", "ShowRoomsNotPaid"},
    {"Openstaande Nota's", "Openstaande Rekeningen: Nota's", "ShowInvoicesNotPaid"},
    {"Bezetting", "Bezetting", "ShowOccupation"},
};

QDate firstOf(const QDate& d) { return QDate(d.year(), d.month(), 1); }

// Orders two values of one column: empty first, then numbers, dates (stored as text) and texts.
int compareValues(const QVariant& a, const QVariant& b, ListColumn::Type type)
{
    // Null and invalid values both count as empty, and two empties tie.
    const bool na = !a.isValid() || a.isNull(), nb = !b.isValid() || b.isNull();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (type) {
    case ListColumn::Type::Long:
    case ListColumn::Type::Double:
    case ListColumn::Type::Bool: {
        const double x = modMath::NzDouble(a), y = modMath::NzDouble(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case ListColumn::Type::Date: {
        // Date texts are parsed and compared as date-times, not as text.
        const QDateTime x = DbParseDate(a), y = DbParseDate(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case ListColumn::Type::Text: break;
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}
}  // namespace

// Any number outside 0..Count-1, ExtraList among them, gives an empty text.
QString ButtonCaption(int list) { return list >= 0 && list < PeriodList::Count ? QString::fromUtf8(kLists[list].button) : QString(); }
QString TitleText(int list) { return list >= 0 && list < PeriodList::Count ? QString::fromUtf8(kLists[list].title) : QString(); }
QString ProcedureName(int list) { return list >= 0 && list < PeriodList::Count ? QString::fromUtf8(kLists[list].procedure) : QString(); }

Period DefaultPeriod(const QDate& today)
{
    // On a first, today is a first too, so addMonths(-1) lands on the previous month's first and
    // the whole of that month is offered. On any other day the period runs from the current
    // month's first to today, so the 17th gives the 1st to the 17th.
    if (today.day() == 1) {
        const QDate first = today.addMonths(-1);
        return {first, modMath::EndOfMonth(first)};
    }
    return {firstOf(today), today};
}

Period Step(const Period& p, bool forward)
{
    // Without an end date the period moves by one day and still has no end date.
    if (!p.to)
        return {p.from.addDays(forward ? 1 : -1), std::nullopt};
    // The end date itself is not read. From a mid-month start both directions give that start's
    // own whole month; only from a first do they go one month back or forth.
    QDate first = firstOf(p.from);
    if (p.from.day() == 1)
        first = first.addMonths(forward ? 1 : -1);
    return {first, modMath::EndOfMonth(first)};
}

QString PeriodText(const Period& p)
{
    QString text = u" van "_s + p.from.toString(u"dd/MM/yyyy"_s);
    if (p.to)
        text += u" tot "_s + p.to->toString(u"dd/MM/yyyy"_s);
    return text;
}

QString ListTitle(int list, const Period& p) { return TitleText(list) + PeriodText(p); }

ListTable Build(Database& db, int list, const Period& p, const QDate& today)
{
    switch (list) {
    case PeriodList::Invoices: return MoneyLists::ShowInvoices(db, p);
    case PeriodList::Bills: return MoneyLists::ShowBills(db, p);
    case PeriodList::ResByBooking: return ReservationLists::ShowResByBooking(db, p);
    case PeriodList::ResByArrival: return ReservationLists::ShowResByArrival(db, p);
    case PeriodList::Payments: return MoneyLists::ShowPayments(db, p);
    case PeriodList::Articles: return ReservationLists::ShowArtikels(db, p);
    case PeriodList::NotCheckedOut: return ReservationLists::ShowNotCheckedOut(db, p);
    case PeriodList::Customers: return ReservationLists::ShowCustomers(db, p);
    case PeriodList::VatListing: return MoneyLists::ShowBTWListing(db, p);
    case PeriodList::RoomsNotPaid: return MoneyLists::ShowRoomsNotPaid(db, p, today);
    case PeriodList::BillsNotPaid: return MoneyLists::ShowInvoicesNotPaid(db, p);
    case PeriodList::Occupation: return ReservationLists::ShowOccupation(db, p);
    default: return ListTable();
    }
}

Recordset SortedRows(const ListTable& table, int column, bool ascending)
{
    std::vector<QVariantList> rows;
    Recordset rs = table.rows;
    rows.reserve(size_t(rs.RecordCount()));
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        QVariantList row;
        for (int c = 0; c < rs.FieldCount(); ++c)
            row << rs.Value(c);
        rows.push_back(std::move(row));
    }
    // A column outside the table leaves the rows in their read order.
    if (column >= 0 && column < table.columns.size()) {
        const ListColumn::Type type = table.columns[column].type;
        std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList& a, const QVariantList& b) {
            const int c = compareValues(a.value(column), b.value(column), type);
            // Descending inverts the test, which also moves empty values to the end; stable_sort
            // keeps tied rows in their former order.
            return ascending ? c < 0 : c > 0;
        });
    }
    return Recordset(rs.FieldNames(), std::move(rows));
}

DayReports::OpenTarget DblClickTarget(int list, int extraCode)
{
    DayReports::OpenTarget t;
    // In the extra lists only the codes 7, 10 and 14 open something; any other code leaves idField
    // empty.
    if (list == PeriodList::ExtraList) {
        if (extraCode == 7) {
            t.idField = u"ID"_s;
            t.tabKey = u"picCust"_s;
        } else if (extraCode == 10 || extraCode == 14) {
            t.idField = u"ResID"_s;
            t.tabKey = u"picRes"_s;
        }
        return t;
    }
    switch (list) {
    case PeriodList::Invoices:
    case PeriodList::Bills: t.tabKey = u"picRent"_s; break;
    case PeriodList::ResByBooking:
    case PeriodList::ResByArrival:
    case PeriodList::NotCheckedOut: t.tabKey = u"picCust"_s; break;
    case PeriodList::Payments:
    case PeriodList::RoomsNotPaid: t.tabKey = u"picPay"_s; break;
    case PeriodList::Articles: t.tabKey = u"picHire"_s; break;
    default: return t;  // the customers, the VAT listing, the bills and the occupation open nothing
    }
    t.idField = u"ID"_s;
    return t;
}

// Names follow the column order, so field i is column i; the rows are not checked against that
// count.
Recordset MakeRows(const QList<ListColumn>& columns, std::vector<QVariantList> rows)
{
    QStringList names;
    for (const ListColumn& c : columns)
        names << c.name;
    return Recordset(names, std::move(rows));
}

double Round2(double amount)
{
    const double a = std::fabs(amount);
    // At 1e11 and above, or for NaN, where the comparison fails, modMath's own rounding is used.
    if (!(a < 1e11))
        return modMath::Round2(amount);
    const double scaled = a * 100.0;
    const double below = std::floor(scaled);
    // A value whose decimal writing ends in a half cent lies a hair off it in binary.
    const double fraction = scaled - below;
    // A fraction within a relative 1e-12 of a half counts as exactly a half and goes up, which is
    // away from zero since the sign was taken off. 1.005 is stored a hair under it, so scaled is
    // 100.49999999999999 and this gives 1.01 where std::round gives 1.00.
    const double cents = std::fabs(fraction - 0.5) <= 1e-12 * std::max(1.0, scaled) ? below + 1 : std::round(scaled);
    const double r = cents / 100.0;
    return amount < 0 ? -r : r;
}

double NetOf(double amount, double rate)
{
    // A rate of -100 would divide by zero, so it answers 0.
    if (100.0 + rate == 0)
        return 0;
    // For example, 121 at 21 gives 12100 / 121 = 100.00, and 10 at 6 gives 9.4339..., rounded to
    // 9.43.
    return Round2(amount * 100.0 / (100.0 + rate));
}

QString RateName(double rate)
{
    // Rounded to the cent before printing, so 21.000000001 names the column "21"; 'g' with ten
    // digits drops trailing zeros.
    const double r = std::round(rate * 100.0) / 100.0;
    return QString::number(r, 'g', 10);
}
}  // namespace PeriodLists

namespace PeriodLists {
ListColumn Column(const QString& name, ListColumn::Type type, const QString& caption, double width, const QString& format, DayReports::Align align)
{
    ListColumn c;
    c.name = name;
    c.type = type;
    c.caption = caption;
    c.width = width;
    c.format = format;
    c.align = align;
    return c;
}

ListColumn MeasuredColumn(const QString& name, ListColumn::Type type, const QString& caption, const QString& sample, double extra,
                          const QString& format, DayReports::Align align)
{
    ListColumn c = Column(name, type, caption, 1544, format, align);
    c.measure = sample;
    c.measureExtra = extra;
    return c;
}

ListColumn IdColumn(const QString& name) { return Column(name, ListColumn::Type::Long, name, 0); }

ListColumn ResNumColumn() { return Column(u"ResNum"_s, ListColumn::Type::Text, u"ResNR"_s, 1000); }

ListColumn StateColumn()
{
    return MeasuredColumn(u"ResState"_s, ListColumn::Type::Text, u"Status"_s, u"Status"_s, 60, QString(), DayReports::Align::Center);
}

ListColumn HalfDayColumn(const QString& name, const QString& caption)
{
    return MeasuredColumn(name, ListColumn::Type::Date, caption, u"31/12/2000 PM"_s, 210, modCamp::kFormatShortDate);
}

// A period with no end date binds :pNext to the day after its start, so a query on [from, next)
// covers that one day.
Params PeriodParams(const Period& p) { return {{u":pFrom"_s, DbDateText(p.from)}, {u":pNext"_s, DbDateText(p.ToDate().addDays(1))}}; }

const QString kCustomerNameSql = u"COALESCE(tblCustomers.LastName, '') || ' ' || COALESCE(tblCustomers.FirstName, '')"_s;

ListTable VatCrossTab(const QList<ListColumn>& keyColumns, const std::vector<VatLine>& lines,
                      const std::function<bool(const QVariantList&, const QVariantList&)>& before)
{
    struct Group {
        QVariantList key;
        double total = 0;
        double net = 0;
        std::map<double, double> netByRate;
    };
    std::vector<Group> groups;
    QHash<QString, size_t> index;
    std::set<double> rates;
    for (const VatLine& l : lines) {
        QString k;
        for (const QVariant& v : l.key)
            k += (v.isNull() ? u"\x1e"_s : v.toString()) + QChar(0x1f);
        auto it = index.constFind(k);
        size_t g;
        if (it == index.constEnd()) {
            g = groups.size();
            index.insert(k, g);
            groups.push_back(Group{l.key, 0, 0, {}});
        } else {
            g = *it;
        }
        // Rates are rounded to the cent so near-equal rates share one column.
        const double rate = std::round(l.rate * 100.0) / 100.0;
        // Each line's net is rounded on its own, so BTW follows the lines. Two lines of 10 at 21
        // give nets of 8.26 each, 16.52 in all, and BTW 3.48, where 20 in one line would give
        // 3.47.
        const double net = l.net ? *l.net : NetOf(l.amount, rate);
        groups[g].total += l.amount;
        groups[g].net += net;
        groups[g].netByRate[rate] += net;
        rates.insert(rate);
    }
    // Without before, the groups stay in the order their keys first appear.
    if (before)
        std::stable_sort(groups.begin(), groups.end(), [&](const Group& a, const Group& b) { return before(a.key, b.key); });

    ListTable t;
    t.columns = keyColumns;
    t.columns << Column(u"Totaal"_s, ListColumn::Type::Double, u"Totaal"_s, 1000, u"0.00"_s, DayReports::Align::Right)
              << Column(u"BTW"_s, ListColumn::Type::Double, u"BTW"_s, 1000, u"0.00"_s, DayReports::Align::Right);
    // std::set holds the rates in ascending order, which gives the column order; captions show a
    // comma, as in "5,5%".
    for (double r : rates)
        t.columns << Column(RateName(r), ListColumn::Type::Double, RateName(r).replace(u'.', u',') + u"%"_s, 1000, u"0.00"_s,
                            DayReports::Align::Right);
    std::vector<QVariantList> rows;
    rows.reserve(groups.size());
    for (const Group& g : groups) {
        QVariantList row = g.key;
        const double total = Round2(g.total);
        row << total << Round2(g.total - g.net);
        for (double r : rates) {
            const auto it = g.netByRate.find(r);
            // A group without lines at a rate gets an empty cell, not 0.
            row << (it == g.netByRate.end() ? QVariant() : QVariant(Round2(it->second)));
        }
        rows.push_back(std::move(row));
    }
    t.rows = MakeRows(t.columns, std::move(rows));
    return t;
}

// The field layout is keyCount key fields, then the amount, the rate and, for WhenSet, a skip flag
// after them. Lines are appended to into and it is returned, so callers can feed several
// recordsets in turn; net stays unset so VatCrossTab works it out.
std::vector<VatLine> ReadVatLines(Recordset& rows, int keyCount, std::vector<VatLine> into, VatSkip skip)
{
    into.reserve(into.size() + size_t(rows.RecordCount()));
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
        if (skip == VatSkip::WhenSet && modMath::NzLong(rows.Value(keyCount + 2)) != 0)
            continue;
        VatLine l;
        for (int i = 0; i < keyCount; ++i)
            l.key << rows.Value(i);
        l.amount = modMath::NzDouble(rows.Value(keyCount));
        l.rate = modMath::NzDouble(rows.Value(keyCount + 1));
        into.push_back(std::move(l));
    }
    return into;
}
}  // namespace PeriodLists
