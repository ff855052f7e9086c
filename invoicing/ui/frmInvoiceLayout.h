#pragma once
#include "invoicing/InvoiceLayout.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Factuur lay-out": where the hotel's data, the invoice address, the body, the bank line and a
// free text go on the page, which company lines print, the free text, the logo and whether a
// reservation's invoice shows its number. "Bevestigen" adds a layout row; "Annuleren" stores
// nothing; "Basisinstelling" puts the defaults in the fields.
class frmInvoiceLayout : public QDialog {
    Q_OBJECT
public:
    explicit frmInvoiceLayout(QWidget* parent = nullptr);

    // Fills the window from the newest layout row and the parameters (the window's activation).
    void Form_Activate();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdDefault_Click();
    // The logo chosen in the file dialog (tests pass the file).
    void ChooseLogo(const QString& file);
    void cmdClearLogo_Click();
    // What the fields say now.
    InvoiceLayout::Values Values() const;

    std::array<QLineEdit*, DocumentLayout::kDistances> Text1{};
    std::array<QFrame*, DocumentLayout::kDistances> Line1{};
    std::array<QCheckBox*, InvoiceLayout::kChecks> Check1{};
    QPlainTextEdit* Text2 = nullptr;
    QLineEdit* txtLogo = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdClear = nullptr;
    QCheckBox* chkInvoiceNumber = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDefault = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const InvoiceLayout::Values& v);
    void highlight(int field, bool on);

    std::array<QGroupBox*, DocumentLayout::kDistances> m_frameOf{};
    InvoiceLayout::Values m_read;  // the layout as read: what a confirmation compares with
};
