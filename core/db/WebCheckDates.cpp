/*
 * Keeps one marking function in a function-local static. Register replaces it, and Mark calls it
 * only when one is set, answering false otherwise.
 */
#include "core/db/WebCheckDates.h"

namespace WebCheckDates {
namespace {
MarkFunction& Registered()
{
    static MarkFunction mark;
    return mark;
}
}

void Register(MarkFunction mark)
{
    Registered() = std::move(mark);
}

bool Mark(qint64 cageId, const QDate& firstDay, int days, bool allCageTypes)
{
    if (!Registered())
        return false;
    Registered()(cageId, firstDay, days, allCageTypes);
    return true;
}
}
