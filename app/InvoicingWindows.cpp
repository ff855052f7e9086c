#include "app/InvoicingWindows.h"

#include "board/MainInterfaces.h"
#include "board/ui/frmMain.h"
#include "core/app/Global.h"
#include "core/app/GlobalApp.h"
#include "core/app/MainViews.h"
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
#include "invoicing/ui/frmSearchCadeaubon.h"
#include "stays/DialogHosts.h"
#include "reservation/InvoiceData.h"

#include <QApplication>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace InvoicingWindows {
namespace {
IReservationEditor* editor()
{
    auto* m = qobject_cast<frmMain*>(Global::GetMainForm());
    return m ? m->Editor() : nullptr;
}

// The payment dialog picks a voucher in the voucher list's pick mode.
class SearchVoucherPicker : public IVoucherPicker {
public:
    std::optional<PickedVoucher> PickVoucher() override
    {
        // No screen to pick on: a headless run never waits for a window.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            return std::nullopt;
        frmSearchCadeaubon list(QApplication::activeWindow());
        list.Init(QString(), false);
        if (list.exec() != QDialog::Accepted || !list.Current())
            return std::nullopt;
        const Vouchers::Row v = *list.Current();
        return PickedVoucher{v.id, v.number, v.value};
    }
};

// The language of the reservation's documents: its customer's language.
QString editorLanguage(IReservationEditor& ed)
{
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
    static SearchVoucherPicker voucherPicker;
    DialogHosts::SetVoucherPicker(&voucherPicker);
    MainViews::Register(u"frmSearchCadeaubon"_s, [](QWidget* parent) { return new frmSearchCadeaubon(parent); });
    // "Export Boekhouding", behind the right ACCOUNTINGEXPORT (the main menu checks it).
    MainViews::Register(u"frmAccounting"_s, [](QWidget* parent) { return new frmAccounting(parent); });
    MainViews::Register(u"frmInvoiceLayout"_s, [](QWidget* parent) { return new frmInvoiceLayout(parent); });
    MainViews::Register(u"frmBTWTarieven"_s, [](QWidget* parent) { return new frmBTWTarieven(parent); });
    MainViews::Register(u"frmPayMethods"_s, [](QWidget* parent) { return new frmPayMethods(parent); });
    MainViews::Register(u"frmNummers"_s, [](QWidget* parent) { return new frmNummers(parent); });
    MainViews::Register(u"frmInvoiceList"_s, [](QWidget* parent) { return new frmInvoiceList(parent); });
    MainViews::Register(u"frmFactuurList"_s, [](QWidget* parent) {
        auto* w = new frmFactuurList(parent);
        w->Init(0, true);
        return w;
    });
    MainViews::Register(u"frmMoveExtra"_s, [](QWidget* parent) {
        auto* w = new frmMoveExtra(parent);
        if (IReservationEditor* ed = editor())
            w->Init(ed->ResID(), editorLanguage(*ed));
        return w;
    });
    // One address book for the reservation editor's invoice page and the bills.
    InvoiceData::SetAddressChooser(frmFactuurList::Choose);
    frmInvoice::Hook().chooseAddress = frmFactuurList::Choose;
    frmMoveExtra::AfterMove() = [](qint64 resId, qint64 invoiceId) {
        if (IReservationEditor* ed = editor(); ed && ed->ResID() == resId)
            ed->ShowHire();
        frmInvoice bill(Global::GetMainForm());
        bill.Init(invoiceId);
        bill.exec();
    };
}
}
