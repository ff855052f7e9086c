/*
 * Builds and drives the reservation editor window: a tab strip over stacked pages that scroll
 * together, with the three line grids and the animal page. The window keeps no reservation data of
 * its own: present copies the ReservationEditor's header into the boxes and collect copies them
 * back, and the editor calls back through the hooks set in the constructor to fill, check and save
 * pages and to reach the main window's board. Saving runs in two phases: savePage writes inside
 * the editor's transaction and only remembers what needs following up and what was held back, and
 * afterLineSave and AnimalPage::AfterHeaderSave show and refresh once the transaction ended.
 * Start-up and test code plug in choosers, line dialogs, the stay dialog and the grid savers
 * through static slots.
 */
#include "reservation/ui/frmRes.h"

#include "core/ui/DateBox.h"
#include "core/ui/WheelGuard.h"

#include "reservation/ui/AnimalPage.h"

#include "board/BoardPopups.h"
#include "board/CDSchema.h"
#include "board/ui/frmMain.h"
#include "core/app/CPro.h"
#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/ui/GlobalApp.h"
#include "core/app/Globals.h"
#include "core/ui/MainViews.h"
#include "core/app/MessageService.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/ui/CHFGrid.h"
#include "core/ui/frmGetDataValue.h"
#include "core/ui/frmPassword.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"
#include "reservation/ResLineQueries.h"
#include "reservation/StayEdit.h"
#include "stays/ui/frmGetRent.h"
#include "relations/ui/frmRegisterNext.h"
#include "reservation/ui/LineSaves.h"
#include "stays/ReservationCodes.h"
#include "stays/modCampLines.h"
#include "stays/ui/GridLines.h"
#include "stays/ui/frmMoveRooms.h"

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString kWindow = u"frmRes"_s;
// Pixels become the twips that the scroll rule and the grid widths count in: 10 pixels are 150
// twips.
constexpr int kTwipsPerPixel = 15;

// A date box that may hold no date: its lowest date stands for none and shows blank.
void prepareDateBox(QDateEdit* e)
{
    e->setCalendarPopup(true);
    e->setDisplayFormat(u"dd/MM/yyyy"_s);
    // The minimum date stands for "no date": the special value text is shown instead of the date
    // whenever the box holds its minimum, so that day is never shown as a real date.
    e->setMinimumDate(QDate(1900, 1, 1));
    e->setSpecialValueText(u" "_s);
}
// setDate and dateOf are the two halves of that rule: an invalid date is put in as the minimum,
// and the minimum reads back as an invalid QDate.
void setDate(QDateEdit* e, const QDate& d) { e->setDate(d.isValid() ? d : e->minimumDate()); }
QDate dateOf(const QDateEdit* e) { return e->date() == e->minimumDate() ? QDate() : e->date(); }

QLineEdit* box(QWidget* parent, const QString& name, bool readOnly = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}
QToolButton* picker(QWidget* parent, const QString& name, const QString& tip = QString())
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(u"..."_s);
    b->setToolTip(tip);
    // Tab passes these buttons by; for some of them the box beside opens the same choice on F4, in
    // eventFilter.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* l = new QHBoxLayout;
    for (QWidget* w : widgets)
        l->addWidget(w);
    return l;
}
// Typed characters become capitals.
void capitals(QLineEdit* e)
{
    // Only textEdited is watched, so text set by code, as present does, stays as stored; the
    // cursor is put back because setText moves it to the end.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString up = t.toUpper();
        if (up != t) {
            const int pos = e->cursorPosition();
            e->setText(up);
            e->setCursorPosition(pos);
        }
    });
}
}

frmRes::Choosers& frmRes::Chooser()
{
    // Function-local statics shared by every frmRes window; an empty member means nothing is
    // plugged in, and the caller then does nothing or uses its own handling.
    static Choosers c;
    return c;
}

frmRes::LineDialogs& frmRes::LineDialog()
{
    // An empty member here sends the cell edit to the window's own handler (see the edits lambda
    // in the constructor).
    static LineDialogs d;
    return d;
}

namespace {
frmRes::StayDialogRunner& stayDialogRunner()
{
    // Empty unless set through SetStayDialogRunner; when set, the stay edit calls it in place of
    // opening frmGetRent.
    static frmRes::StayDialogRunner runner;
    return runner;
}
}

void frmRes::SetStayDialogRunner(StayDialogRunner runner) { stayDialogRunner() = std::move(runner); }

// The editor as the stay dialog sees it.
class frmRes::StayHost : public IStayEditor {
public:
    explicit StayHost(frmRes& editor) : m_editor(editor) {}
    qint64 RateTypeID() const override { return m_editor.RateTypeID(); }
    QString RateText() const override { return m_editor.cboRate->currentText(); }
    QString ResState() const override { return m_editor.labResState->text(); }
    QTime ArrivalTime() const override
    {
        // dtTime's minimum time stands for no arrival time and is answered as an invalid QTime, as
        // collect stores it.
        return m_editor.dtTime->time() == m_editor.dtTime->minimumTime() ? QTime() : m_editor.dtTime->time();
    }
    int StayRows() const override { return m_editor.gr_Rent->Grid().Rows(); }
    bool AccountingExported() const override { return m_editor.AccountingExported(); }
    // The prices stay in p_cDayPrices until the stay edit takes them through its takeDayPrices
    // hook, which empties it again.
    void SetDayPrices(const clsDayPrices& prices) override { m_editor.p_cDayPrices = prices; }

private:
    frmRes& m_editor;
};

void frmRes::Register()
{
    // Only a factory is registered: the window is built when the main views ask for it, with the
    // parent they give.
    MainViews::Register(QString::fromLatin1(MainViews::kReservation), [](QWidget* parent) { return static_cast<QWidget*>(new frmRes(parent)); });
}

frmRes::frmRes(QWidget* parent) : QWidget(parent), m_ed(*gDB)
{
    setObjectName(kWindow);
    setWindowTitle(u"Reservatie"_s);
    // build creates the table views and edit boxes that the CHFGrid wrappers below attach to, so
    // it runs before their Init.
    build();
    gr_Rent = std::make_unique<CHFGrid>();
    gr_Hire = std::make_unique<CHFGrid>();
    gr_Pay = std::make_unique<CHFGrid>();
    gr_Rent->Init(HFGridRent, Text2);
    gr_Hire->Init(HFGridHire, Text3);
    gr_Pay->Init(HFGridPay, Text4);
    // The extras and payment grids share one route: the grid never edits a cell itself, and a
    // plugged-in line dialog, picked by member pointer into LineDialogs, opens instead, or else
    // the window's own handler for that grid.
    auto edits = [this](CHFGrid* grid, std::function<void(frmRes&, int, bool)> LineDialogs::*which) {
        connect(grid, &CHFGrid::BeforeCellEdit, this, [this, grid, which](int row, int col, bool& cancel) {
            // Set first, so the cell stays closed unless the handler called next changes it.
            cancel = true;
            if (const auto& dialog = LineDialog().*which)
                dialog(*this, row, grid->OnGrid);
            else if (grid == gr_Hire.get())
                gr_Hire_BeforeCellEdit(row, col, cancel);
            else
                gr_Pay_BeforeCellEdit(row, col, cancel);
        });
        // The viewport filter lets eventFilter record on each mouse-down whether the click lay on
        // a data line (OnGrid).
        grid->View()->viewport()->installEventFilter(this);
    };
    // The stay grid always goes to gr_Rent_BeforeCellEdit, whatever line dialogs are plugged in.
    connect(gr_Rent.get(), &CHFGrid::BeforeCellEdit, this, [this](int row, int col, bool& cancel) { gr_Rent_BeforeCellEdit(row, col, cancel); });
    gr_Rent->View()->viewport()->installEventFilter(this);
    edits(gr_Hire.get(), &LineDialogs::hire);
    edits(gr_Pay.get(), &LineDialogs::pay);
    wireLineCommands();
    buildConnectionsPage();

    // These hooks are how the editor object asks the window to copy its fields, show and fill
    // pages, save them and reach the board.
    auto& h = m_ed.hooks();
    h.collect = [this] { collect(); };
    h.present = [this] { present(); };
    h.raisePage = [this](const QString& k) { raisePage(k); };
    h.fillPage = [this](const QString& k) { fillPage(k); };
    // Only the customer page has a check; every other key passes.
    h.checkPage = [this](const QString& k) { return k == QLatin1String(ResPage::Cust) ? checkCustomer() : true; };
    h.savePage = [this](const QString& k) { return savePage(k); };
    h.pageTyped = [this](const QString& k) { return pageTyped(k); };
    h.afterSave = [this](bool committed) {
        // All three after-save steps are run before the results are combined, so each one resets
        // its pending state, also when another one answers false.
        const bool stored = customerSaved(committed);
        const bool linesStored = afterLineSave(committed);
        // The animal held back for another desk's change keeps the user on the page too.
        const bool animal = animalPage->AfterHeaderSave(committed);
        if (committed)
            RefreshResCaption();
        // True only when nothing was held back anywhere; the caption is refreshed only after a
        // commit.
        return stored && linesStored && animal;
    };
    // Runs inside the header save's transaction; a DbError it throws reaches the header save,
    // which reports it.
    h.saveAnimal = [this] { animalPage->SaveOnHeaderSave(); };
    h.enableStateButtons = [this] {
        cmdDoPrev->setEnabled(m_ed.CanGoPrevious());
        cmdDoNext->setEnabled(m_ed.CanGoNext());
        m_life.EnableDisableReservationChangeAndPrintButtons();
        // Only the box is emptied; header().optionDate follows at the next collect, which reads
        // dtOptDate.
        if (m_life.LastButtons().clearOptionDate)
            setDate(dtOptDate, QDate());
    };
    h.cleanUpEmpty = [this] { CleanUpEmptyReservation(); };
    h.collectBoardCells = [this](qint64 id) {
        // The board calls do nothing when no main window or no schema is found, as for an editor
        // standing alone.
        if (frmMain* m = mainWindow(); m && m->m_Schema)
            m->m_Schema->CollectResIDCells(id);
    };
    h.clearBoardMark = [this] {
        if (frmMain* m = mainWindow(); m && m->m_Schema)
            m->m_Schema->ClearBold(false);
    };
    h.blink = [this](bool on) {
        if (frmMain* m = mainWindow(); m && m->BlinkTimer) {
            if (on)
                m->BlinkTimer->start();
            else
                m->BlinkTimer->stop();
        }
    };
    h.stampBoardState = [this](qint64 id, const QString& state) {
        if (frmMain* m = mainWindow(); m && m->m_Schema)
            m->m_Schema->SetCellsResState(id, state);
    };
    h.showReports = [] {
        if (gApp)
            gApp->ShowObject(u"REPORTS"_s);
    };
    h.guestRegistrationOpen = [] { return Global::IsFormLoaded(u"frmRegisterNext"_s); };
    h.yield = [] { QCoreApplication::processEvents(); };
    h.linesShown = [this](modCamp::LineTable table) -> std::optional<modCamp::LinesRead> {
        // A grid filled for the open reservation shows the lines as its user knows them.
        const int i = int(table);
        // grids[i] and m_linesShownOf[i] share one index: 0 for stays, 1 for extras, 2 for
        // payments, as ShowRent, ShowHire and ShowPay set them.
        CHFGrid* grids[] = {gr_Rent.get(), gr_Hire.get(), gr_Pay.get()};
        // No reservation open (ID 0), or a grid last filled for another reservation, answers
        // nullopt.
        if (m_ed.m_ResID == 0 || m_linesShownOf[i] != m_ed.m_ResID || !grids[i])
            return std::nullopt;
        return modCamp::LinesOfGrid(GridLines(*grids[i]), table);
    };
    h.customerLastName = [this](qint64 custId) {
        // The customer page shows this customer: its name as typed, saved or not.
        if (custId == m_loadedCustomerId && txtCust[0])
            return txtCust[0]->text();
        // Any other customer's name is read from tblCustomers.
        return gDB->Scalar(u"SELECT LastName FROM tblCustomers WHERE ID = :pID"_s, {{u":pID"_s, custId}}).toString();
    };

    // The stay dialogs reach the editor through this host; the destructor unregisters it only
    // while it is still the one registered, so another window's host stays in place.
    m_stayHost = std::make_unique<StayHost>(*this);
    DialogHosts::SetEditor(m_stayHost.get());

    // A new window starts with today as its entry date, shown by the present call below.
    m_ed.header().resDate = Clock::Today();
    setAcceptDrops(true);
    EnableDisableMenus();
    raisePage(m_ed.SelectedTabKey());
    present();
    // The reservation menu entries stay enabled while the window is open; closeEvent disables them
    // again.
    setMainMenus(true);
}

frmRes::~frmRes()
{
    // A box that loses the focus while the window goes would run its handler on a window half
    // taken down (the grids are already gone when the widgets are closed).
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    // Only this window's own host is taken away.
    if (DialogHosts::Editor() == m_stayHost.get())
        DialogHosts::SetEditor(nullptr);
}

frmMain* frmRes::mainWindow() const
{
    // The editor lies in the main window's document area. Standing alone, it asks for the main
    // window only when one of the top-level windows is one: every widget is looked at then.
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* m = qobject_cast<frmMain*>(p))
            return m;
    // With no frmMain among the top-level windows, nullptr is answered without asking
    // Global::GetMainForm; the dynamic_cast still answers nullptr for a main form that is no
    // frmMain.
    const QWidgetList tops = QApplication::topLevelWidgets();
    if (std::none_of(tops.begin(), tops.end(), [](QWidget* w) { return qobject_cast<frmMain*>(w) != nullptr; }))
        return nullptr;
    return dynamic_cast<frmMain*>(Global::GetMainForm());
}

void frmRes::setMainMenus(bool on)
{
    // Actions the main window does not have are skipped, and with no main window nothing changes.
    if (frmMain* m = mainWindow()) {
        for (const char* name : {"mnuActiveReservation", "btnRESERVATION"})
            if (QAction* a = m->Action(QString::fromLatin1(name)))
                a->setEnabled(on);
    }
}

// --- Building ------------------------------------------------------------------------------------

void frmRes::build()
{
    auto* outer = new QVBoxLayout(this);
    lblCust = new QLabel(this);
    lblCust->setObjectName(u"lblCust"_s);
    QFont f = lblCust->font();
    f.setBold(true);
    // The customer line is bold and 1.3 times the default size: a 9-point font becomes 11.7
    // points.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lblCust->setFont(f);
    outer->addWidget(lblCust);

    auto* middle = new QHBoxLayout;
    // One scroll mechanism for a low window: VScroll moves the tab strip and the pages together.
    scrollHost = new QScrollArea(this);
    scrollHost->setObjectName(u"scrollHost"_s);
    scrollHost->setFrameShape(QFrame::NoFrame);
    scrollHost->setWidgetResizable(true);
    // The host's own bar stays hidden; VScroll stands in for it, and Form_Resize decides when it
    // shows.
    scrollHost->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    body->setObjectName(u"scrollBody"_s);
    auto* left = new QVBoxLayout(body);
    left->setContentsMargins(0, 0, 0, 0);
    TabStrip1 = new QTabBar(body);
    TabStrip1->setObjectName(u"TabStrip1"_s);
    TabStrip1->setExpanding(false);
    left->addWidget(TabStrip1);
    pages = new QStackedWidget(body);
    pages->setObjectName(u"pages"_s);
    left->addWidget(pages, 1);
    scrollHost->setWidget(body);
    middle->addWidget(scrollHost, 1);
    // Hidden until Form_Resize finds that the tab strip and pages need more room than the host
    // gives.
    VScroll = new QScrollBar(Qt::Vertical, this);
    VScroll->setObjectName(u"VScroll"_s);
    VScroll->hide();
    middle->addWidget(VScroll);
    outer->addLayout(middle, 1);

    cmdDoPrev = new QPushButton(u"<<"_s, this);
    cmdDoPrev->setObjectName(u"cmdDoPrev"_s);
    cmdDoPrev->setToolTip(u"Vorige"_s);
    cmdDoNext = new QPushButton(u">>"_s, this);
    cmdDoNext->setObjectName(u"cmdDoNext"_s);
    cmdDoNext->setToolTip(u"Volgende"_s);
    cmdDoFinish = new QPushButton(u"&Sluiten"_s, this);
    cmdDoFinish->setObjectName(u"cmdDoFinish"_s);
    cmdClose = new QPushButton(u"&Finish"_s, this);
    cmdClose->setObjectName(u"cmdClose"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDoPrev);
    buttons->addWidget(cmdDoNext);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    buttons->addWidget(cmdDoFinish);
    outer->addLayout(buttons);

    // Each builder creates one of the page widgets stacked below; raisePage finds a page by its
    // object name, not by its position in the stack.
    buildCustomerPage();
    buildHeaderPage();
    buildLinePages();
    buildOtherPages();
    buildLifeCycle();
    for (QWidget* p : {picCust, picRes, picConnections, picRent, picAnimal, picHire, picPay, picFac, picSum})
        pages->addWidget(p);
    // The wheel over a page moves the host, and VScroll follows it.
    QScrollBar* inner = scrollHost->verticalScrollBar();
    // A change of range means the body grew or shrank: VScroll is worked out again and the main
    // window asked to share out its height anew.
    connect(inner, &QScrollBar::rangeChanged, this, [this] {
        Form_Resize();
        askBoardRoom();
    });
    connect(inner, &QScrollBar::valueChanged, this, [this](int v) {
        // VScroll counts in negative twips, so a host value of 10 px becomes -150; the blocker
        // keeps VScroll_Change from setting the host back and moving the focus.
        const QSignalBlocker block(VScroll);
        VScroll->setValue(-v * kTwipsPerPixel);
    });
    WheelGuard::Install(pages);
    // wire connects boxes of every page, so it runs after all the builders.
    wire();
    wireTotals();
}

void frmRes::buildCustomerPage()
{
    picCust = new QWidget(this);
    picCust->setObjectName(u"picCust"_s);
    // The customer on the left, the stay's own fields and the check-in in a column on the right.
    auto* page = new QHBoxLayout(picCust);
    auto* form = new QFormLayout;
    form->setObjectName(u"stayForm"_s);
    page->addLayout(form);
    dtDateFrom = new DateBox(picCust);
    dtDateFrom->setObjectName(u"dtDateFrom"_s);
    dtDateTo = new DateBox(picCust);
    dtDateTo->setObjectName(u"dtDateTo"_s);
    prepareDateBox(dtDateFrom);
    prepareDateBox(dtDateTo);
    // These read-only boxes show the same dates as text; ShowHideDateControls shows either them or
    // the pickers, never both.
    txtDateFrom = box(picCust, u"txtDateFrom"_s, true);
    txtDateTo = box(picCust, u"txtDateTo"_s, true);
    txtDateFrom->setToolTip(u"wordt bepaald door de kamers"_s);
    txtDateTo->setToolTip(u"wordt bepaald door de kamers"_s);
    form->addRow(u"Aankomst"_s, row({dtDateFrom, txtDateFrom}));
    form->addRow(u"Vertrek"_s, row({dtDateTo, txtDateTo}));
    dtTime = new QTimeEdit(picCust);
    dtTime->setObjectName(u"dtTime"_s);
    dtTime->setDisplayFormat(u"HH:mm"_s);
    // At its minimum the box shows blank and collect stores no arrival time, so midnight itself
    // cannot be kept as an arrival time.
    dtTime->setSpecialValueText(u" "_s);
    form->addRow(u"Tijd aankomst"_s, dtTime);
    cboStayAim = new QComboBox(picCust);
    cboStayAim->setObjectName(u"cboStayAim"_s);
    // Each aim's data is its list position plus one, the first item storing 1; collect stores 0
    // when none is selected, and present selects stayAim - 1, so 0 selects none.
    for (int i = 0; i < ResHeaderDb::StayAimItems().size(); ++i)
        cboStayAim->addItem(ResHeaderDb::StayAimItems()[i], i + 1);
    form->addRow(u"Doel verblijf"_s, cboStayAim);
    txtTelVakantie = box(picCust, u"txtTelVakantie"_s);
    txtTelVakantie->setToolTip(u"Nummerplaat"_s);
    txtTelVakantie->setMaxLength(255);
    // Only digits, spaces and the characters + ( ) / . - can be typed.
    txtTelVakantie->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9+()/. -]*"_s), txtTelVakantie));
    form->addRow(u"Tel. Vacantie"_s, txtTelVakantie);
    cmdShowRoomsTab = new QPushButton(u"&Kamers"_s, picCust);
    cmdShowRoomsTab->setObjectName(u"cmdShowRoomsTab"_s);
    form->addRow(QString(), cmdShowRoomsTab);
    buildCustomerBoxes();
}

void frmRes::buildHeaderPage()
{
    picRes = new QWidget(this);
    picRes->setObjectName(u"picRes"_s);
    auto* grid = new QGridLayout(picRes);
    int r = 0;
    // add puts a caption in column col and its row of boxes in col + 1 on the current row r; r is
    // moved on by hand, so two add calls before ++r share one line.
    auto add = [&](const QString& caption, QLayout* l, int col = 0) {
        grid->addWidget(new QLabel(caption, picRes), r, col);
        grid->addLayout(l, r, col + 1);
    };
    txtResNum = box(picRes, u"txtResNum"_s, true);
    txtCancelNum = box(picRes, u"txtCancelNum"_s, true);
    labResState = new QLabel(picRes);
    labResState->setObjectName(u"labResState"_s);
    add(u"RESERVATIE NR"_s, row({txtResNum, labResState}));
    add(u"ANNULATIE NR"_s, row({txtCancelNum}), 2);
    ++r;
    txtStateChangeDate = box(picRes, u"txtStateChangeDate"_s, true);
    txtUserCode = box(picRes, u"txtUserCode"_s, true);
    txtUserCode->setToolTip(u"Code/Initialen Persoon reservatie"_s);
    txtPersonName = box(picRes, u"txtPersonName"_s);
    add(u"Naam Persoon reservatie"_s, row({txtPersonName, txtUserCode}));
    add(u"Status gewijzigd"_s, row({txtStateChangeDate}), 2);
    ++r;
    dtResDate = new DateBox(picRes);
    dtResDate->setObjectName(u"dtResDate"_s);
    dtOptDate = new DateBox(picRes);
    dtOptDate->setObjectName(u"dtOptDate"_s);
    prepareDateBox(dtResDate);
    prepareDateBox(dtOptDate);
    add(u"Datum ingave reservatie"_s, row({dtResDate}));
    add(u"Optie tot"_s, row({dtOptDate}), 2);
    ++r;
    labCCNum = new QLabel(u"CCard"_s, picRes);
    labCCNum->setObjectName(u"labCCNum"_s);
    txtResCCNum = box(picRes, u"txtResCCNum"_s);
    txtResCCNum->setMaxLength(20);
    txtResCCNum->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), txtResCCNum));
    txtResCCNum->setAutoFillBackground(true);
    txtResCCCVC = box(picRes, u"txtResCCCVC"_s);
    txtResCCCVC->setToolTip(u"Card verification code (CVC)"_s);
    txtResCCCVC->setMaxLength(8);
    dtCCDate = new DateBox(picRes);
    dtCCDate->setObjectName(u"dtCCDate"_s);
    prepareDateBox(dtCCDate);
    // The card row is laid out by hand because its caption is labCCNum, a member label the event
    // filter watches for the double click that reveals the card.
    grid->addWidget(labCCNum, r, 0);
    grid->addLayout(row({txtResCCNum, txtResCCCVC, dtCCDate}), r, 1);
    txtResCCName = box(picRes, u"txtResCCName"_s);
    txtResCCType = box(picRes, u"txtResCCType"_s);
    add(u"Naam"_s, row({txtResCCName}), 2);
    ++r;
    // Type goes on the new row in columns 2 and 3, the same row as the agency below.
    add(u"Type"_s, row({txtResCCType}), 2);
    txtResCompany = box(picRes, u"txtResCompany"_s);
    img2Agency = picker(picRes, u"img2_100"_s);
    add(u"Agentschap"_s, row({txtResCompany, img2Agency}));
    ++r;
    txtFirma = box(picRes, u"txtFirma"_s);
    txtFirmaID = box(picRes, u"txtFirmaID"_s);
    // The veterinarian's ID rides in a hidden box so present and collect carry it as any other
    // field; collect turns its text into a number.
    txtFirmaID->hide();
    img2[1] = picker(picRes, u"img2_1"_s);
    txtResRoomType = box(picRes, u"txtResRoomType"_s);
    img2[0] = picker(picRes, u"img2_0"_s);
    // The room type is only carried through: its box, picker and label stay hidden together.
    lblRoomType = new QLabel(u"Kamer soort"_s, picRes);
    lblRoomType->setObjectName(u"Label1_23"_s);
    lblRoomType->setBuddy(txtResRoomType);
    lblRoomType->hide();
    txtResRoomType->hide();
    img2[0]->hide();
    add(u"Dierenarts"_s, row({txtFirma, img2[1], lblRoomType, txtResRoomType, img2[0]}));
    // The method beside the veterinarian and the detail box beside the rate keep the page low
    // enough for its state buttons to show under the board.
    lblReservationMethod = new QLabel(u"Reservatie methode"_s, picRes);
    lblReservationMethod->setObjectName(u"lblReservationMethod"_s);
    txtReservationMethod = box(picRes, u"txtReservationMethod"_s);
    img2[2] = picker(picRes, u"img2_2"_s);
    imgWeb = picker(picRes, u"imgWeb"_s, u"Ingeven WEB reservatie Nr"_s);
    imgWeb->setText(u"WEB"_s);
    grid->addWidget(lblReservationMethod, r, 2);
    grid->addLayout(row({txtReservationMethod, img2[2], imgWeb}), r, 3);
    ++r;
    lblRate = new QLabel(u"Tarief"_s, picRes);
    lblRate->setObjectName(u"lblRate"_s);
    // present shows the label, and the rate list with it, only once the editor has filled its
    // rates.
    lblRate->hide();
    cboRate = new QComboBox(picRes);
    cboRate->setObjectName(u"cboRate"_s);
    chkExtraDetail = new QCheckBox(u"Detail andere rekeningen"_s, picRes);
    chkExtraDetail->setObjectName(u"chkExtraDetail"_s);
    chkExtraDetail->setToolTip(u"Detail van de andere rekeningen op de bevestiging?"_s);
    cboPension = new QComboBox(picRes);
    cboPension->setObjectName(u"cboPension"_s);
    for (const auto& [text, value] : ResHeaderDb::PensionItems())
        cboPension->addItem(text, value);
    grid->addWidget(lblRate, r, 0);
    auto* rate = row({cboRate, chkExtraDetail});
    rate->setStretch(0, 1);
    grid->addLayout(rate, r, 1);
    add(u"Pension (alg.)"_s, row({cboPension}), 2);
    ++r;
    lblOpmerkingen = new QLabel(u"Opmerkingen"_s, picRes);
    lblOpmerkingen->setObjectName(u"lblOpmerkingen"_s);
    txtResRem = box(picRes, u"txtResRem"_s);
    txtResRem->setMaxLength(255);
    grid->addWidget(lblOpmerkingen, r, 0);
    // The remark spans three columns; the stretch given to the empty row below takes the spare
    // height, keeping the rows at the top of the page.
    grid->addWidget(txtResRem, r, 1, 1, 3);
    grid->setRowStretch(r + 1, 1);
}

void frmRes::buildLinePages()
{
    // One builder for the three line pages: index 0, 1 or 2 selects the slot in BtnNew, BtnEdit,
    // BtnDelete and BtnSplit, and the grid view, edit box and remark box are handed back through
    // the reference parameters.
    auto page = [this](const QString& name, QTableView*& grid, const QString& gridName, QLineEdit*& edit, const QString& editName,
                       QLineEdit*& remark, const QString& remarkName, int index) {
        auto* p = new QWidget(this);
        p->setObjectName(name);
        auto* l = new QHBoxLayout(p);
        auto* side = new QVBoxLayout;
        BtnNew[index] = new QPushButton(u"+"_s, p);
        BtnEdit[index] = new QPushButton(u"..."_s, p);
        BtnDelete[index] = new QPushButton(u"-"_s, p);
        BtnSplit[index] = new QPushButton(u"/"_s, p);
        for (auto* b : {BtnNew[index], BtnEdit[index], BtnDelete[index], BtnSplit[index]}) {
            b->setFixedWidth(28);
            side->addWidget(b);
        }
        BtnNew[index]->setObjectName(u"BtnNew_%1"_s.arg(index));
        BtnEdit[index]->setObjectName(u"BtnEdit_%1"_s.arg(index));
        BtnDelete[index]->setObjectName(u"BtnDelete_%1"_s.arg(index));
        BtnSplit[index]->setObjectName(u"BtnSplit_%1"_s.arg(index));
        side->addStretch();
        l->addLayout(side);
        auto* right = new QVBoxLayout;
        grid = new QTableView(p);
        grid->setObjectName(gridName);
        right->addWidget(grid, 1);
        edit = new QLineEdit(p);
        edit->setObjectName(editName);
        remark = box(p, remarkName);
        remark->setMaxLength(255);
        auto* rem = new QHBoxLayout;
        rem->addWidget(new QLabel(u"Opmerking"_s, p));
        rem->addWidget(remark, 1);
        // Only the stay page carries the registration button.
        if (index == 0) {
            cmdRegister = new QPushButton(u"Re&gistratie"_s, p);
            cmdRegister->setObjectName(u"cmdRegister"_s);
            cmdRegister->setToolTip(u"Geregistreerde personen van de kooien"_s);
            rem->addWidget(cmdRegister);
        }
        right->addLayout(rem);
        l->addLayout(right, 1);
        return p;
    };
    picRent = page(u"picRent"_s, HFGridRent, u"HFGridRent"_s, Text2, u"Text2"_s, txtRentRem, u"txtRentRem"_s, 0);
    picHire = page(u"picHire"_s, HFGridHire, u"HFGridHire"_s, Text3, u"Text3"_s, txtHireRem, u"txtHireRem"_s, 1);
    picPay = page(u"picPay"_s, HFGridPay, u"HFGridPay"_s, Text4, u"Text4"_s, txtPayRem, u"txtPayRem"_s, 2);
    // The payment page has no split button.
    BtnSplit[2]->hide();
}

void frmRes::buildOtherPages()
{
    picAnimal = new QWidget(this);
    picAnimal->setObjectName(u"picAnimal"_s);
    // The animal page works on the same editor object as the window, so its save takes part in the
    // header save through the saveAnimal and afterSave hooks.
    animalPage = new AnimalPage(m_ed, picAnimal);
    (new QVBoxLayout(picAnimal))->addWidget(animalPage);
    picConnections = new QWidget(this);
    picConnections->setObjectName(u"picConnections"_s);

    buildInvoicePage();
    buildSummaryPage();
}

void frmRes::wire()
{
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int i) { TabStrip1_Click(i); });
    connect(VScroll, &QScrollBar::valueChanged, this, [this](int v) { VScroll_Change(v); });
    // Moving may change the selected page, so the tabs are rebuilt from the editor's list after
    // the move.
    connect(cmdDoPrev, &QPushButton::clicked, this, [this] { m_ed.cmdDoPrev_Click(); rebuildTabs(); });
    connect(cmdDoNext, &QPushButton::clicked, this, [this] { m_ed.cmdDoNext_Click(); rebuildTabs(); });
    connect(cmdDoFinish, &QPushButton::clicked, this, [this] { m_ed.cmdDoFinish_Click(); });
    // Inside the main window's document area the subwindow is closed, so its frame goes too; a
    // window standing alone closes itself.
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    connect(cmdRegister, &QPushButton::clicked, this, [this] { ShowRegisterNext(); });
    connect(cmdShowRoomsTab, &QPushButton::clicked, this, [this] { ShowTab(QString::fromLatin1(ResPage::Rent)); });

    connect(dtDateFrom, &QDateEdit::dateChanged, this, [this] {
        // m_presenting keeps present's own setDate calls from being collected back; only a date
        // the user changes reaches the header here.
        if (m_presenting)
            return;
        txtDateFrom->setText(ResHeaderDb::DayText(QDateTime(dateOf(dtDateFrom), QTime(0, 0))));
        collect();
        RefreshResCaption();
    });
    connect(dtDateTo, &QDateEdit::dateChanged, this, [this] {
        if (m_presenting)
            return;
        txtDateTo->setText(ResHeaderDb::DayText(QDateTime(dateOf(dtDateTo), QTime(0, 0))));
        collect();
        RefreshResCaption();
    });
    connect(dtDateFrom, &QDateEdit::editingFinished, this, [this] {
        // Leaving a date box runs the editor's check on what was typed and then shows what it
        // decided.
        collect();
        m_ed.dtDateFrom_LostFocus();
        present();
    });
    connect(dtDateTo, &QDateEdit::editingFinished, this, [this] {
        collect();
        m_ed.dtDateTo_LostFocus();
        present();
    });
    connect(txtTelVakantie, &QLineEdit::editingFinished, this, [this] {
        collect();
        m_ed.txtTelVakantie_LostFocus();
    });
    connect(txtResCCNum, &QLineEdit::textChanged, this, [this] { txtResCCNum_KeyUp(); });
    capitals(txtResCCName);
    capitals(txtResCompany);
    setTabOrder(txtResCCName, txtResNum);
    connect(img2Agency, &QToolButton::clicked, this, [this] { img2_Click(100); });
    connect(img2[1], &QToolButton::clicked, this, [this] { img2_Click(1); });
    connect(img2[2], &QToolButton::clicked, this, [this] { img2_Click(2); });
    connect(imgWeb, &QToolButton::clicked, this, [this] { imgWeb_Click(); });
    connect(txtFirma, &QLineEdit::editingFinished, this, [this] {
        // A veterinarian that does not validate opens the picker at once.
        if (!txtFirma_Validate())
            img2_Click(1);
    });
    connect(txtResCompany, &QLineEdit::editingFinished, this, [this] { txtResCompany_Validate(); });
    // These are watched for a double click on the two labels, F4 in the three picker boxes and Up
    // or Down in the remark box.
    for (QObject* o : std::initializer_list<QObject*>{labCCNum, lblReservationMethod, txtResCompany, txtFirma, txtReservationMethod, txtResRem})
        o->installEventFilter(this);
}

// --- Showing and collecting the header ------------------------------------------------------------

void frmRes::present()
{
    // Set for the whole run, so the dateChanged handlers ignore the dates set here.
    m_presenting = true;
    const ResHeader& h = m_ed.header();
    txtRes4->setText(h.discount);
    txtRes4->setReadOnly(m_ed.DiscountLocked());
    txtResNum->setText(h.resNum);
    txtCancelNum->setText(h.cancelNum);
    txtResCCNum->setText(h.ccNum);
    txtResCCCVC->setText(h.ccCvc);
    txtResCCName->setText(h.ccName);
    txtResCCType->setText(h.ccType);
    setDate(dtCCDate, h.ccDate);
    setDate(dtOptDate, h.optionDate);
    labResState->setText(h.resState);
    txtResRoomType->setText(h.roomType);
    txtResCompany->setText(h.tCompany);
    chkExtraDetail->setChecked(h.extraDetail);
    // An invalid stored time puts the box on its minimum, which shows blank.
    dtTime->setTime(h.timeFrom.isValid() ? h.timeFrom.time() : dtTime->minimumTime());
    setDate(dtResDate, h.resDate);
    txtPersonName->setText(h.resPerson);
    txtUserCode->setText(h.userCode);
    txtStateChangeDate->setText(h.stateChangeDate);
    setDate(dtDateFrom, h.dateFrom.isValid() ? h.dateFrom.date() : QDate());
    setDate(dtDateTo, h.dateTo.isValid() ? h.dateTo.date() : QDate());
    txtDateFrom->setText(ResHeaderDb::DayText(h.dateFrom));
    txtDateTo->setText(ResHeaderDb::DayText(h.dateTo));
    txtFirma->setText(h.firmaName);
    txtFirmaID->setText(QString::number(h.firmaId));
    // A stayAim of 0 gives index -1, which selects nothing.
    cboStayAim->setCurrentIndex(h.stayAim - 1);
    txtTelVakantie->setText(h.telVakantie);
    txtReservationMethod->setText(h.registrationType);
    const bool locked = m_ed.MethodLocked();
    txtReservationMethod->setReadOnly(locked);
    img2[2]->setVisible(!locked);
    imgWeb->setVisible(!locked && gUser.HasRight(QString::fromLatin1(RightCode::WEBRESERVATIONS)));
    txtResRem->setText(h.resRemark);
    txtRentRem->setText(h.rentRemark);
    txtHireRem->setText(h.hireRemark);
    txtPayRem->setText(h.payRemark);
    txtSumRem->setText(h.sumRemark);
    // Both boxes show the same proof number; collect reads it back from txtRes9 only.
    txtRes9->setText(h.paymentProofNumber);
    txtRes10->setText(h.paymentProofNumber);
    // A negative pension selects nothing; otherwise PensionIndexOfProps gives the position.
    cboPension->setCurrentIndex(h.pension < 0 ? -1 : ResHeaderDb::PensionIndexOfProps(h.pension));
    if (m_ed.m_bRatesFilled) {
        cboRate->clear();
        for (const auto& [id, name] : m_ed.Rates())
            cboRate->addItem(name, id);
        const int i = cboRate->findData(h.rateId);
        // A stored rate missing from the list selects the first rate only when no rate is stored:
        // rateId 0 with three rates selects index 0, while a rateId not in the list selects
        // nothing.
        cboRate->setCurrentIndex(i >= 0 ? i : (h.rateId <= 0 && cboRate->count() > 0 ? 0 : -1));
        lblRate->show();
        cboRate->show();
    }
    txtFactNummer->setText(h.factNo);
    const bool editable = m_ed.InvoiceNumberEditable();
    txtFactNummer->setEnabled(editable);
    lblFactNummer->setEnabled(editable);
    // Export lock: the stays and extras commands; the payment commands stay.
    for (int i : {0, 1}) {
        BtnDelete[i]->setEnabled(m_ed.LineCommandsEnabled());
        BtnNew[i]->setEnabled(m_ed.LineCommandsEnabled());
        BtnSplit[i]->setEnabled(m_ed.LineCommandsEnabled());
    }
    cmdClearFactData->setEnabled(m_ed.LineCommandsEnabled());
    BrowseFact->setEnabled(m_ed.LineCommandsEnabled());
    // The card's colour and masking follow the text just set, and the date boxes, caption and
    // previous and next buttons follow the editor's present state.
    txtResCCNum_KeyUp();
    maskCard();
    ShowHideDateControls();
    RefreshResCaption();
    cmdDoPrev->setEnabled(m_ed.CanGoPrevious());
    cmdDoNext->setEnabled(m_ed.CanGoNext());
    m_presenting = false;
}

void frmRes::collect()
{
    ResHeader& h = m_ed.header();
    h.discount = txtRes4->text();
    h.ccNum = txtResCCNum->text();
    h.ccCvc = txtResCCCVC->text();
    h.ccName = txtResCCName->text();
    h.ccType = txtResCCType->text();
    h.ccDate = dateOf(dtCCDate);
    h.optionDate = dateOf(dtOptDate);
    h.resState = labResState->text();
    h.roomType = txtResRoomType->text();
    h.tCompany = txtResCompany->text();
    h.extraDetail = chkExtraDetail->isChecked();
    // dtTime's minimum time stands for no arrival time.
    if (dtTime->time() == dtTime->minimumTime()) {
        h.timeFrom = QDateTime();
    } else {
        // The arrival time keeps the day it was stored on; a new one takes the arrival day.
        const QDate day = h.timeFrom.isValid() ? h.timeFrom.date() : (h.dateFrom.isValid() ? h.dateFrom.date() : QDate(1899, 12, 30));
        h.timeFrom = QDateTime(day, dtTime->time());
    }
    h.resDate = dateOf(dtResDate);
    h.resPerson = txtPersonName->text();
    const QDate from = dateOf(dtDateFrom), to = dateOf(dtDateTo);
    // The date boxes carry only days: the stored time of day is kept, and a date that was empty
    // before starts at midnight.
    h.dateFrom = from.isValid() ? QDateTime(from, h.dateFrom.isValid() ? h.dateFrom.time() : QTime(0, 0)) : QDateTime();
    h.dateTo = to.isValid() ? QDateTime(to, h.dateTo.isValid() ? h.dateTo.time() : QTime(0, 0)) : QDateTime();
    h.firmaName = txtFirma->text();
    h.firmaId = modMath::NzLong(txtFirmaID->text());
    // Nothing selected stores 0, the value present turns back into no selection.
    h.stayAim = cboStayAim->currentIndex() < 0 ? 0 : cboStayAim->currentData().toInt();
    h.telVakantie = txtTelVakantie->text();
    h.registrationType = txtReservationMethod->text();
    h.resRemark = txtResRem->text();
    h.rentRemark = txtRentRem->text();
    h.hireRemark = txtHireRem->text();
    h.payRemark = txtPayRem->text();
    h.sumRemark = txtSumRem->text();
    h.paymentProofNumber = txtRes9->text();
    h.pension = cboPension->currentIndex() < 0 ? -1 : cboPension->currentData().toInt();
    // The rate is taken only while the list is shown or filled and an entry is selected; otherwise
    // the header keeps its rateId.
    if (cboRate->isVisible() || m_ed.m_bRatesFilled) {
        if (cboRate->currentIndex() >= 0)
            h.rateId = cboRate->currentData().toLongLong();
    }
}

void frmRes::maskCard()
{
    // Number and CVC show as password characters until the editor marks the card revealed;
    // SaveData and Form_Deactivate apply the editor's mark again.
    const auto mode = m_ed.m_bCardRevealed ? QLineEdit::Normal : QLineEdit::Password;
    txtResCCNum->setEchoMode(mode);
    txtResCCCVC->setEchoMode(mode);
}

void frmRes::RefreshResCaption()
{
    m_ed.RefreshResCaption();
    // The name part rides along in the label's Tag property, beside the full caption line it
    // shows.
    lblCust->setProperty("Tag", m_ed.CaptionNamePart());
    lblCust->setText(m_ed.CaptionLine());
}

void frmRes::ShowHideDateControls()
{
    // When the editor wants the pickers, the rooms button turns bold on red and the pickers
    // replace the read-only date texts; otherwise the plain button and the texts show.
    const bool pickers = m_ed.DatePickersShown();
    QFont f = cmdShowRoomsTab->font();
    f.setBold(pickers);
    cmdShowRoomsTab->setFont(f);
    cmdShowRoomsTab->setStyleSheet(pickers ? u"background-color: rgb(255, 0, 0);"_s : QString());
    dtDateFrom->setVisible(pickers);
    dtDateTo->setVisible(pickers);
    txtDateFrom->setVisible(!pickers);
    txtDateTo->setVisible(!pickers);
}

void frmRes::txtResCCNum_KeyUp()
{
    QPalette p = txtResCCNum->palette();
    const QColor face = palette().color(QPalette::Button);
    // Only an Invalid answer turns the box pink; any other answer gives it the window's button
    // face colour.
    p.setColor(QPalette::Base, ResHeaderDb::CheckCard(txtResCCNum->text()) == ResHeaderDb::CardCheck::Invalid ? QColor(255, 192, 192) : face);
    txtResCCNum->setPalette(p);
}

// --- Pages -----------------------------------------------------------------------------------------

void frmRes::rebuildTabs()
{
    // m_tabsSyncing makes TabStrip1_Click ignore the currentChanged signals that removing, adding
    // and selecting tabs raise here.
    m_tabsSyncing = true;
    const auto& list = m_ed.Pages();
    // Tabs are reused in place: extra ones are dropped from the end, missing ones added, and
    // changed captions rewritten; each tab's data is its page key.
    while (TabStrip1->count() > list.size())
        TabStrip1->removeTab(TabStrip1->count() - 1);
    for (int i = 0; i < list.size(); ++i) {
        if (i >= TabStrip1->count())
            TabStrip1->addTab(list[i].caption);
        if (TabStrip1->tabText(i) != list[i].caption)
            TabStrip1->setTabText(i, list[i].caption);
        TabStrip1->setTabData(i, list[i].key);
    }
    // SelectedPosition counts from 1, so position 1 selects tab 0.
    TabStrip1->setCurrentIndex(m_ed.SelectedPosition() - 1);
    TabStrip1->updateGeometry();
    m_tabsSyncing = false;
    // Raised after the flag is cleared, so the page follows the tab the editor selected.
    raisePage(m_ed.SelectedTabKey());
    cmdDoPrev->setEnabled(m_ed.CanGoPrevious());
    cmdDoNext->setEnabled(m_ed.CanGoNext());
}

void frmRes::TabStrip1_Click(int index)
{
    // Index -1 comes when the strip loses its last tab.
    if (m_tabsSyncing || index < 0)
        return;
    const QString key = TabStrip1->tabData(index).toString();
    // The editor may refuse to leave the page shown.
    m_ed.SelectTab(key);
    // A refused change puts the tab back on the page the user stays on.
    rebuildTabs();
}

void frmRes::raisePage(const QString& key)
{
    int found = -1;
    for (int i = 0; i < pages->count() && found < 0; ++i)
        if (pages->widget(i)->objectName() == key)
            found = i;
    // An unknown key leaves the page shown as it is.
    if (found < 0)
        return;
    // Only the page in front asks for room: a stack sized for its tallest page would push the
    // buttons of a short page below the edge of a low window.
    for (int i = 0; i < pages->count(); ++i) {
        const QSizePolicy::Policy v = i == found ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        QWidget* p = pages->widget(i);
        // The policy is only set where it differs, so pages whose policy is unchanged cause no new
        // layout.
        if (p->sizePolicy().verticalPolicy() != v)
            p->setSizePolicy(QSizePolicy::Preferred, v);
    }
    pages->setCurrentIndex(found);
    pages->updateGeometry();
    askBoardRoom();
}

int frmRes::HeightLacking() const
{
    const QWidget* body = scrollHost->widget();
    // Positive when the body needs more height than the viewport gives, as a body needing 600 px
    // in a 500 px viewport answers 100; negative when there is room to spare; 0 with no body.
    return body ? body->minimumSizeHint().height() - scrollHost->viewport()->height() : 0;
}

void frmRes::askBoardRoom()
{
    // The main window gives the board the height this editor does not need.
    if (frmMain* m = mainWindow())
        QTimer::singleShot(0, m, [m] { m->MDIForm_Resize(); });
}

QWidget* frmRes::CurrentPage() const { return pages->currentWidget(); }

void frmRes::ShowTab(const QString& tabKey)
{
    // Each editor call that may change the page list or the selection is followed by rebuildTabs,
    // so the strip and the stack show what the editor decided.
    m_ed.ShowTab(tabKey);
    rebuildTabs();
}

void frmRes::EnableDisableMenus()
{
    m_ed.EnableDisableMenus();
    rebuildTabs();
}

void frmRes::ShowSelectedTabData()
{
    m_ed.ShowSelectedTabData();
    rebuildTabs();
}

void frmRes::fillPage(const QString& key)
{
    // A key not listed here fills nothing.
    if (key == QLatin1String(ResPage::Cust))
        ShowCustomer();
    else if (key == QLatin1String(ResPage::Rent))
        ShowRent(false);
    else if (key == QLatin1String(ResPage::Hire))
        ShowHire();
    else if (key == QLatin1String(ResPage::Pay))
        ShowPay();
    else if (key == QLatin1String(ResPage::Fac))
        ShowFactData();
    else if (key == QLatin1String(ResPage::Sum))
        ShowSummary(true);
    else if (key == QLatin1String(ResPage::Connections))
        ShowConnectionsTab();
    else if (key == QLatin1String(ResPage::Animal))
        ShowAnimalPic();
}

void frmRes::ShowAnimalPic() { animalPage->ShowAnimalPic(); }

void frmRes::ShowReservation(qint64 resId, const QString& tabKey)
{
    // Every road to another reservation, or to this one read anew, comes here: typing not saved
    // yet goes through the window's own save first; when that fails the reservation shown stays,
    // with what was typed.
    if (m_ed.HasUnsavedTyping() && !SaveData())
        return;
    m_ed.ShowReservation(resId, tabKey);
    rebuildTabs();
}

bool frmRes::SaveData()
{
    // The veterinarian typed last is looked up before it is written.
    if (txtFirma->hasFocus())
        txtFirma_Validate();
    // The wait cursor spans only the editor's save.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = m_ed.SaveData();
    QApplication::restoreOverrideCursor();
    // The editor's revealed mark is applied again after the save.
    maskCard();
    return ok;
}

bool frmRes::savePage(const QString& key)
{
    // Runs inside a write transaction: it writes and remembers, it shows nothing.
    if (key == QLatin1String(ResPage::Cust)) {
        writeCustomer();
        return true;
    }
    // A grid's save first ends the cell being typed in, then runs the plugged-in saver; with none
    // plugged in it answers false and the grid keeps its changed mark.
    auto save = [this](CHFGrid& grid, const LineSaves::GridSave& saver) {
        grid.FinishEdit();
        return saver && saver(m_ed.m_ResID, grid, m_heldBack);
    };
    if (key == QLatin1String(ResPage::Rent)) {
        // The stay save runs only for a grid marked changed; once it wrote, the kept stay edits
        // are written too, and when those moved extras the extras grid is refilled after the
        // commit.
        if (gr_Rent->DataChanged && save(*gr_Rent, LineSaves::RentSave())) {
            if (m_keptStays.Write(*gDB, GridLines(*gr_Rent), m_heldBack))
                m_afterExtrasFollowed = true;
            // The reservation's dates are read back inside the transaction, as the stays left
            // them.
            datesFollowStays();
            m_afterRents = true;
        }
    } else if (key == QLatin1String(ResPage::Hire)) {
        // The extras save has no follow-up after the commit.
        save(*gr_Hire, LineSaves::HireSave());
    } else if (key == QLatin1String(ResPage::Pay)) {
        // The payment saver is asked even when the grid is not marked changed (a GridSave writes
        // only a changed grid); a write has the board redrawn after the commit.
        if (LineSaves::PaySave() && LineSaves::PaySave()(m_ed.m_ResID, *gr_Pay, m_heldBack))
            m_afterPayments = true;
    }
    // Failures reach the caller only as DbError thrown by the savers.
    return true;
}

bool frmRes::pageTyped(const QString& key) const
{
    // An animal being edited is written by every header save, whatever page is shown.
    if (animalPage && animalPage->HasTyping())
        return true;
    if (key == QLatin1String(ResPage::Cust))
        return customerTyped();
    const CHFGrid* g = key == QLatin1String(ResPage::Rent) ? gr_Rent.get()
                       : key == QLatin1String(ResPage::Hire) ? gr_Hire.get()
                       : key == QLatin1String(ResPage::Pay)  ? gr_Pay.get()
                                                             : nullptr;
    // A line grid counts as typed in while it is marked changed or has an edit pending.
    return g && (g->DataChanged || g->EditPending());
}

bool frmRes::afterLineSave(bool committed)
{
    // Every flag and the held list are taken and reset first, also when nothing was committed, so
    // nothing of a failed save is acted on later.
    const bool rents = std::exchange(m_afterRents, false);
    const bool payments = std::exchange(m_afterPayments, false);
    const bool extras = std::exchange(m_afterExtrasFollowed, false);
    const modCamp::HeldBack held = std::exchange(m_heldBack, {});
    if (!committed)
        return true;
    // Extras that followed the stays are refilled from the table only when the extras grid holds
    // no typing of its own, which a refill would drop.
    if (extras && !gr_Hire->DataChanged)
        ShowHire();
    if (rents)
        GetAnimalCountForPolice(m_ed.m_ResID);
    if (payments)
        if (frmMain* m = mainWindow())
            m->ShowSchema(0);
    if (held.IsEmpty())
        return true;
    // A false answer after the message keeps the user on the page.
    Msg::Box(held.Message(), u"Bewaren"_s, Msg::Ok, Msg::Warning);
    return false;
}

void frmRes::datesFollowStays()
{
    // Reads the dates the stays left on the reservation row; a missing row leaves the header as it
    // was.
    Recordset rs = gDB->Open(u"SELECT DateFrom, DateTo FROM tblReservations WHERE ID = :pID"_s, {{u":pID"_s, m_ed.m_ResID}});
    if (rs.IsEOF())
        return;
    ResHeader& h = m_ed.header();
    h.dateFrom = rs.Date(u"DateFrom"_s);
    h.dateTo = rs.Date(u"DateTo"_s);
    // m_presenting is set around the setDate calls and restored rather than cleared, so the
    // dateChanged handlers collect nothing and a call made while presenting keeps its flag.
    const bool was = m_presenting;
    m_presenting = true;
    setDate(dtDateFrom, h.dateFrom.isValid() ? h.dateFrom.date() : QDate());
    setDate(dtDateTo, h.dateTo.isValid() ? h.dateTo.date() : QDate());
    txtDateFrom->setText(ResHeaderDb::DayText(h.dateFrom));
    txtDateTo->setText(ResHeaderDb::DayText(h.dateTo));
    m_presenting = was;
    RefreshResCaption();
}

void frmRes::DeleteResDetail(const QString& grid)
{
    collect();
    // A name that is none of the three grids, or no reservation open, deletes nothing.
    CHFGrid* g = grid == u"HFGridRent"_s ? gr_Rent.get() : grid == u"HFGridHire"_s ? gr_Hire.get() : grid == u"HFGridPay"_s ? gr_Pay.get() : nullptr;
    if (!g || m_ed.m_ResID == 0)
        return;
    g->FinishEdit();
    const int row = g->Grid().Row();
    // Lines start at row 1: a cursor on row 0 or past the last row deletes nothing.
    if (row < 1 || row >= g->Grid().Rows())
        return;
    GridLines lines(*g);
    if (g == gr_Rent.get()) {
        bool changedElsewhere = false;
        if (!modCamp::DelRent(*gDB, row, lines, &changedElsewhere)) {
            // The stay was kept because another desk changed it: the grid shows it as stored,
            // once what was typed in the other lines is stored (failing, the grid stays typed).
            if (changedElsewhere) {
                if (gr_Rent->DataChanged)
                    SaveRent();
                if (!gr_Rent->DataChanged)
                    ShowRent(false);
            }
            return;
        }
        // Typing left in other stay lines is stored before the police count, the date controls and
        // the board are refreshed.
        if (gr_Rent->DataChanged)
            SaveRent();
        GetAnimalCountForPolice(m_ed.m_ResID);
        ShowHideDateControls();
        if (frmMain* m = mainWindow()) {
            m->ShowSchema(0);
            if (m->m_Schema)
                m->m_Schema->CollectResIDCells(m_ed.m_ResID);
        }
        // The extras grid is refilled from the table after the stay is gone.
        ShowHire();
    } else if (g == gr_Hire.get()) {
        // Call charges and booking costs are deleted with their call record.
        if (lines.Cell(row, u"HireType"_s).trimmed() != QLatin1String(kHireTypeExtra))
            deleteCallCharge(row);
        else
            modCamp::DelHire(*gDB, row, lines);
    } else {
        modCamp::DelPay(*gDB, row, lines);
    }
}

void frmRes::SplitReservation()
{
    collect();
    // A split needs at least two stay lines: Rows() counts row 0 too, so a grid of 3 rows is the
    // least that goes on.
    if (m_ed.m_ResID == 0 || gr_Rent->Grid().Rows() - 1 < 2)
        return;
    const QString title = u"Splitsen Reservatie"_s;
    if (m_ed.m_bAccountingExported) {
        Msg::Box(u"Splitsen niet mogelijk wegens export naar boekhouding!!!"_s, title, Msg::Ok, Msg::Critical);
        return;
    }
    // All typing is saved first; a failed save stops the split.
    if (!SaveData())
        return;
    // With an invoice number present, the split goes on only when the user confirms with OK, the
    // default button.
    if (!txtFactNummer->text().trimmed().isEmpty()
        && Msg::Box(u"Een Factuur werd reeds afgegeven!\nWeet u zeker dat U de gefactureerde Reservatie wil splitsen?"_s, title,
                    Msg::Ok | Msg::Cancel, Msg::Critical, Msg::Ok)
               != Msg::Ok)
        return;
    bool refused = false;
    const qint64 newId = frmMoveRooms::Run(m_ed.m_ResID, *gr_Rent, &refused);
    if (refused) {
        // The stays as stored now.
        ShowRent(false);
        datesFollowStays();
    }
    // 0 means no new reservation was made.
    if (newId == 0)
        return;
    if (frmMain* m = mainWindow())
        m->ShowSchema(0);
    // The window moves to the new reservation; its own typing was saved above.
    ShowReservation(newId, QString());
}

void frmRes::gr_Rent_BeforeCellEdit(int row, int col, bool& cancel)
{
    QString field;
    try {
        field = gr_Rent->Field(col);
    } catch (const std::out_of_range&) {
        field.clear();  // no column there: the cell is typed in as any other
    }
    // The header is collected first, so the context below holds what is on screen.
    collect();
    StayEdit::Context c;
    c.resId = m_ed.m_ResID;
    c.onRentGrid = gr_Rent->OnGrid;
    const ResHeader& h = m_ed.header();
    // Dates not yet in the header come from the date boxes, at midnight.
    c.headerFrom = h.dateFrom.isValid() ? h.dateFrom : QDateTime(dateOf(dtDateFrom), QTime(0, 0));
    c.headerTo = h.dateTo.isValid() ? h.dateTo : QDateTime(dateOf(dtDateTo), QTime(0, 0));
    c.headerTime = h.timeFrom;
    c.rateTypeId = RateTypeID();
    // No pension selected passes 0.
    c.pension = cboPension->currentIndex() < 0 ? 0 : cboPension->currentData().toLongLong();
    c.reservationMethod = txtReservationMethod->text();
    c.items = m_ed.m_cItemsInReservation;

    StayEdit::Hooks hooks;
    hooks.runDialog = [this](qint64 resId, qint64 itemId, qint64 rentId) {
        if (stayDialogRunner()) {
            stayDialogRunner()(resId, itemId, rentId);
            return;
        }
        // The dialog is parented to the main window when there is one, else to this window.
        frmGetRent dlg(Global::GetMainForm() ? Global::GetMainForm() : this);
        dlg.Init(resId, itemId, rentId);
        dlg.exec();
    };
    // Hands over the day prices the dialog left through StayHost::SetDayPrices, leaving none for
    // the next edit.
    hooks.takeDayPrices = [this] {
        std::optional<clsDayPrices> taken = std::move(p_cDayPrices);
        p_cDayPrices.reset();
        return taken;
    };
    // Saves the stay grid as part of the stay edit's write and hands it the lines held back,
    // emptying the window's own list.
    hooks.saveGrid = [this] {
        savePage(QString::fromLatin1(ResPage::Rent));
        return std::exchange(m_heldBack, {});
    };
    hooks.showRent = [this] {
        // afterLineSave(true) runs the follow-ups of the committed save before the grid is
        // refilled from the table.
        afterLineSave(true);
        ShowRent(false);
    };
    hooks.showHire = [this] { ShowHire(); };
    hooks.redrawBoard = [this] {
        QCoreApplication::processEvents();
        if (frmMain* m = mainWindow())
            m->ShowSchema(0);
    };
    hooks.setBold = [this] {
        if (frmMain* m = mainWindow(); m && m->m_Schema)
            m->m_Schema->SetBold();
    };
    hooks.report = [this](const DbError& e, bool typingKept) {
        // afterLineSave(false) drops the pending follow-ups of the failed save before the message.
        afterLineSave(false);
        // A stale-lines refusal is a warning with its own text; any other failure shows as
        // critical in StayEdit's wording.
        if (dynamic_cast<const modCamp::StaleLinesError*>(&e))
            Msg::Box(e.description, u"Bewaren"_s, Msg::Ok, Msg::Warning);
        else
            Msg::Box(StayEdit::NotStoredMessage(e, typingKept), u"frmRes: gr_Rent_BeforeCellEdit"_s, Msg::Ok, Msg::Critical);
    };
    hooks.notOpened = [this](const DbError& e) {
        afterLineSave(false);
        Msg::Box(modCamp::NotOpenedMessage(u"kooi"_s, e), u"frmRes: gr_Rent_BeforeCellEdit"_s, Msg::Ok, Msg::Critical);
    };
    hooks.kept = &m_keptStays;
    GridLines lines(*gr_Rent);
    // Whether the grid edits the cell itself is what StayEdit decides.
    cancel = StayEdit::BeforeCellEdit(*gDB, lines, row, field, c, hooks);
}

void frmRes::ShowRegisterNext()
{
    if (m_ed.m_ResID == 0)
        return;
    // The police count is refreshed before the registration window opens.
    GetAnimalCountForPolice(m_ed.m_ResID);
    frmRegisterNext::Hooks h;
    h.blinkOn = [this] {
        if (frmMain* m = mainWindow(); m && m->BlinkTimer)
            m->BlinkTimer->start();
    };
    h.updatePoliceNames = [this] {
        if (frmMain* m = mainWindow(); m && m->m_Schema)
            m->m_Schema->UpdatePoliceNames();
    };
    h.customerNameOnBoard = [this] {
        if (frmMain* m = mainWindow(); m && m->m_Schema) {
            try {
                Recordset rs = gDB->Open(u"SELECT LastName, FirstName FROM tblCustomers WHERE ID = :pID"_s, {{u":pID"_s, m_ed.m_CustID}});
                m->m_Schema->CellsSetCustomerName(rs.Text(u"LastName"_s) + u" "_s + rs.Text(u"FirstName"_s), labResState->text());
            } catch (const DbError& e) {
                // A failing read of the name is reported and the board keeps its cells.
                Global::HandlerError(u"frmRegisterNext"_s, u"Form_Unload"_s, e.number, e.description);
            }
        }
    };
    h.enableReservationsMenu = [this] {
        if (frmMain* m = mainWindow())
            if (QAction* a = m->Action(u"mnuReservations"_s))
                a->setEnabled(true);
    };
    h.refillStays = [this] { ShowRent(false); };
    h.newReservation = [this] { return labResState->text() == ResState::New; };
    h.firstTabSelected = [this] { return m_ed.SelectedPosition() == 1; };
    h.selectFirstTab = [this] { ShowTab(m_ed.Pages().first().key); };
    auto* w = new frmRegisterNext(m_ed.m_ResID, std::move(h), Global::GetMainForm() ? Global::GetMainForm() : this);
    // The window flag makes it a top-level window over its parent; show does not block the editor.
    w->setWindowFlag(Qt::Window);
    w->show();
    w->raise();
    w->activateWindow();
}

void frmRes::ClearResData() { m_ed.ClearResData(); }

void frmRes::FocusCustomerName() { txtCust[0]->setFocus(); }

// --- The line grids --------------------------------------------------------------------------------

void frmRes::showLines(CHFGrid& grid, Recordset rs, const QString& visible, const QString& procedure)
{
    Q_UNUSED(procedure);
    grid.ShowDataRS(rs, visible);
    stretch(grid);
    // After a fill the cursor sits on the first line, column 1.
    grid.Grid().SetRow(1);
    grid.Grid().SetCol(1);
}

void frmRes::stretch(CHFGrid& grid)
{
    CHFGridModel& m = grid.Grid();
    // Column 0 gets 300 twips (20 px); all widths go to StretchColumn in twips, so a 600 px view
    // counts as 9000.
    m.SetColWidth(0, 300);
    QTableView* view = grid.View();
    if (!view)
        return;
    std::vector<double> widths;
    for (int c = 0; c < m.Cols(); ++c)
        widths.push_back(m.ColWidth(c));
    double w = 0;
    const double defaultWidth = view->horizontalHeader()->defaultSectionSize() * kTwipsPerPixel;
    const int col = ResLineQueries::StretchColumn(widths, view->width() * kTwipsPerPixel, defaultWidth, w);
    // A column is widened only when StretchColumn picks one and gives it a positive width.
    if (col >= 0 && w > 0)
        m.SetColWidth(col, w);
}

void frmRes::focusGrid(QTableView* grid)
{
    // Only a grid on the page shown takes the focus: typed keys must not edit a grid the user
    // cannot see (and the box left must not run its leave handling for nothing).
    if (grid && grid->isVisibleTo(this))
        grid->setFocus();
}

namespace {
// Runs one fill; a failing query is reported once, shown and logged, and the grid keeps what it had.
template <class Query>
bool fillFrom(CHFGrid& grid, Query query, const QString& procedure, Recordset& out)
{
    try {
        out = query();
        return true;
    } catch (const DbError& e) {
        // The error is shown and logged; the caller keeps the grid as it was.
        Global::HandleError(e.number, e.description, u"modCamp"_s, procedure, QString(), Global::ModeDialogAndLog);
        Q_UNUSED(grid);
        return false;
    }
}
}

void frmRes::ShowRent(bool withFocus)
{
    Recordset rs;
    if (fillFrom(
            *gr_Rent, [this] { return ResLineQueries::RentLines(*gDB, m_ed.m_ResID); }, u"modCamp: ShowRentInfo"_s, rs)) {
        // The grid shows what is stored: no typing is left for a kept edit to go with.
        m_keptStays.Clear();
        showLines(*gr_Rent, std::move(rs), ResLineQueries::RentVisible(), u"modCamp: ShowRentInfo"_s);
        // Records which reservation the grid shows, for the linesShown hook; a failed fill leaves
        // the old record.
        m_linesShownOf[0] = m_ed.m_ResID;
    }
    if (withFocus)
        focusGrid(HFGridRent);
}

void frmRes::ShowHire()
{
    Recordset rs;
    if (fillFrom(
            *gr_Hire, [this] { return ResLineQueries::HireLines(*gDB, m_ed.m_ResID); }, u"modCamp: ShowHireInfo"_s, rs)) {
        showLines(*gr_Hire, std::move(rs), ResLineQueries::HireVisible(), u"modCamp: ShowHireInfo"_s);
        m_linesShownOf[1] = m_ed.m_ResID;
    }
    // The extras grid takes the focus after every fill, as far as focusGrid lets it.
    focusGrid(HFGridHire);
}

void frmRes::ShowPay()
{
    Recordset rs;
    if (fillFrom(
            *gr_Pay, [this] { return ResLineQueries::PayLines(*gDB, m_ed.m_ResID); }, u"modCamp: ShowPayInfo"_s, rs)) {
        showLines(*gr_Pay, std::move(rs), ResLineQueries::PayVisible(), u"modCamp: ShowPayInfo"_s);
        m_linesShownOf[2] = m_ed.m_ResID;
    }
    focusGrid(HFGridPay);
}

namespace {
// A grid save called on its own: one write transaction, a failure or refusal shown once it ended
// and the grid left as it is, its typing still marked. Answers whether it committed.
bool saveAlone(const QString& procedure, const std::function<void()>& body)
{
    QString failure, refused;
    try {
        // The guard opens the write transaction that the whole body runs in, and Commit ends it.
        TransGuard guard(*gDB, true);
        body();
        guard.Commit();
    } catch (const modCamp::StaleLinesError& e) {
        refused = e.description;
    } catch (const DbError& e) {
        failure = u"%1: %2"_s.arg(e.number).arg(e.description);
    }
    // Messages are shown only after the guard is gone, outside the transaction.
    if (!refused.isEmpty()) {
        Msg::Box(refused, u"Bewaren"_s, Msg::Ok, Msg::Warning);
    } else if (!failure.isEmpty()) {
        Msg::Box(failure, u"frmRes: "_s + procedure, Msg::Ok, Msg::Critical);
    }
    return refused.isEmpty() && failure.isEmpty();
}
}

void frmRes::SaveRent()
{
    // Each single-grid save hands its commit result to afterLineSave, which resets the pending
    // follow-ups either way.
    afterLineSave(saveAlone(u"SaveRent"_s, [this] { savePage(QString::fromLatin1(ResPage::Rent)); }));
}

void frmRes::SaveHire()
{
    afterLineSave(saveAlone(u"SaveHire"_s, [this] { savePage(QString::fromLatin1(ResPage::Hire)); }));
}

void frmRes::SavePayment()
{
    afterLineSave(saveAlone(u"SavePayment"_s, [this] { savePage(QString::fromLatin1(ResPage::Pay)); }));
}

// --- State shared with other windows -------------------------------------------------------------------

void frmRes::SetStateLetter(const QString& state)
{
    labResState->setText(state);
    // Screen and header are set together, so the next collect keeps the letter.
    m_ed.header().resState = state;
}

// The rate selected in the list when there is one, else the header's rateId.
qint64 frmRes::RateTypeID() const { return cboRate->currentIndex() >= 0 ? cboRate->currentData().toLongLong() : m_ed.header().rateId; }

void frmRes::SaveResStateAndNumber()
{
    try {
        m_ed.SaveResStateAndNumber();
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmRes: SaveResStateAndNumber"_s);
    }
}

bool frmRes::SaveStateBeforeLetter()
{
    try {
        // Answers what the editor answers; a reservation deleted elsewhere is noted and answers
        // false, and any other DbError answers true, so the letter still goes ahead.
        return m_ed.SaveStateBeforeLetter();
    } catch (const ResHeaderDb::DeletedElsewhere& e) {
        m_ed.NoteDeletedElsewhere();
        Msg::Box(e.description, u"Brief"_s, Msg::Ok, Msg::Warning);
    } catch (const DbError& e) {
        // As any failing step of a letter: shown, and the letter is made from what is stored.
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmRes: SaveResStateAndNumber"_s);
        return true;
    }
    return false;
}

void frmRes::ReturnResult(const QString& callSubject, const QVariantMap& values)
{
    collect();
    // Results the editor does not take go to the customer page.
    if (!m_ed.ReturnResult(callSubject, values))
        customerReturnResult(callSubject, values);
}

// --- Pickers of the header -----------------------------------------------------------------------------

void frmRes::img2_Click(int index)
{
    collect();
    // Index 100 is the agency, 1 the veterinarian and 2 the reservation method, as wired and as F4
    // calls them.
    if (index == 100) {
        QString name, korting;
        // Nothing happens without a plugged-in chooser or when it is cancelled.
        if (Chooser().agency && Chooser().agency(txtResCompany->text(), name, korting)) {
            m_ed.AgencyChosen(name, korting);
            present();
        }
    } else if (index == 1) {
        qint64 id = 0;
        QString name;
        if (Chooser().veterinarian && Chooser().veterinarian(txtFirma->text(), id, name)) {
            m_ed.header().firmaId = id;
            m_ed.header().firmaName = name;
            present();
        }
    } else if (index == 2) {
        if (Chooser().method) {
            QString method;
            if (Chooser().method(txtReservationMethod->text(), method)) {
                m_ed.header().registrationType = method;
                present();
            }
            return;
        }
        // With no method chooser, one frmGetDataValue is kept across calls in a guarded pointer
        // and made again only once the old one was destroyed.
        static QPointer<frmGetDataValue> dlg;
        if (!dlg)
            dlg = new frmGetDataValue(Global::GetMainForm());
        dlg->Init(this, u"RESERVATIONTYPE"_s,
                  u"SELECT RegistrationType FROM tblRegistrationType UNION SELECT '' ORDER BY RegistrationType"_s,
                  u"RegistrationType"_s, u"RegistrationType"_s, u"RegistrationType"_s, txtReservationMethod->text());
    }
}

bool frmRes::txtFirma_Validate()
{
    collect();
    bool ok = true;
    try {
        ok = m_ed.txtFirma_Validate();
    } catch (const DbError& e) {
        // A database error is shown and the value counts as valid, so the focus is not held in the
        // box.
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmRes: txtFirma_Validate"_s);
    }
    present();
    // An invalid veterinarian keeps the focus in the box.
    if (!ok)
        txtFirma->setFocus();
    return ok;
}

void frmRes::txtResCompany_Validate()
{
    collect();
    m_ed.txtResCompany_Validate([](const QString& text) { return Msg::Ask(text, QString(), true); });
    present();
}

void frmRes::labCCNum_DblClick()
{
    collect();
    // The header is shown again only when the double click changed something.
    const bool changed = m_ed.labCCNum_DblClick([this] { return frmPassword::Ask(Global::GetMainForm() ? Global::GetMainForm() : this); });
    if (changed)
        present();
}

void frmRes::imgWeb_Click()
{
    collect();
    int option = -1;
    QString number;
    // Nothing happens without a channel-number chooser or when it is cancelled.
    if (!Chooser().channelNumber || !Chooser().channelNumber(QString(), option, number))
        return;
    // Typed stays are saved before the editor takes in the number.
    if (gr_Rent->DataChanged)
        SaveRent();
    try {
        m_ed.ChannelNumberEntered(option, number, true);
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmRes: imgWeb_Click"_s);
    }
    present();
    // Stays whose save failed stay on screen as typed, for the next save.
    if (!gr_Rent->DataChanged)
        ShowRent(false);
}

void frmRes::lblReservationMethod_DblClick()
{
    collect();
    // Only for a user with the web right, and only while imgWeb is hidden, which for such a user
    // means the method is locked.
    if (!gUser.HasRight(QString::fromLatin1(RightCode::WEBRESERVATIONS)) || imgWeb->isVisible())
        return;
    if (!frmPassword::Ask(Global::GetMainForm() ? Global::GetMainForm() : this))
        return;
    int option = -1;
    QString number;
    if (!Chooser().channelNumber || !Chooser().channelNumber(ResHeaderDb::ChannelNumber(txtReservationMethod->text()), option, number))
        return;
    if (gr_Rent->DataChanged)
        SaveRent();
    // An empty number clears the method; an option below 0 with a number changes nothing.
    if (number.trimmed().isEmpty()) {
        m_ed.header().registrationType.clear();
    } else if (option >= 0) {
        m_ed.ChannelNumberEntered(option, number, false);
    }
    present();
}

// --- The window's life -----------------------------------------------------------------------------------

void frmRes::Form_Activate()
{
    // The boxes are collected first, so the editor's activation works on what is typed.
    collect();
    m_ed.Activate();
    present();
    rebuildTabs();
    lblOpmerkingen->show();
}

void frmRes::Form_Deactivate()
{
    m_ed.Deactivate();
    maskCard();
}

void frmRes::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Only the first show in a new subwindow connects to its area, so the handler is not added
    // twice.
    if (!sub || sub == m_sub)
        return;
    m_sub = sub;
    if (QMdiArea* area = sub->mdiArea()) {
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            const bool mine = w && w == m_sub;
            // The active property keeps Form_Activate and Form_Deactivate alternating, whatever
            // order the area's signals come in.
            const bool wasActive = property("active").toBool();
            if (mine && !wasActive) {
                setProperty("active", true);
                Form_Activate();
            } else if (!mine && wasActive) {
                setProperty("active", false);
                Form_Deactivate();
            }
        });
    }
}

void frmRes::dragEnterEvent(QDragEnterEvent* e)
{
    // Only the board's link drags are taken.
    if (e->mimeData()->hasFormat(QString::fromLatin1(BoardPopups::kLinkMime)))
        e->acceptProposedAction();
}

void frmRes::dropEvent(QDropEvent* e)
{
    if (!e->mimeData()->hasFormat(QString::fromLatin1(BoardPopups::kLinkMime)))
        return;
    e->acceptProposedAction();
    // An ID of 0 means no reservation is waiting to be linked.
    if (frmMain* m = mainWindow(); m && m->m_lResIDToLink != 0)
        MakeConnection(m->m_lResIDToLink);
}

void frmRes::closeEvent(QCloseEvent* e)
{
    collect();
    // The close is accepted after the editor's QueryUnload, whatever it does, and the menus go
    // off.
    m_ed.QueryUnload();
    setMainMenus(false);
    e->accept();
}

void frmRes::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

void frmRes::Form_Resize()
{
    if (!scrollHost)
        return;
    // The window is as low as the header's rule says when the tab strip and pages need more
    // room than the host gives them: the bar's range is what is hidden, in twips below 0.
    const int hidden = scrollHost->verticalScrollBar()->maximum() * kTwipsPerPixel;
    // A host bar maximum of 10 px hides 150 twips, so 4650 goes in as the first argument; with
    // nothing hidden it is 4800.
    const auto s = ReservationEditor::ScrollFor(hidden > 0 ? 4800 - hidden : 4800, (TabStrip1->height() + pages->height()) * kTwipsPerPixel);
    VScroll->setVisible(s.visible);
    if (!s.visible) {
        VScroll->setValue(0);
        return;
    }
    // VScroll's values are 0 or below, so its range runs from s.max up to 0.
    VScroll->setRange(s.max, 0);
    VScroll->setSingleStep(20 * kTwipsPerPixel);
    if (s.largeChange > 0)
        VScroll->setPageStep(s.largeChange);
    // The blocker keeps this sync from reaching VScroll_Change and setting the host back.
    const QSignalBlocker block(VScroll);
    VScroll->setValue(-scrollHost->verticalScrollBar()->value() * kTwipsPerPixel);
}

void frmRes::VScroll_Change(int value)
{
    // The tab strip and the pages move up by the scrolled twips (the value is 0 or below).
    scrollHost->verticalScrollBar()->setValue(-value / kTwipsPerPixel);
    // The focus goes to the page in front, away from the scroll bar.
    if (QWidget* p = CurrentPage())
        p->setFocus();
}

bool frmRes::eventFilter(QObject* watched, QEvent* event)
{
    // The line grids and the connections page look first; an event they take goes no further.
    if (lineGridEvent(watched, event) || connectionsEvent(watched, event))
        return true;
    if (event->type() == QEvent::MouseButtonPress) {
        // Every mouse-down on a grid tells whether it lay on a data line.
        for (CHFGrid* g : {gr_Rent.get(), gr_Hire.get(), gr_Pay.get()}) {
            if (g && g->View() && watched == g->View()->viewport()) {
                // Each mouse-down renews OnGrid; the extras and payment grids also copy it into
                // their own flags.
                g->OnGrid = g->IsDataRowAt(static_cast<QMouseEvent*>(event)->position().toPoint());
                if (g == gr_Hire.get())
                    m_bOnHireGrid = g->OnGrid;
                else if (g == gr_Pay.get())
                    m_bOnPayGrid = g->OnGrid;
            }
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == labCCNum) {
            labCCNum_DblClick();
            return true;
        }
        if (watched == lblReservationMethod) {
            lblReservationMethod_DblClick();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F4) {
            if (watched == txtResCompany)
                img2_Click(100);
            else if (watched == txtFirma)
                img2_Click(1);
            else if (watched == txtReservationMethod && !txtReservationMethod->isReadOnly())
                img2_Click(2);
            else
                return QWidget::eventFilter(watched, event);
            return true;
        }
        if (watched == txtResRem && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
            // Up and Down move out of the one-line remark box to the next or previous control.
            focusNextPrevChild(k->key() == Qt::Key_Down);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
