#include "core/util/Locale.h"

namespace BeLocale {
const QLocale& Locale()
{
    static const QLocale loc(QLocale::Dutch, QLocale::Belgium);
    return loc;
}

QString GeneralDate(const QDateTime& dt) { return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

QString ShortDate(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
}
