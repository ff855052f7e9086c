// The main window's pop-up menus on the board and the Ctrl-drag that links a reservation to the
// one open in the editor.
#include "board/ui/frmMain.h"
#include "board/ui/BoardWindowParts.h"

#include "board/BoardPopups.h"
#include "board/CDSchema.h"
#include "board/MainBoard.h"
#include "board/MainInterfaces.h"
#include "board/ui/BoardView.h"
#include "core/app/CPro.h"
#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/ui/GlobalApp.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/Clock.h"

#include <QAction>
#include <QCoreApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace {
// Each handler error raised from this file is reported under this window name.
const QString kWindow = u"frmMain"_s;

// One runner is shared by all pop-ups of the main window. While it holds a function, popup passes
// the menu to it instead of calling exec, so no menu blocks. Empty by default.
frmMain::PopupRunner& popupRunner()
{
    static frmMain::PopupRunner r;
    return r;
}
}

// Replaces the shared runner; passing an empty function brings back the menu's own exec at the
// given position.
void frmMain::SetPopupRunner(PopupRunner runner) { popupRunner() = std::move(runner); }

void frmMain::buildPopups(QMenu* schema)
{
    // Each action is owned by its menu and registered in m_actions under its object name, which is
    // how the mouse handlers find it to show or hide it. With front set, the action goes before
    // the menu's current first action. Calls made with front in sequence therefore end up in
    // reverse order: Undo Checkout, then Checkout above it, then Check In, then Boodschappen at
    // the top.
    const auto item = [this](QMenu* menu, const char* name, const char* caption, std::function<void()> handler, bool front = false) {
        QAction* a = new QAction(QString::fromUtf8(caption), menu);
        a->setObjectName(QString::fromLatin1(name));
        if (front && !menu->actions().isEmpty())
            menu->insertAction(menu->actions().first(), a);
        else
            menu->addAction(a);
        // Later code looks actions up by these names, so each name must match the string used in
        // the handlers.
        m_actions.insert(a->objectName(), a);
        connect(a, &QAction::triggered, this, std::move(handler));
        return a;
    };
    // The stay pop-up: messages and the check-out of one stay in front of the link items.
    item(schema, "mnuUndoCheckout", "Undo Checkout", [this] { mnuUndoCheckout_Click(); }, true);
    item(schema, "mnuCheckout", "Checkout", [this] { mnuCheckout_Click(); }, true);
    item(schema, "mnuCkeckIn", "Check In", [] {}, true)->setVisible(false);
    item(schema, "mnuMessages", "Boodschappen", [this] { mnuMessages_Click(); }, true);

    // The cleaning menu hangs under mnuRes, not under the stay pop-up. It is registered in m_menus
    // so popup can show it by its name.
    QMenu* cleaning = mnuRes->addMenu(u"Kuisen"_s);
    cleaning->setObjectName(u"mnuCleaning"_s);
    m_menus.insert(cleaning->objectName(), cleaning);
    item(cleaning, "mnuClean", "Opgekuist", [this] { mnuClean_Click(); });
    item(cleaning, "mnuToClean", "Op te kuisen", [this] { mnuToClean_Click(); });

    // Left empty here; m_Schema_ShowClientsSubmenu refills it on every request.
    QMenu* customers = mnuRes->addMenu(u"Klanten"_s);
    customers->setObjectName(u"mnuSelectCageCustomer"_s);
    m_menus.insert(customers->objectName(), customers);
}

void frmMain::wirePopups()
{
    // The modifier keys are read when the signal arrives, because the view passes only the button
    // and position.
    connect(HFGridSchema, &BoardView::CellPressed, this, [this](int row, int col, Qt::MouseButton button, const QPoint& pos) {
        HFGridSchema_MouseDown(row, col, button, QGuiApplication::keyboardModifiers(), pos);
    });
    connect(HFGridSchema, &BoardView::CellReleased, this,
            [this](int row, int col, Qt::MouseButton button, const QPoint&) { HFGridSchema_MouseUp(row, col, button); });
    connect(m_Schema, &CDSchema::ShowClientsSubmenu, this, [this](const QList<CPItem>& clients) { m_Schema_ShowClientsSubmenu(clients); });
}

void frmMain::popup(const QString& menuName, const QPoint& globalPos)
{
    // An unknown menu name shows nothing.
    QMenu* menu = m_menus.value(menuName);
    if (!menu)
        return;
    if (popupRunner())
        popupRunner()(*menu);
    else
        menu->exec(globalPos);
}

// Finds the board cell of the stay under row and col. GetRefRC must return 0 with a nonzero rent
// id. The cell is then searched linearly for one on the same row whose column span covers col and
// whose DetailRefID is that rent. For example, row 5, col 12 matches a cell with Col1 10, Col2 14.
bool frmMain::cellRecord(int row, int col, CCell& record) const
{
    qint64 resId = 0, rentId = 0;
    if (m_Schema->GetRefRC(row, col, resId, rentId) != 0 || rentId == 0)
        return false;
    for (const CCell& c : m_Schema->Cells()) {
        if (c.Row == row && c.Col1 <= col && col <= c.Col2 && c.DetailRefID == rentId) {
            record = c;
            return true;
        }
    }
    return false;
}

// Returns 0 when no editor is open or the database fails, so the caller treats both as not
// linkable. Otherwise it returns the state from BoardPopups: any nonzero value means linkable, and
// -1 means already linked.
int frmMain::GetLinkState(const CCell& record) const
{
    IReservationEditor* ed = Editor();
    if (!ed)
        return 0;
    try {
        return BoardPopups::GetLinkState(*gDB, ed->ResID(), record.RefID);
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, u"GetLinkState"_s, e.number, e.description);
        return 0;
    }
}

void frmMain::HFGridSchema_MouseDown(int row, int col, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& globalPos)
{
    // The selection must not change colour under a pop-up.
    m_popupBlink = BlinkTimer->isActive();
    BlinkTimer->stop();
    const auto resumeBlink = [this] {
        if (m_popupBlink)
            BlinkTimer->start();
    };
    // True only inside the day grid, outside the fixed header rows and name columns.
    const bool dayColumn = col >= CDSchema::FixedCols && row >= CDSchema::FixedRows;
    IReservationEditor* ed = Editor();

    // Link preparation while the editor shows its linked reservations.
    bool linkable = false, linked = false;
    CCell record;
    const bool hasRecord = dayColumn && cellRecord(row, col, record);
    // The link target is reset on every press. A cell is linkable only when all of these hold:
    // GetRefRC returns less than 1, the cell holds a reservation other than the editor's own, and
    // its board cell was found.
    if (dayColumn && ed && ed->ConnectTabActive()) {
        m_lResIDToLink = 0;
        qint64 rentId = 0;
        if (m_Schema->GetRefRC(row, col, m_lResIDToLink, rentId) < 1 && m_lResIDToLink != 0 && m_lResIDToLink != ed->ResID() && hasRecord) {
            const int state = GetLinkState(record);
            linkable = state != 0;
            linked = state == -1;
        }
    }

    // Ctrl-drag of the reservation onto the editor.
    if ((modifiers & Qt::ControlModifier) && button == Qt::LeftButton && linkable) {
        resumeBlink();
        auto* drag = new QDrag(HFGridSchema);
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(BoardPopups::kLinkMime), u"%1;%2"_s.arg(record.RefID).arg(record.DetailRefID).toUtf8());
        drag->setMimeData(mime);
        drag->exec(Qt::LinkAction);
        return;
    }

    // As it stands now: a right withdrawn at another workstation offers no command that writes.
    const bool reservations = WriteRight::Held({RightCode::RESERVATIONS});
    // The cleaning pop-up on a cage name.
    if (reservations && button == Qt::RightButton && col < CDSchema::FixedCols && row >= CDSchema::FixedRows
        && MParams::ParamIsYes(QString::fromLatin1(ParamKey::ROOM_CLEANING))) {
        // The cage is read from column 0 of the row. The cage and row are kept for the cleaning
        // handlers, which run after the menu closes.
        m_cleaningCage = m_Schema->ItemRC(row, 0);
        m_cleaningRow = row;
        if (m_cleaningCage != 0) {
            try {
                // An empty result shows no menu. Otherwise exactly one of the two items is
                // visible: true shows mnuClean, false shows mnuToClean.
                if (const std::optional<bool> toClean = BoardPopups::CleaningState(*gDB, m_cleaningCage)) {
                    m_actions.value(u"mnuClean"_s)->setVisible(*toClean);
                    m_actions.value(u"mnuToClean"_s)->setVisible(!*toClean);
                    popup(u"mnuCleaning"_s, globalPos);
                }
            } catch (const DbError& e) {
                Global::HandlerError(kWindow, u"HFGridSchema_MouseDown"_s, e.number, e.description);
            }
        }
        resumeBlink();
        return;
    }

    // The stay pop-up.
    if (reservations && button == Qt::RightButton && row >= CDSchema::FixedRows) {
        // This call fills m_MessageResID and m_MessageRentID, which the messages window reads from
        // this form when it opens. A result above 0 offers no pop-up.
        if (m_Schema->GetRefRC(row, col, m_MessageResID, m_MessageRentID) > 0) {
            resumeBlink();
            return;
        }
        if (m_MessageResID != 0 && m_MessageRentID != 0) {
            // The checkout target is cleared first, so a pop-up on another cell cannot act on the
            // stay of an earlier one; the checkout handlers return when the rent id is 0.
            m_checkoutResId = m_checkoutRentId = 0;
            m_checkoutFrom = QDateTime();
            m_actions.value(u"mnuMessages"_s)->setVisible(true);
            m_actions.value(u"mnuCheckout"_s)->setVisible(false);
            m_actions.value(u"mnuUndoCheckout"_s)->setVisible(false);
            m_actions.value(u"mnuLink"_s)->setVisible(linkable && !linked);
            m_actions.value(u"mnuUnLink"_s)->setVisible(linkable && linked);
            if (dayColumn && hasRecord) {
                // What the editor shows of this reservation is stored first.
                if (ed && ed->ResID() == record.RefID && ed->SelectedTabKey() == u"picRent"_s)
                    ed->SaveRent();
                try {
                    const BoardPopups::CheckoutOffer offer = BoardPopups::CheckoutFor(*gDB, record, Clock::Today());
                    // When checkout is offered, exactly one of Checkout and Undo Checkout is
                    // visible, chosen by whether the stay is already checked out.
                    if (offer.offered) {
                        m_checkoutResId = record.RefID;
                        m_checkoutRentId = record.DetailRefID;
                        m_checkoutFrom = record.DateFrom;
                        m_actions.value(u"mnuCheckout"_s)->setVisible(!offer.checkedOut);
                        m_actions.value(u"mnuUndoCheckout"_s)->setVisible(offer.checkedOut);
                    } else {
                        m_actions.value(u"mnuCkeckIn"_s)->setVisible(false);
                    }
                } catch (const DbError& e) {
                    Global::HandlerError(kWindow, u"HFGridSchema_MouseDown"_s, e.number, e.description);
                }
            }
            // The date and room name are kept for the messages window; the room becomes part of
            // its title.
            m_MessageD1 = m_Schema->DateRC(row, col);
            m_MessageRoom = m_Schema->ItemNameRC(row, col);
            popup(u"mnuSchema"_s, globalPos);
        }
    }
    resumeBlink();
}

// Restarts the blink that the press stopped, if nothing has restarted it yet, then clears the flag
// so a later release does nothing.
void frmMain::HFGridSchema_MouseUp(int /*row*/, int /*col*/, Qt::MouseButton /*button*/)
{
    if (m_popupBlink && !BlinkTimer->isActive())
        BlinkTimer->start();
    m_popupBlink = false;
}

namespace {
// Runs one menu action on the database; a failure is shown as the window's handler error.
template <class Body>
bool menuAction(const QString& handler, Body body)
{
    return RunHandler(kWindow, handler, body);
}
}

// Acts on the stay saved by the last stay pop-up. A non-empty refusal is shown and the board is
// redrawn from the database. On success, only that stay is drawn italic, and the editor's rent tab
// is refreshed when it shows the same reservation.
void frmMain::mnuCheckout_Click()
{
    if (m_checkoutRentId == 0)
        return;
    QString refused;
    if (!menuAction(u"mnuCheckout_Click"_s, [this, &refused] { refused = BoardPopups::SetCheckout(*gDB, m_checkoutRentId, Clock::Now(), m_checkoutResId); }))
        return;
    if (!refused.isEmpty()) {
        Msg::Box(refused, u"Checkout"_s, Msg::Ok, Msg::Warning);
        ShowSchema(0);
        return;
    }
    m_Schema->SetStayItalic(m_checkoutResId, m_checkoutRentId, m_checkoutFrom, true);
    if (IReservationEditor* ed = Editor(); ed && ed->ResID() == m_checkoutResId && ed->SelectedTabKey() == u"picRent"_s)
        ed->ShowRent(false);
}

// The reverse of mnuCheckout_Click, with the same refusal and refresh path; the stay loses its
// italics.
void frmMain::mnuUndoCheckout_Click()
{
    if (m_checkoutRentId == 0)
        return;
    QString refused;
    if (!menuAction(u"mnuUndoCheckout_Click"_s, [this, &refused] { refused = BoardPopups::UndoCheckout(*gDB, m_checkoutRentId, m_checkoutResId); }))
        return;
    if (!refused.isEmpty()) {
        Msg::Box(refused, u"Undo Checkout"_s, Msg::Ok, Msg::Warning);
        ShowSchema(0);
        return;
    }
    m_Schema->SetStayItalic(m_checkoutResId, m_checkoutRentId, m_checkoutFrom, false);
    if (IReservationEditor* ed = Editor(); ed && ed->ResID() == m_checkoutResId && ed->SelectedTabKey() == u"picRent"_s)
        ed->ShowRent(false);
}

// The current cell moves to the cage name first. The local cleaning map and the name picture
// change only after the database write succeeded.
void frmMain::mnuClean_Click()
{
    if (m_cleaningCage == 0)
        return;
    HFGridSchema->SetCurrentCell(m_cleaningRow, CDSchema::NameCol);
    if (menuAction(u"mnuClean_Click"_s, [this] { MainBoard::MarkCleaned(*gDB, m_cleaningCage, Clock::Now()); })) {
        m_cleaning.insert(m_cleaningCage, false);
        m_Schema->SetNamePicture(m_cleaningRow, false);
    }
}

// Mirrors mnuClean_Click, marking the cage as to be cleaned.
void frmMain::mnuToClean_Click()
{
    if (m_cleaningCage == 0)
        return;
    HFGridSchema->SetCurrentCell(m_cleaningRow, CDSchema::NameCol);
    if (menuAction(u"mnuToClean_Click"_s, [this] { BoardPopups::MarkToClean(*gDB, m_cleaningCage); })) {
        m_cleaning.insert(m_cleaningCage, true);
        m_Schema->SetNamePicture(m_cleaningRow, true);
    }
}

// Opens the messages window for the stay chosen in the pop-up, then runs SchemaShowMove with
// "CURRENT" and "m".
void frmMain::mnuMessages_Click()
{
    openWindow(u"frmMessages"_s, true);
    SchemaShowMove(u"CURRENT"_s, u"m"_s, QDate());
}

// Removes the previous customer actions from both the menu and m_actions, using deleteLater rather
// than delete. Each new action gets a name by index and a Tag "x|ItemID". For example, client 0
// with x 42 and ItemID 317 becomes "mnuCustomer_0" with tag "42|317".
void frmMain::m_Schema_ShowClientsSubmenu(const QList<CPItem>& clients)
{
    QMenu* menu = m_menus.value(u"mnuSelectCageCustomer"_s);
    for (QAction* a : menu->actions()) {
        m_actions.remove(a->objectName());
        menu->removeAction(a);
        a->deleteLater();
    }
    for (int i = 0; i < clients.size(); ++i) {
        QAction* a = menu->addAction(clients[i].Text);
        a->setObjectName(u"mnuCustomer_%1"_s.arg(i));
        a->setProperty("Tag", u"%1|%2"_s.arg(qint64(clients[i].x)).arg(clients[i].ItemID));
        m_actions.insert(a->objectName(), a);
        connect(a, &QAction::triggered, this, [this, i] { mnuCustomer_Click(i); });
    }
    popup(menu->objectName(), QCursor::pos());
}

// The editor is cleaned up and saved before switching; a failed save cancels the choice.
// processEvents then lets pending events run. The tag selects the action: a zero reservation with
// a rent deletes that stay and redraws the board, a reservation opens its stay, and two zeros do
// nothing.
void frmMain::mnuCustomer_Click(int index)
{
    QAction* a = m_actions.value(u"mnuCustomer_%1"_s.arg(index));
    if (!a)
        return;
    if (IReservationEditor* ed = Editor()) {
        ed->CleanUpEmptyReservation();
        if (ed->ResID() != 0 && !ed->SaveData())
            return;
        QCoreApplication::processEvents();
    }
    const QStringList tag = a->property("Tag").toString().split(u'|');
    const qint64 resId = tag.value(0).toLongLong(), rentId = tag.value(1).toLongLong();
    if (resId == 0 && rentId != 0) {
        // A stay whose reservation is gone: it goes with what hangs on it.
        if (menuAction(u"mnuCustomer_Click"_s, [this, rentId] { deleteStayWithoutReservation(rentId); }))
            ShowSchema(0);
    } else if (resId != 0) {
        openStay(resId);
    }
}
