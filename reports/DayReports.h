#pragma once
#include "core/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The fixed day reports of the report window and the rules its grid follows (captions, sorting,
// the reservation a double-click opens, the buttons a user may use). Nothing here needs a window.

// One list as the grid binds it: the SQL with its values bound, and the names its fields take
// in select order (the engines do not agree on the case of a name they give an expression).
struct ReportQuery {
    QString sql;
    Params params;
    QStringList columns;
};

// The report numbers of frmReports.m_Report_ID.
namespace DayReport {
inline constexpr int Reservations = 0;  // "Reservatie Lijst": the stays present on the day
inline constexpr int Rooming = 1;       // "Rooming Lijst"
inline constexpr int Search = 2;        // "Zoek"
inline constexpr int Month = 3;         // "1 Maand Statistiek"
inline constexpr int Cleaning = 4;      // "Kuisploeg Lijst"
inline constexpr int Problems = 5;      // "Reservatie problemen": live reservations without a stay
inline constexpr int Cancellations = 6; // "Annuleringen" of the month
inline constexpr int Web = 7;           // "Web reservaties" of the month
inline constexpr int Meals = 8;         // "Maaltijden Lijst"
inline constexpr int ExtraList = 100;   // an extra list of the choice box
inline constexpr int ExtrasOfDay = 101; // the extras of the day

// The caption of a fixed report's button, as the window shows it.
QString Caption(int report);
// A day as the list titles write it: "zaterdag 12 dec 2026".
QString TitleDate(const QDate& day);
}

namespace modCamp {
// Report 0: the stays that begin at the latest in the afternoon of day and end at the earliest
// in its morning, in board order; leaveOutCheckedOut drops the stays of reservations in state
// "U" (the list of today does). Throws DbError.
ReportQuery GetReservationsSQL(Database& db, const QDate& day, bool leaveOutCheckedOut);
// Report 2: the reservations that a search text finds. "Factuur" followed by digits finds the
// invoice number, "Factuur" alone every invoiced reservation; "P" and a whole number the
// guest-register record; anything else the numbers, names, addresses, veterinarian and number
// plate (the text's * and ? act as wildcards).
ReportQuery GetSearchSQL(const Database& db, const QString& searchText);
// Report 5: reservations neither cancelled nor holding a stay, whatever the day.
ReportQuery GetResProblemsSQL();
// Report 6: cancelled reservations arriving in the month of day, once per stay they still have.
ReportQuery GetAnnulatiesSQL(const QDate& day);
// Report 7: reservations arriving in the month of day (afternoon arrivals on the last day
// included) that hold a stay with a channel booking number.
ReportQuery GetWebReservationsSQL(const QDate& day);
}

namespace modHotel {
// Report 1: the stays in active cages that begin at the latest at midnight of day and end after
// it, in board order, with their meal plan letter ("V", "H" or "-"). Throws DbError.
ReportQuery GetRoomingListSQL(Database& db, const QDate& day);
}

namespace DayReports {

// A stored date-time written as the lists show a half day: "12/12/2026 AM" for the morning
// (00:00), "... PM" otherwise.
QString HalfDayDateSql(const QString& dateExpr);

// The list of a fixed report (0, 1, 2, 5, 6, 7, 8; 4 reads the cleaning rows filled before; 3
// fills the month's statistics table first); report 0 leaves out the checked-out stays only when
// day is today. Nothing for an unknown number (sql empty). Throws DbError.
ReportQuery Query(Database& db, int report, const QDate& day, const QDate& today, const QString& searchText);

// How a grid column shows: caption, width in twips, shown, alignment and display format.
enum class Align { General, Left, Right, Center };
struct ColumnLook {
    QString caption;
    double width = 1544;
    bool visible = true;
    Align align = Align::General;
    QString format;
    QString measure;  // when set, the column is at least as wide as the grid needs for this text
};
// The look of a field in a report (extraCode: the chosen extra list, -1 for a fixed report),
// from what the column catalogue answered for it (caption, width -1 none, 0 hidden; format).
ColumnLook FormatColumn(int report, int extraCode, const QString& field, const QString& mappedCaption, double mappedWidth,
                        const QString& mappedFormat);

// What a click on a column header sorts by: nullopt when the column does not sort (and the grid
// is left as it is), an empty text for the column's own field, else an expression of the list's SQL.
std::optional<QString> SortExpression(int report, const QString& field);

// What a double-click on a row opens: the field holding the reservation's ID (empty: nothing),
// the editor page to show ("" keeps the page in front), or, for the veterinarian lists, that the
// row's veterinarian goes into the search box.
struct OpenTarget {
    QString idField;
    QString tabKey;
    bool searchVeterinarian = false;
};
OpenTarget DblClickTarget(int report, int extraCode);

// The field whose value keeps the selected row when the report runs again; empty: none.
QString RowKeyField(int report, int extraCode);

// The buttons the user's rights enable. hasRight answers for a right code. The reports are the
// commands themselves: a report whose button is off does not run.
struct Buttons {
    bool open[9] = {};
    bool webVisible = false;  // cmdOpen(7) shows only for those who may use it
    bool newReservation = false;
    bool extras = false;
    // Whether the fixed report (0..8) may run.
    bool Opens(int report) const { return report >= 0 && report < 9 && open[report]; }
    // The first fixed report, by number, that the user may see without typing anything (neither
    // the search nor the month statistics); -1 when there is none.
    int FirstOpen() const;
};
Buttons EnabledButtons(const std::function<bool(const char*)>& hasRight);
}
