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
    if (!made || pattern != codePattern) {
        made = true;
        pattern = codePattern;
        compiled = QRegularExpression(u"^"_s + codePattern, QRegularExpression::CaseInsensitiveOption);
    }
    return compiled;
}
}

List Load(Database& db, qint64 resId, const QString& codePattern, const std::function<void(const DbError&)>& onError)
{
    List out;
    const Params res{{u":pResID"_s, resId}};
    auto step = [&](const std::function<void()>& body) {
        try {
            body();
        } catch (const DbError& e) {
            if (onError)
                onError(e);
        }
    };
    step([&] { out.noStays = db.Scalar(u"SELECT COUNT(tblRents.ID) AS AantalVanID FROM tblRents WHERE tblRents.ResID = :pResID"_s, res).toLongLong() == 0; });

    // The code pattern is a character class of letters only (built from a parameter), matched
    // against the code's first letter; the answer per letter is kept for the rows that follow.
    const QRegularExpression& first = firstLetterPattern(codePattern);
    QHash<QString, bool> letters;
    QList<clsItemsInReservation> work;
    step([&] {
        Recordset rs = db.Open(
            u"SELECT tblRents.ID, tblRents.ItemID, tblCages.Name AS CageName, tblCages.Code, tblCages_1.Name AS LinkName, "
            "tblRents.AnimalCount, tblRents.DateFrom, tblRents.DateTo, tblRents.NameOccupant, "
            "CASE WHEN tblAnimalTypes.AnimalTypeID IS NOT NULL THEN tblAnimalTypes.AnimalTypeID ELSE tblAnimalTypes_1.AnimalTypeID END AS AnimalTypeID, "
            "CASE WHEN tblAnimalTypes.AnimalType IS NOT NULL THEN tblAnimalTypes.AnimalType ELSE tblAnimalTypes_1.AnimalType END AS AnimalType, "
            "(SELECT COUNT(tblRentAnimalLink.AnimalID) FROM tblRentAnimalLink WHERE tblRentAnimalLink.RentID = tblRents.ID) AS RegisteredAnimals, "
            "(SELECT MIN(tblCagesSequence.Sequence) FROM tblCagesSequence WHERE tblCagesSequence.ItemsID = tblRents.ItemID) AS Sequence "
            "FROM (((tblRents INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID) "
            "LEFT JOIN tblAnimalTypes ON tblRents.AnimalTypeID = tblAnimalTypes.AnimalTypeID) "
            "LEFT JOIN tblCages AS tblCages_1 ON tblRents.LinkItemID = tblCages_1.ID) "
            "LEFT JOIN tblAnimalTypes AS tblAnimalTypes_1 ON tblCages.PreferedAnamalTypeID = tblAnimalTypes_1.AnimalTypeID "
            "WHERE tblRents.ResID = :pResID ORDER BY tblRents.ID"_s,
            res);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QString letter = rs.Text(u"Code"_s).left(1);
            auto known = letters.constFind(letter);
            if (known == letters.constEnd())
                known = letters.insert(letter, first.match(letter).hasMatch());
            if (!*known)
                continue;
            clsItemsInReservation it;
            it.RentID = rs.Long(u"ID"_s);
            it.ItemID = rs.Long(u"ItemID"_s);
            it.RoomName = rs.Text(u"CageName"_s);
            if (!rs.IsNull(u"LinkName"_s))
                it.RoomName += u"-"_s + rs.Text(u"LinkName"_s);
            it.AnimalCount = rs.Long(u"AnimalCount"_s);
            it.DateFrom = rs.Date(u"DateFrom"_s);
            it.DateTo = rs.Date(u"DateTo"_s);
            it.NameOccupant = rs.Text(u"NameOccupant"_s);
            it.AnimalTypeID = rs.Long(u"AnimalTypeID"_s);
            it.AnimalType = rs.Text(u"AnimalType"_s);
            it.RegisterdAnimalCount = rs.Long(u"RegisteredAnimals"_s);
            it.Sequence = rs.Long(u"Sequence"_s);  // no place on the board: 0
            out.animalTotal += it.AnimalCount;
            work.append(it);
        }
    });

    // Cages without a place on the board come first; equal places keep the order read.
    std::stable_sort(work.begin(), work.end(), [](const clsItemsInReservation& a, const clsItemsInReservation& b) { return a.Sequence < b.Sequence; });
    out.items = work;
    return out;
}

qint64 MinPersons(const QList<clsItemsInReservation>& items, qint64 itemId)
{
    for (const clsItemsInReservation& it : items)
        if (it.ItemID == itemId)
            return std::max<qint64>(1, it.RegisterdAnimalCount);
    return 1;
}
}
