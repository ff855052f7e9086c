/*
 * Loads the usable vouchers from the global database, lists them in a dialog and returns the
 * picked one as a PickedVoucher. A database error is reported through Global::HandlerError and
 * gives no voucher. An empty list, the offscreen platform, a cancel or having no current row also
 * give none. List rows follow the order of the vouchers, so the current row picks the voucher
 * directly.
 */
#include "stays/ui/VoucherListPicker.h"

#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/ui/EnterKeys.h"
#include "core/util/modMath.h"
#include "stays/PaymentDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

std::optional<PickedVoucher> VoucherListPicker::PickVoucher()
{
    QList<PaymentDialog::Voucher> vouchers;
    try {
        // Without a database the list stays empty and nothing is returned.
        if (gDB)
            vouchers = PaymentDialog::UsableVouchers(*gDB);
    } catch (const DbError& e) {
        Global::HandlerError(QStringLiteral("frmSearchCadeaubon"), QStringLiteral("Init"), e.number, e.description);
        return std::nullopt;
    }
    // Nothing to pick, or no screen to pick on (a headless run never waits for a window).
    if (vouchers.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return std::nullopt;

    QDialog dlg(QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("frmSearchCadeaubon"));
    dlg.setWindowTitle(QStringLiteral("Cadeaubonnen"));
    auto* list = new QListWidget(&dlg);
    for (const PaymentDialog::Voucher& v : vouchers)
        list->addItem(QStringLiteral("%1  %2  \u20AC %3  (tot %4)")
                          .arg(v.number, 6, 10, QLatin1Char('0'))
                          .arg(v.name, modMath::Format2Dec(v.value), modMath::FormatDateDMY(QDateTime(v.dueDate, QTime(0, 0)))));
    // Row 0 is preselected, so OK at once takes the first voucher.
    list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    // Enter in the list takes the voucher it points at, as a double-click does.
    EnterKeys::SetEnterButton(buttons->button(QDialogButtonBox::Ok));
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(list);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dlg, &QDialog::accept);
    if (dlg.exec() != QDialog::Accepted || list->currentRow() < 0)
        return std::nullopt;
    // The row index is the index into vouchers because the items were added in that same order.
    const PaymentDialog::Voucher& v = vouchers.at(list->currentRow());
    return PickedVoucher{v.id, v.number, v.value};
}
