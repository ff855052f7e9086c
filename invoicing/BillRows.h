#pragma once
#include "core/db/Database.h"
#include "stays/modCampLines.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class ILineGrid;

// The lines (tblInvoiceList) or the payments (tblInvoicePayments) of one bill as its window shows
// them in a grid, and their saves while other desks may change the same bill. The rows are kept
// as they were read; a save writes only the rows and the cells this desk's user added, typed over
// or deleted, each compared inside the save's transaction with what is stored now:
// - a cell typed over a value another desk changed meanwhile keeps the stored value; the typing
//   stays in the grid, and a save after that writes it;
// - a row another desk deleted is not created again: it goes from the grid;
// - a row to delete that another desk changed meanwhile stays, showing what is stored now.
// What happened is told in one Dutch message after the transaction. A desk alone always finds
// stored what it read, so it saves as it always did.
class BillRows {
public:
    enum class Kind { Lines, Payments };
    explicit BillRows(Kind kind) : m_kind(kind) {}

    // How the grid shows a value of one of its columns (its captions' formats). Without one a
    // value shows as its plain text.
    using Format = std::function<QString(const QString& column, const QVariant& value)>;
    void SetFormat(Format format) { m_format = std::move(format); }

    // Reads the bill's rows with the grid's query (Bills::LinesSql or Bills::PaymentsSql) and
    // keeps each as read. The answer fills the grid; TakeShown then notes what the grid shows, so
    // a cell typed over is told from one that was only shown. Throws DbError.
    Recordset Load(Database& db, qint64 invoiceId);
    void TakeShown(const ILineGrid& grid);

    // The stored row a grid row shows; 0 for a row not stored (yet).
    qint64 StoredId(const ILineGrid& grid, int row) const;

    struct Result {
        QString message;       // for the user once the save is over; "" when all went as typed
        bool held = false;     // typing was held back and stays in the grid
        bool removed = false;  // Delete: the row left the grid
    };
    // Stores what was typed in the grid: a new row is added (a line without amount, a payment
    // below a millionth is not), a row typed to no amount is deleted, the cells typed over are
    // written; the new IDs and what is stored now come into the grid, for the rows nothing was
    // typed in too (one deleted at another desk goes from the grid). A payment's voucher is
    // spent or given back with it. One transaction; a bill the accounting export took is refused
    // for its lines, a voucher spent meanwhile for a payment (DbError, nothing stored). Lines are
    // stored only when the grid is marked changed; the mark stays while typing is held back. A
    // save with something to write asks right, the bill window's right, in its transaction.
    Result Save(Database& db, const char* right, qint64 invoiceId, ILineGrid& grid);
    // A grid row as the question before its delete shows it, copied before the question is asked:
    // the row (found again in the grid afterwards), its stored row and that row as it was read.
    struct Shown {
        modCamp::ShownLine line;
        qint64 id = 0;  // 0: not stored
        QVariantMap read;
    };
    Shown Take(const ILineGrid& grid, int row) const;
    // Deletes the stored row as shown (the user has confirmed) and takes it from the grid, whatever
    // the window read since; one changed meanwhile at another desk stays and shows what is stored
    // now, one deleted there already just goes. A payment's voucher is given back. One
    // transaction; a line of a bill the accounting export took is refused (DbError), as is a
    // stored row without right.
    Result Delete(Database& db, const char* right, qint64 invoiceId, ILineGrid& grid, const Shown& shown);
    // The same for grid row row as it stands now.
    Result Delete(Database& db, const char* right, qint64 invoiceId, ILineGrid& grid, int row);
    // What another desk did to the bill's rows since they were read (changed, deleted, added), one
    // line each; empty when every row is stored as read. Reads inside the caller's write
    // transaction. Throws DbError.
    QStringList ChangedSince(Database& db, qint64 invoiceId) const;

private:
    struct Read {
        QVariantMap values;             // field -> value as read
        QHash<QString, QString> shown;  // column -> the text the grid showed for it
    };
    QString show(const QString& column, const QVariant& value) const;
    // Writes the stored row of rs (its current row) into grid row row, but for the held columns,
    // and keeps it as read.
    void showStored(ILineGrid& grid, int row, const Recordset& rs, const QStringList& held);

    Kind m_kind;
    Format m_format;
    QHash<qint64, Read> m_rows;
};
