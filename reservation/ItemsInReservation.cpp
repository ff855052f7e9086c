#include "reservation/ItemsInReservation.h"

#include "core/db/Database.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ItemsInReservation {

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
    // against the code's first letter.
    const QRegularExpression first(u"^"_s + codePattern, QRegularExpression::CaseInsensitiveOption);
    QList<clsItemsInReservation> work;
    step([&] {
        Recordset rs = db.Open(
            u"SELECT tblRents.ID, tblRents.ItemID, tblCages.Name AS CageName, tblCages.Code, tblCages_1.Name AS LinkName, "
            "tblRents.AnimalCount, tblRents.DateFrom, tblRents.DateTo, tblRents.NameOccupant, "
            "CASE WHEN tblAnimalTypes.AnimalTypeID IS NOT NULL THEN tblAnimalTypes.AnimalTypeID ELSE tblAnimalTypes_1.AnimalTypeID END AS AnimalTypeID, "
            "CASE WHEN tblAnimalTypes.AnimalType IS NOT NULL THEN tblAnimalTypes.AnimalType ELSE tblAnimalTypes_1.AnimalType END AS AnimalType, "
            "(SELECT COUNT(tblRentAnimalLink.AnimalID) FROM tblRentAnimalLink WHERE tblRentAnimalLink.RentID = tblRents.ID) AS RegisteredAnimals "
            "FROM (((tblRents INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID) "
            "LEFT JOIN tblAnimalTypes ON tblRents.AnimalTypeID = tblAnimalTypes.AnimalTypeID) "
            "LEFT JOIN tblCages AS tblCages_1 ON tblRents.LinkItemID = tblCages_1.ID) "
            "LEFT JOIN tblAnimalTypes AS tblAnimalTypes_1 ON tblCages.PreferedAnamalTypeID = tblAnimalTypes_1.AnimalTypeID "
            "WHERE tblRents.ResID = :pResID ORDER BY tblRents.ID"_s,
            res);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            if (!first.match(rs.Text(u"Code"_s).left(1)).hasMatch())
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
            out.animalTotal += it.AnimalCount;
            work.append(it);
        }
    });

    step([&] {
        QHash<qint64, qint64> places;
        Recordset rs = db.Open(u"SELECT ItemsID, Sequence FROM tblCagesSequence"_s);
        for (; !rs.IsEOF(); rs.MoveNext())
            if (!places.contains(rs.Long(u"ItemsID"_s)))
                places.insert(rs.Long(u"ItemsID"_s), rs.Long(u"Sequence"_s));
        for (clsItemsInReservation& it : work)
            it.Sequence = places.value(it.ItemID, 0);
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
