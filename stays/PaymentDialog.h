#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// What the payment dialog reads and writes of the tables, apart from its widgets.
namespace PaymentDialog {
inline const QString kCaption = QStringLiteral("Betaling");
inline const QString kNoPayType = QStringLiteral("Methode van betaling ontbreekt!");
// "OK" on a voucher payment whose voucher picker was closed without a voucher.
inline const QString kVoucherMissing =
    QStringLiteral("Er werd geen cadeaubon gekozen: een betaling met cadeaubon wordt zonder cadeaubon niet bewaard. Kies een cadeaubon of een andere methode van betaling.");
// The pay type of a gift voucher; a voucher payment's type is it, a blank and the voucher's number.
inline const QString kVoucherType = QStringLiteral("CADEAUBON");
inline constexpr int kAmountLength = 8;
inline constexpr int kRemarkLength = 255;

// Makes the vouchers whose due date has passed (before today) unusable: a voucher is spent
// through its "Geldig tot" date, that day included. Throws DbError.
void ExpireVouchers(Database& db, const QDate& today);
// The number of usable vouchers: active and not used. Throws DbError.
int UsableVoucherCount(Database& db);
// The pay types by name, with "CADEAUBON" among them when a voucher is usable. Throws DbError.
QStringList PayTypes(Database& db);
// The pay type text of a payment with voucher number: "CADEAUBON 000123".
QString VoucherPayType(qint64 number);
// True for a pay type text that is a voucher payment.
bool IsVoucherType(const QString& payType);

struct Voucher {
    qint64 id = 0;
    qint64 number = 0;
    QString name;
    double value = 0;
    QDate dueDate;
};
// The usable vouchers by number. Throws DbError.
QList<Voucher> UsableVouchers(Database& db);
}
