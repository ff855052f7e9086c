/*
 * Asks for the card-view password in a modal dialog and reports whether it matched. Ask builds the
 * window on the stack, runs it through the test runner when one is set or through exec()
 * otherwise, and reads Succeeded once the run returns. OK does not check at once: it hands
 * CheckPassword to PasswordWait as a callback, together with the wait PasswordTries gives for the
 * card-view counter. CheckPassword records a right or wrong try with PasswordTries before it
 * accepts or rejects the window.
 */
#include "core/ui/frmPassword.h"

#include "core/settings/FallbackPasswords.h"
#include "core/app/CUser.h"
#include "core/app/MessageService.h"
#include "core/app/PasswordTries.h"
#include "core/db/Database.h"
#include "core/ui/EnterKeys.h"
#include "core/ui/PasswordWait.h"
#include "core/util/modMathCrypto.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A function-local static, created on first use and shared by every Ask and SetModalRunner call;
// an empty function means Ask falls back to exec().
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
    EnterKeys::SetEnterButton(cmdOK);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    // The box says what it asks, also where the window's title is not shown.
    lblPassword = new QLabel(QStringLiteral("Paswoord"), this);
    lblPassword->setBuddy(txtPassword);
    lblWait = new QLabel(this);
    lblWait->hide();
    auto* box = new QVBoxLayout(this);
    box->addWidget(lblPassword);
    box->addWidget(txtPassword);
    box->addWidget(lblWait);
    box->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmPassword::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmPassword::Ask(QWidget* parent)
{
    // The dialog outlives its modal run, so Succeeded can still be read after it has been accepted
    // or rejected.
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
    // PasswordWait::Run gets the wait seconds, the OK button and lblWait, and calls CheckPassword
    // as its callback.
    PasswordWait::Run(PasswordTries::WaitSeconds(PasswordTries::CardView), cmdOK, lblWait, [this] { CheckPassword(); });
}

void frmPassword::CheckPassword()
{
    try {
        m_succeeded = FallbackPasswords::CardViewMatches(txtPassword->text());
    } catch (const DbError& e) {
        m_succeeded = false;
        PasswordTries::Unchecked(e, QStringLiteral("frmPassword: cmdOK_Click"), QString());
        reject();
        return;
    }
    if (m_succeeded) {
        PasswordTries::Right(PasswordTries::CardView);
        accept();
        return;
    }
    // The logged line names the user, or gives the user code when the name is empty.
    const QString who = gUser.Name().isEmpty() ? gUser.UserCode() : gUser.Name();
    PasswordTries::Wrong(PasswordTries::CardView, QStringLiteral("Card view: ") + who + QStringLiteral("\tPassword Failed"));
    Msg::Box(QStringLiteral("Paswoord ongeldig"), QString(), Msg::Ok, Msg::Critical);
    reject();
}
