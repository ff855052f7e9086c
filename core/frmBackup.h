#pragma once
#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace modBackup {
class BackupTimer;
}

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
