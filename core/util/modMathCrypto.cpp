/*
 * Seals card numbers and codes as text with AES-256-GCM under a key stretched by PBKDF2 from a
 * pass phrase in the workstation settings, and hashes and checks passwords with salted
 * PBKDF2-SHA256. EncryptText and DecryptText turn values into and out of the prefixed Base64 form
 * of nonce, ciphertext and tag; reading also tries the built-in phrase's key, so cards sealed
 * before a workstation had its own phrase still open. Derived keys and the check value are cached
 * under one mutex, each tied to the phrase it came from, so a changed setting is picked up on the
 * next call. SetDatabaseCardKeyCheck records the check value the open database keeps; while it
 * differs from this workstation's, EncryptText refuses to seal. Library failures while deriving,
 * sealing or drawing random bytes throw CryptError; a text that does not open gives false or an
 * empty result instead.
 */
#include "core/util/modMathCrypto.h"

#include "core/app/Global.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSettings>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace modMath {
namespace {

const QString kBuiltInCardPhrase = QStringLiteral("lumq_rk_wib71");
// IsEncrypted looks at this prefix alone; the Base64 after it is not checked until a text is
// opened.
const QString kSealPrefix = QStringLiteral("$aesgcm1$");
// A stored hash reads as this prefix, the iteration count, "$", the Base64 salt, "$" and the
// Base64 hash.
const QString kHashPrefix = QStringLiteral("$pbkdf2-sha256$");
// Also the count used to stretch the card key and the check key.
constexpr int kHashIterations = 100000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
// The card key is stretched once per pass phrase; the salt only separates it from other uses.
const QByteArray kCardKeySalt = QByteArrayLiteral("TavoDierenHotel card key v1");
// The check value comes from a key of its own, so it tells nothing about the card key.
const QByteArray kCheckKeySalt = QByteArrayLiteral("TavoDierenHotel card key check v1");
const QByteArray kCheckText = QByteArrayLiteral("TavoDierenHotel card key check");
const QString kCheckPrefix = QStringLiteral("$cardcheck1$");
const QString kPhraseSetting = QStringLiteral("Security/CardPassPhrase");
// 24 random bytes give a phrase of exactly 32 Base64url characters (24 * 4 / 3), with no padding
// to strip.
constexpr int kPhraseBytes = 24;

// Guards every cache below; Pbkdf2 runs while CardKey and BuiltInKey hold it, so other callers
// wait for the derivation.
QMutex gKeyMutex;
QString gKeyPhrase;
// Derived from gKeyPhrase; empty means not derived yet.
QByteArray gKey;
QByteArray gBuiltInKey;
QString gCheckPhrase;
QString gCheck;
QString gDatabaseCheck;  // "" while the open database keeps none

// Throws CryptError instead of handing back a buffer of zeros when the library fails.
QByteArray Pbkdf2(const QByteArray& secret, const QByteArray& salt, int iterations, int length)
{
    QByteArray out(length, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), secret.size(), reinterpret_cast<const unsigned char*>(salt.constData()),
                          salt.size(), iterations, EVP_sha256(), length, reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        throw CryptError("PBKDF2 failed");
    return out;
}

QByteArray CardKey()
{
    const QString phrase = CardPassPhrase();
    QMutexLocker lock(&gKeyMutex);
    // Comparing with the phrase the key came from re-derives it as soon as the setting changes,
    // without a call to ResetCardKey.
    if (gKey.isEmpty() || phrase != gKeyPhrase) {
        gKey = Pbkdf2(phrase.toUtf8(), kCardKeySalt, kHashIterations, 32);
        gKeyPhrase = phrase;
    }
    return gKey;
}

// The key of the built-in pass phrase: cards sealed before a workstation had a phrase of its
// own keep opening with it.
QByteArray BuiltInKey()
{
    QMutexLocker lock(&gKeyMutex);
    if (gBuiltInKey.isEmpty())
        gBuiltInKey = Pbkdf2(kBuiltInCardPhrase.toUtf8(), kCardKeySalt, kHashIterations, 32);
    return gBuiltInKey;
}

// Costs a full PBKDF2 on every call and gives the prefix plus the Base64 of the 32-byte
// HMAC-SHA256; CardKeyCheck caches the result.
QString CheckOf(const QString& phrase)
{
    const QByteArray key = Pbkdf2(phrase.toUtf8(), kCheckKeySalt, kHashIterations, 32);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.constData(), key.size(), reinterpret_cast<const unsigned char*>(kCheckText.constData()),
              kCheckText.size(), mac, &length))
        throw CryptError("HMAC failed");
    return kCheckPrefix + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(mac), int(length)).toBase64());
}

QByteArray RandomBytes(int n)
{
    QByteArray out(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), n) != 1)
        throw CryptError("no random bytes");
    return out;
}

// Frees the context on every way out, a throw included; p is null when allocation failed, which
// Seal and Open test first.
struct CipherCtx {
    EVP_CIPHER_CTX* p = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(p); }
};

QByteArray Seal(const QByteArray& plain, const QByteArray& key)
{
    const QByteArray nonce = RandomBytes(kNonceBytes);
    CipherCtx ctx;
    // GCM output is as long as the input; the 16 extra bytes are only headroom and are cut off
    // after Final.
    QByteArray cipher(plain.size() + 16, '\0');
    QByteArray tag(kTagBytes, '\0');
    int len = 0, total = 0;
    auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    auto* iv = reinterpret_cast<const unsigned char*>(nonce.constData());
    if (!ctx.p || EVP_EncryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.p, nullptr, nullptr, k, iv) != 1
        || EVP_EncryptUpdate(ctx.p, reinterpret_cast<unsigned char*>(cipher.data()), &len,
                             reinterpret_cast<const unsigned char*>(plain.constData()), plain.size())
               != 1)
        throw CryptError("encryption failed");
    total = len;
    if (EVP_EncryptFinal_ex(ctx.p, reinterpret_cast<unsigned char*>(cipher.data()) + total, &len) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1)
        throw CryptError("encryption failed");
    total += len;
    cipher.truncate(total);
    // For a 16-digit card number: 12 nonce bytes + 16 cipher bytes + 16 tag bytes = 44 bytes,
    // which is 60 Base64 characters after the prefix.
    return nonce + cipher + tag;
}

// Answers false when the sealed bytes do not open under key.
bool Open(const QByteArray& sealed, const QByteArray& key, QByteArray& plain)
{
    // Fewer than 28 bytes cannot hold a nonce and a tag, so the text is taken as not opening.
    if (sealed.size() < kNonceBytes + kTagBytes)
        return false;
    const QByteArray nonce = sealed.left(kNonceBytes);
    const QByteArray tag = sealed.right(kTagBytes);
    const QByteArray cipher = sealed.mid(kNonceBytes, sealed.size() - kNonceBytes - kTagBytes);
    CipherCtx ctx;
    plain = QByteArray(cipher.size() + 16, '\0');
    int len = 0, total = 0;
    if (!ctx.p || EVP_DecryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.p, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              reinterpret_cast<const unsigned char*>(nonce.constData()))
               != 1
        || EVP_DecryptUpdate(ctx.p, reinterpret_cast<unsigned char*>(plain.data()), &len,
                             reinterpret_cast<const unsigned char*>(cipher.constData()), cipher.size())
               != 1)
        return false;
    total = len;
    QByteArray tagCopy = tag;
    // The tag must be set before Final; Final fails when it does not match, as with a wrong key or
    // altered bytes.
    if (EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_TAG, kTagBytes, tagCopy.data()) != 1
        || EVP_DecryptFinal_ex(ctx.p, reinterpret_cast<unsigned char*>(plain.data()) + total, &len) != 1)
        return false;
    plain.truncate(total + len);
    return true;
}

// Empty text is not a card number; QChar::isDigit also accepts digits of other scripts.
bool AllDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

// Opens a text in the sealed form under this workstation's key, else under the built-in one.
bool OpenSealed(const QString& text, QByteArray& plain)
{
    const QByteArray sealed = QByteArray::fromBase64(text.mid(kSealPrefix.size()).toLatin1());
    // The built-in key is tried second only when this workstation has its own phrase; otherwise
    // CardKey already is that key.
    return Open(sealed, CardKey(), plain) || (!CardPassPhraseBuiltIn() && Open(sealed, BuiltInKey(), plain));
}

QString AsText(const QVariant& v)
{
    // Null and invalid variants both become "" instead of whatever toString would give.
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}
}

QString EncryptText(const QVariant& value)
{
    // A blank value stays "" and nothing is sealed, so a cleared field is stored empty.
    const QString text = AsText(value).trimmed();
    if (text.isEmpty())
        return {};
    // Sealed under a key the other workstations of this database do not have, the text could
    // no longer be read where it belongs.
    if (CardKeyDiffers())
        throw CryptError(CardSealRefusedMessage().toStdString());
    // Every call draws a new nonce, so the same text seals to a different string each time.
    const QByteArray sealed = Seal(text.toUtf8(), CardKey());
    return kSealPrefix + QString::fromLatin1(sealed.toBase64());
}

QString DecryptText(const QVariant& value)
{
    const QString text = AsText(value).trimmed();
    // Texts without the prefix come back as they are stored.
    if (!IsEncrypted(text))
        return text;
    QByteArray plain;
    if (!OpenSealed(text, plain)) {
        // Logged instead of thrown, so screens that show many cards go on with an empty value.
        Global::HandleError(0, QStringLiteral("Versleutelde tekst kan niet ontcijferd worden"), QStringLiteral("modMath"),
                            QStringLiteral("modMath: DecryptText"), QString(), Global::ModeLog);
        return {};
    }
    return QString::fromUtf8(plain);
}

// Three stored forms are read: bare digits, eight characters followed by digits (the digits come
// back), or sealed text. An eight-character text that is not all digits leaves an empty tail, so
// it comes back unchanged through DecryptText.
QString GetCardNumber(const QVariant& stored)
{
    const QString text = AsText(stored).trimmed();
    if (AllDigits(text))
        return text;
    if (!IsEncrypted(text) && AllDigits(text.mid(8)))
        return text.mid(8);
    return DecryptText(text);
}

bool IsEncrypted(const QString& value)
{
    return value.startsWith(kSealPrefix);
}

bool IsUnreadable(const QVariant& value)
{
    const QString text = AsText(value).trimmed();
    QByteArray plain;
    // Only sealed texts can be unreadable; plain and empty values answer false.
    return IsEncrypted(text) && !OpenSealed(text, plain);
}

QString CardUnreadableMessage()
{
    // Tells a database-wide key mismatch apart from a single card that does not open.
    if (CardKeyDiffers())
        return QStringLiteral("Op deze werkpost kunnen de kaartnummers van deze databank niet gelezen worden: de sleutel "
                              "(Security/CardPassPhrase) verschilt van die van de werkpost waarop de databank gemaakt werd.");
    return QStringLiteral("Dit kaartnummer kan op deze werkpost niet gelezen worden: het opent niet met de sleutel "
                          "(Security/CardPassPhrase) van deze werkpost.");
}

QString CardSealRefusedMessage()
{
    return QStringLiteral("Op deze werkpost kunnen geen kaartnummers of codes bewaard worden in deze databank: de sleutel "
                          "(Security/CardPassPhrase) verschilt van die van de werkpost waarop de databank gemaakt werd. "
                          "Er werd niets bewaard.");
}

QString HashPassword(const QString& password)
{
    const QString typed = password.trimmed();
    // A blank password gives "" and no hash; each hash gets a fresh 16-byte salt.
    if (typed.isEmpty())
        return {};
    const QByteArray salt = RandomBytes(kSaltBytes);
    const QByteArray hash = Pbkdf2(typed.toUtf8(), salt, kHashIterations, kHashBytes);
    return kHashPrefix + QString::number(kHashIterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64())
           + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool IsPasswordHash(const QString& value)
{
    if (!value.startsWith(kHashPrefix))
        return false;
    const QStringList parts = value.mid(kHashPrefix.size()).split(QLatin1Char('$'));
    bool ok = false;
    // The count must parse and be above 0, and salt and hash must not be empty.
    return parts.size() == 3 && parts[0].toInt(&ok) > 0 && ok && !parts[1].isEmpty() && !parts[2].isEmpty();
}

bool VerifyPassword(const QString& typed, const QString& storedHash)
{
    const QString stored = storedHash.trimmed();
    if (!IsPasswordHash(stored))
        return false;
    const QStringList parts = stored.mid(kHashPrefix.size()).split(QLatin1Char('$'));
    const int iterations = parts[0].toInt();
    const QByteArray salt = QByteArray::fromBase64(parts[1].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[2].toLatin1());
    // A stored hash with an absurd count would stall the log-in; such a value was not written here.
    if (iterations > 10000000 || expected.isEmpty())
        return false;
    QByteArray actual;
    try {
        actual = Pbkdf2(typed.trimmed().toUtf8(), salt, iterations, expected.size());
    } catch (const CryptError&) {
        return false;
    }
    // actual was derived to expected's length, so both buffers hold expected.size() bytes for the
    // comparison.
    return CRYPTO_memcmp(actual.constData(), expected.constData(), expected.size()) == 0;
}

bool ConstantTimeEquals(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // Compare equal lengths only, so the time depends on neither content nor where they differ.
    const QByteArray& longer = x.size() >= y.size() ? x : y;
    QByteArray px = x.leftJustified(longer.size(), '\0');
    QByteArray py = y.leftJustified(longer.size(), '\0');
    const bool same = CRYPTO_memcmp(px.constData(), py.constData(), px.size()) == 0;
    // Padding alone would make "ab" match "ab" with a trailing NUL; the length test rejects that.
    return same && x.size() == y.size();
}

QString SecretSetting(const QString& key, const QString& defaultValue)
{
    const QString v = QSettings().value(QStringLiteral("Security/") + key).toString();
    // A stored empty value counts as unset and gives the default.
    return v.isEmpty() ? defaultValue : v;
}

QString CardPassPhrase()
{
    return SecretSetting(QStringLiteral("CardPassPhrase"), kBuiltInCardPhrase);
}

// Also true when the setting holds the built-in phrase itself.
bool CardPassPhraseBuiltIn() { return CardPassPhrase() == kBuiltInCardPhrase; }

QString AdminFallbackPassword()
{
    return SecretSetting(QStringLiteral("AdminFallbackPassword"), QStringLiteral("Qu%pelia?K"));
}

QString CardViewPassword()
{
    return SecretSetting(QStringLiteral("CardViewPassword"), QStringLiteral("murk"));
}

// gBuiltInKey comes from a fixed phrase and gDatabaseCheck from the open database, so both are
// kept.
void ResetCardKey()
{
    QMutexLocker lock(&gKeyMutex);
    gKey.clear();
    gKeyPhrase.clear();
    gCheck.clear();
    gCheckPhrase.clear();
}

QString CardKeyCheck()
{
    const QString phrase = CardPassPhrase();
    {
        QMutexLocker lock(&gKeyMutex);
        if (!gCheck.isEmpty() && phrase == gCheckPhrase)
            return gCheck;
    }
    // Derived outside the lock so the slow PBKDF2 does not block key users; two callers racing
    // here compute the same value.
    const QString check = CheckOf(phrase);
    QMutexLocker lock(&gKeyMutex);
    gCheck = check;
    gCheckPhrase = phrase;
    return check;
}

bool IsCardKeyCheck(const QString& value)
{
    return value.startsWith(kCheckPrefix);
}

void SetDatabaseCardKeyCheck(const QString& check)
{
    QMutexLocker lock(&gKeyMutex);
    // An empty value means the database keeps no check, and CardKeyDiffers then answers false.
    gDatabaseCheck = check.trimmed();
}

bool CardKeyDiffers()
{
    QString database;
    {
        QMutexLocker lock(&gKeyMutex);
        database = gDatabaseCheck;
    }
    // With no database check nothing can differ, so sealing is allowed.
    return !database.isEmpty() && !ConstantTimeEquals(database, CardKeyCheck());
}

bool EnsureOwnCardPassPhrase()
{
    // Answers true only when a new phrase was written; cards already sealed under the built-in
    // phrase still open through the fallback in OpenSealed.
    if (!CardPassPhraseBuiltIn())
        return false;
    const QString phrase =
        QString::fromLatin1(RandomBytes(kPhraseBytes).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    QSettings settings;
    settings.setValue(kPhraseSetting, phrase);
    settings.sync();
    // The phrase opens every card number of the database: the settings file is for this user
    // alone (later writes of the settings keep the file's permissions).
    QFile::setPermissions(settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Asked of the file itself: the settings answer from memory even when the file was not written.
    QFile file(settings.fileName());
    if (!file.open(QIODevice::ReadOnly) || !file.readAll().contains(phrase.toLatin1())) {
        // A phrase that only this run knows would seal cards that no later start can open.
        settings.remove(kPhraseSetting);
        settings.sync();
        throw CryptError(QStringLiteral("De sleutel voor de kaartnummers (Security/CardPassPhrase) kan niet bewaard worden in de "
                                        "instellingen van deze werkpost (%1).")
                             .arg(QDir::toNativeSeparators(settings.fileName()))
                             .toStdString());
    }
    return true;
}
}
