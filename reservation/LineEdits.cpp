#include "reservation/LineEdits.h"

#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/util/Locale.h"
#include "core/util/modMath.h"
#include "stays/DialogResult.h"
#include "stays/ReservationCodes.h"
#include "stays/VoucherSpending.h"
#include "stays/modCampLines.h"

#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace LineEdits {
namespace {
const QStringList kHireDialogColumns{u"tblcages.name"_s, u"tblcages_1.name"_s, u"art"_s,  u"kooi"_s,  u"date"_s,
                                     u"date_from"_s,     u"dateto"_s,          u"timefrom"_s, u"timeto"_s, u"aantal"_s,
                                     u"price"_s,         u"btw"_s,             u"subtotal"_s};
const QStringList kPayDialogColumns{u"name"_s, u"type"_s, u"date"_s, u"total"_s};

// The catalogue name of an extra item; "" when it has none.
QString catalogueName(Database& db, qint64 itemId)
{
    if (itemId == 0)
        return QString();
    return db.Scalar(u"SELECT Name FROM tblExtraItems WHERE ID = :pID"_s, {{u":pID"_s, itemId}}).toString();
}

// The extra's line as the dialog gets it: a line whose text differs from its catalogue article
// travels as free text.
DialogResult hireInput(Database& db, const ILineGrid& grid, int row)
{
    auto cell = [&](const QString& name) { return grid.Cell(row, name); };
    DialogResult in = DialogResult::Input();
    const qint64 itemId = modMath::NzLong(cell(u"ItemID"_s));
    const QString art = cell(u"Art"_s);
    if (itemId != 0 && art.toUpper() == catalogueName(db, itemId).toUpper()) {
        in.Set(DialogKey::ItemID, itemId);
        in.Set(DialogKey::Item, art);
    } else {
        in.Set(DialogKey::ItemID, 0);
        in.Set(DialogKey::Item, art);
    }
    for (const QLatin1String key : {DialogKey::Desc, DialogKey::ForRentID, DialogKey::TimeFrom, DialogKey::Price, DialogKey::SubTotal,
                                    DialogKey::BTW, DialogKey::Aantal, DialogKey::Props})
        in.Set(key, cell(QString(key)));
    in.Set(DialogKey::DateFrom, cell(u"Date_From"_s));
    return in;
}

void writeHire(ILineGrid& grid, const Grid& g, int row, const DialogResult& r)
{
    const qint64 oldProps = modMath::NzLong(grid.Cell(row, u"Props"_s));
    grid.SetCell(row, u"HireType"_s, QString(kHireTypeExtra));
    grid.SetCell(row, u"Art"_s, r.Text(DialogKey::Item));
    grid.SetCell(row, u"Desc"_s, r.Text(DialogKey::Desc));
    grid.SetCell(row, u"ItemID"_s, QString::number(r.Long(DialogKey::ItemID)));
    grid.SetCell(row, u"ForRentID"_s, QString::number(r.Long(DialogKey::ForRentID)));
    grid.SetCell(row, u"tblCages.Name"_s, r.Text(DialogKey::ForItem));
    grid.SetCell(row, u"TimeFrom"_s, modMath::FormatTime(r.Value(DialogKey::TimeFrom)));
    const QDateTime day = r.Date(DialogKey::DateFrom);
    grid.SetCell(row, u"Date_From"_s, day.isValid() ? BeLocale::ShortDate(day.date()) : QString());
    grid.SetCell(row, u"Price"_s, modMath::Format2Dec(r.Dbl(DialogKey::Price)));
    grid.SetCell(row, u"Aantal"_s, QString::number(std::llround(r.Dbl(DialogKey::Aantal))));
    grid.SetCell(row, u"SubTotal"_s, modMath::Format2Dec(r.Dbl(DialogKey::SubTotal)));
    grid.SetCell(row, u"BTW"_s, modMath::FormatAmount(r.Dbl(DialogKey::BTW), u"0.0"_s));
    const qint64 props = r.Long(DialogKey::Props);
    grid.SetCell(row, u"Props"_s, QString::number(props));
    if (props != oldProps) {
        if (g.paintLine)
            g.paintLine(row, HireProps::Has(props, HireProps::Daily));
        if (g.setCurrent)
            g.setCurrent(row, u"Art"_s);
    }
    if (grid.Cell(row, u"ID"_s).isEmpty() && g.registerLine)
        g.registerLine(row);
    grid.SetChanged(true);
}

void writePay(ILineGrid& grid, int row, const DialogResult& r)
{
    grid.SetCell(row, u"Name"_s, r.Text(DialogKey::ForItem));
    grid.SetCell(row, u"ForRentID"_s, QString::number(r.Long(DialogKey::ForRentID)));
    grid.SetCell(row, u"Type"_s, r.Text(DialogKey::Type));
    const QDateTime day = r.Date(DialogKey::Date);
    grid.SetCell(row, u"Date"_s, day.isValid() ? BeLocale::ShortDate(day.date()) : QString());
    grid.SetCell(row, u"Total"_s, modMath::Format2Dec(r.Dbl(DialogKey::Total)));
    grid.SetCell(row, u"Desc"_s, r.Text(DialogKey::Desc));
    grid.SetCell(row, u"BonID"_s, QString::number(r.Long(DialogKey::BonID)));
    grid.SetChanged(true);
}

// What a store of the payments did not write because another desk changed or deleted payments
// meanwhile, shown once its transaction ended.
void showHeldBack(const modCamp::HeldBack& held)
{
    if (!held.IsEmpty())
        Msg::Box(held.Message(), u"Bewaren"_s, Msg::Ok, Msg::Warning);
}

// The grid's own edit box takes a cell that is not edited through the dialog only when the
// mouse-down lay on a line.
bool typedCell(bool& onLine)
{
    if (onLine) {
        onLine = false;
        return false;
    }
    return true;
}

// The line the dialog opens for: the event's line when the mouse-down lay on one, else a blank
// line appended for it. The flag is used up. False when no line can be appended.
bool takeLine(const Grid& g, int& row, bool& onLine)
{
    const bool wasOnLine = onLine;
    onLine = false;
    if (wasOnLine)
        return true;
    if (!g.addLine)
        return false;
    row = g.addLine();
    return true;
}
}

bool HireOpensDialog(const QString& field) { return kHireDialogColumns.contains(field.toLower()); }
bool PayOpensDialog(const QString& field) { return kPayDialogColumns.contains(field.toLower()); }

bool HireBeforeCellEdit(Database& db, ILineGrid& grid, const Grid& g, int& row, const QString& field, bool& onLine, qint64 resId,
                        const HireHooks& hooks)
{
    // A call charge is never edited.
    if (grid.Cell(row, u"HireType"_s).trimmed() == u"T"_s)
        return true;
    if (!HireOpensDialog(field))
        return typedCell(onLine);
    for (;;) {
        if (!takeLine(g, row, onLine))
            return true;
        const bool existing = !grid.Cell(row, u"ItemID"_s).isEmpty();
        // A new line goes into the dialog without keys.
        gDialogResult = existing ? hireInput(db, grid, row) : DialogResult();
        if (hooks.runDialog)
            hooks.runDialog(resId);
        const DialogResult out = gDialogResult;
        gDialogResult.Clear();
        if (!out.Applies()) {
            // Whatever way the dialog was left, a line appended for it goes again; a stored line
            // stays as it was.
            if (grid.Cell(row, u"ItemID"_s).isEmpty())
                modCamp::DelHire(db, row, grid);
            return true;
        }
        writeHire(grid, g, row, out);
        if (out.Text(DialogKey::Item).isEmpty() && out.Long(DialogKey::ItemID) == 0) {
            modCamp::DelHire(db, row, grid);
            row = std::max(1, row - 1);
        }
        if (!out.Is(DialogState::AddNew))
            return true;
        // "OK -> Nieuw": the next line opens at once.
    }
}

modCamp::HeldBack StorePayments(Database& db, qint64 resId, ILineGrid& grid)
{
    modCamp::HeldBack held;
    grid.SetChanged(true);
    modCamp::SavePayments(db, resId, grid, held);
    // A payment held back stays marked: the editor's next save writes it.
    grid.SetChanged(held.TypingLeft());
    return held;
}

namespace {
// A store of the payments that failed: the payments typed stay in the grid, still marked, so the
// next save or leaving the page stores them, unless the grid must show what is stored.
void payNotStored(ILineGrid& grid, const PayHooks& hooks, const DbError& e)
{
    if (hooks.report)
        hooks.report(e);
    if (!VoucherSpending::TypingKept(e)) {
        if (hooks.showPay)
            hooks.showPay();
        return;
    }
    grid.SetChanged(true);
}
}

bool PayBeforeCellEdit(Database& db, ILineGrid& grid, const Grid& g, int& row, const QString& field, bool& onLine, qint64 resId,
                       const PayHooks& hooks)
{
    if (!PayOpensDialog(field))
        return typedCell(onLine);
    for (;;) {
        const bool appended = !onLine;
        if (!takeLine(g, row, onLine))
            return true;
        auto cell = [&](const QString& name) { return grid.Cell(row, name).trimmed(); };
        // A payment made with a gift voucher is not changed here.
        if (modMath::NzLong(cell(u"BonID"_s)) != 0)
            return true;

        QString total = cell(u"Total"_s);
        if (total.isEmpty() || modMath::NzDouble(total) == 0) {
            // The balance counts the payments typed before: they are stored first.
            modCamp::HeldBack held;
            if (grid.Changed()) {
                try {
                    TransGuard guard(db, true);
                    modCamp::SavePayments(db, resId, grid, held);
                    guard.Commit();
                } catch (const DbError& e) {
                    if (!VoucherSpending::TypingKept(e) || !hooks.notOpened) {
                        payNotStored(grid, hooks, e);
                        return true;
                    }
                    // The typing stays, marked; the line added for the dialog goes again.
                    if (appended && g.removeLine)
                        g.removeLine(row);
                    grid.SetChanged(true);
                    hooks.notOpened(e);
                    return true;
                }
            }
            showHeldBack(held);
            const double balance = hooks.openBalance ? hooks.openBalance() : 0.0;
            if (std::abs(balance) < 0.0001) {
                Msg::Box(kBalanceZero);
                if (g.removeLine)
                    g.removeLine(grid.LastRow());
                return true;
            }
            total = modMath::Format2Dec(balance);
        }

        DialogResult in = DialogResult::Input();
        in.Set(DialogKey::ForRentID, cell(u"ForRentID"_s));
        in.Set(DialogKey::Type, cell(u"Type"_s));
        in.Set(DialogKey::Date, cell(u"Date"_s));
        in.Set(DialogKey::Desc, grid.Cell(row, u"Desc"_s));
        in.Set(DialogKey::BonID, cell(u"BonID"_s));
        in.Set(DialogKey::Total, total);
        gDialogResult = in;
        const QString id = cell(u"ID"_s);
        if (hooks.runDialog)
            hooks.runDialog(resId, modMath::IsNumeric(id) ? modMath::NzLong(id) : 0);
        const DialogResult out = gDialogResult;
        gDialogResult.Clear();
        if (!out.Applies()) {
            // A line without amount goes; a payment with an amount stays as it was.
            const QString stored = cell(u"Total"_s);
            if ((out.Is(DialogState::Cancel) || out.IsEmpty() || out.Is(DialogState::Old))
                && (!modMath::IsNumeric(stored) || modMath::NzDouble(stored) == 0)) {
                if (g.removeLine)
                    g.removeLine(row);
                row = std::max(1, row - 1);
            }
            return true;
        }
        writePay(grid, row, out);
        try {
            showHeldBack(StorePayments(db, resId, grid));
        } catch (const DbError& e) {
            payNotStored(grid, hooks, e);
            return true;
        }
        if (hooks.afterStore)
            hooks.afterStore();
        if (!out.Is(DialogState::AddNew))
            return true;
    }
}
}
