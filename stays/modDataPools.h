#pragma once
#include <QString>
#include <QStringList>

class Database;

// Number pools: small tables with one field Number holding the next number of a sequence and
// the numbers given back, which are handed out again first so the sequences keep no gaps.
namespace modData {
inline constexpr const char* kPoolReservation = "rnumber";
inline constexpr const char* kPoolCancellation = "cnumber";
inline constexpr const char* kPoolInvoice = "tblFactNumber";
inline constexpr const char* kPoolBill = "INumber";
inline constexpr const char* kPoolVoucher = "cbnumber";
inline constexpr const char* kPoolGuestRegister = "pfnumer";
// The pool tables; no other name ever reaches a statement.
const QStringList& NumberPools();
// The pool's name as declared, or "" when the name is not a pool (case ignored).
QString PoolName(const QString& name);

// Draws the next number from the pool on gDB: the lowest given-back number, else the counter.
// Two workstations never draw the same number. Throws DbError when the draw fails or the name
// is not a pool; it never hands out a number it could not record.
qint64 GetNextNumber(const QString& pool);
qint64 GetNextNumber(Database& db, const QString& pool);
// The same for a window whose writes need right, asked inside the draw: a right withdrawn
// meanwhile draws nothing (DbError).
qint64 GetNextNumber(Database& db, const QString& pool, const char* right);
// Gives number (above 0) back to the pool inside the caller's transaction. Answers true when it
// was added, false when the pool already holds it. Throws DbError when it cannot be recorded,
// so the caller can undo what freed the number instead of losing it.
bool GiveBackNumber(Database& db, const QString& pool, qint64 number);
// Gives a number (as text, a whole number) back to the pool. Answers true when it was added;
// false for 0, a text that is not a whole number above 0, a number already in the pool, or an
// error (logged to err_app.log, no message).
bool ReturnNumber(const QString& pool, const QString& number);
bool ReturnNumber(Database& db, const QString& pool, const QString& number);
// True when no reservation other than resId carries factNo as FactNo and no separate bill other
// than invoiceId carries it as IFactNo (0 excludes nothing). Shows the error and answers false
// when it cannot check, so a number still in use is never given back.
bool IsFactNumberUnique(qint64 factNo, qint64 resId, qint64 invoiceId);
// The same check on db, inside the caller's transaction; throws DbError when it cannot check.
bool IsFactNumberUnique(Database& db, qint64 factNo, qint64 resId, qint64 invoiceId);
// Gives invoice number factNo back to its pool when IsFactNumberUnique holds, inside the
// caller's transaction that freed it. Throws DbError with a Dutch description when it cannot
// check or give back, so the caller rolls back and the number is never lost.
void GiveBackInvoiceNumber(Database& db, qint64 factNo, qint64 resId, qint64 invoiceId);
}
