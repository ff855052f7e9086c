#pragma once
#include "core/app/CMainForm.h"
#include "core/app/GlobalMain.h"

#include <QString>
#include <memory>

class Database;
class IMainWindow;

// The application object (one instance, gApp): finds, moves and opens the database, reports each
// start-up step on the splash window, loads the shared services and opens the main views by key.
class CPro {
public:
    CPro();
    ~CPro();
    CPro(const CPro&) = delete;
    CPro& operator=(const CPro&) = delete;

    // Opens a main view by key ("REPORTS", "RESERVATION", "PRICES"); any other key does nothing.
    void ShowObject(const QString& key);
    // The main window (null before InitApp ended).
    IMainWindow* MainForm() const { return m_mainForm.AppForm(); }
    // Everything before the main window loads; the report says whether the program may go on.
    Global::StartReport InitApp(IMainWindow* mainWindow, const Global::StartOptions& options);
    // Loads the main window hidden.
    void LoadApp();
    // Shows the main window with its version and user panels.
    void ShowApp();
    // Writes the user panel of the status bar.
    void ShowUser();
    // Closes every window but the main window and logs the user out; false (still logged in) when
    // a window refuses to close, its user cancelled.
    bool LogOutApp();
    // Closes the main window, which runs the shutdown.
    void Quit();
    // When this workstation is alone: placeholder customers without reservation deleted and
    // ConnectIDs that link a single reservation reset. Errors are ignored.
    static void CleanUpData(Database& db);

private:
    CMainForm m_mainForm;
};

extern CPro* gApp;

// Who has the database open: one row per running program, kept fresh by a heartbeat.
namespace Sessions {
// A row older than this is a program that ended without saying so.
inline constexpr int kStaleSeconds = 180;
inline constexpr int kHeartbeatMs = 60 * 1000;
// Registers this program's session on db and starts its heartbeat (when a Qt event loop runs).
void Register(Database& db);
// Refreshes this session's heartbeat.
void Heartbeat();
// True when no other fresh session than this one is registered; false when the table cannot be read.
bool IsOnlyUser(Database& db);
// Removes this session's row and stops the heartbeat.
void Unregister();
// This session's row ID (0 when not registered).
qint64 Current();
}

// The channel import's marker (a row of tblLocks).
namespace WebLock {
inline constexpr const char* kName = "WebLock";
bool Exists(Database& db);
// Removes the marker; true when one was there.
bool Remove(Database& db);
}
