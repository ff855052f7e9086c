#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class Database;

// The user at the desk. With users in tblUsers someone logs in (frmLogin); with none the program
// runs without log-in and with every right (MultiUser). The administrator "beheerder" is no row
// of tblUsers: its password is the parameter ADMIN_PASSWORD and it holds every right.
class CUser {
public:
    // The administrator's log-in name.
    static constexpr const char* kAdminName = "beheerder";
    // The fixed codes of the administrator, of the no-log-in mode and of nobody after log-out.
    static const QString kAdminCode;
    static const QString kOneUserCode;
    static const QString kLoggedOutCode;

    // True in no-log-in mode or while someone is logged in.
    bool HasUser() const { return m_oneUser || !m_name.isEmpty(); }
    bool IsAdmin() const { return m_isAdmin; }
    QString UserCode() const { return m_userCode; }
    qint64 UserID() const { return m_userID; }
    QString Name() const { return m_name; }
    bool OneUser() const { return m_oneUser; }

    // No-log-in mode: administrator, code "§§", no name, every right of tblRights. Throws
    // DbError when tblRights cannot be read.
    void MultiUser();
    // The log-in of a name (already checked by the caller): code, ID and rights from the tables,
    // a "Log in:" line in log_app.log. A name not in tblUsers gets no right. An empty name is
    // nobody. Throws DbError when the tables cannot be read.
    void SetName(const QString& name);
    // Logs the user out: a "Log out:" line, then nobody with the code "?¿" and no right.
    void LogOut();

    // Every right, keyed by its RightID as text and by its code (upper case), with whether the
    // user holds it.
    const QHash<QString, bool>& Rights() const { return m_rights; }
    // Whether the user holds the right with this code or ID; false for a key that is not a right.
    // The rights as last read (at log-in, or by ReadRightsAgain).
    bool HasRight(const QString& codeOrId) const;
    // Reads the logged-in user's rights again from db, in one small query: a right withdrawn, or
    // the user deleted, at another workstation counts from now on. The administrator and the
    // desk without log-in keep every right. Throws DbError.
    void ReadRightsAgain(Database& db);
    // Whether the key names a right at all.
    bool IsRight(const QString& codeOrId) const;

    // Called after every change of the user (the main window shows the name in its status bar).
    static void SetUserChangedHook(std::function<void()> hook);

private:
    void AllRights(bool value);
    void readUserRights(Database& db);
    void Changed();

    qint64 m_userID = 0;
    QString m_userCode;
    QString m_name;
    bool m_isAdmin = false;
    bool m_oneUser = false;
    QHash<QString, bool> m_rights;
};

// The current user.
extern CUser gUser;

// The check a window runs at the moment it writes, whatever opened it and whoever opened it: a
// window left open from an earlier user writes nothing for a user without the right, nor for
// nobody. The rights are read from the database at that moment, so a right withdrawn at another
// workstation (or the user deleted there) stops the next write; rights that cannot be read hold
// nothing (Held false; Require throws DbError saying so).
namespace WriteRight {
// True when someone is at the desk who holds every right of codes.
bool Held(std::initializer_list<const char*> codes);
// The same, read through db (inside the caller's write transaction, where it holds until commit).
bool Held(Database& db, std::initializer_list<const char*> codes);
// Held, else the refusal's message (titled title) and false.
bool Check(std::initializer_list<const char*> codes, const QString& title = QString());
// The refusal's message.
QString RefusedText();
// The check a save makes inside its open write transaction on db, where it holds until the commit:
// throws DbError with refusal (RefusedText() when empty) when whoever is logged in no longer holds
// every right of codes (withdrawn at another workstation, or the user deleted there), so that the
// transaction writes nothing. The administrator and the desk without log-in pass, and so does a
// desk where nobody is logged in (its windows are closed before a log-out).
void Require(Database& db, std::initializer_list<const char*> codes, const QString& refusal = QString());
// As Require, for work that any one of codes allows.
void RequireAny(Database& db, std::initializer_list<const char*> codes, const QString& refusal = QString());
void RequireAny(Database& db, const QStringList& codes, const QString& refusal = QString());
}
