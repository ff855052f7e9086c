/*
 * Builds the booking-number dialog and keeps its OK button in step with the input. Every provider
 * click and every text change asks WebReservationNumber::OkEnabled, passing the chosen provider,
 * the typed number and the reservation's present number. The caller sets m_ReservationNumber,
 * m_ResID and m_ResNum, then calls Form_Load. OK passes all of these, with the refresh tick, to
 * WebReservationNumber::Apply on the main database. The dialog closes only when Apply succeeds; a
 * refusal keeps it open with Apply's message, and a database error shows its number and text.
 */
#include "channels/ui/frmWebReservationNumber.h"

#include "channels/WebReservationNumber.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

frmWebReservationNumber::frmWebReservationNumber(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWebReservationNumber"));
    setWindowTitle(QStringLiteral("Webreservatienummer"));
    auto* layout = new QVBoxLayout(this);
    Frame1 = new QGroupBox(QStringLiteral("Provider"), this);
    auto* options = new QVBoxLayout(Frame1);
    // One radio button per provider, captioned from the provider table; each hands its own index
    // to Option1_Click.
    for (int i = 0; i < WebReservationNumber::kProviders; ++i) {
        Option1[i] = new QRadioButton(QString::fromLatin1(WebReservationNumber::ProviderAt(i).caption), Frame1);
        options->addWidget(Option1[i]);
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    layout->addWidget(Frame1);
    auto* number = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Reservatienummer"), this);
    Text1 = new QLineEdit(this);
    // Only the keys of a number.
    Text1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,40}")), Text1));
    Label1->setBuddy(Text1);
    number->addWidget(Label1);
    number->addWidget(Text1, 1);
    layout->addLayout(number);
    chkRefresh = new QCheckBox(QStringLiteral("Opnieuw ophalen van Cubilis"), this);
    // Only a click on provider 0 switches the refresh box on.
    chkRefresh->setEnabled(false);
    layout->addWidget(chkRefresh);
    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdClose = new QPushButton(QStringLiteral("Annuleer"), this);
    // OK starts disabled; Form_Load and every later change decide whether it is enabled.
    cmdOK->setEnabled(false);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    // Enter moves on to the next field; leaving the number trims it.
    connect(Text1, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    connect(Text1, &QLineEdit::editingFinished, this, [this] { Text1->setText(Text1->text().trimmed()); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void frmWebReservationNumber::Form_Load()
{
    // An empty present number leaves the box untouched.
    if (!m_ReservationNumber.isEmpty())
        Text1->setText(m_ReservationNumber);
    // Called directly because, with no present number, nothing was set and so no textChanged
    // fired.
    Text1_Change();
}

int frmWebReservationNumber::ChosenOption() const
{
    // Returns the first checked button. The buttons share one group box and so are exclusive; -1
    // means none is chosen yet.
    for (int i = 0; i < WebReservationNumber::kProviders; ++i)
        if (Option1[i]->isChecked())
            return i;
    return -1;
}

void frmWebReservationNumber::Option1_Click(int index)
{
    // Choosing another provider afterwards leaves the refresh box as it is.
    if (index == 0)
        chkRefresh->setEnabled(true);
    Text1_Change();
}

void frmWebReservationNumber::Text1_Change()
{
    cmdOK->setEnabled(WebReservationNumber::OkEnabled(ChosenOption(), Text1->text(), m_ReservationNumber));
}

void frmWebReservationNumber::cmdOK_Click()
{
    // A direct call while OK is disabled applies nothing.
    if (!cmdOK->isEnabled())
        return;
    try {
        // The number is trimmed here too, whatever editingFinished has already done.
        const WebReservationNumber::Outcome out = WebReservationNumber::Apply(Database::Main(), m_ResID, m_ResNum, ChosenOption(), m_ReservationNumber,
                                                                             Text1->text().trimmed(), chkRefresh->isChecked());
        if (!out.ok) {
            // Every refusal from Apply is shown under the duplicate-number title.
            Msg::Box(out.message, QString::fromLatin1(WebReservationNumber::kDuplicateTitle), Msg::Ok, Msg::Critical);
            return;
        }
    } catch (const DbError& e) {
        Msg::Box(QString::number(e.number) + QStringLiteral(": ") + e.description, QStringLiteral("frmWebReservationNumber: cmdOK_Click"));
        return;
    }
    // Reached only when Apply succeeded; the caller then reads ChosenOption and the number from
    // the dialog.
    accept();
}

void frmWebReservationNumber::cmdClose_Click() { reject(); }
