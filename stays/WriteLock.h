#pragma once
#include <QString>

class Database;

// Serialises a read-then-write between workstations. Every write transaction
// (Database::BeginTrans(true)) already holds the database's one write lock on either engine; a
// read transaction that is about to write takes it here, held until the outer transaction commits
// or rolls back. The name says what the caller relies on the lock for. Throws DbError.
//
// There is one lock, so two desks never wait for each other in a circle. A save that may need it
// (a change of an invoiced reservation's stays, extras or discount) begins as a write transaction.
namespace WriteLock {
// The lock names in use.
inline constexpr const char* kBookings = "tavo.bookings";  // checking and writing stays
inline constexpr const char* kPoolPrefix = "tavo.pool.";   // + pool table name
inline constexpr const char* kAccounting = "accounting";   // the accounting export's stamps
void Hold(Database& db, const QString& name);
}
