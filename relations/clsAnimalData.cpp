/*
 * Implements the animal record's members: the setters that trim the two free texts, lookups of the
 * type's and the race's names, whole-record copy, blanking and field-by-field equality.
 */
#include "relations/clsAnimalData.h"

#include "core/db/Database.h"
#include "core/util/modFormsText.h"

using namespace Qt::StringLiterals;

// The text passes through modForms::TrimBlankLines before it is kept, so stored, typed and
// compared texts are all trimmed the same way.
void clsAnimalData::SetAnimalMedicines(const QString& text) { m_medicines = modForms::TrimBlankLines(text); }

void clsAnimalData::SetAnimalRemarks(const QString& text) { m_remarks = modForms::TrimBlankLines(text); }

QString clsAnimalData::AnimalType(Database& db) const
{
    // A missing row gives a null scalar, which toString turns into an empty string.
    return db.Scalar(u"SELECT tblAnimalTypes.AnimalType FROM tblAnimalTypes WHERE tblAnimalTypes.AnimalTypeID = :pID"_s,
                     {{u":pID"_s, AnimalTypeID}})
        .toString();
}

QString clsAnimalData::AnimalRace(Database& db) const
{
    return db.Scalar(u"SELECT tblAnimalRace.AnimalRaceName FROM tblAnimalRace WHERE tblAnimalRace.AnimalRaceID = :pID"_s,
                     {{u":pID"_s, AnimalRaceID}})
        .toString();
}

void clsAnimalData::Copy(clsAnimalData& target) const { target = *this; }

// Resets every field to its declared default, then clears AnimalCastrated, whose default is true.
// A blanked record therefore differs in that field from a freshly constructed one.
void clsAnimalData::SetBlank()
{
    *this = clsAnimalData();
    AnimalCastrated = false;
}

// Compares every field, own food included, so a change of own food alone makes two records differ.
bool clsAnimalData::operator==(const clsAnimalData& o) const
{
    return AnimalID == o.AnimalID && AnimalTypeID == o.AnimalTypeID && AnimalRaceID == o.AnimalRaceID && AnimalName == o.AnimalName
           && AnimalBirthdate == o.AnimalBirthdate && AnimalSex == o.AnimalSex && AnimalCastrated == o.AnimalCastrated
           && AnimalChip == o.AnimalChip && AnimalVaccinationDate1 == o.AnimalVaccinationDate1
           && AnimalVaccinationDate2 == o.AnimalVaccinationDate2 && AnimalVaccinationDate3 == o.AnimalVaccinationDate3
           && AnimalVaccination1 == o.AnimalVaccination1 && AnimalVaccination2 == o.AnimalVaccination2
           && AnimalVaccination3 == o.AnimalVaccination3 && AnimalAltitude == o.AnimalAltitude && AnimalHairSize == o.AnimalHairSize
           && AnimalColor == o.AnimalColor && AnimalOwnFood == o.AnimalOwnFood && OwnerID == o.OwnerID && m_medicines == o.m_medicines
           && m_remarks == o.m_remarks;
}
