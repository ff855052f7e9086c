#include "core/db/mDbUpdates.h"

#include "core/app/GlobalMain.h"
#include "core/app/MessageService.h"
#include "core/db/mDbUpdate.h"
#include "core/db/modBackup.h"
#include "core/db/modCountries.h"
#include "core/db/modTempDB.h"

#include <utility>
#include <functional>

namespace mDbUpdate {

namespace {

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
        return QString::number(v.toDouble(), 'g', 17);
    default: {
        QString s = v.toString();
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    }
}

// The column definitions of a CREATE TABLE text, as [start, end) ranges at the top level.
QList<QPair<int, int>> columnRanges(const QString& sql)
{
    QList<QPair<int, int>> out;
    const int open = sql.indexOf(QLatin1Char('('));
    if (open < 0)
        return out;
    int depth = 0;
    int start = open + 1;
    QChar quote;
    for (int i = open; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (--depth == 0) {
                out.append({start, i});
                break;
            }
        } else if (c == QLatin1Char(',') && depth == 1) {
            out.append({start, i});
            start = i + 1;
        }
    }
    return out;
}

QString columnName(const QString& def)
{
    QString d = def.trimmed();
    if (d.isEmpty())
        return d;
    const QChar first = d[0];
    if (first == QLatin1Char('"') || first == QLatin1Char('`') || first == QLatin1Char('[')) {
        const QChar close = first == QLatin1Char('[') ? QLatin1Char(']') : first;
        const int end = d.indexOf(close, 1);
        return end > 0 ? d.mid(1, end - 1) : d;
    }
    int end = 0;
    while (end < d.size() && !d[end].isSpace())
        ++end;
    return d.left(end);
}

// The CREATE TABLE text with the field's default replaced; empty when the field is not found.
QString withDefault(const QString& sql, const QString& field, const QString& lit)
{
    const auto ranges = columnRanges(sql);
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it) {
        const QString def = sql.mid(it->first, it->second - it->first);
        if (columnName(def).compare(field, Qt::CaseInsensitive) != 0)
            continue;
        static const QRegularExpression old(QStringLiteral("\\s+DEFAULT\\s+('(?:[^']|'')*'|\\([^)]*\\)|[^\\s,]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
        QString changed = def;
        changed.remove(old);
        changed = changed.trimmed();
        if (!lit.isEmpty())
            changed += QStringLiteral(" DEFAULT ") + lit;
        return sql.left(it->first) + QLatin1Char(' ') + changed + sql.mid(it->second);
    }
    return QString();
}

// Runs one update's work in its own transaction; a failure is shown titled with the update's
// id and leaves the database as it was.
bool runUpdate(Database& db, const char* id, const std::function<void()>& work)
{
    try {
        TransGuard trans(db, true);
        work();
        trans.Commit();
        return true;
    } catch (const DbError& e) {
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QString::fromLatin1(id), QMessageBox::Ok, QMessageBox::Critical);
        return false;
    }
}
}  // namespace

bool FieldExists(Database& db, const QString& table, const QString& field)
{
    return db.FieldNames(table).contains(field, Qt::CaseInsensitive);
}

bool AddTextField(Database& db, const QString& table, const QString& field, const QVariant& defaultValue, bool indexed)
{
    if (FieldExists(db, table, field))
        return false;
    const QString def = literal(defaultValue);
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
    db.Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(table, db.QuoteIdentifier(field)));
    if (indexed)
        AddIndex(db, table, field, field, false);
    return true;
}

bool IndexExists(Database& db, const QString& table, const QString& indexName)
{
    const Params p = {{QStringLiteral(":pTable"), table}, {QStringLiteral(":pName"), indexName}};
    if (db.IsPostgres())
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() "
                                        "AND LOWER(tablename) = LOWER(:pTable) AND LOWER(indexname) = LOWER(:pName)"),
                         p)
                   .toInt()
               > 0;
    return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND LOWER(tbl_name) = LOWER(:pTable) "
                                    "AND LOWER(name) = LOWER(:pName)"),
                     p)
               .toInt()
           > 0;
}

void AddIndex(Database& db, const QString& table, const QString& indexName, const QString& field, bool unique)
{
    if (IndexExists(db, table, indexName))
        return;
    db.Execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(unique ? QStringLiteral("UNIQUE ") : QString(), db.QuoteIdentifier(indexName), table, db.QuoteIdentifier(field)));
}

void DropIndex(Database& db, const QString& table, const QString& indexName)
{
    try {
        if (IndexExists(db, table, indexName))
            db.Execute(QStringLiteral("DROP INDEX %1").arg(db.QuoteIdentifier(indexName)));
    } catch (const DbError&) {
    }
}

bool RenameField(Database& db, const QString& table, const QString& oldName, const QString& newName)
{
    if (!FieldExists(db, table, oldName) || FieldExists(db, table, newName))
        return false;
    db.Execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(table, db.QuoteIdentifier(oldName), db.QuoteIdentifier(newName)));
    return true;
}

void SetFieldDefault(Database& db, const QString& table, const QString& field, const QVariant& defaultValue)
{
    const QString lit = literal(defaultValue);
    if (db.IsPostgres()) {
        db.Execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 %3")
                       .arg(table, db.QuoteIdentifier(field), lit.isEmpty() ? QStringLiteral("DROP DEFAULT") : QStringLiteral("SET DEFAULT ") + lit));
        return;
    }
    // SQLite keeps a table's definition as its CREATE text; a default lives only there, so the
    // text is changed in place (the stored rows do not depend on it).
    Recordset rs = db.Open(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND LOWER(name) = LOWER(:pTable)"),
                           {{QStringLiteral(":pTable"), table}});
    if (rs.IsEOF())
        throw DbError(DbErr::TableNotFound, QStringLiteral("Tabel '%1' bestaat niet.").arg(table));
    const QString changed = withDefault(rs.Text(QStringLiteral("sql")), field, lit);
    if (changed.isEmpty())
        throw DbError(DbErr::FieldNotFound, QStringLiteral("Veld '%1' bestaat niet in tabel '%2'.").arg(field, table));
    TransGuard trans(db, true);
    const int version = db.Scalar(QStringLiteral("PRAGMA schema_version")).toInt();
    db.Execute(QStringLiteral("PRAGMA writable_schema = ON"));
    try {
        db.Execute(QStringLiteral("UPDATE sqlite_master SET sql = :pSql WHERE type = 'table' AND name = :pName"),
                   {{QStringLiteral(":pSql"), changed}, {QStringLiteral(":pName"), rs.Text(QStringLiteral("name"))}});
        db.Execute(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
    } catch (const DbError&) {
        db.Execute(QStringLiteral("PRAGMA writable_schema = OFF"));
        throw;
    }
    db.Execute(QStringLiteral("PRAGMA writable_schema = OFF"));
    trans.Commit();
}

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
    return runUpdate(db, "200806.B", [&] {
        AddDateField(db, QStringLiteral("tblAnimals"), QStringLiteral("AnimalVaccinationDate3"), false);
        AddTextField(db, QStringLiteral("tblAnimals"), QStringLiteral("AnimalVaccination3"), QString(), false);
    });
}

bool Update05(Database& db)
{
    return runUpdate(db, "200807.A", [&] { SetFieldDefault(db, QStringLiteral("tblAnimals"), QStringLiteral("AnimalCastrated"), true); });
}

bool Update06(Database& db)
{
    return runUpdate(db, "200808.A", [&] {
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
        if (FieldExists(db, t, QStringLiteral("RH"))) {
            if (!RenameField(db, t, QStringLiteral("RH"), QStringLiteral("HireType")))
                // The field was added at start; the old kinds still have to move into it.
                db.Execute(QStringLiteral("UPDATE tblExtraItems SET HireType = RH WHERE RH IS NOT NULL AND RH <> ''"));
        } else {
            AddTextField(db, t, QStringLiteral("HireType"), QStringLiteral("H"), false);
        }
        AddIndex(db, t, QStringLiteral("HireType"), QStringLiteral("HireType"), false);
        db.Execute(QStringLiteral("DELETE FROM tblExtraItems WHERE Name = 'new item'"));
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
            db.Execute(QStringLiteral("UPDATE tblCustomers SET GSM = Fax WHERE COALESCE(GSM, '') = '' AND COALESCE(Fax, '') <> ''"));
        }
        // The holiday phone takes the place of the second member; NmPlate stays (the lists search it).
        if (FieldExists(db, QStringLiteral("tblReservations"), QStringLiteral("SecondMember"))) {
            if (!RenameField(db, QStringLiteral("tblReservations"), QStringLiteral("SecondMember"), QStringLiteral("TelVakantie")))
                AddTextField(db, QStringLiteral("tblReservations"), QStringLiteral("TelVakantie"), QVariant(), false);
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
    for (const auto& [id, apply] : updates)
        SetUpdateFunction(QString::fromLatin1(id), apply);

    Hooks& hooks = StartHooks();
    hooks.createTempDatabase = [](Database& db) { modTempDB::CreateTempDatabase(db); };
    hooks.addStatQueries = [](Database& db) { AddStatQueriesToTempDB(db); };
    hooks.updateCountries = [](Database& db, const QString& file) { return modCountries::UpdatetblCountries(db, file); };
    Global::LifeHooks().compactDatabase = [](const QString& file) { return modTempDB::CompactDatabase(file); };
}

QString CagesUsedSql(const Database& db)
{
    // Stays overlap by their half days; blocked, closing and out-of-order periods by whole days.
    const QString toDay = db.DateOnly(QStringLiteral("P.DT"));
    const QString fromDay = db.DateOnly(QStringLiteral("P.DF"));
    return QStringLiteral(
               "SELECT X.ItemID FROM (SELECT CAST(:pDateFrom AS TEXT) AS DF, CAST(:pDateTo AS TEXT) AS DT, "
               "CAST(:pCurrentRentID AS INTEGER) AS Cur, CAST(:pNoLifeTime AS INTEGER) AS NoLife, "
               "CAST(:pClosedIncluded AS INTEGER) AS Closed) P INNER JOIN ("
               "SELECT R.ItemID AS ItemID, R.DateFrom AS F, R.DateTo AS T, R.ID AS RentID, 0 AS Kind FROM tblRents R "
               "UNION ALL SELECT R.LinkItemID, R.DateFrom, R.DateTo, R.ID, 0 FROM tblRents R "
               "UNION ALL SELECT D.ItemID, D.[From], D.[To], 0, 1 FROM tblDates D "
               "UNION ALL SELECT C.ID, CD.[From], CD.[To], 0, 2 FROM tblClosedDates CD CROSS JOIN tblCages C "
               "UNION ALL SELECT O.ItemID, O.[From], O.[To], 0, 3 FROM tblOutOfOrder O) X "
               "ON (X.Kind = 0 AND X.F < P.DT AND X.T > P.DF AND X.RentID <> P.Cur) "
               "OR (X.Kind > 0 AND X.F <= %1 AND X.T >= %2 AND (X.Kind <> 1 OR P.NoLife <> 0) AND (X.Kind <> 2 OR P.Closed <> 0)) "
               // Stays without a linked cage must not put a NULL in the list: "NOT IN" would then match no cage at all.
               "WHERE X.ItemID IS NOT NULL AND X.ItemID <> 0")
        .arg(toDay, fromDay);
}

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

QString ReservationsNotPaidSql(const Database&)
{
    const QString toPay = QStringLiteral("(COALESCE(H.SomVanSubTotal, 0) + COALESCE(RC.Netto, 0))");
    const QString paid = QStringLiteral("COALESCE(PD.SomVanTotal, 0)");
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
