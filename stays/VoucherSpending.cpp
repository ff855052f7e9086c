#include "stays/VoucherSpending.h"

#include "core/db/Database.h"

using namespace Qt::StringLiterals;

namespace VoucherSpending {
void Spend(Database& db, qint64 id, const QDate& paidOn, bool newlyRecorded)
{
    const Params p{{u":pDate"_s, QDateTime(paidOn, QTime(0, 0))}, {u":pCBID"_s, id}};
    if (!newlyRecorded) {
        db.Execute(u"UPDATE tblCadeaubons SET CBUsed = 1, CBUsedDate = :pDate WHERE CBID = :pCBID"_s, p);
        return;
    }
    if (db.Execute(u"UPDATE tblCadeaubons SET CBUsed = 1, CBUsedDate = :pDate WHERE CBID = :pCBID AND CBUsed = 0"_s, p) == 0)
        throw DbError(DbErr::Generic, kSpent);
}

void GiveBack(Database& db, qint64 id)
{
    db.Execute(u"UPDATE tblCadeaubons SET CBUsed = 0, CBUsedDate = NULL WHERE CBID = :pCBID "
               u"AND NOT EXISTS (SELECT ID FROM tblPayments WHERE BonID = :pRes) "
               u"AND NOT EXISTS (SELECT ID FROM tblInvoicePayments WHERE BonID = :pBill)"_s,
               {{u":pCBID"_s, id}, {u":pRes"_s, id}, {u":pBill"_s, id}});
}
}
