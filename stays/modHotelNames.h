#pragma once
#include <QString>

namespace modHotel {
// The names to show for one stay: its guest-register persons, else its occupant text, else the
// reservation's customer; "" when nothing is found or the read fails.
QString GetStayPersonNames(qint64 resId, qint64 rentId);
}
