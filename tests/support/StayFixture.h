#pragma once
// Small rows the stay tests build on: cage types, cages and stays, written straight to gDB.
#include "core/db/Database.h"
#include "core/app/Globals.h"

#include <QDateTime>

namespace StayFixture {
inline QDateTime at(int y, int m, int d, int hour = 0) { return QDateTime(QDate(y, m, d), QTime(hour, 0)); }

// A cage type; offered on a channel when bookingCode is not empty.
inline qint64 cageType(const QString& name, const QString& bookingCode = QString())
{
    return gDB->Insert(QStringLiteral("tblCageTypes"), {{QStringLiteral("Type"), name}, {QStringLiteral("Booking"), bookingCode}});
}

inline qint64 cage(const QString& name, const QString& code, qint64 typeId)
{
    return gDB->Insert(QStringLiteral("tblCages"),
                       {{QStringLiteral("Name"), name}, {QStringLiteral("Code"), code}, {QStringLiteral("CageTypeID"), typeId}});
}

inline qint64 stay(qint64 resId, qint64 cageId, const QDateTime& from, const QDateTime& to, qint64 linkCageId = 0)
{
    return gDB->Insert(QStringLiteral("tblRents"), {{QStringLiteral("ResID"), resId},
                                                    {QStringLiteral("ItemID"), cageId},
                                                    {QStringLiteral("LinkItemID"), linkCageId},
                                                    {QStringLiteral("DateFrom"), from},
                                                    {QStringLiteral("DateTo"), to}});
}

inline qint64 count(const QString& sql, const Params& params = {}) { return gDB->Scalar(sql, params).toLongLong(); }
}
