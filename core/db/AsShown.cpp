/*
 * Checks rows a window showed against what is stored now. Changes groups the rows by table and key
 * column and reads each group in chunks through RowMerge::Stored, which holds them inside the
 * caller's write. It then walks the rows in their given order, giving one line per row that is
 * deleted, placed elsewhere or changed since read. Refusal turns those lines into the message,
 * Check combines the two, CheckPicked wraps a single picked row, and Require throws Refused.
 */
#include "core/db/AsShown.h"

#include <QHash>

#include <memory>

using namespace Qt::StringLiterals;

namespace AsShown {
namespace {
// Capitalises the row's name so it can open a line; an empty name stays empty.
QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// The rows of one table by key, held and read in chunks (a merge may name thousands).
constexpr int kChunk = 500;
}

QStringList Changes(Database& db, const QList<Row>& rows)
{
    // One read per table and key: the rows held and indexed by RowMerge::Stored.
    QHash<QString, QList<qint64>> ids;
    for (const Row& r : rows)
        ids[r.table + u'\n' + r.key].append(r.id);
    QHash<QString, QList<std::shared_ptr<RowMerge::Stored>>> chunks;
    for (auto it = ids.constBegin(); it != ids.constEnd(); ++it) {
        const QString table = it.key().section(u'\n', 0, 0);
        const QString key = it.key().section(u'\n', 1);
        const QList<qint64>& keys = it.value();
        // For example, 1200 ids give chunks of 500, 500 and 200. The placeholders restart at :pK0
        // in each chunk.
        for (int from = 0; from < keys.size(); from += kChunk) {
            Params p;
            QStringList marks;
            for (int i = from; i < std::min<int>(keys.size(), from + kChunk); ++i) {
                const QString mark = u":pK%1"_s.arg(i - from);
                marks << mark;
                p.append({mark, keys[i]});
            }
            chunks[it.key()].append(std::make_shared<RowMerge::Stored>(db, table, key + u" IN ("_s + marks.join(u", "_s) + u")"_s, p, key));
        }
    }
    QStringList out;
    for (const Row& r : rows) {
        RowMerge::Stored* stored = nullptr;
        // The row is looked up in each chunk of its group; if no chunk finds it, it was deleted.
        for (const auto& s : chunks.value(r.table + u'\n' + r.key))
            if (s->Find(r.id)) {
                stored = s.get();
                break;
            }
        if (!stored) {
            out << capitalised(r.name) + u" werd gewist"_s;
            continue;
        }
        const Recordset& now = stored->Row();
        bool placed = true;
        // Only the first place that no longer holds is reported; "%1" in its words becomes the
        // stored value.
        for (const Place& p : r.places)
            if (!RowMerge::Same(now.Value(p.field), p.value)) {
                out << capitalised(r.name) + u' ' + (p.moved.contains(u"%1"_s) ? p.moved.arg(RowMerge::ShowValue(now.Value(p.field))) : p.moved);
                placed = false;
                break;
            }
        // Rows that have moved, or that have no fields as read, skip the field comparison.
        if (!placed || r.read.isEmpty())
            continue;
        const QList<RowMerge::Conflict> changed = RowMerge::ChangedSince(now, r.read);
        if (changed.isEmpty())
            continue;
        QStringList fields;
        for (const RowMerge::Conflict& c : changed)
            fields << (r.change ? r.change(c) : u"%1: nu \"%2\""_s.arg(c.field, RowMerge::ShowValue(c.stored)));
        out << capitalised(r.name) + u" werd gewijzigd: "_s + fields.join(u", "_s);
    }
    return out;
}

QString Refusal(const QStringList& changes, const QString& nothingDone)
{
    // The short form ends with the standard sentence that the window now shows what is stored.
    return Refusal(changes, nothingDone, u"Het venster toont nu wat bewaard is."_s);
}

QString Refusal(const QStringList& changes, const QString& nothingDone, const QString& nowShown)
{
    QString out = u"Op een andere werkpost werd intussen gewijzigd wat dit venster toonde:\n- "_s + changes.join(u"\n- "_s) + u"\n\n"_s + nothingDone;
    // An empty nowShown leaves out the closing sentence.
    if (!nowShown.isEmpty())
        out += u' ' + nowShown;
    return out;
}

QString Check(Database& db, const QList<Row>& rows, const QString& nothingDone)
{
    const QStringList changes = Changes(db, rows);
    return changes.isEmpty() ? QString() : Refusal(changes, nothingDone);
}

QString CheckPicked(Database& db, const QString& table, const QString& key, qint64 id, const QString& name, const QList<Place>& places)
{
    // A picked row has no fields as read, so only a deletion or a changed place refuses it.
    return Check(db, {{table, id, name, places, {}, key}}, u"Er werd niets gekoppeld."_s);
}

void Require(Database& db, const QList<Row>& rows, const QString& nothingDone)
{
    // An empty refusal means every row stands as shown, and nothing is thrown.
    if (const QString refused = Check(db, rows, nothingDone); !refused.isEmpty())
        throw Refused(refused);
}

}
