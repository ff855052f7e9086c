#include "board/DateMemos.h"

#include "core/db/Database.h"
#include "core/util/modMath.h"

using namespace Qt::StringLiterals;

namespace DateMemos {

QList<Memo> List(Database& db)
{
    QList<Memo> out;
    Recordset rs = db.Open(u"SELECT Datum, Memo FROM tblDateMemo ORDER BY Datum DESC"_s);
    for (; !rs.IsEOF(); rs.MoveNext())
        out.append({rs.Date(u"Datum"_s).date(), rs.Text(u"Memo"_s)});
    return out;
}

RowMerge::Outcome Change(Database& db, const QDate& day, const QString& text, const QString& read)
{
    TransGuard guard(db, true);
    const RowMerge::Outcome o = RowMerge::UpdateKeyed(db, u"tblDateMemo"_s, u"Datum"_s, day, {{u"Memo"_s, text}}, {{u"Memo"_s, read}});
    guard.Commit();
    return o;
}

RowMerge::Outcome Delete(Database& db, const QDate& day, const QString& read)
{
    TransGuard guard(db, true);
    const RowMerge::Outcome o = RowMerge::DeleteKeyed(db, u"tblDateMemo"_s, u"Datum"_s, day, {{u"Memo"_s, read}});
    guard.Commit();
    return o;
}

QString Named(const QDate& day) { return u"de memo van "_s + modMath::FormatDateDMY(QDateTime(day, QTime(0, 0))); }
}
