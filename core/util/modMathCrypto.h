#pragma once
#include <QString>
#include <QVariant>
#include <stdexcept>

// Secrets of the program: reversible encryption of card numbers and codes, and one-way hashes of
// passwords. Card texts are sealed with AES-256-GCM under a key derived from the setting
// "Security/CardPassPhrase"; passwords are salted PBKDF2-HMAC-SHA256 hashes that are verified,
// never read back. Stored forms are plain ASCII without CR, LF, NUL or TAB.
namespace modMath {

// Thrown when a text cannot be encrypted or hashed; callers must store nothing in its place.
struct CryptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The sealed form of value (as text, trimmed); "" for an empty or blank value. Each call gives
// another sealed text for the same value. Throws CryptError when the cipher fails, and (with a
// Dutch message) when this workstation's key differs from the open database's (CardKeyDiffers).
// An empty value needs no key, so it is "" on every workstation: a caller that shows a stored
// value that does not open here (DecryptText gives "") must not write that "" back.
QString EncryptText(const QVariant& value);
// The clear text of a sealed value (trimmed first). A value that is not in the sealed form comes
// back unchanged (values stored in clear); one sealed under the built-in pass phrase opens under
// any phrase; a sealed value that does not open (other key, damaged) gives "" and a line in the
// error log, never the secret.
QString DecryptText(const QVariant& value);
// A stored card number in clear: the text itself when it is numeric, else the part from the 9th
// character on when that is numeric, else DecryptText of it.
QString GetCardNumber(const QVariant& stored);
// True when value is in the sealed form of EncryptText.
bool IsEncrypted(const QString& value);
// True when value is sealed and opens neither under this workstation's key nor the built-in one.
bool IsUnreadable(const QVariant& value);
// The Dutch message the card view shows for a card text that does not open here.
QString CardUnreadableMessage();
// The Dutch message of the CryptError EncryptText throws when this workstation's key differs
// from the open database's: nothing was stored.
QString CardSealRefusedMessage();

// The salted hash of a password (trimmed first); "" for an empty or blank password (no password
// yet). Throws CryptError when hashing fails.
QString HashPassword(const QString& password);
// True when the trimmed typed password matches the stored hash. An empty stored value or one
// that is not a hash of HashPassword never matches.
bool VerifyPassword(const QString& typed, const QString& storedHash);
// True when value is in the form HashPassword writes.
bool IsPasswordHash(const QString& value);
// Compares two texts in time that does not depend on where they differ.
bool ConstantTimeEquals(const QString& a, const QString& b);

// A secret setting of the group "Security" with its built-in default (the pass phrase of the card
// cipher, the fallback administrator password, the card view password).
QString SecretSetting(const QString& key, const QString& defaultValue);
QString CardPassPhrase();
// True while the card cipher's pass phrase is the one built into the program.
bool CardPassPhraseBuiltIn();
QString AdminFallbackPassword();
QString CardViewPassword();
// Forgets the derived card key, so a changed pass phrase setting is read again.
void ResetCardKey();

// Which key a database's cards are sealed under: the database keeps a check value of the key
// (never the pass phrase), from which the phrase cannot be found. A workstation whose phrase
// gives another check value cannot open that database's cards and seals none there.
// This workstation's check value.
QString CardKeyCheck();
// True when value has the form of a check value.
bool IsCardKeyCheck(const QString& value);
// The check value of the database this run works in ("": it keeps none, an older database).
void SetDatabaseCardKeyCheck(const QString& check);
// True when the database keeps a check value that is not this workstation's.
bool CardKeyDiffers();
// Gives this workstation a pass phrase of its own when it has none (the setting empty or the
// built-in phrase): a random one of 192 bits, stored in the setting. Answers whether one was
// drawn; a phrase of its own is never replaced. Throws CryptError when the setting cannot be
// written (then it is left as it was).
bool EnsureOwnCardPassPhrase();
}
