/*
 * Reads and writes channel parameters through MParams and passes the four password keys through
 * modMath's cipher: Value decrypts after reading, and StoredForm encrypts before storing.
 * PasswordUsable checks a stored password before a login. An unreadable one is logged on every
 * call but shown in a box only once per key, tracked by a shared set that ForgetToldPasswords
 * empties.
 */
#include "channels/ChannelParams.h"

#include "core/settings/MParams.h"
#include "core/util/modMathCrypto.h"

#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/db/modBackup.h"

#include <QSet>

namespace ChannelParams {

bool IsPasswordKey(const QString& key)
{
    return key == QLatin1String(ChannelKeys::STARDEKK_PASSWORD) || key == QLatin1String(ChannelKeys::HOTELS_NL_PASSWORD)
           || key == QLatin1String(ChannelKeys::BOOKING_PASSWORD) || key == QLatin1String(ChannelKeys::BOOKING_XML_PASSWORD);
}

QString Value(const QString& key)
{
    const QString v = MParams::GetParam(key);
    return IsPasswordKey(key) ? modMath::DecryptText(v) : v;
}

namespace {
// Function-local static, created on first use and kept for the program's life; it holds each key
// already shown in a box.
QSet<QString>& told()
{
    static QSet<QString> keys;
    return keys;
}

QString channelOf(const QString& key)
{
    // Prefix match: HOTELS_NL_PASSWORD gives the Hotels.nl name and both BOOKING keys the Booking
    // one. Every other key, STARDEKK_PASSWORD included, falls back to Stardekk.
    if (key.startsWith(QLatin1String("HOTELS_NL")))
        return QString::fromLatin1(ChannelNames::HotelsNl);
    if (key.startsWith(QLatin1String("BOOKING")))
        return QStringLiteral("Booking.com");
    return QString::fromLatin1(ChannelNames::Stardekk);
}
}  // namespace

QString UnreadablePasswordMessage(const QString& key)
{
    return QStringLiteral("Het paswoord van %1 is niet leesbaar op deze werkpost: de sleutel van de kaartgegevens van deze databank ontbreekt hier. "
                          "Er wordt niets opgehaald of verzonden naar %1 van op deze werkpost. Neem de sleutel over van de werkpost die hem heeft, "
                          "of geef het paswoord opnieuw in bij de verbindingsparameters.")
        .arg(channelOf(key));
}

bool PasswordUsable(const QString& key, const QString& where)
{
    if (!modMath::IsUnreadable(MParams::GetParam(key)))
        return true;
    Global::LogStartupError(where + QStringLiteral("	paswoord niet leesbaar op deze werkpost, niet verbonden met ") + channelOf(key));
    if (!told().contains(key)) {
        told().insert(key);
        Msg::Box(UnreadablePasswordMessage(key), channelOf(key), Msg::Ok, Msg::Warning);
    }
    return false;
}

void ForgetToldPasswords() { told().clear(); }

QString StoredForm(const QString& key, const QString& value)
{
    return IsPasswordKey(key) ? modMath::EncryptText(value) : value;
}

QString ComputerName() { return modBackup::ComputerName(); }
}  // namespace ChannelParams
