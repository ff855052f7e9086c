/*
 * Reads, checks, adds, updates, deletes and lists gift vouchers in tblCadeaubons, and builds a
 * letter's placeholders. Reads share the kColumns select and rowOf. Writes open a write
 * transaction, require the CADEAUBON right inside it, and check the number again there through
 * requireFreeNumber. Update and Delete compare the card as read with the stored row through
 * RowMerge and AsShown, so another desk's change is held back rather than overwritten. List builds
 * its WHERE clause from the filter's two texts and three-state flags, and orders by a column
 * checked against SortFields.
 */
#include "invoicing/Vouchers.h"

#include <QHash>

#include <algorithm>

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/AsShown.h"
#include "core/settings/MParams.h"
#include "core/util/modMath.h"
#include "core/util/TypedNumber.h"

using namespace Qt::StringLiterals;

namespace Vouchers {
namespace {
// One column list, so Read and List both fill their rows through rowOf.
const QString kColumns = u"SELECT CBID, CBNbr, CBName, CBValue, CBIssueDate, CBDueDate, CBActive, CBUsed, CBUsedDate FROM tblCadeaubons"_s;

Row rowOf(const Recordset& rs)
{
    Row r;
    r.id = rs.Long(u"CBID"_s);
    r.number = rs.Long(u"CBNbr"_s);
    r.name = rs.Text(u"CBName"_s);
    r.value = rs.Dbl(u"CBValue"_s);
    r.issueDate = rs.Date(u"CBIssueDate"_s).date();
    r.dueDate = rs.Date(u"CBDueDate"_s).date();
    r.usedDate = rs.Date(u"CBUsedDate"_s).date();
    r.active = rs.Bool(u"CBActive"_s);
    r.used = rs.Bool(u"CBUsed"_s);
    return r;
}

bool hasText(const QString& t)
{
    const QString s = t.trimmed();
    // A lone "*" counts as no text, so it narrows nothing.
    return !s.isEmpty() && s != u"*"_s;
}
}

bool IsAutoNumber(const QString& parameter)
{
    // Only the first character counts: "Ja" or "yes" is automatic; "N" or "" is not.
    return !parameter.isEmpty() && QStringLiteral("YyJj").contains(parameter.at(0));
}

int ValidityMonths(const QString& parameter)
{
    // The text is clamped to 1..kMaxValidityMonths, with 1 as the fallback: "0" gives 1 and "2000"
    // gives 1200.
    return int(TypedNumber::Clamped(parameter, {1, kMaxValidityMonths}, 1));
}

QDate DueDate(const QDate& issue, int months) { return issue.addMonths(months); }

QString CheckDueDate(const QDate& due, const QDate& issue, int months)
{
    // The exact date issue plus months is allowed. With issue 15/03 and 12 months, 15/03 of the
    // next year passes and 14/03 is refused.
    if (due >= DueDate(issue, months))
        return {};
    return u"Geldigheidsduur van Cadeaubon (#1 maand) in acht nemen"_s.replace(u"#1"_s, QString::number(months));
}

// The number is padded with zeros to six digits: 12 gives "000012". Longer numbers are shown
// whole.
QString Number6(qint64 number) { return u"%1"_s.arg(number, 6, 10, QLatin1Char('0')); }

QString CheckNumber(Database& db, qint64 number, qint64 exceptId)
{
    // exceptId leaves the voucher itself out, so keeping its own number is no clash.
    const qint64 n = db.Scalar(u"SELECT COUNT(*) FROM tblCadeaubons WHERE CBNbr = :pNbr AND CBID <> :pID"_s,
                               {{u":pNbr"_s, number}, {u":pID"_s, exceptId}})
                         .toLongLong();
    return n > 0 ? u"Cadeaubonnummer #1 is reeds aangemaakt!"_s.replace(u"#1"_s, Number6(number)) : QString();
}

Voucher Read(Database& db, qint64 id)
{
    Recordset rs = db.Open(kColumns + u" WHERE CBID = :pID"_s, {{u":pID"_s, id}});
    Voucher v;
    // An unknown id answers a default Voucher whose id is 0.
    if (rs.IsEOF())
        return v;
    const Row r = rowOf(rs);
    v.id = r.id;
    v.number = r.number;
    v.name = r.name;
    v.value = r.value;
    v.issueDate = r.issueDate;
    v.dueDate = r.dueDate;
    v.usedDate = r.usedDate;
    v.active = r.active;
    v.used = r.used;
    return v;
}

QString CheckCard(double value, const QString& name)
{
    // The value is checked first, so a card missing both gets the value message.
    if (value <= 0)
        return kMissingValue;
    if (name.trimmed().isEmpty())
        return kMissingName;
    return {};
}

namespace {
// Inside the write that stores it: the number is still no other voucher's (the card checked it
// before, but another desk may have stored it since).
void requireFreeNumber(Database& db, qint64 number, qint64 exceptId)
{
    if (const QString taken = CheckNumber(db, number, exceptId); !taken.isEmpty())
        throw DbError(DbErr::Generic, taken + u" Er werd niets bewaard."_s);
}
}

qint64 Add(Database& db, const Voucher& v)
{
    TransGuard t(db, true);
    WriteRight::Require(db, {RightCode::CADEAUBON});
    // 0 is passed as exceptId because the new row has no CBID yet.
    requireFreeNumber(db, v.number, 0);
    // CBActive and CBUsed are not written, so they take the table's defaults.
    const qint64 id = db.Insert(u"tblCadeaubons"_s, {{u"CBNbr"_s, v.number},
                                                     {u"CBName"_s, v.name},
                                                     {u"CBValue"_s, v.value},
                                                     {u"CBIssueDate"_s, v.issueDate},
                                                     {u"CBDueDate"_s, v.dueDate}});
    t.Commit();
    return id;
}

namespace {
QString caption(const QString& field)
{
    static const QHash<QString, QString> captions{{u"CBName"_s, u"Naam"_s},          {u"CBValue"_s, u"Waarde"_s},
                                                  {u"CBDueDate"_s, u"Vervaldatum"_s}, {u"CBActive"_s, u"Actief"_s},
                                                  {u"CBNbr"_s, u"Nummer"_s}};
    // A field without a caption is shown by its column name.
    return captions.value(field, field);
}

Params cardFields(const Voucher& v, bool withNumber)
{
    // These fields are the ones compared and written; issue date, used flag and used date are not
    // among them.
    Params p{{u"CBName"_s, v.name}, {u"CBValue"_s, v.value}, {u"CBDueDate"_s, v.dueDate}, {u"CBActive"_s, v.active}};
    if (withNumber)
        p.append({u"CBNbr"_s, v.number});
    return p;
}
}

RowMerge::Outcome Update(Database& db, const Voucher& v, bool withNumber, const Voucher& read)
{
    QVariantMap was;
    // was is built with the same withNumber as typed, so both hold the same fields for the
    // comparison.
    for (const auto& [field, value] : cardFields(read, withNumber))
        was.insert(field, value);
    const Params typed = cardFields(v, withNumber);
    TransGuard t(db, true);
    // A card confirmed as it was read writes nothing, and asks no right.
    if (std::any_of(typed.begin(), typed.end(), [&](const auto& f) { return !RowMerge::Same(f.second, was.value(f.first)); }))
        WriteRight::Require(db, {RightCode::CADEAUBON});
    // The number is checked only when it was changed on the card.
    if (withNumber && v.number != read.number)
        requireFreeNumber(db, v.number, v.id);
    // The stored row is found by its CBID.
    RowMerge::Stored stored(db, u"tblCadeaubons"_s, u"CBID = :pID"_s, {{u":pID"_s, v.id}}, u"CBID"_s);
    const RowMerge::Outcome o = RowMerge::Update(db, stored, v.id, typed, was);
    t.Commit();
    return o;
}

QString HeldMessage(const RowMerge::Outcome& o)
{
    if (o.gone)
        return u"Deze cadeaubon werd intussen op een andere werkpost gewist; er werd niets bewaard."_s;
    if (o.conflicts.isEmpty())
        return {};
    QStringList lines;
    for (const RowMerge::Conflict& c : o.conflicts)
        lines << u"- %1: nu \"%2\" (u typte \"%3\")"_s.arg(caption(c.field), RowMerge::ShowValue(c.stored), RowMerge::ShowValue(c.typed));
    return u"Op een andere werkpost werd deze cadeaubon intussen gewijzigd; uw wijziging werd daarom niet bewaard:\n"_s + lines.join(u'\n')
           + u"\n\nOpen de bon opnieuw om ze toch te bewaren."_s;
}

QString Delete(Database& db, qint64 id, const std::optional<Voucher>& shown)
{
    TransGuard t(db, true);
    WriteRight::Require(db, {RightCode::CADEAUBON});
    const Params p{{u":pID"_s, id}};
    // kSpent, then a line naming the reservation when its number is known, then the refusal line.
    const auto refused = [](const QString& resNum) {
        return kSpent + u"\n"_s + (resNum.isEmpty() ? QString() : u"Zie reservatie "_s + resNum) + u"\nEr kan niet worden gewist !"_s;
    };
    // The LEFT JOIN keeps a payment whose reservation row is missing; its ResNum is then empty and
    // no reservation is named.
    Recordset rs = db.Open(u"SELECT tblPayments.ID, tblReservations.ResNum FROM tblPayments LEFT JOIN tblReservations "
                           u"ON tblPayments.ResID = tblReservations.ID WHERE tblPayments.BonID = :pID"_s,
                           p);
    if (!rs.IsEOF())
        return refused(rs.Text(u"ResNum"_s));
    // A bill's payment carrying the voucher also refuses, without a reservation line.
    if (!db.Open(u"SELECT ID FROM tblInvoicePayments WHERE BonID = :pID"_s, p).IsEOF())
        return refused({});
    // Checked only when shown is given and the row still exists; a row already gone goes straight
    // to the DELETE.
    if (shown && !db.Open(u"SELECT CBID FROM tblCadeaubons WHERE CBID = :pID"_s, p).IsEOF()) {
        // The card as its window showed it: one another desk changed meanwhile is not deleted.
        QVariantMap read;
        for (const auto& [field, value] : cardFields(*shown, true))
            read.insert(field, value);
        AsShown::Row row{u"tblCadeaubons"_s, id, u"de cadeaubon %1"_s.arg(Number6(shown->number)), {}, read, u"CBID"_s,
                         [](const RowMerge::Conflict& c) { return u"%1: nu \"%2\""_s.arg(caption(c.field), RowMerge::ShowValue(c.stored)); }};
        if (const QString changed = AsShown::Check(db, {row}, u"De cadeaubon werd niet gewist."_s); !changed.isEmpty())
            return changed;
    }
    // Only a voucher not used goes: a payment stored at another desk meanwhile marked it used.
    if (db.Execute(u"DELETE FROM tblCadeaubons WHERE CBID = :pID AND CBUsed = 0"_s, p) == 0 &&
        !db.Open(u"SELECT CBID FROM tblCadeaubons WHERE CBID = :pID"_s, p).IsEOF())
        return refused({});
    t.Commit();
    return {};
}

// Default means no search text and both flags partially checked.
bool Filter::IsDefault() const { return !hasText(number) && !hasText(name) && used == 1 && active == 1; }

QStringList SortFields() { return {u"CBNbr"_s, u"CBActive"_s, u"CBUsed"_s, u"CBName"_s, u"CBValue"_s, u"CBIssueDate"_s, u"CBDueDate"_s, u"CBUsedDate"_s}; }

QList<Row> List(Database& db, const Filter& f, const QString& sortField, bool descending)
{
    QStringList where;
    Params p;
    if (hasText(f.number)) {
        where << db.CiLike(u"CAST(CBNbr AS TEXT)"_s, u":pNbr"_s);
        // The trimmed text plus "*" makes a prefix search: "12" finds 12, 120, 1234 through the
        // number cast to text.
        p.append({u":pNbr"_s, LikePattern(f.number.trimmed() + u"*"_s)});
    }
    if (hasText(f.name)) {
        where << db.CiLike(u"CBName"_s, u":pName"_s);
        p.append({u":pName"_s, LikePattern(f.name.trimmed() + u"*"_s)});
    }
    // 0 asks for the flag off and 2 for on. 1 (partial) narrows nothing in the normal list, but in
    // pick mode it adds pickDefault: not used, active.
    const auto flag = [&](int state, const QString& field, const QString& pickDefault) {
        if (state == 0)
            where << field + u" = 0"_s;
        else if (state == 2)
            where << field + u" <> 0"_s;
        else if (f.pickMode)
            where << pickDefault;
    };
    flag(f.used, u"CBUsed"_s, u"CBUsed = 0"_s);
    flag(f.active, u"CBActive"_s, u"CBActive <> 0"_s);
    QString field = u"CBNbr"_s;
    // sortField is matched case-insensitively against SortFields, so only a known column name
    // reaches the SQL; anything else sorts by CBNbr.
    for (const QString& s : SortFields())
        if (s.compare(sortField, Qt::CaseInsensitive) == 0)
            field = s;
    // Names sort through CiSortKey so case does not decide their order; CBID then breaks ties.
    const QString order = (field == u"CBName"_s ? db.CiSortKey(field) : field) + (descending ? u" DESC"_s : u" ASC"_s);
    Recordset rs = db.Open(kColumns + (where.isEmpty() ? QString() : u" WHERE "_s + where.join(u" AND "_s)) + u" ORDER BY "_s + order + u", CBID"_s, p);
    QList<Row> rows;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        rows << rowOf(rs);
    return rows;
}

// Allowed when rows were found, "used" is not checked (2) and "active" is not unchecked (0).
bool CanTakeOver(const Filter& f, int rowCount) { return rowCount > 0 && f.used != 2 && f.active != 0; }

QList<clsParam> LetterData(const Voucher& v)
{
    // The number goes in with six digits, the value as currency and the due date as dd/MM/yyyy;
    // Lang is always "nl".
    return {{u"CBNbrParam"_s, Number6(v.number)},
            {u"CBValueParam"_s, MParams::FormatCurrency(v.value)},
            {u"CBDueDateParam"_s, v.dueDate.toString(u"dd/MM/yyyy"_s)},
            {u"CBNameParam"_s, v.name},
            {u"Lang"_s, u"nl"_s}};
}
}
