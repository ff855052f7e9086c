#pragma once
#include <QString>

class Database;

// The channel booking number of a reservation: set, changed or removed by hand, with the channel
// file row that ties the reservation to the booking (linked as made, or queued to be fetched
// again) and the day prices marked as the channel's or not.
namespace WebReservationNumber {

struct Provider {
    const char* caption;     // the option's caption
    const char* method;      // the reservation method's prefix
    const char* filePrefix;  // the channel file's prefix
};
inline constexpr int kProviders = 3;
// Option 0 "Stardekk", 1 "Hotels.nl", 2 "Bookings.com".
const Provider& ProviderAt(int option);

// The action log's line of each action: date and time, its lead, the reservation number, what
// changed, a tab and the user's name.
inline constexpr char kLogSetRequery[] = " : WebNumber Set with requery ";
inline constexpr char kLogSetNoRequery[] = " : WebNumber Set without requery ";
inline constexpr char kLogAssignment[] = " : WebNumber assignment ";
inline constexpr char kLogChange[] = " : WebNumber Change ";
inline constexpr char kLogRemoved[] = " : WebNumber Removed ";

inline constexpr char kDuplicate[] = "Bookingnummer reeds opgegeven!!!";
inline constexpr char kDuplicateTitle[] = "Toekennen WebReservatienummer";

// "OK" may be pressed: a provider chosen and a number typed or present.
bool OkEnabled(int option, const QString& text, const QString& present);

struct Outcome {
    bool ok = false;
    QString message;  // why nothing was done
};
// Carries out "OK" for reservation resId (number resNum): oldNumber the present number, newNumber
// the typed one, refresh "Opnieuw ophalen". Only the reservation's own booking is acted on: the
// rows of bookings merged into it keep their name, state and holder, and "Opnieuw ophalen" queues
// only the booking typed. A changed number renames the reservation's own row and takes the stays
// that carried the old channel link along (those of reservations split off from it, which name
// the old number too, only when the reservation holds the booking's row: a split-off reservation
// whose own number is corrected takes only its own stays), so the channel's later change or
// cancellation of the booking reaches them; a removed number leaves the reservation's stays
// without a link, as the desk's own. All of it in one transaction; a number used by another
// reservation of the channel, or no number a channel can have, changes nothing. The action log
// gets its lines once the change is committed. Throws DbError (nothing changed or logged then).
Outcome Apply(Database& db, qint64 resId, const QString& resNum, int option, const QString& oldNumber, const QString& newNumber, bool refresh);
}
