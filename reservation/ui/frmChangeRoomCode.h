#pragma once
#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

// The state prompt "Wijzigen Reservatie Code": one option per state letter. OK (or Enter)
// accepts the chosen state; "Annuleer" (or Esc, or the close box) cancels.
class frmChangeRoomCode : public QDialog {
    Q_OBJECT
public:
    explicit frmChangeRoomCode(QWidget* parent = nullptr);

    // Selects the option of a state letter (none for a text that is no state).
    void SetState(const QString& state);
    // The letter of the selected option; "" when none is selected.
    QString State() const;

    // Shows the prompt modally on the present state; answers the chosen letter, "" when cancelled.
    static QString Ask(QWidget* parent, const QString& present);
    // Tests: drives the window in place of its modal run (nullptr restores exec()).
    static void SetModalRunner(std::function<void(frmChangeRoomCode&)> runner);

    std::array<QRadioButton*, 7> Option1{};
    std::array<QLabel*, 7> Label1{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
