/*
 * Brings older databases up to this schema version and builds the SQL text of three saved queries.
 * Each update passes its work to runUpdate, which runs it in one write transaction, commits when
 * it returns and shows a message box titled with the update's id when a DbError is thrown. The
 * table-definition helpers look before they change anything: a field, index or name that already
 * exists is left alone, so an update can run again without harm. RegisterStartHooks gives the
 * runner each update function by id and sets the start hooks and the compaction hook.
 */
#include "core/db/mDbUpdates.h"

#include "core/app/Global.h"
#include "core/app/GlobalMain.h"
#include "core/app/MessageService.h"
#include "core/db/mDbUpdate.h"
#include "core/db/DbDamage.h"
#include "core/db/modBackup.h"
#include "core/db/modCountries.h"
#include "core/db/modTempDB.h"

#include <utility>
#include <functional>

using namespace Qt::StringLiterals;

namespace mDbUpdate {

namespace {

// Turns a value into an SQL literal for a DEFAULT clause. An invalid or null value gives an empty
// string, which callers read as "no default". Booleans become 1 or 0, whole numbers become plain
// digits, and every other value is quoted as text.
QString literal(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        // Seventeen significant digits let the double be read back exactly; 0.1, for example, is
        // written as 0.10000000000000001.
        return QString::number(v.toDouble(), 'g', 17);
    default: {
        QString s = v.toString();
        // Doubling embedded quotes keeps the text one literal: O'Neil becomes 'O''Neil'.
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    }
}

// Runs one update's work in its own transaction; a failure is shown titled with the update's
// id and leaves the database as it was.
bool runUpdate(Database& db, const char* id, const std::function<void()>& work)
{
    // Commit is reached only when work returns without throwing, so a failed update is never
    // committed.
    try {
        TransGuard trans(db, true);
        work();
        trans.Commit();
        return true;
    } catch (const DbError& e) {
        // A damage error is not an update failure. It goes on to the caller unshown, and only
        // other DbErrors end up in the message box.
        if (DbDamage::Is(e))
            throw;
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QString::fromLatin1(id), Msg::Ok, Msg::Critical);
        return false;
    }
}
}  // namespace

bool FieldExists(Database& db, const QString& table, const QString& field)
{
    // The comparison ignores case, so "rh" finds a field named RH.
    return db.FieldNames(table).contains(field, Qt::CaseInsensitive);
}

bool AddTextField(Database& db, const QString& table, const QString& field, const QVariant& defaultValue, bool indexed)
{
    // An existing field is left exactly as it is, so neither the default nor the index is applied
    // to it.
    if (FieldExists(db, table, field))
        return false;
    const QString def = literal(defaultValue);
    // Only the field name is quoted and the table name goes in as given. When the literal is
    // empty, no DEFAULT clause is written.
    db.Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT%3")
                   .arg(table, db.QuoteIdentifier(field), def.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + def));
    if (indexed)
        AddIndex(db, table, field, field, false);
    return true;
}

bool AddDateField(Database& db, const QString& table, const QString& field, bool indexed)
{
    if (FieldExists(db, table, field))
        return false;
    // Dates are stored in a TEXT column, with no default.
    db.Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(table, db.QuoteIdentifier(field)));
    if (indexed)
        AddIndex(db, table, field, field, false);
    return true;
}

bool IndexExists(Database& db, const QString& table, const QString& indexName)
{
    return db.Dialect().IndexExists(db, table, indexName);
}

void AddIndex(Database& db, const QString& table, const QString& indexName, const QString& field, bool unique)
{
    // Only the name is checked, so an index of that name on another field also counts as present.
    if (IndexExists(db, table, indexName))
        return;
    db.Execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(unique ? QStringLiteral("UNIQUE ") : QString(), db.QuoteIdentifier(indexName), table, db.QuoteIdentifier(field)));
}

void DropIndex(Database& db, const QString& table, const QString& indexName)
{
    // Errors are logged and swallowed, which lets the calling update's transaction carry on when
    // the drop fails.
    try {
        if (IndexExists(db, table, indexName))
            db.Execute(QStringLiteral("DROP INDEX %1").arg(db.QuoteIdentifier(indexName)));
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("mDbUpdate: DropIndex"));
    }
}

bool RenameField(Database& db, const QString& table, const QString& oldName, const QString& newName)
{
    // This answers false both when the old name is missing and when the new one is taken; Update07
    // relies on the second case.
    if (!FieldExists(db, table, oldName) || FieldExists(db, table, newName))
        return false;
    db.Execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(table, db.QuoteIdentifier(oldName), db.QuoteIdentifier(newName)));
    return true;
}

void SetFieldDefault(Database& db, const QString& table, const QString& field, const QVariant& defaultValue)
{
    // The dialect decides how the default is changed; an empty literal is passed on for a null
    // value.
    db.Dialect().SetFieldDefault(db, table, field, literal(defaultValue));
}

// Even with no work, the transaction is opened and committed, so the update answers true and can
// be recorded as done.
bool Update02(Database& db)
{
    // The free-cage queries are SQL texts of the program (CagesUsedSql); nothing to store.
    return runUpdate(db, "200805.A", [] {});
}

bool Update03(Database& db)
{
    return runUpdate(db, "200806.A", [] {});
}

bool Update04(Database& db)
{
    // Both helpers skip fields that already exist, so a rerun adds nothing.
    return runUpdate(db, "200806.B", [&] {
        AddDateField(db, QStringLiteral("tblAnimals"), QStringLiteral("AnimalVaccinationDate3"), false);
        AddTextField(db, QStringLiteral("tblAnimals"), QStringLiteral("AnimalVaccination3"), QString(), false);
    });
}

bool Update05(Database& db)
{
    // The value true reaches the dialect as the literal 1.
    return runUpdate(db, "200807.A", [&] { SetFieldDefault(db, QStringLiteral("tblAnimals"), QStringLiteral("AnimalCastrated"), true); });
}

bool Update06(Database& db)
{
    return runUpdate(db, "200808.A", [&] {
        // Each of the three fields is added to tblAnimalTypes without a default.
        for (const char* f : {"Vacc1", "Vacc2", "Vacc3"})
            AddTextField(db, QStringLiteral("tblAnimalTypes"), QString::fromLatin1(f), QString(), false);
    });
}

bool Update07(Database& db)
{
    return runUpdate(db, "200808.B", [&] {
        const QString t = QStringLiteral("tblExtraItems");
        // A database without the old index (or without the old field) is simply already past it.
        DropIndex(db, t, QStringLiteral("RH"));
        // There are three cases. If RH exists and HireType does not, RH is renamed. If both exist,
        // the rename fails and the non-empty RH values are copied into HireType. If RH is missing,
        // HireType is added with the default 'H'.
        if (FieldExists(db, t, QStringLiteral("RH"))) {
            if (!RenameField(db, t, QStringLiteral("RH"), QStringLiteral("HireType")))
                // The field was added at start; the old kinds still have to move into it.
                db.Execute(QStringLiteral("UPDATE tblExtraItems SET HireType = RH WHERE RH IS NOT NULL AND RH <> ''"));
        } else {
            AddTextField(db, t, QStringLiteral("HireType"), QStringLiteral("H"), false);
        }
        // The index is added after any of the three paths, under the field's own name.
        AddIndex(db, t, QStringLiteral("HireType"), QStringLiteral("HireType"), false);
        // Rows named 'new item' are deleted.
        db.Execute(QStringLiteral("DELETE FROM tblExtraItems WHERE Name = 'new item'"));
        // Null or empty kinds become 'H', including rows that were copied from an empty RH.
        db.Execute(QStringLiteral("UPDATE tblExtraItems SET HireType = 'H' WHERE COALESCE(HireType, '') = ''"));
        SetFieldDefault(db, t, QStringLiteral("BTWCode"), QString());
    });
}

bool Update08a(Database& db)
{
    return runUpdate(db, "200811.AA", [&] {
        // Fax held the mobile number; it moves into GSM. Fax itself stays: other windows read it.
        if (FieldExists(db, QStringLiteral("tblCustomers"), QStringLiteral("Fax"))) {
            AddTextField(db, QStringLiteral("tblCustomers"), QStringLiteral("GSM"), QString(), false);
            // Only rows with an empty GSM and a non-empty Fax are filled, so numbers already in
            // GSM survive a rerun.
            db.Execute(QStringLiteral("UPDATE tblCustomers SET GSM = Fax WHERE COALESCE(GSM, '') = '' AND COALESCE(Fax, '') <> ''"));
        }
        // The holiday phone takes the place of the second member; NmPlate stays (the lists search it).
        if (FieldExists(db, QStringLiteral("tblReservations"), QStringLiteral("SecondMember"))) {
            if (!RenameField(db, QStringLiteral("tblReservations"), QStringLiteral("SecondMember"), QStringLiteral("TelVakantie")))
                AddTextField(db, QStringLiteral("tblReservations"), QStringLiteral("TelVakantie"), QVariant(), false);
            // Every reservation that has a matching customer gets that customer's PCard, replacing
            // what the field held. The EXISTS clause keeps reservations without a customer from
            // being set to NULL.
            db.Execute(QStringLiteral(
                "UPDATE tblReservations SET TelVakantie = "
                "(SELECT tblCustomers.PCard FROM tblCustomers WHERE tblCustomers.ID = tblReservations.CustID) "
                "WHERE EXISTS (SELECT 1 FROM tblCustomers WHERE tblCustomers.ID = tblReservations.CustID)"));
        }
    });
}

bool Update08b(Database& db)
{
    // PCard stays: the customer card and the channel import still use it. Only its index goes.
    return runUpdate(db, "200811.AB", [&] { DropIndex(db, QStringLiteral("tblCustomers"), QStringLiteral("IDCard")); });
}

bool Update09(Database& db)
{
    return runUpdate(db, "200907.A", [] {});
}

void RegisterStartHooks()
{
    // These are the ids paired with their functions, in the runner's order.
    const std::pair<const char*, bool (*)(Database&)> updates[] = {
        {"200805.A", Update02},
        {"200806.A", Update03},
        {"200806.B", Update04},
        {"200807.A", Update05},
        {"200808.A", Update06},
        {"200808.B", Update07},
        {"200811.AA", Update08a},
        {"200811.AB", Update08b},
        {"200907.A", Update09},
    };
    // The answer of SetUpdateFunction is ignored, so an id the runner does not know is passed over
    // without a word.
    for (const auto& [id, apply] : updates)
        SetUpdateFunction(QString::fromLatin1(id), apply);

    Hooks& hooks = StartHooks();
    hooks.createTempDatabase = [](Database& db) { modTempDB::PrepareTempDatabase(db); };
    hooks.addStatQueries = [](Database& db) { AddStatQueriesToTempDB(db); };
    hooks.updateCountries = [](Database& db, const QString& file) { return modCountries::UpdatetblCountries(db, file); };
    // An empty backup folder means compacting only; otherwise the file is backed up into that
    // folder and then compacted.
    Global::LifeHooks().compactDatabase = [](const QString& file, const QString& backupFolder) {
        return backupFolder.isEmpty() ? modTempDB::CompactDatabase(file) : modTempDB::BackupAndCompactDatabase(file, backupFolder);
    };
}

QString CagesUsedSql(const Database& db)
{
    // Stays overlap by their half days; blocked, closing and out-of-order periods by whole days.
    // A stay that reaches the period cannot have begun longer before it than the longest stay
    // lasts (read from the index on the stays' length, written as that index holds it), so both
    // kinds of stay are read through the index on their start, whatever the years of history.
    const QString longest = u"(SELECT MAX("_s + db.DayNumber(u"DateTo"_s) + u" - "_s + db.DayNumber(u"DateFrom"_s) + u") FROM tblRents)"_s;
    // The earliest start is the period's first day, minus the longest stay, minus one day. For a
    // period starting on day 100 with a longest stay of 14 days, stays from day 85 on are read.
    // When tblRents is empty, COALESCE gives 0, so the earliest start is day 99.
    const QString earliest = db.AddDays(db.DateOnly(u"P.DF"_s), u"-COALESCE("_s + longest + u", 0) - 1"_s);
    // A stay overlaps when it starts before the period's end and ends after its start. The current
    // rent is left out, and so are null or zero cages. %1 is filled with ItemID and then with
    // LinkItemID, so linked cages count as well.
    const QString stays = u"FROM Q CROSS JOIN tblRents R WHERE R.DateFrom < Q.DT AND R.DateFrom >= Q.Earliest AND R.DateTo > Q.DF "
                          "AND R.ID <> Q.Cur AND %1 IS NOT NULL AND %1 <> 0"_s;
    // Periods are compared as whole days with both ends included, so a period ending on the first
    // day still overlaps.
    const QString period = u"%1.[From] <= Q.ToDay AND %1.[To] >= Q.FromDay"_s;
    // Cages that are no cage must not put a NULL in the list: "NOT IN" would then match no cage at all.
    return u"WITH P AS (SELECT CAST(:pDateFrom AS TEXT) AS DF, CAST(:pDateTo AS TEXT) AS DT, "
           "CAST(:pCurrentRentID AS INTEGER) AS Cur, CAST(:pNoLifeTime AS INTEGER) AS NoLife, "
           "CAST(:pClosedIncluded AS INTEGER) AS Closed), "
           "Q AS (SELECT P.DF AS DF, P.DT AS DT, P.Cur AS Cur, P.NoLife AS NoLife, P.Closed AS Closed, "_s
           + db.DateOnly(u"P.DF"_s) + u" AS FromDay, "_s + db.DateOnly(u"P.DT"_s) + u" AS ToDay, "_s + earliest
           + u" AS Earliest FROM P) "
             "SELECT R.ItemID AS ItemID "_s
           + stays.arg(u"R.ItemID"_s) + u" UNION ALL SELECT R.LinkItemID "_s + stays.arg(u"R.LinkItemID"_s)
           + u" UNION ALL SELECT D.ItemID FROM Q CROSS JOIN tblDates D WHERE Q.NoLife <> 0 AND "_s + period.arg(u"D"_s)
           + u" AND D.ItemID IS NOT NULL AND D.ItemID <> 0"
             " UNION ALL SELECT C.ID FROM Q CROSS JOIN tblClosedDates CD CROSS JOIN tblCages C WHERE Q.Closed <> 0 AND "_s
           + period.arg(u"CD"_s) + u" AND C.ID <> 0"
                                   " UNION ALL SELECT O.ItemID FROM Q CROSS JOIN tblOutOfOrder O WHERE "_s
           + period.arg(u"O"_s) + u" AND O.ItemID IS NOT NULL AND O.ItemID <> 0"_s;
}

// The query lists stays whose date range includes :Dag. It drops cages whose code starts with G in
// either case, and cages whose first letter appears anywhere in :List, while keeping cages with an
// empty code. Although the joins are LEFT JOINs, ActiveID > 0 requires an existing cage.
QString LaundrySql(const Database& db)
{
    return QStringLiteral(
               "SELECT R.ID AS RentID, R.ItemID AS ItemID, R.DateFrom AS DateFrom, R.DateTo AS DateTo, S.Sequence AS Expr1 "
               "FROM (SELECT CAST(:Dag AS TEXT) AS Dag, CAST(:List AS TEXT) AS List) P CROSS JOIN tblRents R "
               "LEFT JOIN tblCages C ON R.ItemID = C.ID LEFT JOIN tblCagesSequence S ON C.ID = S.ItemsID "
               "WHERE P.Dag BETWEEN %1 AND %2 AND UPPER(SUBSTR(C.Code, 1, 1)) <> 'G' "
               "AND (SUBSTR(C.Code, 1, 1) = '' OR UPPER(COALESCE(P.List, '')) NOT LIKE ('%' || UPPER(SUBSTR(C.Code, 1, 1)) || '%')) "
               "AND C.ActiveID > 0 ORDER BY S.Sequence, R.DateFrom")
        .arg(db.DateOnly(QStringLiteral("R.DateFrom")), db.DateOnly(QStringLiteral("R.DateTo")));
}

// The amount to pay is the hire costs plus the rent costs, and a missing row counts as 0.
QString ReservationsNotPaidSql(const Database&)
{
    const QString toPay = QStringLiteral("(COALESCE(H.SomVanSubTotal, 0) + COALESCE(RC.Netto, 0))");
    const QString paid = QStringLiteral("COALESCE(PD.SomVanTotal, 0)");
    // Both sides are rounded to cents before they are compared. With 100.004 to pay and 100.00
    // paid, both round to 100.00 and the reservation is not listed.
    return QStringLiteral(
               "SELECT RS.ID AS ID, RS.ResNum AS ResNum, RS.ResState AS ResState, CU.LastName AS LastName, CU.FirstName AS FirstName, "
               "RS.DateFrom AS DateFrom, RS.DateTo AS DateTo, %1 AS ToPay, %2 AS paid, %1 - %2 AS Saldo "
               "FROM (SELECT CAST(:pDateVan AS TEXT) AS Van, CAST(:pDateTot AS TEXT) AS Tot, CAST(:pToday AS TEXT) AS Today) P "
               "CROSS JOIN tblReservations RS LEFT JOIN qryHireCosts H ON RS.ID = H.ID LEFT JOIN qryRentCosts RC ON RS.ID = RC.ID "
               "LEFT JOIN qryPaid PD ON RS.ID = PD.ID LEFT JOIN tblCustomers CU ON RS.CustID = CU.ID "
               "WHERE RS.DateTo BETWEEN P.Van AND P.Tot AND RS.DateTo <= P.Today "
               "AND ROUND(CAST(%2 AS NUMERIC), 2) < ROUND(CAST(%1 AS NUMERIC), 2) ORDER BY RS.DateTo")
        .arg(toPay, paid);
}

}  // namespace mDbUpdate
