#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Webreservatienummer": sets, changes or removes the channel booking number of the reservation
// open in the editor. "OK" carries the change out and hides the window (the caller reads the
// chosen provider and number); "Annuleer" closes it with nothing changed.
class frmWebReservationNumber : public QDialog {
    Q_OBJECT
public:
    explicit frmWebReservationNumber(QWidget* parent = nullptr);

    // Set by the caller before showing.
    QString m_ReservationNumber;  // the reservation's present channel number, "" for none
    qint64 m_ResID = 0;
    QString m_ResNum;
    // Shows the present number (call after setting m_ReservationNumber).
    void Form_Load();

    // The chosen provider (0-2), -1 for none.
    int ChosenOption() const;

    void Option1_Click(int index);
    void Text1_Change();
    void cmdOK_Click();
    void cmdClose_Click();

    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1[3] = {};
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QCheckBox* chkRefresh = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;
};
