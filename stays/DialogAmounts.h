#pragma once
#include <QString>
#include <optional>

// Amounts as a receptionist types them into the stay, extra and payment dialogs.
namespace DialogAmounts {
// An amount typed at a Belgian workstation, read by the program's one reader of typed numbers
// (TypedNumber::Decimal): digits with at most one decimal comma or point ("12,50", "12.5", ",5"),
// or with thousands points before a decimal comma ("1.234,50"); a minus in front only when
// allowNegative; blanks around it are ignored. nullopt for anything else, the empty text included.
std::optional<double> Parse(const QString& text, bool allowNegative = false);
// The message that refuses such a text for a field: "'12,5,0' is geen geldig bedrag voor Prijs",
// or "Vul een bedrag in voor Prijs" for an empty one.
QString Refusal(const QString& text, const QString& field);
// The title of the dialogs' input checks.
inline const QString kCheckTitle = QStringLiteral("Informatie controle");
}
