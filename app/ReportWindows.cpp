/*
 * Registers the report windows with the main views and fills their hooks, which all lead back to
 * the main window. Reservations open through RelationWindows::OpenReservation with the caller's
 * tab key, while new reservations and the month statistics are reached by clicking the main
 * window's own menu entries. Each hook that needs the main window looks it up when it runs and
 * does nothing without one.
 */
#include "app/ReportWindows.h"

#include "app/RelationWindows.h"
#include "board/ui/frmMain.h"
#include "core/ui/GlobalApp.h"
#include "core/ui/MainViews.h"
#include "reports/ui/frmChambermaid.h"
#include "reports/ui/ReportPrintWindow.h"
#include "reports/ui/frmLists.h"
#include "reports/ui/frmRegistrationOverview.h"
#include "reports/ui/frmReports.h"
#include "reports/ui/frmStat.h"

using namespace Qt::StringLiterals;

namespace ReportWindows {
namespace {
frmMain* mainWindow() { return qobject_cast<frmMain*>(Global::GetMainForm()); }
}

void Register()
{
    MainViews::Register(QString::fromLatin1(MainViews::kReports), [](QWidget* parent) { return new frmReports(parent); });
    MainViews::Register(u"frmChambermaid"_s, [](QWidget* parent) { return new frmChambermaid(parent); });
    MainViews::Register(u"frmLists"_s, [](QWidget* parent) { return new frmLists(parent); });
    frmLists::Hook().openReservation = [](qint64 resId, const QString& tabKey) { RelationWindows::OpenReservation(resId, tabKey); };
    // Clicks the statistics menu entry first so the main window brings up its reports view, then
    // sets the date only when it differs from the day asked for; when Reports() is not a
    // frmReports the date is left alone. The main window is raised and activated last.
    frmLists::Hook().openMonthStatistics = [](const QDate& day) {
        frmMain* m = mainWindow();
        if (!m)
            return;
        m->Click(u"mnuStatNis"_s);
        if (auto* r = dynamic_cast<frmReports*>(m->Reports()); r && r->dtDate->date() != day)
            r->SetDate(day);
        m->raise();
        m->activateWindow();
    };
    MainViews::Register(u"frmStat"_s, [](QWidget* parent) { return new frmStat(parent); });
    MainViews::Register(u"frmRegistrationOverview"_s, [](QWidget* parent) { return new frmRegistrationOverview(parent); });
    frmRegistrationOverview::Hook().openReservation = [](qint64 resId, const QString& tabKey) { RelationWindows::OpenReservation(resId, tabKey); };
    frmReports::Hooks& h = frmReports::Hook();
    h.openReservation = [](qint64 resId, const QString& tabKey) { RelationWindows::OpenReservation(resId, tabKey); };
    // The main window's own ways to a new reservation: by customer, and by free cage.
    h.printReport = [](frmReports& w) { return ReportPrintWindow::Print(w); };
    // Both go through Click on a menu name, so they behave as the menu entries themselves do.
    h.newReservationByName = [] {
        if (frmMain* m = mainWindow())
            m->Click(u"mnuNewRes"_s);
    };
    h.newReservationByCage = [] {
        if (frmMain* m = mainWindow())
            m->Click(u"mnuFreeRooms"_s);
    };
}
}
