#pragma once
#include "core/db/Database.h"

#include <QString>
#include <vector>

// The rows of the editor's three line grids: the stays, extras and payments of one reservation,
// with the columns, names and order the grids show and the saves read back. Computed columns
// (the cage names, the meal-plan code, the half-day texts, the stay of a payment) are made
// here, so both engines give the same texts and the same order.
namespace ResLineQueries {

// The fields each grid shows, each followed by ",".
QString RentVisible();
QString HireVisible();
QString PayVisible();

// One row per stay, in board order of the cage (cages without a place first), then start, cage
// name and end. Throws DbError.
Recordset RentLines(Database& db, qint64 resId);
// One row per extra, by the stay's cage (reservation-wide extras first), article, own text and
// date. Throws DbError.
Recordset HireLines(Database& db, qint64 resId);
// One row per payment: "Name" (the stay's cage code and days, " -" for none) and every column
// of tblPayments, by cage code (payments without a stay first) and the stay's start.
// Throws DbError.
Recordset PayLines(Database& db, qint64 resId);

// A stay's half-day as the grid shows it: the date, a blank and "AM" (00:00) or "PM".
QString HalfDayText(const QDateTime& d);

// The width of the last free column after a fill: walking from the rightmost column down to
// column 2, the first of width -1 (shown, no width of its own) takes the grid's width less the
// widths walked (its own -1 included), less its left edge and 450 twips. widths holds every
// column's width in twips, column 0 included; defaultWidth is what a -1 column measures on
// screen. Answers the column, or -1 when none is free (nothing changes then).
int StretchColumn(const std::vector<double>& widths, double gridWidth, double defaultWidth, double& newWidth);
}
