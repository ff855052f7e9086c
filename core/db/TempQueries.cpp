// The saved queries of the temporary schema, written once for both engines. Parameters are
// gathered in one row P at the head of each text, so every value is bound once and typed.

#include "core/util/Clock.h"
#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/db/Schema.h"
#include "core/db/mDbUpdate.h"
#include "core/db/modTempDB.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <functional>

namespace modTempDB {

namespace {

QString addMonth(const Database& db, const QString& e)
{
    return db.Dialect().AddMonths(e, 1);
}

// "dd/mm" followed by " AM" for a morning (00:00) and " PM" otherwise.
QString halfDayText(const QString& e)
{
    return QStringLiteral("(SUBSTR(%1, 9, 2) || '/' || SUBSTR(%1, 6, 2) || CASE WHEN SUBSTR(%1, 12, 2) = '00' THEN ' AM' ELSE ' PM' END)").arg(e);
}

// "3 pers." or "3 pers. (+1)" with the babies.
QString personsText(const QString& l)
{
    return QStringLiteral("(COALESCE(CAST(%1.Persons AS TEXT), '') || ' pers.' || CASE WHEN %1.Babys > 0 THEN ' (+' || CAST(%1.Babys AS TEXT) || ')' ELSE '' END)").arg(l);
}

// The first letter of a code is not among the letters of a list (an empty code never is). A
// missing list leaves no code out, as an empty one does.
QString firstLetterNotIn(const QString& code, const QString& letters)
{
    return QStringLiteral("(SUBSTR(%1, 1, 1) = '' OR UPPER(COALESCE(%2, '')) NOT LIKE ('%' || UPPER(SUBSTR(%1, 1, 1)) || '%'))").arg(code, letters);
}

// Today at 0:00 and the next days, numbered from 0, up to Dagen - 1.
QString nextDays(const Database& db)
{
    return QStringLiteral("(SELECT G.nummer AS nummer, %1 AS Day FROM P CROSS JOIN tblGetallen G WHERE G.nummer <= P.Dagen - 1) D")
        .arg(db.AddDays(QStringLiteral("P.Today"), QStringLiteral("G.nummer")));
}

QString preLaundry()
{
    return QStringLiteral(
        "SELECT DISTINCT L.ResID AS RentID, L.ItemID AS ItemID, "
        "CASE WHEN SUBSTR(L.DateTo, 1, 10) = SUBSTR(L.DateFrom, 1, 10) THEN 'DAG' "
        "WHEN SUBSTR(L.DateTo, 1, 10) = SUBSTR(P.pDatum, 1, 10) THEN 'UIT' "
        "WHEN SUBSTR(L.DateFrom, 1, 10) = SUBSTR(P.pDatum, 1, 10) THEN 'IN' ELSE '' END AS pInfo, "
        "COALESCE(CAST(C.Name AS TEXT), '') || CASE WHEN C1.Name IS NOT NULL THEN '-' || CAST(C1.Name AS TEXT) ELSE '' END AS Name, "
        "L.Persons AS Persons, L.Lakens AS Lakens, L.DateFrom AS DateFrom, L.DateTo AS DateTo, L.Sequence AS Sequence "
        "FROM P CROSS JOIN tblLaundry L INNER JOIN tblCages C ON L.ItemID = C.ID LEFT JOIN tblCages C1 ON L.ConnectID = C1.ID");
}

QString qryPreLaundryReport(const Database&)
{
    return QStringLiteral("WITH P AS (SELECT CAST(:pDatum AS TEXT) AS pDatum) ") + preLaundry() + QStringLiteral(" ORDER BY Sequence");
}

QString qryLaundryReport(const Database&)
{
    return QStringLiteral(
               "WITH P AS (SELECT CAST(:pDatum AS TEXT) AS pDatum, CAST(:List AS TEXT) AS List), Pre AS (")
           + preLaundry()
           + QStringLiteral(
                 "), LR AS ("
                 "SELECT Pre.RentID AS RentID, Pre.Name AS Kamer, CAST(C.Code AS TEXT) AS Code, C.ChambermaidID AS ChambermaidID, "
                 "Pre.Persons AS Personen, Pre.pInfo AS Info, Pre.Lakens AS Lakens, %1 AS Aankomst, %2 AS Vertrek, "
                 "Pre.Sequence AS Sequence, Pre.DateFrom AS RawFrom "
                 "FROM Pre INNER JOIN tblCages C ON Pre.ItemID = C.ID "
                 "UNION "
                 "SELECT 0, CAST(C.Name AS TEXT), CAST(C.Code AS TEXT), C.ChambermaidID, NULL, '', '', NULL, NULL, S.Sequence, NULL "
                 "FROM P CROSS JOIN tblCages C INNER JOIN tblCagesSequence S ON C.ID = S.ItemsID "
                 "WHERE UPPER(C.Code) NOT LIKE 'G%' "
                 // A cleaning row without a linked cage must not hide every free cage.
                 "AND C.ID NOT IN (SELECT ItemID FROM tblLaundry WHERE ItemID IS NOT NULL) "
                 "AND C.ID NOT IN (SELECT ConnectID FROM tblLaundry WHERE ConnectID IS NOT NULL) "
                 "AND C.ActiveID > 0 AND %3) "
                 "SELECT LR.RentID AS RentID, LR.Kamer AS Room, LR.Code AS Code, LR.ChambermaidID AS ChambermaidID, LR.Info AS Info, "
                 "LR.Lakens AS Lakens, LR.Personen AS AnimalCount, '' AS Details, LR.Aankomst AS DateFrom, LR.Vertrek AS DateTo "
                 "FROM LR ORDER BY LR.Sequence, CASE WHEN LR.RawFrom IS NULL THEN 0 ELSE 1 END, LR.RawFrom")
                 .arg(halfDayText(QStringLiteral("Pre.DateFrom")), halfDayText(QStringLiteral("Pre.DateTo")),
                      firstLetterNotIn(QStringLiteral("C.Code"), QStringLiteral("P.List")));
}

QString stayRows(int base)
{
    return QStringLiteral(
               "SELECT CAST(C.Name AS TEXT), %1, %2 + S.Sequence FROM tblLaundry L INNER JOIN tblCages C ON L.ItemID = C.ID "
               "INNER JOIN tblCagesSequence S ON C.ID = S.ItemsID")
        .arg(personsText(QStringLiteral("L")))
        .arg(base);
}

QString breakfastHead()
{
    return QStringLiteral(
        "WITH P AS (SELECT CAST(:Titel AS TEXT) AS Titel) "
        "SELECT Gegeven, Aantal, CBID FROM ("
        "SELECT (SELECT Titel FROM P) AS Gegeven, CAST((SELECT SUM(Persons) FROM tblLaundry) AS TEXT) AS Aantal, 1 AS CBID "
        "UNION SELECT '', '', 2 WHERE EXISTS (SELECT 1 FROM tblLaundry) ");
}

QString qryBreakfasts(const Database&)
{
    return breakfastHead()
           + QStringLiteral(
                 "UNION SELECT %1, CAST(COUNT(L.Persons) AS TEXT), 3 FROM tblLaundry L GROUP BY %1 "
                 "UNION SELECT '', '', 4 WHERE EXISTS (SELECT 1 FROM tblLaundry) "
                 "UNION ")
                 .arg(personsText(QStringLiteral("L")))
           + stayRows(5) + QStringLiteral(") B ORDER BY CBID, Gegeven");
}

QString qryBreakfastsWhenGroups(const Database&)
{
    return breakfastHead() + QStringLiteral("UNION ") + stayRows(3) + QStringLiteral(") B ORDER BY CBID, Gegeven");
}

QString qryRoomLastUse(const Database& db)
{
    const QString keep = firstLetterNotIn(QStringLiteral("C.Code"), QStringLiteral("P.Ex"));
    const QString back = db.AddDays(QStringLiteral("O.[To]"), QStringLiteral("1"));
    return QStringLiteral(
               "WITH P AS (SELECT CAST(:ExcludeCodes AS TEXT) AS Ex, CAST(:pToday AS TEXT) AS Today), T1 AS ("
               "SELECT R.DateTo AS DateTo, R.ItemID AS ItemID, CAST(C.Name AS TEXT) AS Name "
               "FROM P CROSS JOIN tblRents R INNER JOIN tblCages C ON R.ItemID = C.ID "
               "WHERE (R.DateTo <= P.Today OR (R.DateFrom < P.Today AND R.DateTo >= P.Today)) AND %1 "
               "UNION "
               "SELECT %2, C.ID, CAST(C.Name AS TEXT) "
               "FROM P CROSS JOIN tblCages C INNER JOIN tblOutOfOrder O ON C.ID = O.ItemID "
               "WHERE (%2 <= P.Today OR (O.[From] < P.Today AND %2 >= P.Today)) AND %1) "
               "SELECT MAX(T1.DateTo) AS Datum, T1.ItemID AS ItemID, T1.Name AS Name FROM T1 GROUP BY T1.ItemID, T1.Name ORDER BY T1.Name")
        .arg(keep, back);
}

QString daysHead() { return QStringLiteral("WITH P AS (SELECT CAST(:pToday AS TEXT) AS Today, CAST(:Dagen AS INTEGER) AS Dagen) "); }

QString qWebOutOfOrder(const Database& db)
{
    return daysHead()
           + QStringLiteral(
                 "SELECT CAST(C.[Desc] AS TEXT) AS [Desc], D.Day AS [Date], 1 AS [Count] FROM %1 "
                 "CROSS JOIN tblCages C INNER JOIN tblOutOfOrder O ON C.ID = O.ItemID "
                 "WHERE D.Day BETWEEN O.[From] AND O.[To] AND C.ActiveID > 0 ORDER BY D.Day, C.[Desc]")
                 .arg(nextDays(db));
}

QString qWebClosedDays(const Database& db)
{
    return daysHead()
           + QStringLiteral(
                 "SELECT CAST(CT.[Type] AS TEXT) AS [Type], D.Day AS [Date] FROM %1 CROSS JOIN tblCageTypes CT CROSS JOIN tblClosedDates CD "
                 "WHERE D.Day BETWEEN CD.[From] AND CD.[To] ORDER BY D.Day, CT.[Type]")
                 .arg(nextDays(db));
}

QString qWebMaxAccomodations(const Database&)
{
    return QStringLiteral(
        "WITH P AS (SELECT CAST(:pProvider AS TEXT) AS Provider) "
        // Only the active cages: a passive one is never let.
        "SELECT W.ProviderRoomID AS ProviderRoomID, CAST(C.[Desc] AS TEXT) AS [Desc], "
        "SUM(CASE WHEN C.ActiveID > 0 THEN 1 ELSE 0 END) - COALESCE(MIN(CT.Reserve), 0) AS AantalVanID "
        "FROM P CROSS JOIN tblCages C INNER JOIN tblCageTypes CT ON C.[Desc] = CT.[Type] "
        // A room the catalogue lists twice counts its cages once.
        "INNER JOIN (SELECT DISTINCT Provider, RoomType, ProviderRoomID FROM tblWEBRoomTypes) W ON CT.Stardekk = W.RoomType "
        "WHERE W.Provider = P.Provider GROUP BY W.ProviderRoomID, C.[Desc]");
}

// Plain joins without a WITH of their own, so that an engine can merge them into a statement
// that reads them and take that statement's conditions to the indexes of the stays.
QString soldPre()
{
    return QStringLiteral(
        "SELECT R.ID AS ID, CAST(C.[Desc] AS TEXT) AS [Desc], R.DateFrom AS DateFrom, R.DateTo AS DateTo "
        "FROM tblReservations RS INNER JOIN tblRents R ON RS.ID = R.ResID INNER JOIN tblCages C ON R.ItemID = C.ID "
        "WHERE C.[Desc] <> '' AND R.DateTo >= CAST(:pToday AS TEXT) AND C.ActiveID > 0");
}

QString qWEBRoomsSoldOnDatePre(const Database&) { return soldPre(); }

QString qWEBRoomsSoldOnDate(const Database&)
{
    return QStringLiteral("WITH Pre AS (") + soldPre()
           + QStringLiteral(
               ") SELECT COUNT(Pre.ID) AS AantalVanID, Pre.[Desc] AS [Desc], W.[Date] AS [Date] "
               "FROM tblWEBUpdate W INNER JOIN Pre ON W.[Type] = Pre.[Desc] "
               "WHERE Pre.DateFrom <= W.[Date] AND Pre.DateTo > W.[Date] GROUP BY Pre.[Desc], W.[Date]");
}

// The statistics chain as common table expressions: Pre1 (stays leaving in the month of dag in
// cages of the chosen letters), Pre2 (checked in or out, with nights and persons), Pre3 (by
// country and postcode of the customer).
QString statChain(const Database& db, int depth)
{
    QString sql = QStringLiteral(
                      "WITH P AS (SELECT CAST(:dag AS TEXT) AS dag, CAST(:pCodeLetters AS TEXT) AS Letters), "
                      "M AS (SELECT SUBSTR(P.dag, 1, 7) || '-01 00:00:00' AS MonthStart FROM P), "
                      "M2 AS (SELECT M.MonthStart AS MonthStart, %1 AS NextMonth FROM M), "
                      "Pre1 AS (SELECT DISTINCT R.ID AS ID, RS.CustID AS CustID, R.ResID AS ResID, R.ItemID AS ItemID, "
                      "RS.ResState AS ResState, SUBSTR(CAST(C.Code AS TEXT), 1, 1) AS Code, RS.StayAim AS StayAim "
                      "FROM P CROSS JOIN M2 CROSS JOIN tblReservations RS INNER JOIN tblRents R ON RS.ID = R.ResID "
                      "INNER JOIN tblCages C ON R.ItemID = C.ID "
                      "WHERE R.DateTo >= M2.MonthStart AND R.DateTo < M2.NextMonth AND SUBSTR(C.Code, 1, 1) <> '' "
                      "AND P.Letters LIKE ('%' || UPPER(SUBSTR(C.Code, 1, 1)) || '%'))")
                      .arg(addMonth(db, QStringLiteral("M.MonthStart")));
    if (depth >= 2) {
        const QString nights = QStringLiteral("CAST(ROUND(%1) AS INTEGER)")
                                   .arg(db.DaysBetween(db.DateOnly(QStringLiteral("R.DateFrom")), db.DateOnly(QStringLiteral("R.DateTo"))));
        sql += QStringLiteral(
                   ", Pre2 AS (SELECT DISTINCT Pre1.CustID AS CustID, Pre1.ResID AS ResID, Pre1.ItemID AS ItemID, %1 AS Dagen, "
                   "R.DateTo AS DateTo, Pre1.ResState AS ResState, R.AnimalCount + R.ChildBed AS Personen, Pre1.Code AS Code, "
                   "Pre1.StayAim AS StayAim FROM Pre1 INNER JOIN tblRents R ON Pre1.ID = R.ID CROSS JOIN M2 "
                   "WHERE R.DateTo < M2.NextMonth AND (Pre1.ResState = 'U' OR Pre1.ResState = 'I'))")
                   .arg(nights);
    }
    if (depth >= 3) {
        sql += QStringLiteral(
            ", Pre3 AS (SELECT CAST(CU.Country AS TEXT) AS Country, CAST(CU.Code10 AS TEXT) AS Code10, Pre2.DateTo AS DateTo, "
            "COUNT(Pre2.CustID) AS [Aantal Kamers], Pre2.Dagen AS [Aantal Dagen], Pre2.Personen AS [Aantal Personen], "
            "Pre2.ResState AS ResState, Pre2.Code AS Code, Pre2.StayAim AS StayAim, Pre2.ResID AS ResID "
            "FROM Pre2 INNER JOIN tblCustomers CU ON Pre2.CustID = CU.ID "
            "GROUP BY CU.Country, CU.Code10, Pre2.DateTo, Pre2.Dagen, Pre2.Personen, Pre2.ResState, Pre2.Code, Pre2.StayAim, "
            "Pre2.ResID, Pre2.CustID)");
    }
    return sql + QLatin1Char(' ');
}

QString qryStatPre1(const Database& db) { return statChain(db, 1) + QStringLiteral("SELECT * FROM Pre1"); }
QString qryStatPre2(const Database& db) { return statChain(db, 2) + QStringLiteral("SELECT * FROM Pre2"); }
QString qryStatPre3(const Database& db) { return statChain(db, 3) + QStringLiteral("SELECT * FROM Pre3 ORDER BY DateTo, ResState"); }

// Written as a table definition and an insert: a prepared statement cannot create a table from
// a query on every engine.
QString statsColumns()
{
    return QStringLiteral("Country, Code10, DateTo, [Aantal Kamers], [Aantal Dagen], [Aantal Personen], ResState, Code, StayAim, ResID");
}

QString qryStat(const Database& db)
{
    return statChain(db, 3)
           + QStringLiteral(
                 "INSERT INTO tblStats (%1) SELECT Country, Code10, DateTo, [Aantal Kamers], [Aantal Dagen], "
                 "[Aantal Kamers] * [Aantal Personen], ResState, Code, StayAim, ResID FROM Pre3")
                 .arg(statsColumns());
}

struct QueryDef {
    const char* name;
    QString (*text)(const Database&);
};

const QueryDef kQueries[] = {
    {"qryPreLaundryReport", qryPreLaundryReport},
    {"qryLaundryReport", qryLaundryReport},
    {"qryBreakfasts", qryBreakfasts},
    {"qryBreakfastsWhenGroups", qryBreakfastsWhenGroups},
    {"qryRoomLastUse", qryRoomLastUse},
    {"qWebOutOfOrder", qWebOutOfOrder},
    {"qWebClosedDays", qWebClosedDays},
    {"qWebMaxAccomodations", qWebMaxAccomodations},
    {"qWEBRoomsSoldOnDatePre", qWEBRoomsSoldOnDatePre},
    {"qWEBRoomsSoldOnDate", qWEBRoomsSoldOnDate},
    {"qryStatPre1", qryStatPre1},
    {"qryStatPre2", qryStatPre2},
    {"qryStatPre3", qryStatPre3},
    {"qryStat", qryStat},
};
constexpr int kFirstStatQuery = 10;

// The placeholders of a text, outside string literals.
QStringList placeholders(const QString& sql)
{
    QStringList out;
    bool inString = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            inString = !inString;
            continue;
        }
        if (inString || c != QLatin1Char(':'))
            continue;
        int j = i + 1;
        while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
            ++j;
        if (j > i + 1)
            out << sql.mid(i + 1, j - i - 1);
        i = j - 1;
    }
    return out;
}

// The caller's values bound to the placeholders the text holds; today from the clock, the
// statistics pattern as its letters.
Params bindFor(const QString& sql, const Params& given)
{
    Params out;
    for (const QString& name : placeholders(sql)) {
        QVariant value;
        if (name == QLatin1String("pToday")) {
            value = Clock::Today();
        } else {
            const QString wanted = name == QLatin1String("pCodeLetters") ? QStringLiteral("pCode") : name;
            for (const auto& [key, v] : given) {
                QString k = key;
                if (k.startsWith(QLatin1Char(':')))
                    k.remove(0, 1);
                if (k.compare(wanted, Qt::CaseInsensitive) == 0)
                    value = v;
            }
            if (name == QLatin1String("pCodeLetters"))
                value = PatternLetters(value.toString());
        }
        if (!value.isValid())
            value = QVariant(QMetaType(QMetaType::QString));
        out.append({QLatin1Char(':') + name, value});
    }
    return out;
}

const QueryDef* find(const QString& name)
{
    for (const QueryDef& q : kQueries)
        if (name.compare(QLatin1String(q.name), Qt::CaseInsensitive) == 0)
            return &q;
    return nullptr;
}

// Prepares a query without running it, so a text that no longer fits the tables (a missing table
// or field) is found at start at no cost, whatever the rows it would read. Throws DbError.
void prepareOnly(Database& db, const QString& sql)
{
    QSqlQuery q(db.Handle());
    if (q.prepare(db.PrepareSql(sql)))
        return;
    const QSqlError e = q.lastError();
    const QString text = e.databaseText().trimmed();
    throw DbError(db.Dialect().MapError(e), text.isEmpty() ? e.text().trimmed() : text, sql);
}

bool wordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The text with its named placeholders numbered, each place a number of its own, as the engine's
// driver prepares it.
QString numberedPlaceholders(const QString& sql)
{
    QString out;
    out.reserve(sql.size());
    QChar quote;
    int number = 0;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
        } else if (c == QLatin1Char(':') && (i == 0 || sql[i - 1] != QLatin1Char(':')) && i + 1 < sql.size() && wordChar(sql[i + 1])) {
            int j = i + 1;
            while (j < sql.size() && wordChar(sql[j]))
                ++j;
            out += QLatin1Char('$') + QString::number(++number);
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

void prepareBlock(Database& db, const QStringList& texts);

// prepareOnly, with the failure naming the query.
void prepareNamed(Database& db, const QString& name, const QString& sql)
{
    try {
        prepareOnly(db, sql);
    } catch (DbError& e) {
        e.description = QStringLiteral("De query '%1' loopt niet op deze databank: %2").arg(name, e.description);
        throw;
    }
}

// Prepares each text (names: the query of each) without running it, as prepareOnly does; a server
// is asked for all of them in one block, one round trip instead of two a text, and only when that
// fails for each in turn. Throws DbError, naming the first query that fails.
void prepareAll(Database& db, const QStringList& names, const QStringList& texts)
{
    if (db.Dialect().HasFile()) {
        for (qsizetype i = 0; i < texts.size(); ++i)
            prepareNamed(db, names.value(i), texts[i]);
        return;
    }
    try {
        prepareBlock(db, texts);
    } catch (const DbError&) {
        for (qsizetype i = 0; i < texts.size(); ++i)
            prepareNamed(db, names.value(i), texts[i]);
        throw;
    }
}

// The server's one block of prepared and dropped statements.
void prepareBlock(Database& db, const QStringList& texts)
{
    const auto literal = [](QString s) { return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    QStringList steps;
    for (int i = 0; i < texts.size(); ++i) {
        const QString name = QStringLiteral("tavo_check_%1").arg(i);
        steps << QStringLiteral("EXECUTE %1;\nEXECUTE %2;")
                     .arg(literal(QStringLiteral("PREPARE %1 AS %2").arg(name, numberedPlaceholders(db.PrepareSql(texts[i])))),
                          literal(QStringLiteral("DEALLOCATE ") + name));
    }
    if (!steps.isEmpty())
        db.Execute(QStringLiteral("DO $tavo$ BEGIN\n%1\nEND $tavo$").arg(steps.join(QLatin1Char('\n'))));
}

// What a check of saved queries depends on: their texts on this engine, the tables as the
// program declares them, and the tables' fields and kinds as the start found them in the database
// (another program may have changed a table the declaration still names).
QString fingerprint(const Database& db, const QStringList& texts)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    const auto add = [&h](const QString& part) {
        h.addData(part.toUtf8());
        h.addData(QByteArrayView("\n", 1));
    };
    add(db.Dialect().Name());
    for (const SchemaTable& t : Schema::Tables()) {
        add(t.name);
        for (const SchemaField& f : t.fields)
            add(f.name + QLatin1Char(' ') + QString::number(int(f.type)));
    }
    add(Schema::CatalogueMark(db));
    for (const QString& text : texts)
        add(text);
    return QString::fromLatin1(h.result().toHex());
}

// Checks the texts as prepareAll does, once for each database and set of texts: the row `row`
// of dbUpdate keeps the fingerprint of the texts last found sound here, so a start with the
// same program and tables asks the engine nothing.
void checkOnce(Database& db, const char* row, const QStringList& names)
{
    QStringList texts;
    for (const QString& name : names)
        texts << QueryText(db, name);
    const QString id = QString::fromLatin1(row);
    const QString print = fingerprint(db, texts);
    if (db.Scalar(QStringLiteral("SELECT state FROM dbUpdate WHERE id = :pID"), {{QStringLiteral(":pID"), id}}).toString() == print)
        return;
    for (const QString& text : texts)
        EnsureWorkTablesOf(db, text);
    prepareAll(db, names, texts);
    try {
        TransGuard tx(db, true);
        mDbUpdate::SetUpdateState(db, id, print);
        tx.Commit();
    } catch (const DbError& e) {
        // Not noted: the next start checks them again.
        Global::LogDbError(e, QStringLiteral("modTempDB: checkOnce"));
    }
}
}  // namespace

QStringList QueryNames()
{
    QStringList names;
    for (const QueryDef& q : kQueries)
        names << QString::fromLatin1(q.name);
    return names;
}

void CheckQuery(Database& db, const QString& name)
{
    const QString sql = QueryText(db, name);
    EnsureWorkTablesOf(db, sql);
    prepareOnly(db, sql);
}

QString QueryText(const Database& db, const QString& name)
{
    const QueryDef* q = find(name);
    return q ? q->text(db) : QString();
}

Recordset OpenQuery(Database& db, const QString& name, const Params& params)
{
    const QString sql = QueryText(db, name);
    if (sql.isEmpty())
        throw DbError(DbErr::TableNotFound, QStringLiteral("De query '%1' bestaat niet.").arg(name));
    EnsureWorkTablesOf(db, sql);
    return db.Open(sql, bindFor(sql, params));
}

int ExecuteQuery(Database& db, const QString& name, const Params& params)
{
    if (name.compare(QLatin1String("qryStat"), Qt::CaseInsensitive) != 0)
        throw DbError(DbErr::Generic, QStringLiteral("De query '%1' is geen actiequery.").arg(name));
    const QString sql = QueryText(db, name);
    EnsureWorkTablesOf(db, sql);
    TransGuard trans(db);
    // Creating a table that exists fails, as the statistics windows expect.
    db.Execute(QStringLiteral(
        "CREATE TEMP TABLE tblStats (Country TEXT, Code10 TEXT, DateTo TEXT, [Aantal Kamers] INTEGER, "
        "[Aantal Dagen] INTEGER, [Aantal Personen] INTEGER, ResState TEXT, Code TEXT, StayAim INTEGER, ResID INTEGER)"));
    const int rows = db.Execute(sql, bindFor(sql, params));
    trans.Commit();
    return rows;
}

void DropStatsTable(Database& db)
{
    db.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(db.Dialect().TempTable(QStringLiteral("tblStats"))));
}

QString PatternLetters(const QString& pattern)
{
    // The old pattern language: * any text, ? one character, # one digit, [..] a class with
    // ranges and ! for "not"; letters match without regard to case.
    QString rx;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('*')) {
            rx += QStringLiteral(".*");
        } else if (c == QLatin1Char('?')) {
            rx += QLatin1Char('.');
        } else if (c == QLatin1Char('#')) {
            rx += QStringLiteral("[0-9]");
        } else if (c == QLatin1Char('[')) {
            const int end = pattern.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0) {
                rx += QRegularExpression::escape(pattern.mid(i));
                break;
            }
            QString cls = pattern.mid(i + 1, end - i - 1);
            if (cls.isEmpty()) {
                rx += QStringLiteral("(?!)");
            } else {
                const bool negate = cls.startsWith(QLatin1Char('!'));
                if (negate)
                    cls.remove(0, 1);
                QString body;
                for (const QChar k : cls)
                    body += k == QLatin1Char('-') ? QString(k) : QRegularExpression::escape(QString(k));
                rx += QLatin1Char('[') + (negate ? QStringLiteral("^") : QString()) + body + QLatin1Char(']');
            }
            i = end;
        } else {
            rx += QRegularExpression::escape(QString(c));
        }
    }
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx), QRegularExpression::CaseInsensitiveOption);
    QString letters;
    if (!re.isValid())
        return letters;
    for (const QChar c : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
        if (re.match(QString(c)).hasMatch())
            letters += c;
    return letters;
}

void TempDBCreateQueries(Database& db)
{
    QStringList names;
    for (int i = 0; i < kFirstStatQuery; ++i)
        names << QString::fromLatin1(kQueries[i].name);
    checkOnce(db, "queries", names);
}

void CheckStatQueries(Database& db)
{
    // qryStat writes; its select part is the last link of the chain checked here.
    checkOnce(db, "statqueries", {QStringLiteral("qryStatPre1"), QStringLiteral("qryStatPre2"), QStringLiteral("qryStatPre3")});
}

}  // namespace modTempDB

namespace mDbUpdate {
void AddStatQueriesToTempDB(Database& db)
{
    try {
        modTempDB::CheckStatQueries(db);
    } catch (const DbError& e) {
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("mDbUpdate: AddStatQueriesToTempDB"));
    }
}
}  // namespace mDbUpdate
