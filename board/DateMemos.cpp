/*
 * Reads and writes the per-day memos of tblDateMemo. List reads without a transaction or a right
 * check. Add, Change and Delete each open a write TransGuard, ask the DATEMEMO write right inside
 * it, make their one write and commit. Change and Delete pass the comparison with the memo the
 * window read to RowMerge, keyed on Datum, and return its outcome. Named builds the text the
 * messages use for a day's memo.
 */
#include "board/DateMemos.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/util/modMath.h"

using namespace Qt::StringLiterals;

namespace DateMemos {

namespace {
// The memos belong to whoever holds the right on them, asked inside each write.
void requireRight(Database& db) { WriteRight::Require(db, {RightCode::DATEMEMO}); }
}

QList<Memo> List(Database& db)
{
    QList<Memo> out;
    Recordset rs = db.Open(u"SELECT Datum, Memo FROM tblDateMemo ORDER BY Datum DESC"_s);
    for (; !rs.IsEOF(); rs.MoveNext())
        out.append({rs.Date(u"Datum"_s).date(), rs.Text(u"Memo"_s)});
    return out;
}

void Add(Database& db, const QDate& day, const QString& text)
{
    // The right is asked after the transaction opens, so the check and the insert share it. If
    // Require or the insert throws, Commit is never reached.
    TransGuard guard(db, true);
    requireRight(db);
    db.Execute(u"INSERT INTO tblDateMemo (Datum, Memo) VALUES (:pDatum, :pMemo)"_s, {{u":pDatum"_s, day}, {u":pMemo"_s, text}});
    guard.Commit();
}

RowMerge::Outcome Change(Database& db, const QDate& day, const QString& text, const QString& read)
{
    TransGuard guard(db, true);
    requireRight(db);
    const RowMerge::Outcome o = RowMerge::UpdateKeyed(db, u"tblDateMemo"_s, u"Datum"_s, day, {{u"Memo"_s, text}}, {{u"Memo"_s, read}});
    guard.Commit();
    return o;
}

RowMerge::Outcome Delete(Database& db, const QDate& day, const QString& read)
{
    TransGuard guard(db, true);
    requireRight(db);
    const RowMerge::Outcome o = RowMerge::DeleteKeyed(db, u"tblDateMemo"_s, u"Datum"_s, day, {{u"Memo"_s, read}});
    guard.Commit();
    return o;
}

// The day gets midnight as its time only so that the date-time formatter can be used.
QString Named(const QDate& day) { return u"de memo van "_s + modMath::FormatDateDMY(QDateTime(day, QTime(0, 0))); }
}
