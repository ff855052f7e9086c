#pragma once
#include "core/db/KeyedList.h"
#include "core/db/RowMerge.h"
#include "relations/clsAnimalData.h"

#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <bitset>
#include <memory>
#include <optional>

class Database;

// What the animal forms (the editor's animal page and the animal card) read and how they tell
// an edited animal from the one loaded.
namespace AnimalEdit {
// Every animal type, inactive ones too, as the type list shows them: ID and name. Throws DbError.
QList<QPair<qint64, QString>> Types(Database& db);
// The races of a type: ID and name. Throws DbError.
QList<QPair<qint64, QString>> Races(Database& db, qint64 typeId);
// The three vaccinations a type requires (Vacc1..Vacc3); nullopt when the type has no row.
// Throws DbError.
std::optional<std::array<QString, 3>> RequiredVaccinations(Database& db, qint64 typeId);
// The shoulder height as the form shows it: "" for 0 when zeroEmpty.
QString HeightText(qint64 height, bool zeroEmpty);

// --- What a save tells its user when another desk changed or deleted the animal meanwhile.
// The Dutch name of a column of tblAnimals, or of "OwnFood" of the animal's link to its stay.
QString FieldLabel(const QString& column);
// A stored value as the messages show it: the names of type, race and owner, "M" or "V", "Ja" or
// "Neen", dates as dd/mm/yyyy, "(leeg)" for none. A name that cannot be read is shown as its
// number (the failure is logged).
QString ShownValue(Database& db, const QString& column, const QVariant& value);
// Typed fields held back, each with what is stored there now; the typed values are still on the
// screen, and saving again writes them.
QString ConflictMessage(Database& db, const QString& animal, const QList<RowMerge::Conflict>& conflicts, const QString& broken = {});
// The animal was deleted at another desk: nothing was written, and it was not added again.
QString GoneMessage(const QString& animal);
// The animal was taken out of the stay at another desk: its link was not made again.
QString LinkGoneMessage(const QString& animal);
}

// The change flags of an animal form: one per field, set or cleared by comparing the field with
// the animal as loaded (with a blank record when the form has no stored animal). Any flag set
// means unsaved edits. A vaccination's date and name have flags of their own, so an edited name
// is not forgotten when its date is put back.
class AnimalChanges {
public:
    enum Field {
        Type, Race, Name, Color, Height, Chip, Birthdate,
        VaccDate1, VaccDate2, VaccDate3, VaccName1, VaccName2, VaccName3,
        Medicines, Remarks, Sex, Castration, Hair, OwnFood,
        FieldCount
    };

    // Starts comparing with the loaded record (hasAnimal) or with a blank one; every flag cleared.
    void Start(const clsAnimalData& loaded, bool hasAnimal);
    const clsAnimalData& Base() const { return m_base; }
    bool HasAnimal() const { return m_has; }

    bool Any() const { return m_flags.any(); }
    bool Is(Field f) const { return m_flags.test(f); }
    void Set(Field f, bool on) { m_flags.set(f, on); }
    void Clear() { m_flags.reset(); }

    // The handlers; each sets or clears its flag and answers it.
    // A combo's key as text ("" for none) against the loaded ID (0 counts as none).
    bool TypeKey(const QString& key);
    bool RaceKey(const QString& key);
    // Leaving the race box: no flag for no race on an animal without one, none changed when the
    // key is the loaded race, else set.
    bool RaceValidate(const QString& key);
    // Name, colour, height, chip, vaccination names, medicines and remarks: the trimmed text
    // against the loaded one (a height of 0 counts as empty).
    bool Text(Field f, const QString& text);
    // Medicines and remarks as left (already cleaned): compared as they are.
    bool CleanedText(Field f, const QString& text);
    // Birth date and vaccination dates: a date against the loaded one (invalid: none).
    bool Date(Field f, const QDate& date);
    // The option buttons as clicked, with the clicked button's value: without a stored animal a
    // click always counts; with one, the value against the loaded one.
    bool Male(bool checked);
    bool Female(bool checked);
    bool Castrated(bool checked);
    bool NotCastrated(bool checked);
    bool LongHair(bool checked);
    // "Neen" of the hair compares with the loaded value also without a stored animal.
    bool ShortHair(bool checked);
    bool OwnFoodClick(int value);

    // The loaded text of a text field (height as shown with 0 empty).
    QString LoadedText(Field f) const;
    QDate LoadedDate(Field f) const;

private:
    bool put(Field f, bool on)
    {
        m_flags.set(f, on);
        return on;
    }

    clsAnimalData m_base;
    bool m_has = false;
    std::bitset<FieldCount> m_flags;
};

// The stand-alone animal card: one row of tblAnimals read and written by itself (owner, own food
// and the third vaccination are not the card's business).
namespace AnimalCard {
// The columns the card writes (a new animal gets the table's defaults for the others).
QStringList Columns();
// What keeps the card from being saved, in the order the user is told: "Type ontbreekt",
// "sexe ontbreekt!", "Naam ontbreekt!". sexChosen: one of "M" and "V" is chosen.
QStringList Check(const clsAnimalData& data, bool sexChosen);
}

// The animal register as the animal search lists it: every animal with its type and race names.
namespace AnimalList {
std::unique_ptr<KeyedList> MakeList(Database& db);
// Limits the list to an owner's animals (0: every owner's) less the excluded ones.
void SetScope(KeyedList& list, qint64 ownerId, const QList<qint64>& excluded = {});
}
