#pragma once
#include <QString>
#include <QWidget>
#include <functional>

class QMdiArea;

// The windows the core opens by name but that higher folders build: the main window "frmMain",
// the reservation editor "frmRes", the price window "frmPrices2" and the report window
// "frmReports". Each higher folder registers its factory at start-up; until one is registered the
// core shows a plain window that says what it is.

// What the core needs of the main window. The board's frmMain implements it.
class IMainWindow {
public:
    virtual ~IMainWindow() = default;
    virtual QWidget* Widget() = 0;
    // A keyed panel of the status bar ("APP", "USER", ...).
    virtual void SetStatusPanel(const QString& key, const QString& text) = 0;
    virtual QString StatusPanel(const QString& key) const = 0;
    // Applies the current user's rights to the menus.
    virtual void EnableDisableMenus() {}
    // Sizes the board grid to its rows (while the reports view is the active main view).
    virtual void SetGridProperHeight() {}
    virtual void MDIForm_Resize() {}
    // Shows a child view inside the main window, creating it through the registry when none of
    // that name is open; maximised when asked; brought to the front. Answers the view.
    virtual QWidget* ShowView(const QString& name, bool maximise) = 0;
    // The open child view of that name, or null.
    virtual QWidget* FindView(const QString& name) const = 0;
    // Closes every child view (log-out).
    virtual void CloseAllViews() = 0;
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

using ViewFactory = std::function<QWidget*(QWidget* parent)>;
using MainFactory = std::function<IMainWindow*()>;

// Registers the factory of a child view by window name (replacing an earlier one).
void Register(const QString& name, ViewFactory factory);
// Registers the main window's factory.
void RegisterMain(MainFactory factory);
// Creates the child view of that name: the registered window, else a plain placeholder.
QWidget* Create(const QString& name, QWidget* parent);
// Creates the main window: the registered one, else the core's plain main window.
IMainWindow* CreateMain();
bool IsRegistered(const QString& name);

// The child view of that name in an MDI area (created through the registry when none is open),
// maximised when asked, made active and brought to the front. Answers the view.
QWidget* ShowIn(QMdiArea* area, const QString& name, bool maximise);
// The open child view of that name in the area, or null.
QWidget* FindIn(const QMdiArea* area, const QString& name);

// Work the higher folders run at start-up before the database opens (the board's colour
// palette, the invoice layout defaults).
void AddStartupStep(std::function<void()> step);
void RunStartupSteps();
}
