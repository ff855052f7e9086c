#pragma once
#include "invoicing/Vouchers.h"

#include <QDialog>
#include <array>
#include <functional>

class QCalendarWidget;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Cadeaubon-gegevens": the card of one voucher (number, name, value, dates, flags). The list
// window fills it and gives it Store, which OK runs before the card hides; mAction tells how it
// ended: "OK", "DELETE", or empty after Cancel.
class frmCadeaubon : public QDialog {
    Q_OBJECT
public:
    explicit frmCadeaubon(QWidget* parent = nullptr);

    // A new voucher: the number drawn (0: typed by hand), today as issue date.
    void ShowNew(qint64 number, bool autoNumber, const QDate& today, int months);
    // An existing voucher; its number can change only under manual numbering and while unused.
    void ShowVoucher(const Vouchers::Voucher& v, bool autoNumber, int months);
    // What the card holds now.
    Vouchers::Voucher Voucher() const;

    bool txtNumber_Validate();
    bool MonthView1_Validate();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();

    // Stores what the card holds (the list's new or changed voucher). A store that fails (DbError:
    // nothing stored) is told and keeps the card open with its typing.
    std::function<void(const Vouchers::Voucher&)> Store;
    QString mAction;
    qint64 mCBID = 0;
    QLineEdit* txtNumber = nullptr;      // txtCB(0) "Nummer"
    QPlainTextEdit* txtName = nullptr;   // txtCB(1)
    QLineEdit* txtValue = nullptr;       // txtCB(2) "Waarde"
    QLineEdit* txtIssueDate = nullptr;   // txtCB(3) "Opgemaakt op"
    QLineEdit* txtUsedDate = nullptr;    // txtCB(4) "Gebruikt op"
    QCalendarWidget* MonthView1 = nullptr;
    QCheckBox* Check1 = nullptr;  // "Actief"
    QCheckBox* Check2 = nullptr;  // "Gebruikt"
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDelete = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Vouchers::Voucher m_voucher;
    qint64 m_rememberedNumber = 0;
    int m_months = 1;
    bool m_numberChecked = false;
};
