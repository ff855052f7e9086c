/*
 * Keeps the current user in gUser and a rights map keyed both by RightID as text and by
 * upper-cased RightCode. The map is filled in one of two ways: wholesale from tblRights for the
 * administrator and the no-log-in mode, or per user through a join on tblUserRights. Every change
 * of user ends in Changed(), which calls the hook set by SetUserChangedHook when there is one. The
 * WriteRight checks build on this: for an ordinary logged-in user they first read the rights
 * again, then test the codes with HasRight. A failed read becomes a refusal, never a pass.
 */
#include "core/app/CUser.h"

#include "core/db/Database.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"

#include <algorithm>
#include <optional>

CUser gUser;

const QString CUser::kAdminCode = QStringLiteral("©©");
const QString CUser::kOneUserCode = QStringLiteral("§§");
const QString CUser::kLoggedOutCode = QStringLiteral("?¿");

namespace {
// A function-local static exists from its first use, whatever order the globals of other files are
// built in.
std::function<void()>& UserChangedHook()
{
    static std::function<void()> hook;
    return hook;
}

}

void CUser::SetUserChangedHook(std::function<void()> hook)
{
    UserChangedHook() = std::move(hook);
}

void CUser::Changed()
{
    // Until a hook is set, the function is empty and nothing is called.
    if (UserChangedHook())
        UserChangedHook()();
}

void CUser::AllRights(bool value)
{
    // The map is built aside and assigned at the end, so a DbError from Open leaves the previous
    // rights in place. Each right gets two keys: RightID 7 with code "edit" becomes "7" and
    // "EDIT".
    QHash<QString, bool> rights;
    Recordset rs = Database::Main().Open(QStringLiteral("SELECT RightID, RightCode FROM tblRights ORDER BY RightID"));
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        rights.insert(QString::number(rs.Long(QStringLiteral("RightID"))), value);
        rights.insert(rs.Text(QStringLiteral("RightCode")).toUpper(), value);
    }
    m_rights = rights;
}

void CUser::MultiUser()
{
    // The rights are loaded before the flags change, so a failed read leaves the user as it was.
    AllRights(true);
    m_isAdmin = true;
    m_oneUser = true;
    m_userCode = kOneUserCode;
    m_name.clear();
    Changed();
}

void CUser::SetName(const QString& name)
{
    m_oneUser = false;
    m_name = name;
    // The administrator's name is compared exactly, including case.
    if (name != QLatin1String(kAdminName)) {
        m_isAdmin = false;
        // A name that is no user (or nobody) must not keep the rights of whoever came before.
        m_userID = 0;
        m_userCode.clear();
        if (!name.isEmpty()) {
            Recordset rs = Database::Main().Open(QStringLiteral("SELECT ID, LoginName FROM tblUsers WHERE Name = :pName"),
                                                 {{QStringLiteral(":pName"), name}});
            // A name without a row keeps ID 0 and an empty code, so readUserRights then marks
            // every right false.
            if (!rs.IsEOF()) {
                m_userCode = rs.Text(QStringLiteral("LoginName"));
                m_userID = rs.Long(QStringLiteral("ID"));
            }
        }
        readUserRights(Database::Main());
    } else {
        m_userCode = kAdminCode;
        m_isAdmin = true;
        AllRights(true);
    }
    // This line is also written for the empty name that LogOut passes.
    Global::AppLog(QStringLiteral("Log in: ") + name + QLatin1Char('\t') + QStringLiteral("LoginSucceeded"));
    Changed();
}

void CUser::LogOut()
{
    Global::AppLog(QStringLiteral("Log out: ") + m_name);
    SetName(QString());
    // SetName has already cleared the code and the rights and called the hook. The code is set
    // afterwards, so a second Changed is needed for the hook to see it.
    m_userCode = kLoggedOutCode;
    Changed();
}

void CUser::readUserRights(Database& db)
{
    // A right counts while the user's row is there: a user deleted elsewhere holds none.
    QHash<QString, bool> rights;
    // The LEFT JOINs keep one row per right. UserID is non-null only when the user holds that
    // right and the user's row still exists.
    Recordset rs = db.Open(QStringLiteral("SELECT tblRights.RightID, tblRights.RightCode, tblUsers.ID AS UserID FROM tblRights "
                                          "LEFT JOIN tblUserRights ON tblUserRights.RightID = tblRights.RightID AND tblUserRights.UserID = :pUserID "
                                          "LEFT JOIN tblUsers ON tblUsers.ID = tblUserRights.UserID ORDER BY tblRights.RightID"),
                           {{QStringLiteral(":pUserID"), m_userID}});
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const bool held = m_userID != 0 && !rs.IsNull(QStringLiteral("UserID")) && rs.Long(QStringLiteral("UserID")) == m_userID;
        rights.insert(QString::number(rs.Long(QStringLiteral("RightID"))), held);
        rights.insert(rs.Text(QStringLiteral("RightCode")).toUpper(), held);
    }
    m_rights = rights;
}

void CUser::ReadRightsAgain(Database& db)
{
    // The administrator, the no-log-in desk and nobody keep the map they have; only a named
    // ordinary user is read again.
    if (m_oneUser || m_isAdmin || m_name.isEmpty())
        return;
    readUserRights(db);
}

bool CUser::HasRight(const QString& codeOrId) const
{
    // A key that is not a right answers false; IsRight tells that case apart.
    return m_rights.value(codeOrId.toUpper(), false);
}

bool CUser::IsRight(const QString& codeOrId) const
{
    return m_rights.contains(codeOrId.toUpper());
}

namespace WriteRight {

namespace {
// An empty list of codes counts as held.
bool holdsEvery(std::initializer_list<const char*> codes)
{
    for (const char* code : codes)
        if (!gUser.HasRight(QString::fromLatin1(code)))
            return false;
    return true;
}

// Reads the rights again; answers the read's failure (none when it went well). A desk whose
// rights cannot be read holds none until they can: the write that asked stores nothing.
std::optional<DbError> readAgain(const std::function<Database&()>& db)
{
    if (gUser.OneUser() || gUser.IsAdmin())
        return std::nullopt;
    try {
        // db is a callable so that Database::Main() is only reached when a read is really made.
        gUser.ReadRightsAgain(db());
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("WriteRight: Held"));
        return e;
    }
    return std::nullopt;
}

QStringList codeList(std::initializer_list<const char*> codes)
{
    QStringList list;
    for (const char* code : codes)
        list << QString::fromLatin1(code);
    return list;
}

// The refusal of a write whose rights could not be read.
DbError unreadRefusal(const DbError& e)
{
    return DbError(e.number, QStringLiteral("De rechten van de gebruiker konden niet gelezen worden (%1); er werd niets bewaard.").arg(e.description));
}

// Held through db, or the refusal to throw.
std::optional<DbError> refusal(Database& db, const QStringList& codes, bool any, const QString& text)
{
    // A failed read refuses before any code is looked at, because the map may be stale.
    if (const std::optional<DbError> failed = readAgain([&db]() -> Database& { return db; }))
        return unreadRefusal(*failed);
    const auto has = [](const QString& c) { return gUser.HasRight(c); };
    const bool held = any ? std::any_of(codes.begin(), codes.end(), has) : std::all_of(codes.begin(), codes.end(), has);
    if (held)
        return std::nullopt;
    // An empty text falls back to RefusedText(), which by this point says the user lacks the
    // right.
    return DbError(DbErr::Generic, text.isEmpty() ? RefusedText() : text);
}
}

bool Held(std::initializer_list<const char*> codes)
{
    // With nobody at the desk Held answers false, whereas Require lets the write pass.
    if (!gUser.HasUser())
        return false;
    return !readAgain([]() -> Database& { return Database::Main(); }) && holdsEvery(codes);
}

bool Held(Database& db, std::initializer_list<const char*> codes)
{
    if (!gUser.HasUser())
        return false;
    return !readAgain([&db]() -> Database& { return db; }) && holdsEvery(codes);
}

bool Check(std::initializer_list<const char*> codes, const QString& title)
{
    if (Held(codes))
        return true;
    Msg::Box(RefusedText(), title, Msg::Ok, Msg::Warning);
    return false;
}

void Require(Database& db, std::initializer_list<const char*> codes, const QString& refusal)
{
    if (!gUser.HasUser())
        return;
    if (const std::optional<DbError> refused = WriteRight::refusal(db, codeList(codes), false, refusal))
        throw *refused;
}

void RequireAny(Database& db, std::initializer_list<const char*> codes, const QString& refusal)
{
    // Converts the codes to a list and delegates to the overload below.
    RequireAny(db, codeList(codes), refusal);
}

void RequireAny(Database& db, const QStringList& codes, const QString& refusal)
{
    if (!gUser.HasUser())
        return;
    if (const std::optional<DbError> refused = WriteRight::refusal(db, codes, true, refusal))
        throw *refused;
}

QString RefusedText()
{
    // The message depends only on whether someone is at the desk, not on which right was missing.
    return gUser.HasUser() ? QStringLiteral("U hebt geen recht om dit te wijzigen; er werd niets bewaard.")
                           : QStringLiteral("Er is niemand aangemeld; er werd niets bewaard.");
}
}
