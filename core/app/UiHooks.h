#pragma once
#include <QString>
#include <functional>

// The core's own windows that its records code opens (the error window, the start-up splash,
// the log-in) and the questions it asks about open windows, plugged in by the core's windows library at start-up so the records library
// links no window. Each is optional: without it the step is skipped.
namespace UiHooks {
struct Windows {
    std::function<void(const QString& report)> errorReport;  // the error window with its choice
    std::function<void()> openSplash;                        // shows the start-up window
    std::function<bool(const QString& text)> splashStatus;   // a step's text; false without a splash
    std::function<bool()> splashReady;                       // true without a splash or when it may go on
    std::function<void()> closeSplash;
    std::function<void()> registerLogin;  // plugs the log-in into the start-up
    std::function<bool(const QString& name)> formLoaded;  // a window of that name is loaded
};
// The registered windows.
Windows& Get();
}
