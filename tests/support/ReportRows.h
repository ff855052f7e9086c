#pragma once

#include "core/db/Database.h"
#include "reports/DayReports.h"

#include <QStringList>

// Every row of a report as "value|value|..." over the chosen fields, read as the grid reads it.
inline QStringList ReportRows(Database& db, const ReportQuery& q, const QStringList& fields)
{
    Recordset rs = db.Open(q.sql, q.params);
    QStringList out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList parts;
        for (const QString& f : fields)
            parts << rs.Value(q.columns.indexOf(f)).toString();
        out << parts.join(u'|');
    }
    return out;
}
