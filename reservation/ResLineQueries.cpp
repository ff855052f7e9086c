#include "reservation/ResLineQueries.h"

#include "core/util/Locale.h"
#include "core/util/modMath.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ResLineQueries {
namespace {
// A value that sorts: nulls first, then numbers, dates and texts without regard to case.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (a.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    default:
        break;
    }
    // Stored dates are "yyyy-MM-dd HH:mm:ss" text on both engines and sort as text.
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

// Sorts the rows by the fields at the given indexes, then by the row's ID.
void sortRows(std::vector<QVariantList>& rows, const std::vector<int>& keys, int idIndex)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList& x, const QVariantList& y) {
        for (int k : keys)
            if (const int c = compareValues(x[k], y[k]); c != 0)
                return c < 0;
        return x[idIndex].toLongLong() < y[idIndex].toLongLong();
    });
}

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
}

QString RentVisible() { return u"Name,AnimalType,AnimalCount,DateFrom,DateTo,TimeTotal,Price,SubTotal,Desc,Pension,"_s; }
QString HireVisible() { return u"tblCages.Name,Art,Date_From,Price,Aantal,SubTotal,BTW,Desc,"_s; }
QString PayVisible() { return u"Name,Type,Date,Total,Desc,BonID,"_s; }

QString HalfDayText(const QDateTime& d)
{
    if (!d.isValid())
        return QString();
    return BeLocale::ShortDate(d.date()) + (d.time().hour() == 0 ? u" AM"_s : u" PM"_s);
}

Recordset RentLines(Database& db, qint64 resId)
{
    Recordset rs = db.Open(
        u"SELECT tblCages.Name AS CageName, tblCages_1.Name AS LinkName, tblRents.ID, tblRents.ResID, tblRents.ItemID, "
        "tblAnimalTypes.AnimalTypeID, tblRents.AnimalCount, tblAnimalTypes.AnimalType, tblRents.Props AS RentProps, "
        "tblReservations.Props AS ResProps, tblRents.DateFrom, tblRents.DateTo, tblRents.TimeFrom, tblRents.TimeTo, "
        "tblRents.TimeTotal, tblRents.Price, tblRents.SubTotal, tblRents.BTW, tblRents.[Desc], tblRents.NameOccupant, "
        "tblRents.Props, tblCagesSequence.Sequence, tblRents.LinkItemID "
        "FROM tblRents LEFT JOIN tblCages ON tblRents.ItemID = tblCages.ID "
        "LEFT JOIN tblCagesSequence ON tblRents.ItemID = tblCagesSequence.ItemsID "
        "LEFT JOIN tblReservations ON tblRents.ResID = tblReservations.ID "
        "LEFT JOIN tblAnimalTypes ON tblRents.AnimalTypeID = tblAnimalTypes.AnimalTypeID "
        "LEFT JOIN tblCages AS tblCages_1 ON tblRents.LinkItemID = tblCages_1.ID "
        "WHERE tblRents.ResID = :pResID"_s,
        {{u":pResID"_s, resId}});
    const QStringList names{u"Name"_s, u"ID"_s, u"ResID"_s, u"ItemID"_s, u"AnimalTypeID"_s, u"AnimalCount"_s,
                            u"AnimalType"_s, u"Pension"_s, u"DagFrom"_s, u"DagTo"_s, u"DateFrom"_s, u"DateTo"_s,
                            u"TimeFrom"_s, u"TimeTo"_s, u"TimeTotal"_s, u"Price"_s, u"SubTotal"_s, u"BTW"_s,
                            u"Desc"_s, u"NameOccupant"_s, u"Props"_s, u"Sequence"_s, u"LinkItemID"_s};
    std::vector<QVariantList> rows;
    rows.reserve(rs.RecordCount());
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QString name = rs.Text(u"CageName"_s);
        if (!rs.IsNull(u"LinkName"_s))
            name += u"-"_s + rs.Text(u"LinkName"_s);
        const qint64 rentProps = rs.Long(u"RentProps"_s);
        const qint64 pension = (rentProps % 2) != 0 ? rentProps % 8 : rs.Long(u"ResProps"_s) % 8;
        rows.push_back({name, rs.Value(u"ID"_s), rs.Value(u"ResID"_s), rs.Value(u"ItemID"_s), rs.Value(u"AnimalTypeID"_s),
                        rs.Value(u"AnimalCount"_s), rs.Value(u"AnimalType"_s), pension, rs.Value(u"DateFrom"_s),
                        rs.Value(u"DateTo"_s), HalfDayText(rs.Date(u"DateFrom"_s)), HalfDayText(rs.Date(u"DateTo"_s)),
                        rs.Value(u"TimeFrom"_s), rs.Value(u"TimeTo"_s), rs.Value(u"TimeTotal"_s), rs.Value(u"Price"_s),
                        rs.Value(u"SubTotal"_s), rs.Value(u"BTW"_s), rs.Value(u"Desc"_s), rs.Value(u"NameOccupant"_s),
                        rs.Value(u"Props"_s), rs.Value(u"Sequence"_s), rs.Value(u"LinkItemID"_s)});
        // The cage name sorts as stored, without the linked cage.
        rows.back().append(rs.Value(u"CageName"_s));
    }
    // Board position, start, cage name, end.
    sortRows(rows, {21, 8, 23, 9}, 1);
    for (QVariantList& r : rows)
        r.removeLast();
    return Recordset(names, std::move(rows));
}

Recordset HireLines(Database& db, qint64 resId)
{
    Recordset rs = db.Open(
        u"SELECT tblHires.Name1 AS Art, tblExtraItems.Name AS ItemName, tblCages.Name AS CageName, tblHires.ID, "
        "tblHires.ResID, tblHires.HireType, tblHires.ItemID, tblHires.ForRentID, tblHires.DateFrom AS Date_From, "
        "tblHires.TimeFrom, tblHires.TimeTotal AS Aantal, tblHires.Price, tblHires.SubTotal, tblHires.BTW, "
        "tblHires.[Desc], tblHires.NameOccupant, tblHires.Props "
        "FROM tblHires LEFT JOIN tblExtraItems ON tblHires.ItemID = tblExtraItems.ID "
        "LEFT JOIN tblRents ON tblHires.ForRentID = tblRents.ID "
        "LEFT JOIN tblCages ON tblRents.ItemID = tblCages.ID "
        "WHERE tblHires.ResID = :pResID"_s,
        {{u":pResID"_s, resId}});
    const QStringList names{u"Art"_s, u"tblExtraItems.Name"_s, u"tblCages.Name"_s, u"ID"_s, u"ResID"_s, u"HireType"_s,
                            u"ItemID"_s, u"ForRentID"_s, u"Date_From"_s, u"TimeFrom"_s, u"Aantal"_s, u"Price"_s,
                            u"SubTotal"_s, u"BTW"_s, u"Desc"_s, u"NameOccupant"_s, u"Props"_s};
    std::vector<QVariantList> rows;
    rows.reserve(rs.RecordCount());
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QVariantList r;
        r.reserve(names.size());
        for (int i = 0; i < names.size(); ++i)
            r.append(rs.Value(i));
        rows.push_back(std::move(r));
    }
    // The stay's cage, the article, the line's own text, the date.
    sortRows(rows, {2, 1, 0, 8}, 3);
    return Recordset(names, std::move(rows));
}

Recordset PayLines(Database& db, qint64 resId)
{
    Recordset rs = db.Open(
        u"SELECT tblCages.Code AS CageCode, tblRents.DateFrom AS RentFrom, tblRents.DateTo AS RentTo, tblPayments.* "
        "FROM tblPayments LEFT JOIN tblRents ON tblPayments.ForRentID = tblRents.ID "
        "LEFT JOIN tblCages ON tblRents.ItemID = tblCages.ID "
        "WHERE tblPayments.ResID = :pResID"_s,
        {{u":pResID"_s, resId}});
    constexpr int kOwn = 3;  // the computed fields in front of tblPayments.*
    QStringList names{u"Name"_s};
    for (int i = kOwn; i < rs.FieldCount(); ++i)
        names << rs.FieldName(i);
    int id = 1;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(u"ID"_s, Qt::CaseInsensitive) == 0)
            id = i;
    auto dayMonth = [](const QDateTime& d) { return d.isValid() ? d.toString(u"dd/MM"_s) : QString(); };
    std::vector<QVariantList> rows;
    rows.reserve(rs.RecordCount());
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QVariantList r;
        r.reserve(names.size() + 2);
        r.append(text(rs.Value(u"CageCode"_s)) + u" "_s + dayMonth(rs.Date(u"RentFrom"_s)) + u"-"_s + dayMonth(rs.Date(u"RentTo"_s)));
        for (int i = kOwn; i < rs.FieldCount(); ++i)
            r.append(rs.Value(i));
        r.append(rs.Value(u"CageCode"_s));
        r.append(rs.Value(u"RentFrom"_s));
        rows.push_back(std::move(r));
    }
    const int n = int(names.size());
    sortRows(rows, {n, n + 1}, id);
    for (QVariantList& r : rows) {
        r.removeLast();
        r.removeLast();
    }
    return Recordset(names, std::move(rows));
}

int StretchColumn(const std::vector<double>& widths, double gridWidth, double defaultWidth, double& newWidth)
{
    const int cols = int(widths.size());
    double walked = 0;
    for (int c = cols - 1; c >= 2; --c) {
        walked += widths[c];
        if (widths[c] != -1)
            continue;
        double left = 0;
        for (int i = 0; i < c; ++i)
            left += widths[i] < 0 ? defaultWidth : widths[i];
        newWidth = double(qint64(gridWidth - walked - left - 450));
        return c;
    }
    return -1;
}
}
