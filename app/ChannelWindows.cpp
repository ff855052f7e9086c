#include "app/ChannelWindows.h"

#include "board/ui/frmMain.h"
#include "channels/AvailabilitySend.h"
#include "channels/BookingFetch.h"
#include "channels/ChannelCatalogs.h"
#include "channels/ChannelImport.h"
#include "channels/ChannelParams.h"
#include "channels/ChannelTimers.h"
#include "channels/StardekkFetch.h"
#include "channels/CustomerWeb.h"
#include "channels/ui/frmEditWeb.h"
#include "channels/ui/frmGetWebUpdate.h"
#include "channels/ui/frmLogiesManager.h"
#include "channels/ui/frmWebSync.h"
#include "core/app/Global.h"
#include "core/app/StationLock.h"
#include "core/ui/GlobalApp.h"
#include "core/ui/MainViews.h"
#include "core/db/Database.h"
#include "masterdata/ChannelTypeSync.h"

#include <QAction>
#include <QStyle>
#include <QTimer>

namespace ChannelWindows {
namespace {
// The main window's side of the channel timers.
ChannelTimers::Port portOf(frmMain& m)
{
    ChannelTimers::Port p;
    p.bookingTimer = [&m](bool on) { on ? m.BookingTimer->start() : m.BookingTimer->stop(); };
    p.stardekkTimer = [&m](bool on) { on ? m.StardekkTimer->start() : m.StardekkTimer->stop(); };
    p.startAlert = [&m] { m.AlertTimer->start(); };
    p.stopAlert = [&m] {
        m.AlertTimer->stop();
        if (QAction* web = m.Action(QStringLiteral("btnWEB"))) {
            web->setIcon(m.style()->standardIcon(QStyle::SP_DriveNetIcon));
            web->setProperty("alert", false);
        }
    };
    p.mess = [&m](const QString& text) { m.SetStatusPanel(QStringLiteral("MESS"), text); };
    p.syncWindowsOpen = [] { return Global::IsFormLoaded(QStringLiteral("frmWebSync")) || Global::IsFormLoaded(QStringLiteral("frmWebReservations")); };
    p.webLock = [] {
        // The import window's lock of a workstation that still holds it; a stale one counts not.
        try {
            return StationLock::HeldElsewhere(Database::Main(), QString::fromLatin1(ChannelImport::kLockName), QString()).has_value();
        } catch (const DbError& e) {
            Global::LogDbError(e, QStringLiteral("frmMain: WebLock"));
            return false;
        }
    };
    p.fetchBooking = [] { return BookingFetch::GetFromBooking(Database::Main(), QString(), StardekkFetch::Caller::Timer).stored; };
    p.fetchStardekk = [] { return StardekkFetch::GetFromStardekk(Database::Main(), QString(), StardekkFetch::Caller::Timer).stored; };
    p.sync = [] {
        AvailabilitySend::Run run;
        run.timer = true;
        AvailabilitySend::Sync(Database::Main(), run);
    };
    p.pending = [] { return !modHotel::NoPendingWebFiles(Database::Main()); };
    return p;
}

// The tick counters live on the main window, one per poll timer.
void tick(frmMain& m, const char* counter, void (*rule)(int&, const QString&, const ChannelTimers::Port&))
{
    int n = m.property(counter).toInt();
    rule(n, ChannelParams::ComputerName(), portOf(m));
    m.setProperty(counter, n);
}

void registerSync()
{
    // The web menu's "Synchroniseren" and the channel timers of the main window.
    MainViews::Register(QStringLiteral("frmWebSync"), [](QWidget* parent) { return new frmWebSync(parent); });
    // The help menu's "Search for updates".
    MainViews::Register(QStringLiteral("frmGetWebUpdate"), [](QWidget* parent) { return new frmGetWebUpdate(parent); });
    // The web menu's "Web gegevens bewerken", shown only while the upload to the hotel's own
    // web site is switched on in the settings.
    MainViews::Register(QStringLiteral("frmEditWeb"), [](QWidget* parent) { return new frmEditWeb(parent); });
    frmMain::Channels().customerWeb = [] { return CustomerWeb::Enabled(); };
    frmMain::Channels().pendingWebFiles = [] { return !modHotel::NoPendingWebFiles(Database::Main()); };
    frmMain::Channels().bookingTick = [](frmMain& m) { tick(m, "bookingTicks", ChannelTimers::BookingTick); };
    frmMain::Channels().stardekkTick = [](frmMain& m) { tick(m, "stardekkTicks", ChannelTimers::StardekkTick); };
}
}  // namespace

void Register()
{
    registerSync();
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
