#include "relations/clsAnimals.h"

#include "core/db/Database.h"
#include "core/util/modMath.h"

using namespace Qt::StringLiterals;

namespace {
QVariant orNull(qint64 v) { return v == 0 ? QVariant() : QVariant(v); }
QVariant orNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
}

void clsAnimals::SetRentID(const QString& text) { m_rentId = modMath::NzLong(text); }

bool clsAnimals::ReadRecord(Database& db, qint64 animalId, clsAnimalData& d)
{
    Recordset rs = db.Open(u"SELECT * FROM tblAnimals WHERE tblAnimals.AnimalID = :pAnimalID"_s, {{u":pAnimalID"_s, animalId}});
    if (rs.IsEOF())
        return false;
    d.AnimalID = rs.Long(u"AnimalID"_s);
    d.AnimalTypeID = rs.Long(u"AnimalTypeID"_s);
    d.AnimalRaceID = rs.Long(u"AnimalRaceID"_s);
    d.AnimalName = rs.Text(u"AnimalName"_s);
    d.AnimalBirthdate = rs.Date(u"AnimalBirthdate"_s).date();
    d.AnimalSex = rs.Bool(u"AnimalSex"_s);
    d.AnimalCastrated = rs.Bool(u"AnimalCastrated"_s);
    d.AnimalChip = rs.Text(u"AnimalChip"_s);
    d.AnimalVaccinationDate1 = rs.Date(u"AnimalVaccinationDate1"_s).date();
    d.AnimalVaccinationDate2 = rs.Date(u"AnimalVaccinationDate2"_s).date();
    d.AnimalVaccinationDate3 = rs.Date(u"AnimalVaccinationDate3"_s).date();
    d.AnimalVaccination1 = rs.Text(u"AnimalVaccination1"_s);
    d.AnimalVaccination2 = rs.Text(u"AnimalVaccination2"_s);
    d.AnimalVaccination3 = rs.Text(u"AnimalVaccination3"_s);
    d.SetAnimalMedicines(rs.Text(u"AnimalMedicines"_s));
    d.SetAnimalRemarks(rs.Text(u"AnimalRemarks"_s));
    d.AnimalAltitude = rs.Long(u"AnimalAltitude"_s);
    d.AnimalHairSize = rs.Bool(u"AnimalHairSize"_s);
    d.AnimalColor = rs.Text(u"AnimalColor"_s);
    d.OwnerID = rs.Long(u"OwnerID"_s);
    return true;
}

Params clsAnimals::RecordValues(const clsAnimalData& d)
{
    return {{u"AnimalTypeID"_s, orNull(d.AnimalTypeID)},
            {u"AnimalRaceID"_s, orNull(d.AnimalRaceID)},
            {u"AnimalName"_s, d.AnimalName},
            {u"AnimalBirthdate"_s, orNull(d.AnimalBirthdate)},
            {u"AnimalSex"_s, d.AnimalSex},
            {u"AnimalCastrated"_s, d.AnimalCastrated},
            {u"AnimalChip"_s, d.AnimalChip},
            {u"AnimalVaccinationDate1"_s, orNull(d.AnimalVaccinationDate1)},
            {u"AnimalVaccination1"_s, d.AnimalVaccination1},
            {u"AnimalVaccinationDate2"_s, orNull(d.AnimalVaccinationDate2)},
            {u"AnimalVaccination2"_s, d.AnimalVaccination2},
            {u"AnimalVaccinationDate3"_s, orNull(d.AnimalVaccinationDate3)},
            {u"AnimalVaccination3"_s, d.AnimalVaccination3},
            {u"AnimalMedicines"_s, d.AnimalMedicines()},
            {u"AnimalRemarks"_s, d.AnimalRemarks()},
            {u"AnimalAltitude"_s, orNull(d.AnimalAltitude)},
            {u"AnimalHairSize"_s, d.AnimalHairSize},
            {u"AnimalColor"_s, d.AnimalColor},
            {u"OwnerID"_s, d.OwnerID}};
}

void clsAnimals::LoadData(qint64 animalId)
{
    ReadRecord(m_db, animalId, m_data);
    OriginalAnimalData = clsAnimalData();
    m_data.Copy(OriginalAnimalData);
}

void clsAnimals::SaveUpdateAnimal()
{
    const clsAnimalData& d = m_data;
    const Params values = RecordValues(d);
    if (d.AnimalID != 0 && m_db.Update(u"tblAnimals"_s, u"AnimalID"_s, d.AnimalID, values) > 0)
        return;
    const qint64 id = m_db.Insert(u"tblAnimals"_s, values);
    if (id > 0)
        m_data.AnimalID = id;
}

int clsAnimals::LinkCount(Database& db, qint64 animalId)
{
    return db.Scalar(u"SELECT COUNT(*) FROM tblRentAnimalLink WHERE AnimalID = :pAnimalID"_s, {{u":pAnimalID"_s, animalId}}).toInt();
}

bool clsAnimals::DeleteAnimal(Database& db, qint64 animalId)
{
    // The links go with the animal in the same statement (declared with the link table).
    TransGuard guard(db);
    const int n = db.Execute(u"DELETE FROM tblAnimals WHERE AnimalID = :pAnimalID"_s, {{u":pAnimalID"_s, animalId}});
    guard.Commit();
    return n > 0;
}
