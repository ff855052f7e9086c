#pragma once
#include <QDate>
#include <QString>
#include <QVariantMap>

class Database;
struct DbError;

// A gift voucher (tblCadeaubons) spent on a payment, of a reservation (tblPayments.BonID) or of a
// bill (tblInvoicePayments.BonID): both sides spend and give back through these two functions,
// so a voucher is spent once wherever it is spent. Both run in the caller's transaction and
// throw DbError.
namespace VoucherSpending {
inline const QString kSpent = QStringLiteral("De cadeaubon is reeds aangewend!");

// A payment that records the voucher: marks it used on the payment's day. newlyRecorded: the
// payment did not record it before, so a voucher already used (on a bill, on another
// reservation, by another desk meanwhile) is refused with kSpent and its use is left as it is.
void Spend(Database& db, qint64 id, const QDate& paidOn, bool newlyRecorded);
// A payment no longer records the voucher (deleted, or paid otherwise): it is usable again unless
// another payment, of a reservation or a bill, still records it.
void GiveBack(Database& db, qint64 id);
// Why a payment, as it would be stored (its fields: Type, BonID and the amount in amountField),
// may not be stored: one paid with a voucher is for the voucher's value, and one of the voucher's
// pay type records a voucher (WithoutVoucher). "" when it may.
QString Mismatch(Database& db, const QVariantMap& payment, const QString& amountField = QStringLiteral("Total"));
// The refusal of a payment of the voucher's pay type ("CADEAUBON") that records no voucher (its
// fields Type and BonID); "" for any other payment.
QString WithoutVoucher(const QVariantMap& payment);
inline const QString kNoVoucher = QStringLiteral("een betaling met cadeaubon zonder gekozen cadeaubon wordt niet bewaard: kies een cadeaubon of een andere methode van betaling.");

// A store of payments that failed wrote nothing, neither payment nor voucher. The typing stays on
// screen for the next save, unless a voucher spent elsewhere meanwhile refused it (no save could
// store that payment) or the server could not tell whether the COMMIT was stored (the grid then
// shows what is stored). The message the desk is shown in each case.
bool TypingKept(const DbError& e);
QString NotStoredMessage(const DbError& e);
}
