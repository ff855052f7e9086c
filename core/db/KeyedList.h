#pragma once
#include "core/db/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// The rows of a searchable register (customers, agencies, veterinarians, animals) as the list
// windows show them: how many rows the filter found, their keys in the order asked read a chunk
// at a time as the list scrolls, and the values of a row read with its page only when somebody
// looks at it. So a register of a hundred thousand customers opens by reading the first keys
// and the count, and a filter keystroke reads no more than the first screens of its rows.
//
// The user's search texts never become SQL: each is a bound LIKE pattern ("*" and "?" are the
// wildcards, "%", "_" and quotes are plain letters) that matches from the start of its columns.
class KeyedList {
public:
    struct Column {
        QString field;     // the name the column is known by (captions, settings, reads)
        QString expr;      // the SQL expression selected; empty: the field
        QString sortExpr;  // what a header click on the column orders by; empty: expr
        bool text = true;  // a text column sorts without regard to case; a number by its value
    };
    // One search box: the text typed and the expressions it may begin (any of them).
    struct Term {
        QString text;
        QStringList exprs;
    };

    // from: the FROM clause (tables and joins, fixed by the program); keyExpr: the key column.
    KeyedList(Database& db, QString from, QString keyExpr, QList<Column> columns);

    Database& db() const { return m_db; }
    const QList<Column>& Columns() const { return m_columns; }
    int ColumnCount() const { return m_columns.size(); }
    // The index of a column by field name (any case); -1 when absent.
    int ColumnIndex(const QString& field) const;

    // A condition every listed row meets (the program's own SQL) with its bound values.
    void SetBaseCondition(const QString& sql, const Params& params = {});

    // The filter of the search boxes: a text that is empty or "*" after trimming sets no
    // condition. Answers whether a condition is set. Nothing is read until Refresh.
    bool SetFilter(const QList<Term>& terms);
    void ClearFilter();
    bool HasFilter() const { return !m_filterSql.isEmpty(); }

    // A header click: another column sorts ascending on it, the same column turns the direction.
    void SortBy(int column);
    void SetSort(int column, bool descending);
    void ClearSort();
    int SortColumn() const { return m_sortColumn; }  // -1: in key order
    bool SortDescending() const { return m_sortDesc; }

    // Counts the rows that pass and reads the first chunk of their keys; the cached values go.
    // Throws DbError.
    void Refresh();
    int Count() const { return m_count; }
    // The key of a row, its chunk read when needed; 0 outside the rows or when the chunk could
    // not be read (the reason goes to the error log).
    qint64 Key(int row) const;
    // The row of a key, every key read when it is not among those read so far; -1 when the key
    // is not listed or the keys could not be read (logged).
    int RowOf(qint64 key) const;
    // The row of a key among the keys read so far; -1 otherwise. Never reads.
    int LoadedRowOf(qint64 key) const { return key == 0 ? -1 : m_rowOf.value(key, -1); }
    // Every key, in order (all of them read). Throws DbError.
    const std::vector<qint64>& Keys() const;

    // The value of a row's column (an invalid QVariant for Null, outside the rows, or a row
    // deleted meanwhile). The row's page is read when it is not cached. Throws DbError.
    QVariant Value(int row, int column);
    QVariant Value(int row, const QString& field);
    // Forgets the cached values of one row (after it was written) or of every row.
    void Forget(qint64 key);
    void ForgetAll();
    // Takes a row out of the list without reading the keys again (after it was deleted).
    void Remove(qint64 key);

    // How many rows one read of values fetches, and how many keys one read of keys.
    static constexpr int kPageSize = 128;
    static constexpr int kKeyChunk = 512;

private:
    QString expr(const Column& c) const { return c.expr.isEmpty() ? c.field : c.expr; }
    void loadPage(int row);
    // The SELECT of the keys in order, with its bound values.
    QString keySql(Params& params) const;
    void loadChunk(int chunk) const;
    void loadAll() const;

    Database& m_db;
    QString m_from;
    QString m_keyExpr;
    QList<Column> m_columns;
    QString m_baseSql;
    Params m_baseParams;
    QString m_filterSql;
    Params m_filterParams;
    int m_sortColumn = -1;
    bool m_sortDesc = false;
    QString m_keySql;
    Params m_keyParams;
    mutable int m_count = 0;
    // Keys by row (0 where not read yet), which chunks are read, and rows by key.
    mutable std::vector<qint64> m_keys;
    mutable std::vector<bool> m_chunks;
    mutable bool m_complete = false;
    mutable QHash<qint64, int> m_rowOf;
    QHash<qint64, QVariantList> m_values;
};
