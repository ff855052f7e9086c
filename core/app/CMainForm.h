#pragma once
#include <QString>

class IMainWindow;

// Holds the main window for the application object and writes its status panels.
class CMainForm {
public:
    CMainForm() = default;
    ~CMainForm();
    CMainForm(const CMainForm&) = delete;
    CMainForm& operator=(const CMainForm&) = delete;

    // The main window; null before SetMainAppForm.
    IMainWindow* AppForm() const { return m_form; }
    void SetMainAppForm(IMainWindow* form) { m_form = form; }
    // Status panel "APP": " Versie <major>.<minor>.<revision> ".
    void ShowAppInfo();
    // Status panel "USER": " <user name> ".
    void ShowAppUser(const QString& userName);
    // Loads the main window hidden (its load builds the board), then yields once.
    void Load();
    // Shows the main window and yields once.
    void Show();
    // Closes the main window, which runs the shutdown.
    void Quit();

private:
    IMainWindow* m_form = nullptr;
};
