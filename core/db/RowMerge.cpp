/*
 * Merges what a user typed into a row that another workstation may have changed since it was read.
 * Stored and holdKeyed first write the rows to themselves, so they stay held until the transaction
 * ends, and then read them. Update and UpdateKeyed hand the stored row, the typed values and the
 * values read at edit time to compare. compare gives each field a Fate, treats grouped fields as
 * one value, and holds back the whole row on any conflict or broken rule. The delete variants
 * refuse when any field changed. The message functions turn conflicts into desk texts, and Seen
 * and ReadAsShown carry shown conflicts into a retry.
 */
#include "core/db/RowMerge.h"

#include "core/util/modMath.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace RowMerge {
namespace {

bool isBlank(const QVariant& v)
{
    // A date read from an empty field is an invalid date, which QVariant does not count as null.
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())
           || (v.typeId() == QMetaType::QDate && !v.toDate().isValid()) || (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid());
}

// Bool counts as a number, so true and 1 compare as the same value.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isDate(const QVariant& v)
{
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}
}

bool Same(const QVariant& a, const QVariant& b)
{
    const bool blankA = isBlank(a);
    const bool blankB = isBlank(b);
    // Two blanks are the same: a Null and an empty string match. A blank never matches a value.
    if (blankA || blankB)
        return blankA && blankB;
    if (isDate(a) || isDate(b)) {
        const QDateTime da = DbParseDate(a);
        const QDateTime dbt = DbParseDate(b);
        // When neither side parses as a date, the comparison falls through to numbers and then
        // text.
        if (da.isValid() || dbt.isValid())
            return da == dbt;
    }
    if (isNumber(a) || isNumber(b)) {
        // A stored number may come back as text (SQLite) or in another width; compare the numbers.
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA);
        const double y = b.toDouble(&okB);
        if (okA && okB)
            return std::abs(x - y) < 1e-9;
    }
    return a.toString() == b.toString();
}

// typed equal to read means the user changed nothing. typed equal to stored means the same value
// is already there. stored equal to read means nobody else changed it, so the typed value is
// written. Example: read 5, typed 6, stored 7 gives Conflict.
Fate FateOf(const QVariant& typed, const QVariant& read, const QVariant& stored)
{
    if (Same(typed, read))
        return Fate::Untouched;
    if (Same(typed, stored))
        return Fate::AlreadyStored;
    return Same(stored, read) ? Fate::Write : Fate::Conflict;
}

Stored::Stored(Database& db, const QString& table, const QString& where, const Params& params, const QString& key)
    : m_table(table), m_key(key)
{
    // An empty where holds and reads every row of the table.
    const QString filter = where.isEmpty() ? QString() : u" WHERE "_s + where;
    // Writing the rows to themselves (the key, which no change note watches) holds them until the
    // transaction ends, so what is compared below stays what is stored when the save writes.
    db.Execute(u"UPDATE "_s + table + u" SET "_s + key + u" = "_s + key + filter, params);
    m_rows = db.Open(u"SELECT * FROM "_s + table + filter, params);
    // The index maps each key to its row position, so Find can move to the row without searching.
    for (int r = 0; r < m_rows.RecordCount(); ++r) {
        m_rows.Move(r);
        m_index.insert(m_rows.Long(key), r);
    }
}

// Find leaves m_rows on the found row; callers read the current row right after it.
bool Stored::Find(qint64 id)
{
    const auto it = m_index.constFind(id);
    if (it == m_index.constEnd())
        return false;
    m_rows.Move(*it);
    return true;
}

bool Stored::Same(qint64 id, const Params& values)
{
    if (!Find(id))
        return false;
    for (const auto& [field, value] : values)
        if (!m_rows.HasField(field) || !RowMerge::Same(value, m_rows.Value(field)))
            return false;
    return true;
}

QVariantMap ReadOf(const Recordset& rs, const QStringList& fields)
{
    QVariantMap out;
    // An empty field list takes every field of the row set.
    const QStringList& names = fields.isEmpty() ? rs.FieldNames() : fields;
    for (const QString& f : names)
        out.insert(f, rs.Value(f));
    return out;
}

namespace {
// The value read for a field, found without regard to case as the database names fields.
std::optional<QVariant> readValue(const QVariantMap& read, const QString& field)
{
    const auto it = read.constFind(field);
    if (it != read.constEnd())
        return *it;
    // The exact name is tried first, then a linear search that ignores case.
    for (auto i = read.constBegin(); i != read.constEnd(); ++i)
        if (i.key().compare(field, Qt::CaseInsensitive) == 0)
            return *i;
    return std::nullopt;
}
}

namespace {
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool holds(const Params& values, const QString& field)
{
    return std::any_of(values.begin(), values.end(), [&](const auto& v) { return sameName(v.first, field); });
}

const QStringList* groupOf(const QList<QStringList>& together, const QString& field)
{
    for (const QStringList& g : together)
        if (g.contains(field, Qt::CaseInsensitive))
            return &g;
    return nullptr;
}
}

QVariant ValueIn(const QVariantMap& row, const QString& field) { return readValue(row, field).value_or(QVariant()); }

Params WithGroups(const Params& typed, const QVariantMap& read, const QList<QStringList>& together)
{
    Params out = typed;
    for (const QStringList& group : together) {
        // A group touched by any typed field gets its other fields added with their read values.
        // Example: group {A, B} with only A typed adds B as read. Fields absent from read are not
        // added.
        if (!std::any_of(group.begin(), group.end(), [&](const QString& f) { return holds(typed, f); }))
            continue;
        for (const QString& f : group)
            if (!holds(out, f))
                if (const std::optional<QVariant> was = readValue(read, f))
                    out.append({f, *was});
    }
    return out;
}

namespace {
// The fields of typedIn to write into the stored row, or the conflicts or the broken rule that
// hold it back (see Update).
Outcome compare(const Recordset& row, const Params& typedIn, const QVariantMap& read, const Rules& rules)
{
    Outcome out;
    const Params typed = WithGroups(typedIn, read, rules.together);
    auto readOf = [&](const QString& field) {
        const std::optional<QVariant> was = readValue(read, field);
        // A field with no read value falls back to the stored value, so it never looks changed by
        // another desk.
        return was ? *was : row.Value(field);
    };
    for (const auto& [field, value] : typed) {
        const QVariant now = row.Value(field);
        const QVariant was = readOf(field);
        Fate fate = FateOf(value, was, now);
        if (const QStringList* group = groupOf(rules.together, field)) {
            // One value: typing in any of its fields writes all of them, unless another desk
            // changed any of them meanwhile.
            bool typedAny = false, allStored = true, changedElsewhere = false;
            // typedAny: the user changed some field of the group. allStored: the stored row
            // already holds every typed value. changedElsewhere: another desk changed some field
            // of the group.
            for (const auto& [f, v] : typed) {
                if (!group->contains(f, Qt::CaseInsensitive))
                    continue;
                const QVariant n = row.Value(f);
                const QVariant w = readOf(f);
                typedAny = typedAny || !Same(v, w);
                allStored = allStored && Same(v, n);
                changedElsewhere = changedElsewhere || !Same(n, w);
            }
            if (!typedAny || allStored)
                fate = Fate::Untouched;
            else if (!changedElsewhere)
                fate = Same(value, now) ? Fate::AlreadyStored : Fate::Write;
            else
                fate = Same(now, was) ? Fate::Untouched : Fate::Conflict;
        }
        switch (fate) {
        case Fate::Untouched:
        case Fate::AlreadyStored:
            break;
        case Fate::Write:
            out.written.append({field, value});
            break;
        case Fate::Conflict:
            out.conflicts.append({field, now, value});
            break;
        }
    }
    // A row is the unit of a save: one field held back holds back the whole row.
    if (!out.conflicts.isEmpty()) {
        out.written.clear();
        return out;
    }
    if (out.written.isEmpty())
        return out;
    if (rules.check) {
        // The rule check sees the row as it would be after the write: the stored row with the
        // written values laid over it, names matched without case.
        QVariantMap next = ReadOf(row);
        for (const auto& [field, value] : out.written) {
            bool put = false;
            for (auto it = next.begin(); it != next.end() && !put; ++it)
                if (sameName(it.key(), field)) {
                    *it = value;
                    put = true;
                }
            if (!put)
                next.insert(field, value);
        }
        out.broken = rules.check(next);
        if (!out.broken.isEmpty())
            out.written.clear();
    }
    return out;
}

}

QList<Conflict> ChangedSince(const Recordset& row, const QVariantMap& read)
{
    QList<Conflict> out;
    for (auto it = read.constBegin(); it != read.constEnd(); ++it) {
        // Fields read but no longer in the row are skipped. A delete conflict has no typed value.
        if (!row.HasField(it.key()))
            continue;
        const QVariant now = row.Value(it.key());
        if (!Same(now, it.value()))
            out.append({it.key(), now, QVariant()});
    }
    return out;
}

Outcome Update(Database& db, Stored& stored, qint64 id, const Params& typedIn, const QVariantMap& read, const Rules& rules)
{
    if (!stored.Find(id)) {
        Outcome out;
        out.gone = true;
        return out;
    }
    Outcome out = compare(stored.Row(), typedIn, read, rules);
    if (!out.written.isEmpty())
        db.Update(stored.Table(), stored.Key(), id, out.written);
    return out;
}

Outcome Delete(Database& db, Stored& stored, qint64 id, const QVariantMap& read)
{
    Outcome out;
    if (!stored.Find(id)) {
        out.gone = true;
        return out;
    }
    // Any field changed since it was read blocks the delete; DeleteQuestion can then ask the user.
    out.conflicts = ChangedSince(stored.Row(), read);
    if (out.conflicts.isEmpty())
        db.Execute(u"DELETE FROM "_s + stored.Table() + u" WHERE "_s + stored.Key() + u" = :pKey"_s, {{u":pKey"_s, id}});
    return out;
}

namespace {
// The row of table whose keyField holds key, held until the transaction ends (see Stored).
Recordset holdKeyed(Database& db, const QString& table, const QString& keyField, const QVariant& key)
{
    const QString where = u" WHERE "_s + keyField + u" = :pKey"_s;
    // The self-update holds the row until the transaction ends, as in Stored.
    db.Execute(u"UPDATE "_s + table + u" SET "_s + keyField + u" = "_s + keyField + where, {{u":pKey"_s, key}});
    return db.Open(u"SELECT * FROM "_s + table + where, {{u":pKey"_s, key}});
}
}

Outcome UpdateKeyed(Database& db, const QString& table, const QString& keyField, const QVariant& key, const Params& typed,
                    const QVariantMap& read)
{
    const Recordset row = holdKeyed(db, table, keyField, key);
    if (row.IsEOF()) {
        Outcome out;
        out.gone = true;
        return out;
    }
    // Empty rules mean no field groups and no row check.
    Outcome out = compare(row, typed, read, {});
    if (!out.written.isEmpty())
        db.Update(table, keyField, key, out.written);
    return out;
}

Outcome DeleteKeyed(Database& db, const QString& table, const QString& keyField, const QVariant& key, const QVariantMap& read)
{
    Outcome out;
    const Recordset row = holdKeyed(db, table, keyField, key);
    if (row.IsEOF()) {
        out.gone = true;
        return out;
    }
    out.conflicts = ChangedSince(row, read);
    if (out.conflicts.isEmpty())
        db.Execute(u"DELETE FROM "_s + table + u" WHERE "_s + keyField + u" = :pKey"_s, {{u":pKey"_s, key}});
    return out;
}

namespace {
QString fieldLines(const QList<Conflict>& conflicts, const std::function<QString(const QString&)>& label)
{
    QStringList lines;
    for (const Conflict& c : conflicts)
        lines << u"- %1: nu \"%2\""_s.arg(label ? label(c.field) : c.field, ShowValue(c.stored));
    return lines.join(u'\n');
}

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}
}

QList<Conflict> Seen(QList<Conflict> shown, const QList<Conflict>& found)
{
    for (const Conflict& c : found) {
        // A conflict found again on a field replaces the one shown, so the latest stored value
        // counts; new fields are appended.
        const auto same = std::find_if(shown.begin(), shown.end(), [&c](const Conflict& s) { return s.field.compare(c.field, Qt::CaseInsensitive) == 0; });
        if (same != shown.end())
            *same = c;
        else
            shown.append(c);
    }
    return shown;
}

QVariantMap ReadAsShown(QVariantMap read, const QList<Conflict>& shown)
{
    for (const Conflict& c : shown) {
        QString key = c.field;
        for (auto it = read.constBegin(); it != read.constEnd(); ++it)
            if (it.key().compare(c.field, Qt::CaseInsensitive) == 0) {
                key = it.key();
                break;
            }
        // The shown stored value replaces the read value, keeping the read map's spelling of the
        // key. Example: read 5, stored 7, typed 6 is a conflict. After this, read is 7, so FateOf
        // gives Write and the second save goes through.
        read.insert(key, c.stored);
    }
    return read;
}

QString HeldMessage(const QString& what, const QList<Conflict>& conflicts, const std::function<QString(const QString&)>& label)
{
    return u"Op een andere werkpost werd %1 intussen gewijzigd; uw wijziging werd daarom niet bewaard. Deze velden werden daar "
           "anders ingevuld:\n"_s.arg(what)
           + fieldLines(conflicts, label)
           + u"\n\nWat u typte, staat nog op het scherm. Bewaart u opnieuw, dan wordt het toch bewaard."_s;
}

QString CellHeldMessage(const QString& what, const QList<Conflict>& conflicts, const std::function<QString(const QString&)>& label)
{
    QStringList typed;
    for (const Conflict& c : conflicts)
        typed << u"\"%1\""_s.arg(ShowValue(c.typed));
    return u"Op een andere werkpost werd %1 intussen gewijzigd; uw wijziging (%2) werd daarom niet bewaard. Nu staat daar:\n"_s.arg(
               what, typed.join(u", "_s))
           + fieldLines(conflicts, label) + u"\n\nTypt u ze opnieuw, dan wordt ze toch bewaard."_s;
}

QString GoneMessage(const QString& what)
{
    return capitalised(what) + u" werd intussen op een andere werkpost gewist; er werd niets bewaard en niets opnieuw aangemaakt. "
                               "Wat u typte, staat nog op het scherm."_s;
}

QString DeleteQuestion(const QString& what, const QList<Conflict>& conflicts, const std::function<QString(const QString&)>& label)
{
    return u"Op een andere werkpost werd %1 intussen gewijzigd:\n"_s.arg(what) + fieldLines(conflicts, label)
           + u"\n\nToch wissen?"_s;
}

QStringList PartsChanged(Database& db, const Parts& parts)
{
    Stored stored(db, parts.table, parts.where, parts.params, parts.key);
    const auto nameOf = [&parts](const QVariantMap& row) { return parts.name ? parts.name(row) : QString(); };
    QStringList out;
    QList<qint64> ids = parts.read.keys();
    // Sorted ids keep the change lines in one order every time.
    std::sort(ids.begin(), ids.end());
    for (const qint64 id : ids) {
        const QVariantMap& read = parts.read[id];
        if (!stored.Find(id)) {
            out << u"%1 werd gewist"_s.arg(capitalised(nameOf(read)));
            continue;
        }
        const QList<Conflict> changed = ChangedSince(stored.Row(), read);
        if (changed.isEmpty())
            continue;
        QStringList fields;
        for (const Conflict& c : changed)
            fields << (parts.change ? parts.change(c) : u"%1: nu \"%2\""_s.arg(c.field, ShowValue(c.stored)));
        out << capitalised(nameOf(read)) + u": "_s + fields.join(u", "_s);
    }
    // Stored keys missing from read are rows added meanwhile. Find positions the row so its name
    // can be read.
    QList<qint64> added = stored.Keys();
    std::sort(added.begin(), added.end());
    for (const qint64 id : added)
        if (!parts.read.contains(id) && stored.Find(id))
            out << u"%1 werd toegevoegd"_s.arg(capitalised(nameOf(ReadOf(stored.Row()))));
    return out;
}

QString RecordDeleteQuestion(const QString& what, const QStringList& changes)
{
    return u"Op een andere werkpost werd %1 intussen gewijzigd:\n- "_s.arg(what) + changes.join(u"\n- "_s) + u"\n\nToch wissen?"_s;
}

QString ShowValue(const QVariant& v)
{
    if (isBlank(v))
        return u"(leeg)"_s;
    // Text that parses as a date shows as a date.
    if (isDate(v) || (v.typeId() == QMetaType::QString && DbParseDate(v).isValid())) {
        const QDateTime d = DbParseDate(v);
        if (d.isValid())
            return d.time() == QTime(0, 0) ? modMath::FormatDateDMY(d) : modMath::FormatDateDMY(d) + u" "_s + modMath::FormatTime(d);
    }
    if (isNumber(v) && v.typeId() != QMetaType::Bool) {
        const double x = v.toDouble();
        // A whole number below 1e15 shows without decimals: 12.0 gives "12".
        if (x == std::floor(x) && std::abs(x) < 1e15)
            return QString::number(static_cast<qint64>(x));
        return modMath::Format2Dec(x);
    }
    return v.toString();
}
}
