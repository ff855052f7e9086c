/*
 * Builds the animal page's tree of stays and their animal nodes from tblRentAnimalLink, makes and
 * parses the node keys, and writes own-food flags and removes links. A stay key is the RentID
 * followed by "ID"; an animal key is the own-food digit, 'A' and the AnimalID, so the parsers
 * below recover both. WriteLink and DeleteLink compare the flag as the page read it with the
 * stored row through RowMerge::Stored and report a conflict or a missing link instead of
 * overwriting. SaveLink and InsertLink write without that comparison. DeleteLink opens its own
 * BookingWrite.
 */
#include "reservation/StayAnimals.h"

#include "core/db/Database.h"
#include "stays/BookingWrite.h"
#include "stays/StayAnimalLinks.h"

using namespace Qt::StringLiterals;

namespace StayAnimals {
// RentID 42 gives "42ID".
QString StayKey(qint64 rentId) { return QString::number(rentId) + u"ID"_s; }

// Any nonzero ownFood gives the digit 1, so AnimalKey(5, 17) gives "1A17".
QString AnimalKey(int ownFood, qint64 animalId) { return QString::number(ownFood != 0 ? 1 : 0) + u"A"_s + QString::number(animalId); }

QString StayText(const clsItemsInReservation& item)
{
    return item.RoomName + u"  "_s + item.DateFrom.toString(u"dd/MM"_s) + u"-"_s + item.DateTo.toString(u"dd/MM"_s) + u"   "_s
           + item.AnimalType;
}

bool IsStayKey(const QString& key) { return key.contains(u"ID"_s); }

// The empty key belongs to an open place and is neither a stay nor an animal.
bool IsAnimalKey(const QString& key) { return !key.isEmpty() && !IsStayKey(key); }

// Stops at the first non-digit: "42ID" gives 42, and "ID" gives 0 from an empty string.
qint64 LeadingNumber(const QString& key)
{
    int n = 0;
    while (n < key.size() && key.at(n).isDigit())
        ++n;
    return key.left(n).toLongLong();
}

// Skips the digit and the 'A': "1A17" gives 17.
qint64 AnimalIdOfKey(const QString& key) { return LeadingNumber(key.mid(2)); }

int OwnFoodOfKey(const QString& key) { return key.startsWith(u'1') ? 1 : 0; }

QList<Stay> Tree(Database& db, const QList<clsItemsInReservation>& items)
{
    QList<Stay> tree;
    for (const clsItemsInReservation& item : items) {
        Stay s{item, StayKey(item.RentID), StayText(item), {}};
        // Ordering by AnimalID decides which linked animals are shown when more are linked than
        // the stay is booked for.
        Recordset rs = db.Open(u"SELECT tblRentAnimalLink.RentID, tblRentAnimalLink.AnimalID, tblRentAnimalLink.OwnFood, tblAnimals.AnimalName "
                               "FROM tblAnimals INNER JOIN tblRentAnimalLink ON tblAnimals.AnimalID = tblRentAnimalLink.AnimalID "
                               "WHERE tblRentAnimalLink.RentID = :pRentID ORDER BY tblAnimals.AnimalID"_s,
                               {{u":pRentID"_s, item.RentID}});
        // A stay booked for 2 animals with 3 links shows only the first two by AnimalID.
        for (; !rs.IsEOF() && s.children.size() < item.AnimalCount; rs.MoveNext()) {
            const QString name = rs.Text(u"AnimalName"_s);
            s.children.append({AnimalKey(rs.Bool(u"OwnFood"_s) ? 1 : 0, rs.Long(u"AnimalID"_s)), name.isEmpty() ? u"???"_s : name, true});
        }
        // A stay booked for 3 with 1 link gets 2 unticked children with an empty key, named after
        // its animal type.
        while (s.children.size() < item.AnimalCount)
            s.children.append({QString(), item.AnimalType, false});
        tree.append(s);
    }
    return tree;
}

void SaveLink(Database& db, qint64 rentId, qint64 animalId, int ownFood)
{
    const int n = db.Execute(u"UPDATE tblRentAnimalLink SET OwnFood = :pOwnFood WHERE RentID = :pRentID AND AnimalID = :pAnimalID"_s,
                             {{u":pOwnFood"_s, ownFood != 0}, {u":pRentID"_s, rentId}, {u":pAnimalID"_s, animalId}});
    // No row matched the update, so the link is added through StayAnimalLinks::Add with its
    // checks.
    if (n == 0)
        InsertLink(db, rentId, animalId, ownFood);
}

LinkWrite WriteLink(Database& db, qint64 rentId, qint64 animalId, int ownFood, std::optional<int> read)
{
    LinkWrite out;
    const bool typed = ownFood != 0;
    out.stored = typed ? 1 : 0;
    // Without a read flag the link is treated as new and written unconditionally.
    if (!read) {
        SaveLink(db, rentId, animalId, ownFood);
        out.outcome.written.append({u"OwnFood"_s, typed});
        return out;
    }
    const Params key{{u":pRentID"_s, rentId}, {u":pAnimalID"_s, animalId}};
    // The stay's link of this animal, held until the transaction ends; keyed by the animal.
    RowMerge::Stored stored(db, u"tblRentAnimalLink"_s, u"RentID = :pRentID AND AnimalID = :pAnimalID"_s, key, u"AnimalID"_s);
    if (!stored.Find(animalId)) {
        out.outcome.gone = true;
        return out;
    }
    const QVariant now = stored.Row().Value(u"OwnFood"_s);
    // FateOf weighs the typed flag, the flag as read and the stored value; only Write changes the
    // row.
    switch (RowMerge::FateOf(typed, *read != 0, now)) {
    case RowMerge::Fate::Write:
        db.Execute(u"UPDATE tblRentAnimalLink SET OwnFood = :pOwnFood WHERE RentID = :pRentID AND AnimalID = :pAnimalID"_s,
                   {{u":pOwnFood"_s, typed}, key[0], key[1]});
        out.outcome.written.append({u"OwnFood"_s, typed});
        return out;
    case RowMerge::Fate::Conflict:
        // The conflict keeps the stored value next to the typed one, and the stored flag is
        // reported below.
        out.outcome.conflicts.append({u"OwnFood"_s, now, typed});
        break;
    case RowMerge::Fate::Untouched:
    case RowMerge::Fate::AlreadyStored:
        break;
    }
    // When nothing was written, stored reflects the row: a stored 1 or true gives 1.
    out.stored = now.toLongLong() != 0 || now.toBool() ? 1 : 0;
    return out;
}

void InsertLink(Database& db, qint64 rentId, qint64 animalId, int ownFood) { StayAnimalLinks::Add(db, rentId, animalId, ownFood != 0); }

RowMerge::Outcome DeleteLink(Database& db, qint64 rentId, qint64 animalId, std::optional<int> ownFoodRead)
{
    const Params key{{u":pRentID"_s, rentId}, {u":pAnimalID"_s, animalId}};
    RowMerge::Outcome out;
    BookingWrite guard(db);
    RowMerge::Stored stored(db, u"tblRentAnimalLink"_s, u"RentID = :pRentID AND AnimalID = :pAnimalID"_s, key, u"AnimalID"_s);
    if (!stored.Find(animalId)) {
        out.gone = true;
        return out;
    }
    const QVariant now = stored.Row().Value(u"OwnFood"_s);
    // Both flags are reduced to 0 or 1 before comparing, so a read 5 matches a stored 1. The
    // conflict's typed value is empty, since removal types no flag.
    if (ownFoodRead && (now.toLongLong() != 0 || now.toBool() ? 1 : 0) != (*ownFoodRead != 0 ? 1 : 0)) {
        out.conflicts.append({u"OwnFood"_s, now, QVariant()});
        return out;
    }
    db.Execute(u"DELETE FROM tblRentAnimalLink WHERE RentID = :pRentID AND AnimalID = :pAnimalID"_s, key);
    // Commit is reached only after the delete; the gone and conflict returns above skip it.
    guard.Commit();
    return out;
}
}
