#include "stays/modCampLines.h"

#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/db/RowMerge.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"
#include "stays/BookingWrite.h"
#include "stays/ReservationCodes.h"
#include "stays/modCampDeleteReservation.h"
#include "stays/StayAnimalLinks.h"
#include "stays/StayServices.h"
#include "stays/VoucherSpending.h"
#include "stays/modCampReservations.h"
#include "stays/modHotel.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

namespace modCamp {
namespace {

RemoveExtraChooser& chooser()
{
    static RemoveExtraChooser c;
    return c;
}

const QString kQuestion = u"Weet u zeker dat dit mag gewist worden ?"_s;
const QString kPersonsRegistered = u"kooi kan niet worden gewist omdat er personen geregistreerd zijn!"_s;

// Cell conversions: identifiers and counts 0 when not numeric, amounts 0, dates null.
qint64 idOf(const QString& text) { return modMath::IsNumeric(text) ? modMath::NzLong(text) : 0; }
double amountOf(const QString& text) { return modMath::NzDouble(text); }
QVariant dateOf(const QString& text)
{
    const QDateTime d = modMath::NzDate(text);
    return d.isValid() ? QVariant(d) : QVariant();
}
// A check-in or check-out time as the grid shows it (hours and minutes): the stored moment
// keeps its day and seconds while the grid shows the same time; a changed time keeps the
// stored day.
QVariant timeOf(const QString& text, const QDateTime& stored)
{
    const QDateTime typed = modMath::NzDate(text);
    if (!typed.isValid())
        return QVariant();
    if (!stored.isValid())
        return typed;
    if (stored.time().hour() == typed.time().hour() && stored.time().minute() == typed.time().minute())
        return stored;
    return QDateTime(stored.date(), QTime(typed.time().hour(), typed.time().minute()));
}
QString cut(const QString& text, int length) { return text.left(length).trimmed(); }

// One field of a grid line: the table's field, the grid column it is typed in, and its Dutch name
// in the messages.
struct LineField {
    QString field;
    QString column;
    QString label;
};

const QList<LineField>& rentFields()
{
    static const QList<LineField> fields{
        {u"ItemID"_s, u"ItemID"_s, u"Kooi"_s},
        {u"AnimalCount"_s, u"AnimalCount"_s, u"Dieren"_s},
        {u"DateFrom"_s, u"DagFrom"_s, u"Van"_s},
        {u"DateTo"_s, u"DagTo"_s, u"Tot"_s},
        {u"TimeTotal"_s, u"TimeTotal"_s, u"Dagen"_s},
        {u"TimeFrom"_s, u"TimeFrom"_s, u"Tijd van"_s},
        {u"TimeTo"_s, u"TimeTo"_s, u"Tijd tot"_s},
        {u"Price"_s, u"Price"_s, u"Prijs"_s},
        {u"SubTotal"_s, u"SubTotal"_s, u"SubTotaal"_s},
        {u"Desc"_s, u"Desc"_s, u"Opmerking"_s},
        {u"NameOccupant"_s, u"NameOccupant"_s, u"Gast"_s},
        {u"AnimalTypeID"_s, u"AnimalTypeID"_s, u"Type"_s},
        {u"BTW"_s, u"BTW"_s, u"BTW"_s},
        {u"Props"_s, u"Props"_s, u"Pension"_s},
        {u"LinkItemID"_s, u"LinkItemID"_s, u"Gekoppelde kooi"_s},
    };
    return fields;
}

const QList<LineField>& hireFields()
{
    static const QList<LineField> fields{
        {u"HireType"_s, u"HireType"_s, u"Soort"_s},
        {u"ItemID"_s, u"ItemID"_s, u"Artikel"_s},
        {u"ForRentID"_s, u"ForRentID"_s, u"Kooi"_s},
        {u"Name1"_s, u"Art"_s, u"Artikel"_s},
        {u"DateFrom"_s, u"Date_From"_s, u"Datum"_s},
        {u"Price"_s, u"Price"_s, u"Prijs"_s},
        {u"BTW"_s, u"BTW"_s, u"BTW"_s},
        {u"TimeTotal"_s, u"Aantal"_s, u"Aantal"_s},
        {u"SubTotal"_s, u"SubTotal"_s, u"SubTotaal"_s},
        {u"Desc"_s, u"Desc"_s, u"Opmerking"_s},
        {u"Props"_s, u"Props"_s, u"Eigenschappen"_s},
    };
    return fields;
}

const QList<LineField>& payFields()
{
    static const QList<LineField> fields{
        {u"ForRentID"_s, u"ForRentID"_s, u"Kooi"_s},
        {u"Type"_s, u"Type"_s, u"Type"_s},
        {u"Date"_s, u"Date"_s, u"Datum"_s},
        {u"Total"_s, u"Total"_s, u"Totaal"_s},
        {u"Desc"_s, u"Desc"_s, u"Opmerking"_s},
        {u"BonID"_s, u"BonID"_s, u"Cadeaubon"_s},
    };
    return fields;
}

// The fields of an extra that make one value: quantity x price = total.
const QStringList& hireAmounts()
{
    static const QStringList fields{u"TimeTotal"_s, u"Price"_s, u"SubTotal"_s};
    return fields;
}

// The fields of a payment that make one value: its amount, its kind and the voucher it is paid with.
const QStringList& payValue()
{
    static const QStringList fields{u"Total"_s, u"Type"_s, u"BonID"_s};
    return fields;
}

const LineField* lineField(const QList<LineField>& fields, const QString& field)
{
    for (const LineField& f : fields)
        if (f.field.compare(field, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// The value a map holds for a name, found without regard to case as the engines name columns.
std::optional<QVariant> valueOf(const QVariantMap& map, const QString& name)
{
    if (const auto it = map.constFind(name); it != map.constEnd())
        return *it;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return *it;
    return std::nullopt;
}

// The values of a row as the grid read them, by table field.
QVariantMap readByField(const ILineGrid& grid, int row, const QList<LineField>& fields)
{
    const QVariantMap was = grid.ReadRow(row);
    QVariantMap out;
    for (const LineField& f : fields)
        if (const std::optional<QVariant> v = valueOf(was, f.column))
            out.insert(f.field, *v);
    return out;
}

// What the user typed into a stored line since it was read, by table field.
struct TypedLine {
    Params typed;      // the fields typed over what was read (every field of a line never read)
    QVariantMap read;  // the values read of those fields
};

// values: every field of the line as its cells stand for it. A cell that still shows the value
// read, or stands for it, was not typed in: its field is left out.
TypedLine typedLine(const ILineGrid& grid, int row, const QList<LineField>& fields, const Params& values)
{
    const QVariantMap was = grid.ReadRow(row);
    TypedLine t;
    for (const auto& [field, value] : values) {
        const LineField* f = lineField(fields, field);
        const std::optional<QVariant> read = f ? valueOf(was, f->column) : std::nullopt;
        if (read) {
            if (grid.Cell(row, f->column) == grid.ShowText(f->column, *read) || RowMerge::Same(value, *read))
                continue;
            t.read.insert(field, *read);
        }
        t.typed.append({field, value});
    }
    return t;
}

// What becomes of a field of a typed line whose stored row Find moved to.
RowMerge::Fate fateOf(const TypedLine& t, const Recordset& stored, const QString& field)
{
    for (const auto& [f, value] : t.typed)
        if (f == field) {
            const QVariant now = stored.Value(field);
            return RowMerge::FateOf(value, t.read.value(field, now), now);
        }
    return RowMerge::Fate::Untouched;
}

// The value a field of a typed line holds once the line is saved: the typed one where it is
// written, the stored one otherwise.
QVariant heldValue(const TypedLine& t, const Recordset& stored, const QString& field)
{
    if (fateOf(t, stored, field) == RowMerge::Fate::Write)
        for (const auto& [f, value] : t.typed)
            if (f == field)
                return value;
    return stored.Value(field);
}

// The row's values as read after a save: what was written or found stored already, and for a
// field held back the value stored now (so a second save writes what is still typed).
QVariantMap readAfter(const ILineGrid& grid, int row, const QList<LineField>& fields, const Params& typed,
                      const QList<RowMerge::Conflict>& conflicts)
{
    QVariantMap read = grid.ReadRow(row);
    auto set = [&](const QString& field, const QVariant& value) {
        if (const LineField* f = lineField(fields, field)) {
            for (auto it = read.begin(); it != read.end(); ++it)
                if (it.key().compare(f->column, Qt::CaseInsensitive) == 0) {
                    *it = value;
                    return;
                }
            read.insert(f->column, value);
        }
    };
    for (const auto& [field, value] : typed)
        set(field, value);
    for (const RowMerge::Conflict& c : conflicts)
        set(c.field, c.stored);
    return read;
}

// A value as the messages show it: cages and stays by their cage's name, the rest as shown.
QString shownValue(Database& db, const QString& table, const QString& field, const QVariant& value)
{
    const qint64 id = value.toLongLong();
    if (id != 0 && (field == u"LinkItemID"_s || (field == u"ItemID"_s && table == u"tblRents"_s)))
        return db.Scalar(u"SELECT Name FROM tblCages WHERE ID = :pID"_s, {{u":pID"_s, id}}).toString();
    if (id != 0 && field == u"ForRentID"_s)
        return db.Scalar(u"SELECT tblCages.Name FROM tblRents INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID WHERE tblRents.ID = :pID"_s,
                         {{u":pID"_s, id}})
            .toString();
    if (id != 0 && field == u"AnimalTypeID"_s)
        return db.Scalar(u"SELECT AnimalType FROM tblAnimalTypes WHERE AnimalTypeID = :pID"_s, {{u":pID"_s, id}}).toString();
    // Amounts as the grids show them.
    if (field == u"Price"_s || field == u"SubTotal"_s || field == u"Total"_s)
        return modMath::Format2Dec(value);
    return RowMerge::ShowValue(value);
}

// "Prijs: nu \"25,00\"" for each field another desk changed.
QStringList conflictTexts(Database& db, const QString& table, const QList<LineField>& fields, const QList<RowMerge::Conflict>& conflicts)
{
    QStringList out;
    for (const RowMerge::Conflict& c : conflicts) {
        const LineField* f = lineField(fields, c.field);
        out << u"%1: nu \"%2\""_s.arg(f ? f->label : c.field, shownValue(db, table, c.field, c.stored));
    }
    return out;
}

// The lines as the messages name them, from what the grid read (a line deleted meanwhile has
// nothing else left).
QString stayName(const ILineGrid& grid, int row)
{
    const QVariantMap was = grid.ReadRow(row);
    return u"%1 (%2 - %3)"_s.arg(grid.Cell(row, u"Name"_s), modMath::FormatDateDMY(valueOf(was, u"DagFrom"_s).value_or(QVariant())),
                                 modMath::FormatDateDMY(valueOf(was, u"DagTo"_s).value_or(QVariant())));
}
QString hireName(const ILineGrid& grid, int row)
{
    const QVariantMap was = grid.ReadRow(row);
    return u"Extra \"%1\" (%2)"_s.arg(valueOf(was, u"Art"_s).value_or(grid.Cell(row, u"Art"_s)).toString(),
                                      modMath::FormatDateDMY(valueOf(was, u"Date_From"_s).value_or(QVariant())));
}
QString payName(const ILineGrid& grid, int row)
{
    const QVariantMap was = grid.ReadRow(row);
    return u"Betaling van %1 (%2)"_s.arg(modMath::FormatDateDMY(valueOf(was, u"Date"_s).value_or(QVariant())),
                                         modMath::Format2Dec(valueOf(was, u"Total"_s).value_or(QVariant())));
}

// What a grid save leaves to do on the grid once its transaction ended well.
struct GridAfter {
    QList<std::pair<int, qint64>> ids;               // rows added: their new ID
    QList<std::pair<int, QVariantMap>> reads;        // rows written: their values as stored now
    QList<int> emptied;                              // rows whose line was deleted: no longer stored
    QList<int> gone;                                 // rows whose line another desk deleted: off the grid
    QList<std::tuple<int, QString, QString>> cells;  // cells to show what is stored: row, column, text
    HeldBack held;
};

// A line held back whole (another desk changed what its user typed, or it breaks a rule): nothing
// of it was written. The typing stays in its cells, together with the fields that make one value
// with it; the other cells show what is stored now. The line counts as read as stored now, so the
// next save writes the typing.
void holdLine(GridAfter& after, const ILineGrid& grid, int row, const QList<LineField>& fields, const Params& typed,
              const QList<QStringList>& together, const Recordset& stored)
{
    const Params kept = RowMerge::WithGroups(typed, readByField(grid, row, fields), together);
    QList<RowMerge::Conflict> now;
    for (const LineField& f : fields) {
        if (!stored.HasField(f.field))
            continue;
        const QVariant value = stored.Value(f.field);
        now.append({f.field, value, QVariant()});
        const bool typedHere = std::any_of(kept.begin(), kept.end(), [&](const auto& t) { return t.first == f.field; });
        if (!typedHere)
            after.cells.append({row, f.column, grid.ShowText(f.column, value)});
    }
    after.reads.append({row, readAfter(grid, row, fields, {}, now)});
}

// What undoes the IDs, the values read and the cells a save gave the grid, and gives it back its
// mark: the rows as they were before the save, counted after the rows it took out.
std::function<void()> undoOfSave(const ILineGrid& grid, const GridAfter& after)
{
    std::shared_ptr<ILineGrid> lasting = grid.Lasting();
    if (!lasting)
        return {};
    QList<int> gone = after.gone;
    auto rowNow = [gone](int row) { return row - int(std::count_if(gone.begin(), gone.end(), [row](int g) { return g < row; })); };
    struct Was {
        int row;
        QString id;
        QVariantMap read;
        QList<std::pair<QString, QString>> cells;
    };
    QMap<int, Was> was;
    auto note = [&](int row) -> Was& {
        auto it = was.find(row);
        if (it == was.end())
            it = was.insert(row, {row, grid.Cell(row, u"ID"_s), grid.ReadRow(row), {}});
        return *it;
    };
    for (const auto& [row, id] : after.ids)
        note(row);
    for (const auto& [row, values] : after.reads)
        note(row);
    for (const int row : after.emptied)
        note(row);
    for (const auto& [row, column, text] : after.cells)
        note(row).cells.append({column, grid.Cell(row, column)});
    const int lastRow = grid.LastRow() - int(after.gone.size());
    return [lasting, was, gone, rowNow, lastRow] {
        if (lasting->LastRow() != lastRow)
            return;  // the grid was filled anew meanwhile
        for (const Was& w : was) {
            if (gone.contains(w.row))
                continue;
            const int row = rowNow(w.row);
            lasting->SetCell(row, u"ID"_s, w.id);
            for (const auto& [column, text] : w.cells)
                lasting->SetCell(row, column, text);
            lasting->SetReadRow(row, w.read);
        }
        lasting->SetChanged(true);
    };
}

// Runs a grid save in a write transaction of its own level; the IDs and the values as stored
// reach the grid only when everything was stored, and rows another desk deleted leave it then.
// A failure is logged and thrown on. Answers whether typing was held back: it stays in the grid,
// which stays marked changed so that the next save writes it.
template <class Body>
bool saveGrid(Database& db, ILineGrid& grid, const QString& procedure, HeldBack& held, Body body)
{
    GridAfter after;
    try {
        BookingWrite guard(db);
        body(after);
        guard.Commit();
    } catch (const DbError& e) {
        Global::LogDbError(e, procedure);
        throw;
    }
    // Inside a transaction of the caller's, the grid shows as stored what its commit may still
    // take back: then the grid gets its typing back, unstored and marked.
    if (db.TransLevel() > 0)
        db.OnRollback(undoOfSave(grid, after));
    for (const auto& [row, id] : after.ids)
        grid.SetCell(row, u"ID"_s, QString::number(id));
    for (const auto& [row, column, text] : after.cells)
        grid.SetCell(row, column, text);
    for (const auto& [row, values] : after.reads)
        grid.SetReadRow(row, values);
    for (const int row : after.emptied)
        grid.SetCell(row, u"ID"_s, QString());
    // Taking rows out moves the rows below: from the last one up. It leaves the grid's mark alone.
    const bool changed = grid.Changed();
    std::sort(after.gone.begin(), after.gone.end(), std::greater<int>());
    for (const int row : after.gone)
        grid.RemoveRow(row);
    grid.SetChanged(changed);
    after.held.goneRows = after.gone;
    held.Append(after.held);
    return after.held.TypingLeft();
}

// A line deleted at the user's request that another desk changed since the grid was read: it is
// kept, and the row shows what is stored now, so that a second delete deletes what was seen.
void showStored(ILineGrid& grid, int row, const QList<LineField>& fields, const QList<RowMerge::Conflict>& changed)
{
    for (const RowMerge::Conflict& c : changed)
        if (const LineField* f = lineField(fields, c.field))
            grid.SetCell(row, f->column, grid.ShowText(f->column, c.stored));
    grid.SetReadRow(row, readAfter(grid, row, fields, {}, changed));
}

QString keptMessage(const QString& line, const QStringList& changes, const QString& after)
{
    return u"%1 werd intussen op een andere werkpost gewijzigd en werd daarom niet gewist:\n- "_s.arg(line) + changes.join(u"\n- "_s)
           + u"\n\n"_s + after;
}

// A line not stored that the grid no longer shows as the question showed it: stored by this
// desk's own save, or gone with the grid read again, while the question was open.
const QString kNotShownAnyMore =
    u"Deze regel werd intussen bewaard of opnieuw ingelezen en staat niet meer zo in het rooster; er werd niets gewist."_s;

// Deletes the stored line as the question showed it (shown), inside the caller's write: every
// field as the grid had read it, or as the line's cell showed it, for a field whose typing this
// desk stored while the question was open. Another desk's change keeps the line (conflicts).
RowMerge::Outcome deleteAsShown(Database& db, RowMerge::Stored& stored, const ShownLine& shown, const ILineGrid& grid,
                                const QList<LineField>& fields)
{
    const QVariantMap read = readByField(shown, shown.Row(), fields);
    const RowMerge::Outcome o = RowMerge::Delete(db, stored, shown.Id(), read);
    if (o.conflicts.isEmpty())
        return o;
    for (const RowMerge::Conflict& c : o.conflicts) {
        const LineField* f = lineField(fields, c.field);
        if (!f || shown.Cell(shown.Row(), f->column) != grid.ShowText(f->column, c.stored))
            return o;
    }
    return RowMerge::Delete(db, stored, shown.Id(), RowMerge::ReadAsShown(read, o.conflicts));
}

// A stored line that the question showed in reservation shownResId and that now belongs to another
// one (moved there by a merge at another desk while the question stood open), inside the caller's
// write: what the user is told, one line; empty while it is still that reservation's, or gone.
QStringList movedAway(Database& db, const QString& table, qint64 id, const QString& name, qint64 shownResId)
{
    if (id <= 0 || shownResId <= 0
        || db.Scalar(u"SELECT COUNT(*) FROM "_s + table + u" WHERE ID = :pID"_s, {{u":pID"_s, id}}).toLongLong() == 0)
        return {};
    return AsShown::Changes(db, {{table, id, name, {{u"ResID"_s, shownResId, u"hoort nu bij een andere reservatie"_s}}}});
}

// Told when a line to delete was moved to another reservation: it is kept there, and this grid no
// longer shows it.
const QString kMovedAway = u"De regel staat niet meer in dit rooster; er werd niets gewist."_s;

// A stored line the user emptied (its amount set to 0): deleted while it is stored as the grid
// read it. One another desk changed meanwhile is kept: the user is told, and the row shows what
// is stored, the amounts typed away included. Answers whether the line was deleted here.
bool deleteEmptied(Database& db, RowMerge::Stored& stored, const ILineGrid& grid, int row, qint64 id, const QString& table,
                   const QList<LineField>& fields, const QString& line, const QStringList& amounts, GridAfter& after)
{
    const RowMerge::Outcome o = RowMerge::Delete(db, stored, id, readByField(grid, row, fields));
    if (o.conflicts.isEmpty()) {
        after.emptied.append(row);
        return !o.gone;
    }
    after.held.kept << keptMessage(line, conflictTexts(db, table, fields, o.conflicts), u"Ze staat nu weer met deze gegevens in het rooster."_s);
    QList<RowMerge::Conflict> shown = o.conflicts;
    stored.Find(id);
    for (const QString& amount : amounts)
        shown.append({amount, stored.Row().Value(amount), QVariant()});
    for (const RowMerge::Conflict& c : shown)
        if (const LineField* f = lineField(fields, c.field))
            after.cells.append({row, f->column, grid.ShowText(f->column, c.stored)});
    after.reads.append({row, readAfter(grid, row, fields, {}, shown)});
    return false;
}

// Whether the user set a stored extra's quantity or amount to 0: the cell shows 0 where the line
// as the grid read it (as it is stored, for a grid that keeps no read values) had another value.
bool setToZero(const ILineGrid& grid, int row, RowMerge::Stored& stored, qint64 id)
{
    const QVariantMap read = readByField(grid, row, hireFields());
    auto was = [&](const QString& field) {
        if (const std::optional<QVariant> v = valueOf(read, field))
            return *v;
        return stored.Find(id) ? stored.Row().Value(field) : QVariant();
    };
    auto zeroed = [&](const char* column, const QString& field) {
        const QString text = grid.Cell(row, QString::fromLatin1(column));
        return modMath::IsNumeric(text) && amountOf(text) == 0 && modMath::NzDouble(was(field)) != 0;
    };
    return zeroed("SubTotal", u"SubTotal"_s) || zeroed("Aantal", u"TimeTotal"_s);
}

void deleteStayRows(Database& db, const QString& where, const Params& params)
{
    // Day prices and animal links go with their stay; the messages are deleted here.
    db.Execute(u"DELETE FROM tblMessages WHERE RentID IN (SELECT ID FROM tblRents WHERE "_s + where + u")"_s, params);
    db.Execute(u"DELETE FROM tblRents WHERE "_s + where, params);
}

QString cageName(Database& db, qint64 itemId)
{
    return db.Scalar(u"SELECT Name FROM tblCages WHERE ID = :pID"_s, {{u":pID"_s, itemId}}).toString();
}

void showError(const DbError& e, const QString& title)
{
    Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), title);
}

QString userName() { return StayServices::CurrentUser().name; }

QString hireListText(const Recordset& rs)
{
    const QString date = modMath::FormatDateDMY(rs.Value(u"DateFrom"_s));
    if (rs.Text(u"HireType"_s) == u"T"_s)
        return rs.Text(u"Name1"_s) + u" "_s + date + u" "_s + modMath::FormatTime(rs.Value(u"TimeFrom"_s)) + u"  € "_s
               + modMath::Format2Dec(rs.Value(u"SubTotal"_s));
    return rs.Text(u"Name1"_s) + u" "_s + date + u"  "_s + modMath::NzString(rs.Value(u"TimeTotal"_s)) + u" à "_s
           + modMath::Format2Dec(rs.Value(u"Price"_s)) + u" = € "_s + modMath::Format2Dec(rs.Value(u"SubTotal"_s));
}

QString idList(const QList<qint64>& ids, Params& params, const QString& prefix)
{
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString name = u":%1%2"_s.arg(prefix).arg(i);
        names << name;
        params.append({name, ids[i]});
    }
    return names.join(u", "_s);
}
}

void SetRemoveExtraChooser(RemoveExtraChooser c) { chooser() = std::move(c); }

QList<StayExtra> StayExtras(Database& db, qint64 rentId)
{
    QList<StayExtra> out;
    Recordset rs = db.Open(u"SELECT ID, HireType, Name1, DateFrom, TimeFrom, TimeTotal, Price, SubTotal, Props FROM tblHires "
                           "WHERE ForRentID = :pRentID ORDER BY DateFrom, TimeFrom, ID"_s,
                           {{u":pRentID"_s, rentId}});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        StayExtra x;
        x.id = rs.Long(u"ID"_s);
        x.text = hireListText(rs);
        x.daily = rs.Text(u"HireType"_s) != u"T"_s && HireProps::Has(rs.Long(u"Props"_s), HireProps::Daily);
        x.ticked = x.daily;
        x.read = RowMerge::ReadOf(rs, {u"HireType"_s, u"Name1"_s, u"DateFrom"_s, u"TimeFrom"_s, u"TimeTotal"_s, u"Price"_s, u"SubTotal"_s, u"Props"_s});
        out.append(x);
    }
    return out;
}

QStringList StayExtrasChanged(Database& db, const StayExtrasChoice& choice)
{
    if (choice.rentId == 0)
        return {};
    QList<AsShown::Row> rows;
    for (const QList<qint64>* ids : {&choice.remove, &choice.keepOrdinary, &choice.keepDaily})
        for (const qint64 id : *ids) {
            const StayExtra x = choice.listed.value(id);
            AsShown::Row r{u"tblHires"_s, id, u"de extra \"%1\""_s.arg(x.text.simplified()),
                           {{u"ForRentID"_s, choice.rentId, u"hoort nu bij een andere kooi"_s}}};
            r.change = [&db](const RowMerge::Conflict& c) { return LineChangeText(db, LineTable::Hires, c); };
            if (ids == &choice.remove)
                r.read = x.read;
            rows.append(r);
        }
    return AsShown::Changes(db, rows);
}

void ApplyStayExtrasChoice(Database& db, const StayExtrasChoice& choice)
{
    if (!choice.remove.isEmpty()) {
        Params p;
        const QString in = idList(choice.remove, p, u"pR"_s);
        db.Execute(u"DELETE FROM tblHires WHERE ID IN ("_s + in + u")"_s, p);
    }
    if (!choice.keepOrdinary.isEmpty()) {
        Params p;
        const QString in = idList(choice.keepOrdinary, p, u"pK"_s);
        db.Execute(u"UPDATE tblHires SET ForRentID = 0 WHERE ID IN ("_s + in + u")"_s, p);
    }
    for (const qint64 id : choice.keepDaily) {
        const qint64 props = db.Scalar(u"SELECT Props FROM tblHires WHERE ID = :pID"_s, {{u":pID"_s, id}}).toLongLong();
        db.Execute(u"UPDATE tblHires SET ForRentID = 0, Props = :pProps WHERE ID = :pID"_s,
                   {{u":pProps"_s, HireProps::With(props, HireProps::Daily, false)}, {u":pID"_s, id}});
    }
}

int FollowDailyExtras(Database& db, qint64 resId, qint64 rentId, const QDate& oldFirst, const QDate& newFrom, const QDate& newTo)
{
    // Extras carry the day at 00:00, so the old first day is matched as a day: an afternoon
    // arrival (12:00) would otherwise never find them.
    const int n = HireProps::DailyDays(newFrom, newTo);
    return db.Execute(u"UPDATE tblHires SET TimeTotal = :pDayCount, DateFrom = :pNewDateFrom, SubTotal = Price * :pDayCount2 "
                      "WHERE ForRentID = :pForRentID AND DateFrom >= :pDateFrom AND DateFrom < :pNextDay AND HireType = :pType "
                      "AND ResID = :pResID AND ((Props / :pDaily) % 2) = 1"_s,
                      {{u":pDayCount"_s, n},
                       {u":pNewDateFrom"_s, QDateTime(newFrom, QTime(0, 0))},
                       {u":pDayCount2"_s, n},
                       {u":pForRentID"_s, rentId},
                       {u":pDateFrom"_s, QDateTime(oldFirst, QTime(0, 0))},
                       {u":pNextDay"_s, QDateTime(oldFirst.addDays(1), QTime(0, 0))},
                       {u":pType"_s, QString(kHireTypeExtra)},
                       {u":pResID"_s, resId},
                       {u":pDaily"_s, HireProps::Daily}});
}

QString NotOpenedMessage(const QString& line, const DbError& e)
{
    return u"Wat u in het rooster typte, werd niet bewaard en staat nog op het scherm; het venster van de %1 werd daarom niet geopend."
           "\n%2: %3"_s.arg(line).arg(e.number).arg(e.description);
}

void HeldBack::Append(const HeldBack& other)
{
    fields += other.fields;
    gone += other.gone;
    kept += other.kept;
    refused += other.refused;
    goneRows += other.goneRows;
    heldRows += other.heldRows;
}

QString HeldBack::Message(bool typingKept) const
{
    QStringList parts;
    if (!fields.isEmpty())
        parts << u"Op een andere werkpost werden deze regels intussen gewijzigd; ze werden hier daarom niet bewaard. Deze velden "
                 "werden daar anders ingevuld:\n- "_s
                     + fields.join(u"\n- "_s);
    for (const QString& line : refused)
        parts << line + u" Deze regel werd niet bewaard."_s;
    for (const QString& line : gone)
        parts << line + u" werd intussen op een andere werkpost gewist; de regel wordt niet opnieuw aangemaakt."_s;
    for (const QString& line : kept)
        parts << line;
    if (!typingKept && TypingLeft())
        parts << u"Niets van deze wijziging werd bewaard; het rooster toont nu wat bewaard is."_s;
    else if (!fields.isEmpty())
        parts << u"Uw invoer staat nog in het rooster; bewaart u opnieuw, dan wordt die toch bewaard."_s;
    else if (!refused.isEmpty())
        parts << u"Uw invoer staat nog in het rooster: pas de regel aan of wis ze, en bewaar opnieuw."_s;
    return parts.join(u"\n\n"_s);
}

bool SaveRents(Database& db, qint64 resId, ILineGrid& grid, HeldBack& held)
{
    if (!grid.Changed())
        return false;
    const bool typingLeft = saveGrid(db, grid, u"modCamp: SaveRents"_s, held, [&](GridAfter& after) {
        RefuseInvoiceLinesExported(db, resId);
        RowMerge::Stored stored(db, u"tblRents"_s, u"ResID = :pResID"_s, {{u":pResID"_s, resId}});
        for (int row = 1; row <= grid.LastRow(); ++row) {
            auto cell = [&](const char* name) { return grid.Cell(row, QString::fromLatin1(name)); };
            const qint64 id = idOf(cell("ID"));
            const qint64 itemId = idOf(cell("ItemID"));
            // A new line without a cage would be deleted again below: it is not written at all.
            if (id == 0 && itemId == 0)
                continue;
            if (id > 0 && !stored.Find(id)) {
                // The line was deleted (or moved to another reservation) at another desk since
                // the grid was filled: writing it would bring the stay back. It leaves the grid;
                // the other rows are stored.
                after.held.gone << stayName(grid, row);
                after.gone << row;
                continue;
            }
            // The times keep the day of the moment read while the grid shows its hours and minutes.
            const QVariantMap was = grid.ReadRow(row);
            auto readTime = [&](const QString& field) {
                const QDateTime read = DbParseDate(valueOf(was, field).value_or(QVariant()));
                return read.isValid() || id == 0 ? read : stored.Row().Date(field);
            };
            const qint64 animalType = idOf(cell("AnimalTypeID"));
            const Params values{
                {u"ItemID"_s, itemId},
                {u"AnimalCount"_s, idOf(cell("AnimalCount"))},
                {u"DateFrom"_s, dateOf(cell("DagFrom"))},
                {u"DateTo"_s, dateOf(cell("DagTo"))},
                {u"TimeTotal"_s, amountOf(cell("TimeTotal"))},
                {u"TimeFrom"_s, timeOf(cell("TimeFrom"), readTime(u"TimeFrom"_s))},
                {u"TimeTo"_s, timeOf(cell("TimeTo"), readTime(u"TimeTo"_s))},
                {u"Price"_s, amountOf(cell("Price"))},
                {u"SubTotal"_s, amountOf(cell("SubTotal"))},
                {u"Desc"_s, cut(cell("Desc"), 255)},
                {u"NameOccupant"_s, cut(cell("NameOccupant"), 255)},
                {u"AnimalTypeID"_s, animalType == 0 ? QVariant() : QVariant(animalType)},
                {u"BTW"_s, amountOf(cell("BTW"))},
                {u"Props"_s, idOf(cell("Props"))},
                {u"LinkItemID"_s, idOf(cell("LinkItemID"))},
            };
            // What the stay holds once saved: a new one all it was given; a stored one what was
            // typed here (where no other desk changed it meanwhile) over what is stored.
            TypedLine typed;
            auto holds = [&](const char* field) {
                const QString f = QString::fromLatin1(field);
                if (id == 0) {
                    for (const auto& [name, value] : values)
                        if (name == f)
                            return value;
                    return QVariant();
                }
                stored.Find(id);
                return heldValue(typed, stored.Row(), f);
            };
            bool booking = id == 0;  // a new stay, or one that moves to other half days or cages
            if (id > 0) {
                typed = typedLine(grid, row, rentFields(), values);
                for (const char* f : {"ItemID", "LinkItemID", "DateFrom", "DateTo"})
                    booking = booking || fateOf(typed, stored.Row(), QString::fromLatin1(f)) == RowMerge::Fate::Write;
            }
            const qint64 cage = holds("ItemID").toLongLong();
            if (booking && cage != 0) {
                const QDateTime from = DbParseDate(holds("DateFrom"));
                const QDateTime to = DbParseDate(holds("DateTo"));
                QString name, why;
                if (from.isValid() && to.isValid()
                    && !NoDoubleRent(db, id, cage, holds("LinkItemID").toLongLong(), name, holds("AnimalTypeID").toLongLong(),
                                     holds("AnimalCount").toLongLong(), from, to, &why, false)) {
                    // Refused alone: nothing of the row is written, its typing stays for the user.
                    after.held.refused << u"Kooi %1 is van %2 tot %3 niet vrij (%4): ze werd intussen op een andere werkpost geboekt."_s.arg(
                        name.isEmpty() ? cageName(db, cage) : name, modMath::FormatDateDMY(from), modMath::FormatDateDMY(to), why);
                    after.held.heldRows << row;
                    continue;
                }
            }
            if (id == 0) {
                // A new stay only for a reservation still stored and not cancelled at another desk.
                if (const QString refused = ReservationTakesStays(db, resId); !refused.isEmpty())
                    throw StaleLinesError(refused);
                Params line{{u"ResID"_s, resId}};
                line += values;
                after.ids.append({row, db.Insert(u"tblRents"_s, line)});
                after.reads.append({row, readAfter(grid, row, rentFields(), values, {})});
                continue;
            }
            // A stay never books fewer animals than are registered in it (its row is held, so no
            // desk registers one meanwhile).
            if (fateOf(typed, stored.Row(), u"AnimalCount"_s) == RowMerge::Fate::Write) {
                const QString below = StayAnimalLinks::CountRefusal(db, id, holds("AnimalCount").toLongLong());
                if (!below.isEmpty()) {
                    after.held.refused << u"Kooi %1: %2"_s.arg(cageName(db, itemId), below);
                    after.held.heldRows << row;
                    continue;
                }
            }
            const RowMerge::Outcome o = RowMerge::Update(db, stored, id, typed.typed, typed.read);
            if (o.HeldBack()) {
                for (const QString& text : conflictTexts(db, u"tblRents"_s, rentFields(), o.conflicts))
                    after.held.fields << stayName(grid, row) + u", "_s + text;
                holdLine(after, grid, row, rentFields(), typed.typed, {}, stored.Row());
                after.held.heldRows << row;
            } else if (!typed.typed.isEmpty()) {
                after.reads.append({row, readAfter(grid, row, rentFields(), typed.typed, {})});
            }
        }
        const Params res{{u":pResID"_s, resId}};
        deleteStayRows(db, u"ResID = :pResID AND DateFrom IS NULL AND DateTo IS NULL"_s, res);
        deleteStayRows(db, u"ResID = :pResID AND (ItemID = 0 OR ItemID IS NULL)"_s, res);
        if (db.Scalar(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :pResID"_s, res).toLongLong() > 0) {
            modHotel::SyncReservationDateTo(db, resId);
            modHotel::SyncReservationDateFrom(db, resId);
        }
    });
    grid.SetChanged(typingLeft);
    return true;
}

bool SaveHire(Database& db, qint64 resId, ILineGrid& grid, HeldBack& held)
{
    if (!grid.Changed())
        return false;
    const bool typingLeft = saveGrid(db, grid, u"modCamp: SaveHire"_s, held, [&](GridAfter& after) {
        RefuseInvoiceLinesExported(db, resId);
        RowMerge::Stored stored(db, u"tblHires"_s, u"ResID = :pResID"_s, {{u":pResID"_s, resId}});
        for (int row = 1; row <= grid.LastRow(); ++row) {
            auto cell = [&](const char* name) { return grid.Cell(row, QString::fromLatin1(name)); };
            const double subTotal = amountOf(cell("SubTotal"));
            const qint64 props = idOf(cell("Props"));
            const qint64 id = idOf(cell("ID"));
            const bool isFree = HireProps::Has(props, HireProps::Free);
            // An extra set to 0 here goes, as a payment set to 0.
            if (!isFree && id > 0 && setToZero(grid, row, stored, id)) {
                deleteEmptied(db, stored, grid, row, id, u"tblHires"_s, hireFields(), hireName(grid, row), {u"TimeTotal"_s, u"SubTotal"_s},
                              after);
                continue;
            }
            // A new line at 0 is not written, nor is a line stored at 0 by another path touched.
            if (subTotal == 0 && !isFree)
                continue;
            const QString type = cell("HireType").trimmed();
            const Params values{
                {u"HireType"_s, type.isEmpty() ? QString(kHireTypeExtra) : type},
                {u"ItemID"_s, idOf(cell("ItemID"))},
                {u"ForRentID"_s, idOf(cell("ForRentID"))},
                {u"Name1"_s, cell("Art")},
                {u"DateFrom"_s, dateOf(cell("Date_From"))},
                {u"Price"_s, amountOf(cell("Price"))},
                {u"BTW"_s, amountOf(cell("BTW"))},
                {u"TimeTotal"_s, amountOf(cell("Aantal"))},
                {u"SubTotal"_s, subTotal},
                {u"Desc"_s, cut(cell("Desc"), 240)},
                {u"Props"_s, props},
            };
            if (id == 0) {
                // A new stay only for a reservation still stored and not cancelled at another desk.
                if (const QString refused = ReservationTakesStays(db, resId); !refused.isEmpty())
                    throw StaleLinesError(refused);
                Params line{{u"ResID"_s, resId}};
                line += values;
                after.ids.append({row, db.Insert(u"tblHires"_s, line)});
                after.reads.append({row, readAfter(grid, row, hireFields(), values, {})});
                continue;
            }
            const TypedLine typed = typedLine(grid, row, hireFields(), values);
            const RowMerge::Outcome o = RowMerge::Update(db, stored, id, typed.typed, readByField(grid, row, hireFields()),
                                                         {{hireAmounts()}, {}});
            if (o.gone) {
                after.held.gone << hireName(grid, row);
                after.gone << row;
                continue;
            }
            if (o.HeldBack()) {
                for (const QString& text : conflictTexts(db, u"tblHires"_s, hireFields(), o.conflicts))
                    after.held.fields << hireName(grid, row) + u", "_s + text;
                holdLine(after, grid, row, hireFields(), typed.typed, {hireAmounts()}, stored.Row());
            } else if (!typed.typed.isEmpty()) {
                after.reads.append({row, readAfter(grid, row, hireFields(), typed.typed, {})});
            }
        }
    });
    grid.SetChanged(typingLeft);
    return true;
}

bool SavePayments(Database& db, qint64 resId, ILineGrid& grid, HeldBack& held)
{
    if (!grid.Changed())
        return false;
    saveGrid(db, grid, u"modCamp: SavePayments"_s, held, [&](GridAfter& after) {
        RowMerge::Stored stored(db, u"tblPayments"_s, u"ResID = :pResID"_s, {{u":pResID"_s, resId}});
        for (int row = 1; row <= grid.LastRow(); ++row) {
            auto cell = [&](const char* name) { return grid.Cell(row, QString::fromLatin1(name)); };
            const qint64 id = idOf(cell("ID"));
            const double total = amountOf(cell("Total"));
            // The voucher the stored payment records: given back when the payment goes or leaves it.
            const qint64 storedBon = id > 0 && stored.Find(id) ? stored.Row().Long(u"BonID"_s) : 0;
            if (total == 0) {
                if (id > 0 && deleteEmptied(db, stored, grid, row, id, u"tblPayments"_s, payFields(), payName(grid, row), {u"Total"_s}, after)
                    && storedBon != 0)
                    VoucherSpending::GiveBack(db, storedBon);
                continue;
            }
            const qint64 bonId = idOf(cell("BonID"));
            const QVariant paidOn = dateOf(cell("Date"));
            const Params values{
                {u"ForRentID"_s, idOf(cell("ForRentID"))},
                {u"Type"_s, cell("Type")},
                {u"Date"_s, paidOn},
                {u"Total"_s, total},
                {u"Desc"_s, cell("Desc")},
                {u"BonID"_s, bonId},
            };
            auto day = [](const QVariant& d) {
                const QDate date = DbParseDate(d).date();
                return date.isValid() ? date : Clock::Today();
            };
            if (id == 0) {
                // A new stay only for a reservation still stored and not cancelled at another desk.
                if (const QString refused = ReservationTakesStays(db, resId); !refused.isEmpty())
                    throw StaleLinesError(refused);
                // A voucher payment without voucher is refused alone; its typing stays.
                if (const QString none = VoucherSpending::WithoutVoucher({{u"Type"_s, cell("Type")}, {u"BonID"_s, bonId}}); !none.isEmpty()) {
                    after.held.refused << u"Betaling van %1 (%2): "_s.arg(cell("Date"), cell("Total")) + none;
                    after.held.heldRows << row;
                    continue;
                }
                Params line{{u"ResID"_s, resId}};
                line += values;
                // A voucher used elsewhere is refused: nothing of the payments is written then.
                if (bonId != 0)
                    VoucherSpending::Spend(db, bonId, day(paidOn), true);
                after.ids.append({row, db.Insert(u"tblPayments"_s, line)});
                after.reads.append({row, readAfter(grid, row, payFields(), values, {})});
                continue;
            }
            const TypedLine typed = typedLine(grid, row, payFields(), values);
            const bool valueTyped = std::any_of(typed.typed.begin(), typed.typed.end(),
                                                [](const auto& t) { return payValue().contains(t.first); });
            const RowMerge::Rules rules{{payValue()}, [&](const QVariantMap& payment) {
                                            return valueTyped ? VoucherSpending::Mismatch(db, payment) : QString();
                                        }};
            const RowMerge::Outcome o = RowMerge::Update(db, stored, id, typed.typed, readByField(grid, row, payFields()), rules);
            if (o.gone) {
                after.held.gone << payName(grid, row);
                after.gone << row;
                continue;
            }
            if (o.HeldBack()) {
                // Nothing of the payment was written, and its voucher is neither spent nor given back.
                for (const QString& text : conflictTexts(db, u"tblPayments"_s, payFields(), o.conflicts))
                    after.held.fields << payName(grid, row) + u", "_s + text;
                if (!o.broken.isEmpty())
                    after.held.refused << payName(grid, row) + u": "_s + o.broken;
                holdLine(after, grid, row, payFields(), typed.typed, {payValue()}, stored.Row());
                continue;
            }
            auto wrote = [&o](const QString& field) {
                return std::any_of(o.written.begin(), o.written.end(), [&](const auto& w) { return w.first == field; });
            };
            stored.Find(id);
            const QVariant dayNow = wrote(u"Date"_s) ? paidOn : stored.Row().Value(u"Date"_s);
            if (wrote(u"BonID"_s)) {
                // A voucher newly recorded is spent (refused when used elsewhere); the one left given back.
                if (bonId != 0)
                    VoucherSpending::Spend(db, bonId, day(dayNow), true);
                if (storedBon != 0)
                    VoucherSpending::GiveBack(db, storedBon);
            } else if (storedBon != 0 && wrote(u"Date"_s)) {
                // The voucher the payment records follows its date.
                VoucherSpending::Spend(db, storedBon, day(dayNow), false);
            }
            if (!typed.typed.isEmpty())
                after.reads.append({row, readAfter(grid, row, payFields(), typed.typed, {})});
        }
    });
    // Typing held back stays marked, so that the next save writes it.
    if (held.TypingLeft())
        grid.SetChanged(true);
    return true;
}

ShownLine::ShownLine(const ILineGrid& grid, int row) : m_row(row), m_columns(grid.Columns()), m_read(grid.ReadRow(row))
{
    m_cells.reserve(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c)
        m_cells << grid.CellAt(row, c);
    m_id = idOf(Cell(row, u"ID"_s));
}

QString ShownLine::Cell(int row, const QString& column) const
{
    if (row != m_row)
        return {};
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].compare(column, Qt::CaseInsensitive) == 0)
            return m_cells[c];
    return {};
}

QString ShownLine::CellAt(int row, int col) const { return row == m_row ? m_cells.value(col) : QString(); }

int ShownLine::RowIn(const ILineGrid& grid) const
{
    if (m_id > 0) {
        const QString key = Cell(m_row, u"ID"_s);
        if (m_row <= grid.LastRow() && grid.Cell(m_row, u"ID"_s) == key)
            return m_row;
        for (int r = 1; r <= grid.LastRow(); ++r)
            if (grid.Cell(r, u"ID"_s) == key)
                return r;
        return -1;
    }
    if (m_row < 1 || m_row > grid.LastRow())
        return -1;
    for (int c = 0; c < m_cells.size(); ++c)
        if (!m_columns[c].isEmpty() && grid.CellAt(m_row, c) != m_cells[c])
            return -1;
    return m_row;
}

namespace {
const QList<LineField>& fieldsOf(LineTable table)
{
    return table == LineTable::Rents ? rentFields() : table == LineTable::Hires ? hireFields() : payFields();
}
QString tableName(LineTable table)
{
    return table == LineTable::Rents ? u"tblRents"_s : table == LineTable::Hires ? u"tblHires"_s : u"tblPayments"_s;
}
}

LinesRead LinesOfGrid(const ILineGrid& grid, LineTable table)
{
    LinesRead out;
    for (int row = 1; row <= grid.LastRow(); ++row)
        if (const qint64 id = idOf(grid.Cell(row, u"ID"_s)); id > 0)
            out.insert(id, readByField(grid, row, fieldsOf(table)));
    return out;
}

Recordset LinesStoredRows(Database& db, qint64 resId, LineTable table)
{
    QStringList columns{u"ID"_s};
    for (const LineField& f : fieldsOf(table))
        columns << db.QuoteIdentifier(f.field);
    return db.Open(u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + tableName(table) + u" WHERE ResID = :pResID"_s, {{u":pResID"_s, resId}});
}

LinesRead LinesOf(Recordset rows, LineTable table)
{
    const int id = rows.FieldIndex(u"ID"_s);
    QList<QPair<QString, int>> at;
    for (const LineField& f : fieldsOf(table))
        if (const int i = rows.FieldIndex(f.field); i >= 0)
            at.append({f.field, i});
    LinesRead out;
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
        QVariantMap line;
        for (const auto& [field, i] : at)
            line.insert(field, rows.Value(i));
        out.insert(rows.Value(id).toLongLong(), line);
    }
    return out;
}

QStringList LinesChangedSince(Database& db, qint64 resId, LineTable table, const LinesRead& read)
{
    RowMerge::Parts parts;
    parts.table = tableName(table);
    parts.where = u"ResID = :pResID"_s;
    parts.params = {{u":pResID"_s, resId}};
    parts.read = read;
    const auto value = [](const QVariantMap& row, const char* field) { return RowMerge::ValueIn(row, QString::fromLatin1(field)); };
    parts.name = [&db, table, value](const QVariantMap& row) {
        if (table == LineTable::Rents)
            return u"%1 (%2 - %3)"_s.arg(cageName(db, value(row, "ItemID").toLongLong()), modMath::FormatDateDMY(value(row, "DateFrom")),
                                         modMath::FormatDateDMY(value(row, "DateTo")));
        if (table == LineTable::Hires)
            return u"Extra \"%1\" (%2)"_s.arg(value(row, "Name1").toString(), modMath::FormatDateDMY(value(row, "DateFrom")));
        return u"Betaling van %1 (%2)"_s.arg(modMath::FormatDateDMY(value(row, "Date")), modMath::Format2Dec(value(row, "Total")));
    };
    parts.change = [&db, table](const RowMerge::Conflict& c) { return conflictTexts(db, tableName(table), fieldsOf(table), {c}).value(0); };
    return RowMerge::PartsChanged(db, parts);
}

QStringList LineChangedSince(Database& db, qint64 lineId, LineTable table, const QVariantMap& read)
{
    RowMerge::Stored stored(db, tableName(table), u"ID = :pID"_s, {{u":pID"_s, lineId}});
    if (!stored.Find(lineId))
        return {};
    return conflictTexts(db, tableName(table), fieldsOf(table), RowMerge::ChangedSince(stored.Row(), read));
}

QString LineChangeText(Database& db, LineTable table, const RowMerge::Conflict& changed)
{
    return conflictTexts(db, tableName(table), fieldsOf(table), {changed}).value(0);
}

bool DelRent(Database& db, int row, ILineGrid& grid, bool* changedElsewhere)
{
    // The line as the question shows it: all that follows reads this copy, never the grid.
    const ShownLine shown(grid, row);
    qint64 resId = idOf(shown.Cell(row, u"ResID"_s));
    const qint64 shownResId = resId;
    const qint64 rentId = shown.Id();
    qint64 itemId = idOf(shown.Cell(row, u"ItemID"_s));
    if (itemId == 0) {
        grid.RemoveRow(row);
        return false;
    }
    const QString cageName = shown.Cell(row, u"Name"_s);
    QDateTime from = modMath::NzDate(shown.Cell(row, u"DagFrom"_s));
    QDateTime to = modMath::NzDate(shown.Cell(row, u"DagTo"_s));
    // What was typed in the other lines stays marked for the next save, whatever the delete does.
    bool typed = grid.Changed();
    bool deleted = false;
    try {
        std::optional<StayExtrasChoice> choice;
        bool go = true;
        if (rentId > 0) {
            // What is stored decides: the stay's own cage and dates, its registered persons and extras.
            Recordset stored = db.Open(u"SELECT ResID, ItemID, DateFrom, DateTo FROM tblRents WHERE ID = :pID"_s, {{u":pID"_s, rentId}});
            if (!stored.IsEOF()) {
                resId = stored.Long(u"ResID"_s);
                itemId = stored.Long(u"ItemID"_s);
                from = stored.Date(u"DateFrom"_s);
                to = stored.Date(u"DateTo"_s);
            }
            const Params rent{{u":pRentID"_s, rentId}};
            const qint64 persons = db.Scalar(u"SELECT COUNT(*) FROM tblPolice WHERE ForRentID = :pRentID"_s, rent).toLongLong()
                                   + db.Scalar(u"SELECT COUNT(*) FROM tblPoliceChildern WHERE ForRentID = :pRentID"_s, rent).toLongLong();
            if (persons > 0) {
                Msg::Box(kPersonsRegistered, QCoreApplication::applicationName(), Msg::Ok, Msg::Critical);
                go = false;
            } else if (db.Scalar(u"SELECT COUNT(*) FROM tblHires WHERE ForRentID = :pRentID"_s, rent).toLongLong() > 0) {
                if (chooser())
                    choice = chooser()(StayToDelete{rentId, resId, itemId, from, cageName});
                go = choice.has_value();
            }
        }
        if (go && !choice
            && Msg::Box(kQuestion, u"Wissen: "_s + cageName, Msg::Yes | Msg::No, Msg::Warning, Msg::Yes)
                   != Msg::Yes)
            go = false;
        // The grid's own mark as it stands after the question: a save meanwhile may have stored
        // the typing.
        typed = grid.Changed();
        if (go && rentId == 0 && shown.RowIn(grid) < 0) {
            Msg::Box(kNotShownAnyMore, u"Wissen: "_s + cageName, Msg::Ok, Msg::Warning);
            go = false;
        }
        if (go) {
            RowMerge::Outcome outcome;
            QStringList changes;
            {
                BookingWrite guard(db);
                RefuseInvoiceLinesExported(db, resId);
                const bool stored = rentId > 0
                                    && db.Scalar(u"SELECT COUNT(*) FROM tblRents WHERE ID = :pID"_s, {{u":pID"_s, rentId}}).toLongLong() > 0;
                if (stored && shownResId > 0) {
                    // The stay is still the reservation's the grid shows, and the extras the
                    // dialog listed still the stay's as listed.
                    changes = movedAway(db, u"tblRents"_s, rentId, u"de kooi"_s, shownResId);
                    if (choice)
                        changes += StayExtrasChanged(db, *choice);
                    if (!changes.isEmpty())
                        outcome.conflicts.append({u"ResID"_s, QVariant(), QVariant()});
                }
                if (rentId > 0 && outcome.conflicts.isEmpty()) {
                    // Only the stay as the question showed it is deleted: one another desk changed
                    // since stays, and so does everything hanging on it (the transaction is not
                    // committed).
                    RowMerge::Stored stay(db, u"tblRents"_s, u"ID = :pID"_s, {{u":pID"_s, rentId}});
                    outcome = deleteAsShown(db, stay, shown, grid, rentFields());
                    changes = conflictTexts(db, u"tblRents"_s, rentFields(), outcome.conflicts);
                }
                if (outcome.Clean()) {
                    if (choice)
                        ApplyStayExtrasChoice(db, *choice);
                    if (rentId > 0) {
                        // No extra keeps pointing at a stay that is gone; its messages go with it.
                        db.Execute(u"UPDATE tblHires SET ForRentID = 0 WHERE ForRentID = :pID"_s, {{u":pID"_s, rentId}});
                        modHotel::MarkStayWebCheckDates(db, itemId, from, to);
                        db.Execute(u"DELETE FROM tblMessages WHERE RentID = :pID"_s, {{u":pID"_s, rentId}});
                    }
                    guard.Commit();
                }
            }
            if (!outcome.conflicts.isEmpty()) {
                if (changedElsewhere)
                    *changedElsewhere = true;
                Msg::Box(keptMessage(stayName(shown, row), changes,
                                     u"De kooien worden opnieuw ingelezen; wist u opnieuw, dan wordt de kooi toch gewist."_s),
                         u"Wissen: "_s + cageName, Msg::Ok, Msg::Warning);
            } else {
                if (const int now = shown.RowIn(grid); now > 0)
                    grid.RemoveRow(now);
                // A stay another desk deleted already leaves the grid only.
                if (!outcome.gone) {
                    Global::AppLog(u"DelRent: %1\t%2\t%3\t%4"_s.arg(userName()).arg(row).arg(resId).arg(itemId));
                    Global::SetStatusText(u"OK"_s, u"Wissen"_s);
                }
                deleted = rentId > 0;
            }
        }
    } catch (const DbError& e) {
        showError(e, u"modCamp: DelRent"_s);
    }
    grid.SetChanged(typed);
    return deleted;
}

bool DelHire(Database& db, int row, ILineGrid& grid)
{
    // The line as the question shows it: all that follows reads this copy, never the grid.
    const ShownLine shown(grid, row);
    const qint64 id = shown.Id();
    const qint64 itemId = idOf(shown.Cell(row, u"ItemID"_s));
    const qint64 forRentId = idOf(shown.Cell(row, u"ForRentID"_s));
    const QString art = shown.Cell(row, u"Art"_s);
    // A line without article, stay and text goes without a question.
    const bool blank = itemId + forRentId + art.trimmed().size() == 0;
    try {
        if (!blank) {
            QString stayCage = shown.Cell(row, u"tblCages_1.Name"_s);
            if (stayCage.isEmpty())
                stayCage = shown.Cell(row, u"tblCages.Name"_s);
            QString text = kQuestion + u"\n"_s + art + u"\n"_s;
            if (forRentId != 0)
                text += stayCage + u"\n"_s;
            text += shown.Cell(row, u"Aantal"_s) + u"*"_s + shown.Cell(row, u"Price"_s) + u" = "_s + shown.Cell(row, u"SubTotal"_s);
            if (Msg::Box(text, u"Wissen: "_s + shown.CellAt(row, 1), Msg::Yes | Msg::No, Msg::Warning,
                         Msg::Yes)
                != Msg::Yes)
                return false;
        }
        if (id == 0 && shown.RowIn(grid) < 0) {
            Msg::Box(kNotShownAnyMore, u"Wissen: "_s + art, Msg::Ok, Msg::Warning);
            return false;
        }
        if (id > 0) {
            RowMerge::Outcome o;
            QStringList changes;
            QStringList moved;
            {
                BookingWrite guard(db);
                const Params hire{{u":pID"_s, id}};
                RefuseInvoiceLinesExported(db, db.Scalar(u"SELECT ResID FROM tblHires WHERE ID = :pID"_s, hire).toLongLong());
                moved = movedAway(db, u"tblHires"_s, id, u"de regel"_s, idOf(shown.Cell(row, u"ResID"_s)));
                if (moved.isEmpty()) {
                    RowMerge::Stored stored(db, u"tblHires"_s, u"ID = :pID"_s, hire);
                    o = deleteAsShown(db, stored, shown, grid, hireFields());
                    changes = conflictTexts(db, u"tblHires"_s, hireFields(), o.conflicts);
                }
                guard.Commit();
            }
            if (!moved.isEmpty()) {
                if (const int now = shown.RowIn(grid); now > 0)
                    grid.RemoveRow(now);
                Msg::Box(keptMessage(hireName(shown, row), moved, kMovedAway), u"Wissen: "_s + art, Msg::Ok, Msg::Warning);
                return false;
            }
            if (!o.conflicts.isEmpty()) {
                if (const int now = shown.RowIn(grid); now > 0)
                    showStored(grid, now, hireFields(), o.conflicts);
                Msg::Box(keptMessage(hireName(shown, row), changes,
                                     u"Het rooster toont nu wat bewaard is; wist u opnieuw, dan wordt de regel toch gewist."_s),
                         u"Wissen: "_s + art, Msg::Ok, Msg::Warning);
                return false;
            }
        }
        if (!blank) {
            Global::AppLog(u"DelHire: %1\t%2\t%3\t%4"_s.arg(userName()).arg(row).arg(shown.Cell(row, u"ResID"_s)).arg(itemId));
            Global::SetStatusText(u"OK"_s, u"Wissen"_s);
        }
        if (const int now = shown.RowIn(grid); now > 0)
            grid.RemoveRow(now);
        return true;
    } catch (const DbError& e) {
        showError(e, u"modCamp: DelHire"_s);
        return false;
    }
}

bool DelPay(Database& db, int row, ILineGrid& grid)
{
    // The line as the question shows it: all that follows reads this copy, never the grid.
    const ShownLine shown(grid, row);
    const qint64 id = shown.Id();
    const QString totalText = shown.Cell(row, u"Total"_s);
    const double total = amountOf(totalText);
    try {
        if (total != 0) {
            if (Msg::Box(kQuestion, u"Wissen: "_s + shown.CellAt(row, 1) + u" / "_s + shown.CellAt(row, 7),
                         Msg::Yes | Msg::No, Msg::Warning, Msg::Yes)
                != Msg::Yes)
                return false;
        }
        if (id == 0 && shown.RowIn(grid) < 0) {
            Msg::Box(kNotShownAnyMore, u"Wissen: "_s + shown.CellAt(row, 1), Msg::Ok, Msg::Warning);
            return false;
        }
        if (id > 0) {
            RowMerge::Outcome o;
            QStringList changes;
            QStringList moved;
            {
                BookingWrite guard(db);
                moved = movedAway(db, u"tblPayments"_s, id, u"de betaling"_s, idOf(shown.Cell(row, u"ResID"_s)));
                if (moved.isEmpty()) {
                    // Only the voucher the stored payment records goes back, and only when no other
                    // payment records it: the line may be older than what another desk did since.
                    RowMerge::Stored stored(db, u"tblPayments"_s, u"ID = :pID"_s, {{u":pID"_s, id}});
                    const qint64 bonId = stored.Find(id) ? stored.Row().Long(u"BonID"_s) : 0;
                    o = deleteAsShown(db, stored, shown, grid, payFields());
                    changes = conflictTexts(db, u"tblPayments"_s, payFields(), o.conflicts);
                    if (o.Clean() && bonId != 0)
                        VoucherSpending::GiveBack(db, bonId);
                }
                guard.Commit();
            }
            if (!moved.isEmpty()) {
                const QString line = payName(shown, row);
                if (const int now = shown.RowIn(grid); now > 0)
                    grid.RemoveRow(now);
                Msg::Box(keptMessage(line, moved, kMovedAway), u"Wissen: "_s + line, Msg::Ok, Msg::Warning);
                return false;
            }
            if (!o.conflicts.isEmpty()) {
                const QString line = payName(shown, row);
                if (const int now = shown.RowIn(grid); now > 0)
                    showStored(grid, now, payFields(), o.conflicts);
                Msg::Box(keptMessage(line, changes, u"Het rooster toont nu wat bewaard is; wist u opnieuw, dan wordt de betaling toch gewist."_s),
                         u"Wissen: "_s + line, Msg::Ok, Msg::Warning);
                return false;
            }
        }
        if (total != 0) {
            QString forItem = shown.Cell(row, u"ForItem"_s);
            if (forItem.isEmpty())
                forItem = shown.Cell(row, u"Name"_s);
            Global::AppLog(u"DelPay: %1\t%2\t%3\t%4\t%5\t%6"_s.arg(userName())
                               .arg(row)
                               .arg(shown.Cell(row, u"ResID"_s), forItem, shown.Cell(row, u"Date"_s), totalText));
            Global::SetStatusText(u"OK"_s, u"Wissen"_s);
        }
        if (const int now = shown.RowIn(grid); now > 0)
            grid.RemoveRow(now);
        return true;
    } catch (const DbError& e) {
        showError(e, u"modCamp: DelPay"_s);
        return false;
    }
}

}
