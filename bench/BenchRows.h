#pragma once
#include "core/db/Database.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <vector>

// Fills a generated hotel quickly: rows go in multi-row statements, every value bound.
inline void insertMany(Database& db, const QString& table, const QStringList& cols, const std::vector<QVariantList>& rows)
{
    const int batch = std::max<int>(1, 900 / int(cols.size()));
    for (size_t start = 0; start < rows.size(); start += size_t(batch)) {
        QStringList tuples;
        Params p;
        const size_t end = std::min(rows.size(), start + size_t(batch));
        for (size_t r = start; r < end; ++r) {
            QStringList marks;
            for (int c = 0; c < cols.size(); ++c) {
                const QString m = QStringLiteral(":v%1_%2").arg(r - start).arg(c);
                marks << m;
                p.append({m, rows[r][c]});
            }
            tuples << QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, cols.join(QLatin1Char(',')), tuples.join(QLatin1Char(','))), p);
    }
}

// The engine alone: each statement read forward-only into nothing, with the values bound that
// it names. Answers the milliseconds taken.
inline double readForward(Database& db, const QStringList& sqls, const Params& values)
{
    QElapsedTimer clock;
    clock.start();
    for (const QString& sql : sqls) {
        QSqlQuery q(db.Handle());
        q.setForwardOnly(true);
        q.prepare(db.PrepareSql(sql));
        for (const auto& [name, value] : values)
            if (sql.contains(name))
                q.bindValue(name, value);
        q.exec();
        const int n = q.record().count();
        while (q.next())
            for (int i = 0; i < n; ++i)
                (void)q.value(i);
    }
    return clock.nsecsElapsed() / 1e6;
}

// The median of the timings.
inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs f the given number of times (or TAVO_BENCH_RUNS times when that is more: on a shared
// machine a few hundred runs give a steadier median) and answers the median time in milliseconds.
template <class F>
double timeMs(int runs, F&& f)
{
    runs = std::max(runs, qEnvironmentVariableIntValue("TAVO_BENCH_RUNS"));
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        f();
        t.push_back(clock.nsecsElapsed() / 1e6);
    }
    return median(t);
}
