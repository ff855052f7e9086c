#pragma once
#include <QDateTime>
#include <QString>

namespace DayTexts {
// A date-time in a Qt format on a Belgian Dutch workstation, where "MMM" gives the month's short
// name without the dot that Qt's Dutch names end in ("13-dec-2026 10:00", "zo 13/dec/2026").
QString Format(const QDateTime& dt, QString format);
}
