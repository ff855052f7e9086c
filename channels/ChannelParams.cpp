#include "channels/ChannelParams.h"

#include "core/settings/MParams.h"
#include "core/util/modMathCrypto.h"

#include "core/db/modBackup.h"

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

QString StoredForm(const QString& key, const QString& value)
{
    return IsPasswordKey(key) ? modMath::EncryptText(value) : value;
}

QString ComputerName() { return modBackup::ComputerName(); }
}  // namespace ChannelParams
