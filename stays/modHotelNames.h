#pragma once
#include <QHash>
#include <QList>
#include <QString>

class Database;

namespace modHotel {
// The names to show for one stay: its guest-register persons, else its occupant text, else the
// reservation's customer; "" when nothing is found or the read fails.
QString GetStayPersonNames(qint64 resId, qint64 rentId);
// The same for many stays at once, in a few statements whatever their number; a stay without
// names (or all of them when the read fails, which is logged) is left out.
QHash<qint64, QString> StayPersonNames(Database& db, const QList<qint64>& rentIds);
}
