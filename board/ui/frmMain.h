#pragma once
#include "board/MainBoard.h"
#include "board/MainMenus.h"
#include "core/ui/MainViews.h"
#include "core/ui/frmBackup.h"
#include "core/db/modBackup.h"

#include <QDateEdit>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <memory>
#include <optional>

class BoardView;
class CDSchema;
struct CCell;
struct CPItem;
class IReportsView;
class IReservationEditor;
class QMdiArea;
class QSplitter;
class QMenu;
class frmNewReservation;

// The program's main window: the planning board above, the child views (reports, reservation
// editor) below it, the menus and toolbar that open every other window, the status bar and the
// timers. Windows of higher folders are reached by name through MainViews.
class frmMain : public QMainWindow, public IMainWidget {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Registers frmMain as the program's main window, and the plain reservation editor until the
    // reservation folder registers its own.
    static void Register();

    // IMainWidget
    QWidget* Widget() override { return this; }
    void SetStatusPanel(const QString& key, const QString& text) override;
    QString StatusPanel(const QString& key) const override;
    // Shows, hides, enables and disables the menu items and toolbar buttons for the user at the desk.
    void EnableDisableMenus() override;
    // Shrinks the board to its rows (only while the reports view is the active main view).
    void SetGridProperHeight() override;
    // The board gets the window's height less 6000 twips, at least 2955 twips, and no more than
    // leaves the editor below it room to show its page without scrolling.
    void MDIForm_Resize() override;
    QWidget* ShowView(const QString& name, bool maximise) override;
    QWidget* FindView(const QString& name) const override;
    void CloseAllViews() override;
    bool CloseAllWindows() override;
    void StopTimers() override;
    void ReleaseBoard() override;
    bool CompactRequested() const override { return m_compact; }

    // --- The board.
    // Builds the first board (view options, default range, cleaning marks, stays, timers).
    void InitSchema();
    // Repaints the stays on the current layout; the top row becomes ltoprow when not 0.
    void ShowSchema(int ltoprow);
    // Reads and paints the stays of the board's range; an error is shown ("frmMain: ShowReservations").
    void ShowReservations();
    // Rebuilds the layout: "LEFT", "RIGHT", "CUSTOM" (around customDate), "REFRESH" or any other
    // word (the current range). movePeriod is not read: the layout decides.
    void SchemaShowMove(const QString& moveString, const QString& movePeriod, const QDate& customDate);
    // (Re)starts the refresh countdown from REFRESH_INTERVAL; off when it gives 0.
    void StartRefreshTimer();
    void RefreshTimer_Timer();
    void BlinkTimer_Timer();
    void mnuRefresh_Click();
    void mnuShowNames_Click(int index);
    void mnuGridNames_Click();
    void mnuCheckPay_Click();
    void mnuCheckPayInvoice_Click();
    void dtDate_Change();
    void HFGridSchema_SelChange(int row, int col);
    void HFGridSchema_Click();
    // Prints the week or month of dtDate on the report printer.
    void cmdPrintSchema_Click();
    // The tool tip of a cell ("" when none).
    QString CellToolTip(int row, int col) const;

    // --- New reservation from the board.
    // The double-click on a cell: header day, stay, or a new reservation on a free half day.
    void HFGridSchema_DblClick(int row, int col);
    // A new reservation (placeholder customer, state "X") from vanaf (today when invalid) for
    // iDagen days at rate rateId, shown in the editor. Answers its ID, 0 when none was made.
    qint64 ShowNewReservation(int iPersons, const QDate& vanaf, int iDagen, qint64 rateId);
    // Writes the first stay of lResID with its day prices and channel-sync marks in one write
    // transaction; repaints when bUpdateSchema. Answers the stay's ID, 0 when refused or failed
    // (the reason is shown, titled "frmMain: ReserveRoom").
    qint64 ReserveRoom(qint64 lResID, qint64 lItemID, qint64 lConnectID, const QDateTime& dVan, const QDateTime& dTot, int iAnimals,
                       qint64 iAnimalType, qint64 iRate, bool bUpdateSchema);

    // A reservation made elsewhere (the free-cage search) shown in the editor on its customer
    // page, the board moved to its arrival when that is not on it, its stays marked and in view.
    void ShowMadeReservation(qint64 resId);

    // --- The shell.
    void SetCaption();
    void Toolbar1_ButtonClick(const QString& key);
    // Runs a menu item's action by name as its click does (tests and the toolbar).
    void Click(const QString& itemName);
    QAction* Action(const QString& itemName) const { return m_actions.value(itemName); }
    QMenu* Menu(const QString& menuName) const { return m_menus.value(menuName); }
    // Pops a menu up at a screen point (through the test runner when one is set).
    void PopupMenu(const QString& menuName, const QPoint& globalPos) { popup(menuName, globalPos); }

    CDSchema* m_Schema = nullptr;
    qint64 m_lResIDToLink = 0;

    // --- The board's pop-up menus and the linking drag.
    // The stay under the last right click, its half day and cage name (read by the messages window).
    qint64 m_MessageResID = 0;
    qint64 m_MessageRentID = 0;
    QDateTime m_MessageD1;
    QString m_MessageRoom;
    // A button went down on a board cell: link preparation, the Ctrl-drag to the editor, the
    // cleaning pop-up on a cage name, the stay pop-up.
    void HFGridSchema_MouseDown(int row, int col, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& globalPos);
    void HFGridSchema_MouseUp(int row, int col, Qt::MouseButton button);
    void mnuMessages_Click();
    void mnuCheckout_Click();
    void mnuUndoCheckout_Click();
    void mnuClean_Click();
    void mnuToClean_Click();
    // The customer pop-up of a cell with several stays; an item's tag is "reservation|stay".
    void m_Schema_ShowClientsSubmenu(const QList<CPItem>& clients);
    void mnuCustomer_Click(int index);
    // How the reservation of a painted cell stands to the one open in the editor: 0, 1 or -1.
    int GetLinkState(const CCell& record) const;
    // Tests: runs a pop-up menu in place of its exec() (empty restores it).
    using PopupRunner = std::function<void(QMenu&)>;
    static void SetPopupRunner(PopupRunner runner);

    // Controls.
    QToolBar* Toolbar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QWidget* picSchema = nullptr;
    BoardView* HFGridSchema = nullptr;
    QPushButton* cmdPrintSchema = nullptr;
    QDateEdit* dtDate = nullptr;
    QWidget* Picture1 = nullptr;
    QLabel* lblPeriode = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QTimer* RefreshTimer = nullptr;
    QTimer* BlinkTimer = nullptr;
    QTimer* AlertTimer = nullptr;
    QTimer* BackupTimer = nullptr;
    QTimer* BookingTimer = nullptr;
    QTimer* StardekkTimer = nullptr;
    QMdiArea* MdiArea = nullptr;
    // The board above, the editor and the other views below; the user drags the border between.
    QSplitter* splitBoard = nullptr;

    // What the refresh timer counts.
    const MainBoard::RefreshCountdown& RefreshCount() const { return m_refresh; }
    // The board's current range.
    MainBoard::Range BoardRange() const;
    // The cages whose name cell carries the to-clean picture.
    const QHash<qint64, bool>& CleaningMarks() const { return m_cleaning; }
    // The reservation editor when loaded, else null.
    IReservationEditor* Editor() const;
    IReportsView* Reports() const;

    // Tests: runs a modal dialog in place of exec() (the runner accepts, rejects or leaves it).
    using DialogRunner = std::function<void(QDialog&)>;
    static void SetDialogRunner(DialogRunner runner);
    // The names of the windows opened from the menus, in order (the plain ones too).
    const QStringList& OpenedWindows() const { return m_opened; }

    // Channel work of the timers and the web button, registered by the channels folder.
    struct ChannelHooks {
        std::function<bool()> pendingWebFiles;  // modHotel.NoPendingWebFiles negated
        std::function<void(frmMain&)> bookingTick;
        std::function<void(frmMain&)> stardekkTick;
        std::function<bool()> customerWeb;  // the upload to the hotel's own web site is on
    };
    static ChannelHooks& Channels();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // Closes the MDI views and every other window of the program; false when one refuses.
    bool closeOtherWindows();
    void buildMenus();
    void buildPopups(QMenu* schema);
    void wirePopups();
    void popup(const QString& menuName, const QPoint& globalPos);
    bool cellRecord(int row, int col, CCell& record) const;
    void buildToolbar();
    void buildStatusBar();
    void buildBoard();
    void buildTimers();
    void wireHandlers();
    void applyMenuStates();
    void createSchema(const MainBoard::Range& r);
    void setPeriodLabel(int col);
    void showMonthLabels();
    void setPrintButtonCaption();
    void placePrintButton();
    // Puts the border between the board and the views below: the board height (pixels), never
    // more than most.
    void setBoardHeight(int height, int most);
    // HeightLacking of the editor when it fills the views below the board.
    std::optional<int> editorLacking() const;
    void showCleaningMarks();
    // Opens a window of another folder by name: modal (owned by this window) or modeless.
    QWidget* openWindow(const QString& name, bool modal, const QVariantMap& init = {}, bool* stillLoaded = nullptr);
    bool runModal(QDialog& dlg);
    // Whoever is at the desk still holds the rights of the menu item (or toolbar button) as they
    // stand now in the database, not as they were at log-in; the menus follow. Refused with a
    // message otherwise.
    bool stillAllowed(const QString& itemName);
    void saveEditorCustomer();
    void showReportsThenOpen(int reportNumber);
    void activeReservation();
    void newReservationRoad(int row, int col);
    void openStay(qint64 resId);
    // Deletes a stay without reservation as the board shows it; one another desk changed since
    // goes only after a question. Throws DbError.
    void deleteStayWithoutReservation(qint64 rentId);
    void showNewInEditor(qint64 resId);
    void showRefusal(const QString& reason);
    void mnuLogin_Click();
    void mnuLogout_Click();
    void mnuAccounting_Click();
    void mnuCustomers_Click();
    void mnuNewRes_Click();
    void mnuNewCust_Click();
    void mnuExtraReports_Click();
    void mnuWebReservations_Click();
    void mnuCompact_Click();
    // Opens a file or folder under the base folder with the desktop's program; a missing
    // templates folder is made, anything else missing is told.
    void openShellPath(const QString& relative, bool folder);

    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, std::function<void()>> m_handlers;
    QHash<QString, QLabel*> m_panels;
    QMenu* mnuRes = nullptr;
    MainMenus::States m_states;
    MainBoard::RefreshCountdown m_refresh;
    QHash<qint64, bool> m_cleaning;
    BackupScheduler* m_backupSchedule = nullptr;
    int m_bookingTicks = 0;
    int m_targetHeight = 0;
    int m_userBoardPx = 0;  // the board height the user dragged to (pixels), 0 when none
    bool m_compact = false;
    bool m_closing = false;
    bool m_blinkWasOn = false;
    // Kept from the pop-up to its menu action: the stay offered for check-out and the cleaning cage.
    qint64 m_checkoutResId = 0, m_checkoutRentId = 0;
    QDateTime m_checkoutFrom;
    qint64 m_cleaningCage = 0;
    int m_cleaningRow = -1;
    bool m_popupBlink = false;
    QStringList m_opened;
    QString m_clickedItem;  // the menu item being handled, names the windows it opens
};
