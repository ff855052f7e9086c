#pragma once
#include "channels/clsReservation.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class Database;

// Taking channel bookings over: the free cages for a booked room, the guest's data against the
// customer register, and the reservation made, updated or cancelled from a booking, each in one
// write transaction that also marks its old and new days for the availability sync.
namespace ChannelImport {

// The channels as a booking names them (clsReservation::HotelID).
inline constexpr char kStardekk[] = "Stardekk";
inline constexpr char kBooking[] = "Booking";
inline constexpr char kHotelsNl[] = "Hotels.nl";

// Asked inside every write the web reservations window makes (a booking taken over, left,
// cancelled, its customer completed, the bookings fetched from it): whoever is at the desk still
// holds the rights of the web menu, read now; else DbError with the refusal and nothing written.
void RequireRight(Database& db);

// The lock that keeps the import to one workstation at a time.
inline constexpr char kLockName[] = "WebLock";

// Texts shown to the user.
inline constexpr char kNotAllCages[] = "Niet alle kooien zijn toegewezen!";
inline constexpr char kTitle[] = "Web Reservaties";
inline constexpr char kTakenElsewhere[] = "Deze boeking werd intussen op een andere werkpost overgenomen.";
inline constexpr char kChangedMeanwhile[] =
    "Deze boeking werd intussen door het kanaal gewijzigd of geannuleerd: er werd niets geschreven. De boeking wordt opnieuw getoond zoals ze nu is.";
// Before the list of the stays a channel's modification kept, one line each.
inline constexpr char kKeptStays[] = "De wijziging van het kanaal verving enkel de verblijven die het kanaal maakte. Deze verblijven van de balie bleven behouden:";
// Before the list of the stays of other bookings (merged into the reservation) a modification kept.
inline constexpr char kOtherBookingsStays[] = "Deze verblijven van andere boekingen bleven behouden:";
// Before the numbers of the reservations a modification changed, when it reached more than one.
inline constexpr char kChangedReservations[] = "De wijziging van het kanaal veranderde de verblijven van de boeking in deze reservaties: ";
// Before the stays of the booking in other reservations that a take-over as new replaced.
inline constexpr char kReplacedStays[] = "Deze verblijven van de boeking in andere reservaties werden vervangen:";
inline constexpr char kGoneMeanwhile[] = "Deze boeking werd intussen geannuleerd of verwijderd: er werd niets geschreven.";

// The guest boxes of the import window: box index, the tblCustomers field it holds, its length.
struct GuestField {
    int index;
    const char* field;
    int maxLength;
};
const QList<GuestField>& GuestFields();
// The box index -> text.
using Guest = QMap<int, QString>;

// What the import window shows of a booking and writes into the reservation; built from the
// booking, then as the user edited it.
struct Form {
    Guest guest;
    QDateTime from, to;
    QString ccNum, ccName, ccDate /* "MM/yyyy" */, ccCvc, ccType;
    QString commission;
    QString custRemark;    // "Opmerking": the arrival time and the booking's remarks
    QString extrasRemark;  // "Extra's": one line per extra, name " : " price
};
// The form of a booking as it is first shown (guest country completed from the register).
Form FormOf(Database& db, const clsReservation& booking);

// Completes guest box index from the register (a prefix of a country, place or language); the
// other boxes it fills follow. Throws DbError.
void CompleteCustomerField(Database& db, Guest& guest, int index);

// A free cage for a booked room.
struct Cage {
    qint64 id = 0;
    QString code, name, type;
};
// The free cages over the booking's dates of type (every type when allTypes), for the channel
// of the booking, in board order: no stay but, for a modification (updateResId set), the ones that
// carry the booking's link wherever they are, not out of order, no garage, active, and with excludePartner no partner days. The cages chosen for the
// booking's other rooms than ownCage are left out. Throws DbError.
QList<Cage> FreeCages(Database& db, const clsReservation& booking, const QString& type, bool allTypes, qint64 ownCage,
                      qint64 updateResId, bool excludePartner);
// The cage-type name of each free cage of the booking's dates (for the type check). Throws DbError.
QMap<qint64, QString> CageTypes(Database& db, const clsReservation& booking, qint64 updateResId, bool excludePartner);

// The guest against the chosen customer. A customer just made (no first name) takes every box;
// an existing one takes an empty e-mail, telephone or fax box's value back into the guest, and
// the filled ones when nothing else differs. differences lists the stored values of the
// differing fields ("Naam: ...") for the question; empty when none differ. Throws DbError.
struct Reconciled {
    bool created = false;
    QStringList differences;
    QString refused;  // the customer chosen was deleted meanwhile: nothing compared, this says so
    QVariantMap read;  // the customer's fields the question was made from, as stored then
};
Reconciled ReconcileCustomer(Database& db, qint64 custId, Guest& guest);
// The question's "Yes": the customer takes the guest's name, address and contact data, while it
// stands as the question showed it (read, from ReconcileCustomer; empty: as stored). One another
// desk changed or deleted while the question was open is not overwritten: the answer says what
// changed ("" when written). Throws DbError.
QString OverwriteCustomer(Database& db, qint64 custId, const Guest& guest, const QVariantMap& read = {});
// The question text for the differences.
QString DifferencesQuestion(const QStringList& differences);

// What the window read of a stored booking: whether its row was there and in which state, and
// the SHA-256 of the file the booking shown was read from.
struct Shown {
    bool hasRow = false;
    int state = 0;
    QByteArray fileSum;
};
// The SHA-256 of a stored booking file; empty when it is not there.
QByteArray FileSum(const QString& fileName);

// One attempt to make or update the reservation of a booking.
struct Attempt {
    bool ok = false;
    qint64 resId = 0;  // the reservation made or updated
    QString resNum;
    QString refusal;   // the refused cages, one line each, or why nothing was written
    bool changed = false;  // the channel changed or cancelled the booking since it was shown
    QString kept;          // on a modification, to tell the user: the reservations it changed when more than one, and the
                           // stays it kept (the desk's own, other bookings'); "" for none
};
// The reservation of a booking (updateResId 0: a new one) with one stay per room (a modification
// replaces only the stays the channel made in it: the desk's own stays stay, named in kept), the channel's
// day prices and the booking's file row marked made, in one write transaction: on a refused
// cage, when another workstation took the booking over, or when the booking's row or file is no
// longer what was shown (the channel cancelled or modified it meanwhile: changed), nothing is
// written. A card number or code this workstation cannot seal (its key differs from the
// database's) is refused with the Dutch message, and nothing is written either. Every room needs
// its cage (RoomID). Throws DbError (nothing written then), also when the reservation to update
// went to the accounting package (modCamp::kAccountingExportedRefusal). The change of a booking
// whose reservation was merged into another is refused (MergedRefusal), and so is one whose
// reservation the desk cancelled (DeskCancelledRefusal) and a booking with an amount the reader could
// not convert (UnreadAmountsRefusal). A modification, and a take-over as new, replace the stays
// that carry the booking's link in every reservation holding one (as new: named in kept); in a
// modification a room on a cage such a stay held in another reservation goes back there. Every
// reservation reached keeps its dates over all its stays; one left without stays is cancelled as
// the channel's cancellation does, named in kept with what was paid on it.
Attempt MakeReservations(Database& db, const clsReservation& booking, const Form& form, qint64 custId, qint64 updateResId,
                         const QString& fileName, const Shown& shown);
// Why the card of form cannot be stored at this workstation (the message MakeReservations
// refuses with); "" when it can. Asked before anything else is done for the booking.
QString CardRefusal(const Form& form, qint64 updateResId);
// "Reservatie niet overnemen": the booking's row stays, marked as handled at the desk (made, or
// for a cancellation carried out), so the channel's later change or cancellation of the booking
// is still known and reaches its stays; nothing when the row or file is no longer as shown (the
// channel changed the booking meanwhile): the message to tell then, "" when done. Throws DbError.
QString LeaveAtDesk(Database& db, const QString& fileName, const Shown& shown);
// Deletes a booking's file after its reservation was made, unless a fetch wrote it anew since it
// was shown (that modification waits for the import then).
void RemoveFileAsShown(const QString& fileName, const Shown& shown);

// Carries out the channel's cancellation of the booking of fileName, tied to reservation resId:
// the stays that carry the booking's link go, in whichever reservation they are now (merged, split
// off, or kept under a corrected number), with their extras, their days marked for the sync. A
// reservation left without stays is cancelled (a new cancellation number, its extras gone,
// payments kept, state "C" with a dated remark, its own file rows marked carried out); one that
// keeps other stays keeps its state and notes the cancellation. When no stay carries the link,
// the reservation resId is the booking's and is cancelled as a whole (not when the desk cancelled
// it already). The booking's row is marked carried out. All of it in one write transaction. False
// (nothing written) when another workstation carried it out already. Throws DbError, also when a
// reservation concerned went to the accounting package (modCamp::kAccountingExportedRefusal):
// nothing written then; and for a booking whose reservation was merged into another
// (MergedRefusal), nothing written.
bool CancelReservation(Database& db, qint64 resId, const QString& resNum, const QString& fileName);
// The question before the cancellation of the booking of fileName (reservation resNum, its dates
// period): which reservation goes wholly, and which only loses the booking's stays and keeps
// what. Throws DbError.
QString CancellationQuestion(Database& db, const QString& fileName, qint64 resId, const QString& resNum, const QString& period);
// The reservations a channel's change or cancellation of the booking of fileName reaches: resId
// (the reservation tied to its file, when not 0) and every reservation holding a stay that
// carries the booking's link. Throws DbError.
QList<qint64> ReservationsOfBooking(Database& db, const QString& fileName, qint64 resId);
// The refusal of a channel's modification of a booking whose reservation resId the desk cancelled
// (state "C"), naming it; "" for a reservation that is not cancelled. Throws DbError.
QString DeskCancelledRefusal(Database& db, qint64 resId);
// The refusal of a booking with amounts the reader could not convert; "" when it has none.
QString UnreadAmountsRefusal(const clsReservation& booking);
// The answer to a channel's change or cancellation of a booking whose reservation was merged into
// another one: which reservations hold the booking's stays now, for the desk to change itself; ""
// for any other booking, and for a merged booking no reservation holds any more (the desk
// cancelled or deleted it: the change may be taken over as new). MakeReservations and
// CancelReservation refuse such a booking with it (nothing written). Throws DbError.
QString MergedRefusal(Database& db, const QString& fileName);

// The channel link of a booking: "WEB " + channel + " " + booking number.
QString ChannelLink(const clsReservation& booking);
// The provider of a list entry ("SD_...": Stardekk, "HNL_...": Hotels.nl, "BOOKING_...": Booking);
// "" for another.
QString ProviderOf(const QString& fileName);

// A booking file read for the window. ok false: error holds the message to show; removeFile
// tells that the file is broken and is to be removed.
struct Loaded {
    bool ok = false;
    bool removeFile = false;
    QString error;
    std::unique_ptr<clsReservation> booking;
    Shown shown;  // the row and file the booking was read from
};
// The stored bookings that wait for the import window (new, modified or cancelled at the channel)
// and whose file is there, by file name. Throws DbError.
QStringList WaitingFiles(Database& db);

// Reads the stored file of a list entry for provider (kStardekk, kBooking, kHotelsNl).
Loaded LoadBooking(Database& db, const QString& fileName, const QString& provider);
}
