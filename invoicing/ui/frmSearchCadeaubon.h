#pragma once
#include "invoicing/Vouchers.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Cadeaubon": the gift-voucher list. In edit mode (the main menu) vouchers are made, changed,
// deleted and printed as the letter "GIFT"; in pick mode (the payment dialog) one usable voucher
// is taken over and the window closes accepted with it current.
class frmSearchCadeaubon : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchCadeaubon(QWidget* parent = nullptr);

    void Init(const QString& searchText, bool editMode);
    void Data1Refresh();
    void cmdSearch_Click(int index);  // 0 "Filter", 1 "Wis Filter "
    void SortBy(int column);
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdOvernemen_Click();
    void cmdPrint_Click();
    void cmdClose_Click();
    // The voucher of the current row; nullopt when none.
    std::optional<Vouchers::Row> Current() const;
    Vouchers::Filter CurrentFilter() const;

    // Tests: runs the card instead of showing it modally (answer its buttons there).
    static std::function<void(class frmCadeaubon&)>& CardRunner();
    // Writes the letter; replaced in tests.
    static std::function<bool(const QList<clsParam>&)>& LetterWriter();

    bool m_EditMode = true;
    qint64 mCBID = 0;
    std::array<QLineEdit*, 2> txtZoek{};      // number ("CBNbr"), name ("CBName")
    std::array<QPushButton*, 2> cmdSearch{};  // "Filter", "Wis Filter "
    QCheckBox* Check1 = nullptr;              // "Gebruikt"
    QCheckBox* ChkActive = nullptr;           // "Aktief"
    QTableWidget* DBGrid1 = nullptr;
    QLabel* lblCount = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdOvernemen = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveTo(qint64 cbid);
    void rowChanged();
    bool runCard(frmCadeaubon& card);
    QList<Vouchers::Row> m_rows;
    Vouchers::Filter m_filter;
    int m_sortColumn = -1;
    bool m_descending = false;
    bool m_initDone = false;
};
