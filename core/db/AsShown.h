#pragma once
#include "core/db/RowMerge.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>
#include <stdexcept>

// A command (a merge, a split, a no-show, a delete, a link, an undo, a pick from a list) acts on
// rows its window read minutes before, by their keys. Inside the command's write transaction it
// asks whether each of them still stands as the window showed it: still there, still where it
// was (the same reservation, customer, group, number) and, for a row the command deletes or
// merges away, not changed since it was read. When one does not, the command writes nothing,
// tells its user what another desk changed, and the window shows what is stored now.
namespace AsShown {

// A field that places a row where the window showed it: the reservation of a stay, the
// customer of an animal, the group of a linked reservation, the number of an invoice.
struct Place {
    QString field;
    QVariant value;  // as the window showed it
    QString moved;   // the words after the row's name when it no longer holds ("hoort nu bij een andere reservatie");
                     // "%1" in them is what is stored now
};

// One row a command acts on, as its window showed it.
struct Row {
    Row(QString table_, qint64 id_, QString name_, QList<Place> places_ = {}, QVariantMap read_ = {}, QString key_ = QStringLiteral("ID"),
        std::function<QString(const RowMerge::Conflict&)> change_ = {})
        : table(std::move(table_)), id(id_), name(std::move(name_)), places(std::move(places_)), read(std::move(read_)), key(std::move(key_)),
          change(std::move(change_))
    {
    }
    QString table;
    qint64 id = 0;
    QString name;             // how the messages name it: "de kooi K1 (12/12/2026 - 17/12/2026)"
    QList<Place> places;      // still stored so
    QVariantMap read;         // for a row deleted or merged away: its fields as read, still stored so
    QString key;
    // A field of read another desk changed, with what is stored now ("Tot: nu \"20/12/2026\"");
    // without it the field's own name and RowMerge::ShowValue.
    std::function<QString(const RowMerge::Conflict&)> change;
};

// What another desk did to the rows since the window showed them, one line each: a row deleted,
// placed elsewhere, or (read given) changed. Reads inside the caller's write transaction and holds
// the rows (see RowMerge::Stored). Empty when every row stands as shown. Throws DbError.
QStringList Changes(Database& db, const QList<Row>& rows);

// The message of a command refused because its rows no longer stand as shown: what changed, one
// line each, then what was not done ("Er werd niets samengevoegd.") and that the window now shows
// what is stored.
QString Refusal(const QStringList& changes, const QString& nothingDone);
// The same, ending in nowShown (what the window shows now) in place of the window's whole content.
QString Refusal(const QStringList& changes, const QString& nothingDone, const QString& nowShown);

// Changes, and the refusal when there are any; "" when every row stands as shown.
QString Check(Database& db, const QList<Row>& rows, const QString& nothingDone);

// A row picked from a list (an address from the address book, a customer, an animal): one
// another desk deleted (or placed elsewhere) while the list was open is not linked. Inside the
// caller's write: the refusal ("Het gekozen facturatieadres werd gewist ... Er werd niets
// gekoppeld.") when it no longer stands as picked, "" when it does (and it is held until the
// write ends). Throws DbError.
QString CheckPicked(Database& db, const QString& table, const QString& key, qint64 id, const QString& name, const QList<Place>& places = {});

// A refusal thrown from a step inside a caller's write, where the step cannot answer it: the
// caller's transaction rolls back, and the caller shows what, then what is stored now.
struct Refused : std::runtime_error {
    explicit Refused(const QString& what) : std::runtime_error(what.toStdString()), message(what) {}
    QString message;
};
// Throws Refused when a row no longer stands as shown.
void Require(Database& db, const QList<Row>& rows, const QString& nothingDone);

// A command that finds its rows changed at another desk asks first ("Toch wissen?"), and the
// answer holds for what the question showed only. step(shown) runs the command inside its write
// when the rows stand as shown (as the window read them on the first pass, shown empty; as the
// last question showed them after "Ja") and answers nothing; otherwise it writes nothing and
// answers what it found. ask(found) puts the question, outside any write; "Ja" runs step again
// with found as shown, so a change made while the question was open is asked about in its turn.
// True when the command was done (or had nothing left to do), false when the user said no.
template <typename Shown, typename Step, typename Ask>
bool Answered(Step&& step, Ask&& ask)
{
    Shown shown{};
    for (;;) {
        std::optional<Shown> found = step(std::as_const(shown));
        if (!found)
            return true;
        if (!ask(std::as_const(*found)))
            return false;
        shown = std::move(*found);
    }
}

// The same for one row that a delete compares field by field with what its window read
// (RowMerge::Delete and its kin): del(shown) deletes it when every field stands as read, or as
// shown, the fields the questions so far showed with what was stored then; ask(changed) asks
// about the fields another desk changed since the window read them, with what is stored now.
template <typename Del, typename Ask>
bool FieldsAnswered(Del&& del, Ask&& ask)
{
    return Answered<QList<RowMerge::Conflict>>(
        [&](const QList<RowMerge::Conflict>& shown) -> std::optional<QList<RowMerge::Conflict>> {
            const RowMerge::Outcome o = del(shown);
            if (o.conflicts.isEmpty())
                return std::nullopt;
            return RowMerge::Seen(shown, o.conflicts);
        },
        std::forward<Ask>(ask));
}

// The same, del(asShown) given the row's fields as read with those shown since (RowMerge::ReadAsShown).
template <typename Del, typename Ask>
bool RowAnswered(const QVariantMap& read, Del&& del, Ask&& ask)
{
    return FieldsAnswered([&](const QList<RowMerge::Conflict>& shown) { return del(RowMerge::ReadAsShown(read, shown)); }, std::forward<Ask>(ask));
}

// The same for a row a delete compares on one text only (a name, a message): del(asShown) gets
// the text as read, then as the last question showed it (nullopt: compared with nothing).
template <typename Del, typename Ask>
bool TextAnswered(const std::optional<QString>& read, Del&& del, Ask&& ask)
{
    return FieldsAnswered(
        [&](const QList<RowMerge::Conflict>& shown) {
            return del(shown.isEmpty() || !read ? read : std::optional<QString>(shown.last().stored.toString()));
        },
        std::forward<Ask>(ask));
}

}
