/*
 * Reads a user's right IDs and saves only the difference between the IDs as read and as ticked.
 * The save runs in one write transaction. It first requires the USERS right, then holds the user's
 * row so the user cannot be deleted at another desk until the rights are in.
 */
#include "core/app/UserRights.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/db/RowMerge.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace UserRights {

QSet<qint64> Read(Database& db, qint64 userId)
{
    QSet<qint64> rights;
    Recordset rs = db.Open(u"SELECT RightID FROM tblUserRights WHERE UserID = :pUserID"_s, {{u":pUserID"_s, userId}});
    for (; !rs.IsEOF(); rs.MoveNext())
        rights.insert(rs.Long(u"RightID"_s));
    return rights;
}

Saved Save(Database& db, qint64 userId, const QSet<qint64>& read, const QSet<qint64>& ticked)
{
    Saved out;
    TransGuard trans(db, true);
    WriteRight::Require(db, {RightCode::USERS});
    // Holding the user's row keeps another desk from deleting the user until the rights are in.
    RowMerge::Stored user(db, u"tblUsers"_s, u"ID = :pID"_s, {{u":pID"_s, userId}});
    // The user was deleted: the save returns before Commit with gone set and nothing written.
    if (!user.Find(userId)) {
        out.gone = true;
        return out;
    }
    // For example, with read {1,2} and ticked {2,3}, granted is [3] and withdrawn is [1]. Right 2,
    // and any right another desk changed, is left as stored.
    for (qint64 right : ticked)
        if (!read.contains(right))
            out.granted << right;
    for (qint64 right : read)
        if (!ticked.contains(right))
            out.withdrawn << right;
    // Sorting gives a fixed order both for the writes and for the lists reported.
    std::sort(out.granted.begin(), out.granted.end());
    std::sort(out.withdrawn.begin(), out.withdrawn.end());
    // NOT EXISTS makes a grant that another desk already made add no duplicate row.
    for (qint64 right : out.granted)
        db.Execute(
            u"INSERT INTO tblUserRights (UserID, RightID) SELECT :pUserID, :pRightID "
            "WHERE NOT EXISTS (SELECT 1 FROM tblUserRights WHERE UserID = :pUserID AND RightID = :pRightID)"_s,
            {{u":pUserID"_s, userId}, {u":pRightID"_s, right}});
    // A right already withdrawn elsewhere deletes zero rows without error.
    for (qint64 right : out.withdrawn)
        db.Execute(u"DELETE FROM tblUserRights WHERE UserID = :pUserID AND RightID = :pRightID"_s,
                   {{u":pUserID"_s, userId}, {u":pRightID"_s, right}});
    trans.Commit();
    return out;
}

QString GoneMessage()
{
    return u"Deze gebruiker werd intussen op een andere werkpost gewist. De rechten die u aanvinkte, werden niet bewaard."_s;
}
}
