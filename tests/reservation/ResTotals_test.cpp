#include "board/ui/frmMain.h"
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/app/Letters.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/db/RowMerge.h"
#include "core/print/CPrinter.h"
#include "core/print/RecordingSurface.h"
#include "core/settings/MParams.h"
#include "core/ui/CHFGrid.h"
#include "core/util/Vat.h"
#include "core/util/modMath.h"
#include "documents/DocumentRun.h"
#include "documents/modPrintDocument.h"
#include "invoicing/AccountingLines.h"
#include "reservation/InvoiceData.h"
#include "reservation/ReservationPrint.h"
#include "reservation/ReservationTotals.h"
#include "reservation/ui/frmRes.h"
#include "reservation/ui/frmSplitPlace.h"
#include "stays/DocumentPrinting.h"
#include "stays/ReservationBalance.h"
#include "stays/modDataPools.h"
#include "tests/support/DeskFixture.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/RefusingTable.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QSettings>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

// The summary's totals and VAT, the invoice page's address and number, and the print bag: the
// figures to the cent, the number drawn once and given back only when nobody else carries it.
class ResTotalsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;

    QVariant stored(qint64 resId, const QString& field)
    {
        return gDB->Scalar(u"SELECT "_s + field + u" FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, resId}});
    }
    QList<qint64> pool()
    {
        QList<qint64> out;
        for (Recordset rs = gDB->Open(u"SELECT [Number] FROM tblFactNumber ORDER BY [Number]"_s); !rs.IsEOF(); rs.MoveNext())
            out << rs.Long(u"Number"_s);
        return out;
    }
    qint64 address(const QString& name, const QString& vat = QString())
    {
        return gDB->Insert(u"tblFacturatie"_s, {{u"Naam"_s, name}, {u"Adres"_s, u"Markt 1"_s}, {u"PostCode"_s, u"8000"_s},
                                                 {u"Stad"_s, u"Brugge"_s}, {u"Land"_s, u"BELGIE"_s}, {u"Code10"_s, u"BE"_s}, {u"BTW"_s, vat}});
    }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        DeskFixture::IsolateSettings(u"ResTotalsTest"_s);
        frmMain::Register();
        frmRes::Register();
    }
    void cleanupTestCase() { QSettings().clear(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = DeskFixture::AtTheDesk(env->db());
        env->ClearMessages();
        InvoiceData::gFacturatieData.clear();
    }
    void cleanup()
    {
        DocumentPrinting::SetPrinter({});
        DocumentPrinting::SetPreview({});
        DocumentPrinting::SetPreparer({});
        InvoiceData::SetAddressChooser({});
        frmSplitPlace::SetModalRunner({});
        Letters::SetWriter({});
        Letters::SetDocumentsWindow({});
        gUser.LogOut();
        env.reset();
    }

    void compute_data()
    {
        QTest::addColumn<double>("rent");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<double>("hire");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QStringList>("expected");  // discount, rentTotal, toPay, saldo
        QTest::newRow("paid in full") << 200.0 << u"10"_s << 50.0 << 230.0 << QStringList{u"10"_s, u"180,00"_s, u"230,00"_s, u"0,00"_s};
        QTest::newRow("typed with a point") << 100.0 << u"12.5"_s << 0.0 << 0.0 << QStringList{u"12,5"_s, u"87,50"_s, u"87,50"_s, u"87,50"_s};
        QTest::newRow("half a cent rounds away") << 33.33 << u"50"_s << 0.0 << 0.0 << QStringList{u"50"_s, u"16,67"_s, u"16,67"_s, u"16,67"_s};
        QTest::newRow("cents that float would lose") << 0.1 << u"0"_s << 0.2 << 0.3 << QStringList{u"0"_s, u"0,10"_s, u"0,30"_s, u"0,00"_s};
        QTest::newRow("overpaid") << 60.0 << u"x"_s << 0.0 << 75.5 << QStringList{u"0"_s, u"60,00"_s, u"60,00"_s, u"-15,50"_s};
    }
    void compute()
    {
        QFETCH(double, rent);
        QFETCH(QString, discount);
        QFETCH(double, hire);
        QFETCH(double, paid);
        QFETCH(QStringList, expected);
        const Vat::Figures figures = Vat::FiguresOf({{21, rent}}, {{21, hire}}, modMath::NzDouble(discount));
        const ReservationTotals::Totals t = ReservationTotals::Compute(figures, discount, paid);
        QCOMPARE((QStringList{t.discount, t.rentTotal, t.toPay, t.saldo}), expected);
        QCOMPARE(t.saldoCents <= 0, expected[3] == u"0,00"_s || expected[3].startsWith(u'-'));
    }

    // The stored lines: 121,00 at 21 % with 10 % discount holds 18,90 VAT; an extra of 10,60 at
    // 6 % holds 0,60.
    void includedVat()
    {
        Database& db = env->db();
        db.Execute(u"UPDATE tblRents SET SubTotal = 121, BTW = 21 WHERE ID = :p"_s, {{u":p"_s, f.rentConfirmedK1}});
        db.Execute(u"UPDATE tblRents SET SubTotal = 0, BTW = 21 WHERE ID = :p"_s, {{u":p"_s, f.rentConfirmedG1}});
        db.Execute(u"DELETE FROM tblHires WHERE ResID = :p"_s, {{u":p"_s, f.resConfirmed}});
        QCOMPARE(ReservationBalance::Figures(db, f.resConfirmed, 10).vat, qint64(1890));
        db.Insert(u"tblHires"_s, {{u"ResID"_s, f.resConfirmed}, {u"ItemID"_s, f.itemBrush}, {u"SubTotal"_s, 10.6}, {u"BTW"_s, 6.0}});
        QCOMPARE(ReservationBalance::Figures(db, f.resConfirmed, 10).vat, qint64(1950));
        QCOMPARE(ReservationBalance::Figures(db, 0, 0).toPay, qint64(0));
    }

    void paymentProof_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("letters") << u"12345ab"_s << u"12.345AB"_s;
        QTest::newRow("point") << u"1.234"_s << u"01.234"_s;
        QTest::newRow("one digit") << u"7"_s << u"00.007"_s;
        QTest::newRow("letters first") << u"A12"_s << u"00.000A12"_s;
        QTest::newRow("blanks") << u" 12 3 "_s << u"00.123"_s;
        QTest::newRow("empty") << u"  "_s << QString();
        QTest::newRow("long") << u"1234567"_s << u"1234.567"_s;
    }
    void paymentProof()
    {
        QFETCH(QString, typed);
        QFETCH(QString, formatted);
        QCOMPARE(ReservationTotals::FormatPaymentProofNumber(typed), formatted);
    }

    // Check-out is offered once every stay that is not a garage is over by today's midnight.
    void staysEnded()
    {
        Database& db = env->db();
        const QDate today(2026, 12, 12);
        QVERIFY(!ReservationTotals::StaysEnded(db, f.resConfirmed, today));
        QVERIFY(ReservationTotals::StaysEnded(db, f.resCheckedOut, today));
        QVERIFY(!ReservationTotals::StaysEnded(db, f.resCheckedIn, QDate(2026, 12, 12)));  // leaves tomorrow noon
        db.Execute(u"UPDATE tblRents SET DateTo = :d WHERE ID = :p"_s, {{u":d"_s, QDateTime(QDate(2026, 12, 11), QTime(12, 0))}, {u":p"_s, f.rentConfirmedK1}});
        QVERIFY(ReservationTotals::StaysEnded(db, f.resConfirmed, today));  // only the garage runs on
    }

    // Drawn once and kept; given back only when no other reservation or bill carries it; kept
    // when exported; left in the pool when the store fails.
    void invoiceNumber()
    {
        Database& db = env->db();
        const QDate today(2026, 12, 12);
        const qint64 n = InvoiceData::EnsureInvoiceNumber(db, f.resCheckedIn, today);
        QVERIFY(n > 0);
        QCOMPARE(InvoiceData::EnsureInvoiceNumber(db, f.resCheckedIn, today), n);
        QCOMPARE(modMath::FormatDateDMY(stored(f.resCheckedIn, u"FactDate"_s)), u"12/12/2026"_s);
        const QList<qint64> before = pool();

        QVERIFY(InvoiceData::ClearNumber(db, f.resCheckedIn));
        QVERIFY(stored(f.resCheckedIn, u"FactNo"_s).isNull());
        QVERIFY(stored(f.resCheckedIn, u"FactDate"_s).isNull());
        QVERIFY(pool().contains(n));
        QCOMPARE(InvoiceData::EnsureInvoiceNumber(db, f.resConfirmed, today), n);  // handed out again first
        QCOMPARE(pool(), before);

        // The checked-out reservation carries FactNo 1; a second carrier does not give it back.
        db.Execute(u"UPDATE tblReservations SET FactNo = 1 WHERE ID = :p"_s, {{u":p"_s, f.resCheckedIn}});
        QVERIFY(InvoiceData::ClearNumber(db, f.resCheckedIn));
        QVERIFY(!pool().contains(1));

        db.Execute(u"UPDATE tblReservations SET AccountTimeStamp = :t WHERE ID = :p"_s,
                   {{u":t"_s, QDateTime(today, QTime(9, 0))}, {u":p"_s, f.resConfirmed}});
        QVERIFY(!InvoiceData::ClearNumber(db, f.resConfirmed));
        QCOMPARE(stored(f.resConfirmed, u"FactNo"_s).toLongLong(), n);

        const QList<qint64> kept = pool();
        QVERIFY_THROWS_EXCEPTION(DbError, InvoiceData::EnsureInvoiceNumber(db, 987654, today));
        QCOMPARE(pool(), kept);

        // The right to book withdrawn at another desk: a number given already is only shown, a
        // new one is not drawn.
        env->OpenAnother()->Execute(u"DELETE FROM tblUserRights WHERE UserID = :u"_s, {{u":u"_s, f.userAnna}});
        QCOMPARE(InvoiceData::EnsureInvoiceNumber(db, f.resConfirmed, today), n);
        QVERIFY_THROWS_EXCEPTION(DbError, InvoiceData::EnsureInvoiceNumber(db, f.resCheckedIn, today));
        QCOMPARE(pool(), kept);
    }

    void printButtons_data()
    {
        QTest::addColumn<QStringList>("address");  // Naam, Adres, PostCode, Stad
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("checkState");
        QTest::addColumn<bool>("slip");
        QTest::addColumn<bool>("number");
        QTest::addColumn<QList<bool>>("expected");  // invoice, vat visible, vat enabled, hints
        const QStringList full{u"Naam"_s, u"Markt 1"_s, u"8000"_s, u"Brugge"_s};
        QTest::newRow("confirmed waits for check-in") << full << u"R"_s << true << false << false << QList<bool>{false, false, false, false};
        QTest::newRow("checked in") << full << u"i"_s << true << false << false << QList<bool>{true, false, false, false};
        QTest::newRow("no state check") << full << u"R"_s << false << false << false << QList<bool>{true, false, false, false};
        QTest::newRow("no street") << QStringList{u"Naam"_s, QString(), u"8000"_s, u"Brugge"_s} << u"U"_s << true << false << false
                                   << QList<bool>{false, false, false, false};
        QTest::newRow("city alone is a place") << QStringList{u"Naam"_s, u"Markt 1"_s, QString(), u"Brugge"_s} << u"U"_s << true << false
                                               << false << QList<bool>{true, false, false, false};
        QTest::newRow("slip without address") << QStringList{QString(), QString(), QString(), QString()} << u"R"_s << true << true << false
                                              << QList<bool>{true, true, false, true};
        QTest::newRow("slip with number") << QStringList{QString(), QString(), QString(), QString()} << u"R"_s << true << true << true
                                          << QList<bool>{true, true, true, true};
    }
    void printButtons()
    {
        QFETCH(QStringList, address);
        QFETCH(QString, state);
        QFETCH(bool, checkState);
        QFETCH(bool, slip);
        QFETCH(bool, number);
        QFETCH(QList<bool>, expected);
        InvoiceData::Fields a;
        a[0] = address[0];
        a[2] = address[1];
        a[3] = address[2];
        a[4] = address[3];
        const InvoiceData::Buttons b = InvoiceData::PrintButtons(a, state, checkState, slip, number);
        QCOMPARE((QList<bool>{b.invoice, b.vatVisible, b.vatEnabled, b.hintsVisible}), expected);
    }

    void copyBufferAndPlaces()
    {
        InvoiceData::Fields empty;
        QCOMPARE(InvoiceData::CopyText(empty), QString());
        InvoiceData::Fields a{u" Naam "_s, u"Contact"_s, u"Adres"_s, u"8000"_s, u"Brugge"_s, u"BELGIE"_s, u"a@b.be"_s, u"0123"_s};
        const QString text = InvoiceData::CopyText(a);
        QVERIFY(text.startsWith(u"FacturatieData\u00BFNaam\u00BF"_s));
        const auto back = InvoiceData::PasteText(text);
        QVERIFY(back);
        QCOMPARE((*back)[0], u"Naam"_s);
        QCOMPARE((*back)[7], u"0123"_s);
        QVERIFY(!InvoiceData::PasteText(text + u"\u00BFextra"_s));
        QVERIFY(!InvoiceData::PasteText(u"iets anders"_s));

        using P = std::pair<QString, QString>;
        QCOMPARE(InvoiceData::SplitPlace(u"8000 Brugge"_s), std::optional<P>(P(u"8000"_s, u"Brugge"_s)));
        QCOMPARE(InvoiceData::SplitPlace(u"Brugge 8000"_s), std::optional<P>(P(u"8000"_s, u"Brugge"_s)));
        QVERIFY(!InvoiceData::SplitPlace(u"Sint-Andries 8200 Brugge"_s));
        QVERIFY(!InvoiceData::SplitPlace(u"Brugge Centrum"_s));
        QVERIFY(!InvoiceData::SplitPlace(u"8000  Brugge"_s));
    }

    // A name with an apostrophe is stored and found as it is, without regard to case.
    void addressFromCustomer()
    {
        Database& db = env->db();
        const InvoiceData::Customer c{u"D'Hondt"_s, u"Els"_s, u"Markt 1"_s, u"8000 Brugge"_s, u"belgie"_s, u"be"_s, u"els@example.be"_s};
        QCOMPARE(InvoiceData::CheckCustomer(c), InvoiceData::FromCustomer::Ready);
        QCOMPARE(InvoiceData::CheckCustomer({u"nieuw gast"_s, {}, {}, u"8000 Brugge"_s, {}, {}, {}}), InvoiceData::FromCustomer::NoCustomer);
        QCOMPARE(InvoiceData::CheckCustomer({u"Peeters"_s, {}, {}, u"  "_s, {}, {}, {}}), InvoiceData::FromCustomer::NoPlace);
        QCOMPARE(InvoiceData::FindAddress(db, u"D'HONDT ELS"_s), qint64(0));
        const qint64 id = InvoiceData::InsertAddress(db, c, u" 8000 "_s, u"Brugge"_s, false);
        QCOMPARE(InvoiceData::FindAddress(db, u"d'hondt els"_s), id);
        Recordset rs = db.Open(u"SELECT Naam, PostCode, Stad, Land, Code10 FROM tblFacturatie WHERE FactID = :p"_s, {{u":p"_s, id}});
        QCOMPARE(rs.Text(u"Naam"_s), u"D'Hondt Els"_s);
        QCOMPARE(rs.Text(u"PostCode"_s), u"8000"_s);
        QCOMPARE(rs.Text(u"Land"_s), u"BELGIE"_s);
        QCOMPARE(rs.Text(u"Code10"_s), u"BE"_s);
    }

    // The invoice's bill-to keys: the linked address (with its VAT number after the country
    // code), or the customer on the slip printer and for the VAT invoice, else empty.
    void printBag()
    {
        ReservationPrint::Input in;
        in.lastName = u"JANSSENS"_s;
        in.firstName = u"PIET"_s;
        in.street = u"Kerkstraat 1"_s;
        in.place = u"8000 BRUGGE"_s;
        in.totals = ReservationTotals::Compute(Vat::FiguresOf({{21, 200}}, {{21, 50}}, 10), u"10"_s, 100);
        in.invoice = true;
        in.factNo = u"00000007"_s;
        auto bag = ReservationPrint::MakeBag(in, u"NL"_s);
        QCOMPARE(bag->Value(u"Language"_s), u"NL"_s);
        QCOMPARE(bag->Value(u"Name"_s), u"JANSSENS PIET"_s);
        QCOMPARE(bag->Value(u"CustName"_s), u"PIET JANSSENS"_s);
        QCOMPARE(bag->Value(u"Discount"_s), u"10 %"_s);
        QCOMPARE(bag->Value(u"Total"_s), u"180,00"_s);
        QCOMPARE(bag->Value(u"Saldo"_s), u"130,00"_s);
        QCOMPARE(bag->Value(u"Fact_Naam"_s), QString());
        QCOMPARE(bag->Value(u"Fact_Nr"_s), u"00000007"_s);

        in.slipPrinter = true;
        bag = ReservationPrint::MakeBag(in, u"NL"_s);
        QCOMPARE(bag->Value(u"Fact_Naam"_s), u"JANSSENS PIET"_s);
        QCOMPARE(bag->Value(u"Fact_Place"_s), u"8000 BRUGGE"_s);

        in.addressLinked = true;
        in.address = {u"Firma NV"_s, {}, u"Markt 1"_s, u"8000"_s, u"Brugge"_s, u"BELGIE"_s, {}, u"0123.456.789"_s};
        in.code10 = u"BE"_s;
        in.language = u"FR"_s;
        bag = ReservationPrint::MakeBag(in, u"NL"_s);
        QCOMPARE(bag->Value(u"Language"_s), u"FR"_s);
        QCOMPARE(bag->Value(u"Fact_Naam"_s), u"Firma NV"_s);
        QCOMPARE(bag->Value(u"Fact_Place"_s), u"8000 Brugge"_s);
        QCOMPARE(bag->Value(u"Fact_BTW"_s), u"BE 0123.456.789"_s);

        QCOMPARE(ReservationPrint::Copies(u"2"_s), 2);
        QCOMPARE(ReservationPrint::Copies(u"0"_s), 0);
        QCOMPARE(ReservationPrint::Copies(u"x"_s), 1);
    }

    // The summary page: the totals of the stored lines, the discount typed with a point, and the
    // check-out boxes off while a stay runs past today.
    void summaryPage()
    {
        Database& db = env->db();
        db.Execute(u"UPDATE tblRents SET SubTotal = 121, BTW = 21 WHERE ID = :p"_s, {{u":p"_s, f.rentConfirmedK1}});
        db.Execute(u"UPDATE tblRents SET SubTotal = 79, BTW = 21 WHERE ID = :p"_s, {{u":p"_s, f.rentConfirmedG1}});
        db.Execute(u"DELETE FROM tblHires WHERE ResID = :p"_s, {{u":p"_s, f.resConfirmed}});
        db.Execute(u"DELETE FROM tblPayments WHERE ResID = :p"_s, {{u":p"_s, f.resConfirmed}});
        db.Insert(u"tblHires"_s, {{u"ResID"_s, f.resConfirmed}, {u"ItemID"_s, f.itemBrush}, {u"SubTotal"_s, 50.0}, {u"BTW"_s, 0.0}});
        db.Insert(u"tblPayments"_s, {{u"ResID"_s, f.resConfirmed}, {u"Type"_s, u"Cash"_s}, {u"Total"_s, 30.0}});
        frmRes w;
        w.resize(1200, 800);
        w.show();
        w.ShowReservation(f.resConfirmed, QString::fromLatin1(ResPage::Sum));
        QCOMPARE(w.SelectedTabKey(), QString::fromLatin1(ResPage::Sum));
        QCOMPARE(w.txtRes[1]->text(), u"200,00"_s);
        QCOMPARE(w.txtRes[2]->text(), u"50,00"_s);
        QCOMPARE(w.txtRes[5]->text(), u"250,00"_s);
        QCOMPARE(w.txtRes[6]->text(), u"30,00"_s);
        QCOMPARE(w.txtRes[7]->text(), u"220,00"_s);
        QCOMPARE(w.txtRes[8]->text(), u"34,71"_s);  // 200 × 21/121
        QVERIFY(!w.chkPrintDetails[0]->isEnabled());
        QVERIFY(!w.chkPrintDetails[1]->isChecked());

        w.txtRes[4]->setFocus();
        w.txtRes[4]->selectAll();
        QTest::keyClicks(w.txtRes[4], u"12.5"_s);
        QCOMPARE(w.txtRes[4]->text(), u"12,5"_s);
        QTest::keyClick(w.txtRes[4], Qt::Key_Return);  // Enter moves on as Tab does
        QVERIFY(!w.txtRes[4]->hasFocus());
        QCOMPARE(w.txtRes[3]->text(), u"175,00"_s);
        QCOMPARE(w.txtRes[7]->text(), u"195,00"_s);
        QCOMPARE(w.txtRes[8]->text(), u"30,37"_s);

        w.txtRes[9]->setText(u"12345ab"_s);
        emit w.txtRes[9]->editingFinished();
        QCOMPARE(w.txtRes[10]->text(), u"12.345AB"_s);
        w.txtRes[10]->clear();
        emit w.txtRes[10]->editingFinished();
        QCOMPARE(w.txtRes[9]->text(), QString());
        QVERIFY(w.SaveData());
        QCOMPARE(stored(f.resConfirmed, u"Discount"_s).toDouble(), 12.5);
    }

    // One amount, one figure: what the summary shows (typed discount and all), what the printed
    // invoice's VAT block adds up to, the journal's customer and VAT lines and the balance behind
    // the board's payment mark agree to the cent. Stays are "rate:amount" on K1 and G1, extras
    // "rate:amount" each.
    // A discount is a percentage from 0 to 100 taken whole: one above it, or too long to be a
    // number, is refused with a message and the discount stays what it was.
    void discountOutOfRangeRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("150") << u"150"_s << true;
        QTest::newRow("twenty nines") << QString(20, u'9') << true;
        QTest::newRow("hundred") << u"100"_s << false;
        QTest::newRow("12,5") << u"12,5"_s << false;
    }
    void discountOutOfRangeRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        frmRes w;
        w.resize(1200, 800);
        w.show();
        w.ShowReservation(f.resConfirmed, QString::fromLatin1(ResPage::Sum));
        const QString before = w.txtRes[4]->text();
        env->ClearMessages();
        w.txtRes[4]->setFocus();
        w.txtRes[4]->selectAll();
        QTest::keyClicks(w.txtRes[4], typed);
        QTest::keyClick(w.txtRes[4], Qt::Key_Return);
        QCOMPARE(env->Messages().size(), refused ? 1 : 0);
        QCOMPARE(w.txtRes[4]->text(), refused ? before : typed);
        QVERIFY(w.SaveData());
        QCOMPARE(stored(f.resConfirmed, u"Discount"_s).toDouble(), refused ? modMath::NzDouble(before) : modMath::NzDouble(typed));
    }

    void oneFigureEverywhere_data()
    {
        QTest::addColumn<QString>("stays");
        QTest::addColumn<QString>("extras");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("toPay");
        QTest::addColumn<QString>("vat");
        QTest::newRow("discount with a decimal comma") << u"12:103.36 0:224.72"_s << u"0:199.71"_s << u"12,5"_s << u"486,78"_s << u"9,69"_s;
        QTest::newRow("VAT per rate, not rounded once") << u"6:10.00 21:10.00"_s << QString() << u"0"_s << u"20,00"_s << u"2,31"_s;
        QTest::newRow("discount per rate, each to the cent") << u"6:10.05 21:10.05"_s << QString() << u"50"_s << u"10,06"_s << u"1,15"_s;
        QTest::newRow("stays of more than two decimals") << u"21:1075.6638 21:0"_s << QString() << u"12,5"_s << u"941,20"_s << u"163,35"_s;
        QTest::newRow("half a percent") << u"21:100.00 21:0"_s << QString() << u"0,5"_s << u"99,50"_s << u"17,27"_s;
        QTest::newRow("a third") << u"21:100.00 6:50.00"_s << QString() << u"33,33"_s << u"100,01"_s << u"13,46"_s;
        QTest::newRow("no discount, extras at another rate") << u"21:121.00 21:0"_s << u"6:10.60"_s << u"0"_s << u"131,60"_s << u"21,60"_s;
        QTest::newRow("everything off the stays") << u"21:121.00 6:53.00"_s << u"21:12.10"_s << u"100"_s << u"12,10"_s << u"2,10"_s;
    }
    void oneFigureEverywhere()
    {
        QFETCH(QString, stays);
        QFETCH(QString, extras);
        QFETCH(QString, discount);
        QFETCH(QString, toPay);
        QFETCH(QString, vat);
        auto line = [](const QString& text) {
            const QStringList p = text.split(u':');
            return std::pair<double, double>{p[0].toDouble(), p[1].toDouble()};
        };
        Database& db = env->db();
        const qint64 res = f.resConfirmed;
        const QStringList stayLines = stays.split(u' ');
        const qint64 rentIds[2] = {f.rentConfirmedK1, f.rentConfirmedG1};
        for (int i = 0; i < 2; ++i) {
            const auto [rate, amount] = line(stayLines[i]);
            db.Execute(u"UPDATE tblRents SET SubTotal = :s, BTW = :b WHERE ID = :p"_s, {{u":s"_s, amount}, {u":b"_s, rate}, {u":p"_s, rentIds[i]}});
        }
        db.Execute(u"DELETE FROM tblHires WHERE ResID = :p"_s, {{u":p"_s, res}});
        db.Execute(u"DELETE FROM tblPayments WHERE ResID = :p"_s, {{u":p"_s, res}});
        db.Execute(u"UPDATE tblReservations SET ResState = 'I' WHERE ID = :p"_s, {{u":p"_s, res}});  // checked in: it can be invoiced
        for (const QString& e : extras.split(u' ', Qt::SkipEmptyParts)) {
            const auto [rate, amount] = line(e);
            db.Insert(u"tblHires"_s, {{u"ResID"_s, res}, {u"ItemID"_s, f.itemBrush}, {u"SubTotal"_s, amount}, {u"BTW"_s, rate}});
        }
        const qint64 firm = address(u"Firma NV"_s);
        InvoiceData::SetAddressChooser([firm](qint64) { return std::optional<qint64>(firm); });

        // The invoice as printed from the editor: its VAT block.
        qint64 printedGross = -1, printedVat = -1, printedVat12 = 0;
        QString printedToPay;
        DocumentPrinting::SetPrinter([&](const DocumentPrinting::Job& job) {
            CPrinter printer;
            printer.SetSurface(std::make_unique<RecordingSurface>());
            DocumentRun run(*gDB, printer, *gTotals, job);
            run.Run(DocumentRun::Target::Surface);
            printedGross = printedVat = 0;
            for (const DocumentRun::VatRow& r : run.VatRows()) {
                printedGross += Vat::Cents(r.base) + Vat::Cents(r.vat);
                printedVat += Vat::Cents(r.vat);
                if (r.rate == 12)
                    printedVat12 = Vat::Cents(r.vat);
            }
            printedToPay = gTotals->Value(u"ToPay"_s);
        });

        frmRes w;
        w.resize(1200, 800);
        w.show();
        w.ShowReservation(res, QString::fromLatin1(ResPage::Sum));
        w.txtRes[4]->setFocus();
        w.txtRes[4]->selectAll();
        QTest::keyClicks(w.txtRes[4], discount);
        QTest::keyClick(w.txtRes[4], Qt::Key_Return);
        QCOMPARE(w.txtRes[5]->text(), toPay);
        QCOMPARE(w.txtRes[8]->text(), vat);
        QCOMPARE(w.txtRes[7]->text(), toPay);
        const qint64 toPayCents = Vat::Cents(modMath::NzDouble(toPay)), vatCents = Vat::Cents(modMath::NzDouble(vat));

        w.BrowseFact->click();
        w.cmdFactPrint[0]->click();
        QCOMPARE(printedToPay, toPay);
        QCOMPARE(printedGross, toPayCents);
        QCOMPARE(printedVat, vatCents);
        QVERIFY(w.SaveData());
        const qint64 factNo = stored(res, u"FactNo"_s).toLongLong();
        QVERIFY(factNo != 0);

        // The journal: the customer line asks what the summary and the invoice ask, the VAT lines
        // book what the invoice printed, rate by rate.
        qint64 customer = 0, journalVat = 0, journalVat12 = 0;
        for (const AccountingLines::ActLine& l : AccountingLines::Build(db, QDate(2026, 12, 31), {}, false).act) {
            if (l.docNumber != factNo)
                continue;
            if (l.docType == QLatin1String(AccountingLines::kCustomerLine))
                customer += l.amountCents;
            else if (l.vatCode) {
                journalVat -= l.amountCents;
                if (*l.vatCode == 12)
                    journalVat12 = -l.amountCents;
            }
        }
        QCOMPARE(customer, toPayCents);
        QCOMPARE(journalVat, vatCents);
        QCOMPARE(journalVat12, printedVat12);

        // Paid what the summary asks: nothing owed behind the board's mark; a cent less, a cent owed.
        db.Insert(u"tblPayments"_s, {{u"ResID"_s, res}, {u"Type"_s, u"Cash"_s}, {u"Total"_s, double(toPayCents - 1) / 100.0}});
        QCOMPARE(qRound64(ReservationBalance::Of(db, res) * 100), qint64(1));
        db.Execute(u"UPDATE tblPayments SET Total = :t WHERE ResID = :p"_s, {{u":t"_s, double(toPayCents) / 100.0}, {u":p"_s, res}});
        QCOMPARE(qRound64(ReservationBalance::Of(db, res) * 100), qint64(0));
    }

    // The invoice page against another desk (a second connection commits as that desk does):
    // an address chosen or cleared here while another desk linked another one since the page
    // showed it writes nothing, says so, and the page shows the stored address; left alone, or
    // with the other desk choosing the same address, it is written.
    void invoiceAddressAgainstAnotherDesk_data()
    {
        QTest::addColumn<QString>("action");   // "choose" or "clear"
        QTest::addColumn<QString>("deskB");    // "" nothing, "other" links another address, "same" links the chosen one
        QTest::addColumn<QString>("after");    // the address linked after: "chosen", "other", "first" or "none"
        QTest::newRow("choose, alone") << u"choose"_s << QString() << u"chosen"_s;
        QTest::newRow("choose, other linked there") << u"choose"_s << u"other"_s << u"other"_s;
        QTest::newRow("choose, same linked there") << u"choose"_s << u"same"_s << u"chosen"_s;
        QTest::newRow("clear, alone") << u"clear"_s << QString() << u"none"_s;
        QTest::newRow("clear, other linked there") << u"clear"_s << u"other"_s << u"other"_s;
    }
    void invoiceAddressAgainstAnotherDesk()
    {
        QFETCH(QString, action);
        QFETCH(QString, deskB);
        QFETCH(QString, after);
        const qint64 first = address(u"Eerste BV"_s), chosen = address(u"Firma NV"_s), other = address(u"Andere NV"_s);
        gDB->Execute(u"UPDATE tblReservations SET FactID = :a WHERE ID = :p"_s, {{u":a"_s, first}, {u":p"_s, f.resCheckedIn}});
        InvoiceData::SetAddressChooser([chosen](qint64) { return std::optional<qint64>(chosen); });
        frmRes w;
        w.resize(1200, 800);
        w.show();
        w.ShowReservation(f.resCheckedIn, QString::fromLatin1(ResPage::Fac));
        QCOMPARE(w.txtFact[0]->text(), u"Eerste BV"_s);
        if (!deskB.isEmpty())
            env->OpenAnother()->Execute(u"UPDATE tblReservations SET FactID = :a WHERE ID = :p"_s,
                                        {{u":a"_s, deskB == u"other"_s ? other : chosen}, {u":p"_s, f.resCheckedIn}});
        env->ClearMessages();
        if (action == u"choose"_s)
            w.BrowseFact->click();
        else
            w.cmdClearFactData->click();
        const QVariant now = stored(f.resCheckedIn, u"FactID"_s);
        const qint64 expected = after == u"chosen"_s ? chosen : after == u"other"_s ? other : after == u"first"_s ? first : 0;
        QCOMPARE(now.isNull() ? qint64(0) : now.toLongLong(), expected);
        const bool told = deskB == u"other"_s;
        QCOMPARE(env->Messages().size(), told ? 1 : 0);
        if (told) {
            QCOMPARE(env->Messages()[0], InvoiceData::kAddressChangedElsewhere);
            QCOMPARE(w.txtFact[0]->text(), u"Andere NV"_s);
        }
    }

    // The page's "Overnemen" from the address book and "Wissen" act only on what the page and the
    // book showed: an address another desk deleted is not linked, an invoice number another desk
    // gave or changed meanwhile stays with its date and address; the user is told.
    void invoicePageCommandsAfterAnotherDesk_data()
    {
        QTest::addColumn<QString>("action");  // "choose" or "clear"
        QTest::addColumn<int>("shownNumber");  // the invoice number the page shows (0: none)
        QTest::addColumn<QString>("deskB");   // "deleted" the chosen address, "numbered" invoice number 2
        QTest::addColumn<QString>("told");
        QTest::newRow("choose, address deleted there") << u"choose"_s << 0 << u"deleted"_s << u"werd gewist"_s;
        QTest::newRow("clear, invoice printed there") << u"clear"_s << 0 << u"numbered"_s << u"factuurnummer 2"_s;
        QTest::newRow("clear with Ja, number changed there") << u"clear"_s << 5 << u"numbered"_s << u"factuurnummer 2"_s;
    }
    void invoicePageCommandsAfterAnotherDesk()
    {
        QFETCH(QString, action);
        QFETCH(int, shownNumber);
        QFETCH(QString, deskB);
        QFETCH(QString, told);
        const qint64 first = address(u"Eerste BV"_s), chosen = address(u"Firma NV"_s);
        gDB->Execute(u"UPDATE tblReservations SET FactID = :a, FactNo = :n, FactDate = :d WHERE ID = :p"_s,
                     {{u":a"_s, first},
                      {u":n"_s, shownNumber != 0 ? QVariant(shownNumber) : QVariant(QMetaType(QMetaType::LongLong))},
                      {u":d"_s, QDateTime(QDate(2026, 12, 10), QTime(0, 0))},
                      {u":p"_s, f.resCheckedIn}});
        InvoiceData::SetAddressChooser([chosen](qint64) { return std::optional<qint64>(chosen); });
        frmRes w;
        w.resize(1200, 800);
        w.show();
        w.ShowReservation(f.resCheckedIn, QString::fromLatin1(ResPage::Fac));
        {
            std::unique_ptr<Database> b = env->OpenAnother();
            if (deskB == u"deleted"_s)
                b->Execute(u"DELETE FROM tblFacturatie WHERE FactID = :a"_s, {{u":a"_s, chosen}});
            else
                b->Execute(u"UPDATE tblReservations SET FactNo = 2, FactDate = :d WHERE ID = :p"_s,
                           {{u":d"_s, QDateTime(QDate(2026, 12, 12), QTime(0, 0))}, {u":p"_s, f.resCheckedIn}});
        }
        const QVariant number = stored(f.resCheckedIn, u"FactNo"_s), date = stored(f.resCheckedIn, u"FactDate"_s);
        env->AnswerMessages(Msg::Yes);
        env->ClearMessages();
        if (action == u"choose"_s)
            w.BrowseFact->click();
        else
            w.cmdClearFactData->click();
        // Desk B's change stays; nothing of desk A's command was written.
        QCOMPARE(stored(f.resCheckedIn, u"FactID"_s).toLongLong(), first);
        QVERIFY(RowMerge::Same(stored(f.resCheckedIn, u"FactNo"_s), number));
        QVERIFY(RowMerge::Same(stored(f.resCheckedIn, u"FactDate"_s), date));
        QVERIFY2(env->Messages().join(u"\n"_s).contains(told), qPrintable(env->Messages().join(u"\n"_s)));
        // The page shows what is stored.
        QCOMPARE(w.txtFact[0]->text(), u"Eerste BV"_s);
        QCOMPARE(w.txtFactNummer->text().isEmpty(), number.isNull());
    }

    // The invoice page: an address linked through the register, printed twice with one number,
    // cleared with No (number kept) and with Yes (number given back).
    void invoicePage()
    {
        const qint64 firm = address(u"Firma NV"_s, u"0123.456.789"_s);
        InvoiceData::SetAddressChooser([firm](qint64) { return std::optional<qint64>(firm); });
        QStringList printed;
        DocumentPrinting::SetPrinter([&printed](const DocumentPrinting::Job& job) {
            QVERIFY(job.isInvoice);
            printed << gTotals->Value(u"Fact_Nr"_s) + u"|"_s + gTotals->Value(u"Fact_BTW"_s);
        });
        frmRes w;
        w.resize(1200, 800);
        w.show();
        w.ShowReservation(f.resCheckedIn, QString::fromLatin1(ResPage::Fac));
        QVERIFY(!w.cmdFactPrint[0]->isEnabled());  // no address yet
        w.BrowseFact->click();
        QCOMPARE(w.txtFact[0]->text(), u"Firma NV"_s);
        QCOMPARE(stored(f.resCheckedIn, u"FactID"_s).toLongLong(), firm);
        QVERIFY(w.cmdFactPrint[0]->isEnabled());

        w.cmdFactPrint[0]->click();
        w.cmdFactPrint[0]->click();
        QCOMPARE(printed.size(), 2);
        QCOMPARE(printed[0], printed[1]);
        QVERIFY(printed[0].endsWith(u"|BE 0123.456.789"_s));
        const qint64 n = stored(f.resCheckedIn, u"FactNo"_s).toLongLong();
        QCOMPARE(w.txtFactNummer->text(), u"%1"_s.arg(n, 8, 10, QLatin1Char('0')));
        QCOMPARE(w.txtFactDate->text(), u"12/12/2026"_s);

        env->AnswerMessages(Msg::No);
        w.cmdClearFactData->click();
        QVERIFY(stored(f.resCheckedIn, u"FactID"_s).isNull());
        QCOMPARE(stored(f.resCheckedIn, u"FactNo"_s).toLongLong(), n);
        QCOMPARE(w.txtFact[0]->text(), QString());
        QCOMPARE(w.txtFactNummer->text(), u"%1"_s.arg(n, 8, 10, QLatin1Char('0')));

        env->AnswerMessages(Msg::Yes);
        w.cmdClearFactData->click();
        QVERIFY(stored(f.resCheckedIn, u"FactNo"_s).isNull());
        QVERIFY(pool().contains(n));
        QCOMPARE(w.txtFactNummer->text(), QString());

        // Copy and paste carry the address; an empty page leaves "Plakken" off.
        w.cmdFactCopy->click();
        QVERIFY(!w.cmdFactPaste->isEnabled());
    }

    // "Factuur afdrukken" with the PDF file question answered Cancel: no number is drawn, the
    // reservation is neither dated nor checked out and the pool stays as it was; answered with
    // a file, the same click prints the invoice with its number and checks out.
    void cancelledInvoicePrintChangesNothing()
    {
        const qint64 firm = address(u"Firma NV"_s);
        gDB->Execute(u"UPDATE tblReservations SET FactID = :f WHERE ID = :p"_s, {{u":f"_s, firm}, {u":p"_s, f.resCheckedIn}});
        // The stay is over: check-out is offered.
        gDB->Execute(u"UPDATE tblRents SET DateTo = :d WHERE ResID = :p"_s,
                     {{u":d"_s, QDateTime(QDate(2026, 12, 11), QTime(12, 0))}, {u":p"_s, f.resCheckedIn}});
        PrintCapture capture;  // no printer: the invoice goes to a PDF file the user names
        documents::RegisterPrinting();
        frmRes w;
        w.resize(1200, 800);
        w.show();
        w.ShowReservation(f.resCheckedIn, QString::fromLatin1(ResPage::Fac));
        QVERIFY(w.cmdFactPrint[0]->isEnabled());
        QVERIFY(w.chkPrintDetails[1]->isEnabled());
        if (!w.chkPrintDetails[1]->isChecked())
            w.chkPrintDetails[1]->click();
        const QList<qint64> poolBefore = pool();
        QFile::remove(gAppLogFile);

        capture.AnswerPdf(QString());
        w.cmdFactPrint[0]->click();
        QCOMPARE(capture.PdfQuestions(), 1);
        QVERIFY(stored(f.resCheckedIn, u"FactNo"_s).isNull());
        QVERIFY(stored(f.resCheckedIn, u"FactDate"_s).isNull());
        QCOMPARE(stored(f.resCheckedIn, u"ResState"_s).toString(), u"I"_s);
        QCOMPARE(pool(), poolBefore);
        QCOMPARE(w.txtFactNummer->text(), QString());
        QVERIFY(TestEnv::AppLogLines().isEmpty());

        if (!w.chkPrintDetails[1]->isChecked())
            w.chkPrintDetails[1]->click();
        capture.AnswerPdf(capture.PdfPath());
        w.cmdFactPrint[0]->click();
        QCOMPARE(capture.PdfQuestions(), 2);  // one question a print
        QVERIFY(!stored(f.resCheckedIn, u"FactNo"_s).isNull());
        QCOMPARE(stored(f.resCheckedIn, u"ResState"_s).toString(), u"U"_s);
        QVERIFY(!capture.PdfPages().isEmpty());
    }

    // Desk A has the checked-in reservation open; desk B cancels it (state "C" and a cancellation
    // number). A's print that checks out (the invoice, the payment proof) writes nothing: no
    // check-out, no check-out times, no invoice number, nothing printed; the window shows the
    // state stored now and says so. Alone, the same print checks out and prints.
    void printCheckOutAfterCancelAtAnotherDesk_data()
    {
        QTest::addColumn<bool>("invoice");  // "Factuur afdrukken"; otherwise the payment proof
        QTest::addColumn<bool>("otherDesk");
        QTest::newRow("invoice, desk alone") << true << false;
        QTest::newRow("invoice, cancelled at another desk") << true << true;
        QTest::newRow("payment proof, desk alone") << false << false;
        QTest::newRow("payment proof, cancelled at another desk") << false << true;
    }
    void printCheckOutAfterCancelAtAnotherDesk()
    {
        QFETCH(bool, invoice);
        QFETCH(bool, otherDesk);
        const qint64 firm = address(u"Firma NV"_s);
        gDB->Execute(u"UPDATE tblReservations SET FactID = :f WHERE ID = :p"_s, {{u":f"_s, firm}, {u":p"_s, f.resCheckedIn}});
        gDB->Execute(u"UPDATE tblRents SET DateTo = :d WHERE ResID = :p"_s,
                     {{u":d"_s, QDateTime(QDate(2026, 12, 11), QTime(12, 0))}, {u":p"_s, f.resCheckedIn}});
        PrintCapture capture;
        documents::RegisterPrinting();
        frmRes w;
        w.resize(1200, 800);
        w.show();
        w.ShowReservation(f.resCheckedIn, QString::fromLatin1(invoice ? ResPage::Fac : ResPage::Sum));
        QCheckBox* box = w.chkPrintDetails[invoice ? 1 : 0];
        if (!box->isChecked())
            box->setChecked(true);
        if (otherDesk) {
            std::unique_ptr<Database> other = env->OpenAnother();
            other->Execute(u"UPDATE tblReservations SET ResState = 'C', CancelNum = 'C000002' WHERE ID = :p"_s, {{u":p"_s, f.resCheckedIn}});
        }
        const QList<qint64> poolBefore = pool();
        QFile::remove(gAppLogFile);
        env->ClearMessages();
        env->AnswerMessages(Msg::Yes);  // "Wenst u een betalingsbewijs af te drukken ?"
        capture.AnswerPdf(capture.PdfPath());
        if (invoice)
            w.cmdFactPrint[0]->click();
        else
            w.cmdPrint_Click();
        const qint64 timesTo =
            gDB->Scalar(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :p AND TimeTo IS NOT NULL"_s, {{u":p"_s, f.resCheckedIn}}).toLongLong();
        QCOMPARE(gDB->TransLevel(), 0);
        if (!otherDesk) {
            QCOMPARE(stored(f.resCheckedIn, u"ResState"_s).toString(), u"U"_s);
            QVERIFY(timesTo > 0);
            QCOMPARE(stored(f.resCheckedIn, u"FactNo"_s).isNull(), !invoice);
            QVERIFY(!capture.PdfPages().isEmpty());
            return;
        }
        QCOMPARE(stored(f.resCheckedIn, u"ResState"_s).toString(), u"C"_s);
        QCOMPARE(stored(f.resCheckedIn, u"CancelNum"_s).toString(), u"C000002"_s);
        QCOMPARE(timesTo, qint64(0));
        QVERIFY(stored(f.resCheckedIn, u"FactNo"_s).isNull());
        QCOMPARE(pool(), poolBefore);
        QVERIFY(capture.PdfPages().isEmpty());
        QVERIFY(TestEnv::AppLogLines().isEmpty());
        QCOMPARE(w.labResState->text(), u"C"_s);
        QCOMPARE(w.txtCancelNum->text(), u"C000002"_s);
        QCOMPARE(env->Messages().size(), 1);
        const QString said = env->Messages().first();
        QVERIFY2(said.contains(u"- Status: nu \"C\""_s), qPrintable(said));
        QVERIFY2(said.contains(invoice ? u"De factuur werd niet afgedrukt en kreeg geen nummer."_s : u"Er werd niets afgedrukt."_s), qPrintable(said));
        // Leaving the reservation writes none of the old state back.
        QVERIFY(w.SaveData());
        QCOMPARE(stored(f.resCheckedIn, u"ResState"_s).toString(), u"C"_s);
    }

    // "Factuur afdrukken" stops after its PDF file was chosen (the number cannot be drawn): the
    // file is forgotten with it, so the payment proof printed next asks where it goes instead of
    // going into the invoice's file.
    void stoppedInvoicePrintForgetsItsFile()
    {
        const qint64 firm = address(u"Firma NV"_s);
        gDB->Execute(u"UPDATE tblReservations SET FactID = :f WHERE ID = :p"_s, {{u":f"_s, firm}, {u":p"_s, f.resCheckedIn}});
        PrintCapture capture;
        documents::RegisterPrinting();
        frmRes w;
        w.resize(1200, 800);
        w.show();
        w.ShowReservation(f.resCheckedIn, QString::fromLatin1(ResPage::Fac));
        const QString invoiceFile = capture.PdfPath() + u".factuur.pdf"_s;
        capture.AnswerPdf(invoiceFile);
        RefusingTable::RefuseRow(*gDB, u"tblReservations"_s, u"UPDATE"_s, f.resCheckedIn);
        w.cmdFactPrint[0]->click();
        RefusingTable::Allow(*gDB, u"tblReservations"_s);
        QCOMPARE(capture.PdfQuestions(), 1);
        QVERIFY(stored(f.resCheckedIn, u"FactNo"_s).isNull());
        QVERIFY(!env->Messages().isEmpty());

        capture.AnswerPdf(capture.PdfPath());
        if (w.chkPrintDetails[0]->isChecked())
            w.chkPrintDetails[0]->click();
        env->AnswerMessages(Msg::Yes);  // "Wenst u een betalingsbewijs af te drukken ?"
        w.cmdPrint_Click();
        QCOMPARE(capture.PdfQuestions(), 2);
        QVERIFY(!capture.PdfPages().isEmpty());
        QVERIFY(PdfTextPages(invoiceFile).isEmpty());
    }

    // Clearing the invoice number when its pool refuses the number: nothing changes (address,
    // number, date, pool) and the desk is told in Dutch; once the pool takes it, the clear goes on.
    void invoiceNumberKeptWhenPoolRefuses()
    {
        Database& db = env->db();
        const qint64 firm = address(u"Firma NV"_s);
        InvoiceData::Link(db, f.resCheckedIn, firm);
        const qint64 n = InvoiceData::EnsureInvoiceNumber(db, f.resCheckedIn, QDate(2026, 12, 12));
        const QList<qint64> before = pool();
        auto unchanged = [&] {
            QCOMPARE(stored(f.resCheckedIn, u"FactNo"_s).toLongLong(), n);
            QCOMPARE(stored(f.resCheckedIn, u"FactID"_s).toLongLong(), firm);
            QCOMPARE(modMath::FormatDateDMY(stored(f.resCheckedIn, u"FactDate"_s)), u"12/12/2026"_s);
            QCOMPARE(pool(), before);
        };
        RefusingTable::Refuse(db, u"tblFactNumber"_s, u"INSERT"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, InvoiceData::ClearNumber(db, f.resCheckedIn));
        unchanged();

        frmRes w;
        w.ShowReservation(f.resCheckedIn, QString::fromLatin1(ResPage::Fac));
        env->AnswerMessages(Msg::Yes);
        env->ClearMessages();
        w.cmdClearFactData->click();
        unchanged();
        const QString told = env->Messages().join(u'\n');
        QVERIFY2(told.contains(u"Factuurnummer %1 kon niet terug naar de nummerreeks; er werd niets gewijzigd."_s.arg(n, 8, 10, QLatin1Char('0'))),
                 qPrintable(told));
        QCOMPARE(w.txtFactNummer->text(), u"%1"_s.arg(n, 8, 10, QLatin1Char('0')));

        RefusingTable::Allow(db, u"tblFactNumber"_s);
        w.cmdClearFactData->click();
        QVERIFY(stored(f.resCheckedIn, u"FactNo"_s).isNull());
        QVERIFY(pool().contains(n));
    }

    // "Overnemen van Pers. geg.": 8000 Brugge splits without asking, the second press finds the
    // address made by the first; three words ask for the postcode.
    void addressFromPersonalData()
    {
        Database& db = env->db();
        const bool capitals = gCapitals;
        gCapitals = true;
        auto restore = qScopeGuard([capitals] { gCapitals = capitals; });
        qint64 offered = -1;
        InvoiceData::SetAddressChooser([&offered](qint64 id) {
            offered = id;
            return std::optional<qint64>(id);
        });
        frmRes w;
        w.resize(1200, 800);
        w.show();
        w.ShowReservation(f.resConfirmed, QString::fromLatin1(ResPage::Fac));
        w.cmdCopyPersGeg->click();
        QVERIFY(offered > 0);
        const qint64 first = offered;
        Recordset rs = db.Open(u"SELECT Naam, PostCode, Stad FROM tblFacturatie WHERE FactID = :p"_s, {{u":p"_s, first}});
        QCOMPARE(rs.Text(u"Naam"_s), u"JANSSENS PIET"_s);
        QCOMPARE(rs.Text(u"PostCode"_s), u"8000"_s);
        QCOMPARE(rs.Text(u"Stad"_s), u"BRUGGE"_s);
        QCOMPARE(w.txtFact[0]->text(), u"JANSSENS PIET"_s);
        w.cmdCopyPersGeg->click();
        QCOMPARE(offered, first);
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblFacturatie"_s).toLongLong(), qint64(1));

        db.Execute(u"UPDATE tblCustomers SET Place = :p, LastName = 'PEETERS2' WHERE ID = :id"_s,
                   {{u":p"_s, u"Sint-Andries 8200 Brugge"_s}, {u":id"_s, f.custJanssens}});
        QString asked;
        frmSplitPlace::SetModalRunner([&asked](frmSplitPlace& d) {
            asked = d.Text1->text();
            d.Text1->setSelection(int(asked.indexOf(u"8200"_s)), 4);
            d.accept();
        });
        w.cmdCopyPersGeg->click();
        QCOMPARE(asked, u"Sint-Andries 8200 Brugge"_s);
        rs = db.Open(u"SELECT PostCode, Stad FROM tblFacturatie WHERE FactID = :p"_s, {{u":p"_s, offered}});
        QCOMPARE(rs.Text(u"PostCode"_s), u"8200"_s);
        QCOMPARE(rs.Text(u"Stad"_s), u"SINT-ANDRIES BRUGGE"_s);
    }

    // The header's letters: a confirmation stores state and numbers first, an option the whole
    // header; each makes one letter of its kind on paper.
    void lettersOnPaper()
    {
        QStringList made;
        frmRes* seen = nullptr;
        Letters::SetWriter([&](qint64 resId, qint64 custId, const QString& kind, const QString& email, const QList<clsParam>& data) {
            made << u"%1 %2 %3 [%4] %5"_s.arg(resId).arg(custId).arg(kind, email).arg(data.size());
            if (kind == u"OPTION")
                made << stored(f.resOption, u"OptionDate"_s).toDate().toString(Qt::ISODate);
            if (seen && kind == u"CONFIRM") {
                // A click while the letter is being made does nothing.
                seen->cmdConfirmPrint->click();
                seen->cmdEMail->click();
            }
            return true;
        });
        frmRes w;
        w.resize(1200, 800);
        w.show();
        w.ShowReservation(f.resOption, QString::fromLatin1(ResPage::Res));
        QVERIFY(w.cmdOptionPrint->isEnabled());
        QVERIFY(!w.cmdConfirmPrint->isEnabled());
        w.dtOptDate->setDate(QDate(2026, 12, 18));
        w.cmdOptionPrint->click();
        w.ShowReservation(f.resConfirmed, QString::fromLatin1(ResPage::Res));
        QVERIFY(w.cmdConfirmPrint->isEnabled() && w.cmdEMail->isEnabled());
        seen = &w;
        w.txtPersonName->setText(u"Anna"_s);
        w.cmdConfirmPrint->click();
        QCOMPARE(stored(f.resConfirmed, u"ResPerson"_s).toString(), u"Anna"_s);
        QCOMPARE(made, (QStringList{u"%1 %2 OPTION [] 0"_s.arg(f.resOption).arg(f.custJanssens), u"2026-12-18"_s,
                                    u"%1 %2 CONFIRM [] 0"_s.arg(f.resConfirmed).arg(f.custJanssens)}));
        QVERIFY(env->Messages().isEmpty());
    }

    // Another desk cancelled the reservation while this desk had it open: the confirmation
    // letter writes nothing and is not made; the window shows the state and the cancellation
    // number stored now, and says why.
    void confirmationAfterCancelAtAnotherDesk()
    {
        QStringList made;
        Letters::SetWriter([&](qint64, qint64, const QString& kind, const QString&, const QList<clsParam>&) {
            made << kind;
            return true;
        });
        frmRes w;
        w.resize(1200, 800);
        w.show();
        w.ShowReservation(f.resConfirmed, QString::fromLatin1(ResPage::Res));
        QVERIFY(w.cmdConfirmPrint->isEnabled());
        {
            std::unique_ptr<Database> other = env->OpenAnother();
            other->Execute(u"UPDATE tblReservations SET ResState = 'C', CancelNum = 'C000002' WHERE ID = :p"_s, {{u":p"_s, f.resConfirmed}});
        }
        env->ClearMessages();
        QTest::mouseClick(w.cmdConfirmPrint, Qt::LeftButton);
        QVERIFY(made.isEmpty());
        QCOMPARE(stored(f.resConfirmed, u"ResState"_s).toString(), u"C"_s);
        QCOMPARE(stored(f.resConfirmed, u"CancelNum"_s).toString(), u"C000002"_s);
        QCOMPARE(w.labResState->text(), u"C"_s);
        QCOMPARE(w.txtCancelNum->text(), u"C000002"_s);
        QCOMPARE(env->Messages().size(), 1);
        QVERIFY2(env->Messages().first().contains(u"- Status: nu \"C\""_s), qPrintable(env->Messages().first()));
        QVERIFY(env->Messages().first().contains(u"De brief werd niet afgedrukt."_s));
        // Leaving the reservation writes none of the old state back.
        QVERIFY(w.SaveData());
        QCOMPARE(stored(f.resConfirmed, u"ResState"_s).toString(), u"C"_s);
    }

    // The e-mails: only to a valid address; once the letter went out, a dated word stands in
    // front of the stored remarks.
    void lettersByEMail_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("remark");
        QTest::newRow("sent") << u"piet@example.be"_s << true << u"bevestiging email: 12/12/26 Eerste keer"_s;
        QTest::newRow("no template") << u"piet@example.be"_s << false << u"Eerste keer"_s;
        QTest::newRow("not an address") << u"piet.example.be"_s << true << u"Eerste keer"_s;
    }
    void lettersByEMail()
    {
        QFETCH(QString, address);
        QFETCH(bool, written);
        QFETCH(QString, remark);
        Database& db = env->db();
        db.Execute(u"UPDATE tblCustomers SET EMail = :e WHERE ID = :p"_s, {{u":e"_s, address}, {u":p"_s, f.custJanssens}});
        db.Execute(u"UPDATE tblReservations SET ResRemark = 'Eerste keer' WHERE ID = :p"_s, {{u":p"_s, f.resConfirmed}});
        QStringList mails;
        Letters::SetWriter([&](qint64, qint64, const QString& kind, const QString& email, const QList<clsParam>&) {
            mails << kind + u' ' + email;
            return written;
        });
        frmRes w;
        w.resize(1200, 800);
        w.show();
        w.ShowReservation(f.resConfirmed, QString::fromLatin1(ResPage::Res));
        w.cmdEMail->setEnabled(true);  // enabled by the address as the page was opened
        w.cmdEMail->click();
        const bool valid = address.contains(u'@');
        QCOMPARE(mails, valid ? QStringList{u"CONFIRM "_s + address} : QStringList());
        QCOMPARE(env->Messages(), valid ? QStringList() : QStringList{u"E-Mail adres is niet correct !\n\n"_s + address});
        QCOMPARE(stored(f.resConfirmed, u"ResRemark"_s).toString(), remark);
        QCOMPARE(w.txtResRem->text(), remark);
    }

    // "Gerelateerde documenten" opens the documents window of the open reservation.
    void documentsOfTheReservation()
    {
        QString opened;
        Letters::SetDocumentsWindow([&opened](qint64 resId, const QString& resNum, QObject*) { opened = u"%1 %2"_s.arg(resId).arg(resNum); });
        frmRes w;
        w.ShowReservation(f.resConfirmed, QString::fromLatin1(ResPage::Res));
        w.cmdDocuments->click();
        QCOMPARE(opened, u"%1 R000001"_s.arg(f.resConfirmed));
    }

    // The summary print: RESUME_COUNT copies after a Yes; the ticked box checks the reservation
    // out, with one "CheckOut: " line, whatever the answer.
    void summaryPrint_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("prints");
        QTest::newRow("two copies") << u"2"_s << true << true << 2;
        QTest::newRow("none") << u"0"_s << true << false << 0;
        QTest::newRow("not a number") << u"x"_s << true << false << 1;
        QTest::newRow("no proof, still out") << u"2"_s << false << true << 0;
    }
    void summaryPrint()
    {
        QFETCH(QString, count);
        QFETCH(bool, yes);
        QFETCH(bool, ticked);
        QFETCH(int, prints);
        Database& db = env->db();
        // Both stays are over: check-out is offered.
        db.Execute(u"UPDATE tblRents SET DateTo = :d WHERE ResID = :p"_s,
                   {{u":d"_s, QDateTime(QDate(2026, 12, 11), QTime(12, 0))}, {u":p"_s, f.resConfirmed}});
        MParams::SetParam(u"RESUME_COUNT"_s, count);
        int printed = 0;
        DocumentPrinting::SetPrinter([&printed](const DocumentPrinting::Job& job) {
            QVERIFY(!job.isInvoice);
            QCOMPARE(gTotals->Value(u"Name"_s), u"JANSSENS PIET"_s);
            ++printed;
        });
        frmRes w;
        w.resize(1200, 800);
        w.show();
        w.ShowReservation(f.resConfirmed, QString::fromLatin1(ResPage::Sum));
        QVERIFY(w.chkPrintDetails[0]->isEnabled());
        w.chkPrintDetails[0]->setChecked(!ticked);
        w.chkPrintDetails[0]->click();
        QCOMPARE(w.chkPrintDetails[1]->isChecked(), ticked);
        QFile::remove(gAppLogFile);
        env->AnswerMessages(yes ? Msg::Yes : Msg::No);
        w.cmdPrint->click();
        QCOMPARE(printed, prints);
        QCOMPARE(stored(f.resConfirmed, u"ResState"_s).toString(), ticked ? u"U"_s : u"R"_s);
        const QStringList log = TestEnv::AppLogLines();
        QCOMPARE(log.size(), ticked ? 1 : 0);
        if (ticked)
            QVERIFY(log.first().endsWith(u" : CheckOut: Anna\tR000001\t%1"_s.arg(f.resConfirmed)));
    }

    // The Details menu's print: the payment proof of the selected payment, only from the
    // payments grid.
    void paymentProofPrint()
    {
        QList<QStringList> printed;
        DocumentPrinting::SetPrinter([&printed](const DocumentPrinting::Job&) {
            printed << QStringList{gTotals->Value(u"Total"_s), gTotals->Value(u"Row"_s), gTotals->Value(u"Betalingsbewijs"_s),
                                   gTotals->Value(u"ReservationNumber"_s)};
        });
        frmRes w;
        w.resize(1200, 800);
        w.show();
        w.ShowReservation(f.resConfirmed, QString::fromLatin1(ResPage::Pay));
        QVERIFY(w.gr_Pay->Grid().Rows() > 1);
        w.gr_Pay->Grid().SetRow(1);
        w.PrintResDetail(u"HFGridRent"_s);
        QVERIFY(printed.isEmpty());
        w.PrintResDetail(u"HFGridPay"_s);
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed[0][0], w.gr_Pay->Grid().TextMatrix(1, w.gr_Pay->ColIndex(u"Total"_s)));
        QVERIFY(!printed[0][0].isEmpty());
        QCOMPARE(printed[0].mid(1), (QStringList{u"1"_s, u"-1"_s, u"R000001"_s}));
    }
};

QTEST_MAIN(ResTotalsTest)
#include "ResTotals_test.moc"
