#include "relations/ui/frmRegisterNext.h"

#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/util/Locale.h"
#include "relations/GuestRegister.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmRegisterNext::frmRegisterNext(qint64 resId, Hooks hooks, QWidget* parent)
    : QDialog(parent), m_resId(resId), m_hooks(std::move(hooks))
{
    setObjectName(u"frmRegisterNext"_s);
    setWindowTitle(u"Registratie"_s);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* l = new QVBoxLayout(this);
    lstPersons = new QTableWidget(0, 6, this);
    lstPersons->setObjectName(u"lstPersons"_s);
    lstPersons->setHorizontalHeaderLabels({u"Kooi"_s, u"Nr"_s, u"Naam"_s, u"Voornamen"_s, u"Geboortedatum"_s, u"Kinderen"_s});
    lstPersons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstPersons->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstPersons->verticalHeader()->hide();
    lstPersons->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(lstPersons, 1);
    cmdClose = new QPushButton(u"Te&rug"_s, this);
    cmdClose->setObjectName(u"cmdClose"_s);
    cmdClose->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    l->addLayout(buttons);
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    resize(640, 320);
    Refresh();
}

void frmRegisterNext::Refresh()
{
    lstPersons->setRowCount(0);
    QList<GuestRegister::Person> persons;
    try {
        persons = GuestRegister::Persons(*gDB, m_resId);
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), u"Form_Load"_s, e.number, e.description);
        return;
    }
    lstPersons->setRowCount(int(persons.size()));
    for (int r = 0; r < persons.size(); ++r) {
        const GuestRegister::Person& p = persons[r];
        const QStringList cells{p.cage,
                                p.sequenceNumber ? QString::number(p.sequenceNumber) : QString(),
                                p.name,
                                p.givenNames,
                                p.dateOfBirth.isValid() ? BeLocale::ShortDate(p.dateOfBirth) : QString(),
                                p.children ? QString::number(p.children) : QString()};
        for (int c = 0; c < cells.size(); ++c)
            lstPersons->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    lstPersons->resizeColumnsToContents();
}

bool frmRegisterNext::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(e);
}

void frmRegisterNext::Form_Activate()
{
    if (m_hooks.blinkOn)
        m_hooks.blinkOn();
}

void frmRegisterNext::cmdClose_Click()
{
    if (m_hooks.updatePoliceNames)
        m_hooks.updatePoliceNames();
    close();
}

void frmRegisterNext::closeEvent(QCloseEvent* e)
{
    unload();
    e->accept();
}

void frmRegisterNext::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (m_hooks.customerNameOnBoard)
        m_hooks.customerNameOnBoard();
    if (m_hooks.enableReservationsMenu)
        m_hooks.enableReservationsMenu();
    if (m_hooks.refillStays)
        m_hooks.refillStays();
    // A new reservation goes back to its first page.
    if (m_hooks.newReservation && m_hooks.newReservation() && m_hooks.firstTabSelected && !m_hooks.firstTabSelected() && m_hooks.selectFirstTab)
        m_hooks.selectFirstTab();
}
