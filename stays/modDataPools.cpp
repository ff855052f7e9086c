#include "stays/modDataPools.h"

#include "core/app/CUser.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "stays/WriteLock.h"

#include <set>

namespace modData {

const QStringList& NumberPools()
{
    static const QStringList pools{QLatin1String(kPoolReservation), QLatin1String(kPoolCancellation), QLatin1String(kPoolInvoice),
                                   QLatin1String(kPoolBill), QLatin1String(kPoolVoucher), QLatin1String(kPoolGuestRegister)};
    return pools;
}

QString PoolName(const QString& name)
{
    for (const QString& p : NumberPools())
        if (p.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return p;
    return {};
}

namespace {
QString checkedPool(const QString& name)
{
    const QString pool = PoolName(name);
    if (pool.isEmpty())
        throw DbError(DbErr::NotDeclared, QStringLiteral("'%1' is geen nummerreeks.").arg(name), QStringLiteral("modData: GetNextNumber"));
    return pool;
}

// True when a record already carries number as the number the pool hands out: a reservation
// its reservation or cancellation number, a reservation or bill its invoice number, a bill its
// number, a voucher its number, a guest-register entry its register number. Records numbered by
// hand, imported or given a number outside the pool are never numbered twice. A table this
// program has not declared (a database with part of the tables) carries nothing.
bool carried(Database& db, const QString& pool, qint64 number)
{
    const auto declared = [](const char* table) { return Schema::Find(QLatin1String(table)) != nullptr; };
    const auto any = [&db](const QString& sql, const QVariant& value) {
        return !db.Open(sql, {{QStringLiteral(":pValue"), value}}).IsEOF();
    };
    const auto text = [number](QChar prefix) { return prefix + QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0')); };
    if (pool == QLatin1String(kPoolReservation))
        return declared("tblReservations") && any(QStringLiteral("SELECT ID FROM tblReservations WHERE ResNum = :pValue"), text(u'R'));
    if (pool == QLatin1String(kPoolCancellation))
        return declared("tblReservations") && any(QStringLiteral("SELECT ID FROM tblReservations WHERE CancelNum = :pValue"), text(u'C'));
    if (pool == QLatin1String(kPoolInvoice))
        return declared("tblReservations") && declared("tblInvoices") && !IsFactNumberUnique(db, number, 0, 0);
    if (pool == QLatin1String(kPoolBill))
        return declared("tblInvoices") && any(QStringLiteral("SELECT InvoiceID FROM tblInvoices WHERE InvoiceNbr = :pValue"), number);
    if (pool == QLatin1String(kPoolVoucher))
        return declared("tblCadeaubons") && any(QStringLiteral("SELECT CBID FROM tblCadeaubons WHERE CBNbr = :pValue"), number);
    if (pool == QLatin1String(kPoolGuestRegister))
        return declared("tblPolice") && any(QStringLiteral("SELECT PoliceID FROM tblPolice WHERE SequenceNumber = :pValue"), number);
    return false;
}
}

qint64 GetNextNumber(Database& db, const QString& poolName)
{
    const QString pool = checkedPool(poolName);
    // The read and the change happen under one write lock, so a second workstation waits for
    // this draw to commit and then reads the pool as it left it.
    TransGuard trans(db, true);
    WriteLock::Hold(db, QLatin1String(WriteLock::kPoolPrefix) + pool);
    Recordset rs = db.Open(QStringLiteral("SELECT [Number] FROM %1 WHERE [Number] IS NOT NULL ORDER BY [Number]").arg(pool));
    std::set<qint64> numbers;
    for (; !rs.IsEOF(); rs.MoveNext())
        numbers.insert(rs.Long(QStringLiteral("Number")));

    // Given-back numbers first, lowest first; one a record carries meanwhile is dropped from the
    // pool. Then the counter, moved past every number a record carries.
    const qint64 counter = numbers.empty() ? 1 : *numbers.rbegin();
    numbers.erase(counter);
    qint64 drawn = 0;
    for (const qint64 back : numbers) {
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE [Number] = :pNumber").arg(pool), {{QStringLiteral(":pNumber"), back}});
        if (!carried(db, pool, back)) {
            drawn = back;
            break;
        }
    }
    if (drawn == 0) {
        drawn = counter;
        while (carried(db, pool, drawn))
            ++drawn;
        // Rows holding the counter twice are folded into one.
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE [Number] = :pNumber").arg(pool), {{QStringLiteral(":pNumber"), counter}});
        db.Execute(QStringLiteral("INSERT INTO %1 ([Number]) VALUES (:pNext)").arg(pool), {{QStringLiteral(":pNext"), drawn + 1}});
    }
    trans.Commit();
    return drawn;
}

qint64 GetNextNumber(const QString& pool) { return GetNextNumber(Database::Main(), pool); }

qint64 GetNextNumber(Database& db, const QString& pool, const char* right)
{
    TransGuard trans(db, true);
    WriteRight::Require(db, {right});
    const qint64 drawn = GetNextNumber(db, pool);
    trans.Commit();
    return drawn;
}

bool GiveBackNumber(Database& db, const QString& poolName, qint64 number)
{
    const QString pool = checkedPool(poolName);
    TransGuard trans(db, true);
    WriteLock::Hold(db, QLatin1String(WriteLock::kPoolPrefix) + pool);
    // A number already in the pool (given back twice, or the counter itself) would be handed
    // out twice later.
    const int added = db.Execute(
        QStringLiteral("INSERT INTO %1 ([Number]) SELECT :pNumber WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE [Number] = :pSame)").arg(pool),
        {{QStringLiteral(":pNumber"), number}, {QStringLiteral(":pSame"), number}});
    trans.Commit();
    return added > 0;
}

bool ReturnNumber(Database& db, const QString& poolName, const QString& number)
{
    bool ok = false;
    const qint64 n = number.trimmed().toLongLong(&ok);
    if (!ok || n <= 0)
        return false;
    try {
        return GiveBackNumber(db, poolName, n);
    } catch (const DbError& e) {
        Global::HandleError(e.number, e.description, QStringLiteral("modData"), QStringLiteral("modData: ReturnNumber"),
                            poolName + QLatin1Char(' ') + number, Global::ModeLog);
        return false;
    }
}

bool ReturnNumber(const QString& pool, const QString& number)
{
    if (!gDB)
        return false;
    return ReturnNumber(*gDB, pool, number);
}

bool IsFactNumberUnique(Database& db, qint64 factNo, qint64 resId, qint64 invoiceId)
{
    const qint64 inReservations =
        db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblReservations WHERE FactNo = :pFactNo AND (:pResID = 0 OR ID <> :pResID2)"),
                  {{QStringLiteral(":pFactNo"), factNo}, {QStringLiteral(":pResID"), resId}, {QStringLiteral(":pResID2"), resId}})
            .toLongLong();
    if (inReservations > 0)
        return false;
    const qint64 inBills = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblInvoices WHERE IFactNo = :pFactNo "
                                                    "AND (:pInvoiceID = 0 OR InvoiceID <> :pInvoiceID2)"),
                                     {{QStringLiteral(":pFactNo"), factNo},
                                      {QStringLiteral(":pInvoiceID"), invoiceId},
                                      {QStringLiteral(":pInvoiceID2"), invoiceId}})
                               .toLongLong();
    return inBills == 0;
}

void GiveBackInvoiceNumber(Database& db, qint64 factNo, qint64 resId, qint64 invoiceId)
{
    if (factNo <= 0)
        return;
    try {
        if (IsFactNumberUnique(db, factNo, resId, invoiceId))
            GiveBackNumber(db, QLatin1String(kPoolInvoice), factNo);
    } catch (const DbError& e) {
        throw DbError(e.number,
                      QStringLiteral("Factuurnummer %1 kon niet terug naar de nummerreeks; er werd niets gewijzigd.\n%2")
                          .arg(QStringLiteral("%1").arg(factNo, 8, 10, QLatin1Char('0')), e.description),
                      e.sql);
    }
}

bool IsFactNumberUnique(qint64 factNo, qint64 resId, qint64 invoiceId)
{
    try {
        return IsFactNumberUnique(Database::Main(), factNo, resId, invoiceId);
    } catch (const DbError& e) {
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("modData: IsFactNumberUnique"));
        return false;
    }
}
}
