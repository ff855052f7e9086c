#pragma once
#include "core/db/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// Saving rows that a window read while other desks may change them meanwhile. A save writes only
// what its own user changed: inside the save's write transaction each field is compared with the
// value the window read and the value stored now. A row is the unit of a save: when one field
// meets another desk's change, nothing of that row is written.
// - a field typed as it was read is not written: whatever another desk stored there stays;
// - a field typed over the value read, which is still stored, is written;
// - a field typed over a value another desk changed meanwhile to something else is a conflict:
//   the whole row keeps what is stored and the conflict is reported, so the window can say what
//   is stored and keep the typing (and the row marked changed, so the next save writes it);
// - fields that make one value together (quantity, price and total) are compared as one: typing
//   in one of them meets another desk's change in any of them, and they are written all or none;
// - a rule of the window is checked on the row as it would be stored; a row breaking it is not
//   written;
// - a row deleted meanwhile is not created again; a row to delete that another desk changed
//   meanwhile is not deleted without a word.
// A desk working alone always finds what it read stored, so it saves as it always did.
namespace RowMerge {

// True when two values stand for the same stored value: Null and "" alike, numbers within 1e-9
// (a number and its text alike), date-times by their stored form, anything else by its text.
bool Same(const QVariant& a, const QVariant& b);

// What becomes of one field of a save.
enum class Fate {
    Untouched,      // typed as read: not written
    Write,          // typed over the value read, which is still stored
    AlreadyStored,  // the typed value is stored already
    Conflict,       // typed over a value another desk changed meanwhile to another one
};
Fate FateOf(const QVariant& typed, const QVariant& read, const QVariant& stored);

// A field held back: another desk stored another value meanwhile.
struct Conflict {
    QString field;
    QVariant stored;  // what the other desk stored, and what stays stored
    QVariant typed;   // what this desk's user typed (still on the screen)
};

// What a save did with one row.
struct Outcome {
    bool gone = false;          // the row was deleted meanwhile: nothing was written
    Params written;             // the fields written (empty: nothing written)
    QList<Conflict> conflicts;  // fields another desk changed that held the row back, or (Delete)
                                // the fields that kept the row
    QString broken;             // the window's rule the row as it would be stored breaks: held back
    bool Clean() const { return !gone && conflicts.isEmpty() && broken.isEmpty(); }
    // The row was written (or there was nothing to write); false when it was held back or gone.
    bool Saved() const { return Clean(); }
    // The row was held back whole: its typing is still to be saved.
    bool HeldBack() const { return !gone && (!conflicts.isEmpty() || !broken.isEmpty()); }
};

// What a save of a row checks beyond the fields one by one.
struct Rules {
    // Groups of fields that make one value: written all together or none.
    QList<QStringList> together;
    // The window's own rule, checked on the row as it would be stored (field -> value, the fields
    // written over the stored row): answers why the row may not be stored, "" when it may.
    std::function<QString(const QVariantMap& row)> check;
};

// The stored rows of one table that a save compares with (a reservation's lines, a list's rows),
// read once inside the save's write transaction. Reading them first writes them to themselves, so
// no other desk changes or deletes them until the transaction ends (SQLite's write transaction
// holds the whole file already; on a server this holds the rows).
class Stored {
public:
    // The rows of table matching where (an SQL condition with bound params; empty: every row),
    // keyed by their key field. Throws DbError.
    Stored(Database& db, const QString& table, const QString& where = {}, const Params& params = {},
           const QString& key = QStringLiteral("ID"));
    // Moves to the stored row; false when none is stored with that key.
    bool Find(qint64 id);
    // The row Find moved to.
    const Recordset& Row() const { return m_rows; }
    // The keys of the rows stored.
    QList<qint64> Keys() const { return m_index.keys(); }
    // True when the stored row holds every value as given.
    bool Same(qint64 id, const Params& values);
    const QString& Table() const { return m_table; }
    const QString& Key() const { return m_key; }

private:
    Recordset m_rows;
    QHash<qint64, int> m_index;
    QString m_table;
    QString m_key;
};

// The fields of the current row of rs as a window keeps them to compare with at its save (every
// field when fields is empty).
QVariantMap ReadOf(const Recordset& rs, const QStringList& fields = {});

// Writes into stored row id the fields of typed whose fate is Write (see FateOf; a field read
// lacks counts as typed over a value read as stored), unless one of them is a conflict or the row
// breaks rules.check: then nothing of the row is written. A field of a group in rules.together
// that typed lacks counts as typed as read. Nothing is written for a row that is gone. Runs in the
// caller's write transaction; throws DbError.
Outcome Update(Database& db, Stored& stored, qint64 id, const Params& typed, const QVariantMap& read, const Rules& rules = {});
// The value row holds for field, its name found without regard to case (as the engines name
// fields); invalid when it holds none.
QVariant ValueIn(const QVariantMap& row, const QString& field);

// The fields of row as read that the typing of one field of it brings along: every field of a group
// of together of which typed holds one. The answer holds typed and those fields as read.
Params WithGroups(const Params& typed, const QVariantMap& read, const QList<QStringList>& together);
// The fields of read that the stored row (the current row of row) no longer holds as read: each
// with what is stored now (typed left empty).
QList<Conflict> ChangedSince(const Recordset& row, const QVariantMap& read);
// Deletes stored row id when every field of read is still stored as read; otherwise the row stays
// and the conflicts name the fields another desk changed meanwhile (typed left empty). A row that
// is gone already is reported gone. Runs in the caller's write transaction; throws DbError.
Outcome Delete(Database& db, Stored& stored, qint64 id, const QVariantMap& read);

// After a question about a row another desk changed (the conflicts of a Delete), what it showed:
// the fields shown so far with those found now (a field found again shows its newer value).
QList<Conflict> Seen(QList<Conflict> shown, const QList<Conflict>& found);
// The row as a question showed it: read, with each field of shown as stored then. A delete given
// it after "Ja" deletes only the row the user was asked about.
QVariantMap ReadAsShown(QVariantMap read, const QList<Conflict>& shown);

// The same for the one row of table whose keyField holds key, a key of any kind (a name, a day):
// the row is held and read inside the caller's write transaction, then compared and written (or
// deleted) as Update and Delete do. Throws DbError.
Outcome UpdateKeyed(Database& db, const QString& table, const QString& keyField, const QVariant& key, const Params& typed,
                    const QVariantMap& read);
Outcome DeleteKeyed(Database& db, const QString& table, const QString& keyField, const QVariant& key, const QVariantMap& read);

// One setting of a window that keeps several (a layout, a list of rates), compared as FateOf does:
// answers the value that stands after the save (typed over a value still stored: typed; left as
// read: what is stored), and notes a conflict when both desks changed it (the stored value stands).
template <typename T>
T Merged(const QString& setting, const T& typed, const T& read, const T& stored, QList<Conflict>& conflicts)
{
    switch (FateOf(QVariant::fromValue(typed), QVariant::fromValue(read), QVariant::fromValue(stored))) {
    case Fate::Write:
    case Fate::AlreadyStored:
        return typed;
    case Fate::Conflict:
        conflicts.append({setting, QVariant::fromValue(stored), QVariant::fromValue(typed)});
        break;
    case Fate::Untouched:
        break;
    }
    return stored;
}

// What a window tells its user, what naming the row ("het agentschap BERGREIZEN"); label gives a
// field's caption (the field's own name without it). A save held back by another desk's change:
// the fields with what is stored there now, the typing still on the screen.
QString HeldMessage(const QString& what, const QList<Conflict>& conflicts, const std::function<QString(const QString&)>& label = {});
// A save of a row deleted meanwhile: nothing stored, the typing still on the screen.
QString GoneMessage(const QString& what);
// A grid cell written as soon as it is typed in, held back by another desk's change: the cell
// shows what is stored now; typed in again, it is written.
QString CellHeldMessage(const QString& what, const QList<Conflict>& conflicts, const std::function<QString(const QString&)>& label = {});
// The question before deleting a row another desk changed meanwhile (conflicts from Delete).
QString DeleteQuestion(const QString& what, const QList<Conflict>& conflicts, const std::function<QString(const QString&)>& label = {});

// The rows of one table that a window read as the parts of one record (a reservation's stays, a
// bill's lines), to compare with before the record goes with them.
struct Parts {
    QString table;
    QString where;  // the record's parts: an SQL condition with bound params
    Params params;
    QString key = QStringLiteral("ID");
    QHash<qint64, QVariantMap> read;  // each part as read, by its key: the fields compared
    // A part in the messages, from its fields (as read; as stored for one added meanwhile).
    std::function<QString(const QVariantMap& row)> name;
    // A field another desk changed, with what is stored now ("Prijs: nu \"25,00\""); without it
    // the field's own name and ShowValue.
    std::function<QString(const Conflict& c)> change;
};
// What another desk did to the parts since they were read, one line each: a part changed (its
// fields as stored now), deleted or added. Reads inside the caller's write transaction and holds
// the parts (see Stored). Empty when every part is stored as read. Throws DbError.
QStringList PartsChanged(Database& db, const Parts& parts);
// The question before deleting a record (what: "deze reservatie") that another desk changed
// meanwhile, its changes one line each (from PartsChanged and the record's own fields).
QString RecordDeleteQuestion(const QString& what, const QStringList& changes);

// A value as the messages show it: a date-time as dd/mm/yyyy (with the time when it has one), a
// number with a decimal comma, Null as "(leeg)".
QString ShowValue(const QVariant& v);
}
