#pragma once
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>

class Database;

// Linked reservations: reservations that share a group number (tblReservations.ConnectID, 0 for
// none; the numbers are drawn from tblConnectIDs). The editor lists the group's cages, links and
// unlinks reservations, links those of the same firm over the same days, dissolves the group and
// merges the whole group into the open reservation. Every function throws DbError; the ones that
// write do so all or nothing.
namespace Connections {

// One line of the group's list: a cage of one of the group's reservations.
struct Line {
    qint64 resId = 0;
    QString text;  // the cage; for another reservation its number, ": " and the cage
    QColor back, fore;  // the reservation's colours on the board
};

// The group number of a reservation; 0 when it is in none or does not exist.
qint64 GroupOf(Database& db, qint64 resId);
// The cages of the group's reservations, by reservation and board order; garages and cages
// without a place on the board are left out. openResNum names the open reservation.
QList<Line> GroupLines(Database& db, qint64 group, const QString& openResNum);
// True when a reservation of the group has an invoice number (the group cannot be merged).
bool AnyInvoiced(Database& db, qint64 group);

// Takes a reservation out of its group; a group left with one member is dissolved.
void LeaveGroup(Database& db, qint64 resId);
// The commands of the page check inside their write that the reservations stand in the groups the
// window showed them in (0: in none); otherwise they write nothing and answer what another desk
// changed ("" when done). group receives the open reservation's group afterwards.
// Link takes the other reservation out of its own group first (the caller asked) and makes a
// group when the open one has none; Unlink dissolves a group left with one member; LinkAll links
// the reservations given, whatever group they were in.
QString Link(Database& db, qint64 openResId, qint64 openGroup, qint64 otherId, qint64 otherGroup, qint64* group);
QString Unlink(Database& db, qint64 openResId, qint64 resId, qint64 shownGroup, qint64* group);
QString LinkAll(Database& db, qint64 openResId, qint64 openGroup, const QList<qint64>& others, qint64* group);
// Dissolves the group the window showed (shownGroup with shownMembers), while it stands so.
QString DissolveShown(Database& db, qint64 openResId, qint64 shownGroup, const QList<qint64>& shownMembers);
// The reservations of a group, by ID.
QList<qint64> Members(Database& db, qint64 group);

// The other reservations of firm firmId whose period overlaps from .. to (the departure day
// itself not counted).
QList<qint64> SameFirm(Database& db, qint64 openResId, qint64 firmId, const QDate& from, const QDate& to);
// Moves the stays, extras, guest registrations, payments, messages and channel files (marked
// merged) of every other reservation of the open reservation's group to the open one, deletes
// them and lets the open reservation's period cover all its stays; the open reservation keeps its
// header. After the commit their documents go into the open reservation's folder and their
// numbers back to the pool (a number whose documents could not be moved is kept out of it).
// Refuses (DbError) a group with an invoiced member. The group merges only as the window showed
// it (shownGroup with shownMembers): a member gone, moved to another group or added meanwhile
// leaves everything as it is, and the answer says what changed ("" when merged).
QString Merge(Database& db, qint64 openResId, qint64 shownGroup, const QList<qint64>& shownMembers);
// The same for the group as stored now.
void Merge(Database& db, qint64 openResId);

// Texts of the page.
inline const QString kBreakQuestion = QStringLiteral("Bestaande koppeling verbreken?");
inline const QString kBreakTitle = QStringLiteral("Toevoegen koppeling");
inline const QString kNoFirms = QStringLiteral("Geen overkomstige firma's gevonden");
inline const QString kFirmsTitle = QStringLiteral("Connect Firma's");
inline const QString kMergeQuestion = QStringLiteral("Ben je zeker?");
inline const QString kMergeTitle = QStringLiteral("Samenvoegen Reservaties");
}
