#pragma once
#include <QString>
#include <functional>

// The windows the core opens by name but that higher folders build: the main window "frmMain",
// the reservation editor "frmRes", the price window "frmPrices2" and the report window
// "frmReports". Each higher folder registers its factory at start-up (the child views through
// core/ui/MainViews.h); until one is registered the core's windows library stands in.

// What the core needs of the main window. The board's frmMain implements it.
class IMainWindow {
public:
    virtual ~IMainWindow() = default;
    // The window itself: shown, closed (which runs the shutdown), brought to the front (restored
    // when minimised).
    virtual void ShowWindow() = 0;
    virtual void CloseWindow() = 0;
    virtual void RaiseWindow() = 0;
    // A keyed panel of the status bar ("APP", "USER", ...).
    virtual void SetStatusPanel(const QString& key, const QString& text) = 0;
    virtual QString StatusPanel(const QString& key) const = 0;
    // Applies the current user's rights to the menus.
    virtual void EnableDisableMenus() {}
    // Sizes the board grid to its rows (while the reports view is the active main view).
    virtual void SetGridProperHeight() {}
    virtual void MDIForm_Resize() {}
    // Shows a child view inside the main window, creating it through the registry when none of
    // that name is open; maximised when asked; brought to the front.
    virtual void OpenView(const QString& name, bool maximise) = 0;
    // True when a child view of that name is open.
    virtual bool HasView(const QString& name) const = 0;
    // Closes every child view (log-out).
    virtual void CloseAllViews() = 0;
    // Closes every window but this one, the child views and the free-standing windows, each as its
    // own close box would (log-out); false when one refuses, its user cancelled.
    virtual bool CloseAllWindows()
    {
        CloseAllViews();
        return true;
    }
    // Shutdown: stops RefreshTimer and BlinkTimer, then releases the board object.
    virtual void StopTimers() {}
    virtual void ReleaseBoard() {}
    // Set by the compaction command: back up and compact the database after the close.
    virtual bool CompactRequested() const { return false; }
};

namespace MainViews {
inline constexpr const char* kMain = "frmMain";
inline constexpr const char* kReservation = "frmRes";
inline constexpr const char* kPrices = "frmPrices2";
inline constexpr const char* kReports = "frmReports";
inline constexpr const char* kPayMethods = "frmPayMethods";

using MainFactory = std::function<IMainWindow*()>;

// Registers the main window's factory.
void RegisterMain(MainFactory factory);
// The core's own plain main window, used while no main window is registered.
void RegisterPlainMain(MainFactory factory);
bool IsMainRegistered();
// Creates the main window: the registered one, else the plain one (null without either).
IMainWindow* CreateMain();

// Work the higher folders run at start-up before the database opens (the board's colour
// palette, the invoice layout defaults).
void AddStartupStep(std::function<void()> step);
void RunStartupSteps();
}
