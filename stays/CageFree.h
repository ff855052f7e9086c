#pragma once
#include <QString>

class Database;

// When a cage is free for a new stay (without a linked cage) from one moment to another, as the
// SQL conditions NoDoubleRent checks, for readers that ask it of many cages or days at once: the
// availability sent to the channels (a day D is a stay from D to D + 1) and the cages offered for
// a channel booking. Each answers a condition on the aliases and expressions given; an expression
// is used more than once, so it is a column or a value of a one-row parameter table, never a
// placeholder.
namespace CageFree {
// Stay r holds cage at some moment after from and before to, as its cage or as its linked cage.
QString StayHolds(const QString& r, const QString& cage, const QString& from, const QString& to);
// Stay r lies over some moment after from and before to (whatever cage it holds).
QString StayOverlaps(const QString& r, const QString& from, const QString& to);
// Out-of-order period o (whole days From..To) of cage touches a day of the stay from..to.
QString OutOfOrder(const Database& db, const QString& o, const QString& cage, const QString& from, const QString& to);
// Closing period c refuses a stay from..to: it touches one of the stay's days, or, where a stay
// may run over closing days (ALLOWCLOSED "YES"), it holds the stay's arrival or departure.
// Reads the parameter when called. Throws DbError.
QString Closed(const Database& db, const QString& c, const QString& from, const QString& to);
// Cage c (an alias of tblCages) is active and free from..to: no stay holds it (stays for which
// ignored holds, a condition on alias R, left aside; "" for none), it is not out of order and the
// hotel is not closed then. Throws DbError.
QString Free(const Database& db, const QString& c, const QString& from, const QString& to, const QString& ignored = QString());
}
