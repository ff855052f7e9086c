/*
 * Asks the start date and base price of a price list in a modal dialog. Form_Load runs once, on
 * the first show, and applies the dOldDate and dOldBasePrice the caller set beforehand. The price
 * text is put in shape whenever the box loses focus and again when OK is pressed, which refuses an
 * empty price.
 */
#include "core/ui/frmGetDate.h"

#include "core/util/Clock.h"
#include "core/util/Locale.h"
#include "core/app/MessageService.h"
#include "core/ui/modForms.h"
#include "core/util/TypedNumber.h"
#include "core/util/modMath.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {
// The dialog reads any amount to the cent; the price list refuses one it cannot hold.
constexpr double kAnyAmount = 1e12;
}

frmGetDate::frmGetDate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGetDate"));
    setWindowTitle(QStringLiteral("Nieuwe Prijslijst"));
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setLocale(BeLocale::Locale());
    txtBasePrice = new QLineEdit(this);
    txtBasePrice->setAlignment(Qt::AlignRight);
    // A number with one decimal separator (comma or point).
    txtBasePrice->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*([.,]\\d*)?")), txtBasePrice));
    txtBasePrice->installEventFilter(this);
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdCancel = new QPushButton(QStringLiteral("Annuleren"), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Prijslijst geldig vanaf"), this), 0, 0, 1, 2);
    grid->addWidget(MonthView1, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Basisprijs"), this), 2, 0);
    grid->addWidget(txtBasePrice, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(cmdOk, &QPushButton::clicked, this, &frmGetDate::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGetDate::cmdCancel_Click);
}

void frmGetDate::Form_Load()
{
    m_loaded = true;
    const QDate monthAgo = Clock::Today().addMonths(-1);
    if (!dOldDate.isValid()) {
        // A new price list may start at most a month back.
        MonthView1->setMinimumDate(monthAgo);
        MonthView1->setSelectedDate(Clock::Today());
    } else {
        // When editing, the lower limit is whichever is earlier, so the old date stays selectable.
        // Example: an old date three months back allows dates from four months back.
        MonthView1->setMinimumDate(qMin(dOldDate.addMonths(-1), monthAgo));
        MonthView1->setSelectedDate(dOldDate);
        setWindowTitle(QStringLiteral("Wijzig datum"));
    }
    // A stored price of 0 leaves the box empty.
    if (dOldBasePrice != 0)
        txtBasePrice->setText(modMath::Format2Dec(dOldBasePrice));
}

void frmGetDate::showEvent(QShowEvent* e)
{
    // m_loaded makes the load run once; showing the dialog again does not reset the user's
    // choices.
    if (!m_loaded)
        Form_Load();
    QDialog::showEvent(e);
}

double frmGetDate::BasePrice() const
{
    // Text that is no amount within 0 to kAnyAmount reads as 0.
    return TypedNumber::Amount(txtBasePrice->text(), 0, kAnyAmount).value_or(0);
}

void frmGetDate::txtBasePrice_LostFocus()
{
    // An empty box is left alone.
    if (txtBasePrice->text().trimmed().isEmpty())
        return;
    // Shown to the cent; a price that shows as 0,00 is no price. A text that is no amount stays
    // as typed, for the caller's refusal.
    const std::optional<double> price = TypedNumber::Amount(txtBasePrice->text(), 0, kAnyAmount);
    if (price)
        txtBasePrice->setText(*price == 0 ? QString() : modMath::Format2Dec(*price));
}

bool frmGetDate::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtBasePrice) {
        if (e->type() == QEvent::FocusOut)
            txtBasePrice_LostFocus();
        // When modForms::MoveFocusOnKey reports the event handled, the box never receives it.
        if (modForms::MoveFocusOnKey(this, e))
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

void frmGetDate::cmdOk_Click()
{
    // Normalised first, so the check below sees the same text leaving the box would give, even
    // when the box still has the focus and a 0 was typed.
    txtBasePrice_LostFocus();
    if (txtBasePrice->text().trimmed().isEmpty()) {
        Msg::Box(QStringLiteral("Basisprijs ontbreekt"), QString(), Msg::Ok, Msg::Critical);
        txtBasePrice->setFocus();
        return;
    }
    accept();
}

void frmGetDate::cmdCancel_Click()
{
    reject();
}
