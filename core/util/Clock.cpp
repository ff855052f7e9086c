/*
 * Now answers the pinned moment while a valid one is set, else the system clock; Today follows
 * Now.
 */
#include "core/util/Clock.h"

namespace {
QDateTime g_fixed;
}

namespace Clock {
QDateTime Now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }
QDate Today() { return Now().date(); }
void SetNow(const QDateTime& fixed) { g_fixed = fixed; }
}
