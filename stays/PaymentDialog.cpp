/*
 * Expires overdue gift vouchers, counts and lists the usable ones, and builds the pay type list
 * and the text a voucher payment carries. Calling ExpireVouchers before the count and the list
 * keeps vouchers past their due date out of both. PayTypes offers the voucher type only while
 * UsableVoucherCount finds at least one.
 */
#include "stays/PaymentDialog.h"

#include "core/db/Database.h"

#include <algorithm>

namespace PaymentDialog {

void ExpireVouchers(Database& db, const QDate& today)
{
    // Written only when a voucher is due: the dialog opens without waiting for another desk's write.
    const Params due{{QStringLiteral(":pToday"), QDateTime(today, QTime(0, 0))}};
    if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCadeaubons WHERE CBDueDate < :pToday AND (CBActive IS NULL OR CBActive <> 0)"), due).toLongLong() == 0)
        return;
    db.Execute(QStringLiteral("UPDATE tblCadeaubons SET CBActive = 0 WHERE CBDueDate < :pToday AND (CBActive IS NULL OR CBActive <> 0)"), due);
}

int UsableVoucherCount(Database& db)
{
    return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCadeaubons WHERE CBUsed = 0 AND CBActive <> 0")).toInt();
}

QStringList PayTypes(Database& db)
{
    QStringList out;
    Recordset rs = db.Open(QStringLiteral("SELECT [Type] FROM tblPayType ORDER BY [Type]"));
    for (; !rs.IsEOF(); rs.MoveNext())
        out << rs.Text(QStringLiteral("Type"));
    // Vouchers are counted again on each call, so the voucher type comes and goes with the stock.
    if (UsableVoucherCount(db) > 0)
        out << kVoucherType;
    // Sorted here, so both engines give one order whatever their collation.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return out;
}

// A field width of 6 pads shorter numbers with zeros and never cuts a longer one.
QString VoucherPayType(qint64 number) { return kVoucherType + QLatin1Char(' ') + QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0')); }

// This is a prefix test, so both the bare type from PayTypes and a numbered voucher payment match.
bool IsVoucherType(const QString& payType) { return payType.startsWith(kVoucherType); }

QList<Voucher> UsableVouchers(Database& db)
{
    QList<Voucher> out;
    Recordset rs = db.Open(QStringLiteral(
        "SELECT CBID, CBNbr, CBName, CBValue, CBDueDate FROM tblCadeaubons "
        "WHERE CBUsed = 0 AND CBActive <> 0 ORDER BY CBNbr"));
    for (; !rs.IsEOF(); rs.MoveNext())
        out.append({rs.Long(QStringLiteral("CBID")), rs.Long(QStringLiteral("CBNbr")), rs.Text(QStringLiteral("CBName")),
                    rs.Dbl(QStringLiteral("CBValue")), rs.Date(QStringLiteral("CBDueDate")).date()});
    return out;
}
}
