#include "channels/ChannelSettings.h"

#include "channels/ChannelParams.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/util/modMathCrypto.h"

namespace ChannelSettings {

QStringList PageKeys(int page)
{
    using namespace ChannelKeys;
    switch (page) {
    case 0:
        return {STARDEKK_STATION, STARDEKK_LOGIN, STARDEKK_PASSWORD, STARDEKK_HOTELID, STARDEKK_INTERVAL, STARDEKK_SERVER, WEB_DAYS};
    case 1: return {HOTELS_NL_SERVER, HOTELS_NL_LOGIN, HOTELS_NL_PASSWORD};
    case 2:
        return {BOOKING_STATION, BOOKING_LOGIN, BOOKING_PASSWORD, BOOKING_XML_LOGIN, BOOKING_XML_PASSWORD, BOOKING_HOTEL_ID, BOOKING_SERVER};
    default: return {};
    }
}

Page LoadPage(Database& db, int page)
{
    Page p;
    for (const QString& key : PageKeys(page)) {
        Recordset rs = db.Open(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = :pName"), {{QStringLiteral(":pName"), key}});
        if (rs.IsEOF())
            continue;
        const QString v = rs.Text(QStringLiteral("paramValue"));
        if (!ChannelParams::IsPasswordKey(key)) {
            p.values.insert(key, v);
        } else if (modMath::IsUnreadable(v)) {
            p.values.insert(key, QString());
            p.unreadable.insert(key);
        } else {
            p.values.insert(key, modMath::DecryptText(v));
        }
    }
    return p;
}

void SavePage(Database& db, const Page& loaded, const QList<QPair<QString, QString>>& values)
{
    // Sealed before the transaction: a cipher failure saves nothing.
    QList<QPair<QString, QString>> stored;
    for (const auto& [key, value] : values) {
        const QString typed = value.trimmed();
        // A key without a row was shown as "": left empty, it is left alone too.
        if (loaded.values.value(key) == typed)
            continue;
        stored.append({key, ChannelParams::StoredForm(key, typed)});
    }
    if (stored.isEmpty())
        return;
    TransGuard t(db, true);
    for (const auto& [key, value] : stored) {
        if (db.Execute(QStringLiteral("UPDATE tblParams SET paramValue = :pValue WHERE paramName = :pName"),
                       {{QStringLiteral(":pValue"), value}, {QStringLiteral(":pName"), key}})
            == 0)
            db.Insert(QStringLiteral("tblParams"), {{QStringLiteral("paramName"), key}, {QStringLiteral("paramValue"), value}});
    }
    t.Commit();
}

Timers TimersFor(const QString& computerName)
{
    Timers t;
    t.booking = computerName == MParams::GetParam(QString::fromLatin1(ChannelKeys::BOOKING_STATION));
    t.stardekk = computerName == MParams::GetParam(QString::fromLatin1(ChannelKeys::STARDEKK_STATION));
    return t;
}
}  // namespace ChannelSettings
