#pragma once
#include "relations/Firms.h"

#include <QString>
#include <optional>

class Database;

// The invoice addresses (tblFacturatie): the bill-to parties of reservations and separate bills,
// kept as a register of firms (a list to search by name, VAT number and address, and a card),
// with the check of a VAT number against its country's format (tblBTWFormat). Functions that
// read or write throw DbError.
namespace InvoiceAddresses {
const Firms::Table& Table();

// The cash-register address of bills made at the desk.
inline constexpr char kKassa[] = "KASSA";

// A country's VAT-number format: the pattern ("#" a digit, "?" any character, "*" any run, a set
// in square brackets, "[!...]" any character outside it) and the text shown to the user.
struct VatFormat {
    QString pattern;
    QString message;
};
// The country code of a country name (case ignored); "" when the name is no country.
QString CountryCodeOf(Database& db, const QString& countryName);
// The format of a country code; nullopt when the country has none.
std::optional<VatFormat> FormatOf(Database& db, const QString& code10);
// Whether the whole text matches the pattern.
bool Like(const QString& text, const QString& pattern);
// What the VAT field's colour becomes: Normal (no pattern, or a number that fits), Wrong (a
// number that does not fit), Unchanged (a pattern but no number).
enum class VatLook { Normal, Wrong, Unchanged };
VatLook CheckVat(const QString& number, const QString& pattern);

// A reservation or a bill uses the address.
bool InUse(Database& db, qint64 factId);
void SetInactive(Database& db, qint64 factId);
// The city of a place picked from the places list: its name in capitals without the postcode.
QString CityOf(const QString& placeName, const QString& postcode);

// The "KASSA" address, made (with only its name) when it does not exist yet; answers its FactID.
// Runs in the caller's transaction when there is one.
qint64 KassaAddress(Database& db);
}
