#pragma once
#include "core/db/RowMerge.h"
#include <optional>
#include <QList>
#include <QString>

class Database;

// The payment methods (tblPayType) and the reservation methods (tblRegistrationType): two lists of
// names in capitals that the payment dialog and the reservation editor offer. Functions throw
// DbError.
namespace PayMethods {
enum class Kind { Payment, Reservation };

struct Method {
    qint64 id = 0;
    QString name;
};

// The list in name order.
QList<Method> List(Database& db, Kind kind);
// Adds a row without a name (the user types it in place); answers its key.
qint64 Add(Database& db, Kind kind);
// A name as it is stored: trimmed, in capitals.
QString Normalised(const QString& typed);
// Writes a name typed over the name as read (read; none: whatever is stored) while that is still
// stored; answers the message when another desk renamed or deleted the row meanwhile (nothing
// written), else an empty text. Throws DbError.
QString Rename(Database& db, Kind kind, qint64 id, const QString& typed, const std::optional<QString>& read = std::nullopt);
// Deletes a row while its name is stored as read (read; none: as stored); answers what another
// desk changed meanwhile (then it stays) or that it is gone. Throws DbError.
RowMerge::Outcome Delete(Database& db, Kind kind, qint64 id, const std::optional<QString>& read = std::nullopt);
// Removes the rows of both lists that were left without a name; answers how many.
int RemoveUnnamed(Database& db);
}
