#pragma once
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
void Rename(Database& db, Kind kind, qint64 id, const QString& typed);
void Delete(Database& db, Kind kind, qint64 id);
// Removes the rows of both lists that were left without a name; answers how many.
int RemoveUnnamed(Database& db);
}
