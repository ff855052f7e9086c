// The reservation editor's page of linked reservations: the group's cages in the board's
// reservation colours, linking by a drop from the board, unlinking by a drop on the trash or the
// board's pop-up, the firm link, dissolving and merging the group.
#include "reservation/ui/frmRes.h"

#include "board/BoardPopups.h"
#include "board/ui/frmMain.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/util/modMath.h"
#include "reservation/Connections.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// A reservation of the group dragged from the list towards the trash.
constexpr char kMemberMime[] = "application/x-tavo-linked-reservation";

// The reservation ID of a drag token "<resId>;<stayId>" (or a bare ID); 0 when there is none.
qint64 tokenResId(const QByteArray& data) { return modMath::NzLong(QString::fromUtf8(data).section(u';', 0, 0).trimmed()); }

// Shows a database error as a critical box. The handler's name goes in the title and the error
// number and description go in the text. Each link command still calls connectionsDone afterwards,
// so the page is read again even after such an error.
void reportError(const DbError& e, const QString& handler)
{
    Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmRes: "_s + handler, Msg::Ok, Msg::Critical);
}
}

// Builds the page's widgets once, inside picConnections, and wires them up. The grid's viewport
// and the trash both get this window as their event filter. connectionsEvent below handles the
// drags, drops and mouse presses watched on those two objects.
void frmRes::buildConnectionsPage()
{
    // Three columns, so the page fits under the board: making links, removing them, the group.
    auto* grid = new QGridLayout(picConnections);
    auto* make = new QVBoxLayout;
    auto* remove = new QVBoxLayout;
    auto label = [this](QVBoxLayout* column, const QString& text, bool bold = false) {
        auto* l = new QLabel(text, picConnections);
        l->setWordWrap(true);
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        column->addWidget(l);
        return l;
    };
    label(make, u"Koppelingen aanmaken"_s, true)->setObjectName(u"lblKoppel"_s);
    label(make, u"Sleep met Ctrl-toets en linker-muistoets ingedrukt een kooi (reservatie) uit het rooster van de reservaties naar het rooster hiernaast."_s);
    label(make, u"of"_s);
    label(make, u"Klik met de rechter-muistoetoes op een kooi in het reservatie rooster en kies het submenu koppelen."_s);
    cmdConnectFirms = new QPushButton(u"op basis van Firma"_s, picConnections);
    cmdConnectFirms->setObjectName(u"cmdConnectFirms"_s);
    cmdConnectFirms->setToolTip(u"Reservaties van dezelfde firma koppelen"_s);
    make->addWidget(cmdConnectFirms);
    label(make, u"Kooien van dezelfde reservatie zijn automatisch met elkaar gekoppeld!"_s);
    make->addStretch();
    label(remove, u"Koppelingen verwijderen"_s, true)->setObjectName(u"Label2"_s);
    label(remove, u"Sleep met de linker-muistoets een kooi(reservatie) uit het nevenstaande rooster naar de vuilbak."_s);
    label(remove, u"of"_s);
    label(remove, u"Klik met de rechter-muistoetoes op een kooi in het rooster en kies het submenu ontkoppelen."_s);
    cmdClearConnections = new QPushButton(u"wis Alle koppelingen"_s, picConnections);
    cmdClearConnections->setObjectName(u"cmdClearConnections"_s);
    remove->addWidget(cmdClearConnections);
    remove->addStretch();

    // Column 0 holds each row's reservation ID and stays hidden; column 1 holds the text the user
    // sees. Double-click, right-click and drag all read the ID from column 0, so both columns must
    // be filled row by row together.
    HFGridConnections = new QTableWidget(1, 2, picConnections);
    HFGridConnections->setObjectName(u"HFGridConnections"_s);
    HFGridConnections->horizontalHeader()->hide();
    HFGridConnections->verticalHeader()->hide();
    HFGridConnections->setColumnHidden(0, true);
    HFGridConnections->horizontalHeader()->setStretchLastSection(true);
    HFGridConnections->setEditTriggers(QAbstractItemView::NoEditTriggers);
    HFGridConnections->setSelectionMode(QAbstractItemView::NoSelection);
    // Drops arrive at the viewport rather than the table itself. That is why the viewport accepts
    // drops and is the object the filter watches.
    HFGridConnections->viewport()->setAcceptDrops(true);
    HFGridConnections->viewport()->installEventFilter(this);

    PicTrash = new QLabel(picConnections);
    PicTrash->setObjectName(u"PicTrash"_s);
    PicTrash->setPixmap(style()->standardIcon(QStyle::SP_TrashIcon).pixmap(48, 48));
    PicTrash->setToolTip(u"Sleep een gekoppelde reservatie hierheen om ze te ontkoppelen"_s);
    PicTrash->setAcceptDrops(true);
    PicTrash->installEventFilter(this);

    cmdMergeReservations = new QPushButton(u"Gekoppelde kooien samenvoegen tot 1 reservatie"_s, picConnections);
    cmdMergeReservations->setObjectName(u"cmdMergeReservations"_s);
    // Stays off until ShowConnections finds group lines and no member of the group is invoiced.
    cmdMergeReservations->setEnabled(false);

    // Columns 0 and 1 each span both rows. Column 2 has the merge button above the grid, and
    // column 3 holds only the trash, aligned at the top. Row 1 takes whatever height is spare.
    grid->addLayout(make, 0, 0, 2, 1);
    grid->addLayout(remove, 0, 1, 2, 1);
    grid->addWidget(cmdMergeReservations, 0, 2);
    grid->addWidget(HFGridConnections, 1, 2);
    grid->addWidget(PicTrash, 1, 3, Qt::AlignTop);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 3);
    grid->setRowStretch(1, 1);

    connect(cmdConnectFirms, &QPushButton::clicked, this, [this] { cmdConnectFirms_Click(); });
    connect(cmdClearConnections, &QPushButton::clicked, this, [this] { cmdClearConnections_Click(); });
    connect(cmdMergeReservations, &QPushButton::clicked, this, [this] { cmdMergeReservations_Click(); });
    connect(HFGridConnections, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { HFGridConnections_DblClick(row); });
}

// The firm button needs a firm name. An empty or blank txtFirma disables it before the group is
// shown.
void frmRes::ShowConnectionsTab()
{
    cmdConnectFirms->setEnabled(!txtFirma->text().trimmed().isEmpty());
    ShowConnections();
}

// Resets the grid to one blank row whose hidden ID is "0", painted in the window colour. With no
// group, or after a failed read, the page therefore shows a row that double-click, right-click and
// drag all ignore, since they skip ID 0. After that it reads the open reservation's group, its
// lines, whether any member is invoiced, and the member list.
void frmRes::ShowConnections()
{
    // The merge stays off on every early return below; only the last line turns it back on.
    cmdMergeReservations->setEnabled(false);
    HFGridConnections->setRowCount(1);
    auto* id = new QTableWidgetItem(u"0"_s);
    auto* text = new QTableWidgetItem(QString());
    text->setBackground(palette().window());
    HFGridConnections->setItem(0, 0, id);
    HFGridConnections->setItem(0, 1, text);
    QList<Connections::Line> lines;
    bool invoiced = false;
    try {
        m_lConnectID = Connections::GroupOf(*gDB, m_ed.m_ResID);
        lines = Connections::GroupLines(*gDB, m_lConnectID, txtResNum->text());
        invoiced = Connections::AnyInvoiced(*gDB, m_lConnectID);
        // What the page shows is what its commands act on.
        m_connectMembers = Connections::Members(*gDB, m_lConnectID);
        // An unsaved reservation, with ID 0, has no group to pass on to the editor.
        if (m_ed.m_ResID != 0)
            m_ed.GroupChanged(m_lConnectID);
    } catch (const DbError& e) {
        Global::HandlerError(u"frmRes"_s, u"ShowConnections"_s, e.number, e.description);
        // A read error leaves the blank row in place and the merge off.
        return;
    }
    // An empty result keeps the blank row. This holds for both a reservation without a group and
    // an ID 0.
    if (lines.isEmpty())
        return;
    // The blank row is overwritten: setItem replaces row 0's items, and the row count becomes the
    // number of lines.
    HFGridConnections->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const Connections::Line& l = lines[r];
        auto* key = new QTableWidgetItem(QString::number(l.resId));
        auto* cell = new QTableWidgetItem(l.text);
        cell->setBackground(l.back);
        cell->setForeground(l.fore);
        HFGridConnections->setItem(r, 0, key);
        HFGridConnections->setItem(r, 1, cell);
    }
    // Merging is offered only when none of the group's members is invoiced.
    cmdMergeReservations->setEnabled(!invoiced);
}

// Links the reservation lResID to the open one. An ID of 0, the open reservation itself, or an
// unsaved open reservation (ID 0) returns without doing anything.
void frmRes::MakeConnection(qint64 lResID)
{
    if (lResID == 0 || lResID == m_ed.m_ResID || m_ed.m_ResID == 0)
        return;
    QString refused;
    try {
        // A reservation in a group already leaves it only when the user says so; the link is made
        // only while both stand where they stood when asked.
        const qint64 otherGroup = Connections::GroupOf(*gDB, lResID);
        // The open reservation's group as the window read it, taken before the question.
        const qint64 resId = m_ed.m_ResID;
        // This is the group as loaded into the editor, read before the question, so Link receives
        // what the window showed rather than anything read while the box was open.
        const qint64 openGroup = m_ed.loadedHeader().connectId;
        // If the other reservation is already in a group, the user must confirm breaking it.
        // Cancel returns before connectionsDone, so the page is not read again.
        if (otherGroup != 0
            && Msg::Box(Connections::kBreakQuestion, Connections::kBreakTitle, Msg::Ok | Msg::Cancel, Msg::Question)
                   != Msg::Ok)
            return;
        // Receives the resulting group through Link's out pointer. It is handed to the editor only
        // when Link returns no refusal text.
        qint64 group = 0;
        refused = Connections::Link(*gDB, resId, openGroup, lResID, otherGroup, &group);
        if (refused.isEmpty())
            m_ed.GroupChanged(group);
    } catch (const DbError& e) {
        reportError(e, u"MakeConnection"_s);
    }
    // Runs after success, refusal and database error alike. It reads the page again and shows any
    // refusal under the link title.
    connectionsDone(refused, Connections::kBreakTitle);
}

// Takes pResID out of the open reservation's group; a drop on the trash supplies pResID. An ID of
// 0, or an unsaved open reservation, does nothing.
void frmRes::RemoveConnection(qint64 pResID)
{
    if (pResID == 0 || m_ed.m_ResID == 0)
        return;
    QString refused;
    try {
        qint64 group = 0;
        // Passes the group as loaded into the editor along with both IDs. The group left over
        // comes back through the out pointer.
        refused = Connections::Unlink(*gDB, m_ed.m_ResID, pResID, m_ed.loadedHeader().connectId, &group);
        if (refused.isEmpty())
            m_ed.GroupChanged(group);
    } catch (const DbError& e) {
        reportError(e, u"RemoveConnection"_s);
    }
    connectionsDone(refused, u"Ontkoppelen"_s);
}

// Links every reservation of the firm in txtFirmaID whose period matches the header's arrival and
// departure dates, using their date parts only. collect() is called before the header is read.
void frmRes::cmdConnectFirms_Click()
{
    collect();
    const ResHeader& h = m_ed.header();
    QString refused;
    try {
        const QList<qint64> found = Connections::SameFirm(*gDB, m_ed.m_ResID, modMath::NzLong(txtFirmaID->text()), h.dateFrom.date(), h.dateTo.date());
        // When nothing is found, an information box is shown and the method returns without
        // reading the page again.
        if (found.isEmpty()) {
            Msg::Box(Connections::kNoFirms, Connections::kFirmsTitle, Msg::Ok, Msg::Information);
            return;
        }
        qint64 group = 0;
        // Every reservation found is linked in one call, against the group as loaded into the
        // editor.
        refused = Connections::LinkAll(*gDB, m_ed.m_ResID, m_ed.loadedHeader().connectId, found, &group);
        if (refused.isEmpty())
            m_ed.GroupChanged(group);
    } catch (const DbError& e) {
        reportError(e, u"cmdConnectFirms_Click"_s);
    }
    connectionsDone(refused, Connections::kFirmsTitle);
}

// Dissolves the group as the page last showed it. m_connectMembers is set by ShowConnections, so
// exactly the members on screen are passed. On success the editor's group becomes 0.
void frmRes::cmdClearConnections_Click()
{
    QString refused;
    try {
        refused = Connections::DissolveShown(*gDB, m_ed.m_ResID, m_ed.loadedHeader().connectId, m_connectMembers);
        if (refused.isEmpty())
            m_ed.GroupChanged(0);
    } catch (const DbError& e) {
        reportError(e, u"cmdClearConnections_Click"_s);
    }
    connectionsDone(refused, u"Ontkoppelen"_s);
}

void frmRes::cmdMergeReservations_Click()
{
    // The group as the page shows it when asked: the merge compares with this copy, whatever the
    // page reads while the question is open (it is read again when the editor comes back to the
    // front).
    const qint64 resId = m_ed.m_ResID;
    // A copy of the loaded group ID and of the member list, taken before the question, is what
    // Merge compares against.
    const qint64 shownGroup = m_ed.loadedHeader().connectId;
    const QList<qint64> shownMembers = m_connectMembers;
    // Cancel is the default button. Cancelling skips the merge, but the page is still read again
    // through ShowConnectionsTab.
    if (Msg::Box(Connections::kMergeQuestion, Connections::kMergeTitle, Msg::Ok | Msg::Cancel, Msg::Warning,
                 Msg::Cancel)
        == Msg::Ok) {
        try {
            const QString refused = Connections::Merge(*gDB, resId, shownGroup, shownMembers);
            // A refused merge shows its text through connectionsDone and returns. It skips
            // ShowConnectionsTab because connectionsDone has already read the page again.
            if (!refused.isEmpty()) {
                connectionsDone(refused, Connections::kMergeTitle);
                return;
            }
            // After a merge there is no group any more. The dates follow the stays, the police
            // animal count is recomputed for the open reservation, and the board is redrawn when
            // the main window exists.
            m_ed.GroupChanged(0);
            datesFollowStays();
            GetAnimalCountForPolice(m_ed.m_ResID);
            if (frmMain* m = mainWindow())
                m->ShowSchema(0);
        } catch (const DbError& e) {
            reportError(e, u"cmdMergeReservations_Click"_s);
        }
    }
    // Reached after success, after cancelling, and after a database error, but not after a refused
    // merge.
    ShowConnectionsTab();
}

// The shared ending of every link command: the page is read again first, and a warning box appears
// only for a non-empty refusal.
void frmRes::connectionsDone(const QString& refused, const QString& title)
{
    // The page shows the groups as stored now; a command refused says what another desk changed.
    ShowConnections();
    if (!refused.isEmpty())
        Msg::Box(refused, title, Msg::Ok, Msg::Warning);
}

// Opens the double-clicked row's reservation on this same page (ResPage::Connections). It does so
// only if SaveData succeeds for the open one. The blank row (ID 0) and the open reservation's own
// row do nothing.
void frmRes::HFGridConnections_DblClick(int row)
{
    // A missing item in column 0 yields an empty string, which gives ID 0 in the same way a blank
    // row does.
    const qint64 id = modMath::NzLong(HFGridConnections->item(row, 0) ? HFGridConnections->item(row, 0)->text() : QString());
    if (id == 0 || id == m_ed.m_ResID)
        return;
    if (SaveData())
        ShowReservation(id, QString::fromLatin1(ResPage::Connections));
}

// Reuses the main window's board pop-up "mnuSchema". It hides four entries, shows the unlink
// entry, and stores the row's ID in m_lResIDToLink for the menu to act on. Nothing happens without
// a main window, or for ID 0, or for the open reservation itself.
void frmRes::HFGridConnections_RightClick(int row, const QPoint& globalPos)
{
    const qint64 id = modMath::NzLong(HFGridConnections->item(row, 0) ? HFGridConnections->item(row, 0)->text() : QString());
    frmMain* m = mainWindow();
    if (id == 0 || id == m_ed.m_ResID || !m)
        return;
    // These entries are hidden on every call; any action the main window does not find is skipped.
    for (const char* name : {"mnuMessages", "mnuCheckout", "mnuUndoCheckout", "mnuLink"})
        if (QAction* a = m->Action(QString::fromLatin1(name)))
            a->setVisible(false);
    if (QAction* a = m->Action(u"mnuUnLink"_s))
        a->setVisible(true);
    m->m_lResIDToLink = id;
    m->PopupMenu(u"mnuSchema"_s, globalPos);
}

// Returns true when it consumed the event. Before the page is built HFGridConnections is null, so
// every event passes through.
bool frmRes::connectionsEvent(QObject* watched, QEvent* event)
{
    if (!HFGridConnections)
        return false;
    if (watched == HFGridConnections->viewport()) {
        switch (event->type()) {
        // Enter and move events are accepted only for the board's link format. Any other drag is
        // ignored, so no drop is offered.
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            if (e->mimeData()->hasFormat(QString::fromLatin1(BoardPopups::kLinkMime))) {
                e->acceptProposedAction();
                return true;
            }
            return false;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            const QString mime = QString::fromLatin1(BoardPopups::kLinkMime);
            if (!e->mimeData()->hasFormat(mime))
                return false;
            e->acceptProposedAction();
            // The payload is a board token "<resId>;<stayId>". tokenResId gives 0 when no ID is
            // present, and MakeConnection ignores 0.
            MakeConnection(tokenResId(e->mimeData()->data(mime)));
            return true;
        }
        // A press on a member row other than the blank or own row either opens the pop-up (right
        // button) or immediately starts a drag (left button). Presses anywhere else go on to the
        // table.
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(event);
            const QModelIndex i = HFGridConnections->indexAt(me->position().toPoint());
            if (!i.isValid())
                return false;
            const qint64 id = modMath::NzLong(HFGridConnections->item(i.row(), 0) ? HFGridConnections->item(i.row(), 0)->text() : QString());
            if (id == 0 || id == m_ed.m_ResID)
                return false;
            if (me->button() == Qt::RightButton) {
                HFGridConnections_RightClick(i.row(), me->globalPosition().toPoint());
                return true;
            }
            if (me->button() == Qt::LeftButton) {
                // exec blocks until the drag ends. The trash's drop handler does the unlinking,
                // and the grid is the drag's parent.
                auto* drag = new QDrag(HFGridConnections);
                auto* data = new QMimeData;
                // The payload is the bare ID with no ';'. tokenResId then reads the whole string
                // as the ID.
                data->setData(QString::fromLatin1(kMemberMime), QByteArray::number(id));
                drag->setMimeData(data);
                drag->exec(Qt::MoveAction);
                return true;
            }
            return false;
        }
        default:
            return false;
        }
    }
    // The trash accepts only drags started from this grid (kMemberMime), so a drag from the board
    // cannot unlink anything there.
    if (watched == PicTrash) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* e = static_cast<QDragMoveEvent*>(event);
            if (e->mimeData()->hasFormat(QString::fromLatin1(kMemberMime))) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            if (!e->mimeData()->hasFormat(QString::fromLatin1(kMemberMime)))
                return false;
            e->acceptProposedAction();
            // The member's ID is taken from the trash drop and removed from the group; the page is
            // then read again by connectionsDone.
            RemoveConnection(tokenResId(e->mimeData()->data(QString::fromLatin1(kMemberMime))));
            return true;
        }
    }
    return false;
}
