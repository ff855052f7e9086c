/*
 * Lets the user tick extras of one reservation and move them to a new bill. Init, or the m_ResID
 * and m_Lang properties read on the first show, sets the reservation and language; the first
 * showEvent defers FillList, which loads Bills::MovableExtras into the list widget and into
 * m_extras. cmdOK_Click passes the ticked ids together with m_extras to Bills::MoveExtras, which
 * can refuse when the stored extras no longer match those listed, and after a move it calls the
 * AfterMove hook.
 */
#include "invoicing/ui/frmMoveExtra.h"

#include "core/app/MessageService.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/util/Clock.h"
#include "invoicing/Bills.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

std::function<void(qint64, qint64)>& frmMoveExtra::AfterMove()
{
    // A static hook shared by every instance; when it is empty nothing follows a move.
    static std::function<void(qint64, qint64)> f;
    return f;
}

frmMoveExtra::frmMoveExtra(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmMoveExtra"_s);
    setWindowTitle(u"Verplaats Extra's"_s);
    resize(520, 360);
    auto* v = new QVBoxLayout(this);
    List1 = new QListWidget;
    List1->setObjectName(u"List1"_s);
    v->addWidget(List1, 1);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    cmdOK = new QPushButton(u"Doorvoeren"_s);
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdCancel = new QPushButton(u"Annuleer"_s);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    for (QPushButton* b : {cmdOK, cmdCancel})
        h->addWidget(b);
    v->addLayout(h);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmMoveExtra::Init(qint64 resId, const QString& lang)
{
    m_resId = resId;
    m_lang = lang;
}

void frmMoveExtra::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_filled) {
        m_filled = true;
        // Properties set by a caller are used only when Init left m_resId at 0.
        if (property("m_ResID").isValid() && m_resId == 0)
            Init(property("m_ResID").toLongLong(), property("m_Lang").toString());
        // FillList runs from the event loop just after the show, not inside showEvent itself.
        QTimer::singleShot(0, this, [this] { FillList(); });
    }
}

bool frmMoveExtra::FillList()
{
    // Set here too, so that a fill by a direct call keeps a later first show from filling again.
    m_filled = true;
    List1->clear();
    m_extras.clear();
    // extras aliases m_extras, so the list read here is also the listed state that cmdOK_Click
    // hands to MoveExtras; after a database error it stays empty and the no-extras message
    // follows.
    QList<Bills::MovableExtra>& extras = m_extras;
    try {
        extras = Bills::MovableExtras(Database::Main(), m_resId);
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmMoveExtra: Form_Activate"_s, Msg::Ok, Msg::Critical);
    }
    for (const Bills::MovableExtra& x : extras) {
        auto* item = new QListWidgetItem(x.text, List1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // The extra's id is kept in UserRole; cmdOK_Click reads the ticked ids back from there.
        item->setData(Qt::UserRole, x.id);
    }
    if (extras.isEmpty()) {
        Msg::Box(u"Er zijn Géén Extra's te verplaatsen!"_s, QString(), Msg::Ok, Msg::Warning);
        reject();
        return false;
    }
    List1->setCurrentRow(0);
    return true;
}

void frmMoveExtra::cmdOK_Click()
{
    QList<qint64> ids;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->checkState() == Qt::Checked)
            ids << List1->item(i)->data(Qt::UserRole).toLongLong();
    if (ids.isEmpty()) {
        Msg::Box(u"Gelieve een rij te selecteren, en probeer opnieuw !"_s);
        return;
    }
    try {
        // The new bill's id is kept for MovedTo and for the hook.
        m_invoiceId = Bills::MoveExtras(Database::Main(), m_resId, ids, m_lang, Clock::Today(), m_extras);
    } catch (const AsShown::Refused& e) {
        Msg::Box(e.message, windowTitle(), Msg::Ok, Msg::Warning);
        // The refill reads the extras as stored now, dropping the ticks.
        FillList();
        return;
    } catch (const DbError& e) {
        // Nothing was moved: the list stays as shown, with its ticks, for another try.
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmMoveExtra: cmdOK_Click"_s, Msg::Ok, Msg::Critical);
        return;
    }
    // accept runs before the hook, so the dialog has closed by the time the hook is called with
    // the reservation and the new bill.
    accept();
    if (AfterMove())
        AfterMove()(m_resId, m_invoiceId);
}
