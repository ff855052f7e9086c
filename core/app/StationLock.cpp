/*
 * Implements a named lock as one tblLocks row per name. Take first tries a conditional UPDATE,
 * then an INSERT when no row exists, treating a duplicate key as a lost race. Refresh moves the
 * time forward only for the current holder, and Release deletes only a row the workstation holds.
 * HeldElsewhere reads the row and ignores our own, empty or stale holders. Staleness is measured
 * against DeskClock::FreshSince with kStaleSeconds, and stored times come from DeskClock::Now.
 */
#include "core/app/StationLock.h"

#include "core/db/Database.h"
#include "core/db/DeskClock.h"

namespace StationLock {
namespace {
QDateTime staleBefore(Database& db) { return DeskClock::FreshSince(db, kStaleSeconds); }

std::optional<Holder> holder(Database& db, const QString& name)
{
    Recordset rs = db.Open(QStringLiteral("SELECT Workstation, Taken FROM tblLocks WHERE LockName = :pName"), {{QStringLiteral(":pName"), name}});
    if (rs.IsEOF())
        return std::nullopt;
    return Holder{rs.Text(QStringLiteral("Workstation")), rs.Date(QStringLiteral("Taken"))};
}
}  // namespace

bool Take(Database& db, const QString& name, const QString& workstation, Holder* other)
{
    // One statement decides between a fresh holder and us: two workstations asking at once meet
    // on the row (or on its key when it is missing), never both winning.
    const Params p{{QStringLiteral(":pName"), name},
                   {QStringLiteral(":pMe"), workstation},
                   {QStringLiteral(":pNow"), DeskClock::Now(db)},
                   {QStringLiteral(":pLimit"), staleBefore(db)}};
    // The update matches when the row is already ours, was never taken, or its time is older than
    // the stale limit. One or more rows changed means we hold the lock.
    if (db.Execute(QStringLiteral("UPDATE tblLocks SET Workstation = :pMe, Taken = :pNow WHERE LockName = :pName "
                                  "AND (Workstation = :pMe OR Taken IS NULL OR Taken < :pLimit)"),
                   p)
        > 0)
        return true;
    // No row updated means either the row is missing or a fresh holder owns it; only a missing row
    // is inserted.
    if (!holder(db, name)) {
        try {
            db.Execute(QStringLiteral("INSERT INTO tblLocks (LockName, Workstation, Taken) VALUES (:pName, :pMe, :pNow)"),
                       {{QStringLiteral(":pName"), name}, {QStringLiteral(":pMe"), workstation}, {QStringLiteral(":pNow"), DeskClock::Now(db)}});
            return true;
        } catch (const DbError& e) {
            // A duplicate key means another workstation inserted in between, so we report that
            // holder. Any other error propagates.
            if (e.number != DbErr::DuplicateKey)
                throw;
            // Another workstation was quicker.
        }
    }
    if (other)
        *other = holder(db, name).value_or(Holder{});
    return false;
}

bool Refresh(Database& db, const QString& name, const QString& workstation)
{
    // Zero rows means another workstation took over our stale lock or the row was deleted, so the
    // caller no longer holds it.
    return db.Execute(QStringLiteral("UPDATE tblLocks SET Taken = :pNow WHERE LockName = :pName AND Workstation = :pMe"),
                      {{QStringLiteral(":pNow"), DeskClock::Now(db)}, {QStringLiteral(":pName"), name}, {QStringLiteral(":pMe"), workstation}})
           > 0;
}

void Release(Database& db, const QString& name, const QString& workstation)
{
    db.Execute(QStringLiteral("DELETE FROM tblLocks WHERE LockName = :pName AND Workstation = :pMe"),
               {{QStringLiteral(":pName"), name}, {QStringLiteral(":pMe"), workstation}});
}

std::optional<Holder> HeldElsewhere(Database& db, const QString& name, const QString& workstation)
{
    std::optional<Holder> h = holder(db, name);
    // A NULL Taken counts as free, matching Take's test.
    if (!h || h->workstation == workstation || !h->taken.isValid() || h->taken < staleBefore(db))
        return std::nullopt;
    return h;
}
}  // namespace StationLock
