/*
 * Registers three master-data windows by name with factories that build each one under the given
 * parent, and points the board repaint at the main window.
 */
#include "masterdata/MasterWindows.h"

#include "board/frmMain.h"
#include "core/MainViews.h"
#include "masterdata/BoardRefresh.h"
#include "masterdata/frmCagePricesType.h"
#include "masterdata/frmClosedDays.h"
#include "masterdata/frmPeriods.h"

#include <QApplication>

namespace MasterWindows {

void Register()
{
    MainViews::Register(QStringLiteral("frmCagePricesType"), [](QWidget* parent) { return new frmCagePricesType(parent); });
    MainViews::Register(QStringLiteral("frmClosedDays"), [](QWidget* parent) { return new frmClosedDays(parent); });
    MainViews::Register(QStringLiteral("frmPeriods"), [](QWidget* parent) { return new frmPeriods(parent); });
    // Only the first top-level frmMain found is redrawn, with ShowSchema(0); with none open,
    // nothing happens.
    BoardRefresh::SetRepaint([] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<frmMain*>(top)) {
                main->ShowSchema(0);
                return;
            }
    });
}
}
