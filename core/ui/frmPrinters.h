#pragma once
#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// "Printers instellen": per kind of printout the printer and trays of this workstation, kept in
// the settings store (modPrint's sections). Tab k edits section k: reservations (the default
// printer only shown), invoices (with duplex), police forms (never shown), reports, and the slip
// printer (with its offsets, only when SLIP_PRINTER is "YES"). Every choice is stored at once.
class frmPrinters : public QDialog {
    Q_OBJECT
public:
    explicit frmPrinters(QWidget* parent = nullptr);

    // The section of tab k (0..4).
    static QString Section(int k);

    QTabWidget* TabStrip1 = nullptr;
    std::array<QWidget*, 5> Frame{};
    std::array<QComboBox*, 5> cboPrinter{};
    std::array<QComboBox*, 5> cboTray1{};
    std::array<QComboBox*, 5> cboTray2{};
    std::array<QLabel*, 5> lblPrinter{};
    std::array<QLabel*, 5> lblTray1{};
    std::array<QLabel*, 5> lblTray2{};
    QLabel* lblDefaultPrinter = nullptr;
    QLabel* lblNoPrinter = nullptr;  // shown when the system has no printer
    QCheckBox* chkDuplex = nullptr;
    std::array<QRadioButton*, 3> optOrientation{};  // 1 "Staand", 2 "Liggend"
    QLineEdit* txtOffset = nullptr;
    QLineEdit* txttebetalenoffset = nullptr;
    QCheckBox* chktebetalentekst = nullptr;
    QPushButton* cmdClose = nullptr;

    // The handlers, callable by tests as the controls call them.
    void cboPrinter_Click(int k);
    void cboTray1_Click(int k);
    void cboTray2_Click(int k);
    void chkDuplex_Click();
    void optOrientation_Click(int index);
    void txtOffset_LostFocus();
    void txttebetalenoffset_LostFocus();
    void chktebetalentekst_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void fillTrays(int k);
    static void selectBin(QComboBox* box, const QString& stored);

    bool m_loading = false;
};
