#pragma once
#include "core/db/RowMerge.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class Database;

// The rules of the cage-type, rate-type, animal-type and race windows that are not the grid's
// own: what deleting a type warns about and does at once, what closing a window cleans up, and
// the names offered to the translation dictionary.
namespace MasterTypes {

// The dictionary's word code of a name: upper case, blanks as "_".
QString WordCode(const QString& name);
// Offers each name to the dictionary under its word code, with each word capitalised.
void OfferWords(Database& db, const QStringList& names);

// Cage types.
// The warnings shown before a type is deleted (its prices, its cages and how many of them are
// passive), each followed by two line breaks; empty when there is nothing to warn about.
// Throws DbError.
QString CageTypeDeleteWarnings(Database& db, qint64 typeId);
// The question asked with those warnings.
QString CageTypeDeleteQuestion(const QString& typeName, const QString& warnings);
// Leaves the type's cages without a type, at once. Throws DbError.
void DetachCages(Database& db, qint64 typeId);
// The same after the question with the warnings shown (empty: none shown): when the type's
// warnings read inside the write are others, nothing is detached and they are answered, for the
// question to be asked (again); "" when detached.
QString DetachCagesAsShown(Database& db, qint64 typeId, const QString& shown);
// On closing: types without a name go (their cages left without a type), the others are offered
// to the dictionary. Throws DbError.
void CageTypesClosed(Database& db);

// Rate types.
struct RateUse {
    qint64 count = 0;
    QDateTime firstFrom;
    QDateTime lastTo;
};
// How many reservations name the rate, and the span they cover. Throws DbError.
RateUse RateUsage(Database& db, qint64 rateId);
// The question asked before a used rate is deleted; defaultName is the rate its reservations get.
QString RateDeleteQuestion(const QString& rateName, const RateUse& use, const QString& defaultName);
// On closing: rates without a name (never rate 1) go, their reservations moving to rate 1, in
// one transaction; the names are offered to the dictionary. Throws DbError.
void RateTypesClosed(Database& db);

// Animal types.
// Why an animal type may not be deleted: the animals, stays and races that use it, counted;
// empty when nothing does. Throws DbError.
QString AnimalTypeInUse(Database& db, qint64 typeId);
// Why a race may not be deleted: the animals that have it, counted; empty when none has.
// Throws DbError.
QString AnimalRaceInUse(Database& db, qint64 raceId);
// Deletes a type at once, freeing the cages meant for it, in one transaction, and answers "". A
// type in use (AnimalTypeInUse, checked inside the transaction) is not deleted: the answer is that
// refusal, told once the transaction ended. With read (the type's row as the window read it) the
// type goes only while every field of read is still stored so: one another desk changed meanwhile
// stays, and changed (when given) names those fields with what is stored now; the caller asks,
// then deletes without read. Throws DbError.
QString DeleteAnimalType(Database& db, qint64 typeId, const QVariantMap& read = {}, QList<RowMerge::Conflict>* changed = nullptr);
// On closing either animal window: the active type names are offered to the dictionary.
// Throws DbError.
void AnimalTypesClosed(Database& db);
}
