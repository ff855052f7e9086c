#pragma once
#include <QList>
#include <QSet>
#include <QString>

class Database;

// The rights each user of tblUsers holds (tblUserRights), as the users window shows and saves
// them. Another desk may grant or withdraw rights of the same user meanwhile: a save writes
// only the ticks its own user changed.
namespace UserRights {

// The RightIDs a user holds. Throws DbError.
QSet<qint64> Read(Database& db, qint64 userId);

// What a save did.
struct Saved {
    bool gone = false;        // the user was deleted at another desk meanwhile: nothing written
    QList<qint64> granted;    // rights ticked that the user did not hold as read
    QList<qint64> withdrawn;  // rights unticked that the user held as read
};
// Grants each right of ticked the user did not hold as read, and withdraws each right of read
// that is no longer ticked; every other right stays as stored. One write transaction, which
// holds the user's row. Throws DbError.
Saved Save(Database& db, qint64 userId, const QSet<qint64>& read, const QSet<qint64>& ticked);

// The message for a save whose user was deleted meanwhile.
QString GoneMessage();
}
