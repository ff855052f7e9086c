/*
 * Builds SQL condition text from the aliases and expressions it is given; no query runs here.
 * Small predicates on a stay, an out-of-order period and a closing period nest into EXISTS
 * subqueries on tblRents, tblOutOfOrder and tblClosedDates. These combine into Usable and Free.
 * Closed reads its parameter on each call, so every condition built later reflects the current
 * setting.
 */
#include "stays/CageFree.h"

#include "core/db/Database.h"
#include "stays/StayServices.h"

namespace CageFree {

QString StayOverlaps(const QString& r, const QString& from, const QString& to)
{
    // The comparisons are strict, so a stay ending at the moment another begins does not overlap
    // it.
    return QStringLiteral("(%1.DateFrom < %3 AND %1.DateTo > %2)").arg(r, from, to);
}

QString StayHolds(const QString& r, const QString& cage, const QString& from, const QString& to)
{
    // The LinkItemID <> 0 guard keeps a stay without a linked cage from matching a cage expression
    // equal to 0.
    return QStringLiteral("(%1 AND (%2.ItemID = %3 OR (%2.LinkItemID = %3 AND %2.LinkItemID <> 0)))").arg(StayOverlaps(r, from, to), r, cage);
}

// Example: for a stay from day 5 to day 8, the bound is day 4, so a period ending on day 4 passes
// and one ending on day 5 refuses.
QString OutOfOrder(const Database& db, const QString& o, const QString& cage, const QString& from, const QString& to)
{
    // A period of whole days [From, To] touches the stay when From < its end and To + 1 day > its start.
    return QStringLiteral("(%1.ItemID = %2 AND %1.[From] < %3 AND %1.[To] > %4)").arg(o, cage, to, db.AddDays(from, QStringLiteral("-1")));
}

QString Closed(const Database& db, const QString& c, const QString& from, const QString& to)
{
    // With "YES", a closing period refuses the stay only when it contains the arrival or the
    // departure, both ends inclusive. A stay that spans a closing lying wholly inside it passes.
    if (StayServices::Param(QLatin1String(StayServices::kParamAllowClosed)) == QLatin1String("YES"))
        return QStringLiteral("((%1.[From] <= %3 AND %1.[To] >= %3) OR (%1.[From] <= %2 AND %1.[To] >= %2))").arg(c, from, to);
    // Otherwise the whole-day touch test is the same one OutOfOrder uses.
    return QStringLiteral("(%1.[From] < %2 AND %1.[To] > %3)").arg(c, to, db.AddDays(from, QStringLiteral("-1")));
}

// COALESCE makes a NULL ActiveID count as not active.
QString Passive(const QString& c) { return QStringLiteral("(COALESCE(%1.ActiveID, 0) <= 0)").arg(c); }

QString Held(const QString& c, const QString& from, const QString& to, const QString& ignored)
{
    // The ignored condition is added as AND NOT (...) on alias R, so the stays it matches are left
    // out of the check.
    return QStringLiteral("EXISTS (SELECT 1 FROM tblRents R WHERE %1%2)")
        .arg(StayHolds(QStringLiteral("R"), c + QStringLiteral(".ID"), from, to),
             ignored.isEmpty() ? QString() : QStringLiteral(" AND NOT (%1)").arg(ignored));
}

QString InMaintenance(const Database& db, const QString& c, const QString& from, const QString& to)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM tblOutOfOrder O WHERE %1)").arg(OutOfOrder(db, QStringLiteral("O"), c + QStringLiteral(".ID"), from, to));
}

QString HotelClosed(const Database& db, const QString& from, const QString& to)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM tblClosedDates CD WHERE %1)").arg(Closed(db, QStringLiteral("CD"), from, to));
}

QString Usable(const Database& db, const QString& c, const QString& from, const QString& to, const QString& ignored)
{
    return QStringLiteral("(NOT %1 AND NOT %2 AND NOT %3)").arg(Passive(c), Held(c, from, to, ignored), InMaintenance(db, c, from, to));
}

QString Free(const Database& db, const QString& c, const QString& from, const QString& to, const QString& ignored)
{
    return QStringLiteral("(%1 AND NOT %2)").arg(Usable(db, c, from, to, ignored), HotelClosed(db, from, to));
}
}  // namespace CageFree
