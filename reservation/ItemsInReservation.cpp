/*
 * Reads all stays of one reservation in a single query and turns those with an existing cage whose
 * code's first letter matches the pattern into items sorted by board sequence. Registered animals
 * are summed over every stay, before any is skipped. firstLetterPattern keeps one compiled
 * expression in function statics shared by all calls, and Load additionally caches the verdict per
 * letter for its own rows. MinPersons looks a stay up by RentID in the items Load returned. Items
 * gathered before a failing row are still sorted and returned.
 */
#include "reservation/ItemsInReservation.h"

#include "core/db/Database.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ItemsInReservation {
namespace {
// The compiled pattern of the codes' first letter, made once for the pattern in use.
const QRegularExpression& firstLetterPattern(const QString& codePattern)
{
    static QString pattern;
    static QRegularExpression compiled;
    static bool made = false;
    // made forces a compile on the first call whatever the pattern; afterwards only a changed
    // pattern text recompiles.
    if (!made || pattern != codePattern) {
        made = true;
        pattern = codePattern;
        // With "[A-FH-Z]" this compiles "^[A-FH-Z]", which matches the letter "c" but not "G".
        compiled = QRegularExpression(u"^"_s + codePattern, QRegularExpression::CaseInsensitiveOption);
    }
    return compiled;
}
}

List Load(Database& db, qint64 resId, const QString& codePattern, const std::function<void(const DbError&)>& onError)
{
    List out;
    // The code pattern is a character class of letters only (built from a parameter), matched
    // against the code's first letter; the answer per letter is kept for the rows that follow.
    // Every stay is read (a stay whose cage is gone too), so the same rows answer whether there
    // are stays and how many animals are registered in them.
    const QRegularExpression& first = firstLetterPattern(codePattern);
    // Ten cages coded "A…" run the expression once; the other nine rows reuse the stored answer.
    QHash<QString, bool> letters;
    QList<clsItemsInReservation> work;
    try {
        Recordset rs = db.Open(
            u"SELECT tblRents.ID, tblRents.ItemID, tblCages.ID AS CageID, tblCages.Name AS CageName, tblCages.Code, tblCages_1.Name AS LinkName, "
            "tblRents.AnimalCount, tblRents.DateFrom, tblRents.DateTo, tblRents.NameOccupant, "
            "CASE WHEN tblAnimalTypes.AnimalTypeID IS NOT NULL THEN tblAnimalTypes.AnimalTypeID ELSE tblAnimalTypes_1.AnimalTypeID END AS AnimalTypeID, "
            "CASE WHEN tblAnimalTypes.AnimalType IS NOT NULL THEN tblAnimalTypes.AnimalType ELSE tblAnimalTypes_1.AnimalType END AS AnimalType, "
            "(SELECT COUNT(tblRentAnimalLink.AnimalID) FROM tblRentAnimalLink WHERE tblRentAnimalLink.RentID = tblRents.ID) AS RegisteredAnimals, "
            "(SELECT MIN(tblCagesSequence.Sequence) FROM tblCagesSequence WHERE tblCagesSequence.ItemsID = tblRents.ItemID) AS Sequence "
            "FROM (((tblRents LEFT JOIN tblCages ON tblRents.ItemID = tblCages.ID) "
            "LEFT JOIN tblAnimalTypes ON tblRents.AnimalTypeID = tblAnimalTypes.AnimalTypeID) "
            "LEFT JOIN tblCages AS tblCages_1 ON tblRents.LinkItemID = tblCages_1.ID) "
            "LEFT JOIN tblAnimalTypes AS tblAnimalTypes_1 ON tblCages.PreferedAnamalTypeID = tblAnimalTypes_1.AnimalTypeID "
            "WHERE tblRents.ResID = :pResID ORDER BY tblRents.ID"_s,
            {{u":pResID"_s, resId}});
        // Taken before any row is skipped, so stays whose cage is gone or whose letter fails still
        // count as stays.
        out.noStays = rs.IsEOF();
        const int fId = rs.FieldIndex(u"ID"_s), fItem = rs.FieldIndex(u"ItemID"_s), fCage = rs.FieldIndex(u"CageID"_s),
                  fName = rs.FieldIndex(u"CageName"_s), fCode = rs.FieldIndex(u"Code"_s), fLink = rs.FieldIndex(u"LinkName"_s),
                  fCount = rs.FieldIndex(u"AnimalCount"_s), fFrom = rs.FieldIndex(u"DateFrom"_s), fTo = rs.FieldIndex(u"DateTo"_s),
                  fOccupant = rs.FieldIndex(u"NameOccupant"_s), fType = rs.FieldIndex(u"AnimalTypeID"_s),
                  fTypeName = rs.FieldIndex(u"AnimalType"_s), fRegistered = rs.FieldIndex(u"RegisteredAnimals"_s),
                  fSequence = rs.FieldIndex(u"Sequence"_s);
        // A NULL column becomes a null QString, so absent names and codes compare and concatenate
        // as empty.
        auto text = [&rs](int f) {
            const QVariant v = rs.Value(f);
            return v.isNull() ? QString() : v.toString();
        };
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // Read and added before the skips below; this order is what makes registeredTotal
            // cover dropped stays.
            const qint64 registered = rs.Value(fRegistered).toLongLong();
            out.registeredTotal += registered;
            // A NULL CageID means the LEFT JOIN found no cage for ItemID; the stay adds to neither
            // items nor animalTotal.
            if (rs.Value(fCage).isNull())
                continue;
            const QString letter = text(fCode).left(1);
            auto known = letters.constFind(letter);
            if (known == letters.constEnd())
                known = letters.insert(letter, first.match(letter).hasMatch());
            if (!*known)
                continue;
            clsItemsInReservation it;
            it.RentID = rs.Value(fId).toLongLong();
            it.ItemID = rs.Value(fItem).toLongLong();
            it.RoomName = text(fName);
            // A linked cage is appended after a dash: cage "B12" linked to "B13" shows as
            // "B12-B13".
            if (!rs.Value(fLink).isNull())
                it.RoomName += u"-"_s + text(fLink);
            it.AnimalCount = rs.Value(fCount).toLongLong();
            it.DateFrom = DbParseDate(rs.Value(fFrom));
            it.DateTo = DbParseDate(rs.Value(fTo));
            it.NameOccupant = text(fOccupant);
            it.AnimalTypeID = rs.Value(fType).toLongLong();
            it.AnimalType = text(fTypeName);
            it.RegisterdAnimalCount = registered;
            it.Sequence = rs.Value(fSequence).toLongLong();  // no place on the board: 0
            out.animalTotal += it.AnimalCount;
            work.append(it);
        }
    } catch (const DbError& e) {
        // Without onError a failure is silent; the caller only sees what out holds.
        if (onError)
            onError(e);
    }

    // Cages without a place on the board come first; equal places keep the order read.
    std::stable_sort(work.begin(), work.end(), [](const clsItemsInReservation& a, const clsItemsInReservation& b) { return a.Sequence < b.Sequence; });
    out.items = work;
    return out;
}

qint64 MinPersons(const QList<clsItemsInReservation>& items, qint64 rentId)
{
    // Linear scan; the first item with the RentID decides. Registered 0 gives 1, registered 4
    // gives 4.
    for (const clsItemsInReservation& it : items)
        if (it.RentID == rentId)
            return std::max<qint64>(1, it.RegisterdAnimalCount);
    return 1;
}
}
