#pragma once
#include "channels/ChannelSettings.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// "Verbindings Parameters WEB": the connection parameters of the three booking channels, one page
// per channel, and the workstation that polls each. A page shows its stored values when it is
// selected and saves them with its "Ok"; "Sluiten" reloads the parameters and switches this
// workstation's poll timers.
class frmLogiesManager : public QDialog {
    Q_OBJECT
public:
    explicit frmLogiesManager(QWidget* parent = nullptr);

    // Switches the main window's timers (plugged in by the wiring): Booking.com, channel manager.
    using TimerSwitch = std::function<void(bool booking, bool stardekk)>;
    static void SetTimerSwitch(TimerSwitch timerSwitch);

    // Handlers, public so that tests drive the window.
    void TabStrip1_Click(int index);
    void LoadPage(int page);
    void cmdOK_Click(int page);
    void cmdCancel_Click(int page);
    void cmdThisPC_Click(int page);
    void cmdClose_Click();

    QTabWidget* TabStrip1 = nullptr;
    QWidget* Pic[3] = {};
    // The boxes of each page by the index their parameter key has (confirmations too).
    QLineEdit* txtStardekk[8] = {};
    QLineEdit* txtHotels_nl[4] = {};  // 0: the address of the channel
    QLineEdit* txtBooking[9] = {};    // 8: the address of the channel
    QPushButton* cmdOK[3] = {};
    QPushButton* cmdCancel[3] = {};
    QPushButton* cmdThisPC[3] = {};  // pages 0 and 2
    QPushButton* cmdClose = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    QLineEdit** boxes(int page, int* count) const;
    QString keyOf(int page, int index) const;
    bool save(int page);
    void failed(const QString& handler, int number, const QString& description);

    // Each page as it was last read: a save writes only the boxes that differ from it.
    ChannelSettings::Page m_loaded[3];
};
