/*
 * Keeps a register's rows as keys read lazily in chunks and values read lazily in pages. The base
 * condition, the filter and the sort only set state. Refresh turns that state into the key SQL
 * (keySql) and its parameters, counts the rows and reads the first chunk. Key then reads further
 * chunks on demand; RowOf, Keys and Remove read every key through loadAll. Value reads a page of
 * values by key. m_keys holds 0 for rows not read yet, alongside the chunk flags and m_rowOf.
 * Refresh must run before any read, because the key SQL is built there.
 */
#include "core/db/KeyedList.h"

#include "core/app/Global.h"

#include <algorithm>

using namespace Qt::StringLiterals;

KeyedList::KeyedList(Database& db, QString from, QString keyExpr, QList<Column> columns)
    : m_db(db), m_from(std::move(from)), m_keyExpr(std::move(keyExpr)), m_columns(std::move(columns))
{
}

int KeyedList::ColumnIndex(const QString& field) const
{
    // A linear search that ignores case; the first match wins.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void KeyedList::SetBaseCondition(const QString& sql, const Params& params)
{
    m_baseSql = sql;
    m_baseParams = params;
}

bool KeyedList::SetFilter(const QList<Term>& terms)
{
    QStringList conditions;
    Params params;
    for (const Term& t : terms) {
        const QString text = t.text.trimmed();
        // A term with no expressions to search also sets no condition.
        if (text.isEmpty() || text == u"*"_s || t.exprs.isEmpty())
            continue;
        // The name is numbered by the parameters so far, so each term gets its own: :pZoek0, then
        // :pZoek1.
        const QString name = u":pZoek%1"_s.arg(params.size());
        // The appended % makes every term match from the start of its expression.
        const QString pattern = LikePattern(text) + u'%';
        params.append({name, pattern});
        // A search from the start of the text may go through an index; one that starts with a
        // wildcard reads every row either way.
        const bool fromStart = !pattern.startsWith(u'%') && !pattern.startsWith(u'_');
        QStringList any;
        for (const QString& e : t.exprs)
            any << (fromStart ? m_db.CiPrefixLike(e, name) : m_db.CiLike(e, name));
        // Within a term the expressions are OR-ed; the terms are AND-ed below.
        conditions << u"("_s + any.join(u" OR "_s) + u')';
    }
    m_filterSql = conditions.join(u" AND "_s);
    m_filterParams = params;
    return HasFilter();
}

void KeyedList::ClearFilter()
{
    m_filterSql.clear();
    m_filterParams.clear();
}

void KeyedList::SortBy(int column)
{
    // A column outside the list leaves the sort as it was.
    if (column < 0 || column >= m_columns.size())
        return;
    if (column != m_sortColumn)
        SetSort(column, false);
    else
        SetSort(column, !m_sortDesc);
}

void KeyedList::SetSort(int column, bool descending)
{
    m_sortColumn = column;
    m_sortDesc = descending;
}

void KeyedList::ClearSort()
{
    m_sortColumn = -1;
    m_sortDesc = false;
}

QString KeyedList::keySql(Params& params) const
{
    QStringList where;
    if (!m_baseSql.isEmpty()) {
        where << u"("_s + m_baseSql + u')';
        params += m_baseParams;
    }
    if (!m_filterSql.isEmpty()) {
        where << m_filterSql;
        params += m_filterParams;
    }
    QString sql = u" FROM "_s + m_from;
    if (!where.isEmpty())
        sql += u" WHERE "_s + where.join(u" AND "_s);
    // The key breaks ties, so equal names keep one order on both engines and at every read.
    sql += u" ORDER BY "_s;
    if (m_sortColumn >= 0) {
        const Column& c = m_columns[m_sortColumn];
        // An explicit sortExpr wins. Otherwise text columns order through the case-insensitive key
        // and numbers order on their raw value.
        const QString key = !c.sortExpr.isEmpty() ? c.sortExpr : c.text ? m_db.CiSortKey(expr(c)) : expr(c);
        sql += key + (m_sortDesc ? u" DESC, "_s : u", "_s);
    }
    // The result starts at " FROM": each caller puts its own SELECT list in front. Parameters come
    // base first, then filter.
    return sql + m_keyExpr;
}

void KeyedList::Refresh()
{
    m_keyParams.clear();
    m_keySql = keySql(m_keyParams);
    m_rowOf.clear();
    m_values.clear();
    if (!HasFilter()) {
        // The whole list is counted on its own: counted beside its keys, every row would be sorted
        // before the first chunk is cut; apart, the first chunk reads only as far as it reaches.
        const QString counted = m_keySql.left(m_keySql.lastIndexOf(u" ORDER BY "_s));
        m_count = m_db.Scalar(u"SELECT COUNT(*)"_s + counted, m_keyParams).toInt();
        m_keys.assign(static_cast<size_t>(m_count), 0);
        // The chunk count rounds up: 1025 rows with chunks of 512 make 3 chunks.
        m_chunks.assign(static_cast<size_t>((m_count + kKeyChunk - 1) / kKeyChunk), false);
        m_complete = m_count <= kKeyChunk;
        if (m_count > 0)
            loadChunk(0);
        return;
    }
    // A filter's rows are read whole either way: the count comes with the first chunk, in one read.
    Params params = m_keyParams;
    params.append({u":pLimit"_s, kKeyChunk});
    // COUNT(*) OVER () is computed before LIMIT, so every returned row carries the full count.
    Recordset rs = m_db.Open(u"SELECT "_s + m_keyExpr + u", COUNT(*) OVER () AS KeyedListCount"_s + m_keySql + u" LIMIT :pLimit"_s, params);
    m_count = rs.IsEOF() ? 0 : static_cast<int>(rs.Long(u"KeyedListCount"_s));
    m_keys.assign(static_cast<size_t>(m_count), 0);
    m_chunks.assign(static_cast<size_t>((m_count + kKeyChunk - 1) / kKeyChunk), false);
    int row = 0;
    // The row bound keeps rows that appeared after the count from writing past m_keys.
    for (rs.MoveFirst(); !rs.IsEOF() && row < m_count; rs.MoveNext(), ++row) {
        const qint64 key = rs.Value(0).toLongLong();
        m_keys[static_cast<size_t>(row)] = key;
        m_rowOf.insert(key, row);
    }
    // Zero rows leave no chunks to mark.
    if (!m_chunks.empty())
        m_chunks[0] = true;
    m_complete = m_count <= kKeyChunk;
}

void KeyedList::loadChunk(int chunk) const
{
    Params params = m_keyParams;
    params.append({u":pLimit"_s, kKeyChunk});
    // Chunk 2 starts at offset 1024.
    params.append({u":pOffset"_s, chunk * kKeyChunk});
    Recordset rs = m_db.Open(u"SELECT "_s + m_keyExpr + m_keySql + u" LIMIT :pLimit OFFSET :pOffset"_s, params);
    int row = chunk * kKeyChunk;
    for (rs.MoveFirst(); !rs.IsEOF() && row < m_count; rs.MoveNext(), ++row) {
        const qint64 key = rs.Value(0).toLongLong();
        m_keys[static_cast<size_t>(row)] = key;
        m_rowOf.insert(key, row);
    }
    m_chunks[static_cast<size_t>(chunk)] = true;
}

void KeyedList::loadAll() const
{
    if (m_complete)
        return;
    Recordset rs = m_db.Open(u"SELECT "_s + m_keyExpr + m_keySql, m_keyParams);
    // Rows added or removed meanwhile at another workstation change the count with this read.
    m_keys.clear();
    m_rowOf.clear();
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const qint64 key = rs.Value(0).toLongLong();
        m_rowOf.insert(key, static_cast<int>(m_keys.size()));
        m_keys.push_back(key);
    }
    m_count = static_cast<int>(m_keys.size());
    // After a full read every chunk counts as read, and the count follows the keys actually found.
    m_chunks.assign(static_cast<size_t>((m_count + kKeyChunk - 1) / kKeyChunk), true);
    m_complete = true;
}

qint64 KeyedList::Key(int row) const
{
    if (row < 0 || row >= Count())
        return 0;
    // Row 700 lies in chunk 1.
    const int chunk = row / kKeyChunk;
    if (!m_chunks[static_cast<size_t>(chunk)]) {
        try {
            loadChunk(chunk);
        } catch (const DbError& e) {
            // The rows of a chunk that cannot be read stay empty; the next refresh reads them again.
            Global::LogDbError(e, u"KeyedList: Key"_s);
        }
    }
    return m_keys[static_cast<size_t>(row)];
}

int KeyedList::RowOf(qint64 key) const
{
    // 0 marks an unread key in m_keys, so it is never a listed key.
    if (key == 0)
        return -1;
    const int row = m_rowOf.value(key, -1);
    // Once every key is read, a miss is final and nothing more is read.
    if (row >= 0 || m_complete)
        return row;
    try {
        loadAll();
    } catch (const DbError& e) {
        Global::LogDbError(e, u"KeyedList: RowOf"_s);
    }
    // After a failed read this answers from the keys read so far.
    return m_rowOf.value(key, -1);
}

const std::vector<qint64>& KeyedList::Keys() const
{
    loadAll();
    return m_keys;
}

QVariant KeyedList::Value(int row, int column)
{
    if (row < 0 || row >= Count() || column < 0 || column >= m_columns.size())
        return {};
    const qint64 key = Key(row);
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) {
        loadPage(row);
        it = m_values.constFind(key);
        if (it == m_values.constEnd())
            return {};
    }
    const QVariant v = it->value(column);
    // A stored Null comes back as an invalid QVariant, as the header promises.
    return v.isNull() ? QVariant() : v;
}

QVariant KeyedList::Value(int row, const QString& field) { return Value(row, ColumnIndex(field)); }

void KeyedList::loadPage(int row)
{
    // Row 300 reads the page of rows 256 to 383, cut off at Count.
    const int first = (row / kPageSize) * kPageSize;
    const int last = std::min(Count(), first + kPageSize);
    QStringList names;
    Params params;
    for (int r = first; r < last; ++r) {
        // Key may read a chunk of keys on the way; rows already cached are left out of the query.
        const qint64 key = Key(r);
        if (m_values.contains(key))
            continue;
        const QString name = u":k%1"_s.arg(params.size());
        names << name;
        params.append({name, key});
    }
    if (params.isEmpty())
        return;
    QStringList select{m_keyExpr};
    for (const Column& c : m_columns)
        select << expr(c);
    const QString sql = u"SELECT "_s + select.join(u", "_s) + u" FROM "_s + m_from + u" WHERE "_s + m_keyExpr +
                        u" IN ("_s + names.join(u", "_s) + u')';
    Recordset r = m_db.Open(sql, params);
    for (r.MoveFirst(); !r.IsEOF(); r.MoveNext()) {
        QVariantList values;
        values.reserve(m_columns.size());
        // Field 0 is the key, so the columns start at 1.
        for (int c = 1; c <= m_columns.size(); ++c)
            values << r.Value(c);
        m_values.insert(r.Value(0).toLongLong(), values);
    }
}

void KeyedList::Forget(qint64 key) { m_values.remove(key); }

void KeyedList::ForgetAll() { m_values.clear(); }

void KeyedList::Remove(qint64 key)
{
    // Every key is read first so that the row indices cover the whole list. The erase shifts later
    // rows, which is why m_rowOf is rebuilt.
    loadAll();
    const int row = RowOf(key);
    if (row < 0)
        return;
    m_keys.erase(m_keys.begin() + row);
    m_values.remove(key);
    m_rowOf.clear();
    m_count = static_cast<int>(m_keys.size());
    for (int i = 0; i < m_count; ++i)
        m_rowOf.insert(m_keys[static_cast<size_t>(i)], i);
}
