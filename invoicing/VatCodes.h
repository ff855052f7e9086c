#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Database;

// The six VAT codes "A" to "F" with their rates, and the codes the cages and the garages get.
// Functions that write throw DbError.
namespace VatCodes {
inline constexpr int kCount = 6;
// "A" .. "F"; "A" is the code of everything that has no code of its own.
const QStringList& Codes();

struct Settings {
    std::array<int, kCount> rates{};  // percent, code A first
    QString roomCode = QStringLiteral("A");    // ROOM_BTW
    QString garageCode = QStringLiteral("A");  // ROOM_BTW_G
};

// The stored rates (a code without a row reads 0) and the two parameters ("A" when empty).
Settings Load(Database& db);
// A rate as typed ("21", "5,5", ""): the whole number it rounds to, 0 when empty; nullopt with
// the refusal set when it is no number or lies outside 0 to 100 (never stored as 0).
std::optional<int> RateOf(const QString& typed, QString* refusal = nullptr);
// Stores the six rates, the two parameters, and gives every cage the code of its kind, in one
// transaction; the parameter cache is read again afterwards. A code outside "A" to "F" is
// refused (DbError) and nothing is written.
void Save(Database& db, const Settings& s);
}
