/*
 * Keeps a bill's lines or payments as they were last read and saves the grid's edits against what
 * is stored now. Load fills m_rows from the grid's query, and TakeShown records the text each cell
 * displayed. Save compares every cell with that recorded text to tell typing from display, checks
 * typed numbers, plans adds, writes and removals, and runs them in one transaction through
 * RowMerge. After the commit it re-reads the rows and writes the stored state back into the grid,
 * except for held columns, and it takes out rows deleted elsewhere. Delete and ChangedSince work
 * from the same kept rows.
 */
#include "invoicing/BillRows.h"

#include "core/app/CUser.h"
#include "core/db/RowMerge.h"
#include "core/util/Clock.h"
#include "core/util/TypedNumber.h"
#include "core/util/modMath.h"
#include "invoicing/Bills.h"
#include "invoicing/Vouchers.h"
#include "stays/modCampLines.h"

#include <QList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// How a cell's text becomes the value stored, and how a stored value is named in a message.
enum class As {
    Text,
    // Whole becomes a qint64 through NzLong; Number and Amount both become doubles and differ only
    // in how named() formats them for messages.
    Whole,
    Number,
    Amount,
    Date,
    Remark,        // at most 75 characters, trimmed
    RemarkOrNull,  // at most 75 characters; Null when empty
};
// One grid column. column is the key for grid cells, the recordset and Read::shown; field is the
// key for Read::values and the Params written; label appears in refusals and conflict lists.
struct Column {
    QString column;  // in the grid (the query's name)
    QString field;   // in the table
    As as;
    QString label;  // as the grid's caption names it
};

// Static tables, one per kind, and any kind other than Lines gets the payments table. Their order
// is the order in which Save builds the Params of a new row.
const QList<Column>& columnsOf(BillRows::Kind kind)
{
    // For lines, the grid column Art maps to the table field Name1; every other column has the
    // same name as its field.
    static const QList<Column> lines{{u"Art"_s, u"Name1"_s, As::Text, u"Artikel"_s},
                                     {u"ItemID"_s, u"ItemID"_s, As::Whole, u"Artikelnummer"_s},
                                     {u"Date"_s, u"Date"_s, As::Date, u"Datum"_s},
                                     {u"Price"_s, u"Price"_s, As::Amount, u"Prijs"_s},
                                     {u"Aantal"_s, u"Aantal"_s, As::Number, u"Aantal"_s},
                                     {u"SubTotal"_s, u"SubTotal"_s, As::Amount, u"SubTotaal"_s},
                                     {u"BTW"_s, u"BTW"_s, As::Number, u"BTW"_s},
                                     {u"Desc"_s, u"Desc"_s, As::Remark, u"Opmerking"_s}};
    // In payments, Desc stores Null when empty rather than an empty string, and BonID is the
    // voucher that Save spends or gives back.
    static const QList<Column> payments{{u"Type"_s, u"Type"_s, As::Text, u"Type"_s},
                                        {u"Date"_s, u"Date"_s, As::Date, u"Datum"_s},
                                        {u"Payment"_s, u"Payment"_s, As::Amount, u"Betaling"_s},
                                        {u"Desc"_s, u"Desc"_s, As::RemarkOrNull, u"Opmerking"_s},
                                        {u"BonID"_s, u"BonID"_s, As::Whole, u"Cadeaubon"_s}};
    return kind == BillRows::Kind::Lines ? lines : payments;
}

// The largest number a cell of a bill takes, either sign.
constexpr double kMaxTyped = 9999999999.99;

// Converts one cell's text to the value stored for column c, both for a new row and for a cell
// typed over; Save has already refused non-blank numeric text that does not fit.
QVariant valueOf(const Column& c, const QString& text)
{
    switch (c.as) {
    case As::Text:
        return text;
    case As::Whole:
        return qint64(modMath::NzLong(text));
    case As::Number:
    case As::Amount:
        return modMath::NzDouble(text);
    case As::Date: {
        const QDateTime d = modMath::NzDate(text);
        // An empty or unparsable date is stored as a null QDateTime-typed variant, not as an
        // invalid date.
        return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDateTime));
    }
    case As::Remark:
        // The text is cut to 75 characters before it is trimmed, so leading spaces count toward
        // the limit: 5 spaces followed by 80 letters keep 70 letters.
        return text.left(75).trimmed();
    case As::RemarkOrNull: {
        const QString cut = text.left(75);
        // Unlike Remark, this is not trimmed: only an empty cut becomes a null QString, so a cell
        // of spaces is stored as spaces.
        return cut.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cut);
    }
    }
    // Reached only for a value outside the enumerators; the text is then returned unchanged.
    return text;
}

// A stored value as a message names it: amounts as "21,50".
QString named(const Column& c, const QVariant& v)
{
    // Only a non-null numeric amount gets two decimals; any other value, including a null amount,
    // goes through RowMerge::ShowValue.
    if (c.as == As::Amount && !v.isNull() && modMath::IsNumeric(v))
        return modMath::Format2Dec(v);
    return RowMerge::ShowValue(v);
}

// Matches the table field ignoring case. It returns null for a field the kind does not list;
// callers then skip that field (storedNow, the held columns) or fall back to the raw name
// (ChangedSince).
const Column* columnOfField(BillRows::Kind kind, const QString& field)
{
    for (const Column& c : columnsOf(kind))
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The fields of a row that make one value: a line's quantity, price and total; a payment's
// amount, kind and voucher.
const QStringList& valueOfRow(BillRows::Kind kind)
{
    // Save passes this group to RowMerge's rules and to WithGroups, so a typed field of the group
    // is handled together with the others; it also decides whether a payment's voucher check runs.
    static const QStringList lines{u"Aantal"_s, u"Price"_s, u"SubTotal"_s};
    static const QStringList payments{u"Payment"_s, u"Type"_s, u"BonID"_s};
    return kind == BillRows::Kind::Lines ? lines : payments;
}

// tableOf names the table that is written; sqlOf is the grid's query, and in this file it is
// always opened with the bill ID bound to :pID.
QString tableOf(BillRows::Kind kind) { return kind == BillRows::Kind::Lines ? u"tblInvoiceList"_s : u"tblInvoicePayments"_s; }
QString sqlOf(BillRows::Kind kind) { return kind == BillRows::Kind::Lines ? Bills::LinesSql() : Bills::PaymentsSql(); }

// The row as the user knows it, for a message: "de lijn "Shampoo" van 12/12/2026", "de betaling
// van 30,00 (CASH) op 12/12/2026".
QString rowName(BillRows::Kind kind, const QVariantMap& read)
{
    const QVariant date = read.value(u"Date"_s);
    // The date part is left out when the date is null or invalid; a payment with neither type nor
    // date is named by its amount alone.
    const QString on = date.isNull() || !date.isValid() ? QString() : RowMerge::ShowValue(date);
    if (kind == BillRows::Kind::Lines)
        return u"de lijn \"%1\""_s.arg(read.value(u"Name1"_s).toString()) + (on.isEmpty() ? QString() : u" van "_s + on);
    const QString type = read.value(u"Type"_s).toString();
    return u"de betaling van %1"_s.arg(modMath::Format2Dec(read.value(u"Payment"_s))) + (type.isEmpty() ? QString() : u" ("_s + type + u')') +
           (on.isEmpty() ? QString() : u" op "_s + on);
}

// Upper-cases only the first character, so that rowName's lower-case "de" can start a sentence; an
// empty string is returned as it is.
QString capital(const QString& s) { return s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1); }

// One line per field: its label and what is stored there now.
QString storedNow(BillRows::Kind kind, const QList<RowMerge::Conflict>& conflicts)
{
    QStringList lines;
    // Conflicts on fields the kind does not list are left out, so the result can be empty even
    // when there are conflicts.
    for (const RowMerge::Conflict& c : conflicts) {
        const Column* col = columnOfField(kind, c.field);
        if (col)
            lines << u"- %1: nu \"%2\""_s.arg(col->label, named(*col, c.stored));
    }
    return lines.join(u'\n');
}

// A row to delete that another desk changed meanwhile: it stays, and the grid shows it as stored.
QString keptMessage(BillRows::Kind kind, const QVariantMap& read, const QList<RowMerge::Conflict>& changed)
{
    // Used both by Save's removals and by Delete whenever RowMerge::Delete reports conflicts.
    return capital(rowName(kind, read)) + u" werd intussen op een andere werkpost gewijzigd en werd daarom niet gewist:\n"_s +
           storedNow(kind, changed) + u"\nHet rooster toont ze nu zoals ze bewaard is; wis ze opnieuw als ze toch weg moet."_s;
}

QVariantMap mapOf(const Params& values)
{
    // QVariantMap::insert replaces an existing key, so a field that appears twice in the Params
    // keeps its last value.
    QVariantMap m;
    for (const auto& [field, value] : values)
        m.insert(field, value);
    return m;
}

// Where each stored row stands in the rows read after a save.
QHash<qint64, int> indexById(Recordset& rs)
{
    // Walks rs by position and leaves it on its last record, so callers Move to the index they
    // need before reading. If an ID repeats, its last position wins.
    QHash<qint64, int> index;
    for (int r = 0; r < rs.RecordCount(); ++r) {
        rs.Move(r);
        index.insert(rs.Long(u"ID"_s), r);
    }
    return index;
}
}

QStringList BillRows::ChangedSince(Database& db, qint64 invoiceId) const
{
    // Hands RowMerge the bill's condition and every kept row keyed by ID, plus two callbacks: one
    // names a row and one names a changed field, for the lines it returns.
    RowMerge::Parts parts;
    parts.table = tableOf(m_kind);
    parts.where = u"InvoiceID = :pID"_s;
    parts.params = {{u":pID"_s, invoiceId}};
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it)
        parts.read.insert(it.key(), it->values);
    // The kind is copied and captured by value, so the lambdas do not refer to this object.
    const Kind kind = m_kind;
    parts.name = [kind](const QVariantMap& row) {
        // A row added elsewhere comes as the engine names its fields.
        QVariantMap byField;
        for (const Column& c : columnsOf(kind))
            byField.insert(c.field, RowMerge::ValueIn(row, c.field));
        return rowName(kind, byField);
    };
    parts.change = [kind](const RowMerge::Conflict& c) {
        // A field outside the kind's columns is shown under its raw name, with ShowValue.
        const Column* col = columnOfField(kind, c.field);
        return u"%1: nu \"%2\""_s.arg(col ? col->label : c.field, col ? named(*col, c.stored) : RowMerge::ShowValue(c.stored));
    };
    return RowMerge::PartsChanged(db, parts);
}

QString BillRows::show(const QString& column, const QVariant& value) const
{
    // With no Format set, a value falls back to NzString. showStored records its text through this
    // same function, so a cell it wrote compares equal on the next save.
    return m_format ? m_format(column, value) : modMath::NzString(value);
}

Recordset BillRows::Load(Database& db, qint64 invoiceId)
{
    Recordset rs = db.Open(sqlOf(m_kind), {{u":pID"_s, invoiceId}});
    // m_rows is cleared only after Open has returned, so a DbError thrown from Open leaves the
    // previous rows in place.
    m_rows.clear();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Read r;
        for (const Column& c : columnsOf(m_kind))
            r.values.insert(c.field, rs.Value(c.column));
        m_rows.insert(rs.Long(u"ID"_s), r);
    }
    // Rewinds the recordset so that the caller fills the grid from the first record.
    rs.MoveFirst();
    return rs;
}

void BillRows::TakeShown(const ILineGrid& grid)
{
    // Grid rows are numbered from 1. Rows with no kept ID are skipped, so m_rows[id] never adds an
    // entry here.
    for (int row = 1; row <= grid.LastRow(); ++row) {
        const qint64 id = StoredId(grid, row);
        if (id == 0)
            continue;
        Read& r = m_rows[id];
        for (const Column& c : columnsOf(m_kind))
            r.shown.insert(c.column, grid.Cell(row, c.column));
    }
}

qint64 BillRows::StoredId(const ILineGrid& grid, int row) const
{
    bool ok = false;
    // A blank or non-numeric ID cell, or an ID that is not kept, gives 0, and Save then treats the
    // row as new.
    const qint64 id = grid.Cell(row, u"ID"_s).trimmed().toLongLong(&ok);
    return ok && m_rows.contains(id) ? id : 0;
}

void BillRows::showStored(ILineGrid& grid, int row, const Recordset& rs, const QStringList& held)
{
    // Writes every field of the query, ID included, except the held ones (compared ignoring case).
    // The Read is replaced whole, so held typing later differs from the recorded text and is
    // written on the next save.
    for (const QString& name : rs.FieldNames())
        if (!held.contains(name, Qt::CaseInsensitive))
            grid.SetCell(row, name, show(name, rs.Value(name)));
    Read r;
    for (const Column& c : columnsOf(m_kind)) {
        r.values.insert(c.field, rs.Value(c.column));
        r.shown.insert(c.column, show(c.column, rs.Value(c.column)));
    }
    m_rows.insert(rs.Long(u"ID"_s), r);
}

BillRows::Result BillRows::Save(Database& db, const char* right, qint64 invoiceId, ILineGrid& grid)
{
    Result result;
    const bool lines = m_kind == Kind::Lines;
    // Only lines return early for an unmarked grid; payments are always checked.
    if (lines && !grid.Changed())
        return result;

    // A number typed in a cell is taken whole or the save is refused: a text that is no number,
    // or a number that does not fit, is never stored as 0 (a row typed to no amount would go).
    for (int row = 1; row <= grid.LastRow(); ++row) {
        // For a new row, read is the end iterator, so every non-blank numeric cell is checked; for
        // a stored row, only cells whose text differs from what was shown are checked.
        const auto read = m_rows.constFind(StoredId(grid, row));
        for (const Column& c : columnsOf(m_kind)) {
            const QString text = grid.Cell(row, c.column);
            if (text.trimmed().isEmpty() || (c.as != As::Whole && c.as != As::Number && c.as != As::Amount))
                continue;
            if (read != m_rows.constEnd() && read->shown.value(c.column) == text)
                continue;
            QString refusal;
            // Whole cells must lie between 0 and kMaxWhole, and Number and Amount cells between
            // -kMaxTyped and kMaxTyped. The first refusal ends the save before any transaction,
            // with held set.
            const bool fits = c.as == As::Whole ? TypedNumber::Whole(text, {0, TypedNumber::kMaxWhole}, &refusal, c.label).has_value()
                                                : TypedNumber::Amount(text, -kMaxTyped, kMaxTyped, &refusal, c.label).has_value();
            if (!fits) {
                result.message = u"Rij %1: %2\nEr werd niets bewaard."_s.arg(row).arg(refusal);
                result.held = true;
                return result;
            }
        }
    }

    // What the grid asks, told from what it shows before the transaction starts.
    enum class Do { Add, Write, Remove };
    // One planned step per grid row: row is its grid position, id becomes the new ID after an Add,
    // and typed holds the field/value pairs to write.
    struct Work {
        Work(int r, qint64 i, Do w) : row(r), id(i), what(w) {}
        int row = 0;
        qint64 id = 0;
        Do what = Do::Add;
        Params typed;
        // After the writes:
        bool gone = false;
        QStringList held;  // columns whose typing stays in the grid
        bool kept = false;  // a row to remove that stays (changed at another desk)
    };
    QList<Work> work;
    for (int row = 1; row <= grid.LastRow(); ++row) {
        const qint64 id = StoredId(grid, row);
        const QString amount = grid.Cell(row, lines ? u"SubTotal"_s : u"Payment"_s).trimmed();
        // A line counts as empty when its SubTotal is blank or 0; a payment counts as empty when
        // its amount is below a millionth, negatives included. For example, a payment typed -5 is
        // removed if it is stored and skipped if it is new.
        const bool none = lines ? amount.isEmpty() || modMath::NzDouble(amount) == 0 : modMath::NzDouble(amount) < 0.000001;
        if (id == 0) {
            if (none)
                continue;
            Work w{row, 0, Do::Add};
            for (const Column& c : columnsOf(m_kind))
                w.typed.append({c.field, valueOf(c, grid.Cell(row, c.column))});
            // A voucher payment without voucher is not stored.
            if (const QString none = lines ? QString() : Vouchers::WithoutVoucher(mapOf(w.typed)); !none.isEmpty()) {
                result.message = u"Rij %1: %2\nEr werd niets bewaard."_s.arg(row).arg(none);
                result.held = true;
                return result;
            }
            work.append(w);
            continue;
        }
        // A stored row typed to no amount is removed, and its other cells are not compared.
        if (none) {
            work.append(Work{row, id, Do::Remove});
            continue;
        }
        // Only the cells typed over: a cell that shows what was read is not written.
        const Read& read = m_rows[id];
        Work w{row, id, Do::Write};
        for (const Column& c : columnsOf(m_kind)) {
            const QString text = grid.Cell(row, c.column);
            const auto shown = read.shown.constFind(c.column);
            if (shown == read.shown.constEnd() || *shown != text)
                w.typed.append({c.field, valueOf(c, text)});
        }
        // A stored row with no typed cell adds no work; the pass over untouched rows refreshes it
        // instead.
        if (!w.typed.isEmpty())
            work.append(w);
    }
    // With nothing to do, there is no transaction and no right check, and the changed mark is
    // cleared.
    if (work.isEmpty()) {
        grid.SetChanged(false);
        return result;
    }

    const QString table = tableOf(m_kind);
    QStringList messages;
    Recordset now;
    {
        // The right check, the hold on the bill's lines, every write and the re-read all run in
        // this one transaction; an exception skips the Commit below.
        TransGuard trans(db, true);
        WriteRight::Require(db, {right});
        if (lines)
            Bills::HoldUnexported(db, invoiceId);
        // Reads the bill's stored rows once; every step below is compared against them.
        RowMerge::Stored stored(db, table, u"InvoiceID = :pInvoice"_s, {{u":pInvoice"_s, invoiceId}});
        for (Work& w : work) {
            const QVariantMap read = m_rows.value(w.id).values;
            // For a stored payment, its voucher and date as stored now are taken before the step,
            // so that a voucher changed or removed can be given back.
            const qint64 storedBon = !lines && w.id != 0 && stored.Find(w.id) ? stored.Row().Long(u"BonID"_s) : 0;
            const QDateTime storedDate = !lines && w.id != 0 && stored.Find(w.id) ? stored.Row().Date(u"Date"_s) : QDateTime();
            switch (w.what) {
            case Do::Add: {
                Params values = w.typed;
                values.prepend({u"InvoiceID"_s, invoiceId});
                // The new ID is kept in w.id for the grid's ID cell and for the lookup in the
                // re-read.
                w.id = db.Insert(table, values);
                if (!lines) {
                    const QVariantMap typed = mapOf(w.typed);
                    const qint64 bon = typed.value(u"BonID"_s).toLongLong();
                    const QDateTime paidOn = typed.value(u"Date"_s).toDateTime();
                    // A new payment's voucher is spent on the typed date, or on today when that
                    // date is null.
                    if (bon != 0)
                        Vouchers::Spend(db, bon, paidOn.isValid() ? paidOn.date() : Clock::Today(), true);
                }
                break;
            }
            case Do::Remove: {
                // Conflicts keep the row and add the kept message. The voucher is given back only
                // when the outcome is not gone.
                const RowMerge::Outcome o = RowMerge::Delete(db, stored, w.id, read);
                if (!o.conflicts.isEmpty()) {
                    w.kept = true;
                    messages << keptMessage(m_kind, read, o.conflicts);
                } else if (!o.gone && storedBon != 0) {
                    Vouchers::GiveBack(db, storedBon);
                }
                break;
            }
            case Do::Write: {
                const QStringList& together = valueOfRow(m_kind);
                // valueTyped is true when any typed field belongs to the value group. Only then
                // does a payment's write run Vouchers::Mismatch inside RowMerge's rules; lines
                // never run it.
                const bool valueTyped = std::any_of(w.typed.begin(), w.typed.end(), [&](const auto& t) { return together.contains(t.first); });
                const RowMerge::Rules rules{{together}, [&](const QVariantMap& payment) {
                                                return !lines && valueTyped ? Vouchers::Mismatch(db, payment, u"Payment"_s) : QString();
                                            }};
                const RowMerge::Outcome o = RowMerge::Update(db, stored, w.id, w.typed, read, rules);
                // A row deleted elsewhere gets no write and is marked, so that it leaves the grid
                // after the commit.
                if (o.gone) {
                    w.gone = true;
                    messages << capital(rowName(m_kind, read)) +
                                    u" werd intussen op een andere werkpost gewist; ze werd niet opnieuw aangemaakt en wat u erin typte, werd "
                                    u"niet bewaard."_s;
                    break;
                }
                if (o.HeldBack()) {
                    // Nothing of the row was written: its typing, with what makes one value with
                    // it, stays in the grid.
                    for (const auto& [field, value] : RowMerge::WithGroups(w.typed, read, {together}))
                        if (const Column* col = columnOfField(m_kind, field))
                            w.held << col->column;
                    // With conflicts, the message lists the fields as stored now; otherwise it
                    // gives o.broken.
                    if (!o.conflicts.isEmpty())
                        messages << u"Op een andere werkpost werd "_s + rowName(m_kind, read) +
                                        u" intussen gewijzigd; ze werd hier daarom niet bewaard. Deze velden werden daar anders ingevuld:\n"_s +
                                        storedNow(m_kind, o.conflicts);
                    else
                        messages << capital(rowName(m_kind, read)) + u" werd niet bewaard: "_s + o.broken;
                    break;
                }
                if (lines)
                    break;
                // A payment's voucher follows what was written of it.
                const QVariantMap written = mapOf(o.written);
                const QDateTime date = written.contains(u"Date"_s) ? written.value(u"Date"_s).toDateTime() : storedDate;
                // The written date is used, or else the stored one; today is used only when
                // neither is valid.
                const QDate paidOn = date.isValid() ? date.date() : Clock::Today();
                // The cases: a new BonID gives the old voucher back and spends the new one with
                // true; the same BonID spends it again with false; a zero BonID only gives the old
                // voucher back; a written date alone spends the stored voucher again with false.
                if (written.contains(u"BonID"_s)) {
                    const qint64 bon = written.value(u"BonID"_s).toLongLong();
                    if (storedBon != 0 && storedBon != bon)
                        Vouchers::GiveBack(db, storedBon);
                    if (bon != 0)
                        Vouchers::Spend(db, bon, paidOn, storedBon != bon);
                } else if (written.contains(u"Date"_s) && storedBon != 0) {
                    Vouchers::Spend(db, storedBon, paidOn, false);
                }
                break;
            }
            }
        }
        // The rows are re-read inside the transaction, so the grid gets the state that these
        // writes left.
        now = db.Open(sqlOf(m_kind), {{u":pID"_s, invoiceId}});
        trans.Commit();
    }

    // The grid shows what is stored now, but for typing held back; rows gone leave it last.
    const QHash<qint64, int> index = indexById(now);
    QList<int> goneRows;
    QList<int> worked;
    for (const Work& w : work) {
        worked << w.row;
        if (w.gone) {
            m_rows.remove(w.id);
            goneRows << w.row;
            continue;
        }
        if (w.what == Do::Remove && !w.kept) {
            // Deleted: the row is no longer stored; it stays in the grid as it is shown.
            m_rows.remove(w.id);
            continue;
        }
        // A new row gets its ID cell before showStored, which writes ID again from the re-read.
        if (w.what == Do::Add)
            grid.SetCell(w.row, u"ID"_s, QString::number(w.id));
        const auto at = index.constFind(w.id);
        // A worked row that is not in the re-read keeps the text it has in the grid.
        if (at == index.constEnd())
            continue;
        now.Move(*at);
        showStored(grid, w.row, now, w.held);
        // Any held column makes the whole result held, which keeps the grid marked changed below.
        result.held = result.held || !w.held.isEmpty();
    }
    // Rows nothing was typed in show another desk's changes too, and go when it deleted them.
    for (int row = 1; row <= grid.LastRow(); ++row) {
        // Rows already handled in work are skipped by forcing id to 0.
        const qint64 id = worked.contains(row) ? 0 : StoredId(grid, row);
        if (id == 0)
            continue;
        if (const auto at = index.constFind(id); at != index.constEnd()) {
            now.Move(*at);
            showStored(grid, row, now, {});
        } else {
            m_rows.remove(id);
            goneRows << row;
        }
    }
    // Removing rows in descending order keeps the lower row numbers valid.
    std::sort(goneRows.begin(), goneRows.end(), std::greater<int>());
    for (const int row : goneRows)
        grid.RemoveRow(row);
    // The changed mark stays only while typing is held, so that the next save writes it.
    grid.SetChanged(result.held);
    if (result.held)
        messages << u"Uw invoer staat nog in het rooster. Bewaart u opnieuw, dan wordt ze toch bewaard."_s;
    result.message = messages.join(u"\n\n"_s);
    return result;
}

BillRows::Shown BillRows::Take(const ILineGrid& grid, int row) const
{
    const qint64 id = StoredId(grid, row);
    // Copies the grid position through ShownLine and the row as read, so Delete acts on what the
    // user confirmed. A row that is not stored gives id 0 and an empty read.
    return {modCamp::ShownLine(grid, row), id, m_rows.value(id).values};
}

BillRows::Result BillRows::Delete(Database& db, const char* right, qint64 invoiceId, ILineGrid& grid, int row)
{
    return Delete(db, right, invoiceId, grid, Take(grid, row));
}

BillRows::Result BillRows::Delete(Database& db, const char* right, qint64 invoiceId, ILineGrid& grid, const Shown& shown)
{
    Result result;
    const qint64 id = shown.id;
    // RowIn finds the shown row again in the grid; 0 or less means it is no longer there, and then
    // only the stored row is handled.
    const int row = shown.line.RowIn(grid);
    if (id == 0) {
        // A row not stored goes from the grid only while the grid still shows it as asked.
        if (row > 0) {
            grid.RemoveRow(row);
            result.removed = true;
        }
        return result;
    }
    const QVariantMap& read = shown.read;
    RowMerge::Outcome o;
    Recordset now;
    {
        TransGuard trans(db, true);
        WriteRight::Require(db, {right});
        if (m_kind == Kind::Lines)
            Bills::HoldUnexported(db, invoiceId);
        // Reads only this one row, and only within this bill, so an ID from another bill is not
        // found.
        RowMerge::Stored stored(db, tableOf(m_kind), u"ID = :pID AND InvoiceID = :pInvoice"_s, {{u":pID"_s, id}, {u":pInvoice"_s, invoiceId}});
        const qint64 bon = m_kind == Kind::Payments && stored.Find(id) ? stored.Row().Long(u"BonID"_s) : 0;
        o = RowMerge::Delete(db, stored, id, read);
        // The voucher is given back only when the outcome is Clean; with conflicts, the row keeps
        // its voucher.
        if (o.Clean() && bon != 0)
            Vouchers::GiveBack(db, bon);
        // Only with conflicts are the rows re-read, so that the kept row can show what is stored.
        if (!o.conflicts.isEmpty())
            now = db.Open(sqlOf(m_kind), {{u":pID"_s, invoiceId}});
        trans.Commit();
    }
    // No conflicts covers both a row deleted here and one already deleted elsewhere: either way it
    // leaves m_rows and the grid.
    if (o.conflicts.isEmpty()) {
        m_rows.remove(id);
        if (row > 0)
            grid.RemoveRow(row);
        result.removed = true;
        return result;
    }
    const QHash<qint64, int> index = indexById(now);
    // The kept row's cells are refreshed only when it is still stored and still in the grid.
    if (const auto at = index.constFind(id); at != index.constEnd() && row > 0) {
        now.Move(*at);
        showStored(grid, row, now, {});
    }
    result.message = keptMessage(m_kind, read, o.conflicts);
    return result;
}
