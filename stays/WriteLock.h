#pragma once
#include <QString>

class Database;

// Serialises a read-then-write between workstations. Call inside a transaction begun with
// Database::BeginTrans(true): on SQLite that transaction already holds the one write lock
// (BEGIN IMMEDIATE); on PostgreSQL a transaction-scoped advisory lock on the name is taken,
// held until the outer transaction commits or rolls back. Throws DbError.
//
// One order on every path, so that two desks never wait for each other: a transaction that takes
// the accounting export's lock takes it first, before the booking and number locks and before it
// writes any row (the export writes the reservations' and bills' rows while it holds its lock).
// A save that may need it later (a change of an invoiced reservation's stays, extras or discount)
// takes it up front.
namespace WriteLock {
// The lock names in use.
inline constexpr const char* kBookings = "tavo.bookings";  // checking and writing stays
inline constexpr const char* kPoolPrefix = "tavo.pool.";   // + pool table name
inline constexpr const char* kAccounting = "accounting";   // the accounting export's stamps
void Hold(Database& db, const QString& name);
}
