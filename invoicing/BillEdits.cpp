/*
 * Handles the start of a cell edit in an invoice's line grid and payment grid. A column listed for
 * the dialog opens the line or payment dialog instead of plain typing; other columns follow the
 * mouse-down flag. Each dialog run passes its input and output through the global gDialogResult:
 * it is set, the runDialog hook runs, then the result is read and the global cleared. Rows come
 * either from the pressed row or from the addRow hook, and a dialog left with AddNew loops for
 * another new row.
 */
#include "invoicing/BillEdits.h"

#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/util/Locale.h"
#include "core/util/modMath.h"
#include "stays/DialogResult.h"
#include "stays/modCampLines.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace BillEdits {
namespace {
// The field is matched lower-cased, so "Art" or "ART" opens the dialog too.
const QStringList kLineDialogColumns{u"art"_s, u"date"_s, u"aantal"_s, u"price"_s, u"subtotal"_s};
const QStringList kPayDialogColumns{u"id"_s, u"name"_s, u"type"_s, u"date"_s, u"total"_s, u"payment"_s};

QString catalogueName(Database& db, qint64 itemId)
{
    // Item 0 means no catalogue item and gives an empty name without running a query.
    if (itemId == 0)
        return {};
    return db.Scalar(u"SELECT Name FROM tblExtraItems WHERE ID = :pID"_s, {{u":pID"_s, itemId}}).toString();
}

// An invalid date writes an empty cell.
QString shortDate(const QDateTime& d) { return d.isValid() ? BeLocale::ShortDate(d.date()) : QString(); }

// A cell not opened through the dialog is typed into only after a mouse-down on a row.
bool typedCell(bool& onRow)
{
    // The flag is consumed: only the first edit after a mouse-down gets false, and later edits get
    // true.
    if (onRow) {
        onRow = false;
        return false;
    }
    return true;
}

// The row the dialog opens for: the pressed row, else a blank row appended for it.
bool takeRow(const Hooks& h, int& row, bool& onRow)
{
    // The flag is cleared here as well, so a second round of the caller's loop appends a new row
    // instead of reusing the pressed one. Without an addRow hook there is no row to open, and the
    // caller ends the edit.
    const bool was = onRow;
    onRow = false;
    if (was)
        return true;
    if (!h.addRow)
        return false;
    row = h.addRow();
    return true;
}

// The last row whose key cell holds key; 0 when none does.
int rowOfKey(const ILineGrid& grid, const QString& key)
{
    // Searches upward from the last row and stops at row 1, so the last matching row is the one
    // returned.
    for (int row = grid.LastRow(); row >= 1; --row)
        if (grid.Cell(row, u"ID"_s) == key)
            return row;
    return 0;
}
}

bool LineOpensDialog(const QString& field) { return kLineDialogColumns.contains(field.toLower()); }
bool PaymentOpensDialog(const QString& field) { return kPayDialogColumns.contains(field.toLower()); }

bool LineBeforeCellEdit(Database& db, ILineGrid& grid, int& row, const QString& field, bool& onRow, qint64 invoiceId, const Hooks& hooks)
{
    if (!LineOpensDialog(field))
        return typedCell(onRow);
    // Loops while the dialog ends in AddNew, each round on a freshly appended row.
    for (;;) {
        if (!takeRow(hooks, row, onRow))
            return true;
        const auto cell = [&](const char* c) { return grid.Cell(row, QString::fromLatin1(c)); };
        // A row with an ItemID is an existing line and goes to the dialog filled in; a new row
        // gets an empty DialogResult.
        const bool existing = !cell("ItemID").isEmpty();
        DialogResult in;
        if (existing) {
            in = DialogResult::Input();
            const qint64 itemId = modMath::NzLong(cell("ItemID"));
            // A line whose text was changed after it was made goes to the dialog as a free line.
            const bool catalogue = itemId != 0 && cell("Art").compare(catalogueName(db, itemId), Qt::CaseInsensitive) == 0;
            in.Set(DialogKey::ItemID, catalogue ? itemId : 0);
            in.Set(DialogKey::Item, cell("Art"));
            in.Set(DialogKey::Desc, cell("Desc"));
            in.Set(DialogKey::DateFrom, cell("Date"));
            in.Set(DialogKey::Price, cell("Price"));
            in.Set(DialogKey::SubTotal, cell("SubTotal"));
            in.Set(DialogKey::BTW, cell("BTW"));
            in.Set(DialogKey::Aantal, cell("Aantal"));
        }
        gDialogResult = in;
        if (hooks.runDialog)
            hooks.runDialog(invoiceId);
        const DialogResult out = gDialogResult;
        gDialogResult.Clear();
        if (!out.Applies()) {
            // A row added for this edit goes again, whichever way the dialog was left.
            if (!existing && hooks.removeRow)
                hooks.removeRow(row);
            return true;
        }
        // The dialog's values are written back formatted: Aantal rounded to a whole number (2.5
        // gives 3), amounts to two decimals.
        grid.SetCell(row, u"Art"_s, out.Text(DialogKey::Item));
        grid.SetCell(row, u"Desc"_s, out.Text(DialogKey::Desc));
        grid.SetCell(row, u"ItemID"_s, QString::number(out.Long(DialogKey::ItemID)));
        grid.SetCell(row, u"Date"_s, shortDate(out.Date(DialogKey::DateFrom)));
        grid.SetCell(row, u"Price"_s, modMath::Format2Dec(out.Dbl(DialogKey::Price)));
        grid.SetCell(row, u"Aantal"_s, QString::number(std::llround(out.Dbl(DialogKey::Aantal))));
        grid.SetCell(row, u"SubTotal"_s, modMath::Format2Dec(out.Dbl(DialogKey::SubTotal)));
        grid.SetCell(row, u"BTW"_s, modMath::Format2Dec(out.Dbl(DialogKey::BTW)));
        grid.SetChanged(true);
        if (!out.Is(DialogState::AddNew))
            return true;
    }
}

bool PaymentBeforeCellEdit(Database& db, ILineGrid& grid, int& row, const QString& field, bool& onRow, qint64 invoiceId,
                           const Hooks& hooks)
{
    Q_UNUSED(db);
    if (!PaymentOpensDialog(field))
        return typedCell(onRow);
    for (;;) {
        if (!takeRow(hooks, row, onRow))
            return true;
        const auto cell = [&](const char* c) { return grid.Cell(row, QString::fromLatin1(c)).trimmed(); };
        // An empty or zero amount in the row is replaced by the open balance as the proposed
        // payment.
        QString amount = cell("Payment");
        if (amount.isEmpty() || modMath::NzDouble(amount) == 0) {
            if (hooks.storePayments) {
                // The store can take rows another desk deleted from the grid: the row is found
                // again by its key.
                const QString key = grid.Cell(row, u"ID"_s);
                hooks.storePayments();
                // If the row's key no longer appears after storing, the edit ends without a
                // dialog.
                row = rowOfKey(grid, key);
                if (row < 1)
                    return true;
            }
            const double balance = hooks.openBalance ? hooks.openBalance() : 0.0;
            // A balance within 0.0001 of zero counts as settled: the message is shown and the
            // grid's last row removed, and no dialog opens.
            if (std::abs(balance) < 0.0001) {
                Msg::Box(kBalanceZero);
                if (hooks.removeRow)
                    hooks.removeRow(grid.LastRow());
                return true;
            }
            // A balance of 12.5 is proposed as the amount in two-decimal form.
            amount = modMath::Format2Dec(balance);
        }
        DialogResult in = DialogResult::Input();
        in.Set(DialogKey::Type, cell("Type"));
        in.Set(DialogKey::Date, cell("Date"));
        in.Set(DialogKey::Total, amount);
        in.Set(DialogKey::Desc, grid.Cell(row, u"Desc"_s));
        // A payment made with a voucher keeps it (and its amount) unless paid otherwise now.
        in.Set(DialogKey::BonID, cell("BonID"));
        gDialogResult = in;
        if (hooks.runDialog)
            hooks.runDialog(invoiceId);
        const DialogResult out = gDialogResult;
        gDialogResult.Clear();
        if (!out.Applies())
            return true;
        grid.SetCell(row, u"Type"_s, out.Text(DialogKey::Type));
        grid.SetCell(row, u"Date"_s, shortDate(out.Date(DialogKey::Date)));
        grid.SetCell(row, u"Payment"_s, modMath::Format2Dec(out.Dbl(DialogKey::Total)));
        grid.SetCell(row, u"Desc"_s, out.Text(DialogKey::Desc));
        grid.SetCell(row, u"BonID"_s, QString::number(out.Long(DialogKey::BonID)));
        grid.SetChanged(true);
        // Each applied payment is stored right away, before any AddNew round.
        if (hooks.storePayments)
            hooks.storePayments();
        if (!out.Is(DialogState::AddNew))
            return true;
    }
}
}
