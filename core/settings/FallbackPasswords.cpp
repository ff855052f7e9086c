#include "core/settings/FallbackPasswords.h"

#include "core/app/Global.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/util/modMathCrypto.h"

namespace {
// Read from the table, not the cache: a password changed at another desk counts at once. A read
// that fails throws: an empty answer would let the built-in password in.
QString storedHash(const char* name)
{
    return Database::Main()
        .Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = :pName"), {{QStringLiteral(":pName"), QString::fromLatin1(name)}})
        .toString()
        .trimmed();
}

bool matches(const char* name, const QString& typed, const QString& builtIn)
{
    const QString hash = storedHash(name);
    if (hash.isEmpty())
        return !typed.isEmpty() && modMath::ConstantTimeEquals(typed, builtIn);
    return modMath::VerifyPassword(typed, hash);
}

bool store(const char* name, const QString& password)
{
    if (password.trimmed().isEmpty())
        return false;
    const QString hash = modMath::HashPassword(password);
    MParams::SetParam(QString::fromLatin1(name), hash);
    // The parameter write logs its own failures; the caller hears of them from the read-back.
    try {
        return storedHash(name) == hash;
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("FallbackPasswords: store"));
        return false;
    }
}

// The workstation's own setting of a built-in password (group "Security"); "" when it has none.
bool settingUnset(const QString& key) { return modMath::SecretSetting(key, QString()).isEmpty(); }
}

namespace FallbackPasswords {
bool AdminMatches(const QString& typed) { return matches(kAdminParam, typed.trimmed(), modMath::AdminFallbackPassword()); }

bool CardViewMatches(const QString& typed)
{
    return matches(kCardViewParam, typed.trimmed().toUpper(), modMath::CardViewPassword().toUpper());
}

bool SetAdmin(const QString& password) { return store(kAdminParam, password.trimmed()); }

bool SetCardView(const QString& password) { return store(kCardViewParam, password.trimmed().toUpper()); }

bool AdminBuiltIn() { return storedHash(kAdminParam).isEmpty() && settingUnset(QStringLiteral("AdminFallbackPassword")); }

bool CardViewBuiltIn() { return storedHash(kCardViewParam).isEmpty() && settingUnset(QStringLiteral("CardViewPassword")); }

QStringList BuiltInInUse()
{
    QStringList found;
    if (AdminBuiltIn())
        found << QStringLiteral("- het noodpaswoord van de beheerder: wijzig het in het venster \"Gebruikers\" (menu Extra) met de knop "
                                "\"Noodpaswoord beheerder...\";");
    if (CardViewBuiltIn())
        found << QStringLiteral("- het paswoord voor kaartnummers: wijzig het in het venster \"Gebruikers\" (menu Extra) met de knop "
                                "\"Paswoord kaartnummers...\";");
    // A database that has a key of its own needs that key here, not a new one.
    if (modMath::CardPassPhraseBuiltIn() && modMath::CardKeyDiffers())
        found << QStringLiteral("- de sleutel van de kaartnummers: deze databank heeft een eigen sleutel, die deze werkpost niet heeft; neem "
                                "de regel CardPassPhrase onder [Security] over uit ~/.config/TavoDierenHotel/TavoDierenHotel.conf van de "
                                "werkpost waarop de databank gemaakt werd (zie README).");
    else if (modMath::CardPassPhraseBuiltIn())
        found << QStringLiteral("- de sleutel van de kaartnummers: zet een eigen waarde voor CardPassPhrase onder [Security] in "
                                "~/.config/TavoDierenHotel/TavoDierenHotel.conf (zie README).");
    return found;
}

QString BuiltInWarning()
{
    const QStringList found = BuiltInInUse();
    if (found.isEmpty())
        return {};
    return QStringLiteral("Ingebouwde paswoorden zijn nog in gebruik. Ze zijn voor elke installatie dezelfde; wijzig ze meteen:\n\n") +
           found.join(QLatin1Char('\n'));
}
}
