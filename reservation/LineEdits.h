#pragma once
#include "stays/modCampLines.h"

#include <QString>
#include <functional>

class Database;
class ILineGrid;
struct DbError;

// Editing one line of the editor's extras or payments grid through the extra or payment dialog,
// apart from the windows. The dialogs hand their outcome back in gDialogResult; what the grid
// component itself must do (append a keyed line, take one out, paint it) comes in through Grid.
namespace LineEdits {

// What the edits ask of the grid component beyond its cells.
struct Grid {
    // Appends a blank keyed line (or reuses the blank line of an empty grid), makes it current
    // and answers its row.
    std::function<int()> addLine;
    // Takes a line out (the only line of the grid is emptied instead).
    std::function<void(int row)> removeLine;
    // Registers a line that has no key yet (the blank line of an empty grid) under its row number.
    std::function<void(int row)> registerLine;
    // Paints a whole line: the stay-extra colour, or the grid's own colour.
    std::function<void(int row, bool stayExtra)> paintLine;
    // The column to make current after a repaint ("Art").
    std::function<void(int row, const QString& field)> setCurrent;
};

// True for the extras grid's columns that open the extra dialog; the others (the remark) are
// typed into the cell.
bool HireOpensDialog(const QString& field);
// The same for the payments grid.
bool PayOpensDialog(const QString& field);

struct HireHooks {
    // Shows the extra dialog modally for reservation resId; it leaves its outcome in gDialogResult.
    std::function<void(qint64 resId)> runDialog;
};

// The grid's request to edit cell (row, field) of the extras grid. onLine says that the last
// mouse-down (or the command) lay on an existing line; it is used up here. Answers Cancel: false
// lets the grid's own edit box take the cell. A call charge ("T") is never edited. A confirmed
// line is written into the grid only; the page's save stores it. row follows the line edited
// last (an "OK -> Nieuw" loop appends lines).
bool HireBeforeCellEdit(Database& db, ILineGrid& grid, const Grid& g, int& row, const QString& field, bool& onLine, qint64 resId,
                        const HireHooks& hooks);

struct PayHooks {
    // Shows the payment dialog modally for reservation resId and payment payId (0: not stored).
    std::function<void(qint64 resId, qint64 payId)> runDialog;
    // The open balance of the reservation (total less payments) after the payments were stored.
    std::function<double()> openBalance;
    // The summary and the board after a stored payment.
    std::function<void()> afterStore;
    // A failed store: rolled back, to be shown to the user; the grid keeps what was typed, still
    // marked as changed.
    std::function<void(const DbError& e)> report;
    // Refills the payments grid from the tables (a payment whose voucher was spent elsewhere).
    std::function<void()> showPay;
    // The payments typed before a new one could not be stored first: they stay, marked, the
    // blank line added for the new one went again and the dialog was not opened. Without it,
    // report is told.
    std::function<void(const DbError& e)> notOpened;
};

// The grid's request to edit cell (row, field) of the payments grid. A line paid with a gift
// voucher is not opened. A line without amount proposes the open balance ("Saldo is 0!" and no
// line when nothing is owed), after the payments typed before it were stored (with nothing
// typed nothing is written, and no other desk's write is waited for). A confirmed payment is stored at once: its voucher marked used and
// the payments written in one transaction. What the store held back because another desk
// changed or deleted payments meanwhile is shown once it ended.
bool PayBeforeCellEdit(Database& db, ILineGrid& grid, const Grid& g, int& row, const QString& field, bool& onLine, qint64 resId,
                       const PayHooks& hooks);

// Writes the payments of reservation resId with the vouchers they spend, all or nothing: a
// voucher used elsewhere is refused ("De cadeaubon is reeds aangewend!"). Only the lines typed
// since the grid was read are written; answers what was held back because another desk changed
// or deleted payments meanwhile. A payment held back keeps the grid marked changed, so the
// editor's next save writes it. Throws DbError.
modCamp::HeldBack StorePayments(Database& db, qint64 resId, ILineGrid& grid);

// The message when nothing is owed.
inline const QString kBalanceZero = QStringLiteral("Saldo is 0!");
}
