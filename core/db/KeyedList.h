#pragma once
#include "core/db/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// The rows of a searchable register (customers, agencies, veterinarians, animals) as the list
// windows show them: the keys the filter found, in the order asked, and the values of a row read
// with its page only when somebody looks at it. So a register of a hundred thousand customers
// opens by reading one column, and a filter reads only the keys it finds.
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

    // Reads the keys of the rows that pass, in order; the cached values go. Throws DbError.
    void Refresh();
    int Count() const { return static_cast<int>(m_keys.size()); }
    qint64 Key(int row) const;   // 0 outside the rows
    int RowOf(qint64 key) const;  // -1 when the key is not listed
    const std::vector<qint64>& Keys() const { return m_keys; }

    // The value of a row's column (an invalid QVariant for Null, outside the rows, or a row
    // deleted meanwhile). The row's page is read when it is not cached. Throws DbError.
    QVariant Value(int row, int column);
    QVariant Value(int row, const QString& field);
    // Forgets the cached values of one row (after it was written) or of every row.
    void Forget(qint64 key);
    void ForgetAll();
    // Takes a row out of the list without reading the keys again (after it was deleted).
    void Remove(qint64 key);

    // How many rows one read fetches.
    static constexpr int kPageSize = 128;

private:
    QString expr(const Column& c) const { return c.expr.isEmpty() ? c.field : c.expr; }
    void loadPage(int row);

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
    std::vector<qint64> m_keys;
    QHash<qint64, int> m_rowOf;
    QHash<qint64, QVariantList> m_values;
};
