#pragma once
#include "relations/clsItemsInReservation.h"
#include "stays/clsDayPrice.h"
#include "stays/modCampLines.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class Database;
class ILineGrid;
struct DbError;

// Editing one line of the editor's stays grid through the stay dialog, apart from the windows:
// the line goes into the dialog and comes back, the stay's day prices follow the dialog, the days
// whose availability changed are marked for the channel sync, and the stay's own daily extras
// follow a change of its dates.
namespace StayEdit {
// True for the columns edited through the dialog (cage, dates, animals, days, prices); the
// others (type, meal plan, remark) are typed into the grid cell.
bool OpensDialog(const QString& field);

// What the editor holds besides the grid.
struct Context {
    qint64 resId = 0;
    bool onRentGrid = false;       // the last mouse-down lay on a stored line
    QDateTime headerFrom, headerTo;  // the header's dates (a new stay starts with them)
    QDateTime headerTime;            // the header's arrival time
    qint64 rateTypeId = 1;
    qint64 pension = 0;  // the reservation's meal plan code (0, 2, 6)
    QString reservationMethod;
    QList<clsItemsInReservation> items;  // the editor's list of cages
};

// One edit's cage and period before and after (old cage 0 for a new stay).
struct Change {
    qint64 rentId = 0;
    qint64 oldCage = 0, newCage = 0;
    QDateTime oldFrom, oldTo;  // as stored, with their half-day time
    QDate newFrom, newTo;
    QDateTime newFromAt, newToAt;  // the new period with its half-day time, when known
};

// A stay's money as one value: its day price, its total and the price of every day.
struct StayPrice {
    QVariant price, subTotal;
    QMap<QDate, double> days;
};

// An edit through the dialog whose store failed: its line stays typed in the grid, marked, and
// what went with it (the day prices, the channel marks, the daily extras following) waits for the
// next save of the grid.
struct Pending {
    int row = 0;
    qint64 resId = 0;
    qint64 rentBefore = 0;  // the stay's ID before the edit; 0 for a new stay
    StayPrice read;         // the stay's money as the dialog was opened on it
    std::optional<clsDayPrices> prices;
    Change change;  // rentId is the line's ID once the grid is written
};

// The edits an editor keeps for the next save of its stays grid.
class Kept {
public:
    void Add(const Pending& p) { m_list.push_back(p); }
    void Clear() { m_list.clear(); }
    bool IsEmpty() const { return m_list.empty(); }
    // Right after the stays grid was written, inside the same transaction: writes what went with
    // each kept edit, then forgets it; an edit whose line that save held back or refused stays
    // kept, one whose stay another desk deleted goes (held: what the grid's save held back). A
    // rollback of the transaction brings them back. Answers whether daily extras followed a stay.
    // Throws DbError (StaleLinesError when another desk changed the stay's money meanwhile: the
    // edit then counts that money as read, so the next save stores the typing).
    bool Write(Database& db, const ILineGrid& grid, const modCamp::HeldBack& held = {});

private:
    std::vector<Pending> m_list;
};

// What the edit calls out to.
struct Hooks {
    // Shows the stay dialog modally (0 and 0 for a new stay); it leaves its outcome in
    // gDialogResult and hands its day prices to the editor.
    std::function<void(qint64 resId, qint64 itemId, qint64 rentId)> runDialog;
    // The day prices the dialog handed over, taken (the editor's hold is emptied); none when it
    // handed over none.
    std::function<std::optional<clsDayPrices>()> takeDayPrices;
    // Writes the stays grid; runs inside the edit's transaction and throws DbError on failure.
    // Answers what it held back because another desk changed the same fields meanwhile.
    std::function<modCamp::HeldBack()> saveGrid;
    std::function<void()> showRent;     // refills the stays grid (without the focus)
    std::function<void()> showHire;     // refills the extras grid
    std::function<void()> redrawBoard;  // lets waiting messages run, then repaints the board
    std::function<void()> setBold;      // the open reservation's cells bold on the board
    // A failure: rolled back, to be shown to the user. typingKept: the line stays on screen as
    // typed, marked, for the next save.
    std::function<void(const DbError& e, bool typingKept)> report;
    // The store of the typing before the dialog failed: the typing stays, marked, and the dialog
    // was not opened (a blank line added for a new stay left the grid again). Without it, report
    // is told with typingKept.
    std::function<void(const DbError& e)> notOpened;
    // Where a failed edit waits for the next save of the grid (the editor's saveGrid writes it);
    // without it the grid is refilled from what is stored.
    Kept* kept = nullptr;
};

// The grid's request to edit cell (row, field) of the stays grid. Answers Cancel: false lets the
// grid's own edit box take the cell (columns not edited through the dialog); true otherwise.
// Typing in the grid not saved yet is stored first, so the dialog never drops it; when that
// fails the dialog does not open and the typing stays. With nothing typed nothing is written
// before the dialog. A line stored before the dialog gets its missing day prices first (a write
// only when days are missing). After "new" the line is written with its day prices, marks and
// following extras in one transaction; a failure there is reported, nothing of it is stored, and
// the line stays as typed, marked, its edit kept for the next save (Hooks::kept). So does a
// line the grid's save held back or refused (another desk changed the same fields, or booked
// the cage meanwhile): it is told by name and nothing of the edit is stored.
// The stay's price, total and day prices are one value: the day prices handed back are brought
// to add up to the total (DayPricesAddingUpTo) and written only when this desk changed that
// value; a change of it that meets another desk's change of it since the grid and the dialog
// read it stores nothing of the edit and is told the same way; the next save stores it.
bool BeforeCellEdit(Database& db, ILineGrid& grid, int row, const QString& field, const Context& context, const Hooks& hooks);

// What the desk is told when an edit's store failed: typingKept, the line stays typed on screen for
// the next save; otherwise the step was not stored (or, on a lost answer, may have been).
QString NotStoredMessage(const DbError& e, bool typingKept);

// --- The steps, each usable on its own.

// Adds the missing day prices of a stored stay before it is edited, one for every calendar day
// of the stay, the first and the last included: at list price (recomputed for every day once a
// row was added) when its SubTotal is the list price, else the SubTotal in equal parts of whole
// cents (the last day taking what the rounding left). Throws DbError.
void EnsureDayPrices(Database& db, qint64 rentId, qint64 cageId, qint64 animals, const QDateTime& from, const QDateTime& to,
                     double subTotal, qint64 rateTypeId);
// Makes the stay's day prices those of prices (days outside from..to deleted, missing days added,
// then every given day's price written); without prices every day price of the stay goes.
// Throws DbError.
void StoreDayPrices(Database& db, qint64 rentId, const std::optional<clsDayPrices>& prices, const QDate& from, const QDate& to);

// Marks the changed days for the channel sync, by old and new cage and cage type, and moves the
// stay's own daily extras that began on the old first day to the new one. Answers whether
// extras were moved. Throws DbError.
bool MarkAndFollow(Database& db, qint64 resId, const Change& change);
}
