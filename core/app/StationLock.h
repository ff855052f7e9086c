#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

class Database;

// A named lock held by one workstation at a time: a row of tblLocks with the holder and the time
// it last said it still holds it. Each step is one short statement, so no transaction stays open
// while a window is. A holder that stopped refreshing (its program ended without releasing) is
// stale, and the next workstation that asks takes the lock over.
namespace StationLock {
// A holder refreshes well within this; an older row belongs to a workstation that is gone.
inline constexpr int kStaleSeconds = 180;
inline constexpr int kRefreshMs = 60 * 1000;

struct Holder {
    QString workstation;
    QDateTime taken;
};

// Takes lock name for workstation: true when it is ours now (it was free, already ours, or stale).
// On false, other (when given) gets the holder. Throws DbError.
bool Take(Database& db, const QString& name, const QString& workstation, Holder* other = nullptr);
// Tells that workstation still holds the lock; false when it no longer does. Throws DbError.
bool Refresh(Database& db, const QString& name, const QString& workstation);
// Gives the lock up (nothing when another workstation holds it). Throws DbError.
void Release(Database& db, const QString& name, const QString& workstation);
// The fresh holder of the lock other than workstation; none when it is free, stale or ours.
// Throws DbError.
std::optional<Holder> HeldElsewhere(Database& db, const QString& name, const QString& workstation);
}
