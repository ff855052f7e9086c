#pragma once
#include <QDateTime>
#include <QString>

// One stay of the reservation open in the editor, as its list of cages holds it: the cage, the
// period, the animals booked and the animals registered in it, and the cage's board position.
struct clsItemsInReservation {
    qint64 RentID = 0;
    qint64 ItemID = 0;
    QString RoomName;  // the cage's name, "-" and the linked cage's name when there is one
    QDateTime DateFrom, DateTo;
    qint64 AnimalCount = 0;           // booked (tblRents.AnimalCount)
    qint64 RegisterdAnimalCount = 0;  // linked (tblRentAnimalLink rows of the stay)
    qint64 AnimalTypeID = 0;          // the stay's animal type, else the cage's preferred one
    QString AnimalType;
    QString NameOccupant;
    qint64 Sequence = 0;  // the cage's place on the board, 0 for none
};
