/*
 * Builds the money lists of a period: invoices and bills split by VAT rate, payments grouped by
 * kind with totals, a VAT listing per billing address, and reservations and invoice bills that are
 * still owed. Each Show function runs one SQL text bound to the period's :pFrom and :pNext and
 * returns a ListTable of PeriodLists columns and rows. The invoice and bill lists share
 * invoiceVatLines, which groups raw lines into rows, splits each invoice's VAT over them and hands
 * per-rate lines to PeriodLists::VatCrossTab. The other lists build their rows in memory, sort
 * them and pass them to PeriodLists::MakeRows.
 */
#include "reports/MoneyLists.h"

#include "core/util/Vat.h"
#include "core/util/modCampFormats.h"
#include "core/util/modMath.h"
#include "reports/ReportsSchema.h"
#include "stays/ReservationBalance.h"
#include "stays/ReservationCodes.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;
using PeriodLists::Column;
using PeriodLists::IdColumn;
using PeriodLists::MeasuredColumn;
using T = ListColumn::Type;
using DayReports::Align;

namespace MoneyLists {
namespace {

// 1 for a line that does not count in the invoice list (its Props carry the value 8), else 0.
QString leftOut(const QString& table)
{
    // Integer division by the flag moves it to the lowest place, and % 2 keeps that place. With
    // the flag 8, Props 12 gives 12 / 8 = 1, then 1 (left out); Props 16 gives 2, then 0. A NULL
    // Props counts as 0.
    return u"(COALESCE("_s + table + u".Props, 0) / "_s + QString::number(HireProps::Free) + u") % 2"_s;
}

// A number written with a fixed count of digits after a prefix ("00000012", "L000012"); empty
// for none or 0.
QVariant numbered(const QVariant& v, int digits, const QString& prefix = QString())
{
    // A null, non-numeric or zero value gives an invalid QVariant, so the cell stays empty rather
    // than showing a string of zeros.
    const qint64 n = v.isNull() ? 0 : v.toLongLong();
    if (n == 0)
        return QVariant();
    return prefix + u"%1"_s.arg(n, digits, 10, QChar(u'0'));
}

// Compares the values' texts without regard to case. The sorts below run here rather than in SQL,
// so their order does not depend on the engine's collation.
int compareText(const QVariant& a, const QVariant& b) { return a.toString().compare(b.toString(), Qt::CaseInsensitive); }

ListColumn rhColumn() { return MeasuredColumn(u"RH"_s, T::Text, u"RH"_s, u"RH"_s, 85); }
// A day, and an invoice or bill number of eight digits, as wide as they write.
ListColumn dateColumn(const QString& name, const QString& caption)
{
    return MeasuredColumn(name, T::Date, caption, u"88/88/8888"_s, 210, modCamp::kFormatShortDate);
}
ListColumn numberColumn(const QString& name, const QString& caption) { return MeasuredColumn(name, T::Text, caption, u"88888888"_s, 210); }
ListColumn nameColumn(double width) { return Column(u"Naam"_s, T::Text, u"Naam"_s, width); }
ListColumn amountColumn(const QString& name, const QString& caption, double width)
{
    return Column(name, T::Double, caption, width, modCamp::kFormatAmount, Align::Right);
}
// The lines of invoices as the money lists read them: the first keyCount fields group a row of
// the list, the first invoiceKeys of them name the row's invoice and the last is the row's kind;
// then the amount, its rate, the discount on it and, with skipLeftOut, the mark of a line that
// does not count. Each row holds its share of the VAT its invoice prints per rate, the kinds taken
// in ascending order (stays before extras, "H" before "R"), so the rows add up to the invoices.
std::vector<PeriodLists::VatLine> invoiceVatLines(Recordset& rs, int keyCount, int invoiceKeys, bool skipLeftOut)
{
    // One row of the list: its key values, its kind, the gross it collects per rate, and the VAT
    // share the split assigns to it.
    struct Row {
        QVariantList key;
        QString kind;
        Vat::PartGross gross;
        Vat::RateCents vat;
    };
    std::vector<Row> rows;
    // rowAt finds a row by its joined key text, and invoices lists the rows of each invoice.
    // invoiceOrder keeps the invoices in the order they were first seen, so the split runs in a
    // fixed order.
    QHash<QString, size_t> rowAt;
    QStringList invoiceOrder;
    QHash<QString, QList<size_t>> invoices;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        // The left-out mark is read only when skipLeftOut is set, so with it off the query need
        // not supply that column.
        if (skipLeftOut && modMath::NzLong(rs.Value(keyCount + 3)) != 0)
            continue;
        QString k, invoice;
        for (int i = 0; i < keyCount; ++i) {
            const QVariant v = rs.Value(i);
            // Each key value ends with 0x1f, and NULL is written as 0x1e. A NULL and an empty text
            // therefore make different keys, and the separator keeps "1","23" apart from "12","3".
            k += (v.isNull() ? u"\x1e"_s : v.toString()) + QChar(0x1f);
            // The key text up to the first invoiceKeys fields names the invoice. For ShowInvoices
            // (2) that is the reservation ID and the invoice number; for ShowBills (1) it is the
            // reservation ID alone.
            if (i + 1 == invoiceKeys)
                invoice = k;
        }
        auto it = rowAt.constFind(k);
        if (it == rowAt.cend()) {
            Row r;
            for (int i = 0; i < keyCount; ++i)
                r.key << rs.Value(i);
            // The kind is the last key field, so lines of one invoice that differ only in kind
            // form separate rows.
            r.kind = rs.Value(keyCount - 1).toString();
            it = rowAt.insert(k, rows.size());
            if (!invoices.contains(invoice))
                invoiceOrder << invoice;
            invoices[invoice] << rows.size();
            rows.push_back(std::move(r));
        }
        // After the keys come the amount (keyCount), its rate (keyCount + 1) and the discount
        // (keyCount + 2). Add takes them as rate, amount, discount, and a NULL counts as 0.
        rows[*it].gross.Add(modMath::NzDouble(rs.Value(keyCount + 1)), modMath::NzDouble(rs.Value(keyCount)),
                            modMath::NzDouble(rs.Value(keyCount + 2)));
    }
    for (const QString& invoice : std::as_const(invoiceOrder)) {
        QList<size_t> parts = invoices.value(invoice);
        // Parts are sorted stably by kind, so rows of one kind keep their read order.
        // SplitOverParts then receives them in the order the function comment names.
        std::stable_sort(parts.begin(), parts.end(), [&](size_t a, size_t b) { return rows[a].kind < rows[b].kind; });
        QList<Vat::RateCents> gross;
        for (const size_t p : std::as_const(parts))
            gross << rows[p].gross.ByRate();
        // SplitOverParts answers one VAT share per part, in the order of gross, and the loop below
        // gives each share back to its row by the same index.
        const QList<Vat::RateCents> vat = Vat::SplitOverParts(gross);
        for (qsizetype i = 0; i < parts.size(); ++i)
            rows[parts[i]].vat = vat[i];
    }
    std::vector<PeriodLists::VatLine> lines;
    for (const Row& r : rows) {
        // Emits one line per row and rate: the gross in euros, the rate, and the net as gross
        // minus the row's share at that rate (value() gives 0 for a rate missing from the share).
        // For example, 12100 cents with a share of 2100 gives a gross of 121.00 and a net of
        // 100.00.
        const Vat::RateCents gross = r.gross.ByRate();
        for (auto it = gross.cbegin(); it != gross.cend(); ++it)
            lines.push_back({r.key, double(it.value()) / 100.0, it.key(), double(it.value() - r.vat.value(it.key())) / 100.0});
    }
    return lines;
}
}  // namespace

ListTable ShowInvoices(Database& db, const PeriodLists::Period& p)
{
    // Nearly every reservation of the past is invoiced: the date picks them, not the number. The
    // lines left out are told by a last column and skipped here: a test on Props in the WHERE
    // clause would hide from the planner how many lines the period holds. The stays count after
    // the reservation's discount, as the invoice charged them.
    const QString reservationLines =
        u"SELECT tblReservations.ID, tblReservations.FactNo, tblReservations.FactDate, COALESCE(tblFacturatie.Naam, ''), '%1', "
        "%2.SubTotal, COALESCE(%2.BTW, 0), %4, %3 "
        "FROM (tblReservations INNER JOIN %2 ON %2.ResID = tblReservations.ID) "
        "LEFT JOIN tblFacturatie ON tblReservations.FactID = tblFacturatie.FactID "
        "WHERE COALESCE(tblReservations.FactNo, 0) <> 0 "
        "AND tblReservations.FactDate >= :pFrom AND tblReservations.FactDate < :pNext "_s;
    // One text serves both stays and extras. %1 is the kind (" " for stays, "E" for extras), %2
    // the table, %3 the left-out mark, and %4 the discount, which extras never get. Lines of
    // tblInvoices bills follow with ID 0, kind "R" or "H", no discount and 0 as the mark, so they
    // are never skipped.
    const QString sql = reservationLines.arg(u" "_s, u"tblRents"_s, leftOut(u"tblRents"_s), u"COALESCE(tblReservations.Discount, 0)"_s)
                        + u"UNION ALL "_s + reservationLines.arg(u"E"_s, u"tblHires"_s, leftOut(u"tblHires"_s), u"0"_s)
                        + u"UNION ALL "
                          "SELECT 0, tblInvoices.IFactNo, tblInvoices.IFactDate, COALESCE(tblFacturatie.Naam, ''), "
                          "CASE WHEN tblInvoiceList.RH = 'R' THEN 'R' ELSE 'H' END, tblInvoiceList.SubTotal, COALESCE(tblInvoiceList.BTW, 0), 0, 0 "
                          "FROM (tblInvoices INNER JOIN tblInvoiceList ON tblInvoiceList.InvoiceID = tblInvoices.InvoiceID) "
                          "LEFT JOIN tblFacturatie ON tblInvoices.IFactID = tblFacturatie.FactID "
                          "WHERE tblInvoices.IFactNo IS NOT NULL AND tblInvoices.IFactNo <> 0 "
                          "AND tblInvoices.IFactDate >= :pFrom AND tblInvoices.IFactDate < :pNext"_s;
    // PeriodParams supplies :pFrom and :pNext; every date test here takes :pFrom inclusive and
    // :pNext exclusive.
    Recordset rs = db.Open(sql, PeriodLists::PeriodParams(p));
    // These five key columns match the first five selected fields, in order.
    const QList<ListColumn> keys{IdColumn(),
                                 MeasuredColumn(u"FactNo"_s, T::Long, u"Fact.Nr."_s, u"Fact.Nr."_s, 60),
                                 dateColumn(u"FactDate"_s, u"Fact.Dat."_s),
                                 nameColumn(4000),
                                 rhColumn()};
    // keyCount is 5 and invoiceKeys is 2, so an invoice is the pair of reservation ID and invoice
    // number. Bills, which all carry ID 0, are therefore told apart by their number.
    return PeriodLists::VatCrossTab(keys, invoiceVatLines(rs, 5, 2, true), [](const QVariantList& a, const QVariantList& b) {
        // The invoice number is compared as a number, so 9 comes before 10.
        const qint64 fa = a.value(1).toLongLong(), fb = b.value(1).toLongLong();
        if (fa != fb)
            return fa < fb;
        return a.value(4).toString() > b.value(4).toString();  // extras ("E") before stays (" ")
    });
}

ListTable ShowBills(Database& db, const PeriodLists::Period& p)
{
    // Every reservation whose stay overlaps the period (arrives before :pNext, leaves after
    // :pFrom) counts as a bill, whether invoiced or not. Stays come as kind "C" with the
    // reservation's discount, extras as "E" without one.
    const QString sql =
        u"SELECT tblReservations.ID, tblReservations.ResNum, %1, 'C', "
        "tblRents.SubTotal, COALESCE(tblRents.BTW, 0), COALESCE(tblReservations.Discount, 0) "
        "FROM (tblReservations INNER JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID) "
        "INNER JOIN tblRents ON tblRents.ResID = tblReservations.ID "
        "WHERE tblReservations.DateFrom < :pNext AND tblReservations.DateTo > :pFrom "
        "UNION ALL "
        "SELECT tblReservations.ID, tblReservations.ResNum, %1, 'E', tblHires.SubTotal, COALESCE(tblHires.BTW, 0), 0 "
        "FROM (tblReservations INNER JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID) "
        "INNER JOIN tblHires ON tblHires.ResID = tblReservations.ID "
        "WHERE tblReservations.DateFrom < :pNext AND tblReservations.DateTo > :pFrom"_s.arg(PeriodLists::kCustomerNameSql);
    Recordset rs = db.Open(sql, PeriodLists::PeriodParams(p));
    // keyCount is 4 and invoiceKeys is 1, so each reservation is one bill, and no left-out column
    // is read.
    const QList<ListColumn> keys{IdColumn(), PeriodLists::ResNumColumn(), nameColumn(4000), rhColumn()};
    return PeriodLists::VatCrossTab(keys, invoiceVatLines(rs, 4, 1, false), [](const QVariantList& a, const QVariantList& b) {
        // Key 1 is the reservation number, compared as text without regard to case. Ties are
        // broken by ID, then by kind.
        if (const int c = compareText(a.value(1), b.value(1)); c != 0)
            return c < 0;
        if (a.value(0).toLongLong() != b.value(0).toLongLong())
            return a.value(0).toLongLong() < b.value(0).toLongLong();
        return a.value(3).toString() > b.value(3).toString();  // extras ("E") before stays ("C")
    });
}

ListTable ShowPayments(Database& db, const PeriodLists::Period& p)
{
    // Every gift-voucher payment is of one kind, whatever voucher it used, on a reservation or a
    // bill ("CADEAUBON 000503").
    const auto kindOf = [](const QString& type) {
        // "cadeaubon 000503" and "CADEAUBON 000612" both become "CADEAUBON", while any other type
        // is only trimmed.
        return u"CASE WHEN UPPER(SUBSTR(TRIM(%1), 1, 9)) = 'CADEAUBON' THEN 'CADEAUBON' ELSE TRIM(%1) END"_s.arg(type);
    };
    // Reservation payments without a date, or of 0, are left out. Invoice payments are kept on
    // their date alone, with ID 0 and the bill's billing name.
    const QString sql =
        u"SELECT tblReservations.ID, %2, "
        "tblPayments.[Date], %1, tblPayments.[Desc], tblPayments.Total, tblReservations.FactNo "
        "FROM (tblPayments INNER JOIN tblReservations ON tblPayments.ResID = tblReservations.ID) "
        "INNER JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID "
        "WHERE tblPayments.[Date] IS NOT NULL AND tblPayments.Total <> 0 "
        "AND tblPayments.[Date] >= :pFrom AND tblPayments.[Date] < :pNext "
        "UNION ALL "
        "SELECT 0, %3, tblInvoicePayments.[Date], tblFacturatie.Naam, tblInvoicePayments.[Desc], "
        "tblInvoicePayments.Payment, tblInvoices.IFactNo "
        "FROM (tblInvoicePayments INNER JOIN tblInvoices ON tblInvoicePayments.InvoiceID = tblInvoices.InvoiceID) "
        "LEFT JOIN tblFacturatie ON tblInvoices.IFactID = tblFacturatie.FactID "
        "WHERE tblInvoicePayments.[Date] >= :pFrom AND tblInvoicePayments.[Date] < :pNext"_s.arg(
            PeriodLists::kCustomerNameSql, kindOf(u"tblPayments.Type"_s), kindOf(u"tblInvoicePayments.Type"_s));
    Recordset rs = db.Open(sql, PeriodLists::PeriodParams(p));
    std::vector<QVariantList> rows;
    rows.reserve(size_t(rs.RecordCount()) + 16);
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        QVariantList row;
        for (int c = 0; c < 6; ++c)
            row << rs.Value(c);
        // The invoice number shows as eight digits; without one, the cell stays empty.
        row << numbered(rs.Value(6), 8);
        rows.push_back(std::move(row));
    }
    // By kind, then date; the kinds compared as the user reads them, the same on both engines.
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantList& a, const QVariantList& b) {
        if (const int c = compareText(a[1], b[1]); c != 0)
            return c < 0;
        // Within a kind, rows are ordered by the text of their date.
        return a[2].toString() < b[2].toString();
    });

    ListTable t;
    t.columns = {IdColumn(),
                 Column(u"Type"_s, T::Text, u"Type"_s, 1800),
                 dateColumn(u"Date"_s, u"Datum"_s),
                 nameColumn(1800),
                 Column(u"Desc"_s, T::Text, u"Opmerking"_s, 2500),
                 amountColumn(u"Totaal"_s, u"Totaal"_s, 900),
                 numberColumn(u"Factuur"_s, u"Factuur"_s)};
    // A summary row puts its label under Opmerking and its amount under Totaal, leaving the other
    // cells empty.
    const auto summary = [](const QString& desc, const QVariant& total) {
        return QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), desc, total, QVariant()};
    };
    std::vector<QVariantList> out;
    out.reserve(rows.size() + 16);
    double kindSum = 0, all = 0;
    QString kind;
    bool first = true;
    for (QVariantList& row : rows) {
        const QString type = row[1].toString();
        // Kinds that differ only in case form one group, as the sort put them together, and the
        // total takes the first spelling seen. For example, CASH 10, CASH 5 and VISA 20 give: both
        // CASH rows, "Totaal CASH" 15, a blank row, the VISA row, "Totaal VISA" 20, a blank row,
        // and "Algemeen Totaal " 35.
        if (!first && type.compare(kind, Qt::CaseInsensitive) != 0) {
            out.push_back(summary(u"Totaal "_s + kind, PeriodLists::Round2(kindSum)));
            out.push_back(summary(u" "_s, QVariant()));
            kindSum = 0;
        }
        if (first || type.compare(kind, Qt::CaseInsensitive) != 0)
            kind = type;
        first = false;
        const double amount = modMath::NzDouble(row[5]);
        kindSum += amount;
        all += amount;
        out.push_back(std::move(row));
    }
    if (!first) {
        out.push_back(summary(u"Totaal "_s + kind, PeriodLists::Round2(kindSum)));
        out.push_back(summary(u" "_s, QVariant()));
    }
    // The grand total row is added even when the period has no payments, then with a sum of 0.
    out.push_back(summary(u"Algemeen Totaal "_s, PeriodLists::Round2(all)));
    t.rows = PeriodLists::MakeRows(t.columns, std::move(out));
    return t;
}

ListTable ShowBTWListing(Database& db, const PeriodLists::Period& p)
{
    // Only billing addresses with a VAT number and Code10 "BE" count. The same condition selects
    // the addresses read further down.
    const QString address = u"tblFacturatie.BTW IS NOT NULL AND TRIM(tblFacturatie.BTW) <> '' AND UPPER(TRIM(tblFacturatie.Code10)) = 'BE'"_s;
    // Per line: the address, the bill or the reservation it was invoiced on, its amount, rate and
    // discount (the reservation's, on its stays).
    const QString reservationLines =
        u"SELECT tblFacturatie.FactID, 0, tblReservations.ID, %1.SubTotal, COALESCE(%1.BTW, 0), %3 "
        "FROM (tblReservations INNER JOIN %1 ON %1.ResID = tblReservations.ID) "
        "INNER JOIN tblFacturatie ON tblReservations.FactID = tblFacturatie.FactID "
        "WHERE tblReservations.FactDate >= :pFrom AND tblReservations.FactDate < :pNext AND %2 "_s;
    // Each line carries the address, the bill's InvoiceID or the reservation's ID, the amount, its
    // rate and the discount. Bill lines put 0 as the reservation ID and reservation lines put 0 as
    // the invoice ID.
    const QString sql = u"SELECT tblFacturatie.FactID, tblInvoices.InvoiceID, 0, tblInvoiceList.SubTotal, COALESCE(tblInvoiceList.BTW, 0), 0 "
                        "FROM (tblInvoices INNER JOIN tblInvoiceList ON tblInvoiceList.InvoiceID = tblInvoices.InvoiceID) "
                        "INNER JOIN tblFacturatie ON tblInvoices.IFactID = tblFacturatie.FactID "
                        "WHERE tblInvoices.IFactNo IS NOT NULL AND tblInvoices.IFactNo <> 0 "
                        "AND tblInvoices.IFactDate >= :pFrom AND tblInvoices.IFactDate < :pNext AND "_s
                        + address + u" UNION ALL "_s
                        + reservationLines.arg(u"tblRents"_s, address, u"COALESCE(tblReservations.Discount, 0)"_s) + u"UNION ALL "_s
                        + reservationLines.arg(u"tblHires"_s, address, u"0"_s);
    Recordset rs = db.Open(sql, PeriodLists::PeriodParams(p));
    // The VAT of each invoice per rate as it was printed, then summed per address.
    struct Invoice {
        qint64 factId = 0;
        Vat::PartGross gross;
    };
    std::map<std::pair<qint64, qint64>, Invoice> invoices;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        // Keyed by (invoice ID, reservation ID). Since one side is 0, a bill and a reservation
        // never share an entry, and all lines of one document go into one PartGross.
        Invoice& inv = invoices[{rs.Value(1).toLongLong(), rs.Value(2).toLongLong()}];
        inv.factId = rs.Value(0).toLongLong();
        inv.gross.Add(modMath::NzDouble(rs.Value(4)), modMath::NzDouble(rs.Value(3)), modMath::NzDouble(rs.Value(5)));
    }
    struct Sum {
        qint64 net = 0, vat = 0;
    };
    std::map<qint64, Sum> sums;
    for (const auto& [id, inv] : invoices) {
        const Vat::RateCents gross = inv.gross.ByRate();
        Sum& s = sums[inv.factId];
        for (auto it = gross.cbegin(); it != gross.cend(); ++it) {
            // Net is the gross minus that VAT, so an address's net plus VAT equals the cents of
            // its gross exactly.
            const qint64 vat = Vat::OfGross(it.value(), it.key());
            s.net += it.value() - vat;
            s.vat += vat;
        }
    }
    ListTable t;
    t.columns = {Column(u"BTW_Nr"_s, T::Text, u"BTW nr"_s, 1400, QString(), Align::Left),
                 Column(u"Naam"_s, T::Text, u"Naam"_s, 2500),
                 Column(u"Adres"_s, T::Text, u"Adres"_s, 2500),
                 Column(u"PostCode"_s, T::Text, u"Postcode"_s, 900),
                 Column(u"Stad"_s, T::Text, u"Plaats"_s, 1544),
                 Column(u"Land"_s, T::Text, u"Land"_s, 1200),
                 amountColumn(u"Totaal_Excl"_s, u"Totaal Excl"_s, 1200),
                 amountColumn(u"Totaal_BTW"_s, u"Totaal BTW"_s, 1200)};
    std::vector<QVariantList> rows;
    // With no sums, the address table is not read and the list has no rows.
    if (!sums.empty()) {
        Recordset a = db.Open(u"SELECT FactID, Code10, BTW, Naam, Adres, PostCode, Stad, Land FROM tblFacturatie WHERE "_s + address);
        for (a.MoveFirst(); !a.IsEOF(); a.MoveNext()) {
            const auto it = sums.find(a.Value(0).toLongLong());
            if (it == sums.end())
                continue;
            // Vat::PrintedNumber combines the country code and the VAT number; the amounts go from
            // cents to euros.
            rows.push_back({Vat::PrintedNumber(a.Text(u"Code10"_s).trimmed(), a.Text(u"BTW"_s).trimmed()), a.Value(3), a.Value(4), a.Value(5), a.Value(6),
                            a.Value(7), double(it->second.net) / 100.0, double(it->second.vat) / 100.0});
        }
        // Ordered without regard to case by printed VAT number, then name, then address.
        std::stable_sort(rows.begin(), rows.end(), [](const QVariantList& x, const QVariantList& y) {
            for (int i = 0; i < 3; ++i)
                if (const int c = compareText(x[i], y[i]); c != 0)
                    return c < 0;
            return false;
        });
    }
    t.rows = PeriodLists::MakeRows(t.columns, std::move(rows));
    return t;
}

ListTable ShowRoomsNotPaid(Database& db, const PeriodLists::Period& p, const QDate& today)
{
    // What each reservation owes and has paid, read only for the reservations of the period.
    const QString period =
        u"tblReservations.DateTo >= :pFrom AND tblReservations.DateTo < :pNext AND tblReservations.DateTo <= :pToday"_s;
    // Reads the reservations that left within the period but not after today. The same condition
    // picks the reservations whose books are read just above, so both reads cover the same set.
    const QString sql =
        u"SELECT tblReservations.ID, tblReservations.ResNum, tblReservations.ResState, tblCustomers.LastName, tblCustomers.FirstName, "
        "tblReservations.DateFrom, tblReservations.DateTo, COALESCE(tblReservations.Discount, 0) "
        "FROM tblReservations LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID WHERE "_s
        + period;
    // :pToday is added to the period's parameters, and both reads get the same list.
    Params params = PeriodLists::PeriodParams(p);
    params.append({u":pToday"_s, DbDateText(today)});
    // The stays, extras and payments of those reservations, so each one's amount to pay is counted
    // as the editor and the invoice count it.
    const QHash<qint64, ReservationBalance::Book> books =
        ReservationBalance::Books(db, u"IN (SELECT tblReservations.ID FROM tblReservations WHERE "_s + period + u')', params);
    Recordset rs = db.Open(sql, params);
    std::vector<QVariantList> rows;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        // A reservation without a book gets a default Book from value(), so its figures come from
        // an empty book.
        const ReservationBalance::Book book = books.value(rs.Value(0).toLongLong());
        const qint64 toPay = ReservationBalance::FiguresOf(book, modMath::NzDouble(rs.Value(7))).toPay;
        const qint64 paid = Vat::Cents(ReservationBalance::PaidOf(book));
        // Fully paid and overpaid reservations are dropped, so only a positive balance stays: to
        // pay 250.00 and paid 200.00 gives a Saldo of 50.00.
        if (paid >= toPay)
            continue;
        rows.push_back({rs.Value(0), rs.Value(1), rs.Value(2), rs.Value(3), rs.Value(4), rs.Value(5), rs.Value(6), double(toPay) / 100.0,
                        double(paid) / 100.0, double(toPay - paid) / 100.0});
    }
    // Ordered by the text of the departure date, then by ID.
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantList& a, const QVariantList& b) {
        if (a[6].toString() != b[6].toString())
            return a[6].toString() < b[6].toString();
        return a[0].toLongLong() < b[0].toLongLong();
    });
    ListTable t;
    t.columns = {IdColumn(),
                 PeriodLists::ResNumColumn(),
                 PeriodLists::StateColumn(),
                 Column(u"LastName"_s, T::Text, u"Familienaam"_s, 1800),
                 Column(u"FirstName"_s, T::Text, u"Voornaam"_s, 1500),
                 PeriodLists::HalfDayColumn(u"DateFrom"_s, u"Van"_s),
                 PeriodLists::HalfDayColumn(u"DateTo"_s, u"Tot"_s),
                 amountColumn(u"ToPay"_s, u"Te betalen"_s, 1200),
                 amountColumn(u"paid"_s, u"Betaald"_s, 1200),
                 amountColumn(u"Saldo"_s, u"Saldo"_s, 1200)};
    t.rows = PeriodLists::MakeRows(t.columns, std::move(rows));
    return t;
}

ListTable ShowInvoicesNotPaid(Database& db, const PeriodLists::Period& p)
{
    // The program's own text, not the view: a database made before keeps the view it was made with.
    Recordset rs = db.Open(u"SELECT InvoiceID, InvoiceNbr, IFactNo, IDate, Naam, ToPay, paid, Saldo FROM ("_s + reports::InvoicesNotPaidSql()
                               + u") qryInvoicesNotPaid WHERE IDate >= :pFrom AND IDate < :pNext ORDER BY IDate, InvoiceID"_s,
                           PeriodLists::PeriodParams(p));
    // The period filter applies to the subquery's IDate, and the SQL already orders the rows, so
    // no sort follows.
    std::vector<QVariantList> rows;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        QVariantList row;
        // Bill numbers show as "L" with six digits and invoice numbers as eight digits: 12 gives
        // "L000012" and "00000012", while 0 or NULL leaves the cell empty.
        row << rs.Value(0) << numbered(rs.Value(1), 6, u"L"_s) << numbered(rs.Value(2), 8) << rs.Value(3) << rs.Value(4);
        // ToPay, paid and Saldo each count NULL as 0 and are rounded with Round2.
        for (int c = 5; c < 8; ++c)
            row << PeriodLists::Round2(modMath::NzDouble(rs.Value(c)));
        rows.push_back(std::move(row));
    }
    ListTable t;
    t.columns = {IdColumn(u"InvoiceID"_s),
                 numberColumn(u"InvoiceNbr"_s, u"Rekening#"_s),
                 numberColumn(u"IFactNo"_s, u"Factuur"_s),
                 dateColumn(u"IDate"_s, u"Datum"_s),
                 Column(u"Naam"_s, T::Text, u"Naam"_s, 2500),
                 amountColumn(u"ToPay"_s, u"Te betalen"_s, 1200),
                 amountColumn(u"paid"_s, u"Betaald"_s, 1200),
                 amountColumn(u"Saldo"_s, u"Saldo"_s, 1200)};
    t.rows = PeriodLists::MakeRows(t.columns, std::move(rows));
    return t;
}
}  // namespace MoneyLists
