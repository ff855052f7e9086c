#pragma once
#include "invoicing/VatCodes.h"

#include <QDialog>
#include <optional>
#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

// "BTW Tarieven": the rates of the VAT codes A to F and the codes of the cages ("Kamers") and the
// garages ("Kamers (G-code)"). "OK" stores all and gives every cage its code; "Annuleer" nothing.
class frmBTWTarieven : public QDialog {
    Q_OBJECT
public:
    explicit frmBTWTarieven(QWidget* parent = nullptr);

    // Reads the rates and the two codes again (the window's activation).
    void Form_Activate();
    void cmdOK_Click();
    void cmdCancel_Click();

    std::array<QLineEdit*, 6> txtTarief{};
    QComboBox* cboRoom = nullptr;    // ROOM_BTW
    QComboBox* cboGarage = nullptr;  // ROOM_BTW_G
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    std::optional<VatCodes::Settings> m_read;  // as read: what OK compares with
};
