#pragma once
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

class Database;

// What the extra dialog reads of the tables, and its rules, apart from its widgets.
namespace ExtraDialog {
inline const QString kCaption = QStringLiteral("Diensten");
inline const QString kNoItem = QStringLiteral("Item ontbreekt");
inline const QString kNoPrice = QStringLiteral("Geen correcte prijs !");
inline const QString kFreeArticle = QStringLiteral("Is dit gratis artikel?");
inline const QString kPrevVatTip = QStringLiteral("Vroeger ingegeven Btw die niet meer in de lijst voorkomt");
// The VAT code whose rate a free-text extra gets.
inline const QString kFreeTextVatCode = QStringLiteral("A");
inline constexpr int kRemarkLength = 240;

struct Item {
    qint64 id = 0;
    QString name;
};
// The active ordinary extras (ActiveID > 0, HireType "H") by name. Throws DbError.
QList<Item> Items(Database& db);
// The prices of an extra, its standard price first (Def descending, a Def stored as NULL read as
// empty, then PriceBase, Price).
// Throws DbError.
QList<double> ItemPrices(Database& db, qint64 itemId);

struct VatEntry {
    QString text;  // "A 21,0%", "B  6,0%"
    int rate = 0;
};
// The VAT rates that are not 0 and the first rate 0, by code. Throws DbError.
QList<VatEntry> VatEntries(Database& db);
// The rate of an extra's VAT code; 0 when it has none. Throws DbError.
double ItemVatRate(Database& db, qint64 itemId);
// The rate of a VAT code; 0 when it is unknown. Throws DbError.
double CodeVatRate(Database& db, const QString& code);

// The largest quantity of an extra: what the quantity's up-down holds.
inline constexpr int kMaxQuantity = 99999;
// A typed quantity: a whole number from 0 to kMaxQuantity (an empty box counts 0); nullopt for
// anything else, a negative or larger number included.
std::optional<int> Quantity(const QString& text);

// The start of an extra's default time slot: the hour of now, an odd hour moved to the next
// even one; the slot ends two hours later.
QTime DefaultStartTime(const QTime& now);
}
