/*
 * Reads what the extra dialog lists from the database: the active extras, an extra's prices, the
 * VAT codes, and the rate behind an extra or a code. It also checks a typed quantity and picks a
 * default start time. Each query opens its own statement and returns plain values, so the dialog
 * fills its widgets without keeping a recordset.
 */
#include "stays/ExtraDialog.h"

#include "core/db/Database.h"
#include "core/util/Locale.h"
#include "core/util/TypedNumber.h"
#include "stays/ReservationCodes.h"

namespace ExtraDialog {

QList<Item> Items(Database& db)
{
    QList<Item> out;
    Recordset rs = db.Open(QStringLiteral("SELECT ID, Name FROM tblExtraItems WHERE ActiveID > 0 AND HireType = :pType ORDER BY Name"),
                           {{QStringLiteral(":pType"), QString(kHireTypeExtra)}});
    for (; !rs.IsEOF(); rs.MoveNext())
        out.append({rs.Long(QStringLiteral("ID")), rs.Text(QStringLiteral("Name"))});
    return out;
}

QList<double> ItemPrices(Database& db, qint64 itemId)
{
    QList<double> out;
    // COALESCE makes a NULL Def an empty text. With DESC, rows that have a Def sort before empty
    // ones, so out[0] is the standard price.
    Recordset rs = db.Open(QStringLiteral("SELECT Price FROM tblPrice WHERE ItemID = :pItemID ORDER BY COALESCE(Def, '') DESC, PriceBase, Price"),
                           {{QStringLiteral(":pItemID"), itemId}});
    for (; !rs.IsEOF(); rs.MoveNext())
        out.append(rs.Dbl(QStringLiteral("Price")));
    return out;
}

QList<VatEntry> VatEntries(Database& db)
{
    QList<VatEntry> out;
    bool zeroTaken = false;
    Recordset rs = db.Open(QStringLiteral("SELECT BTWCode, BTWTarief FROM tblBTW ORDER BY BTWCode"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const double rate = rs.Dbl(QStringLiteral("BTWTarief"));
        // Only the first zero rate by code is kept, so codes that share 0% show once. Every
        // non-zero rate is listed, even when two codes share it.
        if (rate == 0) {
            if (zeroTaken)
                continue;
            zeroTaken = true;
        }
        const QString code = rs.Text(QStringLiteral("BTWCode"));
        // A rate below 10 gets two spaces, so one-digit and two-digit rates line up: "B  6,0%"
        // under "A 21,0%".
        const QString text = code + (rate >= 10 ? QStringLiteral(" ") : QStringLiteral("  ")) + BeLocale::Locale().toString(rate, 'f', 1)
                             + QLatin1Char('%');
        // The cast cuts the rate to whole percent while the text keeps one decimal: 5.5 shows
        // "5,5%" with rate 5.
        out.append({text, static_cast<int>(rate)});
    }
    return out;
}

double ItemVatRate(Database& db, qint64 itemId)
{
    return db.Scalar(QStringLiteral("SELECT tblBTW.BTWTarief FROM tblExtraItems INNER JOIN tblBTW ON tblExtraItems.BTWCode = tblBTW.BTWCode "
                                    "WHERE tblExtraItems.ID = :pItemID"),
                     {{QStringLiteral(":pItemID"), itemId}})
        .toDouble();
}

double CodeVatRate(Database& db, const QString& code)
{
    return db.Scalar(QStringLiteral("SELECT BTWTarief FROM tblBTW WHERE BTWCode = :pCode"), {{QStringLiteral(":pCode"), code}}).toDouble();
}

std::optional<int> Quantity(const QString& text)
{
    // A blank box counts as 0 without being parsed.
    if (text.trimmed().isEmpty())
        return 0;
    // Anything that is not a whole number from 0 to kMaxQuantity gives nullopt. The int cast
    // always fits, since the bound is 99999.
    const std::optional<qint64> n = TypedNumber::Whole(text, {0, kMaxQuantity});
    return n ? std::optional<int>(int(*n)) : std::nullopt;
}

QTime DefaultStartTime(const QTime& now)
{
    const QTime hour(now.hour(), 0);
    // 13:40 becomes 13:00 and then 14:00; 14:40 becomes 14:00. QTime::addSecs wraps at midnight,
    // so any time from 23:00 gives 00:00.
    return now.hour() % 2 == 1 ? hour.addSecs(3600) : hour;
}
}
