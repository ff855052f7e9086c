#pragma once
#include <QDate>
#include <QString>

class Database;

// One animal record: every column of tblAnimals, and whether the animal brings its own food for
// the stay it is shown for (that flag lives in tblRentAnimalLink.OwnFood). IDs, the height and the
// owner hold 0 for "none"; dates hold an invalid QDate for "none".
class clsAnimalData {
public:
    qint64 AnimalID = 0;  // 0: not stored yet
    qint64 AnimalTypeID = 0;
    qint64 AnimalRaceID = 0;
    QString AnimalName;
    QDate AnimalBirthdate;
    bool AnimalSex = false;  // true: male ("M"), false: female ("V")
    bool AnimalCastrated = true;
    QString AnimalChip;
    QDate AnimalVaccinationDate1, AnimalVaccinationDate2, AnimalVaccinationDate3;
    QString AnimalVaccination1, AnimalVaccination2, AnimalVaccination3;
    qint64 AnimalAltitude = 0;     // shoulder height ("Schofthoogte"), 0: not given
    bool AnimalHairSize = false;   // true: long-haired ("Langharig")
    QString AnimalColor;
    int AnimalOwnFood = 0;  // 0 or 1, for the stay the record is shown for
    qint64 OwnerID = 0;

    // Medicines and remarks are kept without blanks and line breaks at their ends and without
    // blanks next to inner line breaks.
    QString AnimalMedicines() const { return m_medicines; }
    void SetAnimalMedicines(const QString& text);
    QString AnimalRemarks() const { return m_remarks; }
    void SetAnimalRemarks(const QString& text);

    // The type's and the race's name; "" when none or the row is gone. Throws DbError.
    QString AnimalType(Database& db) const;
    QString AnimalRace(Database& db) const;

    // Copies every field into target.
    void Copy(clsAnimalData& target) const;

    // Every field blank: IDs, height, owner and own food 0, texts empty, dates none, sex,
    // castrated and hair false.
    void SetBlank();

    bool operator==(const clsAnimalData& other) const;

private:
    QString m_medicines;
    QString m_remarks;
};
