/*
 * Holds the rules of the cage list and its board order, working on tblCages, tblRents and
 * tblCagesSequence. The refusal functions answer a message, or an empty text when the step may go
 * ahead. The clean-ups run as separate statements. The board order is loaded as a list of Line
 * values, either by StoredOrder or by AlphabeticalOrder. Apply changes that list in memory one
 * button press at a time, and SaveOrder writes it in one transaction. SaveOrder can first compare
 * the stored rows with what SequenceAsStored returned when the window read the order.
 */
#include "masterdata/CageSequence.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/db/mDbUpdate.h"
#include "core/util/Clock.h"
#include "core/util/Locale.h"
#include "masterdata/modHouse.h"

using namespace Qt::StringLiterals;

namespace CageSequence {

QStringList DoubleRoomNames(Database& db)
{
    QStringList names;
    // Groups the active cages by Name and keeps each group of two or more. MIN(Name) gives one
    // spelling per group, sorted.
    Recordset rs = db.Open(u"SELECT MIN(Name) AS Name FROM tblCages WHERE ActiveID > 0 GROUP BY Name HAVING COUNT(ID) > 1 ORDER BY MIN(Name)"_s);
    for (; !rs.IsEOF(); rs.MoveNext())
        names << rs.Text(u"Name"_s);
    return names;
}

QString DoubleNamesMessage(const QStringList& names)
{
    QStringList quoted;
    for (const QString& n : names)
        quoted << u"'"_s + n + u"'"_s;
    // For example, {A1, B2} gives "'A1', 'B2'" in the message.
    return u"De namen %1 komen meermaals voor bij de aktieve kooien.\nGelieve dit eerst te verbeteren"_s.arg(quoted.join(u", "_s));
}

QString DeleteRefusal(Database& db, qint64 cageId, bool active, bool& critical)
{
    // The default is critical. Only the stays case on an active cage lowers it.
    critical = true;
    // Counts the other cages that are not passive. This refusal also applies when the cage itself
    // is already passive.
    if (db.Scalar(u"SELECT COUNT(*) FROM tblCages WHERE ActiveID <> 0 AND ID <> :pID"_s, {{u":pID"_s, cageId}}).toLongLong() == 0)
        return u"Er moet steeds één kooi actief staan"_s;
    if (HasStays(db, cageId)) {
        // An active cage only gets the advice to set it passive. A passive cage with stays can
        // neither be deleted nor changed, so the message is critical.
        critical = !active;
        return u"Voor deze kooi zijn reeds reservaties gemaakt!\n"_s
               + (active ? u"U kan de kooi op Passief zetten"_s : u"De kooi staat reeds Passief, U kan ze niet wissen!"_s);
    }
    return {};
}

bool HasStays(Database& db, qint64 cageId)
{
    // Any stay counts, past ones included, whether it points at the cage through ItemID or through
    // LinkItemID.
    return db.Scalar(u"SELECT COUNT(*) FROM tblRents WHERE ItemID = :pID OR LinkItemID = :pID"_s, {{u":pID"_s, cageId}}).toLongLong() > 0;
}

QString PassiveRefusal(Database& db, qint64 cageId)
{
    // Only stays whose DateTo lies after today's midnight are listed. A stay leaving today at
    // 00:00 does not hold the cage. The LEFT JOIN still lists a reservation that has no customer.
    Recordset rs = db.Open(u"SELECT r.ResNum, c.LastName, c.FirstName, s.DateFrom, s.DateTo, s.ItemID FROM tblRents s "
                           "INNER JOIN tblReservations r ON r.ID = s.ResID LEFT JOIN tblCustomers c ON c.ID = r.CustID "
                           "WHERE (s.ItemID = :pID OR s.LinkItemID = :pID) AND s.DateTo > :pToday ORDER BY s.DateFrom, s.ID"_s,
                           {{u":pID"_s, cageId}, {u":pToday"_s, QDateTime(Clock::Today(), QTime(0, 0))}});
    QStringList stays;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // Trimming removes the stray space when one name part is missing. When both parts are
        // empty, the parentheses are left out.
        const QString who = (rs.Text(u"LastName"_s) + u' ' + rs.Text(u"FirstName"_s)).trimmed();
        // Each stay becomes one line: "- ResNum (name): from - to". The " (als gekoppelde kooi)"
        // suffix is added when the cage matched only through LinkItemID.
        stays << u"- %1%2: %3 - %4%5"_s.arg(rs.Text(u"ResNum"_s), who.isEmpty() ? QString() : u" ("_s + who + u")"_s,
                                          BeLocale::ShortDate(rs.Date(u"DateFrom"_s).date()), BeLocale::ShortDate(rs.Date(u"DateTo"_s).date()),
                                          rs.Long(u"ItemID"_s) == cageId ? QString() : u" (als gekoppelde kooi)"_s);
    }
    if (stays.isEmpty())
        return {};
    return u"Deze kooi is vanaf vandaag nog geboekt en kan niet op Passief gezet worden:\n"_s + stays.join(u'\n')
           + u"\n\nVerplaats eerst deze verblijven naar een andere kooi."_s;
}

void RemoveStaleSequenceRows(Database& db)
{
    // Rows with ItemsID 0 are separators and are kept. Rows of deleted or passive cages are
    // removed.
    db.Execute(u"DELETE FROM tblCagesSequence WHERE ItemsID <> 0 AND ItemsID NOT IN (SELECT ID FROM tblCages WHERE ActiveID <> 0)"_s);
}

void AddCleaningRows(Database& db)
{
    // Passive cages also get a row. COALESCE is needed because a NULL Code would make the LIKE
    // NULL, and the NOT would then exclude that cage as well.
    db.Execute(
        u"INSERT INTO tblRoomsCleaned (RoomID, LastUsed) SELECT ID, :pToday FROM tblCages "
        "WHERE ID NOT IN (SELECT RoomID FROM tblRoomsCleaned) AND NOT ("_s
            + db.CiLike(u"COALESCE(Code, '')"_s, u":pGarage"_s) + u")"_s,
        {{u":pToday"_s, Clock::Today()}, {u":pGarage"_s, LikePattern(u"G*"_s)}});
}

void RemoveNamelessCages(Database& db)
{
    // Both subqueries drop NULLs on purpose. A NOT IN against a list that contains a NULL matches
    // no row, so nothing would be deleted.
    db.Execute(u"DELETE FROM tblCages WHERE (Name IS NULL OR TRIM(Name) = '') AND ID NOT IN (SELECT ItemID FROM tblRents WHERE ItemID IS NOT NULL) "
               "AND ID NOT IN (SELECT LinkItemID FROM tblRents WHERE LinkItemID IS NOT NULL)"_s);
}

QList<Line> StoredOrder(Database& db)
{
    QList<Line> lines;
    for (const modHouse::BoardRow& r : modHouse::BoardOrder(db, true))
        lines << Line{r.cageId, r.cageId ? r.name : QString()};
    return lines;
}

QList<Line> AlphabeticalOrder(Database& db)
{
    QList<Line> lines;
    // Cages with the same name are ordered by ID, so the result is stable.
    Recordset rs = db.Open(u"SELECT ID, Name FROM tblCages WHERE ActiveID > 0 AND Name IS NOT NULL AND TRIM(Name) <> '' ORDER BY Name, ID"_s);
    for (; !rs.IsEOF(); rs.MoveNext())
        lines << Line{rs.Long(u"ID"_s), rs.Text(u"Name"_s)};
    return lines;
}

int Apply(QList<Line>& lines, int sel, Press press)
{
    const int n = lines.size();
    // An out-of-range selection, such as -1 when nothing is selected, leaves the list untouched
    // and comes back unchanged.
    if (sel < 0 || sel >= n)
        return sel;
    // The check reads the current size because removals below shrink the list. An index outside
    // the list counts as no separator.
    const auto sep = [&](int i) { return i >= 0 && i < lines.size() && lines.at(i).IsSeparator(); };
    switch (press) {
    case Press::Up: {
        // The top line cannot move up. A separator standing there is dropped.
        if (sel == 0) {
            if (sep(0))
                lines.removeAt(0);
            return 0;
        }
        const bool movingSep = sep(sel), otherSep = sep(sel - 1);
        lines.swapItemsAt(sel, sel - 1);
        if (!movingSep && !otherSep)
            return sel - 1;
        // For example, [A, -, B] with B selected becomes [A, B, -]. The separator at the bottom is
        // then removed, leaving [A, B] with index 1 selected.
        if (!movingSep) {  // a cage went up over a separator, now below it
            if (sel == lines.size() - 1)
                lines.removeAt(sel);
            return sel - 1;
        }
        // For example, [A, -, B] with the separator selected becomes [-, A, B]. The separator at
        // the top is removed, and A at index 0 is selected.
        if (!otherSep) {  // a separator went up over a cage
            if (sel - 1 == 0) {
                lines.removeAt(0);
                return 0;
            }
            return sel - 1;
        }
        // two separators: one goes; one at the top goes too
        lines.removeAt(sel);
        if (sep(0))
            lines.removeAt(0);
        return qMin(sel - 1, int(lines.size()) - 1);
    }
    case Press::Down: {
        // The bottom line cannot move down. A separator at the top is still dropped, and the
        // selection goes up by one so that it stays on the same line.
        if (sel == n - 1) {
            if (sep(0)) {
                lines.removeAt(0);
                return qMax(0, sel - 1);
            }
            return sel;
        }
        const bool movingSep = sep(sel), otherSep = sep(sel + 1);
        lines.swapItemsAt(sel, sel + 1);
        if (!movingSep && !otherSep)
            return sel + 1;
        // For example, [A, -, B] with A selected becomes [-, A, B]. The top separator is removed,
        // and A stays selected at index 0.
        if (!movingSep) {  // a cage went down under a separator, now above it
            if (sel == 0) {
                lines.removeAt(0);
                return 0;
            }
            return sel + 1;
        }
        // For example, [A, -, B] with the separator selected becomes [A, B, -]. The last line is
        // removed, and B at the same index is selected.
        if (!otherSep) {  // a separator went down under a cage
            if (sel + 1 == lines.size() - 1) {
                lines.removeAt(sel + 1);
                return sel;
            }
            return sel + 1;
        }
        // One of the two separators goes. A separator that is then last goes as well, and the
        // index is kept at 0 or above.
        lines.removeAt(sel + 1);
        int at = qMin(sel + 1, int(lines.size()) - 1);
        if (sep(at) && at == lines.size() - 1) {
            lines.removeAt(at);
            --at;
        }
        return qMax(0, at);
    }
    case Press::InsertSeparator:
        // A separator is inserted below the selection only when this keeps it off the bottom and
        // away from another separator. For example, [A, B] with A selected becomes [A, -, B]. The
        // selection does not move.
        if (sel < n - 1 && !sep(sel) && !sep(sel + 1))
            lines.insert(sel + 1, Line{});
        return sel;
    case Press::RemoveSeparator:
        if (!sep(sel))
            return sel;
        lines.removeAt(sel);
        // The selection moves to the line that followed, or to the new last line.
        return qMin(sel, int(lines.size()) - 1);
    }
    // Reached only for a Press value outside the four enumerators.
    return sel;
}

QList<qint64> SequenceAsStored(Database& db)
{
    QList<qint64> ids;
    // ItemsID breaks ties between equal Sequence values, so two reads of the same rows compare
    // equal.
    Recordset rs = db.Open(u"SELECT ItemsID FROM tblCagesSequence ORDER BY Sequence, ItemsID"_s);
    for (; !rs.IsEOF(); rs.MoveNext())
        ids << rs.Long(u"ItemsID"_s);
    return ids;
}

bool SaveOrder(Database& db, const QList<Line>& lines, const std::function<void(int)>& afterLine, const std::optional<QList<qint64>>& read)
{
    {
        // The rights check and every write below happen inside this write transaction.
        TransGuard trans(db, true);
        WriteRight::Require(db, {RightCode::PRICES});
        // The order as stored, held until it is replaced: one order is one value.
        db.Execute(u"UPDATE tblCagesSequence SET Sequence = Sequence"_s);
        // When the order changed since it was read, the function returns before anything is
        // deleted, and Commit is never reached.
        if (read && SequenceAsStored(db) != *read)
            return false;
        // All rows are removed, including those of cages that are missing from lines.
        db.Execute(u"DELETE FROM tblCagesSequence"_s);
        for (int i = 0; i < lines.size(); ++i) {
            // Places are numbered from 1. For example, [A, -, B] is stored as (A, 1), (0, 2), (B,
            // 3).
            db.Execute(u"INSERT INTO tblCagesSequence (ItemsID, Sequence) VALUES (:pItem, :pSeq)"_s,
                       {{u":pItem"_s, lines.at(i).cageId}, {u":pSeq"_s, i + 1}});
            // Called after each insert. If it throws, the function leaves without Commit.
            if (afterLine)
                afterLine(i);
        }
        trans.Commit();
    }
    // Runs only after the commit, outside the transaction.
    mDbUpdate::AutoFilltblCagesSequence();
    return true;
}
}
