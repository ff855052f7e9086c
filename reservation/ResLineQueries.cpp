/*
 * Reads the stay, extra and payment lines of one reservation and returns each as a Recordset laid
 * out for the editor's grids. Each reader runs one query, copies every record into a QVariantList
 * in the column order of its names list, and appends any fields needed only for sorting after
 * them. It then orders the rows with sortRows and strips those extra fields again. The order
 * therefore comes from this code rather than from the engine's collation. StretchColumn is a
 * separate width calculation for the grids and uses none of the readers.
 */
#include "reservation/ResLineQueries.h"

#include "core/util/Locale.h"
#include "core/util/modMath.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace ResLineQueries {
namespace {
// A value as it sorts: nulls first, then numbers, dates and texts without regard to case. A
// value compares by its own kind: a number with the other side's number, anything else with the
// other side's text. The forms a column needs are worked out once, before the sort.
struct SortValue {
    // Only sortRows sets these fields. A number's value is held in n and any other kind's folded
    // text in text.
    bool null = true;
    bool number = false;
    double n = 0;
    QString text;
};

// Only integer and double types count as numbers. Everything else compares as text, including
// bool, dates and strings that hold digits.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// The text folded as a comparison without regard to case folds it; plain ASCII by hand.
QString folded(const QString& text)
{
    // Runs a single scan that also looks for non-ASCII. Any character at or above 0x80 hands the
    // whole text to toCaseFolded. Text with no ASCII capital comes back unchanged. Otherwise a
    // copy is built with A to Z shifted down, so "AbC" gives "abc".
    bool upper = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return text.toCaseFolded();
        upper = upper || (u >= u'A' && u <= u'Z');
    }
    if (!upper)
        return text;
    QString out(text.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (const QChar c : text)
        *to++ = (c.unicode() >= u'A' && c.unicode() <= u'Z') ? QChar(c.unicode() + (u'a' - u'A')) : c;
    return out;
}

int compareValues(const SortValue& a, const SortValue& b)
{
    if (a.null || b.null)
        return a.null == b.null ? 0 : (a.null ? -1 : 1);
    if (a.number)
        return a.n < b.n ? -1 : (a.n > b.n ? 1 : 0);
    // Stored dates are "yyyy-MM-dd HH:mm:ss" text on both engines and sort as text. The texts
    // are folded already, so comparing them as they are is comparing without regard to case.
    return a.text.compare(b.text, Qt::CaseSensitive);
}

// Sorts the rows by the fields at the given indexes, then by the row's ID.
void sortRows(std::vector<QVariantList>& rows, const std::vector<int>& keys, int idIndex)
{
    // values is an n by k table stored row by row, so row r's key i sits at r * k + i.
    const size_t n = rows.size(), k = keys.size();
    std::vector<SortValue> values(n * k);
    std::vector<qint64> ids(n);
    for (size_t i = 0; i < k; ++i) {
        // The first pass only classifies each cell. The second fills n for every non-null cell if
        // the column holds any number, and text if it holds any non-number. That way the field the
        // left side's kind reads is filled on both sides.
        bool numbers = false, texts = false;
        for (size_t r = 0; r < n; ++r) {
            const QVariant& v = rows[r][keys[i]];
            SortValue& s = values[r * k + i];
            s.null = !v.isValid() || v.isNull();
            s.number = !s.null && isNumber(v);
            numbers = numbers || s.number;
            texts = texts || (!s.null && !s.number);
        }
        for (size_t r = 0; r < n; ++r) {
            const QVariant& v = rows[r][keys[i]];
            SortValue& s = values[r * k + i];
            if (s.null)
                continue;
            if (numbers)
                s.n = v.toDouble();
            if (texts)
                s.text = folded(v.toString());
        }
    }
    // The ID breaks ties after all keys. A null or non-numeric ID reads as 0.
    for (size_t r = 0; r < n; ++r)
        ids[r] = rows[r][idIndex].toLongLong();
    // An index permutation is sorted instead of the rows, so the comparator reads the prepared
    // values by row number. stable_sort keeps the read order for rows that tie on every key and on
    // ID.
    std::vector<size_t> order(n);
    for (size_t r = 0; r < n; ++r)
        order[r] = r;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        for (size_t i = 0; i < k; ++i)
            if (const int c = compareValues(values[x * k + i], values[y * k + i]); c != 0)
                return c < 0;
        return ids[x] < ids[y];
    });
    // Each row is moved out in sorted order, leaving the old entries empty before rows is
    // replaced.
    std::vector<QVariantList> sorted;
    sorted.reserve(n);
    for (size_t r : order)
        sorted.push_back(std::move(rows[r]));
    rows = std::move(sorted);
}

// A null variant gives a null QString, so concatenating it adds nothing.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
}

QString RentVisible() { return u"Name,AnimalType,AnimalCount,DateFrom,DateTo,TimeTotal,Price,SubTotal,Desc,Pension,"_s; }
QString HireVisible() { return u"tblCages.Name,Art,Date_From,Price,Aantal,SubTotal,BTW,Desc,"_s; }
QString PayVisible() { return u"Name,Type,Date,Total,Desc,BonID,"_s; }

// Only hour 0 gives AM. Any other hour, such as 12:00 or 23:30, gives PM. An invalid date time
// gives an empty text.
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
    // There are 23 output columns. Each built row carries a 24th field, the stored cage name, at
    // index 23.
    const QStringList names{u"Name"_s, u"ID"_s, u"ResID"_s, u"ItemID"_s, u"AnimalTypeID"_s, u"AnimalCount"_s,
                            u"AnimalType"_s, u"Pension"_s, u"DagFrom"_s, u"DagTo"_s, u"DateFrom"_s, u"DateTo"_s,
                            u"TimeFrom"_s, u"TimeTo"_s, u"TimeTotal"_s, u"Price"_s, u"SubTotal"_s, u"BTW"_s,
                            u"Desc"_s, u"NameOccupant"_s, u"Props"_s, u"Sequence"_s, u"LinkItemID"_s};
    auto at = [&rs](const char16_t* field) { return rs.FieldIndex(QString::fromUtf16(field)); };
    const int fCage = at(u"CageName"), fLink = at(u"LinkName"), fRentProps = at(u"RentProps"), fResProps = at(u"ResProps"),
              fFrom = at(u"DateFrom"), fTo = at(u"DateTo");
    // The fields taken as read, after the computed ones (DagFrom and DagTo hold the stored dates,
    // DateFrom and DateTo the half days shown).
    const std::array<int, 12> tail{at(u"TimeFrom"), at(u"TimeTo"), at(u"TimeTotal"), at(u"Price"), at(u"SubTotal"), at(u"BTW"),
                                   at(u"Desc"), at(u"NameOccupant"), at(u"Props"), at(u"Sequence"), at(u"LinkItemID"), fCage};
    // These six fields follow Name at indexes 1 to 6.
    const std::array<int, 6> head{at(u"ID"), at(u"ResID"), at(u"ItemID"), at(u"AnimalTypeID"), at(u"AnimalCount"), at(u"AnimalType")};
    std::vector<QVariantList> rows;
    rows.reserve(rs.RecordCount());
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QVariant link = rs.Value(fLink);
        // A row with a linked cage shows both names joined by "-". For example "K1" with "K2"
        // gives "K1-K2", and a missing own cage name gives "-K2".
        QString name = text(rs.Value(fCage));
        if (!link.isNull())
            name += u"-"_s + text(link);
        const qint64 rentProps = rs.Value(fRentProps).toLongLong();
        // An odd stay Props supplies the code itself. For example 13 gives 13 % 8 = 5. An even one
        // defers to the reservation's Props, where 11 gives 3.
        const qint64 pension = (rentProps % 2) != 0 ? rentProps % 8 : rs.Value(fResProps).toLongLong() % 8;
        const QVariant from = rs.Value(fFrom), to = rs.Value(fTo);
        QVariantList r;
        r.reserve(names.size() + 1);
        r.append(name);
        for (int f : head)
            r.append(rs.Value(f));
        r.append(pension);
        // The stored dates land at indexes 8 and 9 (DagFrom, DagTo) and their half-day texts at 10
        // and 11.
        r.append(from);
        r.append(to);
        r.append(HalfDayText(DbParseDate(from)));
        r.append(HalfDayText(DbParseDate(to)));
        // The last one, the cage name as stored without the linked cage, only sorts.
        for (int f : tail)
            r.append(rs.Value(f));
        rows.push_back(std::move(r));
    }
    // Board position, start, cage name, end.
    sortRows(rows, {21, 8, 23, 9}, 1);
    // Dropping index 23 leaves each row matching the 23 names.
    for (QVariantList& r : rows)
        r.removeLast();
    return Recordset(names, std::move(rows));
}

Recordset HireLines(Database& db, qint64 resId)
{
    // Rows are copied by position, so the order of the selected columns must stay that of names,
    // 17 in all.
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
    // Name stands in for the three computed fields, and each tblPayments column keeps the name the
    // engine reports.
    QStringList names{u"Name"_s};
    for (int i = kOwn; i < rs.FieldCount(); ++i)
        names << rs.FieldName(i);
    // The last column named ID in any case wins. With none, the tie-break falls back to index 1.
    int id = 1;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(u"ID"_s, Qt::CaseInsensitive) == 0)
            id = i;
    auto dayMonth = [](const QDateTime& d) { return d.isValid() ? d.toString(u"dd/MM"_s) : QString(); };
    std::vector<QVariantList> rows;
    rows.reserve(rs.RecordCount());
    const int fCode = rs.FieldIndex(u"CageCode"_s), fFrom = rs.FieldIndex(u"RentFrom"_s), fTo = rs.FieldIndex(u"RentTo"_s);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QVariant code = rs.Value(fCode), from = rs.Value(fFrom);
        QVariantList r;
        r.reserve(names.size() + 2);
        // A payment without a stay has a null code and null dates, so its Name is " -".
        r.append(text(code) + u" "_s + dayMonth(DbParseDate(from)) + u"-"_s + dayMonth(DbParseDate(rs.Value(fTo))));
        for (int i = kOwn; i < rs.FieldCount(); ++i)
            r.append(rs.Value(i));
        // The cage code and stay start sit at indexes n and n + 1, only for the sort, and are
        // removed again below.
        r.append(code);
        r.append(from);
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
    // The loop stops before column 2, so columns 0 and 1 are never stretched.
    for (int c = cols - 1; c >= 2; --c) {
        walked += widths[c];
        if (widths[c] != -1)
            continue;
        double left = 0;
        // A negative width left of the chosen column counts as defaultWidth.
        for (int i = 0; i < c; ++i)
            left += widths[i] < 0 ? defaultWidth : widths[i];
        // Example: widths {1000, 500, -1, 800}, grid 5000, default 600. At c = 3, walked is 800.
        // At c = 2, walked is 799 and left is 1500, so 5000 - 799 - 1500 - 450 = 2251, truncated
        // toward zero, and 2 is returned.
        newWidth = double(qint64(gridWidth - walked - left - 450));
        return c;
    }
    return -1;
}
}
