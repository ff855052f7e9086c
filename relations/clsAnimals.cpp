/*
 * Reads, writes and deletes tblAnimals rows for an animal record held in clsAnimalData. LoadData
 * fills m_data, keeps a copy in OriginalAnimalData and the raw row in m_read. SaveUpdateAnimal
 * then writes, in one write transaction, only the columns that differ from that copy, merged
 * through RowMerge against m_read. Take afterwards adopts the stored row as the new baseline.
 * RecordValues and ReadRecord are the two directions of one column mapping, and the delete
 * overloads check the row against what was shown before removing it.
 */
#include "relations/clsAnimals.h"

#include "core/db/AsShown.h"

#include "core/db/Database.h"
#include "core/util/modMath.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Zero IDs and heights are written as NULL rather than 0, so a missing type, race or height reads
// back as none.
QVariant orNull(qint64 v) { return v == 0 ? QVariant() : QVariant(v); }
// An animal's type and race make one value: written together or not at all.
const QStringList& kind()
{
    static const QStringList fields{u"AnimalTypeID"_s, u"AnimalRaceID"_s};
    return fields;
}
// An invalid QDate, the record's "no date", is written as NULL.
QVariant orNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
}

// The stay's ID is parsed from text with modMath::NzLong and kept in m_rentId.
void clsAnimals::SetRentID(const QString& text) { m_rentId = modMath::NzLong(text); }

// Returns false, leaving d and read untouched, when no row has the ID. AnimalOwnFood is not read
// because it is not a tblAnimals column, so the caller keeps its own value.
bool clsAnimals::ReadRecord(Database& db, qint64 animalId, clsAnimalData& d, QVariantMap* read)
{
    Recordset rs = db.Open(u"SELECT * FROM tblAnimals WHERE tblAnimals.AnimalID = :pAnimalID"_s, {{u":pAnimalID"_s, animalId}});
    if (rs.IsEOF())
        return false;
    // The raw row is kept so that a later RowMerge::Update can compare the stored row against what
    // this desk read.
    if (read)
        *read = RowMerge::ReadOf(rs);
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
    // These go through the setters, so the stored text is trimmed the same way typed text is.
    d.SetAnimalMedicines(rs.Text(u"AnimalMedicines"_s));
    d.SetAnimalRemarks(rs.Text(u"AnimalRemarks"_s));
    d.AnimalAltitude = rs.Long(u"AnimalAltitude"_s);
    d.AnimalHairSize = rs.Bool(u"AnimalHairSize"_s);
    d.AnimalColor = rs.Text(u"AnimalColor"_s);
    d.OwnerID = rs.Long(u"OwnerID"_s);
    return true;
}

// The columns Write stores, by tblAnimals name; AnimalID and AnimalOwnFood are absent. OwnerID
// goes in as it is, so an owner of 0 is written as 0, not NULL.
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

// Copies one named column's field. A name not in the table, such as AnimalID, copies nothing,
// because value returns a null pointer that the if skips. Take uses this to keep the user's
// held-back values.
void clsAnimals::CopyColumn(const QString& column, const clsAnimalData& from, clsAnimalData& to)
{
    using Copy = void (*)(const clsAnimalData&, clsAnimalData&);
    static const QHash<QString, Copy> copies{
        {u"AnimalTypeID"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.AnimalTypeID = f.AnimalTypeID; }},
        {u"AnimalRaceID"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.AnimalRaceID = f.AnimalRaceID; }},
        {u"AnimalName"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.AnimalName = f.AnimalName; }},
        {u"AnimalBirthdate"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.AnimalBirthdate = f.AnimalBirthdate; }},
        {u"AnimalSex"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.AnimalSex = f.AnimalSex; }},
        {u"AnimalCastrated"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.AnimalCastrated = f.AnimalCastrated; }},
        {u"AnimalChip"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.AnimalChip = f.AnimalChip; }},
        {u"AnimalVaccinationDate1"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.AnimalVaccinationDate1 = f.AnimalVaccinationDate1; }},
        {u"AnimalVaccination1"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.AnimalVaccination1 = f.AnimalVaccination1; }},
        {u"AnimalVaccinationDate2"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.AnimalVaccinationDate2 = f.AnimalVaccinationDate2; }},
        {u"AnimalVaccination2"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.AnimalVaccination2 = f.AnimalVaccination2; }},
        {u"AnimalVaccinationDate3"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.AnimalVaccinationDate3 = f.AnimalVaccinationDate3; }},
        {u"AnimalVaccination3"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.AnimalVaccination3 = f.AnimalVaccination3; }},
        {u"AnimalMedicines"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.SetAnimalMedicines(f.AnimalMedicines()); }},
        {u"AnimalRemarks"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.SetAnimalRemarks(f.AnimalRemarks()); }},
        {u"AnimalAltitude"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.AnimalAltitude = f.AnimalAltitude; }},
        {u"AnimalHairSize"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.AnimalHairSize = f.AnimalHairSize; }},
        {u"AnimalColor"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.AnimalColor = f.AnimalColor; }},
        {u"OwnerID"_s, [](const clsAnimalData& f, clsAnimalData& t) { t.OwnerID = f.OwnerID; }},
    };
    if (const Copy copy = copies.value(column))
        copy(from, to);
}

// When no row is found, m_data keeps its previous fields and m_read becomes empty. Either way
// OriginalAnimalData equals m_data afterwards, so nothing counts as changed yet.
bool clsAnimals::LoadData(qint64 animalId)
{
    QVariantMap read;
    const bool found = ReadRecord(m_db, animalId, m_data, &read);
    m_read = read;
    OriginalAnimalData = clsAnimalData();
    m_data.Copy(OriginalAnimalData);
    return found;
}

// The columns list limits what is written; an empty list means every column of RecordValues.
// Returns the outcome and the row as stored after the write without touching the record; Take
// applies the result.
clsAnimals::Written clsAnimals::Write(const QStringList& columns)
{
    auto kept = [&columns](const Params& values) {
        Params out;
        for (const auto& v : values)
            if (columns.isEmpty() || columns.contains(v.first))
                out.append(v);
        return out;
    };
    Written w;
    const Params typed = kept(RecordValues(m_data));
    qint64 id = m_data.AnimalID;
    // A new animal is inserted with all kept columns, and there is nothing to merge with.
    if (id == 0) {
        id = m_db.Insert(u"tblAnimals"_s, typed);
        w.inserted = true;
    } else {
        // What the user changed: the columns that differ from the animal as loaded.
        const Params loaded = RecordValues(OriginalAnimalData);
        // Example: with columns empty and only the name typed over, changed holds just AnimalName,
        // so a colour another desk set meanwhile is left as stored.
        Params changed;
        for (const auto& [column, value] : typed)
            for (const auto& [was, wasValue] : loaded)
                if (was == column && !RowMerge::Same(value, wasValue))
                    changed.append({column, value});
        RowMerge::Stored stored(m_db, u"tblAnimals"_s, u"AnimalID = :pAnimalID"_s, {{u":pAnimalID"_s, id}}, u"AnimalID"_s);
        // WrongRace runs only when type or race was typed over, so a mismatch already in the row
        // does not stop an edit of other fields.
        const bool kindTyped = std::any_of(changed.begin(), changed.end(), [](const auto& c) { return kind().contains(c.first); });
        // Type and race are grouped through kind(), and RowMerge gets a check that returns
        // WrongRace's text for the animal map it is handed.
        const RowMerge::Rules rules{{kind()}, [&](const QVariantMap& animal) { return kindTyped ? WrongRace(m_db, animal) : QString(); }};
        w.outcome = RowMerge::Update(m_db, stored, id, changed, m_read, rules);
        // The animal was deleted meanwhile: nothing was written and there is no row to read back,
        // so w.stored stays blank.
        if (w.outcome.gone)
            return w;
        // When anything was held back, each column WithGroups returns for the changed ones and the
        // kind group is listed in held. Take then keeps the user's typed values for those columns.
        if (w.outcome.HeldBack())
            for (const auto& [column, value] : RowMerge::WithGroups(changed, m_read, rules.together))
                w.held << column;
    }
    // The row is re-read after both insert and update, so w.stored and w.read show it with every
    // desk's changes.
    ReadRecord(m_db, id, w.stored, &w.read);
    return w;
}

// Example: the user typed over name and colour, and the colour was held back. m_data becomes the
// stored row with the typed colour copied back, and OriginalAnimalData becomes the stored row, so
// the colour still shows as a change at the next save.
void clsAnimals::Take(const Written& w)
{
    if (w.outcome.gone)
        return;
    clsAnimalData now = w.stored;
    // Own food is not in tblAnimals, so the typed value and the loaded value are each carried over
    // from before.
    now.AnimalOwnFood = m_data.AnimalOwnFood;
    for (const QString& column : w.held)
        CopyColumn(column, m_data, now);
    clsAnimalData loaded = w.stored;
    loaded.AnimalOwnFood = OriginalAnimalData.AnimalOwnFood;
    m_data = now;
    OriginalAnimalData = loaded;
    // The next save merges against this read.
    m_read = w.read;
}

// Take runs only after Commit returns, so if Write or the commit throws, the record keeps its
// fields and its baseline.
RowMerge::Outcome clsAnimals::SaveUpdateAnimal(const QStringList& columns)
{
    TransGuard guard(m_db, true);
    const Written w = Write(columns);
    guard.Commit();
    Take(w);
    return w.outcome;
}

// The number of stays the animal is linked to in tblRentAnimalLink.
int clsAnimals::LinkCount(Database& db, qint64 animalId)
{
    return db.Scalar(u"SELECT COUNT(*) FROM tblRentAnimalLink WHERE AnimalID = :pAnimalID"_s, {{u":pAnimalID"_s, animalId}}).toInt();
}

// Empty when no race is set, when the race row is gone, or when the race belongs to the animal's
// type. Example: race 7, whose row has type 2, on an animal of type 3 gives the message with both
// names; a type without a name shows as RowMerge's text for an empty value.
QString clsAnimals::WrongRace(Database& db, const QVariantMap& animal)
{
    const qint64 race = RowMerge::ValueIn(animal, u"AnimalRaceID"_s).toLongLong();
    if (race == 0)
        return {};
    const qint64 type = RowMerge::ValueIn(animal, u"AnimalTypeID"_s).toLongLong();
    Recordset rs = db.Open(u"SELECT AnimalTypeID, AnimalRaceName FROM tblAnimalRace WHERE AnimalRaceID = :pID"_s, {{u":pID"_s, race}});
    if (rs.IsEOF() || rs.Long(u"AnimalTypeID"_s) == type)
        return {};
    const QString typeName =
        db.Scalar(u"SELECT AnimalType FROM tblAnimalTypes WHERE AnimalTypeID = :pID"_s, {{u":pID"_s, type}}).toString();
    return u"het ras \"%1\" hoort niet bij het diertype \"%2\"."_s.arg(rs.Text(u"AnimalRaceName"_s),
                                                                        typeName.isEmpty() ? RowMerge::ShowValue(QVariant()) : typeName);
}

// Deletes with an empty read map, and returns true unless the row was already gone.
bool clsAnimals::DeleteAnimal(Database& db, qint64 animalId) { return !DeleteAnimal(db, animalId, {}).gone; }

// The stays the animal is linked to, by ascending rent ID.
QList<qint64> clsAnimals::LinkedStays(Database& db, qint64 animalId)
{
    QList<qint64> out;
    for (Recordset rs = db.Open(u"SELECT RentID FROM tblRentAnimalLink WHERE AnimalID = :pAnimalID ORDER BY RentID"_s, {{u":pAnimalID"_s, animalId}});
         !rs.IsEOF(); rs.MoveNext())
        out << rs.Long(u"RentID"_s);
    return out;
}

RowMerge::Outcome clsAnimals::DeleteAnimal(Database& db, qint64 animalId, const QVariantMap& read)
{
    // The links go with the animal in the same statement (declared with the link table).
    TransGuard guard(db, true);
    const RowMerge::Outcome o = RowMerge::DeleteKeyed(db, u"tblAnimals"_s, u"AnimalID"_s, animalId, read);
    guard.Commit();
    return o;
}

// Throws AsShown::Refused, before anything is deleted, when the animal changed since it was shown.
// That covers fields another desk changed, an owner other than shown.ownerId, and a link to a stay
// not in shown.stays. An animal already gone skips these checks, so the delete below reports it
// gone.
RowMerge::Outcome clsAnimals::DeleteAnimal(Database& db, qint64 animalId, const QVariantMap& read, const Place& shown)
{
    TransGuard guard(db, true);
    if (!db.Open(u"SELECT AnimalID FROM tblAnimals WHERE AnimalID = :pID"_s, {{u":pID"_s, animalId}}).IsEOF()) {
        const QString named = RowMerge::ValueIn(read, u"AnimalName"_s).toString();
        QList<AsShown::Place> owner;
        if (shown.ownerId != 0)
            owner.append({u"OwnerID"_s, shown.ownerId, u"hoort nu bij een andere klant"_s});
        QStringList changes = AsShown::Changes(
            db, {{u"tblAnimals"_s, animalId, named.isEmpty() ? u"het dier"_s : u"het dier \"%1\""_s.arg(named), owner, {}, u"AnimalID"_s}});
        // One line is added however many unshown stays there are.
        for (const qint64 rentId : LinkedStays(db, animalId))
            if (!shown.stays.contains(rentId)) {
                changes << u"Het dier werd ingeschreven in een ander verblijf"_s;
                break;
            }
        if (!changes.isEmpty())
            throw AsShown::Refused(AsShown::Refusal(changes, u"Het dier werd niet gewist."_s));
    }
    const RowMerge::Outcome o = DeleteAnimal(db, animalId, read);
    guard.Commit();
    return o;
}
