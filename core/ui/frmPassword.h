#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Guards the display of a stored card number: the view password (setting
// "Security/CardViewPassword") in any case, with blanks around it allowed.
class frmPassword : public QDialog {
    Q_OBJECT
public:
    explicit frmPassword(QWidget* parent = nullptr);
    // Shows the window modally; answers whether the right password was typed.
    static bool Ask(QWidget* parent = nullptr);
    // Tests: replaces the modal run of Ask with a driver of the window (nullptr restores exec()).
    static void SetModalRunner(std::function<void(frmPassword&)> runner);

    // Accepts the window on the right password; otherwise "Paswoord ongeldig" and rejects it.
    // After three wrong tries in a row the check waits first (the OK button held, lblWait says so).
    void cmdOK_Click();
    bool Succeeded() const { return m_succeeded; }

    QLabel* lblPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblWait = nullptr;

private:
    void CheckPassword();

    bool m_succeeded = false;
};
