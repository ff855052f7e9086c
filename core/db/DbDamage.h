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

// What the desk is told about the damage e met in the SQLite file: a write-ahead log beside it
// that does not belong to it (the file alone is sound: a backup put back beside the old database's
// "-wal"), or a damaged or incomplete file; each with what to do, the engine's text after it.
// Only reads the file.
QString Explain(const QString& file, const DbError& e);
}
