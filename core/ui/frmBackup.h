#pragma once
#include "core/db/modBackup.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// "Backup Instellingen": which workstation makes the daily backup, at what time, into which folder.
class frmBackup : public QDialog {
    Q_OBJECT
public:
    // timer: the main window's BackupTimer state (may be null); closeErrorWindow: closes
    // frmBackupError when it is open; reloadParams: the parameter cache reloaded on cancel.
    explicit frmBackup(QWidget* parent = nullptr, modBackup::BackupTimer* timer = nullptr);

    QLineEdit* txtBackupPC = nullptr;
    QCheckBox* chkTime = nullptr;  // the time picker's check box: cleared means no automatic backup
    QTimeEdit* DTPicker1 = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdChoosePath = nullptr;
    QPushButton* cmdThisPC = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

    std::function<void()> closeErrorWindow;
    std::function<void()> reloadParams;

    // Fills the fields from BACKUP_PATH, BACKUP_TIME and BACKUP_STATION.
    void Load();
    // "Deze computer gebruiken voor de automatische backup".
    void ThisPC();
    // Asks for the folder of the automatic backup.
    void ChoosePath();
    // Stores the settings; false (after "Path voor backup ontbreekt!") when this station has no folder.
    bool Ok();
    // Reloads the parameters and closes without storing.
    void Cancel();

private:
    modBackup::BackupTimer* m_timer;
};

// Shown when the automatic backup failed; closing it lets the next check try again.
class frmBackupError : public QDialog {
    Q_OBJECT
public:
    frmBackupError(QWidget* parent, modBackup::BackupTimer* timer);
    QLabel* lblInfo = nullptr;

protected:
    void done(int r) override;

private:
    modBackup::BackupTimer* m_timer;
};

// The main window's backup side: BackupTimer ticking every minute on the backup station, the
// error window after a failed automatic backup, and the settings window with the timer off while
// it is open. The main window owns one, starts it with the other timers and stops it at shutdown.
class BackupScheduler : public QObject {
    Q_OBJECT
public:
    explicit BackupScheduler(QWidget* mainWindow);

    QTimer BackupTimer;            // 60 000 ms; stops itself on any workstation but BACKUP_STATION
    modBackup::BackupTimer state;  // m_bBackupDisabled, m_sBackupErrorInfo and the tick counter

    // Starts the timer (it is enabled from the start; its first tick decides whether it stays on).
    void Start();
    void Stop();
    // One tick; answers what it did. Shows frmBackupError after a failed backup.
    modBackup::BackupTimer::Outcome BackupTimer_Timer();
    // "Backup Instellingen": timer off, the settings window, timer on exactly when this is the station.
    // run shows the window (tests drive it; default exec()).
    void ShowSettings(const std::function<void(frmBackup&)>& run = {});
    // The error window while it is open, else null.
    frmBackupError* ErrorWindow() const { return m_error; }
    // Switches the timer on exactly when this workstation is BACKUP_STATION.
    void RestartWhenStation();

private:
    QWidget* m_main;
    QPointer<frmBackupError> m_error;
};
