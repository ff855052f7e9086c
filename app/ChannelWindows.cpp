#include "app/ChannelWindows.h"

#include "board/ui/frmMain.h"
#include "channels/ChannelCatalogs.h"
#include "channels/ui/frmLogiesManager.h"
#include "core/app/GlobalApp.h"
#include "core/app/MainViews.h"
#include "core/db/Database.h"
#include "masterdata/ChannelTypeSync.h"

#include <QTimer>

namespace ChannelWindows {

void Register()
{
    // The web menu's "Verbindings Parameters".
    MainViews::Register(QStringLiteral("frmLogiesManagerParams"), [](QWidget* parent) { return new frmLogiesManager(parent); });
    frmLogiesManager::SetTimerSwitch([](bool booking, bool stardekk) {
        auto* main = qobject_cast<frmMain*>(Global::GetMainForm());
        if (!main)
            return;
        booking ? main->BookingTimer->start() : main->BookingTimer->stop();
        stardekk ? main->StardekkTimer->start() : main->StardekkTimer->stop();
    });
    ChannelTypeSync::Set([](ChannelTypeSync::What what) {
        Database& db = Database::Main();
        if (what == ChannelTypeSync::What::Rates)
            return ChannelCatalogs::SyncRatesWithStardekk(db, QStringLiteral("frmRateTypes"));
        const QString window = QStringLiteral("frmCageTypes");
        // Each channel on its own: one that fails leaves the others' lists renewed.
        bool any = ChannelCatalogs::SyncWithStardekk(db, window);
        any = ChannelCatalogs::SyncWithHotelsNl(db, window) || any;
        any = ChannelCatalogs::SyncWithBookingDotCom(db, window) || any;
        return any;
    });
}
}  // namespace ChannelWindows
