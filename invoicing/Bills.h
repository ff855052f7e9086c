#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "core/db/Database.h"
#include "core/util/Vat.h"

class BillRows;

// The separate bills (tblInvoices) without their windows: the bill row with its address, its
// numbers, totals and VAT, its lines (tblInvoiceList) and payments (tblInvoicePayments), the bill
// list's number filter, and the move of a reservation's extras onto a new bill. Functions that
// read or write throw DbError; every function that writes more than one row does it in one
// transaction. The bill window's writes take the right the window was opened with (right) and ask
// it inside their transaction: a right withdrawn meanwhile throws DbError, nothing written.
namespace Bills {
// The window whose presence puts the extra and payment dialogs in bill mode.
inline constexpr char kWindow[] = "frmInvoice";

// A number as the bill shows it: eight digits ("00000012"); "" for 0.
QString Number8(qint64 number);

struct Bill {
    bool found = false;
    qint64 invoiceId = 0;
    qint64 invoiceNbr = 0;
    qint64 factId = 0;
    // Naam, Contact, Adres, PostCode, Stad, Land, Email, BTW, Code10 of the address.
    QString naam, contact, adres, postCode, stad, land, email, btw, code10;
    qint64 factNo = 0;  // 0 before the first invoice print
    QDate factDate;
    QString lang;
    QString desc;
    bool exported = false;  // taken by the accounting export
    QVariantMap read;       // IFactID, Desc and lang as read, to compare with when they are saved
};
Bill Read(Database& db, qint64 invoiceId);
// Makes the row of a new bill once its first address is chosen; answers the InvoiceID. An address
// another desk deleted from the book meanwhile makes no bill: 0, refused then saying why.
qint64 Create(Database& db, const char* right, qint64 invoiceNbr, qint64 factId, const QDate& today, QString* refused = nullptr);

// What a save of the bill's own fields did. Each field is compared, inside the save's
// transaction, with the value the window read (Bill::read) and the value stored now: a field
// another desk changed meanwhile to another value keeps that value and is held back; a bill
// deleted meanwhile gets nothing. message is for the user once the save is over ("" when all
// went as typed).
struct FieldsSave {
    bool gone = false;
    QStringList held;  // the fields held back: what was typed there is still in the window
    QString message;
    QVariantMap read;  // what the window compares with from now on: each field saved as stored now
};
// Another address chosen for a stored bill; a bill the accounting export took keeps its own. An
// address another desk deleted from the book meanwhile is not linked (message says so).
FieldsSave SetAddress(Database& db, const char* right, qint64 invoiceId, qint64 factId, const QVariantMap& read);
// The bill went to the accounting package; a bill without a row is not exported.
bool IsExported(Database& db, qint64 invoiceId);
// The remark (at most the field's length the window allows) and the document language.
// languageChosen: the user chose the language; otherwise the language shown is written only to a
// bill that has none stored, and never over one another desk stored meanwhile, nor without right.
FieldsSave SaveRemarkAndLanguage(Database& db, const char* right, qint64 invoiceId, const QString& desc, const QString& lang,
                                 const QVariantMap& read, bool languageChosen);
// Holds the bill's row until the caller's transaction ends, refusing a bill the accounting export
// took (or one that is gone) with DbError, after an export running at another desk.
void HoldUnexported(Database& db, qint64 invoiceId);

// The bill's invoice number, drawn from the invoice pool with today as invoice date the first
// time; a bill that has one keeps it (and its date). Draw and store are one transaction: when
// the store fails the number is back in its pool.
qint64 EnsureInvoiceNumber(Database& db, const char* right, qint64 invoiceId, const QDate& today);
// Deletes the bill with its lines and payments, whose vouchers are given back. Its invoice number
// goes back to the pool when no reservation and no other bill carries it; when it cannot go back
// the bill stays (DbError). The bill number is not given back. An exported bill is refused
// (DbError). With changedSince (what another desk changed in the bill since its window read it,
// asked inside the delete's transaction) a bill changed meanwhile is not deleted: the answer is
// those changes, for the question the caller asks before it deletes without. Empty when deleted
// (or gone already).
QStringList Delete(Database& db, const char* right, qint64 invoiceId,
                   const std::function<QStringList(Database&)>& changedSince = {});
// What another desk changed in bill invoiceId since its window read it: its own fields (bill as
// read, when it is that bill's) and its lines and payments (as the window's rows keep them), one line each; empty when nothing.
// Reads inside the caller's write transaction. Throws DbError.
QStringList ChangedSince(Database& db, qint64 invoiceId, const Bill& bill, const BillRows& lines, const BillRows& payments);

// A bill's lines as stored, each its rate and its VAT-inclusive amount, in the order of the
// lines grid. Every page of a bill takes them through Vat::FiguresOfBill.
QList<Vat::Line> StoredLines(Database& db, qint64 invoiceId);
// The summary, as the window, the print, the journal and the lists reckon it: the total is the
// lines each to the cent (Vat::Cents), the VAT each rate's VAT from the rate's gross, the paid the
// payments' sum to the cent. vat is "" for a bill without lines; lines are the stored lines the
// figures come from (the print makes its VAT summary of them).
struct Totals {
    double total = 0;
    double paid = 0;
    double saldo = 0;  // total less paid
    QString vat;
    QList<Vat::Line> lines;
};
Totals Summary(Database& db, qint64 invoiceId);
// The bill list's rows (the columns of qryAllInvoices): each bill with its address, its total as
// the window reckons it, the payments and the balance. Read as a table under its own name; the
// view of that name is made from the same text.
QString ListSql();
// How many copies a copies parameter asks: its whole number, from 1 to modPrint::kMaxCopies ("", "0", "x": 1).
int Copies(const QString& parameter);
// The VAT number as the print shows it: "" without one, the number alone without a country code,
// else the code, a blank and the number without the code's letters typed in front of it.
QString PrintedVat(const QString& code10, const QString& btw);

// The lines grid's query (key "ID") and its shown columns; the same for the payments.
QString LinesSql();
QString LinesVisible();
QString PaymentsSql();
QString PaymentsVisible();
// The lines and payments are stored and deleted through BillRows.
// The line of the action log for a deleted line or payment (without the date in front).
QString DeletedLineLog(const QString& user, int row, qint64 invoiceId, qint64 itemId);
QString DeletedPaymentLog(const QString& user, int row, qint64 invoiceId, const QString& date, const QString& amount);

// The bill list's "Nr" box: "F12" an invoice number, "N12" a bill number, "12" either. The
// condition on the list's columns with its bound values; error is the message for a text that is
// no number (and sql is empty then). An empty box gives no condition and no error.
struct NrFilter {
    QString sql;
    Params params;
    QString error;
};
NrFilter NrCondition(const QString& typed);
// The bill of a bill number; 0 when none exists (the number can go back to its pool).
qint64 BillOfNumber(Database& db, qint64 invoiceNbr);

// An extra of a reservation that can move onto a bill (hire types "H" and "T"), with its text.
struct MovableExtra {
    qint64 id = 0;
    QString text;
    QVariantMap read;  // its fields as read, to move it only while still stored so
};
QList<MovableExtra> MovableExtras(Database& db, qint64 resId);
// Moves the extras onto a new bill of the "KASSA" address (made on first use) with a bill number
// from its pool, today as its date and lang as its language: the bill, its lines and the removal
// of the extras in one transaction, only while whoever is at the desk holds the right to book.
// Answers the new InvoiceID. On a failure nothing of it remains
// and the number is back in its pool. Extras not of the reservation are refused, as are those of
// a reservation whose invoice the accounting export took (modCamp::RefuseInvoiceLinesExported).
// shown: the extras as the window listed them; one of them moved to another reservation, changed
// or deleted at another desk meanwhile refuses the move (AsShown::Refused, nothing written).
qint64 MoveExtras(Database& db, qint64 resId, const QList<qint64>& hireIds, const QString& lang, const QDate& today,
                  const QList<MovableExtra>& shown = {});
}
