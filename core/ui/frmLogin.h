#pragma once
#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The log-in window. A successful log-in hides the window with Accepted (Succeeded() is true);
// a cancel rejects it. Passwords are checked against salted hashes; nothing is stored in clear.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // The start-up's log-in: with users in tblUsers the window asks for one, else the program runs
    // without log-in (gUser.MultiUser). Answers whether the program may go on: false when the user
    // cancelled, and false (after a message) when the user tables cannot be read.
    static bool LogInAtStart(QWidget* parent = nullptr);
    // Shows the window modally (the menu's log-in); answers whether someone logged in.
    static bool RunModal(QWidget* parent = nullptr);
    // Registers the log-in, the no-log-in mode, the log-out and the user panel with the start-up.
    static void RegisterStartHooks();
    // Tests: replaces the modal run of RunModal with a driver of the window.
    static void SetModalRunner(std::function<void(frmLogin&)> runner);

    // Whether the window ended with a log-in.
    bool Succeeded() const { return m_succeeded; }

    // Handlers, public so that tests drive the window.
    void Form_Activate();
    void Check1_Click();
    void txtUserName_LostFocus();
    // Logs in, or sets a first password, by the window's state. A password check waits first
    // after three wrong log-ins in a row (the OK button held, lblWait says so).
    void cmdOK_Click();
    void cmdCancel_Click();

    bool FirstLogin() const { return m_firstLogin; }
    bool AdminName() const { return m_adminName; }
    bool UserFirstPassword() const { return m_userFirstPassword; }
    bool NoUsers() const { return m_noUsers; }
    // Whether the first-password layout is on (new password twice, no old one).
    bool FirstPasswordLayout() const { return m_firstLayout; }

    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword[3] = {nullptr, nullptr, nullptr};
    QLabel* lblUserName = nullptr;
    QLabel* lblPassword[3] = {nullptr, nullptr, nullptr};
    QCheckBox* Check1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblWait = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Load();
    void CheckAndLogIn();
    void SetFirstPasswordLayout();
    void ShowNewPasswordRows(bool show);
    bool NewPasswordOk();
    void Fail(const QString& message, QLineEdit* focus);
    // Writes a new password hash over the one read (empty: none yet), inside one write.
    enum class Stored { Done,
                        SetMeanwhile,  // another workstation chose or changed it since it was read: nothing written
                        Failed };      // not exactly one row changed (after the message)
    Stored StoreAdminPassword(const QString& read, const QString& hash);
    Stored StoreUserPassword(qint64 userId, const QString& read, const QString& hash);
    // After SetMeanwhile: says so and asks for the password that is stored now.
    void AskPasswordSetMeanwhile();
    void LogInAndHide(const QString& name);
    void ClearFlags();

    bool m_firstLogin = false;
    bool m_adminName = false;
    bool m_userFirstPassword = false;
    bool m_noUsers = false;
    bool m_firstLayout = false;
    bool m_succeeded = false;
    qint64 m_firstPasswordUserId = 0;
    QString m_firstPasswordUserName;
};
