#include "app/MasterWindows.h"

#include "board/ui/frmMain.h"
#include "core/app/MainViews.h"
#include "masterdata/BoardRefresh.h"
#include "masterdata/ui/frmAnimalRaces.h"
#include "masterdata/ui/frmAnimalTypes.h"
#include "masterdata/ui/frmCagePricesType.h"
#include "masterdata/ui/frmCageTypes.h"
#include "masterdata/ui/frmClosedDays.h"
#include "masterdata/ui/frmPeriods.h"
#include "masterdata/ui/frmRateTypes.h"

#include <QApplication>

namespace MasterWindows {

void Register()
{
    MainViews::Register(QStringLiteral("frmCagePricesType"), [](QWidget* parent) { return new frmCagePricesType(parent); });
    MainViews::Register(QStringLiteral("frmClosedDays"), [](QWidget* parent) { return new frmClosedDays(parent); });
    MainViews::Register(QStringLiteral("frmPeriods"), [](QWidget* parent) { return new frmPeriods(parent); });
    MainViews::Register(QStringLiteral("frmCageTypes"), [](QWidget* parent) { return new frmCageTypes(parent); });
    MainViews::Register(QStringLiteral("frmRateTypes"), [](QWidget* parent) { return new frmRateTypes(parent); });
    MainViews::Register(QStringLiteral("frmAnimalTypes"), [](QWidget* parent) { return new frmAnimalTypes(parent); });
    MainViews::Register(QStringLiteral("frmAnimalRaces"), [](QWidget* parent) { return new frmAnimalRaces(parent); });
    BoardRefresh::SetRepaint([] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<frmMain*>(top)) {
                main->ShowSchema(0);
                return;
            }
    });
}
}
