#pragma once
#include "board/MainInterfaces.h"
#include "core/db/Database.h"
#include "reservation/ReservationEditor.h"
#include "reservation/CustomerPage.h"
#include "reservation/ReservationTotals.h"
#include "reservation/ResLifeCycle.h"
#include "reservation/StayEdit.h"
#include "stays/DialogHosts.h"
#include "stays/clsDayPrice.h"
#include "stays/modCampLines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <array>
#include <map>
#include <memory>
#include <optional>

class AnimalPage;
class CHFGrid;
class Supercombo;
class clsEIdCard;
class QDialog;
class frmMain;
class QMdiSubWindow;
class QGridLayout;
class QPlainTextEdit;

// The reservation editor: one reservation at a time, spread over the pages of its tab strip,
// in the main window's document area. The rules live in ReservationEditor; this window shows
// what it holds, hands it what the user types and runs the grids of the stays, extras and
// payments.
class frmRes : public QWidget, public IReservationEditor {
    Q_OBJECT
public:
    explicit frmRes(QWidget* parent = nullptr);
    ~frmRes() override;

    // Registers the editor by name for the main window (replacing the plain stand-in).
    static void Register();

    ReservationEditor& Editor() { return m_ed; }

    // --- IReservationEditor
    qint64 ResID() const override { return m_ed.m_ResID; }
    qint64 CustID() const override { return m_ed.m_CustID; }
    void ShowReservation(qint64 resId, const QString& tabKey) override;
    QString SelectedTabKey() const override { return m_ed.SelectedTabKey(); }
    int HeightLacking() const override;
    void ShowTab(const QString& tabKey) override;
    bool SaveData() override;
    bool SaveCustomer() override;
    void CleanUpEmptyReservation() override;
    void ClearResData() override;
    QDateTime DateFrom() const override { return m_ed.header().dateFrom; }
    QDateTime DateTo() const override { return m_ed.header().dateTo; }
    void FocusCustomerName() override;
    void ShowHideDateControls() override;
    void EnableDisableMenus() override;
    void ShowCustomer() override;
    void ShowSelectedTabData() override;
    void ShowAnimalPic() override;
    void ShowRent(bool withFocus) override;
    void ShowHire() override;
    void ShowPay() override;
    void SaveRent() override;
    void SaveHire() override;
    void SavePayment() override;
    void SetSkipSaveOnUnload(bool skip) override { m_ed.m_bSkipSaveOnUnload = skip; }
    bool AccountingExported() const override { return m_ed.m_bAccountingExported; }
    bool ConnectTabActive() const override { return m_ed.m_bConnectTabActive; }
    QString ResNum() const override { return txtResNum->text(); }
    QString StateLetter() const override { return labResState->text(); }
    void SetStateLetter(const QString& state) override;
    QString ReservationMethod() const override { return txtReservationMethod->text(); }
    qint64 RateTypeID() const override;
    QDateTime ArrivalTime() const override { return m_ed.header().timeFrom; }
    void SaveResStateAndNumber() override;
    // The state and numbers saved before the confirmation letter; false when the letter is not
    // to be made (another desk changed the state or deleted the reservation: the user was told).
    bool SaveStateBeforeLetter();
    // Deletes the current line of the grid named ("HFGridRent", "HFGridHire", "HFGridPay") after
    // its checks and question; after a stay the board is repainted.
    void DeleteResDetail(const QString& grid) override;
    // Moves stays chosen in the move-stays dialog to a new reservation, which is then shown.
    void SplitReservation() override;
    // Rebuilds the list of the reservation's cages (m_cItemsInReservation) and m_bNoStays.
    void GetAnimalCountForPolice(qint64 resId) override { m_ed.GetAnimalCountForPolice(resId); }
    CHFGrid* RentGrid() override { return gr_Rent.get(); }
    CHFGrid* HireGrid() override { return gr_Hire.get(); }
    CHFGrid* PayGrid() override { return gr_Pay.get(); }
    // The pick-a-row dialog calls it back by name.
    Q_INVOKABLE void ReturnResult(const QString& callSubject, const QVariantMap& values) override;

    // --- The window's own public members.
    // frmRes.p_cDayPrices: the day prices the stay dialog hands over; none until it does, and
    // none again once the stay edit took them.
    std::optional<clsDayPrices> p_cDayPrices;
    // The grid's request to edit a cell of the stays grid: the dialog columns go through the stay
    // dialog (Cancel true), the others are typed in the cell (Cancel false).
    void gr_Rent_BeforeCellEdit(int row, int col, bool& cancel);
    // Tests: replaces the modal show of the stay dialog (frmGetRent.Init, then shown modally).
    using StayDialogRunner = std::function<void(qint64 resId, qint64 itemId, qint64 rentId)>;
    static void SetStayDialogRunner(StayDialogRunner runner);
    bool m_bOnHireGrid = false;
    bool m_bOnPayGrid = false;

    // --- The extras and payments grids and the commands on the line grids (frmResLines.cpp).
    // The grids' requests to edit a cell of the extras or payments grid: the dialog columns go
    // through the extra or payment dialog (Cancel true); the remark of a line is typed in its cell.
    // row moves to a line appended for a new extra or payment.
    void gr_Hire_BeforeCellEdit(int& row, int col, bool& cancel);
    void gr_Pay_BeforeCellEdit(int& row, int col, bool& cancel);
    // Starts a new line in the grid named ("HFGridRent", "HFGridHire", "HFGridPay").
    void NewResDetail(const QString& grid) override;
    // Appends a blank payment line and answers its row.
    int AddNewPayment();
    // The four buttons beside each grid (index 0 stays, 1 extras, 2 payments).
    void BtnNew_Click(int index);
    void BtnEdit_Click(int index);
    void BtnDelete_Click(int index);
    void BtnSplit_Click(int index);
    // The right-click pop-up of a line grid: the main window's menu "Details", its items shown as
    // the grid and the reservation allow.
    void ShowDetailsPopup(const QString& grid, const QPoint& globalPos);
    // Tests: replaces the modal show of the extra and payment dialogs (Init done, then shown).
    using RowDialogRunner = std::function<void(QDialog& dialog)>;
    static void SetRowDialogRunner(RowDialogRunner runner);
    // The open balance of the summary page (total less payments), refreshed first.
    double OpenBalance();

    // --- The linked reservations page (frmResConnections.cpp).
    // Links reservation lResID to the open reservation's group (asking first when it is in a
    // group already); takes reservation pResID out of it (a group of one is dissolved).
    void MakeConnection(qint64 lResID) override;
    void RemoveConnection(qint64 pResID) override;
    void ShowConnectionsTab();
    void ShowConnections();
    void connectionsDone(const QString& refused, const QString& title);
    void cmdConnectFirms_Click();
    void cmdClearConnections_Click();
    void cmdMergeReservations_Click();
    void HFGridConnections_DblClick(int row);
    void HFGridConnections_RightClick(int row, const QPoint& globalPos);
    // The group number of the open reservation, 0 when it is linked to none.
    qint64 m_lConnectID = 0;
    QList<qint64> m_connectMembers;  // the group's reservations as the connections page read them
    QTableWidget* HFGridConnections = nullptr;
    QLabel* PicTrash = nullptr;
    QPushButton* cmdConnectFirms = nullptr;
    QPushButton* cmdClearConnections = nullptr;
    QPushButton* cmdMergeReservations = nullptr;
    // Activation and deactivation as the document area reports them (tests call them directly).
    void Form_Activate();
    void Form_Deactivate();
    // Tab change as a click does it: saved first, cancelled when the save fails.
    void TabStrip1_Click(int index);
    // The vertical scroll bar of a low window.
    void Form_Resize();
    void VScroll_Change(int value);
    // The header's fields.
    void RefreshResCaption();
    void labCCNum_DblClick();
    void txtResCCNum_KeyUp();
    void img2_Click(int index);
    void imgWeb_Click();
    void lblReservationMethod_DblClick();
    bool txtFirma_Validate();
    void txtResCompany_Validate();

    // The stand-ins for windows built elsewhere: the agency, veterinarian and method choosers
    // and the channel-number dialog. Each answers whether a choice was made; empty: not offered.
    struct Choosers {
        // Agency: name and discount ("Korting") of the chosen one.
        std::function<bool(const QString& search, QString& name, QString& korting)> agency;
        // Veterinarian: ID and name of the chosen one.
        std::function<bool(const QString& search, qint64& id, QString& name)> veterinarian;
        // Reservation method: the chosen RegistrationType.
        std::function<bool(const QString& search, QString& method)> method;
        // Channel booking number: option 0-2 and the number (the present one handed in).
        std::function<bool(const QString& present, int& option, QString& number)> channelNumber;
    };
    static Choosers& Chooser();

    // The dialogs that edit one line of a grid (the stay, extra and payment dialogs), started
    // where a grid would begin an in-place edit: the row and whether the last mouse-down lay on a
    // data line. Lines are only ever changed through them; without one nothing is edited.
    struct LineDialogs {
        std::function<void(frmRes& editor, int row, bool onGrid)> hire, pay;
    };
    static LineDialogs& LineDialog();

    // --- The customer page.
    // The customer choice (the picture beside the name, "Zoek klant", F4 on the names).
    void img10_Click();
    // "&e-ID": reads the identity card into the customer.
    void cmdReadeID_Click();
    // Leaving a customer box: its look-up, the board name, the buttons.
    void txtCust_LostFocus(int index);
    // F4 or the picture beside a box.
    void txtCust_Picker(int index);
    void txtCust_DblClick(int index);
    void ResyncScboLang() override;
    // The last name, a blank and the first name as last written to the board.
    QString m_sCustomerName;

    // --- The life cycle: state buttons, check-in, check-out, the state prompt and the deletion.
    ResLifeCycle& LifeCycle() { return m_life; }
    void EnableDisableReservationChangeAndPrintButtons();
    void cmdPrintPoliceDoc_Click(int index);
    void labResState_DblClick();
    void cmdDelete_Click();
    QPushButton* cmdConfirmRes = nullptr;
    QPushButton* cmdOption = nullptr;
    QPushButton* cmdCancelRes = nullptr;
    QPushButton* cmdNoShow = nullptr;
    std::array<QPushButton*, 3> cmdPrintPoliceDoc{};
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdCheckout = nullptr;

    // --- Controls (names as the program has always called them).
    QLabel* lblCust = nullptr;
    QTabBar* TabStrip1 = nullptr;
    QStackedWidget* pages = nullptr;
    QScrollBar* VScroll = nullptr;
    // Holds the tab strip and the pages; VScroll moves them in it (its own bar stays hidden).
    class QScrollArea* scrollHost = nullptr;
    QPushButton* cmdDoPrev = nullptr;
    QPushButton* cmdDoNext = nullptr;
    QPushButton* cmdDoFinish = nullptr;
    QPushButton* cmdClose = nullptr;
    // Customer page.
    QWidget* picCust = nullptr;
    // The customer's boxes by index (txtCust(i)), their pickers img1(i), the language, the
    // customer choice and the identity card.
    std::map<int, QLineEdit*> txtCust;
    // The remarks (txtCust(20)) typed over several lines; the box of index 20 stays hidden behind
    // it and carries the text as the other boxes carry theirs.
    QPlainTextEdit* txtCustRemarks = nullptr;
    std::map<int, QToolButton*> img1;
    QToolButton* img10 = nullptr;
    QPushButton* cmdSearchCustomer = nullptr;
    QPushButton* cmdReadeID = nullptr;
    Supercombo* scboLang = nullptr;
    QPushButton* cmdShowRoomsTab = nullptr;
    QDateEdit* dtDateFrom = nullptr;
    QDateEdit* dtDateTo = nullptr;
    QLineEdit* txtDateFrom = nullptr;
    QLineEdit* txtDateTo = nullptr;
    QTimeEdit* dtTime = nullptr;
    QComboBox* cboStayAim = nullptr;
    QLineEdit* txtTelVakantie = nullptr;
    // Header page.
    QWidget* picRes = nullptr;
    QLineEdit* txtResNum = nullptr;
    QLineEdit* txtCancelNum = nullptr;
    QLabel* labResState = nullptr;
    QLineEdit* txtStateChangeDate = nullptr;
    QLineEdit* txtUserCode = nullptr;
    QLineEdit* txtPersonName = nullptr;
    QDateEdit* dtResDate = nullptr;
    QDateEdit* dtOptDate = nullptr;
    QLabel* labCCNum = nullptr;
    QLineEdit* txtResCCNum = nullptr;
    QLineEdit* txtResCCCVC = nullptr;
    QLineEdit* txtResCCName = nullptr;
    QLineEdit* txtResCCType = nullptr;
    QDateEdit* dtCCDate = nullptr;
    QLineEdit* txtResRoomType = nullptr;
    QLabel* lblRoomType = nullptr;  // "Kamer soort"
    QLineEdit* txtResCompany = nullptr;
    QLineEdit* txtFirma = nullptr;
    QLineEdit* txtFirmaID = nullptr;
    QLineEdit* txtReservationMethod = nullptr;
    QLabel* lblReservationMethod = nullptr;
    std::array<QToolButton*, 3> img2{};  // 0 room type (hidden), 1 veterinarian, 2 method
    QToolButton* img2Agency = nullptr;   // img2(100)
    QToolButton* imgWeb = nullptr;
    QLabel* lblRate = nullptr;
    QComboBox* cboRate = nullptr;
    QComboBox* cboPension = nullptr;
    QCheckBox* chkExtraDetail = nullptr;
    QLineEdit* txtResRem = nullptr;
    QLabel* lblOpmerkingen = nullptr;
    // Line pages.
    QWidget* picRent = nullptr;
    QWidget* picHire = nullptr;
    QWidget* picPay = nullptr;
    QTableView* HFGridRent = nullptr;
    QTableView* HFGridHire = nullptr;
    QTableView* HFGridPay = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* txtRentRem = nullptr;
    QLineEdit* txtHireRem = nullptr;
    QLineEdit* txtPayRem = nullptr;
    std::array<QPushButton*, 3> BtnNew{}, BtnEdit{}, BtnDelete{}, BtnSplit{};
    QPushButton* cmdRegister = nullptr;  // the guest registration window of the reservation
    // Invoice and summary pages.
    QWidget* picFac = nullptr;
    QWidget* picSum = nullptr;
    QLineEdit* txtFactNummer = nullptr;
    QLabel* lblFactNummer = nullptr;
    QPushButton* cmdClearFactData = nullptr;
    QPushButton* BrowseFact = nullptr;
    QLineEdit* txtRes4 = nullptr;   // txtRes(4): the discount
    QLineEdit* txtRes9 = nullptr;   // txtRes(9): the payment-proof number
    QLineEdit* txtRes10 = nullptr;  // txtRes(10): its copy on the invoice page
    QLineEdit* txtSumRem = nullptr;
    // txtRes(1) to txtRes(10): the totals; 4, 9 and 10 are the three boxes above.
    std::array<QLineEdit*, 11> txtRes{};
    // The bill-to address: Naam, Contact, Adres, PostCode, Stad, Land, Email, BTW, Code10.
    std::array<QLineEdit*, 9> txtFact{};
    QLineEdit* txtFactID = nullptr;  // hidden: the linked address
    QLineEdit* txtFactDate = nullptr;
    std::array<QCheckBox*, 2> chkPrintDetails{};  // "Plaats reservatie als uitgecheckt (U)", both pages
    QPushButton* cmdCopyPersGeg = nullptr;
    QPushButton* cmdFactCopy = nullptr;
    QPushButton* cmdFactPaste = nullptr;
    std::array<QPushButton*, 2> cmdFactPrint{};  // 0 the invoice, 1 the full VAT invoice (slip printer)
    std::array<QLabel*, 2> lblFactUitleg{};
    QPushButton* cmdPrint = nullptr;          // "&Afdruk Document" (summary page)
    QPushButton* cmdPreviewResume = nullptr;  // "Preview" (summary page)
    QPushButton* cmdPreviewFac = nullptr;     // "Preview" (invoice page)

    // The page in front (each page lies in its own scroll area).
    QWidget* CurrentPage() const;

    // --- Summary and invoice pages.
    // Fills the summary page; refill also reloads the payments grid first.
    void ShowSummary(bool refill);
    // Works the derived totals, the VAT and the check-out boxes out from the boxes as they stand.
    void ShowSummaryEndTotals();
    // The totals as last shown.
    const ReservationTotals::Totals& Totals() const { return m_totals; }
    void ShowFactData();
    void EnableDisableFacPrintButtons();
    void BrowseFact_Click();
    void cmdCopyPersGeg_Click();
    void cmdClearFactData_Click();
    void cmdFactCopy_Click();
    void cmdFactPaste_Click();
    // The invoice: 0 draws the number (the first time) and prints; 1 the full VAT invoice.
    void cmdFactPrint_Click(int index);
    // Prints or previews the reservation's document: the summary, or the invoice (bFacturatie)
    // with its bill-to address; bBTW addresses an invoice without one to the customer.
    void PrintReservation(bool bFacturatie, bool bBTW, bool bPreview);
    // The summary print: the check-out when its box is ticked, then the copies after a question.
    void cmdPrint_Click();
    // Marks the print buttons while the open reservation has messages not handed over.
    void SetPrinterIcons(qint64 resId) override;
    // The payment proof of the payments grid's selected line.
    void Print1PayDoc();
    // The Details menu's "&Print": the payment proof when the menu belongs to the payments grid.
    void PrintResDetail(const QString& grid) override;
    bool PrinterIconsMarked() const { return m_printerIconsMarked; }

    // --- Letters and e-mails of the header page (frmResLetters.cpp).
    // The letter of a kind ("CONFIRM", "OPTION", "CANCEL") made from its template and opened in
    // the word processor, or handed to a new e-mail to the customer's address.
    void PrintLetter(const QString& kind);
    void EMailLetter(const QString& kind);
    // "Gerelateerde documenten": the documents folder of the open reservation.
    void cmdDocuments_Click();
    QPushButton* cmdConfirmPrint = nullptr;
    QPushButton* cmdOptionPrint = nullptr;
    QPushButton* cmdCancelPrint = nullptr;
    QPushButton* cmdEMail = nullptr;
    QPushButton* cmdEMailOption = nullptr;
    QPushButton* cmdEMailCancel = nullptr;
    QPushButton* cmdDocuments = nullptr;

    // Animal and linked-reservation pages (filled by their own parts).
    QWidget* picAnimal = nullptr;
    AnimalPage* animalPage = nullptr;  // the animal page's content
    QWidget* picConnections = nullptr;

    std::unique_ptr<CHFGrid> gr_Rent, gr_Hire, gr_Pay;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    // The board's Ctrl-drag of a reservation: dropped here it is linked to the open one.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

    // Rebuilds the list of cages and shows the guest registration window without waiting (the
    // stays page's "Re&gistratie").
    void ShowRegisterNext();

private:
    void wireLineCommands();
    bool lineGridEvent(QObject* watched, QEvent* event);
    void deleteCallCharge(int row);
    void buildConnectionsPage();
    bool connectionsEvent(QObject* watched, QEvent* event);
    void build();
    void buildCustomerPage();
    void buildHeaderPage();
    void buildLinePages();
    void buildOtherPages();
    void buildInvoicePage();
    void buildSummaryPage();
    void wireTotals();
    void EnableDisableChkPrintDetails();
    void DoBrowseFact(qint64 factId);
    // A print that checks the reservation out: state "U" with its stamp, saved with the stays'
    // check-out times, and the board. Refused (nothing written, the user told, notDone saying
    // what the print did not do) when another desk changed the state meanwhile: no print follows.
    ResLifeCycle::PrintCheckOut CheckOutOnPrint(const QString& notDone);
    // "Checkout" is offered unless checked out, when the check-out boxes are.
    void EnableCheckout();
    void buildLifeCycle();
    // The letter buttons under the state buttons (row 1 of their grid) and the documents button.
    void buildLetters(QGridLayout* states);
    void buildCustomerBoxes();
    void FillLanguageCombo();
    CustomerPage::Fields customerFields() const;
    // The customer save in its three steps: the check and its message before the transaction,
    // the write inside it (no message; throws DbError), and what follows once it ended.
    bool checkCustomer();
    void writeCustomer();
    // The customer's boxes differ from the customer as read (an empty page: any box filled in).
    bool customerTyped() const;
    // The page of the key holds typing its save would write.
    bool pageTyped(const QString& key) const;
    // False: the customer was changed at another desk and nothing of it was written; the page
    // shows the customer linked now and the user was told what was typed.
    bool customerSaved(bool committed);
    // Another desk linked another customer (or removed the one shown): the page takes it over,
    // the board shows its name and the user is told, with what was not stored (typed).
    void customerLinkedElsewhere(const CustomerPage::LinkCheck& check, const QList<QPair<QString, QString>>& typed);
    // What the customer save found changed at another desk (nothing of the customer written),
    // and what the page held then.
    std::optional<CustomerPage::LinkCheck> m_customerElsewhere;
    QList<QPair<QString, QString>> m_customerNotStored;
    // The customer row as the page last read it (the next save writes only what changed since).
    std::optional<CustomerPage::Fields> m_loadedCustomer;
    qint64 m_loadedCustomerId = 0;
    std::optional<CustomerPage::Fields> m_storedCustomer;
    QList<ResHeaderDb::Conflict> m_customerConflicts;
    // Work that follows a save of the stays or payments, run once its transaction committed, and
    // what a grid save held back because another desk changed or deleted lines meanwhile.
    bool m_afterRents = false;
    bool m_afterPayments = false;
    bool m_afterExtrasFollowed = false;
    modCamp::HeldBack m_heldBack;
    // Stay dialog edits whose store failed: their lines stay typed in the grid, and the next save
    // of the stays writes what went with them.
    StayEdit::Kept m_keptStays;
    // False when a grid save held something back (the user was told and stays on the page).
    bool afterLineSave(bool committed);
    void showCustomerFields(const CustomerPage::Fields& f);
    bool customerReturnResult(const QString& subject, const QVariantMap& values);
    void boardCustomerName();
    void applyCard(const clsEIdCard& card);
    // Runs a life-cycle action on what the window shows and shows the header afterwards.
    void lifeCycle(const std::function<void()>& action);
    void applyLifeCycleButtons(const ResLifeCycle::Buttons& b);
    // A customer column as the customer page shows it (the stored row until the page has a box).
    QString customerField(const QString& column) const;
    void wire();
    void present();
    void collect();
    void rebuildTabs();
    void raisePage(const QString& key);
    void fillPage(const QString& key);
    bool savePage(const QString& key);
    void showLines(CHFGrid& grid, Recordset rs, const QString& visible, const QString& procedure);
    // The reservation each line grid (stays, extras, payments) was last filled for.
    qint64 m_linesShownOf[3] = {0, 0, 0};
    void stretch(CHFGrid& grid);
    void focusGrid(QTableView* grid);
    void maskCard();
    // The header's dates as the stays left them after a save of the stays.
    void datesFollowStays();
    void setMainMenus(bool on);
    frmMain* mainWindow() const;
    // Asks the main window to size the board again for what this editor lacks or has to spare.
    void askBoardRoom();

    ReservationEditor m_ed;
    ReservationTotals::Totals m_totals;
    bool m_printerIconsMarked = false;
    // Set while a letter or e-mail is being made: a second click then does nothing.
    bool m_bLetterBusy = false;
    ResLifeCycle m_life{m_ed};
    // What the stay dialog asks of the editor (rate, state, times, the day prices handed over).
    class StayHost;
    std::unique_ptr<StayHost> m_stayHost;
    bool m_presenting = false;
    bool m_tabsSyncing = false;
    int m_tabTop = 0;
    QPointer<QMdiSubWindow> m_sub;
};
