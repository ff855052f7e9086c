#pragma once
#include "core/db/Database.h"

#include <QList>
#include <QString>

// Brings the country table in line with the ISO 3166 list delivered beside the program as a CSV
// file with the columns "Country names" and "ISO 3166-1-alpha-2 code". While the file lies in the
// program folder every start runs the rebuild; a rebuild deletes the file, or sets it aside.
namespace modCountries {

inline constexpr const char* kCountryFile = "ISO3166CountryCodes.csv";
inline constexpr const char* kNameColumn = "Country names";
inline constexpr const char* kCodeColumn = "ISO 3166-1-alpha-2 code";

struct CountryRow {
    QString name;
    QString code;
};

// The rows of the list, in file order: the first row of a code counts, rows without a code are
// passed over, names and codes are trimmed (codes in upper case). Throws DbError when the file
// cannot be read or lacks one of the two columns.
QList<CountryRow> ReadCountryList(const QString& csvPath);
// Splits one CSV line (fields in double quotes may hold commas and doubled quotes).
QStringList SplitCsvLine(const QString& line);

// Rebuilds tblCountries from the list in one transaction: duplicates removed, a row the desk typed
// under a code of its own with the name of a country of the list made that country, names taken
// from the list, missing countries added (a list row without a name is passed over), "XX" named
// "UNKNOWN" when blank; every row must end with a code and a name. On success the file is deleted.
// A failure leaves the table as it was: another desk's write (a lock) keeps the file for the next
// start and answers false; any other is told once (a message box titled "UpdatetblCountries") and
// the file is renamed "<file>.niet ingelezen", so no later start reads it again. True when the file
// is done with.
bool UpdatetblCountries(Database& db, const QString& csvPath);
}
