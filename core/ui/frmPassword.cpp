#include "core/ui/frmPassword.h"

#include "core/settings/FallbackPasswords.h"
#include "core/app/MessageService.h"
#include "core/util/modMathCrypto.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
std::function<void(frmPassword&)>& ModalRunner()
{
    static std::function<void(frmPassword&)> runner;
    return runner;
}
}

frmPassword::frmPassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Paswoord"));
    txtPassword = new QLineEdit(this);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->clear();
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Annuleer"), this);
    // Enter presses OK unless another button has the focus; Esc closes (QDialog's own keys).
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    // The box says what it asks, also where the window's title is not shown.
    lblPassword = new QLabel(QStringLiteral("Paswoord"), this);
    lblPassword->setBuddy(txtPassword);
    auto* box = new QVBoxLayout(this);
    box->addWidget(lblPassword);
    box->addWidget(txtPassword);
    box->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmPassword::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmPassword::Ask(QWidget* parent)
{
    frmPassword dlg(parent);
    if (ModalRunner())
        ModalRunner()(dlg);
    else
        dlg.exec();
    return dlg.Succeeded();
}

void frmPassword::SetModalRunner(std::function<void(frmPassword&)> runner)
{
    ModalRunner() = std::move(runner);
}

void frmPassword::cmdOK_Click()
{
    m_succeeded = FallbackPasswords::CardViewMatches(txtPassword->text());
    if (m_succeeded) {
        accept();
        return;
    }
    Msg::Box(QStringLiteral("Paswoord ongeldig"), QString(), Msg::Ok, Msg::Critical);
    reject();
}
