/*
 * Reads, creates, saves and deletes separate bills in tblInvoices with their lines and payments,
 * reckons their totals, builds the list and grid queries, and moves a reservation's extras onto a
 * new bill. Most writers open a TransGuard, ask the window's right with WriteRight::Require inside
 * it, and commit only as their last step, so a throw leaves nothing written. Saves of the bill's
 * own fields go through RowMerge::Stored and RowMerge::Update, which compare each field with what
 * the window read (Bill::read) and report another desk's changes in a FieldsSave. Delete and
 * HoldUnexported take the accounting write lock before they look at AccountTimeStamp, so an export
 * running elsewhere finishes first.
 */
#include "invoicing/Bills.h"

#include "core/app/CUser.h"
#include "core/db/AsShown.h"
#include "core/db/RowMerge.h"
#include "core/print/modPrint.h"
#include "core/util/Locale.h"
#include "core/util/Vat.h"
#include "core/util/TypedNumber.h"
#include "core/util/modMath.h"
#include "invoicing/BillRows.h"
#include "invoicing/InvoiceAddresses.h"
#include "invoicing/Vouchers.h"
#include "relations/Pickers.h"
#include "stays/BookingWrite.h"
#include "stays/modCampDeleteReservation.h"
#include "stays/modCampLines.h"
#include "stays/WriteLock.h"
#include "stays/modDataPools.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Bills {
namespace {
// Midnight of the date, the form in which IDate and IFactDate are stored.
QDateTime day(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// Shown when RowMerge::Update finds the bill's row gone (o.gone) in SetAddress and
// SaveRemarkAndLanguage.
const QString kBillGone = u"Deze rekening werd intussen op een andere werkpost gewist. Wat u erin wijzigde, werd niet bewaard."_s;

// An empty text becomes a null of string type, so an empty remark or language is stored as NULL
// and compares equal with a NULL that was read.
QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text); }

// The bound IN list of some keys: ":pK0, :pK1, ...".
QString inList(const QList<qint64>& ids, Params& params)
{
    // Example: ids {7, 9} answer ":pK0, :pK1" and append (":pK0", 7) and (":pK1", 9) to params, so
    // the query must be run with those same params.
    QStringList names;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        names << u":pK%1"_s.arg(i);
        params.append({names.last(), ids[i]});
    }
    return names.join(u", "_s);
}
}

// The export's lock comes first: an export at another desk that has read the lines but not
// stamped them yet finishes before, so this one sees its stamp; an export that starts meanwhile
// waits for this transaction. What the export took is never changed after it.
void HoldUnexported(Database& db, qint64 invoiceId)
{
    WriteLock::Hold(db, QString::fromLatin1(WriteLock::kAccounting));
    const Params id{{u":pID"_s, invoiceId}};
    // The no-op update write-locks the bill's row only while it carries no export stamp; one row
    // touched means the row is held until the caller's transaction ends.
    if (db.Execute(u"UPDATE tblInvoices SET InvoiceNbr = InvoiceNbr WHERE InvoiceID = :pID AND AccountTimeStamp IS NULL"_s, id) > 0)
        return;
    // No row touched: tell a bill that is gone apart from one that is exported.
    if (db.Open(u"SELECT InvoiceID FROM tblInvoices WHERE InvoiceID = :pID"_s, id).IsEOF())
        throw DbError(DbErr::Generic, u"De rekening bestaat niet meer; er werd niets gewijzigd."_s);
    throw DbError(DbErr::Generic, u"Deze rekening werd al naar de boekhouding gezonden; haar lijnen kunnen niet meer gewijzigd worden."_s);
}

// Example: 12 gives "00000012"; the width is a minimum, so a number of nine digits shows all nine.
QString Number8(qint64 number) { return number == 0 ? QString() : u"%1"_s.arg(number, 8, 10, QLatin1Char('0')); }

Bill Read(Database& db, qint64 invoiceId)
{
    // found stays false and every field keeps its default when the row does not exist.
    Bill b;
    Recordset rs = db.Open(u"SELECT tblInvoices.InvoiceID, tblInvoices.InvoiceNbr, tblInvoices.IFactID, tblInvoices.IFactNo, "
                           u"tblInvoices.IFactDate, tblInvoices.lang, tblInvoices.[Desc] AS BillDesc, tblInvoices.AccountTimeStamp, "
                           u"tblFacturatie.FactID, tblFacturatie.Naam, tblFacturatie.Contact, tblFacturatie.Adres, tblFacturatie.PostCode, "
                           u"tblFacturatie.Stad, tblFacturatie.Land, tblFacturatie.Email, tblFacturatie.BTW, tblFacturatie.Code10 "
                           u"FROM tblInvoices LEFT JOIN tblFacturatie ON tblInvoices.IFactID = tblFacturatie.FactID "
                           u"WHERE tblInvoices.InvoiceID = :pID"_s,
                           {{u":pID"_s, invoiceId}});
    if (rs.IsEOF())
        return b;
    b.found = true;
    b.invoiceId = invoiceId;
    b.invoiceNbr = rs.Long(u"InvoiceNbr"_s);
    // The address key comes from the joined tblFacturatie row, not from the bill's own IFactID
    // column.
    b.factId = rs.Long(u"FactID"_s);
    b.naam = rs.Text(u"Naam"_s);
    b.contact = rs.Text(u"Contact"_s);
    b.adres = rs.Text(u"Adres"_s);
    b.postCode = rs.Text(u"PostCode"_s);
    b.stad = rs.Text(u"Stad"_s);
    b.land = rs.Text(u"Land"_s);
    b.email = rs.Text(u"Email"_s);
    b.btw = rs.Text(u"BTW"_s);
    b.code10 = rs.Text(u"Code10"_s);
    b.factNo = rs.Long(u"IFactNo"_s);
    b.factDate = rs.Date(u"IFactDate"_s).date();
    b.lang = rs.Text(u"lang"_s);
    b.desc = rs.Text(u"BillDesc"_s);
    // exported only says whether the stamp is set, not when it was set.
    b.exported = !rs.IsNull(u"AccountTimeStamp"_s);
    // The raw values, nulls included, kept under the column names that RowMerge::Update and
    // RowMerge::ChangedSince compare by; Desc was read under the alias BillDesc.
    b.read = {{u"IFactID"_s, rs.Value(u"IFactID"_s)}, {u"Desc"_s, rs.Value(u"BillDesc"_s)}, {u"lang"_s, rs.Value(u"lang"_s)}};
    return b;
}

qint64 Create(Database& db, const char* right, qint64 invoiceNbr, qint64 factId, const QDate& today, QString* refused)
{
    TransGuard trans(db, true);
    // The right is asked inside the transaction, so a right withdrawn meanwhile throws before
    // anything is inserted.
    WriteRight::Require(db, {right});
    // A non-empty answer names why the address cannot be used; the function returns without
    // committing, so no row is made.
    if (QString gone = Pickers::CheckAddress(db, factId); !gone.isEmpty()) {
        if (refused)
            *refused = gone;
        return 0;
    }
    // IFactNo is left unset here; EnsureInvoiceNumber draws it on the first invoice print.
    const qint64 id = db.Insert(u"tblInvoices"_s, {{u"InvoiceNbr"_s, invoiceNbr}, {u"IFactID"_s, factId}, {u"IDate"_s, day(today)}});
    trans.Commit();
    return id;
}

FieldsSave SetAddress(Database& db, const char* right, qint64 invoiceId, qint64 factId, const QVariantMap& read)
{
    FieldsSave out;
    TransGuard trans(db, true);
    RowMerge::Stored stored(db, u"tblInvoices"_s, u"InvoiceID = :pID"_s, {{u":pID"_s, invoiceId}}, u"InvoiceID"_s);
    out.read = read;
    // An exported bill answers the read values unchanged, with no message and without asking the
    // right, so the window keeps showing the stored address.
    if (stored.Find(invoiceId) && !stored.Row().IsNull(u"AccountTimeStamp"_s))
        return out;
    WriteRight::Require(db, {right});
    // The address is checked only for a bill that still exists; for a gone bill Update reports
    // gone instead.
    if (stored.Find(invoiceId))
        if (out.message = Pickers::CheckAddress(db, factId); !out.message.isEmpty())
            return out;
    const RowMerge::Outcome o = RowMerge::Update(db, stored, invoiceId, {{u"IFactID"_s, factId}}, read);
    trans.Commit();
    out.gone = o.gone;
    // After a conflict the window's read takes the address stored at the other desk, so that
    // choosing it again compares with what is stored now.
    out.read.insert(u"IFactID"_s, o.conflicts.isEmpty() ? QVariant(factId) : o.conflicts.first().stored);
    if (o.gone) {
        out.message = kBillGone;
    } else if (!o.conflicts.isEmpty()) {
        // The name of the address the other desk chose, for the message.
        const QString name = db.Scalar(u"SELECT Naam FROM tblFacturatie WHERE FactID = :pID"_s, {{u":pID"_s, o.conflicts.first().stored}}).toString();
        out.message = u"Op een andere werkpost werd intussen een ander facturatieadres voor deze rekening gekozen: nu \"%1\". Uw keuze werd "
                      u"niet bewaard; kies het adres opnieuw als het toch moet veranderen."_s.arg(name);
    }
    return out;
}

bool IsExported(Database& db, qint64 invoiceId)
{
    // A bill without a row answers false.
    return !db.Open(u"SELECT InvoiceID FROM tblInvoices WHERE InvoiceID = :pID AND AccountTimeStamp IS NOT NULL"_s, {{u":pID"_s, invoiceId}})
                .IsEOF();
}

FieldsSave SaveRemarkAndLanguage(Database& db, const char* right, qint64 invoiceId, const QString& desc, const QString& lang,
                                 const QVariantMap& read, bool languageChosen)
{
    FieldsSave out;
    // The remark is always written; the language is added only when chosen or only shown.
    Params typed{{u"Desc"_s, textOrNull(desc)}};
    // A bill stored without a language shows the one new customers get; that one is stored
    // with the remark, but never over a language another desk chose meanwhile.
    bool languageShown = !languageChosen && RowMerge::Same(read.value(u"lang"_s), QVariant());
    if (languageChosen || languageShown)
        typed.append({u"lang"_s, textOrNull(lang)});
    TransGuard trans(db, true);
    // What the user typed or chose asks the right; the language only shown is left unstored
    // without it, so a bill only looked at closes without a word.
    if (languageChosen || !RowMerge::Same(textOrNull(desc), read.value(u"Desc"_s))) {
        // Asked when the user chose a language or typed a remark that differs from what was read.
        WriteRight::Require(db, {right});
    } else if (languageShown && gUser.HasUser() && !WriteRight::Held(db, {right})) {
        languageShown = false;
        typed.removeIf([](const auto& f) { return f.first == u"lang"_s; });
    }
    RowMerge::Stored stored(db, u"tblInvoices"_s, u"InvoiceID = :pID"_s, {{u":pID"_s, invoiceId}}, u"InvoiceID"_s);
    // First attempt with every typed field, each compared with read and with the stored value.
    RowMerge::Outcome o = RowMerge::Update(db, stored, invoiceId, typed, read);
    QList<RowMerge::Conflict> shownLanguage;
    // Example: another desk stored "fr" meanwhile while this window only showed its default; the
    // only conflict is lang, so the remark is saved again without lang and the other desk's
    // language stays.
    if (languageShown && o.HeldBack()
        && std::all_of(o.conflicts.begin(), o.conflicts.end(), [](const RowMerge::Conflict& c) { return c.field == u"lang"_s; })) {
        // The language only shown gives way to the one chosen at another desk; the remark is stored.
        shownLanguage = o.conflicts;
        typed.removeIf([](const auto& f) { return f.first == u"lang"_s; });
        o = RowMerge::Update(db, stored, invoiceId, typed, read);
    }
    // Read back inside the transaction, only when the row still exists, so held-back fields can be
    // marked as read at their stored values.
    const QVariantMap now = !o.gone && stored.Find(invoiceId) ? RowMerge::ReadOf(stored.Row(), {u"Desc"_s, u"lang"_s}) : QVariantMap();
    trans.Commit();
    out.gone = o.gone;
    if (o.gone) {
        out.message = kBillGone;
        return out;
    }
    // Held back, the bill counts as read as stored now, so that closing again stores the typing.
    out.read = read;
    for (const auto& [field, value] : typed)
        out.read.insert(field, o.HeldBack() ? now.value(field) : value);
    for (const RowMerge::Conflict& c : shownLanguage)
        out.read.insert(c.field, c.stored);
    if (languageShown)
        o.conflicts.removeIf([](const RowMerge::Conflict& c) { return c.field == u"lang"_s; });
    if (o.conflicts.isEmpty())
        return out;
    for (const auto& [field, value] : typed)
        if (!RowMerge::Same(value, read.value(field)))
            out.held << field;
    QStringList fields;
    for (const RowMerge::Conflict& c : o.conflicts)
        fields << u"- %1: nu \"%2\""_s.arg(c.field == u"lang"_s ? u"Taal"_s : u"Opmerking"_s, RowMerge::ShowValue(c.stored));
    out.message = u"Op een andere werkpost werd deze rekening intussen gewijzigd. Deze velden werden daar anders ingevuld en werden hier "
                  u"niet bewaard:\n"_s +
                  fields.join(u'\n') +
                  u"\n\nUw invoer staat nog in het venster. Sluit u het opnieuw, dan wordt ze toch bewaard."_s;
    return out;
}

qint64 EnsureInvoiceNumber(Database& db, const char* right, qint64 invoiceId, const QDate& today)
{
    TransGuard trans(db, true);
    Recordset rs = db.Open(u"SELECT IFactNo FROM tblInvoices WHERE InvoiceID = :pID"_s, {{u":pID"_s, invoiceId}});
    if (rs.IsEOF())
        throw DbError(DbErr::Generic, u"De rekening bestaat niet meer; er werd geen factuurnummer gegeven."_s);
    // A bill that already has a number answers it before the right is asked, so a bill only
    // printed again needs no right.
    if (const qint64 known = rs.Long(u"IFactNo"_s); known > 0)
        return known;
    WriteRight::Require(db, {right});
    // Drawn inside the transaction; a failing store rolls it back with the rest.
    const qint64 n = modData::GetNextNumber(db, QString::fromLatin1(modData::kPoolInvoice));
    // The invoice date is set only together with the first number.
    db.Execute(u"UPDATE tblInvoices SET IFactNo = :pFactNo, IFactDate = :pDate WHERE InvoiceID = :pID"_s,
               {{u":pFactNo"_s, n}, {u":pDate"_s, day(today)}, {u":pID"_s, invoiceId}});
    trans.Commit();
    return n;
}

QStringList Delete(Database& db, const char* right, qint64 invoiceId, const std::function<QStringList(Database&)>& changedSince)
{
    TransGuard trans(db, true);
    // The right is asked before the lock is taken.
    WriteRight::Require(db, {right});
    // An export running on another desk finishes first, so the stamp read is the stamp it left.
    WriteLock::Hold(db, QString::fromLatin1(WriteLock::kAccounting));
    const Params id{{u":pID"_s, invoiceId}};
    Recordset rs = db.Open(u"SELECT IFactNo, AccountTimeStamp FROM tblInvoices WHERE InvoiceID = :pID"_s, id);
    // A bill already gone answers an empty list without committing anything.
    if (rs.IsEOF())
        return {};
    if (!rs.IsNull(u"AccountTimeStamp"_s))
        throw DbError(DbErr::Generic, u"Deze rekening werd al naar de boekhouding gezonden en kan niet gewist worden."_s);
    // A bill another desk changed since its window read it goes only once its user was told.
    if (changedSince)
        if (QStringList changes = changedSince(db); !changes.isEmpty())
            return changes;
    const qint64 factNo = rs.Long(u"IFactNo"_s);
    QList<qint64> vouchers;
    // Voucher keys are gathered before the payments that carry them are deleted; BonID 0 marks a
    // payment without a voucher.
    for (Recordset bon = db.Open(u"SELECT BonID FROM tblInvoicePayments WHERE InvoiceID = :pID AND BonID <> 0"_s, id); !bon.IsEOF();
         bon.MoveNext())
        vouchers << bon.Long(u"BonID"_s);
    db.Execute(u"DELETE FROM tblInvoiceList WHERE InvoiceID = :pID"_s, id);
    db.Execute(u"DELETE FROM tblInvoicePayments WHERE InvoiceID = :pID"_s, id);
    for (const qint64 bonId : vouchers)
        Vouchers::GiveBack(db, bonId);
    db.Execute(u"DELETE FROM tblInvoices WHERE InvoiceID = :pID"_s, id);
    // factNo can be 0 for a bill never printed. When the number cannot go back this throws before
    // Commit, and the whole delete is rolled back.
    modData::GiveBackInvoiceNumber(db, factNo, 0, invoiceId);
    trans.Commit();
    return {};
}

QStringList ChangedSince(Database& db, qint64 invoiceId, const Bill& bill, const BillRows& lines, const BillRows& payments)
{
    QStringList out;
    Recordset rs = db.Open(u"SELECT tblInvoices.IFactID, tblInvoices.[Desc], tblInvoices.lang, tblInvoices.IFactNo, tblInvoices.IFactDate, "
                           u"tblFacturatie.Naam FROM tblInvoices LEFT JOIN tblFacturatie ON tblInvoices.IFactID = tblFacturatie.FactID "
                           u"WHERE tblInvoices.InvoiceID = :pID"_s,
                           {{u":pID"_s, invoiceId}});
    // The bill's own fields are compared only when the row exists and bill was read for this same
    // id; otherwise only lines and payments count.
    if (!rs.IsEOF() && bill.found && bill.invoiceId == invoiceId) {
        for (const RowMerge::Conflict& c : RowMerge::ChangedSince(rs, bill.read)) {
            // Field names are compared lowercased, so the case of the names stored in read does
            // not matter.
            const QString f = c.field.toLower();
            if (f == u"ifactid"_s)
                out << u"Adres: nu \"%1\""_s.arg(rs.Text(u"Naam"_s));
            else if (f == u"desc"_s)
                out << u"Opmerking: nu \"%1\""_s.arg(RowMerge::ShowValue(c.stored));
            else
                out << u"Taal: nu \"%1\""_s.arg(RowMerge::ShowValue(c.stored));
        }
        // An invoice printed at another desk meanwhile drew its number there.
        if (rs.Long(u"IFactNo"_s) != bill.factNo)
            out << u"Factuurnummer: nu \"%1\""_s.arg(Number8(rs.Long(u"IFactNo"_s)));
        else if (rs.Date(u"IFactDate"_s).date() != bill.factDate)
            out << u"Factuurdatum: nu \"%1\""_s.arg(RowMerge::ShowValue(rs.Value(u"IFactDate"_s)));
    }
    // Bill fields first, then lines, then payments.
    return out + lines.ChangedSince(db, invoiceId) + payments.ChangedSince(db, invoiceId);
}

QList<Vat::Line> StoredLines(Database& db, qint64 invoiceId)
{
    QList<Vat::Line> lines;
    // Same order as LinesSql, so the lines match the grid's rows.
    Recordset rs = db.Open(u"SELECT SubTotal, BTW FROM tblInvoiceList WHERE InvoiceID = :pID ORDER BY Name1, [Date], ID"_s,
                           {{u":pID"_s, invoiceId}});
    for (; !rs.IsEOF(); rs.MoveNext())
        lines.append({rs.Dbl(u"BTW"_s), rs.Dbl(u"SubTotal"_s)});
    return lines;
}

Totals Summary(Database& db, qint64 invoiceId)
{
    Totals t;
    t.lines = StoredLines(db, invoiceId);
    const Vat::Figures f = Vat::FiguresOfBill(t.lines);
    double paid = 0;
    Recordset pay = db.Open(u"SELECT Payment FROM tblInvoicePayments WHERE InvoiceID = :pID"_s, {{u":pID"_s, invoiceId}});
    for (; !pay.IsEOF(); pay.MoveNext())
        paid += pay.Dbl(u"Payment"_s);
    // Payments are summed first and rounded to the cent once; the lines were rounded one by one
    // inside FiguresOfBill.
    const qint64 paidCents = Vat::Cents(paid);
    t.total = double(f.toPay) / 100.0;
    t.paid = double(paidCents) / 100.0;
    // Example: toPay 12345 cents with payments 50.00 and 23.45 (7345 cents) gives total 123.45,
    // paid 73.45, saldo 50.00.
    t.saldo = double(f.toPay - paidCents) / 100.0;
    t.vat = t.lines.isEmpty() ? QString() : modMath::Format2Dec(double(f.vat) / 100.0);
    return t;
}

QString ListSql()
{
    // Each line to the cent before the sum, the payments' sum to the cent, as the window has them.
    // The sums are asked per bill, so a count, the keys or a page of the list reckon only the
    // bills they read, whatever the number of bills.
    const QString lines = u"COALESCE((SELECT SUM(%1) FROM tblInvoiceList L WHERE L.InvoiceID = tblInvoices.InvoiceID), 0)"_s.arg(
        Vat::CentsSql(u"L.SubTotal"_s));
    const QString paid = u"COALESCE((SELECT %1 FROM tblInvoicePayments P WHERE P.InvoiceID = tblInvoices.InvoiceID), 0)"_s.arg(
        Vat::CentsSql(u"SUM(P.Payment)"_s));
    // %1 and %2 each appear twice; arg replaces every occurrence, and the sums in cents are
    // divided by 100.0 only here.
    return u"SELECT tblInvoices.InvoiceID, tblInvoices.InvoiceNbr, tblInvoices.IDate, "
           "tblInvoices.IFactNo, tblInvoices.IFactDate, tblFacturatie.Naam, tblFacturatie.Adres, "
           "tblFacturatie.PostCode, tblFacturatie.Stad, tblFacturatie.BTW, "
           "%1 / 100.0 AS Totaal, %2 / 100.0 AS Payment, (%1 - %2) / 100.0 AS Saldo "
           "FROM tblInvoices LEFT JOIN tblFacturatie ON tblInvoices.IFactID = tblFacturatie.FactID"_s.arg(lines, paid);
}

// Example: "3" gives 3; "", "0" and "x" give 1; a number above modPrint::kMaxCopies gives that
// maximum.
int Copies(const QString& parameter) { return int(TypedNumber::Clamped(parameter, {1, modPrint::kMaxCopies}, 1)); }

QString PrintedVat(const QString& code10, const QString& btw) { return Vat::PrintedNumber(code10, btw); }

QString LinesSql()
{
    // Name1 is given as Art, the column name LinesVisible lists; tblExtraItems.Name is NULL for a
    // line whose item is not in that table.
    return u"SELECT tblInvoiceList.Name1 AS Art, tblExtraItems.Name, tblInvoiceList.ID, tblInvoiceList.InvoiceID, tblInvoiceList.ItemID, "
           u"tblInvoiceList.[Date], tblInvoiceList.Aantal, tblInvoiceList.Price, tblInvoiceList.SubTotal, tblInvoiceList.BTW, "
           u"tblInvoiceList.[Desc] FROM tblInvoiceList LEFT JOIN tblExtraItems ON tblInvoiceList.ItemID = tblExtraItems.ID "
           u"WHERE tblInvoiceList.InvoiceID = :pID ORDER BY tblInvoiceList.Name1, tblInvoiceList.[Date], tblInvoiceList.ID"_s;
}
// Comma-separated names of the shown columns, each one as the query names it.
QString LinesVisible() { return u"Art,Date,Price,Aantal,SubTotal,BTW,Desc,"_s; }

QString PaymentsSql()
{
    return u"SELECT tblInvoicePayments.* FROM tblInvoicePayments WHERE tblInvoicePayments.InvoiceID = :pID "
           u"ORDER BY tblInvoicePayments.[Date], tblInvoicePayments.[Type], tblInvoicePayments.ID"_s;
}
QString PaymentsVisible() { return u"Type,Date,Payment,Desc,"_s; }

QString DeletedLineLog(const QString& user, int row, qint64 invoiceId, qint64 itemId)
{
    // Example: user "u1", row 3, invoice 41, item 7 give "DelHire: u1", then Invoice, 3, 41 and 7,
    // each separated by a tab.
    return u"DelHire: %1\tInvoice\t%2\t%3\t%4"_s.arg(user).arg(row).arg(invoiceId).arg(itemId);
}

QString DeletedPaymentLog(const QString& user, int row, qint64 invoiceId, const QString& date, const QString& amount)
{
    // The date and amount are filled in by one multi-argument arg, so a % in one of them is not
    // taken for a placeholder.
    return u"DelPay: %1\tInvoices\t%2\t%3\t%4\t%5"_s.arg(user).arg(row).arg(invoiceId).arg(date, amount);
}

NrFilter NrCondition(const QString& typed)
{
    NrFilter f;
    const QString text = typed.trimmed();
    // A blank box answers empty sql, empty params and no error.
    if (text.isEmpty())
        return f;
    QString kind;
    QString number = text;
    // Example: "f 12" gives kind F and number "12"; "12" keeps kind empty and matches either
    // column.
    if (text.startsWith(u'F', Qt::CaseInsensitive) || text.startsWith(u'N', Qt::CaseInsensitive)) {
        kind = text.left(1).toUpper();
        number = text.mid(1).trimmed();
    }
    // At most 18 digits, so toLongLong cannot overflow.
    static const QRegularExpression digits(u"^[0-9]{1,18}$"_s);
    if (!digits.match(number).hasMatch()) {
        f.error = u"Geef in \"Nr\" een nummer in: F en het factuurnummer, N en het notanummer, of het nummer alleen."_s;
        return f;
    }
    const qint64 n = number.toLongLong();
    if (kind == u"F"_s) {
        f.sql = u"IFactNo = :pNr"_s;
        f.params = {{u":pNr"_s, n}};
    } else if (kind == u"N"_s) {
        f.sql = u"InvoiceNbr = :pNr"_s;
        f.params = {{u":pNr"_s, n}};
    } else {
        // Each occurrence has a placeholder of its own, both bound to the same number.
        f.sql = u"(IFactNo = :pNr OR InvoiceNbr = :pNr2)"_s;
        f.params = {{u":pNr"_s, n}, {u":pNr2"_s, n}};
    }
    return f;
}

qint64 BillOfNumber(Database& db, qint64 invoiceNbr)
{
    // With several bills of one number the lowest InvoiceID answers.
    Recordset rs = db.Open(u"SELECT InvoiceID FROM tblInvoices WHERE InvoiceNbr = :pNbr ORDER BY InvoiceID LIMIT 1"_s, {{u":pNbr"_s, invoiceNbr}});
    return rs.IsEOF() ? 0 : rs.Long(u"InvoiceID"_s);
}

QList<MovableExtra> MovableExtras(Database& db, qint64 resId)
{
    QList<MovableExtra> out;
    // Only hire types H and T, in the order of their day and time.
    Recordset rs = db.Open(u"SELECT ID, ResID, HireType, ItemID, Name1, DateFrom, TimeFrom, TimeTotal, Price, SubTotal, BTW, [Desc] FROM tblHires "
                           u"WHERE HireType IN ('H', 'T') AND ResID = :pRes ORDER BY DateFrom, TimeFrom, ID"_s,
                           {{u":pRes"_s, resId}});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString name = rs.Text(u"Name1"_s);
        const QString date = modMath::FormatDateDMY(rs.Value(u"DateFrom"_s));
        QString text;
        // A T extra shows its time and amount; any other (H here) shows quantity, unit price and
        // amount.
        if (rs.Text(u"HireType"_s) == u"T"_s)
            text = name + u' ' + date + u' ' + modMath::FormatTime(rs.Value(u"TimeFrom"_s)) + u"  € "_s +
                   modMath::NzString(rs.Value(u"SubTotal"_s));
        else
            text = name + u' ' + date + u"  "_s + modMath::NzString(rs.Value(u"TimeTotal"_s)) + u" à "_s +
                   modMath::NzString(rs.Value(u"Price"_s)) + u" = € "_s + modMath::NzString(rs.Value(u"SubTotal"_s));
        // read holds the fields MoveExtras compares through AsShown before it moves the extra.
        out.append({rs.Long(u"ID"_s), text,
                    RowMerge::ReadOf(rs, {u"HireType"_s, u"ItemID"_s, u"Name1"_s, u"DateFrom"_s, u"TimeFrom"_s, u"TimeTotal"_s, u"Price"_s,
                                          u"SubTotal"_s, u"BTW"_s, u"Desc"_s})});
    }
    return out;
}

qint64 MoveExtras(Database& db, qint64 resId, const QList<qint64>& hireIds, const QString& lang, const QDate& today,
                  const QList<MovableExtra>& shown)
{
    // An empty selection is refused before any transaction is opened.
    if (hireIds.isEmpty())
        throw DbError(DbErr::Generic, u"Gelieve een rij te selecteren, en probeer opnieuw !"_s);
    BookingWrite trans(db);
    // The extras leave the reservation's invoice: not once it was exported, nor while an export
    // runs (its lock first, before the bill number's).
    modCamp::RefuseInvoiceLinesExported(db, resId);
    // Each extra is still the reservation's and, as listed, stored as the window showed it.
    QList<AsShown::Row> rows;
    // Each selected id must still carry ResID resId; an id the window did not list gets a generic
    // label and an empty read, so only its ResID is compared.
    for (const qint64 id : hireIds) {
        const auto listed = std::find_if(shown.begin(), shown.end(), [id](const MovableExtra& x) { return x.id == id; });
        rows.append({u"tblHires"_s, id, listed == shown.end() ? u"een gekozen extra"_s : u"de extra \"%1\""_s.arg(listed->text.simplified()),
                     {{u"ResID"_s, resId, u"hoort nu bij een andere reservatie"_s}},
                     listed == shown.end() ? QVariantMap() : listed->read});
        // The lambda keeps db by reference; it is called only inside AsShown::Require below.
        rows.last().change = [&db](const RowMerge::Conflict& c) { return modCamp::LineChangeText(db, modCamp::LineTable::Hires, c); };
    }
    // Any row that differs throws, with the closing text saying nothing was moved.
    AsShown::Require(db, rows, u"Er werd niets verplaatst."_s);
    Params check{{u":pRes"_s, resId}};
    const QString ids = inList(hireIds, check);
    // Example: three ids chosen and only two still H or T extras of this reservation give 2
    // against 3, so the move is refused. A repeated id also counts once, so it is refused too.
    const qint64 found =
        db.Scalar(u"SELECT COUNT(*) FROM tblHires WHERE ResID = :pRes AND HireType IN ('H', 'T') AND ID IN ("_s + ids + u')', check)
            .toLongLong();
    if (found != hireIds.size())
        throw DbError(DbErr::Generic, u"Een gekozen extra hoort niet (meer) bij deze reservatie; er werd niets verplaatst."_s);
    // A bill number from the bill pool; the invoice number is left for EnsureInvoiceNumber.
    const qint64 nbr = modData::GetNextNumber(db, QString::fromLatin1(modData::kPoolBill));
    const qint64 kassa = InvoiceAddresses::KassaAddress(db);
    const qint64 invoiceId = db.Insert(u"tblInvoices"_s, {{u"InvoiceNbr"_s, nbr},
                                                          {u"IDate"_s, day(today)},
                                                          {u"IOldResID"_s, resId},
                                                          {u"IFactID"_s, kassa},
                                                          {u"lang"_s, textOrNull(lang)}});
    // The copy query reuses the :pK names of check and adds the new bill's key.
    Params copy = check;
    copy.append({u":pInvoice"_s, invoiceId});
    // HireType goes to RH, DateFrom to Date and TimeTotal to Aantal.
    db.Execute(u"INSERT INTO tblInvoiceList (RH, ItemID, [Date], Price, SubTotal, [Desc], Aantal, BTW, Name1, InvoiceID) "
               u"SELECT HireType, ItemID, DateFrom, Price, SubTotal, [Desc], TimeTotal, BTW, Name1, :pInvoice FROM tblHires "
               u"WHERE ResID = :pRes AND ID IN ("_s + ids + u')',
               copy);
    // Removed only after the copy, with the same ids and the same reservation, so each extra ends
    // up on the bill or stays where it was.
    db.Execute(u"DELETE FROM tblHires WHERE ResID = :pRes AND ID IN ("_s + ids + u')', check);
    trans.Commit();
    return invoiceId;
}
}
