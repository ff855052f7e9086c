#pragma once
#include "masterdata/MasterGrid.h"

#include <QHash>
#include <QList>
#include <optional>

class Database;

// The animal types a cage takes and the most animals of each (tblLinkCageAnimalType): a cage
// with rows takes only those types; a cage without rows takes any type up to its Persons.
namespace CageAnimalTypes {

// The cage types that have cages, by name. Throws DbError.
ChoiceList CageTypesWithCages(Database& db);
// The active cages of a cage type in board order. Throws DbError.
ChoiceList CagesOfType(Database& db, qint64 cageTypeId);
// The most animals of a type a cage takes; nullopt when the pair has no row. Throws DbError.
std::optional<qint64> MaxAnimals(Database& db, qint64 animalTypeId, qint64 cageId);
// Every stored maximum, by (cage, animal type). Throws DbError.
QHash<QPair<qint64, qint64>, qint64> AllMaxima(Database& db);
// The most animals a cage may be given for a type: what the column holds.
inline constexpr qint64 kMaxAnimalsLimit = 2147483647;
// Reads a typed number of animals whole: nullopt for a text that is no whole number from 0 to
// kMaxAnimalsLimit (too big, negative, decimals, letters).
std::optional<qint64> ReadCount(const QString& typed);
// Why a typed number of animals is refused (the message the window shows).
QString CountRefusal(const QString& typed);
// Stores count for every pair of the types and cages; 0 removes the pairs. One transaction.
// Throws DbError, also for a count outside 0..kMaxAnimalsLimit (nothing stored).
void SetMaxAnimals(Database& db, const QList<qint64>& animalTypes, const QList<qint64>& cages, qint64 count);
// Removes every row of these animal types, or of these cages. Throws DbError.
void ClearAnimalTypes(Database& db, const QList<qint64>& animalTypes);
void ClearCages(Database& db, const QList<qint64>& cages);
}
