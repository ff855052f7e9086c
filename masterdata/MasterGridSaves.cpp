#include "masterdata/MasterGridSaves.h"

#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/modMath.h"
#include "masterdata/modHouse.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace MasterGridSaves {
namespace {

using ValuesOf = std::function<Params(int row)>;
using BeforeDelete = std::function<void(qint64 id)>;
using NewKeys = QList<QPair<int, qint64>>;

// The table and key names below are fixed by the callers, never taken from a user.
bool recordExists(Database& db, const QString& table, const QString& key, qint64 id)
{
    return id > 0
           && db.Scalar(u"SELECT COUNT(*) FROM "_s + table + u" WHERE "_s + key + u" = :pID"_s, {{u":pID"_s, id}}).toLongLong() > 0;
}

void deleteRecord(Database& db, const QString& table, const QString& key, qint64 id, const BeforeDelete& before)
{
    if (before)
        before(id);
    db.Execute(u"DELETE FROM "_s + table + u" WHERE "_s + key + u" = :pID"_s, {{u":pID"_s, id}});
}

void deleteNoted(Database& db, const MasterGrid& grid, const QString& table, const QString& key, const BeforeDelete& before)
{
    for (qint64 id : grid.DeletedKeys())
        deleteRecord(db, table, key, id, before);
}

// Record by record: a stored record is edited, or deleted when its name was emptied; a new
// named row is added. Answers the rows that got a new record.
NewKeys saveRows(Database& db, const MasterGrid& grid, const QString& table, const ValuesOf& values, const BeforeDelete& before)
{
    const QString key = grid.KeyField();
    NewKeys added;
    for (int r = 1; r < grid.RowCount(); ++r) {
        if (!grid.TakenUp(r))
            continue;
        const qint64 id = grid.StoredKey(r);
        const bool named = !grid.Text(r, grid.NameField()).trimmed().isEmpty();
        if (recordExists(db, table, key, id)) {
            if (named)
                db.Update(table, key, id, values(r));
            else
                deleteRecord(db, table, key, id, before);
        } else if (named) {
            added << qMakePair(r, db.Insert(table, values(r)));
        }
    }
    return added;
}

// After the commit: new keys into the grid, the noted deletions done, the grid saved.
void saved(MasterGrid& grid, const NewKeys& added)
{
    for (const auto& [row, id] : added)
        grid.SetStoredKey(row, id);
    grid.ClearDeleted();
    grid.DataChanged = false;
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

bool cageHasStays(Database& db, qint64 id)
{
    return db.Scalar(u"SELECT COUNT(*) FROM tblRents WHERE ItemID = :pID"_s, {{u":pID"_s, id}}).toLongLong() > 0;
}
}  // namespace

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

bool SaveRoomData(Database& db, MasterGrid& grid, SaveStop& stop)
{
    return SaveRoomData(db, grid, MParams::GetParam(QLatin1String(ParamKey::ROOM_BTW)), MParams::GetParam(QLatin1String(ParamKey::ROOM_BTW_G)),
                        stop);
}

bool SaveRoomData(Database& db, MasterGrid& grid, const QString& vatCode, const QString& garageVatCode, SaveStop& stop)
{
    stop = SaveStop{};
    if (!grid.DataChanged)
        return true;
    for (int r = 1; r < grid.RowCount(); ++r)
        if (grid.TakenUp(r) && grid.Text(r, u"Code"_s).trimmed().isEmpty()) {
            stop = SaveStop{SaveStop::MissingCode, r, grid.Text(r, u"Name"_s).trimmed()};
            return false;
        }
    // A cage that stays refer to is never deleted, whether its row went or its name was emptied.
    for (qint64 id : grid.DeletedKeys())
        if (cageHasStays(db, id)) {
            stop = SaveStop{SaveStop::CageInUse, 0, db.Scalar(u"SELECT Name FROM tblCages WHERE ID = :pID"_s, {{u":pID"_s, id}}).toString()};
            return false;
        }
    for (int r = 1; r < grid.RowCount(); ++r)
        if (grid.StoredKey(r) != 0 && grid.Text(r, u"Name"_s).trimmed().isEmpty() && cageHasStays(db, grid.StoredKey(r))) {
            stop = SaveStop{SaveStop::CageInUse, r,
                            db.Scalar(u"SELECT Name FROM tblCages WHERE ID = :pID"_s, {{u":pID"_s, grid.StoredKey(r)}}).toString()};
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
    const QString table = u"tblCages"_s;
    TransGuard trans(db, true);
    deleteNoted(db, grid, table, grid.KeyField(), {});
    const NewKeys added = saveRows(db, grid, table, values, {});
    syncCageDesc(db);
    trans.Commit();
    saved(grid, added);
    return true;
}

void SaveTypeData(Database& db, MasterGrid& grid)
{
    const QString table = u"tblCageTypes"_s;
    const BeforeDelete detach = [&](qint64 id) {
        db.Execute(u"UPDATE tblCages SET CageTypeID = NULL WHERE CageTypeID = :pID"_s, {{u":pID"_s, id}});
    };
    const ValuesOf values = [&](int r) {
        Params p{{u"Type"_s, grid.Text(r, u"Type"_s).trimmed()}};
        if (grid.ColIndex(u"Stardekk"_s) >= 0)
            p << qMakePair(u"Stardekk"_s, QVariant(grid.Text(r, u"Stardekk"_s)));
        for (const QString& f : {u"Reserve"_s, u"MaxToWeb"_s})
            if (grid.ColIndex(f) >= 0)
                p << qMakePair(f, QVariant(leadingNumber(grid.Text(r, f))));
        return p;
    };
    TransGuard trans(db, true);
    deleteNoted(db, grid, table, grid.KeyField(), detach);
    const NewKeys added = saveRows(db, grid, table, values, detach);
    syncCageDesc(db);
    trans.Commit();
    saved(grid, added);
}

void SaveRateData(Database& db, MasterGrid& grid)
{
    const auto moveToDefault = [&](qint64 id) {
        db.Execute(u"UPDATE tblReservations SET RateID = 1 WHERE RateID = :pID"_s, {{u":pID"_s, id}});
    };
    TransGuard trans(db, true);
    for (qint64 id : grid.DeletedKeys())
        if (id != 1) {
            moveToDefault(id);
            db.Execute(u"DELETE FROM tblRatesTypes WHERE RateTypeID = :pID"_s, {{u":pID"_s, id}});
        }
    NewKeys added;
    for (int r = 1; r < grid.RowCount(); ++r) {
        if (!grid.TakenUp(r))
            continue;
        const qint64 id = grid.StoredKey(r);
        QString name = grid.Text(r, u"RateType"_s).trimmed();
        if (id == 1 && name.isEmpty())
            name = u"STANDAARD"_s;
        const Params p{{u":pRateType"_s, name}, {u":pStardekk"_s, grid.Text(r, u"SD_ID"_s).trimmed()}};
        const int changed = id > 0 ? db.Execute(u"UPDATE tblRatesTypes SET RateType = :pRateType, Stardekk = :pStardekk WHERE RateTypeID = :pID"_s,
                                                Params(p) << qMakePair(u":pID"_s, QVariant(id)))
                                   : 0;
        if (changed == 0 && !name.isEmpty())
            added << qMakePair(r, db.Insert(u"tblRatesTypes"_s, {{u"RateType"_s, name}, {u"Stardekk"_s, p.at(1).second}}));
    }
    trans.Commit();
    saved(grid, added);
}

void SaveAnimalTypeData(Database& db, MasterGrid& grid)
{
    TransGuard trans(db, true);
    NewKeys added;
    if (grid.DataChanged) {
        const QString table = u"tblAnimalTypes"_s;
        const BeforeDelete freeCages = [&](qint64 id) { modHouse::ClearPreferredAnimalType(db, id); };
        const ValuesOf values = [&](int r) {
            return Params{{u"AnimalTypeActive"_s, modMath::NzBool(grid.Text(r, u"AnimalTypeActive"_s).trimmed()) ? 1 : 0},
                          {u"AnimalType"_s, grid.Text(r, u"AnimalType"_s).trimmed()},
                          {u"Vacc1"_s, grid.Text(r, u"Vacc1"_s).trimmed()},
                          {u"Vacc2"_s, grid.Text(r, u"Vacc2"_s).trimmed()},
                          {u"Vacc3"_s, grid.Text(r, u"Vacc3"_s).trimmed()}};
        };
        deleteNoted(db, grid, table, grid.KeyField(), freeCages);
        added = saveRows(db, grid, table, values, freeCages);
    }
    // No cage stays meant for a type that is inactive or gone, whatever changed in the grid.
    db.Execute(
        u"UPDATE tblCages SET PreferedAnamalTypeID = NULL WHERE PreferedAnamalTypeID IS NOT NULL AND PreferedAnamalTypeID NOT IN "
        "(SELECT AnimalTypeID FROM tblAnimalTypes WHERE AnimalTypeActive <> 0)"_s);
    trans.Commit();
    if (grid.DataChanged)
        saved(grid, added);
}

bool SaveAnimalRacesData(Database& db, MasterGrid& grid, SaveStop& stop)
{
    stop = SaveStop{};
    if (!grid.DataChanged)
        return true;
    for (int r = 1; r < grid.RowCount(); ++r)
        if (grid.TakenUp(r) && !grid.Text(r, u"AnimalRaceName"_s).trimmed().isEmpty() && modMath::NzLong(grid.Text(r, u"AnimalTypeID"_s).trimmed()) <= 0) {
            stop = SaveStop{SaveStop::RaceWithoutType, r, grid.Text(r, u"AnimalRaceName"_s).trimmed()};
            return false;
        }
    const QString table = u"tblAnimalRace"_s;
    const ValuesOf values = [&](int r) {
        return Params{{u"AnimalRaceName"_s, grid.Text(r, u"AnimalRaceName"_s).trimmed()},
                      {u"AnimalRaceActive"_s, modMath::NzBool(grid.Text(r, u"AnimalRaceActive"_s).trimmed()) ? 1 : 0},
                      {u"AnimalTypeID"_s, modMath::NzLong(grid.Text(r, u"AnimalTypeID"_s).trimmed())},
                      {u"AnimalRaceRemarks"_s, grid.Text(r, u"AnimalRaceRemarks"_s).trimmed()}};
    };
    TransGuard trans(db, true);
    deleteNoted(db, grid, table, grid.KeyField(), {});
    const NewKeys added = saveRows(db, grid, table, values, {});
    trans.Commit();
    saved(grid, added);
    return true;
}
}
