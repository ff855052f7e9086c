#pragma once
#include "masterdata/MasterGrid.h"

#include <QList>
#include <QPair>

class Database;

// Communicating cages (tblCageLink): a link is stored in both directions, A-B and B-A.
namespace CageLinks {

// The active cages that have a place on the board, in board order, leaving one out (0: none),
// of one cage type only when it is given (not 0); text the name, data the cage ID. Throws DbError.
ChoiceList BoardCages(Database& db, qint64 except = 0, qint64 cageTypeId = 0);
// The cages linked to a cage. Throws DbError.
QList<qint64> LinkedTo(Database& db, qint64 cageId);
// Links the cage with every cage marked true and unlinks it from every cage marked false, both
// directions, in one transaction; a pair already linked is not stored twice. Throws DbError.
void SetLinks(Database& db, qint64 cageId, const QList<QPair<qint64, bool>>& lines);
// Removes every link. Throws DbError.
void ClearAll(Database& db);
}
