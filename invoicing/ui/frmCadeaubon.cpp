/*
 * Edits one gift voucher. ShowNew prepares a blank voucher and ShowVoucher loads an existing one;
 * both reset mCBID, mAction, m_voucher and m_rememberedNumber, so one of them must run before the
 * dialog is shown. Voucher() lays the widget values over the m_voucher copy, so fields the form
 * does not show pass through unchanged. OK checks the number, the due date, then value and name,
 * and hands the result to the optional Store callback. mAction tells the caller what happened:
 * "ADDNEW" while a new voucher is open, "OK", "DELETE", or empty after a cancel or a refused
 * delete.
 */
#include "invoicing/ui/frmCadeaubon.h"

#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/ui/modForms.h"
#include "core/util/Locale.h"
#include "core/util/TypedNumber.h"
#include "core/util/modMath.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmCadeaubon::frmCadeaubon(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmCadeaubon"_s);
    setWindowTitle(u"Cadeaubon-gegevens"_s);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    v->addLayout(form);
    // Read-only boxes get NoFocus, so Tab and Enter navigation skip them.
    auto line = [this](const QString& name, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(readOnly);
        if (readOnly)
            e->setFocusPolicy(Qt::NoFocus);
        e->installEventFilter(this);
        return e;
    };
    txtNumber = line(u"txtCB_0"_s, false);
    txtNumber->setMaxLength(9);
    modForms::InstallNumericFilter(txtNumber, modForms::WholeNumber);
    txtName = new QPlainTextEdit(this);
    txtName->setObjectName(u"txtCB_1"_s);
    // Tab leaves the name box instead of inserting a tab; Enter there still makes a new line (see
    // eventFilter).
    txtName->setTabChangesFocus(true);
    txtName->setFixedHeight(70);
    txtName->installEventFilter(this);
    txtValue = line(u"txtCB_2"_s, false);
    txtValue->setMaxLength(10);
    modForms::InstallNumericFilter(txtValue, modForms::Decimal);
    txtIssueDate = line(u"txtCB_3"_s, true);
    txtUsedDate = line(u"txtCB_4"_s, true);
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(u"MonthView1"_s);
    MonthView1->setLocale(BeLocale::Locale());
    MonthView1->setFirstDayOfWeek(Qt::Monday);
    MonthView1->installEventFilter(this);
    Check1 = new QCheckBox(u"Actief"_s, this);
    Check2 = new QCheckBox(u"Gebruikt"_s, this);
    // Never editable: it only shows whether the voucher was used.
    Check2->setEnabled(false);
    form->addRow(u"Nummer"_s, txtNumber);
    form->addRow(u"Naam"_s, txtName);
    form->addRow(u"Waarde"_s, txtValue);
    form->addRow(u"Opgemaakt op"_s, txtIssueDate);
    form->addRow(u"Geldig tot:"_s, MonthView1);
    form->addRow(u"Gebruikt op"_s, txtUsedDate);
    auto* flags = new QHBoxLayout;
    flags->addWidget(Check1);
    flags->addWidget(Check2);
    flags->addStretch(1);
    form->addRow(QString(), flags);
    auto* buttons = new QHBoxLayout;
    v->addLayout(buttons);
    cmdDelete = new QPushButton(u"Verwijderen"_s, this);
    cmdOK = new QPushButton(u"OK"_s, this);
    cmdCancel = new QPushButton(u"Annuleren"_s, this);
    buttons->addWidget(cmdDelete);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, &frmCadeaubon::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCadeaubon::cmdCancel_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmCadeaubon::cmdDelete_Click);
}

// A number of 0 leaves the box empty. autoNumber makes it read-only, and txtNumber_Validate then
// accepts it without a check. m_rememberedNumber 0 means any typed number is checked against the
// database. The due date starts at Vouchers::DueDate(today, months) and cannot go before today. A
// new voucher is always active and cannot be deleted.
void frmCadeaubon::ShowNew(qint64 number, bool autoNumber, const QDate& today, int months)
{
    m_months = months;
    m_voucher = {};
    m_voucher.issueDate = today;
    mCBID = 0;
    mAction = u"ADDNEW"_s;
    txtNumber->setText(number > 0 ? Vouchers::Number6(number) : QString());
    txtNumber->setReadOnly(autoNumber);
    txtNumber->setFocusPolicy(autoNumber ? Qt::NoFocus : Qt::StrongFocus);
    m_rememberedNumber = 0;
    txtName->clear();
    txtValue->clear();
    txtIssueDate->setText(today.toString(u"dd/MM/yyyy"_s));
    txtUsedDate->clear();
    MonthView1->setMinimumDate(today);
    MonthView1->setSelectedDate(Vouchers::DueDate(today, months));
    Check1->setChecked(true);
    Check1->setEnabled(false);
    Check2->setChecked(false);
    cmdDelete->hide();
}

void frmCadeaubon::ShowVoucher(const Vouchers::Voucher& v, bool autoNumber, int months)
{
    m_months = months;
    m_voucher = v;
    mCBID = v.id;
    mAction.clear();
    txtNumber->setText(Vouchers::Number6(v.number));
    // A used voucher keeps its number, as does one whose number is assigned automatically.
    txtNumber->setReadOnly(autoNumber || v.used);
    txtNumber->setFocusPolicy(txtNumber->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
    // Keeping the voucher's own number skips the database check in txtNumber_Validate.
    m_rememberedNumber = v.number;
    txtName->setPlainText(v.name);
    txtValue->setText(modMath::Format2Dec(v.value));
    txtIssueDate->setText(v.issueDate.toString(u"dd/MM/yyyy"_s));
    txtUsedDate->setText(v.usedDate.isValid() ? v.usedDate.toString(u"dd/MM/yyyy"_s) : QString());
    // Without a valid issue date the calendar falls back to a fixed early floor, so the stored due
    // date can still be selected.
    MonthView1->setMinimumDate(v.issueDate.isValid() ? v.issueDate : QDate(1900, 1, 1));
    MonthView1->setSelectedDate(v.dueDate);
    Check1->setEnabled(true);
    Check1->setChecked(v.active);
    Check2->setChecked(v.used);
    cmdDelete->show();
}

Vouchers::Voucher frmCadeaubon::Voucher() const
{
    // Starts from the copy so id, issue date, used state and used date come through untouched.
    Vouchers::Voucher v = m_voucher;
    v.number = txtNumber->text().toLongLong();
    v.name = modForms::TrimBlankLines(txtName->toPlainText());
    // To the cent; an amount that is none or rounds to nothing counts as missing.
    v.value = TypedNumber::Amount(txtValue->text(), 0, 9999999999.99).value_or(0);
    v.dueDate = MonthView1->selectedDate();
    v.active = Check1->isChecked();
    return v;
}

// Read-only: always valid. 0 (empty or not a number) fails with no message. The remembered number
// passes without a query: editing voucher 42 and leaving 42 touches no database. Any other number
// goes to CheckNumber, which gets mCBID so the voucher is not compared with itself; a non-empty
// answer is the message to show.
bool frmCadeaubon::txtNumber_Validate()
{
    if (txtNumber->isReadOnly())
        return true;
    const qint64 n = txtNumber->text().toLongLong();
    if (n == 0)
        return false;
    if (n == m_rememberedNumber)
        return true;
    try {
        const QString taken = Vouchers::CheckNumber(Database::Main(), n, mCBID);
        if (!taken.isEmpty()) {
            Msg::Box(taken, windowTitle(), Msg::Ok, Msg::Warning);
            return false;
        }
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), u"txtCB_Validate"_s, e.number, e.description);
        return false;
    }
    return true;
}

bool frmCadeaubon::MonthView1_Validate()
{
    // The due date is judged against the issue date of the copy and the month count passed to
    // ShowNew or ShowVoucher.
    const QString refused = Vouchers::CheckDueDate(MonthView1->selectedDate(), m_voucher.issueDate, m_months);
    if (refused.isEmpty())
        return true;
    Msg::Box(refused, windowTitle(), Msg::Ok, Msg::Warning);
    return false;
}

void frmCadeaubon::cmdOK_Click()
{
    // The checks run in a fixed order and stop at the first failure, with the focus on the field
    // at fault.
    if (!txtNumber_Validate()) {
        txtNumber->setFocus();
        return;
    }
    if (!MonthView1_Validate()) {
        MonthView1->setFocus();
        return;
    }
    const Vouchers::Voucher v = Voucher();
    const QString missing = Vouchers::CheckCard(v.value, v.name);
    if (!missing.isEmpty()) {
        Msg::Box(missing, windowTitle(), Msg::Ok, Msg::Warning);
        (missing == Vouchers::kMissingValue ? static_cast<QWidget*>(txtValue) : txtName)->setFocus();
        return;
    }
    // Without a Store callback OK only accepts. A DbError from Store keeps the dialog open with
    // mAction unchanged.
    if (Store) {
        try {
            Store(v);
        } catch (const DbError& e) {
            Global::HandlerError(objectName(), u"cmdOK_Click"_s, e.number, e.description);
            return;
        }
    }
    mAction = u"OK"_s;
    accept();
}

void frmCadeaubon::cmdCancel_Click()
{
    mAction.clear();
    reject();
}

void frmCadeaubon::cmdDelete_Click()
{
    // The voucher as the question shows it: the delete compares with this copy.
    const qint64 id = mCBID;
    const Vouchers::Voucher shown = m_voucher;
    if (Msg::Box(u"Weet u zeker dat dit mag gewist worden ?"_s, u"Wissen Cadeaubon"_s, Msg::Ok | Msg::Cancel,
                 Msg::Warning)
        != Msg::Ok)
        return;
    try {
        // A non-empty answer means the delete was refused: it is shown and the dialog closes
        // rejected with mAction empty.
        const QString refused = Vouchers::Delete(Database::Main(), id, shown);
        if (!refused.isEmpty()) {
            Msg::Box(refused, windowTitle(), Msg::Ok, Msg::Critical);
            mAction.clear();
            reject();
            return;
        }
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), u"cmdDelete_Click"_s, e.number, e.description);
        return;
    }
    mAction = u"DELETE"_s;
    accept();
}

// Enter, Return and Down move forward and Up moves back, except in the name box (which takes new
// lines) and in the calendar (whose arrow keys change the date). The number is checked only when
// the user moved the focus, so window switches and popups do not trigger it. The name is tidied
// whenever it loses the focus.
bool frmCadeaubon::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool multiLine = watched == txtName;
        if (!multiLine && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) && watched != MonthView1) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Up && !multiLine && watched != MonthView1) {
            focusPreviousChild();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const bool byUser = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::OtherFocusReason
                            || reason == Qt::MouseFocusReason;
        if (watched == txtNumber && byUser && !m_numberChecked) {
            // The warning box can move the focus again; m_numberChecked stops a second check from
            // starting meanwhile.
            m_numberChecked = true;
            if (!txtNumber_Validate())
                QTimer::singleShot(0, txtNumber, [this] { txtNumber->setFocus(); });
            m_numberChecked = false;
        } else if (watched == txtName) {
            const QString tidy = modForms::TrimBlankLines(txtName->toPlainText());
            if (tidy != txtName->toPlainText())
                txtName->setPlainText(tidy);
        }
    }
    return QDialog::eventFilter(watched, event);
}
