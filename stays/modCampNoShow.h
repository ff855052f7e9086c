#pragma once
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

class Database;

// One stay the no-show dialog offers: a stay on an ordinary cage that begins after the
// reservation's first day.
struct clsNoSow {
    qint64 RentID = 0;
    qint64 RoomID = 0;
    QString RoomName;
    QString Period;  // "dd/mm - dd/mm"
    double Price = 0;  // the stay's day price
    double BTW = 0;    // the cage's VAT rate
    QVariantMap read;  // the stay as the dialog read it (reservation, cage, dates, price)
    // The list text: cage, four blanks, period, four blanks, "€" and the price.
    QString ListText() const;
};

namespace modCamp {
// What the no-show dialog hands back: the later stays it offered and those ticked for a charge.
struct NoShowChoice {
    QList<clsNoSow> offered;
    QList<qint64> ticked;
};

// The stays of reservation resId that begin after its first day, on cages that are no garage and
// have a place on the board, in board order. Throws DbError.
QList<clsNoSow> NoShowStays(Database& db, qint64 resId);

// Marks reservation resId as a no-show, in one transaction: each offered stay is deleted, the
// ticked ones charged one day as a "Niet opgedaagd" extra; the garage stays are deleted; every
// other stay is shortened to its first day with its day prices (one that leaves before arrival
// + 1 day keeps its departure); the reservation's dates follow and its state becomes "N". The
// daily extras of a deleted stay go with it, its other extras stay without a stay; the daily
// extras of a shortened stay count its one day (FollowDailyExtras); extras of no stay stay as
// they are. Every stay deleted or shortened has its days marked for the channel sync. Throws
// DbError (nothing is changed then). The offered stays must still be the reservation's later stays
// as read, none added: otherwise AsShown::Refused says what another desk changed, nothing written.
void MarkNoShow(Database& db, qint64 resId, const QList<clsNoSow>& offered, const QList<qint64>& ticked);

// The check of the move-stays dialog before a split: "" when the choice may go on, else the
// message ("Er is nog niets geselecteerd", "U mag niet alles selecteren").
QString CheckMoveSelection(int ticked, int offered);
// Splits reservation resId: a copy for the same customer, without the original's invoice number,
// invoice date and payment-proof number, takes the first of rentIds with its extras, payments and
// guest-register rows; the others follow it, and both reservations' dates follow their stays.
// One transaction: yield (letting waiting window messages run) is called inside it once the copy
// is made. Answers the new reservation, 0 when the copy could not be made. A reservation whose
// invoice the accounting export took is refused (RefuseInvoiceLinesExported). Throws DbError (or
// whatever yield throws); on 0 or a throw nothing is changed. The stays of rentIds and listed (the
// others the window showed) must still be the reservation's: otherwise AsShown::Refused says which
// stay another desk moved or deleted, and nothing is written.
qint64 MoveRoomsToNewReservation(Database& db, qint64 resId, const QList<qint64>& rentIds, const std::function<void()>& yield = {},
                                 const QList<qint64>& listed = {});
}
