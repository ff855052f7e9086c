#pragma once
#include <QString>

class Database;

namespace modCamp {
// Deletes reservation resId with everything that hangs on it, in one transaction: its stays (with
// their day prices, animal links and messages, their days marked for the channel sync), extras,
// payments, channel files and messages; its link group is dissolved when one partner would be
// left. After the commit the number resNum goes back to the pool "rnumber" when no other
// reservation carries it, and the reservation's documents folder is removed when resNum has the
// form "R" + six digits. Answers true when done. On a failure nothing is deleted: the error is
// logged ("modCamp: DeleteReservation") and thrown on.
bool DeleteReservation(Database& db, qint64 resId, const QString& resNum);
bool DeleteReservation(qint64 resId, const QString& resNum);

// The documents folder of a reservation number: <base>/Documents/<resNum> when resNum is "R"
// followed by six digits; "" otherwise.
QString ReservationDocumentsFolder(const QString& resNum);
}
