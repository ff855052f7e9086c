/*
 * Finds the cages free over a range of half days, narrows and sums them for the reception's list,
 * and books the chosen ones as one reservation. SearchRange and StayEnd turn the selected days
 * into the searched range and the stays' end. Search runs SearchSql with SearchValues and builds
 * Cage values, which Listed, Summary, SummaryType and FilterByType then work on in memory.
 * RateTypes, AnimalTypes and ClosedDays read the window's choices. MakeReservation prices each
 * stay first, then writes the customer, the reservation and the stays inside one BookingWrite.
 */
#include "board/FreeRooms.h"
#include "stays/BookingWrite.h"

#include "board/DayTexts.h"
#include "board/MainBoard.h"
#include "core/db/Database.h"
#include "core/db/mDbUpdates.h"
#include "masterdata/modHouse.h"
#include "stays/ReservationCodes.h"
#include "stays/modCampReservations.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>
#include <map>

using namespace Qt::StringLiterals;

namespace FreeRooms {

Range SearchRange(QDate first, QDate last)
{
    // Days picked in either order give the same range: 12 then 10 becomes 10 .. 12.
    if (first > last)
        std::swap(first, last);
    Range r{QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(0, 0))};
    // One day alone would give from equal to to, an empty range, so its end is moved to
    // HalfDay::Afternoon of that day.
    if (first == last)
        r.to = HalfDay::Afternoon(last);
    return r;
}

// A midnight end, as SearchRange gives for several days, becomes that day's afternoon. A one-day
// range already ends there and is returned unchanged.
QDateTime StayEnd(const QDateTime& to) { return to.time() == QTime(0, 0) ? HalfDay::Afternoon(to.date()) : to; }

QString DaysText(int days) { return u"%1 %2"_s.arg(days).arg(days == 1 ? u"dag"_s : u"dagen"_s); }

QString Caption(const Range& range)
{
    // The month comes out as DayTexts' dotless short name, for example "zo 13/dec/2026".
    const QString format = u"ddd dd/MMM/yyyy"_s;
    if (range.from.date() == range.to.date())
        return u"Vrije Kooien op "_s + DayTexts::Format(range.from, format);
    return u"Vrije Kooien van "_s + DayTexts::Format(range.from, format) + u" tot "_s + DayTexts::Format(range.to, format);
}

QString SearchSql(const Database& db)
{
    // The animal type is bound under three names, and 0 in the first switches the animal filter
    // off. DISTINCT keeps a cage once when the LEFT JOIN finds several animal links for it. The
    // date, rent and flag values of SearchValues are not named in this text, so they belong to the
    // CagesUsedSql subquery.
    return u"SELECT DISTINCT C.Name, T.Type, C.CageTypeID, C.Code, C.ID, C.Persons, S.Sequence, C.PreferedAnamalTypeID "
           "FROM ((tblCages C INNER JOIN tblCagesSequence S ON C.ID = S.ItemsID) "
           "INNER JOIN tblCageTypes T ON C.CageTypeID = T.CageTypeID) "
           "LEFT JOIN tblLinkCageAnimalType L ON L.CageID = C.ID "
           "WHERE C.ActiveID > 0 AND (:pAnimal1 = 0 OR L.AnimalTypeID = :pAnimal2 OR C.PreferedAnamalTypeID = :pAnimal3) "
           "AND C.ID NOT IN ("_s
        + mDbUpdate::CagesUsedSql(db) + u") ORDER BY S.Sequence, C.Name, C.ID"_s;
}

QList<QPair<QString, QVariant>> SearchValues(const Query& q)
{
    // The two flags are inverted: partnerDatesFree or allowClosed set to true binds 0, and false
    // binds 1.
    return {{u":pAnimal1"_s, q.animalTypeId},
            {u":pAnimal2"_s, q.animalTypeId},
            {u":pAnimal3"_s, q.animalTypeId},
            {u":pDateFrom"_s, q.range.from},
            {u":pDateTo"_s, q.range.to},
            {u":pCurrentRentID"_s, 0},
            {u":pNoLifeTime"_s, q.partnerDatesFree ? 0 : 1},
            {u":pClosedIncluded"_s, q.allowClosed ? 0 : 1}};
}

QList<Cage> Search(Database& db, const Query& q)
{
    // A stay may run over closing days but may not begin or end on one.
    if (q.allowClosed && (modCamp::IsClosedDay(db, q.range.from) || modCamp::IsClosedDay(db, q.range.to)))
        return {};
    // This is reached only when closing days are not allowed or neither end of the range lies on
    // one.
    Recordset rs = db.Open(SearchSql(db), SearchValues(q));
    QList<Cage> out;
    // RecordCount only sizes the reservation; the loop appends however many rows the cursor gives.
    out.reserve(rs.RecordCount());
    // Field positions are looked up once, so each row is read by index instead of by name.
    const int name = rs.FieldIndex(u"Name"_s), type = rs.FieldIndex(u"Type"_s), cageType = rs.FieldIndex(u"CageTypeID"_s),
              code = rs.FieldIndex(u"Code"_s), id = rs.FieldIndex(u"ID"_s), persons = rs.FieldIndex(u"Persons"_s),
              sequence = rs.FieldIndex(u"Sequence"_s), preferred = rs.FieldIndex(u"PreferedAnamalTypeID"_s);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Cage c;
        c.name = rs.Value(name).toString();
        c.type = rs.Value(type).toString();
        c.cageTypeId = rs.Value(cageType).toLongLong();
        c.code = rs.Value(code).toString();
        c.id = rs.Value(id).toLongLong();
        // Persons is read as text, trimmed, parsed and truncated: " 2.5" gives 2, and text that
        // does not parse gives 0.
        c.persons = int(rs.Value(persons).toString().trimmed().toDouble());
        c.sequence = rs.Value(sequence).toInt();
        c.preferredAnimalTypeId = rs.Value(preferred).toLongLong();
        out << c;
    }
    return out;
}

QList<Cage> Listed(const QList<Cage>& found)
{
    QList<Cage> out;
    for (const Cage& c : found)
        if (!modHouse::IsGarage(c.code))
            out << c;
    return out;
}

QStringList Summary(const QList<Cage>& listed)
{
    // Types compared character code by character code, as the upper-cased names sort.
    std::map<QString, int> counts;
    // counted holds only cages with a type name. For example, 5 listed cages with 4 typed give a
    // last line "1 : andere".
    int counted = 0;
    for (const Cage& c : listed)
        if (!c.type.isEmpty()) {
            // Upper-casing merges types that differ only in case: "Hondenkooi" and "HONDENKOOI"
            // count on one line.
            ++counts[c.type.toUpper()];
            ++counted;
        }
    QStringList lines;
    for (const auto& [type, n] : counts)
        lines << u"%1 : %2"_s.arg(n).arg(type);
    if (counted < listed.size())
        lines << u"%1 : %2"_s.arg(listed.size() - counted).arg(kOtherTypes);
    return lines;
}

QString SummaryType(const QString& line)
{
    // The first ": " splits the line, so "3 : HONDENKOOI" gives "HONDENKOOI". A line without it
    // gives an empty string, which FilterByType takes as every type.
    const qsizetype at = line.indexOf(u": "_s);
    return at < 0 ? QString() : line.mid(at + 2);
}

QList<Cage> FilterByType(const QList<Cage>& found, const QString& chosenType, const QString& codePattern)
{
    // The pattern is a character class of the old LIKE, where "!" negates it.
    QString cls = codePattern;
    // Only a leading "[!" becomes a regex negation: "[!GX]" turns into "[^GX]". Other patterns go
    // to QRegularExpression unchanged.
    if (cls.startsWith(u"[!"_s))
        cls = u"[^"_s + cls.mid(2);
    // Anchored so the pattern must match the whole one-letter text.
    const QRegularExpression letter(u"^"_s + cls + u"$"_s);
    QList<Cage> out;
    for (const Cage& c : found) {
        // An invalid pattern lets no cage through. An empty code tests an empty string, which a
        // single character class cannot match.
        if (!letter.isValid() || !letter.match(c.code.left(1).toUpper()).hasMatch())
            continue;
        // chosenType is compared with the upper-cased type, as Summary writes it; kOtherTypes
        // picks the cages without a type name.
        if (chosenType.isEmpty() || chosenType == c.type.toUpper() || (chosenType == kOtherTypes && c.type.isEmpty()))
            out << c;
    }
    return out;
}

QList<QPair<qint64, QString>> RateTypes(Database& db)
{
    QList<QPair<qint64, QString>> out;
    Recordset rs = db.Open(u"SELECT RateTypeID, RateType FROM tblRatesTypes ORDER BY RateTypeID"_s);
    for (; !rs.IsEOF(); rs.MoveNext())
        out.append({rs.Long(u"RateTypeID"_s), rs.Text(u"RateType"_s)});
    return out;
}

QList<QPair<qint64, QString>> AnimalTypes(Database& db)
{
    QList<QPair<qint64, QString>> out;
    // The LEFT JOIN keeps animal types with no cages at a count of 0; equal counts sort by name.
    Recordset rs = db.Open(
        u"SELECT A.AnimalTypeID, A.AnimalType, COUNT(C.ID) AS AantalVanID FROM tblAnimalTypes A "
        "LEFT JOIN tblCages C ON C.PreferedAnamalTypeID = A.AnimalTypeID "
        "GROUP BY A.AnimalTypeID, A.AnimalType ORDER BY COUNT(C.ID) DESC, A.AnimalType"_s);
    for (; !rs.IsEOF(); rs.MoveNext())
        out.append({rs.Long(u"AnimalTypeID"_s), rs.Text(u"AnimalType"_s)});
    return out;
}

QSet<QDate> ClosedDays(Database& db, const QDate& first, const QDate& last)
{
    QSet<QDate> days;
    // A period overlaps first .. last when it starts on or before last and ends on or after first.
    Recordset rs = db.Open(u"SELECT [From], [To] FROM tblClosedDates WHERE [From] <= :pLast AND [To] >= :pFirst"_s,
                           {{u":pLast"_s, last}, {u":pFirst"_s, first}});
    for (; !rs.IsEOF(); rs.MoveNext())
        for (QDate d = std::max(first, rs.Date(u"From"_s).date()); d.isValid() && d <= last && d <= rs.Date(u"To"_s).date(); d = d.addDays(1))
            days.insert(d);
    return days;
}

Made MakeReservation(Database& db, const QList<Booking>& cages, const Range& range, qint64 rateTypeId)
{
    Made made;
    // Every stay gets the same start and end; StayEnd turns a midnight end into that day's
    // afternoon.
    const QDateTime from = range.from, to = StayEnd(range.to);
    // Priced before the write lock is taken: the price lists are only read.
    QList<modCamp::NewStay> stays;
    for (const Booking& b : cages) {
        MainBoard::StayRequest s;
        s.itemId = b.cageId;
        s.dateFrom = from;
        s.dateTo = to;
        s.animals = b.persons;
        s.animalTypeId = b.animalTypeId;
        s.rateTypeId = rateTypeId;
        // Each stay is priced with reservation id 0; the real id is set in the loop below once
        // InsertReservation has made one.
        stays << MainBoard::PricedStay(db, 0, s);
    }

    BookingWrite trans(db);
    // The customer and the reservation are written first so that each stay can carry the
    // reservation id.
    const qint64 custId = modCamp::InsertCustomer(db, true);
    QString resNum;
    const qint64 resId = modCamp::InsertReservation(db, custId, from, to, &rateTypeId, &resNum);
    QString refusal;
    for (qsizetype i = 0; i < stays.size(); ++i) {
        stays[i].resId = resId;
        QString why;
        // A refused cage adds a line, but the loop goes on, so the refusal names every refused
        // cage, not just the first.
        if (modCamp::BookStay(db, stays[i], &why) == 0)
            refusal += u"\n"_s + why + u": "_s + cages[i].name;
    }
    if (!refusal.isEmpty()) {
        // The guard rolls back: the customer, the reservation, its number and every stay go.
        made.refusal = refusal.mid(1);
        return made;
    }
    trans.Commit();
    made.resId = resId;
    // Logged only after the commit, so a refused or failed reservation is never logged.
    modCamp::LogNewReservation(resNum, resId);
    return made;
}
}  // namespace FreeRooms
