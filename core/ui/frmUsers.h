#pragma once
#include <QDialog>
#include <QHash>
#include <QSet>
#include <QVector>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The users of the program and their rights: add, delete, clear a password (the user picks a new
// one at the next log-in) and tick rights. Every typed value is bound; rows are changed by ID.
class frmUsers : public QDialog {
    Q_OBJECT
public:
    explicit frmUsers(QWidget* parent = nullptr);

    struct UserRow {
        qint64 id = 0;
        QString name;
        QString code;
    };

    // Handlers, public so that tests drive the window.
    void cmdOK_Click(int index);
    void cmdNew_Click();
    void cmdDelete_Click(int index);
    void cmdMove_Click(int index);
    void cmdClose_Click();
    // "Noodpaswoord beheerder" (0) and "Paswoord kaartnummers" (1), for the administrator only:
    // asks the new password twice and stores it.
    void cmdFallback_Click(int index);
    // Asks a new password (typed twice); nullopt when cancelled. Tests put their own in place.
    using PasswordAsker = std::function<std::optional<QString>(QWidget* parent, const QString& title)>;
    static void SetPasswordAsker(PasswordAsker asker);
    // Ticks or unticks the list entry at row (as a click on its box does).
    void SetTick(int row, bool ticked);

    bool Changed() const { return m_changed; }
    bool NewUserMode() const { return m_newUser; }
    int Position() const { return m_pos; }
    const QVector<UserRow>& Users() const { return m_users; }
    // The shown user, or nullptr without users.
    const UserRow* Current() const;

    QLineEdit* Text2[2] = {nullptr, nullptr};
    QListWidget* List1 = nullptr;
    QLabel* lblPosition = nullptr;
    QLabel* lblRechten = nullptr;
    QPushButton* cmdOK[3] = {nullptr, nullptr, nullptr};
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdDelete[2] = {nullptr, nullptr};
    QPushButton* cmdMove[2] = {nullptr, nullptr};
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdFallback[2] = {nullptr, nullptr};

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Load();
    void Refresh(const QString& positionOnName = QString());
    void ShowUser();
    void LoadRights();
    // The rights of the user shown, as the list shows them: the user, the rights read, the ticks.
    struct RightsShown {
        UserRow user;
        QSet<qint64> read;
        QSet<qint64> ticked;
    };
    std::optional<RightsShown> rightsShown() const;
    void SaveRights();
    void saveRights(const RightsShown& shown);
    void AskSaveRights();
    void BrowseMode();
    void List1_ItemCheck(QListWidgetItem* item);
    void UpdateChanged();

    QVector<UserRow> m_users;
    int m_pos = 0;
    QHash<QString, int> m_stored;  // "_" + RightID -> 0 or 1
    bool m_changed = false;
    bool m_newUser = false;
    bool m_ticking = false;
};
