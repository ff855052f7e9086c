#pragma once
#include "core/db/Database.h"
#include "reports/DayReports.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// The guest register overview: one row per registered person with the stay it belongs to,
// filtered by name, given names and stay dates, sorted by a column, and exported to a new
// workbook or as ";"-separated text. Nothing here needs a window.
namespace GuestRegisterList {

// The filter boxes: a name and given names matched from their start (* and ? as wildcards, ""
// and "*" match all) and the stay's arrival on or after from, its departure at the latest at
// the start of to (an invalid date: no bound).
struct Filter {
    QString name, givenNames;
    QDate from, to;
};
// Whether the filter holds any condition (the "Wis Filter " button is enabled then).
bool HasConditions(const Filter& filter);

// The list with the filter, sorted by a field of the list (empty: the register number) in the
// direction. PoliceID comes last, for the export's children. Throws nothing.
ReportQuery Query(const Database& db, const Filter& filter, const QString& sortField = QString(), bool descending = false);

// What a column shows: caption, width in twips (0: hidden) and display format; the window
// answers from the column catalogue.
using CaptionLookup = std::function<QString(const QString& field, double& width, QString& format)>;

// The rows of the export: the captions of row 1 and one row per person; a child's name takes a
// cell of its own, to the right of the children column's place, and moves the following fields
// along. Dates are QDate values.
struct Export {
    QStringList captions;
    QList<QVariantList> rows;
};
// Reads the register with the filter in register-number order and lays it out. Throws DbError.
Export BuildExport(Database& db, const Filter& filter, const CaptionLookup& captions);

// The text form: a line of quoted captions, then a line per row, fields quoted and separated by
// ";" (dates as "m/d/yyyy"), CR LF between lines.
QString ExportText(const Export& data);

// Writes a new workbook of one sheet: captions in row 1, the rows from row 3, dates as dates,
// every used column as wide as its longest text; a new file in folder under name, with a counter
// when that name is taken ("... (1).xlsx" never over another file). Answers an empty text, or
// what went wrong; *path is the file written.
QString WriteWorkbook(const Export& data, const QString& folder, const QString& name, QString* path);

// The message of an export without rows, and its title.
inline constexpr const char* kNoData = "Géén gegevens voor export";
inline constexpr const char* kNoDataTitle = "NIS - Rapport";
inline constexpr const char* kOnClipboard = "Data in Klembord";
}
