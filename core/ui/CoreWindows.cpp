/*
 * Fills the records code's window hooks with lambdas for the error window, the splash window and
 * the loaded-form check, then installs message boxes, a folder picker for backups, the plain main
 * view and the print windows.
 */
#include "core/ui/CoreWindows.h"

#include "core/app/UiHooks.h"
#include "core/db/modBackup.h"
#include "core/ui/GlobalApp.h"
#include "core/ui/MainViews.h"
#include "core/ui/MessageBoxes.h"
#include "core/ui/frmError.h"
#include "core/ui/frmLogin.h"
#include "core/ui/PrinterSurface.h"
#include "core/ui/frmSplash.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace CoreWindows {
void Register()
{
    UiHooks::Windows& w = UiHooks::Get();
    w.errorReport = [](const QString& report) { frmError::ErrorReport(report); };
    w.openSplash = [] {
        auto* splash = new frmSplash;
        splash->show();
    };
    // Each status line restarts the splash timer and clears bNextStep, so splashReady reports
    // false until the splash sets it again; without a splash it returns false.
    w.splashStatus = [](const QString& text) {
        frmSplash* splash = frmSplash::Instance();
        if (!splash)
            return false;
        splash->Timer1->start();
        splash->Label1->setText(text);
        splash->bNextStep = false;
        return true;
    };
    w.splashReady = [] {
        frmSplash* splash = frmSplash::Instance();
        // With no splash open it reports ready, so a caller waiting on it goes on at once.
        return !splash || splash->bNextStep;
    };
    w.closeSplash = [] {
        if (frmSplash* splash = frmSplash::Instance())
            splash->close();
    };
    w.registerLogin = [] { frmLogin::RegisterStartHooks(); };
    w.formLoaded = [](const QString& name) { return Global::IsFormLoaded(name); };
    MessageBoxes::Install();
    modBackup::SetFolderDialog([](QWidget* owner, const QString& start, const QString& title) {
        return QFileDialog::getExistingDirectory(owner, title, start);
    });
    MainViews::RegisterPlainMain();
    PrintWindows::Register();
}
}
