/*
 * Readies a database for use at start-up. Refusal and RefusalBeforeWriting decide whether the file
 * may be used at all. PrepareTables creates the schema and, for a fresh database, records every
 * listed update as done. UpdateCheck loads the dbUpdate rows (update id to state, "ok" when done)
 * into an in-memory map, runs each pending schema update, then adds parameters, temporary tables
 * and the left margin. The map is filled once per LoadDbUpdates and is not refreshed as updates
 * run, so update functions and start hooks must be plugged in before then to take effect. Errors
 * that DbDamage::Is recognises are rethrown throughout, while other database errors are logged or
 * shown and the start goes on.
 */
#include "core/db/mDbUpdate.h"
#include "core/db/DbDamage.h"
#include "core/db/SqlDialect.h"
#include <QVersionNumber>

#include "core/db/ChangeLog.h"

#include "core/app/Global.h"
#include "core/db/Database.h"
#include "core/app/GlobalMain.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/settings/ParamCatalog.h"
#include "core/db/modCountries.h"
#include "core/db/modCardKey.h"
#include "core/util/FreeFile.h"
#include "core/util/modMathCrypto.h"
#include "core/db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace mDbUpdate {

// Set from the LEFT_MARGIN parameter by UpdateCheck; 6 until then, and whenever that value cannot
// be read or parsed.
int gLeftMargin = 6;

namespace {
// The list as the file was at the start; the updates write the table, not this list.
QHash<QString, QString>& dbUpdates()
{
    // Cleared and refilled by LoadDbUpdates, and cleared again when an update fails, so
    // IsUpdateDone then answers false for every id.
    static QHash<QString, QString> list;
    return list;
}

// LoadDbUpdates runs these top to bottom and stops at the first that fails, leaving later entries
// for another start. An entry with an empty second field shows no extra splash line before it
// runs.
std::vector<SchemaUpdate>& updates()
{
    // Each update's function is plugged in by the schema-updates module (SetUpdateFunction).
    static std::vector<SchemaUpdate> list = {
        {QStringLiteral("200805.A"), QStringLiteral("Test for Update 2"), QStringLiteral("performing Update 02"), QStringLiteral("Update 02 niet doorgevoerd!"), {}},
        {QStringLiteral("200806.A"), QStringLiteral("Test for Update 3"), QStringLiteral("performing Update 03"), QStringLiteral("Update 03 niet doorgevoerd!"), {}},
        {QStringLiteral("200806.B"), QStringLiteral("Test for Update 4"), QStringLiteral("performing Update 04"), QStringLiteral("Update 04 niet doorgevoerd!"), {}},
        {QStringLiteral("200807.A"), QStringLiteral("Test for Update 5"), QStringLiteral("performing Update 05"), QStringLiteral("Update 05 niet doorgevoerd!"), {}},
        {QStringLiteral("200808.A"), QStringLiteral("Test for Update 6"), QStringLiteral("performing Update 06"), QStringLiteral("Update 06 niet doorgevoerd!"), {}},
        {QStringLiteral("200808.B"), QStringLiteral("Test for Update 7"), QStringLiteral("performing Update 07"), QStringLiteral("Update 07 niet doorgevoerd!"), {}},
        {QStringLiteral("200811.AA"), QStringLiteral("Test for Update 8"), QStringLiteral("performing Update 08a"), QStringLiteral("Update 08a niet doorgevoerd!"), {}},
        {QStringLiteral("200811.AB"), QString(), QStringLiteral("performing Update 08b"), QStringLiteral("Update 08b niet doorgevoerd!"), {}},
        {QStringLiteral("200907.A"), QString(), QStringLiteral("performing Update 09"), QStringLiteral("Update 09 niet doorgevoerd!"), {}},
    };
    return list;
}

// For steps whose ordinary database errors should only be logged. A damage error still reaches the
// caller, so a broken file stops the start. Exception types other than DbError are not caught
// here.
void ignoreErrors(const std::function<void()>& step)
{
    try {
        step();
    } catch (const DbError& e) {
        if (DbDamage::Is(e))
            throw;
        Global::LogDbError(e, QStringLiteral("mDbUpdate: UpdateCheck"));
    }
}

// Runs one update in its own transaction; its row is written only when it succeeded.
bool runUpdate(Database& db, const SchemaUpdate& u)
{
    // Counted as success when the map already holds "ok" for the id, or when no function was
    // plugged in; in both cases no row is written.
    if (IsUpdateDone(u.id) || !u.apply)
        return true;
    Global::ShowSplashStatus(u.performing.isEmpty() ? QStringLiteral("performing Update") : u.performing);
    try {
        // The done row is written in the same transaction as the update, so both are committed
        // together. A false result or an exception returns before Commit is reached.
        TransGuard trans(db, true);
        if (!u.apply(db))
            return false;
        SetUpdateDone(db, u.id);
        trans.Commit();
        return true;
    } catch (const DbError& e) {
        if (DbDamage::Is(e))
            throw;
        // Any other database error is shown and reported as a failure, which makes LoadDbUpdates
        // stop.
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("mDbUpdate: %1").arg(u.id),
                 Msg::Ok, Msg::Critical);
        return false;
    }
}
}

const std::vector<SchemaUpdate>& SchemaUpdates() { return updates(); }

// Compares ids exactly and sets only the first entry that matches. Answers false when no entry has
// that id, and nothing is stored then.
bool SetUpdateFunction(const QString& id, UpdateFunction apply)
{
    for (SchemaUpdate& u : updates()) {
        if (u.id == id) {
            u.apply = std::move(apply);
            return true;
        }
    }
    return false;
}

// Hooks stay empty until set; each caller checks a hook before calling it and falls back or skips
// when it is empty.
Hooks& StartHooks()
{
    static Hooks hooks;
    return hooks;
}

bool IsNewDatabase(Database& db)
{
    try {
        // New only when neither table exists. A non-damage error answers false, so a failed read
        // never makes an existing database look new.
        return !db.TableExists(QStringLiteral("dbUpdate")) && !db.TableExists(QStringLiteral("tblParams"));
    } catch (const DbError& e) {
        if (DbDamage::Is(e))
            throw;
        Global::LogDbError(e, QStringLiteral("mDbUpdate: IsNewDatabase"));
        return false;
    }
}

// Returns a message when this build may not use the database, and an empty string when it may.
QString Refusal(Database& db)
{
    if (db.TableExists(QStringLiteral("dbUpdate"))) {
        const QString stored = db.Scalar(QStringLiteral("SELECT state FROM dbUpdate WHERE id = :pID"),
                                         {{QStringLiteral(":pID"), QString::fromLatin1(kParamsRow)}})
                                   .toString()
                                   .trimmed();
        // Compared as version numbers, part by part, so a stored "3.10" counts as newer than a
        // running "3.9". An empty or unparsable state gives a null version and is accepted.
        const QVersionNumber theirs = QVersionNumber::fromString(stored);
        if (!theirs.isNull() && theirs > QVersionNumber::fromString(AppVersion::Text()))
            return QStringLiteral("Deze databank werd bijgewerkt door versie %1 van het programma. Deze versie (%2) is ouder en kan ze niet "
                                  "gebruiken; er werd niets in gewijzigd. Installeer versie %1 of later op deze computer.")
                .arg(stored, AppVersion::Text());
        return {};
    }
    // A parameters table without dbUpdate is an existing hotel and is accepted.
    if (db.TableExists(QStringLiteral("tblParams")))
        return {};
    // No hotel yet: only a database without tables, or with no table but the program's own (a
    // first start that ended early), becomes one.
    const QString sql = db.Dialect().HasFile()
                            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite|_%' ESCAPE '|'")
                            : QStringLiteral("SELECT CAST(c.relname AS TEXT) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                             "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p')");
    QStringList foreign;
    Recordset rs = db.Open(sql);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString name = rs.Value(0).toString();
        // Tables the schema knows do not count against the database.
        if (!Schema::Find(name))
            foreign << name;
    }
    if (foreign.isEmpty())
        return {};
    // At most the first five foreign table names appear in the message.
    return QStringLiteral("De databank '%1' is geen databank van dit programma: ze bevat andere tabellen (%2) en geen gegevens van een hotel. "
                          "Er werd niets in gewijzigd; kies de juiste datamap.")
        .arg(QDir::toNativeSeparators(db.Path()), QStringList(foreign.mid(0, 5)).join(QStringLiteral(", ")));
}

QString RefusalBeforeWriting(Database& db)
{
    if (QString refusal = Refusal(db); !refusal.isEmpty())
        return refusal;
    // Each table's first row is read from the table itself (a row of * is in no index): a damaged
    // file stops the start here, while it is still only looked at.
    for (const SchemaTable& t : Schema::Tables()) {
        // Temporary tables are skipped.
        if (t.temporary)
            continue;
        try {
            db.Open(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(t.name));
        } catch (const DbError& e) {
            // A table that does not exist yet passes; any other error, damage included, goes to
            // the caller.
            if (e.number != DbErr::TableNotFound)
                throw;
        }
    }
    return {};
}

// Whether the database is fresh is judged before Schema::Ensure creates the tables, inside the
// same write transaction. The reached callback, when set, is told each point as it is passed.
bool PrepareTables(Database& db, const std::function<void(const char*)>& reached)
{
    auto at = [&](const char* point) {
        if (reached)
            reached(point);
    };
    TransGuard trans(db, true);
    const bool fresh = IsNewDatabase(db);
    Schema::Ensure(db);
    at("tables made");
    // Only a fresh database has its updates marked done here, so UpdateCheck will not run them
    // over it.
    if (fresh)
        RecordNewDatabase(db);
    at("updates recorded");
    trans.Commit();
    // The card key once the tables are sure: a new database gets this workstation's own pass
    // phrase (drawn now when it has none); every start tells the card cipher which key the
    // database's cards belong to. A failure leaves the cards as an older database has them.
    try {
        if (fresh)
            modCardKey::NewDatabase(db);
        else
            modCardKey::Attach(db);
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("mDbUpdate: PrepareTables"));
    } catch (const modMath::CryptError& e) {
        Global::HandleError(0, QString::fromUtf8(e.what()), QStringLiteral("mDbUpdate"), QStringLiteral("mDbUpdate: PrepareTables"), QString(),
                            Global::ModeLog);
    }
    // Housekeeping on its own, after the tables are sure: a workstation starting at the same
    // moment may hold the same old notes, and a failure here must not stop the start. The
    // engine's clock wrote the notes, so the program's (a pinned date in a test) is not asked.
    try {
        ChangeLog::Prune(db, QDateTime::currentDateTime());
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("mDbUpdate: PrepareTables"));
    }
    // True when the database had neither dbUpdate nor tblParams before this call.
    return fresh;
}

// Marks the accounting update and every listed update "ok", whether or not a function is plugged
// in. Writes nothing when the table neither exists nor can be created.
void RecordNewDatabase(Database& db)
{
    if (!TableExists(db, QStringLiteral("dbUpdate")) && !CreateDbUpdateTable(db))
        return;
    TransGuard trans(db, true);
    SetUpdateDone(db, QString::fromLatin1(kUpdateAccounting));
    for (const SchemaUpdate& u : updates())
        SetUpdateDone(db, u.id);
    trans.Commit();
}

bool TableExists(Database& db, const QString& name)
{
    try {
        // A non-damage error answers false, which leads callers to try creating the table.
        return db.TableExists(name);
    } catch (const DbError& e) {
        if (DbDamage::Is(e))
            throw;
        Global::LogDbError(e, QStringLiteral("mDbUpdate: TableExists"));
        return false;
    }
}

bool CreateDbUpdateTable(Database& db)
{
    try {
        // Uses the schema's own definition when there is one, so the table matches what
        // Schema::Ensure makes. The fallback keys the rows by id.
        if (const SchemaTable* t = Schema::Find(QStringLiteral("dbUpdate")))
            Schema::EnsureTable(db, *t);
        else
            db.Execute(QStringLiteral("CREATE TABLE dbUpdate (id VARCHAR(50) NOT NULL PRIMARY KEY, state VARCHAR(10))"));
        return true;
    } catch (const DbError& e) {
        if (DbDamage::Is(e))
            throw;
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("mDbUpdate : CreateDbUpdateTable"));
        return false;
    }
}

void SetUpdateDone(Database& db, const QString& id) { SetUpdateState(db, id, QStringLiteral("ok")); }

void SetUpdateState(Database& db, const QString& id, const QString& state)
{
    const Params p = {{QStringLiteral(":pID"), id}, {QStringLiteral(":pState"), state}};
    // When no row was updated the id is new and is inserted, so repeated calls keep one row per
    // id.
    if (db.Execute(QStringLiteral("UPDATE dbUpdate SET state = :pState WHERE id = :pID"), p) == 0)
        db.Execute(QStringLiteral("INSERT INTO dbUpdate (id, state) VALUES (:pID, :pState)"), p);
}

bool IsUpdateDone(const QString& id)
{
    const auto it = dbUpdates().constFind(id);
    // An id missing from the map, or holding any state other than "ok", counts as not done.
    return it != dbUpdates().constEnd() && it.value() == QLatin1String("ok");
}

// An unknown id gives an empty string.
QString UpdateState(const QString& id) { return dbUpdates().value(id); }

bool LoadDbUpdates(Database& db)
{
    Global::ShowSplashStatus(QStringLiteral("LoadDbUpdates"));
    // Cleared first, so a second call keeps no ids from an earlier database.
    dbUpdates().clear();
    if (!TableExists(db, QStringLiteral("dbUpdate")) && !CreateDbUpdateTable(db))
        return false;
    // A read error is only logged; the map is left as far as it got, and runUpdate then runs any
    // update whose row it did not see.
    ignoreErrors([&] {
        Recordset rs = db.Open(QStringLiteral("SELECT id, state FROM dbUpdate"));
        for (; !rs.IsEOF(); rs.MoveNext())
            dbUpdates().insert(rs.Text(QStringLiteral("id")), rs.Text(QStringLiteral("state")));
    });

    for (const SchemaUpdate& u : updates()) {
        if (!u.status.isEmpty())
            Global::ShowSplashStatus(u.status);
        // The first failure clears the map and returns false before any later update runs.
        if (!runUpdate(db, u)) {
            dbUpdates().clear();
            Msg::Box(u.failMessage + QStringLiteral("\nU kan niet verder werken!\nNeem contact met de verdeler."), QStringLiteral("TavoHotel"),
                     Msg::Ok, Msg::Critical);
            return false;
        }
    }

    const QString countryFile = QDir(gBasePath).filePath(QString::fromLatin1(modCountries::kCountryFile));
    // The rebuild needs both the country file in gBasePath and a plugged-in hook; without either,
    // nothing happens.
    if (QFile::exists(countryFile) && StartHooks().updateCountries) {
        bool ok = false;
        // A non-damage error leaves ok false, which brings up the message below.
        ignoreErrors([&] { ok = StartHooks().updateCountries(db, countryFile); });
        // Only a rebuild kept from the table by another desk's write leaves the file for the next start.
        if (!ok)
            Msg::Box(QStringLiteral("Update tblCountries niet doorgevoerd!\nTavoHotel afsluiten op de andere computers, en probeer opnieuw\n"
                                    "of verwijder het bestand : '%1'\n\nU kan wel verder werken!")
                         .arg(QDir::toNativeSeparators(countryFile)),
                     QStringLiteral("TavoHotel"), Msg::Ok, Msg::Information);
    }
    // A failed country rebuild does not stop the start.
    return true;
}

bool CountryListMissing(Database& db)
{
    // A row with Code10 "XX" does not count. A NULL Code10 becomes "" through COALESCE and does
    // count. A table holding only an "XX" row answers true.
    return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries WHERE COALESCE(Code10, '') <> 'XX'")).toLongLong() == 0;
}

bool OfferCountryList(const QString& basePath, const QStringList& deliveredIn)
{
    const QString name = QString::fromLatin1(modCountries::kCountryFile);
    const QString target = QDir(basePath).filePath(name);
    // A file already in basePath counts as offered, and nothing is copied.
    if (QFile::exists(target))
        return true;
    // Only the first folder that holds the file is used; a failed copy from it returns false
    // without trying later folders.
    for (const QString& folder : deliveredIn) {
        const QString source = QDir(folder).filePath(name);
        if (!QFileInfo(source).isFile())
            continue;
        // Written whole or not at all: half a list would still ask for a rebuild. A list another
        // desk put there meanwhile serves as well.
        return FreeFile::StoreCopy(source, target, nullptr, FreeFile::Taking::New) || QFileInfo(target).isFile();
    }
    return false;
}

QStringList DeliveredFolders()
{
    // The executable's folder comes first, then a share folder beside it.
    const QString exeDir = QCoreApplication::applicationDirPath();
    return {exeDir, QDir(exeDir).filePath(QStringLiteral("../share/tavodierenhotel"))};
}

int LeftMarginFrom(const QString& value)
{
    bool ok = false;
    // Surrounding blanks are dropped: "  12 " gives 12, while "", "abc" or "12.5" give the default
    // 6.
    const int n = value.trimmed().toInt(&ok);
    return ok ? n : 6;
}

bool UpdateCheck(Database& db, bool onlyUser)
{
    // Nothing below runs when an update failed.
    if (!LoadDbUpdates(db))
        return false;
    Global::ShowSplashStatus(QStringLiteral("Creating Temporary Database"));
    ignoreErrors([&] {
        // The hook, when set, replaces the schema's own temporary tables.
        if (StartHooks().createTempDatabase)
            StartHooks().createTempDatabase(db);
        else
            Schema::EnsureTemporary(db);
    });
    ignoreErrors([&] {
        if (StartHooks().addStatQueries)
            StartHooks().addStatQueries(db);
    });
    // These are written through gDB, not db. A name that already exists keeps its value.
    AddGlobalParam(QString::fromLatin1(ParamKey::ADMIN_PASSWORD), QString(), QString());
    AddGlobalParam(QString::fromLatin1(ParamKey::ROOM_BTW), QStringLiteral("A"), QString());
    AddGlobalParam(QString::fromLatin1(ParamKey::ROOM_BTW_G), QStringLiteral("A"), QString());

    const auto params = dbUpdates().constFind(QString::fromLatin1(kParamsRow));
    // A catalogue that lacks entries of this program (written by an earlier build of the same
    // version) is written again as well.
    bool incomplete = false;
    ignoreErrors([&] {
        // For example, 40 rows against 42 catalogue entries marks the catalogue incomplete. A
        // failed count leaves it complete.
        incomplete = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblHotelParams")).toLongLong()
                     < static_cast<qint64>(ParamCatalog::Entries().size());
    });
    // The catalogue is run when the kParamsRow state is missing, differs from the running version,
    // or the table has fewer rows than the catalogue has entries.
    if (params == dbUpdates().constEnd() || params.value() != AppVersion::Text() || incomplete)
        RunParamCatalog(db);

    ignoreErrors([&] { Global::LoadParams(); });
    // Reset before reading, so a failed read leaves 6 and not a value from an earlier database.
    gLeftMargin = 6;
    ignoreErrors([&] {
        gLeftMargin = LeftMarginFrom(db.Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = :pName"),
                                               {{QStringLiteral(":pName"), QString::fromLatin1(ParamKey::LEFT_MARGIN)}})
                                         .toString());
    });
    Global::ShowSplashStatus(QStringLiteral("Processing Dictionary"));
    if (onlyUser)
        ignoreErrors([&] { db.Execute(QStringLiteral("DELETE FROM tblRents WHERE ItemID = 0")); });
    Global::ShowSplashStatus(QStringLiteral("UpdateCheck Done"));
    return true;
}

void AddGlobalParam(const QString& name, const QString& value, const QString& description)
{
    // Without gDB nothing is written.
    if (!gDB)
        return;
    try {
        // Looked for and added while no other starting desk adds it.
        TransGuard trans(*gDB, true);
        const Params key = {{QStringLiteral(":pName"), name}};
        // Only a missing name is inserted, with the given value and description; an existing row
        // is left as it is.
        if (gDB->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblParams WHERE paramName = :pName"), key).toInt() == 0)
            gDB->Execute(QStringLiteral("INSERT INTO tblParams (paramName, paramValue, paramDescription) VALUES (:pName, :pValue, :pDesc)"),
                         {{QStringLiteral(":pName"), name}, {QStringLiteral(":pValue"), value}, {QStringLiteral(":pDesc"), description}});
        trans.Commit();
    } catch (const DbError& e) {
        if (DbDamage::Is(e))
            throw;
        Msg::Box(QStringLiteral("%1:%2").arg(e.number).arg(e.description), QStringLiteral("mDbUpdate: AddGlobalParam"));
    }
}

void AddWordToDictionary(Database& db, const QString& wordCode, const QString& text)
{
    // Codes are compared without regard to case, accented letters too, so a word that exists in
    // any spelling stays.
    const QString suffix = QLatin1Char('_') + wordCode.toUpper();
    try {
        db.Execute(QStringLiteral("INSERT INTO tblDictionary (Code, [Text]) SELECT L.Code || :pSuffix, :pText FROM tblLanguage L "
                                  "WHERE NOT EXISTS (SELECT 1 FROM tblDictionary D WHERE ")
                       + db.CiEquals(QStringLiteral("D.Code"), QStringLiteral("L.Code || :pSuffix2")) + QStringLiteral(")"),
                   {{QStringLiteral(":pSuffix"), suffix}, {QStringLiteral(":pText"), text}, {QStringLiteral(":pSuffix2"), suffix}});
    } catch (const DbError& e) {
        // Every database error is shown and not rethrown, damage included.
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("mDbUpdate: AddWordToDictionary"));
    }
}

void AutoFilltblCagesSequence()
{
    if (!gDB)
        return;
    Database& db = *gDB;
    try {
        // 999 means "no place": the next place follows the highest real one, so a cage without a
        // place never makes the numbering start again at 1.
        const QVariant max = db.Scalar(QStringLiteral("SELECT MAX(Sequence) FROM tblCagesSequence WHERE Sequence <> 999"));
        // For example, sequences 1, 2, 5 and 999 give a next of 6. With no rows, or only 999,
        // numbering starts at 1.
        qint64 next = max.isValid() && !max.isNull() ? max.toLongLong() + 1 : 1;
        // Active cages that have no sequence row, or hold 999, get consecutive numbers in name
        // order.
        Recordset rs = db.Open(QStringLiteral(
            "SELECT tblCages.ActiveID, tblCages.ID, tblCagesSequence.Sequence, tblCages.Name FROM tblCages "
            "LEFT JOIN tblCagesSequence ON tblCages.ID = tblCagesSequence.ItemsID "
            "WHERE tblCages.ActiveID > 0 AND (tblCagesSequence.Sequence = 999 OR tblCagesSequence.Sequence IS NULL) ORDER BY tblCages.Name"));
        // The write transaction opens after the cages are read, so all the numbers are committed
        // together.
        TransGuard trans(db, true);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const Params p = {{QStringLiteral(":pItem"), rs.Long(QStringLiteral("ID"))}, {QStringLiteral(":pSeq"), next}};
            // Update first, then insert when no row was touched, as in SetUpdateState.
            if (db.Execute(QStringLiteral("UPDATE tblCagesSequence SET Sequence = :pSeq WHERE ItemsID = :pItem"), p) == 0)
                db.Execute(QStringLiteral("INSERT INTO tblCagesSequence (ItemsID, Sequence) VALUES (:pItem, :pSeq)"), p);
            ++next;
        }
        trans.Commit();
    } catch (const DbError& e) {
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("mDbUpdate: AutoFilltblCagesSequence"));
    }
}
}  // namespace mDbUpdate
