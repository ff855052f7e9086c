#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class Database;
class XlsxWorkbook;

// The suite card: one page per animal for the staff (the reservation, the owner, the stay's
// period and cage, the animal's description, vaccinations, medicines, remarks and own food),
// laid out by the hotel in a spreadsheet template whose defined names (named cells) take the
// card's fields. The filled card is saved as a new workbook and opened with the user's
// spreadsheet program; nothing in a template is ever run.
namespace SuiteCard {
struct Field {
    QString name;
    QVariant value;  // invalid for Null; texts, whole numbers, yes/no, date-times
    bool text = false;  // a short text field: Null writes nothing
};

// The 29 fields of the card for an animal of a reservation, in their fixed order (the names are
// the contract with the templates); nullopt when the animal is not linked to a stay of the
// reservation in a cage with a cage type, or the reservation has no customer. An animal in
// several stays gets the first. Throws DbError.
std::optional<QList<Field>> Data(Database& db, qint64 resId, qint64 animalId);

// The template in the docs folder: the hotel's "SuiteKaart.xlt?" (any case; ".xltx" before
// ".xltm" before the others), else the program's own "SuiteKaart.xlsx"; "" when none.
QString FindTemplate(const QString& docsFolder);
// What the status bar shows while the template is looked for.
QString TemplatePattern(const QString& docsFolder);
// Writes the program's own card template ("SuiteKaart.xlsx") into a folder when it holds no card
// template yet; answers the template's path ("" when it could not be written).
QString EnsureTemplate(const QString& docsFolder);

// Fills a workbook: each field goes into the cell of the defined name equal to it (workbook- or
// sheet-level; a broken reference counts as missing), texts with their line ends as single line
// feeds. A field without a name is listed on the sheet "TavoData" when the workbook has one: its
// name in the first free cell of column A and a new defined name for the cell beside it (filled
// by the next card). Answers the problems met (one per field that could not be written); the
// other fields are still written.
QStringList Fill(XlsxWorkbook& wb, const QList<Field>& fields);

// The suite card button: the data read, the template found (the status bar's message panel
// shows where it is looked for), filled, saved under the temporary folder and opened. Tells the
// user when the animal has no stay in the reservation ("Onvoldoende gegevens om de Suitekaart te
// kunnen opmaken"), when the hotel's template cannot be filled (no other layout is used then)
// and when filling or saving fails. Each card is a file of its own. Answers the workbook written
// ("" when none).
QString Export(Database& db, qint64 resId, qint64 animalId);
// Where the filled cards are saved.
QString OutputFolder();
}
