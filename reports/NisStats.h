#pragma once
#include "core/db/Database.h"
#include "reports/DayReports.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The monthly tourism statistics (NIS): the stays of checked-in and checked-out reservations that
// leave in a month, grouped in the work table tblStats, and one workbook per cage group filled
// from the program's spreadsheet template. Nothing here needs a window.
namespace NisStats {

// The template in the program folder (or, when it is not there, delivered beside the program).
inline constexpr const char* kTemplateFile = "Tourstat_Template.xltx";
inline constexpr const char* kDataSheet = "DATAS";
// The template to use; the path in the program folder where none is found.
QString TemplatePath();
bool TemplateFound(const QString& path);

// Fills tblStats with the month of day for the cage groups of NIS_REPORTS (all but the garages
// when it names none) and answers the grid's list. Throws DbError.
ReportQuery ShowCust1Month(Database& db, const QDate& day);

// One workbook's cage group from NIS_REPORTS: the letters its cage codes begin with and the
// multiplier written into B9. "A;B(2)" gives A with "1" and B with "2"; "" one group of all.
struct Group {
    QString letters;  // empty: every cage
    QString multiplier;
};
QList<Group> ExportGroups(const QString& nisReports);

// The day of the month of a departure counted from the first of day's month (1 for the first).
int DayOfMonthNumber(const QDate& day, const QDateTime& departure);

// Writes one workbook per group into folder, each a filled copy of the template, from the rows
// of tblStats (filled for day before), each as a new file ("NIS 2026-12 1 alle.xlsx", with a
// counter when a workbook of that name is there already). Answers the files written, in group order. Throws DbError,
// or XlsxWorkbook::Error with a Dutch text when the template cannot be read or a copy written.
QStringList ExportToExcel(Database& db, const QString& templatePath, const QDate& day, const QString& folder);

inline constexpr const char* kNoData = "Géén gegevens voor export";
inline constexpr const char* kNoDataTitle = "NIS - Rapport";
}
