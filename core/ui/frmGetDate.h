#pragma once
#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks the start date and the base price of a price list. The caller sets dOldDate and
// dOldBasePrice (or leaves them empty / 0), shows the window modally and, when it was accepted,
// reads MonthView1's date and txtBasePrice's text.
class frmGetDate : public QDialog {
    Q_OBJECT
public:
    explicit frmGetDate(QWidget* parent = nullptr);

    QDate dOldDate;            // invalid for a new price list
    double dOldBasePrice = 0;  // 0 for none

    // Applies dOldDate and dOldBasePrice; runs when the window is first shown.
    void Form_Load();
    // Formats the base price as it is left: "0,00"; a price of 0 becomes empty.
    void txtBasePrice_LostFocus();
    // Accepts the window unless the base price is missing ("Basisprijs ontbreekt").
    void cmdOk_Click();
    void cmdCancel_Click();
    // The base price typed, as a number (0 when empty).
    double BasePrice() const;

    QCalendarWidget* MonthView1 = nullptr;
    QLineEdit* txtBasePrice = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool m_loaded = false;
};
