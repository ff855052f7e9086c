#pragma once
#include "core/db/Database.h"
#include "reports/Statistics.h"

#include <QDate>
#include <QList>
#include <QString>

class CPrinter;

// The print layouts of the report window and the statistics window, drawn line by line on the
// printer object. Each draws on the printer the caller chose and set up; positions are twips.
namespace ReportPrint {

// The x of character column n (1 is the left edge) in the printer's current font.
double TabX(CPrinter& printer, int column);
// Prints the text at character column n of the current line, staying on the line.
void PrintAt(CPrinter& printer, int column, const QString& text);
// The footer "Blad " followed by the page number and "+", centred linesAbove lines above the bottom.
void PrintPageFooter(CPrinter& printer, int page, int linesAbove);
// The footer text of a page.
QString FooterText(int page);

// The statistics of the picked date: the title in bold 12 points, then one line per grid row
// (code, label, value right-aligned in ten characters) in 8 points; a new page when the bottom
// is reached. Ends the document.
void PrintStatistics(CPrinter& printer, const QList<Statistics::Row>& rows, const QDate& picked);

// The rooming list of day (report 1): per active cage other than a garage, in board order, a block
// of four lines with the guest, the dates and the remarks; with shortList only the cages holding
// animals. A page holds at least ten free lines before it breaks. Ends the document. Throws DbError.
void PrintRoomingList(CPrinter& printer, Database& db, const QDate& day, bool shortList);

// The cleaning list of day (report 4), one group per cleaning staff member: the cages nobody cleans
// first (under "???" when staff exists), then each member's cages; a member without rows gets no
// page. The work table must hold the day's cleaning rows. Ends the document. Throws DbError.
void PrintCleaningList(CPrinter& printer, Database& db, const QDate& day);

// The meal summary of day for linked cages (extra lists 6, 12, 13): totals, tables by size, single
// cages and the linked groups, a group that does not fit moving to the right half of the page and
// then to a new page. The work table must hold the day's meal rows of kind. Ends the document.
// Throws DbError.
void PrintMealSummary(CPrinter& printer, Database& db, const QDate& day, int kind);
}
