/*
 * Builds the accounting journal from the invoice tables. Build reads the separate bills and the
 * reservation invoices that an export date takes and attaches their lines. appendInvoice turns
 * each invoice into a customer line, VAT lines and revenue lines, and Build then collects customer
 * rows for the addresses used (or for all addresses). TakesTheSame runs the same taken-conditions
 * again to compare the invoice set with a journal built for the same date. ActTable and CsfTable
 * turn the lines and rows into the columns of the DBF files, writing null where a field does not
 * apply.
 */
#include "invoicing/AccountingLines.h"

#include "core/util/Vat.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace AccountingLines {
namespace {
// One invoice as read, before its lines become journal lines. factId counts only when hasAddress
// is set, and discount stays 0 for bills.
struct Invoice {
    qint64 id = 0;
    qint64 factNo = 0;
    qint64 factId = 0;
    bool hasAddress = false;
    QDate factDate;
    double discount = 0;
    QList<Vat::Line> stays, extras;  // bills: their lines are "extras"
};

// Reads one invoice per row of sql. The column names are passed in because bills and reservations
// name them differently (IFactNo against FactNo). hasAddress comes from the address column being
// non-null, so a null FactID leads to the LOST code later. The time part of the invoice date is
// dropped.
QList<Invoice> readInvoices(Database& db, const QString& sql, const Params& p, const QString& id, const QString& no,
                            const QString& fact, const QString& date, bool withDiscount)
{
    QList<Invoice> list;
    Recordset rs = db.Open(sql, p);
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        Invoice inv;
        inv.id = rs.Long(id);
        inv.factNo = rs.Long(no);
        inv.hasAddress = !rs.IsNull(fact);
        inv.factId = rs.Long(fact);
        inv.factDate = rs.Date(date).date();
        if (withDiscount)
            inv.discount = rs.Dbl(u"Discount"_s);
        list << inv;
    }
    return list;
}

// The fields that every line of an invoice shares: the type, the journal code and the invoice
// number as document number.
ActLine line(const Accounts& a, const char* type, qint64 docNumber)
{
    ActLine l;
    l.docType = QString::fromLatin1(type);
    l.dbkCode = a.dbkCode;
    l.docNumber = docNumber;
    return l;
}

// The lines of one invoice: the customer line, a VAT line per rate (stays and extras of one rate
// together, the VAT the printed invoice shows for the rate), then the revenue of the stays and of
// the rest (one line when both accounts agree). The extras' revenue is their gross less the VAT
// their own gross holds; the stays' revenue takes what is left, so the lines sum to 0,00.
void appendInvoice(QList<ActLine>& out, const Accounts& a, const Invoice& inv, const QHash<qint64, QString>& codes)
{
    // An invoice with no billable lines (all free, or none) writes nothing here, though Build
    // still lists its id among those taken.
    if (inv.stays.isEmpty() && inv.extras.isEmpty())
        return;
    const Vat::Figures f = Vat::FiguresOf(inv.stays, inv.extras, inv.discount);
    const Vat::RateCents &stays = f.stays, &extras = f.extras;
    const QList<Vat::RateCents>& vat = f.vatByPart;
    ActLine c = line(a, kCustomerLine, inv.factNo);
    // An invoice without an address, or whose FactID has no row in tblFacturatie, is booked on the
    // LOST code, so a customer line is never left without an account.
    c.accountRp = inv.hasAddress && codes.contains(inv.factId) ? codes.value(inv.factId) : QString::fromLatin1(kLostAddress);
    c.dateDoc = inv.factDate;
    c.amountCents = f.toPay;
    out << c;

    // VAT lines are per rate over stays and extras together: stays of 10600 cents and extras of
    // 2120 cents at rate 6 give a gross of 12720 cents under key 6.
    Vat::RateCents gross = stays;
    for (auto it = extras.cbegin(); it != extras.cend(); ++it)
        gross[it.key()] += it.value();
    for (auto it = gross.cbegin(); it != gross.cend(); ++it) {
        // vatByPart is read at index 0 for the stays and index 1 for the extras. Example: a gross
        // of 12720 with VAT of 600 + 120 gives an amount of -720 and a base of 12000, negative as
        // opposed to the customer line's positive toPay.
        const qint64 rateVat = vat[0].value(it.key()) + vat[1].value(it.key());
        ActLine v = line(a, kGeneralLine, inv.factNo);
        v.amountCents = -rateVat;
        v.vatBaseCents = it.value() - rateVat;
        v.vatCode = it.key();
        out << v;
    }
    QMap<QString, qint64> revenue;  // by account, so equal accounts make one line
    // Each part's revenue is its gross less its own part's VAT, negated: stays of 10600 cents with
    // VAT of 600 add -10000 to the stays account.
    if (!inv.stays.isEmpty())
        revenue[a.stays] -= Vat::Total(stays) - Vat::Total(vat[0]);
    if (!inv.extras.isEmpty())
        revenue[a.other] -= Vat::Total(extras) - Vat::Total(vat[1]);
    // The revenue lines come out in the QMap's key order of the account strings, not in
    // stays-then-extras order.
    for (auto it = revenue.cbegin(); it != revenue.cend(); ++it) {
        ActLine r = line(a, kGeneralLine, inv.factNo);
        r.accountGl = it.key();
        r.amountCents = it.value();
        out << r;
    }
}

// Maps FactID to CodeID for every address; a repeated FactID keeps the last row read.
QHash<qint64, QString> addressCodes(Database& db)
{
    QHash<qint64, QString> codes;
    Recordset rs = db.Open(u"SELECT FactID, CodeID FROM tblFacturatie"_s);
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        codes.insert(rs.Long(u"FactID"_s), rs.Text(u"CodeID"_s));
    return codes;
}

// Customer rows from tblFacturatie in FactID order. With onlyCodes, an address with an empty code,
// or with a code that no customer line uses, is skipped. Without onlyCodes every address is taken,
// even one with no code.
QList<CsfRow> customers(Database& db, const QSet<QString>* onlyCodes, const QHash<QString, QString>& countries)
{
    QList<CsfRow> rows;
    QSet<QString> seen;
    Recordset rs = db.Open(u"SELECT CodeID, Naam, Adres, PostCode, Stad, Land, BTW FROM tblFacturatie ORDER BY FactID"_s);
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        CsfRow r;
        r.number = rs.Text(u"CodeID"_s);
        if (onlyCodes && (r.number.isEmpty() || !onlyCodes->contains(r.number)))
            continue;
        r.type = u"1"_s;
        r.name1 = rs.Text(u"Naam"_s);
        r.adress1 = rs.Text(u"Adres"_s);
        const QString btw = rs.Text(u"BTW"_s);
        // A missing VAT number gives category 3; any number gives category 1.
        r.vatCat = btw.isEmpty() ? u"3"_s : u"1"_s;
        // The country name is matched upper-cased against CountryCodes. An unknown name leaves the
        // country empty, which CsfTable writes as null.
        r.country = countries.value(rs.Text(u"Land"_s).toUpper());
        // The accounting package has the country apart: the number goes without its letters.
        const QString number = Vat::NumberWithoutCountry(btw, r.country);
        // A Belgian number that is still 12 characters long after the country is stripped loses
        // its first character, leaving 11.
        r.vatNumber = r.country == u"BE"_s && number.size() == 12 ? number.mid(1) : number;
        r.zipCode = rs.Text(u"PostCode"_s);
        r.city = rs.Text(u"Stad"_s);
        // Duplicates are found on all written fields together. The 0x1F separator keeps fields
        // from running into each other ("AB"+"C" against "A"+"BC"). The first row of a duplicate,
        // with the lowest FactID, is kept, and two addresses sharing a code but differing in any
        // field both stay.
        const QString key = QStringList{r.number, r.name1, r.adress1, r.vatCat, r.country, r.vatNumber, r.zipCode, r.city}.join(QChar(0x1F));
        if (seen.contains(key))
            continue;
        seen.insert(key);
        rows << r;
    }
    return rows;
}
}

QHash<QString, QString> CountryCodes(Database& db)
{
    QHash<QString, QString> countries;
    Recordset c = db.Open(u"SELECT Name, Code10 FROM tblCountries"_s);
    // Null names are skipped, and the first code read for an upper-cased name wins, so names that
    // differ only in case share one entry.
    for (c.MoveFirst(); !c.IsEOF(); c.MoveNext())
        if (!c.IsNull(u"Name"_s) && !countries.contains(c.Text(u"Name"_s).toUpper()))
            countries.insert(c.Text(u"Name"_s).toUpper(), c.Text(u"Code10"_s));
    return countries;
}

// Midnight of the next day, compared with <, so any time on the export day counts: 31-01-2009
// gives 01-02-2009 00:00, and an invoice of 31-01-2009 23:59 is taken.
QDateTime DateBound(const QDate& accountTime) { return QDateTime(accountTime.addDays(1), QTime(0, 0)); }

QString ReservationsTaken()
{
    // COALESCE makes a null number count as no number, so such a reservation is never taken.
    return u"COALESCE(tblReservations.FactNo, 0) <> 0 AND tblReservations.FactDate < :pBound AND tblReservations.AccountTimeStamp IS NULL"_s;
}

QString InvoicesTaken()
{
    return u"COALESCE(tblInvoices.IFactNo, 0) <> 0 AND tblInvoices.IFactDate < :pBound AND tblInvoices.AccountTimeStamp IS NULL"_s;
}

Journal Build(Database& db, const QDate& accountTime, const Accounts& accounts, bool allAddresses)
{
    const Params bound{{u":pBound"_s, DateBound(accountTime)}};
    Journal j;

    // Bills are read first, in invoice number order, and their ids are recorded before any lines
    // are attached, so a bill with no lines is still taken.
    QList<Invoice> bills = readInvoices(
        db, u"SELECT InvoiceID, IFactNo, IFactID, IFactDate FROM tblInvoices WHERE "_s + InvoicesTaken() + u" ORDER BY IFactNo, InvoiceID"_s,
        bound, u"InvoiceID"_s, u"IFactNo"_s, u"IFactID"_s, u"IFactDate"_s, false);
    QHash<qint64, int> billAt;
    for (int i = 0; i < bills.size(); ++i) {
        billAt.insert(bills[i].id, i);
        j.invoiceIds << bills[i].id;
    }
    // The lines are selected with the same condition, so only lines of taken bills come back; a
    // line whose bill is not in billAt is skipped.
    Recordset bl = db.Open(u"SELECT tblInvoiceList.InvoiceID, tblInvoiceList.SubTotal, tblInvoiceList.BTW FROM tblInvoiceList "
                           u"INNER JOIN tblInvoices ON tblInvoiceList.InvoiceID = tblInvoices.InvoiceID WHERE "_s
                               + InvoicesTaken(),
                           bound);
    for (bl.MoveFirst(); !bl.IsEOF(); bl.MoveNext())
        if (auto it = billAt.constFind(bl.Long(u"InvoiceID"_s)); it != billAt.cend())
            bills[*it].extras.append({bl.Dbl(u"BTW"_s), bl.Dbl(u"SubTotal"_s)});

    QList<Invoice> res = readInvoices(db,
                                      u"SELECT ID, FactNo, FactID, FactDate, Discount FROM tblReservations WHERE "_s + ReservationsTaken()
                                          + u" ORDER BY FactNo, ID"_s,
                                      bound, u"ID"_s, u"FactNo"_s, u"FactID"_s, u"FactDate"_s, true);
    QHash<qint64, int> resAt;
    for (int i = 0; i < res.size(); ++i) {
        resAt.insert(res[i].id, i);
        j.resIds << res[i].id;
    }
    // The reservation's discount applies to its stays only.
    for (const bool stays : {true, false}) {
        // tblRents feeds the stays and tblHires the extras, so only the rents carry the discount.
        const QString table = stays ? u"tblRents"_s : u"tblHires"_s;
        Recordset rs = db.Open(u"SELECT %1.ResID, %1.SubTotal, %1.BTW, %1.Props FROM %1 INNER JOIN tblReservations ON %1.ResID = tblReservations.ID WHERE "_s.arg(table)
                                   + ReservationsTaken(),
                               bound);
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            // Dividing by 8 and taking the remainder mod 2 tests the kFreeExtraMask bit: Props 12
            // gives 1 (free, skipped) and Props 4 gives 0.
            if ((rs.Long(u"Props"_s) / kFreeExtraMask) % 2 != 0)
                continue;
            auto it = resAt.constFind(rs.Long(u"ResID"_s));
            if (it == resAt.cend())
                continue;
            Invoice& inv = res[*it];
            (stays ? inv.stays : inv.extras).append({rs.Dbl(u"BTW"_s), rs.Dbl(u"SubTotal"_s)});
        }
    }

    const QHash<qint64, QString> codes = addressCodes(db);
    // Bills are written before reservations, each group in the order read.
    for (const Invoice& b : bills)
        appendInvoice(j.act, accounts, b, codes);
    for (const Invoice& r : res)
        appendInvoice(j.act, accounts, r, codes);

    j.countries = CountryCodes(db);
    // Without allAddresses, only the codes named on customer lines go to CSF, so act must be
    // complete before this point.
    if (allAddresses) {
        j.csf = customers(db, nullptr, j.countries);
    } else {
        QSet<QString> used;
        for (const ActLine& l : j.act)
            if (l.docType == QLatin1String(kCustomerLine) && !l.accountRp.isEmpty())
                used.insert(l.accountRp);
        j.csf = customers(db, &used, j.countries);
    }
    return j;
}

QList<CsfRow> AllAddresses(Database& db) { return customers(db, nullptr, CountryCodes(db)); }

QStringList JournalTables()
{
    return {u"tblInvoices"_s, u"tblInvoiceList"_s, u"tblReservations"_s, u"tblRents"_s, u"tblHires"_s, u"tblFacturatie"_s};
}

// Runs the taken-conditions again and compares sorted id lists, so order does not matter but
// repeats do. An invoice that was newly numbered, deleted or stamped in the meantime makes the
// answer false.
bool TakesTheSame(Database& db, const QDate& accountTime, const Journal& j)
{
    const Params bound{{u":pBound"_s, DateBound(accountTime)}};
    const auto sorted = [](QList<qint64> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const auto taken = [&](const QString& sql) {
        QList<qint64> ids;
        for (Recordset rs = db.Open(sql, bound); !rs.IsEOF(); rs.MoveNext())
            ids << rs.Value(0).toLongLong();
        return sorted(ids);
    };
    return taken(u"SELECT InvoiceID FROM tblInvoices WHERE "_s + InvoicesTaken()) == sorted(j.invoiceIds)
           && taken(u"SELECT ID FROM tblReservations WHERE "_s + ReservationsTaken()) == sorted(j.resIds);
}

DbfFiles::Table ActTable(const QList<ActLine>& lines)
{
    DbfFiles::Table t;
    t.columns = {u"DOCTYPE"_s, u"DBKCODE"_s, u"DOCNUMBER"_s, u"ACCOUNTGL"_s, u"ACCOUNTRP"_s, u"DATEDOC"_s, u"AMOUNTEUR"_s, u"VATBASE"_s, u"VATCODE"_s};
    t.rows.reserve(lines.size());
    for (const ActLine& l : lines) {
        const bool customer = l.docType == QLatin1String(kCustomerLine);
        // Customer lines write ACCOUNTGL as an empty string and carry ACCOUNTRP and DATEDOC. VAT
        // lines write a null ACCOUNTGL plus VATCODE. Revenue lines write ACCOUNTGL only. Cents
        // become euros as doubles: -720 gives -7.2.
        t.rows.push_back({l.docType, l.dbkCode, QString::number(l.docNumber),
                          customer ? QVariant(QString()) : (l.vatCode ? QVariant() : QVariant(l.accountGl)),
                          customer ? QVariant(l.accountRp) : QVariant(), customer ? QVariant(l.dateDoc) : QVariant(),
                          static_cast<double>(l.amountCents) / 100.0, static_cast<double>(l.vatBaseCents) / 100.0,
                          l.vatCode ? QVariant(*l.vatCode) : QVariant()});
    }
    return t;
}

DbfFiles::Table CsfTable(const QList<CsfRow>& rows)
{
    DbfFiles::Table t;
    t.columns = {u"NUMBER"_s, u"TYPE"_s, u"NAME1"_s, u"ADRESS1"_s, u"VATCAT"_s, u"COUNTRY"_s, u"VATNUMBER"_s, u"ZIPCODE"_s, u"CITY"_s};
    t.rows.reserve(rows.size());
    for (const CsfRow& r : rows)
        t.rows.push_back({r.number.isEmpty() ? QVariant() : QVariant(r.number), r.type, r.name1, r.adress1, r.vatCat,
                          r.country.isEmpty() ? QVariant() : QVariant(r.country), r.vatNumber, r.zipCode, r.city});
    return t;
}
}
