/*
 * Gives each settings page its tblParams keys, loads them into a Page and writes edits back with a
 * check against changes made elsewhere. LoadPage keeps each key's raw row in stored and its
 * displayed form in values. SavePage writes only boxes whose trimmed text differs from values,
 * rereading each row inside one transaction and comparing it with stored. A row changed since the
 * load refreshes the Page instead of being overwritten, and written keys update the Page after
 * commit.
 */
#include "channels/ChannelSettings.h"

#include "channels/ChannelParams.h"
#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/util/modMathCrypto.h"

namespace ChannelSettings {

// Any other page number gives an empty list, and so an empty Page from LoadPage.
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

namespace {
// A parameter's value as the window shows it: a password in clear, "" when this workstation
// cannot read it (unreadable set then).
QString shown(const QString& key, const QString& v, bool* unreadable = nullptr)
{
    if (!ChannelParams::IsPasswordKey(key))
        return v;
    if (modMath::IsUnreadable(v)) {
        if (unreadable)
            *unreadable = true;
        return QString();
    }
    return modMath::DecryptText(v);
}

Recordset row(Database& db, const QString& key)
{
    return db.Open(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = :pName"), {{QStringLiteral(":pName"), key}});
}
}

Page LoadPage(Database& db, int page)
{
    Page p;
    for (const QString& key : PageKeys(page)) {
        Recordset rs = row(db, key);
        // No row: stored gets a null string while values gets no entry, so values.value(key) reads
        // as "". A null column is stored as "" instead, which keeps an empty row distinct from a
        // missing one.
        if (rs.IsEOF()) {
            p.stored.insert(key, QString());
            continue;
        }
        const QString v = rs.Text(QStringLiteral("paramValue"));
        p.stored.insert(key, v.isNull() ? QStringLiteral("") : v);
        bool unreadable = false;
        p.values.insert(key, shown(key, v, &unreadable));
        if (unreadable)
            p.unreadable.insert(key);
    }
    return p;
}

QList<RowMerge::Conflict> SavePage(Database& db, Page& loaded, const QList<QPair<QString, QString>>& values)
{
    // Sealed before the transaction: a cipher failure saves nothing.
    QList<QPair<QString, QString>> typed, sealed;
    for (const auto& [key, value] : values) {
        const QString t = value.trimmed();
        // A key without a row was shown as "": left empty, it is left alone too.
        if (loaded.values.value(key) == t)
            continue;
        typed.append({key, t});
        sealed.append({key, ChannelParams::StoredForm(key, t)});
    }
    if (sealed.isEmpty())
        return {};
    QList<RowMerge::Conflict> held;
    QList<qsizetype> written;
    TransGuard t(db, true);
    WriteRight::Require(db, {RightCode::PARAMS});
    for (qsizetype i = 0; i < sealed.size(); ++i) {
        const auto& [key, value] = sealed[i];
        // The row held, then compared with the row as the page read it.
        db.Execute(QStringLiteral("UPDATE tblParams SET paramName = paramName WHERE paramName = :pName"), {{QStringLiteral(":pName"), key}});
        if (const auto read = loaded.stored.constFind(key); read != loaded.stored.constEnd()) {
            Recordset rs = row(db, key);
            const QString now = rs.IsEOF() ? QString() : rs.Text(QStringLiteral("paramValue"));
            const QString nowRaw = rs.IsEOF() ? QString() : (now.isNull() ? QStringLiteral("") : now);
            // QString compares null and "" as equal, so the isNull test is what flags a row added
            // elsewhere, even an empty one, for a key the load found without a row.
            if (nowRaw != *read || nowRaw.isNull() != read->isNull()) {
                // Changed at another workstation since the page was read.
                bool unreadable = false;
                const QString nowShown = shown(key, now, &unreadable);
                loaded.stored.insert(key, nowRaw);
                loaded.values.insert(key, nowShown);
                if (unreadable)
                    loaded.unreadable.insert(key);
                else
                    loaded.unreadable.remove(key);
                // Example: the user typed "b" and another desk also stored "b", so there is no
                // conflict and no write. Had the user typed "c", the conflict pairs "b" with "c";
                // for a password only a fixed placeholder is listed.
                if (unreadable || nowShown != typed[i].second) {
                    const bool secret = ChannelParams::IsPasswordKey(key);
                    held.append({key, secret ? QVariant(QStringLiteral("(gewijzigd)")) : QVariant(nowShown),
                                 secret ? QVariant() : QVariant(typed[i].second)});
                }
                continue;
            }
        }
        // Zero affected rows means the key has no row yet, so one is inserted.
        if (db.Execute(QStringLiteral("UPDATE tblParams SET paramValue = :pValue WHERE paramName = :pName"),
                       {{QStringLiteral(":pValue"), value}, {QStringLiteral(":pName"), key}})
            == 0)
            db.Insert(QStringLiteral("tblParams"), {{QStringLiteral("paramName"), key}, {QStringLiteral("paramValue"), value}});
        written.append(i);
    }
    t.Commit();
    // Reached only when Commit returns; an exception before it leaves loaded without the written
    // values.
    for (const qsizetype i : written) {
        loaded.stored.insert(sealed[i].first, sealed[i].second);
        loaded.values.insert(typed[i].first, typed[i].second);
        loaded.unreadable.remove(typed[i].first);
    }
    return held;
}

Timers TimersFor(const QString& computerName)
{
    Timers t;
    // Exact, case-sensitive match of the cached station parameter against the name.
    t.booking = computerName == MParams::GetParam(QString::fromLatin1(ChannelKeys::BOOKING_STATION));
    t.stardekk = computerName == MParams::GetParam(QString::fromLatin1(ChannelKeys::STARDEKK_STATION));
    return t;
}
}  // namespace ChannelSettings
