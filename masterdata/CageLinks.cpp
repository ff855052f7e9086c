/*
 * Lists the active cages in board order and keeps tblCageLink, which links cages in pairs and is
 * written in both directions.
 */
#include "masterdata/CageLinks.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"

using namespace Qt::StringLiterals;

namespace CageLinks {

ChoiceList BoardCages(Database& db, qint64 except, qint64 cageTypeId)
{
    ChoiceList list;
    // A cageTypeId of 0 takes every type; the id is bound twice under two names because each name
    // is used once. Cages without a row in tblCagesSequence are left out by the join.
    Recordset rs = db.Open(
        u"SELECT c.ID, c.Name FROM tblCages c INNER JOIN tblCagesSequence s ON c.ID = s.ItemsID "
        "WHERE c.ActiveID > 0 AND c.ID <> :pCageID AND (:pCageTypeID = 0 OR c.CageTypeID = :pCageTypeID2) "
        "ORDER BY s.Sequence, c.Name"_s,
        {{u":pCageID"_s, except}, {u":pCageTypeID"_s, cageTypeId}, {u":pCageTypeID2"_s, cageTypeId}});
    for (; !rs.IsEOF(); rs.MoveNext())
        list << Choice{rs.Text(u"Name"_s), rs.Long(u"ID"_s)};
    return list;
}

QList<qint64> LinkedTo(Database& db, qint64 cageId)
{
    QList<qint64> ids;
    Recordset rs = db.Open(u"SELECT CageIDB FROM tblCageLink WHERE CageIDA = :pCageIDA"_s, {{u":pCageIDA"_s, cageId}});
    for (; !rs.IsEOF(); rs.MoveNext())
        ids << rs.Long(u"CageIDB"_s);
    return ids;
}

void SetLinks(Database& db, qint64 cageId, const QList<QPair<qint64, bool>>& lines)
{
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    for (const auto& [other, linked] : lines) {
        // Each pair is written as (cage, other) and (other, cage), deleted first and inserted only
        // when linked, so no duplicates arise and LinkedTo, which reads only CageIDA, sees the
        // link from either cage.
        for (const auto& [a, b] : {qMakePair(cageId, other), qMakePair(other, cageId)}) {
            const Params p{{u":pCageIDA"_s, a}, {u":pCageIDB"_s, b}};
            db.Execute(u"DELETE FROM tblCageLink WHERE CageIDA = :pCageIDA AND CageIDB = :pCageIDB"_s, p);
            if (linked)
                db.Execute(u"INSERT INTO tblCageLink (CageIDA, CageIDB) VALUES (:pCageIDA, :pCageIDB)"_s, p);
        }
    }
    trans.Commit();
}

void ClearAll(Database& db)
{
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    // Removes every link of every cage at once.
    db.Execute(u"DELETE FROM tblCageLink"_s);
    trans.Commit();
}
}
