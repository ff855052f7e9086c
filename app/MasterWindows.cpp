/*
 * Registers each master-data window under its name with the main views, so the menus can create it
 * with a parent, and routes BoardRefresh's repaint to the main window. Only the cage-sequence
 * window gets extra wiring: when it finishes, the global room-type cache is read again. The
 * repaint finds the main window among the top-level windows rather than through
 * Global::GetMainForm.
 */
#include "app/MasterWindows.h"

#include "board/ui/frmMain.h"
#include "core/ui/MainViews.h"
#include "masterdata/BoardRefresh.h"
#include "core/app/Global.h"
#include "core/db/Database.h"
#include "stays/clsRoomTypes.h"
#include "masterdata/ui/frmAnimalRaces.h"
#include "masterdata/ui/frmCageLinks.h"
#include "masterdata/ui/frmCageSequence.h"
#include "masterdata/ui/frmCageToAnimal.h"
#include "masterdata/ui/frmAnimalTypes.h"
#include "masterdata/ui/frmCagePricesType.h"
#include "masterdata/ui/frmCageTypes.h"
#include "masterdata/ui/frmClosedDays.h"
#include "masterdata/ui/frmPeriods.h"
#include "masterdata/ui/frmPrices2.h"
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
    MainViews::Register(QStringLiteral("frmCageSequence"), [](QWidget* parent) {
        auto* w = new frmCageSequence(parent);
        // The cage cache follows the list as the window leaves it.
        QObject::connect(w, &QDialog::finished, [] {
            if (!gRoomTypes)
                return;
            try {
                gRoomTypes->Refresh();
            } catch (const DbError& e) {
                Global::HandleError(e.number, e.description, QStringLiteral("frmCageSequence"), QStringLiteral("Form_Unload"), QString(), Global::ModeDialogAndLog);
            }
        });
        return w;
    });
    // Registered under the shared constant MainViews::kPrices rather than a literal, so lookups by
    // that constant find this window.
    MainViews::Register(QString::fromLatin1(MainViews::kPrices), [](QWidget* parent) { return new frmPrices2(parent); });
    MainViews::Register(QStringLiteral("frmCageLinks"), [](QWidget* parent) { return new frmCageLinks(parent); });
    MainViews::Register(QStringLiteral("frmCageToAnimal"), [](QWidget* parent) { return new frmCageToAnimal(parent); });
    BoardRefresh::SetRepaint([] {
        // The first top-level frmMain found is redrawn with ShowSchema(0) and the search stops;
        // with none, nothing happens.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<frmMain*>(top)) {
                main->ShowSchema(0);
                return;
            }
    });
}
}
