/*
 * Builds and runs the payment dialog. The constructor lays out the fields, expires vouchers whose
 * due date has come and loads the pay types once. Init loads the stays on the reservation (not in
 * bill mode) and then fills the fields from gDialogResult. Picking a voucher pay type opens a
 * voucher picker; a chosen voucher sets m_bonId, writes its value into the amount and locks it.
 * finish checks the type, the voucher and the amount, then replaces gDialogResult with the
 * outcome. m_loading and m_guard stop the dialog's own writes to the pay-type text from opening
 * the picker.
 */
#include "stays/ui/frmGetPay.h"

#include "core/ui/DateBox.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/ui/modForms.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"
#include "stays/DialogAmounts.h"
#include "stays/DialogHosts.h"
#include "stays/DialogResult.h"
#include "stays/PaymentDialog.h"
#include "stays/ui/VoucherListPicker.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The dialog's object name, and the form name every HandlerError call in this dialog reports.
const QString kWindow = QStringLiteral("frmGetPay");

// The width a pay-type box needs to show each of its texts whole: its items and a voucher with
// its number (longer than the voucher's own item), in its font, with the box's frame and arrow.
int payTypeWidth(const QComboBox* box)
{
    const QFontMetrics fm(box->font());
    // Measured before the items, so the result is never narrower than a voucher pay type built
    // from this number.
    int widest = fm.horizontalAdvance(PaymentDialog::VoucherPayType(999999));
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(box->itemText(i)));
    // The option carries this box's own state (editable, framed, font), so the style sizes this
    // box and not a default one.
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    // The text field keeps 2 pixels on either side of its text and one for the cursor.
    const QSize text(widest + 2 * 2 + 1, fm.height());
    // The style adds the frame and the drop-down arrow around the text size; only the width is
    // used, as the box's minimum width.
    return box->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, box).width();
}
}

frmGetPay::frmGetPay(QWidget* parent) : RowDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(PaymentDialog::kCaption);
    setModal(true);

    // Editable with NoInsert: a typed pay type is accepted as free text but never added to the
    // list, so the list keeps only the loaded types.
    cboItem = new QComboBox(this);
    cboItem->setEditable(true);
    cboItem->setInsertPolicy(QComboBox::NoInsert);
    dtDStart = new DateBox(this);
    dtDStart->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtDStart->setCalendarPopup(true);
    txtPrice = new QLineEdit(this);
    txtPrice->setMaxLength(PaymentDialog::kAmountLength);
    labRoom = new QLabel(QStringLiteral("voor Kooi"), this);
    cboItemRef = new QComboBox(this);
    labRoom->setBuddy(cboItemRef);
    txtDesc = new QLineEdit(this);
    txtDesc->setMaxLength(PaymentDialog::kRemarkLength);
    cmdOK = new QPushButton(QStringLiteral("OK -> Sluiten"), this);
    cmdOKNew = new QPushButton(QStringLiteral("OK -> Nieuw"), this);
    cmdCancel = new QPushButton(QStringLiteral("Annuleren"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("De methode van betaling"), this), 0, 0);
    grid->addWidget(cboItem, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Datum"), this), 1, 0);
    grid->addWidget(dtDStart, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Totaal"), this), 2, 0);
    grid->addWidget(txtPrice, 2, 1);
    grid->addWidget(labRoom, 3, 0);
    grid->addWidget(cboItemRef, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Opmerking"), this), 4, 0);
    grid->addWidget(txtDesc, 4, 1);
    PlaceFieldsAndButtons(grid, {cmdOK, cmdOKNew, cmdCancel});

    // The amount accepts decimal input only; finish still parses it and refuses text that is no
    // amount.
    modForms::InstallNumericFilter(txtPrice, modForms::Decimal);
    txtPrice->installEventFilter(this);  // after the key filter, so Enter is seen here first
    txtDesc->installEventFilter(this);

    // Loading: vouchers whose due date came are no longer usable; then the pay types.
    if (gDB) {
        // Each load step has its own try, so a failing voucher expiry still lets the pay types
        // load, and both errors are reported.
        try {
            PaymentDialog::ExpireVouchers(*gDB, Clock::Today());
        } catch (const DbError& e) {
            Global::HandlerError(kWindow, QStringLiteral("Form_Load"), e.number, e.description);
        }
        try {
            cboItem->addItems(PaymentDialog::PayTypes(*gDB));
        } catch (const DbError& e) {
            Global::HandlerError(kWindow, QStringLiteral("Form_Load"), e.number, e.description);
        }
    }
    // Set after the items are added, so the width covers every loaded type as well as a voucher
    // text.
    cboItem->setMinimumWidth(payTypeWidth(cboItem));
    // No pay type is preselected. The signal connections come after this, so filling and clearing
    // the box here runs no handler.
    cboItem->setCurrentIndex(-1);
    cboItem->setEditText(QString());

    connect(cboItem, &QComboBox::currentTextChanged, this, [this] { cboItem_Change(); });
    connect(cboItemRef, qOverload<int>(&QComboBox::activated), this, [this] { cboItemRef_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdOKNew, &QPushButton::clicked, this, [this] { cmdOKNew_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmGetPay::Init(qint64 resId, qint64 payId)
{
    // Init may run again on the same dialog, so the entries and the stay box are cleared before
    // they are refilled.
    m_entries.clear();
    // While m_loading is set, the pay-type text written by fillFromResult does not reach
    // cboItem_Change, so opening an existing voucher payment does not open the picker.
    m_loading = true;
    m_resId = resId;
    m_payId = payId;
    m_billMode = DialogHosts::BillOpen();
    cboItemRef->clear();
    if (!m_billMode) {
        try {
            if (gDB)
                m_entries = clsForPay::ForReservation(*gDB, resId, payId);
        } catch (const DbError& e) {
            Global::HandlerError(kWindow, QStringLiteral("Init"), e.number, e.description);
        }
        // CboListIndex records each entry's row in cboItemRef; chosenEntry maps the box's current
        // row back to the entry through it.
        for (clsForPay& e : m_entries) {
            e.CboListIndex = cboItemRef->count();
            cboItemRef->addItem(e.CboString(), e.RentID);
        }
    }
    // In bill mode the stay box stays empty and hidden, so chosenEntry returns null and the
    // outcome carries ForRentID 0.
    cboItemRef->setVisible(!m_billMode);
    labRoom->setVisible(!m_billMode);
    fillFromResult();
    m_loading = false;
}

void frmGetPay::fillFromResult()
{
    const DialogResult& in = gDialogResult;
    // Defaults first (today, 0.00, unlocked, no voucher), so an empty gDialogResult leaves a fresh
    // form and nothing from an earlier run stays behind.
    dtDStart->setDate(Clock::Today());
    txtPrice->setText(modMath::Format2Dec(0));
    m_receivedTotal = 0;
    m_bonId = 0;
    lockAmount(false);
    if (in.IsEmpty())
        return;
    cboItem->setEditText(in.Text(DialogKey::Type));
    // A payment for the reservation as a whole stays so: when the reservation is not offered
    // (nothing open on it) no stay is chosen in its place.
    const qint64 forRent = in.Long(DialogKey::ForRentID);
    cboItemRef->setCurrentIndex(-1);
    for (const clsForPay& e : m_entries)
        if (e.RentID == forRent) {
            cboItemRef->setCurrentIndex(e.CboListIndex);
            break;
        }
    dtDStart->setDate(in.IsDate(DialogKey::Date) ? in.Date(DialogKey::Date).date() : Clock::Today());
    // The received total is kept because cboItemRef_Click falls back to it when the chosen stay
    // has no open balance.
    m_receivedTotal = in.Dbl(DialogKey::Total);
    txtPrice->setText(modMath::Format2Dec(m_receivedTotal));
    m_bonId = in.Long(DialogKey::BonID);
    // A payment opened with a voucher keeps its voucher's amount locked.
    lockAmount(m_bonId != 0);
    txtDesc->setText(in.Text(DialogKey::Desc));
}

void frmGetPay::lockAmount(bool locked) { txtPrice->setReadOnly(locked); }

const clsForPay* frmGetPay::chosenEntry() const
{
    // Matched by row, not by position in m_entries; row -1 (nothing chosen) returns null.
    const int idx = cboItemRef->currentIndex();
    for (const clsForPay& e : m_entries)
        if (e.CboListIndex == idx && idx >= 0)
            return &e;
    return nullptr;
}

void frmGetPay::cboItemRef_Click()
{
    const clsForPay* entry = chosenEntry();
    // The amount offered is the open balance of the chosen stay when it is above zero, else the
    // received total. For example, received 50 and open 80 gives 80.00; open 0 gives 50.00. An
    // entry with RentID 0 keeps the received total.
    double amount = m_receivedTotal;
    if (entry && entry->RentID != 0) {
        double open = 0;
        try {
            if (gDB)
                open = clsForPay::Balance(*gDB, m_resId, entry->RentID, 0);
        } catch (const DbError& e) {
            Global::HandlerError(kWindow, QStringLiteral("OpenAmount"), e.number, e.description);
        }
        if (open > 0)
            amount = open;
    }
    // A voucher-locked amount is never overwritten by a balance.
    if (!AmountLocked())
        txtPrice->setText(modMath::Format2Dec(amount));
}

void frmGetPay::cboItem_Change()
{
    // m_guard is set while pickVoucher writes the voucher's pay type itself; without this check
    // that write would open the picker again.
    if (m_guard || m_loading)
        return;
    // Any pay type that is not a voucher type drops the chosen voucher and frees the amount.
    if (!PaymentDialog::IsVoucherType(cboItem->currentText())) {
        m_bonId = 0;
        lockAmount(false);
        return;
    }
    // Pending events are handled before the modal picker opens.
    QCoreApplication::processEvents();
    pickVoucher();
}

bool frmGetPay::pickVoucher()
{
    VoucherListPicker standIn;
    // The host's picker when one is registered, else a local list picker that lives only for this
    // call.
    IVoucherPicker* picker = DialogHosts::VoucherPicker() ? DialogHosts::VoucherPicker() : &standIn;
    const std::optional<PickedVoucher> v = picker->PickVoucher();
    if (!v) {
        m_bonId = 0;
        lockAmount(false);
        return false;
    }
    m_bonId = v->id;
    lockAmount(false);
    txtPrice->setText(modMath::Format2Dec(v->value));
    // Guarded so that writing the voucher's pay-type text does not run cboItem_Change and open the
    // picker a second time.
    m_guard = true;
    cboItem->setEditText(PaymentDialog::VoucherPayType(v->number));
    m_guard = false;
    lockAmount(true);
    return true;
}

void frmGetPay::finish(QLatin1String state)
{
    // Cancel skips every check and hands back only the Cancel outcome.
    if (state == DialogState::Cancel) {
        gDialogResult = DialogResult::Outcome(DialogState::Cancel);
        reject();
        return;
    }
    const QString type = cboItem->currentText().trimmed();
    // A blank or spaces-only pay type is refused and the dialog stays open.
    if (type.isEmpty()) {
        Msg::Box(PaymentDialog::kNoPayType, QString(), Msg::Ok, Msg::Information);
        cboItem->setFocus();
        return;
    }
    // A voucher payment records its voucher: one is asked for now; none chosen, nothing is handed
    // back and the dialog stays open. One chosen shows its value before the next "OK".
    if (PaymentDialog::IsVoucherType(type) && m_bonId == 0) {
        if (!pickVoucher())
            Msg::Box(PaymentDialog::kVoucherMissing, PaymentDialog::kCaption, Msg::Ok, Msg::Information);
        cboItem->setFocus();
        return;
    }
    // An empty amount is not refused here; the header's comments give the parse rules. Text that
    // is no amount is refused with a message naming the "Totaal" field.
    const std::optional<double> amount = DialogAmounts::Parse(txtPrice->text());
    if (!amount) {
        Msg::Box(DialogAmounts::Refusal(txtPrice->text(), QStringLiteral("Totaal")), DialogAmounts::kCheckTitle, Msg::Ok,
                 Msg::Critical);
        txtPrice->setFocus();
        return;
    }
    const clsForPay* entry = chosenEntry();
    DialogResult r;
    // No stay chosen gives ForRentID 0 and an empty item name.
    r.Set(DialogKey::ForRentID, entry ? entry->RentID : qint64(0));
    r.Set(DialogKey::ForItem, entry ? entry->FullName : QString());
    r.Set(DialogKey::Type, cboItem->currentText());
    r.Set(DialogKey::Date, QDateTime(dtDStart->date(), QTime(0, 0)));
    // The stored total is rounded to two decimals; the text box may hold more.
    r.Set(DialogKey::Total, modMath::Round2(*amount));
    r.Set(DialogKey::Desc, txtDesc->text());
    r.Set(DialogKey::BonID, m_bonId);
    r.Set(DialogKey::State, QString(state));
    // The whole result is replaced, so no key the caller put in ("old" or the row's fields)
    // survives into the outcome.
    gDialogResult = r;
    accept();
}

// "OK -> Sluiten" and "OK -> Nieuw" differ only in the state written to the outcome.
void frmGetPay::cmdOK_Click() { finish(DialogState::New); }
void frmGetPay::cmdOKNew_Click() { finish(DialogState::AddNew); }
void frmGetPay::cmdCancel_Click() { finish(DialogState::Cancel); }

bool frmGetPay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPrice && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in the amount is swallowed, so it does nothing there.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    } else if (event->type() == QEvent::FocusIn) {
        // Deferred until after the focus event is handled, so the line edit's own focus handling
        // does not undo the selection; the remark puts its cursor at the end in the same way.
        if (watched == txtPrice)
            QTimer::singleShot(0, txtPrice, [this] { txtPrice->selectAll(); });
        else if (watched == txtDesc)
            QTimer::singleShot(0, txtDesc, [this] { txtDesc->end(false); });
    }
    // Every event not handled above goes on to QDialog's filter.
    return QDialog::eventFilter(watched, event);
}
