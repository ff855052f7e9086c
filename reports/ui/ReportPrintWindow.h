#pragma once
#include <QString>

class frmReports;

// What the report window's "Afdrukken" does for the reports that have a layout of their own: the
// month statistics go into the NIS workbooks, the rooming list, the cleaning list per staff
// member and the meal summary with linked cages are drawn line by line. app/ plugs Print in as
// the window's print hook.
namespace ReportPrintWindow {

// Prints (or exports) the report on show; false when the window's own table print applies.
bool Print(frmReports& w);

// The month statistics of the window's date: one workbook per cage group filled from the template,
// each opened with the user's spreadsheet program; without the template the message "Niet
// gevonden" and the list printed as a table. Answers true (the print was handled).
bool PrintMonth(frmReports& w, const QString& templatePath);
}
