#pragma once
#include "core/db/Database.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// The rows a desk types into the grids of its small tables (countries, languages, words): what a
// row needs before it is stored, checked inside the save's write transaction.
namespace TypedRows {

// A field a row needs: not blank, and (unique) held by no other row of the table, compared trimmed
// and without regard to case.
struct Needed {
    QString field;
    QString caption;  // the grid's caption, as the message names it
    bool unique = true;
};

// Why the row (field -> value as it would be stored) with key ID id (0: a new row) may not be
// stored in table, one finding a line; "" when it may. what names a row in the message ("een
// land"). Throws DbError.
QString Refusal(Database& db, const QString& table, qint64 id, const QVariantMap& row, const QList<Needed>& needed, const QString& what);

// A country needs its code and its name, each its own.
const QList<Needed>& Country();
// A language and a word need their code, each its own.
const QList<Needed>& Language();
const QList<Needed>& Word();
}
