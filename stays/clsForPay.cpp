/*
 * Works out open balances for the payment dialog's choice of what a payment is for. ForReservation
 * builds the reservation-wide entry and one entry per stay. It then calls Nieuw on each entry,
 * which uses Balance, and keeps only the entries that are not settled. Balance takes one of three
 * routes: a stay's share from ReservationBalance::StayBalances, the reservation-wide extras less
 * payments when a payment is being edited, or the reservation's whole balance.
 */
#include "stays/clsForPay.h"

#include "core/db/Database.h"
#include "core/util/modMath.h"
#include "stays/ReservationBalance.h"

#include <QHash>
#include <algorithm>

namespace {
double sum(Database& db, const QString& sql, const Params& params)
{
    // A null QVariant converts to 0.0, so a reservation without rows gives a balance of 0.
    return db.Scalar(sql, params).toDouble();  // an empty sum is NULL: 0
}
}

double clsForPay::Balance(Database& db, qint64 resId, qint64 rentId, qint64 payId)
{
    const Params res{{QStringLiteral(":pResID"), resId}};
    double balance = 0;
    if (rentId != 0) {
        // Proposed stay by stay, the amounts add up to what the invoice asks.
        balance = double(ReservationBalance::StayBalances(db, resId, payId).value(rentId)) / 100.0;
    } else if (payId != 0) {
        balance = sum(db, QStringLiteral("SELECT SUM(SubTotal) FROM tblHires WHERE ResID = :pResID AND ForRentID = 0"), res)
                  - sum(db, QStringLiteral("SELECT SUM(Total) FROM tblPayments WHERE ResID = :pResID AND ForRentID = 0"), res);
        // Reservation-wide payments that exceed the reservation-wide extras leave nothing open
        // rather than a credit.
        balance = std::max(balance, 0.0);
    } else {
        balance = ReservationBalance::Of(db, resId);
    }
    // To the cent: sums of doubles must not leave a settled stay a hair away from 0.
    return modMath::Round2(balance);
}

void clsForPay::Nieuw(Database& db, qint64 resId, qint64 rentId, qint64 itemId, qint64 payId)
{
    ResID = resId;
    RentID = rentId;
    ItemID = itemId;
    PayID = payId;
    Saldo = Balance(db, resId, rentId, payId);
}

QString clsForPay::CboString() const
{
    // The reservation-wide entry has no name, so it gets empty text.
    const QString text = CageTwice ? FullName : Name;
    if (text.isEmpty())
        return QString();
    return text + QStringLiteral(" \u20AC ") + modMath::Format2Dec(Saldo);
}

QList<clsForPay> clsForPay::ForReservation(Database& db, qint64 resId, qint64 payId)
{
    QList<clsForPay> rows;
    // The reservation-wide entry goes first, with RentID 0.
    clsForPay whole;
    rows.append(whole);
    Recordset rs = db.Open(QStringLiteral("SELECT tblRents.ID, tblRents.ItemID, tblCages.Code, tblRents.DateFrom, tblRents.DateTo "
                                          "FROM tblRents INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID WHERE tblRents.ResID = :pResID"),
                           {{QStringLiteral(":pResID"), resId}});
    QList<clsForPay> stays;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        clsForPay e;
        e.RentID = rs.Long(QStringLiteral("ID"));
        e.ItemID = rs.Long(QStringLiteral("ItemID"));
        e.Name = rs.Text(QStringLiteral("Code"));
        e.FullName = e.Name + QLatin1Char(' ') + rs.Date(QStringLiteral("DateFrom")).toString(QStringLiteral("dd/MM")) + QLatin1Char('-')
                     + rs.Date(QStringLiteral("DateTo")).toString(QStringLiteral("dd/MM"));
        stays.append(e);
    }
    // The stays are ordered by FullName as text, and the stable sort keeps query order among equal
    // names.
    std::stable_sort(stays.begin(), stays.end(), [](const clsForPay& a, const clsForPay& b) { return a.FullName < b.FullName; });
    rows.append(stays);

    QList<clsForPay> kept;
    QHash<qint64, int> perCage;
    for (clsForPay& e : rows) {
        // Nieuw overwrites the entry's IDs as well and computes Saldo, which is rounded to the
        // cent, so the exact comparison with 0 is reliable.
        e.Nieuw(db, resId, e.RentID, e.ItemID, payId);
        if (e.Saldo == 0)
            continue;
        // The key uses the count of kept entries, so the keys stay consecutive after skipped
        // entries.
        e.Key = QStringLiteral("_") + QString::number(kept.size());
        // Only kept stays are counted, so a cage whose other stay is settled shows without dates.
        if (e.RentID != 0)
            ++perCage[e.ItemID];
        kept.append(e);
    }
    for (clsForPay& e : kept)
        e.CageTwice = e.RentID != 0 && perCage.value(e.ItemID) > 1;
    return kept;
}
