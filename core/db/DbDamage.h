#pragma once
#include "core/db/Database.h"

// A database file the engine finds damaged (pages that hold no database): no later statement on
// it can be trusted. The steps of the start that show their own failure hand this one on instead,
// so the start ends with one message whichever step meets the damage first.
namespace DbDamage {
inline bool Is(const DbError& e)
{
    return e.description.contains(QLatin1String("malformed"), Qt::CaseInsensitive)
           || e.description.contains(QLatin1String("file is not a database"), Qt::CaseInsensitive);
}
}
