/*
 * Builds the tables that letters show (a reservation's stays, its other extras, the history of
 * several reservations, a plain room list, the animals and a channel booking's rooms) as
 * LetterTable values, and puts them at their markers in a DocxLetter. Each query goes through
 * open(), which logs a database error and hands back an empty recordset, so a failing query leaves
 * its table without data rows instead of stopping the letter. The stay tables merge the stays with
 * roomLines() and draw them with roomTable(), whose row amounts are made to add up to
 * GetReservationTotal(). The animal table's columns come from the DOC_LAYOUT bits, read with
 * DocLayout() and stored with StoreDocLayout(). The channel booking's rooms come from whatever
 * provider SetChannelBookingRooms() was given.
 */
#include "documents/LetterTables.h"

#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/settings/CDictionary.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/modMath.h"
#include "documents/DocxLetter.h"
#include "stays/clsRooms.h"

#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace modHotel {
namespace {
// Character 11 is the manual line break of a cell; the room table uses it to put each extra on its
// own line under the cage.
const QChar kBreak(11);
// A no-break space on both sides of the dash keeps a date range on one line.
const QString kNbsp = QString(QChar(0x00A0));

// Without a loaded dictionary every word falls back to its default text.
QString word(const QString& code, const QString& fallback)
{
    return gDictionary ? gDictionary->Text(code, fallback) : fallback;
}

// Names of cages, cage types and extras go through the dictionary with an empty default.
QString name(const QString& text) { return text.trimmed().isEmpty() ? text : word(text, QString()); }

LetterCell cell(const QString& text, LetterCell::Align align = LetterCell::Default)
{
    LetterCell c;
    c.text = text;
    c.align = align;
    return c;
}

// A translated heading cell, centred vertically as the heading row is.
LetterCell heading(const QString& code, const QString& fallback, LetterCell::Align align = LetterCell::Default)
{
    LetterCell c = cell(word(code, fallback), align);
    c.middle = true;
    return c;
}

// An empty heading cell, either filled in afterwards (the price heading) or left blank (the animal
// table's extra columns).
LetterCell blankHeading(LetterCell::Align align)
{
    LetterCell c = cell(QString(), align);
    c.middle = true;
    return c;
}

// For example "Prijs", then on a new line "(incl. voeding)" when BREAKFAST is anything but "NO"
// and the dictionary has a non-blank "INCL. VOEDING"; otherwise "Prijs" alone.
QString priceHeading()
{
    QString h = word(u"PRIJS"_s, u"Prijs"_s);
    const QString food = word(u"INCL. VOEDING"_s, QString());
    if (MParams::GetParam(QString::fromLatin1(ParamKey::BREAKFAST)) != u"NO" && !food.trimmed().isEmpty())
        h += u"\r\n("_s + food + u')';
    return h;
}

// Up to 12 significant digits with the default locale's decimal sign; 'g' drops trailing zeros, so
// 3.0 shows as "3".
QString number(double v) { return QLocale().toString(v, 'g', 12); }

QString percent(double v) { return QLocale().toString(v, 'g', 12); }

// Only the dates count, so 10:00 and 18:00 on the same day are one day.
bool sameDay(const QDateTime& a, const QDateTime& b) { return a.date() == b.date(); }

// On a DbError the error is logged under the caller's procedure name and an empty recordset is
// returned, so callers find no rows instead of an exception.
Recordset open(const QString& sql, const Params& params, const QString& procedure)
{
    try {
        return Database::Main().Open(sql, params);
    } catch (const DbError& e) {
        Global::LogDbError(e, procedure);
        return Recordset(QStringList{}, {});
    }
}

// The merged room lines of a reservation: its stays with their extras, `animals` the SQL of the
// animal count.
clsRooms roomLines(qint64 resId, double discount, const QString& animals, const QString& procedure)
{
    // `animals` is put into the SQL text as given, which lets the history table count garage cages
    // as zero animals.
    clsRooms rooms;
    // The cages as the board lists them; a cage without a type (a garage) by its own name.
    Recordset rs = open(u"SELECT S.ID, T.Type, C.Name AS CageName, S.DateFrom, S.DateTo, S.SubTotal AS Prijs, "_s + animals
                            + u" AS AnimalCount FROM ((tblRents S INNER JOIN tblCages C ON S.ItemID = C.ID) "
                              "LEFT JOIN tblCageTypes T ON C.CageTypeID = T.CageTypeID) "
                              "LEFT JOIN tblCagesSequence Q ON Q.ItemsID = S.ItemID "
                              "WHERE S.ResID = :pResID ORDER BY COALESCE(Q.Sequence, 999999), S.DateFrom, S.ID"_s,
                        {{u":pResID"_s, resId}}, procedure);
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        auto room = std::make_unique<clsRoom>();
        const QString type = rs.Text(u"Type"_s).trimmed();
        room->Init(name(type.isEmpty() ? rs.Text(u"CageName"_s) : type), rs.Date(u"DateFrom"_s), rs.Date(u"DateTo"_s), rs.Dbl(u"Prijs"_s),
                   long(rs.Long(u"AnimalCount"_s)), 0);
        // Each room line gets the reservation's discount percent.
        room->SetDiscount(discount);
        // The extras of this stay only: hires linked to it whose Props has the bit of value 16
        // set. Hires without that bit are the other extras of GetHireDetailsTableParam1bis.
        Recordset ex = open(u"SELECT Name1, SubTotal FROM tblHires WHERE ForRentID = :pRentID AND (Props / 16) % 2 = 1 "
                            "ORDER BY Name1, ID"_s,
                            {{u":pRentID"_s, rs.Long(u"ID"_s)}}, procedure);
        for (ex.MoveFirst(); !ex.IsEOF(); ex.MoveNext()) {
            clsExtra e;
            e.Naam = ex.Text(u"Name1"_s);
            e.Prijs = ex.Dbl(u"SubTotal"_s);
            room->AddExtra(e);
        }
        rooms.AddRoom(room);
    }
    return rooms;
}

// Each row's amount to the cent, the rows adding up to total: the cents that rounding each row
// leaves go on the last row. A difference larger than rounding leaves (a cent a row) is no
// rounding and is left as it is.
QList<qint64> rowCents(const clsRooms& rooms, double total)
{
    // One amount per room line, in the order of Rooms(): the count times the price, rounded to the
    // cent.
    QList<qint64> cents;
    for (const auto& r : rooms.Rooms())
        cents << qint64(std::llround(modMath::Round2(double(r->Aantal) * r->Prijs()) * 100));
    if (cents.isEmpty())
        return cents;
    qint64 sum = 0;
    for (qint64 c : cents)
        sum += c;
    // For example three rows of 33.33 add up to 99.99; with a total of 100.00 one cent is left,
    // which is within three cents, so the last row becomes 33.34. With a total of 105.00 the 501
    // cents left are not a rounding difference and the rows stay as they are.
    const qint64 left = std::llround(modMath::Round2(total) * 100) - sum;
    if (left != 0 && std::llabs(left) <= cents.size())
        cents.last() += left;
    return cents;
}

// The seven-column table of merged room lines, the rows adding up to total; `range` joins the
// two dates.
LetterTable roomTable(const clsRooms& rooms, const QString& cageHeading, const QString& range, double total)
{
    LetterTable t;
    // Seven columns: count, cage, animals, dates, price, days, total.
    t.widths = {50, 80, 60, 80, 80, 50, 70};
    t.fit = LetterTable::FitWindow;
    t.rows.append(QList<LetterCell>{heading(u"AANTAL"_s, u"Aantal"_s, LetterCell::Centre), heading(u"KOOI"_s, cageHeading),
                   heading(u"AANTAL DIEREN"_s, u"Aantal dieren"_s, LetterCell::Centre),
                   heading(u"AANKOMST–VERTREK"_s, u"Aankomst–vertrek"_s, LetterCell::Centre),
                   blankHeading(LetterCell::Centre), heading(u"DAGEN"_s, u"Dagen"_s, LetterCell::Centre),
                   heading(u"TOTAAL"_s, u"Totaal"_s, LetterCell::Right)});
    // The fifth heading, the price column, gets its text from priceHeading().
    t.rows[0][4].text = priceHeading();
    // rowCents() gives the amounts in the same order as Rooms(), so row advances once for each
    // room.
    const QList<qint64> cents = rowCents(rooms, total);
    int row = 0;
    for (const auto& r : rooms.Rooms()) {
        QString cage = r->Naam();
        // Each extra goes on a new line as "+ Name", or "+ 2 Name" when its count is above one.
        for (const clsExtra& e : r->Extras())
            cage += kBreak + u"+ "_s + (e.Aantal > 1 ? QString::number(e.Aantal) + u' ' : QString()) + name(e.Naam);
        // A stay that starts and ends on the same date shows one date and 1 day.
        const bool oneDay = sameDay(r->Van(), r->Tot());
        const QString dates = oneDay ? modMath::FormatDayMonth(r->Van())
                                     : modMath::FormatDayMonth(r->Van()) + range + modMath::FormatDayMonth(r->Tot());
        // The row's total is the amount aligned by rowCents(), while the price column shows the
        // unrounded room price.
        const double line = double(cents.at(row++)) / 100.0;
        t.rows.append(QList<LetterCell>{cell(QString::number(r->Aantal), LetterCell::Centre), cell(cage),
                       cell(r->Personen() == 0 ? u"-"_s : QString::number(r->Personen()), LetterCell::Centre),
                       cell(dates, LetterCell::Centre), cell(MParams::FormatCurrency(r->Prijs()), LetterCell::Right),
                       cell(oneDay ? u"1"_s : QString::number(r->Van().date().daysTo(r->Tot().date()) + 1), LetterCell::Centre),
                       cell(MParams::FormatCurrency(line), LetterCell::Right)});
    }
    return t;
}
}

// The DOC_LAYOUT setting as an integer, 0 when it is not a number. Its bits choose the animal
// table's fit and columns.
int DocLayout()
{
    bool ok = false;
    const int v = MParams::GetParam(QString::fromLatin1(LetterKeys::DOC_LAYOUT)).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Reads the stored row directly from tblParams, as text, bypassing MParams.
QString StoredDocLayout(Database& db)
{
    return db.Scalar(u"SELECT paramValue FROM tblParams WHERE paramName = :pName"_s, {{u":pName"_s, QString::fromLatin1(LetterKeys::DOC_LAYOUT)}})
        .toString();
}

// Within one transaction it checks the Extra menu right, then updates the row keyed by DOC_LAYOUT,
// with `read` as the value the caller last saw. When no such row exists the typed value is
// inserted and an empty outcome is returned. Commit is reached only when every step before it has
// returned.
RowMerge::Outcome StoreDocLayout(Database& db, const QString& typed, const QString& read)
{
    const QString name = QString::fromLatin1(LetterKeys::DOC_LAYOUT);
    TransGuard guard(db, true);
    // The layout belongs to whoever the Extra menu lets in.
    WriteRight::RequireAny(db, RightCode::ExtraMenu());
    RowMerge::Outcome o = RowMerge::UpdateKeyed(db, u"tblParams"_s, u"paramName"_s, name, {{u"paramValue"_s, typed}}, {{u"paramValue"_s, read}});
    if (o.gone) {
        // A setting never stored yet.
        db.Insert(u"tblParams"_s, {{u"paramName"_s, name}, {u"paramValue"_s, typed}});
        o = {};
    }
    guard.Commit();
    return o;
}

// `total` is an accumulator: the stays' total is added to what it already holds.
LetterTable RoomDetailsTable(qint64 resId, double discount, double& total)
{
    const clsRooms rooms = roomLines(resId, discount, u"S.AnimalCount"_s, u"GetRoomDetailsTableParam"_s);
    // The total is the stays' and their extras', added up once as the editor and the invoice add
    // them; the rows add up to it.
    const double stays = GetReservationTotal(resId, discount, false);
    // The stays and their own extras are added up without the other extras; the room rows are then
    // aligned to this amount.
    total += stays;
    return roomTable(rooms, u"KOOI"_s, kNbsp + u'-' + kNbsp, stays);
}

// Reads the reservation's discount and ExtraDetail switch, builds the room table and, when
// ExtraDetail is set, the other extras' table after it. With a null doc nothing is inserted, but
// the total and the discount line in `data` are still worked out. Returns the letter's total to
// pay.
double GetRoomDetailsTableParam(DocxLetter* doc, qint64 resId, LetterData& data)
{
    double total = 0;
    const Recordset res = open(u"SELECT Discount, ExtraDetail FROM tblReservations WHERE ID = :pResID"_s,
                               {{u":pResID"_s, resId}}, u"GetRoomDetailsTableParam"_s);
    const double discount = res.Dbl(u"Discount"_s);
    const bool extraDetail = res.Bool(u"ExtraDetail"_s);
    QList<LetterTable> tables{RoomDetailsTable(resId, discount, total)};
    // The discount line follows gDiscount, not the reservation's discount just read; for gDiscount
    // 10 it reads " \t Korting 10 % inbegrepen".
    if (gDiscount != 0) {
        // Removing first leaves a single item for the placeholder.
        data.Remove(QString::fromLatin1(LetterKeys::DiscountTotal));
        data.Add(QString::fromLatin1(LetterKeys::DiscountTotal), u" \t "_s + word(u"DISCOUNT"_s, u"Korting"_s) + u' '
                     + percent(gDiscount) + u" % "_s + word(u"INBEGREPEN"_s, u"inbegrepen"_s));
    }
    if (extraDetail) {
        LetterTable extras;
        GetHireDetailsTableParam1bis(resId, extras);
        // A table with no rows or only its heading is left out.
        if (extras.rows.size() > 1)
            tables << extras;
        // With the detail the other extras count too, in the one sum of the whole.
        total = GetReservationTotal(resId, discount, true);
    }
    if (doc)
        doc->InsertTables(QString::fromLatin1(RoomTableMarker), tables);
    return total;
}

// The hires of the reservation not tied to a stay (the Props bit of value 16 clear), grouped by
// price, name and Props, with their time and subtotals summed. `t` is reset first, so when there
// are none it has no rows and 0 is returned. Otherwise the return is the sum of the subtotals
// shown in the last row.
double GetHireDetailsTableParam1bis(qint64 resId, LetterTable& t)
{
    Recordset rs = open(u"SELECT SUM(TimeTotal) AS SomVanTimeTotal, Price, SUM(SubTotal) AS SomVanSubTotal, Name1, Props "
                        "FROM tblHires WHERE ResID = :pResID AND (Props / 16) % 2 = 0 "
                        "GROUP BY Price, Name1, Props ORDER BY Name1"_s,
                        {{u":pResID"_s, resId}}, u"GetHireDetailsTableParam1bis"_s);
    t = LetterTable();
    if (rs.IsEOF())
        return 0;
    t.widths = {50, 80, 60, 80};
    t.centred = true;
    t.rows.append(QList<LetterCell>{heading(u"AANTAL"_s, u"Aantal"_s, LetterCell::Right), heading(u"ITEM"_s, u"Item"_s),
                   heading(u"PRIJS"_s, u"Prijs"_s, LetterCell::Right), heading(u"TOTAAL"_s, u"Totaal"_s, LetterCell::Right)});
    double sum = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const double sub = rs.Dbl(u"SomVanSubTotal"_s);
        sum += sub;
        t.rows.append(QList<LetterCell>{cell(number(rs.Dbl(u"SomVanTimeTotal"_s)), LetterCell::Right), cell(name(rs.Text(u"Name1"_s))),
                       cell(MParams::FormatCurrency(rs.Dbl(u"Price"_s)), LetterCell::Right),
                       cell(MParams::FormatCurrency(sub), LetterCell::Right)});
    }
    LetterCell label = cell(word(u"GROOT TOTAAL"_s, u"Groot Totaal"_s));
    // The label spans three columns, so the total row has two cells for the table's four columns.
    label.span = 3;
    t.rows.append(QList<LetterCell>{label, cell(MParams::FormatCurrency(sum), LetterCell::Right)});
    return sum;
}

// One reservation's table for the history letter: its stays as in the room table, the reservation
// number as caption with "(Optie)" when ResState is "O", and a closing row with the total. The
// total is also added to `total`.
LetterTable HistoryTable(qint64 resId, const QString& resNum, double& total)
{
    const Recordset res = open(u"SELECT Discount, ResState FROM tblReservations WHERE ID = :pResID"_s,
                               {{u":pResID"_s, resId}}, u"GetHistoryTableParam"_s);
    const double discount = res.Dbl(u"Discount"_s);
    // Cages whose code starts with 'G' count no animals, so their rows show "-".
    const clsRooms rooms = roomLines(resId, discount,
                                     u"CASE WHEN SUBSTR(C.Code, 1, 1) = 'G' THEN 0 ELSE S.AnimalCount END"_s,
                                     u"GetHistoryTableParam"_s);
    const double sum = GetReservationTotal(resId, discount, false);
    LetterTable t = roomTable(rooms, u"Kooi"_s, u" - "_s, sum);
    t.caption = resNum;
    if (res.Text(u"ResState"_s) == u"O")
        t.caption += u" ("_s + word(u"OPTIE"_s, u"Optie"_s) + u')';
    QString label = word(u"TOTAAL"_s, u"Totaal"_s);
    if (discount != 0)
        label += u" ("_s + word(u"DISCOUNT"_s, u"Korting"_s) + u' ' + percent(discount) + u" % "_s
            + word(u"INBEGREPEN"_s, u"inbegrepen"_s) + u')';
    LetterCell l = cell(label, LetterCell::Right);
    // The label spans the first six columns, leaving the seventh for the amount.
    l.span = 6;
    t.rows.append(QList<LetterCell>{l, cell(MParams::FormatCurrency(sum), LetterCell::Right)});
    total += sum;
    return t;
}

// Each item's Key is a reservation ID and its Value the number shown as caption. With a doc, the
// first DiscountTotal placeholder is removed, and nothing is built when the letter has no room
// table marker. With a null doc the total is still added up.
double GetHistoryTableParam(DocxLetter* doc, const QList<clsParam>& reservations)
{
    if (doc) {
        doc->RemoveFirst(QString::fromLatin1(LetterKeys::DiscountTotal));
        if (!doc->Contains(QString::fromLatin1(RoomTableMarker)))
            return 0;
    }
    double total = 0;
    QList<LetterTable> tables;
    for (const clsParam& r : reservations)
        tables << HistoryTable(r.Key.toLongLong(), r.Value, total);
    if (doc)
        doc->InsertTables(QString::fromLatin1(RoomTableMarker), tables);
    return total;
}

// The stays as stored, without discount and without aligning the rows to a total: the cage's
// description (or its name when the description is blank), animals, dates, price, time and
// subtotal. The last column's width of 0 keeps its width.
LetterTable RoomListTable(qint64 resId)
{
    LetterTable t;
    t.widths = {110, 65, 85, 85, 57, 0};
    t.rows.append(QList<LetterCell>{heading(u"KOOI"_s, u"KOOI"_s), heading(u"AANTAL DIEREN"_s, u"Aantal dieren"_s, LetterCell::Centre),
                   heading(u"AANKOMST–VERTREK"_s, u"Aankomst–vertrek"_s, LetterCell::Centre),
                   blankHeading(LetterCell::Centre), heading(u"DAGEN"_s, u"Dagen"_s, LetterCell::Centre),
                   heading(u"TOTAAL"_s, u"Totaal"_s, LetterCell::Right)});
    // The fourth heading is the price heading.
    t.rows[0][3].text = priceHeading();
    Recordset rs = open(u"SELECT CASE WHEN TRIM(COALESCE(C.[Desc], '')) = '' THEN C.Name ELSE C.[Desc] END AS CageName, "
                        "R.RCRES, S.AnimalCount, S.DateFrom, S.DateTo, S.TimeTotal, S.Price, S.SubTotal "
                        "FROM ((tblRents S INNER JOIN tblCages C ON S.ItemID = C.ID) INNER JOIN tblReservations R ON S.ResID = R.ID) "
                        "LEFT JOIN tblCagesSequence Q ON Q.ItemsID = S.ItemID "
                        "WHERE S.ResID = :pResID ORDER BY COALESCE(Q.Sequence, 999999), S.DateFrom, S.DateTo, 1"_s,
                        {{u":pResID"_s, resId}}, u"GetRoomListTableParam"_s);
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const qint64 animals = rs.Long(u"AnimalCount"_s);
        t.rows.append(QList<LetterCell>{cell(name(rs.Text(u"CageName"_s))),
                       cell(animals == 0 ? u"-"_s : QString::number(animals), LetterCell::Centre),
                       cell(modMath::FormatDayMonth(rs.Date(u"DateFrom"_s)) + kNbsp + u'-' + kNbsp
                                + modMath::FormatDayMonth(rs.Date(u"DateTo"_s)),
                            LetterCell::Centre),
                       cell(MParams::FormatCurrency(rs.Dbl(u"Price"_s)), LetterCell::Right),
                       cell(number(rs.Dbl(u"TimeTotal"_s)), LetterCell::Centre),
                       cell(MParams::FormatCurrency(rs.Dbl(u"SubTotal"_s)), LetterCell::Right)});
    }
    return t;
}

void GetRoomListTableParam(DocxLetter* doc, qint64 resId)
{
    // A letter without the room table marker is left unchanged.
    if (doc && doc->Contains(QString::fromLatin1(RoomTableMarker)))
        doc->InsertTables(QString::fromLatin1(RoomTableMarker), {RoomListTable(resId)});
}

// The layout bits: 1 fits the table to the window (otherwise to its content), 2 to 32 add the
// optional columns in the order of `optional`, and each bit from 64 to 2048 adds one blank column.
// For example layout 149 (1 + 4 + 16 + 128) gives a window-wide table with name, race, chip and
// one blank column.
LetterTable AnimalDetailsTable(qint64 resId, int layout)
{
    LetterTable t;
    t.fit = (layout & 1) ? LetterTable::FitWindow : LetterTable::FitContent;
    struct Column {
        int bit;
        const char16_t* code;
        const char16_t* fallback;
        const char16_t* field;
    };
    // bit, dictionary code, default heading, and the query's field for the column's cells.
    static const Column optional[] = {{2, u"ANIMAL_TYPE", u"Type", u"AnimalType"},
                                      {4, u"ANIMAL_RACE", u"Ras", u"AnimalRaceName"},
                                      {8, u"ANIMAL_SEXE", u"Geslacht", u"AnimalSex"},
                                      {16, u"ANIMAL_CHIP", u"Chip", u"AnimalChip"},
                                      {32, u"ANIMAL_MEDICINE", u"Medicijnen", u"AnimalMedicines"}};
    QList<LetterCell> head{heading(u"ANIMAL_NAAM"_s, u"Naam"_s)};
    t.widths = {0};
    for (const Column& c : optional)
        if (layout & c.bit) {
            head << heading(QString::fromUtf16(c.code), QString::fromUtf16(c.fallback),
                            c.bit == 8 ? LetterCell::Centre : LetterCell::Default);
            t.widths << 0;
        }
    // Counts the blank columns, so that each data row gets as many empty cells.
    int empty = 0;
    for (int bit = 64; bit <= 2048; bit <<= 1)
        if (layout & bit) {
            head << blankHeading(LetterCell::Default);
            t.widths << 0;
            ++empty;
        }
    t.rows.append(head);
    // One row per animal linked to a stay of the reservation, in the order of the stays and then
    // by name; an animal linked to two stays appears twice.
    Recordset rs = open(u"SELECT A.AnimalName, T.AnimalType, RC.AnimalRaceName, A.AnimalSex, A.AnimalChip, A.AnimalMedicines "
                        "FROM ((tblAnimals A INNER JOIN tblRentAnimalLink L ON L.AnimalID = A.AnimalID) "
                        "INNER JOIN tblRents S ON S.ID = L.RentID) "
                        "LEFT JOIN tblAnimalRace RC ON RC.AnimalRaceID = A.AnimalRaceID "
                        "LEFT JOIN tblAnimalTypes T ON T.AnimalTypeID = A.AnimalTypeID "
                        "WHERE S.ResID = :pResID ORDER BY S.DateFrom, S.ID, A.AnimalName"_s,
                        {{u":pResID"_s, resId}}, u"GetAnimalDetailsTableParam"_s);
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        QList<LetterCell> row{cell(rs.Text(u"AnimalName"_s))};
        for (const Column& c : optional) {
            if (!(layout & c.bit))
                continue;
            const QString field = QString::fromUtf16(c.field);
            // Sex is shown as "M" when the field is true and "V" otherwise; a blank chip number
            // shows as "?".
            if (c.bit == 8)
                row << cell(rs.Bool(field) ? u"M"_s : u"V"_s, LetterCell::Centre);
            else if (c.bit == 16)
                row << cell(rs.Text(field).trimmed().isEmpty() ? u"?"_s : rs.Text(field));
            else
                row << cell(rs.Text(field));
        }
        for (int i = 0; i < empty; ++i)
            row << cell(QString());
        t.rows.append(row);
    }
    return t;
}

// Nothing happens without the animal table marker. When there are no animals the marker is removed
// instead of drawing a table with only its heading.
void GetAnimalDetailsTableParam(DocxLetter* doc, qint64 resId)
{
    if (!doc || !doc->Contains(QString::fromLatin1(LetterKeys::AnimalTable)))
        return;
    const LetterTable t = AnimalDetailsTable(resId, DocLayout());
    if (t.rows.size() > 1)
        doc->InsertTables(QString::fromLatin1(LetterKeys::AnimalTable), {t});
    else
        doc->RemoveFirst(QString::fromLatin1(LetterKeys::AnimalTable));
}
// --- The channel booking's rooms ---------------------------------------------------------------

namespace {
// A single provider kept for the whole program, empty until SetChannelBookingRooms() sets it.
std::function<QList<ChannelBookingRoom>()>& channelRooms()
{
    static std::function<QList<ChannelBookingRoom>()> provider;
    return provider;
}

// What a channel sent, fit for a table cell: no control characters.
QString fromChannel(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (!c.isNonCharacter() && c.unicode() >= 0x20)
            out += c;
    return out;
}
}  // namespace

void SetChannelBookingRooms(std::function<QList<ChannelBookingRoom>()> provider) { channelRooms() = std::move(provider); }

// The persons are shown as the channel's text, the nights are the days between arrival and
// departure (the 1st to the 3rd: 2 nights, not counting both ends as the room table does), and the
// rate stands in the total column.
LetterTable ChannelBookingTable(const QList<ChannelBookingRoom>& rooms)
{
    LetterTable t;
    t.widths = {120, 95, 115, 57, 0};
    t.rows.append(QList<LetterCell>{heading(u"KOOI"_s, u"KOOI"_s), heading(u"AANTAL PERSONEN"_s, u"Aantal personen"_s, LetterCell::Centre),
                                    heading(u"AANKOMST–VERTREK"_s, u"Aankomst–vertrek"_s, LetterCell::Centre),
                                    heading(u"NACHTEN"_s, u"nachten"_s, LetterCell::Centre), heading(u"TOTAAL"_s, u"Totaal"_s, LetterCell::Right)});
    for (const ChannelBookingRoom& r : rooms)
        t.rows.append(QList<LetterCell>{cell(name(fromChannel(r.roomType))), cell(fromChannel(r.persons), LetterCell::Centre),
                                        cell(modMath::FormatDayMonth(r.arrival) + u" - "_s + modMath::FormatDayMonth(r.departure), LetterCell::Centre),
                                        cell(QString::number(r.arrival.daysTo(r.departure)), LetterCell::Centre),
                                        cell(MParams::FormatCurrency(r.rate), LetterCell::Right)});
    return t;
}

// Does nothing without a doc or without the room table marker.
void GetRoomDetailsTableParam1(DocxLetter* doc)
{
    if (!doc || !doc->Contains(QString::fromLatin1(RoomTableMarker)))
        return;
    // Without a provider the booking counts as having no rooms.
    const QList<ChannelBookingRoom> rooms = channelRooms() ? channelRooms()() : QList<ChannelBookingRoom>();
    if (rooms.isEmpty()) {
        // No booking shown: the letter keeps no marker and gets no empty table.
        doc->RemoveFirst(QString::fromLatin1(RoomTableMarker));
        return;
    }
    doc->InsertTables(QString::fromLatin1(RoomTableMarker), {ChannelBookingTable(rooms)});
}
}
