#pragma once
#include "relations/clsItemsInReservation.h"

#include <QList>
#include <QString>
#include <functional>

class Database;
struct DbError;

// The editor's list of the open reservation's cages: one item per stay in a cage whose code's
// first letter matches the report pattern (garages left out by default), in the cages' board
// order, with the animals booked and registered.
namespace ItemsInReservation {
struct List {
    QList<clsItemsInReservation> items;
    bool noStays = true;     // the reservation has no stay at all (garages included)
    qint64 animalTotal = 0;  // the animals booked in the listed stays
    qint64 registeredTotal = 0;  // the animals registered in all the stays (garages too)
};
// Builds the list of reservation resId in one read; codePattern is a character class such as
// "[A-FH-Z]", matched without regard to case. A failing read is handed to onError and leaves the
// list empty (no stays).
List Load(Database& db, qint64 resId, const QString& codePattern, const std::function<void(const DbError&)>& onError);
// The larger of 1 and the animals registered in the stay rentId (not listed: 1): the fewest
// animals the stay dialog may book for that stay. Judged per stay: two stays in one cage each
// keep their own animals.
qint64 MinPersons(const QList<clsItemsInReservation>& items, qint64 rentId);
}
