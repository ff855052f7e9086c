/*
 * Records and releases the use of gift vouchers (tblCadeaubons) for payments of reservations and
 * bills, and builds the messages that refuse or report such payments. Spend and GiveBack only
 * issue updates inside the caller's transaction, with the conditions in their SQL deciding whether
 * a voucher changes. Mismatch checks a payment against its voucher before it is stored and falls
 * back to WithoutVoucher when no voucher is recorded. TypingKept and NotStoredMessage turn a
 * failed store's DbError into whether the typing stays and the text shown.
 */
#include "stays/VoucherSpending.h"

#include "core/db/Database.h"
#include "core/db/RowMerge.h"
#include "core/util/modMath.h"
#include "stays/PaymentDialog.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace VoucherSpending {
void Spend(Database& db, qint64 id, const QDate& paidOn, bool newlyRecorded)
{
    // The day is stored as a date-time at midnight, and both updates below share these parameters.
    const Params p{{u":pDate"_s, QDateTime(paidOn, QTime(0, 0))}, {u":pCBID"_s, id}};
    // A payment that already recorded this voucher only moves the used date, so no check is
    // needed.
    if (!newlyRecorded) {
        db.Execute(u"UPDATE tblCadeaubons SET CBUsed = 1, CBUsedDate = :pDate WHERE CBID = :pCBID"_s, p);
        return;
    }
    // The CBUsed = 0 condition refuses a voucher that is already used; when the update changes no
    // row, kSpent is thrown and the caller's transaction is left to roll back.
    if (db.Execute(u"UPDATE tblCadeaubons SET CBUsed = 1, CBUsedDate = :pDate WHERE CBID = :pCBID AND CBUsed = 0"_s, p) == 0)
        throw DbError(DbErr::Generic, kSpent);
}

void GiveBack(Database& db, qint64 id)
{
    // Run this after the payment's own row has stopped recording the voucher; otherwise the NOT
    // EXISTS checks find that row and the voucher stays used.
    db.Execute(u"UPDATE tblCadeaubons SET CBUsed = 0, CBUsedDate = NULL WHERE CBID = :pCBID "
               u"AND NOT EXISTS (SELECT ID FROM tblPayments WHERE BonID = :pRes) "
               u"AND NOT EXISTS (SELECT ID FROM tblInvoicePayments WHERE BonID = :pBill)"_s,
               {{u":pCBID"_s, id}, {u":pRes"_s, id}, {u":pBill"_s, id}});
}

QString WithoutVoucher(const QVariantMap& payment)
{
    const bool recorded = RowMerge::ValueIn(payment, u"BonID"_s).toLongLong() != 0;
    // The type is trimmed before the comparison, so padded type text still counts as the voucher
    // type.
    return !recorded && PaymentDialog::IsVoucherType(RowMerge::ValueIn(payment, u"Type"_s).toString().trimmed()) ? kNoVoucher : QString();
}

QString Mismatch(Database& db, const QVariantMap& payment, const QString& amountField)
{
    const qint64 bon = RowMerge::ValueIn(payment, u"BonID"_s).toLongLong();
    // With no voucher recorded there is no amount to compare; only a voucher-type payment without
    // a voucher is refused.
    if (bon == 0)
        return WithoutVoucher(payment);
    Recordset rs = db.Open(u"SELECT CBNbr, CBValue FROM tblCadeaubons WHERE CBID = :pCBID"_s, {{u":pCBID"_s, bon}});
    // A voucher row that cannot be found gives no refusal here.
    if (rs.IsEOF())
        return {};
    const double amount = RowMerge::ValueIn(payment, amountField).toDouble();
    const double value = rs.Dbl(u"CBValue"_s);
    // Amounts within half a cent count as equal, so a value of 50.004 accepts a payment of 50 but
    // not one of 49.99.
    if (std::abs(amount - value) < 0.005)
        return {};
    return u"een betaling met cadeaubon %1 is voor de waarde van de bon (%2), niet voor %3."_s.arg(
        rs.Text(u"CBNbr"_s), modMath::Format2Dec(value), modMath::Format2Dec(amount));
}

// A COMMIT whose outcome the server could not tell may have stored the payment: typed again, it
// would be stored twice.
bool TypingKept(const DbError& e) { return e.description != kSpent && e.number != DbErr::CommitUnknown; }

// Picks one of three headings (typing kept, store possibly done, not stored) and always appends
// the error's number and description.
QString NotStoredMessage(const DbError& e)
{
    const QString head = TypingKept(e)                        ? u"De betaling werd niet bewaard; uw wijzigingen staan nog op het scherm."_s
                         : e.number == DbErr::CommitUnknown ? u"De betaling werd mogelijk toch bewaard; het rooster toont wat bewaard is."_s
                                                            : u"De betaling werd niet bewaard."_s;
    return head + u"\n%1: %2"_s.arg(e.number).arg(e.description);
}
}
