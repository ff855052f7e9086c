/*
 * Runs the bill window, which has four pages: address, lines, payments and summary. SelectTab
 * first stores the page being left, and stays on it when the store held something back or failed.
 * Lines and payments live in two CHFGrid wrappers over table views. They are loaded and saved
 * through BillRows (m_lines, m_pays) and edited through BillEdits, whose dialogs run through
 * Hook().runRowDialog. The address comes from Hook().chooseAddress, and choosing one creates the
 * bill when there is none yet. The shared flags m_storeFailed and m_leaveFailed let holds keep the
 * user on a page after a failed store, and let them leave only after saying so.
 */
#include "invoicing/ui/frmInvoice.h"

#include "core/ui/WindowPlace.h"

#include "board/ui/frmMain.h"
#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/ui/GlobalApp.h"
#include "core/app/MessageService.h"
#include "core/app/Globals.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/db/RowMerge.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/ui/CHFGrid.h"
#include "core/ui/frmPassword.h"
#include "core/ui/modForms.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"
#include "invoicing/BillEdits.h"
#include "invoicing/Bills.h"
#include "stays/DialogResult.h"
#include "stays/DocumentPrinting.h"
#include "stays/clsTotals.h"
#include "stays/VoucherSpending.h"
#include "stays/ui/GridLines.h"
#include "stays/ui/GridTextOf.h"
#include "stays/ui/frmGetHire.h"
#include "stays/ui/frmGetPay.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The window name serves as object name, as WindowPlace key and as the start of every error title.
const QString kWindow = QString::fromLatin1(Bills::kWindow);
// Tab keys in the order of the tab bar and the stacked pages, so an index into this list is both
// the tab index and the page index.
const QStringList kTabKeys{u"picFac"_s, u"picHire"_s, u"picPay"_s, u"picSum"_s};
const QString kHireGrid = u"HFGridHire"_s;
const QString kPayGrid = u"HFGridPay"_s;
// SaveRemarks cuts the remark to this many characters before it is stored.
constexpr int kRemarkLength = 255;

frmMain* mainWindow() { return qobject_cast<frmMain*>(Global::GetMainForm()); }

// The grid's Field throws std::out_of_range for a column it does not know. Here that becomes an
// empty field name, which the edit handlers then receive.
QString fieldOf(const CHFGrid& g, int col)
{
    try {
        return g.Field(col);
    } catch (const std::out_of_range&) {
        return {};
    }
}

// The default row hooks for BillEdits. addRow appends a row captioned with the next number: a grid
// with Rows() 3 gets "4". It then selects the inner grid's last row and returns its index. The
// lambdas hold g by reference, so the hooks must not outlive the grid.
BillEdits::Hooks gridHooks(CHFGrid& g)
{
    BillEdits::Hooks h;
    h.addRow = [&g] {
        g.AddRow(QString::number(g.Rows() + 1));
        const int row = g.Grid().Rows() - 1;
        g.Grid().SetRow(row);
        return row;
    };
    h.removeRow = [&g](int row) { g.RemoveLastRow(row); };
    return h;
}

// The box reads "number: description", under the window name followed by the procedure.
void showError(const QString& procedure, const DbError& e)
{
    Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), kWindow + u": "_s + procedure, Msg::Ok, Msg::Critical);
}
}

// A function-local static shared by every bill window. When chooseAddress is empty the address
// button does nothing. When runRowDialog is empty the row dialogs run with exec().
frmInvoice::Hooks& frmInvoice::Hook()
{
    static Hooks h;
    return h;
}

frmInvoice::frmInvoice(QWidget* parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(u"Rekening - Nota"_s);
    build();
    // The grids are made after build(), so the views and their in-place editors already exist when
    // Init binds them.
    gr_Hire = std::make_unique<CHFGrid>();
    gr_Pay = std::make_unique<CHFGrid>();
    gr_Hire->Init(HFGridHire, Text3);
    gr_Pay->Init(HFGridPay, Text4);
    // m_lines and m_pays format values through the grid of their own page.
    m_lines.SetFormat([this](const QString& column, const QVariant& v) { return gr_Hire->FormatValue(column, v); });
    m_pays.SetFormat([this](const QString& column, const QVariant& v) { return gr_Pay->FormatValue(column, v); });
    connect(gr_Hire.get(), &CHFGrid::BeforeCellEdit, this, [this](int row, int col, bool& cancel) { gr_Hire_BeforeCellEdit(row, col, cancel); });
    connect(gr_Pay.get(), &CHFGrid::BeforeCellEdit, this, [this](int row, int col, bool& cancel) { gr_Pay_BeforeCellEdit(row, col, cancel); });
    // On the views after the grid component's own filter, so the Delete key is seen here first.
    for (QTableView* v : {HFGridHire, HFGridPay}) {
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
    }
    // Registers this window as the bill host. The destructor clears the registration only if it
    // still points here.
    DialogHosts::SetBill(this);
}

frmInvoice::~frmInvoice()
{
    // The grids go first, after the views stopped handing their events here: a grid going
    // hands its view a new selection model, and that event must not look at a grid gone.
    for (QTableView* v : {HFGridHire, HFGridPay}) {
        v->removeEventFilter(this);
        v->viewport()->removeEventFilter(this);
    }
    gr_Pay.reset();
    gr_Hire.reset();
    // Another bill window may have registered since, so only this window's own registration is
    // cleared.
    if (DialogHosts::Bill() == this)
        DialogHosts::SetBill(nullptr);
}

void frmInvoice::build()
{
    resize(760, 520);
    // Only height and width are restored from the saved place, over the default size set just
    // above.
    WindowPlace::Restore(*this, kWindow, WindowPlace::Height | WindowPlace::Width);
    auto* v = new QVBoxLayout(this);
    TabStrip1 = new QTabBar;
    TabStrip1->setObjectName(u"TabStrip1"_s);
    for (const QString& caption : {u"Facturatie"_s, u"Items"_s, u"Betalingen"_s, u"Samenvatting"_s})
        TabStrip1->addTab(caption);
    pages = new QStackedWidget;
    v->addWidget(TabStrip1);
    v->addWidget(pages, 1);

    // Address.
    auto* fac = new QWidget;
    fac->setObjectName(u"picFac"_s);
    auto* g = new QGridLayout(fac);
    const auto box = [](const QString& name) {
        auto* b = new QLineEdit;
        b->setObjectName(name);
        b->setReadOnly(true);
        return b;
    };
    txtInvoiceNbr = box(u"txtInvoiceNbr"_s);
    // The nine address boxes are, in order: Naam, Contact, Adres, PostCode, Stad, Land, E-mail,
    // BTW and the country code. This order matches the fields ShowFactData fills.
    for (int i = 0; i < 9; ++i)
        txtFact[size_t(i)] = box(u"txtFact_%1"_s.arg(i));
    // The country-code box is narrow and sits in front of Land.
    txtFact[8]->setMaximumWidth(50);
    txtFactID = box(u"txtFactID"_s);
    // Hidden: it holds the address id that the address chooser starts from.
    txtFactID->setVisible(false);
    txtFactNummer = box(u"txtFactNummer"_s);
    txtFactDate = box(u"txtFactDate"_s);
    // Nothing on this page is typed: the address comes from the address book ("..."), the
    // numbers from their sequences. The boxes look it, with the face of the window.
    const auto faced = [](QLineEdit* b) {
        QPalette p = b->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        b->setPalette(p);
    };
    for (QLineEdit* b : {txtInvoiceNbr, txtFactNummer, txtFactDate})
        faced(b);
    for (QLineEdit* b : txtFact) {
        faced(b);
        // The address boxes pass through eventFilter for the Enter and arrow walk.
        b->installEventFilter(this);
        b->setToolTip(u"Het facturatieadres kies je in de lijst met de knop \"...\""_s);
    }
    txtFact[0]->setPlaceholderText(u"Kies een facturatieadres met \"...\""_s);
    DBCombo1 = new QComboBox;
    DBCombo1->setObjectName(u"DBCombo1"_s);
    BrowseFact = new QPushButton(u"..."_s);
    BrowseFact->setObjectName(u"BrowseFact"_s);
    BrowseFact->setToolTip(u"Zoek Klant"_s);
    int r = 0;
    // Puts the label in column 0 and the widget in column 1. An optional extra widget goes in
    // front of the widget in a row layout. r moves on by one each call.
    const auto row = [&](const QString& label, QWidget* w, QWidget* extra = nullptr) {
        g->addWidget(new QLabel(label), r, 0);
        if (extra) {
            auto* h = new QHBoxLayout;
            h->addWidget(extra);
            h->addWidget(w, 1);
            g->addLayout(h, r, 1);
        } else {
            g->addWidget(w, r, 1);
        }
        ++r;
    };
    row(u"Rekening"_s, txtInvoiceNbr);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(txtFact[0], 1);
    nameRow->addWidget(BrowseFact);
    // The name row is built by hand, because the browse button follows the name box.
    g->addWidget(new QLabel(u"Naam"_s), r, 0);
    g->addLayout(nameRow, r++, 1);
    row(u"Contact"_s, txtFact[1]);
    row(u"Adres"_s, txtFact[2]);
    auto* place = new QHBoxLayout;
    place->addWidget(txtFact[3]);
    place->addWidget(new QLabel(u"Stad"_s));
    place->addWidget(txtFact[4], 2);
    g->addWidget(new QLabel(u"PostCode"_s), r, 0);
    g->addLayout(place, r++, 1);
    row(u"Land"_s, txtFact[5], txtFact[8]);
    row(u"E-Mail"_s, txtFact[6]);
    row(u"BTW"_s, txtFact[7]);
    row(u"Factuur Nummer"_s, txtFactNummer);
    row(u"Factuur Datum"_s, txtFactDate);
    row(u"Taal"_s, DBCombo1);
    auto* prints = new QHBoxLayout;
    prints->addStretch(1);
    cmdFactPrint[0] = new QPushButton(u"E-mail"_s);
    cmdFactPrint[0]->setToolTip(u"Factuur E-mailen"_s);
    // The e-mail button is hidden. EnableDisableFacPrintButtons still sets its enabled state.
    cmdFactPrint[0]->setVisible(false);
    cmdFactPrint[1] = new QPushButton(u"Factuur Afdrukken"_s);
    cmdFactPrint[1]->setObjectName(u"cmdFactPrint_1"_s);
    cmdFactPrint[1]->setToolTip(u"Factuur Afdrukken"_s);
    prints->addWidget(cmdFactPrint[0]);
    prints->addWidget(cmdFactPrint[1]);
    g->addLayout(prints, r++, 1);
    // The stretch row pushes the fields up, and the hidden id box is parked in it.
    g->setRowStretch(r, 1);
    g->addWidget(txtFactID, r, 0);
    pages->addWidget(fac);

    // Lines and payments.
    const QString gridNames[2] = {kHireGrid, kPayGrid};
    const QString editNames[2] = {u"Text3"_s, u"Text4"_s};
    // Pass 0 builds the lines page and pass 1 the payments page. The button arrays and their click
    // handlers use the same index.
    for (int i = 0; i < 2; ++i) {
        auto* page = new QWidget;
        page->setObjectName(i == 0 ? u"picHire"_s : u"picPay"_s);
        auto* h = new QHBoxLayout(page);
        auto* view = new QTableView;
        view->setObjectName(gridNames[i]);
        // The in-place editor is a child of the view's viewport and starts hidden. CHFGrid::Init
        // receives it together with the view.
        auto* edit = new QLineEdit(view->viewport());
        edit->setObjectName(editNames[i]);
        edit->setVisible(false);
        h->addWidget(view, 1);
        auto* side = new QVBoxLayout;
        BtnNew[size_t(i)] = new QPushButton(u"Nieuw"_s);
        BtnEdit[size_t(i)] = new QPushButton(u"Wijzigen"_s);
        BtnDelete[size_t(i)] = new QPushButton(u"Verwijderen"_s);
        for (QPushButton* b : {BtnNew[size_t(i)], BtnEdit[size_t(i)], BtnDelete[size_t(i)]})
            side->addWidget(b);
        BtnNew[size_t(i)]->setObjectName(u"BtnNew_%1"_s.arg(i));
        BtnEdit[size_t(i)]->setObjectName(u"BtnEdit_%1"_s.arg(i));
        BtnDelete[size_t(i)]->setObjectName(u"BtnDelete_%1"_s.arg(i));
        side->addStretch(1);
        h->addLayout(side);
        pages->addWidget(page);
        (i == 0 ? HFGridHire : HFGridPay) = view;
        (i == 0 ? Text3 : Text4) = edit;
        connect(BtnNew[size_t(i)], &QPushButton::clicked, this, [this, i] { BtnNew_Click(i); });
        connect(BtnEdit[size_t(i)], &QPushButton::clicked, this, [this, i] { BtnEdit_Click(i); });
        connect(BtnDelete[size_t(i)], &QPushButton::clicked, this, [this, i] { BtnDelete_Click(i); });
    }

    // Summary.
    auto* sum = new QWidget;
    sum->setObjectName(u"picSum"_s);
    auto* f = new QFormLayout(sum);
    // Only entries 2, 5, 6, 7 and 8 of txtRes are created, and the others stay null, which the
    // FocusIn loop in eventFilter checks for. Boxes 2 and 5 both show the total.
    const QList<QPair<int, QString>> totals{{2, u"Totaal "_s}, {8, u"BTW"_s}, {5, u"te Betalen"_s}, {6, u"Ontvangen"_s}, {7, u"Saldo"_s}};
    for (const auto& [i, label] : totals) {
        auto* b = box(u"txtRes_%1"_s.arg(i));
        b->setAlignment(Qt::AlignRight);
        b->setMaximumWidth(140);
        b->installEventFilter(this);
        txtRes[size_t(i)] = b;
        f->addRow(label, b);
    }
    txtSumRem = new QPlainTextEdit;
    txtSumRem->setObjectName(u"txtSumRem"_s);
    // Tab leaves the remark instead of typing a tab character.
    txtSumRem->setTabChangesFocus(true);
    txtSumRem->installEventFilter(this);
    f->addRow(u"Opmerking"_s, txtSumRem);
    cmdPrint = new QPushButton(u"&Afdruk Document"_s);
    cmdPrint->setObjectName(u"cmdPrint"_s);
    f->addRow(QString(), cmdPrint);
    pages->addWidget(sum);

    auto* bottom = new QHBoxLayout;
    cmdClearFactData = new QPushButton(u"Wissen"_s);
    cmdClearFactData->setObjectName(u"cmdClearFactData"_s);
    cmdDoPrev = new QPushButton(u"<<"_s);
    cmdDoPrev->setToolTip(u"Vorige"_s);
    cmdDoNext = new QPushButton(u">>"_s);
    cmdDoNext->setToolTip(u"Volgende"_s);
    cmdDoFinish = new QPushButton(u"&Sluiten"_s);
    cmdDoFinish->setObjectName(u"cmdDoFinish"_s);
    bottom->addWidget(cmdClearFactData);
    bottom->addStretch(1);
    for (QPushButton* b : {cmdDoPrev, cmdDoNext, cmdDoFinish})
        bottom->addWidget(b);
    v->addLayout(bottom);

    // The tab bar emits this before it changes its current tab, so SelectTab decides and may put
    // the bar back. A click on the current tab does nothing.
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index != TabStrip1->currentIndex())
            SelectTab(kTabKeys.value(index));
    });
    connect(BrowseFact, &QPushButton::clicked, this, [this] { BrowseFact_Click(); });
    connect(cmdFactPrint[1], &QPushButton::clicked, this, [this] { cmdFactPrint_Click(1); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClearFactData, &QPushButton::clicked, this, [this] { cmdClearFactData_Click(); });
    connect(cmdDoPrev, &QPushButton::clicked, this, [this] { cmdDoPrev_Click(); });
    connect(cmdDoNext, &QPushButton::clicked, this, [this] { cmdDoNext_Click(); });
    connect(cmdDoFinish, &QPushButton::clicked, this, [this] { cmdDoFinish_Click(); });
    // Only the first eight address boxes, not the country code, re-evaluate the print buttons when
    // they change. m_loading silences this while ShowFactData fills them, and ShowFactData calls
    // the check once at its end.
    for (int i = 0; i < 8; ++i)
        connect(txtFact[size_t(i)], &QLineEdit::textChanged, this, [this] {
            if (!m_loading)
                EnableDisableFacPrintButtons();
        });

    // Each language is listed by Name, or by Code when the name is empty, with the code as item
    // data. selectLanguage finds items by that data.
    try {
        Recordset rs = Database::Main().Open(u"SELECT Code, Name FROM tblLanguage ORDER BY Name"_s);
        for (; !rs.IsEOF(); rs.MoveNext())
            DBCombo1->addItem(rs.Text(u"Name"_s).isEmpty() ? rs.Text(u"Code"_s) : rs.Text(u"Name"_s), rs.Text(u"Code"_s));
    } catch (const DbError& e) {
        showError(u"Form_Load"_s, e);
    }
}

// m_right is the right passed to every store. An invoiceId of 0 means a new bill that waits for an
// address under the reserved number newNumber. m_lastKey is cleared so the first page is read even
// when it was the last page shown.
void frmInvoice::Init(qint64 invoiceId, qint64 newNumber, const char* right)
{
    m_right = right;
    m_InvoiceID = invoiceId;
    m_INumber = newNumber;
    m_lastKey.clear();
    TabStrip1->setCurrentIndex(0);
    pages->setCurrentIndex(0);
    EnableDisableMenus();
    ShowSelectedTabData();
}

bool frmInvoice::event(QEvent* e)
{
    // The window comes forward: its lock and its page read afresh. Coming back from one of its
    // own dialogs is no new activation (a remark typed in a cell would be read over).
    if (e->type() == QEvent::Show && !m_closing) {
        EnableDisableMenus();
        ShowSelectedTabData();
        setStatus(QString(), u"Reservatie"_s);
    }
    return QDialog::event(e);
}

void frmInvoice::setStatus(const QString& message, const QString& state)
{
    // The status is written only when a main window exists.
    if (Global::GetMainForm())
        Global::SetStatusText(message, state);
}

void frmInvoice::EnableDisableMenus()
{
    try {
        // If the read fails, m_bAccountingExported keeps its previous value.
        m_bAccountingExported = m_InvoiceID != 0 && Bills::IsExported(Database::Main(), m_InvoiceID);
    } catch (const DbError& e) {
        showError(u"EnableDisableMenus"_s, e);
    }
    // On an exported bill the address, adding and deleting lines, and clearing are locked. Editing
    // lines and all payment commands stay available whenever a bill exists.
    const bool open = !m_bAccountingExported;
    BrowseFact->setEnabled(open);
    BtnNew[0]->setEnabled(open && m_InvoiceID != 0);
    BtnDelete[0]->setEnabled(open && m_InvoiceID != 0);
    cmdClearFactData->setEnabled(open && m_InvoiceID != 0);
    for (QPushButton* b : {BtnEdit[0], BtnNew[1], BtnEdit[1], BtnDelete[1], cmdPrint})
        b->setEnabled(m_InvoiceID != 0);
}

QString frmInvoice::SelectedTabKey() const { return kTabKeys.value(TabStrip1->currentIndex()); }

// Only the lines and payments pages store anything. Other pages return false before the status is
// set. The result says whether the store held something back or failed.
bool frmInvoice::saveCurrentTab()
{
    const QString key = SelectedTabKey();
    bool held = false;
    if (key == u"picHire"_s)
        held = SaveHire();
    else if (key == u"picPay"_s)
        held = SavePayment();
    else
        return false;
    setStatus(u"Bewaren"_s, u"OK"_s);
    return held;
}

// Worked through: on the first failure m_storeFailed is true and m_leaveFailed false, so
// failedAgain is false. m_leaveFailed becomes true, and kept (true) keeps the user on the page. If
// the next attempt fails too, failedAgain is true and the question is asked. Yes returns false and
// lets them leave. Callers clear m_storeFailed before storing, so a success resets m_leaveFailed.
bool frmInvoice::holds(bool kept)
{
    // A store that failed keeps the user with the typing too. Refused again (a right withdrawn
    // meanwhile stays withdrawn), the user may go on without it, but only when they say so.
    const bool failedAgain = m_storeFailed && m_leaveFailed;
    m_leaveFailed = m_storeFailed;
    if (kept && failedAgain
        && Msg::Box(u"Uw wijzigingen konden niet bewaard worden en staan nog op het scherm.\nVerdergaan zonder ze te bewaren?"_s,
                    windowTitle(), Msg::Yes | Msg::No, Msg::Warning, Msg::No)
               == Msg::Yes)
        return false;
    return kept;
}

// The bar goes back to the page's index now, and again after the event loop, because a click moves
// the bar after this handler has run.
void frmInvoice::stayOnPage()
{
    TabStrip1->setCurrentIndex(pages->currentIndex());
    QTimer::singleShot(0, this, [this] { TabStrip1->setCurrentIndex(pages->currentIndex()); });
}

void frmInvoice::tell(const QString& message)
{
    // An empty message means there is nothing to tell.
    if (!message.isEmpty())
        Msg::Box(message, u"Bewaren"_s, Msg::Ok, Msg::Warning);
}

void frmInvoice::SelectTab(const QString& key)
{
    // An unknown key is ignored.
    const int index = kTabKeys.indexOf(key);
    if (index < 0)
        return;
    // A new bill has only its address page until an address is chosen. A click on a tab moves
    // the tab bar after this has run: the address tab is chosen again once the click is done.
    if (m_InvoiceID == 0 && index != 0) {
        TabStrip1->setCurrentIndex(0);
        QTimer::singleShot(0, this, [this] {
            if (m_InvoiceID == 0)
                TabStrip1->setCurrentIndex(0);
        });
        return;
    }
    // Typing another desk's change held back stays on its page, to be seen and saved again.
    m_storeFailed = false;
    if (holds(saveCurrentTab())) {
        stayOnPage();
        return;
    }
    showTab(index);
}

// Moves the bar and the page without storing. The page data is read again only when the key
// differs from the last page shown.
void frmInvoice::showTab(int index)
{
    TabStrip1->setCurrentIndex(index);
    pages->setCurrentIndex(index);
    if (index == 0)
        txtFact[0]->setFocus();
    if (kTabKeys[index] != m_lastKey)
        ShowSelectedTabData();
}

void frmInvoice::ShowSelectedTabData()
{
    // The wait cursor is pushed here, and every branch reaches the restore at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString key = SelectedTabKey();
    if (key == u"picHire"_s)
        ShowHire();
    else if (key == u"picPay"_s)
        ShowPay();
    else if (key == u"picSum"_s)
        ShowSummary(true);
    else
        ShowFactData();
    setStatus(u"Toon"_s, u"OK"_s);
    const int index = TabStrip1->currentIndex();
    // With four tabs, index 0 disables Prev and index 3 disables Next.
    cmdDoNext->setEnabled(index < TabStrip1->count() - 1);
    cmdDoPrev->setEnabled(index > 0);
    m_lastKey = key;
    QApplication::restoreOverrideCursor();
}

// The bill is read after ShowSummary has reloaded the lines, payments and totals, so every page is
// current. m_loading silences the print-button updates from the boxes filled below.
void frmInvoice::ShowFactData()
{
    ShowSummary(true);
    m_loading = true;
    Bills::Bill b;
    try {
        b = Bills::Read(Database::Main(), m_InvoiceID);
    } catch (const DbError& e) {
        // If the read fails, the boxes keep what they showed.
        m_loading = false;
        showError(u"ShowFactData"_s, e);
        return;
    }
    if (b.found) {
        // A remark typed or a language chosen and not stored yet stays, compared at its save
        // with what was read before it was typed.
        const bool same = m_bill.found && m_bill.invoiceId == b.invoiceId;
        const bool remarkTyped = same && !RowMerge::Same(txtSumRem->toPlainText(), m_bill.read.value(u"Desc"_s));
        const bool languageChosen = same && DBCombo1->currentData().toString() != m_langShown;
        // A copy of the previous read, so a remark or a language that is still typed keeps its old
        // value as the baseline.
        const Bills::Bill before = m_bill;
        m_bill = b;
        txtFactID->setText(b.factId != 0 ? QString::number(b.factId) : QString());
        const QString fields[9] = {b.naam, b.contact, b.adres, b.postCode, b.stad, b.land, b.email, b.btw, b.code10};
        for (int i = 0; i < 9; ++i)
            txtFact[size_t(i)]->setText(fields[i]);
        txtInvoiceNbr->setText(Bills::Number8(b.invoiceNbr));
        if (languageChosen) {
            // The shown language is not changed, and the value read before it was chosen stays as
            // the baseline its save compares with.
            m_bill.read.insert(u"lang"_s, before.read.value(u"lang"_s));
        } else {
            selectLanguage(b.lang);
            m_langShown = DBCombo1->currentData().toString();
        }
        txtFactNummer->setText(Bills::Number8(b.factNo));
        txtFactDate->setText(b.factDate.isValid() ? b.factDate.toString(u"dd/MM/yyyy"_s) : QString());
        if (remarkTyped)
            m_bill.read.insert(u"Desc"_s, before.read.value(u"Desc"_s));
        else
            txtSumRem->setPlainText(b.desc);
    } else {
        m_bill = b;
        txtFactID->clear();
        for (QLineEdit* f : txtFact)
            f->clear();
        // With no bill stored, the box shows the number reserved for it.
        txtInvoiceNbr->setText(Bills::Number8(m_INumber));
        txtFactNummer->clear();
        txtFactDate->clear();
        txtSumRem->clear();
        selectLanguage(QString());
        m_langShown = DBCombo1->currentData().toString();
    }
    EnableDisableFacPrintButtons();
    m_loading = false;
}

void frmInvoice::selectLanguage(const QString& code)
{
    // A bill without a language of its own takes the one new customers get.
    const QString wanted = code.isEmpty() ? MParams::GetParam(QString::fromLatin1(ParamKey::DEFAULT_CUSTOMER_LANGUAGE)) : code;
    // A code not found in the list leaves the combo where it was.
    const int index = DBCombo1->findData(wanted);
    if (index >= 0)
        DBCombo1->setCurrentIndex(index);
}

void frmInvoice::EnableDisableFacPrintButtons()
{
    // Printing needs a name, an address and at least one of postcode or city, unless a slip
    // printer is set through gSlipPrinter. For example, a name, an address, no postcode and a city
    // are enough.
    const bool address = !txtFact[0]->text().trimmed().isEmpty() && !txtFact[2]->text().trimmed().isEmpty() &&
                         !(txtFact[3]->text() + txtFact[4]->text()).trimmed().isEmpty();
    cmdFactPrint[1]->setEnabled(m_InvoiceID != 0 && (address || gSlipPrinter));
    // E-mail needs a name and an address that IsEmailAddress accepts.
    cmdFactPrint[0]->setEnabled(m_InvoiceID != 0 && !txtFact[0]->text().trimmed().isEmpty() && modMath::IsEmailAddress(txtFact[6]->text()));
}

void frmInvoice::ShowSummary(bool refreshPayment)
{
    ShowHire();
    if (refreshPayment)
        ShowPay();
    ShowSummaryEndTotals();
}

void frmInvoice::ShowSummaryEndTotals()
{
    try {
        const Bills::Totals t = Bills::Summary(Database::Main(), m_InvoiceID);
        // The total fills both "Totaal" and "te Betalen". The VAT is shown as the text Summary
        // gives.
        txtRes[2]->setText(modMath::Format2Dec(t.total));
        txtRes[5]->setText(modMath::Format2Dec(t.total));
        txtRes[6]->setText(modMath::Format2Dec(t.paid));
        txtRes[7]->setText(modMath::Format2Dec(t.saldo));
        txtRes[8]->setText(t.vat);
    } catch (const DbError& e) {
        showError(u"ShowSummaryEndTotals"_s, e);
    }
}

void frmInvoice::BrowseFact_Click()
{
    // On an exported bill, or without a chooser hook, nothing happens.
    if (m_bAccountingExported || !Hook().chooseAddress)
        return;
    const std::optional<qint64> chosen = Hook().chooseAddress(modMath::NzLong(txtFactID->text()));
    // A chooser closed without a choice, or an id of 0, changes nothing.
    if (!chosen || *chosen == 0)
        return;
    QString message;
    try {
        if (m_InvoiceID != 0) {
            // On an existing bill, SetAddress compares with the read baseline and returns the new
            // baseline along with a message to show.
            const Bills::FieldsSave saved = Bills::SetAddress(Database::Main(), m_right, m_InvoiceID, *chosen, m_bill.read);
            m_bill.read = saved.read;
            message = saved.message;
        } else {
            // A new bill is created with the reserved number and today's date. An id of 0 means
            // nothing was created, and the window stays on a new bill.
            m_InvoiceID = Bills::Create(Database::Main(), m_right, m_INumber, *chosen, Clock::Today(), &message);
            if (m_InvoiceID != 0) {
                txtInvoiceNbr->setText(Bills::Number8(m_INumber));
                EnableDisableMenus();
            }
        }
    } catch (const DbError& e) {
        showError(u"BrowseFact_Click"_s, e);
        return;
    }
    // The bill is read again before the message is shown, so the boxes already hold the stored
    // address.
    ShowFactData();
    tell(message);
}

void frmInvoice::cmdFactPrint_Click(int index)
{
    // Only index 1, printing, acts, and only on an existing bill.
    if (index != 1 || m_InvoiceID == 0)
        return;
    ShowSummary(true);
    // Where the invoice goes is settled first: a print the user cancels draws no number.
    DocumentPrinting::Job target;
    target.isInvoice = true;
    target.fromBill = true;
    const DocumentPrinting::PreparedPrint prepared(target);
    if (!prepared.Ok())
        return;
    try {
        // A number is drawn only while the box holds no number, so printing again keeps the
        // invoice's number.
        if (!modMath::IsNumeric(txtFactNummer->text())) {
            const QDate today = Clock::Today();
            const qint64 n = Bills::EnsureInvoiceNumber(Database::Main(), m_right, m_InvoiceID, today);
            const Bills::Bill b = Bills::Read(Database::Main(), m_InvoiceID);
            // The number and date this desk drew are what the window now holds as read.
            m_bill.factNo = b.factNo;
            m_bill.factDate = b.factDate;
            txtFactNummer->setText(Bills::Number8(n));
            // The date is the stored one, or today when the read gives none.
            txtFactDate->setText((b.factDate.isValid() ? b.factDate : today).toString(u"dd/MM/yyyy"_s));
        }
    } catch (const DbError& e) {
        showError(u"cmdFactPrint_Click"_s, e);
        return;
    }
    // Copies turns the parameter into a count, and one note is printed per copy.
    const int copies = Bills::Copies(MParams::GetParam(u"INVOICE_COUNT"_s));
    for (int i = 0; i < copies; ++i)
        PrintNote(true);
}

void frmInvoice::cmdPrint_Click()
{
    // No is the default answer, so Enter does not print.
    if (Msg::Box(u"Wenst u een betalingsbewijs af te drukken ?"_s, u"Druk"_s, Msg::Yes | Msg::No, Msg::Question,
                 Msg::No) != Msg::Yes)
        return;
    const int copies = Bills::Copies(MParams::GetParam(u"RESUME_COUNT"_s));
    for (int i = 0; i < copies; ++i)
        PrintNote(false);
}

void frmInvoice::PrintNote(bool invoice)
{
    // The totals and the VAT summary from one read of the stored bill, by the window's own
    // reckoning; should the read fail, the paper shows the window's boxes.
    std::optional<Bills::Totals> stored;
    try {
        stored = Bills::Summary(Database::Main(), m_InvoiceID);
    } catch (const DbError& e) {
        showError(u"PrintNote"_s, e);
    }
    QString total = txtRes[2]->text(), toPay = txtRes[5]->text(), paid = txtRes[6]->text(), saldo = txtRes[7]->text();
    if (stored) {
        // "te Betalen" equals the total: the notes for this window pass rent and total as 0 and
        // the discount as 0%.
        total = toPay = modMath::Format2Dec(stored->total);
        paid = modMath::Format2Dec(stored->paid);
        saldo = modMath::Format2Dec(stored->saldo);
    }
    // gTotals is a global that the printing reads. It is made before Print and reset after it, so
    // it exists only for this one print.
    gTotals = std::make_unique<clsTotals>();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto add = [](const QString& value, const char* key) { gTotals->Add(value, QString::fromLatin1(key)); };
    add(txtInvoiceNbr->text(), "Name");
    add(DBCombo1->currentData().toString(), "Language");
    add(u"0"_s, "RentTotal");
    add(total, "HireTotal");
    add(u"0"_s, "Total");
    add(u"0%"_s, "Discount");
    add(toPay, "ToPay");
    add(paid, "Paid");
    add(saldo, "Saldo");
    add(txtFact[0]->text(), "Fact_Naam");
    add(txtFact[1]->text(), "Fact_Contact");
    add(txtFact[2]->text(), "Fact_Adres");
    // Postcode and city are joined by a space and trimmed, so when one is missing no stray space
    // is left.
    add((txtFact[3]->text() + u' ' + txtFact[4]->text()).trimmed(), "Fact_Place");
    add(txtFact[5]->text(), "Fact_Land");
    add(txtFact[6]->text(), "Fact_Email");
    add(Bills::PrintedVat(txtFact[8]->text().trimmed(), txtFact[7]->text().trimmed()), "Fact_BTW");
    add(txtFactNummer->text(), "Fact_Nr");
    add(txtFactDate->text(), "Fact_Date");
    DocumentPrinting::Job job;
    job.resId = 0;
    job.pay = GridTextOf(*gr_Pay);
    // The rent section gets the same payment text as the payment section.
    job.rent = job.pay;
    job.hire = GridTextOf(*gr_Hire);
    job.isInvoice = invoice;
    job.fromBill = true;
    // Bill lines are passed only from a stored read that succeeded.
    if (stored)
        job.billLines = stored->lines;
    DocumentPrinting::Print(job);
    gTotals.reset();
    QApplication::restoreOverrideCursor();
}

void frmInvoice::cmdClearFactData_Click()
{
    if (m_InvoiceID == 0 || m_bAccountingExported)
        return;
    // Whether a number was already given decides the extra warning.
    const bool invoiced = modMath::IsNumeric(txtFactNummer->text());
    // The bill as the questions show it: the delete compares with this copy, whatever the window
    // reads while they are open.
    const qint64 invoiceId = m_InvoiceID;
    const Bills::Bill bill = m_bill;
    const BillRows lines = m_lines;
    const BillRows pays = m_pays;
    if (invoiced && Msg::Box(u"Een Factuur werd reeds afgegeven!\nWeet u zeker dat dit mag gewist worden ?"_s, u"Wissen Rekening"_s,
                             Msg::Ok | Msg::Cancel, Msg::Critical) != Msg::Ok)
        return;
    // A password is asked, over the main window when there is one.
    if (!frmPassword::Ask(Global::GetMainForm() ? Global::GetMainForm() : this))
        return;
    try {
        // Compared with the bill as this window read it: one another desk changed since goes only
        // when the user still wants it to, and only as the question showed it.
        const bool deleted = AsShown::Answered<QStringList>(
            [&](const QStringList& shown) -> std::optional<QStringList> {
                // Bills::Delete runs this check against the database it writes to. An empty list,
                // meaning what changed is exactly what the last question showed, lets the delete
                // go ahead. Any other list is returned as the changes to ask about.
                QStringList changes = Bills::Delete(Database::Main(), m_right, invoiceId, [&](Database& db) {
                    const QStringList now = Bills::ChangedSince(db, invoiceId, bill, lines, pays);
                    return now == shown ? QStringList() : now;
                });
                // An empty list from Delete becomes nullopt.
                return changes.isEmpty() ? std::nullopt : std::optional<QStringList>(changes);
            },
            [](const QStringList& changes) {
                return Msg::Box(RowMerge::RecordDeleteQuestion(u"deze rekening"_s, changes), u"Wissen Rekening"_s, Msg::Yes | Msg::No,
                                Msg::Warning, Msg::No)
                       == Msg::Yes;
            });
        // When nothing was deleted, the window reads the bill afresh.
        if (!deleted) {
            ShowSelectedTabData();
            return;
        }
    } catch (const DbError& e) {
        showError(u"cmdClearFactData_Click"_s, e);
        return;
    }
    // QDialog::done is called directly, skipping this class's done, so nothing is stored for a
    // bill just deleted. m_closing also keeps a later Show from reading the bill again.
    m_InvoiceID = 0;
    m_closing = true;
    QDialog::done(QDialog::Accepted);
}

void frmInvoice::cmdDoPrev_Click()
{
    const int index = TabStrip1->currentIndex();
    // Prev stops at the first tab and Next at the last; both go through SelectTab, so the page
    // being left is stored.
    if (index > 0)
        SelectTab(kTabKeys[index - 1]);
}

void frmInvoice::cmdDoNext_Click()
{
    const int index = TabStrip1->currentIndex();
    if (index + 1 < kTabKeys.size())
        SelectTab(kTabKeys[index + 1]);
}

// Goes through this class's done, which stores before closing.
void frmInvoice::cmdDoFinish_Click() { done(QDialog::Accepted); }

bool frmInvoice::SaveRemarks()
{
    // Without a bill there is nothing to store and nothing held.
    if (m_InvoiceID == 0)
        return false;
    const QString lang = DBCombo1->currentData().toString();
    Bills::FieldsSave saved;
    try {
        // The last argument tells whether the language differs from the one shown.
        saved = Bills::SaveRemarkAndLanguage(Database::Main(), m_right, m_InvoiceID, txtSumRem->toPlainText().left(kRemarkLength), lang,
                                             m_bill.read, lang != m_langShown);
    } catch (const DbError& e) {
        // Nothing was stored: the remark and the language stay as typed.
        showError(u"SaveRemarks"_s, e);
        // A failure counts as held, so the window stays on the typing.
        m_storeFailed = true;
        return true;
    }
    // When the save reports the bill gone, the baseline and the shown language are left as they
    // were.
    if (!saved.gone) {
        m_bill.read = saved.read;
        // A language that was held back keeps its old shown value, so it still counts as changed
        // next time.
        if (!saved.held.contains(u"lang"_s))
            m_langShown = lang;
    }
    tell(saved.message);
    // True when anything was held back.
    return !saved.held.isEmpty();
}

void frmInvoice::done(int result)
{
    // m_closing keeps a second call from storing twice and stops the Show refresh. Both stores
    // run, so the remark is saved even when the grid held something back.
    if (!m_closing) {
        m_closing = true;
        WindowPlace::Save(*this, kWindow, WindowPlace::Height | WindowPlace::Width);
        m_storeFailed = false;
        const bool gridHeld = saveCurrentTab();
        const bool remarkHeld = SaveRemarks();
        // Typing another desk's change held back keeps the window open once, to be seen; closing
        // again stores it.
        if (holds(gridHeld || remarkHeld)) {
            m_closing = false;
            // When only the remark was held, the summary page, where the remark is, is shown.
            if (!gridHeld && SelectedTabKey() != u"picSum"_s)
                showTab(int(kTabKeys.indexOf(u"picSum"_s)));
            return;
        }
    }
    QDialog::done(result);
}

void frmInvoice::closeEvent(QCloseEvent* event)
{
    // The base handler rejects the dialog, and that goes through this class's done. So closing the
    // window stores like "Sluiten" does, and a hold there keeps the window open.
    QDialog::closeEvent(event);
}

// --- Lines and payments ----------------------------------------------------------------------

void frmInvoice::fillGrid(CHFGrid& grid, BillRows& rows, const QString& visible, const QString& procedure)
{
    Recordset rs;
    try {
        rs = rows.Load(Database::Main(), m_InvoiceID);
    } catch (const DbError& e) {
        // The grid keeps what it shows.
        Global::HandleError(e.number, e.description, kWindow, kWindow + u": "_s + procedure, QString(), Global::ModeDialogAndLog);
        return;
    }
    grid.ShowDataRS(rs, visible);
    // After a load the grid shows stored values, so the change mark is cleared.
    grid.DataChanged = false;
    GridLines lines(grid);
    // rows keeps what was shown, as the baseline for later saves and deletes.
    rows.TakeShown(lines);
}

void frmInvoice::ShowHire() { fillGrid(*gr_Hire, m_lines, Bills::LinesVisible(), u"ShowHire"_s); }

void frmInvoice::ShowPay()
{
    fillGrid(*gr_Pay, m_pays, Bills::PaymentsVisible(), u"ShowPayInfo"_s);
    // Payments change the saldo, so the totals are read again.
    ShowSummaryEndTotals();
}

bool frmInvoice::SaveHire()
{
    // FinishEdit comes first, so a cell still open reaches the grid before the save or any early
    // return.
    gr_Hire->FinishEdit();
    if (m_InvoiceID == 0)
        return false;
    // An exported bill's lines were only looked at: there is nothing to store.
    if (m_bAccountingExported) {
        gr_Hire->DataChanged = false;
        return false;
    }
    GridLines lines(*gr_Hire);
    BillRows::Result saved;
    try {
        saved = m_lines.Save(Database::Main(), m_right, m_InvoiceID, lines);
    } catch (const DbError& e) {
        // Nothing was stored: the typing stays in the grid, still marked.
        showError(u"SaveHire"_s, e);
        // The error is logged as well as shown.
        Global::HandleError(e.number, e.description, kWindow, kWindow + u": SaveHire"_s, QString(), Global::ModeLog);
        m_storeFailed = true;
        return true;
    }
    tell(saved.message);
    // held is true when something was held back, which keeps the user on the page.
    return saved.held;
}

bool frmInvoice::SavePayment()
{
    gr_Pay->FinishEdit();
    if (m_InvoiceID == 0)
        return false;
    GridLines lines(*gr_Pay);
    BillRows::Result saved;
    try {
        saved = m_pays.Save(Database::Main(), m_right, m_InvoiceID, lines);
    } catch (const DbError& e) {
        showError(u"SavePayment"_s, e);
        Global::HandleError(e.number, e.description, kWindow, kWindow + u": SavePayments"_s, QString(), Global::ModeLog);
        // The payments stay as typed, unless no store could take them (a voucher spent elsewhere).
        const bool kept = VoucherSpending::TypingKept(e);
        m_storeFailed = m_storeFailed || kept;
        return kept;
    }
    tell(saved.message);
    return saved.held;
}

int frmInvoice::AddNewPayment()
{
    // Same steps as the addRow hook in gridHooks: the caption is the next number, and the last row
    // is selected and returned.
    gr_Pay->AddRow(QString::number(gr_Pay->Rows() + 1));
    const int row = gr_Pay->Grid().Rows() - 1;
    gr_Pay->Grid().SetRow(row);
    return row;
}

void frmInvoice::runRowDialog(QDialog& dlg)
{
    // A hook may run the dialog in place of exec().
    if (Hook().runRowDialog)
        Hook().runRowDialog(dlg);
    else
        dlg.exec();
}

void frmInvoice::gr_Hire_BeforeCellEdit(int row, int col, bool& cancel)
{
    const QString field = fieldOf(*gr_Hire, col);
    // An exported bill's lines are only looked at: no remark or rate is typed over.
    if (m_bAccountingExported && !BillEdits::LineOpensDialog(field)) {
        cancel = true;
        // The refused edit also drops the on-row flags.
        m_bOnHireGrid = gr_Hire->OnGrid = false;
        return;
    }
    GridLines lines(*gr_Hire);
    BillEdits::Hooks hooks = gridHooks(*gr_Hire);
    hooks.runDialog = [this](qint64 invoiceId) {
        frmGetHire dlg(Global::GetMainForm() ? Global::GetMainForm() : this);
        dlg.Init(invoiceId, 0, 0);
        runRowDialog(dlg);
    };
    // cancel starts true, so a DbError thrown below still cancels the in-place edit.
    cancel = true;
    try {
        cancel = BillEdits::LineBeforeCellEdit(Database::Main(), lines, row, field, m_bOnHireGrid, m_InvoiceID, hooks);
    } catch (const DbError& e) {
        gDialogResult.Clear();
        showError(u"gr_Hire_BeforeCellEdit"_s, e);
    }
    // The grid's OnGrid follows the flag, which BillEdits may have changed.
    gr_Hire->OnGrid = m_bOnHireGrid;
    // A line the dialog confirmed is stored at once; a cell typed in place when the tab is left.
    if (cancel && gr_Hire->DataChanged && !m_bAccountingExported) {
        SaveHire();
        ShowSummaryEndTotals();
    }
}

void frmInvoice::gr_Pay_BeforeCellEdit(int row, int col, bool& cancel)
{
    const QString field = fieldOf(*gr_Pay, col);
    GridLines lines(*gr_Pay);
    BillEdits::Hooks hooks = gridHooks(*gr_Pay);
    // Payments add rows through AddNewPayment rather than the default hook.
    hooks.addRow = [this] { return AddNewPayment(); };
    hooks.runDialog = [this](qint64 invoiceId) {
        frmGetPay dlg(Global::GetMainForm() ? Global::GetMainForm() : this);
        dlg.Init(invoiceId, 0);
        runRowDialog(dlg);
    };
    // Saves the payments and reads the totals again. Its DbError, when it is raised during
    // PaymentBeforeCellEdit, lands in the catch below.
    hooks.storePayments = [this] {
        GridLines pay(*gr_Pay);
        tell(m_pays.Save(Database::Main(), m_right, m_InvoiceID, pay).message);
        ShowSummaryEndTotals();
    };
    // The open balance is read from the stored bill each time it is asked for.
    hooks.openBalance = [this] { return Bills::Summary(Database::Main(), m_InvoiceID).saldo; };
    cancel = true;
    try {
        cancel = BillEdits::PaymentBeforeCellEdit(Database::Main(), lines, row, field, m_bOnPayGrid, m_InvoiceID, hooks);
    } catch (const DbError& e) {
        gDialogResult.Clear();
        // Nothing was stored: the payment typed stays in the grid, still marked, so the next save
        // or leaving the tab stores it; a voucher spent elsewhere shows what is stored.
        Msg::Box(VoucherSpending::NotStoredMessage(e), kWindow + u": gr_Pay_BeforeCellEdit"_s, Msg::Ok, Msg::Critical);
        // When the typing is kept, the grid is marked changed so the next save takes it. Otherwise
        // the payments are reloaded as stored.
        if (VoucherSpending::TypingKept(e))
            gr_Pay->DataChanged = true;
        else
            ShowPay();
    }
    gr_Pay->OnGrid = m_bOnPayGrid;
}

// Returns true only when the row was removed. After an error box it returns false.
bool frmInvoice::deleteRow(BillRows& rows, ILineGrid& lines, const BillRows::Shown& shown, const QString& procedure)
{
    BillRows::Result deleted;
    try {
        deleted = rows.Delete(Database::Main(), m_right, m_InvoiceID, lines, shown);
    } catch (const DbError& e) {
        showError(procedure, e);
        return false;
    }
    tell(deleted.message);
    return deleted.removed;
}

void frmInvoice::DeleteHireLine(int row)
{
    // Rows count from 1, and a row out of range is ignored. An exported bill's lines are never
    // deleted.
    if (m_bAccountingExported || row < 1 || row >= gr_Hire->Grid().Rows())
        return;
    GridLines lines(*gr_Hire);
    // The line as the question shows it: the delete acts on this copy, whatever the window reads
    // while the question is open.
    const BillRows::Shown shown = m_lines.Take(lines, row);
    const modCamp::ShownLine& line = shown.line;
    const qint64 itemId = modMath::NzLong(line.Cell(row, u"ItemID"_s));
    // A stored line, also one not tied to the catalogue, goes only after the question and with
    // its log line; a row not stored yet goes without either.
    const bool asked = itemId != 0 || shown.id > 0;
    if (asked) {
        // When Name is empty, the question shows Desc.
        const QString name = line.Cell(row, u"Name"_s).isEmpty() ? line.Cell(row, u"Desc"_s) : line.Cell(row, u"Name"_s);
        const QString text = u"Weet u zeker dat dit mag gewist worden ?\n%1\n%2\n%3*%4"_s.arg(
            line.Cell(row, u"Date"_s), name, line.Cell(row, u"Aantal"_s), line.Cell(row, u"Price"_s));
        if (Msg::Box(text, u"Wissen: "_s + line.Cell(row, u"Art"_s), Msg::Yes | Msg::No, Msg::Warning) != Msg::Yes)
            return;
    }
    // A line another desk changed meanwhile stays, showing what is stored now.
    if (deleteRow(m_lines, lines, shown, u"DeleteHireLine"_s)) {
        if (asked)
            Global::AppLog(Bills::DeletedLineLog(gUser.Name(), row, m_InvoiceID, itemId));
        setStatus(u"OK"_s, u"Wissen"_s);
    }
    // The totals are read again whether or not the row went.
    ShowSummaryEndTotals();
}

void frmInvoice::DeletePayLine(int row)
{
    // Row numbers out of range are ignored.
    if (row < 1 || row >= gr_Pay->Grid().Rows())
        return;
    GridLines lines(*gr_Pay);
    // The payment as the question shows it: the delete and its log line take this copy.
    const BillRows::Shown shown = m_pays.Take(lines, row);
    const QString amount = shown.line.Cell(row, u"Payment"_s);
    const QString date = shown.line.Cell(row, u"Date"_s);
    // A payment whose amount is not a number, or is zero, goes without a question and without a
    // log line.
    const bool asked = modMath::IsNumeric(amount) && modMath::NzDouble(amount) != 0;
    if (asked && Msg::Box(u"Weet u zeker dat dit mag gewist worden ?"_s, u"Wissen: %1 / %2€"_s.arg(date, amount),
                          Msg::Yes | Msg::No, Msg::Warning) != Msg::Yes)
        return;
    if (deleteRow(m_pays, lines, shown, u"DeletePayLine"_s)) {
        if (asked)
            Global::AppLog(Bills::DeletedPaymentLog(gUser.Name(), row, m_InvoiceID, date, amount));
        setStatus(u"OK"_s, u"Wissen"_s);
    }
    ShowSummaryEndTotals();
}

void frmInvoice::NewResDetail(const QString& grid)
{
    // The grid name picks its wrapper. An unknown name, no bill, or an exported bill's lines do
    // nothing.
    CHFGrid* g = grid == kHireGrid ? gr_Hire.get() : grid == kPayGrid ? gr_Pay.get() : nullptr;
    if (!g || m_InvoiceID == 0 || (g == gr_Hire.get() && m_bAccountingExported))
        return;
    // Selects the last row, at least row 1, then runs the grid's double-click handler. With Rows()
    // 4, row 3 is selected.
    g->Grid().SetRow(std::max(1, g->Grid().Rows() - 1));
    g->m_Grid_DblClick();
}

void frmInvoice::DeleteResDetail(const QString& grid)
{
    if (grid == kHireGrid)
        DeleteHireLine(gr_Hire->Grid().Row());
    else if (grid == kPayGrid)
        DeletePayLine(gr_Pay->Grid().Row());
}

void frmInvoice::BtnNew_Click(int index)
{
    // The on-row flag of the chosen grid is cleared before NewResDetail.
    if (index == 0)
        m_bOnHireGrid = false;
    else
        m_bOnPayGrid = false;
    NewResDetail(index == 0 ? kHireGrid : kPayGrid);
}

void frmInvoice::BtnEdit_Click(int index)
{
    CHFGrid* g = index == 0 ? gr_Hire.get() : gr_Pay.get();
    if (m_InvoiceID == 0)
        return;
    // Row 0 becomes row 1. The edit then runs on the "Art" or "Type" column as if that cell had
    // been clicked, with the on-row flag set.
    const int row = std::max(1, g->Grid().Row());
    g->Grid().SetRow(row);
    (index == 0 ? m_bOnHireGrid : m_bOnPayGrid) = true;
    bool cancel = true;
    const int col = g->ColIndex(index == 0 ? u"Art"_s : u"Type"_s);
    if (index == 0)
        gr_Hire_BeforeCellEdit(row, col, cancel);
    else
        gr_Pay_BeforeCellEdit(row, col, cancel);
}

void frmInvoice::BtnDelete_Click(int index) { DeleteResDetail(index == 0 ? kHireGrid : kPayGrid); }

void frmInvoice::ShowDetailsPopup(int index, const QPoint& globalPos)
{
    // Without a main window or its details menu, no popup is shown.
    frmMain* m = mainWindow();
    QMenu* menu = m ? m->Menu(u"mnuDetails"_s) : nullptr;
    if (!menu)
        return;
    CHFGrid* g = index == 0 ? gr_Hire.get() : gr_Pay.get();
    const bool onRow = g->OnGrid;
    // The menu's Tag carries which grid its commands act on.
    menu->setProperty("Tag", index == 0 ? kHireGrid : kPayGrid);
    const auto show = [m](const char* name, bool visible) {
        if (QAction* a = m->Action(QString::fromLatin1(name)))
            a->setVisible(visible);
    };
    show("mnuMoveResDetails", false);
    show("mnuMoveExtra", false);
    show("mnuPrintResDetails", false);
    bool newDefault = false;
    if (index == 0) {
        show("mnuNewResDetails", !m_bAccountingExported);
        show("mnuDeleteResDetails", onRow && !m_bAccountingExported);
    } else {
        const double saldo = modMath::NzDouble(txtRes[7]->text());
        // On payments, "new" shows only when the saldo differs from 0 by more than 0.0001, and
        // then it is the default. A saldo of 12.50 shows it, 0.00 hides it.
        newDefault = std::abs(saldo) > 0.0001;
        show("mnuNewResDetails", newDefault);
        show("mnuDeleteResDetails", onRow);
    }
    // A right click off a data row selects row 1.
    if (!onRow)
        g->Grid().SetRow(1);
    menu->setDefaultAction(newDefault ? m->Action(u"mnuNewResDetails"_s) : nullptr);
    m->PopupMenu(u"mnuDetails"_s, globalPos);
}

bool frmInvoice::eventFilter(QObject* watched, QEvent* event)
{
    // Enter and the arrows walk the address and the summary as Tab does: on the address Enter and
    // Down from the first seven boxes and Up from all but the first; in the summary's boxes all
    // three; in the remark Enter only, the arrows keep moving through its lines.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        bool walks = false;
        // On the address, Enter and Down walk from boxes 0 to 6, so from E-mail but not from BTW.
        // Up walks from any box but the first.
        if (const auto fact = std::find(txtFact.begin(), txtFact.end(), watched); fact != txtFact.end())
            walks = enter || key == Qt::Key_Down ? fact - txtFact.begin() < 7 : fact != txtFact.begin();
        else if (std::find(txtRes.begin(), txtRes.end(), watched) != txtRes.end())
            walks = true;
        else if (watched == txtSumRem)
            walks = enter;
        // The key is consumed only when MoveFocusOnKey moved the focus.
        if (walks && modForms::MoveFocusOnKey(this, event))
            return true;
    }
    // Lines and payments go only through their own command: the Delete key does nothing here.
    if (event->type() == QEvent::KeyPress && (watched == HFGridHire || watched == HFGridPay) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        return true;
    for (int i = 0; i < 2; ++i) {
        CHFGrid* g = i == 0 ? gr_Hire.get() : gr_Pay.get();
        if (!g || watched != g->View()->viewport())
            continue;
        if (event->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            // A press sets the on-row flag of both the wrapper and the window. Because view row 0
            // is grid row 1, a right press on a data row selects view row + 1.
            g->OnGrid = g->IsDataRowAt(me->position().toPoint());
            (i == 0 ? m_bOnHireGrid : m_bOnPayGrid) = g->OnGrid;
            if (me->button() == Qt::RightButton) {
                if (g->OnGrid)
                    g->Grid().SetRow(g->View()->indexAt(me->position().toPoint()).row() + 1);
                ShowDetailsPopup(i, me->globalPosition().toPoint());
                // A right press is consumed once the popup has been shown.
                return true;
            }
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            auto* me = static_cast<QMouseEvent*>(event);
            g->OnGrid = g->IsDataRowAt(me->position().toPoint());
            (i == 0 ? m_bOnHireGrid : m_bOnPayGrid) = g->OnGrid;
        }
    }
    // The summary boxes select all their text when they get focus. The null txtRes entries are
    // skipped.
    if (event->type() == QEvent::FocusIn)
        for (QLineEdit* b : txtRes)
            if (b && watched == b)
                b->selectAll();
    return QDialog::eventFilter(watched, event);
}
