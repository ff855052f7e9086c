#pragma once
#include "core/db/SqlDialect.h"
#include "relations/clsAnimalData.h"

#include <QString>

class Database;

// One animal being edited: its current record, the record as last loaded (editors compare the
// screen with it to see what changed), the stay it belongs to, and the load and the save. Nothing
// is trapped here: a database error (DbError) goes to the caller, who decides what the user sees.
class clsAnimals {
public:
    explicit clsAnimals(Database& db) : m_db(db) {}

    clsAnimalData& AnimalData() { return m_data; }
    const clsAnimalData& AnimalData() const { return m_data; }
    // The record as last loaded; changes only through LoadData and SetOriginalToBlank.
    clsAnimalData OriginalAnimalData;

    // The stay the animal belongs to, set and read as text, held as a whole number.
    QString RentID() const { return QString::number(m_rentId); }
    void SetRentID(const QString& text);

    // Reads the animal into AnimalData when its row exists (Null IDs and height as 0, Null dates
    // as none, Null texts as ""; the own-food flag is left as it is); either way
    // OriginalAnimalData then becomes a copy of AnimalData. Throws DbError.
    void LoadData(qint64 animalId);
    // Stores AnimalData: the row of its AnimalID is updated (owner included); when no row was
    // changed (ID 0 or a row that is gone) a new row is added and AnimalID takes its key. A type,
    // race or height of 0 is stored as Null. OriginalAnimalData is left as it was. Throws DbError.
    void SaveUpdateAnimal();
    void SetOriginalToBlank() { OriginalAnimalData.SetBlank(); }

    // Reads an animal's row into d as LoadData does (the own-food flag left as it is); false when
    // there is no row (d unchanged). Throws DbError.
    static bool ReadRecord(Database& db, qint64 animalId, clsAnimalData& d);
    // Every stored column of a record as bound values (a type, race or height of 0 as Null).
    static Params RecordValues(const clsAnimalData& d);

    // How many stays the animal is linked to. Throws DbError.
    static int LinkCount(Database& db, qint64 animalId);
    // Deletes the animal's record and, in the same transaction, its links to stays (a link left
    // behind would still count as a registered animal of the stay). Answers whether a row went.
    // Throws DbError (nothing is deleted then).
    static bool DeleteAnimal(Database& db, qint64 animalId);

private:
    Database& m_db;
    clsAnimalData m_data;
    qint64 m_rentId = 0;
};
