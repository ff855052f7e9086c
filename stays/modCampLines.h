#pragma once
#include "core/db/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The lines of the reservation editor's three grids (stays, extras, payments) as the record
// operations read and write them. The editor's grid component sits above this folder; it is
// reached through ILineGrid so that the writing and deleting stay free of windows.
class ILineGrid {
public:
    virtual ~ILineGrid() = default;
    // The last data row; rows 1 .. LastRow() are data (row 0 is the header). 0 when none.
    virtual int LastRow() const = 0;
    // The text of a cell by column name, without regard to case; "" for a column the grid lacks.
    virtual QString Cell(int row, const QString& column) const = 0;
    // The text of a cell by column position.
    virtual QString CellAt(int row, int col) const = 0;
    virtual void SetCell(int row, const QString& column, const QString& text) = 0;
    // The grid's changed mark.
    virtual bool Changed() const = 0;
    virtual void SetChanged(bool changed) = 0;
    // Takes a data row out of the grid.
    virtual void RemoveRow(int row) = 0;
};

namespace modCamp {

// A grid save refused because the grid is out of date: a line was deleted at another desk, or a
// stay it would write overlaps one booked meanwhile. The description is the Dutch message for
// the user; the caller fills the grid again from the database.
struct StaleLinesError : DbError {
    explicit StaleLinesError(const QString& message) : DbError(0, message, QStringLiteral("modCamp: SaveRents")) {}
};

// The extras of a stay the remove-extras dialog offers, and what the user chose for them.
struct StayExtra {
    qint64 id = 0;  // tblHires.ID
    QString text;
    bool daily = false;  // listed under "Extra's elke dag"
    bool ticked = false;
};
struct StayExtrasChoice {
    QList<qint64> remove;          // deleted with the stay
    QList<qint64> keepOrdinary;    // stay on the reservation without stay
    QList<qint64> keepDaily;       // the same, and no longer daily
};
// What DelRent hands the remove-extras dialog.
struct StayToDelete {
    qint64 rentId = 0;
    qint64 resId = 0;
    qint64 cageId = 0;
    QDateTime dateFrom;
    QString cageName;
};
// The remove-extras dialog: answers the choice, or nothing when the user cancelled.
using RemoveExtraChooser = std::function<std::optional<StayExtrasChoice>(const StayToDelete& stay)>;
void SetRemoveExtraChooser(RemoveExtraChooser chooser);

// The extras of a stay in the dialog's order (date, time), each with its list text and whether
// it starts ticked (the daily extras). Throws DbError.
QList<StayExtra> StayExtras(Database& db, qint64 rentId);
// Deletes the extras to remove and takes the others off the stay (daily ones no longer daily).
// Runs inside the caller's transaction. Throws DbError.
void ApplyStayExtrasChoice(Database& db, const StayExtrasChoice& choice);

// Writes the stays grid of reservation resId when it is marked changed: each row updates its
// tblRents row or adds one and gets the new ID in its "ID" cell; then stays without dates or
// cage are deleted and the reservation's dates follow its stays. Answers whether it wrote.
// All rows or none: on a failure nothing is stored, the grid keeps its IDs and its mark, the
// error is logged ("modCamp: SaveRents") and thrown on as DbError. A reservation whose invoice the
// accounting export took is refused (RefuseInvoiceLinesExported), as are its extras below.
bool SaveRents(Database& db, qint64 resId, ILineGrid& grid);
// The same for the extras grid: a row is written only when its SubTotal is not 0 or it is a free
// extra (Props bit 8). Throws DbError ("modCamp: SaveHire").
bool SaveHire(Database& db, qint64 resId, ILineGrid& grid);
// The same for the payments grid: a row whose Total is 0 deletes its payment. A gift voucher a
// row newly records is spent (VoucherSpending: refused when it was used elsewhere, and then
// nothing is stored); one a payment no longer records is given back. Answers whether the grid
// was marked changed; the mark is left as it is. Throws DbError ("modCamp: SavePayments").
bool SavePayments(Database& db, qint64 resId, ILineGrid& grid);

// Deletes the stay of a grid row after the checks and the question (or the remove-extras dialog),
// with its day prices, animal links, messages and the chosen extras, and marks its days for the
// channel sync, all in one transaction. A row without cage only leaves the grid. Answers true
// when a stored stay was deleted. A failure is shown ("modCamp: DelRent") and changes nothing.
bool DelRent(Database& db, int row, ILineGrid& grid);
// Deletes the extra of a grid row after the question. Answers true when it was deleted. Neither
// delete touches a reservation whose invoice the accounting export took.
bool DelHire(Database& db, int row, ILineGrid& grid);
// Deletes the payment of a grid row after the question; the voucher the stored payment was paid
// with becomes usable again in the same transaction, unless another payment records it.
// Answers true when it was deleted.
bool DelPay(Database& db, int row, ILineGrid& grid);
}
