#pragma once
#include "channels/Availability.h"

#include <QWidget>

class QCloseEvent;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// "Synchroniseren": sends the availability to the channel manager, in full or the changes since
// the last send, with a log of the requests and the times of the last sends. One at a time; the
// window keeps the size it opened with.
class frmWebSync : public QWidget {
    Q_OBJECT
public:
    explicit frmWebSync(QWidget* parent = nullptr);

    // Handlers, public so that tests drive the window.
    void cmdOk_Click();
    void cmdCancel_Click();
    // One send in the chosen mode; true when every chunk was accepted.
    bool Sync_Stardekk();
    void FillLabels();
    bool Busy() const { return m_busy; }

    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1[2] = {};  // 0 "Volledig", 1 "Aanpassingen"
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblLastUpdate[2] = {};
    QLabel* lblLastSync = nullptr;
    QLabel* lblLastGet = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void line(const QString& text);

    SyncProgress m_progress;
    bool m_busy = false;
    bool m_stop = false;
    bool m_done = false;
    bool m_closeAfter = false;
    QSize m_size;
};
