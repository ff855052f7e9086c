#include "core/db/SqliteDialect.h"

#include "core/db/Database.h"
#include "core/db/TextCheck.h"
#include "core/db/Schema.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVarLengthArray>
#include <sqlite3.h>

namespace {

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
}  // namespace

QString SqliteDialect::Name() const { return QStringLiteral("SQLite"); }
QString SqliteDialect::DriverName() const { return QStringLiteral("QSQLITE"); }

QString SqliteDialect::ConnectOptions() const { return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Database::kLockWaitMs); }

namespace {
// The engine's own lower() knows only the letters of ASCII; this one knows every letter, so a
// search without regard to case finds "Ümit" for "ümit" as it does on PostgreSQL.
void unicodeLower(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    // Most names are plain ASCII: lowered byte by byte, the same bytes the Unicode rule gives,
    // without turning every row of a search into three strings.
    QVarLengthArray<char, 256> ascii(bytes);
    int i = 0;
    for (; i < bytes; ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80)
            break;
        ascii[i] = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
    }
    if (i == bytes) {
        sqlite3_result_text(ctx, ascii.constData(), bytes, SQLITE_TRANSIENT);
        return;
    }
    const QByteArray lower = QString::fromUtf8(text, bytes).toLower().toUtf8();
    sqlite3_result_text(ctx, lower.constData(), int(lower.size()), SQLITE_TRANSIENT);
}

// The start of a LIKE pattern (escape '\') up to its first wildcard, escapes undone, in lower
// case: the text every value the pattern finds begins with, once both are lowered.
void likeStart(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QString pattern = QString::fromUtf8(text, sqlite3_value_bytes(argv[0])).toLower();
    QString start;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('%') || c == QLatin1Char('_'))
            break;
        if (c == QLatin1Char('\\') && i + 1 < pattern.size())
            ++i;
        start += pattern[i];
    }
    const QByteArray utf8 = start.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void registerFunctions(const QSqlDatabase& handle)
{
    const QVariant v = handle.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return;
    sqlite3* db = *static_cast<sqlite3* const*>(v.constData());
    if (!db)
        return;
    // The filter indexes keep the lowered text under a name of the program's own, tavo_lower: a
    // tool without it (the engine's shell) then refuses to write customers instead of filing their
    // names under the engine's ASCII-only lower(), where the search would no longer find them. Both
    // are marked harmless so that the schema may use them whatever the engine's trust in schemas.
    int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
#ifdef SQLITE_INNOCUOUS
    flags |= SQLITE_INNOCUOUS;
#endif
    sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, &unicodeLower, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tavo_lower", 1, flags, nullptr, &unicodeLower, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tavo_like_start", 1, flags, nullptr, &likeStart, nullptr, nullptr, nullptr);
}
}  // namespace

void SqliteDialect::StartSession(Database& db) const
{
    registerFunctions(db.Handle());
    QSqlQuery q(db.Handle());
    if (db.Path() != QLatin1String(":memory:") && !db.ReadOnly())
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    q.exec(QStringLiteral("PRAGMA case_sensitive_like=OFF"));
    // Years of stays outgrow the engine's default page cache of 2 MB: the board's month would be
    // read back from the file page by page at every refresh. A larger cache and a memory map of
    // the file keep what was read at hand.
    q.exec(QStringLiteral("PRAGMA cache_size=-65536"));
    q.exec(QStringLiteral("PRAGMA mmap_size=268435456"));
}

int SqliteDialect::MapError(const QSqlError& e) const
{
    const QString native = e.nativeErrorCode();
    const QString text = e.databaseText();
    if (native == QLatin1String("5") || native == QLatin1String("6") || text.contains(QLatin1String("database is locked")))
        return DbErr::RecordLocked;
    if (text.contains(QLatin1String("UNIQUE constraint failed")) || text.contains(QLatin1String("PRIMARY KEY must be unique")))
        return DbErr::DuplicateKey;
    if (text.contains(QLatin1String("no such table")))
        return DbErr::TableNotFound;
    if (text.contains(QLatin1String("no such column")) || text.contains(QLatin1String("has no column")))
        return DbErr::FieldNotFound;
    if (native == QLatin1String("14") || text.contains(QLatin1String("unable to open")))
        return DbErr::CannotOpen;
    if (native == QLatin1String("13") || text.contains(QLatin1String("database or disk is full")))
        return DbErr::DiskFull;
    return DbErr::Generic;
}

QString SqliteDialect::ColumnType(const SchemaField& f) const
{
    switch (f.type) {
    case FieldType::AutoId:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Long:
    case FieldType::Bool:
        return QStringLiteral("INTEGER");
    case FieldType::Double:
        return QStringLiteral("REAL");
    case FieldType::DateTime:
        return QStringLiteral("TEXT");
    case FieldType::Text:
    case FieldType::Memo:
        return f.caseInsensitive ? QStringLiteral("TEXT COLLATE NOCASE") : QStringLiteral("TEXT");
    case FieldType::Binary:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

qint64 SqliteDialect::InsertRow(Database& db, const QString& insertSql, const Params& bound, const SchemaTable& t, bool) const
{
    db.Execute(insertSql, bound);
    return t.AutoKey().isEmpty() ? 0 : db.LastInsertId();
}

QString SqliteDialect::LastInsertIdSql() const { return QStringLiteral("SELECT last_insert_rowid()"); }

QString SqliteDialect::BeginSql(bool write) const { return write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"); }

void SqliteDialect::HoldWriteLock(Database& db, const QString&) const
{
    // BEGIN IMMEDIATE already holds the one write lock of the file; inside a read transaction the
    // database refuses it once something was read there.
    db.HoldWriteLock();
}

QString SqliteDialect::TempTable(const QString& table) const { return QStringLiteral("temp.") + table; }
// The engine empties a table in one step on a delete of all its rows.
QString SqliteDialect::EmptyWorkTableSql(const QString& table) const { return QStringLiteral("DELETE FROM ") + table; }

QString SqliteDialect::AddDays(const QString& e, const QString& days) const
{
    return QStringLiteral("DATETIME(%1, (%2) || ' days')").arg(e, QStringLiteral("CAST(%1 AS TEXT)").arg(days));
}

QString SqliteDialect::AddMonths(const QString& e, int months) const
{
    return QStringLiteral("DATETIME(%1, '%2%3 months')").arg(e, months < 0 ? QString() : QStringLiteral("+")).arg(months);
}

QString SqliteDialect::DaysBetween(const QString& from, const QString& to) const
{
    return QStringLiteral("(JULIANDAY(%2) - JULIANDAY(%1))").arg(from, to);
}

QString SqliteDialect::DayNumber(const QString& e) const { return QStringLiteral("CAST(JULIANDAY(SUBSTR(%1, 1, 10)) AS INTEGER)").arg(e); }

QString SqliteDialect::WeekdayOf(const QString& e) const { return QStringLiteral("(CAST(STRFTIME('%w', %1) AS INTEGER) + 1)").arg(e); }

QString SqliteDialect::CiLike(const QString& expr, const QString& param) const
{
    return QStringLiteral("LOWER(%1) LIKE LOWER(%2) ESCAPE '\\'").arg(expr, param);
}

// The rows whose lowered text begins with the pattern's literal start lie together in the index
// on CiPrefixKey, up to that start followed by the highest character; LIKE then keeps the exact
// answer. The bounds depend on the bound pattern alone, so they are worked out once a statement.
QString SqliteDialect::CiPrefixLike(const QString& expr, const QString& param) const
{
    return QStringLiteral("(tavo_lower(%1) >= tavo_like_start(%2) AND tavo_lower(%1) < tavo_like_start(%2) || char(1114111) AND %3)")
        .arg(expr, param, CiLike(expr, param));
}

// The text itself follows its lowered form: the rows a search finds are checked, sorted by name
// and counted from the index alone, without reading each row of the table.
QString SqliteDialect::CiPrefixKey(const QString& expr) const { return QStringLiteral("tavo_lower(%1), %1").arg(expr); }

QString SqliteDialect::CiSortKey(const QString& expr) const { return expr + QStringLiteral(" COLLATE NOCASE"); }
QString SqliteDialect::CiText(const QString& expr) const { return QStringLiteral("(%1) COLLATE NOCASE").arg(expr); }
// The engine's NOCASE and lower() fold only ASCII letters; the program's own lower does them all.
QString SqliteDialect::CiKey(const QString& expr) const { return QStringLiteral("tavo_lower(%1)").arg(expr); }

bool SqliteDialect::TableExists(Database& db, const QString& name) const
{
    return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table','view') AND LOWER(name) = LOWER(:n)"),
                     {{QStringLiteral(":n"), name}})
               .toInt()
           > 0;
}

QStringList SqliteDialect::FieldNames(Database& db, const QString& table) const
{
    QStringList out;
    // PRAGMA takes no bound values; the name is checked against the catalogue first.
    if (!TableExists(db, table))
        return out;
    QString safe = table;
    safe.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    Recordset rs = db.Open(QStringLiteral("PRAGMA table_info(\"%1\")").arg(safe));
    for (; !rs.IsEOF(); rs.MoveNext())
        out << rs.Text(QStringLiteral("name"));
    return out;
}

bool SqliteDialect::IndexExists(Database& db, const QString& table, const QString& indexName) const
{
    return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND LOWER(tbl_name) = LOWER(:pTable) "
                                    "AND LOWER(name) = LOWER(:pName)"),
                     {{QStringLiteral(":pTable"), table}, {QStringLiteral(":pName"), indexName}})
               .toInt()
           > 0;
}

QString SqliteDialect::CatalogueSql() const
{
    // Tables with their fields in their order and declared types, views, indexes and triggers (the
    // engine's own objects left out), in the kinds and columns the server's catalogue answers with.
    // Only the tables are asked for their fields.
    return QStringLiteral(
        "SELECT 'r' AS k, LOWER(m.name) AS t, f.name AS f, m.rowid AS r, f.cid AS o, f.type AS y FROM sqlite_master m JOIN pragma_table_info(m.name) f "
        "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite|_%' ESCAPE '|' "
        "UNION ALL SELECT CASE m.type WHEN 'view' THEN 'v' WHEN 'index' THEN 'i' ELSE 'g' END, "
        "LOWER(CASE WHEN m.type = 'trigger' THEN m.tbl_name ELSE m.name END), CASE WHEN m.type = 'trigger' THEN LOWER(m.name) END, m.rowid, 0, NULL "
        "FROM sqlite_master m WHERE m.type IN ('view', 'index', 'trigger') AND m.name NOT LIKE 'sqlite|_%' ESCAPE '|' "
        "ORDER BY 4, 5");
}

void SqliteDialect::EnsureDeleteTrigger(Database& db, const QString& name, const QString& parent, const QString& deleteSql) const
{
    db.Execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN %3 END").arg(name, parent, deleteSql));
}

void SqliteDialect::EnsureChangeTriggers(Database& db, const QString& name, const QString& family, const QString& table,
                                         const QStringList& fields, const QString& keyField) const
{
    const QStringList own = {name + QStringLiteral("_i"), name + QStringLiteral("_u"), name + QStringLiteral("_d")};
    QSet<QString> present;
    for (Recordset rs = db.Open(QStringLiteral("SELECT LOWER(name) FROM sqlite_master WHERE type = 'trigger' AND LOWER(tbl_name) = LOWER(:pTable)"),
                                {{QStringLiteral(":pTable"), table}});
         !rs.IsEOF(); rs.MoveNext())
        present.insert(rs.Value(0).toString());
    if (present.contains(QSet<QString>(own.cbegin(), own.cend())))
        return;
    QStringList superseded;
    for (const QString& t : present)
        if (t.startsWith(family) && !own.contains(t))
            superseded << t;
    // The time as the program writes date-times; strftime's own % signs keep it out of arg().
    const QString key = db.QuoteIdentifier(keyField);
    const auto note = [&](const char* row) {
        return QStringLiteral("INSERT INTO tblChangeLog (TableName, RowID, Moment) SELECT '") + table + QStringLiteral("', ") +
               QLatin1String(row) + QLatin1Char('.') + key + QStringLiteral(", strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
    };
    QStringList quoted, changed;
    for (const QString& f : fields) {
        quoted << db.QuoteIdentifier(f);
        // Byte for byte: a name whose case alone changed is a change too.
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1 COLLATE BINARY").arg(quoted.last());
    }
    TransGuard trans(db, true);
    for (const QString& t : superseded)
        db.Execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(t));
    db.Execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 FOR EACH ROW BEGIN ").arg(own[0], table) + note("NEW") + QStringLiteral("; END"));
    // An update that leaves the watched fields as they were (a row held as shown) notes nothing.
    db.Execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 BEGIN ")
                   .arg(own[1], quoted.join(QStringLiteral(", ")), table, changed.join(QStringLiteral(" OR "))) +
               note("NEW") + QStringLiteral("; ") + note("OLD") + QStringLiteral(" WHERE OLD.") + key + QStringLiteral(" IS NOT NEW.") + key +
               QStringLiteral("; END"));
    db.Execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN ").arg(own[2], table) + note("OLD") + QStringLiteral("; END"));
    trans.Commit();
}

QString SqliteDialect::ChangeOrderField() const { return QStringLiteral("ID"); }

qint64 SqliteDialect::ChangeMark(Database& db) const
{
    // One writer at a time: notes are numbered in the order they are committed, and the numbers
    // are never given again (AUTOINCREMENT), also after the oldest notes were taken away.
    return db.Scalar(QStringLiteral("SELECT COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'tblChangeLog'), 0) + 1")).toLongLong();
}

void SqliteDialect::SetFieldDefault(Database& db, const QString& table, const QString& field, const QString& lit) const
{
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

QString SqliteDialect::ViewSql(const SchemaView& view) const { return view.sqlite; }

QString SqliteDialect::FileProblem(const QString& path) const
{
    QFile f(path);
    if (!f.exists())
        return {};
    if (f.size() == 0)
        return QStringLiteral("het bestand is leeg (0 bytes)");
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("het bestand kan niet gelezen worden (%1)").arg(f.errorString());
    if (f.read(16) != QByteArray("SQLite format 3\0", 16))
        return QStringLiteral("het bestand is geen databank of het begin ervan is beschadigd");
    return {};
}

QString SqliteDialect::QuickCheck(Database& db) const
{
    QStringList problems;
    try {
        Recordset rs = db.Open(QStringLiteral("PRAGMA quick_check"));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QString line = rs.Value(0).toString();
            if (line != QLatin1String("ok"))
                problems << line;
        }
    } catch (const DbError& e) {
        // Pages so damaged that the check itself stops: that is its answer.
        problems << e.description;
    }
    return problems.mid(0, 5).join(QStringLiteral("; "));
}

void SqliteDialect::LockSchema(Database&, bool, int) const
{
    // The tables are made inside a write transaction, which already holds the file's one lock.
}

const SqlDialect& SqlDialect::Sqlite()
{
    static const SqliteDialect d;
    return d;
}
