#include "invoicing/PayMethods.h"

#include "core/db/Database.h"

using namespace Qt::StringLiterals;

namespace PayMethods {
namespace {
struct Names {
    QString table, key, name;
};

Names names(Kind kind)
{
    if (kind == Kind::Payment)
        return {u"tblPayType"_s, u"ID"_s, u"[Type]"_s};
    return {u"tblRegistrationType"_s, u"RegistrationTypeID"_s, u"RegistrationType"_s};
}
}

QList<Method> List(Database& db, Kind kind)
{
    const Names n = names(kind);
    QList<Method> out;
    Recordset rs = db.Open(u"SELECT %1 AS MethodID, %2 AS MethodName FROM %3 ORDER BY %2, %1"_s.arg(n.key, n.name, n.table));
    for (; !rs.IsEOF(); rs.MoveNext())
        out.append({rs.Long(u"MethodID"_s), rs.Text(u"MethodName"_s)});
    return out;
}

qint64 Add(Database& db, Kind kind)
{
    const Names n = names(kind);
    // A reservation method starts as one blank, as the list has always made it.
    db.Execute(u"INSERT INTO %1 (%2) VALUES (:pName)"_s.arg(n.table, n.name),
               {{u":pName"_s, kind == Kind::Payment ? QString() : u" "_s}});
    return db.LastInsertId();
}

QString Normalised(const QString& typed) { return typed.trimmed().toUpper(); }

void Rename(Database& db, Kind kind, qint64 id, const QString& typed)
{
    const Names n = names(kind);
    db.Execute(u"UPDATE %1 SET %2 = :pName WHERE %3 = :pID"_s.arg(n.table, n.name, n.key), {{u":pName"_s, Normalised(typed)}, {u":pID"_s, id}});
}

void Delete(Database& db, Kind kind, qint64 id)
{
    const Names n = names(kind);
    db.Execute(u"DELETE FROM %1 WHERE %2 = :pID"_s.arg(n.table, n.key), {{u":pID"_s, id}});
}

int RemoveUnnamed(Database& db)
{
    TransGuard trans(db);
    int removed = 0;
    for (Kind k : {Kind::Payment, Kind::Reservation}) {
        const Names n = names(k);
        removed += db.Execute(u"DELETE FROM %1 WHERE %2 IS NULL OR TRIM(%2) = ''"_s.arg(n.table, n.name));
    }
    trans.Commit();
    return removed;
}
}
