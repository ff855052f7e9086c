/*
 * Reads and writes tblLinkCageAnimalType, the most animals of each type per cage, and lists cage
 * types and cages to choose from. Each write checks the PRICES right inside one TransGuard and
 * commits only after all its statements.
 */
#include "masterdata/CageAnimalTypes.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/util/modMath.h"
#include "masterdata/CageLinks.h"

using namespace Qt::StringLiterals;

namespace CageAnimalTypes {

ChoiceList CageTypesWithCages(Database& db)
{
    ChoiceList list;
    // EXISTS keeps only types with at least one cage; types with the same name are ordered by id.
    Recordset rs = db.Open(
        u"SELECT t.CageTypeID, t.Type FROM tblCageTypes t WHERE EXISTS (SELECT 1 FROM tblCages c WHERE c.CageTypeID = t.CageTypeID) "
        "ORDER BY t.Type, t.CageTypeID"_s);
    for (; !rs.IsEOF(); rs.MoveNext())
        list << Choice{rs.Text(u"Type"_s), rs.Long(u"CageTypeID"_s)};
    return list;
}

// Passes 0 as the cage to leave out of the list.
ChoiceList CagesOfType(Database& db, qint64 cageTypeId) { return CageLinks::BoardCages(db, 0, cageTypeId); }

std::optional<qint64> MaxAnimals(Database& db, qint64 animalTypeId, qint64 cageId)
{
    const QVariant v = db.Scalar(u"SELECT MaxAnimals FROM tblLinkCageAnimalType WHERE AnimalTypeID = :pAnimalTypeID AND CageID = :pCageID"_s,
                                 {{u":pAnimalTypeID"_s, animalTypeId}, {u":pCageID"_s, cageId}});
    // Invalid means no row was found; null means the row holds NULL.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

QHash<QPair<qint64, qint64>, qint64> AllMaxima(Database& db)
{
    QHash<QPair<qint64, qint64>, qint64> all;
    Recordset rs = db.Open(u"SELECT CageID, AnimalTypeID, MaxAnimals FROM tblLinkCageAnimalType"_s);
    for (; !rs.IsEOF(); rs.MoveNext())
        all.insert({rs.Long(u"CageID"_s), rs.Long(u"AnimalTypeID"_s)}, rs.Long(u"MaxAnimals"_s));
    return all;
}

// Accepts whole numbers from 0 to kMaxAnimalsLimit.
std::optional<qint64> ReadCount(const QString& typed) { return modMath::TypedWhole(typed, 0, kMaxAnimalsLimit); }

QString CountRefusal(const QString& typed)
{
    return u"\"%1\" is geen geldig aantal dieren. Geef een geheel getal van 0 tot %2 in (0 wist het maximum)."_s.arg(
        typed.trimmed(), QString::number(kMaxAnimalsLimit));
}

void SetMaxAnimals(Database& db, const QList<qint64>& animalTypes, const QList<qint64>& cages, qint64 count)
{
    // Only a typed 0 deletes: a count that is no number of animals is never stored nor taken for 0.
    if (count < 0 || count > kMaxAnimalsLimit)
        throw DbError(0, CountRefusal(QString::number(count)));
    TransGuard trans(db, true);
    // The right is checked inside the transaction, before any row is written.
    WriteRight::Require(db, {RightCode::PRICES});
    for (qint64 type : animalTypes)
        for (qint64 cage : cages) {
            const Params pair{{u":pAnimalTypeID"_s, type}, {u":pCageID"_s, cage}};
            // A count of 0 removes the pair's row instead of storing 0.
            if (count == 0) {
                db.Execute(u"DELETE FROM tblLinkCageAnimalType WHERE AnimalTypeID = :pAnimalTypeID AND CageID = :pCageID"_s, pair);
                continue;
            }
            const int changed = db.Execute(u"UPDATE tblLinkCageAnimalType SET MaxAnimals = :pCount WHERE AnimalTypeID = :pAnimalTypeID AND CageID = :pCageID"_s,
                                           Params(pair) << qMakePair(u":pCount"_s, QVariant(count)));
            // No row was updated, so the pair is new and is inserted. Types {1, 2} with cage {5}
            // give two pairs, each updated or inserted.
            if (changed == 0)
                db.Execute(u"INSERT INTO tblLinkCageAnimalType (AnimalTypeID, CageID, MaxAnimals) VALUES (:pAnimalTypeID, :pCageID, :pCount)"_s,
                           Params(pair) << qMakePair(u":pCount"_s, QVariant(count)));
        }
    trans.Commit();
}

void ClearAnimalTypes(Database& db, const QList<qint64>& animalTypes)
{
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    for (qint64 type : animalTypes)
        db.Execute(u"DELETE FROM tblLinkCageAnimalType WHERE AnimalTypeID = :pAnimalTypeID"_s, {{u":pAnimalTypeID"_s, type}});
    trans.Commit();
}

void ClearCages(Database& db, const QList<qint64>& cages)
{
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    for (qint64 cage : cages)
        db.Execute(u"DELETE FROM tblLinkCageAnimalType WHERE CageID = :pCageID"_s, {{u":pCageID"_s, cage}});
    trans.Commit();
}
}
