#include "masterdata/MasterGridSaves.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/modMath.h"
#include "masterdata/CageSequence.h"
#include "masterdata/MasterTypes.h"
#include "masterdata/modHouse.h"

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace MasterGridSaves {
namespace {

using ValuesOf = std::function<Params(int row)>;
using AfterDelete = std::function<void(qint64 id)>;

// How one table is saved from its grid.
struct TableSave {
    TableSave(const QString& t, ValuesOf v, AfterDelete d = {}, bool n = true, QList<qint64> never = {}, RowMerge::Rules r = {})
        : table(t), values(std::move(v)), deleted(std::move(d)), nameless(n), neverDeleted(std::move(never)), rules(std::move(r))
    {
    }
    QString table;               // fixed by the callers, never taken from a user
    ValuesOf values;             // every field a row stores
    AfterDelete deleted;         // what goes with a record once it is deleted
    bool nameless;               // a stored record whose name was emptied is deleted
    QList<qint64> neverDeleted;  // records no save deletes
    RowMerge::Rules rules;       // fields that make one value, and the grid's rule on a row as stored
};

// What the grid takes over once the save's transaction is committed.
struct GridPlan {
    struct Added {
        int row;
        qint64 id;
        QVariantMap read;
    };
    QList<Added> added;
    QList<QPair<int, QVariantMap>> read;     // rows whose fields as read change
    QList<int> gone;                         // rows taken off the grid
    QList<QPair<qint64, QVariantMap>> kept;  // deletions held back, with the record as stored now
};

// The key under which map holds field, found without regard to case (the engines name fields
// differently); empty when it holds none.
QString keyIn(const QVariantMap& map, const QString& field)
{
    if (map.contains(field))
        return field;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        if (it.key().compare(field, Qt::CaseInsensitive) == 0)
            return it.key();
    return {};
}

QVariantMap toMap(const Params& values)
{
    QVariantMap map;
    for (const auto& [field, value] : values)
        map.insert(field, value);
    return map;
}

// The row's fields as read, with a table field typed in a cell of another name read under its
// own name too (what that cell held).
QVariantMap tableRead(const MasterGrid& grid, int row, const Params& typed)
{
    const MasterGrid::ReadRow* was = grid.ReadOf(row);
    if (!was)
        return {};
    QVariantMap read = was->values;
    for (const auto& [field, value] : typed) {
        const QString cell = grid.CellOf(field);
        const QString key = keyIn(read, cell);
        if (cell != field && keyIn(read, field).isEmpty() && !key.isEmpty())
            read.insert(field, read.value(key));
    }
    return read;
}

// Where the fields as read keep a table field.
QString readKey(const MasterGrid& grid, const QVariantMap& read, const QString& field)
{
    const QString cell = keyIn(read, grid.CellOf(field));
    if (!cell.isEmpty())
        return cell;
    const QString own = keyIn(read, field);
    return own.isEmpty() ? field : own;
}

QString nameRead(const MasterGrid& grid, const QVariantMap& read)
{
    const QString key = keyIn(read, grid.NameField());
    return key.isEmpty() ? QString() : read.value(key).toString().trimmed();
}

// The name a message gives a row: as the grid shows it, else as it was read.
QString rowName(const MasterGrid& grid, int row)
{
    const QString shown = grid.Text(row, grid.NameField()).trimmed();
    if (!shown.isEmpty() || !grid.ReadOf(row))
        return shown;
    return nameRead(grid, grid.ReadOf(row)->values);
}

// Record by record, inside the caller's write transaction, compared with what is stored now:
// the noted deletions first, then each row taken up. A stored record is changed in the fields
// this desk changed (or deleted when its name was emptied); a new named row is added. What
// another desk did meanwhile stays and goes into notes; what the grid takes over after the
// commit goes into plan.
void mergeRows(Database& db, const MasterGrid& grid, const TableSave& save, SaveNotes& notes, GridPlan& plan)
{
    RowMerge::Stored stored(db, save.table, {}, {}, grid.KeyField());
    // True when the record is gone now; false when another desk changed it meanwhile and it stays.
    const auto remove = [&](qint64 id, const QVariantMap& read, const QString& name) {
        const RowMerge::Outcome o = RowMerge::Delete(db, stored, id, read);
        if (o.gone)
            return true;
        if (!o.conflicts.isEmpty()) {
            notes.kept << RowNote{name, o.conflicts};
            return false;
        }
        if (save.deleted)
            save.deleted(id);
        return true;
    };
    const auto storedNow = [&](qint64 id) { return stored.Find(id) ? RowMerge::ReadOf(stored.Row()) : QVariantMap(); };

    for (qint64 id : grid.DeletedKeys()) {
        if (save.neverDeleted.contains(id))
            continue;
        const QVariantMap read = grid.DeletedRead(id);
        if (!remove(id, read, nameRead(grid, read)))
            plan.kept << qMakePair(id, storedNow(id));
    }
    for (int r = 1; r < grid.RowCount(); ++r) {
        if (!grid.TakenUp(r))
            continue;
        const qint64 id = grid.StoredKey(r);
        const bool named = !grid.Text(r, grid.NameField()).trimmed().isEmpty();
        if (id == 0) {
            if (named) {
                const Params values = save.values(r);
                plan.added << GridPlan::Added{r, db.Insert(save.table, values), toMap(values)};
            }
            continue;
        }
        if (!named && save.nameless) {
            const MasterGrid::ReadRow* was = grid.ReadOf(r);
            if (!remove(id, was ? was->values : QVariantMap(), rowName(grid, r)))
                plan.read << qMakePair(r, storedNow(id));
            continue;
        }
        Params typed = save.values(r);
        const QVariantMap read = tableRead(grid, r, typed);
        // Typed here: a cell its user changed, and the fields making one value with one.
        const auto typedHere = [&](const QString& field) {
            if (grid.CellChanged(r, grid.CellOf(field)))
                return true;
            for (const QStringList& group : save.rules.together)
                if (group.contains(field, Qt::CaseInsensitive))
                    for (const QString& f : group)
                        if (grid.CellChanged(r, grid.CellOf(f)))
                            return true;
            return false;
        };
        RowMerge::Outcome o = RowMerge::Update(db, stored, id, typed, read, save.rules);
        if (o.HeldBack() && !o.conflicts.isEmpty()
            && std::none_of(o.conflicts.begin(), o.conflicts.end(), [&](const RowMerge::Conflict& c) { return typedHere(c.field); })) {
            // A field its user did not type in (a value the save derives, such as the VAT code)
            // keeps what the other desk stored without a word; the rest of the row is saved.
            for (const RowMerge::Conflict& c : o.conflicts)
                typed.removeIf([&](const auto& f) { return f.first.compare(c.field, Qt::CaseInsensitive) == 0; });
            o = RowMerge::Update(db, stored, id, typed, read, save.rules);
        }
        if (o.gone) {
            // Not created again, and off the grid: the user is told, also of a row left as read.
            if (std::any_of(typed.begin(), typed.end(), [&](const auto& f) { return grid.CellChanged(r, grid.CellOf(f.first)); }))
                notes.gone << rowName(grid, r);
            else
                notes.removed << rowName(grid, r);
            plan.gone << r;
            continue;
        }
        QVariantMap next = grid.ReadOf(r) ? grid.ReadOf(r)->values : QVariantMap();
        if (o.HeldBack()) {
            // Nothing of the row was stored. What its user typed counts as read as stored now, so
            // the next save writes it; the other fields keep what was read.
            stored.Find(id);
            for (const auto& [field, value] : typed)
                if (typedHere(field))
                    next.insert(readKey(grid, next, field), stored.Row().Value(field));
            QList<RowMerge::Conflict> held;
            for (const RowMerge::Conflict& c : o.conflicts)
                if (typedHere(c.field))
                    held << c;
            if (!held.isEmpty())
                notes.held << RowNote{rowName(grid, r), held};
            if (!o.broken.isEmpty())
                notes.refused << rowName(grid, r) + u": "_s + o.broken;
            plan.read << qMakePair(r, next);
            continue;
        }
        for (const auto& [field, value] : o.written)
            next.insert(readKey(grid, next, field), value);
        if (!o.written.isEmpty())
            plan.read << qMakePair(r, next);
    }
}

// After the commit: new keys and the fields as read into the grid, the deletions done (those
// held back noted again), rows deleted elsewhere taken off. The grid stays changed while it
// holds work the save did not store.
void saved(MasterGrid& grid, const GridPlan& plan, const SaveNotes& notes)
{
    for (const GridPlan::Added& a : plan.added) {
        grid.SetStoredKey(a.row, a.id);
        grid.SetRead(a.row, a.read);
    }
    for (const auto& [row, read] : plan.read)
        grid.SetRead(row, read);
    grid.ClearDeleted();
    for (const auto& [id, read] : plan.kept)
        grid.KeepDeleted(id, read);
    QList<int> gone = plan.gone;
    std::sort(gone.begin(), gone.end(), std::greater<int>());
    for (int row : gone)
        grid.DropRow(row);
    grid.DataChanged = notes.HoldsBack();
}

// Ends a save whose transaction committed: the grid takes over the plan, the caller the notes.
void done(MasterGrid& grid, const GridPlan& plan, const SaveNotes& own, SaveNotes* notes)
{
    saved(grid, plan, own);
    if (notes)
        *notes = own;
}

QVariant idOrNull(const QString& cell)
{
    const QString t = cell.trimmed();
    const qint64 id = modMath::NzLong(t);
    return t.isEmpty() || id == 0 ? QVariant() : QVariant(id);
}

// The number at the start of a text; 0 when there is none.
qint64 leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && (t.at(n).isDigit() || (n == 0 && t.at(n) == u'-')))
        ++n;
    return t.left(n).toLongLong();
}

ChoiceList choices(Database& db, const QString& sql, const Params& params = {})
{
    ChoiceList list;
    Recordset rs = db.Open(sql, params);
    for (; !rs.IsEOF(); rs.MoveNext())
        list << Choice{rs.Text(rs.FieldName(1)), rs.Value(0)};
    return list;
}

// The cages' Desc holds the name of their type, which the channel and report queries join on.
void syncCageDesc(Database& db)
{
    db.Execute(u"UPDATE tblCages SET [Desc] = (SELECT t.Type FROM tblCageTypes t WHERE t.CageTypeID = tblCages.CageTypeID)"_s);
}

bool cageHasStays(Database& db, qint64 id) { return CageSequence::HasStays(db, id); }

// Inside the save's transaction: the first stored record the save would delete (a row removed,
// or a stored row whose name was emptied) that refusal keeps; stop names it. False when none.
bool refuseDeleteInUse(Database& db, const MasterGrid& grid, const std::function<QString(Database&, qint64)>& refusal, SaveStop& stop)
{
    for (qint64 id : grid.DeletedKeys())
        if (const QString why = refusal(db, id); !why.isEmpty()) {
            stop = SaveStop{SaveStop::InUse, 0, nameRead(grid, grid.DeletedRead(id)), why};
            return true;
        }
    for (int r = 1; r < grid.RowCount(); ++r)
        if (grid.StoredKey(r) != 0 && grid.Text(r, grid.NameField()).trimmed().isEmpty())
            if (const QString why = refusal(db, grid.StoredKey(r)); !why.isEmpty()) {
                stop = SaveStop{SaveStop::InUse, r, rowName(grid, r), why};
                return true;
            }
    return false;
}
}  // namespace

namespace {
// What a row of each grid is called in a message: with its article, and as a list entry.
struct RowWord {
    QString the;   // "De kooi"
    QString item;  // "Kooi"
};
RowWord rowWord(GridHost host)
{
    switch (host) {
    case GridHost::Rooms:
        return {u"De kooi"_s, u"Kooi"_s};
    case GridHost::CageTypes:
        return {u"Het kooitype"_s, u"Kooitype"_s};
    case GridHost::RateTypes:
        return {u"Het tarief"_s, u"Tarief"_s};
    case GridHost::AnimalTypes:
        return {u"Het diertype"_s, u"Diertype"_s};
    case GridHost::AnimalRaces:
        return {u"Het ras"_s, u"Ras"_s};
    default:
        return {u"De rij"_s, u"Rij"_s};
    }
}

// A stored value as the grid shows it.
QString shownValue(const MasterGrid& grid, const QString& field, const QVariant& value, const QHash<QString, ChoiceList>& choices)
{
    const QString f = field.toLower();
    if (f == u"activeid"_s || f == u"animaltypeactive"_s || f == u"animalraceactive"_s)
        return modMath::NzBool(value) ? u"Ja"_s : u"Neen"_s;
    if (f == u"singlereservation"_s)
        return modMath::NzBool(value) ? u"aangevinkt"_s : u"niet aangevinkt"_s;
    const auto list = choices.constFind(grid.ShownField(field).toLower());
    if (list != choices.constEnd() && !RowMerge::ShowValue(value).isEmpty())
        for (const Choice& c : *list)
            if (RowMerge::Same(c.data, value))
                return c.text.isEmpty() ? RowMerge::ShowValue(QVariant()) : c.text;
    return RowMerge::ShowValue(value);
}

QStringList fieldLines(const MasterGrid& grid, const QList<RowMerge::Conflict>& fields,
                       const std::function<QString(const QString& field)>& caption, const QHash<QString, ChoiceList>& choices,
                       const QString& prefix)
{
    QStringList lines;
    for (const RowMerge::Conflict& c : fields)
        lines << u"- %1%2: nu \"%3\""_s.arg(prefix, caption(grid.ShownField(c.field)), shownValue(grid, c.field, c.stored, choices));
    return lines;
}
}  // namespace

QString DeleteQuestion(const MasterGrid& grid, const QString& name, const QList<RowMerge::Conflict>& changed,
                       const std::function<QString(const QString& field)>& caption, const QHash<QString, ChoiceList>& choices)
{
    return u"Op een andere werkpost werd %1 '%2' intussen gewijzigd:\n"_s.arg(rowWord(grid.Host()).the.toLower(), name)
           + fieldLines(grid, changed, caption, choices, QString()).join(u'\n') + u"\n\nToch wissen?"_s;
}

QString NotesMessage(const MasterGrid& grid, const SaveNotes& notes, const std::function<QString(const QString& field)>& caption,
                     const QHash<QString, ChoiceList>& choices)
{
    const RowWord word = rowWord(grid.Host());
    QStringList parts;
    if (!notes.held.isEmpty()) {
        QStringList lines;
        for (const RowNote& n : notes.held)
            lines << fieldLines(grid, n.fields, caption, choices, u"%1 '%2', "_s.arg(word.item, n.name));
        parts << u"Op een andere werkpost werd intussen gewijzigd wat u hier ook wijzigde; die rijen werden hier daarom niet bewaard. "
                 "Deze velden werden daar anders ingevuld:\n"_s
                     + lines.join(u'\n')
                     + u"\n\nUw tekst staat nog in de lijst. Bewaart u opnieuw, dan wordt uw tekst toch bewaard."_s;
    }
    for (const QString& line : notes.refused)
        parts << u"%1 %2"_s.arg(word.item, line) + u"\nUw invoer staat nog in de lijst."_s;
    for (const QString& name : notes.gone)
        parts << u"%1 '%2' werd intussen op een andere werkpost gewist; wat u er wijzigde, werd niet bewaard en %3 werd niet "
                 "opnieuw aangemaakt."_s.arg(word.the, name, word.the.toLower());
    for (const QString& name : notes.removed)
        parts << u"%1 '%2' werd intussen op een andere werkpost gewist en staat niet meer in de lijst."_s.arg(word.the, name);
    for (const RowNote& n : notes.kept)
        parts << u"%1 '%2' werd intussen op een andere werkpost gewijzigd en werd hier niet gewist:\n"_s.arg(word.the, n.name)
                     + fieldLines(grid, n.fields, caption, choices, QString()).join(u'\n')
                     + u"\n\nBewaart u opnieuw, dan wordt %1 toch gewist."_s.arg(word.the.toLower());
    return parts.join(u"\n\n"_s);
}

QString RoomsQuery()
{
    return u"SELECT c.ID, c.Name, c.ActiveID, CASE WHEN c.ActiveID <> 0 THEN 'Ja' ELSE 'Neen' END AS Actief, c.Code, c.BTWCode, "
           "c.Persons, c.MaxPersons, c.CageTypeID, t.Type, c.SingleReservation, c.PreferedAnamalTypeID, a.AnimalType "
           "FROM tblCages c LEFT JOIN tblCageTypes t ON t.CageTypeID = c.CageTypeID "
           "LEFT JOIN tblAnimalTypes a ON a.AnimalTypeID = c.PreferedAnamalTypeID ORDER BY c.Name, c.ID"_s;
}
QString RoomsColumns() { return u"Name,Actief,Code,Persons,MaxPersons,Type,SingleReservation,AnimalType,"_s; }

QString CageTypesQuery() { return u"SELECT CageTypeID, Type, Stardekk, Reserve, MaxToWeb FROM tblCageTypes ORDER BY Type, CageTypeID"_s; }
QString CageTypesColumns() { return u"CageTypeID,Type,Stardekk,Reserve,MaxToWeb,"_s; }

QString RateTypesQuery()
{
    return u"SELECT r.RateTypeID, r.RateType, T1.SD_ID, T1.SD_Name FROM tblRatesTypes r "
           "LEFT JOIN (SELECT w.ID AS SD_ID, w.RateName AS SD_Name FROM tblWEBRatesTypes w WHERE w.Provider = 'Stardekk') T1 "
           "ON r.Stardekk = CAST(T1.SD_ID AS TEXT) ORDER BY r.RateTypeID"_s;
}
QString RateTypesColumns() { return u"RateTypeID,RateType,SD_ID,Stardekk,SD_Name,"_s; }

QString AnimalTypesQuery()
{
    return u"SELECT AnimalTypeID, AnimalType, AnimalTypeActive, CASE WHEN AnimalTypeActive <> 0 THEN 'Ja' ELSE 'Neen' END AS Actief, "
           "Vacc1, Vacc2, Vacc3 FROM tblAnimalTypes ORDER BY AnimalType, AnimalTypeID"_s;
}
QString AnimalTypesColumns() { return u"AnimalType,Actief,AnimalTypeActive,Vacc1,Vacc2,Vacc3,"_s; }

QString AnimalRacesQuery()
{
    return u"SELECT r.AnimalRaceID, r.AnimalTypeID, t.AnimalType, r.AnimalRaceName, r.AnimalRaceRemarks, r.AnimalRaceActive, "
           "CASE WHEN r.AnimalRaceActive <> 0 THEN 'Ja' ELSE 'Neen' END AS Actief "
           "FROM tblAnimalTypes t INNER JOIN tblAnimalRace r ON t.AnimalTypeID = r.AnimalTypeID "
           "WHERE t.AnimalTypeActive <> 0 ORDER BY t.AnimalType, r.AnimalRaceName, r.AnimalRaceID"_s;
}
QString AnimalRacesColumns() { return u"AnimalType,AnimalRaceName,AnimalRaceRemarks,AnimalRaceActive,Actief,"_s; }

ChoiceList CageTypeChoices(Database& db)
{
    return choices(db, u"SELECT CageTypeID, Type FROM tblCageTypes ORDER BY Type, CageTypeID"_s);
}

ChoiceList ActiveAnimalTypeChoices(Database& db)
{
    return choices(db, u"SELECT AnimalTypeID, AnimalType FROM tblAnimalTypes WHERE AnimalTypeActive <> 0 ORDER BY AnimalType, AnimalTypeID"_s);
}

ChoiceList ChannelRoomTypes(Database& db, const QString& provider)
{
    if (provider != u"Stardekk"_s && provider != u"Booking"_s && provider != u"Hotels_nl"_s)
        throw DbError(kUnknownProvider, u"Onbekende Provider"_s, u"clsComboGrid: FillCombo("_s + provider + u")"_s);
    ChoiceList list{Choice{}};
    Recordset rs = db.Open(u"SELECT RoomType FROM tblWEBRoomTypes WHERE Provider = :pProvider ORDER BY RoomType"_s,
                           {{u":pProvider"_s, provider}});
    for (; !rs.IsEOF(); rs.MoveNext())
        list << Choice{rs.Text(u"RoomType"_s), rs.Text(u"RoomType"_s)};
    return list;
}

ChoiceList ChannelRates(Database& db)
{
    ChoiceList list{Choice{QString(), u"0"_s}};
    Recordset rs = db.Open(u"SELECT ID, RateName FROM tblWEBRatesTypes WHERE Provider = 'Stardekk' ORDER BY RateName, ID"_s);
    for (; !rs.IsEOF(); rs.MoveNext())
        list << Choice{rs.Text(u"RateName"_s), QString::number(rs.Long(u"ID"_s))};
    return list;
}

bool SaveRoomData(Database& db, MasterGrid& grid, SaveStop& stop, SaveNotes* notes)
{
    return SaveRoomData(db, grid, MParams::GetParam(QLatin1String(ParamKey::ROOM_BTW)), MParams::GetParam(QLatin1String(ParamKey::ROOM_BTW_G)),
                        stop, notes);
}

bool SaveRoomData(Database& db, MasterGrid& grid, const QString& vatCode, const QString& garageVatCode, SaveStop& stop, SaveNotes* notes)
{
    stop = SaveStop{};
    if (notes)
        *notes = SaveNotes{};
    if (!grid.DataChanged)
        return true;
    for (int r = 1; r < grid.RowCount(); ++r)
        if (grid.TakenUp(r) && grid.Text(r, u"Code"_s).trimmed().isEmpty()) {
            stop = SaveStop{SaveStop::MissingCode, r, grid.Text(r, u"Name"_s).trimmed(), {}};
            return false;
        }

    const ValuesOf values = [&](int r) {
        Params p;
        const qint64 active = modMath::NzLong(grid.Text(r, u"ActiveID"_s).trimmed());
        const QString code = grid.Text(r, u"Code"_s).trimmed().toUpper();
        const bool garage = modHouse::IsGarage(code);
        p << qMakePair(u"ActiveID"_s, QVariant(active)) << qMakePair(u"Code"_s, QVariant(code))
          << qMakePair(u"Name"_s, QVariant(grid.Text(r, u"Name"_s).trimmed()))
          << qMakePair(u"CageTypeID"_s, idOrNull(grid.Text(r, u"CageTypeID"_s)))
          << qMakePair(u"Persons"_s, QVariant(qMax<qint64>(modMath::NzLong(grid.Text(r, u"Persons"_s)), 1)))
          << qMakePair(u"MaxPersons"_s, QVariant(qMax<qint64>(modMath::NzLong(grid.Text(r, u"MaxPersons"_s)), 1)))
          << qMakePair(u"BTWCode"_s, QVariant(garage ? garageVatCode : vatCode))
          << qMakePair(u"SingleReservation"_s, QVariant(grid.Text(r, u"SingleReservation"_s) == MasterGrid::kTicked ? 1 : 0))
          << qMakePair(u"PreferedAnamalTypeID"_s, idOrNull(grid.Text(r, u"PreferedAnamalTypeID"_s)));
        if (active == 0 || garage)
            p << qMakePair(u"ChambermaidID"_s, QVariant());
        return p;
    };
    SaveNotes own;
    GridPlan plan;
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    // A cage that stays refer to is never deleted, whether its row went or its name was emptied;
    // checked where the stays cannot change until the save ends.
    for (qint64 id : grid.DeletedKeys())
        if (cageHasStays(db, id)) {
            stop = SaveStop{SaveStop::CageInUse, 0, db.Scalar(u"SELECT Name FROM tblCages WHERE ID = :pID"_s, {{u":pID"_s, id}}).toString(), {}};
            return false;
        }
    for (int r = 1; r < grid.RowCount(); ++r)
        if (grid.StoredKey(r) != 0 && grid.Text(r, u"Name"_s).trimmed().isEmpty() && cageHasStays(db, grid.StoredKey(r))) {
            stop = SaveStop{SaveStop::CageInUse, r,
                            db.Scalar(u"SELECT Name FROM tblCages WHERE ID = :pID"_s, {{u":pID"_s, grid.StoredKey(r)}}).toString(), {}};
            return false;
        }
    // A cage that stays hold from today on stays on the board: it is not set passive.
    for (int r = 1; r < grid.RowCount(); ++r) {
        const qint64 id = grid.StoredKey(r);
        if (id == 0 || !grid.TakenUp(r) || modMath::NzLong(grid.Text(r, u"ActiveID"_s).trimmed()) != 0
            || db.Scalar(u"SELECT COALESCE(ActiveID, 0) FROM tblCages WHERE ID = :pID"_s, {{u":pID"_s, id}}).toLongLong() == 0)
            continue;
        if (const QString why = CageSequence::PassiveRefusal(db, id); !why.isEmpty()) {
            stop = SaveStop{SaveStop::CageBooked, r, rowName(grid, r), why};
            return false;
        }
    }
    // A cage's animals and its maximum are one value, and the animals never exceed the maximum.
    const RowMerge::Rules cageRules{{{u"Persons"_s, u"MaxPersons"_s}}, [](const QVariantMap& cage) {
                                        const qint64 persons = RowMerge::ValueIn(cage, u"Persons"_s).toLongLong();
                                        const qint64 most = RowMerge::ValueIn(cage, u"MaxPersons"_s).toLongLong();
                                        return persons > most ? u"het aantal dieren (%1) is groter dan het maximum (%2); de kooi werd niet bewaard."_s.arg(persons).arg(most)
                                                              : QString();
                                    }};
    mergeRows(db, grid, TableSave{u"tblCages"_s, values, {}, true, {}, cageRules}, own, plan);
    syncCageDesc(db);
    trans.Commit();
    done(grid, plan, own, notes);
    return true;
}

void SaveTypeData(Database& db, MasterGrid& grid, SaveNotes* notes)
{
    const ValuesOf values = [&](int r) {
        Params p{{u"Type"_s, grid.Text(r, u"Type"_s).trimmed()}};
        if (grid.ColIndex(u"Stardekk"_s) >= 0)
            p << qMakePair(u"Stardekk"_s, QVariant(grid.Text(r, u"Stardekk"_s)));
        for (const QString& f : {u"Reserve"_s, u"MaxToWeb"_s})
            if (grid.ColIndex(f) >= 0)
                p << qMakePair(f, QVariant(leadingNumber(grid.Text(r, f))));
        return p;
    };
    const AfterDelete detach = [&](qint64 id) {
        db.Execute(u"UPDATE tblCages SET CageTypeID = NULL WHERE CageTypeID = :pID"_s, {{u":pID"_s, id}});
    };
    SaveNotes own;
    GridPlan plan;
    TransGuard trans(db, true);
    if (grid.DataChanged)
        WriteRight::Require(db, {RightCode::PRICES});
    mergeRows(db, grid, TableSave{u"tblCageTypes"_s, values, detach}, own, plan);
    syncCageDesc(db);
    trans.Commit();
    done(grid, plan, own, notes);
}

void SaveRateData(Database& db, MasterGrid& grid, SaveNotes* notes)
{
    const ValuesOf values = [&](int r) {
        QString name = grid.Text(r, u"RateType"_s).trimmed();
        if (grid.StoredKey(r) == 1 && name.isEmpty())
            name = u"STANDAARD"_s;
        return Params{{u"RateType"_s, name}, {u"Stardekk"_s, grid.Text(r, u"SD_ID"_s).trimmed()}};
    };
    const AfterDelete moveToDefault = [&](qint64 id) {
        db.Execute(u"UPDATE tblReservations SET RateID = 1 WHERE RateID = :pID"_s, {{u":pID"_s, id}});
    };
    // A rate whose name was emptied is stored so: the window removes it when it closes.
    TableSave save{u"tblRatesTypes"_s, values, moveToDefault, false, {1}};
    SaveNotes own;
    GridPlan plan;
    TransGuard trans(db, true);
    if (grid.DataChanged)
        WriteRight::Require(db, {RightCode::PRICES});
    mergeRows(db, grid, save, own, plan);
    trans.Commit();
    done(grid, plan, own, notes);
}

bool SaveAnimalTypeData(Database& db, MasterGrid& grid, SaveStop& stop, SaveNotes* notes)
{
    stop = SaveStop{};
    if (notes)
        *notes = SaveNotes{};
    SaveNotes own;
    GridPlan plan;
    TransGuard trans(db, true);
    const bool changed = grid.DataChanged;
    if (changed)
        WriteRight::Require(db, {RightCode::PRICES});
    // A type that animals, stays or races use is never deleted from under them; checked where
    // they cannot change until the save ends.
    if (changed && refuseDeleteInUse(db, grid, MasterTypes::AnimalTypeInUse, stop))
        return false;
    if (changed) {
        const AfterDelete freeCages = [&](qint64 id) { modHouse::ClearPreferredAnimalType(db, id); };
        const ValuesOf values = [&](int r) {
            return Params{{u"AnimalTypeActive"_s, modMath::NzBool(grid.Text(r, u"AnimalTypeActive"_s).trimmed()) ? 1 : 0},
                          {u"AnimalType"_s, grid.Text(r, u"AnimalType"_s).trimmed()},
                          {u"Vacc1"_s, grid.Text(r, u"Vacc1"_s).trimmed()},
                          {u"Vacc2"_s, grid.Text(r, u"Vacc2"_s).trimmed()},
                          {u"Vacc3"_s, grid.Text(r, u"Vacc3"_s).trimmed()}};
        };
        mergeRows(db, grid, TableSave{u"tblAnimalTypes"_s, values, freeCages}, own, plan);
    }
    // No cage stays meant for a type that is inactive or gone, whatever changed in the grid.
    db.Execute(
        u"UPDATE tblCages SET PreferedAnamalTypeID = NULL WHERE PreferedAnamalTypeID IS NOT NULL AND PreferedAnamalTypeID NOT IN "
        "(SELECT AnimalTypeID FROM tblAnimalTypes WHERE AnimalTypeActive <> 0)"_s);
    trans.Commit();
    if (changed)
        done(grid, plan, own, notes);
    return true;
}

bool SaveAnimalRacesData(Database& db, MasterGrid& grid, SaveStop& stop, SaveNotes* notes)
{
    stop = SaveStop{};
    if (notes)
        *notes = SaveNotes{};
    if (!grid.DataChanged)
        return true;
    for (int r = 1; r < grid.RowCount(); ++r)
        if (grid.TakenUp(r) && !grid.Text(r, u"AnimalRaceName"_s).trimmed().isEmpty() && modMath::NzLong(grid.Text(r, u"AnimalTypeID"_s).trimmed()) <= 0) {
            stop = SaveStop{SaveStop::RaceWithoutType, r, grid.Text(r, u"AnimalRaceName"_s).trimmed(), {}};
            return false;
        }
    const ValuesOf values = [&](int r) {
        return Params{{u"AnimalRaceName"_s, grid.Text(r, u"AnimalRaceName"_s).trimmed()},
                      {u"AnimalRaceActive"_s, modMath::NzBool(grid.Text(r, u"AnimalRaceActive"_s).trimmed()) ? 1 : 0},
                      {u"AnimalTypeID"_s, modMath::NzLong(grid.Text(r, u"AnimalTypeID"_s).trimmed())},
                      {u"AnimalRaceRemarks"_s, grid.Text(r, u"AnimalRaceRemarks"_s).trimmed()}};
    };
    SaveNotes own;
    GridPlan plan;
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    if (refuseDeleteInUse(db, grid, MasterTypes::AnimalRaceInUse, stop))
        return false;
    mergeRows(db, grid, TableSave{u"tblAnimalRace"_s, values}, own, plan);
    trans.Commit();
    done(grid, plan, own, notes);
    return true;
}
}
