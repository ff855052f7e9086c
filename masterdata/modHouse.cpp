/*
 * Gives the rules for garages and VAT codes on tblCages and reads the cage board order. IsGarage
 * decides a garage by the first letter of the cage code, and CageVatCode and RewriteVatCodes both
 * rely on it, so the single-cage choice and the bulk rewrite follow the same rule. The overloads
 * without VAT codes read ROOM_BTW and ROOM_BTW_G and pass them to the overloads that take the
 * codes. BoardOrder reads the placed and the unplaced active cages in one query, then orders them
 * and thins out the empty rows in memory.
 */
#include "masterdata/modHouse.h"

#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"

#include <algorithm>

namespace modHouse {

bool IsGarage(const QString& code)
{
    // An empty code is no garage; only the first character is compared, upper-cased, so "g2" and
    // "G2" both count.
    return !code.isEmpty() && code.at(0).toUpper() == QChar(kGarageLetter);
}

QString CageVatCode(const QString& code, const QString& cageCode, const QString& garageCode)
{
    return IsGarage(code) ? garageCode : cageCode;
}

QString CageVatCode(const QString& code)
{
    return CageVatCode(code, MParams::GetParam(QLatin1String(ParamKey::ROOM_BTW)), MParams::GetParam(QLatin1String(ParamKey::ROOM_BTW_G)));
}

int RewriteVatCodes(Database& db)
{
    return RewriteVatCodes(db, MParams::GetParam(QLatin1String(ParamKey::ROOM_BTW)), MParams::GetParam(QLatin1String(ParamKey::ROOM_BTW_G)));
}

int RewriteVatCodes(Database& db, const QString& cageCode, const QString& garageCode)
{
    // Row by row, so that a garage is recognised exactly as everywhere else; the codes read stay
    // as read until the rows are written.
    TransGuard trans(db, true);
    // The changes are gathered first and written once the recordset's block has ended, so the read
    // never meets its own updates.
    QList<QPair<qint64, QString>> changes;
    {
        Recordset rs = db.Open(QStringLiteral("SELECT ID, Code, BTWCode FROM tblCages"));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QString vat = CageVatCode(rs.Text(QStringLiteral("Code")), cageCode, garageCode);
            // A NULL BTWCode always counts as a change; for example, code "G1" holding "21" with
            // garageCode "6" is rewritten to "6".
            if (rs.Value(QStringLiteral("BTWCode")).isNull() || rs.Text(QStringLiteral("BTWCode")) != vat)
                changes.append({rs.Long(QStringLiteral("ID")), vat});
        }
    }
    for (const auto& [id, vat] : changes)
        db.Execute(QStringLiteral("UPDATE tblCages SET BTWCode = :pVat WHERE ID = :pID"), {{QStringLiteral(":pVat"), vat}, {QStringLiteral(":pID"), id}});
    trans.Commit();
    // The count of cages rewritten, not of the cages read.
    return static_cast<int>(changes.size());
}

int ClearPreferredAnimalType(Database& db, qint64 animalTypeId)
{
    // Answers Execute's result, which the header gives as the number of cages changed.
    return db.Execute(QStringLiteral("UPDATE tblCages SET PreferedAnamalTypeID = NULL WHERE PreferedAnamalTypeID = :pType"),
                      {{QStringLiteral(":pType"), animalTypeId}});
}

QList<BoardRow> BoardOrder(Database& db, bool withSeparators)
{
    // Sorted here rather than in SQL: the two engines put NULL names at opposite ends. A row
    // without a sequence counts as no place, like one holding 999.
    Recordset rs = db.Open(QStringLiteral(
                               "SELECT R.Seq, R.CageID, R.CageName, R.CageCode, R.TypeID, t.Type AS TypeName, R.Preferred FROM ("
                               "SELECT COALESCE(s.[Sequence], :pNoPlace2) AS Seq, c.ID AS CageID, c.Name AS CageName, c.Code AS CageCode, c.CageTypeID AS TypeID, "
                               "c.PreferedAnamalTypeID AS Preferred "
                               "FROM tblCagesSequence s LEFT JOIN tblCages c ON c.ID = s.ItemsID AND c.ActiveID > 0 "
                               "UNION ALL "
                               "SELECT :pNoPlace, c.ID, c.Name, c.Code, c.CageTypeID, c.PreferedAnamalTypeID FROM tblCages c "
                               "WHERE c.ActiveID > 0 AND NOT EXISTS (SELECT 1 FROM tblCagesSequence s WHERE s.ItemsID = c.ID)) R "
                               "LEFT JOIN tblCageTypes t ON t.CageTypeID = R.TypeID"),
                           {{QStringLiteral(":pNoPlace"), kNoPlace}, {QStringLiteral(":pNoPlace2"), kNoPlace}});
    // Fields by position: the board asks for its rows at every build.
    const int fSeq = rs.FieldIndex(QStringLiteral("Seq")), fId = rs.FieldIndex(QStringLiteral("CageID")),
              fName = rs.FieldIndex(QStringLiteral("CageName")), fCode = rs.FieldIndex(QStringLiteral("CageCode")),
              fType = rs.FieldIndex(QStringLiteral("TypeID")), fTypeName = rs.FieldIndex(QStringLiteral("TypeName")),
              fPreferred = rs.FieldIndex(QStringLiteral("Preferred"));
    QList<BoardRow> rows;
    rows.reserve(rs.RecordCount());
    for (; !rs.IsEOF(); rs.MoveNext()) {
        BoardRow r;
        // A sequence row whose cage is missing or inactive gets NULL cage fields from the LEFT
        // JOIN, which read as 0 here and give cageId 0.
        r.sequence = static_cast<int>(rs.Value(fSeq).toLongLong());
        r.cageId = rs.Value(fId).toLongLong();
        // Only a real cage takes a name; an empty row keeps an empty name, which sorts before any
        // cage with the same sequence.
        if (r.cageId != 0)
            r.name = rs.Value(fName).toString();
        r.code = rs.Value(fCode).toString();
        r.cageTypeId = rs.Value(fType).toLongLong();
        r.cageType = rs.Value(fTypeName).toString();
        r.preferredAnimalTypeId = rs.Value(fPreferred).toLongLong();
        rows << r;
    }
    // A stable sort keeps the query's order for rows whose sequence and name match when case is
    // ignored.
    std::stable_sort(rows.begin(), rows.end(), [](const BoardRow& a, const BoardRow& b) {
        if (a.sequence != b.sequence)
            return a.sequence < b.sequence;
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });

    QList<BoardRow> out;
    // Without separators every empty row is dropped; with them, only the first of a run stays. For
    // example, 1 cage A, 2 gone, 3 gone, 4 cage B gives A, empty, B, and an empty row at the very
    // start is also kept.
    for (const BoardRow& r : rows) {
        if (r.cageId == 0) {
            if (!withSeparators || (!out.isEmpty() && out.last().cageId == 0))
                continue;
        }
        out << r;
    }
    return out;
}
}
