/*
 * Drives the accounting export window. The constructor builds the widgets, restores the journal
 * code and the two general account numbers from QSettings, and runs Form_Load. Form_Load finishes
 * or reverts an interrupted export, copies the working DBF files and generates address codes.
 * LastAccountTimeStamp is where every action ends: it reads the last export from the database,
 * asks AccountingExport::Propose for the allowed range and default date, and updates the calendar,
 * the Export button, the label and m_LastExport. Export and undo pass m_LastExport along, so the
 * backend can answer with AsShown::Refused when the stored state no longer matches what the window
 * shows.
 */
#include "invoicing/ui/frmAccounting.h"

#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/settings/MParams.h"
#include "core/ui/modForms.h"
#include "core/util/Clock.h"
#include "core/util/Locale.h"
#include "invoicing/AccountingCodes.h"
#include "invoicing/DbfFiles.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Used three ways: as the dialog's object name, as the QSettings group for the three boxes, and as
// the window name given to Global::HandlerError.
const QString kWindow = u"frmAccounting"_s;
// Every message box of this window takes the application name as its title.
QString title() { return QCoreApplication::applicationName(); }

// Sets the override cursor for the object's lifetime. The destructor also runs during stack
// unwinding, so a thrown DbError or Refused never leaves the wait cursor set. Where it is declared
// inside a try block, the cursor is already back before the catch shows its message.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
}

// Uses AccountingExport::DefaultFolders; the other constructor lets the folders be chosen.
frmAccounting::frmAccounting(QWidget* parent) : frmAccounting(AccountingExport::DefaultFolders(), parent) {}

// build must run first: Form_Load reaches LastAccountTimeStamp, which uses the calendar, buttons
// and label, and may start Timer1.
frmAccounting::frmAccounting(const AccountingExport::Folders& folders, QWidget* parent) : QDialog(parent), m_folders(folders)
{
    build();
    Form_Load();
}

void frmAccounting::build()
{
    setObjectName(kWindow);
    setWindowTitle(u"Export Boekhouding"_s);
    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    main->addLayout(left);
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(u"MonthView1"_s);
    MonthView1->setLocale(BeLocale::Locale());
    MonthView1->setFirstDayOfWeek(Qt::Monday);
    left->addWidget(MonthView1);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(u"Text1"_s);
    // Only a display of the picked date, filled by showPicked; NoFocus keeps it out of keyboard
    // navigation.
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    left->addWidget(Text1);
    lblLastTime = new QLabel(this);
    lblLastTime->setObjectName(u"lblLastTime"_s);
    left->addWidget(lblLastTime);

    auto* right = new QVBoxLayout;
    main->addLayout(right);
    auto* form = new QFormLayout;
    right->addLayout(form);
    // Each box holds at most 6 characters. The event filter gives Enter-to-next-field, and the two
    // account boxes also get their range check on leaving.
    auto box = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(6);
        e->setMaximumWidth(90);
        e->installEventFilter(this);
        return e;
    };
    txtDagboekcode = box(u"txtDagboekcode"_s);
    form->addRow(u"Dagboekcode"_s, txtDagboekcode);
    auto* frame = new QGroupBox(u"Alg. rekeningnr."_s, this);
    auto* ff = new QFormLayout(frame);
    txtRekNrKamers = box(u"txtRekNrKamers"_s);
    txtRekNrOverige = box(u"txtRekNrOverige"_s);
    // Only the account numbers are limited to whole numbers; the journal code stays free text.
    for (QLineEdit* e : {txtRekNrKamers, txtRekNrOverige})
        modForms::InstallNumericFilter(e, modForms::WholeNumber);
    ff->addRow(u"Kamers"_s, txtRekNrKamers);
    ff->addRow(u"Overige"_s, txtRekNrOverige);
    right->addWidget(frame);
    right->addStretch(1);

    auto button = [this, right](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        right->addWidget(b);
        return b;
    };
    cmdExport = button(u"cmdExport"_s, u"Export"_s);
    cmdUndo = button(u"cmdUndo"_s, u"Vorige Export ongedaan maken!!!"_s);
    cmdExoprtAllAdresses = button(u"cmdExoprtAllAdresses"_s, u"Export facturatieadressen"_s);
    cmdClose = button(u"cmdClose"_s, u"Sluiten"_s);
    connect(cmdExport, &QPushButton::clicked, this, &frmAccounting::cmdExport_Click);
    connect(cmdUndo, &QPushButton::clicked, this, &frmAccounting::cmdUndo_Click);
    connect(cmdExoprtAllAdresses, &QPushButton::clicked, this, &frmAccounting::cmdExoprtAllAdresses_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmAccounting::cmdClose_Click);
    connect(MonthView1, &QCalendarWidget::selectionChanged, this, &frmAccounting::showPicked);

    // Single shot, 1 ms, closing the window. Form_Load runs inside the constructor, before the
    // dialog is shown, so a failed load closes through the event loop instead of during
    // construction.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { cmdClose_Click(); });

    // With nothing saved yet, the boxes start at "FAC", 700100 and 700200.
    QSettings s;
    s.beginGroup(kWindow);
    txtDagboekcode->setText(s.value(QLatin1String(AccountingExport::kDbkCode), u"FAC"_s).toString());
    txtRekNrKamers->setText(s.value(QLatin1String(AccountingExport::kRekNrKamers), u"700100"_s).toString());
    txtRekNrOverige->setText(s.value(QLatin1String(AccountingExport::kRekNrOverige), u"700200"_s).toString());
}

void frmAccounting::error(const QString& procedure, const DbError& e)
{
    Global::HandlerError(kWindow, procedure, e.number, e.description);
}

void frmAccounting::refused(const AsShown::Refused& r)
{
    // The picker shows the export as it stands before the message says so.
    m_LastDate = LastAccountTimeStamp();
    Msg::Box(r.message, title(), Msg::Ok, Msg::Warning);
}

// Order matters. A failed Recover is reported and loading goes on. A failure to copy the DBF files
// or to generate codes closes the window and returns false. Only a full load reads the last
// export.
bool frmAccounting::Form_Load()
{
    WaitCursor wait;
    // An export or undo stopped half way is finished or taken back before the working files are
    // made anew.
    try {
        AccountingExport::Recover(Database::Main(), m_folders);
    } catch (const DbError& e) {
        error(u"Form_Load"_s, e);
    }
    try {
        AccountingExport::CopyDBFFiles(m_folders);
    } catch (const DbError& e) {
        error(u"CopyDBFFiles"_s, e);
        Timer1->start();
        return false;
    }
    try {
        AccountingCodes::GenerateCodeID(Database::Main());
    } catch (const DbError& e) {
        // A code-generation error is shown as its bare description, not through
        // Global::HandlerError.
        Msg::Box(e.description);
        Timer1->start();
        return false;
    }
    m_LastDate = LastAccountTimeStamp();
    return true;
}

// Returns the date that callers store in m_LastDate. On a DbError it returns the current
// m_LastDate and leaves every widget as it was, so the callers' assignment changes nothing.
QDate frmAccounting::LastAccountTimeStamp()
{
    QDate last;
    bool exported = false;
    try {
        // exported is false before the first export. The returned date is then not an export but
        // only the lower bound of the picker (see the comment further down).
        last = AccountingExport::LastAccountTimeStamp(Database::Main(), &exported);
    } catch (const DbError& e) {
        error(u"LastAccountTimeStamp"_s, e);
        return m_LastDate;
    }
    // The invalid date before the first export is what Export and Undo receive as "the export as
    // shown".
    m_LastExport = exported ? last : QDate();
    const AccountingExport::Proposal p = AccountingExport::Propose(last, Clock::Today());
    // When canExport is false the selection is not moved and Export is disabled; showPicked then
    // empties Text1.
    MonthView1->setDateRange(p.minDate, p.maxDate);
    cmdExport->setEnabled(p.canExport);
    if (p.canExport)
        MonthView1->setSelectedDate(p.picked);
    showPicked();
    // Before the first export the date only bounds the picker: no export is shown.
    lblLastTime->setText(u"Vorige Export: "_s + (exported ? BeLocale::Locale().toString(last, u"dddd dd MMM yyyy"_s) : u"geen"_s));
    return last;
}

void frmAccounting::showPicked()
{
    // An empty text whenever Export is disabled, so no date is offered that cannot be exported.
    Text1->setText(cmdExport->isEnabled() ? BeLocale::Locale().toString(MonthView1->selectedDate(), u"ddd dd MMM yyyy"_s) : QString());
}

AccountingLines::Accounts frmAccounting::Accounts() const
{
    // Trimmed here, while saveSettings stores the boxes untrimmed.
    return {txtDagboekcode->text().trimmed(), txtRekNrKamers->text().trimmed(), txtRekNrOverige->text().trimmed()};
}

void frmAccounting::cmdExport_Click()
{
    // The check also covers direct calls to this public method while the button is disabled.
    if (!cmdExport->isEnabled())
        return;
    const QDate picked = MonthView1->selectedDate();
    AccountingExport::Result r;
    try {
        WaitCursor wait;
        // FACT_CUST_FULL set to "YES" makes the export also write full customer addresses;
        // r.customers counts them for the message below. m_LastExport lets the backend refuse when
        // another desk moved the last export.
        r = AccountingExport::Export(Database::Main(), m_folders, picked, Accounts(), MParams::GetParam(u"FACT_CUST_FULL"_s) == QLatin1String("YES"),
                                     m_LastExport);
    } catch (const AsShown::Refused& e) {
        refused(e);
        return;
    } catch (const DbError& e) {
        error(u"cmdExport_Click"_s, e);
        // The stamps may be committed with only the files left to name: the picker then moves on,
        // so that the same date is not exported again over its files.
        m_LastDate = LastAccountTimeStamp();
        return;
    }
    if (MParams::GetParam(u"FACT_CUST_FULL"_s) == QLatin1String("YES"))
        Msg::Box(u"Export #1 Facturatie-adressen klaar!"_s.replace(u"#1"_s, QString::number(r.customers)), title(), Msg::Ok,
                 Msg::Information);
    // Where the files went, for whoever takes them to the accounting package.
    Msg::Box(u"Export klaar\n%1 Facturen\n\n%2 en %3 staan in de map:\n%4"_s.arg(r.invoices)
                 .arg(AccountingExport::DatedName(picked, QString::fromLatin1(DbfFiles::kAct)),
                      AccountingExport::DatedName(picked, QString::fromLatin1(DbfFiles::kCsf)), QDir::toNativeSeparators(m_folders.exportDir)),
             title(), Msg::Ok, Msg::Information);
    // The new export becomes the last one, so the picker's range and the label move on.
    m_LastDate = LastAccountTimeStamp();
}

void frmAccounting::cmdUndo_Click()
{
    // The export the window shows as the last is the one the question is about, whatever another
    // desk does while it is open.
    const QDate shown = m_LastExport;
    if (Msg::Box(u"Weet u zeker dat dit mag gewist worden ?"_s, title(), Msg::Ok | Msg::Cancel, Msg::Question)
        != Msg::Ok)
        return;
    // Starts true, so only an explicit false from Undo (no export left) leads to the question
    // about renumbering the address codes.
    bool remaining = true;
    try {
        WaitCursor wait;
        remaining = AccountingExport::Undo(Database::Main(), m_folders, shown);
    } catch (const AsShown::Refused& e) {
        refused(e);
        return;
    } catch (const DbError& e) {
        error(u"cmdUndo_Click"_s, e);
        m_LastDate = LastAccountTimeStamp();
        return;
    }
    // Offered only once no export remains. On Yes, RenumberCodes recreates the address indexes.
    if (!remaining
        && Msg::Box(u"Index Facturatieadressen verwijderen?\nEr worden dan nieuwe indexen aangemaakt!"_s, title() + u"Boekhouding"_s,
                    Msg::Yes | Msg::No, Msg::Question)
               == Msg::Yes) {
        try {
            AccountingExport::RenumberCodes(Database::Main());
        } catch (const AsShown::Refused& e) {
            refused(e);
            return;
        } catch (const DbError& e) {
            // A renumbering error is reported and the window still refreshes below, because the
            // undo itself has already happened.
            error(u"cmdUndo_Click"_s, e);
        }
    }
    m_LastDate = LastAccountTimeStamp();
}

// Writes every invoice address and shows the count. The export state does not change, so there is
// no refresh.
void frmAccounting::cmdExoprtAllAdresses_Click()
{
    int n = 0;
    try {
        WaitCursor wait;
        n = AccountingExport::ExportAllAddresses(Database::Main(), m_folders);
    } catch (const DbError& e) {
        error(u"cmdExoprtAllAdresses_Click"_s, e);
        return;
    }
    Msg::Box(u"Export #1 Facturatie-adressen klaar!"_s.replace(u"#1"_s, QString::number(n)), title(), Msg::Ok,
             Msg::Information);
}

bool frmAccounting::txtRekNr_Validate(QLineEdit* box)
{
    // Text that is not a number parses to 0 and is judged as 0.
    const qint64 value = box->text().trimmed().toLongLong();
    if (value >= AccountingExport::kAccountMin && value <= AccountingExport::kAccountMax)
        return true;
    // Out of range: the user decides. Yes keeps the value, No sends the focus back to the box
    // through eventFilter.
    const QString text = box == txtRekNrKamers ? u"Ben je zeker van de ingave van het alg. Rekeningnr voor de kooien?"_s
                                               : u"Ben je zeker van de ingave van het alg. Rekeningnr voor Overige?"_s;
    return Msg::Box(text, title(), Msg::Yes | Msg::No, Msg::Question) == Msg::Yes;
}

// Enter or Return in any filtered box moves to the next field and is consumed. Leaving an account
// box runs txtRekNr_Validate, except while hidden, while a check is already running, or when the
// focus went to another window or a popup.
bool frmAccounting::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if (box && (box == txtRekNrKamers || box == txtRekNrOverige) && event->type() == QEvent::FocusOut && !m_validating && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // The question box takes the focus itself; m_validating stops that focus change from
            // starting a second check.
            m_validating = true;
            if (!txtRekNr_Validate(box))
                QTimer::singleShot(0, box, [box] { box->setFocus(); });
            m_validating = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmAccounting::saveSettings()
{
    QSettings s;
    s.beginGroup(kWindow);
    s.setValue(QLatin1String(AccountingExport::kDbkCode), txtDagboekcode->text());
    s.setValue(QLatin1String(AccountingExport::kRekNrKamers), txtRekNrKamers->text());
    s.setValue(QLatin1String(AccountingExport::kRekNrOverige), txtRekNrOverige->text());
}

// Every close through this path is Accepted, after the three boxes are saved.
void frmAccounting::cmdClose_Click()
{
    saveSettings();
    done(QDialog::Accepted);
}

// Escape and other rejects go through the close button's path: saved settings and an Accepted
// result.
void frmAccounting::reject() { cmdClose_Click(); }

// Closing through the window frame also saves the boxes.
void frmAccounting::closeEvent(QCloseEvent* event)
{
    saveSettings();
    QDialog::closeEvent(event);
}
