#pragma once
#include "core/db/AsShown.h"
#include "invoicing/AccountingExport.h"

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// "Export Boekhouding": exports the invoices up to a picked date to the accounting package
// (ACT.DBF and CSF.DBF in the user's documents, with dated copies), undoes the last export and
// writes all invoice addresses to ACSF.DBF. The rules live in AccountingExport.
class frmAccounting : public QDialog {
    Q_OBJECT
public:
    explicit frmAccounting(QWidget* parent = nullptr);
    // Tests: the folders to work in instead of the documents and data folders.
    frmAccounting(const AccountingExport::Folders& folders, QWidget* parent = nullptr);

    // Opening: the empty working files, the codes of new addresses, the last export. False (the
    // window closes itself) when it cannot work.
    bool Form_Load();
    QDate LastAccountTimeStamp();
    void cmdExport_Click();
    void cmdUndo_Click();
    void cmdExoprtAllAdresses_Click();
    void cmdClose_Click();
    // Leaving an account box: false when the user keeps the focus there.
    bool txtRekNr_Validate(QLineEdit* box);
    AccountingLines::Accounts Accounts() const;

    QDate m_LastDate;    // the last export, or before the first the earliest invoice date
    QDate m_LastExport;  // the last export as the window shows it; invalid before the first
    AccountingExport::Folders m_folders;

    QCalendarWidget* MonthView1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* lblLastTime = nullptr;
    QLineEdit* txtDagboekcode = nullptr;
    QLineEdit* txtRekNrKamers = nullptr;
    QLineEdit* txtRekNrOverige = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdUndo = nullptr;
    QPushButton* cmdExoprtAllAdresses = nullptr;
    QPushButton* cmdClose = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void build();
    void showPicked();
    void saveSettings();
    void error(const QString& procedure, const DbError& e);
    // Another desk exported or undid meanwhile: says what, and shows the export as it stands now.
    void refused(const AsShown::Refused& r);
    bool m_validating = false;
};
