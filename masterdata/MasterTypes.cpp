/*
 * Helpers for the master-data windows for cage types, rate types, and animal types and races. They
 * build the Dutch warnings and questions shown before a delete, count what still uses a record,
 * detach or move dependent rows, and tidy a table when its window closes. The delete and detach
 * routines open a TransGuard write transaction, require the PRICES write right, and commit only as
 * their last step, so an early return stores nothing. The closing routines delete nameless records
 * in one transaction, then offer each remaining name to the dictionary through OfferWords.
 */
#include "masterdata/MasterTypes.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/db/mDbUpdate.h"
#include "core/settings/CDictionary.h"
#include "core/util/modMath.h"
#include "masterdata/modHouse.h"

using namespace Qt::StringLiterals;

namespace MasterTypes {
namespace {
// Collects the first column of each row, skipping rows whose text is blank after trimming; the
// text it keeps is not trimmed.
QStringList names(Database& db, const QString& sql)
{
    QStringList list;
    Recordset rs = db.Open(sql);
    for (; !rs.IsEOF(); rs.MoveNext())
        if (!rs.Text(rs.FieldName(0)).trimmed().isEmpty())
            list << rs.Text(rs.FieldName(0));
    return list;
}
}  // namespace

// Example: "  small dog " gives "SMALL_DOG". Only spaces become underscores; other whitespace
// inside the name stays.
QString WordCode(const QString& name) { return name.trimmed().toUpper().replace(u' ', u'_'); }

// Each name is stored under its WordCode with its trimmed text in proper case; a name listed twice
// is passed on twice.
void OfferWords(Database& db, const QStringList& list)
{
    for (const QString& name : list)
        mDbUpdate::AddWordToDictionary(db, WordCode(name), CDictionary::ProperCase(name.trimmed()));
}

QString CageTypeDeleteWarnings(Database& db, qint64 typeId)
{
    QString warnings;
    const Params p{{u":pID"_s, typeId}};
    if (db.Scalar(u"SELECT COUNT(*) FROM tblTypePrice WHERE CageTypeID = :pID"_s, p).toLongLong() > 0)
        warnings += u"Er zijn reeds prijzen ingegeven voor dit Type\n\n"_s;
    Recordset rs = db.Open(u"SELECT COUNT(ID) AS AantalVanID, SUM(ActiveID) AS SomVanActiveID FROM tblCages WHERE CageTypeID = :pID"_s, p);
    const qint64 count = rs.Long(u"AantalVanID"_s);
    const qint64 active = rs.Long(u"SomVanActiveID"_s);
    // Example: 5 cages whose ActiveID sum is 3 give "Dit type is toegekend aan 5
    // Kooien,\nwaaronder 2 passieve." followed by a blank line.
    if (count > 0) {
        warnings += u"Dit type is toegekend aan %1 Kooien"_s.arg(count);
        if (active != count)
            warnings += u",\nwaaronder %1 passieve."_s.arg(count - active);
        warnings += u"\n\n"_s;
    }
    return warnings;
}

QString CageTypeDeleteQuestion(const QString& typeName, const QString& warnings)
{
    return u"'"_s + typeName + u"'\n"_s + warnings + u"Ben je zeker dat dit mag worden gewist?"_s;
}

namespace {
void detachCages(Database& db, qint64 typeId)
{
    db.Execute(u"UPDATE tblCages SET CageTypeID = NULL, [Desc] = NULL WHERE CageTypeID = :pID"_s, {{u":pID"_s, typeId}});
}
}

void DetachCages(Database& db, qint64 typeId)
{
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    detachCages(db, typeId);
    trans.Commit();
}

// Reads the warnings again inside the transaction and detaches only when they still equal the text
// the user confirmed. Otherwise it returns the new text without committing, so the caller can ask
// again; an empty answer means the cages were detached.
QString DetachCagesAsShown(Database& db, qint64 typeId, const QString& shown)
{
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    if (QString now = CageTypeDeleteWarnings(db, typeId); now != shown)
        return now;
    detachCages(db, typeId);
    trans.Commit();
    return {};
}

void CageTypesClosed(Database& db)
{
    {
        TransGuard trans(db, true);
        Recordset rs = db.Open(u"SELECT CageTypeID FROM tblCageTypes WHERE Type IS NULL OR TRIM(Type) = ''"_s);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            detachCages(db, rs.Long(u"CageTypeID"_s));
            db.Execute(u"DELETE FROM tblCageTypes WHERE CageTypeID = :pID"_s, {{u":pID"_s, rs.Long(u"CageTypeID"_s)}});
        }
        trans.Commit();
    }
    OfferWords(db, names(db, u"SELECT Type FROM tblCageTypes"_s));
}

RateUse RateUsage(Database& db, qint64 rateId)
{
    Recordset rs = db.Open(
        u"SELECT COUNT(ID) AS AantalVanID, MIN(DateFrom) AS MinVanDateFrom, MAX(DateTo) AS MaxVanDateTo "
        "FROM tblReservations WHERE RateID = :pRateID"_s,
        {{u":pRateID"_s, rateId}});
    return RateUse{rs.Long(u"AantalVanID"_s), rs.Date(u"MinVanDateFrom"_s), rs.Date(u"MaxVanDateTo"_s)};
}

QString RateDeleteQuestion(const QString& rateName, const RateUse& use, const QString& defaultName)
{
    return u"'"_s + rateName + u"'\n"_s + u"Er zijn reeds %1 reservaties gemaakt met dit tarief\n"_s.arg(use.count)
           + u"     van "_s + modMath::FormatDateDMY(use.firstFrom) + u" tot "_s + modMath::FormatDateDMY(use.lastTo) + u"\n"_s
           + u"Het tarief voor die reservaties wordt '"_s + defaultName + u"'\n\n"_s + u"Ben je zeker dat dit mag worden gewist?"_s;
}

void RateTypesClosed(Database& db)
{
    {
        TransGuard trans(db, true);
        // Rate 1 is excluded so the default rate is never removed. Reservations move to rate 1
        // before the delete, while the subquery can still find the nameless rates.
        const QString nameless = u"SELECT RateTypeID FROM tblRatesTypes WHERE RateTypeID <> 1 AND (RateType IS NULL OR TRIM(RateType) = '')"_s;
        db.Execute(u"UPDATE tblReservations SET RateID = 1 WHERE RateID IN ("_s + nameless + u")"_s);
        db.Execute(u"DELETE FROM tblRatesTypes WHERE RateTypeID IN ("_s + nameless + u")"_s);
        trans.Commit();
    }
    OfferWords(db, names(db, u"SELECT RateType FROM tblRatesTypes"_s));
}

namespace {
qint64 countOf(Database& db, const QString& sql, qint64 id) { return db.Scalar(sql, {{u":pID"_s, id}}).toLongLong(); }

// Example: counted(1, "dier", "dieren") gives "1 dier"; counted(3, ...) gives "3 dieren".
QString counted(qint64 n, const QString& one, const QString& more) { return u"%1 %2"_s.arg(n).arg(n == 1 ? one : more); }

// The refusal naming what still uses a record; empty when nothing does.
QString inUse(const QString& what, const QString& name, const QStringList& users)
{
    if (users.isEmpty())
        return {};
    // Example: ["2 dieren", "1 ras"] gives "2 dieren en 1 ras"; with three entries, the first two
    // are joined by ", " and the last follows " en ".
    QString list = users.last();
    if (users.size() > 1)
        list = QStringList(users.mid(0, users.size() - 1)).join(u", "_s) + u" en "_s + list;
    return u"%1 '%2' wordt nog gebruikt door %3 en kan niet gewist worden."_s.arg(what, name, list);
}
}

QString AnimalTypeInUse(Database& db, qint64 typeId)
{
    QStringList users;
    // A count adds an entry only when it is nonzero, so the refusal names just the tables that
    // still hold the type.
    if (const qint64 n = countOf(db, u"SELECT COUNT(*) FROM tblAnimals WHERE AnimalTypeID = :pID"_s, typeId))
        users << counted(n, u"dier"_s, u"dieren"_s);
    if (const qint64 n = countOf(db, u"SELECT COUNT(*) FROM tblRents WHERE AnimalTypeID = :pID"_s, typeId))
        users << counted(n, u"verblijf"_s, u"verblijven"_s);
    if (const qint64 n = countOf(db, u"SELECT COUNT(*) FROM tblAnimalRace WHERE AnimalTypeID = :pID"_s, typeId))
        users << counted(n, u"ras"_s, u"rassen"_s);
    const QString name = db.Scalar(u"SELECT AnimalType FROM tblAnimalTypes WHERE AnimalTypeID = :pID"_s, {{u":pID"_s, typeId}}).toString();
    return inUse(u"Het diertype"_s, name, users);
}

QString AnimalRaceInUse(Database& db, qint64 raceId)
{
    QStringList users;
    if (const qint64 n = countOf(db, u"SELECT COUNT(*) FROM tblAnimals WHERE AnimalRaceID = :pID"_s, raceId))
        users << counted(n, u"dier"_s, u"dieren"_s);
    const QString name = db.Scalar(u"SELECT AnimalRaceName FROM tblAnimalRace WHERE AnimalRaceID = :pID"_s, {{u":pID"_s, raceId}}).toString();
    return inUse(u"Het ras"_s, name, users);
}

QString DeleteAnimalType(Database& db, qint64 typeId, const QVariantMap& read, QList<RowMerge::Conflict>* changed)
{
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    if (const QString refusal = AnimalTypeInUse(db, typeId); !refusal.isEmpty())
        return refusal;
    // An empty answer covers two cases: the type was deleted, or the stored row differs from read.
    // In the second case the transaction is left uncommitted and the differing fields go to
    // changed, so a caller passing null for changed cannot tell the cases apart.
    const RowMerge::Outcome o = RowMerge::DeleteKeyed(db, u"tblAnimalTypes"_s, u"AnimalTypeID"_s, typeId, read);
    if (!o.conflicts.isEmpty()) {
        if (changed)
            *changed = o.conflicts;
        return {};
    }
    // The house's preferred animal type is cleared only once the delete went through, inside the
    // same transaction.
    modHouse::ClearPreferredAnimalType(db, typeId);
    trans.Commit();
    return {};
}

void AnimalTypesClosed(Database& db)
{
    // Only active types are offered to the dictionary.
    OfferWords(db, names(db, u"SELECT AnimalType FROM tblAnimalTypes WHERE AnimalTypeActive <> 0"_s));
}
}
