#pragma once
#include "relations/GuestRegister.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class clsEIdCard;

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

    // --- Entering the register: the person chosen in the list (or a new one) in the fields
    // below it, with its children.
    // Shows the person of a list row in the fields; -1 empties them for a new person.
    void ShowPerson(int row);
    GuestRegister::Entry Entered() const;
    void ShowEntry(const GuestRegister::Entry& e);
    // "&Bewaren": checks, stores and lists the person; answers whether it was stored.
    bool cmdSave_Click();
    // "&Wissen": deletes the person shown after the question.
    void cmdDelete_Click();
    // "&e-ID": a read identity card fills the person's fields.
    void cmdReadEId_Click();
    void TakeCard(const clsEIdCard& card);
    // Tests: replaces reading the card (answers false when nothing was read; the reason shown).
    using CardReader = std::function<bool(clsEIdCard& card)>;
    static void SetCardReader(CardReader reader);
    void Form_Activate();
    // "Te&rug": the registered names onto the board, then the window unloads.
    void cmdClose_Click();

    QTableWidget* lstPersons = nullptr;
    QPushButton* cmdClose = nullptr;
    QComboBox* cboStay = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtGivenNames = nullptr;
    QLineEdit* txtDateOfBirth = nullptr;
    QLineEdit* txtPlaceOfBirth = nullptr;
    QLineEdit* txtNationality = nullptr;
    QLineEdit* txtCardNumber = nullptr;
    QLineEdit* txtNationalNumber = nullptr;
    QLineEdit* txtCompanyNumber = nullptr;
    QTableWidget* grdChildren = nullptr;
    QPushButton* cmdAddChild = nullptr;
    QPushButton* cmdRemoveChild = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdReadEId = nullptr;

protected:
    // After a save held back: the fields its user typed nothing in show what is stored now.
    void takeStored();
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override { close(); }

private:
    void unload();
    void buildEntry(class QVBoxLayout* l);
    qint64 m_resId;
    qint64 m_policeId = 0;  // the person shown, 0 for a new one
    GuestRegister::Entry m_read;  // the person as read: what its save compares with
    qint64 m_sequence = 0;
    QList<qint64> m_rowIds;  // PoliceID of each list row
    Hooks m_hooks;
    bool m_unloaded = false;
};
