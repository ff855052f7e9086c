#pragma once
#include <optional>
#include "masterdata/MasterGrid.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

// The rules of the cage list and the board order ("Kooilijst"): which cages may be deleted or
// set passive, double names, the clean-ups when the window closes, and the board order with its
// separator lines, edited in memory and stored in one transaction.
namespace CageSequence {

// The names that two or more active cages share (without regard to case). Throws DbError.
QStringList DoubleRoomNames(Database& db);
// The message for those names.
QString DoubleNamesMessage(const QStringList& names);

// Why a cage may not be deleted: the last active cage, or a cage with stays, its own or as their
// linked cage (with the advice to set it passive when it is active); empty when it may go.
// critical tells the icon. Throws DbError.
QString DeleteRefusal(Database& db, qint64 cageId, bool active, bool& critical);
// True when a stay refers to the cage, as its cage or as its linked cage. Throws DbError.
bool HasStays(Database& db, qint64 cageId);
// Why a cage may not be set passive: the stays that hold it from today on (as their cage or as
// their linked cage), each named; empty when there are none. Throws DbError.
QString PassiveRefusal(Database& db, qint64 cageId);

// Rows of the board order whose cage is gone or passive (separators stay). Throws DbError.
void RemoveStaleSequenceRows(Database& db);
// Every cage that is no garage and has no cleaning row gets one dated today. Throws DbError.
void AddCleaningRows(Database& db);
// Cages without a name that no stay refers to go. Throws DbError.
void RemoveNamelessCages(Database& db);

// One line of the order: a cage, or a separator (cageId 0, no name).
struct Line {
    qint64 cageId = 0;
    QString name;
    bool IsSeparator() const { return cageId == 0; }
};
// The order as stored: placed rows by place (a separator or a stale row as one empty line),
// then the active cages without a place by name. Throws DbError.
QList<Line> StoredOrder(Database& db);
// The named active cages by name, without separators (the alphabetical reset). Throws DbError.
QList<Line> AlphabeticalOrder(Database& db);

// The four buttons of the order.
enum class Press { Up = 0,
                   Down = 1,
                   InsertSeparator = 2,
                   RemoveSeparator = 3 };
// Applies one press to the selected line; answers the line selected afterwards. A separator
// never ends up first, last or next to another separator.
int Apply(QList<Line>& lines, int selected, Press press);

// Stores the order: every row of tblCagesSequence replaced by one row per line, numbered from
// 1, separators as cage 0, in one transaction; then the active cages left out get places after
// them. afterLine is told each line written (it may throw: nothing is stored then). Throws
// DbError (the old order stays). With read (SequenceAsStored when the window read the order), the
// order is stored only while it is still stored as read: answers false, storing nothing, when
// another desk stored another order meanwhile.
bool SaveOrder(Database& db, const QList<Line>& lines, const std::function<void(int line)>& afterLine = {},
               const std::optional<QList<qint64>>& read = std::nullopt);
// The rows of tblCagesSequence in their order (cage keys, 0 for a separator). Throws DbError.
QList<qint64> SequenceAsStored(Database& db);
// Said when another desk stored another order meanwhile.
inline const QString kOrderChanged = QStringLiteral(
    "Op een andere werkpost werd de kooivolgorde intussen gewijzigd; uw volgorde werd daarom niet bewaard. Sluit het venster en "
    "open het opnieuw om de nieuwe volgorde te zien.");
}
