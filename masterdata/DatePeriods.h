#pragma once
#include "core/db/RowMerge.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// The three lists of periods that take days or cages out of normal use: partner dates of a
// cage (tblDates), cages out of order (tblOutOfOrder) and the closing dates of the house
// (tblClosedDates). Whole days, the last one included. Every stored or deleted period marks
// its days for the channel sync.
namespace DatePeriods {

enum class Kind { Partner = 0,
                  OutOfOrder = 1,
                  Closed = 2 };

struct Row {
    qint64 id = 0;
    qint64 cageId = 0;  // 0 for a closing period
    QString cageName;   // empty for a closing period or a cage that is gone
    QDate from;
    QDate to;
};

// The list's heading on the window.
QString Heading(Kind kind);
// The rows of a list: cage lists by cage name, then dates; closing dates by dates. Throws DbError.
QList<Row> List(Database& db, Kind kind);

// The message for a period that ends before it starts.
QString ReversedMessage();

// Stores a new period (rowId 0) or changes row rowId (read: the row as the window read it), then marks the days of the new period and,
// for a change, of the old one too (from the earlier start to the later end) for the channel
// sync (modHotel::MarkWebCheckDates): one cage for the cage lists, every cage type for the
// closing dates. Answers the refusal shown to the user (nothing stored, nothing marked) or an
// empty text. A change writes, in one write transaction, only the cage and days typed over what
// was read while that is still stored (see RowMerge): a field another desk changed meanwhile, or
// a period deleted meanwhile, is refused with its message. A failed marking is logged and not
// repeated. Throws DbError when the store fails.
QString Store(Database& db, Kind kind, qint64 rowId, qint64 cageId, const QDate& from, const QDate& to, const Row& read = {});
// Deletes a row while it is stored as read and marks its days; gone when it was already gone,
// conflicts naming what another desk changed meanwhile (then it stays). After a question about
// those, shown holds what it showed: the row goes only while stored so. Throws DbError when the
// delete fails.
RowMerge::Outcome Delete(Database& db, Kind kind, qint64 rowId, const Row& read, const QList<RowMerge::Conflict>& shown = {});
// The row as stored now (id 0 when gone). Throws DbError.
Row Find(Database& db, Kind kind, qint64 rowId);
// The caption of a period's field in messages ("Van", "Tot", "Kamer").
QString Caption(const QString& field);
}
