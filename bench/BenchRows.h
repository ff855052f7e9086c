#pragma once
#include "core/db/Database.h"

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
