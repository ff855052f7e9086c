#pragma once
#include "core/db/RowMerge.h"
#include "relations/clsItemsInReservation.h"

#include <QList>
#include <QString>
#include <optional>

class Database;

// The animals of the open reservation's stays as the editor's animal page shows them: a tree
// of the stays, under each the animals linked to it and the places still open, and the links
// the page writes. A node's key tells what it is: a stay "<RentID>ID", an animal
// "<own food digit>A<AnimalID>", an open place "".
namespace StayAnimals {
struct Node {
    QString key;
    QString text;
    bool ticked = false;
};
struct Stay {
    clsItemsInReservation item;
    QString key;
    QString text;
    QList<Node> children;
};

QString StayKey(qint64 rentId);
QString AnimalKey(int ownFood, qint64 animalId);
// "K1  14/12-17/12   Hond": the cage, the period as days and months, the stay's animal type.
QString StayText(const clsItemsInReservation& item);
bool IsStayKey(const QString& key);
bool IsAnimalKey(const QString& key);
// The number a key begins with (a stay's RentID); 0 when none.
qint64 LeadingNumber(const QString& key);
// An animal key's AnimalID (from its third character) and own-food digit.
qint64 AnimalIdOfKey(const QString& key);
int OwnFoodOfKey(const QString& key);

// The tree: per stay its linked animals (ticked, "???" for a nameless one), at most as many as
// the stay is booked for, then open places named after the stay's animal type until the stay
// has that many children. Throws DbError.
QList<Stay> Tree(Database& db, const QList<clsItemsInReservation>& items);

// Writes the own-food flag of a stay's link, adding the link when there is none (as InsertLink
// does). Throws DbError.
void SaveLink(Database& db, qint64 rentId, qint64 animalId, int ownFood);
// Writes the own-food flag of a link this desk read with read (the flag as read) inside the
// caller's write transaction: written only when it was changed here and is still stored as read;
// a flag another desk changed meanwhile stays (a conflict on "OwnFood"); a link removed meanwhile
// is not made again (gone). Without read the link is new: written as SaveLink does. Throws DbError.
struct LinkWrite {
    RowMerge::Outcome outcome;
    int stored = 0;  // the flag as stored after the write
};
LinkWrite WriteLink(Database& db, qint64 rentId, qint64 animalId, int ownFood, std::optional<int> read);
// Registers an animal in a stay through the stays' own guard: refused (StayAnimalLinks::Refused,
// a DbError saying why) when it is registered there already, the stay is full or gone. Throws DbError.
void InsertLink(Database& db, qint64 rentId, qint64 animalId, int ownFood);
// Removes the links of an animal with a stay. With ownFoodRead (the link's own-food flag as the
// page read it) the link goes only while that flag is still stored: otherwise nothing goes and
// the conflict names the flag as stored now (the caller asks, then removes it without). A link
// gone already is reported gone. Throws DbError.
RowMerge::Outcome DeleteLink(Database& db, qint64 rentId, qint64 animalId, std::optional<int> ownFoodRead = std::nullopt);
}
