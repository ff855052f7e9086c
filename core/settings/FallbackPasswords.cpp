#include "core/settings/FallbackPasswords.h"

#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/util/modMathCrypto.h"

namespace {
// Read from the table, not the cache: a password changed at another desk counts at once.
QString storedHash(const char* name)
{
    try {
        return Database::Main()
            .Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = :pName"), {{QStringLiteral(":pName"), QString::fromLatin1(name)}})
            .toString()
            .trimmed();
    } catch (const DbError&) {
        return {};
    }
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
    return storedHash(name) == hash;
}
}

namespace FallbackPasswords {
bool AdminMatches(const QString& typed) { return matches(kAdminParam, typed.trimmed(), modMath::AdminFallbackPassword()); }

bool CardViewMatches(const QString& typed)
{
    return matches(kCardViewParam, typed.trimmed().toUpper(), modMath::CardViewPassword().toUpper());
}

bool SetAdmin(const QString& password) { return store(kAdminParam, password.trimmed()); }

bool SetCardView(const QString& password) { return store(kCardViewParam, password.trimmed().toUpper()); }

bool AdminChanged() { return !storedHash(kAdminParam).isEmpty(); }

bool CardViewChanged() { return !storedHash(kCardViewParam).isEmpty(); }
}
