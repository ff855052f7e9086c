#pragma once
#include <QDate>
#include <QImage>
#include <QString>
#include <functional>

class CDSchema;

// The print of the planning board on the report printer: the week of a date on a landscape page,
// or its month on a portrait page, one row per board row with its cells' texts (and colours when
// COLOR_SCHEMA is "YES"), further pages with a footer line each.
namespace BoardPrint {

// The week number of the date with firstDay as the first day of the week, the week of 1 January
// being week 1.
int WeekNumber(const QDate& d, Qt::DayOfWeek firstDay);
// The print button's caption and tool tip for the layout and the board's date.
QString ButtonCaption(bool weekLayout, const QDate& d);
QString ButtonToolTip(bool weekLayout);
// The printout's title: "Week 2 :  04-jan-2027  -  10-jan-2027", or "JANUARI 2027".
QString Title(bool weekLayout, const QDate& d);

struct Hooks {
    // Rebuilds the board ("CUSTOM" around a date, "CURRENT" on its range) as the main window does.
    std::function<void(const QString& move, const QString& period, const QDate& date)> schemaShowMove;
    // The board's picture of a list and index (list 2 or 3); a null image for none.
    std::function<QImage(int list, int index)> picture;
};

// Prints the period of the date on the report printer ("PrinterReports"); the board is rebuilt
// for the print when the period is not wholly on it, and put back afterwards. A failing step is
// reported and the print goes on with the next.
void PrintSchema(CDSchema& schema, const QDate& dtDate, const Hooks& hooks);
}
