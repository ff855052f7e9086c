#include "app/VoucherWindows.h"

#include "core/ui/MainViews.h"
#include "invoicing/ui/frmSearchCadeaubon.h"
#include "stays/DialogHosts.h"

#include <QApplication>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace VoucherWindows {
namespace {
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
}

void Register()
{
    static SearchVoucherPicker voucherPicker;
    DialogHosts::SetVoucherPicker(&voucherPicker);
    MainViews::Register(u"frmSearchCadeaubon"_s, [](QWidget* parent) { return new frmSearchCadeaubon(parent); });
}
}
