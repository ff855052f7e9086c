#pragma once
#include "board/MainInterfaces.h"
#include "core/app/Rights.h"
#include "invoicing/BillRows.h"
#include "invoicing/Bills.h"
#include "stays/DialogHosts.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class CHFGrid;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;

// "Rekening - Nota": one separate bill with its invoice address, lines, payments and a summary
// with totals and VAT. A new bill (m_InvoiceID 0) gets its row when its first address is chosen,
// with the bill number the list drew. The invoice print draws the invoice number the first time
// and keeps it; "Wissen" deletes the bill behind the password. A bill exported to the accounting
// package keeps its address and lines: they can only be looked at, payments stay editable.
class frmInvoice : public QDialog, public IBillWindow, public IDetailsWindow {
    Q_OBJECT
public:
    explicit frmInvoice(QWidget* parent = nullptr);
    ~frmInvoice() override;

    // The bill to show (0: a new bill) and, for a new bill, the bill number drawn for it; right:
    // the right its writes ask at the moment they write, that of the window that opens it.
    void Init(qint64 invoiceId, qint64 newNumber = 0, const char* right = RightCode::INVOICE);
    qint64 m_InvoiceID = 0;
    qint64 m_INumber = 0;
    bool m_bAccountingExported = false;
    bool AccountingExported() const override { return m_bAccountingExported; }

    // --- The window.
    void EnableDisableMenus();
    void ShowSelectedTabData();
    void ShowFactData();
    void ShowSummary(bool refreshPayment);
    void ShowSummaryEndTotals();
    void EnableDisableFacPrintButtons();
    // Stores the remark and the language; true when the typing stays in the window unstored:
    // another desk's change held it back, or the store failed.
    bool SaveRemarks();
    // Selects a tab by key ("picFac", "picHire", "picPay", "picSum"), saving the one left.
    void SelectTab(const QString& key);
    QString SelectedTabKey() const;
    void BrowseFact_Click();
    void cmdFactPrint_Click(int index);
    void cmdPrint_Click();
    void PrintNote(bool invoice);
    void cmdClearFactData_Click();
    void cmdDoPrev_Click();
    void cmdDoNext_Click();
    void cmdDoFinish_Click();

    // --- Lines and payments.
    void ShowHire();
    void ShowPay();
    // Store what was typed in the grid; true when typing stays in the grid unstored: another
    // desk's change held it back (the next store writes it), or the store failed.
    bool SaveHire();
    bool SavePayment();
    int AddNewPayment();
    void DeleteHireLine(int row);
    void DeletePayLine(int row);
    // The Details menu; grid "HFGridHire" or "HFGridPay" (any other name does nothing).
    void NewResDetail(const QString& grid) override;
    void DeleteResDetail(const QString& grid) override;
    // The buttons beside the grids: index 0 lines, 1 payments.
    void BtnNew_Click(int index);
    void BtnEdit_Click(int index);
    void BtnDelete_Click(int index);
    void gr_Hire_BeforeCellEdit(int row, int col, bool& cancel);
    void gr_Pay_BeforeCellEdit(int row, int col, bool& cancel);
    // The grid's pop-up (the main window's Details menu) at a press in grid index.
    void ShowDetailsPopup(int index, const QPoint& globalPos);

    // --- Controls.
    QTabBar* TabStrip1 = nullptr;
    QStackedWidget* pages = nullptr;
    QLineEdit* txtInvoiceNbr = nullptr;
    std::array<QLineEdit*, 9> txtFact{};  // Naam, Contact, Adres, PostCode, Stad, Land, Email, BTW, Code10
    QLineEdit* txtFactID = nullptr;        // hidden
    QLineEdit* txtFactNummer = nullptr;
    QLineEdit* txtFactDate = nullptr;
    QComboBox* DBCombo1 = nullptr;  // language: item data the code
    QPushButton* BrowseFact = nullptr;
    std::array<QPushButton*, 2> cmdFactPrint{};
    QTableView* HFGridHire = nullptr;
    QTableView* HFGridPay = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    std::array<QPushButton*, 2> BtnNew{}, BtnEdit{}, BtnDelete{};
    std::array<QLineEdit*, 9> txtRes{};  // 2 Totaal, 5 te Betalen, 6 Ontvangen, 7 Saldo, 8 BTW
    QPlainTextEdit* txtSumRem = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClearFactData = nullptr;
    QPushButton* cmdDoPrev = nullptr;
    QPushButton* cmdDoNext = nullptr;
    QPushButton* cmdDoFinish = nullptr;
    std::unique_ptr<CHFGrid> gr_Hire, gr_Pay;
    // The row-hit flags of the two grids.
    bool m_bOnHireGrid = false;
    bool m_bOnPayGrid = false;

    // --- Seams the application (and the tests) plug in.
    struct Hooks {
        // The address book as a chooser on an address (0: none): the chosen FactID, or nothing.
        std::function<std::optional<qint64>(qint64 factId)> chooseAddress;
        // Runs the extra or payment dialog modally (default: exec()).
        std::function<void(QDialog&)> runRowDialog;
    };
    static Hooks& Hook();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* e) override;

private:
    void selectLanguage(const QString& code);
    void build();
    bool saveCurrentTab();
    // The tab bar goes back to the page shown (a click moves it after the handler has run).
    void stayOnPage();
    void fillGrid(CHFGrid& grid, BillRows& rows, const QString& visible, const QString& procedure);
    // Deletes a grid row (confirmed) as its question showed it, through its records; true when it
    // was deleted.
    bool deleteRow(BillRows& rows, ILineGrid& lines, const BillRows::Shown& shown, const QString& procedure);
    // What a save tells the user, once its transaction is over.
    void tell(const QString& message);
    void showTab(int index);
    void setStatus(const QString& message, const QString& state);
    void runRowDialog(QDialog& dlg);
    bool m_loading = false;
    bool m_closing = false;
    // Whether typing kept by the saves of a tab change or a close holds the user there (see cpp).
    bool holds(bool kept);
    // A store failed (nothing stored, the typing kept); the last tab change or close was held by one.
    bool m_storeFailed = false;
    bool m_leaveFailed = false;
    QString m_lastKey;
    const char* m_right = RightCode::INVOICE;
    // The lines and payments as read, and the bill's own fields as read with the language shown.
    BillRows m_lines{BillRows::Kind::Lines};
    BillRows m_pays{BillRows::Kind::Payments};
    Bills::Bill m_bill;
    QString m_langShown;
};
