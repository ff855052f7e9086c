#include "reports/Statistics.h"

#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/Locale.h"
#include "core/util/modMath.h"

#include <QHash>
#include <algorithm>
#include <QSettings>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// The chosen quarter holds the months q..q+2.
int quarterStart(int month) { return ((month - 1) / 3) * 3 + 1; }

// The days of one calendar month that a stay is billed for, and their part of its SubTotal.
struct MonthPart {
    QDate first, last;
    double amount = 0;
};

// A stay's SubTotal shared out over the calendar months from its first day to its day of
// departure, both billed, by the days that fall in each. Every part but the last is rounded to the
// cent and the last month takes what is left, so the parts always add up to the SubTotal whatever
// the stay's TimeTotal holds (a channel stay keeps its nights there, not its billed days).
QList<MonthPart> monthParts(const QDate& from, const QDate& to, double subTotal)
{
    QList<MonthPart> parts;
    const double days = double(from.daysTo(to) + 1);
    double given = 0;
    for (QDate s = from; s <= to;) {
        const QDate last = std::min(to, QDate(s.year(), s.month(), s.daysInMonth()));
        const bool isLast = last == to;
        const double amount = isLast ? subTotal - given : round2(subTotal * double(s.daysTo(last) + 1) / days);
        given += amount;
        parts.append({s, last, amount});
        s = last.addDays(1);
    }
    return parts;
}

// The closed days of the periods that fall between from (included) and to (excluded).
qint64 closedDaysBetween(Database& db, const QDate& from, const QDate& to)
{
    const Recordset rs = db.Open(u"SELECT [From], [To] FROM tblClosedDates WHERE [From] < :pTo AND [To] >= :pFrom"_s,
                                 {{u":pTo"_s, DbDateText(to)}, {u":pFrom"_s, DbDateText(from)}});
    qint64 days = 0;
    Recordset r = rs;
    for (r.MoveFirst(); !r.IsEOF(); r.MoveNext()) {
        const QDateTime a = r.Date(u"From"_s), b = r.Date(u"To"_s);
        if (!a.isValid() || !b.isValid())
            continue;
        const QDate first = std::max(a.date(), from), last = std::min(b.date(), to.addDays(-1));
        if (last >= first)
            days += first.daysTo(last) + 1;
    }
    return days;
}
}  // namespace

double CStat::RoomsMonthTotal(int month) const { return month >= 0 && month <= 12 ? m_revenue[month] : 0; }
double CStat::RoomsMonthNights(int month) const { return month >= 0 && month <= 12 ? m_nights[month] : 0; }
double CStat::RoomsMonthDays(int month) const { return month >= 0 && month <= 12 ? m_dayStays[month] : 0; }
double CStat::CountOfMonthReservations(int month) const { return month >= 0 && month <= 12 ? m_begun[month] : 0; }

CTable& CStat::entry(QList<CTable>& list, const QString& id, const QString& name)
{
    for (CTable& t : list)
        if (t.ID == id)
            return t;
    CTable t;
    t.ID = id;
    t.Name = name;
    list.append(t);
    return list.last();
}

qint64 CStat::CountClosedDaysTotalYear(Database& db) const { return closedDaysBetween(db, m_van, m_tot); }

qint64 CStat::CountClosedDaysMonth(Database& db, const QDate& day)
{
    const QDate first(day.year(), day.month(), 1);
    return closedDaysBetween(db, first, first.addMonths(1));
}

void CStat::CalcStat(Database& db, const QDate& day)
{
    m_van = QDate(day.year(), 1, 1);
    m_tot = m_van.addYears(1);
    const int chosenMonth = day.month();
    const int q0 = quarterStart(chosenMonth);
    const auto inQuarter = [q0](int month) { return month >= q0 && month < q0 + 3; };

    // All totals start empty, so an error leaves only what was counted since.
    RoomMonthTotal.clear();
    RoomQuarterTotal.clear();
    AverageRoomPrice.clear();
    NatYear.clear();
    RoomsQuarterTotal = RoomsYearTotal = NatYearTotal = 0;
    NumberOfUsedDaysYear = NumberOfReservations = 0;
    OpenDaysYearDEVUsedDaysYear = AveragePeriodOfReservation = 0;
    m_revenue.fill(0);
    m_nights.fill(0);
    m_dayStays.fill(0);
    m_begun.fill(0);

    // Cages in use: active, their first letter not among the cages without hotel services.
    const QString noLaundry = MParams::GetParam(QString::fromLatin1(ParamKey::NO_LAUNDRY)).toUpper();
    NumberOfRooms = 0;
    {
        Recordset cages = db.Open(u"SELECT Code FROM tblCages WHERE ActiveID > 0"_s);
        for (cages.MoveFirst(); !cages.IsEOF(); cages.MoveNext()) {
            const QString code = cages.Text(u"Code"_s);
            if (code.isEmpty() || !noLaundry.contains(code.left(1).toUpper()))
                ++NumberOfRooms;
        }
    }
    NumberOfDaysYear = m_van.daysTo(m_tot);
    NumberOfClosedDaysYear = CountClosedDaysTotalYear(db);
    NumberOfOpenDaysYear = NumberOfDaysYear - NumberOfClosedDaysYear;

    // The stays of the counted states that touch the year: a stay that leaves at 00:00 on 1 January
    // has its departure day billed in this year too.
    Params params{{u":pTot"_s, DbDateText(m_tot)}, {u":pVan"_s, DbDateText(m_van)}};
    QStringList states;
    for (int i = 0; i < m_states.size(); ++i) {
        const QString name = u":pS%1"_s.arg(i);
        states << name;
        params.append({name, QString(m_states.at(i))});
    }
    if (states.isEmpty())
        states << u"NULL"_s;
    Recordset rs = db.Open(u"SELECT tblRents.ResID, tblRents.ItemID, tblRents.DateFrom, tblRents.DateTo, tblRents.AnimalCount, "
                           "tblRents.Price, tblRents.TimeTotal, tblRents.SubTotal, tblCages.Name AS CageName, tblCages.Code AS CageCode, "
                           "tblCustomers.Code10, tblCustomers.Nat, tblCustomers.Country "
                           "FROM ((tblRents INNER JOIN tblReservations ON tblRents.ResID = tblReservations.ID) "
                           "INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID) "
                           "LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID "
                           "WHERE tblReservations.ResState IN ("_s
                               + states.join(u", "_s)
                               + u") AND tblRents.DateFrom < :pTot AND tblRents.DateTo >= :pVan ORDER BY tblRents.ID"_s,
                           params);

    // Each reservation begun this year counts once, in the month of its first stay.
    QHash<qint64, QDate> begun;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        if (rs.Text(u"CageCode"_s).startsWith(u'G', Qt::CaseInsensitive))
            continue;
        const QDateTime from = rs.Date(u"DateFrom"_s), to = rs.Date(u"DateTo"_s);
        if (!from.isValid() || !to.isValid())
            continue;
        const QString cageId = QString::number(rs.Long(u"ItemID"_s));
        const QString cageName = rs.Text(u"CageName"_s);
        const double subTotal = rs.Dbl(u"SubTotal"_s);
        // An amount of the chosen month and of its quarter goes to the cage's entries too.
        const auto credit = [&](bool chosen, bool quarter, double amount) {
            if (chosen) {
                CTable& c = entry(RoomMonthTotal, cageId, cageName);
                c.Items += 1;
                c.Total += amount;
                m_revenue[0] += amount;
            }
            if (quarter) {
                CTable& c = entry(RoomQuarterTotal, cageId, cageName);
                c.Items += 1;
                c.Total += amount;
                RoomsQuarterTotal += amount;
            }
        };
        const QDate f = from.date();
        const QDate t = std::min(to.date(), m_tot);
        // A stay of an earlier year that leaves at 00:00 on 1 January brings this year its
        // departure day's revenue and nothing else: its price and guests count in its own year.
        const bool departureDayOnly = f < m_van && to.date() == m_van && to.time() == QTime(0, 0);

        if (f >= m_van) {
            const qint64 resId = rs.Long(u"ResID"_s);
            const auto known = begun.find(resId);
            if (known == begun.end()) {
                begun.insert(resId, f);
                m_begun[f.month()] += 1;
            } else if (f < known.value()) {
                m_begun[known.value().month()] -= 1;
                m_begun[f.month()] += 1;
                known.value() = f;
            }
        }
        const QDate start = std::max(f, m_van);
        NumberOfUsedDaysYear += start.daysTo(t);

        if (f == to.date()) {
            const int m = f.month();
            addRevenue(m, subTotal);
            RoomsYearTotal += subTotal;
            m_dayStays[m] += 1;
            credit(m == chosenMonth, inQuarter(m), subTotal);
        } else {
            // Every calendar day of a stay is billed, the day of departure too, whatever its hour:
            // each month of this year takes its part of the SubTotal, and its nights are the
            // nights that begin in it.
            for (const MonthPart& part : monthParts(f, to.date(), subTotal)) {
                if (part.first < m_van || part.first >= m_tot)
                    continue;
                const int m = part.first.month();
                const QDate lastNight = std::min(part.last, to.date().addDays(-1));
                addRevenue(m, part.amount);
                RoomsYearTotal += part.amount;
                m_nights[m] += lastNight >= part.first ? double(part.first.daysTo(lastNight) + 1) : 0;
                credit(m == chosenMonth, inQuarter(m), part.amount);
            }
            // A departure at noon this year is a day stay of its month; its day is billed above.
            if (to.time() != QTime(0, 0) && to.date() < m_tot)
                m_dayStays[to.date().month()] += 1;
        }

        if (departureDayOnly)
            continue;
        CTable& price = entry(AverageRoomPrice, cageId, cageName);
        price.Items += 1;
        price.Total += rs.Dbl(u"Price"_s);
        const QString code = rs.Text(u"Code10"_s);
        const double animals = rs.Dbl(u"AnimalCount"_s);
        const bool isNew = std::none_of(NatYear.cbegin(), NatYear.cend(), [&](const CTable& n) { return n.ID == code; });
        CTable& nat = entry(NatYear, code, rs.Text(u"Nat"_s).trimmed());
        if (isNew) {
            nat.Code = code;
            nat.Name2 = rs.Text(u"Country"_s);
        } else if (nat.Name.isEmpty()) {
            nat.Name = rs.Text(u"Nat"_s).trimmed();
            nat.Name2 = rs.Text(u"Country"_s);
        }
        nat.Total += animals;
        NatYearTotal += animals;
    }

    OpenDaysYearDEVUsedDaysYear = NumberOfOpenDaysYear > 0 ? round2(double(NumberOfUsedDaysYear) / double(NumberOfOpenDaysYear)) : 0;
    NumberOfReservations = begun.size();
    AveragePeriodOfReservation = NumberOfReservations > 0 ? round2(double(NumberOfUsedDaysYear) / double(NumberOfReservations)) : 0;
    // Largest first: each later entry with a strictly larger total is swapped forward.
    for (int i = 0; i < NatYear.size(); ++i)
        for (int j = i + 1; j < NatYear.size(); ++j)
            if (NatYear[j].Total > NatYear[i].Total)
                std::swap(NatYear[i], NatYear[j]);
}

namespace Statistics {

int StatesFromSetting(const QString& stored)
{
    bool ok = false;
    const int v = stored.trimmed().toInt(&ok);
    return ok && v >= 1 ? v : kDefaultStates;
}

QString StateLetters(int mask)
{
    QString out;
    for (int i = 0; i < int(sizeof(kStateLetters)); ++i)
        if (mask & (1 << i))
            out += QLatin1Char(kStateLetters[i]);
    return out;
}

int StoredStates()
{
    QSettings s;
    return StatesFromSetting(s.value(u"frmStat/States"_s).toString());
}

void StoreStates(int mask)
{
    QSettings s;
    s.setValue(u"frmStat/States"_s, QString::number(mask));
}

std::array<double, 13> ExtrasPerMonth(Database& db, int year)
{
    std::array<double, 13> out{};
    const QDate van(year, 1, 1);
    const Params p{{u":pVan"_s, DbDateText(van)}, {u":pTot"_s, DbDateText(van.addYears(1))}};
    const QString sql = u"SELECT %1 AS Maand, SUM(SubTotal) AS Totaal FROM ("
                        "SELECT DateFrom AS D, SubTotal FROM tblHires WHERE DateFrom >= :pVan AND DateFrom < :pTot "
                        "UNION ALL SELECT [Date] AS D, SubTotal FROM tblInvoiceList WHERE [Date] >= :pVan AND [Date] < :pTot) X "
                        "GROUP BY %1"_s.arg(db.MonthOf(u"X.D"_s));
    Recordset rs = db.Open(sql, p);
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const qint64 m = rs.Long(u"Maand"_s);
        if (m >= 1 && m <= 12)
            out[m] += rs.Dbl(u"Totaal"_s);
    }
    return out;
}

QList<Row> ReportRows(const CStat& stat, const QDate& picked, const std::array<double, 13>& extras)
{
    const auto amount = [](double v) { return modMath::FormatAmount(v, u"0.00"_s); };
    const auto count = [](double v) { return QString::number(qint64(std::llround(v))); };
    const auto plain = [](double v) { return BeLocale::Locale().toString(v, 'g', 15); };
    const auto month = [](int m) {
        QString s = BeLocale::Locale().monthName(m, QLocale::ShortFormat);
        if (s.endsWith(u'.'))
            s.chop(1);
        return s;
    };
    QList<Row> rows;
    const auto title = [&](const QString& text, const QString& value = QString()) { rows.append({QString(), text, value, true}); };
    const auto row = [&](const QString& code, const QString& label, const QString& value) { rows.append({code, label, value, false}); };
    const auto gap = [&] { rows.append(Row{}); };

    title(u"DE OMZET VAN DE MAAND "_s + picked.toString(u"MM/yyyy"_s));
    for (const CTable& t : stat.RoomMonthTotal)
        row(QString(), t.Name, amount(t.Total));
    row(QString(), u"TOTAAL :"_s, amount(stat.RoomsMonthTotal(0)));
    gap();
    title(u"DE OMZET VAN DE KWARTAAL"_s);
    for (const CTable& t : stat.RoomQuarterTotal)
        row(QString(), t.Name, amount(t.Total));
    row(QString(), u"TOTAAL :"_s, amount(stat.RoomsQuarterTotal));
    gap();
    title(u"PER NATIONALITEIT %"_s);
    if (stat.NatYearTotal != 0)
        for (const CTable& t : stat.NatYear)
            row(t.Code, t.Name.isEmpty() ? t.Name2 : t.Name, modMath::FormatAmount(t.Total / stat.NatYearTotal * 100.0, u"0.00"_s) + u"%"_s);
    gap();
    title(u"TOTALE BEZETTING VAN HET HOTEL OP JAARBASIS"_s, count(double(stat.NumberOfDaysYear * stat.NumberOfRooms)));
    row(QString(), u"TOTALE OMZET PER JAAR"_s, amount(stat.RoomsYearTotal));
    row(QString(), u"AANTAL GEOPENDE DAGEN"_s, count(double(stat.NumberOfOpenDaysYear)));
    row(QString(), u"AANTAL OVERNACHTINGEN OP JAARBASIS"_s, count(double(stat.NumberOfUsedDaysYear)));
    row(QString(), u"GEMIDDELDE"_s, plain(stat.OpenDaysYearDEVUsedDaysYear));
    row(QString(), u"VERBLIJFSDUUR VAN DE HOTELGASTEN"_s, plain(stat.AveragePeriodOfReservation));
    gap();
    for (int m = 1; m <= 12; ++m)
        row(QString(), u"OMZET "_s + month(m), amount(stat.RoomsMonthTotal(m)));
    gap();
    const auto perMonth = [&](const QString& word, double (CStat::*value)(int) const) {
        double sum = 0;
        for (int m = 1; m <= 12; ++m) {
            const double v = (stat.*value)(m);
            sum += v;
            row(QString(), word + month(m), count(v));
        }
        row(QString(), u"TOTAAL :"_s, count(sum));
        gap();
    };
    perMonth(u"RESERVATIES "_s, &CStat::CountOfMonthReservations);
    perMonth(u"OVERNACHTINGEN "_s, &CStat::RoomsMonthNights);
    perMonth(u"DAGVERBLIJVEN "_s, &CStat::RoomsMonthDays);
    bool anyExtras = false;
    for (int m = 1; m <= 12; ++m)
        anyExtras = anyExtras || extras[m] != 0;
    if (anyExtras) {
        for (int m = 1; m <= 12; ++m)
            if (extras[m] != 0)
                row(QString(), u"Extra "_s + month(m), amount(extras[m]));
        gap();
    }
    title(u"GEMIDDELDE PRIJS PER KOOI"_s);
    for (const CTable& t : stat.AverageRoomPrice)
        row(QString(), t.Name, amount(t.Items > 0 ? t.Total / double(t.Items) : 0));
    return rows;
}
}  // namespace Statistics
