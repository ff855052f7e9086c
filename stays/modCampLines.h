#pragma once
#include "core/db/Database.h"
#include "core/db/RowMerge.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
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
    // The row's values as they were read from the database, by column name as the grid's query
    // names them, or as the row's last save stored them; empty for a row not stored yet (and for
    // a grid that keeps none: its saves then write every value that differs from what is stored).
    virtual QVariantMap ReadRow(int /*row*/) const { return {}; }
    virtual void SetReadRow(int /*row*/, const QVariantMap& /*values*/) {}
    // The text a value shows in a column of the grid: a cell that still shows the value read was
    // not typed in.
    virtual QString ShowText(const QString& /*column*/, const QVariant& value) const { return value.toString(); }
    // The same grid through a handle of its own, for work that outlives this one (the undo of a
    // save whose outer transaction fails later); none where the grid cannot give one.
    virtual std::unique_ptr<ILineGrid> Lasting() const { return nullptr; }
    // The name of every column by position ("" for one without), so that a row can be copied whole.
    virtual QStringList Columns() const { return {}; }
};

namespace modCamp {

// A line of a grid as a command's question showed it, copied before the question is asked: every
// cell, the values the grid read for the line, and its key. The command names, compares and logs
// the line from this copy only, so that whatever the window reads while the question is open (its
// page filled again when it comes back to the front) the answer acts on the line the user was
// asked about. As a grid it holds that one row, at the row it stood on, and writes nowhere.
class ShownLine : public ILineGrid {
public:
    ShownLine(const ILineGrid& grid, int row);
    // The row the line stood on when it was copied.
    int Row() const { return m_row; }
    // The stored line's ID; 0 for a line not stored.
    qint64 Id() const { return m_id; }
    // The row of grid that shows this line now: a stored line found by its ID, one not stored only
    // where it stood and while every cell still shows what was asked about; -1 when none does.
    int RowIn(const ILineGrid& grid) const;

    int LastRow() const override { return m_row; }
    QString Cell(int row, const QString& column) const override;
    QString CellAt(int row, int col) const override;
    void SetCell(int, const QString&, const QString&) override {}
    bool Changed() const override { return false; }
    void SetChanged(bool) override {}
    void RemoveRow(int) override {}
    QVariantMap ReadRow(int row) const override { return row == m_row ? m_read : QVariantMap(); }
    QStringList Columns() const override { return m_columns; }

private:
    int m_row = 0;
    qint64 m_id = 0;
    QStringList m_columns;
    QStringList m_cells;
    QVariantMap m_read;
};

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
    QVariantMap read;  // the extra as the dialog read it
};
struct StayExtrasChoice {
    QList<qint64> remove;          // deleted with the stay
    QList<qint64> keepOrdinary;    // stay on the reservation without stay
    QList<qint64> keepDaily;       // the same, and no longer daily
    // The stay the dialog listed the extras of (0: not listed by a window), and each extra as
    // listed: an extra given to another stay or changed meanwhile is not touched.
    qint64 rentId = 0;
    QHash<qint64, StayExtra> listed;
};
// What another desk did to the extras a choice lists since the dialog read them: one line each,
// an extra deleted, given to another stay or (one to delete) changed. Reads inside the caller's
// write transaction. Throws DbError.
QStringList StayExtrasChanged(Database& db, const StayExtrasChoice& choice);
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
// The stay's own daily extras that began on its first day oldFirst begin on newFrom and count the
// days of the stay from newFrom to newTo (HireProps::DailyDays), their amount with them: what a
// stay made longer, shorter or later does to its daily extras. Answers how many followed. Runs
// inside the caller's transaction. Throws DbError.
int FollowDailyExtras(Database& db, qint64 resId, qint64 rentId, const QDate& oldFirst, const QDate& newFrom, const QDate& newTo);

// What a grid save did not write because another desk changed or deleted lines since the grid
// was read. A save writes only what its user typed: a field typed here that another desk
// changed meanwhile keeps the other desk's value, and a line deleted there is not created again.
struct HeldBack {
    // One line each: the line, the field's name and what is stored now
    // ("Kooi 1 (14/12/2026 - 17/12/2026), Prijs: nu \"25,00\"").
    QStringList fields;
    // One line each: a line deleted at another desk, taken off the grid.
    QStringList gone;
    // One line each: a line this user emptied that another desk changed meanwhile, kept.
    QStringList kept;
    // One line each: a line the program's own rule refused as it would be stored, and why.
    QStringList refused;
    // The rows of the grid, numbered as it stood before the save: taken off it (their line
    // deleted at another desk), or left typed and unstored (held back or refused).
    QList<int> goneRows, heldRows;
    bool IsEmpty() const { return fields.isEmpty() && gone.isEmpty() && kept.isEmpty() && refused.isEmpty(); }
    // Typing that was held back: it stays in the grid, which stays marked changed.
    bool TypingLeft() const { return !fields.isEmpty() || !refused.isEmpty(); }
    void Append(const HeldBack& other);
    // The Dutch message for the user. typingKept: what was typed is still in the grid, and a
    // second save writes it; otherwise nothing of the change was stored.
    QString Message(bool typingKept = true) const;
};

// Writes the stays grid of reservation resId when it is marked changed: a new row adds its stay
// and gets the new ID in its "ID" cell; a stored row writes only the fields typed since the
// grid was read (fields another desk changed meanwhile too are held back, see HeldBack); then
// stays without dates or cage are deleted and the reservation's dates follow its stays.
// Answers whether it wrote. The grid's mark is cleared, unless typing was held back. A row whose
// stay was deleted at another desk is taken off the grid and not made again; a row that would
// overlap a stay booked meanwhile, or book fewer animals than are registered in it, is refused:
// nothing of it is written and it stays typed; both are held back by name while the other rows
// are stored. A reservation deleted or cancelled meanwhile refuses the whole save
// (StaleLinesError). On a failure nothing is stored, the grid keeps its IDs and its mark, the
// error is logged ("modCamp: SaveRents") and thrown on as DbError. A reservation whose invoice
// the accounting export took is refused (RefuseInvoiceLinesExported), as are its extras below.
bool SaveRents(Database& db, qint64 resId, ILineGrid& grid, HeldBack& held);
// The same for the extras grid: a row is written only when its SubTotal is not 0 or it is a free
// extra (Props bit 8). A stored extra, not free, whose quantity or amount the user set to 0 is
// deleted, as a payment set to 0 (kept and held back when another desk changed it meanwhile). A
// row whose extra was deleted at another desk is taken off the grid and held back, not created
// again. Throws DbError ("modCamp: SaveHire").
bool SaveHire(Database& db, qint64 resId, ILineGrid& grid, HeldBack& held);
// The same for the payments grid: a row whose Total is 0 deletes its payment, unless another
// desk changed that payment meanwhile (then it is kept and held back). A gift voucher a row newly
// records is spent (VoucherSpending: refused when it was used elsewhere, and then nothing is
// stored); one a payment no longer records is given back. A payment's amount, kind and voucher
// are one value, and a payment with a voucher is for the voucher's value: a stored payment that
// would break that is held back. Answers whether the grid was marked changed; the mark is left as
// it is, but set while typing was held back. Throws DbError ("modCamp: SavePayments").
bool SavePayments(Database& db, qint64 resId, ILineGrid& grid, HeldBack& held);

// What the desk is told when the typing of a grid could not be stored before a line's dialog
// ("kooi", "betaling"): it stays on screen and the dialog was not opened.
QString NotOpenedMessage(const QString& line, const DbError& e);

// The three kinds of a reservation's lines, each its table and grid.
enum class LineTable { Rents, Hires, Payments };
// A reservation's lines of one table as a window read them: each line's fields, by its ID.
using LinesRead = QHash<qint64, QVariantMap>;
// The stored lines a grid shows, as it read them (the fields its saves compare).
LinesRead LinesOfGrid(const ILineGrid& grid, LineTable table);
// The lines of reservation resId as stored now, kept as read: one row each with its ID and the
// same fields, nothing copied until LinesOf takes them apart. Throws DbError.
Recordset LinesStoredRows(Database& db, qint64 resId, LineTable table);
// Lines kept as read (rows with an "ID" field and the table's compared fields), by ID.
LinesRead LinesOf(Recordset rows, LineTable table);
// What another desk did to the reservation's lines of one table since they were read (read): one
// line each, a line changed (with what is stored now), deleted or added, named as the grid's
// messages name it. Reads inside the caller's write transaction. Throws DbError.
QStringList LinesChangedSince(Database& db, qint64 resId, LineTable table, const LinesRead& read);
// The fields of one line (lineId) another desk changed since it was read, one line each with
// what is stored now; empty when it is stored as read or gone already. Throws DbError.
QStringList LineChangedSince(Database& db, qint64 lineId, LineTable table, const QVariantMap& read);
// A field of a line another desk changed, as the grid's messages name it: "Prijs: nu \"14,00\"".
QString LineChangeText(Database& db, LineTable table, const RowMerge::Conflict& changed);

// The three deletes copy their row before they ask (ShownLine) and act on that copy only: a line
// another desk changed while the question was open is kept and the user told, even when the grid
// was read again meanwhile; a line not stored that the grid no longer shows as asked (stored or
// read again meanwhile) is left alone, and the user told.
//
// Deletes the stay of a grid row after the checks and the question (or the remove-extras dialog),
// with its day prices, animal links, messages and the chosen extras, and marks its days for the
// channel sync, all in one transaction. A row without cage only leaves the grid. Answers true
// when a stored stay was deleted (or another desk deleted it already: the row leaves the grid).
// A stay another desk changed since the grid was read is not deleted: the user is told what is
// stored now, and changedElsewhere is set (the caller fills the grid again; a second delete then
// deletes it). A failure is shown ("modCamp: DelRent") and changes nothing. The grid's mark stays
// as it was: what was typed in the other lines is still to be saved.
bool DelRent(Database& db, int row, ILineGrid& grid, bool* changedElsewhere = nullptr);
// Deletes the extra of a grid row after the question. Answers true when it was deleted. Neither
// delete touches a reservation whose invoice the accounting export took. An extra another desk
// changed since the grid was read is kept: the user is told, and the row shows what is stored.
bool DelHire(Database& db, int row, ILineGrid& grid);
// Deletes the payment of a grid row after the question; the voucher the stored payment was paid
// with becomes usable again in the same transaction, unless another payment records it.
// Answers true when it was deleted. A payment another desk changed since the grid was read is
// kept as DelHire keeps an extra.
bool DelPay(Database& db, int row, ILineGrid& grid);
}
