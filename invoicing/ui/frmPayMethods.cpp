/*
 * Keeps two editable name lists, payment methods (index 0) and reservation methods (index 1), each
 * in a one-column table whose item carries the row id in Qt::UserRole and the name as read in
 * Qt::UserRole + 1. Refresh rereads both lists on each activation and keeps the current row by id;
 * fill sets m_filling so its own cell writes do not reach cellChanged. A typed name goes through
 * PayMethods::Rename with the name as read, so a change made elsewhere can be reported. Add opens
 * the new row's editor, delete asks first, and every close runs through done, which stores any
 * open edit and then removes unnamed rows.
 */
#include "invoicing/ui/frmPayMethods.h"

#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/app/Rights.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmPayMethods::frmPayMethods(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmPayMethods"_s);
    setWindowTitle(u"Betaal / Reserveringsmethoden"_s);
    resize(560, 420);
    // Read once: it sets the edit triggers and buttons below, and cellChanged, cmdAdd_Click and
    // cmdDelete_Click check it again, so calling them without the right does nothing.
    m_mayChange = gUser.HasRight(QLatin1String(RightCode::PRICES));
    auto* v = new QVBoxLayout(this);
    auto* frames = new QHBoxLayout;
    const QString captions[2] = {u"Betalingsmethode"_s, u"Reserveringsmethode"_s};
    for (int i = 0; i < 2; ++i) {
        auto* box = new QGroupBox(captions[i]);
        auto* l = new QVBoxLayout(box);
        // Starts with no rows and one column; fill sets the rows.
        grid[i] = new QTableWidget(0, 1);
        grid[i]->setObjectName(i == 0 ? u"DBGrid1"_s : u"DBGrid2"_s);
        grid[i]->setHorizontalHeaderLabels({i == 0 ? u"Type"_s : u"Type"_s});
        grid[i]->horizontalHeader()->setStretchLastSection(true);
        grid[i]->verticalHeader()->setDefaultSectionSize(22);
        grid[i]->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid[i]->setSelectionMode(QAbstractItemView::SingleSelection);
        grid[i]->setEditTriggers(m_mayChange ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
        l->addWidget(grid[i]);
        auto* row = new QHBoxLayout;
        cmdAdd[i] = new QPushButton(u"Nieuw"_s);
        cmdAdd[i]->setObjectName(u"cmdAdd_%1"_s.arg(i));
        cmdAdd[i]->setToolTip(u"Nieuw Betaling methode"_s);
        cmdDelete[i] = new QPushButton(u"Schrappen"_s);
        cmdDelete[i]->setObjectName(u"cmdDelete_%1"_s.arg(i));
        cmdDelete[i]->setToolTip(u"Schrap Betaling methode"_s);
        for (QPushButton* b : {cmdAdd[i], cmdDelete[i]}) {
            b->setEnabled(m_mayChange);
            row->addWidget(b);
        }
        row->addStretch(1);
        l->addLayout(row);
        frames->addWidget(box);
        // The lambdas capture i, so each button and grid reports its own list; kind() turns 0 into
        // Payment and 1 into Reservation.
        connect(cmdAdd[i], &QPushButton::clicked, this, [this, i] { cmdAdd_Click(i); });
        connect(cmdDelete[i], &QPushButton::clicked, this, [this, i] { cmdDelete_Click(i); });
        // cellChanged is also emitted when code sets an item or its text; m_filling filters those
        // out.
        connect(grid[i], &QTableWidget::cellChanged, this, [this, i](int r, int) { cellChanged(i, r); });
    }
    v->addLayout(frames);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    cmdClose = new QPushButton(u"&Sluiten"_s);
    cmdClose->setObjectName(u"cmdClose"_s);
    bottom->addWidget(cmdClose);
    v->addLayout(bottom);
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // No grid has a current item yet, so both lists are filled with current 0 and no row is picked
    // by id.
    Refresh();
}

bool frmPayMethods::event(QEvent* e)
{
    // An activation before the dialog is shown is skipped; each later one rereads, so names
    // changed in other windows appear.
    if (e->type() == QEvent::WindowActivate && isVisible())
        Refresh();
    return QDialog::event(e);
}

void frmPayMethods::Refresh()
{
    for (int i = 0; i < 2; ++i) {
        const QTableWidgetItem* it = grid[i]->currentItem();
        // The id of the current row lets fill select the same method again after rereading; 0 when
        // there is no current item.
        fill(i, it ? it->data(Qt::UserRole).toLongLong() : 0);
    }
}

void frmPayMethods::fill(int index, qint64 current)
{
    QList<PayMethods::Method> rows;
    try {
        // On a DbError the grid keeps its old rows, and m_filling is never set.
        rows = PayMethods::List(Database::Main(), kind(index));
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), u"Form_Activate"_s, e.number, e.description);
        return;
    }
    // Must be set before setRowCount and setItem, which would otherwise start a rename for each
    // filled cell.
    m_filling = true;
    QTableWidget* g = grid[index];
    g->setRowCount(int(rows.size()));
    int currentRow = -1;
    for (int r = 0; r < rows.size(); ++r) {
        // Shown trimmed, while UserRole + 1 keeps the stored text as is: "CASH  " shows "CASH" but
        // a rename compares with "CASH  ".
        auto* it = new QTableWidgetItem(rows[r].name.trimmed());
        it->setData(Qt::UserRole, rows[r].id);
        it->setData(Qt::UserRole + 1, rows[r].name);  // as read: what a rename compares with
        g->setItem(r, 0, it);
        // A current id that is no longer listed, or 0, selects no row.
        if (rows[r].id == current)
            currentRow = r;
    }
    if (currentRow >= 0)
        g->setCurrentCell(currentRow, 0);
    m_filling = false;
}

void frmPayMethods::cellChanged(int index, int row)
{
    if (m_filling || !m_mayChange)
        return;
    QTableWidgetItem* it = grid[index]->item(row, 0);
    if (!it)
        return;
    QString held;
    try {
        // Gets the id, the typed text and the name as read; a non-empty result means the typing
        // was not stored.
        held = PayMethods::Rename(Database::Main(), kind(index), it->data(Qt::UserRole).toLongLong(), it->text(),
                                  it->data(Qt::UserRole + 1).toString());
    } catch (const DbError& e) {
        // Nothing was stored: the cell keeps the typing, compared with what was read at the next try.
        Global::HandlerError(objectName(), u"DBGrid_AfterColUpdate"_s, e.number, e.description);
        return;
    }
    if (!held.isEmpty()) {
        // The cell shows what is stored now, which a next rename compares with.
        Msg::Box(held, windowTitle(), Msg::Ok, Msg::Warning);
        // The list is read again and the row found by id; if the id is gone or the read fails, now
        // stays empty and the cell is cleared.
        const qint64 id = it->data(Qt::UserRole).toLongLong();
        QString now;
        try {
            for (const PayMethods::Method& m : PayMethods::List(Database::Main(), kind(index)))
                if (m.id == id)
                    now = m.name;
        } catch (const DbError& e) {
            Global::HandlerError(objectName(), u"DBGrid_AfterColUpdate"_s, e.number, e.description);
        }
        // setText emits cellChanged again; without m_filling this would start a second rename.
        m_filling = true;
        it->setText(now.trimmed());
        it->setData(Qt::UserRole + 1, now);
        m_filling = false;
        return;
    }
    m_filling = true;
    // After a stored rename the cell shows PayMethods::Normalised of the typing, which also
    // becomes the name as read for the next rename.
    it->setText(PayMethods::Normalised(it->text()));
    it->setData(Qt::UserRole + 1, it->text());
    m_filling = false;
}

void frmPayMethods::cmdAdd_Click(int index)
{
    if (!m_mayChange)
        return;
    QTableWidget* g = grid[index];
    if (QWidget* editor = g->focusWidget(); editor && editor != g)
        g->setFocus();  // the cell being typed is stored first
    qint64 id = 0;
    try {
        // Returns the new row's id; fill selects it and editItem opens its editor so the name is
        // typed at once. A row left unnamed is removed in done.
        id = PayMethods::Add(Database::Main(), kind(index));
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), u"cmdAdd_Click"_s, e.number, e.description);
        return;
    }
    fill(index, id);
    g->setFocus();
    if (QTableWidgetItem* it = g->currentItem())
        g->editItem(it);
}

void frmPayMethods::cmdDelete_Click(int index)
{
    QTableWidget* g = grid[index];
    QTableWidgetItem* it = g->currentItem();
    if (!m_mayChange || !it)
        return;
    // The normal palette is kept so it can be restored whatever the answer.
    QPalette normal = g->palette();
    QPalette red = normal;
    red.setColor(QPalette::Base, QColor(0xFF, 0x80, 0x80));
    g->setPalette(red);
    // The method as the question shows it: the delete compares with this copy, whatever the grid
    // reads while the question is open.
    const qint64 id = it->data(Qt::UserRole).toLongLong();
    const QString read = it->data(Qt::UserRole + 1).toString();
    const auto answer = Msg::Box(u"Weet u zeker dat dit mag gewist worden ?"_s, u"Wissen"_s,
                                 Msg::Yes | Msg::No | Msg::Cancel, Msg::Warning);
    // Only Yes deletes; No and Cancel just restore the palette.
    if (answer == Msg::Yes) {
        try {
            // Renamed at another desk meanwhile: deleted only when the user still wants to, as the
            // question showed it.
            AsShown::TextAnswered(
                read,
                [&](const std::optional<QString>& asShown) { return PayMethods::Delete(Database::Main(), kind(index), id, asShown); },
                [](const QList<RowMerge::Conflict>& changed) {
                    // The second question defaults to No, and every changed field is labelled
                    // "Naam".
                    return Msg::Box(RowMerge::DeleteQuestion(u"deze betaalwijze"_s, changed, [](const QString&) { return u"Naam"_s; }),
                                    u"Wissen"_s, Msg::Yes | Msg::No, Msg::Warning, Msg::No)
                           == Msg::Yes;
                });
        } catch (const DbError& e) {
            Global::HandlerError(objectName(), u"cmdDelete_Click"_s, e.number, e.description);
        }
        // Rereads after the delete and also after a failed one, with no row picked by id.
        fill(index, 0);
    }
    g->setPalette(normal);
}

void frmPayMethods::cmdClose_Click() { accept(); }

void frmPayMethods::done(int result)
{
    // An editor still open in either grid is closed by moving focus to the grid, which stores the
    // typed name before RemoveUnnamed, so a row being named is not removed.
    for (QTableWidget* g : grid)
        if (QWidget* editor = g->focusWidget(); editor && editor != g)
            g->setFocus();
    try {
        // Accept, reject and Escape all end here; a failure is reported and the dialog still
        // closes.
        PayMethods::RemoveUnnamed(Database::Main());
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), u"Form_Unload"_s, e.number, e.description);
    }
    QDialog::done(result);
}
