/*
 * Reads and writes cage price lists: one head row per list in tblRoomWeekDays holding its start
 * date and settings, and price cells in tblGaragePrice for cage type 0 or tblTypePrice for any
 * other type. Creating, copying, moving and deleting a list, and saving a window's prices, each
 * run in one write transaction after the PRICES right is required. When the caller passes what its
 * window read, the list row is held by a no-op update and compared with what is stored now, so
 * that only what this desk typed is written and another desk's differing change is reported rather
 * than overwritten. SavePrices checks every box before opening its transaction, then merges the
 * settings through RowMerge and each cell through RowMerge::FateOf. The remaining helpers build
 * the Dutch texts of refusals and conflicts and apply the raise rules to a grid.
 */
#include "masterdata/CagePriceLists.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/util/TypedNumber.h"
#include "core/util/modMath.h"

#include <algorithm>
#include <cmath>

namespace CagePriceLists {
namespace {
// Only cage type 0 picks the garage table; any other value, a negative one included, picks
// tblTypePrice, which is why the readers and SavePrices return before using a negative type.
QString cellTable(const CellKey& key)
{
    return key.cageTypeId == 0 ? QStringLiteral("tblGaragePrice") : QStringLiteral("tblTypePrice");
}

// The six columns that pick exactly one cell; the placeholders match the names bound by
// cellParams, so both must change together.
const QString kCellWhere = QStringLiteral(
    "ID = :pList AND RateTypeID = :pRate AND CageTypeID = :pType AND SeasonLevel = :pSeason "
    "AND WeekDayOrWeekend = :pWE AND Persons = :pPersons");

// The weekend flag is bound as 1 or 0, the form WeekDayOrWeekend is compared in.
Params cellParams(const CellKey& key)
{
    return {{QStringLiteral(":pList"), key.listId}, {QStringLiteral(":pRate"), key.rateTypeId}, {QStringLiteral(":pType"), key.cageTypeId}, {QStringLiteral(":pSeason"), key.season}, {QStringLiteral(":pWE"), key.weekend ? 1 : 0}, {QStringLiteral(":pPersons"), key.persons}};
}

// Start dates are stored as midnight datetimes, so the equality test in CheckStartDate only
// matches rows written through this same conversion.
QDateTime dayStart(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

// The base price a new or moved list is given; a refusal when the text is no amount.
std::optional<double> basePriceOf(const QString& text, QString& refusal)
{
    // Blank or all-space text is refused before parsing.
    if (text.trimmed().isEmpty()) {
        refusal = QStringLiteral("Basisprijs ontbreekt");
        return std::nullopt;
    }
    // ParseAmount gives nullopt both for non-numbers and for amounts outside 0 to kMaxAmount, so
    // such text ends here with the second message. Example: "0,00" parses to 0 and is refused as
    // missing.
    const std::optional<double> v = ParseAmount(text);
    if (!v)
        refusal = QStringLiteral("De basisprijs '%1' is geen geldig bedrag").arg(text.trimmed());
    else if (*v == 0) {
        // A price that shows as 0,00 is no price: every day without a cell would cost nothing.
        refusal = QStringLiteral("Basisprijs ontbreekt");
        return std::nullopt;
    }
    return v;
}

// Only DateFrom and DayPrice are written; the weekday mask, nights and discount take the table
// defaults. Answers the new row's ID.
qint64 insertList(Database& db, const QDate& dateFrom, double price)
{
    return db.Insert(QStringLiteral("tblRoomWeekDays"), {{QStringLiteral("DateFrom"), dayStart(dateFrom)}, {QStringLiteral("DayPrice"), price}});
}

// Empty or unparseable text counts as 0, so in RaisePrices an empty box is lower than any typed
// amount and gets filled.
double amountOf(const QString& text)
{
    return ParseAmount(text).value_or(0.0);
}

// Reads the current row's five setting columns; Days is the weekday bitmask.
Settings settingsOf(const Recordset& rs)
{
    Settings s;
    s.dayPrice = rs.Dbl(QStringLiteral("DayPrice"));
    s.days = static_cast<int>(rs.Long(QStringLiteral("Days")));
    s.nights = static_cast<int>(rs.Long(QStringLiteral("Nights")));
    s.discount = rs.Dbl(QStringLiteral("Discount"));
    s.firstDayDiscount = rs.Bool(QStringLiteral("FirstDayDiscount"));
    return s;
}
}

QList<ListHead> Lists(Database& db)
{
    QList<ListHead> out;
    // Ascending DateFrom order is what ListIndexOn relies on when it scans from the end.
    Recordset rs = db.Open(QStringLiteral("SELECT * FROM tblRoomWeekDays ORDER BY DateFrom, ID"));
    for (; !rs.IsEOF(); rs.MoveNext())
        out << ListHead{rs.Long(QStringLiteral("ID")), rs.Date(QStringLiteral("DateFrom")).date(), settingsOf(rs)};
    return out;
}

int ListIndexOn(const QList<ListHead>& lists, const QDate& day)
{
    // Scanning backwards, the first valid start on or before day is the latest such list. Example:
    // lists starting 1 Jan and 1 Apr; 15 May gives 1, 10 Feb gives 0, a day before 1 Jan gives -1.
    for (int i = static_cast<int>(lists.size()) - 1; i >= 0; --i) {
        const QDate& from = lists.at(i).dateFrom;
        if (from.isValid() && from <= day)
            return i;
    }
    return -1;
}

int ListIndexFor(const QList<ListHead>& lists, const QDate& day)
{
    if (lists.isEmpty())
        return -1;
    // A day before every list maps -1 to 0, so the window shows the first list instead of nothing.
    return std::max(ListIndexOn(lists, day), 0);
}

std::optional<Settings> ReadList(Database& db, qint64 listId)
{
    Recordset rs = db.Open(QStringLiteral("SELECT * FROM tblRoomWeekDays WHERE ID = :pID"), {{QStringLiteral(":pID"), listId}});
    // No row means another desk deleted the list.
    if (rs.IsEOF())
        return std::nullopt;
    return settingsOf(rs);
}

std::optional<double> ReadCell(Database& db, const CellKey& key)
{
    const QVariant v = db.Scalar(QStringLiteral("SELECT Price FROM %1 WHERE ").arg(cellTable(key)) + kCellWhere, cellParams(key));
    // An invalid variant (no row) and a stored NULL price both count as no cell.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toDouble();
}

StoredCells ReadCells(Database& db, qint64 listId, qint64 rateTypeId, qint64 cageTypeId)
{
    StoredCells cells{};
    // A negative cage type means none is chosen: the all-empty grid is answered without a query.
    if (cageTypeId < 0)
        return cells;
    // A rate type below 1 is read as 1; SavePrices normalizes the same way, so both address the
    // same cells.
    const CellKey key{listId, rateTypeId < 1 ? 1 : rateTypeId, cageTypeId};
    Recordset rs = db.Open(QStringLiteral("SELECT SeasonLevel, WeekDayOrWeekend, Persons, Price FROM %1 "
                                          "WHERE ID = :pList AND RateTypeID = :pRate AND CageTypeID = :pType")
                               .arg(cellTable(key)),
                           {{QStringLiteral(":pList"), key.listId}, {QStringLiteral(":pRate"), key.rateTypeId}, {QStringLiteral(":pType"), key.cageTypeId}});
    // Garages have one row only, so cells for more animals are ignored for cage type 0.
    const int rows = cageTypeId == 0 ? 1 : 5;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const qint64 season = rs.Long(QStringLiteral("SeasonLevel"));
        const qint64 persons = rs.Long(QStringLiteral("Persons"));
        // Rows whose season or animal count falls outside the grid, or whose price is NULL, are
        // skipped so they can neither index past the array nor show as a price.
        if (season < 0 || season > 2 || persons < 1 || persons > rows || rs.IsNull(QStringLiteral("Price")))
            continue;
        // Example: 2 animals, season 1, weekend gives cells[1][3].
        cells[persons - 1][season * 2 + (rs.Bool(QStringLiteral("WeekDayOrWeekend")) ? 1 : 0)] = rs.Dbl(QStringLiteral("Price"));
    }
    return cells;
}

QString CheckStartDate(Database& db, const QDate& day, qint64 exceptId)
{
    if (!day.isValid())
        return QStringLiteral("Kies de datum vanaf wanneer de prijslijst geldt");
    // exceptId leaves the list itself out, so moving a list to its own start day is not refused; a
    // valid answer means some other row has that day.
    const QVariant other = db.Scalar(QStringLiteral("SELECT ID FROM tblRoomWeekDays WHERE DateFrom = :pDay AND ID <> :pID"),
                                     {{QStringLiteral(":pDay"), dayStart(day)}, {QStringLiteral(":pID"), exceptId}});
    if (other.isValid())
        return QStringLiteral("Er bestaat al een prijslijst geldig vanaf %1").arg(day.toString(QStringLiteral("dd-MM-yyyy")));
    return {};
}

std::optional<double> ParseAmount(const QString& text) { return TypedNumber::Amount(text, 0, kMaxAmount); }

namespace {
// The base price of a new list starting on dateFrom; nullopt with the refusal set when the day
// is taken or the price is no amount.
std::optional<double> checkNewList(Database& db, const QDate& dateFrom, const QString& basePrice, QString& refusal)
{
    // The start day is checked before the price, so a taken day is the refusal shown when both are
    // wrong.
    refusal = CheckStartDate(db, dateFrom);
    if (!refusal.isEmpty())
        return std::nullopt;
    return basePriceOf(basePrice, refusal);
}
}

qint64 NewBlank(Database& db, const QDate& dateFrom, const QString& basePrice, QString& refusal)
{
    // The day is checked free where no other desk can take it before the list is stored.
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    const std::optional<double> price = checkNewList(db, dateFrom, basePrice, refusal);
    // Returning before Commit leaves the transaction uncommitted, so a refusal stores nothing.
    if (!price)
        return 0;
    const qint64 newId = insertList(db, dateFrom, *price);
    trans.Commit();
    return newId;
}

qint64 NewCopy(Database& db, qint64 oldId, const QDate& dateFrom, const QString& basePrice, QString& refusal)
{
    // A list without its cells would price every day at its base price: all or nothing, and its
    // day checked free where no other desk can take it meanwhile.
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    const std::optional<double> price = checkNewList(db, dateFrom, basePrice, refusal);
    if (!price)
        return 0;
    const qint64 newId = insertList(db, dateFrom, *price);
    // Both cell tables are copied under the new ID in the same transaction; a source list without
    // cells yields a list without cells.
    for (const QString& table : {QStringLiteral("tblTypePrice"), QStringLiteral("tblGaragePrice")}) {
        db.Execute(QStringLiteral("INSERT INTO %1 (RateTypeID, CageTypeID, SeasonLevel, WeekDayOrWeekend, Persons, Price, ID) "
                                  "SELECT RateTypeID, CageTypeID, SeasonLevel, WeekDayOrWeekend, Persons, Price, :pNew "
                                  "FROM %1 WHERE ID = :pOld")
                       .arg(table),
                   {{QStringLiteral(":pNew"), newId}, {QStringLiteral(":pOld"), oldId}});
    }
    trans.Commit();
    return newId;
}

namespace {
qint64 centsOf(double v) { return std::llround(v * 100.0); }
const QString kListGone = QStringLiteral("Deze prijslijst werd intussen op een andere werkpost gewist; er werd niets gewijzigd.");

// The list's own row as stored now, held until the transaction ends; nullopt when it is gone.
std::optional<ListHead> heldList(Database& db, qint64 listId)
{
    const Params id{{QStringLiteral(":pID"), listId}};
    // The no-op update makes this transaction write the row before it is read.
    db.Execute(QStringLiteral("UPDATE tblRoomWeekDays SET ID = ID WHERE ID = :pID"), id);
    Recordset rs = db.Open(QStringLiteral("SELECT * FROM tblRoomWeekDays WHERE ID = :pID"), id);
    if (rs.IsEOF())
        return std::nullopt;
    return ListHead{listId, rs.Date(QStringLiteral("DateFrom")).date(), settingsOf(rs)};
}

// A list written without a start date shows as "(leeg)".
QString dayText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("(leeg)"); }

// What the stored list holds otherwise than read, one line each.
QStringList differences(const ListHead& read, const ListHead& now)
{
    QStringList out;
    // Days and nights are reported together, as are discount and the first-day flag; the base
    // price and discount compare in cents.
    if (read.dateFrom != now.dateFrom)
        out << QStringLiteral("Startdatum: nu \"%1\"").arg(dayText(now.dateFrom));
    if (centsOf(read.settings.dayPrice) != centsOf(now.settings.dayPrice))
        out << QStringLiteral("Basisprijs: nu \"%1\"").arg(modMath::Format2Dec(now.settings.dayPrice));
    if (read.settings.days != now.settings.days || read.settings.nights != now.settings.nights)
        out << QStringLiteral("Weekdagen en nachten gewijzigd");
    if (centsOf(read.settings.discount) != centsOf(now.settings.discount) || read.settings.firstDayDiscount != now.settings.firstDayDiscount)
        out << QStringLiteral("Korting: nu \"%1\"").arg(modMath::Format2Dec(now.settings.discount));
    return out;
}
}

QString ChangeDate(Database& db, qint64 listId, const QDate& dateFrom, const QString& basePrice, const std::optional<ListHead>& read,
                   bool* changedElsewhere)
{
    // The free start day is checked inside the write, as what is compared below.
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    // Checked against every other list, this one excluded; the checks run before the read
    // comparison, so a refusal here needs no changedElsewhere.
    QString refusal = CheckStartDate(db, dateFrom, listId);
    if (!refusal.isEmpty())
        return refusal;
    const std::optional<double> price = basePriceOf(basePrice, refusal);
    if (!price)
        return refusal;
    // Without read there is nothing to compare with: date and price are both written
    // unconditionally.
    if (!read) {
        db.Execute(QStringLiteral("UPDATE tblRoomWeekDays SET DateFrom = :pDay, DayPrice = :pPrice WHERE ID = :pID"),
                   {{QStringLiteral(":pDay"), dayStart(dateFrom)}, {QStringLiteral(":pPrice"), *price}, {QStringLiteral(":pID"), listId}});
        trans.Commit();
        return {};
    }
    const std::optional<ListHead> now = heldList(db, listId);
    // Every refusal from here on means another desk acted, so the flag is set only on these paths.
    const auto refuse = [&](const QString& why) {
        if (changedElsewhere)
            *changedElsewhere = true;
        return why;
    };
    if (!now)
        return refuse(kListGone);
    // Only what was typed over what was read is written, and only over what was read.
    const bool dateTyped = dateFrom != read->dateFrom, priceTyped = centsOf(*price) != centsOf(read->settings.dayPrice);
    QStringList conflicts;
    // A conflict needs all three: this desk typed the field, the stored value moved away from what
    // was read, and not to the typed value. Example: read 1 Mar, typed 5 Mar; stored now 5 Mar
    // passes, stored now 3 Mar is refused.
    if (dateTyped && now->dateFrom != read->dateFrom && now->dateFrom != dateFrom)
        conflicts << QStringLiteral("Startdatum: nu \"%1\"").arg(dayText(now->dateFrom));
    if (priceTyped && centsOf(now->settings.dayPrice) != centsOf(read->settings.dayPrice) && centsOf(now->settings.dayPrice) != centsOf(*price))
        conflicts << QStringLiteral("Basisprijs: nu \"%1\"").arg(modMath::Format2Dec(now->settings.dayPrice));
    if (!conflicts.isEmpty())
        return refuse(QStringLiteral("Op een andere werkpost werd deze prijslijst intussen gewijzigd:\n- ") + conflicts.join(QStringLiteral("\n- "))
                      + QStringLiteral("\n\nEr werd niets gewijzigd; het scherm toont nu de bewaarde prijslijst."));
    // Each typed field is written on its own, so a field this desk left alone keeps what another
    // desk stored there.
    if (dateTyped)
        db.Execute(QStringLiteral("UPDATE tblRoomWeekDays SET DateFrom = :pDay WHERE ID = :pID"), {{QStringLiteral(":pDay"), dayStart(dateFrom)}, {QStringLiteral(":pID"), listId}});
    if (priceTyped)
        db.Execute(QStringLiteral("UPDATE tblRoomWeekDays SET DayPrice = :pPrice WHERE ID = :pID"), {{QStringLiteral(":pPrice"), *price}, {QStringLiteral(":pID"), listId}});
    trans.Commit();
    return {};
}

QStringList Delete(Database& db, qint64 listId, const std::optional<ListHead>& read, ListHead* stored)
{
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    // Without read the list is deleted without any comparison.
    if (read) {
        const std::optional<ListHead> now = heldList(db, listId);
        // A list already gone answers empty, the same as a successful delete.
        if (!now)
            return {};
        // A list another desk changed since the window read it goes only once its user was told.
        if (QStringList changes = differences(*read, *now); !changes.isEmpty()) {
            if (stored)
                *stored = *now;
            return changes;
        }
    }
    // Cells go before the head row, all in the one transaction, so a failure leaves neither a list
    // without cells nor cells without a list.
    for (const QString& table : {QStringLiteral("tblTypePrice"), QStringLiteral("tblGaragePrice"), QStringLiteral("tblRoomWeekDays")})
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE ID = :pID").arg(table), {{QStringLiteral(":pID"), listId}});
    trans.Commit();
    return {};
}

// Opens no transaction and checks no right of its own; the first-day flag is written as 1 or 0.
void SaveSettings(Database& db, qint64 listId, const Settings& s)
{
    db.Execute(QStringLiteral("UPDATE tblRoomWeekDays SET DayPrice = :pPrice, Days = :pDays, Nights = :pNights, "
                              "Discount = :pDiscount, FirstDayDiscount = :pFirst WHERE ID = :pID"),
               {{QStringLiteral(":pPrice"), s.dayPrice},
                {QStringLiteral(":pDays"), s.days},
                {QStringLiteral(":pNights"), s.nights},
                {QStringLiteral(":pDiscount"), s.discount},
                {QStringLiteral(":pFirst"), s.firstDayDiscount ? 1 : 0},
                {QStringLiteral(":pID"), listId}});
}

// Opens no transaction and checks no right of its own; SavePrices calls it inside its own write.
bool SaveCell(Database& db, const CellKey& key, const QString& text)
{
    const QString table = cellTable(key);
    if (text.trimmed().isEmpty()) {
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE ").arg(table) + kCellWhere, cellParams(key));
        return true;
    }
    const std::optional<double> price = ParseAmount(text);
    if (!price)
        return false;
    Params p = cellParams(key);
    p.append({QStringLiteral(":pPrice"), *price});
    // Execute answers the number of rows changed: 0 means the cell is not stored yet, so it is
    // inserted with the same bound values.
    if (db.Execute(QStringLiteral("UPDATE %1 SET Price = :pPrice WHERE ").arg(table) + kCellWhere, p) > 0)
        return true;
    db.Execute(QStringLiteral("INSERT INTO %1 (ID, RateTypeID, CageTypeID, SeasonLevel, WeekDayOrWeekend, Persons, Price) "
                              "VALUES (:pList, :pRate, :pType, :pSeason, :pWE, :pPersons, :pPrice)")
                   .arg(table),
               p);
    return true;
}

void RemoveOrphanCells(Database& db)
{
    // The correlated subquery names the cell table itself, so each cell is kept only while its
    // list ID exists.
    for (const QString& table : {QStringLiteral("tblTypePrice"), QStringLiteral("tblGaragePrice")})
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE NOT EXISTS (SELECT 1 FROM tblRoomWeekDays l WHERE l.ID = %1.ID)").arg(table));
}

PricesSaved SavePrices(Database& db, qint64 listId, qint64 rateTypeId, qint64 cageTypeId, const Settings& settings,
                       const PriceGrid& grid, const PricesRead* read)
{
    // No cage type chosen (-1) gives no rows, so only the settings are saved; garages give 1 row,
    // cage types 5.
    const int rows = cageTypeId < 0 ? 0 : cageTypeId == 0 ? 1
                                                          : 5;
    PricesSaved out;
    // The grid is checked before any transaction opens, so bad text costs no database work and
    // stores nothing.
    for (int row = 0; row < rows; ++row)
        for (int box = 0; box < 6; ++box)
            if (!grid[row][box].trimmed().isEmpty() && !ParseAmount(grid[row][box]))
                out.bad.append({row, box});
    if (!out.bad.isEmpty())
        return out;
    // One cage type's prices are one decision: a failure halfway would leave a mix of old and
    // new amounts that nobody sees until a stay is priced with it. The list row, held first,
    // keeps another desk's save of the same list waiting until this one ends.
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    RowMerge::Stored list(db, QStringLiteral("tblRoomWeekDays"), QStringLiteral("ID = :pID"), {{QStringLiteral(":pID"), listId}});
    if (!list.Find(listId)) {
        out.gone = true;  // nothing written: no cells for a list that is no more
        return out;
    }
    const Settings now = settingsOf(list.Row());
    // Without read, what is stored now counts as what was read, so every difference typed counts
    // as this desk's change.
    const Settings was = read ? read->settings : now;
    // Each weekday is a choice of its own: those this desk switched take its choice, the others
    // stay as stored, so two desks switching different days both keep theirs.
    const int switched = settings.days ^ was.days;
    // Example: read 127, this desk typed 126 (Monday off), so switched is 1; another desk stored
    // 125 (Tuesday off) meanwhile; days becomes (125 & ~1) | (126 & 1) = 124, both days off.
    const int days = (now.days & ~switched) | (settings.days & switched);
    // Days is given as read with its stored value, so the mask already merged above is compared
    // with what is stored rather than with what the window read.
    const QVariantMap settingsRead{{QStringLiteral("DayPrice"), was.dayPrice},
                                   {QStringLiteral("Days"), now.days},
                                   {QStringLiteral("Nights"), was.nights},
                                   {QStringLiteral("Discount"), was.discount},
                                   {QStringLiteral("FirstDayDiscount"), was.firstDayDiscount ? 1 : 0}};
    const Params settingsTyped{{QStringLiteral("DayPrice"), settings.dayPrice},
                               {QStringLiteral("Days"), days},
                               {QStringLiteral("Nights"), settings.nights},
                               {QStringLiteral("Discount"), settings.discount},
                               {QStringLiteral("FirstDayDiscount"), settings.firstDayDiscount ? 1 : 0}};
    out.settings = RowMerge::Update(db, list, listId, settingsTyped, settingsRead).conflicts;

    if (rows > 0) {
        const qint64 rate = rateTypeId < 1 ? 1 : rateTypeId;
        const QString table = cellTable(CellKey{listId, rate, cageTypeId});
        // The stored cells are written to themselves first, so no other desk changes them until
        // this save ends (a cell added meanwhile meets the unique key instead).
        db.Execute(QStringLiteral("UPDATE %1 SET Price = Price WHERE ID = :pList AND RateTypeID = :pRate AND CageTypeID = :pType").arg(table),
                   {{QStringLiteral(":pList"), listId}, {QStringLiteral(":pRate"), rate}, {QStringLiteral(":pType"), cageTypeId}});
        // Read only after the no-op update above, so these are the cells as this transaction holds
        // them.
        const StoredCells stored = ReadCells(db, listId, rate, cageTypeId);
        // Whether the base price is still the one the window showed for cells not stored.
        const bool sameBase = RowMerge::Same(now.dayPrice, was.dayPrice);
        const auto value = [](const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); };
        for (int row = 0; row < rows; ++row) {
            for (int box = 0; box < 6; ++box) {
                const CellKey key{listId, rate, cageTypeId, box / 2, box % 2 == 1, row + 1};
                const QString& text = grid[row][box];
                // Text here is always empty or a valid amount, as the grid was checked before; an
                // empty box gives a null variant.
                const QVariant typed = text.trimmed().isEmpty() ? QVariant() : value(ParseAmount(text));
                const std::optional<double>& cellNow = stored[row][box];
                const std::optional<double> cellRead = read ? read->cells[row][box] : cellNow;
                // Example: base price 45, cell not stored, box still shows 45,00: stored at 45
                // only if the cell is still not stored and the base is still 45; otherwise the box
                // is skipped, never merged below.
                if (!cellRead && !typed.isNull() && RowMerge::Same(typed, was.dayPrice)) {
                    // The box shows the base price of a cell not stored: stored at that price, as
                    // shown, unless another desk stored the cell or changed the base price since.
                    if (!cellNow && sameBase)
                        SaveCell(db, key, text);
                    continue;
                }
                // FateOf weighs typed, read and stored values; only Write and Conflict act here,
                // every other fate leaves the cell as stored.
                switch (RowMerge::FateOf(typed, value(cellRead), value(cellNow))) {
                case RowMerge::Fate::Write:
                    SaveCell(db, key, text);
                    break;
                case RowMerge::Fate::Conflict:
                    // The held cell keeps the value stored now, nullopt when the other desk
                    // removed it.
                    out.held.append(HeldCell{row, box, cellNow});
                    break;
                default:
                    break;
                }
            }
        }
    }
    // Orphan cells of any list are removed inside the same transaction, so they commit or fail
    // with this save.
    RemoveOrphanCells(db);
    trans.Commit();
    return out;
}

QString BoxName(int row, int box)
{
    // The season index is clamped to 0-2. Example: row 1, box 5 gives "Hoog Seizoen, WE, 2 pers".
    static const char* seasons[3] = {"Laag Seizoen", "Midden Seizoen", "Hoog Seizoen"};
    return QStringLiteral("%1, %2, %3 pers")
        .arg(QLatin1String(seasons[qBound(0, box / 2, 2)]), box % 2 == 1 ? QStringLiteral("WE") : QStringLiteral("Week"))
        .arg(row + 1);
}

QString SavedMessage(const PricesSaved& saved)
{
    if (saved.gone)
        return QStringLiteral(
            "Deze prijslijst werd intussen op een andere werkpost gewist. Wat u typte, werd niet bewaard en de "
            "prijslijst werd niet opnieuw aangemaakt.");
    if (!saved.HoldsBack())
        return {};
    // A null or invalid value uses RowMerge's own display text; any other value is shown with two
    // decimals.
    const auto amount = [](const QVariant& v) { return v.isNull() || !v.isValid() ? RowMerge::ShowValue(v) : modMath::Format2Dec(v.toDouble()); };
    QStringList lines;
    for (const RowMerge::Conflict& c : saved.settings) {
        // Field names are compared lowercased; nights are shown as a whole number, unknown fields
        // with RowMerge's display text.
        const QString f = c.field.toLower();
        if (f == QStringLiteral("nights"))
            lines << QStringLiteral("- Nachten: nu \"%1\"").arg(c.stored.toLongLong());
        else if (f == QStringLiteral("discount"))
            lines << QStringLiteral("- Korting: nu \"%1\"").arg(amount(c.stored));
        else if (f == QStringLiteral("dayprice"))
            lines << QStringLiteral("- Basisprijs: nu \"%1\"").arg(amount(c.stored));
        else
            lines << QStringLiteral("- %1: nu \"%2\"").arg(c.field, RowMerge::ShowValue(c.stored));
    }
    for (const HeldCell& h : saved.held)
        lines << QStringLiteral("- %1: nu \"%2\"").arg(BoxName(h.row, h.box), h.stored ? modMath::Format2Dec(*h.stored) : RowMerge::ShowValue(QVariant()));
    return QStringLiteral(
               "Op een andere werkpost werden intussen dezelfde prijzen van deze lijst gewijzigd. Deze vakken werden daar "
               "anders ingevuld en werden hier niet bewaard:\n")
           + lines.join(QLatin1Char('\n'))
           + QStringLiteral("\n\nUw bedragen staan nog op het scherm. Bewaart u opnieuw, dan worden ze toch bewaard.");
}

// Example: "50" left in row 0, box 0 is copied into rows 1-4 of box 0 and rows 0-4 of boxes 2 and
// 4 wherever they hold less than 50; the text is copied as typed, not reformatted.
QList<QPair<int, int>> RaisePrices(PriceGrid& grid, int row, int box)
{
    QList<QPair<int, int>> changed;
    const QString text = grid[row][box];
    if (text.trimmed().isEmpty())
        return changed;
    const double value = amountOf(text);
    const int season = box / 2;
    const int weekend = box % 2;
    auto raise = [&](int r, int b) {
        // Only strictly lower amounts are raised, and the box left is never itself counted as
        // changed.
        if ((r != row || b != box) && amountOf(grid[r][b]) < value) {
            grid[r][b] = text;
            changed.append({r, b});
        }
    };
    for (int r = row + 1; r < 5; ++r)
        raise(r, box);
    for (int s = season + 1; s <= 2; ++s)
        for (int r = row; r < 5; ++r)
            raise(r, s * 2 + weekend);
    return changed;
}

// Choice j sets bit j, so all seven chosen give 127, the same as kAllWeekDays.
int DaysMask(const std::array<bool, 7>& weekChosen)
{
    int mask = 0;
    for (int j = 0; j < 7; ++j)
        if (weekChosen[j])
            mask |= 1 << j;
    return mask;
}
}
