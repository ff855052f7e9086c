/*
 * Edits hire extras, which are tblExtraItems rows with HireType 'H', and their prices in tblPrice.
 * Each write opens its own write transaction that requires the PRICES right. Single-field writes
 * go through writeCell, which merges against the value the grid read and turns a vanished or
 * changed row into a message. AddExtra creates a placeholder named kNewItem, or reuses an open
 * one. Closed removes such placeholders and any prices whose item is gone or passive, then offers
 * the remaining hire extra names to MasterTypes::OfferWords.
 */
#include "masterdata/Extras.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/RowMerge.h"

#include "core/db/Database.h"
#include "core/util/modMath.h"
#include "masterdata/MasterTypes.h"

using namespace Qt::StringLiterals;

namespace Extras {
namespace {
QString newItemCondition(Database& db)
{
    // Matches rows whose Name meets the CiEquals condition against :pNew and that are hire extras.
    return db.CiEquals(u"Name"_s, u":pNew"_s) + u" AND HireType = 'H'"_s;
}
}  // namespace

QList<Extra> ActiveExtras(Database& db)
{
    QList<Extra> list;
    // Only active hire extras are returned, ordered by name and then ID.
    Recordset rs = db.Open(u"SELECT ID, Code, Name, [Desc], BTWCode FROM tblExtraItems WHERE ActiveID > 0 AND HireType = 'H' ORDER BY Name, ID"_s);
    for (; !rs.IsEOF(); rs.MoveNext())
        list << Extra{rs.Long(u"ID"_s), rs.Text(u"Code"_s), rs.Text(u"Name"_s), rs.Text(u"Desc"_s), rs.Text(u"BTWCode"_s)};
    return list;
}

QList<Price> Prices(Database& db, qint64 itemId)
{
    QList<Price> list;
    Recordset rs = db.Open(u"SELECT ID, ItemID, PriceBase, Price, Def FROM tblPrice WHERE ItemID = :pItem ORDER BY PriceBase, Price, ID"_s,
                           {{u":pItem"_s, itemId}});
    for (; !rs.IsEOF(); rs.MoveNext())
        list << Price{rs.Long(u"ID"_s), rs.Long(u"ItemID"_s), rs.Text(u"PriceBase"_s), rs.Dbl(u"Price"_s), rs.Text(u"Def"_s)};
    return list;
}

// Maps a typed key to the letter stored for a code field, in upper case. For PriceBase, "m" gives
// "M" and a key outside HDMYSA gives "D". For BTWCode the default is "A". Def accepts only "S" and
// otherwise gives a null text. Any other field gives nullopt.
std::optional<QString> CodeLetter(const QString& field, QChar typed)
{
    const QString f = field.toLower();
    const QString c = QString(typed).toUpper();
    const auto pick = [&](const QString& accepted, const QString& other) { return !c.isEmpty() && accepted.contains(c) && c != u" "_s ? c : other; };
    if (f == u"pricebase"_s)
        return pick(u"HDMYSA"_s, u"D"_s);
    if (f == u"def"_s)
        return pick(u"S"_s, QString());
    if (f == u"btwcode"_s)
        return pick(u"ABCDEF"_s, u"A"_s);
    return std::nullopt;
}

qint64 AddExtra(Database& db)
{
    // Looked for and added while no other desk adds one: one new row however many desks add.
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    const QVariant open = db.Scalar(u"SELECT MIN(ID) FROM tblExtraItems WHERE ActiveID > 0 AND "_s + newItemCondition(db),
                                    {{u":pNew"_s, QString::fromLatin1(kNewItem)}});
    // An active placeholder that still exists is reused, so repeated presses do not pile up rows.
    // The function returns here without Commit.
    if (open.isValid() && !open.isNull())
        return open.toLongLong();
    // A new extra starts active, named kNewItem, with BTW code "A".
    const qint64 id = db.Insert(u"tblExtraItems"_s, {{u"HireType"_s, u"H"_s}, {u"ActiveID"_s, 1}, {u"Name"_s, QString::fromLatin1(kNewItem)}, {u"BTWCode"_s, u"A"_s}});
    trans.Commit();
    return id;
}

namespace {
// Writes one field of a row, compared with the value read when there is one (see RowMerge);
// answers the message when another desk changed or deleted the row meanwhile.
QString writeCell(Database& db, const QString& table, qint64 id, const QString& field, const QVariant& value,
                  const std::optional<QVariant>& read, const QString& what)
{
    TransGuard guard(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    // Without a read value the map is empty, so no comparison is made.
    const RowMerge::Outcome o = RowMerge::UpdateKeyed(db, table, u"ID"_s, id, {{field, value}},
                                                      read ? QVariantMap{{field, *read}} : QVariantMap());
    // The transaction is committed even when the row was gone or changed. Only the returned
    // message differs.
    guard.Commit();
    if (o.gone)
        return RowMerge::GoneMessage(what);
    if (!o.conflicts.isEmpty())
        return RowMerge::CellHeldMessage(what, o.conflicts);
    return {};
}
}

bool SetExtraField(Database& db, qint64 id, const QString& field, const QString& value, const std::optional<QVariant>& read, QString* held)
{
    static const QStringList fields{u"Code"_s, u"Name"_s, u"Desc"_s, u"BTWCode"_s};
    // The field is matched without regard to case, and the spelling from the list is what gets
    // written.
    const auto known = std::find_if(fields.begin(), fields.end(), [&](const QString& f) { return f.compare(field, Qt::CaseInsensitive) == 0; });
    // An unknown field answers false and writes nothing.
    if (known == fields.end())
        return false;
    // A BTW code must be exactly one upper-case letter from A to F.
    if (*known == u"BTWCode"_s && (value.size() != 1 || !u"ABCDEF"_s.contains(value)))
        return false;
    const QString told = writeCell(db, u"tblExtraItems"_s, id, *known, value.trimmed(), read, u"dit extra"_s);
    if (held)
        *held = told;
    // true means the field was accepted. A conflict still comes back through held as a message.
    return true;
}

bool DeleteExtra(Database& db, qint64 id, const QVariantMap& read, QList<RowMerge::Conflict>* changed)
{
    TransGuard guard(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    RowMerge::Stored stored(db, u"tblExtraItems"_s, u"ID = :pID"_s, {{u":pID"_s, id}});
    // A missing row answers false and deletes nothing.
    if (!stored.Find(id))
        return false;
    const QList<RowMerge::Conflict> since = RowMerge::ChangedSince(stored.Row(), read);
    // When any field changed since it was read, nothing is deleted and the changed fields are
    // handed back.
    if (!since.isEmpty()) {
        if (changed)
            *changed = since;
        return false;
    }
    // An extra that is used in tblHires is only set passive, and only in that case does the
    // function answer true. An unused extra is deleted.
    const bool used = db.Scalar(u"SELECT COUNT(*) FROM tblHires WHERE ItemID = :pID"_s, {{u":pID"_s, id}}).toLongLong() > 0;
    if (used)
        db.Update(u"tblExtraItems"_s, u"ID"_s, id, {{u"ActiveID"_s, 0}});
    else
        db.Execute(u"DELETE FROM tblExtraItems WHERE ID = :pID"_s, {{u":pID"_s, id}});
    guard.Commit();
    return used;
}

qint64 AddPrice(Database& db, qint64 itemId)
{
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    // A new price starts with base "D", amount 0 and an empty Def.
    const qint64 id = db.Insert(u"tblPrice"_s, {{u"ItemID"_s, itemId}, {u"PriceBase"_s, u"D"_s}, {u"Price"_s, 0.0}, {u"Def"_s, u""_s}});
    trans.Commit();
    return id;
}

QString SetPriceField(Database& db, qint64 id, const QString& field, const QString& value, bool negativeAllowed, const std::optional<QVariant>& read)
{
    const QString f = field.toLower();
    if (f == u"pricebase"_s || f == u"def"_s) {
        // No code is stored as an empty text, never as NULL: readers sort on it.
        const QString letter = CodeLetter(field, value.isEmpty() ? QChar() : value.at(0)).value_or(QString());
        return writeCell(db, u"tblPrice"_s, id, f == u"def"_s ? u"Def"_s : u"PriceBase"_s, letter.isNull() ? u""_s : letter, read, u"deze prijs"_s);
    }
    if (f != u"price"_s)
        return u"Onbekend veld"_s;
    const QString text = value.trimmed();
    // An empty text counts as 0. Any other text must be numeric.
    if (!text.isEmpty() && !modMath::IsNumeric(text))
        return u"'%1' is geen geldige prijs"_s.arg(text);
    const double amount = modMath::Round2(text.isEmpty() ? QVariant(0) : QVariant(text));
    // The check comes after rounding, so a value that rounds to zero is accepted.
    if (amount < 0 && !negativeAllowed)
        return u"Een negatieve prijs is niet toegelaten"_s;
    return writeCell(db, u"tblPrice"_s, id, u"Price"_s, amount, read, u"deze prijs"_s);
}

RowMerge::Outcome DeletePrice(Database& db, qint64 id, const QVariantMap& read)
{
    TransGuard guard(db, true);
    WriteRight::Require(db, {RightCode::PRICES});
    RowMerge::Stored stored(db, u"tblPrice"_s, u"ID = :pID"_s, {{u":pID"_s, id}});
    // The transaction is committed whatever the outcome, and the outcome is returned to the
    // caller.
    const RowMerge::Outcome o = RowMerge::Delete(db, stored, id, read);
    guard.Commit();
    return o;
}

QString FormatPrice(double value) { return modMath::Format2Dec(value); }

void Closed(Database& db)
{
    {
        TransGuard trans(db, true);
        // Placeholders are removed whether they are active or not.
        db.Execute(u"DELETE FROM tblExtraItems WHERE "_s + newItemCondition(db), {{u":pNew"_s, QString::fromLatin1(kNewItem)}});
        // Also removes the prices of items that are passive or deleted.
        db.Execute(u"DELETE FROM tblPrice WHERE ItemID NOT IN (SELECT ID FROM tblExtraItems WHERE ActiveID <> 0)"_s);
        trans.Commit();
    }
    QStringList names;
    // Read after the commit, so passive hire extras are included. Blank names are skipped.
    Recordset rs = db.Open(u"SELECT Name FROM tblExtraItems WHERE HireType = 'H'"_s);
    for (; !rs.IsEOF(); rs.MoveNext())
        if (!rs.Text(u"Name"_s).trimmed().isEmpty())
            names << rs.Text(u"Name"_s);
    MasterTypes::OfferWords(db, names);
}
}
