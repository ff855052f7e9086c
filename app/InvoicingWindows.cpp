/*
 * Registers the invoicing windows under their names with the main views and ties bills to the
 * reservation editor. Two windows are set up at creation: the invoice-address list gets Init(0,
 * true), and the extras-move window gets the editor's reservation and its customer's language when
 * an editor exists. One address chooser serves both InvoiceData and the invoice window, and after
 * extras are moved the editor refreshes its extras when it holds that reservation and the target
 * bill opens modally.
 */
#include "app/InvoicingWindows.h"

#include "board/MainInterfaces.h"
#include "board/ui/frmMain.h"
#include "core/app/Global.h"
#include "core/ui/GlobalApp.h"
#include "core/ui/MainViews.h"
#include "core/db/Database.h"
#include "invoicing/InvoiceAddresses.h"
#include "invoicing/ui/frmAccounting.h"
#include "invoicing/ui/frmBTWTarieven.h"
#include "invoicing/ui/frmFactuurList.h"
#include "invoicing/ui/frmInvoice.h"
#include "invoicing/ui/frmInvoiceLayout.h"
#include "invoicing/ui/frmInvoiceList.h"
#include "invoicing/ui/frmMoveExtra.h"
#include "invoicing/ui/frmNummers.h"
#include "invoicing/ui/frmPayMethods.h"
#include "reservation/InvoiceData.h"

using namespace Qt::StringLiterals;

namespace InvoicingWindows {
namespace {
// Null when there is no frmMain or it holds no editor.
IReservationEditor* editor()
{
    auto* m = qobject_cast<frmMain*>(Global::GetMainForm());
    return m ? m->Editor() : nullptr;
}

// The language of the reservation's documents: its customer's language.
QString editorLanguage(IReservationEditor& ed)
{
    // Reads the customer's Lang by the editor's customer id; a database error is logged and yields
    // an empty string, so the window still opens.
    try {
        return Database::Main().Scalar(u"SELECT Lang FROM tblCustomers WHERE ID = :pID"_s, {{u":pID"_s, ed.CustID()}}).toString();
    } catch (const DbError& e) {
        Global::LogDbError(e, u"frmMoveExtra: Form_Activate"_s);
        return {};
    }
}
}

void Register()
{
    // "Export Boekhouding", behind the right ACCOUNTINGEXPORT (the main menu checks it).
    MainViews::Register(u"frmAccounting"_s, [](QWidget* parent) { return new frmAccounting(parent); });
    MainViews::Register(u"frmInvoiceLayout"_s, [](QWidget* parent) { return new frmInvoiceLayout(parent); });
    MainViews::Register(u"frmBTWTarieven"_s, [](QWidget* parent) { return new frmBTWTarieven(parent); });
    MainViews::Register(QString::fromLatin1(MainViews::kPayMethods), [](QWidget* parent) { return new frmPayMethods(parent); });
    MainViews::Register(u"frmNummers"_s, [](QWidget* parent) { return new frmNummers(parent); });
    MainViews::Register(u"frmInvoiceList"_s, [](QWidget* parent) { return new frmInvoiceList(parent); });
    // Init runs before the window is handed to the main views.
    MainViews::Register(u"frmFactuurList"_s, [](QWidget* parent) {
        auto* w = new frmFactuurList(parent);
        w->Init(0, true);
        return w;
    });
    MainViews::Register(u"frmMoveExtra"_s, [](QWidget* parent) {
        auto* w = new frmMoveExtra(parent);
        // Without an editor the window is returned without Init.
        if (IReservationEditor* ed = editor())
            w->Init(ed->ResID(), editorLanguage(*ed));
        return w;
    });
    // One address book for the reservation editor's invoice page and the bills.
    InvoiceData::SetAddressChooser(frmFactuurList::Choose);
    frmInvoice::Hook().chooseAddress = frmFactuurList::Choose;
    frmMoveExtra::AfterMove() = [](qint64 resId, qint64 invoiceId) {
        // ShowHire is called only when the editor holds the reservation the extras came from; an
        // editor on another reservation is left alone.
        if (IReservationEditor* ed = editor(); ed && ed->ResID() == resId)
            ed->ShowHire();
        // The bill dialog is modal and on the stack, so the hook returns only after the bill is
        // closed.
        frmInvoice bill(Global::GetMainForm());
        // The bill the reservation's extras went to is finished under the editor's right.
        bill.Init(invoiceId, 0, RightCode::RESERVATIONS);
        bill.exec();
    };
}
}
