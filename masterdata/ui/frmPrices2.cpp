/*
 * Edits the extras and their prices in two grids side by side, directly in the cells. ShowExtras
 * fills the extras grid and ends with ShowPrices, which fills the prices of the current extra;
 * every cell keeps its row id in Qt::UserRole and its value as read in Qt::UserRole + 1. A cell
 * edit goes through cellChanged to Extras, which compares with the value as read, and the cell is
 * then rewritten with what is stored. m_loading and signal blockers keep the filling from counting
 * as edits, and m_ReadOnly, set from the PRICES right, stops editing, adding and deleting. Only
 * slots 1 and 2 of the grid and button arrays are used; slot 0 stays null.
 */
#include "masterdata/ui/frmPrices2.h"

#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/app/Rights.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/ui/modForms.h"
#include "masterdata/Extras.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString kWindow = u"frmPrices2"_s;
// Columns: the extras grid shows Code, Naam, Soort, BTW; the prices grid Code, Prijs, Std.
const QStringList kExtraFields{u"Code"_s, u"Name"_s, u"Desc"_s, u"BTWCode"_s};
// Field names by column of the prices grid; cellChanged, TypeCode and cmdDelete_Click index this
// and kExtraFields by the cell's column.
const QStringList kPriceFields{u"PriceBase"_s, u"Price"_s, u"Def"_s};

// The amount editor takes the keys of an amount only; a minus when negative prices are allowed.
class AmountDelegate : public QStyledItemDelegate {
public:
    // The delegate holds a reference to the dialog's m_NegativePrices, so a value read later by
    // Form_Activate holds for every editor opened afterwards; the dialog, its parent, outlives it.
    AmountDelegate(const bool& negative, QObject* parent) : QStyledItemDelegate(parent), m_negative(negative) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // For text cells the default editor is a QLineEdit; any other editor type casts to null
        // and is returned without the filter.
        auto* edit = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (edit) {
            edit->setAlignment(Qt::AlignRight);
            modForms::InstallNumericFilter(edit, modForms::Decimal, m_negative);
        }
        return edit;
    }

private:
    const bool& m_negative;
};
}  // namespace

frmPrices2::frmPrices2(QWidget* parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(u"Prijzen Extra's"_s);
    m_ReadOnly = !gUser.HasRight(QLatin1String(RightCode::PRICES));
    Frame1 = new QGroupBox(u"De diensten (extra's) en hun prijzen"_s, this);
    // Slot 0 is set to null so the unused entries never hold garbage.
    DBGrid1[0] = nullptr;
    cmdAdd[0] = cmdDelete[0] = nullptr;
    // Index 0 of these tables is empty, matching the unused slot 0.
    const QStringList captions[3] = {{}, {u"Code"_s, u"Naam"_s, u"Soort"_s, u"BTW"_s}, {u"Code"_s, u"Prijs"_s, u"Std"_s}};
    const QString addTips[3] = {{}, u"Nieuwe dienst / extra"_s, u"Nieuw prijs"_s};
    const QString deleteTips[3] = {{}, u"Schrap dienst / extra"_s, u"Schrap prijs"_s};
    auto* frame = new QHBoxLayout(Frame1);
    for (int i = 1; i <= 2; ++i) {
        DBGrid1[i] = new QTableWidget(0, captions[i].size(), Frame1);
        DBGrid1[i]->setHorizontalHeaderLabels(captions[i]);
        DBGrid1[i]->setSelectionBehavior(QAbstractItemView::SelectItems);
        // With AnyKeyPressed typing in a cell starts editing; read-only grids take no trigger at
        // all.
        DBGrid1[i]->setEditTriggers(m_ReadOnly ? QAbstractItemView::NoEditTriggers
                                               : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        // The dialog filters key presses and focus of both grids; see eventFilter.
        DBGrid1[i]->installEventFilter(this);
        cmdAdd[i] = new QPushButton(u"+"_s, Frame1);
        cmdAdd[i]->setToolTip(addTips[i]);
        cmdDelete[i] = new QPushButton(u"-"_s, Frame1);
        cmdDelete[i]->setToolTip(deleteTips[i]);
        cmdAdd[i]->setEnabled(!m_ReadOnly);
        cmdDelete[i]->setEnabled(!m_ReadOnly);
        auto* side = new QVBoxLayout;
        side->addWidget(cmdAdd[i]);
        side->addWidget(cmdDelete[i]);
        side->addStretch();
        frame->addWidget(DBGrid1[i], i == 1 ? 3 : 2);
        frame->addLayout(side);
        // i is captured by value, so each button and grid reports its own index 1 or 2.
        connect(cmdAdd[i], &QPushButton::clicked, this, [this, i] { cmdAdd_Click(i); });
        connect(cmdDelete[i], &QPushButton::clicked, this, [this, i] { cmdDelete_Click(i); });
        connect(DBGrid1[i], &QTableWidget::itemChanged, this, [this, i](QTableWidgetItem* item) { cellChanged(i, item); });
    }
    // Only the price column gets the amount editor.
    DBGrid1[2]->setItemDelegateForColumn(1, new AmountDelegate(m_NegativePrices, this));
    // Codes, rates and the default mark are short: they take what they show, the name the rest,
    // so every column stands in view.
    for (int c : {0, 3})
        DBGrid1[1]->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    DBGrid1[1]->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (int c : {0, 2})
        DBGrid1[2]->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    cmdClose = new QPushButton(u"&Sluiten"_s, this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    auto* top = new QVBoxLayout(this);
    top->addWidget(Frame1, 1);
    top->addLayout(bottom);
    resize(760, 460);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // The signal passes row, column, previous row and previous column; prices reload only on a
    // change of row, not when moving across columns of the same extra.
    connect(DBGrid1[1], &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous)
            ShowPrices();
    });
    // Reads the negative-price setting and fills both grids before the dialog shows.
    Form_Activate();
}

void frmPrices2::Form_Activate()
{
    // Only the exact text "YES" allows negative prices; any other value, an empty one too, forbids
    // them.
    m_NegativePrices = MParams::GetParam(u"NEGATIVE_PRICES"_s) == u"YES"_s;
    // The current extra is kept across a refill; on the first call the grid is empty, CurrentExtra
    // gives 0 and ShowExtras falls back to the first row.
    ShowExtras(CurrentExtra());
}

qint64 frmPrices2::CurrentExtra() const
{
    // With no current row the row is -1, item returns null and the answer is 0.
    const QTableWidgetItem* item = DBGrid1[1]->item(DBGrid1[1]->currentRow(), 0);
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void frmPrices2::ShowExtras(qint64 selectId)
{
    // m_loading covers the window in which the blocker is gone but items may still report;
    // ShowPrices sets it again for its own grid.
    m_loading = true;
    QTableWidget* g = DBGrid1[1];
    {
        const QSignalBlocker block(g);
        g->setRowCount(0);
        try {
            const QList<Extras::Extra> extras = Extras::ActiveExtras(*gDB);
            g->setRowCount(extras.size());
            for (int r = 0; r < extras.size(); ++r) {
                const Extras::Extra& e = extras.at(r);
                const QString values[4] = {e.code, e.name, e.desc, e.btwCode};
                for (int c = 0; c < 4; ++c) {
                    auto* item = new QTableWidgetItem(values[c]);
                    item->setData(Qt::UserRole, e.id);
                    item->setData(Qt::UserRole + 1, values[c]);  // as read: what a change compares with
                    g->setItem(r, c, item);
                }
                // The name cell of the extra asked for becomes current.
                if (e.id == selectId)
                    g->setCurrentCell(r, 1);
            }
        } catch (const DbError& e) {
            Global::HandlerError(kWindow, u"Form_Activate"_s, e.number, e.description);
        }
        // When the extra asked for is not found, the first row is taken, so prices are shown
        // whenever there is any extra.
        if (g->currentRow() < 0 && g->rowCount() > 0)
            g->setCurrentCell(0, 1);
    }
    m_loading = false;
    // Runs after m_loading is reset; with no extras CurrentExtra gives 0 to Extras::Prices.
    ShowPrices();
}

void frmPrices2::ShowPrices()
{
    m_loading = true;
    QTableWidget* g = DBGrid1[2];
    {
        const QSignalBlocker block(g);
        g->setRowCount(0);
        try {
            const QList<Extras::Price> prices = Extras::Prices(*gDB, CurrentExtra());
            g->setRowCount(prices.size());
            for (int r = 0; r < prices.size(); ++r) {
                const Extras::Price& p = prices.at(r);
                const QString values[3] = {p.priceBase, Extras::FormatPrice(p.price), p.def};
                for (int c = 0; c < 3; ++c) {
                    auto* item = new QTableWidgetItem(values[c]);
                    item->setData(Qt::UserRole, p.id);
                    // The price as read is kept as a number, not as the formatted text, for
                    // SetPriceField to compare with.
                    item->setData(Qt::UserRole + 1, c == 1 ? QVariant(p.price) : QVariant(values[c]));
                    if (c == 1)
                        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    g->setItem(r, c, item);
                }
            }
        } catch (const DbError& e) {
            Global::HandlerError(kWindow, u"Form_Activate"_s, e.number, e.description);
        }
    }
    m_loading = false;
}

void frmPrices2::cellChanged(int index, QTableWidgetItem* item)
{
    // Edits are ignored while a grid is filled, in read-only mode and for a null item.
    if (m_loading || m_ReadOnly || !item)
        return;
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    // The cell shows what is stored afterwards: a refused value gives way to the stored one.
    const auto show = [&](const QString& text) {
        const QSignalBlocker block(DBGrid1[index]);
        item->setText(text);
    };
    try {
        if (index == 1) {
            const QString field = kExtraFields.at(item->column());
            QString held;
            // A false answer is met with the BTW code message, and the cell gets the stored
            // BTWCode of the row.
            if (!Extras::SetExtraField(*gDB, id, field, item->text(), item->data(Qt::UserRole + 1), &held)) {
                Msg::Box(u"BTW codes van A-F"_s, windowTitle(), Msg::Ok, Msg::Warning);
                show(gDB->Scalar(u"SELECT BTWCode FROM tblExtraItems WHERE ID = :pID"_s, {{u":pID"_s, id}}).toString());
            } else if (!held.isEmpty()) {
                Msg::Box(held, windowTitle(), Msg::Ok, Msg::Warning);
                const QVariant now = gDB->Scalar(u"SELECT "_s + field + u" FROM tblExtraItems WHERE ID = :pID"_s, {{u":pID"_s, id}});
                show(now.toString());
                item->setData(Qt::UserRole + 1, now);
            } else {
                // Stored: the trimmed text becomes the value as read, while the cell keeps the
                // text as typed.
                item->setData(Qt::UserRole + 1, item->text().trimmed());
            }
        } else {
            // For a price the refusal text, if any, is shown, and either way the cell is rewritten
            // from tblPrice.
            const QString refusal =
                Extras::SetPriceField(*gDB, id, kPriceFields.at(item->column()), item->text(), m_NegativePrices, item->data(Qt::UserRole + 1));
            if (!refusal.isEmpty())
                Msg::Box(refusal, windowTitle(), Msg::Ok, Msg::Warning);
            Recordset rs = gDB->Open(u"SELECT PriceBase, Price, Def FROM tblPrice WHERE ID = :pID"_s, {{u":pID"_s, id}});
            const QString stored[3] = {rs.Text(u"PriceBase"_s), Extras::FormatPrice(rs.Dbl(u"Price"_s)), rs.Text(u"Def"_s)};
            show(stored[item->column()]);
            // The value as read is updated only when the price row was found.
            if (!rs.IsEOF())
                item->setData(Qt::UserRole + 1, item->column() == 1 ? QVariant(rs.Dbl(u"Price"_s)) : QVariant(stored[item->column()]));
        }
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, u"DBGrid1_AfterColUpdate"_s, e.number, e.description);
    }
}

// Extras::CodeLetter decides whether the field takes the typed character as a code letter; if so
// the cell text is set directly, which emits itemChanged so cellChanged stores it, and true tells
// eventFilter to swallow the key so no editor opens.
bool frmPrices2::TypeCode(int index, QChar typed)
{
    QTableWidget* g = DBGrid1[index];
    QTableWidgetItem* item = g->currentItem();
    if (!item || m_ReadOnly)
        return false;
    const QString field = index == 1 ? kExtraFields.at(item->column()) : kPriceFields.at(item->column());
    const std::optional<QString> letter = Extras::CodeLetter(field, typed);
    if (!letter)
        return false;
    item->setText(*letter);  // stored by the change of the cell
    return true;
}

bool frmPrices2::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 1; i <= 2; ++i) {
        if (watched != DBGrid1[i])
            continue;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Only a printable first character is offered to TypeCode; arrows and other keys pass
            // on to the grid.
            if (!key->text().isEmpty() && key->text().at(0).isPrint() && TypeCode(i, key->text().at(0)))
                return true;
        } else if (event->type() == QEvent::FocusIn) {
            // On focus the status bar shows the hint for the grid's codes.
            Global::SetStatusText(i == 1 ? u"BTW codes van A-F"_s : u"by STD 'S' voor standaard priijs"_s, u"Waarden"_s);
        }
    }
    // Events of other objects, and keys not taken as codes, go on to the base class.
    return QDialog::eventFilter(watched, event);
}

void frmPrices2::cmdAdd_Click(int index)
{
    if (m_ReadOnly)
        return;
    try {
        if (index == 1) {
            // ShowExtras selects the new extra by its id, and the name column is made current for
            // typing.
            const qint64 id = Extras::AddExtra(*gDB);
            ShowExtras(id);
            DBGrid1[1]->setFocus();
            DBGrid1[1]->setCurrentCell(DBGrid1[1]->currentRow(), 1);
        } else if (CurrentExtra() != 0) {
            const qint64 id = Extras::AddPrice(*gDB, CurrentExtra());
            ShowPrices();
            // The new price row is found by its id in the column 0 item, which ShowPrices fills
            // for every row.
            for (int r = 0; r < DBGrid1[2]->rowCount(); ++r)
                if (DBGrid1[2]->item(r, 0)->data(Qt::UserRole).toLongLong() == id)
                    DBGrid1[2]->setCurrentCell(r, 1);
            DBGrid1[2]->setFocus();
        }
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, u"cmdAdd_Click"_s, e.number, e.description);
    }
}

void frmPrices2::cmdDelete_Click(int index)
{
    if (m_ReadOnly)
        return;
    QTableWidget* g = DBGrid1[index];
    // The column 0 item carries the row id; with no current row it is null and nothing happens.
    const QTableWidgetItem* item = g->item(g->currentRow(), 0);
    if (!item)
        return;
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    const QString question = u"Weet u zeker dat dit mag gewist worden ?"_s;
    // The row as the question shows it: the delete compares with this copy, whatever the grid
    // reads while the question is open.
    const QStringList& fields = index == 1 ? kExtraFields : kPriceFields;
    // The map holds the field name and value as read of each cell of the row.
    QVariantMap read;
    for (int c = 0; c < fields.size(); ++c)
        if (const QTableWidgetItem* cell = g->item(g->currentRow(), c))
            read.insert(fields.at(c), cell->data(Qt::UserRole + 1));
    try {
        if (index == 1) {
            // A row whose name still equals Extras::kNewItem, in any case, is deleted without the
            // first question.
            const bool newItem = g->item(g->currentRow(), 1)->text().compare(QLatin1String(Extras::kNewItem), Qt::CaseInsensitive) == 0;
            if (!newItem && Msg::Box(question, u"Wissen"_s, Msg::Yes | Msg::No, Msg::Warning) != Msg::Yes)
                return;
            // Changed at another desk meanwhile: deleted only when the user still wants to, as the
            // question showed it.
            AsShown::RowAnswered(
                read,
                [&](const QVariantMap& asShown) {
                    RowMerge::Outcome o;
                    Extras::DeleteExtra(*gDB, id, asShown, &o.conflicts);
                    return o;
                },
                [](const QList<RowMerge::Conflict>& changed) {
                    // Only Yes deletes the changed row; No is the default button.
                    return Msg::Box(RowMerge::DeleteQuestion(u"dit extra"_s, changed), u"Wissen"_s, Msg::Yes | Msg::No, Msg::Warning, Msg::No)
                           == Msg::Yes;
                });
            // The grid is refilled afterwards, whether the row was deleted or kept.
            ShowExtras();
        } else {
            // Here the question also offers Cancel; anything but Yes leaves the price.
            if (Msg::Box(question, u"Wissen"_s, Msg::Yes | Msg::No | Msg::Cancel, Msg::Warning) != Msg::Yes)
                return;
            AsShown::RowAnswered(
                read, [&](const QVariantMap& asShown) { return Extras::DeletePrice(*gDB, id, asShown); },
                [](const QList<RowMerge::Conflict>& changed) {
                    return Msg::Box(RowMerge::DeleteQuestion(u"deze prijs"_s, changed), u"Wissen"_s, Msg::Yes | Msg::No, Msg::Warning, Msg::No)
                           == Msg::Yes;
                });
            ShowPrices();
        }
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, u"cmdDelete_Click"_s, e.number, e.description);
    }
}

// done runs for both accept and reject; m_closed makes Extras::Closed run only once even when done
// is called again.
void frmPrices2::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        try {
            Extras::Closed(*gDB);
        } catch (const DbError& e) {
            Global::HandlerError(kWindow, u"Form_Unload"_s, e.number, e.description);
        }
    }
    QDialog::done(result);
}
