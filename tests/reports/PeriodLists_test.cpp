#include "core/db/Database.h"
#include "core/db/modTempDB.h"
#include "core/util/modMath.h"
#include "invoicing/AccountingLines.h"
#include "reports/ExtraLists.h"
#include "reports/PeriodLists.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/ReportRows.h"
#include "tests/support/TestDb.h"

#include <QRandomGenerator>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// March 2027 lies clear of the fixture hotel's own reservations.
QDateTime at(int d, int h = 0, int m = 3) { return QDateTime(QDate(2027, m, d), QTime(h, 0)); }
PeriodLists::Period march() { return {QDate(2027, 3, 1), QDate(2027, 3, 31)}; }

qint64 reservation(Database& db, qint64 cust, const Params& values)
{
    Params v{{u"CustID"_s, cust}, {u"ResState"_s, u"R"_s}};
    v << values;
    return db.Insert(u"tblReservations"_s, v);
}
qint64 stay(Database& db, qint64 res, qint64 cage, const QDateTime& from, const QDateTime& to, const Params& values = {})
{
    Params v{{u"ResID"_s, res}, {u"ItemID"_s, cage}, {u"DateFrom"_s, from}, {u"DateTo"_s, to}};
    v << values;
    if (std::none_of(values.begin(), values.end(), [](const auto& kv) { return kv.first == u"AnimalCount"_s; }))
        v.append({u"AnimalCount"_s, 1});
    return db.Insert(u"tblRents"_s, v);
}

// Every row of a list as "value|value|..." over the chosen columns, as the grid shows the texts.
QStringList rows(const ListTable& t, const QStringList& fields)
{
    QStringList out;
    Recordset rs = t.rows;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        QStringList parts;
        for (const QString& f : fields) {
            const QVariant v = rs.Value(f);
            parts << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        out << parts.join(u'|');
    }
    return out;
}
}  // namespace

class PeriodListsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // The unpaid reservations owe what the editor's "Saldo" shows: the discount on each stay, each
    // rate to the cent. Stays and extras are "rate:amount" each.
    void roomsNotPaidAsTheEditor_data()
    {
        QTest::addColumn<QString>("stays");
        QTest::addColumn<QString>("extras");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("saldo");  // empty: not listed
        QTest::newRow("each stay to the cent, paid") << u"6:10.05 21:10.05"_s << QString() << 50.0 << 10.06 << QString();
        QTest::newRow("each stay to the cent, a cent short") << u"6:10.05 21:10.05"_s << QString() << 50.0 << 10.05 << u"0.01"_s;
        QTest::newRow("more than two decimals, paid") << u"21:1075.6638"_s << QString() << 12.5 << 941.20 << QString();
        QTest::newRow("with an extra, paid") << u"12:103.36 0:224.72"_s << u"0:199.71"_s << 12.5 << 486.78 << QString();
        QTest::newRow("with an extra, a cent short") << u"12:103.36 0:224.72"_s << u"0:199.71"_s << 12.5 << 486.77 << u"0.01"_s;
    }
    void roomsNotPaidAsTheEditor()
    {
        QFETCH(QString, stays);
        QFETCH(QString, extras);
        QFETCH(double, discount);
        QFETCH(double, paid);
        QFETCH(QString, saldo);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 res = reservation(db, f.custPeeters, {{u"ResNum"_s, u"R1"_s}, {u"DateFrom"_s, at(10, 12)}, {u"DateTo"_s, at(12, 12)},
                                                           {u"Discount"_s, discount}});
        auto line = [](const QString& text) {
            const QStringList p = text.split(u':');
            return Params{{u"BTW"_s, p[0].toDouble()}, {u"SubTotal"_s, p[1].toDouble()}};
        };
        for (const QString& s : stays.split(u' '))
            stay(db, res, f.cageK1, at(10, 12), at(12, 12), line(s));
        for (const QString& e : extras.split(u' ', Qt::SkipEmptyParts))
            db.Insert(u"tblHires"_s, Params{{u"ResID"_s, res}, {u"ItemID"_s, f.itemBrush}} << line(e));
        db.Insert(u"tblPayments"_s, {{u"ResID"_s, res}, {u"Type"_s, u"CONTANT"_s}, {u"Date"_s, at(12, 12)}, {u"Total"_s, paid}});
        const ListTable t = PeriodLists::Build(db, PeriodList::RoomsNotPaid, march(), QDate(2027, 4, 15));
        QCOMPARE(rows(t, {u"ResNum"_s, u"Saldo"_s}), saldo.isEmpty() ? QStringList() : QStringList{u"R1|"_s + saldo});
    }

    // The proposed period and the steps of "Vorige" and "Volgende".
    void periodRules_data()
    {
        QTest::addColumn<QString>("action");  // "open" on the from-date as today, "back" or "next"
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");  // invalid: no end date
        QTest::addColumn<QDate>("wantFrom");
        QTest::addColumn<QDate>("wantTo");
        QTest::newRow("opened on the 1st: previous month") << u"open"_s << QDate(2027, 3, 1) << QDate() << QDate(2027, 2, 1) << QDate(2027, 2, 28);
        QTest::newRow("opened on the 1st of January") << u"open"_s << QDate(2027, 1, 1) << QDate() << QDate(2026, 12, 1) << QDate(2026, 12, 31);
        QTest::newRow("opened later: month up to today") << u"open"_s << QDate(2027, 3, 15) << QDate() << QDate(2027, 3, 1) << QDate(2027, 3, 15);
        QTest::newRow("next from the 15th: the whole month") << u"next"_s << QDate(2027, 3, 15) << QDate(2027, 3, 20) << QDate(2027, 3, 1) << QDate(2027, 3, 31);
        QTest::newRow("back from the 15th: the whole month") << u"back"_s << QDate(2027, 3, 15) << QDate(2027, 3, 20) << QDate(2027, 3, 1) << QDate(2027, 3, 31);
        QTest::newRow("next from the 1st: next month") << u"next"_s << QDate(2027, 1, 1) << QDate(2027, 1, 31) << QDate(2027, 2, 1) << QDate(2027, 2, 28);
        QTest::newRow("back from the 1st: previous month") << u"back"_s << QDate(2027, 3, 1) << QDate(2027, 3, 31) << QDate(2027, 2, 1) << QDate(2027, 2, 28);
        QTest::newRow("no end date: one day on") << u"next"_s << QDate(2027, 2, 28) << QDate() << QDate(2027, 3, 1) << QDate();
        QTest::newRow("no end date: one day back") << u"back"_s << QDate(2027, 3, 1) << QDate() << QDate(2027, 2, 28) << QDate();
    }
    void periodRules()
    {
        QFETCH(QString, action);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QDate, wantFrom);
        QFETCH(QDate, wantTo);
        PeriodLists::Period p{from, to.isValid() ? std::optional<QDate>(to) : std::nullopt};
        if (action == u"open"_s)
            p = PeriodLists::DefaultPeriod(from);
        else
            p = PeriodLists::Step(p, action == u"next"_s);
        QCOMPARE(p.from, wantFrom);
        QCOMPARE(p.to.value_or(QDate()), wantTo);
        // The title of a list names the period.
        if (p.to)
            QCOMPARE(PeriodLists::ListTitle(0, p), u"Facturen van %1 tot %2"_s.arg(wantFrom.toString(u"dd/MM/yyyy"_s), wantTo.toString(u"dd/MM/yyyy"_s)));
        else
            QCOMPARE(PeriodLists::ListTitle(11, p), u"Bezetting van "_s + wantFrom.toString(u"dd/MM/yyyy"_s));
    }

    // Amounts to the cent as the rest of the program rounds them, half a cent away from zero.
    void cents_data()
    {
        QTest::addColumn<double>("amount");
        QTest::newRow("1.005") << 1.005;
        QTest::newRow("-1.005") << -1.005;
        QTest::newRow("2.675") << 2.675;
        QTest::newRow("0.125") << 0.125;
        QTest::newRow("1234.56499") << 1234.56499;
        QTest::newRow("29.997") << 29.997;
        QTest::newRow("106 / 1.06") << 106.0 * 100 / 106;
        QTest::newRow("8.2644628") << 10.0 * 100 / 121;
        QTest::newRow("big") << 98765432.105;
    }
    void cents()
    {
        QFETCH(double, amount);
        QCOMPARE(PeriodLists::Round2(amount), modMath::Round2(amount));
    }

    // Two animals from Monday morning to Wednesday morning; a one-day list keeps the morning's
    // departures and the afternoon's arrivals of that day.
    void occupation()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 r = reservation(db, f.custPeeters, {});
        stay(db, r, f.cageK1, at(1), at(3), {{u"AnimalCount"_s, 2}});      // Monday 1 March to Wednesday
        stay(db, r, f.cageC1, at(3, 12), at(5), {{u"AnimalCount"_s, 1}});  // Wednesday afternoon on
        stay(db, r, f.cageC2, at(10), at(12), {{u"AnimalCount"_s, 4}});    // later, outside the period
        const QStringList fields{u"Datum"_s, u"IN"_s, u"STAY"_s, u"OUT"_s};
        const ListTable week = PeriodLists::Build(db, PeriodList::Occupation, {QDate(2027, 3, 1), QDate(2027, 3, 3)}, QDate(2027, 3, 1));
        QCOMPARE(rows(week, fields), QStringList({u"01/03/2027 AM|2|0|0"_s, u"01/03/2027 PM|0|2|0"_s, u"02/03/2027 AM|0|2|0"_s,
                                                  u"02/03/2027 PM|0|2|0"_s, u"03/03/2027 AM|0|0|2"_s, u"03/03/2027 PM|1|0|0"_s}));
        const ListTable day = PeriodLists::Build(db, PeriodList::Occupation, {QDate(2027, 3, 3), std::nullopt}, QDate(2027, 3, 1));
        QCOMPARE(rows(day, fields), QStringList({u"03/03/2027 AM|0|0|2"_s, u"03/03/2027 PM|1|0|0"_s}));
        // A long stay that began years before counts as staying, and only its days in the period.
        const qint64 old = reservation(db, f.custDupont, {});
        stay(db, old, f.cageK2, at(1, 0, 1).addYears(-2), at(20, 12, 3), {{u"AnimalCount"_s, 1}});
        const ListTable one = PeriodLists::Build(db, PeriodList::Occupation, {QDate(2027, 3, 2), std::nullopt}, QDate(2027, 3, 1));
        QCOMPARE(rows(one, fields), QStringList({u"02/03/2027 AM|0|3|0"_s, u"02/03/2027 PM|0|3|0"_s}));
        QVERIFY(week.columns.at(week.ColumnIndex(u"DatumID"_s)).width == 0);
    }

    // Invoices split by VAT rate: stays at 6 % and extras at 21 % give two rows with their own
    // rate columns; a line marked to be left out does not count; a bill with an invoice number
    // comes in as "H".
    void invoices()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 fact = db.Insert(u"tblFacturatie"_s, {{u"Naam"_s, u"Hondenclub"_s}});
        const qint64 r = reservation(db, f.custPeeters, {{u"ResNum"_s, u"R000901"_s}, {u"FactNo"_s, 901}, {u"FactDate"_s, at(31, 12)},
                                                         {u"FactID"_s, fact}, {u"DateFrom"_s, at(28)}, {u"DateTo"_s, at(31)}});
        stay(db, r, f.cageK1, at(28), at(31), {{u"SubTotal"_s, 106.0}, {u"BTW"_s, 6.0}});
        stay(db, r, f.cageK2, at(28), at(31), {{u"SubTotal"_s, 50.0}, {u"BTW"_s, 6.0}, {u"Props"_s, 8}});
        db.Insert(u"tblHires"_s, {{u"ResID"_s, r}, {u"DateFrom"_s, at(29)}, {u"SubTotal"_s, 121.0}, {u"BTW"_s, 21.0}, {u"TimeTotal"_s, 1.0}});
        db.Insert(u"tblHires"_s, {{u"ResID"_s, r}, {u"DateFrom"_s, at(29)}, {u"SubTotal"_s, 10.0}, {u"BTW"_s, 21.0}, {u"Props"_s, 8 + 16}});
        const qint64 bill = db.Insert(u"tblInvoices"_s, {{u"InvoiceNbr"_s, 7}, {u"IFactNo"_s, 902}, {u"IDate"_s, at(2)}, {u"IFactDate"_s, at(2)},
                                                         {u"IFactID"_s, fact}});
        db.Insert(u"tblInvoiceList"_s, {{u"InvoiceID"_s, bill}, {u"SubTotal"_s, 10.0}, {u"BTW"_s, 21.0}, {u"RH"_s, u""_s}});
        // Not yet invoiced, and invoiced in April: neither counts.
        const qint64 open = reservation(db, f.custPeeters, {{u"FactDate"_s, at(5)}});
        stay(db, open, f.cageC1, at(5), at(6), {{u"SubTotal"_s, 20.0}, {u"BTW"_s, 6.0}});
        const qint64 april = reservation(db, f.custPeeters, {{u"FactNo"_s, 903}, {u"FactDate"_s, at(1, 0, 4)}});
        stay(db, april, f.cageC1, at(5), at(6), {{u"SubTotal"_s, 20.0}, {u"BTW"_s, 6.0}});

        const ListTable t = PeriodLists::Build(db, PeriodList::Invoices, march(), QDate(2027, 4, 15));
        QCOMPARE(t.Names(), QStringList({u"ID"_s, u"FactNo"_s, u"FactDate"_s, u"Naam"_s, u"RH"_s, u"Totaal"_s, u"BTW"_s, u"6"_s, u"21"_s}));
        QCOMPARE(t.columns.at(7).caption, u"6%"_s);
        QCOMPARE(t.columns.at(8).caption, u"21%"_s);
        QCOMPARE(rows(t, {u"FactNo"_s, u"Naam"_s, u"RH"_s, u"Totaal"_s, u"BTW"_s, u"6"_s, u"21"_s}),
                 QStringList({u"901|Hondenclub|E|121.00|21.00||100.00"_s, u"901|Hondenclub| |106.00|6.00|100.00|"_s,
                              u"902|Hondenclub|H|10.00|1.74||8.26"_s}));
    }

    // Amounts of the reservations that touch the period: the stays after discount, the extras
    // in full; the VAT per rate from the rate's sum (60,00 at 6 % holds 3,40), as the invoice
    // prints it, not from the lines' own nets (28,30 + 28,31).
    void bills()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 r = reservation(db, f.custPeeters, {{u"ResNum"_s, u"R000950"_s}, {u"Discount"_s, 10.0}, {u"DateFrom"_s, at(10)}, {u"DateTo"_s, at(12)}});
        stay(db, r, f.cageK1, at(10), at(12), {{u"SubTotal"_s, 33.33}, {u"BTW"_s, 6.0}});
        stay(db, r, f.cageK2, at(10), at(12), {{u"SubTotal"_s, 33.34}, {u"BTW"_s, 6.0}});
        db.Insert(u"tblHires"_s, {{u"ResID"_s, r}, {u"DateFrom"_s, at(10)}, {u"SubTotal"_s, 12.10}, {u"BTW"_s, 21.0}});
        // Leaves on the first morning of the period: no night in it.
        const qint64 before = reservation(db, f.custPeeters, {{u"ResNum"_s, u"R000949"_s}, {u"DateFrom"_s, at(27, 0, 2)}, {u"DateTo"_s, at(1)}});
        stay(db, before, f.cageK1, at(27, 0, 2), at(1), {{u"SubTotal"_s, 40.0}, {u"BTW"_s, 6.0}});
        const ListTable t = PeriodLists::Build(db, PeriodList::Bills, march(), QDate(2027, 4, 15));
        QCOMPARE(rows(t, {u"ResNum"_s, u"Naam"_s, u"RH"_s, u"Totaal"_s, u"BTW"_s, u"6"_s, u"21"_s}),
                 QStringList({u"R000950|PEETERS JAN|E|12.10|2.10||10.00"_s, u"R000950|PEETERS JAN|C|60.00|3.40|56.60|"_s}));
    }

    // Payments by kind with subtotals: every gift voucher one kind, of a reservation or a bill
    // ("CADEAUBON 000503"); a reservation payment of 0
    // is not listed; a payment whose bill is gone is not summed; an empty period holds only the
    // grand total.
    void payments()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 r = reservation(db, f.custPeeters, {{u"FactNo"_s, 12}});
        const auto pay = [&](const char* type, int day, double total) {
            db.Insert(u"tblPayments"_s, {{u"ResID"_s, r}, {u"Type"_s, QString::fromUtf8(type)}, {u"Date"_s, at(day)}, {u"Total"_s, total}});
        };
        pay("CADEAUBON000012", 3, 25.0);
        pay("Cash ", 2, 10.0);
        pay("CADEAUBON000013", 2, 15.5);
        pay("Cash", 4, 0.0);
        pay("Cash", 31, 4.5);
        const qint64 bill = db.Insert(u"tblInvoices"_s, {{u"InvoiceNbr"_s, 3}, {u"IFactNo"_s, 77}, {u"IDate"_s, at(5)}});
        db.Insert(u"tblInvoicePayments"_s, {{u"InvoiceID"_s, bill}, {u"Type"_s, u"Bancontact"_s}, {u"Date"_s, at(5)}, {u"Payment"_s, 30.0}});
        // A bill's voucher payment is of the same kind.
        db.Insert(u"tblInvoicePayments"_s, {{u"InvoiceID"_s, bill}, {u"Type"_s, u"CADEAUBON 000503"_s}, {u"Date"_s, at(6)}, {u"Payment"_s, 20.0}});
        db.Insert(u"tblInvoicePayments"_s, {{u"InvoiceID"_s, bill + 100}, {u"Type"_s, u"Bancontact"_s}, {u"Date"_s, at(5)}, {u"Payment"_s, 99.0}});
        const ListTable t = PeriodLists::Build(db, PeriodList::Payments, march(), QDate(2027, 4, 15));
        QCOMPARE(rows(t, {u"Type"_s, u"Desc"_s, u"Totaal"_s, u"Factuur"_s}),
                 QStringList({u"Bancontact||30.00|00000077"_s, u"|Totaal Bancontact|30.00|"_s, u"| ||"_s,
                              u"CADEAUBON||15.50|00000012"_s, u"CADEAUBON||25.00|00000012"_s, u"CADEAUBON||20.00|00000077"_s,
                              u"|Totaal CADEAUBON|60.50|"_s, u"| ||"_s,
                              u"Cash||10.00|00000012"_s, u"Cash||4.50|00000012"_s, u"|Totaal Cash|14.50|"_s, u"| ||"_s,
                              u"|Algemeen Totaal |105.00|"_s}));
        const ListTable none = PeriodLists::Build(db, PeriodList::Payments, {QDate(2027, 6, 1), QDate(2027, 6, 30)}, QDate(2027, 7, 1));
        QCOMPARE(rows(none, {u"Desc"_s, u"Totaal"_s}), QStringList({u"Algemeen Totaal |0.00"_s}));
    }

    // A bill belongs to the month of its invoice date, as the accounting export takes it: made on
    // 30/10 and invoiced on 02/11, it is in November's "Facturen" and "BTW Listing", not October's.
    void billDatedByItsInvoice_data()
    {
        QTest::addColumn<int>("list");
        QTest::newRow("Facturen") << PeriodList::Invoices;
        QTest::newRow("BTW Listing") << PeriodList::VatListing;
    }
    void billDatedByItsInvoice()
    {
        QFETCH(int, list);
        TestEnv env;
        Database& db = env.db();
        const qint64 fact = db.Insert(u"tblFacturatie"_s, {{u"Naam"_s, u"Hondenclub"_s}, {u"BTW"_s, u"0123456749"_s}, {u"Code10"_s, u"BE"_s}});
        const QDateTime made(QDate(2026, 10, 30), QTime(0, 0)), invoiced(QDate(2026, 11, 2), QTime(0, 0));
        const qint64 bill = db.Insert(u"tblInvoices"_s, {{u"InvoiceNbr"_s, 8}, {u"IFactNo"_s, 905}, {u"IDate"_s, made}, {u"IFactDate"_s, invoiced},
                                                         {u"IFactID"_s, fact}});
        db.Insert(u"tblInvoiceList"_s, {{u"InvoiceID"_s, bill}, {u"SubTotal"_s, 12.10}, {u"BTW"_s, 21.0}, {u"RH"_s, u"H"_s}});
        const auto rowsOf = [&](const QDate& first, const QDate& last) {
            Recordset rs = PeriodLists::Build(db, list, {first, last}, QDate(2026, 12, 1)).rows;
            int n = 0;
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
                ++n;
            return n;
        };
        QCOMPARE(rowsOf(QDate(2026, 10, 1), QDate(2026, 10, 31)), 0);
        QCOMPARE(rowsOf(QDate(2026, 11, 1), QDate(2026, 11, 30)), 1);
        // The export of the same months.
        QVERIFY(AccountingLines::Build(db, QDate(2026, 10, 31), {}, false).invoiceIds.isEmpty());
        QCOMPARE(AccountingLines::Build(db, QDate(2026, 11, 30), {}, false).invoiceIds, QList<qint64>{bill});
    }

    // Arrivals, bookings and departures at any time of the last day belong to its period.
    void lastDayCounts()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 afternoon = reservation(db, f.custPeeters, {{u"ResNum"_s, u"R1"_s}, {u"DateFrom"_s, at(31, 12)}, {u"DateTo"_s, at(2, 12, 4)},
                                                                 {u"ResDate"_s, QDateTime(QDate(2027, 3, 31), QTime(18, 30))}});
        stay(db, afternoon, f.cageK1, at(31, 12), at(2, 12, 4), {{u"SubTotal"_s, 20.0}});
        const qint64 april = reservation(db, f.custPeeters, {{u"ResNum"_s, u"R2"_s}, {u"DateFrom"_s, at(1, 0, 4)}, {u"DateTo"_s, at(2, 0, 4)},
                                                             {u"ResDate"_s, at(1, 0, 4)}});
        stay(db, april, f.cageK2, at(1, 0, 4), at(2, 0, 4));
        const auto ids = [&](int list) {
            QSet<qint64> out;
            Recordset rs = PeriodLists::Build(db, list, march(), QDate(2027, 4, 15)).rows;
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
                out << rs.Long(u"ID"_s);
            return out;
        };
        QCOMPARE(ids(PeriodList::ResByArrival), QSet<qint64>{afternoon});
        QCOMPARE(ids(PeriodList::ResByBooking), QSet<qint64>{afternoon});
        QCOMPARE(ids(PeriodList::NotCheckedOut), QSet<qint64>{afternoon});
        QCOMPARE(ids(PeriodList::Bills), QSet<qint64>{afternoon});
        // A period of the last day alone lists what arrives on it.
        Recordset oneDay = PeriodLists::Build(db, PeriodList::Bills, {QDate(2027, 3, 31), std::nullopt}, QDate(2027, 4, 15)).rows;
        QCOMPARE(oneDay.RecordCount(), 1);
        oneDay.MoveFirst();
        QCOMPARE(oneDay.Long(u"ID"_s), afternoon);
        const ListTable customers = PeriodLists::Build(db, PeriodList::Customers, march(), QDate(2027, 4, 15));
        QCOMPARE(rows(customers, {u"LastName"_s, u"Nachten"_s, u"Omzet"_s, u"Reservaties"_s}).size(), 1);
    }

    // The extras of the day: a single extra on its day; an extra of every day of a stay on each
    // of its days with quantity 1, not the day after its last; only those marked for the list.
    void extrasOfTheDay()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        modTempDB::CreateTempDatabase(db);
        const qint64 r = reservation(db, f.custPeeters, {{u"ResNum"_s, u"R77"_s}});
        const qint64 rent = stay(db, r, f.cageK1, at(1), at(9));
        const auto hire = [&](const char* name, const QDateTime& from, double count, int props) {
            db.Insert(u"tblHires"_s, {{u"ResID"_s, r}, {u"ForRentID"_s, rent}, {u"Name1"_s, QString::fromUtf8(name)}, {u"DateFrom"_s, from},
                                      {u"TimeTotal"_s, count}, {u"Price"_s, 2.5}, {u"SubTotal"_s, 2.5 * count}, {u"Props"_s, props}});
        };
        hire("Borstelen", at(3), 3, 32 + 16);   // the 3rd to the 5th
        hire("Wandeling", at(2), 3, 32 + 16);   // the 2nd to the 4th
        hire("Medicijn", at(5), 2, 32);         // once, on the 5th
        hire("Snoepje", at(5), 1, 16);          // not for the daily list
        const auto extras = [&](int day) {
            ExtraLists::FillExtrasOfDay(db, QDate(2027, 3, day));
            return ReportRows(db, ExtraLists::ExtrasOfDayQuery(), {u"ResNum"_s, u"Art"_s, u"TimeTotal"_s});
        };
        QStringList five = extras(5);
        five.sort();
        QCOMPARE(five, QStringList({u"R77|Borstelen|1"_s, u"R77|Medicijn|2"_s}));
        QCOMPARE(extras(5).size(), 2);  // the table is emptied first
        QCOMPARE(extras(6), QStringList());

        // The list is the desk's own: it fills while another desk writes, without a wait.
        std::unique_ptr<Database> other = env.OpenAnother();
        other->BeginTrans(true);
        int waits = 0;
        Database::SetLockHandler([&waits](const DbError&, int) {
            ++waits;
            return false;
        });
        QStringList whileWriting;
        try {
            whileWriting = extras(5);
        } catch (const DbError& e) {
            whileWriting << e.description;
        }
        Database::SetLockHandler({});
        other->Rollback();
        QCOMPARE(waits, 0);
        QCOMPARE(whileWriting.size(), 2);
    }

    // The booking methods offered: no channel bookings, the word WEB alone is one; a method with
    // a quote lists its reservations.
    void bookingMethods()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        for (const char* m : {"WEB Stardekk 123", "WEB", "Telefoon", "Bert's mail", "WEB Booking 9", "telefoon", ""})
            reservation(db, f.custPeeters, {{u"RegistrationType"_s, QString::fromUtf8(m)}, {u"DateFrom"_s, at(10)}, {u"ResDate"_s, at(1, 0, 2)}});
        const QStringList methods = ExtraLists::BookingMethods(db);
        QCOMPARE(methods.size(), 3);
        QVERIFY(methods.contains(u"WEB"_s));
        QVERIFY(methods.contains(u"Bert's mail"_s));
        const QList<ExtraLists::Entry> entries = ExtraLists::ReportsCatalogue(methods);
        QCOMPARE(entries.size(), 13);
        QCOMPARE(entries.at(10).code, 100);
        const ReportQuery q = ExtraLists::ReportsQuery(101, QDate(2027, 3, 1), QDate(2027, 3, 1), u"Bert's mail"_s);
        QCOMPARE(ReportRows(db, q, {u"RegistrationType"_s}), QStringList({u"Bert's mail"_s}));
        // The bookings per method and month: channels cut after their name, empty as "-".
        const Recordset cross = ExtraLists::MethodsPerMonth(db);
        QVERIFY(cross.HasField(u"WEB Stardekk"_s));
        QVERIFY(cross.HasField(u"-"_s));
        QVERIFY(cross.HasField(u"WEB"_s));
    }

    // Generated reservations whose booking method and agency were typed in mixed letter case:
    // each method's list holds every reservation the rule gives (the method without regard to
    // case, arriving on the day or later), and so does the cross-tab's count; each agency's count
    // per month of booking is the rule's.
    void listsSelectAsTheCatalogueGroups_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 7u, 42u, 1234u, 99991u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void listsSelectAsTheCatalogueGroups()
    {
        QFETCH(quint32, seed);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        QRandomGenerator random(seed);
        const QStringList methods{u"Telefoon"_s, u"telefoon"_s, u"TELEFOON"_s, u"E-mail"_s, u"e-MAIL"_s, u"Balie"_s, u"BALIE"_s};
        const QStringList typedAgencies{u"BERGREIZEN"_s, u"bergreizen"_s, u"BergReizen"_s, u"Zonreizen"_s, u"ZONREIZEN"_s, u"Niemand"_s};
        for (const char* name : {"BERGREIZEN", "Zonreizen"})
            db.Insert(u"tblTCompanies"_s, {{u"Name"_s, QString::fromUtf8(name)}});
        struct Made {
            QString method, agency;
            QDate from, booked;
        };
        QList<Made> made;
        for (int i = 0; i < 60; ++i) {
            const Made m{methods.at(int(random.bounded(methods.size()))), typedAgencies.at(int(random.bounded(typedAgencies.size()))),
                         QDate(2027, 3, 1).addDays(random.bounded(60)), QDate(2026, 11, 1).addDays(random.bounded(90))};
            reservation(db, f.custPeeters, {{u"RegistrationType"_s, m.method}, {u"TCompany"_s, m.agency},
                                            {u"DateFrom"_s, QDateTime(m.from, QTime(14, 0))}, {u"ResDate"_s, QDateTime(m.booked, QTime(9, 0))}});
            made << m;
        }
        const QDate day(2027, 3, 20);
        const QStringList catalogue = ExtraLists::BookingMethods(db);
        const QList<ExtraLists::Entry> entries = ExtraLists::ReportsCatalogue(catalogue);
        for (const ExtraLists::Entry& e : entries) {
            if (e.code < ExtraLists::FirstMethod)
                continue;
            int rule = 0, ruleAll = 0;
            for (const Made& m : made)
                if (m.method.toLower() == e.text.toLower()) {
                    ++ruleAll;
                    rule += m.from >= day ? 1 : 0;
                }
            const ReportQuery q = ExtraLists::ReportsQuery(e.code, day, day, e.text);
            QCOMPARE(ReportRows(db, q, {u"ResID"_s}).size(), rule);
            // The cross-tab counts the same reservations under the method's column.
            qint64 counted = 0;
            Recordset all = ExtraLists::MethodsPerMonth(db);
            int column = -1;
            for (int c = 1; c < all.FieldNames().size(); ++c)
                if (all.FieldNames().at(c).compare(e.text, Qt::CaseInsensitive) == 0)
                    column = c;
            QVERIFY2(column > 0, qPrintable(e.text));
            for (; !all.IsEOF(); all.MoveNext())
                counted += all.Value(column).toLongLong();
            QCOMPARE(counted, qint64(ruleAll));
        }
        // The agencies per month of booking, as the rule counts them.
        QMap<QString, int> rule;
        for (const Made& m : made) {
            const QString agency = m.agency.toLower() == u"bergreizen"_s ? u"BERGREIZEN"_s
                                   : m.agency.toLower() == u"zonreizen"_s ? u"Zonreizen"_s
                                                                           : QString();
            if (!agency.isEmpty())
                ++rule[m.booked.toString(u"MM/yyyy"_s) + u'|' + agency];
        }
        QMap<QString, int> shown;
        const ReportQuery agencies = ExtraLists::ReportsQuery(ExtraLists::AgencyBookings, day, day, QString());
        for (const QString& row : ReportRows(db, agencies, {u"Maand"_s, u"Reisbureau"_s, u"Aantal"_s}))
            shown[row.section(u'|', 0, 1)] += row.section(u'|', 2).toInt();
        QCOMPARE(shown, rule);
    }
};

QTEST_MAIN(PeriodListsTest)
#include "PeriodLists_test.moc"
