#pragma once
#include <QString>
#include <functional>

class Database;
class ILineGrid;

// Editing one line or one payment of a bill through the extra or payment dialog, apart from the
// window. The dialogs hand their outcome back in gDialogResult; what the grid component must do
// beyond its cells (append a keyed row, take one out) comes in through the hooks.
namespace BillEdits {
// The columns that open the dialog; the others (the remark, the VAT rate of a line) are typed
// into the cell when the mouse-down lay on a row.
bool LineOpensDialog(const QString& field);
bool PaymentOpensDialog(const QString& field);

struct Hooks {
    // Appends a blank keyed row and answers it.
    std::function<int()> addRow;
    // Takes a row out (the only row is emptied instead).
    std::function<void(int row)> removeRow;
    // Shows the dialog modally for the bill; it leaves its outcome in gDialogResult.
    std::function<void(qint64 invoiceId)> runDialog;
    // Payments: stores the payments grid (each row's voucher with it), then the summary.
    std::function<void()> storePayments;
    // Payments: the bill's open balance after the payments were stored.
    std::function<double()> openBalance;
};

// The grid's request to edit cell (row, field) of the lines grid. onRow says that the last
// mouse-down (or "Wijzigen") lay on a row; it is used up here. Answers Cancel: false lets the
// grid's own edit box take the cell. A confirmed line is written into the grid and marks it
// changed; the window's save stores it. "OK -> Nieuw" opens the dialog again for a new row.
bool LineBeforeCellEdit(Database& db, ILineGrid& grid, int& row, const QString& field, bool& onRow, qint64 invoiceId,
                        const Hooks& hooks);
// The same for the payments grid. A new payment proposes the open balance; with nothing owed it
// shows "Saldo is 0!" and adds no row. A confirmed payment is stored at once.
bool PaymentBeforeCellEdit(Database& db, ILineGrid& grid, int& row, const QString& field, bool& onRow, qint64 invoiceId,
                           const Hooks& hooks);
inline const QString kBalanceZero = QStringLiteral("Saldo is 0!");
}
