/*
 * Builds the "Niet opgedaagd" dialog, a wrapped label over one check list that Load fills with the
 * stays modCamp::NoShowStays reads for a reservation, each item carrying its RentID. Ask runs the
 * whole exchange over the main window: read, show the list only when something is offered, then
 * return the offered stays together with the ticked IDs.
 */
#include "stays/ui/frmNoShow.h"

#include "core/app/Global.h"
#include "core/ui/GlobalApp.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmNoShow::frmNoShow(QWidget* parent) : CheckListDialog(parent)
{
    setObjectName(u"frmNoShow"_s);
    setWindowTitle(u"Niet opgedaagd"_s);
    QVBoxLayout* l = Column();
    Label1 = new QLabel(u"Geef de kamers aan waarvan de eerste dag in rekening moet worden gebracht (Andere Rekeningen), de andere kamers worden gewist!"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setWordWrap(true);
    l->addWidget(Label1);
    List1 = new QListWidget(this);
    List1->setObjectName(u"List1"_s);
    l->addWidget(List1);
    AddButtons();
}

bool frmNoShow::Load(qint64 resId)
{
    List1->clear();
    try {
        // m_offered is replaced only when the read succeeds; on DbError the list stays cleared and
        // the error is shown under "Form_Load".
        m_offered = modCamp::NoShowStays(*gDB, resId);
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), u"Form_Load"_s, e.number, e.description);
        return false;
    }
    for (const clsNoSow& s : m_offered)
        AddItem(List1, s.ListText(), s.RentID, false);
    return true;
}

QList<qint64> frmNoShow::Ticked() const { return Items(List1, true); }

std::optional<modCamp::NoShowChoice> frmNoShow::Ask(qint64 resId)
{
    frmNoShow dlg(Global::GetMainForm());
    if (!dlg.Load(resId))
        return std::nullopt;
    modCamp::NoShowChoice choice{dlg.Offered(), {}};
    // With no later stays the dialog is never shown and an empty choice is returned, not nullopt.
    if (!choice.offered.isEmpty()) {
        // A cancel answers nullopt, the same answer as a failed read.
        if (!dlg.CheckListDialog::Run())
            return std::nullopt;
        choice.ticked = dlg.Ticked();
    }
    return choice;
}
