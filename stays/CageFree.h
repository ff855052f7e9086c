#pragma once
#include <QString>

class Database;

// When a cage is free for a stay from one moment to another. The one rule of every booking path:
// the check before a stay is written (modCamp::NoDoubleRent, for the cage and for its linked
// cage), the linked cages the dialogs offer, the availability sent to the channels (a day D is a
// stay from D to D + 1) and the cages offered for a channel booking. Each answers a condition on
// the aliases and expressions given; an expression is used more than once, so it is a column or a
// value of a one-row parameter table, never a placeholder.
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

// The rule's parts, each true when it refuses cage c (an alias of tblCages) from..to:
// c is not active;
QString Passive(const QString& c);
// some stay holds c (stays for which ignored holds, a condition on alias R, left aside; "" for none);
QString Held(const QString& c, const QString& from, const QString& to, const QString& ignored = QString());
// c is out of order on a day of the stay;
QString InMaintenance(const Database& db, const QString& c, const QString& from, const QString& to);
// the hotel is closed for the stay (whatever the cage). Throws DbError.
QString HotelClosed(const Database& db, const QString& from, const QString& to);

// Cage c may be taken from..to, closing days aside: active, held by no stay, not out of order.
QString Usable(const Database& db, const QString& c, const QString& from, const QString& to, const QString& ignored = QString());
// Cage c is active and free from..to: usable, and the hotel is not closed then. Throws DbError.
QString Free(const Database& db, const QString& c, const QString& from, const QString& to, const QString& ignored = QString());
}
