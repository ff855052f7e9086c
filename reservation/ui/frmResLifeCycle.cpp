// The life-cycle buttons of the editor: the state buttons of the header page, the check-in and
// delete buttons of the customer page, the check-out of the summary page and the state label.
#include "board/CDSchema.h"
#include "board/ui/frmMain.h"
#include "core/app/Global.h"
#include "core/ui/GlobalApp.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/ui/frmPassword.h"
#include "reservation/ui/frmChangeRoomCode.h"
#include "reservation/ui/frmRes.h"
#include "stays/ReservationCodes.h"
#include "stays/ui/frmNoShow.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {
const QString kStatePromptTip = u"Dubbelklik om de status te wijzigen"_s;

// Every button made here starts disabled; only applyLifeCycleButtons and EnableCheckout switch
// them on, once the reservation's state is known.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setEnabled(false);
    return b;
}

// Double-click on the state label opens the state prompt.
class StateLabelFilter : public QObject {
public:
    StateLabelFilter(QObject* parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}
    // Any double-click on the watched label runs the action and is consumed by returning true, so
    // the label never sees it; all other events pass on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};
}

// Builds the life-cycle buttons on three pages and fills the hooks through which ResLifeCycle
// reaches this window, the dialogs and the main board.
void frmRes::buildLifeCycle()
{
    cmdConfirmRes = button(picRes, u"cmdConfirmRes"_s, u"BEVESTIGING"_s);
    cmdOption = button(picRes, u"cmdOption"_s, u"OPTIE"_s);
    cmdCancelRes = button(picRes, u"cmdCancelRes"_s, u"ANNULATIE"_s);
    cmdNoShow = button(picRes, u"cmdNoShow"_s, u"NIET OPGEDAAGD"_s);
    auto* states = new QGridLayout;
    int col = 0;
    for (QPushButton* b : {cmdConfirmRes, cmdOption, cmdCancelRes, cmdNoShow})
        states->addWidget(b, 0, col++);
    // Column 5 holds nothing; its stretch takes all spare width, so columns 0 to 4 keep their
    // natural size and sit packed to the left.
    states->setColumnStretch(5, 1);
    // The state grid becomes a new last row of the header page's grid and spans all of its
    // columns.
    if (auto* grid = qobject_cast<QGridLayout*>(picRes->layout()))
        grid->addLayout(states, grid->rowCount(), 0, 1, grid->columnCount());
    // Must follow the grid's creation: buildLetters puts the letter pairs in row 1 under columns 0
    // to 2 (the first three state buttons) and Documenten in column 4.
    buildLetters(states);
    labResState->setToolTip(kStatePromptTip);
    // The filter is parented to this window, so it is deleted with it.
    labResState->installEventFilter(new StateLabelFilter(this, [this] { labResState_DblClick(); }));

    cmdPrintPoliceDoc[0] = button(picCust, u"cmdPrintPoliceDoc_0"_s, u"&Check In"_s);
    cmdPrintPoliceDoc[1] = button(picCust, u"cmdPrintPoliceDoc_1"_s, u"&Check In"_s);
    cmdPrintPoliceDoc[2] = button(picCust, u"cmdPrintPoliceDoc_2"_s, u"&Check In vervolg #1"_s);
    // Index 1 checks in as index 0 does; one of the two is enough on this page.
    cmdPrintPoliceDoc[1]->hide();
    cmdPrintPoliceDoc[2]->hide();
    cmdDelete = button(picCust, u"cmdDelete"_s, u"&Wissen Reservatie"_s);
    auto* checkIn = new QHBoxLayout;
    for (QPushButton* b : {cmdPrintPoliceDoc[0], cmdPrintPoliceDoc[1], cmdPrintPoliceDoc[2]})
        checkIn->addWidget(b);
    checkIn->addStretch();
    // Check-in and delete go in as two unlabelled rows after the rows already in the stay form.
    if (auto* form = picCust->findChild<QFormLayout*>(u"stayForm"_s)) {
        form->addRow(QString(), checkIn);
        auto* remove = new QHBoxLayout;
        remove->addWidget(cmdDelete);
        remove->addStretch();
        form->addRow(QString(), remove);
    }

    cmdCheckout = button(picSum, u"cmdCheckout"_s, u"Checkout"_s);
    // The summary page may carry a box or a form layout; in a box the button sits at the bottom
    // left, in a form it is an unlabelled row.
    if (auto* box = qobject_cast<QBoxLayout*>(picSum->layout()))
        box->addWidget(cmdCheckout, 0, Qt::AlignLeft | Qt::AlignBottom);
    else if (auto* form = qobject_cast<QFormLayout*>(picSum->layout()))
        form->addRow(QString(), cmdCheckout);

    // Each state button runs through lifeCycle, so the fields are collected into m_ed before
    // ResLifeCycle acts and shown again afterwards.
    connect(cmdConfirmRes, &QPushButton::clicked, this, [this] { lifeCycle([this] { m_life.cmdConfirmRes_Click(); }); });
    connect(cmdOption, &QPushButton::clicked, this, [this] { lifeCycle([this] { m_life.cmdOption_Click(); }); });
    connect(cmdCancelRes, &QPushButton::clicked, this, [this] { lifeCycle([this] { m_life.cmdCancelRes_Click(); }); });
    connect(cmdNoShow, &QPushButton::clicked, this, [this] { lifeCycle([this] { m_life.cmdNoShow_Click(); }); });
    // i is captured by value, so each check-in button passes its own index 0, 1 or 2.
    for (int i = 0; i < 3; ++i)
        connect(cmdPrintPoliceDoc[i], &QPushButton::clicked, this, [this, i] { cmdPrintPoliceDoc_Click(i); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCheckout, &QPushButton::clicked, this, [this] { lifeCycle([this] { m_life.cmdCheckout_Click(); }); });

    auto& h = m_life.hooks();
    h.showCustomer = [this] { ShowCustomer(); };
    h.lastName = [this] { return customerField(u"LastName"_s); };
    h.firstName = [this] { return customerField(u"FirstName"_s); };
    h.email = [this] { return customerField(u"EMail"_s); };
    h.applyButtons = [this](const ResLifeCycle::Buttons& b) { applyLifeCycleButtons(b); };
    // Dialogs take the main form as parent when there is one, else this editor.
    h.askPassword = [this] { return frmPassword::Ask(Global::GetMainForm() ? Global::GetMainForm() : this); };
    h.askYesNo = [](const QString& text, const QString& title) {
        return Msg::Box(text, title, Msg::Yes | Msg::No, Msg::Question) == Msg::Yes;
    };
    // The delete question warns and defaults to No, and Ok/Cancel defaults to Cancel, so a stray
    // Enter declines.
    h.askDeleteChanged = [](const QString& text, const QString& title) {
        return Msg::Box(text, title, Msg::Yes | Msg::No, Msg::Warning, Msg::No) == Msg::Yes;
    };
    h.askOkCancel = [](const QString& text, const QString& title) {
        return Msg::Box(text, title, Msg::Ok | Msg::Cancel, Msg::Information, Msg::Cancel) == Msg::Ok;
    };
    h.askState = [this](const QString& present) { return frmChangeRoomCode::Ask(Global::GetMainForm() ? Global::GetMainForm() : this, present); };
    h.askNoShow = [](qint64 resId) { return frmNoShow::Ask(resId); };
    // The board hooks do nothing when there is no main window or, for these two, no schema.
    h.boardName = [this](const QString& name, const QString& state) {
        if (frmMain* m = mainWindow(); m && m->m_Schema)
            m->m_Schema->CellsSetCustomerName(name, state);
    };
    h.redrawBoard = [this] {
        if (frmMain* m = mainWindow())
            m->ShowSchema(0);
    };
    h.updatePoliceNames = [this] {
        if (frmMain* m = mainWindow(); m && m->m_Schema)
            m->m_Schema->UpdatePoliceNames();
    };
    // Shows the rent first, then lets the dates follow the stays, recounts the animals for the
    // police and updates the date controls.
    h.refreshStays = [this] {
        ShowRent(false);
        datesFollowStays();
        GetAnimalCountForPolice(m_ed.m_ResID);
        ShowHideDateControls();
    };
    h.selectAnimalsPage = [this] { ShowTab(QString::fromLatin1(ResPage::Animal)); };
    h.report = [](const QString& procedure, const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmRes: "_s + procedure, Msg::Ok, Msg::Critical);
    };
}

// The on-screen field named "txtCust_" plus the column comes first, e.g. "EMail" finds
// txtCust_EMail; without one the stored customer of m_CustID is read. No row or a database error
// (logged) gives an empty string.
QString frmRes::customerField(const QString& column) const
{
    const QString name = u"txtCust_"_s + column;
    for (const auto& [index, e] : txtCust)
        if (e && e->objectName() == name)
            return e->text();
    try {
        Recordset rs = gDB->Open(u"SELECT LastName, FirstName, EMail FROM tblCustomers WHERE ID = :pID"_s, {{u":pID"_s, m_ed.m_CustID}});
        // The column is read by name from this select, so only LastName, FirstName and EMail can
        // be read from the database, as the hooks ask.
        return rs.IsEOF() ? QString() : rs.Text(column);
    } catch (const DbError& e) {
        Global::LogDbError(e, u"frmRes: customerField"_s);
        return QString();
    }
}

void frmRes::lifeCycle(const std::function<void()>& action)
{
    // Kept so the focus is only moved when it ends up on a different button than the one focused
    // before the action.
    const QWidget* before = QApplication::focusWidget();
    collect();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    action();
    QApplication::restoreOverrideCursor();
    present();
    // A state button switches itself off; the focus would slide on to the next button, such as
    // "ANNULATIE" or "Wissen Reservatie". It goes to the page tabs instead, where Space does nothing.
    QWidget* focus = QApplication::focusWidget();
    auto* button = qobject_cast<QPushButton*>(focus);
    // isAncestorOf limits this to buttons inside this editor; focus elsewhere is left alone.
    if (button && button != before && isAncestorOf(button) && TabStrip1)
        TabStrip1->setFocus(Qt::OtherFocusReason);
}

// Same collect, act, present order as lifeCycle, without the wait cursor or the focus move.
void frmRes::EnableDisableReservationChangeAndPrintButtons()
{
    collect();
    m_life.EnableDisableReservationChangeAndPrintButtons();
    present();
}

void frmRes::applyLifeCycleButtons(const ResLifeCycle::Buttons& b)
{
    const std::pair<QPushButton*, bool> own[] = {{cmdConfirmRes, b.confirmRes}, {cmdCancelRes, b.cancelRes}, {cmdOption, b.option}, {cmdNoShow, b.noShow}};
    for (const auto& [w, on] : own)
        w->setEnabled(on);
    // The letter buttons belong to the printing of the reservation; they follow the same rule.
    const std::pair<QPushButton*, bool> letters[] = {{cmdConfirmPrint, b.confirmPrint}, {cmdEMail, b.eMail},
                                                     {cmdCancelPrint, b.cancelPrint}, {cmdEMailCancel, b.eMailCancel},
                                                     {cmdOptionPrint, b.optionPrint}, {cmdEMailOption, b.eMailOption}};
    // Null buttons are skipped, so this can run before buildLetters made the letter buttons.
    for (const auto& [w, on] : letters)
        if (w)
            w->setEnabled(on);
    // The state prompt is not offered once the invoice went to the accounting package.
    labResState->setToolTip(m_ed.m_bAccountingExported ? QString() : kStatePromptTip);
    // Customer-page settings are applied only when the buttons carry them; an absent deleteEnabled
    // leaves the delete button as it is.
    if (b.customerPage) {
        cmdPrintPoliceDoc[2]->setVisible(b.showCheckInNext);
        if (b.showCheckInNext)
            cmdPrintPoliceDoc[2]->setText(b.checkInNextCaption);
        if (b.deleteEnabled)
            cmdDelete->setEnabled(*b.deleteEnabled);
        cmdPrintPoliceDoc[0]->setEnabled(b.checkIn);
        cmdPrintPoliceDoc[1]->setEnabled(b.checkIn);
    }
    // Every apply ends by redoing the checkout button, which depends on the header state and the
    // invoice page rather than on b.
    EnableCheckout();
}

void frmRes::EnableCheckout()
{
    // Off while checked out; otherwise the check-out follows the invoice page's check-out box.
    cmdCheckout->setEnabled(m_ed.m_ResID != 0 && m_ed.header().resState != ResState::CheckedOut
                            && (!chkPrintDetails[1] || chkPrintDetails[1]->isEnabled()));
}

void frmRes::cmdPrintPoliceDoc_Click(int index) { lifeCycle([this, index] { m_life.cmdPrintPoliceDoc_Click(index); }); }

void frmRes::labResState_DblClick() { lifeCycle([this] { m_life.labResState_DblClick(); }); }

// Runs outside lifeCycle: no wait cursor and no present, since after a successful delete the data
// is cleared and the tabs rebuilt instead.
void frmRes::cmdDelete_Click()
{
    collect();
    if (!m_life.cmdDelete_Click())
        return;
    ClearResData();
    rebuildTabs();
}

void frmRes::CleanUpEmptyReservation()
{
    // Only collects before the clean-up; nothing is presented back to the fields afterwards.
    collect();
    m_life.CleanUpEmptyReservation();
}
