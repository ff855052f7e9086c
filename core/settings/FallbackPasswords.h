#pragma once
#include <QString>
#include <QStringList>

// The two passwords the program knows without a user: the administrator's fallback password (it
// logs the administrator in whatever his own password is) and the password that shows card
// numbers in clear. Until the administrator changes them they are the workstation's settings
// (with the program's built-in defaults); a changed one is stored for every workstation as a
// salted hash in tblParams, and only it is accepted from then on.
namespace FallbackPasswords {
inline constexpr char kAdminParam[] = "ADMIN_FALLBACK_PASSWORD";
inline constexpr char kCardViewParam[] = "CARD_VIEW_PASSWORD";

// True when the typed text is the administrator's fallback password (blanks around ignored).
// Throws DbError when the stored hash cannot be read: the password is then not checked at all
// (never the built-in one in its place).
bool AdminMatches(const QString& typed);
// True when the typed text is the card view password (blanks and case ignored). Throws DbError
// as AdminMatches.
bool CardViewMatches(const QString& typed);
// Stores a new password as its hash; false for an empty one or when it could not be stored.
// Throws CryptError when hashing fails.
bool SetAdmin(const QString& password);
bool SetCardView(const QString& password);
// True while the built-in password is in use: nothing stored, and this workstation's setting does
// not name another. Throw DbError when the stored hash cannot be read.
bool AdminBuiltIn();
bool CardViewBuiltIn();
// The built-in secrets still in use, each with where the administrator changes it (the two
// passwords and the card pass phrase); empty when none is. Throws DbError as AdminBuiltIn.
QStringList BuiltInInUse();
// The administrator's warning at log-in that lists BuiltInInUse; "" when there is nothing to tell.
QString BuiltInWarning();
}
