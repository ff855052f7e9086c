#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

class Database;
struct CCell;

// The rules behind the board's pop-up menus, without the menus: checking a single stay out from
// the board, the cleaning marks of a cage and how a painted reservation stands to the one open
// in the editor.
namespace BoardPopups {

// What the board's drag label carries to the editor: "reservation;stay".
inline constexpr char kLinkMime[] = "application/x-tavo-reservation-link";

// Whether the board offers "Checkout" or "Undo Checkout" on a stay.
struct CheckoutOffer {
    bool offered = false;
    bool checkedOut = false;  // the stay has its check-out time already ("Undo Checkout")
};
// A stay of a checked-in reservation that leaves today or earlier (as stored) is offered while the
// reservation has stays in ordinary cages, not all of them checked out, and either this stay is
// checked out already or more than one of them is still open: the last open one leaves with the
// whole reservation. Throws DbError.
CheckoutOffer CheckoutFor(Database& db, const CCell& record, const QDate& today);
// Sets the stay's check-out time to now; UndoCheckout empties it. Each writes only while the
// stay still stands as the menu offered it, checked inside the write (another desk may have
// checked it out, undone that, or checked out the others meanwhile): otherwise nothing is written
// and the answer says why in Dutch; "" when written. Throws DbError.
// The stay must still be reservation shownResId's (0: not compared) and, as stored, leave by today.
QString SetCheckout(Database& db, qint64 rentId, const QDateTime& now, qint64 shownResId = 0);
QString UndoCheckout(Database& db, qint64 rentId, qint64 shownResId = 0);

// How reservation cellResId stands to the reservation open in the editor (openResId): 0 when the
// open one no longer exists, -1 when both are in one link group, else 1. Throws DbError.
int GetLinkState(Database& db, qint64 openResId, qint64 cellResId);

// The cleaning mark of a cage: nothing when the cage has no tblRoomsCleaned row; otherwise
// whether it is to be cleaned (used after it was last cleaned). Throws DbError.
std::optional<bool> CleaningState(Database& db, qint64 cageId);
// "Op te kuisen": the cage is to be cleaned again (cleaned = last used). Throws DbError.
void MarkToClean(Database& db, qint64 cageId);
}
