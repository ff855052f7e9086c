#pragma once
#include <QString>

// The two passwords the program knows without a user: the administrator's fallback password (it
// logs the administrator in whatever his own password is) and the password that shows card
// numbers in clear. Until the administrator changes them they are the workstation's settings
// (with the program's built-in defaults); a changed one is stored for every workstation as a
// salted hash in tblParams, and only it is accepted from then on.
namespace FallbackPasswords {
inline constexpr char kAdminParam[] = "ADMIN_FALLBACK_PASSWORD";
inline constexpr char kCardViewParam[] = "CARD_VIEW_PASSWORD";

// True when the typed text is the administrator's fallback password (blanks around ignored).
bool AdminMatches(const QString& typed);
// True when the typed text is the card view password (blanks and case ignored).
bool CardViewMatches(const QString& typed);
// Stores a new password as its hash; false for an empty one or when it could not be stored.
// Throws CryptError when hashing fails.
bool SetAdmin(const QString& password);
bool SetCardView(const QString& password);
// True when the administrator has changed the password (it is no longer the built-in one).
bool AdminChanged();
bool CardViewChanged();
}
