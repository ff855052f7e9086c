#pragma once
#include "core/db/RowMerge.h"
#include "documents/DocumentLayout.h"

#include <QString>
#include <array>

class Database;

// The invoice layout window's data: the distances, the company lines and bank line to print, the
// free text, the logo and whether a reservation's invoice hides its number. Every confirmation
// adds a layout row; the newest row is the one the document printer uses.
namespace InvoiceLayout {
inline constexpr int kChecks = 9;  // company lines 0-7 and the bank line (8)
inline constexpr char kLogoParam[] = "PARAM_LOGO_FILE_NAME";
inline constexpr char kInvoiceNumberParam[] = "PARAM_INVOICENUMBER";

struct Values {
    DocumentLayout layout = DocumentLayout::Defaults();
    QString logo;                    // below the program folder, beginning with "/"; "" for none
    bool hideInvoiceNumber = false;  // PARAM_INVOICENUMBER is 1
};

// The newest row (or the defaults) and the two parameters as stored. Throws DbError.
Values Load(Database& db);
// Stores what was typed over the values as read (read, as Load gave them), in one write
// transaction. Each setting (a distance, the free text, a box, the logo, the invoice number box)
// counts on its own: one typed over a value still stored is written, one left as read keeps what
// another desk stored meanwhile, one both desks changed keeps the other desk's value and comes
// back in the answer (the setting's caption, what is stored, what was typed). A layout row with
// the settings as they then stand is added; the two parameters are written when they change.
// Throws DbError, storing nothing.
QList<RowMerge::Conflict> Save(Database& db, const Values& typed, const Values& read);
// Puts the value a conflict of Save names as typed back into values.
void TakeTyped(Values& values, const RowMerge::Conflict& conflict);
// The caption of a setting the conflicts name.
QString Caption(const QString& setting);

// A distance that leaves the body's rows no room on the paper.
struct Misfit {
    int field = -1;  // -1: every distance fits
    QString message;
};
// The first distance of the values that does not fit on A4, with a message naming its field and
// the largest value that fits.
Misfit FirstMisfit(const DocumentLayout& layout);

// The check mask of nine boxes: box i sets bit i.
qint64 MaskOf(const std::array<bool, kChecks>& boxes);
bool BoxOf(qint64 mask, int box);
// The logo path to store for a file the user chose: the rest of the path after the program
// folder (compared without regard to case), beginning with "/"; "" when the file lies elsewhere.
QString LogoBelow(const QString& chosenFile, const QString& programFolder);
}
