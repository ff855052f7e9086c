#include "core/db/Schema.h"

#include "core/db/ChangeLog.h"
#include "core/db/DbDamage.h"
#include "core/app/Global.h"

#include "core/db/PostgresDialect.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace {
std::vector<SchemaTable>& tables()
{
    static std::vector<SchemaTable> t;
    return t;
}
std::vector<SchemaView>& views()
{
    static std::vector<SchemaView> v;
    return v;
}

QString literal(const Database& db, const SchemaField& f, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (f.type) {
    case FieldType::AutoId:
    case FieldType::Long:
    case FieldType::Bool:
        return QString::number(v.toLongLong());
    case FieldType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    case FieldType::DateTime: {
        QString s = v.typeId() == QMetaType::QDate       ? DbDateText(v.toDate())
                    : v.typeId() == QMetaType::QDateTime ? DbDateText(v.toDateTime())
                                                         : v.toString();
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    default: {
        Q_UNUSED(db);
        QString s = v.toString();
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    }
}

// A field added to a table that has rows can only be required when it has a default.
QString columnDef(const Database& db, const SchemaField& f, bool creating)
{
    QString def = db.QuoteIdentifier(f.name) + QLatin1Char(' ') + Schema::ColumnType(db, f);
    if (f.type == FieldType::AutoId)
        return def;
    if (f.defaultValue.isValid())
        def += QStringLiteral(" DEFAULT ") + literal(db, f, f.defaultValue);
    if (f.notNull && (creating || f.defaultValue.isValid()))
        def += QStringLiteral(" NOT NULL");
    return def;
}

QString createSql(const Database& db, const SchemaTable& t, bool ifMissing = false)
{
    QStringList cols;
    for (const SchemaField& f : t.fields)
        cols << columnDef(db, f, true);
    if (!t.primaryKey.isEmpty()) {
        QStringList k;
        for (const QString& f : t.primaryKey)
            k << db.QuoteIdentifier(f);
        cols << QStringLiteral("PRIMARY KEY (%1)").arg(k.join(QStringLiteral(", ")));
    }
    return QStringLiteral("CREATE %1TABLE %2%3 (%4)")
        .arg(t.temporary ? QStringLiteral("TEMP ") : QString(), ifMissing ? QStringLiteral("IF NOT EXISTS ") : QString(), t.name,
             cols.join(QStringLiteral(", ")));
}

// What the schema check needs to know of the tables already made, read in one statement instead
// of one lookup per table, field, index and trigger. Names folded to lower case.
struct SchemaCatalogue {
    QSet<QString> relations;             // tables and views
    QHash<QString, QStringList> fields;  // table -> its fields, in their order
    QHash<QString, QStringList> kinds;   // table -> the kind of value of each of its fields (typeKind)
    QSet<QString> indexes;
    QSet<QString> triggers;  // "trigger@table"
};

// The kind of value a field holds, as a statement that reads it meets it: the engines name one
// kind in several ways (INTEGER, BIGINT; TEXT, CITEXT, VARCHAR(50)).
QString typeKind(const QString& engineType)
{
    const QString t = engineType.trimmed().toLower();
    if (t.contains(QLatin1String("int")))
        return QStringLiteral("integer");
    if (t.contains(QLatin1String("char")) || t.contains(QLatin1String("text")) || t.contains(QLatin1String("clob")))
        return QStringLiteral("text");
    if (t.contains(QLatin1String("blob")) || t.contains(QLatin1String("bytea")))
        return QStringLiteral("binary");
    if (t.contains(QLatin1String("real")) || t.contains(QLatin1String("floa")) || t.contains(QLatin1String("doub")) || t.contains(QLatin1String("numeric"))
        || t.contains(QLatin1String("decimal")))
        return QStringLiteral("number");
    return t;
}

// The same for a field as the program declares it, when it makes it.
QString typeKind(const SchemaField& f)
{
    switch (f.type) {
    case FieldType::AutoId:
    case FieldType::Long:
    case FieldType::Bool:
        return QStringLiteral("integer");
    case FieldType::Double:
        return QStringLiteral("number");
    case FieldType::Binary:
        return QStringLiteral("binary");
    case FieldType::DateTime:
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    return QStringLiteral("text");
}

// The fields and kinds of the declared tables as the last reading of each database's catalogue
// found them (with what that start made), by database.
QHash<QString, QString>& catalogueMarks()
{
    static QHash<QString, QString> marks;
    return marks;
}

QString databaseKey(const Database& db) { return db.Dialect().Name() + QLatin1Char('|') + db.Path() + QLatin1Char('|') + db.WorkSchema(); }

void noteCatalogueMark(const Database& db, const SchemaCatalogue& cat)
{
    QStringList lines;
    for (const SchemaTable& t : tables()) {
        if (t.temporary)
            continue;
        const QString key = t.name.toLower();
        const QStringList fields = cat.fields.value(key);
        const QStringList kinds = cat.kinds.value(key);
        lines << key;
        for (qsizetype i = 0; i < fields.size(); ++i)
            lines << fields[i].toLower() + QLatin1Char(' ') + kinds.value(i);
    }
    catalogueMarks().insert(databaseKey(db), lines.join(QLatin1Char('\n')));
}

SchemaCatalogue readCatalogue(Database& db)
{
    SchemaCatalogue cat;
    Recordset rs = db.Open(db.Dialect().CatalogueSql());
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString kind = rs.Text(QStringLiteral("k"));
        const QString table = rs.Text(QStringLiteral("t"));
        const QVariant field = rs.Value(QStringLiteral("f"));
        if (kind == QLatin1String("i") || kind == QLatin1String("I")) {
            cat.indexes.insert(table);
        } else if (kind == QLatin1String("g")) {
            cat.triggers.insert(field.toString() + QLatin1Char('@') + table);
        } else {
            cat.relations.insert(table);
            if (!field.isNull()) {
                cat.fields[table] << field.toString();
                cat.kinds[table] << typeKind(rs.Text(QStringLiteral("y")));
            }
        }
    }
    return cat;
}

// The server keeps the first 63 characters of a longer name: the catalogue holds such an index
// under its name cut short.
bool indexKnown(const SchemaCatalogue& cat, const QString& name)
{
    constexpr int kLongestName = 63;
    const QString key = name.toLower();
    return cat.indexes.contains(key) || (key.size() > kLongestName && cat.indexes.contains(key.left(kLongestName)));
}

// The values an index on computed values keeps, in order: one expression, or several separated by
// commas outside brackets and quotes. Each is bracketed, as an index on an expression asks.
QStringList expressionKeys(const QString& e)
{
    QStringList keys;
    int depth = 0;
    QChar quote;
    qsizetype start = 0;
    auto add = [&](qsizetype end) { keys << QLatin1Char('(') + e.mid(start, end - start).trimmed() + QLatin1Char(')'); };
    for (qsizetype i = 0; i < e.size(); ++i) {
        const QChar c = e[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            add(i);
            start = i + 1;
        }
    }
    add(e.size());
    return keys;
}

// The statements that make the table's indexes the catalogue lacks.
QStringList indexSql(const Database& db, const SchemaTable& t, const SchemaCatalogue* cat)
{
    QStringList out;
    for (const SchemaIndex& ix : t.indexes) {
        if (cat && indexKnown(*cat, ix.name))
            continue;
        QStringList k;
        for (const QString& f : ix.fields)
            k << db.QuoteIdentifier(f);
        if (ix.expression) {
            const QString e = ix.expression(db);
            if (e.isEmpty())
                continue;  // an index this engine does without
            k = expressionKeys(e);
        }
        out << QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), ix.name, t.name, k.join(QStringLiteral(", ")));
    }
    return out;
}

void createIndexes(Database& db, const SchemaTable& t, const SchemaCatalogue* cat)
{
    for (const QString& sql : indexSql(db, t, cat))
        db.Execute(sql);
}

QStringList fieldNames(const Params& row)
{
    QStringList names;
    for (const auto& [name, value] : row)
        names << name;
    return names;
}

// A new table gets its first rows in a few multi-row statements: a table of numbers would
// otherwise cost one round trip per row on every new database.
void insertFresh(Database& db, const SchemaTable& t)
{
    constexpr int kRowsPerStatement = 200;
    const std::vector<Params>& rows = t.firstRows;
    size_t i = 0;
    while (i < rows.size()) {
        const QStringList names = fieldNames(rows[i]);
        if (names.isEmpty()) {
            db.Insert(t.name, rows[i++]);
            continue;
        }
        QStringList cols;
        for (const QString& n : names)
            cols << db.QuoteIdentifier(n);
        QStringList tuples;
        Params bound;
        int mark = 0;
        while (i < rows.size() && tuples.size() < kRowsPerStatement && fieldNames(rows[i]) == names) {
            QStringList marks;
            for (const auto& [name, value] : rows[i]) {
                const QString m = QStringLiteral(":r%1").arg(mark++);
                marks << m;
                bound.append({m, value});
            }
            tuples << QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
            ++i;
        }
        db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(t.name, cols.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", "))), bound);
    }
}

// The condition that finds a row with the same values as row in the table's match fields (every
// field when none are named), with its values bound under marks that start with prefix.
QString matchCondition(Database& db, const SchemaTable& t, const Params& row, const QString& prefix, Params& bound)
{
    QStringList match = t.matchFields;
    if (match.isEmpty())
        for (const auto& [name, value] : row)
            match << name;
    QStringList where;
    int i = 0;
    for (const auto& [name, value] : row) {
        if (!match.contains(name, Qt::CaseInsensitive))
            continue;
        const QString mark = QStringLiteral(":%1m%2").arg(prefix).arg(i++);
        if (value.isNull()) {
            where << db.QuoteIdentifier(name) + QStringLiteral(" IS NULL");
        } else {
            where << db.QuoteIdentifier(name) + QStringLiteral(" = ") + mark;
            bound.append({mark, value});
        }
    }
    return QStringLiteral("SELECT 1 FROM %1%2").arg(t.name, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
}

// The first rows of an existing table that it already holds, found a batch of rows per statement:
// the tables of settings and texts would otherwise cost one round trip a row at every start.
QSet<int> rowsPresent(Database& db, const SchemaTable& t, const std::vector<int>& which)
{
    constexpr int kRowsPerStatement = 100;
    QSet<int> present;
    for (size_t start = 0; start < which.size(); start += kRowsPerStatement) {
        QStringList parts;
        Params bound;
        for (size_t j = start; j < which.size() && j < start + kRowsPerStatement; ++j) {
            const int n = which[j];
            parts << QStringLiteral("SELECT %1 AS n WHERE EXISTS (%2)")
                         .arg(n)
                         .arg(matchCondition(db, t, t.firstRows[size_t(n)], QStringLiteral("r%1").arg(n), bound));
        }
        for (Recordset rs = db.Open(parts.join(QStringLiteral(" UNION ALL ")), bound); !rs.IsEOF(); rs.MoveNext())
            present.insert(static_cast<int>(rs.Value(0).toLongLong()));
    }
    return present;
}

// A first row added to a table the desk keeps: a row the desk made in its way (the same name under
// another code) may refuse it. That row stays as the desk made it, the refusal goes to the log and
// the start goes on; a damaged file, a lost connection or another desk's lock still stop it.
void insertOrLeave(Database& db, const SchemaTable& t, const Params& row)
{
    try {
        TransGuard one(db, true);
        db.Insert(t.name, row);
        one.Commit();
    } catch (const DbError& e) {
        if (DbDamage::Is(e) || DbErr::IsLockConflict(e.number) || e.number == DbErr::ConnectionLost)
            throw;
        QStringList values;
        for (const auto& [name, value] : row)
            values << QStringLiteral("%1=%2").arg(name, value.toString());
        Global::LogDbError(DbError(e.number, QStringLiteral("%1: de rij (%2) werd niet toegevoegd en de tabel blijft zoals ze is: %3")
                                                 .arg(t.name, values.join(QStringLiteral(", ")), e.description)),
                           QStringLiteral("Schema: Ensure"));
    }
}

// beforeWrite runs before each row written to a table that had rows (a savepoint opened only
// when a row is missing).
void writeFirstRows(Database& db, const SchemaTable& t, bool fresh, const std::function<void()>& beforeWrite = {})
{
    if (fresh) {
        insertFresh(db, t);
        return;
    }
    if (t.rowsWhenMadeOnly)
        return;
    if (t.rowsIntoEmptyOnly) {
        if (!db.Open(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(t.name)).IsEOF())
            return;
        if (beforeWrite)
            beforeWrite();
        insertFresh(db, t);
        return;
    }
    // Rows matched on one whole-number field (a table of numbers has a thousand) are looked up
    // in the keys read at once, not one statement a row.
    QStringList single = t.matchFields;
    if (single.isEmpty() && !t.firstRows.empty() && t.firstRows.front().size() == 1)
        single << t.firstRows.front().front().first;
    const SchemaField* key = single.size() == 1 ? t.Field(single.front()) : nullptr;
    bool byKeys = key && (key->type == FieldType::Long || key->type == FieldType::AutoId) && t.firstRows.size() > 8;
    for (const Params& row : t.firstRows) {
        bool has = false;
        for (const auto& [name, value] : row)
            if (name.compare(key ? key->name : QString(), Qt::CaseInsensitive) == 0) {
                bool whole = false;
                value.toLongLong(&whole);
                has = whole && !value.isNull();
            }
        byKeys = byKeys && has && (!t.matchFields.isEmpty() || row.size() == 1);
    }
    if (byKeys) {
        QSet<qint64> present;
        for (Recordset rs = db.Open(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(db.QuoteIdentifier(key->name), t.name));
             !rs.IsEOF(); rs.MoveNext())
            present.insert(rs.Value(0).toLongLong());
        for (const Params& row : t.firstRows)
            for (const auto& [name, value] : row)
                if (name.compare(key->name, Qt::CaseInsensitive) == 0 && !present.contains(value.toLongLong())) {
                    if (beforeWrite)
                        beforeWrite();
                    insertOrLeave(db, t, row);
                    present.insert(value.toLongLong());
                }
        return;
    }
    // A row whose match values repeat an earlier row's is asked after on its own, once the earlier
    // one is written.
    std::vector<int> batched;
    QSet<QString> seen;
    std::vector<bool> alone(t.firstRows.size(), false);
    for (size_t n = 0; n < t.firstRows.size(); ++n) {
        Params values;
        const QString condition = matchCondition(db, t, t.firstRows[n], QString(), values);
        QString key = condition;
        for (const auto& [mark, value] : values)
            key += QLatin1Char('\x1f') + value.toString();
        if (seen.contains(key)) {
            alone[n] = true;
        } else {
            seen.insert(key);
            batched.push_back(static_cast<int>(n));
        }
    }
    const QSet<int> present = rowsPresent(db, t, batched);
    for (size_t n = 0; n < t.firstRows.size(); ++n) {
        const Params& row = t.firstRows[n];
        if (alone[n]) {
            Params bound;
            const QString exists = matchCondition(db, t, row, QString(), bound);
            if (db.Open(exists, bound).IsEOF() == false)
                continue;
        } else if (present.contains(static_cast<int>(n))) {
            continue;
        }
        if (beforeWrite)
            beforeWrite();
        insertOrLeave(db, t, row);
    }
}
}  // namespace

bool SchemaTable::HasField(const QString& field) const { return Field(field) != nullptr; }

const SchemaField* SchemaTable::Field(const QString& field) const
{
    for (const SchemaField& f : fields)
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QString SchemaTable::AutoKey() const
{
    for (const SchemaField& f : fields)
        if (f.type == FieldType::AutoId)
            return f.name;
    return {};
}

TableBuilder::TableBuilder(const QString& name, const QString& owner)
{
    m_table.name = name;
    m_table.owner = owner;
}

TableBuilder& TableBuilder::Add(const QString& name, FieldType type, QVariant def, bool ci)
{
    SchemaField f;
    f.name = name;
    f.type = type;
    f.defaultValue = def;
    f.caseInsensitive = ci;
    m_table.fields.push_back(f);
    return *this;
}

TableBuilder& TableBuilder::Id(const QString& name) { return Add(name, FieldType::AutoId, {}); }
TableBuilder& TableBuilder::Long(const QString& name, QVariant def) { return Add(name, FieldType::Long, def); }
TableBuilder& TableBuilder::Dbl(const QString& name, QVariant def) { return Add(name, FieldType::Double, def); }
TableBuilder& TableBuilder::Bool(const QString& name, QVariant def) { return Add(name, FieldType::Bool, def); }
TableBuilder& TableBuilder::Date(const QString& name, QVariant def) { return Add(name, FieldType::DateTime, def); }
TableBuilder& TableBuilder::Text(const QString& name, QVariant def) { return Add(name, FieldType::Text, def); }
TableBuilder& TableBuilder::TextCi(const QString& name, QVariant def) { return Add(name, FieldType::Text, def, true); }
TableBuilder& TableBuilder::Memo(const QString& name, QVariant def) { return Add(name, FieldType::Memo, def); }
TableBuilder& TableBuilder::Binary(const QString& name) { return Add(name, FieldType::Binary, {}); }

TableBuilder& TableBuilder::NotNull()
{
    if (!m_table.fields.empty())
        m_table.fields.back().notNull = true;
    return *this;
}

TableBuilder& TableBuilder::Key(const QStringList& fields)
{
    m_table.primaryKey = fields;
    return *this;
}

TableBuilder& TableBuilder::Index(const QStringList& fields, bool unique)
{
    SchemaIndex ix;
    ix.fields = fields;
    ix.unique = unique;
    ix.name = QStringLiteral("ix_%1_%2").arg(m_table.name, fields.join(QLatin1Char('_'))).toLower();
    m_table.indexes.push_back(ix);
    return *this;
}

TableBuilder& TableBuilder::IndexOn(const QString& name, std::function<QString(const Database&)> expression)
{
    SchemaIndex ix;
    ix.name = name.toLower();
    ix.expression = std::move(expression);
    m_table.indexes.push_back(ix);
    return *this;
}

TableBuilder& TableBuilder::Row(const Params& values)
{
    m_table.firstRows.push_back(values);
    return *this;
}

TableBuilder& TableBuilder::MatchOn(const QStringList& fields)
{
    m_table.matchFields = fields;
    return *this;
}

TableBuilder& TableBuilder::RowsWhenMadeOnly()
{
    m_table.rowsWhenMadeOnly = true;
    return *this;
}

TableBuilder& TableBuilder::RowsIntoEmptyTable()
{
    m_table.rowsIntoEmptyOnly = true;
    return *this;
}

TableBuilder& TableBuilder::Temporary()
{
    m_table.temporary = true;
    return *this;
}

TableBuilder& TableBuilder::OwnRows()
{
    m_table.ownRows = true;
    return *this;
}

TableBuilder& TableBuilder::GoesWith(const QString& field, const QString& parentTable, const QString& parentKey)
{
    m_table.relations.push_back({field, parentTable, parentKey});
    return *this;
}

namespace Schema {

void Declare(const SchemaTable& table)
{
    for (SchemaTable& t : tables()) {
        if (t.name.compare(table.name, Qt::CaseInsensitive) == 0) {
            t = table;
            return;
        }
    }
    tables().push_back(table);
}

void DeclareView(const SchemaView& view)
{
    for (SchemaView& v : views()) {
        if (v.name.compare(view.name, Qt::CaseInsensitive) == 0) {
            v = view;
            return;
        }
    }
    views().push_back(view);
}

void Reset()
{
    tables().clear();
    views().clear();
}

const SchemaTable* Find(const QString& table)
{
    QString name = table.trimmed();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    for (const SchemaTable& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

bool IsDeclared(const QString& table)
{
    if (Find(table))
        return true;
    for (const SchemaView& v : views())
        if (v.name.compare(table.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const std::vector<SchemaTable>& Tables() { return tables(); }
const std::vector<SchemaView>& Views() { return views(); }

QString ColumnType(const Database& db, const SchemaField& f) { return db.Dialect().ColumnType(f); }

namespace {
// How the catalogue names the trigger that removes the table's rows with their parent's row.
QString triggerKey(const SchemaTable& t, const SchemaRelation& r, const SchemaTable& parent)
{
    return QStringLiteral("trg_%1_%2@%3").arg(t.name, r.field, parent.name).toLower();
}

void ensureRelations(Database& db, const SchemaTable& t, SchemaCatalogue* cat)
{
    if (t.temporary)
        return;
    const auto exists = [&](const QString& name) { return cat ? cat->relations.contains(name.toLower()) : db.TableExists(name); };
    for (const SchemaRelation& r : t.relations) {
        const SchemaTable* parent = Find(r.parent);
        if (!parent || !exists(parent->name) || !exists(t.name))
            continue;
        const QString name = QStringLiteral("trg_%1_%2").arg(t.name, r.field).toLower();
        const QString key = triggerKey(t, r, *parent);
        if (cat && cat->triggers.contains(key))
            continue;
        const QString remove = QStringLiteral("DELETE FROM %1 WHERE %2 = OLD.%3;")
                                   .arg(t.name, db.QuoteIdentifier(r.field), db.QuoteIdentifier(r.parentKey));
        db.Dialect().EnsureDeleteTrigger(db, name, parent->name, remove);
        if (cat)
            cat->triggers.insert(key);
    }
}

// With a catalogue read beforehand, nothing is asked of the engine per table: only what is
// missing is made, and the catalogue learns what was made.
// The catalogue learns of a table just made, with its fields.
void noteMade(SchemaCatalogue& cat, const SchemaTable& t)
{
    const QString key = t.name.toLower();
    cat.relations.insert(key);
    QStringList names;
    QStringList kinds;
    for (const SchemaField& f : t.fields) {
        names << f.name;
        kinds << typeKind(f);
    }
    cat.fields.insert(key, names);
    cat.kinds.insert(key, kinds);
}

// The catalogue shows the table with every field, index and trigger it should have.
bool whole(const Database& db, const SchemaTable& t, const SchemaCatalogue& cat)
{
    const QString key = t.name.toLower();
    if (!cat.relations.contains(key))
        return false;
    QSet<QString> have;
    for (const QString& f : cat.fields.value(key))
        have.insert(f.toLower());
    for (const SchemaField& f : t.fields)
        if (!have.contains(f.name.toLower()))
            return false;
    for (const SchemaRelation& r : t.relations) {
        const SchemaTable* parent = Find(r.parent);
        if (!parent || !cat.triggers.contains(triggerKey(t, r, *parent)))
            return false;
    }
    return indexSql(db, t, &cat).isEmpty();
}

// made: the table was just made, with its indexes, by makeMissingTables.
void ensureTable(Database& db, const SchemaTable& t, SchemaCatalogue* cat, bool made = false)
{
    if (t.temporary)
        return;
    // A table just made with its indexes is whole unless it has first rows or goes with another.
    if (made && t.firstRows.empty() && t.relations.empty())
        return;
    if (cat && !made && whole(db, t, *cat)) {
        // Nothing is asked of the engine for a whole table but its first rows, and a savepoint is
        // opened only when one of them is missing.
        std::optional<TransGuard> tx;
        writeFirstRows(db, t, false, [&] {
            if (!tx)
                tx.emplace(db, true);
        });
        if (tx)
            tx->Commit();
        return;
    }
    TransGuard tx(db, true);
    const QString key = t.name.toLower();
    const bool fresh = made || (cat ? !cat->relations.contains(key) : !db.TableExists(t.name));
    if (fresh && !made) {
        db.Execute(createSql(db, t));
        if (cat)
            noteMade(*cat, t);
    } else if (!fresh) {
        QSet<QString> have;
        for (const QString& f : cat ? cat->fields.value(key) : db.FieldNames(t.name))
            have.insert(f.toLower());
        for (const SchemaField& f : t.fields) {
            if (have.contains(f.name.toLower()))
                continue;
            SchemaField add = f;
            if (add.type == FieldType::AutoId)
                add.type = FieldType::Long;  // an engine cannot add a key to rows that exist
            db.Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.name, columnDef(db, add, false)));
            if (cat) {
                cat->fields[key] << f.name;
                cat->kinds[key] << typeKind(f);
            }
        }
    }
    createIndexes(db, t, cat);
    if (cat)
        for (const SchemaIndex& ix : t.indexes)
            cat->indexes.insert(ix.name.toLower());
    writeFirstRows(db, t, fresh);
    ensureRelations(db, t, cat);
    tx.Commit();
}

// Statements run on a server in one round trip. One block, not a list of statements: the engine's
// driver answers a list with its first statement's result, so a later statement's error would
// pass unseen.
void runBlock(Database& db, const QStringList& statements)
{
    db.Execute(QStringLiteral("DO $tavo$ BEGIN\n%1;\nEND $tavo$").arg(statements.join(QStringLiteral(";\n"))));
}

// A new database on a server: every missing table and its indexes are made in one statement
// list, one round trip instead of two per table and index. Answers the tables made.
QSet<QString> makeMissingTables(Database& db, SchemaCatalogue& cat)
{
    QStringList script;
    QSet<QString> made;
    for (const SchemaTable& t : tables()) {
        const QString key = t.name.toLower();
        if (t.temporary || cat.relations.contains(key) || made.contains(key))
            continue;
        script << createSql(db, t) << indexSql(db, t, &cat);
        made.insert(key);
    }
    if (script.isEmpty())
        return made;
    TransGuard tx(db, true);
    runBlock(db, script);
    tx.Commit();
    for (const SchemaTable& t : tables()) {
        const QString key = t.name.toLower();
        if (!made.contains(key) || cat.relations.contains(key))
            continue;
        noteMade(cat, t);
        for (const SchemaIndex& ix : t.indexes)
            cat.indexes.insert(ix.name.toLower());
    }
    return made;
}
}  // namespace

void EnsureTable(Database& db, const SchemaTable& t) { ensureTable(db, t, nullptr); }

void EnsureRelations(Database& db, const SchemaTable& t) { ensureRelations(db, t, nullptr); }

void Ensure(Database& db)
{
    // The catalogue is read once, instead of a lookup per table, field, index and trigger.
    SchemaCatalogue catalogue = readCatalogue(db);
    SchemaCatalogue* c = &catalogue;
    // A server makes the missing tables in one round trip.
    const QSet<QString> made = dynamic_cast<const PostgresDialect*>(&db.Dialect()) ? makeMissingTables(db, *c) : QSet<QString>();
    for (const SchemaTable& t : tables())
        ensureTable(db, t, c, made.contains(t.name.toLower()));
    // A child may be declared before its parent: its triggers wait until both exist.
    for (const SchemaTable& t : tables())
        ensureRelations(db, t, c);
    for (const SchemaView& v : views()) {
        if (c ? c->relations.contains(v.name.toLower()) : db.TableExists(v.name))
            continue;
        db.Execute(QStringLiteral("CREATE VIEW %1 AS %2").arg(v.name, db.Dialect().ViewSql(v)));
        if (c)
            c->relations.insert(v.name.toLower());
    }
    ChangeLog::EnsureTriggers(db, c ? &c->relations : nullptr, c ? &c->triggers : nullptr);
    noteCatalogueMark(db, catalogue);
}

QString CatalogueMark(const Database& db) { return catalogueMarks().value(databaseKey(db)); }

void EnsureTemporary(Database& db)
{
    // A server drops and makes them all in one block, one round trip instead of two or more per
    // table; an error in any of them stops the block with the engine's own words.
    if (dynamic_cast<const PostgresDialect*>(&db.Dialect())) {
        QStringList script;
        for (const SchemaTable& t : tables())
            if (t.temporary)
                script << QStringLiteral("DROP TABLE IF EXISTS %1").arg(db.Dialect().TempTable(t.name)) << createSql(db, t) << indexSql(db, t, nullptr);
        if (!script.isEmpty())
            runBlock(db, script);
        for (const SchemaTable& t : tables())
            if (t.temporary)
                writeFirstRows(db, t, true);
        return;
    }
    for (const SchemaTable& t : tables()) {
        if (!t.temporary)
            continue;
        db.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(db.Dialect().TempTable(t.name)));
        db.Execute(createSql(db, t));
        createIndexes(db, t, nullptr);
        writeFirstRows(db, t, true);
    }
}

void EnsureTemporaryTable(Database& db, const QString& name)
{
    const SchemaTable* t = Find(name);
    if (!t || !t->temporary)
        throw DbError(DbErr::NotDeclared, QStringLiteral("De tabel '%1' is niet gekend.").arg(name));
    // Work tables have no first rows: made here or there already, the table stands as used.
    const QStringList script = QStringList{createSql(db, *t, true)} + indexSql(db, *t, nullptr);
    if (script.size() > 1 && dynamic_cast<const PostgresDialect*>(&db.Dialect())) {
        runBlock(db, script);
        return;
    }
    for (const QString& sql : script)
        db.Execute(sql);
}

}  // namespace Schema
