#pragma once
#include "stays/ui/RowDialog.h"
#include "stays/clsForHire.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>

class Supercombo;

// Edits one extra of a reservation (or one line of a separate bill, while a bill window is open):
// the item or a free text, its price, the quantity or every day of its stay, the date, the stay it
// belongs to, the reminder, the VAT rate and a remark. The caller fills gDialogResult ("old" and
// the row's fields), calls Init and shows the dialog; OK hands back "new" or "Addnew" with the
// fields, "Annuleren" (and Escape) "Cancel"; the close box leaves the caller's input in place.
// Writes nothing but a new dictionary word for a free text.
class frmGetHire : public RowDialog {
    Q_OBJECT
public:
    explicit frmGetHire(QWidget* parent = nullptr);

    // resId: the reservation, or the bill in bill mode. The other two are not used.
    void Init(qint64 resId, qint64 itemId = 0, qint64 rentId = 0);
    // Puts the "new" outcome in gDialogResult; false (nothing handed back) when the price typed is
    // no amount.
    bool MakeResult();
    bool BillMode() const { return m_billMode; }
    const QList<clsForHire>& Stays() const { return m_stays; }

    // Handlers, also run by the widgets.
    void Supercombo1_Click();
    void Supercombo1_LostFocus();
    void Combo1_Click();
    void Combo1_LostFocus();
    void chkAllDays_Click();
    void RecalcSubTotal();
    void cmdOK_Click();
    void cmdOKNew_Click();
    void cmdCancel_Click() override;

    Supercombo* Supercombo1;
    QComboBox* cboPrice;  // the item's prices; editable
    QLineEdit* txtPrice;  // a free price, in cboPrice's place
    QLineEdit* txtAantal;
    QSpinBox* UpDown1;
    QLineEdit* txtDagen;  // the stay's days while "Elke Dag" is ticked
    QCheckBox* chkAllDays;
    QLabel* labRoom;
    QComboBox* Combo1;  // "" then the stays; item data RentID
    QCheckBox* chkAlert;
    QDateEdit* dtDStart;
    QTimeEdit* dtTStart;
    QTimeEdit* dtTEnd;
    QComboBox* cboBTW;  // item data: the rate
    QLabel* lblPrevBTW;
    QLineEdit* txtRemark;
    QLineEdit* txtSubTotaal;
    QPushButton* cmdOK;
    QPushButton* cmdOKNew;
    QPushButton* cmdCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillFromResult();
    void fillVat();
    void useFreePrice(bool free);
    void selectVat(double rate);
    void setDate(const QDate& date);
    // The price box in use, and its amount (nullopt: no amount; an empty box counts 0).
    QLineEdit* priceEdit() const;
    std::optional<double> price() const;
    // The quantity, or the stay's days with "Elke Dag"; nullopt for a quantity that is no whole
    // number from 0 to ExtraDialog::kMaxQuantity.
    std::optional<int> count() const;
    const clsForHire* chosenStay() const;
    // The check before an outcome; false (messages shown) keeps the dialog open.
    bool checkInput();
    void finish(QLatin1String state);

    bool m_billMode = false;
    bool m_locked = false;
    bool m_loading = false;
    bool m_freePrice = false;
    bool m_negativeAllowed = false;
    bool m_settingDate = false;
    qint64 m_resId = 0;
    qint64 m_openedItem = 0;
    QString m_openedText;  // a free text as opened
    qint64 m_props = 0;
    double m_prevVat = 0;
    QList<clsForHire> m_stays;
};
