#pragma once
#include "core/db/RowMerge.h"
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Database;

// The extras a reservation can carry besides its stays (tblExtraItems, kind "H") and their
// prices (tblPrice), as the window "Prijzen Extra's" keeps them.
namespace Extras {

inline constexpr const char* kNewItem = "new item";

struct Extra {
    qint64 id = 0;
    QString code, name, desc, btwCode;
};
struct Price {
    qint64 id = 0;
    qint64 itemId = 0;
    QString priceBase;
    double price = 0;
    QString def;
};

// The active extras of kind "H" by name. Throws DbError.
QList<Extra> ActiveExtras(Database& db);
// An extra's prices by basis and amount. Throws DbError.
QList<Price> Prices(Database& db, qint64 itemId);

// The letter a code column takes for a typed character: the character in upper case when the
// column accepts it, else the column's default ("D" for PriceBase, "" for Def, "A" for BTWCode).
// Empty optional for a column that is no code column.
std::optional<QString> CodeLetter(const QString& field, QChar typed);

// Adds an extra called "new item" (VAT code "A"), unless one is in the list already; answers
// the one to edit. Throws DbError.
qint64 AddExtra(Database& db);
// Writes one of Code, Name, Desc or BTWCode of an extra; false (nothing stored) for another
// field or a VAT code other than A-F. With read (the cell as the grid read it) the field is written
// only while that is still stored; otherwise held, when given, gets the message naming what
// another desk stored (or that it deleted the extra) and nothing is written. Throws DbError.
bool SetExtraField(Database& db, qint64 id, const QString& field, const QString& value, const std::optional<QVariant>& read = std::nullopt,
                   QString* held = nullptr);
// Deletes an extra, or only deactivates it when reservation lines use it; answers true when it
// was deactivated. With read (its fields as the grid read them) it is left as stored when another
// desk changed it meanwhile: changed, when given, then names those fields. Throws DbError.
bool DeleteExtra(Database& db, qint64 id, const QVariantMap& read = {}, QList<RowMerge::Conflict>* changed = nullptr);

// Adds a price "D" of 0 to an extra; answers its key. Throws DbError.
qint64 AddPrice(Database& db, qint64 itemId);
// Writes PriceBase, Def or Price of a price; the amount typed as "21,50" (a minus only when
// negative prices are allowed). Answers an empty text when stored, else the refusal. read and
// held as for SetExtraField (a change held back answers its message). Throws DbError.
QString SetPriceField(Database& db, qint64 id, const QString& field, const QString& value, bool negativeAllowed,
                      const std::optional<QVariant>& read = std::nullopt);
// Deletes a price while it is stored as read (see RowMerge::Delete; read empty: as stored).
// Throws DbError.
RowMerge::Outcome DeletePrice(Database& db, qint64 id, const QVariantMap& read = {});
// An amount as the grid shows it: "21,50".
QString FormatPrice(double value);

// On closing: extras still called "new item" go, and the prices of deleted or deactivated
// extras; every extra's name is offered to the dictionary. Throws DbError.
void Closed(Database& db);
}
