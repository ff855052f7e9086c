/*
 * A log-in dialog that decides at start whether anyone must log in, then checks a typed name and
 * password against tblUsers or against the administrator's hash in tblParams. Form_Load sets the
 * mode flags (m_firstLogin, m_noUsers, m_adminName). cmdOK_Click runs CheckAndLogIn through
 * PasswordWait, and CheckAndLogIn branches on those flags: first administrator password, first
 * user password, administrator check, or user check. New passwords are written by
 * StoreAdminPassword and StoreUserPassword, which only overwrite the value this window read. A
 * SetMeanwhile result sends the window back to the normal layout through AskPasswordSetMeanwhile,
 * and LogInAndHide ends every successful path.
 */
#include "core/ui/frmLogin.h"

#include "core/settings/FallbackPasswords.h"
#include "core/app/CPro.h"
#include "core/app/CUser.h"
#include "core/db/Database.h"
#include "core/app/Global.h"
#include "core/app/GlobalMain.h"
#include "core/app/Globals.h"
#include "core/settings/MParams.h"
#include "core/app/MessageService.h"
#include "core/app/PasswordTries.h"
#include "core/ui/PasswordWait.h"
#include "core/ui/WindowPlace.h"
#include "core/util/modMathCrypto.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Title of every message box this window raises, and the title handed to PasswordTries::Unchecked.
const QString kTitle = QStringLiteral("Login");
const QString kAdminKey = QStringLiteral("ADMIN_PASSWORD");

// The test driver lives in a function-local static, built on first use. While it is empty,
// RunModal falls back to exec().
std::function<void(frmLogin&)>& ModalRunner()
{
    static std::function<void(frmLogin&)> runner;
    return runner;
}

// Zero users means two things: at start the program runs without a log-in, and the window only
// offers the administrator's name.
int CountUsers()
{
    return Database::Main().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblUsers")).toInt();
}

// Read from the table, not the cache: another workstation may have set it since the start.
QString AdminPasswordHash()
{
    // Trimmed, so a value of only spaces counts as empty, and every caller reads empty as "no
    // administrator password chosen yet".
    return Database::Main().Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = :pName"),
                                   {{QStringLiteral(":pName"), kAdminKey}})
        .toString()
        .trimmed();
}

void Critical(const QString& text)
{
    Msg::Box(text, kTitle, Msg::Ok, Msg::Critical);
}

// The administrator hears at every log-in which built-in passwords are still in use (a hotel
// without users at every start).
void WarnBuiltInPasswords()
{
    // A database error here is only logged, so the warning can never stop a start or a finished
    // log-in.
    try {
        const QString warning = FallbackPasswords::BuiltInWarning();
        if (!warning.isEmpty())
            Msg::Box(warning, kTitle, Msg::Ok, Msg::Warning);
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("frmLogin: WarnBuiltInPasswords"));
    }
}
}

// The grid's row 0 holds the name; rows 1–3 hold txtPassword[0] (old), [1] (new) and [2]
// (confirm); row 4 the checkbox, row 5 the wait label and row 6 the buttons. Later code reaches
// the boxes by these indexes.
frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("TavoHotel - Login"));
    auto* grid = new QGridLayout;
    lblUserName = new QLabel(QStringLiteral(" &Gebruikersnaam"), this);
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setMaxLength(20);
    // The filter lets a focus-out of the name box run txtUserName_LostFocus, which sets
    // m_adminName.
    txtUserName->installEventFilter(this);
    lblUserName->setBuddy(txtUserName);
    grid->addWidget(lblUserName, 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    const QString captions[3] = {QStringLiteral(" &Paswoord"), QStringLiteral(" &Nieuw Paswoord"),
                                 QStringLiteral(" &Bevestig Paswoord")};
    for (int i = 0; i < 3; ++i) {
        lblPassword[i] = new QLabel(captions[i], this);
        txtPassword[i] = new QLineEdit(this);
        txtPassword[i]->setObjectName(QStringLiteral("txtPassword%1").arg(i));
        txtPassword[i]->setEchoMode(QLineEdit::Password);
        txtPassword[i]->setMaxLength(20);
        lblPassword[i]->setBuddy(txtPassword[i]);
        grid->addWidget(lblPassword[i], i + 1, 0);
        grid->addWidget(txtPassword[i], i + 1, 1);
    }
    Check1 = new QCheckBox(QStringLiteral("wijzig paswoord"), this);
    grid->addWidget(Check1, 4, 1);
    lblWait = new QLabel(this);
    lblWait->hide();
    grid->addWidget(lblWait, 5, 0, 1, 2);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Annuleer"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 6, 0, 1, 2);
    setLayout(grid);
    // The first login's caption is longer than the boxes are wide.
    WindowPlace::RoomForTitle(this);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    connect(Check1, &QCheckBox::toggled, this, &frmLogin::Check1_Click);
    // Runs last because it reads the database and hides or shows widgets that must exist by then.
    Form_Load();
}

// The lambdas capture nothing and reach gUser directly. A DbError from MultiUser or LogOut is
// logged with ModeLog and not passed on to the caller of the hook.
void frmLogin::RegisterStartHooks()
{
    Global::ShutdownHooks& hooks = Global::LifeHooks();
    hooks.login = [] { return LogInAtStart(); };
    hooks.multiUser = [] {
        try {
            gUser.MultiUser();
        } catch (const DbError& e) {
            Global::HandleError(e.number, e.description, QStringLiteral("CUser"), QStringLiteral("CUser: MultiUser"), QString(),
                                Global::ModeLog);
        }
    };
    hooks.logOut = [] {
        try {
            gUser.LogOut();
        } catch (const DbError& e) {
            Global::HandleError(e.number, e.description, QStringLiteral("CUser"), QStringLiteral("CUser: LogOut"), QString(),
                                Global::ModeLog);
        }
    };
    hooks.userName = [] { return gUser.Name(); };
    // Releasing the user replaces gUser with a default-constructed CUser.
    hooks.releaseUser = [] { gUser = CUser(); };
    // gApp is tested first because the hook can run while no main window exists.
    CUser::SetUserChangedHook([] {
        if (gApp)
            gApp->ShowUser();
    });
}

void frmLogin::SetModalRunner(std::function<void(frmLogin&)> runner)
{
    ModalRunner() = std::move(runner);
}

// The dialog lives on the stack, and its outcome is read from m_succeeded after exec or the test
// runner returns. Closing the window any other way leaves Succeeded() false.
bool frmLogin::RunModal(QWidget* parent)
{
    frmLogin dlg(parent);
    if (ModalRunner())
        ModalRunner()(dlg);
    else
        dlg.exec();
    return dlg.Succeeded();
}

bool frmLogin::LogInAtStart(QWidget* parent)
{
    int users = 0;
    try {
        users = CountUsers();
        // With no users nobody is asked for a name; gUser switches to its no-log-in mode and the
        // start goes on.
        if (users == 0) {
            gUser.MultiUser();
            // Without users nobody logs in, so the start is where the built-in secrets are told.
            WarnBuiltInPasswords();
            return true;
        }
    } catch (const DbError& e) {
        // Running with every right because the user table could not be read would open the
        // program to anyone; better to stop and say why.
        Global::HandleError(e.number, e.description, QStringLiteral("frmLogin"), QStringLiteral("frmLogin: LogInAtStart"),
                            QString(), Global::ModeLog);
        Msg::Box(QStringLiteral("De gebruikers kunnen niet gelezen worden; het programma stopt.\n%1: %2")
                     .arg(e.number)
                     .arg(e.description),
                 QStringLiteral("TavoHotel"), Msg::Ok, Msg::Critical);
        return false;
    }
    // Users exist, so the start goes on only if the window ends with a log-in.
    return RunModal(parent);
}

// There are three outcomes. With no users and no administrator hash, the first-password layout is
// shown. With no users and a hash, the name is fixed to the administrator's and m_noUsers is set.
// When users exist, the normal layout stays. A DbError leaves the normal layout as well.
void frmLogin::Form_Load()
{
    bool noUsers = false;
    try {
        noUsers = CountUsers() == 0;
        if (noUsers) {
            txtUserName->setText(QLatin1String(CUser::kAdminName));
            txtUserName->setReadOnly(true);
            // The early return skips the ShowNewPasswordRows(false) below, which would hide the
            // rows the first layout has just shown.
            if (AdminPasswordHash().isEmpty()) {
                m_firstLogin = true;
                SetFirstPasswordLayout();
                return;
            }
            m_adminName = true;
            m_noUsers = true;
        }
    } catch (const DbError& e) {
        Global::HandlerError(QStringLiteral("frmLogin"), QStringLiteral("Form_Load"), e.number, e.description);
    }
    ShowNewPasswordRows(false);
}

// m_firstLayout guards the caption, so " Eerste login" is added once even when both Form_Load and
// CheckAndLogIn switch to this layout.
void frmLogin::SetFirstPasswordLayout()
{
    if (!m_firstLayout)
        setWindowTitle(windowTitle() + QStringLiteral(" Eerste login"));
    m_firstLayout = true;
    lblPassword[0]->hide();
    txtPassword[0]->hide();
    Check1->hide();
    ShowNewPasswordRows(true);
}

// Only rows 1 and 2 (new and confirm) are toggled; the old-password row is handled by the callers.
void frmLogin::ShowNewPasswordRows(bool show)
{
    for (int i = 1; i < 3; ++i) {
        lblPassword[i]->setVisible(show);
        txtPassword[i]->setVisible(show);
    }
}

// The name is kept only when it is fixed to the administrator's. Focus goes to the first box still
// to fill: the name, then the new password in the first layout, else the old password. Every
// password box is emptied on each show.
void frmLogin::Form_Activate()
{
    if (!m_firstLogin && !m_noUsers)
        txtUserName->clear();
    if (txtUserName->text().isEmpty())
        txtUserName->setFocus();
    else if (m_firstLayout)
        txtPassword[1]->setFocus();
    else
        txtPassword[0]->setFocus();
    for (QLineEdit* box : txtPassword)
        box->clear();
}

void frmLogin::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

// The new-password boxes are cleared on every toggle, so typing left in hidden rows is never
// checked or stored.
void frmLogin::Check1_Click()
{
    ShowNewPasswordRows(Check1->isChecked());
    txtPassword[1]->clear();
    txtPassword[2]->clear();
    if (txtUserName->text().isEmpty())
        txtUserName->setFocus();
    else if (txtPassword[0]->text().isEmpty())
        txtPassword[0]->setFocus();
    else if (!Check1->isChecked())
        cmdOK->setFocus();
    else
        txtPassword[1]->setFocus();
}

void frmLogin::txtUserName_LostFocus()
{
    // Case is ignored, but the text is not trimmed here.
    m_adminName = txtUserName->text().toLower() == QLatin1String(CUser::kAdminName);
}

bool frmLogin::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtUserName && e->type() == QEvent::FocusOut)
        txtUserName_LostFocus();
    return QDialog::eventFilter(watched, e);
}

// Enter clicks a focused button and otherwise moves to the next box, so Enter in the name box
// leads to the password instead of logging in. Escape goes through cmdCancel_Click, so the flags
// and m_succeeded are reset before reject.
void frmLogin::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            focusNextChild();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmLogin::closeEvent(QCloseEvent* e)
{
    ClearFlags();
    QDialog::closeEvent(e);
}

// m_noUsers, m_firstLayout and m_succeeded are left as they are; only the mode flags of a password
// step are reset.
void frmLogin::ClearFlags()
{
    m_firstLogin = false;
    m_adminName = false;
    m_userFirstPassword = false;
}

void frmLogin::cmdCancel_Click()
{
    m_succeeded = false;
    ClearFlags();
    reject();
}

// Both boxes are compared trimmed. A mismatch is reported before emptiness, so two empty boxes
// pass the first test and fail with "Paswoord verplicht!".
bool frmLogin::NewPasswordOk()
{
    const QString fresh = txtPassword[1]->text().trimmed();
    if (txtPassword[2]->text().trimmed() != fresh) {
        Fail(QStringLiteral("Paswoorden komen niet overeen!"), txtPassword[1]);
        return false;
    }
    if (fresh.isEmpty()) {
        Fail(QStringLiteral("Paswoord verplicht!"), txtPassword[1]);
        return false;
    }
    return true;
}

void frmLogin::Fail(const QString& message, QLineEdit* focus)
{
    Critical(message);
    focus->setFocus();
}

// A compare-and-set inside one transaction. For example, at a first login read is empty; if
// another workstation has meanwhile stored a hash, nothing is written and SetMeanwhile is
// returned. If the row is missing, the UPDATE runs but changes no row, so the result is Failed.
// The cache is reloaded after the commit in every case.
frmLogin::Stored frmLogin::StoreAdminPassword(const QString& read, const QString& hash)
{
    // Only over the password this window read: one chosen or changed at another workstation
    // meanwhile stays, and this window asks for it.
    Database& db = Database::Main();
    TransGuard trans(db, true);
    const Params key{{QStringLiteral(":pName"), kAdminKey}};
    const QVariant stored = db.Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = :pName"), key);
    int changed = 0;
    if (!stored.isValid() || stored.toString().trimmed() == read)
        changed = db.Execute(QStringLiteral("UPDATE tblParams SET paramValue = :pValue WHERE paramName = :pName"),
                             {{QStringLiteral(":pValue"), hash}, {QStringLiteral(":pName"), kAdminKey}});
    trans.Commit();
    MParams::LoadParams();
    // This is tested before the row count because a skipped write also leaves changed at 0 and
    // must not raise the database message.
    if (stored.isValid() && stored.toString().trimmed() != read)
        return Stored::SetMeanwhile;
    if (changed != 1) {
        Msg::Box(QStringLiteral("Probleem met toegang tot de databank (Login)"), QStringLiteral("TavoHotel"));
        return Stored::Failed;
    }
    return Stored::Done;
}

// Same scheme for one tblUsers row. COALESCE turns a NULL password into "", which matches the
// empty read of a first password. Unlike the administrator case, a missing row writes nothing and
// ends as Failed.
frmLogin::Stored frmLogin::StoreUserPassword(qint64 userId, const QString& read, const QString& hash)
{
    Database& db = Database::Main();
    TransGuard trans(db, true);
    const QVariant stored = db.Scalar(QStringLiteral("SELECT COALESCE(Password, '') FROM tblUsers WHERE ID = :pID"), {{QStringLiteral(":pID"), userId}});
    int changed = 0;
    if (stored.isValid() && stored.toString().trimmed() == read)
        changed = db.Execute(QStringLiteral("UPDATE tblUsers SET Password = :pPassword WHERE ID = :pID"),
                             {{QStringLiteral(":pPassword"), hash}, {QStringLiteral(":pID"), userId}});
    trans.Commit();
    if (stored.isValid() && stored.toString().trimmed() != read)
        return Stored::SetMeanwhile;
    if (changed != 1) {
        Msg::Box(QStringLiteral("Probleem met toegang tot de databank (Login)"), QStringLiteral("TavoHotel"));
        return Stored::Failed;
    }
    return Stored::Done;
}

// Puts the window back into the normal layout so the password now stored can be typed. CountUsers
// may throw, and CheckAndLogIn's outer catch handles it.
void frmLogin::AskPasswordSetMeanwhile()
{
    Critical(QStringLiteral("Intussen werd op een andere werkpost een paswoord gekozen voor deze gebruiker. Geef dat paswoord in."));
    m_firstLogin = false;
    m_userFirstPassword = false;
    // Without users the name stays the administrator's, as the window opened.
    if (CountUsers() == 0)
        m_noUsers = true;
    // A name locked for a user's first password is freed again, unless there are no users.
    txtUserName->setReadOnly(m_noUsers);
    m_adminName = txtUserName->text().trimmed().toLower() == QLatin1String(CUser::kAdminName);
    if (m_firstLayout) {
        setWindowTitle(QStringLiteral("TavoHotel - Login"));
        m_firstLayout = false;
    }
    lblPassword[0]->show();
    txtPassword[0]->show();
    Check1->show();
    Check1->setChecked(false);
    ShowNewPasswordRows(false);
    for (QLineEdit* box : txtPassword)
        box->clear();
    txtPassword[0]->setFocus();
}

// The order matters: PasswordTries, the name on gUser and m_succeeded are all set before accept()
// ends the modal loop. The built-in warning is shown only for the administrator's name.
void frmLogin::LogInAndHide(const QString& name)
{
    PasswordTries::Right(PasswordTries::LogIn);
    gUser.SetName(name);
    m_succeeded = true;
    ClearFlags();
    if (name == QLatin1String(CUser::kAdminName))
        WarnBuiltInPasswords();
    accept();
}

void frmLogin::cmdOK_Click()
{
    // Choosing a first password checks none, so it never waits.
    const bool checks = !m_firstLogin && !m_userFirstPassword;
    // The wait time is asked only for a check of an existing password; the first-password modes
    // pass 0.
    PasswordWait::Run(checks ? PasswordTries::WaitSeconds(PasswordTries::LogIn) : 0, cmdOK, lblWait, [this] { CheckAndLogIn(); });
}

// The branches run in order: first administrator password, first user password, administrator
// check, then a lookup of the name in tblUsers. Each branch ends in a message, a mode switch, or
// LogInAndHide.
void frmLogin::CheckAndLogIn()
{
    try {
        const QString typedName = txtUserName->text();
        const QString name = typedName.trimmed();
        const QString password = txtPassword[0]->text().trimmed();
        // Called directly so that m_adminName follows the name as typed now, even when focus never
        // left the box (as when tests drive the window).
        txtUserName_LostFocus();

        if (m_firstLogin) {
            if (!NewPasswordOk())
                return;
            // An empty read stands for "no password yet", so the write succeeds only while the
            // stored value is still empty.
            if (StoreAdminPassword(QString(), modMath::HashPassword(txtPassword[1]->text())) == Stored::SetMeanwhile)
                return AskPasswordSetMeanwhile();
            LogInAndHide(QLatin1String(CUser::kAdminName));
            return;
        }
        if (m_userFirstPassword) {
            if (!NewPasswordOk())
                return;
            if (StoreUserPassword(m_firstPasswordUserId, QString(), modMath::HashPassword(txtPassword[1]->text())) == Stored::SetMeanwhile)
                return AskPasswordSetMeanwhile();
            LogInAndHide(m_firstPasswordUserName);
            return;
        }
        if (m_adminName) {
            QString stored;
            bool right = false;
            try {
                stored = AdminPasswordHash();
                // Only tried when a hash exists. Either the built-in fallback password or the
                // stored hash is accepted.
                right = !stored.isEmpty() && (FallbackPasswords::AdminMatches(password) || modMath::VerifyPassword(password, stored));
            } catch (const DbError& e) {
                // A read error is reported through PasswordTries::Unchecked, not through Wrong.
                PasswordTries::Unchecked(e, QStringLiteral("frmLogin: cmdOK_Click"), kTitle);
                txtPassword[0]->setFocus();
                return;
            }
            // The hash may have been cleared since the window opened; the window switches to
            // choosing a first administrator password.
            if (stored.isEmpty()) {
                Critical(QStringLiteral("Nog géén paswoord gekend!"));
                SetFirstPasswordLayout();
                m_firstLogin = true;
                txtPassword[1]->setFocus();
                return;
            }
            if (!right) {
                PasswordTries::Wrong(PasswordTries::LogIn, QStringLiteral("Log in: beheerder\tLogin Failed"));
                Fail(QStringLiteral("Paswoord foutief!"), txtPassword[0]);
                return;
            }
            // A change of password is only written after the old one has been verified, and it is
            // written over the hash just read.
            if (Check1->isChecked()) {
                if (!NewPasswordOk())
                    return;
                if (StoreAdminPassword(stored, modMath::HashPassword(txtPassword[1]->text())) == Stored::SetMeanwhile)
                    return AskPasswordSetMeanwhile();
            }
            LogInAndHide(QLatin1String(CUser::kAdminName));
            return;
        }

        qint64 userId = 0;
        QString stored;
        bool known = false;
        try {
            // The lookup uses the trimmed name; the failure log below uses the name as typed.
            Recordset rs = Database::Main().Open(QStringLiteral("SELECT ID, Password FROM tblUsers WHERE Name = :pName"),
                                                 {{QStringLiteral(":pName"), name}});
            known = !rs.IsEOF();
            if (known) {
                userId = rs.Long(QStringLiteral("ID"));
                stored = rs.Text(QStringLiteral("Password")).trimmed();
            }
        } catch (const DbError& e) {
            PasswordTries::Unchecked(e, QStringLiteral("frmLogin: cmdOK_Click"), kTitle);
            txtPassword[0]->setFocus();
            return;
        }
        // An unknown name empties every box and counts as a wrong log-in, just like a wrong
        // password.
        if (!known) {
            Critical(QStringLiteral("Gebruiker niet gekend!"));
            for (QLineEdit* box : txtPassword)
                box->clear();
            txtUserName->clear();
            txtUserName->setFocus();
            PasswordTries::Wrong(PasswordTries::LogIn, QStringLiteral("Log in: Unknown User\tLogin Failed"));
            return;
        }
        // The user's id and name are kept so that the later StoreUserPassword writes this row
        // under this name.
        if (stored.isEmpty()) {
            Critical(QStringLiteral("Nog géén paswoord gekend!"));
            SetFirstPasswordLayout();
            m_userFirstPassword = true;
            m_firstPasswordUserId = userId;
            m_firstPasswordUserName = name;
            // The new password belongs to this user: the name may not change under it.
            txtUserName->setReadOnly(true);
            txtPassword[1]->setFocus();
            return;
        }
        if (!modMath::VerifyPassword(password, stored)) {
            PasswordTries::Wrong(PasswordTries::LogIn, QStringLiteral("Log in: ") + typedName + QStringLiteral("\tLogin Failed"));
            Fail(QStringLiteral("Paswoord foutief!"), txtPassword[0]);
            return;
        }
        if (Check1->isChecked()) {
            if (!NewPasswordOk())
                return;
            if (StoreUserPassword(userId, stored, modMath::HashPassword(txtPassword[1]->text())) == Stored::SetMeanwhile)
                return AskPasswordSetMeanwhile();
        }
        LogInAndHide(name);
    } catch (const DbError& e) {
        // Catches errors from the password writes and from CountUsers in AskPasswordSetMeanwhile,
        // as well as hashing errors.
        Global::HandlerError(QStringLiteral("frmLogiin"), QStringLiteral("cmdOK_Click"), e.number, e.description);
    } catch (const modMath::CryptError& e) {
        Global::HandlerError(QStringLiteral("frmLogiin"), QStringLiteral("cmdOK_Click"), 0, QString::fromUtf8(e.what()));
    }
}
