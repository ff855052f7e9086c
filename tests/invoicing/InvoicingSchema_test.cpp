/*
 * Checks that Schema::Ensure creates the invoicing tables with their seeded rows, column defaults,
 * unique keys and summing views, and that running it again on an existing database keeps what the
 * hotel changed. Most tests start from a TestEnv whose database already holds the seeded rows. The
 * upgrade test instead creates an older payments table itself, then declares and ensures the
 * schemas. Single values and counts are read through the count helper. Unique keys are checked by
 * the error number that a refused Insert throws.
 */
#include "app/Wiring.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "tests/support/TestDb.h"

namespace {
// Returns the first column of the first row as an int. It serves both COUNT(*) queries and
// whole-number values such as a VAT rate or an Active flag.
int count(Database& db, const QString& sql, const Params& p = {})
{
    return db.Scalar(sql, p).toInt();
}
}

class SchemaTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void firstRowsAreWrittenOnceAndKeepUserChanges()
    {
        TestEnv env;
        Database& db = env.db();
        // A fresh database holds six VAT codes, with code A at 21, and six number pools, with the
        // guest register pool PFNUMER among them exactly once.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM tblBTW"), 6);
        QCOMPARE(count(db, "SELECT BTWTarief FROM tblBTW WHERE BTWCode = 'A'"), 21);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM tblNumbers"), 6);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM tblNumbers WHERE TableName = 'PFNUMER'"), 1);

        // A second start neither duplicates the rows nor undoes the hotel's own rates.
        db.Execute("UPDATE tblBTW SET BTWTarief = 20 WHERE BTWCode = 'A'");
        // Deleting code F and changing code A test both sides of Ensure. The count of 6 afterwards
        // shows the missing seeded code is written again, while the rate of 20 shows an existing
        // code keeps the hotel's value.
        db.Execute("DELETE FROM tblBTW WHERE BTWCode = 'F'");
        Schema::Ensure(db);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM tblBTW"), 6);
        QCOMPARE(count(db, "SELECT BTWTarief FROM tblBTW WHERE BTWCode = 'A'"), 20);
        // No pool row is added a second time either.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM tblNumbers"), 6);
    }

    // A new database starts with the usual payment methods; the hotel's own catalogue is never
    // filled up again: neither a method it deleted or renamed, nor an existing empty catalogue.
    void paymentMethodsOnlyInANewCatalogue()
    {
        TestEnv env;
        Database& db = env.db();
        // Reads the method names sorted, so the comparisons do not depend on insert order.
        const auto methods = [&db] {
            QStringList l;
            for (Recordset rs = db.Open("SELECT Type FROM tblPayType ORDER BY Type"); !rs.IsEOF(); rs.MoveNext())
                l << rs.Text("Type");
            return l;
        };
        QCOMPARE(methods(), (QStringList{"BANCONTACT", "CASH", "KREDIETKAART", "OVERSCHRIJVING"}));
        // Unlike the VAT codes, a deleted or renamed method stays as the hotel left it after
        // Ensure.
        db.Execute("DELETE FROM tblPayType WHERE Type = 'KREDIETKAART'");
        db.Execute("UPDATE tblPayType SET Type = 'CONTANT' WHERE Type = 'CASH'");
        Schema::Ensure(db);
        QCOMPARE(methods(), (QStringList{"BANCONTACT", "CONTANT", "OVERSCHRIJVING"}));
        // An emptied catalogue stays empty after Ensure, so the default methods belong to a new
        // database only.
        db.Execute("DELETE FROM tblPayType");
        Schema::Ensure(db);
        QVERIFY(methods().isEmpty());
    }

    void newRowsGetTheDefaultsTheCodeReliesOn()
    {
        TestEnv env;
        Database& db = env.db();
        // Only the number and value are given. Active, not used and a null use date must all come
        // from the column defaults.
        const qint64 cb = db.Insert("tblCadeaubons", {{"CBNbr", 1}, {"CBValue", 50.0}});
        Recordset v = db.Open("SELECT CBActive, CBUsed, CBUsedDate FROM tblCadeaubons WHERE CBID = :id", {{":id", cb}});
        QVERIFY(v.Bool("CBActive"));
        QVERIFY(!v.Bool("CBUsed"));
        QVERIFY(v.IsNull("CBUsedDate"));

        const qint64 kassa = db.Insert("tblFacturatie", {{"Naam", "KASSA"}});
        // Active defaults to 1 for a new address.
        QCOMPARE(count(db, "SELECT Active FROM tblFacturatie WHERE FactID = :id", {{":id", kassa}}), 1);
        // The lowercase lookup still finds the row named KASSA, so comparisons on Naam ignore
        // case.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM tblFacturatie WHERE Naam = 'kassa'"), 1);

        db.Insert("tblXmlFiles", {{"FileName", "SD_1.xml"}});
        // A new booking file starts in state 0.
        QCOMPARE(count(db, "SELECT State FROM tblXmlFiles WHERE FileName = 'SD_1.xml'"), 0);

        const qint64 bill = db.Insert("tblInvoices", {{"InvoiceNbr", 7}, {"IFactID", kassa}});
        Recordset b = db.Open("SELECT IFactNo, AccountTimeStamp FROM tblInvoices WHERE InvoiceID = :id", {{":id", bill}});
        // A new bill has no address number and no accounting stamp, both null rather than 0.
        QVERIFY(b.IsNull("IFactNo"));
        QVERIFY(b.IsNull("AccountTimeStamp"));

        db.Insert("tblInvoiceLayout", {{"FreeText", QVariant()}});
        Recordset l = db.Open("SELECT * FROM tblInvoiceLayout ORDER BY LayoutID DESC LIMIT 1");
        // The layout window maps its fields to the columns by position.
        QCOMPARE(l.FieldName(1).toUpper(), QStringLiteral("T0"));
        // Column 1 is T0 and column 13 is checks. Adding or reordering layout columns would shift
        // these positions under the window.
        QCOMPARE(l.FieldName(13).toLower(), QStringLiteral("checks"));
        // The offset t3 defaults to 9.7 and checks defaults to 511.
        QCOMPARE(l.Dbl("t3"), 9.7);
        QCOMPARE(l.Value("checks").toInt(), 511);
    }

    // An older database's bill payments get the field that records the voucher, 0 on every row
    // they have.
    void olderBillPaymentsGetTheirVoucherField()
    {
        TestEnv env(false);
        Database& db = env.db();
        // The older table has no BonID column, and the row below stands for a payment already
        // stored in it.
        db.Execute("CREATE TABLE tblInvoicePayments (ID INTEGER PRIMARY KEY, InvoiceID INTEGER, Type TEXT, Payment REAL)");
        db.Execute("INSERT INTO tblInvoicePayments (ID, InvoiceID, Type, Payment) VALUES (3, 7, 'CADEAUBON 000001', 25)");
        DeclareAllSchemas();
        // Ensure must add BonID with a default of 0, so the existing row gets 0 and keeps its
        // amount of 25.
        Schema::Ensure(db);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM tblInvoicePayments WHERE ID = 3 AND BonID = 0 AND Payment = 25"), 1);
        // A later insert that leaves BonID out also gets 0.
        db.Execute("INSERT INTO tblInvoicePayments (ID, InvoiceID, Payment) VALUES (4, 7, 10)");
        QCOMPARE(count(db, "SELECT BonID FROM tblInvoicePayments WHERE ID = 4"), 0);
    }

    // Each row inserts first, when given, and then second into a fresh database. The refused flag
    // says whether second must fail with DbErr::DuplicateKey.
    void uniqueKeys_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<Params>("first");
        QTest::addColumn<Params>("second");
        QTest::addColumn<bool>("refused");
        // Staff names are unique regardless of case.
        QTest::newRow("staff name, other case") << "tblChambermaid" << Params{{"Chambermaid", "nieuw kamermeisje"}}
                                                << Params{{"Chambermaid", "Nieuw Kamermeisje"}} << true;
        QTest::newRow("booking file") << "tblXmlFiles" << Params{{"FileName", "HNL_9.xml"}}
                                      << Params{{"FileName", "HNL_9.xml"}, {"State", 2}} << true;
        // Web rates are keyed on provider and rate id together. The next row shows that the same
        // id under another provider is allowed.
        QTest::newRow("channel rate") << "tblWEBRatesTypes" << Params{{"Provider", "Stardekk"}, {"RateID", 5}}
                                      << Params{{"Provider", "Stardekk"}, {"RateID", 5}, {"RateName", "x"}} << true;
        QTest::newRow("same rate id, other provider") << "tblWEBRatesTypes" << Params{{"Provider", "Stardekk"}, {"RateID", 5}}
                                                      << Params{{"Provider", "Booking"}, {"RateID", 5}} << false;
        // These rows need no first insert, because code A and the pool INumber are already seeded.
        // The pool case also shows that pool names are compared without regard to case.
        QTest::newRow("VAT code") << "tblBTW" << Params{} << Params{{"BTWCode", "A"}, {"BTWTarief", 6}} << true;
        QTest::newRow("pool listed twice") << "tblNumbers" << Params{} << Params{{"TableName", "inumber"}} << true;
        // Address names may repeat, even though lookups on them ignore case.
        QTest::newRow("address names may repeat") << "tblFacturatie" << Params{{"Naam", "KASSA"}}
                                                  << Params{{"Naam", "Kassa"}} << false;
    }

    void uniqueKeys()
    {
        QFETCH(QString, table);
        QFETCH(Params, first);
        QFETCH(Params, second);
        QFETCH(bool, refused);
        TestEnv env;
        if (!first.isEmpty())
            env.db().Insert(table, first);
        int error = 0;
        // Any other exception escapes and fails the test, and a successful insert leaves error at
        // 0.
        try {
            env.db().Insert(table, second);
        } catch (const DbError& e) {
            error = e.number;
        }
        QCOMPARE(error, refused ? DbErr::DuplicateKey : 0);
    }

    void reservationCostViewsSumPerReservation()
    {
        TestEnv env;
        Database& db = env.db();
        // r1 has a discount of 10, r2 gets no rows at all, and r3 has a null discount.
        const qint64 r1 = db.Insert("tblReservations", {{"ResNum", "R000001"}, {"Discount", 10.0}});
        const qint64 r2 = db.Insert("tblReservations", {{"ResNum", "R000002"}});
        const qint64 r3 = db.Insert("tblReservations", {{"ResNum", "R000003"}, {"Discount", QVariant()}});
        // The stays of r1 total 150, which the 10 percent discount brings to 135. Its hires total
        // 25 and get no discount, and its payments total 160.5.
        const qint64 stay = db.Insert("tblRents", {{"ResID", r1}, {"SubTotal", 100.0}});
        db.Insert("tblRents", {{"ResID", r1}, {"SubTotal", 50.0}});
        db.Insert("tblRents", {{"ResID", r3}, {"SubTotal", 80.0}});
        db.Insert("tblHires", {{"ResID", r1}, {"ForRentID", stay}, {"SubTotal", 20.0}});
        db.Insert("tblHires", {{"ResID", r1}, {"SubTotal", 5.0}});
        db.Insert("tblPayments", {{"ResID", r1}, {"Total", 100.0}});
        db.Insert("tblPayments", {{"ResID", r1}, {"Total", 60.5}});

        // Returns an invalid QVariant when the view has no row for the id.
        auto value = [&](const QString& view, const QString& column, qint64 id) {
            Recordset rs = db.Open(QStringLiteral("SELECT %1 FROM %2 WHERE ID = :id").arg(column, view), {{":id", id}});
            return rs.IsEOF() ? QVariant() : rs.Value(0);
        };
        QCOMPARE(value("qryRentCosts", "Netto", r1).toDouble(), 135.0);  // discount on stays only
        QCOMPARE(value("qryRentCosts", "Netto", r3).toDouble(), 80.0);   // no discount given
        QCOMPARE(value("qryHireCosts", "SomVanSubTotal", r1).toDouble(), 25.0);
        QCOMPARE(value("qryPaid", "SomVanTotal", r1).toDouble(), 160.5);
        // A reservation with no stays, hires or payments has no row in any of the three views.
        for (const char* view : {"qryRentCosts", "qryHireCosts", "qryPaid"})
            QVERIFY2(!value(view, "ID", r2).isValid(), view);  // nothing to add: the reader counts 0

        // The unpaid-reservations list joins them to the reservations by ID.
        Recordset rs = db.Open(
            "SELECT tblReservations.ID, COALESCE(qryRentCosts.Netto, 0) + COALESCE(qryHireCosts.SomVanSubTotal, 0) "
            "- COALESCE(qryPaid.SomVanTotal, 0) AS Saldo FROM ((tblReservations "
            "LEFT JOIN qryHireCosts ON tblReservations.ID = qryHireCosts.ID) "
            "LEFT JOIN qryRentCosts ON tblReservations.ID = qryRentCosts.ID) "
            "LEFT JOIN qryPaid ON tblReservations.ID = qryPaid.ID ORDER BY tblReservations.ID");
        // There are three rows, one per reservation, so the left joins add no duplicates. The
        // first row is r1, with 135 + 25 - 160.5 = -0.5.
        QCOMPARE(rs.RecordCount(), 3);
        QCOMPARE(rs.Dbl("Saldo"), -0.5);
    }

    void billViewsGiveTotalsAndOpenBills()
    {
        TestEnv env;
        Database& db = env.db();
        const qint64 acme = db.Insert("tblFacturatie", {{"Naam", "Acme"}, {"Adres", "Markt 1"}, {"BTW", "BE0123456789"}});
        const qint64 kassa = db.Insert("tblFacturatie", {{"Naam", "KASSA"}});
        // Builds a bill on day nbr of the same month with the given line subtotals and payments,
        // and returns its id.
        auto bill = [&](int nbr, qint64 address, QVariant factNo, const QList<double>& lines, const QList<double>& payments) {
            const qint64 id = db.Insert("tblInvoices", {{"InvoiceNbr", nbr}, {"IFactID", address}, {"IFactNo", factNo}, {"IDate", QDate(2026, 12, nbr)}});
            for (double l : lines)
                db.Insert("tblInvoiceList", {{"InvoiceID", id}, {"SubTotal", l}});
            for (double p : payments)
                db.Insert("tblInvoicePayments", {{"InvoiceID", id}, {"Payment", p}});
            return id;
        };
        // The four bills are exactly paid, 30 with 10 paid, without lines or payments, and 5 with
        // 7 paid.
        const qint64 paidToTheCent = bill(1, acme, 12, {10.10, 5.05}, {15.15});
        const qint64 open = bill(2, kassa, QVariant(), {30.0}, {10.0});
        const qint64 empty = bill(3, kassa, QVariant(), {}, {});
        const qint64 overpaid = bill(4, acme, QVariant(), {5.0}, {7.0});

        Recordset all = db.Open("SELECT * FROM qryAllInvoices ORDER BY InvoiceNbr");
        QCOMPARE(all.RecordCount(), 4);
        QCOMPARE(all.FieldName(0).toLower(), QStringLiteral("invoiceid"));  // the list hides it
        QCOMPARE(all.Value("InvoiceID").toLongLong(), paidToTheCent);
        QCOMPARE(all.Text("Naam"), QStringLiteral("Acme"));
        QCOMPARE(all.Text("BTW"), QStringLiteral("BE0123456789"));
        // The saldo is 10.10 + 5.05 - 15.15 in doubles, which may not be exactly zero, hence the
        // tolerance.
        QVERIFY(qAbs(all.Dbl("Saldo")) < 0.005);
        // Move goes to a 0-based row, so row 2 is the empty bill. Its total is 0 rather than null.
        all.Move(2);
        QCOMPARE(all.Value("InvoiceID").toLongLong(), empty);
        QCOMPARE(all.Dbl("Totaal"), 0.0);
        // Row 3 is the overpaid bill: 5 - 7 = -2.
        all.Move(3);
        QCOMPARE(all.Dbl("Saldo"), -2.0);

        // The bill list's own filters run on the view.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM qryAllInvoices WHERE " + db.CiLike("Naam", ":n"), {{":n", LikePattern("ac*")}}), 2);
        // The pattern ac* matches both bills to the same address. The value 12 matches bill 1 only
        // through its address number, since no bill has number 12.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM qryAllInvoices WHERE IFactNo = :f OR InvoiceNbr = :n", {{":f", 12}, {":n", 12}}), 1);

        // Only bill 2 is open within the month: bill 1 nets to 0, bill 3 has nothing due, and bill
        // 4 is overpaid.
        Recordset notPaid = db.Open("SELECT * FROM qryInvoicesNotPaid WHERE IDate BETWEEN :pDateVan AND :pDateTot",
                                    {{":pDateVan", QDate(2026, 12, 1)}, {":pDateTot", QDate(2026, 12, 31)}});
        QCOMPARE(notPaid.RecordCount(), 1);
        QCOMPARE(notPaid.Value("InvoiceID").toLongLong(), open);
        QCOMPARE(notPaid.Dbl("ToPay"), 30.0);
        QCOMPARE(notPaid.Dbl("paid"), 10.0);
        QCOMPARE(notPaid.Dbl("Saldo"), 20.0);
        // From day 3 on, only the empty and overpaid bills fall in range, and neither is listed.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM qryInvoicesNotPaid WHERE IDate BETWEEN :a AND :b",
                       {{":a", QDate(2026, 12, 3)}, {":b", QDate(2026, 12, 31)}}),
                 0);

        // Deleting a bill takes its lines and payments along.
        db.Execute("DELETE FROM tblInvoices WHERE InvoiceID = :id", {{":id", overpaid}});
        // The lines and payments of the deleted bill are gone without being deleted by hand.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM tblInvoiceList WHERE InvoiceID = :id", {{":id", overpaid}}), 0);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM tblInvoicePayments WHERE InvoiceID = :id", {{":id", overpaid}}), 0);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM tblInvoiceList"), 3);  // the other bills keep theirs
    }
};

QTEST_MAIN(SchemaTest)
#include "InvoicingSchema_test.moc"
