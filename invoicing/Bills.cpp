#include "invoicing/Bills.h"

#include "core/util/Clock.h"
#include "core/util/Locale.h"
#include "core/util/Vat.h"
#include "core/util/modMath.h"
#include "invoicing/InvoiceAddresses.h"
#include "invoicing/Vouchers.h"
#include "stays/modCampLines.h"
#include "stays/WriteLock.h"
#include "stays/modDataPools.h"

#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Bills {
namespace {
QDateTime day(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

QVariant dateOrNull(const QString& text)
{
    const QDateTime d = modMath::NzDate(text);
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDateTime));
}

QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text); }

// Holds the bill's row until the transaction ends, refusing a bill the accounting export took
// (or one that is gone). The export's lock comes first: an export at another desk that has read
// the lines but not stamped them yet finishes before, so this one sees its stamp; an export that
// starts meanwhile waits for this transaction. What the export took is never changed after it.
void holdUnexported(Database& db, qint64 invoiceId)
{
    WriteLock::Hold(db, QString::fromLatin1(WriteLock::kAccounting));
    const Params id{{u":pID"_s, invoiceId}};
    if (db.Execute(u"UPDATE tblInvoices SET InvoiceNbr = InvoiceNbr WHERE InvoiceID = :pID AND AccountTimeStamp IS NULL"_s, id) > 0)
        return;
    if (db.Open(u"SELECT InvoiceID FROM tblInvoices WHERE InvoiceID = :pID"_s, id).IsEOF())
        throw DbError(DbErr::Generic, u"De rekening bestaat niet meer; er werd niets gewijzigd."_s);
    throw DbError(DbErr::Generic, u"Deze rekening werd al naar de boekhouding gezonden; haar lijnen kunnen niet meer gewijzigd worden."_s);
}

// The bound IN list of some keys: ":pK0, :pK1, ...".
QString inList(const QList<qint64>& ids, Params& params)
{
    QStringList names;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        names << u":pK%1"_s.arg(i);
        params.append({names.last(), ids[i]});
    }
    return names.join(u", "_s);
}
}

QString Number8(qint64 number) { return number == 0 ? QString() : u"%1"_s.arg(number, 8, 10, QLatin1Char('0')); }

Bill Read(Database& db, qint64 invoiceId)
{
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
    b.exported = !rs.IsNull(u"AccountTimeStamp"_s);
    return b;
}

qint64 Create(Database& db, qint64 invoiceNbr, qint64 factId, const QDate& today)
{
    return db.Insert(u"tblInvoices"_s, {{u"InvoiceNbr"_s, invoiceNbr}, {u"IFactID"_s, factId}, {u"IDate"_s, day(today)}});
}

void SetAddress(Database& db, qint64 invoiceId, qint64 factId)
{
    db.Execute(u"UPDATE tblInvoices SET IFactID = :pFactID WHERE InvoiceID = :pID AND AccountTimeStamp IS NULL"_s,
               {{u":pFactID"_s, factId}, {u":pID"_s, invoiceId}});
}

bool IsExported(Database& db, qint64 invoiceId)
{
    return !db.Open(u"SELECT InvoiceID FROM tblInvoices WHERE InvoiceID = :pID AND AccountTimeStamp IS NOT NULL"_s, {{u":pID"_s, invoiceId}})
                .IsEOF();
}

void SaveRemarkAndLanguage(Database& db, qint64 invoiceId, const QString& desc, const QString& lang)
{
    db.Execute(u"UPDATE tblInvoices SET [Desc] = :pDesc, lang = :pLang WHERE InvoiceID = :pID"_s,
               {{u":pDesc"_s, textOrNull(desc)}, {u":pLang"_s, textOrNull(lang)}, {u":pID"_s, invoiceId}});
}

qint64 EnsureInvoiceNumber(Database& db, qint64 invoiceId, const QDate& today)
{
    TransGuard trans(db, true);
    Recordset rs = db.Open(u"SELECT IFactNo FROM tblInvoices WHERE InvoiceID = :pID"_s, {{u":pID"_s, invoiceId}});
    if (rs.IsEOF())
        throw DbError(DbErr::Generic, u"De rekening bestaat niet meer; er werd geen factuurnummer gegeven."_s);
    if (const qint64 known = rs.Long(u"IFactNo"_s); known > 0)
        return known;
    const qint64 n = modData::GetNextNumber(db, QString::fromLatin1(modData::kPoolInvoice));
    db.Execute(u"UPDATE tblInvoices SET IFactNo = :pFactNo, IFactDate = :pDate WHERE InvoiceID = :pID"_s,
               {{u":pFactNo"_s, n}, {u":pDate"_s, day(today)}, {u":pID"_s, invoiceId}});
    trans.Commit();
    return n;
}

void Delete(Database& db, qint64 invoiceId)
{
    TransGuard trans(db, true);
    // An export running on another desk finishes first, so the stamp read is the stamp it left.
    WriteLock::Hold(db, QString::fromLatin1(WriteLock::kAccounting));
    const Params id{{u":pID"_s, invoiceId}};
    Recordset rs = db.Open(u"SELECT IFactNo, AccountTimeStamp FROM tblInvoices WHERE InvoiceID = :pID"_s, id);
    if (rs.IsEOF())
        return;
    if (!rs.IsNull(u"AccountTimeStamp"_s))
        throw DbError(DbErr::Generic, u"Deze rekening werd al naar de boekhouding gezonden en kan niet gewist worden."_s);
    const qint64 factNo = rs.Long(u"IFactNo"_s);
    QList<qint64> vouchers;
    for (Recordset bon = db.Open(u"SELECT BonID FROM tblInvoicePayments WHERE InvoiceID = :pID AND BonID <> 0"_s, id); !bon.IsEOF();
         bon.MoveNext())
        vouchers << bon.Long(u"BonID"_s);
    db.Execute(u"DELETE FROM tblInvoiceList WHERE InvoiceID = :pID"_s, id);
    db.Execute(u"DELETE FROM tblInvoicePayments WHERE InvoiceID = :pID"_s, id);
    for (const qint64 bonId : vouchers)
        Vouchers::GiveBack(db, bonId);
    db.Execute(u"DELETE FROM tblInvoices WHERE InvoiceID = :pID"_s, id);
    modData::GiveBackInvoiceNumber(db, factNo, 0, invoiceId);
    trans.Commit();
}

QList<Vat::Line> StoredLines(Database& db, qint64 invoiceId)
{
    QList<Vat::Line> lines;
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
    const qint64 paidCents = Vat::Cents(paid);
    t.total = double(f.toPay) / 100.0;
    t.paid = double(paidCents) / 100.0;
    t.saldo = double(f.toPay - paidCents) / 100.0;
    t.vat = t.lines.isEmpty() ? QString() : modMath::Format2Dec(double(f.vat) / 100.0);
    return t;
}

QString ListSql()
{
    // Each line to the cent before the sum, the payments' sum to the cent, as the window has them.
    return u"SELECT tblInvoices.InvoiceID, tblInvoices.InvoiceNbr, tblInvoices.IDate, "
           "tblInvoices.IFactNo, tblInvoices.IFactDate, tblFacturatie.Naam, tblFacturatie.Adres, "
           "tblFacturatie.PostCode, tblFacturatie.Stad, tblFacturatie.BTW, "
           "COALESCE(BillLines.Cents, 0) / 100.0 AS Totaal, COALESCE(%2, 0) / 100.0 AS Payment, "
           "(COALESCE(BillLines.Cents, 0) - COALESCE(%2, 0)) / 100.0 AS Saldo "
           "FROM ((tblInvoices LEFT JOIN tblFacturatie ON tblInvoices.IFactID = tblFacturatie.FactID) "
           "LEFT JOIN (SELECT InvoiceID, SUM(%1) AS Cents FROM tblInvoiceList GROUP BY InvoiceID) BillLines "
           "ON BillLines.InvoiceID = tblInvoices.InvoiceID) "
           "LEFT JOIN (SELECT InvoiceID, SUM(Payment) AS Payment FROM tblInvoicePayments GROUP BY InvoiceID) BillPaid "
           "ON BillPaid.InvoiceID = tblInvoices.InvoiceID"_s.arg(Vat::CentsSql(u"SubTotal"_s), Vat::CentsSql(u"BillPaid.Payment"_s));
}

int Copies(const QString& parameter) { return std::max(1, int(modMath::NzLong(parameter.trimmed()))); }

QString PrintedVat(const QString& code10, const QString& btw) { return Vat::PrintedNumber(code10, btw); }

QString LinesSql()
{
    return u"SELECT tblInvoiceList.Name1 AS Art, tblExtraItems.Name, tblInvoiceList.ID, tblInvoiceList.InvoiceID, tblInvoiceList.ItemID, "
           u"tblInvoiceList.[Date], tblInvoiceList.Aantal, tblInvoiceList.Price, tblInvoiceList.SubTotal, tblInvoiceList.BTW, "
           u"tblInvoiceList.[Desc] FROM tblInvoiceList LEFT JOIN tblExtraItems ON tblInvoiceList.ItemID = tblExtraItems.ID "
           u"WHERE tblInvoiceList.InvoiceID = :pID ORDER BY tblInvoiceList.Name1, tblInvoiceList.[Date], tblInvoiceList.ID"_s;
}
QString LinesVisible() { return u"Art,Date,Price,Aantal,SubTotal,BTW,Desc,"_s; }

QString PaymentsSql()
{
    return u"SELECT tblInvoicePayments.* FROM tblInvoicePayments WHERE tblInvoicePayments.InvoiceID = :pID "
           u"ORDER BY tblInvoicePayments.[Date], tblInvoicePayments.[Type], tblInvoicePayments.ID"_s;
}
QString PaymentsVisible() { return u"Type,Date,Payment,Desc,"_s; }

void SaveLines(Database& db, qint64 invoiceId, ILineGrid& grid)
{
    if (!grid.Changed())
        return;
    TransGuard trans(db, true);
    holdUnexported(db, invoiceId);
    QList<QPair<int, qint64>> newIds;
    for (int row = 1; row <= grid.LastRow(); ++row) {
        const auto cell = [&](const char* c) { return grid.Cell(row, QString::fromLatin1(c)); };
        const qint64 id = modMath::NzLong(cell("ID"));
        const QString subTotal = cell("SubTotal").trimmed();
        if (subTotal.isEmpty() || modMath::NzDouble(subTotal) == 0) {
            if (id > 0)
                db.Execute(u"DELETE FROM tblInvoiceList WHERE ID = :pID AND InvoiceID = :pInvoice"_s,
                           {{u":pID"_s, id}, {u":pInvoice"_s, invoiceId}});
            continue;
        }
        const Params values{{u"InvoiceID"_s, invoiceId},
                            {u"ItemID"_s, qint64(modMath::NzLong(cell("ItemID")))},
                            {u"Name1"_s, cell("Art")},
                            {u"Date"_s, dateOrNull(cell("Date"))},
                            {u"Price"_s, modMath::NzDouble(cell("Price"))},
                            {u"Aantal"_s, modMath::NzDouble(cell("Aantal"))},
                            {u"SubTotal"_s, modMath::NzDouble(subTotal)},
                            {u"BTW"_s, modMath::NzDouble(cell("BTW"))},
                            {u"Desc"_s, cell("Desc").left(75).trimmed()}};
        if (id > 0 && db.Update(u"tblInvoiceList"_s, u"ID"_s, id, values) > 0)
            continue;
        newIds.append({row, db.Insert(u"tblInvoiceList"_s, values)});
    }
    trans.Commit();
    for (const auto& [row, id] : newIds)
        grid.SetCell(row, u"ID"_s, QString::number(id));
    grid.SetChanged(false);
}

void SavePayments(Database& db, qint64 invoiceId, ILineGrid& grid)
{
    TransGuard trans(db, true);
    QList<QPair<int, qint64>> newIds;
    for (int row = 1; row <= grid.LastRow(); ++row) {
        const auto cell = [&](const char* c) { return grid.Cell(row, QString::fromLatin1(c)); };
        const qint64 id = modMath::NzLong(cell("ID"));
        const double amount = modMath::NzDouble(cell("Payment"));
        const qint64 bonId = modMath::NzLong(cell("BonID"));
        const Params key{{u":pID"_s, id}, {u":pInvoice"_s, invoiceId}};
        // The voucher the stored payment records: given back when the payment goes or leaves it.
        const qint64 storedBon =
            id > 0 ? db.Scalar(u"SELECT BonID FROM tblInvoicePayments WHERE ID = :pID AND InvoiceID = :pInvoice"_s, key).toLongLong() : 0;
        if (amount < 0.000001) {
            if (id > 0 && db.Execute(u"DELETE FROM tblInvoicePayments WHERE ID = :pID AND InvoiceID = :pInvoice"_s, key) > 0 &&
                storedBon != 0)
                Vouchers::GiveBack(db, storedBon);
            continue;
        }
        const QDateTime paidOn = modMath::NzDate(cell("Date"));
        const Params values{{u"InvoiceID"_s, invoiceId},
                            {u"Type"_s, cell("Type")},
                            {u"Date"_s, dateOrNull(cell("Date"))},
                            {u"Payment"_s, amount},
                            {u"Desc"_s, textOrNull(cell("Desc").left(75))},
                            {u"BonID"_s, bonId}};
        if (id <= 0 || db.Update(u"tblInvoicePayments"_s, u"ID"_s, id, values) == 0)
            newIds.append({row, db.Insert(u"tblInvoicePayments"_s, values)});
        if (storedBon != 0 && storedBon != bonId)
            Vouchers::GiveBack(db, storedBon);
        if (bonId != 0)
            Vouchers::Spend(db, bonId, paidOn.isValid() ? paidOn.date() : Clock::Today(), storedBon != bonId);
    }
    trans.Commit();
    for (const auto& [row, id] : newIds)
        grid.SetCell(row, u"ID"_s, QString::number(id));
}

void DeleteLine(Database& db, qint64 lineId)
{
    TransGuard trans(db, true);
    const Params id{{u":pID"_s, lineId}};
    Recordset rs = db.Open(u"SELECT InvoiceID FROM tblInvoiceList WHERE ID = :pID"_s, id);
    if (rs.IsEOF())
        return;
    holdUnexported(db, rs.Long(u"InvoiceID"_s));
    db.Execute(u"DELETE FROM tblInvoiceList WHERE ID = :pID"_s, id);
    trans.Commit();
}

void DeletePayment(Database& db, qint64 paymentId)
{
    TransGuard trans(db, true);
    const Params id{{u":pID"_s, paymentId}};
    const qint64 bonId = db.Scalar(u"SELECT BonID FROM tblInvoicePayments WHERE ID = :pID"_s, id).toLongLong();
    if (db.Execute(u"DELETE FROM tblInvoicePayments WHERE ID = :pID"_s, id) > 0 && bonId != 0)
        Vouchers::GiveBack(db, bonId);
    trans.Commit();
}

QString DeletedLineLog(const QString& user, int row, qint64 invoiceId, qint64 itemId)
{
    return u"DelHire: %1\tInvoice\t%2\t%3\t%4"_s.arg(user).arg(row).arg(invoiceId).arg(itemId);
}

QString DeletedPaymentLog(const QString& user, int row, qint64 invoiceId, const QString& date, const QString& amount)
{
    return u"DelPay: %1\tInvoices\t%2\t%3\t%4\t%5"_s.arg(user).arg(row).arg(invoiceId).arg(date, amount);
}

NrFilter NrCondition(const QString& typed)
{
    NrFilter f;
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return f;
    QString kind;
    QString number = text;
    if (text.startsWith(u'F', Qt::CaseInsensitive) || text.startsWith(u'N', Qt::CaseInsensitive)) {
        kind = text.left(1).toUpper();
        number = text.mid(1).trimmed();
    }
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
        f.sql = u"(IFactNo = :pNr OR InvoiceNbr = :pNr2)"_s;
        f.params = {{u":pNr"_s, n}, {u":pNr2"_s, n}};
    }
    return f;
}

qint64 BillOfNumber(Database& db, qint64 invoiceNbr)
{
    Recordset rs = db.Open(u"SELECT InvoiceID FROM tblInvoices WHERE InvoiceNbr = :pNbr ORDER BY InvoiceID LIMIT 1"_s, {{u":pNbr"_s, invoiceNbr}});
    return rs.IsEOF() ? 0 : rs.Long(u"InvoiceID"_s);
}

QList<MovableExtra> MovableExtras(Database& db, qint64 resId)
{
    QList<MovableExtra> out;
    Recordset rs = db.Open(u"SELECT ID, HireType, Name1, DateFrom, TimeFrom, TimeTotal, Price, SubTotal FROM tblHires "
                           u"WHERE HireType IN ('H', 'T') AND ResID = :pRes ORDER BY DateFrom, TimeFrom, ID"_s,
                           {{u":pRes"_s, resId}});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString name = rs.Text(u"Name1"_s);
        const QString date = modMath::FormatDateDMY(rs.Value(u"DateFrom"_s));
        QString text;
        if (rs.Text(u"HireType"_s) == u"T"_s)
            text = name + u' ' + date + u' ' + modMath::FormatTime(rs.Value(u"TimeFrom"_s)) + u"  € "_s +
                   modMath::NzString(rs.Value(u"SubTotal"_s));
        else
            text = name + u' ' + date + u"  "_s + modMath::NzString(rs.Value(u"TimeTotal"_s)) + u" à "_s +
                   modMath::NzString(rs.Value(u"Price"_s)) + u" = € "_s + modMath::NzString(rs.Value(u"SubTotal"_s));
        out.append({rs.Long(u"ID"_s), text});
    }
    return out;
}

qint64 MoveExtras(Database& db, qint64 resId, const QList<qint64>& hireIds, const QString& lang, const QDate& today)
{
    if (hireIds.isEmpty())
        throw DbError(DbErr::Generic, u"Gelieve een rij te selecteren, en probeer opnieuw !"_s);
    TransGuard trans(db, true);
    Params check{{u":pRes"_s, resId}};
    const QString ids = inList(hireIds, check);
    const qint64 found =
        db.Scalar(u"SELECT COUNT(*) FROM tblHires WHERE ResID = :pRes AND HireType IN ('H', 'T') AND ID IN ("_s + ids + u')', check)
            .toLongLong();
    if (found != hireIds.size())
        throw DbError(DbErr::Generic, u"Een gekozen extra hoort niet (meer) bij deze reservatie; er werd niets verplaatst."_s);
    const qint64 nbr = modData::GetNextNumber(db, QString::fromLatin1(modData::kPoolBill));
    const qint64 kassa = InvoiceAddresses::KassaAddress(db);
    const qint64 invoiceId = db.Insert(u"tblInvoices"_s, {{u"InvoiceNbr"_s, nbr},
                                                          {u"IDate"_s, day(today)},
                                                          {u"IOldResID"_s, resId},
                                                          {u"IFactID"_s, kassa},
                                                          {u"lang"_s, textOrNull(lang)}});
    Params copy = check;
    copy.append({u":pInvoice"_s, invoiceId});
    db.Execute(u"INSERT INTO tblInvoiceList (RH, ItemID, [Date], Price, SubTotal, [Desc], Aantal, BTW, Name1, InvoiceID) "
               u"SELECT HireType, ItemID, DateFrom, Price, SubTotal, [Desc], TimeTotal, BTW, Name1, :pInvoice FROM tblHires "
               u"WHERE ResID = :pRes AND ID IN ("_s + ids + u')',
               copy);
    db.Execute(u"DELETE FROM tblHires WHERE ResID = :pRes AND ID IN ("_s + ids + u')', check);
    trans.Commit();
    return invoiceId;
}
}
