#pragma once
#include <QList>
#include <QString>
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
// field or a VAT code other than A-F. Throws DbError.
bool SetExtraField(Database& db, qint64 id, const QString& field, const QString& value);
// Deletes an extra, or only deactivates it when reservation lines use it; answers true when it
// was deactivated. Throws DbError.
bool DeleteExtra(Database& db, qint64 id);

// Adds a price "D" of 0 to an extra; answers its key. Throws DbError.
qint64 AddPrice(Database& db, qint64 itemId);
// Writes PriceBase, Def or Price of a price; the amount typed as "21,50" (a minus only when
// negative prices are allowed). Answers an empty text when stored, else the refusal. Throws
// DbError.
QString SetPriceField(Database& db, qint64 id, const QString& field, const QString& value, bool negativeAllowed);
// Deletes a price. Throws DbError.
void DeletePrice(Database& db, qint64 id);
// An amount as the grid shows it: "21,50".
QString FormatPrice(double value);

// On closing: extras still called "new item" go, and the prices of deleted or deactivated
// extras; every extra's name is offered to the dictionary. Throws DbError.
void Closed(Database& db);
}
