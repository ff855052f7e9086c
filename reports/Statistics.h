#pragma once
#include "core/db/CTable.h"
#include "core/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>

// The figures of one calendar year of the kennel: revenue of the cages per month, quarter and
// cage, animals per country of their owners, occupancy, lengths of stay, reservations begun, nights
// and day stays per month. One instance per calculation; nothing here needs a window.
class CStat {
public:
    QList<CTable> RoomMonthTotal;    // per cage in the chosen month: ID, Name, Items, Total
    QList<CTable> RoomQuarterTotal;  // the same for the chosen month's quarter
    QList<CTable> AverageRoomPrice;  // per cage: Items the stays, Total the sum of their day prices
    double RoomsQuarterTotal = 0;
    double RoomsYearTotal = 0;
    QList<CTable> NatYear;  // per customer code (ID, Code): Name, Name2 the country, Total the animals
    double NatYearTotal = 0;
    qint64 NumberOfRooms = 0;
    qint64 NumberOfDaysYear = 0;
    qint64 NumberOfOpenDaysYear = 0;
    qint64 NumberOfClosedDaysYear = 0;
    qint64 NumberOfUsedDaysYear = 0;
    double OpenDaysYearDEVUsedDaysYear = 0;
    qint64 NumberOfReservations = 0;
    double AveragePeriodOfReservation = 0;

    // The letters of the reservation states to count ("XI"); none counts no stay.
    void SetRoomstates(const QString& states) { m_states = states; }
    QString Roomstates() const { return m_states; }
    // Revenue, nights, day stays and stays begun of month 1..12 (revenue 0: the chosen month's
    // per-cage total); 0 for a month outside 0..12.
    double RoomsMonthTotal(int month) const;
    double RoomsMonthNights(int month) const;
    double RoomsMonthDays(int month) const;
    double CountOfMonthReservations(int month) const;

    // Computes everything for the year of day, with day's month and quarter as the chosen ones.
    // Throws DbError; what was counted before the error stays.
    void CalcStat(Database& db, const QDate& day);
    // Closed days (tblClosedDates, both ends included) in the year last calculated.
    qint64 CountClosedDaysTotalYear(Database& db) const;
    // Closed days in day's month. Throws DbError.
    static qint64 CountClosedDaysMonth(Database& db, const QDate& day);

private:
    static CTable& entry(QList<CTable>& list, const QString& id, const QString& name);
    void addRevenue(int month, double amount) { m_revenue[month] += amount; }

    QString m_states;
    QDate m_van, m_tot;
    std::array<double, 13> m_revenue{};
    std::array<double, 13> m_nights{};
    std::array<double, 13> m_dayStays{};
    std::array<double, 13> m_begun{};
};

namespace Statistics {

// The state boxes of the window in their order with their letters, and the stored mask of ticked
// boxes (bit i for box i); a mask below 1 counts as 3 (Onbepaald and Ingecheckt).
inline constexpr const char* kStateCaptions[] = {"Onbepaald", "Ingecheckt", "Uitgecheckt", "Reservatie", "Optie", "Annulatie", "Niet opgedaagd"};
inline constexpr char kStateLetters[] = {'X', 'I', 'U', 'R', 'O', 'C', 'N'};
inline constexpr int kDefaultStates = 3;
// The mask from its stored text: a number of at least 1, else the default.
int StatesFromSetting(const QString& stored);
// The letters of the ticked boxes of a mask, in box order ("XI").
QString StateLetters(int mask);
// The stored mask (settings section "frmStat", value "States"), and writing it.
int StoredStates();
void StoreStates(int mask);

// The extras of the year per month (index 1..12): the extras of reservations by the month they
// begin and the lines of separate bills by their date, whatever the reservation states.
// Throws DbError.
std::array<double, 13> ExtrasPerMonth(Database& db, int year);

// One row of the statistics grid: the code (column 1), the label (column 2) and the value
// (column 5); a title row is coloured; an empty row separates the sections.
struct Row {
    QString code, label, value;
    bool title = false;
};
// The rows of the grid for the statistics of the picked date.
QList<Row> ReportRows(const CStat& stat, const QDate& picked, const std::array<double, 13>& extras);
// The grid's title colour (blue 0x80, green 0xC0, red 0xFF).
inline constexpr unsigned kTitleColour = 8438015;
}
