#pragma once
#include <QDialog>
#include <functional>

class QPushButton;
class QTableWidget;

// "Registratie": the guest registration window that goes with the reservation open in the
// editor, shown without waiting over the main window. It lists the persons registered for the
// reservation's stays; its work is done when it closes, by "Te&rug" or the close box: the board
// and the editor get their normal state back.
class frmRegisterNext : public QDialog {
    Q_OBJECT
public:
    // What the window does to the board and the editor; the editor fills these when it opens it.
    struct Hooks {
        std::function<void()> blinkOn;                 // the board's blink timer on
        std::function<void()> updatePoliceNames;       // the board re-reads the registered names
        std::function<void()> customerNameOnBoard;     // the reservation's cells show the customer again
        std::function<void()> enableReservationsMenu;  // the main window's "&Reservaties"
        std::function<void()> refillStays;             // the editor's stays grid, without the focus
        std::function<bool()> newReservation;          // the editor's state letter is that of a new one
        std::function<bool()> firstTabSelected;
        std::function<void()> selectFirstTab;
    };

    frmRegisterNext(qint64 resId, Hooks hooks, QWidget* parent = nullptr);

    // Fills the list of registered persons; a failing read is reported and leaves it empty.
    void Refresh();
    void Form_Activate();
    // "Te&rug": the registered names onto the board, then the window unloads.
    void cmdClose_Click();

    QTableWidget* lstPersons = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override { close(); }

private:
    void unload();
    qint64 m_resId;
    Hooks m_hooks;
    bool m_unloaded = false;
};
