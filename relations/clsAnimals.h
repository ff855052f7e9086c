#pragma once
#include "core/db/RowMerge.h"
#include "core/db/SqlDialect.h"
#include "relations/clsAnimalData.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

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
    // OriginalAnimalData then becomes a copy of AnimalData, and the row as read is kept for the
    // save to compare with. Answers whether the row exists. Throws DbError.
    bool LoadData(qint64 animalId);

    // What a save wrote, and the row as stored after it; the object takes it in (Take) once the
    // save's transaction is committed, so a save rolled back leaves the object as it was.
    struct Written {
        // gone: the row was deleted meanwhile (nothing written, never added again); conflicts:
        // the typed columns another desk changed meanwhile (the stored value stays).
        RowMerge::Outcome outcome;
        // Held back (another desk changed what was typed, or a race not of the type): the
        // columns whose typing stays, with the ones making one value with them.
        QStringList held;
        bool inserted = false;
        clsAnimalData stored;  // the row as stored after the write
        QVariantMap read;      // the same, as the next save compares with
    };
    // Stores AnimalData inside the caller's write transaction. A record with AnimalID 0 is added
    // (its columns of columns; empty: every column). Any other is compared column by column:
    // only the columns that differ from OriginalAnimalData (what the user changed) are written,
    // and only while the stored values are still the ones read; when another desk changed one
    // meanwhile, nothing is written and it is reported. Type and race are one value, and the race
    // must be of the type; a row deleted meanwhile is not added again. A type, race or height of 0 is stored as Null. Throws DbError.
    Written Write(const QStringList& columns = {});
    // After the commit: AnimalID, OriginalAnimalData and the row as read follow what is stored,
    // and AnimalData takes the stored values but for the columns held back (all that were typed,
    // when the row was held back), which keep what was typed (a second save writes them). Nothing changes for a row that was gone.
    void Take(const Written& written);
    // Write and Take in a write transaction of its own. Throws DbError.
    RowMerge::Outcome SaveUpdateAnimal(const QStringList& columns = {});
    void SetOriginalToBlank() { OriginalAnimalData.SetBlank(); }
    // Why an animal as it would be stored (its fields) may not be: a race of another type than
    // the animal's. "" when it may. Throws DbError.
    static QString WrongRace(Database& db, const QVariantMap& animal);
    // The row as read by LoadData (or as stored after the last save); empty when none.
    const QVariantMap& Read() const { return m_read; }

    // The own-food flag of the animal's link to its stay as read (none: no link was read, a
    // link written now is a new one).
    std::optional<int> LinkRead;

    // Reads an animal's row into d as LoadData does (the own-food flag left as it is), and into
    // read the row's values as stored; false when there is no row (d unchanged). Throws DbError.
    static bool ReadRecord(Database& db, qint64 animalId, clsAnimalData& d, QVariantMap* read = nullptr);
    // Every stored column of a record as bound values (a type, race or height of 0 as Null).
    static Params RecordValues(const clsAnimalData& d);
    // Copies one column's value (named as RecordValues names it) from one record to another.
    static void CopyColumn(const QString& column, const clsAnimalData& from, clsAnimalData& to);

    // How many stays the animal is linked to. Throws DbError.
    static int LinkCount(Database& db, qint64 animalId);
    // The stays (tblRents.ID) the animal is linked to. Throws DbError.
    static QList<qint64> LinkedStays(Database& db, qint64 animalId);
    // Deletes the animal's record and, in the same transaction, its links to stays (a link left
    // behind would still count as a registered animal of the stay). Answers whether a row went.
    // Throws DbError (nothing is deleted then).
    static bool DeleteAnimal(Database& db, qint64 animalId);
    // The same for the animal as a window read it (read: its row as read): deleted only while
    // every field of read is still stored so; otherwise nothing goes and the conflicts name the
    // fields another desk changed meanwhile. An animal gone already is reported gone.
    static RowMerge::Outcome DeleteAnimal(Database& db, qint64 animalId, const QVariantMap& read);
    // The animal where the window offered its deletion: its owner and the stays it was linked to.
    struct Place {
        qint64 ownerId = 0;
        QList<qint64> stays;
    };
    // The same, while the animal still stands where shown: the same owner, and linked to no stay
    // beyond those (another desk registered it in a stay meanwhile). Otherwise nothing goes and
    // AsShown::Refused says what changed.
    static RowMerge::Outcome DeleteAnimal(Database& db, qint64 animalId, const QVariantMap& read, const Place& shown);

private:
    Database& m_db;
    clsAnimalData m_data;
    QVariantMap m_read;
    qint64 m_rentId = 0;
};
