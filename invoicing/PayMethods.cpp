/*
 * Lists, adds, renames and deletes the rows of two name tables, the payment methods and the
 * reservation methods. names picks the table, key and name column from Kind. Each write runs in a
 * write transaction and requires the PRICES right inside it. Rename and Delete pass the name as
 * read to RowMerge, so a row another desk changed or removed meanwhile is held back. RemoveUnnamed
 * clears the blank rows of both tables at once.
 */
#include "invoicing/PayMethods.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/RowMerge.h"

#include "core/db/Database.h"

using namespace Qt::StringLiterals;

namespace PayMethods {
namespace {
struct Names {
    QString table, key, name;
    // name is the SQL expression, bracketed for the payment table ([Type]); field is the plain
    // column name that RowMerge's maps use.
    QString field;  // the name's field as the row writes name it (no brackets)
};

Names names(Kind kind)
{
    if (kind == Kind::Payment)
        return {u"tblPayType"_s, u"ID"_s, u"[Type]"_s, u"Type"_s};
    return {u"tblRegistrationType"_s, u"RegistrationTypeID"_s, u"RegistrationType"_s, u"RegistrationType"_s};
}
}

QList<Method> List(Database& db, Kind kind)
{
    const Names n = names(kind);
    QList<Method> out;
    // The aliases give both tables the same result columns. Sorting by key after name keeps rows
    // with equal names in a fixed order.
    Recordset rs = db.Open(u"SELECT %1 AS MethodID, %2 AS MethodName FROM %3 ORDER BY %2, %1"_s.arg(n.key, n.name, n.table));
    for (; !rs.IsEOF(); rs.MoveNext())
        out.append({rs.Long(u"MethodID"_s), rs.Text(u"MethodName"_s)});
    return out;
}

qint64 Add(Database& db, Kind kind)
{
    const Names n = names(kind);
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    // A reservation method starts as one blank, as the list has always made it.
    db.Execute(u"INSERT INTO %1 (%2) VALUES (:pName)"_s.arg(n.table, n.name),
               {{u":pName"_s, kind == Kind::Payment ? QString() : u" "_s}});
    const qint64 id = db.LastInsertId();
    trans.Commit();
    return id;
}

QString Normalised(const QString& typed) { return typed.trimmed().toUpper(); }

QString Rename(Database& db, Kind kind, qint64 id, const QString& typed, const std::optional<QString>& read)
{
    const Names n = names(kind);
    TransGuard guard(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    const RowMerge::Outcome o = RowMerge::UpdateKeyed(db, n.table, n.key, id, {{n.field, Normalised(typed)}},
                                                      read ? QVariantMap{{n.field, *read}} : QVariantMap());
    guard.Commit();
    if (o.gone)
        return RowMerge::GoneMessage(u"deze betaalwijze"_s);
    // Every conflict is labelled "Naam", since the name is the only field written.
    if (!o.conflicts.isEmpty())
        return RowMerge::CellHeldMessage(u"deze betaalwijze"_s, o.conflicts, [](const QString&) { return u"Naam"_s; });
    return {};
}

RowMerge::Outcome Delete(Database& db, Kind kind, qint64 id, const std::optional<QString>& read)
{
    const Names n = names(kind);
    TransGuard guard(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    const RowMerge::Outcome o = RowMerge::DeleteKeyed(db, n.table, n.key, id, read ? QVariantMap{{n.field, *read}} : QVariantMap());
    guard.Commit();
    return o;
}

int RemoveUnnamed(Database& db)
{
    TransGuard trans(db, true);
    int removed = 0;
    for (Kind k : {Kind::Payment, Kind::Reservation}) {
        const Names n = names(k);
        // Execute's row counts are summed over both tables; a name that is NULL or only spaces
        // counts as unnamed.
        removed += db.Execute(u"DELETE FROM %1 WHERE %2 IS NULL OR TRIM(%2) = ''"_s.arg(n.table, n.name));
    }
    trans.Commit();
    return removed;
}
}
