#pragma once
#include "core/db/Database.h"

#include <QList>
#include <QString>

// The animals registered in a stay (tblRentAnimalLink) and the rules that keep them right: an
// animal is registered at most once in a stay, a stay never holds more animals than it is booked
// for, and its number of animals never goes below the animals registered in it. Every writer of
// a link and every save of a stay's number of animals goes through here.
namespace StayAnimalLinks {
// A link or a number of animals refused by these rules; the description says why, in Dutch.
struct Refused : DbError {
    explicit Refused(const QString& message) : DbError(0, message, QStringLiteral("StayAnimalLinks")) {}
};

// How many animals are registered in the stay. Throws DbError.
qint64 Registered(Database& db, qint64 rentId);
// The animals registered in the stay. Throws DbError.
QList<qint64> AnimalsIn(Database& db, qint64 rentId);

// Registers an animal in a stay inside a write transaction (the caller's, or one of its own). The
// stay's row is held until that transaction ends, so two desks never register into one stay at
// once. Refused when the stay is gone, when the animal is registered in it already, or when it
// holds as many animals as it is booked for. Throws Refused or DbError (nothing written).
void Add(Database& db, qint64 rentId, qint64 animalId, bool ownFood);

// Why count animals may not be booked for the stay: the text of the stay dialog's refusal when
// more animals are registered in it; "" when the count may be stored. Throws DbError.
QString CountRefusal(Database& db, qint64 rentId, qint64 count);
}
