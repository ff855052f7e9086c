#pragma once
#include <QDateTime>

class Database;

// The one clock the workstations on a database share for their heartbeats (the running program's
// row in tblSessions, the holder of a lock in tblLocks): each writes it and compares with it, so a
// desk whose own clock is slow or set to another time zone never looks gone to the others.
namespace DeskClock {
// On a database server its clock, in UTC; on a SQLite file (no clock of its own) this
// workstation's clock in UTC. A wall time without zone, as every date is stored. Throws DbError.
QDateTime Now(Database& db);
// The oldest heartbeat that still belongs to a running workstation, when a holder refreshes
// within seconds. On a SQLite file each desk writes by its own clock: a clock that runs behind
// by up to kFileClockSlack more is still seen as running. Throws DbError.
QDateTime FreshSince(Database& db, int seconds);
inline constexpr int kFileClockSlack = 10 * 60;
}
