/*
 * Collects the logic behind the animal forms that does not draw anything: lookups of types, races
 * and required vaccinations, the Dutch messages shown when a save runs into another desk's
 * changes, the per-field change flags, the card's columns and checks, and the searchable animal
 * list. AnimalChanges holds a base record set by Start. Each handler compares one edited value
 * with that base and sets or clears that field's flag through put, so a flag always shows the
 * latest comparison. ConflictMessage uses FieldLabel and ShownValue to turn RowMerge conflicts
 * into readable lines. AnimalList builds a KeyedList of animals joined to their race and type, and
 * SetScope narrows that list.
 */
#include "relations/AnimalEdit.h"

#include "core/app/Global.h"
#include "core/db/Database.h"
#include "relations/clsAnimals.h"

#include <QMap>

using namespace Qt::StringLiterals;

namespace {
// Turns an ID into a combo key, with 0 as the empty string. So TypeKey("") counts as unchanged for
// an animal without a type, and "7" counts as unchanged for type 7.
QString idText(qint64 id) { return id == 0 ? QString() : QString::number(id); }

// Walks a local Recordset from its current position to EOF and collects one ID/name pair per row.
// An empty result gives an empty list.
QList<QPair<qint64, QString>> pairs(const Recordset& source, const QString& idField, const QString& nameField)
{
    Recordset rs = source;
    QList<QPair<qint64, QString>> out;
    for (; !rs.IsEOF(); rs.MoveNext())
        out.append({rs.Long(idField), rs.Text(nameField)});
    return out;
}
}

namespace AnimalEdit {
QList<QPair<qint64, QString>> Types(Database& db)
{
    // The types are ordered by ID and not by name, and there is no filter on active types.
    return pairs(db.Open(u"SELECT tblAnimalTypes.AnimalTypeID, tblAnimalTypes.AnimalType FROM tblAnimalTypes ORDER BY tblAnimalTypes.AnimalTypeID"_s),
                 u"AnimalTypeID"_s, u"AnimalType"_s);
}

QList<QPair<qint64, QString>> Races(Database& db, qint64 typeId)
{
    return pairs(db.Open(u"SELECT tblAnimalRace.AnimalRaceID, tblAnimalRace.AnimalRaceName FROM tblAnimalRace "
                         "WHERE tblAnimalRace.AnimalTypeID = :pAnimalTypeID ORDER BY tblAnimalRace.AnimalRaceID"_s,
                         {{u":pAnimalTypeID"_s, typeId}}),
                 u"AnimalRaceID"_s, u"AnimalRaceName"_s);
}

std::optional<std::array<QString, 3>> RequiredVaccinations(Database& db, qint64 typeId)
{
    Recordset rs = db.Open(u"SELECT tblAnimalTypes.Vacc1, tblAnimalTypes.Vacc2, tblAnimalTypes.Vacc3 FROM tblAnimalTypes "
                           "WHERE tblAnimalTypes.AnimalTypeID = :pAnimalTypeID"_s,
                           {{u":pAnimalTypeID"_s, typeId}});
    // An unknown type gives nullopt, which is different from a known type whose three vaccination
    // names are all empty.
    if (rs.IsEOF())
        return std::nullopt;
    return std::array<QString, 3>{rs.Text(u"Vacc1"_s), rs.Text(u"Vacc2"_s), rs.Text(u"Vacc3"_s)};
}

// zeroEmpty only matters for 0: HeightText(0, true) is "", HeightText(0, false) is "0", and
// HeightText(55, true) is "55".
QString HeightText(qint64 height, bool zeroEmpty) { return height == 0 && zeroEmpty ? QString() : QString::number(height); }

QString FieldLabel(const QString& column)
{
    static const QMap<QString, QString> labels{{u"AnimalTypeID"_s, u"Type"_s},
                                               {u"AnimalRaceID"_s, u"Ras"_s},
                                               {u"AnimalName"_s, u"Naam"_s},
                                               {u"AnimalBirthdate"_s, u"Geboren"_s},
                                               {u"AnimalSex"_s, u"Sexe"_s},
                                               {u"AnimalCastrated"_s, u"Gecastreerd"_s},
                                               {u"AnimalChip"_s, u"Chip"_s},
                                               {u"AnimalVaccinationDate1"_s, u"Datum vaccinatie 1"_s},
                                               {u"AnimalVaccination1"_s, u"Vaccinatie 1"_s},
                                               {u"AnimalVaccinationDate2"_s, u"Datum vaccinatie 2"_s},
                                               {u"AnimalVaccination2"_s, u"Vaccinatie 2"_s},
                                               {u"AnimalVaccinationDate3"_s, u"Datum vaccinatie 3"_s},
                                               {u"AnimalVaccination3"_s, u"Vaccinatie 3"_s},
                                               {u"AnimalMedicines"_s, u"Medicijnen"_s},
                                               {u"AnimalRemarks"_s, u"Opmerkingen"_s},
                                               {u"AnimalAltitude"_s, u"Schofthoogte"_s},
                                               {u"AnimalHairSize"_s, u"Langharig"_s},
                                               {u"AnimalColor"_s, u"Kleur"_s},
                                               {u"OwnerID"_s, u"Eigenaar"_s},
                                               {u"OwnFood"_s, u"Eten zelf meegebracht"_s}};
    // The engines name the fields of a row read whole in their own case.
    for (auto it = labels.constBegin(); it != labels.constEnd(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    // A column with no label is shown under its own name.
    return column;
}

QString ShownValue(Database& db, const QString& field, const QVariant& value)
{
    static const QStringList named{u"AnimalSex"_s, u"AnimalCastrated"_s, u"AnimalHairSize"_s, u"OwnFood"_s, u"AnimalTypeID"_s,
                                   u"AnimalRaceID"_s, u"OwnerID"_s};
    // Replaces the field's case with the spelling in named, so the comparisons below match
    // whatever case the engine reported. Other fields keep the case they came with.
    QString column = field;
    for (const QString& n : named)
        if (n.compare(field, Qt::CaseInsensitive) == 0)
            column = n;
    // A value counts as none when it is invalid, null or empty as text. Such a value skips the
    // yes/no mappings and the lookups below and is shown by RowMerge::ShowValue.
    const bool none = !value.isValid() || value.isNull() || value.toString().isEmpty();
    if (column == u"AnimalSex"_s && !none)
        return value.toBool() || value.toLongLong() != 0 ? u"M"_s : u"V"_s;
    if ((column == u"AnimalCastrated"_s || column == u"AnimalHairSize"_s || column == u"OwnFood"_s) && !none)
        return value.toBool() || value.toLongLong() != 0 ? u"Ja"_s : u"Neen"_s;
    // An id of 0 means no lookup is done: a missing value or a zero key goes straight to
    // ShowValue.
    const qint64 id = none ? 0 : value.toLongLong();
    try {
        QString name;
        if (column == u"AnimalTypeID"_s && id != 0)
            name = db.Scalar(u"SELECT AnimalType FROM tblAnimalTypes WHERE AnimalTypeID = :pID"_s, {{u":pID"_s, id}}).toString();
        else if (column == u"AnimalRaceID"_s && id != 0)
            name = db.Scalar(u"SELECT AnimalRaceName FROM tblAnimalRace WHERE AnimalRaceID = :pID"_s, {{u":pID"_s, id}}).toString();
        else if (column == u"OwnerID"_s && id != 0)
            name = db.Scalar(u"SELECT "_s + db.Concat({u"COALESCE(LastName, '')"_s, u"' '"_s, u"COALESCE(FirstName, '')"_s})
                                 + u" FROM tblCustomers WHERE ID = :pID"_s,
                             {{u":pID"_s, id}})
                       .toString()
                       .trimmed();
        // An empty lookup result, from a missing row or a blank name, also falls through to
        // ShowValue, which shows the raw value.
        if (!name.isEmpty())
            return name;
    } catch (const DbError& e) {
        // A failed lookup is logged and not thrown again, and the value is then shown the way
        // ShowValue renders it.
        Global::LogDbError(e, u"AnimalEdit: ShownValue"_s);
    }
    return RowMerge::ShowValue(value);
}

QString ConflictMessage(Database& db, const QString& animal, const QList<RowMerge::Conflict>& conflicts, const QString& broken)
{
    // With no conflicts, the save failed for another reason, and that reason is passed in as
    // broken.
    if (conflicts.isEmpty())
        return u"Het dier %1 werd niet bewaard: %2\n\nWat u typte, staat nog op het scherm."_s.arg(animal, broken);
    QStringList lines;
    for (const RowMerge::Conflict& c : conflicts)
        lines << u"- %1: nu \"%2\""_s.arg(FieldLabel(c.field), ShownValue(db, c.field, c.stored));
    return u"Op een andere werkpost werd het dier %1 intussen gewijzigd; het werd hier daarom niet bewaard. Deze velden werden daar "
           "anders ingevuld:\n"_s.arg(animal)
           + lines.join(u'\n')
           + u"\n\nWat u typte, staat nog op het scherm. Bewaart u opnieuw, dan wordt het toch bewaard."_s;
}

QString GoneMessage(const QString& animal)
{
    return u"Het dier %1 werd intussen op een andere werkpost gewist; het werd niet opnieuw aangemaakt. Wat u typte, werd niet "
           "bewaard."_s.arg(animal);
}

QString LinkGoneMessage(const QString& animal)
{
    return u"Het dier %1 werd intussen op een andere werkpost uit dit verblijf gehaald; het werd er niet opnieuw aan "
           "gekoppeld."_s.arg(animal);
}
}

// --- AnimalChanges ------------------------------------------------------------------------------

void AnimalChanges::Start(const clsAnimalData& loaded, bool hasAnimal)
{
    m_has = hasAnimal;
    m_base = clsAnimalData();
    // For a stored animal, the handlers compare with the loaded record. Without one, they compare
    // with a blank record.
    if (hasAnimal)
        m_base = loaded;
    else
        m_base.SetBlank();
    m_flags.reset();
}

QString AnimalChanges::LoadedText(Field f) const
{
    switch (f) {
    case Name: return m_base.AnimalName;
    case Color: return m_base.AnimalColor;
    // Height is compared as text with 0 shown as empty, so clearing a height of 0 does not count
    // as a change.
    case Height: return AnimalEdit::HeightText(m_base.AnimalAltitude, true);
    case Chip: return m_base.AnimalChip;
    case VaccName1: return m_base.AnimalVaccination1;
    case VaccName2: return m_base.AnimalVaccination2;
    case VaccName3: return m_base.AnimalVaccination3;
    case Medicines: return m_base.AnimalMedicines();
    case Remarks: return m_base.AnimalRemarks();
    // Fields that are not text fields have no loaded text and give "".
    default: return QString();
    }
}

QDate AnimalChanges::LoadedDate(Field f) const
{
    switch (f) {
    case Birthdate: return m_base.AnimalBirthdate;
    case VaccDate1: return m_base.AnimalVaccinationDate1;
    case VaccDate2: return m_base.AnimalVaccinationDate2;
    case VaccDate3: return m_base.AnimalVaccinationDate3;
    default: return QDate();
    }
}

// With type 0 loaded, the key "" means unchanged. With type 3 loaded, "3" clears the flag and "4"
// sets it.
bool AnimalChanges::TypeKey(const QString& key) { return put(Type, key != idText(m_base.AnimalTypeID)); }

bool AnimalChanges::RaceKey(const QString& key) { return put(Race, key != idText(m_base.AnimalRaceID)); }

bool AnimalChanges::RaceValidate(const QString& key)
{
    // When no race is loaded and none is chosen, the flag is cleared.
    if (m_base.AnimalRaceID == 0 && key.isEmpty())
        return put(Race, false);
    // On the loaded race the flag is left as it stands and returned, not cleared.
    if (key == idText(m_base.AnimalRaceID))
        return Is(Race);
    return put(Race, true);
}

// Text trims before comparing, so " Rex " against a loaded "Rex" is no change. CleanedText
// compares the text exactly as given.
bool AnimalChanges::Text(Field f, const QString& text) { return put(f, text.trimmed() != LoadedText(f)); }

bool AnimalChanges::CleanedText(Field f, const QString& text) { return put(f, text != LoadedText(f)); }

bool AnimalChanges::Date(Field f, const QDate& date)
{
    const QDate loaded = LoadedDate(f);
    // For a new animal, any valid date is a change and an empty date is not.
    if (!m_has)
        return put(f, date.isValid());
    // For a stored animal, adding or removing a date is a change, and two valid dates must be
    // equal to count as unchanged. Two invalid dates count as unchanged.
    return put(f, date.isValid() != loaded.isValid() || (date.isValid() && date != loaded));
}

// Both buttons of a pair drive the same flag. On a loaded male, Male(true) clears Sex and
// Female(true) sets it. Without a stored animal every click sets the flag, unchecking included.
bool AnimalChanges::Male(bool checked) { return put(Sex, !m_has || checked != m_base.AnimalSex); }

bool AnimalChanges::Female(bool checked) { return put(Sex, !m_has || checked != !m_base.AnimalSex); }

bool AnimalChanges::Castrated(bool checked) { return put(Castration, !m_has || checked != m_base.AnimalCastrated); }

bool AnimalChanges::NotCastrated(bool checked) { return put(Castration, !m_has || checked != !m_base.AnimalCastrated); }

bool AnimalChanges::LongHair(bool checked) { return put(Hair, !m_has || checked != m_base.AnimalHairSize); }

bool AnimalChanges::ShortHair(bool checked) { return put(Hair, checked != !m_base.AnimalHairSize); }

// Own food compares the clicked value with the loaded one, or with 0 for a new animal.
bool AnimalChanges::OwnFoodClick(int value) { return put(OwnFood, value != (m_has ? m_base.AnimalOwnFood : 0)); }

// --- AnimalCard ---------------------------------------------------------------------------------

namespace AnimalCard {
QStringList Columns()
{
    // The owner and the third vaccination are not the card's: they keep what the row holds.
    QStringList out;
    // A blank record is used here only to get the column names from RecordValues.
    for (const auto& v : clsAnimals::RecordValues(clsAnimalData()))
        if (v.first != u"OwnerID"_s && !v.first.endsWith(u'3'))
            out << v.first;
    return out;
}

QStringList Check(const clsAnimalData& data, bool sexChosen)
{
    // Each missing item adds its message in the order type, sex, name, and an empty list means the
    // card may be saved. A name made only of spaces counts as missing.
    QStringList out;
    if (data.AnimalTypeID == 0)
        out << u"Type ontbreekt"_s;
    if (!sexChosen)
        out << u"sexe ontbreekt!"_s;
    if (data.AnimalName.trimmed().isEmpty())
        out << u"Naam ontbreekt!"_s;
    return out;
}
}

// --- AnimalList ---------------------------------------------------------------------------------

namespace AnimalList {
std::unique_ptr<KeyedList> MakeList(Database& db)
{
    QList<KeyedList::Column> columns;
    // The last member of each Column is set to true for the name and the other text columns and to
    // false for keys, dates, flags and numbers.
    for (const char* f : {"AnimalID", "AnimalTypeID", "AnimalRaceID", "AnimalName"})
        columns.append({QString::fromLatin1(f), u"tblAnimals."_s + QString::fromLatin1(f), {}, QByteArray(f) == "AnimalName"});
    columns.append({u"AnimalType"_s, u"tblAnimalTypes.AnimalType"_s, {}, true});
    columns.append({u"AnimalRaceName"_s, u"tblAnimalRace.AnimalRaceName"_s, {}, true});
    for (const char* f : {"AnimalBirthdate", "AnimalSex", "AnimalCastrated"})
        columns.append({QString::fromLatin1(f), u"tblAnimals."_s + QString::fromLatin1(f), {}, false});
    for (const char* f : {"AnimalChip", "AnimalRemarks", "AnimalMedicines"})
        columns.append({QString::fromLatin1(f), u"tblAnimals."_s + QString::fromLatin1(f), {}, true});
    for (const char* f : {"AnimalAltitude", "AnimalHairSize"})
        columns.append({QString::fromLatin1(f), u"tblAnimals."_s + QString::fromLatin1(f), {}, false});
    columns.append({u"AnimalColor"_s, u"tblAnimals.AnimalColor"_s, {}, true});
    for (int i = 1; i <= 3; ++i) {
        columns.append({u"AnimalVaccinationDate%1"_s.arg(i), u"tblAnimals.AnimalVaccinationDate%1"_s.arg(i), {}, false});
        columns.append({u"AnimalVaccination%1"_s.arg(i), u"tblAnimals.AnimalVaccination%1"_s.arg(i), {}, true});
    }
    columns.append({u"OwnerID"_s, u"tblAnimals.OwnerID"_s, {}, false});
    // The LEFT JOINs keep animals that have no race or type; their type and race names then come
    // out as null.
    return std::make_unique<KeyedList>(db,
                                       u"(tblAnimals LEFT JOIN tblAnimalRace ON tblAnimalRace.AnimalRaceID = tblAnimals.AnimalRaceID) "
                                       "LEFT JOIN tblAnimalTypes ON tblAnimalTypes.AnimalTypeID = tblAnimals.AnimalTypeID"_s,
                                       u"tblAnimals.AnimalID"_s, columns);
}

void SetScope(KeyedList& list, qint64 ownerId, const QList<qint64>& excluded)
{
    QStringList conditions;
    Params params;
    // Each excluded ID gets its own bound parameter (:pEx0, :pEx1, …). An empty exclusion list
    // adds no NOT IN clause at all.
    if (!excluded.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < excluded.size(); ++i) {
            marks << u":pEx%1"_s.arg(i);
            params.append({marks.last(), excluded[i]});
        }
        conditions << u"tblAnimals.AnimalID NOT IN (%1)"_s.arg(marks.join(u", "_s));
    }
    if (ownerId != 0) {
        conditions << u"tblAnimals.OwnerID = :pOwnerID"_s;
        params.append({u":pOwnerID"_s, ownerId});
    }
    // When there is neither an owner nor any exclusion, an empty condition is passed.
    list.SetBaseCondition(conditions.join(u" AND "_s), params);
}
}
