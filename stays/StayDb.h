#pragma once
class Database;

namespace StayDb {
// The main database gDB; throws DbError when it is not open.
Database& Main();
}
