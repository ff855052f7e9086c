/*
 * The board program's main window. A menu bar and toolbar are built from MainMenus::Items, with a
 * status bar of named panels. A vertical splitter holds the reservation board (a CDSchema drawn by
 * a BoardView) above an MDI area for the other views. Menu entries, toolbar buttons and pop-up
 * items all go through Click, which finds the handler by item name, rechecks the user's rights,
 * and records the item so openWindow can caption the window it opens. The board is rebuilt by
 * createSchema followed by ShowSchema, mostly through SchemaShowMove. Timers refresh and blink the
 * board, flash the web button, and pass booking and channel ticks to the Channels hooks.
 */
#include "board/ui/frmMain.h"

#include "core/ui/DateBox.h"
#include "core/ui/WindowPlace.h"
#include "board/BoardPrint.h"
#include "board/ui/BoardView.h"
#include "board/CDSchema.h"
#include "board/MainInterfaces.h"
#include "board/ui/frmAllMessages.h"
#include "board/ui/frmDateMemo.h"
#include "board/ui/frmFreeRooms.h"
#include "board/ui/frmMessages.h"
#include "board/ui/frmShortMessages.h"
#include "core/settings/CDictionary.h"
#include "core/app/CHelp.h"
#include "core/app/CPro.h"
#include "core/app/StationLock.h"
#include "core/db/modBackup.h"
#include "core/app/CUser.h"
#include "core/util/Clock.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/app/Global.h"
#include "core/settings/GlobalCompany.h"
#include "core/app/GlobalMain.h"
#include "core/app/Globals.h"
#include "core/util/Locale.h"
#include "core/settings/MParams.h"
#include "core/app/MessageService.h"
#include "core/settings/ParamCatalog.h"
#include "core/app/Rights.h"
#include "core/ui/frmBackup.h"
#include "core/ui/frmData.h"
#include "core/ui/frmData2.h"
#include "core/ui/frmInfo.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmParams.h"
#include "core/ui/frmUsers.h"
#include "core/db/mDbUpdate.h"
#include "core/util/modMath.h"
#include "core/ui/GlobalApp.h"
#include "stays/ReservationCodes.h"
#include "stays/clsRoomTypes.h"
#include "stays/ui/frmNewReservation.h"
#include "stays/modCampReservations.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <algorithm>
#include <QScopeGuard>
#include <QSettings>
#include <QSplitter>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The window's measures are kept in twips; 15 twips make one pixel here.
constexpr int kTwipsPerPixel = 15;
// The board's least height in twips, and the height kept free for the rest of the window when the
// board's height is worked out.
constexpr int kMinBoardTwips = 2955;
constexpr int kBoardMarginTwips = 6000;
// Lock name that marks a workstation with the web reservation import open.
constexpr char kWebLock[] = "WebLock";

// The channel import is open on a workstation (any but the given one; "" for any): the lock row
// of a window that still refreshes it. A stale row of a program that ended counts for nothing.
bool webImportOpen(const QString& except)
{
    try {
        // Without a database there is no lock to find, so the import counts as closed.
        return gDB && StationLock::HeldElsewhere(*gDB, QString::fromLatin1(kWebLock), except).has_value();
    } catch (const DbError& e) {
        // A failed lookup is logged and counts as closed, so the start and the web menu go on.
        Global::LogDbError(e, QStringLiteral("frmMain: WebLock"));
        return false;
    }
}
const QString kWindow = QStringLiteral("frmMain");

// Empty by default, so runModal calls exec. Once set through SetDialogRunner, every modal dialog
// opened through runModal is handed to it instead.
frmMain::DialogRunner& dialogRunner()
{
    static frmMain::DialogRunner r;
    return r;
}

// Rounds to the nearest pixel: 2955 twips gives (2955 + 7) / 15 = 197 px, and 7 twips gives 0.
int px(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

QString plainCaption(QString caption)
{
    // Removes every mnemonic ampersand, so "&Reserveren" becomes "Reserveren".
    caption.remove(QLatin1Char('&'));
    return caption.trimmed();
}

// The dialog shown for a window that its folder has not registered yet.
class PlainWindow : public QDialog {
public:
    // The window is named and captioned like the view it stands for, so the one-per-name lookup in
    // openWindow still finds it.
    PlainWindow(const QString& name, const QString& caption, QWidget* parent) : QDialog(parent)
    {
        setObjectName(name);
        setWindowTitle(caption);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(caption + QStringLiteral(": dit venster is nog niet beschikbaar."), this);
        label->setObjectName(QStringLiteral("lblPlaceholder"));
        layout->addWidget(label);
        auto* close = new QPushButton(QStringLiteral("Sluiten"), this);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        layout->addWidget(close, 0, Qt::AlignRight);
    }
};

// Twips of a widget measure.
int twips(int pixels) { return pixels * kTwipsPerPixel; }
}

// ---------------------------------------------------------------------------------------------

frmMain::ChannelHooks& frmMain::Channels()
{
    // One set of hooks for the whole program. Each hook is checked for being set before every
    // call.
    static ChannelHooks hooks;
    return hooks;
}

void frmMain::SetDialogRunner(DialogRunner runner) { dialogRunner() = std::move(runner); }

// The main window's factory and four views are registered by name; openWindow creates registered
// windows through MainViews::Create.
void frmMain::Register()
{
    MainViews::RegisterMain([] { return static_cast<IMainWindow*>(new frmMain); });
    MainViews::Register(QStringLiteral("frmMessages"), [](QWidget* parent) { return new frmMessages(parent); });
    MainViews::Register(QStringLiteral("frmShortMessages"), [](QWidget* parent) { return new frmShortMessages(parent); });
    MainViews::Register(QStringLiteral("frmAllMessages"), [](QWidget* parent) { return new frmAllMessages(parent); });
    MainViews::Register(QStringLiteral("frmFreeRooms"), [](QWidget* parent) { return new frmFreeRooms(parent); });
}

// The build order matters: buildBoard connects to the toolbar's date box, the load steps below use
// the timers, and wireHandlers fills the table that every click reads.
frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(kWindow);
    // Closing hides the main window without deleting it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1280, 860);
    m_states = MainMenus::Initial();
    buildMenus();
    buildToolbar();
    buildStatusBar();
    buildBoard();
    buildTimers();
    wireHandlers();
    // The size, place and maximised state of the last session (the program fits a first
    // window to the screen when it shows it).
    WindowPlace::RestoreGeometry(this, kWindow);

    // Global status messages go to the MESS and STATE panels. The destructor clears the sink
    // before the panels go.
    Global::SetStatusSink([this](const QString& message, const QString& state) {
        SetStatusPanel(QStringLiteral("MESS"), message);
        SetStatusPanel(QStringLiteral("STATE"), state);
    });

    // Load: each step goes on after an error.
    const auto step = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const DbError& e) {
            Global::HandlerError(kWindow, QStringLiteral("MDIForm_Load"), e.number, e.description);
        }
    };
    // A failing step reports its error under MDIForm_Load, and the steps after it still run.
    step([this] {
        HFGridSchema->setToolTip(QStringLiteral(
            "Voor het zoeken kan je gebruik maken van wildcards\n"
            "Hierbij vervang je één willekeurig teken door '?'\n"
            "een willekeurige tekenreeks door '*'"));
    });
    step([this] {
        if (QLabel* time = m_panels.value(QStringLiteral("TIME")))
            time->setToolTip(BeLocale::Locale().toString(Clock::Today(), QLocale::LongFormat));
        SetStatusPanel(QStringLiteral("APP"), QStringLiteral("Versie ") + AppVersion::Text());
    });
    step([this] { dtDate->setDate(Clock::Today()); });
    step([this] { SetCaption(); });
    step([this] { lblPeriode->setStyleSheet(QStringLiteral("background-color: rgb(185, 225, 157);")); });
    // Builds and fills the board for the first time.
    step([this] { InitSchema(); });
    step([this] {
        // An interval setting of 0 skips the web check at start.
        if (modMath::NzLong(MParams::GetParam(QString::fromLatin1(MainBoard::kParamStardekkInterval))) == 0)
            return;
        const bool pending = Channels().pendingWebFiles && Channels().pendingWebFiles();
        // The web button flashes only when files wait and no workstation has the import open.
        if (pending && !webImportOpen(QString()))
            AlertTimer->start();
    });
}

frmMain::~frmMain()
{
    Global::SetStatusSink({});
    StopTimers();
}

// --- Building the window ---------------------------------------------------------------------

void frmMain::buildMenus()
{
    for (const MainMenus::Item& item : MainMenus::Items()) {
        // Toolbar entries in the menu list are left to buildToolbar.
        if (item.name.startsWith(QLatin1String("btn")))
            continue;
        // A parent must come earlier in the list than its children, since the parent menu is
        // looked up among those built so far.
        QMenu* parentMenu = item.parent.isEmpty() ? nullptr : m_menus.value(item.parent);
        // Top-level entries and three named entries become menus; every other entry becomes an
        // action.
        const bool isMenu = item.parent.isEmpty() || item.name == QLatin1String("mnuMainBackup") || item.name == QLatin1String("mnuPay") || item.name == QLatin1String("mnuStat");
        if (isMenu) {
            QMenu* menu = parentMenu ? parentMenu->addMenu(item.caption) : menuBar()->addMenu(item.caption);
            menu->setObjectName(item.name);
            m_menus.insert(item.name, menu);
            m_actions.insert(item.name, menu->menuAction());
        } else if (parentMenu) {
            QAction* a = parentMenu->addAction(item.caption);
            a->setObjectName(item.name);
            if (!item.shortcut.isEmpty())
                a->setShortcut(QKeySequence(item.shortcut));
            m_actions.insert(item.name, a);
            // Each action routes through Click under its own name, so the rights check applies to
            // every menu item.
            connect(a, &QAction::triggered, this, [this, name = item.name] { Click(name); });
        }
        // Separators that follow their neighbours.
        if (item.name == QLatin1String("mnuLogout"))
            m_actions.insert(QStringLiteral("mnuSpace1"), parentMenu->addSeparator());
        else if (item.name == QLatin1String("mnuOpenDocsFolder"))
            m_actions.insert(QStringLiteral("mnuSpace2"), parentMenu->addSeparator());
        else if (item.name == QLatin1String("mnuHelpSearch"))
            m_actions.insert(QStringLiteral("mnuSpace15"), parentMenu->addSeparator());
    }
    // These five show a check mark; their handlers read and keep it.
    for (const char* n : {"mnuShowNames0", "mnuShowNames1", "mnuGridNames", "mnuCheckPay", "mnuCheckPayInvoice"})
        m_actions.value(QString::fromLatin1(n))->setCheckable(true);
    m_actions.value(QStringLiteral("mnuShowNames0"))->setChecked(true);

    // Pop-up menus, never on the menu bar.
    mnuRes = new QMenu(QStringLiteral("&Reservatie"), this);
    mnuRes->setObjectName(QStringLiteral("mnuRes"));
    QMenu* details = mnuRes->addMenu(QStringLiteral("Details"));
    details->setObjectName(QStringLiteral("mnuDetails"));
    m_menus.insert(QStringLiteral("mnuRes"), mnuRes);
    m_menus.insert(QStringLiteral("mnuDetails"), details);
    // Adds one pop-up item, registers it in m_actions and routes it through Click, like the bar
    // menus.
    const auto popup = [this](QMenu* menu, const char* name, const char* caption) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        m_actions.insert(a->objectName(), a);
        connect(a, &QAction::triggered, this, [this, n = a->objectName()] { Click(n); });
    };
    popup(details, "mnuNewResDetails", "&Nieuw");
    popup(details, "mnuDeleteResDetails", "&Delete");
    popup(details, "mnuPrintResDetails", "&Print");
    popup(details, "mnuMoveResDetails", "Verplaats kamer naar nieuwe reservatie");
    popup(details, "mnuMoveExtra", "Verplaats Extra's naar Losse Rekenigen");
    QMenu* schema = mnuRes->addMenu(QStringLiteral("Schema"));
    schema->setObjectName(QStringLiteral("mnuSchema"));
    m_menus.insert(QStringLiteral("mnuSchema"), schema);
    popup(schema, "mnuLink", "Koppelen");
    popup(schema, "mnuUnLink", "Ontkoppelen");
    buildPopups(schema);
}

void frmMain::buildToolbar()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    // Each button's object name is "btn" plus its key, so code can find it in m_actions, for
    // example "btnWEB" for the alert flash.
    const auto button = [this](const QString& key, const QString& tip, QStyle::StandardPixmap icon) {
        QAction* a = Toolbar1->addAction(style()->standardIcon(icon), tip);
        a->setObjectName(QStringLiteral("btn") + key);
        a->setToolTip(tip);
        m_actions.insert(a->objectName(), a);
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    };
    Toolbar1->addSeparator();
    button(QStringLiteral("REPORTS"), QStringLiteral("Overzichtslijsten"), QStyle::SP_FileDialogDetailedView);
    Toolbar1->addSeparator();
    button(QStringLiteral("RESERVATION"), QStringLiteral("Actieve reservatie"), QStyle::SP_FileDialogContentsView);
    Toolbar1->addSeparator();
    button(QStringLiteral("INVOICE"), QStringLiteral("Rekening - Nota"), QStyle::SP_FileIcon);
    Toolbar1->addSeparator();
    button(QStringLiteral("WEB"), QStringLiteral("Web Reservaties"), QStyle::SP_DriveNetIcon);
    Toolbar1->addSeparator();
    button(QStringLiteral("CADEAUBON"), QStringLiteral("Cadeaubon"), QStyle::SP_DialogYesButton);
    Toolbar1->addSeparator();
    button(QStringLiteral("MOVELEFT"), QStringLiteral("Schema 1 Maand links"), QStyle::SP_ArrowLeft);
    button(QStringLiteral("MOVERIGHT"), QStringLiteral("Schema 1 Maand rechts"), QStyle::SP_ArrowRight);
    button(QStringLiteral("CALENDAR"), QStringLiteral("Ga naar Vandaag"), QStyle::SP_BrowserReload);

    // The date box sits at the end of the toolbar. A date picked in it moves the board through
    // dtDate_Change.
    dtDate = new DateBox(Toolbar1);
    dtDate->setObjectName(QStringLiteral("dtDate"));
    dtDate->setCalendarPopup(true);
    dtDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Toolbar1->addWidget(dtDate);

    // A strip of three month labels and the period label, filled by showMonthLabels and
    // setPeriodLabel.
    Picture1 = new QWidget(Toolbar1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto* row = new QHBoxLayout(Picture1);
    row->setContentsMargins(6, 0, 0, 0);
    const auto label = [this, row](const char* name) {
        auto* l = new QLabel(Picture1);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(80);
        l->setAlignment(Qt::AlignCenter);
        row->addWidget(l);
        return l;
    };
    Label1 = label("Label1");
    Label2 = label("Label2");
    Label3 = label("Label3");
    lblPeriode = label("lblPeriode");
    lblPeriode->setMinimumWidth(160);
    Toolbar1->addWidget(Picture1);
}

void frmMain::buildStatusBar()
{
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    const struct {
        const char* key;
        int twips;
    } panels[] = {{"STATE", 2540}, {"MESS", 8149}, {"", 5027}, {"USER", 2540}, {"APP", 1058}, {"TIME", 917}};
    for (const auto& p : panels) {
        auto* l = new QLabel(StatusBar1);
        const QString key = QString::fromLatin1(p.key);
        l->setObjectName(key.isEmpty() ? QStringLiteral("panelInfo") : key);
        l->setMinimumWidth(px(p.twips));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        if (key.isEmpty())
            l->setText(QStringLiteral("TavoDierenHotel"));
        // Only the MESS panel stretches to take the bar's spare width.
        StatusBar1->addPermanentWidget(l, key == QLatin1String("MESS") ? 1 : 0);
        if (!key.isEmpty())
            m_panels.insert(key, l);
    }
    auto* clock = new QTimer(this);
    clock->setObjectName(QStringLiteral("ClockTimer"));
    // The clock ticks every second but shows hours and minutes.
    const auto tick = [this] { SetStatusPanel(QStringLiteral("TIME"), Clock::Now().toString(QStringLiteral("HH:mm"))); };
    connect(clock, &QTimer::timeout, this, tick);
    // The first tick runs at once, so the time panel is never empty at start.
    tick();
    clock->start(1000);
}

void frmMain::buildBoard()
{
    auto* central = new QSplitter(Qt::Vertical, this);
    central->setObjectName(QStringLiteral("splitBoard"));
    central->setChildrenCollapsible(false);
    splitBoard = central;
    picSchema = new QWidget(central);
    picSchema->setObjectName(QStringLiteral("picSchema"));
    auto* boardLayout = new QVBoxLayout(picSchema);
    boardLayout->setContentsMargins(0, 0, 0, 0);
    // The schema is created before the view that draws it, and then told about that view.
    m_Schema = new CDSchema(nullptr, this);
    HFGridSchema = new BoardView(m_Schema, picSchema);
    HFGridSchema->setObjectName(QStringLiteral("HFGridSchema"));
    m_Schema->SetViewport(HFGridSchema);
    boardLayout->addWidget(HFGridSchema);
    // The print button is a child of the grid, so it stays over the grid's top-left cell;
    // placePrintButton sizes it.
    cmdPrintSchema = new QPushButton(QStringLiteral("Print"), HFGridSchema);
    cmdPrintSchema->setObjectName(QStringLiteral("cmdPrintSchema"));
    cmdPrintSchema->setStyleSheet(QStringLiteral("background-color: rgb(0, 192, 0);"));
    cmdPrintSchema->move(0, 0);
    connect(cmdPrintSchema, &QPushButton::clicked, this, [this] { cmdPrintSchema_Click(); });
    central->addWidget(picSchema);
    MdiArea = new QMdiArea(central);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    central->addWidget(MdiArea);
    // The editor coming or going changes how much of the height the board may take.
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this] { QTimer::singleShot(0, this, [this] { MDIForm_Resize(); }); });
    // The views take any extra height; the board keeps the height setBoardHeight gives it.
    central->setStretchFactor(0, 0);
    central->setStretchFactor(1, 1);
    setCentralWidget(central);
    // A dragged border is the user's choice of the board's height, kept for the next start.
    m_userBoardPx = QSettings().value(QStringLiteral("Windows/frmMain/BoardHeight"), 0).toInt();
    connect(central, &QSplitter::splitterMoved, this, [this](int pos) {
        // A drag is stored as the user's board height, no lower than half the least board height:
        // px(2955) / 2 = 98 px.
        m_userBoardPx = qMax(px(kMinBoardTwips) / 2, pos);
        QSettings().setValue(QStringLiteral("Windows/frmMain/BoardHeight"), m_userBoardPx);
    });

    // Every double-click on the grid comes here, the header rows and name column included.
    HFGridSchema->viewport()->installEventFilter(this);
    connect(HFGridSchema, &BoardView::CurrentCellChanged, this, [this](int row, int col) { HFGridSchema_SelChange(row, col); });
    connect(HFGridSchema, &BoardView::CellPressed, this, [this](int, int, Qt::MouseButton, const QPoint&) { HFGridSchema_Click(); });
    wirePopups();
    // The schema turns the blink timer on and off itself, for example when a reservation becomes
    // bold.
    connect(m_Schema, &CDSchema::BlinkTimerWanted, this, [this](bool on) {
        if (on)
            BlinkTimer->start();
        else
            BlinkTimer->stop();
    });
    connect(dtDate, &QDateEdit::dateChanged, this, [this] {
        // Date changes made under a QSignalBlocker (moves and printing) do not reach
        // dtDate_Change.
        if (!dtDate->signalsBlocked())
            dtDate_Change();
    });
}

void frmMain::buildTimers()
{
    // Sets the name and interval only; each timer is started where it is needed.
    const auto timer = [this](const char* name, int ms) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(ms);
        return t;
    };
    RefreshTimer = timer("RefreshTimer", MainBoard::kRefreshTickMs);
    BlinkTimer = timer("BlinkTimer", MainBoard::kBlinkMs);
    AlertTimer = timer("AlertTimer", MainBoard::kAlertMs);
    // The booking and channel timers tick once a minute.
    BookingTimer = timer("BookingTimer", 60000);
    StardekkTimer = timer("StardekkTimer", 60000);
    connect(RefreshTimer, &QTimer::timeout, this, [this] { RefreshTimer_Timer(); });
    connect(BlinkTimer, &QTimer::timeout, this, [this] { BlinkTimer_Timer(); });
    connect(AlertTimer, &QTimer::timeout, this, [this] {
        // The web button's picture flips while channel reservations wait.
        QAction* web = m_actions.value(QStringLiteral("btnWEB"));
        if (!web)
            return;
        // Each tick flips the alert state and swaps the icon between warning and network.
        const bool alert = !web->property("alert").toBool();
        web->setProperty("alert", alert);
        web->setIcon(style()->standardIcon(alert ? QStyle::SP_MessageBoxWarning : QStyle::SP_DriveNetIcon));
    });
    // The daily backup: the schedule owns whether it waits (after a failure, until its error window
    // closes or the settings are stored), so every tick reads the one flag those clear.
    m_backupSchedule = new BackupScheduler(this);
    BackupTimer = &m_backupSchedule->BackupTimer;
    BackupTimer->setObjectName(QStringLiteral("BackupTimer"));
    connect(BookingTimer, &QTimer::timeout, this, [this] {
        // Without a booking hook, the timer stops at its first tick.
        if (Channels().bookingTick)
            Channels().bookingTick(*this);
        else
            BookingTimer->stop();
    });
    connect(StardekkTimer, &QTimer::timeout, this, [this] {
        if (Channels().stardekkTick)
            Channels().stardekkTick(*this);
    });
    // The refresh timer starts in StartRefreshTimer, the blink timer at the schema's request, and
    // the alert timer in the constructor.
    BackupTimer->start();
    BookingTimer->start();
}

// --- Status bar and views --------------------------------------------------------------------

void frmMain::SetStatusPanel(const QString& key, const QString& text)
{
    // An unknown key is ignored.
    QLabel* l = m_panels.value(key);
    if (!l)
        return;
    l->setText(text);
    // The version, the user and the clock are read whole, even in a narrow window; the messages
    // take what is left.
    if (key != QLatin1String("STATE") && key != QLatin1String("MESS"))
        l->setMinimumWidth(std::max(l->minimumWidth(), l->sizeHint().width()));
    // Painted at once: a text such as the wait for another workstation's lock comes while the
    // program is busy and gets no turn of the event loop.
    if (l->isVisible())
        l->repaint();
}

QString frmMain::StatusPanel(const QString& key) const
{
    const QLabel* l = m_panels.value(key);
    return l ? l->text() : QString();
}

QWidget* frmMain::ShowView(const QString& name, bool maximise) { return MainViews::ShowIn(MdiArea, name, maximise); }

QWidget* frmMain::FindView(const QString& name) const { return MainViews::FindIn(MdiArea, name); }

void frmMain::CloseAllViews()
{
    // closeAllSubWindows returns before the closed windows are destroyed.
    MdiArea->closeAllSubWindows();
    // Subwindows close later; what is gone from the list now must not be found again.
    for (QMdiSubWindow* s : MdiArea->subWindowList())
        s->setObjectName(QString());
    // The deferred deletes run at once, so closed views are gone before the caller goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

IReservationEditor* frmMain::Editor() const
{
    // Null when no editor view is open, or when the open one does not implement the editor
    // interface.
    return dynamic_cast<IReservationEditor*>(FindView(QString::fromLatin1(MainViews::kReservation)));
}

IReportsView* frmMain::Reports() const { return dynamic_cast<IReportsView*>(FindView(QString::fromLatin1(MainViews::kReports))); }

void frmMain::StopTimers()
{
    for (QTimer* t : {RefreshTimer, BlinkTimer, AlertTimer, BackupTimer, BookingTimer, StardekkTimer})
        if (t)
            t->stop();
}

void frmMain::ReleaseBoard()
{
    // The board stays a child of the window; only its repaint source goes.
    if (m_Schema)
        m_Schema->ClearBold(true);
}

void frmMain::closeEvent(QCloseEvent* e)
{
    // Once closing has begun, later close events are accepted without asking the other windows
    // again.
    if (m_closing) {
        e->accept();
        return;
    }
    // The program's other windows close first, each as its own close box would, so what they
    // hold is saved; one that refuses keeps the program running, with this window open.
    if (!closeOtherWindows()) {
        // Ignored: the program keeps running with this window open.
        e->ignore();
        return;
    }
    // Set before unloading, so close events that come while the program unloads are accepted at
    // once.
    m_closing = true;
    WindowPlace::SaveGeometry(this, kWindow);
    // The close box, menu Exit and the compaction command commit what is open.
    Global::QueryUnload(true);
    Global::Unload(this);
    e->accept();
}

bool frmMain::closeOtherWindows() { return Global::CloseAllButMain(this); }

// Closes the separate windows first, then the MDI views; false when a window refused.
bool frmMain::CloseAllWindows()
{
    if (!closeOtherWindows())
        return false;
    CloseAllViews();
    return true;
}

void frmMain::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    MDIForm_Resize();
}

void frmMain::MDIForm_Resize()
{
    // The board aims for the window's height minus the margin, and at least the least board
    // height. For example, 860 px is 12900 twips; minus 6000 that is 6900 twips, or 460 px.
    m_targetHeight = qMax(kMinBoardTwips, twips(height()) - kBoardMarginTwips);
    // A height dragged by the user replaces that aim.
    if (m_userBoardPx > 0)
        m_targetHeight = twips(m_userBoardPx);
    // With fixed-height boards, the board is capped at its rows: the first body row's height times
    // the row count, plus 85 twips and 1 px.
    if (gAutoBoardHeight)
        SetGridProperHeight();
    else
        setBoardHeight(px(m_targetHeight),
                       m_Schema && m_Schema->Rows() > CDSchema::FixedRows
                           ? px(m_Schema->RowHeightTwips(CDSchema::FixedRows) * m_Schema->Rows() + 85) + 1
                           : QWIDGETSIZE_MAX);
    // The fixed rows' heights can change with a new board, so the print button is placed again
    // after every resize.
    placePrintButton();
}

void frmMain::setBoardHeight(int height, int most)
{
    // The board never takes more than its rows need; the views below take the rest.
    picSchema->setMaximumHeight(most);
    const int total = splitBoard->height();
    int board = qMin(height, most);
    QList<int> sizes = splitBoard->sizes();
    // An editor that would have to scroll its page gets the room from the board, which scrolls
    // its cages instead, down to the board's least height. A border the user dragged stays.
    if (const std::optional<int> lacking = editorLacking(); lacking && m_userBoardPx == 0 && sizes.size() == 2) {
        // Example: sizes 500 and 300 with 100 px lacking give views of 400, so the board shrinks
        // to 400. It never goes below px(2955) = 197, or below its own wish if that is smaller.
        const int views = sizes[1] + *lacking;
        board = qMin(board, qMax(qMin(px(kMinBoardTwips), board), sizes[0] + sizes[1] - views));
    }
    // Already at that height: the splitter is not touched, so no splitterMoved follows.
    if (sizes.size() == 2 && sizes[0] == board)
        return;
    // The views get the rest, at least 1 px.
    splitBoard->setSizes({board, qMax(1, total - board)});
}

std::optional<int> frmMain::editorLacking() const
{
    QWidget* w = FindView(QString::fromLatin1(MainViews::kReservation));
    auto* sub = w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
    auto* ed = dynamic_cast<IReservationEditor*>(w);
    // Only a shown, maximised editor subwindow can ask the board for room.
    if (!ed || !sub || !sub->isVisible() || !sub->isMaximized())
        return std::nullopt;
    return ed->HeightLacking();
}

void frmMain::placePrintButton()
{
    // Over the grid's top-left fixed cell, the cage names below it left free.
    int header = 0;
    for (int r = 0; r < CDSchema::FixedRows && r < m_Schema->Rows(); ++r)
        header += (m_Schema->RowHeightTwips(r) + 7) / kTwipsPerPixel;
    cmdPrintSchema->move(0, 0);
    // As wide as the name column, and at least 16 px high.
    cmdPrintSchema->resize(px(CDSchema::NameColTwips), qMax(16, header));
}

void frmMain::SetGridProperHeight()
{
    if (!gAutoBoardHeight || !m_Schema)
        return;
    // The rows' height in twips: for example, 20 rows of 240 twips plus 85 make 4885.
    const int rowsTwips = m_Schema->RowHeightTwips(CDSchema::FixedRows) * qMax(1, m_Schema->Rows()) + 85;
    // The target lies between the least board height and the rows' height. With a target of 6900
    // and rows of 4885, the board gets 4885 twips, about 326 px plus 1.
    const int target = qMin(qMax(kMinBoardTwips, m_targetHeight), rowsTwips);
    setBoardHeight(px(target) + 1, px(rowsTwips) + 1);
}

// The company name followed by a space.
void frmMain::SetCaption() { setWindowTitle(gCompanyName + QLatin1Char(' ')); }

// --- Menus by user ---------------------------------------------------------------------------

void frmMain::EnableDisableMenus()
{
    try {
        MainMenus::Desk desk;
        desk.hasUser = gUser.HasUser();
        // A single-user setup counts as an administrator for the menus.
        desk.isAdmin = gUser.IsAdmin() || gUser.OneUser();
        desk.oneUser = gUser.OneUser();
        // Rights are checked through this callback when MainMenus::EnableDisable needs them.
        desk.hasRight = [](const QString& right) { return gUser.HasRight(right); };
        desk.helpAvailable = gHelpAvailable;
        desk.cageUniqueAnimalType = MParams::ParamIsYes(QString::fromLatin1(ParamKey::CAGE_UNIQUE_ANIMALTYPE));
        desk.customerWeb = Channels().customerWeb && Channels().customerWeb();
        // The state of every item is worked out into m_states, then applied to the actions.
        MainMenus::EnableDisable(m_states, desk);
        applyMenuStates();
    } catch (const DbError& e) {
        Msg::Box(QStringLiteral("%1:%2").arg(e.number).arg(e.description), QStringLiteral("frmMain: EnableDisableMenus"));
    }
}

void frmMain::applyMenuStates()
{
    for (auto it = m_states.constBegin(); it != m_states.constEnd(); ++it) {
        // A state without a built action, such as a toolbar-only name, is skipped.
        if (QAction* a = m_actions.value(it.key())) {
            a->setVisible(it.value().visible);
            a->setEnabled(it.value().enabled);
        }
    }
    // Only the invoice option of the payment check follows its tick.
    QAction* pay = m_actions.value(QStringLiteral("mnuCheckPay"));
    QAction* invoice = m_actions.value(QStringLiteral("mnuCheckPayInvoice"));
    // With payment check unticked, the invoice option stays disabled even where the user's rights
    // allow it.
    invoice->setEnabled(invoice->isEnabled() && pay->isChecked());
}

// --- Toolbar and menu clicks -----------------------------------------------------------------

void frmMain::Toolbar1_ButtonClick(const QString& key)
{
    // Most buttons route through Click and its rights check. The reports button and the three move
    // buttons act directly.
    if (key == QLatin1String("REPORTS")) {
        saveEditorCustomer();
        if (gApp)
            gApp->ShowObject(QStringLiteral("REPORTS"));
        else
            ShowView(QString::fromLatin1(MainViews::kReports), false);
    } else if (key == QLatin1String("RESERVATION")) {
        Click(QStringLiteral("mnuActiveReservation"));
    } else if (key == QLatin1String("INVOICE")) {
        Click(QStringLiteral("mnuInvoice"));
    } else if (key == QLatin1String("WEB")) {
        Click(QStringLiteral("mnuWebReservations"));
    } else if (key == QLatin1String("CADEAUBON")) {
        Click(QStringLiteral("mnuCadeaubons"));
    } else if (key == QLatin1String("MOVELEFT")) {
        // The board moves one period left or right. The period argument "m" is not read by
        // SchemaShowMove.
        SchemaShowMove(QStringLiteral("LEFT"), QStringLiteral("m"), QDate());
    } else if (key == QLatin1String("MOVERIGHT")) {
        SchemaShowMove(QStringLiteral("RIGHT"), QStringLiteral("m"), QDate());
    } else if (key == QLatin1String("CALENDAR")) {
        SchemaShowMove(QStringLiteral("CUSTOM"), QStringLiteral("m"), Clock::Today());
    }
}

void frmMain::Click(const QString& itemName)
{
    // Names without a handler, such as submenus, do nothing.
    const auto it = m_handlers.constFind(itemName);
    if (it == m_handlers.constEnd())
        return;
    if (!stillAllowed(itemName))
        return;
    // The clicked item is swapped in for the handler's duration. The guard restores the outer one
    // even after an exception, so a click inside a handler does not lose the caption of the outer
    // one.
    const QString outer = std::exchange(m_clickedItem, itemName);
    const auto restore = qScopeGuard([&] { m_clickedItem = outer; });
    try {
        it.value()();
    } catch (const DbError& e) {
        // Only database errors are caught here; they are reported as the item's _Click handler.
        Global::HandlerError(kWindow, itemName + QStringLiteral("_Click"), e.number, e.description);
    }
}

bool frmMain::stillAllowed(const QString& itemName)
{
    // No user, an administrator, or a single user: nothing to recheck.
    if (!gUser.HasUser() || gUser.IsAdmin() || gUser.OneUser())
        return true;
    // Rights withdrawn or granted at another desk, or the user deleted there, count from this
    // click on: the menus follow, and the window it opens shows itself as they stand now.
    WriteRight::Held(Database::Main(), {});
    // Rereading the rights updates m_states, which the check below reads.
    EnableDisableMenus();
    const auto item = std::find_if(MainMenus::Items().cbegin(), MainMenus::Items().cend(),
                                   [&](const MainMenus::Item& i) { return i.name == itemName; });
    // Items missing from the menu list, such as the pop-up items, or marked always, pass.
    if (item == MainMenus::Items().cend() || item->always)
        return true;
    if (m_states.value(itemName).enabled)
        return true;
    // The message names the item by its caption without ampersands.
    Msg::Box(QStringLiteral("U hebt geen recht meer op \"%1\"; uw rechten werden intussen gewijzigd.").arg(QString(item->caption).remove(QLatin1Char('&'))),
             gCompanyName, Msg::Ok, Msg::Warning);
    return false;
}

void frmMain::saveEditorCustomer()
{
    if (IReservationEditor* ed = Editor())
        ed->SaveCustomer();
}

bool frmMain::runModal(QDialog& dlg)
{
    if (dialogRunner())
        dialogRunner()(dlg);
    else
        dlg.exec();
    // The result is read after the dialog ends, so a custom runner must leave it set.
    return dlg.result() == QDialog::Accepted;
}

QWidget* frmMain::openWindow(const QString& name, bool modal, const QVariantMap& init, bool* stillLoaded)
{
    // Every window opened through here is recorded in m_opened by name.
    m_opened << name;
    // A window is named for the user by the menu item that opened it.
    QString caption, byWindow;
    // The caption comes from the item being clicked, else from the first item wired to this
    // window, else it is the window's own name.
    for (const MainMenus::Item& i : MainMenus::Items()) {
        if (i.name == m_clickedItem)
            caption = plainCaption(i.caption);
        // The window_ properties are set by wireHandlers for the items in its table.
        if (byWindow.isEmpty() && m_handlers.contains(i.name) && property(("window_" + i.name).toUtf8().constData()).toString() == name)
            byWindow = plainCaption(i.caption);
    }
    if (caption.isEmpty())
        caption = byWindow.isEmpty() ? name : byWindow;
    // A modal window gets this window as parent; a modeless one is a top-level window with none.
    QWidget* w = MainViews::IsRegistered(name) ? MainViews::Create(name, modal ? this : nullptr) : nullptr;
    if (!w)
        w = new PlainWindow(name, caption, modal ? this : nullptr);
    w->setObjectName(name);
    // Each init value becomes a dynamic property of the new window, set after its constructor has
    // run.
    for (auto it = init.constBegin(); it != init.constEnd(); ++it)
        w->setProperty(it.key().toUtf8().constData(), it.value());
    if (!modal) {
        // One modeless window per name: an open one is restored and brought forward.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != w && top->objectName() == name && top->isVisible()) {
                // The newly made duplicate is thrown away and the open window is returned instead.
                delete w;
                top->showNormal();
                top->raise();
                top->activateWindow();
                return top;
            }
        // A modeless window deletes itself when closed and is returned while still open.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowFlag(Qt::Window);
        w->show();
        w->raise();
        return w;
    }
    // A window that is not a dialog runs inside a plain dialog that takes it as a child.
    auto* dlg = qobject_cast<QDialog*>(w);
    std::unique_ptr<QDialog> wrapper;
    if (!dlg) {
        wrapper = std::make_unique<QDialog>(this);
        wrapper->setWindowTitle(w->windowTitle());
        auto* l = new QVBoxLayout(wrapper.get());
        w->setParent(wrapper.get());
        l->addWidget(w);
        dlg = wrapper.get();
    }
    // stillLoaded, when given, reports whether the dialog was accepted.
    const bool accepted = runModal(*dlg);
    if (stillLoaded)
        *stillLoaded = accepted;
    if (accepted && stillLoaded) {
        // The caller reads the window's results; it goes with the next event loop turn.
        dlg->deleteLater();
        return w;
    }
    // The wrapper, when used, is freed by its unique_ptr together with the window; otherwise the
    // dialog itself is deleted. Here the answer is null.
    if (!wrapper)
        delete dlg;
    return nullptr;
}

void frmMain::wireHandlers()
{
    // Windows of other folders, reached by name: item, window, modal, saves the editor's customer.
    const struct {
        const char* item;
        const char* window;
        bool modal;
        bool savesCustomer;
    } windows[] = {
        {"mnuMessageOverview", "frmAllMessages", true, false},
        {"mnuStatGeneral", "frmStat", false, true},
        {"mnuLijsten", "frmLists", false, false},
        {"mnuRegistrationoverview", "frmRegistrationOverview", true, false},
        {"mnuInvoice", "frmInvoiceList", true, false},
        {"mnuPrice", "frmPrices2", true, true},
        {"mnuCageLinks", "frmCageLinks", true, false},
        {"mnuRoomPrices", "frmCagePricesType", true, false},
        {"mnuRoomRates", "frmRateTypes", true, false},
        {"mnuChambermaid", "frmChambermaid", true, false},
        {"mnuSluiting", "frmClosedDays", true, false},
        {"mnuAnimalTypes", "frmAnimalTypes", true, false},
        {"mnuAnimalCageLink", "frmCageToAnimal", true, false},
        {"mnuRaces", "frmAnimalRaces", true, false},
        {"mnuBetalingReservatiemethoden", "frmPayMethods", true, true},
        {"mnuShortMessages", "frmShortMessages", true, false},
        {"mnuPrinters", "frmPrinters", true, false},
        {"mnuDocLayOut", "frmAnimalColumns", true, false},
        {"mnuInvoiceLayout", "frmInvoiceLayout", true, false},
        {"mnuNummers", "frmNummers", true, false},
        {"mnuBTW", "frmBTWTarieven", true, false},
        {"mnuGetUpdates", "frmGetWebUpdate", true, false},
        {"mnuEditWeb", "frmEditWeb", true, false},
        {"mnuFreeRooms", "frmFreeRooms", false, false},
    };
    // Each table entry records its window in a window_ property, which openWindow reads to caption
    // windows, and gets a handler that opens it.
    for (const auto& w : windows) {
        const QString item = QString::fromLatin1(w.item), window = QString::fromLatin1(w.window);
        setProperty(("window_" + item).toUtf8().constData(), window);
        // The handler keeps the window name and flags by value, so it does not depend on the table
        // after this function returns.
        m_handlers.insert(item, [this, window, modal = w.modal, save = w.savesCustomer] {
            if (save)
                saveEditorCustomer();
            openWindow(window, modal);
        });
    }
    // Registers a handler under a menu item's name; Click looks it up there.
    const auto on = [this](const char* item, std::function<void()> f) { m_handlers.insert(QString::fromLatin1(item), std::move(f)); };

    on("mnuLogin", [this] { mnuLogin_Click(); });
    on("mnuLogout", [this] { mnuLogout_Click(); });
    on("mnuAccounting", [this] { mnuAccounting_Click(); });
    on("mnuBackup", [this] { modBackup::BackupDatabase(this); });
    on("mnuCompact", [this] { mnuCompact_Click(); });
    on("mnuBackupSettings", [this] {
        m_opened << QStringLiteral("frmBackup");
        // The timer rests while the settings change; it runs again only on the backup station.
        m_backupSchedule->ShowSettings([this](frmBackup& dlg) { runModal(dlg); });
    });
    on("mnuOpenDocsFolder", [this] { openShellPath(QStringLiteral("Docs"), true); });
    // Goes through closeEvent, so the other windows are asked to close first.
    on("mnuExit", [this] { close(); });
    on("mnuShowNames0", [this] { mnuShowNames_Click(0); });
    on("mnuShowNames1", [this] { mnuShowNames_Click(1); });
    on("mnuGridNames", [this] { mnuGridNames_Click(); });
    on("mnuCheckPay", [this] { mnuCheckPay_Click(); });
    on("mnuCheckPayInvoice", [this] { mnuCheckPayInvoice_Click(); });
    on("mnuActiveReservation1", [this] { activeReservation(); });
    on("mnuActiveReservation", [this] { activeReservation(); });
    on("mnuRefresh", [this] { mnuRefresh_Click(); });
    // The number chooses which report the reports view opens.
    on("mnuReportReservations", [this] { showReportsThenOpen(0); });
    on("mnuReportRooming", [this] { showReportsThenOpen(1); });
    on("mnuReportKamermeisje", [this] { showReportsThenOpen(4); });
    on("mnuReportOntbijten", [this] { showReportsThenOpen(8); });
    // The month statistics for the tourism office: the reports view's month report, whose print
    // makes the workbooks.
    on("mnuStatNis", [this] { showReportsThenOpen(3); });
    on("mnuExtraReports", [this] { mnuExtraReports_Click(); });
    on("mnuReportAll", [this] {
        saveEditorCustomer();
        if (gApp)
            gApp->ShowObject(QStringLiteral("REPORTS"));
    });
    on("mnuNewCust", [this] { mnuNewCust_Click(); });
    on("mnuNewRes", [this] { mnuNewRes_Click(); });
    on("mnuCustomers", [this] { mnuCustomers_Click(); });
    on("mnuCadeaubons", [this] {
        saveEditorCustomer();
        // The search window opens in edit mode with an empty search text.
        openWindow(QStringLiteral("frmSearchCadeaubon"), true, {{QStringLiteral("m_SearchText"), QString()}, {QStringLiteral("m_EditMode"), true}});
    });
    on("mnuRoomsequence", [this] {
        // The cage order may have changed, so the menus, the board and its height are redone.
        openWindow(QStringLiteral("frmCageSequence"), true);
        EnableDisableMenus();
        SchemaShowMove(QStringLiteral("CURRENT"), QStringLiteral("m"), QDate());
        MDIForm_Resize();
    });
    on("mnuRoomTypes", [this] {
        openWindow(QStringLiteral("frmCageTypes"), true);
        EnableDisableMenus();
    });
    on("mnuSpecialDates", [this] {
        // Changed periods show on the board once it is rebuilt where it is.
        openWindow(QStringLiteral("frmPeriods"), true);
        SchemaShowMove(QStringLiteral("CURRENT"), QStringLiteral("m"), QDate());
    });
    on("mnuTalenLanden", [this] {
        saveEditorCustomer();
        m_opened << QStringLiteral("frmData2");
        frmData2 dlg(this);
        runModal(dlg);
        // The editor's language list is resynchronised after the languages dialog closes.
        if (IReservationEditor* ed = Editor())
            ed->ResyncScboLang();
    });
    on("mnuVertalingen", [this] {
        // The words are created before the translation window opens.
        Global::CreateWords();
        m_opened << QStringLiteral("frmData");
        frmData dlg(this);
        runModal(dlg);
    });
    on("mnuDateMemo", [this] {
        m_opened << QStringLiteral("frmDateMemo");
        // One memo window at a time, found by object name: an open one is restored and activated
        // instead of opening a second.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("frmDateMemo") && top->isVisible()) {
                top->showNormal();
                top->activateWindow();
                return;
            }
        auto* memo = new frmDateMemo(this);
        memo->setAttribute(Qt::WA_DeleteOnClose);
        memo->setModal(false);
        memo->show();
    });
    on("mnuAgency", [this] { openWindow(QStringLiteral("frmAgencyList"), true, {{QStringLiteral("m_EditMode"), true}}); });
    on("mnuVeterinarian", [this] { openWindow(QStringLiteral("frmVeterinarianList"), true, {{QStringLiteral("m_EditMode"), true}}); });
    on("mnuFacturatie", [this] {
        openWindow(QStringLiteral("frmFactuurList"), true, {{QStringLiteral("m_AddressID"), 0}, {QStringLiteral("m_EditMode"), true}});
    });
    on("mnuParam", [this] {
        m_opened << QStringLiteral("frmParams");
        {
            frmParams dlg(this);
            runModal(dlg);
        }
        // After the settings: caption, menus of this window and the editor, refresh interval, and
        // the board are all redone.
        SetCaption();
        EnableDisableMenus();
        if (IReservationEditor* ed = Editor())
            ed->EnableDisableMenus();
        StartRefreshTimer();
        SchemaShowMove(QStringLiteral("CURRENT"), QStringLiteral("m"), QDate());
    });
    on("mnuUsers", [this] {
        m_opened << QStringLiteral("frmUsers");
        {
            frmUsers dlg(this);
            runModal(dlg);
        }
        // Changed users or rights reach the menus of this window, the reports view and the editor.
        EnableDisableMenus();
        if (IReportsView* r = Reports())
            r->EnableDisableMenus();
        if (IReservationEditor* ed = Editor())
            ed->EnableDisableMenus();
    });
    on("mnuWebReservations", [this] { mnuWebReservations_Click(); });
    on("mnuLogiesManagerSync", [this] {
        // An open sync window comes forward; a new one waits until the bookings are imported.
        const bool pending = Channels().pendingWebFiles && Channels().pendingWebFiles();
        if (Global::IsFormLoaded(QStringLiteral("frmWebSync")) || !pending)
            openWindow(QStringLiteral("frmWebSync"), false);
        else
            Msg::Box(QStringLiteral("Eerst alle binnengekomen WebReservaties verwerken!"), QString(), Msg::Ok, Msg::Information);
    });
    on("mnuLogiesManagerParams", [this] {
        openWindow(QStringLiteral("frmLogiesManagerParams"), true);
        // Settings are reloaded after the parameter window closes.
        MParams::LoadParams();
    });
    on("mnuHelpContents", [] { CHelp().Show(Global::HelpFile()); });
    on("mnuHelpIndex", [] { CHelp().ShowIndex(Global::HelpFile()); });
    on("mnuHelpSearch", [] { CHelp().ShowSearch(Global::HelpFile(), QString()); });
    on("mnuManual", [this] { openShellPath(QStringLiteral("Handleiding.pdf"), false); });
    on("mnuInfo", [this] {
        m_opened << QStringLiteral("frmInfo");
        frmInfo dlg(this);
        runModal(dlg);
    });
    // Pop-up menus of the editor's and the bill window's line grids.
    const auto grid = [this] { return m_menus.value(QStringLiteral("mnuDetails"))->property("Tag").toString(); };
    // While a bill window is open the Details menu works on its grids.
    const auto bill = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("frmInvoice") && top->isVisible())
                if (auto* d = dynamic_cast<IDetailsWindow*>(top))
                    return d;
        return static_cast<IDetailsWindow*>(nullptr);
    };
    // An open bill window takes the new line; otherwise the editor shows its customer tab and adds
    // it.
    on("mnuNewResDetails", [this, grid, bill] {
        if (IDetailsWindow* b = bill()) {
            b->NewResDetail(grid());
        } else if (IReservationEditor* ed = Editor()) {
            ed->ShowCustomer();
            ed->NewResDetail(grid());
        }
    });
    on("mnuDeleteResDetails", [this, grid, bill] {
        if (IDetailsWindow* b = bill())
            b->DeleteResDetail(grid());
        else if (IReservationEditor* ed = Editor())
            ed->DeleteResDetail(grid());
    });
    // Printing and splitting work only on the editor.
    on("mnuPrintResDetails", [this, grid] {
        if (IReservationEditor* ed = Editor())
            ed->PrintResDetail(grid());
    });
    on("mnuMoveResDetails", [this] {
        if (IReservationEditor* ed = Editor())
            ed->SplitReservation();
    });
    on("mnuMoveExtra", [this] {
        // Opens only when the editor's data was saved.
        if (IReservationEditor* ed = Editor(); ed && ed->SaveData())
            openWindow(QStringLiteral("frmMoveExtra"), true);
    });
    on("mnuLink", [this] {
        // Both work on the reservation ID kept in m_lResIDToLink.
        if (IReservationEditor* ed = Editor())
            ed->MakeConnection(m_lResIDToLink);
    });
    on("mnuUnLink", [this] {
        if (IReservationEditor* ed = Editor())
            ed->RemoveConnection(m_lResIDToLink);
    });
}

void frmMain::openShellPath(const QString& relative, bool folder)
{
    // The name is fixed here; only the base folder comes from the settings.
    const QString path = QDir(gBasePath.isEmpty() ? Global::AppPathNoSlash() : gBasePath).filePath(relative);
    // A non-empty answer is the reason the path cannot be used; it is shown and nothing opens.
    const QString problem = MainBoard::PrepareShellTarget(path, folder);
    if (!problem.isEmpty()) {
        Msg::Info(problem);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        Msg::Info(MainBoard::CannotOpenText(path));
}

void frmMain::mnuLogin_Click()
{
    m_opened << QStringLiteral("frmLogin");
    // A cancelled login changes nothing.
    if (!frmLogin::RunModal(this))
        return;
    if (gApp)
        gApp->ShowObject(QStringLiteral("REPORTS"));
    EnableDisableMenus();
    if (IReportsView* r = Reports())
        r->ResetReport();
}

void frmMain::mnuLogout_Click()
{
    // A window whose user cancels its closing keeps the user at the desk.
    if (gApp) {
        // With an application object it logs the user out; otherwise this window closes the others
        // and logs out itself.
        if (!gApp->LogOutApp())
            return;
    } else {
        if (!CloseAllWindows())
            return;
        gUser.LogOut();
    }
    EnableDisableMenus();
}

void frmMain::mnuCompact_Click()
{
    // CloseNow marks the compaction and closes the program; AtClose only marks it for the close.
    switch (modBackup::CompactCommand(this)) {
    case modBackup::CompactAnswer::CloseNow:
        m_compact = true;
        close();
        break;
    case modBackup::CompactAnswer::AtClose:
        m_compact = true;
        break;
    case modBackup::CompactAnswer::Cancelled:
        break;
    }
}

void frmMain::mnuAccounting_Click()
{
    try {
        if (IReservationEditor* ed = Editor()) {
            // The editor's data is saved, an empty reservation is removed, and the editor view is
            // unloaded before accounting opens.
            ed->SaveData();
            ed->CleanUpEmptyReservation();
            if (QWidget* view = FindView(QString::fromLatin1(MainViews::kReservation)))
                Global::UnloadForm(view);
        }
        QCoreApplication::processEvents();
        // Accounting opens only after that database update has been applied; otherwise the message
        // asks for it.
        if (mDbUpdate::IsUpdateDone(QStringLiteral("200703.G"))) {
            openWindow(QStringLiteral("frmAccounting"), true);
            return;
        }
        Msg::Box(QStringLiteral("Update 18 nog niet doorgevoerd, gelieve dubbele namen in de lijst van facturatieadressen te verwijderen!!\n"
                                "en aansluitend het programma af te sluiten en opnieuw te starten"),
                 QString(), Msg::Ok, Msg::Critical);
    } catch (const DbError& e) {
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("frmMain: mnuAccounting_Click"));
    }
}

void frmMain::mnuCustomers_Click()
{
    // Placeholder customers that no reservation uses go first. A right withdrawn meanwhile
    // refuses that (the click shows why) and the register is not opened: nothing it writes would
    // be stored.
    modCamp::DeleteUnusedPlaceholders(*gDB, RightCode::CUSTOMERS);
    qint64 cust = 0;
    if (IReservationEditor* ed = Editor()) {
        ed->SaveCustomer();
        // The editor's customer is saved, and its ID tells the register which customer to show.
        cust = ed->CustID();
    }
    openWindow(QStringLiteral("frmSearchCustomer"), true,
               {{QStringLiteral("m_NameFilter"), QString()}, {QStringLiteral("m_gID"), cust}, {QStringLiteral("m_EditMode"), true}});
}

void frmMain::mnuNewRes_Click()
{
    // What the editor holds is stored before another reservation is made and shown.
    if (IReservationEditor* ed = Editor(); ed && ed->ResID() != 0 && !ed->SaveData())
        return;
    // chosen is true only when the search window was accepted, and the window is then still alive
    // for reading.
    bool chosen = false;
    QWidget* w = openWindow(QStringLiteral("frmSearchCustomer"), true,
                            {{QStringLiteral("m_NameFilter"), QString()}, {QStringLiteral("m_gID"), 0}, {QStringLiteral("m_EditMode"), false}},
                            &chosen);
    if (!chosen || !w)
        return;
    // The picked customer's ID is read from the window's property; 0 means none was picked.
    const qint64 cust = w->property("m_gID").toLongLong();
    if (cust == 0)
        return;
    const QDate today = Clock::Today();
    // A one-night reservation from today at midnight to tomorrow at midnight.
    const qint64 id = modCamp::CreateNewReservationForCustomer(cust, QDateTime(today, QTime(0, 0)), QDateTime(today.addDays(1), QTime(0, 0)));
    if (id == 0)
        return;
    if (gApp)
        gApp->ShowObject(QStringLiteral("RESERVATION"));
    if (IReservationEditor* ed = Editor())
        ed->ShowReservation(id, QStringLiteral("picCust"));
}

void frmMain::mnuNewCust_Click()
{
    if (IReservationEditor* ed = Editor(); ed && ed->ResID() != 0) {
        // What the editor holds is stored before the new reservation replaces it.
        if (!ed->SaveData())
            return;
        ed->CleanUpEmptyReservation();
    }
    // A new reservation from today for one day, with rate 0; the persons argument is not used.
    ShowNewReservation(2, QDate(), 1, 0);
}

void frmMain::mnuExtraReports_Click()
{
    saveEditorCustomer();
    if (gApp)
        gApp->ShowObject(QStringLiteral("REPORTS"));
    // Events are processed so the reports view exists before it is looked up.
    QCoreApplication::processEvents();
    if (IReportsView* r = Reports())
        r->DropExtras();
}

void frmMain::showReportsThenOpen(int reportNumber)
{
    saveEditorCustomer();
    if (gApp)
        gApp->ShowObject(QStringLiteral("REPORTS"));
    QCoreApplication::processEvents();
    if (IReportsView* r = Reports())
        r->OpenReport(reportNumber);
}

void frmMain::mnuWebReservations_Click()
{
    const bool loaded = Global::IsFormLoaded(QStringLiteral("frmWebReservations"));
    // Only another workstation's lock refuses; an already loaded window on this one comes forward.
    if (!loaded && webImportOpen(modBackup::ComputerName()))
        Msg::Box(QStringLiteral("Men kan slechts met één persoon WEB-Reservaties behandelen"));
    else
        openWindow(QStringLiteral("frmWebReservations"), false);
    // A click clears the web alert whether or not the window opened.
    AlertTimer->stop();
    if (QAction* web = m_actions.value(QStringLiteral("btnWEB"))) {
        web->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
        web->setProperty("alert", false);
    }
}

void frmMain::activeReservation()
{
    IReservationEditor* ed = Editor();
    if (!ed || ed->ResID() == 0) {
        Msg::Box(MainBoard::kNoActiveReservation);
        return;
    }
    const QDateTime from = ed->DateFrom();
    // An arrival outside the board's range moves the board to it.
    if (from.isValid() && !m_Schema->DateInSchema(from)) {
        ed->ShowReservation(ed->ResID(), QString());
        SchemaShowMove(QStringLiteral("CUSTOM"), QStringLiteral("m"), from.date());
    }
    if (gApp)
        gApp->ShowObject(QStringLiteral("RESERVATION"));
    // The board scrolls to the reservation's cells.
    m_Schema->MakeResIDVisible();
    if (ed->SelectedTabKey() == QLatin1String("picAnimal"))
        ed->ShowAnimalPic();
}

// --- The board -------------------------------------------------------------------------------

MainBoard::Range frmMain::BoardRange() const { return {m_Schema->DateFrom(), m_Schema->DateTo().date()}; }

void frmMain::createSchema(const MainBoard::Range& r)
{
    // The board's row order comes from BoardOrder.
    m_Schema->CreateSchema(r.from, r.to, modHouse::BoardOrder(*gDB, true));
}

void frmMain::InitSchema()
{
    if (!gDB)
        return;
    // The room types are reloaded each time the board is set up.
    delete gRoomTypes;
    gRoomTypes = new clsRoomTypes;
    const MainBoard::ViewOptions o = MainBoard::LoadViewOptions();
    m_actions.value(QStringLiteral("mnuShowNames0"))->setChecked(o.showNames);
    m_actions.value(QStringLiteral("mnuShowNames1"))->setChecked(!o.showNames);
    m_actions.value(QStringLiteral("mnuGridNames"))->setChecked(o.gridNames);
    m_actions.value(QStringLiteral("mnuCheckPay"))->setChecked(o.checkPay);
    // The invoice option is ticked only when payment check is ticked too.
    m_actions.value(QStringLiteral("mnuCheckPayInvoice"))->setChecked(o.checkPay && o.checkPayInvoice);
    m_Schema->SetWithNames(o.gridNames);
    m_Schema->SetWeekLayout(o.showNames);
    // The not-paid check counts invoiced reservations until a payment option is clicked.
    m_Schema->SetCheckPay(o.checkPay);
    // The first board covers the default range around today for the stored layout.
    createSchema(MainBoard::DefaultRange(o.showNames, Clock::Today()));
    ShowSchema(0);
    setPrintButtonCaption();
    // The period label shows today's period; a column before the date columns leaves it unchanged.
    setPeriodLabel(m_Schema->ColIndex(QDateTime(Clock::Today(), QTime(0, 0))));
    EnableDisableMenus();
    StartRefreshTimer();
}

void frmMain::ShowSchema(int ltoprow)
{
    if (!gDB || !m_Schema)
        return;
    // A database error is caught inside, so the cursor and grid updates are always restored below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    HFGridSchema->setUpdatesEnabled(false);
    try {
        m_Schema->ClearSchema();
        showCleaningMarks();
        ShowReservations();
        // 0 leaves the grid's top row as the rebuild left it.
        if (ltoprow != 0)
            HFGridSchema->SetTopRow(ltoprow);
    } catch (const DbError& e) {
        Global::HandleError(e.number, e.description, QStringLiteral("frmMain"), QStringLiteral("frmMain: ShowSchema"), e.sql, 1);
    }
    HFGridSchema->setUpdatesEnabled(true);
    HFGridSchema->BoardChanged();
    placePrintButton();
    showMonthLabels();
    QApplication::restoreOverrideCursor();
}

void frmMain::showCleaningMarks()
{
    m_cleaning.clear();
    // With room cleaning off, m_cleaning stays empty and no marks are set.
    if (!MParams::ParamIsYes(QString::fromLatin1(ParamKey::ROOM_CLEANING)))
        return;
    try {
        m_cleaning = MainBoard::UpdateCleaningMarks(*gDB, MParams::GetParam(QString::fromLatin1(ParamKey::NO_LAUNDRY)), Clock::Today());
    } catch (const DbError& e) {
        Global::HandleError(e.number, e.description, QStringLiteral("frmMain"), QStringLiteral("frmMain: ShowSchema"), e.sql, 1);
        return;
    }
    for (int row = CDSchema::FixedRows; row < m_Schema->Rows(); ++row) {
        // Column 0 of a body row holds the cage ID; rows without one are skipped.
        const qint64 cage = m_Schema->ItemRC(row, 0);
        if (cage != 0)
            m_Schema->SetNamePicture(row, m_cleaning.value(cage, false));
    }
}

void frmMain::ShowReservations()
{
    try {
        m_Schema->ShowReservations();
    } catch (const DbError& e) {
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("frmMain: ShowReservations"));
        // A table locked exclusively elsewhere ends the program after the message.
        if (e.number == DbErr::TableLockedExclusively && gApp)
            gApp->Quit();
    }
}

// The period argument is not used; the move string and the layout decide the range.
void frmMain::SchemaShowMove(const QString& moveString, const QString& /*movePeriod*/, const QDate& customDate)
{
    // Before the first board is set up there is nothing to move.
    if (!gDB || !m_Schema->DateFrom().isValid())
        return;
    try {
        // Some moves keep the grid's top row across the rebuild; the others start from the top.
        const bool keep = MainBoard::MoveKeepsTopRow(moveString);
        const int top = HFGridSchema->TopRow();
        const MainBoard::Range r = MainBoard::MoveRange(moveString, m_Schema->WeekLayout(), BoardRange(), customDate, Clock::Today());
        createSchema(r);
        ShowSchema(keep ? top : 0);
        const bool custom = moveString == QLatin1String("CUSTOM");
        if (custom || moveString == QLatin1String("LEFT") || moveString == QLatin1String("RIGHT")) {
            // A new range is seen from its first day; a day asked for is brought into view, and
            // the toolbar's date tells which day the board was moved to.
            HFGridSchema->SetLeftCol(CDSchema::FixedCols);
            const QDate day = custom ? (customDate.isValid() ? customDate : Clock::Today()) : m_Schema->DateFrom();
            // A day at or past the last visible column is centred.
            if (custom && m_Schema->ColIndex(QDateTime(day, QTime(0, 0))) >= HFGridSchema->LastVisibleCol())
                m_Schema->CenterDate(day);
            const QSignalBlocker block(dtDate);
            dtDate->setDate(day);
            setPrintButtonCaption();
        }
        // The bold reservation is painted again on the new board.
        m_Schema->PaintBold();
    } catch (const DbError& e) {
        Global::HandleError(e.number, e.description, QStringLiteral("frmMain"), QStringLiteral("frmMain: SchemaShowMove"), e.sql, 1);
    }
}

void frmMain::mnuRefresh_Click() { SchemaShowMove(QStringLiteral("CURRENT"), QStringLiteral("m"), QDate()); }

void frmMain::StartRefreshTimer()
{
    const int interval = MainBoard::RefreshInterval(MParams::GetParam(QString::fromLatin1(MainBoard::kParamRefreshInterval)));
    // m_refresh decides from the interval whether refreshing runs. The timer then ticks every
    // kRefreshTickMs, and Tick tells when the interval has passed.
    if (m_refresh.Start(interval))
        RefreshTimer->start(MainBoard::kRefreshTickMs);
    else
        RefreshTimer->stop();
}

void frmMain::RefreshTimer_Timer()
{
    if (!m_refresh.Tick())
        return;
    // The left column is kept across the rebuild, so a background refresh does not scroll the
    // board.
    const int left = HFGridSchema->LeftCol();
    SchemaShowMove(QStringLiteral("REFRESH"), QStringLiteral("m"), QDate());
    HFGridSchema->SetLeftCol(left);
    // Settings and menus are reread with each refresh, so changes made at other desks arrive.
    MParams::LoadParams();
    EnableDisableMenus();
}

void frmMain::BlinkTimer_Timer() { m_Schema->BlinkBold(); }

void frmMain::mnuShowNames_Click(int index)
{
    QAction* week = m_actions.value(QStringLiteral("mnuShowNames0"));
    QAction* month = m_actions.value(QStringLiteral("mnuShowNames1"));
    const bool wantWeek = index == 0;
    // A click on the ticked layout only toggled the check mark: put it back.
    if (m_Schema->WeekLayout() == wantWeek && m_Schema->DateFrom().isValid()) {
        week->setChecked(wantWeek);
        month->setChecked(!wantWeek);
        return;
    }
    week->setChecked(wantWeek);
    month->setChecked(!wantWeek);
    // The new layout is stored and the board rebuilt for the toolbar's date.
    MainBoard::SaveViewOption(MainBoard::kOptShowNames, wantWeek);
    m_Schema->SetWeekLayout(wantWeek);
    createSchema(MainBoard::LayoutRange(wantWeek, dtDate->date()));
    ShowSchema(0);
    setPrintButtonCaption();
}

void frmMain::mnuGridNames_Click()
{
    QAction* a = m_actions.value(QStringLiteral("mnuGridNames"));
    // A menu trigger has toggled the check already; a call from code toggles it here.
    if (sender() != a)
        a->setChecked(!a->isChecked());
    MainBoard::SaveViewOption(MainBoard::kOptGridNames, a->isChecked());
    m_Schema->SetWithNames(a->isChecked());
    SchemaShowMove(QStringLiteral("CURRENT"), QStringLiteral("m"), QDate());
}

void frmMain::mnuCheckPay_Click()
{
    QAction* a = m_actions.value(QStringLiteral("mnuCheckPay"));
    QAction* inv = m_actions.value(QStringLiteral("mnuCheckPayInvoice"));
    if (sender() != a)
        a->setChecked(!a->isChecked());
    // The invoice option is enabled only when the rights allow it and payment check is ticked.
    inv->setEnabled(a->isChecked() && m_states.value(QStringLiteral("mnuCheckPayInvoice")).enabled);
    // Unticking payment check also unticks its invoice option.
    if (!a->isChecked())
        inv->setChecked(false);
    MainBoard::SaveViewOption(MainBoard::kOptCheckPay, a->isChecked());
    m_Schema->SetCheckPay(a->isChecked());
    m_Schema->CheckoutMode(inv->isChecked());
    ShowSchema(0);
}

void frmMain::mnuCheckPayInvoice_Click()
{
    QAction* inv = m_actions.value(QStringLiteral("mnuCheckPayInvoice"));
    if (sender() != inv)
        inv->setChecked(!inv->isChecked());
    MainBoard::SaveViewOption(MainBoard::kOptCheckPayInvoice, inv->isChecked());
    m_Schema->CheckoutMode(inv->isChecked());
    ShowSchema(0);
}

void frmMain::dtDate_Change()
{
    const QDate picked = dtDate->date();
    // Today is always shown through a CUSTOM move, which rebuilds the board around today.
    if (picked == Clock::Today()) {
        SchemaShowMove(QStringLiteral("CUSTOM"), QStringLiteral("m"), picked);
    } else if (m_Schema->DateInSchema(picked)) {
        m_Schema->CenterDate(picked);
    } else {
        // Any other day gets a new board, and the day is then centred on it.
        SchemaShowMove(QStringLiteral("CUSTOM"), m_Schema->WeekLayout() ? QStringLiteral("ww") : QStringLiteral("m"), picked);
        m_Schema->CenterDate(picked);
    }
    QCoreApplication::processEvents();
    setPrintButtonCaption();
    // An open reports view follows the picked date.
    if (IReportsView* r = Reports()) {
        r->SetDate(picked);
        ShowView(QString::fromLatin1(MainViews::kReports), false);
    }
}

void frmMain::setPrintButtonCaption()
{
    cmdPrintSchema->setText(BoardPrint::ButtonCaption(m_Schema->WeekLayout(), dtDate->date()));
    cmdPrintSchema->setToolTip(BoardPrint::ButtonToolTip(m_Schema->WeekLayout()));
}

void frmMain::cmdPrintSchema_Click()
{
    BoardPrint::Hooks hooks;
    hooks.schemaShowMove = [this](const QString& move, const QString& period, const QDate& date) { SchemaShowMove(move, period, date); };
    // The print reads the board's pictures through this hook.
    hooks.picture = [](int list, int index) { return BoardView::Picture(list, index).toImage(); };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QDate shown = dtDate->date();
    BoardPrint::PrintSchema(*m_Schema, shown, hooks);
    QApplication::restoreOverrideCursor();
    // Printing moves the board to the printed period and back; the toolbar's date goes back too.
    if (dtDate->date() != shown) {
        const QSignalBlocker block(dtDate);
        dtDate->setDate(shown);
        setPrintButtonCaption();
    }
}

void frmMain::setPeriodLabel(int col)
{
    // The name columns have no period.
    if (col < CDSchema::FixedCols)
        return;
    lblPeriode->setText(m_Schema->Period(col));
    lblPeriode->setStyleSheet(QStringLiteral("background-color: %1;").arg(m_Schema->PeriodColor(col).name()));
}

void frmMain::showMonthLabels()
{
    const QDate first = m_Schema->DateFrom();
    if (!first.isValid())
        return;
    // Three months from the board's first day: starting in November, the labels read November,
    // December and January of the next year, in capitals.
    QLabel* labels[] = {Label1, Label2, Label3};
    for (int i = 0; i < 3; ++i) {
        const QDate d = first.addMonths(i);
        int month = d.month();
        const QColor c = CDSchema::MonthColor(month);
        labels[i]->setText(BeLocale::Locale().toString(d, QStringLiteral("MMMM yy")).toUpper());
        labels[i]->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
    }
}

void frmMain::HFGridSchema_SelChange(int /*row*/, int col) { setPeriodLabel(col); }

void frmMain::HFGridSchema_Click()
{
    // A press on the board without a user opens the login.
    if (!gUser.HasUser())
        Click(QStringLiteral("mnuLogin"));
}

QString frmMain::CellToolTip(int row, int col) const
{
    // Header rows show the column's header tip; body cells show the stay's text.
    if (row < CDSchema::FixedRows)
        return m_Schema->HeaderTip(col).text;
    return m_Schema->DateString(row, col).text;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (HFGridSchema && watched == HFGridSchema->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto* me = static_cast<QMouseEvent*>(event);
        int row = 0, col = 0;
        if (HFGridSchema->CellAt(me->position().toPoint(), row, col))
            HFGridSchema_DblClick(row, col);
        // The double-click is consumed even off a cell, so the grid does not handle it.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- New reservation from the board ----------------------------------------------------------

void frmMain::HFGridSchema_DblClick(int row, int col)
{
    if (!gUser.HasUser())
        return;
    try {
        // A header double-click gives its day to the reports view and selects the whole column
        // below the header.
        if (row < CDSchema::FixedRows) {
            const QDateTime day = m_Schema->DateRC(row, col);
            if (IReportsView* r = Reports()) {
                r->SetDate(day.isValid() ? day.date() : QDate());
                ShowView(QString::fromLatin1(MainViews::kReports), false);
            }
            HFGridSchema->SelectRange(1, col, m_Schema->Rows() - 1);
            return;
        }
        // Name columns, or a user without the reservation right, get nothing.
        if (col < CDSchema::FixedCols || !WriteRight::Held({RightCode::RESERVATIONS}))
            return;
        qint64 resId = 0, rentId = 0;
        // A non-zero answer from GetRefRC ends the double-click here.
        if (m_Schema->GetRefRC(row, col, resId, rentId) != 0)
            return;
        // The editor is cleaned and saved first; a failed save stops everything.
        if (IReservationEditor* ed = Editor()) {
            ed->CleanUpEmptyReservation();
            if (ed->ResID() != 0) {
                if (!ed->SaveData())
                    return;
                QCoreApplication::processEvents();
            }
        }
        // A stay without a reservation is deleted after confirmation, and the board redrawn.
        if (resId == 0 && rentId != 0) {
            deleteStayWithoutReservation(rentId);
            ShowSchema(0);
            return;
        }
        if (resId != 0) {
            openStay(resId);
            return;
        }
        // An empty cell leads to a new reservation.
        newReservationRoad(row, col);
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, QStringLiteral("HFGridSchema_DblClick"), e.number, e.description);
    }
}

void frmMain::deleteStayWithoutReservation(qint64 rentId)
{
    QVariantMap read;
    // A stay not found on the board gives an empty read.
    if (const std::optional<CCell> shown = m_Schema->StayAsRead(rentId))
        read = MainBoard::StayRead(shown->ItemID, shown->DateFrom, shown->DateTo);
    // Changed at another desk meanwhile: deleted only when the user still wants to, as the
    // question showed it.
    AsShown::RowAnswered(
        read, [rentId](const QVariantMap& asShown) { return MainBoard::DeleteStay(*gDB, rentId, asShown); },
        [](const QList<RowMerge::Conflict>& changed) {
            return Msg::Box(MainBoard::StayDeleteQuestion(*gDB, changed), QStringLiteral("Wissen"), Msg::Yes | Msg::No, Msg::Warning, Msg::No)
                   == Msg::Yes;
        });
}

void frmMain::openStay(qint64 resId)
{
    // The top row is restored after the editor shows, so the board does not jump.
    const int top = HFGridSchema->TopRow();
    if (gApp)
        gApp->ShowObject(QStringLiteral("RESERVATION"));
    else
        ShowView(QString::fromLatin1(MainViews::kReservation), true);
    if (IReservationEditor* ed = Editor()) {
        ed->ShowReservation(resId, ed->SelectedTabKey());
        ed->FocusCustomerName();
    }
    HFGridSchema->SetTopRow(top);
}

void frmMain::ShowMadeReservation(qint64 resId)
{
    if (gApp)
        gApp->ShowObject(QStringLiteral("RESERVATION"));
    else
        ShowView(QString::fromLatin1(MainViews::kReservation), true);
    IReservationEditor* ed = Editor();
    if (ed)
        ed->ShowReservation(resId, QStringLiteral("picCust"));
    const QDateTime arrival = ed ? ed->DateFrom() : QDateTime();
    // An arrival outside the board moves the board to it.
    if (arrival.isValid() && !m_Schema->DateInSchema(arrival))
        SchemaShowMove(QStringLiteral("CUSTOM"), QStringLiteral("m"), arrival.date());
    ShowSchema(0);
    // The new reservation's cells are collected and scrolled into view.
    m_Schema->CollectResIDCells(resId);
    m_Schema->MakeResIDVisible();
}

void frmMain::showRefusal(const QString& reason)
{
    // Pending events run first, so the window is redrawn before the message.
    QCoreApplication::processEvents();
    Msg::Box(reason + MainBoard::kRefusalSuffix, QString(), Msg::Ok, Msg::Critical);
}

void frmMain::newReservationRoad(int row, int col)
{
    const QDateTime halfDay = m_Schema->DateRC(row, col);
    const qint64 cage = m_Schema->ItemRC(row, col);
    // No cage, or a half-day that may not be booked now, does nothing.
    if (cage == 0 || !MainBoard::IsBookableDay(halfDay, Clock::Now()))
        return;
    // The editor's reservation is remembered, so a cancel can show it again.
    const qint64 before = Editor() ? Editor()->ResID() : 0;
    // A closed day is only announced; the booking still goes on.
    if (modCamp::IsClosedDay(halfDay))
        Msg::Box(MainBoard::kClosedDayMessage);

    frmNewReservation dlg(this);
    dlg.m_DateFrom = halfDay;
    dlg.m_txtRoom = m_Schema->ItemNameRC(row, col);
    dlg.m_ItemID = cage;
    dlg.m_Type = m_Schema->ItemTypeRC(row, col);
    dlg.m_PreferedAnimalTypeID = m_Schema->PreferedAnimalTypeRC(row, col);
    dlg.Load();
    QCoreApplication::processEvents();
    // The blink stops while the dialog is open.
    BlinkTimer->stop();
    for (;;) {
        if (!runModal(dlg)) {
            // Cancelled with a bold reservation: the blink resumes and the earlier reservation
            // comes back. Otherwise the reports view is shown.
            if (m_Schema->BoldResID() != 0) {
                BlinkTimer->start();
                if (before != 0) {
                    if (IReservationEditor* ed = Editor()) {
                        ed->ShowReservation(before, ed->SelectedTabKey());
                        if (gApp)
                            gApp->ShowObject(QStringLiteral("RESERVATION"));
                    }
                    return;
                }
            }
            if (gApp)
                gApp->ShowObject(QStringLiteral("REPORTS"));
            return;
        }
        MainBoard::StayRequest s;
        s.itemId = cage;
        s.connectId = dlg.m_ConnectID;
        s.dateFrom = halfDay;
        s.dateTo = dlg.DateTo();
        // At least one animal and one day are asked for, whatever the dialog held.
        s.animals = qMax(1, dlg.Animals());
        s.animalTypeId = dlg.AnimalTypeID();
        s.rateTypeId = dlg.RateTypeID();
        s.days = qMax(1, dlg.Days());
        QString name;
        QString reason;
        // A double booking is refused with its reason, and the loop shows the dialog again.
        if (!modCamp::NoDoubleRent(0, s.itemId, s.connectId, name, s.animalTypeId, s.animals, s.dateFrom, s.dateTo, &reason, true)) {
            showRefusal(reason);
            if (Editor() && gApp)
                gApp->ShowObject(QStringLiteral("RESERVATION"));
            continue;  // the same dialog again, with what was entered
        }
        // The editor is cleared and the bold marks dropped before writing.
        if (IReservationEditor* ed = Editor())
            ed->ClearResData();
        QCoreApplication::processEvents();
        BlinkTimer->stop();
        m_Schema->ClearBold(true);
        // The reservation and its first stay are written together: a stay that is refused or
        // fails leaves no empty reservation behind.
        const MainBoard::NewReservation made = MainBoard::MakeReservation(*gDB, s);
        // A refusal reopens the dialog; no ID without a refusal ends here with no message.
        if (made.resId == 0) {
            if (!made.refusal.isEmpty()) {
                showRefusal(made.refusal);
                continue;
            }
            return;
        }
        // The board is redrawn, and the editor shows the new reservation with the customer name
        // focused.
        ShowSchema(0);
        showNewInEditor(made.resId);
        QCoreApplication::processEvents();
        if (IReservationEditor* ed = Editor()) {
            ed->ShowTab(QStringLiteral("picCust"));
            ed->FocusCustomerName();
            ed->GetAnimalCountForPolice(made.resId);
            ed->ShowHideDateControls();
        }
        return;
    }
}

void frmMain::showNewInEditor(qint64 resId)
{
    if (gApp)
        gApp->ShowObject(QStringLiteral("RESERVATION"));
    else
        ShowView(QString::fromLatin1(MainViews::kReservation), true);
    if (IReservationEditor* ed = Editor()) {
        ed->ShowReservation(resId, QString());
        ed->ShowTab(QStringLiteral("picCust"));
    }
}

qint64 frmMain::ShowNewReservation(int /*iPersons*/, const QDate& vanaf, int iDagen, qint64 rateId)
{
    BlinkTimer->stop();
    m_Schema->ClearBold(true);
    // An invalid start date means today, at midnight.
    const QDateTime from(vanaf.isValid() ? vanaf : Clock::Today(), QTime(0, 0));
    qint64 resId = 0, custId = 0;
    // The end comes iDagen days after the start, through HalfDay::DaysLater.
    modCamp::CreateNewReservation(resId, custId, from, HalfDay::DaysLater(from, iDagen), rateId);
    if (resId != 0)
        showNewInEditor(resId);
    return resId;
}

qint64 frmMain::ReserveRoom(qint64 lResID, qint64 lItemID, qint64 lConnectID, const QDateTime& dVan, const QDateTime& dTot, int iAnimals,
                            qint64 iAnimalType, qint64 iRate, bool bUpdateSchema)
{
    MainBoard::StayRequest s;
    s.itemId = lItemID;
    s.connectId = lConnectID;
    s.dateFrom = dVan;
    s.dateTo = dTot;
    s.animals = iAnimals;
    s.animalTypeId = iAnimalType;
    s.rateTypeId = iRate;
    qint64 rentId = 0;
    try {
        QString reason;
        rentId = MainBoard::ReserveRoom(*gDB, lResID, s, &reason);
        // An answer of 0 means refused; the reason is shown.
        if (rentId == 0)
            Msg::Box(reason + MainBoard::kRefusalSuffix, QStringLiteral("frmMain: ReserveRoom"), Msg::Ok, Msg::Critical);
    } catch (const DbError& e) {
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("frmMain: ReserveRoom"));
    }
    // When asked, the board is redrawn even after a refusal; the answer is the stay's ID, or 0.
    if (bUpdateSchema)
        ShowSchema(0);
    return rentId;
}
