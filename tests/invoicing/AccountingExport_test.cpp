#include "core/app/Rights.h"
#include "core/app/Globals.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/print/CPrinter.h"
#include "core/print/RecordingSurface.h"
#include "core/ui/CHFGrid.h"
#include "core/util/Clock.h"
#include "core/util/FreeFile.h"
#include "core/util/Vat.h"
#include "core/util/modMath.h"
#include "documents/DocumentRun.h"
#include "invoicing/AccountingCodes.h"
#include "invoicing/AccountingExport.h"
#include "invoicing/AccountingLines.h"
#include "invoicing/BillRows.h"
#include "invoicing/Bills.h"
#include "invoicing/ui/frmAccounting.h"
#include "reports/PeriodLists.h"
#include "reservation/ResLineQueries.h"
#include "reservation/ReservationEditor.h"
#include "reservation/ReservationHeader.h"
#include "reservation/ReservationPrint.h"
#include "reservation/ReservationTotals.h"
#include "stays/modCampDeleteReservation.h"
#include "stays/modCampLines.h"
#include "stays/modCampNoShow.h"
#include "stays/modCampReservations.h"
#include "stays/ui/GridLines.h"
#include "tests/support/FullFolder.h"
#include "tests/support/NameTakenMeanwhile.h"
#include "tests/support/DocumentFixture.h"
#include "tests/support/RefusingTable.h"
#include "tests/support/OtherDeskAsks.h"
#include "tests/support/TestDb.h"

#include <QCalendarWidget>
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using AccountingLines::ActLine;

namespace {
// Reads a .DBF with Debian's python3-dbfread: its fields and its records as JSON.
QJsonObject readDbf(const QString& path)
{
    const char* script = R"(
import json, sys, dbfread
t = dbfread.DBF(sys.argv[1], char_decode_errors='strict')
out = {'encoding': t.encoding, 'date': t.date.isoformat() if t.date else None,
       'fields': [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],
       'records': [{k: (v.isoformat() if hasattr(v, 'isoformat') else v) for k, v in r.items()} for r in t]}
print(json.dumps(out))
)";
    QProcess p;
    p.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromLatin1(script), path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

qint64 cents(const QJsonValue& v) { return std::llround(v.toDouble() * 100); }

// A .DBF as its bytes: the last-update date of the header and, per record, the raw text of each
// field by name.
struct RawDbf {
    QDate updated;
    QList<QHash<QString, QByteArray>> records;
};
RawDbf readRaw(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    auto u8 = [&](int i) { return static_cast<unsigned char>(b.at(i)); };
    RawDbf raw;
    raw.updated = QDate(1900 + u8(1), u8(2), u8(3));
    const int count = u8(4) | u8(5) << 8 | u8(6) << 16 | u8(7) << 24;
    const int headerLength = u8(8) | u8(9) << 8, recordLength = u8(10) | u8(11) << 8;
    QList<QPair<QString, int>> fields;
    for (int at = 32; at < headerLength && u8(at) != 0x0D; at += 32)
        fields.append({QString::fromLatin1(b.mid(at, 11).constData()), u8(at + 16)});
    for (int r = 0; r < count; ++r) {
        int at = headerLength + r * recordLength + 1;
        QHash<QString, QByteArray> record;
        for (const auto& [name, width] : fields) {
            record.insert(name, b.mid(at, width));
            at += width;
        }
        raw.records.append(record);
    }
    return raw;
}
}

class AccountingExportTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QTemporaryDir> dir;
    AccountingExport::Folders folders;

    Database& db() { return env->db(); }
    qint64 address(const QString& name, const QString& land = u"BELGIE"_s, const QString& btw = {})
    {
        return db().Insert(u"tblFacturatie"_s, {{u"Naam"_s, name}, {u"Adres"_s, u"Markt 1"_s}, {u"PostCode"_s, u"8000"_s}, {u"Stad"_s, u"BRUGGE"_s},
                                                {u"Land"_s, land}, {u"BTW"_s, btw}, {u"Active"_s, 1}});
    }
    QString codeOf(qint64 factId) { return db().Scalar(u"SELECT CodeID FROM tblFacturatie WHERE FactID = :p"_s, {{u":p"_s, factId}}).toString(); }
    qint64 reservation(qint64 factNo, const QDateTime& factDate, qint64 factId, double discount = 0)
    {
        return db().Insert(u"tblReservations"_s, {{u"ResNum"_s, u"R%1"_s.arg(factNo)}, {u"FactNo"_s, factNo}, {u"FactDate"_s, factDate},
                                                  {u"FactID"_s, factId}, {u"Discount"_s, discount}, {u"ResState"_s, u"U"_s}});
    }
    void stay(qint64 resId, double subTotal, double btw, int props = 0)
    {
        db().Insert(u"tblRents"_s, {{u"ResID"_s, resId}, {u"SubTotal"_s, subTotal}, {u"BTW"_s, btw}, {u"Props"_s, props}});
    }
    void extra(qint64 resId, double subTotal, double btw, int props = 0)
    {
        db().Insert(u"tblHires"_s, {{u"ResID"_s, resId}, {u"SubTotal"_s, subTotal}, {u"BTW"_s, btw}, {u"Props"_s, props}});
    }
    qint64 bill(qint64 factNo, const QDateTime& factDate, qint64 factId)
    {
        return db().Insert(u"tblInvoices"_s, {{u"InvoiceNbr"_s, factNo + 500}, {u"IFactNo"_s, factNo}, {u"IFactDate"_s, factDate}, {u"IFactID"_s, factId}});
    }
    void billLine(qint64 invoiceId, double subTotal, double btw)
    {
        db().Insert(u"tblInvoiceList"_s, {{u"InvoiceID"_s, invoiceId}, {u"SubTotal"_s, subTotal}, {u"BTW"_s, btw}});
    }
    QList<ActLine> linesOf(const QList<ActLine>& all, qint64 docNumber)
    {
        QList<ActLine> l;
        for (const ActLine& a : all)
            if (a.docNumber == docNumber)
                l << a;
        return l;
    }
    static QDateTime at(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }
    qint64 stamped(const QString& table)
    {
        return db().Scalar(u"SELECT COUNT(*) FROM %1 WHERE AccountTimeStamp IS NOT NULL"_s.arg(table)).toLongLong();
    }
    QStringList dbfFiles() { return QDir(folders.exportDir).entryList({u"*.DBF*"_s}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }

    // The invoice of the mixed rates: stays at 21 % and 6 % with a 10 % discount, an extra at
    // 21 %, a free stay and a free extra that stay out.
    qint64 mixedInvoice(qint64 factNo, const QDateTime& date, qint64 factId)
    {
        const qint64 r = reservation(factNo, date, factId, 10);
        stay(r, 100.00, 21);
        stay(r, 53.00, 6);
        stay(r, 40.00, 21, 8);
        extra(r, 12.10, 21);
        extra(r, 5.00, 21, 9);
        return r;
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        dir = std::make_unique<QTemporaryDir>();
        folders = {dir->filePath(u"export"_s), dir->filePath(u"data"_s)};
        QDir().mkpath(folders.templateDir);
        db().Execute(u"DELETE FROM tblCountries"_s);
        db().Insert(u"tblCountries"_s, {{u"Code10"_s, u"BE"_s}, {u"Name"_s, u"BELGIE"_s}});
        db().Insert(u"tblCountries"_s, {{u"Code10"_s, u"NL"_s}, {u"Name"_s, u"NEDERLAND"_s}});
    }
    void cleanup()
    {
        dir.reset();
        env.reset();
    }

    void nameToCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");
        QTest::newRow("accents folded") << u"Ærø Ölçü"_s << u"AROOLCU000"_s;
        QTest::newRow("blank") << u"   "_s << u"1000000000"_s;
        QTest::newRow("signs only") << u"&-./"_s << u"1000000000"_s;
        QTest::newRow("null") << QString() << u"1000000000"_s;
        QTest::newRow("long name cut") << u"JANSSENS bvba"_s << u"JANSSENSBV"_s;
        QTest::newRow("sharp s one letter") << u"Straße 12"_s << u"STRAZE1200"_s;
        QTest::newRow("other letters dropped") << u"Łódź Ğ"_s << u"OD00000000"_s;
    }
    void nameToCode()
    {
        QFETCH(QString, name);
        QFETCH(QString, base);
        QCOMPARE(AccountingCodes::BaseCode(name), base);
    }

    void candidates_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("pass");
        QTest::addColumn<QString>("code");
        QTest::newRow("pass 0") << u"JANSSENS00"_s << 0 << u"JANSSENS00"_s;
        QTest::newRow("trailing zero") << u"JANSSENS00"_s << 1 << u"JANSSENS01"_s;
        QTest::newRow("ten letters") << u"VANDENBERG"_s << 1 << u"VANDENBE01"_s;
        QTest::newRow("two digits over zeros") << u"JANSSENS00"_s << 42 << u"JANSSENS42"_s;
        QTest::newRow("two digits") << u"VANDENBERG"_s << 42 << u"VANDENB042"_s;
        QTest::newRow("three digits over zeros") << u"PEETERS000"_s << 999 << u"PEETERS999"_s;
        QTest::newRow("three digits") << u"JANSSENS00"_s << 123 << u"JANSSE0123"_s;
    }
    void candidates()
    {
        QFETCH(QString, base);
        QFETCH(int, pass);
        QFETCH(QString, code);
        QCOMPARE(AccountingCodes::Candidate(base, pass), code);
    }

    // Codes are given once, to addresses without one, and never twice.
    void generateCodes()
    {
        const qint64 j1 = address(u"Janssens"_s), j2 = address(u"Janssens"_s), bv = address(u"JANSSENS bvba"_s);
        const qint64 v1 = address(u"Vandenberg"_s), v2 = address(u"Vandenberg"_s), blank = address(u" "_s);
        const qint64 kept = address(u"Peeters"_s);
        db().Execute(u"UPDATE tblFacturatie SET CodeID = 'EIGENCODE1' WHERE FactID = :p"_s, {{u":p"_s, kept}});
        QCOMPARE(AccountingCodes::GenerateCodeID(db()), 6);
        QCOMPARE(codeOf(j1), u"JANSSENS00"_s);
        QCOMPARE(codeOf(j2), u"JANSSENS01"_s);
        QCOMPARE(codeOf(bv), u"JANSSENSBV"_s);
        QCOMPARE(codeOf(v1), u"VANDENBERG"_s);
        QCOMPARE(codeOf(v2), u"VANDENBE01"_s);
        QCOMPARE(codeOf(blank), u"1000000000"_s);
        QCOMPARE(codeOf(kept), u"EIGENCODE1"_s);
        QVERIFY(AccountingCodes::ExistingCode(db(), u"JANSSENS01"_s));

        // A cleared code (empty text) is given anew; the others stay.
        db().Execute(u"UPDATE tblFacturatie SET CodeID = '' WHERE FactID = :p"_s, {{u":p"_s, j1}});
        const qint64 j3 = address(u"Janssens"_s);
        QCOMPARE(AccountingCodes::GenerateCodeID(db()), 2);
        QCOMPARE(codeOf(j1), u"JANSSENS00"_s);
        QCOMPARE(codeOf(j3), u"JANSSENS02"_s);
        QCOMPARE(codeOf(j2), u"JANSSENS01"_s);

        // Codes of many addresses at once are written in several statements: each gets its own.
        for (int i = 0; i < 450; ++i)
            address(u"Maes"_s);
        QCOMPARE(AccountingCodes::GenerateCodeID(db()), 450);
        QCOMPARE(db().Scalar(u"SELECT COUNT(DISTINCT CodeID) FROM tblFacturatie WHERE CodeID LIKE 'MAES%'"_s).toLongLong(), 450);
        QCOMPARE(db().Scalar(u"SELECT COUNT(*) FROM tblFacturatie WHERE CodeID IS NULL OR CodeID = ''"_s).toLongLong(), 0);
        QCOMPARE(codeOf(j3), u"JANSSENS02"_s);
    }

    // One invoice of stays at two rates with a discount and an extra: one customer line, the VAT
    // lines per rate (stays and extras together), a revenue line per account, summing to 0,00.
    void journalOfAReservation()
    {
        const qint64 fact = address(u"Janssens"_s);
        AccountingCodes::GenerateCodeID(db());
        mixedInvoice(7, at(2009, 1, 20), fact);
        const auto j = AccountingLines::Build(db(), QDate(2009, 1, 31), {}, false);
        const QList<ActLine> l = linesOf(j.act, 7);
        QCOMPARE(l.size(), 5);
        qint64 sum = 0;
        for (const ActLine& a : l) {
            QCOMPARE(a.dbkCode, u"FAC"_s);
            sum += a.amountCents;
        }
        QCOMPARE(sum, 0);
        QCOMPARE(l[0].docType, u"1"_s);
        QCOMPARE(l[0].accountRp, u"JANSSENS00"_s);
        QCOMPARE(l[0].dateDoc, QDate(2009, 1, 20));
        QCOMPARE(l[0].amountCents, 14980);  // 90,00 + 47,70 + 12,10
        QCOMPARE(l[1].docType, u"3"_s);
        QCOMPARE(*l[1].vatCode, 6.0);
        QCOMPARE(l[1].amountCents, -270);
        QCOMPARE(l[1].vatBaseCents, 4500);
        QCOMPARE(*l[2].vatCode, 21.0);
        QCOMPARE(l[2].amountCents, -1772);  // (90,00 - 74,38) + (12,10 - 10,00)
        QCOMPARE(l[2].vatBaseCents, 8438);
        QCOMPARE(l[3].accountGl, u"700100"_s);
        QCOMPARE(l[3].amountCents, -11938);
        QCOMPARE(l[4].accountGl, u"700200"_s);
        QCOMPARE(l[4].amountCents, -1000);
        QCOMPARE(j.csf.size(), 1);
        QCOMPARE(j.csf[0].number, u"JANSSENS00"_s);

        // With one account for everything the revenue is one line.
        const auto same = AccountingLines::Build(db(), QDate(2009, 1, 31), {u"FAC"_s, u"700000"_s, u"700000"_s}, false);
        const QList<ActLine> s = linesOf(same.act, 7);
        QCOMPARE(s.size(), 4);
        QCOMPARE(s[3].amountCents, -12938);
    }

    // Bills: a missing address gives "LOST" and no customer row; a 0 % line gives a VAT line of 0
    // with its net as base; the dates bound what is taken.
    void journalOfBills()
    {
        const qint64 fact = address(u"Dupont"_s, u"BELGIE"_s, u"BE0123456789"_s);
        AccountingCodes::GenerateCodeID(db());
        const qint64 b1 = bill(10, at(2009, 1, 31, 15), fact);
        billLine(b1, 24.20, 21);
        billLine(b1, 10.00, 0);
        const qint64 lost = bill(11, at(2009, 1, 5), 9999);
        billLine(lost, 6.00, 21);
        const qint64 later = bill(12, at(2009, 2, 1), fact);
        billLine(later, 1.00, 21);
        const qint64 done = bill(13, at(2009, 1, 2), fact);
        billLine(done, 1.00, 21);
        db().Execute(u"UPDATE tblInvoices SET AccountTimeStamp = :d WHERE InvoiceID = :p"_s, {{u":d"_s, at(2008, 12, 31)}, {u":p"_s, done}});

        const auto j = AccountingLines::Build(db(), QDate(2009, 1, 31), {}, false);
        QCOMPARE(j.invoiceIds.size(), 2);
        QVERIFY(linesOf(j.act, 12).isEmpty());
        QVERIFY(linesOf(j.act, 13).isEmpty());
        const QList<ActLine> l = linesOf(j.act, 10);
        QCOMPARE(l.size(), 4);
        QCOMPARE(l[0].amountCents, 3420);
        QCOMPARE(*l[1].vatCode, 0.0);
        QCOMPARE(l[1].amountCents, 0);
        QCOMPARE(l[1].vatBaseCents, 1000);
        QCOMPARE(l[2].amountCents, -420);
        QCOMPARE(l[3].accountGl, u"700200"_s);
        QCOMPARE(l[3].amountCents, -3000);
        QCOMPARE(linesOf(j.act, 11).at(0).accountRp, u"LOST"_s);
        QCOMPARE(j.csf.size(), 1);
        QCOMPARE(j.csf[0].vatNumber, u"0123456789"_s);  // the country apart, the number without its letters
        QCOMPARE(j.csf[0].vatCat, u"1"_s);
        QCOMPARE(j.csf[0].country, u"BE"_s);
    }

    // The ledger and the lists hold the VAT the printed invoice shows per rate, taken from the
    // rate's gross, not summed from lines rounded one by one: 120,00 and 50,00 at 21 % print a
    // base of 140,50 and VAT of 29,50, where the lines' own nets add up to 140,49. The invoice's
    // lines are "S" stays and "E" extras of a reservation, or "R" and "H" lines of a bill.
    void journalAndListsFollowThePrint_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<double>("discount");
        QTest::addColumn<qint64>("gross");
        QTest::addColumn<qint64>("vat");
        QTest::newRow("reservation invoice") << u"S120.00 E50.00"_s << 0.0 << qint64(17000) << qint64(2950);
        QTest::newRow("reservation with discount") << u"S133.33 E50.00"_s << 10.0 << qint64(17000) << qint64(2950);
        QTest::newRow("discount on the rate's sum") << u"S12.35 S12.35"_s << 10.0 << qint64(2223) << qint64(386);
        QTest::newRow("separate bill") << u"R120.00 H50.00"_s << 0.0 << qint64(17000) << qint64(2950);
        QTest::newRow("credit note") << u"R-120.00 H-50.00"_s << 0.0 << qint64(-17000) << qint64(-2950);
    }
    void journalAndListsFollowThePrint()
    {
        QFETCH(QString, lines);
        QFETCH(double, discount);
        QFETCH(qint64, gross);
        QFETCH(qint64, vat);
        const qint64 fact = address(u"Vanhove"_s, u"BELGIE"_s, u"0123456749"_s);
        db().Execute(u"UPDATE tblFacturatie SET Code10 = 'BE' WHERE FactID = :p"_s, {{u":p"_s, fact}});
        AccountingCodes::GenerateCodeID(db());
        const bool isBill = lines.startsWith(u'R');
        const QDateTime date = at(2009, 1, 20);
        qint64 owner = 0;
        if (isBill) {
            owner = bill(21, date, fact);
            db().Execute(u"UPDATE tblInvoices SET IDate = :d WHERE InvoiceID = :p"_s, {{u":d"_s, date}, {u":p"_s, owner}});
        } else {
            owner = reservation(21, date, fact, discount);
        }

        // The document as the editor or the bill window hands it to the printer.
        DocumentFixture f = DocumentFixture::Reservation();
        f.job.isInvoice = true;
        QList<QStringList> rentRows, hireRows;
        QList<Vat::Line> rent, hire;
        for (const QString& l : lines.split(u' ')) {
            const QChar kind = l.at(0);
            const double amount = l.mid(1).toDouble();
            const QString cell = modMath::Format2Dec(amount);
            if (kind == u'S') {
                stay(owner, amount, 21);
                rent.append({21, amount});
                rentRows << QStringList{QString::number(rentRows.size() + 1), u"Kooi"_s, u"1"_s, u""_s, u"14/01/2009"_s, u"16/01/2009"_s,
                                        u"2"_s, cell, cell, u"21"_s};
                continue;
            }
            if (kind == u'E')
                extra(owner, amount, 21);
            else
                db().Insert(u"tblInvoiceList"_s, {{u"InvoiceID"_s, owner}, {u"SubTotal"_s, amount}, {u"BTW"_s, 21.0}, {u"RH"_s, QString(kind)}});
            hire.append({21, amount});
            hireRows << QStringList{QString::number(hireRows.size() + 1), u"Artikel"_s, u""_s, u"H"_s, u"15/01/2009"_s, u"15/01/2009"_s,
                                    u"1"_s, cell, cell, u"21"_s, u"0"_s, u""_s};
        }
        const ReservationTotals::Totals totals = ReservationTotals::Compute(Vat::FiguresOf(rent, hire, discount), QString::number(discount), 0);
        f.job.rent = GridText(DocumentFixture::RentFields(), rentRows);
        f.job.hire = GridText(DocumentFixture::HireFields(), hireRows);
        f.Set(u"RentTotal"_s, totals.rent);
        f.SetDiscount(discount);
        f.Set(u"Total"_s, totals.rentTotal);
        f.Set(u"HireTotal"_s, totals.hire);
        f.Set(u"ToPay"_s, totals.toPay);
        if (isBill) {
            f.job.fromBill = true;
            f.job.rent = f.job.pay;
            f.Set(u"RentTotal"_s, u"0"_s);
            f.Set(u"Total"_s, u"0"_s);
            f.SetDiscount(0);
        }
        CPrinter printer;
        printer.SetSurface(std::make_unique<RecordingSurface>());
        DocumentRun run(db(), printer, *f.bag, f.job);
        run.Run(DocumentRun::Target::Surface);
        const QList<DocumentRun::VatRow> printed = run.VatRows();
        QCOMPARE(printed.size(), 1);
        QCOMPARE(Vat::Cents(printed[0].vat), vat);
        QCOMPARE(Vat::Cents(printed[0].base), gross - vat);
        QCOMPARE(Vat::Cents(modMath::NzDouble(totals.toPay)), gross);

        // The journal: the customer line is what the invoice asks, the VAT line what it printed.
        const QList<ActLine> journal = linesOf(AccountingLines::Build(db(), QDate(2009, 1, 31), {}, false).act, 21);
        QVERIFY(journal.size() >= 3);
        qint64 sum = 0;
        for (const ActLine& a : journal)
            sum += a.amountCents;
        QCOMPARE(sum, 0);
        QCOMPARE(journal[0].amountCents, gross);
        QCOMPARE(*journal[1].vatCode, 21.0);
        QCOMPARE(journal[1].amountCents, -vat);
        QCOMPARE(journal[1].vatBaseCents, gross - vat);

        // The invoice list: its rows of the invoice hold together what the invoice printed.
        const PeriodLists::Period january{QDate(2009, 1, 1), QDate(2009, 1, 31)};
        qint64 total = 0, listVat = 0, base = 0;
        Recordset rs = PeriodLists::Build(db(), PeriodList::Invoices, january, QDate(2009, 2, 1)).rows;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            total += Vat::Cents(rs.Dbl(u"Totaal"_s));
            listVat += Vat::Cents(rs.Dbl(u"BTW"_s));
            base += Vat::Cents(rs.Dbl(u"21"_s));
        }
        QCOMPARE(total, gross);
        QCOMPARE(listVat, vat);
        QCOMPARE(base, gross - vat);

        // The VAT client listing of the address.
        Recordset listing = PeriodLists::Build(db(), PeriodList::VatListing, january, QDate(2009, 2, 1)).rows;
        listing.MoveFirst();
        QVERIFY(!listing.IsEOF());
        QCOMPARE(Vat::Cents(listing.Dbl(u"Totaal_Excl"_s)), gross - vat);
        QCOMPARE(Vat::Cents(listing.Dbl(u"Totaal_BTW"_s)), vat);
    }

    // A VAT number typed with its country letters shows them once where the country is put in
    // front (documents, the VAT client listing) and goes without them to the customer file, which
    // has the country apart; typed without them it works as it did.
    void vatNumberWithoutCountry_data()
    {
        QTest::addColumn<QString>("land");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("csf");
        QTest::newRow("Belgian with its letters") << u"BELGIE"_s << u"BE"_s << u"BE0123456749"_s << u"BE 0123456749"_s << u"0123456749"_s;
        QTest::newRow("letters in lower case, a blank") << u"BELGIE"_s << u"BE"_s << u"be 0123.456.749"_s << u"BE 0123.456.749"_s << u"123.456.749"_s;
        QTest::newRow("Belgian without letters") << u"BELGIE"_s << u"BE"_s << u"0123.456.749"_s << u"BE 0123.456.749"_s << u"123.456.749"_s;
        QTest::newRow("ten digits without letters") << u"BELGIE"_s << u"BE"_s << u"0123456749"_s << u"BE 0123456749"_s << u"0123456749"_s;
        QTest::newRow("Dutch with its letters") << u"NEDERLAND"_s << u"NL"_s << u"NL123456789B01"_s << u"NL 123456789B01"_s << u"123456789B01"_s;
        QTest::newRow("Dutch without letters") << u"NEDERLAND"_s << u"NL"_s << u"123456789B01"_s << u"NL 123456789B01"_s << u"123456789B01"_s;
        QTest::newRow("no country") << u"ONBEKEND"_s << u""_s << u"BE0123456749"_s << u"BE0123456749"_s << u"BE0123456749"_s;
    }
    void vatNumberWithoutCountry()
    {
        QFETCH(QString, land);
        QFETCH(QString, code);
        QFETCH(QString, typed);
        QFETCH(QString, printed);
        QFETCH(QString, csf);
        const qint64 fact = address(u"Vanhove"_s, land, typed);
        db().Execute(u"UPDATE tblFacturatie SET Code10 = :c WHERE FactID = :p"_s, {{u":c"_s, code}, {u":p"_s, fact}});

        // The invoice of a reservation and the bill print the same text.
        ReservationPrint::Input in;
        in.invoice = true;
        in.addressLinked = true;
        in.address[7] = typed;
        in.code10 = code;
        QCOMPARE(ReservationPrint::MakeBag(in, u"NL"_s)->Value(u"Fact_BTW"_s), printed);
        QCOMPARE(Bills::PrintedVat(code, typed), printed);

        const QList<AccountingLines::CsfRow> rows = AccountingLines::AllAddresses(db());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].vatNumber, csf);

        // The VAT client listing takes the Belgian addresses.
        const qint64 b = bill(31, at(2009, 1, 20), fact);
        db().Execute(u"UPDATE tblInvoices SET IDate = :d WHERE InvoiceID = :p"_s, {{u":d"_s, at(2009, 1, 20)}, {u":p"_s, b}});
        billLine(b, 12.10, 21);
        Recordset listing = PeriodLists::Build(db(), PeriodList::VatListing, {QDate(2009, 1, 1), QDate(2009, 1, 31)}, QDate(2009, 2, 1)).rows;
        QCOMPARE(listing.RecordCount(), code == u"BE"_s ? 1 : 0);
        if (code == u"BE"_s) {
            listing.MoveFirst();
            QCOMPARE(listing.Text(u"BTW_Nr"_s), printed);
        }
    }

    void proposal_data()
    {
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("can");
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QDate>("latest");
        QTest::newRow("end of month: next month") << QDate(2009, 1, 31) << QDate(2009, 3, 15) << true << QDate(2009, 2, 28) << QDate(2009, 3, 15);
        QTest::newRow("mid month: its end") << QDate(2009, 1, 15) << QDate(2009, 3, 15) << true << QDate(2009, 1, 31) << QDate(2009, 3, 15);
        QTest::newRow("capped at today") << QDate(2009, 1, 31) << QDate(2009, 2, 10) << true << QDate(2009, 2, 10) << QDate(2009, 2, 28);
        QTest::newRow("leap year") << QDate(2008, 1, 31) << QDate(2009, 1, 1) << true << QDate(2008, 2, 29) << QDate(2009, 1, 1);
        QTest::newRow("exported today") << QDate(2009, 1, 31) << QDate(2009, 1, 31) << false << QDate() << QDate(9999, 1, 1);
    }
    void proposal()
    {
        QFETCH(QDate, last);
        QFETCH(QDate, today);
        QFETCH(bool, can);
        QFETCH(QDate, picked);
        QFETCH(QDate, latest);
        const auto p = AccountingExport::Propose(last, today);
        QCOMPARE(p.canExport, can);
        QCOMPARE(p.minDate, last.addDays(1));
        QCOMPARE(p.picked, picked);
        QCOMPARE(p.maxDate, latest);
    }

    // The export writes the dated files and their working copies, read back field by field by an
    // independent reader, stamps the invoices, and the undo takes it all back.
    void exportAndUndo()
    {
        const qint64 fact = address(u"Ærø Ölçü"_s, u"NEDERLAND"_s);
        const qint64 other = address(u"Peeters"_s);
        const qint64 r = mixedInvoice(7, at(2009, 1, 31, 12), fact);
        const qint64 next = reservation(8, at(2009, 2, 1), fact);
        stay(next, 10, 21);
        const qint64 b = bill(9, at(2009, 1, 3), 424242);
        billLine(b, 5, 21);
        AccountingCodes::GenerateCodeID(db());
        QCOMPARE(AccountingExport::LastAccountTimeStamp(db()), QDate(2009, 1, 3));

        AccountingExport::CopyDBFFiles(folders);
        const auto journal = AccountingLines::Build(db(), QDate(2009, 1, 31), {}, false);
        const auto result = AccountingExport::Export(db(), folders, QDate(2009, 1, 31), {}, false);
        QCOMPARE(result.invoices, 2);
        QCOMPARE(dbfFiles(), (QStringList{u"20090131ACT.DBF"_s, u"20090131CSF.DBF"_s, u"ACT.DBF"_s, u"CSF.DBF"_s}));
        QFile dated(folders.exportPath(u"20090131ACT.DBF"_s)), working(folders.exportPath(u"ACT.DBF"_s));
        QVERIFY(dated.open(QIODevice::ReadOnly) && working.open(QIODevice::ReadOnly));
        QCOMPARE(dated.readAll(), working.readAll());
        QCOMPARE(db().Scalar(u"SELECT AccountTimeStamp FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, r}}).toString().left(10), u"2009-01-31"_s);
        QCOMPARE(stamped(u"tblReservations"_s), 1);
        QCOMPARE(stamped(u"tblInvoices"_s), 1);
        QCOMPARE(AccountingExport::LastAccountTimeStamp(db()), QDate(2009, 1, 31));

        const QJsonObject act = readDbf(folders.exportPath(u"20090131ACT.DBF"_s));
        QCOMPARE(act.value(u"encoding"_s).toString(), u"cp1252"_s);
        const QJsonArray rows = act.value(u"records"_s).toArray();
        QCOMPARE(rows.size(), journal.act.size());
        for (int i = 0; i < rows.size(); ++i) {
            const QJsonObject o = rows[i].toObject();
            const ActLine& l = journal.act[i];
            QCOMPARE(o.value(u"DOCTYPE"_s).toString(), l.docType);
            QCOMPARE(o.value(u"DBKCODE"_s).toString(), u"FAC"_s);
            QCOMPARE(o.value(u"DOCNUMBER"_s).toString(), QString::number(l.docNumber));
            QCOMPARE(o.value(u"ACCOUNTGL"_s).toString(), l.accountGl);
            QCOMPARE(o.value(u"ACCOUNTRP"_s).toString(), l.accountRp);
            QCOMPARE(o.value(u"DATEDOC"_s).toString(), l.dateDoc.isValid() ? l.dateDoc.toString(Qt::ISODate) : QString());
            QCOMPARE(cents(o.value(u"AMOUNTEUR"_s)), l.amountCents);
            QCOMPARE(cents(o.value(u"VATBASE"_s)), l.vatBaseCents);
            QCOMPARE(o.value(u"VATCODE"_s).isNull(), !l.vatCode.has_value());
            if (l.vatCode)
                QCOMPARE(o.value(u"VATCODE"_s).toDouble(), *l.vatCode);
        }
        QCOMPARE(rows[0].toObject().value(u"ACCOUNTRP"_s).toString(), u"LOST"_s);
        const QJsonArray csf = readDbf(folders.exportPath(u"20090131CSF.DBF"_s)).value(u"records"_s).toArray();
        QCOMPARE(csf.size(), 1);
        const QJsonObject c = csf[0].toObject();
        QCOMPARE(c.value(u"NUMBER"_s).toString(), u"AROOLCU000"_s);
        QCOMPARE(c.value(u"NAME1"_s).toString(), u"Ærø Ölçü"_s);
        QCOMPARE(c.value(u"TYPE"_s).toString(), u"1"_s);
        QCOMPARE(c.value(u"VATCAT"_s).toString(), u"3"_s);
        QCOMPARE(c.value(u"COUNTRY"_s).toString(), u"NL"_s);
        QCOMPARE(c.value(u"ADRESS1"_s).toString(), u"Markt 1"_s);
        QCOMPARE(c.value(u"ZIPCODE"_s).toString(), u"8000"_s);
        QCOMPARE(c.value(u"CITY"_s).toString(), u"BRUGGE"_s);

        // Undo of the only export: stamps cleared, dated files gone, no export left.
        QVERIFY(!AccountingExport::Undo(db(), folders, QDate(2009, 1, 31)));
        QCOMPARE(stamped(u"tblReservations"_s) + stamped(u"tblInvoices"_s), 0);
        QCOMPARE(dbfFiles(), (QStringList{u"ACT.DBF"_s, u"CSF.DBF"_s}));

        // All addresses into ACSF.DBF.
        QCOMPARE(AccountingExport::ExportAllAddresses(db(), folders), 2);
        const QJsonArray all = readDbf(folders.exportPath(u"ACSF.DBF"_s)).value(u"records"_s).toArray();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[1].toObject().value(u"NUMBER"_s).toString(), codeOf(other));
    }

    // An empty value is blanks in its field, as dBase keeps it: not the overflow mark "***" of a
    // number (an empty VAT code read as a rate) nor the zero date "00000000" (read as a day of
    // year -1). The header carries the day the file was written.
    void emptyValueIsBlank_data()
    {
        QTest::addColumn<char>("type");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("decimals");
        QTest::newRow("rate") << 'N' << 6 << 2;
        QTest::newRow("amount") << 'N' << 17 << 2;
        QTest::newRow("whole number") << 'N' << 10 << 0;
        QTest::newRow("float") << 'F' << 12 << 3;
        QTest::newRow("date") << 'D' << 8 << 0;
        QTest::newRow("text") << 'C' << 10 << 0;
    }
    void emptyValueIsBlank()
    {
        QFETCH(char, type);
        QFETCH(int, width);
        QFETCH(int, decimals);
        Clock::SetNow(at(2009, 3, 15, 10));
        DbfFiles::Table t;
        t.columns = {u"KEY"_s, u"VALUE"_s};
        // Nothing, no text, blanks, and for a date an invalid one.
        t.rows = {{u"a"_s, QVariant()}, {u"b"_s, QString()}, {u"c"_s, u"  "_s}};
        if (type == 'D')
            t.rows.push_back({u"d"_s, QDate()});
        const QString path = dir->filePath(u"EMPTY.DBF"_s);
        DbfFiles::Write(path, {}, {{"KEY", 'C', 2, 0}, {"VALUE", type, width, decimals}}, t);

        const RawDbf raw = readRaw(path);
        QCOMPARE(raw.updated, QDate(2009, 3, 15));
        QCOMPARE(raw.records.size(), static_cast<qsizetype>(t.rows.size()));
        for (const auto& record : raw.records)
            QCOMPARE(record.value(u"VALUE"_s), QByteArray(width, ' '));
        const QJsonObject read = readDbf(path);
        QCOMPARE(read.value(u"date"_s).toString(), u"2009-03-15"_s);
        for (const QJsonValue& r : read.value(u"records"_s).toArray()) {
            const QJsonValue v = r.toObject().value(u"VALUE"_s);
            QVERIFY2(type == 'C' ? v.toString().isEmpty() : v.isNull(), qPrintable(r.toObject().value(u"KEY"_s).toString()));
        }
    }

    // Every file of an export, the hotel's own template too, is dated the day it was written, and
    // holds no overflow mark or zero date where the journal has no value: the customer line has
    // no VAT code, the VAT and revenue lines no document date.
    void exportedFilesDatedAndBlank_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("dated journal") << u"20090131ACT.DBF"_s;
        QTest::newRow("dated customers") << u"20090131CSF.DBF"_s;
        QTest::newRow("working journal") << u"ACT.DBF"_s;
        QTest::newRow("working customers") << u"CSF.DBF"_s;
        QTest::newRow("all addresses") << u"ACSF.DBF"_s;
    }
    void exportedFilesDatedAndBlank()
    {
        QFETCH(QString, file);
        // The hotel's customer template: an old header date, a number and a date field.
        DbfFiles::Write(folders.templatePath(u"CSF.DBF"_s), {},
                        {{"NUMBER", 'C', 10, 0}, {"TYPE", 'N', 1, 0}, {"NAME1", 'C', 40, 0}, {"COUNTRY", 'C', 10, 0}, {"OPENED", 'D', 8, 0}}, {});
        QFile tpl(folders.templatePath(u"CSF.DBF"_s));
        QVERIFY(tpl.open(QIODevice::ReadWrite) && tpl.seek(1) && tpl.write(QByteArray("\x5f\x07\x1a", 3)) == 3);
        tpl.close();
        QCOMPARE(readRaw(folders.templatePath(u"CSF.DBF"_s)).updated, QDate(1995, 7, 26));

        const qint64 r = mixedInvoice(7, at(2009, 1, 20), address(u"Janssens"_s, u"ONBEKEND"_s));
        Q_UNUSED(r);
        AccountingCodes::GenerateCodeID(db());
        Clock::SetNow(at(2009, 3, 15, 10));
        AccountingExport::Export(db(), folders, QDate(2009, 1, 31), {}, false);
        AccountingExport::ExportAllAddresses(db(), folders);

        const QString path = folders.exportPath(file);
        const RawDbf raw = readRaw(path);
        QCOMPARE(raw.updated, QDate(2009, 3, 15));
        QCOMPARE(readDbf(path).value(u"date"_s).toString(), u"2009-03-15"_s);
        QVERIFY(!raw.records.isEmpty());
        for (const auto& record : raw.records)
            for (auto it = record.begin(); it != record.end(); ++it) {
                const QByteArray trimmed = it.value().trimmed();
                QVERIFY2(trimmed.count('*') != trimmed.size() || trimmed.isEmpty(), qPrintable(it.key()));
                QVERIFY2(trimmed != "00000000", qPrintable(it.key()));
            }
        if (file.endsWith(u"ACT.DBF"_s)) {
            QCOMPARE(raw.records.size(), 5);
            for (const auto& record : raw.records) {
                const bool customer = record.value(u"DOCTYPE"_s) == "1";
                const bool vat = !customer && record.value(u"ACCOUNTGL"_s).trimmed().isEmpty();
                QCOMPARE(record.value(u"DATEDOC"_s), customer ? QByteArray("20090120") : QByteArray(8, ' '));
                QCOMPARE(record.value(u"VATCODE"_s).trimmed().isEmpty(), !vat);
            }
        } else {
            QCOMPARE(raw.records.size(), 1);
            QCOMPARE(raw.records[0].value(u"OPENED"_s), QByteArray(8, ' '));
            QCOMPARE(raw.records[0].value(u"COUNTRY"_s), QByteArray(10, ' '));
            QCOMPARE(raw.records[0].value(u"TYPE"_s), QByteArray("1"));
        }
    }

    // A template of the hotel's own in the data folder gives the file its fields.
    void templateLayoutKept()
    {
        DbfFiles::Table t;
        t.columns = {u"DOCTYPE"_s, u"DOCNUMBER"_s, u"AMOUNTEUR"_s};
        const QString tpl = folders.templatePath(u"ACT.DBF"_s);
        DbfFiles::Write(tpl, {}, {{"DOCTYPE", 'C', 1, 0}, {"DOCNUMBER", 'C', 8, 0}, {"AMOUNTEUR", 'N', 20, 3}, {"COMMENT", 'C', 40, 0}}, t);
        const qint64 r = reservation(3, at(2009, 1, 10), address(u"Janssens"_s));
        stay(r, 50, 21);
        AccountingExport::Export(db(), folders, QDate(2009, 1, 31), {}, false);
        const QJsonObject act = readDbf(folders.exportPath(u"ACT.DBF"_s));
        const QJsonArray fields = act.value(u"fields"_s).toArray();
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields[2].toArray().at(2).toInt(), 20);
        QCOMPARE(cents(act.value(u"records"_s).toArray().at(0).toObject().value(u"AMOUNTEUR"_s)), 5000);
    }

    // A failure anywhere leaves no stamp and no dated or half-written file.
    void failureLeavesNothing_data()
    {
        QTest::addColumn<bool>("inDatabase");
        QTest::newRow("stamp refused") << true;
        QTest::newRow("file cannot take its name") << false;
    }
    void failureLeavesNothing()
    {
        QFETCH(bool, inDatabase);
        const qint64 fact = address(u"Janssens"_s);
        mixedInvoice(7, at(2009, 1, 20), fact);
        billLine(bill(8, at(2009, 1, 21), fact), 10, 21);
        AccountingExport::CopyDBFFiles(folders);
        if (inDatabase)
            RefusingTable::Refuse(db(), u"tblReservations"_s, u"UPDATE"_s);
        else
            QDir().mkpath(folders.exportPath(u"20090131CSF.DBF"_s));
        QVERIFY_THROWS_EXCEPTION(DbError, AccountingExport::Export(db(), folders, QDate(2009, 1, 31), {}, false));
        QCOMPARE(stamped(u"tblReservations"_s) + stamped(u"tblInvoices"_s), 0);
        QStringList expected{u"ACT.DBF"_s, u"CSF.DBF"_s};
        if (!inDatabase)
            expected.prepend(u"20090131CSF.DBF"_s);
        QCOMPARE(dbfFiles(), expected);
        QCOMPARE(readDbf(folders.exportPath(u"ACT.DBF"_s)).value(u"records"_s).toArray().size(), 0);
    }

    // A program killed at any point of an export or an undo leaves files and stamps that agree
    // once the next opening of the window (or the next export) has looked at its note: the
    // export is there whole (stamps, dated files, working copies) or not at all.
    void killedHalfWay_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("byWindow");
        QTest::addColumn<bool>("exported");
        QTest::addColumn<int>("recovery");  // what Recover answers (when not the window's opening)
        const int back = static_cast<int>(AccountingExport::Recovery::TakenBack), done = static_cast<int>(AccountingExport::Recovery::Completed);
        QTest::newRow("export: note written") << false << u"noted"_s << false << false << back;
        QTest::newRow("export: files written") << false << u"files written"_s << true << false << back;
        QTest::newRow("export: stamps not committed") << false << u"stamped"_s << false << false << back;
        QTest::newRow("export: committed") << false << u"committed"_s << true << true << done;
        QTest::newRow("export: one dated file placed") << false << u"placed 20090131ACT.DBF"_s << false << true << done;
        QTest::newRow("export: dated files placed") << false << u"placed 20090131CSF.DBF"_s << true << true << done;
        QTest::newRow("export: working journal placed") << false << u"placed ACT.DBF"_s << false << true << done;
        QTest::newRow("export: files placed, note left") << false << u"done"_s << false << true << done;
        QTest::newRow("undo: note written") << true << u"noted"_s << false << true << back;
        QTest::newRow("undo: one file aside") << true << u"aside 20090131ACT.DBF"_s << true << true << back;
        QTest::newRow("undo: stamps not committed") << true << u"stamped"_s << false << true << back;
        QTest::newRow("undo: committed") << true << u"committed"_s << false << false << done;
        QTest::newRow("undo: one file removed") << true << u"removed 20090131ACT.DBF"_s << true << false << done;
        QTest::newRow("undo: files removed, note left") << true << u"done"_s << false << false << done;
    }
    void killedHalfWay()
    {
        QFETCH(bool, undo);
        QFETCH(QString, point);
        QFETCH(bool, byWindow);
        QFETCH(bool, exported);
        QFETCH(int, recovery);
        const qint64 fact = address(u"Janssens"_s);
        mixedInvoice(7, at(2009, 1, 20), fact);
        billLine(bill(8, at(2009, 1, 21), fact), 10, 21);
        AccountingCodes::GenerateCodeID(db());
        AccountingExport::CopyDBFFiles(folders);
        const QDate date(2009, 1, 31);
        const qsizetype lines = AccountingLines::Build(db(), date, {}, false).act.size();
        if (undo)
            AccountingExport::Export(db(), folders, date, {}, false);
        auto bytes = [&](const QString& file) {
            QFile f(folders.exportPath(file));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray workingBefore = bytes(u"ACT.DBF"_s);

        // The kill: the work stops at the point, with no clean-up of its own; the transaction
        // still open is lost as the server or the file's journal loses it.
        struct Killed {};
        bool stopped = false;
        AccountingExport::StepHook() = [&](const QString& p) {
            if (p == point && !stopped) {
                stopped = true;
                throw Killed{};
            }
        };
        try {
            if (undo)
                AccountingExport::Undo(db(), folders, date);
            else
                AccountingExport::Export(db(), folders, date, {}, false);
        } catch (const Killed&) {
        }
        AccountingExport::StepHook() = {};
        QVERIFY(stopped);
        const QString note = folders.exportPath(QString::fromLatin1(AccountingExport::kPendingNote));
        if (!undo && point == u"noted"_s)  // killed while the first file was being written
            QFile(DbfFiles::WorkPath(folders.exportPath(u"20090131ACT.DBF.part"_s))).open(QIODevice::WriteOnly);
        QVERIFY(QFileInfo::exists(note));

        if (byWindow) {
            frmAccounting w(folders);
            QCOMPARE(w.m_LastDate, exported ? date : QDate(2009, 1, 20));
        } else {
            QCOMPARE(static_cast<int>(AccountingExport::Recover(db(), folders)), recovery);
            QCOMPARE(AccountingExport::Recover(db(), folders), AccountingExport::Recovery::None);
        }

        QVERIFY(!QFileInfo::exists(note));
        QCOMPARE(db().Scalar(u"SELECT COUNT(*) FROM tblAccountExports"_s).toLongLong(), 0);
        QCOMPARE(stamped(u"tblReservations"_s) + stamped(u"tblInvoices"_s), exported ? 2 : 0);
        QStringList files{u"ACT.DBF"_s, u"CSF.DBF"_s};
        if (exported)
            files = QStringList{u"20090131ACT.DBF"_s, u"20090131CSF.DBF"_s} + files;
        QCOMPARE(dbfFiles(), files);
        if (exported) {
            QCOMPARE(readDbf(folders.exportPath(u"20090131ACT.DBF"_s)).value(u"records"_s).toArray().size(), lines);
            QCOMPARE(readDbf(folders.exportPath(u"20090131CSF.DBF"_s)).value(u"records"_s).toArray().size(), 1);
        }
        // The working journal is whole: the export's result when it went through, else what it
        // held before (the window makes it empty anew).
        if (byWindow)
            QCOMPARE(readDbf(folders.exportPath(u"ACT.DBF"_s)).value(u"records"_s).toArray().size(), 0);
        else if (!undo)
            QCOMPARE(bytes(u"ACT.DBF"_s), exported ? bytes(u"20090131ACT.DBF"_s) : workingBefore);
        else
            QCOMPARE(bytes(u"ACT.DBF"_s), workingBefore);

        // The next export goes on from there: it takes what is not stamped.
        QCOMPARE(AccountingExport::Export(db(), folders, QDate(2009, 2, 28), {}, false).invoices, exported ? 0 : 2);
        QCOMPARE(stamped(u"tblReservations"_s) + stamped(u"tblInvoices"_s), 2);
    }

    // A dated file's name taken at the very moment the export gives it (another program, a copy put
    // there): that file stays as it is, the export says so, and it is finished once that file is
    // moved away. What an export killed while writing left of its working files goes with the
    // next write into the folder.
    void datedNameTakenAtTheLastMoment()
    {
        mixedInvoice(7, at(2009, 1, 20), address(u"Janssens"_s));
        AccountingCodes::GenerateCodeID(db());
        AccountingExport::CopyDBFFiles(folders);
        const QDate date(2009, 1, 31);
        const qsizetype lines = AccountingLines::Build(db(), date, {}, false).act.size();
        const pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        ::waitpid(ended, nullptr, 0);
        const QString left = folders.exportPath(
            u"..boekhouding-voorbereid-1-20090131ACT.DBF.part.%1-%2-1.tmp"_s.arg(FreeFile::WorkMark().section(u'-', 0, -3)).arg(ended));
        QVERIFY(QFile(left).open(QIODevice::WriteOnly));
        const QString dated = folders.exportPath(u"20090131ACT.DBF"_s);
        auto taker = std::make_unique<NameTakenMeanwhile>("van een ander programma", [&](const QString& path) { return path == dated; });
        QString said;
        try {
            AccountingExport::Export(db(), folders, date, {}, false);
        } catch (const DbError& e) {
            said = e.description;
        }
        QVERIFY(taker->Taken());
        taker.reset();
        QVERIFY2(said.contains(u"staat al 20090131ACT.DBF"_s), qPrintable(said));
        QVERIFY(!QFileInfo::exists(left));
        QFile other(dated);
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("van een ander programma"));
        other.close();
        QCOMPARE(stamped(u"tblReservations"_s), 1);

        QVERIFY(QFile::remove(dated));
        QCOMPARE(AccountingExport::Recover(db(), folders), AccountingExport::Recovery::Completed);
        QCOMPARE(dbfFiles(), (QStringList{u"20090131ACT.DBF"_s, u"20090131CSF.DBF"_s, u"ACT.DBF"_s, u"CSF.DBF"_s}));
        QCOMPARE(readDbf(dated).value(u"records"_s).toArray().size(), lines);
    }

    // Files that cannot take their names once the stamps are committed: the window says so, its
    // picker moves past the exported date (an export of that date again would write over its
    // files), and the next opening puts the files in place.
    void windowAfterFilesLeftUnnamed()
    {
        Clock::SetNow(at(2009, 3, 15, 10));
        stay(reservation(3, at(2009, 1, 10), address(u"Janssens"_s)), 50, 21);
        env->AnswerMessages(Msg::Ok);
        {
            frmAccounting w(folders);
            QCOMPARE(w.MonthView1->selectedDate(), QDate(2009, 1, 31));
            AccountingExport::StepHook() = [](const QString& p) {
                if (p == u"committed"_s)
                    throw DbError(DbErr::CannotOpen, u"schijf vol"_s);
            };
            env->ClearMessages();
            w.cmdExport->click();
            AccountingExport::StepHook() = {};
            QVERIFY(env->Messages().join(u' ').contains(u"schijf vol"_s));
            QCOMPARE(stamped(u"tblReservations"_s), 1);
            QCOMPARE(w.m_LastDate, QDate(2009, 1, 31));
            QCOMPARE(w.MonthView1->minimumDate(), QDate(2009, 2, 1));
            QVERIFY(!QFileInfo::exists(folders.exportPath(u"20090131ACT.DBF"_s)));
            w.close();
        }
        frmAccounting again(folders);
        QCOMPARE(dbfFiles(), (QStringList{u"20090131ACT.DBF"_s, u"20090131CSF.DBF"_s, u"ACT.DBF"_s, u"CSF.DBF"_s}));
        QCOMPARE(readDbf(folders.exportPath(u"20090131ACT.DBF"_s)).value(u"records"_s).toArray().size(), 3);
    }

    // A journal code with a quote is a value like any other; an account that is no number stops
    // the export before anything is written.
    void accountsChecked()
    {
        const qint64 r = reservation(3, at(2009, 1, 10), address(u"Janssens"_s));
        stay(r, 50, 21);
        QVERIFY_THROWS_EXCEPTION(DbError, AccountingExport::Export(db(), folders, QDate(2009, 1, 31), {u"FAC"_s, u"70a"_s, u"700200"_s}, false));
        QCOMPARE(stamped(u"tblReservations"_s), 0);
        AccountingExport::Export(db(), folders, QDate(2009, 1, 31), {u"F'X"_s, u"700100"_s, u"700200"_s}, false);
        QCOMPARE(readDbf(folders.exportPath(u"ACT.DBF"_s)).value(u"records"_s).toArray().at(0).toObject().value(u"DBKCODE"_s).toString(), u"F'X"_s);
    }

    // Two workstations, each its own folder: the second export of the same date is refused, the
    // invoices stay with the first and its folder stays empty.
    void secondDeskTakesNothingTwice()
    {
        const qint64 r = reservation(3, at(2009, 1, 10), address(u"Janssens"_s));
        stay(r, 50, 21);
        auto other = env->OpenAnother();
        AccountingExport::Folders f2{dir->filePath(u"desk2"_s), folders.templateDir};
        QCOMPARE(AccountingExport::Export(db(), folders, QDate(2009, 1, 31), {}, false).invoices, 1);
        QVERIFY_THROWS_EXCEPTION(DbError, AccountingExport::Export(*other, f2, QDate(2009, 1, 31), {}, false));
        QCOMPARE(stamped(u"tblReservations"_s), 1);
        QVERIFY(QDir(f2.exportDir).entryList({u"*.DBF*"_s}, QDir::Files).isEmpty());
    }

    // Desk A offers January, desk B (same database, same documents folder) exports January, then
    // A exports: A is told in Dutch that B exported meanwhile and writes nothing; B's files keep
    // B's invoices, stamped once, and A's window shows B's export as the last. The export's own
    // state taken before B's export as the window takes it, or read by the export itself just
    // before B's export slips in ahead of its lock.
    void exportAfterAnotherDesksExport_data()
    {
        QTest::addColumn<bool>("byWindow");
        QTest::newRow("window opened before") << true;
        QTest::newRow("export read before") << false;
    }
    void exportAfterAnotherDesksExport()
    {
        QFETCH(bool, byWindow);
        Clock::SetNow(at(2009, 3, 15, 10));
        const qint64 fact = address(u"Janssens"_s);
        mixedInvoice(3, at(2009, 1, 10), fact);
        billLine(bill(4, at(2009, 1, 20), fact), 10, 21);
        AccountingCodes::GenerateCodeID(db());
        const QDate january(2009, 1, 31);
        const qsizetype lines = AccountingLines::Build(db(), january, {}, false).act.size();
        auto other = env->OpenAnother();
        auto otherDeskExports = [&] { QCOMPARE(AccountingExport::Export(*other, folders, january, {}, false).invoices, 2); };
        const QStringList bFiles{u"20090131ACT.DBF"_s, u"20090131CSF.DBF"_s, u"ACT.DBF"_s, u"CSF.DBF"_s};
        QList<QByteArray> bBytes;
        auto bytesOf = [&](const QString& name) {
            QFile file(folders.exportPath(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };

        env->AnswerMessages(Msg::Ok);
        std::unique_ptr<frmAccounting> w;
        if (byWindow) {
            w = std::make_unique<frmAccounting>(folders);
            QCOMPARE(w->MonthView1->selectedDate(), january);
            QCOMPARE(w->lblLastTime->text(), u"Vorige Export: geen"_s);
            otherDeskExports();
            for (const QString& name : bFiles)
                bBytes << bytesOf(name);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            env->ClearMessages();
            QTest::mouseClick(w->cmdExport, Qt::LeftButton);
        } else {
            AccountingExport::CopyDBFFiles(folders);
            bool done = false;
            const auto unhook = qScopeGuard([] { AccountingExport::StepHook() = {}; });
            AccountingExport::StepHook() = [&](const QString& p) {
                if (p == u"journal read"_s && !done) {
                    done = true;
                    otherDeskExports();
                    for (const QString& name : bFiles)
                        bBytes << bytesOf(name);
                }
            };
            QVERIFY_THROWS_EXCEPTION(AsShown::Refused, AccountingExport::Export(db(), folders, january, {}, false));
            QVERIFY(done);
        }

        // Nothing of A's: B's files as B left them, with B's invoices, read back by another reader.
        QCOMPARE(dbfFiles(), bFiles);
        for (int i = 0; i < bFiles.size(); ++i)
            QVERIFY2(bytesOf(bFiles[i]) == bBytes[i], qPrintable(bFiles[i]));
        const QJsonArray act = readDbf(folders.exportPath(u"20090131ACT.DBF"_s)).value(u"records"_s).toArray();
        QCOMPARE(act.size(), lines);
        QSet<QString> documents;
        for (const QJsonValue& v : act)
            documents << v.toObject().value(u"DOCNUMBER"_s).toString();
        QCOMPARE(documents, (QSet<QString>{u"3"_s, u"4"_s}));
        QCOMPARE(readDbf(folders.exportPath(u"20090131CSF.DBF"_s)).value(u"records"_s).toArray().size(), 1);
        // Stamped once, by B, with its date.
        QCOMPARE(db().Scalar(u"SELECT COUNT(*) FROM tblReservations WHERE AccountTimeStamp = :d"_s, {{u":d"_s, at(2009, 1, 31)}}).toLongLong(), 1);
        QCOMPARE(db().Scalar(u"SELECT COUNT(*) FROM tblInvoices WHERE AccountTimeStamp = :d"_s, {{u":d"_s, at(2009, 1, 31)}}).toLongLong(), 1);
        QCOMPARE(AccountingExport::LastAccountTimeStamp(db()), january);
        QVERIFY(!QFileInfo::exists(folders.exportPath(QString::fromLatin1(AccountingExport::kPendingNote))));
        if (!byWindow)
            return;
        // A is told, and its window shows B's export as the last one.
        const QString said = env->Messages().join(u'|');
        QVERIFY2(!said.contains(u"Export klaar"_s), qPrintable(said));
        QVERIFY2(said.contains(u"andere werkpost"_s) && said.contains(u"geëxporteerd tot 31/01/2009"_s) && said.contains(u"Er werd niets geëxporteerd."_s),
                 qPrintable(said));
        QCOMPARE(w->m_LastDate, january);
        QVERIFY(w->lblLastTime->text().startsWith(u"Vorige Export: zaterdag 31 jan"_s));
        QCOMPARE(w->MonthView1->minimumDate(), QDate(2009, 2, 1));
        QCOMPARE(w->MonthView1->selectedDate(), QDate(2009, 2, 28));
        w->close();
    }

    // "Vorige Export ongedaan maken!!!" takes back the export its window showed as the last, never
    // one another desk made or took back since, neither before the click nor while the question
    // is open: it is refused, said in Dutch, and the window shows the export as it stands.
    void undoAfterAnotherDesksChange_data()
    {
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<bool>("whileAsked");
        for (const bool asked : {false, true}) {
            const QString when = asked ? u", while the question is open"_s : u", before the click"_s;
            QTest::newRow(qPrintable(u"exports February"_s + when)) << u"export"_s << asked;
            QTest::newRow(qPrintable(u"undoes January"_s + when)) << u"undo"_s << asked;
        }
    }
    void undoAfterAnotherDesksChange()
    {
        QFETCH(QString, otherDesk);
        QFETCH(bool, whileAsked);
        Clock::SetNow(at(2009, 3, 15, 10));
        const qint64 fact = address(u"Janssens"_s);
        stay(reservation(3, at(2009, 1, 10), fact), 50, 21);
        stay(reservation(4, at(2009, 2, 10), fact), 60, 21);
        AccountingCodes::GenerateCodeID(db());
        const QDate january(2009, 1, 31), february(2009, 2, 28);
        QCOMPARE(AccountingExport::Export(db(), folders, january, {}, false).invoices, 1);
        auto other = env->OpenAnother();
        auto otherDeskActs = [&] {
            if (otherDesk == u"export"_s)
                QCOMPARE(AccountingExport::Export(*other, folders, february, {}, false).invoices, 1);
            else
                QVERIFY(!AccountingExport::Undo(*other, folders, january));
        };

        frmAccounting w(folders);
        QCOMPARE(w.m_LastDate, january);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (!whileAsked)
            otherDeskActs();
        env->ClearMessages();
        bool renumberAsked = false;
        Msg::SetHandler([&](const Msg::Request& r) {
            Msg::Answer a;
            a.button = Msg::Ok;
            if (r.text.startsWith(u"Weet u zeker"_s) && whileAsked)
                otherDeskActs();
            if (r.text.startsWith(u"Index Facturatieadressen"_s)) {
                renumberAsked = true;
                a.button = Msg::No;
            }
            return a;
        });
        QTest::mouseClick(w.cmdUndo, Qt::LeftButton);
        Msg::SetHandler({});

        const QString said = env->Messages().join(u'|');
        QVERIFY(!renumberAsked);
        QVERIFY2(said.contains(u"andere werkpost"_s) && said.contains(u"Er werd niets ongedaan gemaakt."_s), qPrintable(said));
        if (otherDesk == u"export"_s) {
            // B's February export stands whole, January's too.
            QVERIFY2(said.contains(u"geëxporteerd tot 28/02/2009"_s), qPrintable(said));
            QCOMPARE(dbfFiles(), (QStringList{u"20090131ACT.DBF"_s, u"20090131CSF.DBF"_s, u"20090228ACT.DBF"_s, u"20090228CSF.DBF"_s, u"ACT.DBF"_s,
                                              u"CSF.DBF"_s}));
            const QJsonArray act = readDbf(folders.exportPath(u"20090228ACT.DBF"_s)).value(u"records"_s).toArray();
            QVERIFY(!act.isEmpty());
            QCOMPARE(act.at(0).toObject().value(u"DOCNUMBER"_s).toString(), u"4"_s);
            QCOMPARE(db().Scalar(u"SELECT COUNT(*) FROM tblReservations WHERE AccountTimeStamp = :d"_s, {{u":d"_s, at(2009, 2, 28)}}).toLongLong(), 1);
            QCOMPARE(db().Scalar(u"SELECT COUNT(*) FROM tblReservations WHERE AccountTimeStamp = :d"_s, {{u":d"_s, at(2009, 1, 31)}}).toLongLong(), 1);
            QCOMPARE(w.m_LastDate, february);
            QVERIFY(w.lblLastTime->text().startsWith(u"Vorige Export: zaterdag 28 feb"_s));
        } else {
            QVERIFY2(said.contains(u"De export tot 31/01/2009 werd ongedaan gemaakt"_s), qPrintable(said));
            QCOMPARE(stamped(u"tblReservations"_s), 0);
            QCOMPARE(w.lblLastTime->text(), u"Vorige Export: geen"_s);
            QCOMPARE(w.MonthView1->selectedDate(), january);
        }
        w.close();
    }

    // After the undo of the only export the window asks whether the addresses get new codes; an
    // export at another desk while that question is open keeps the codes it sent.
    void renumberAfterAnotherDesksExport()
    {
        Clock::SetNow(at(2009, 3, 15, 10));
        const qint64 fact = address(u"Janssens"_s);
        stay(reservation(3, at(2009, 1, 10), fact), 50, 21);
        db().Execute(u"UPDATE tblFacturatie SET CodeID = 'EIGENCODE1' WHERE FactID = :p"_s, {{u":p"_s, fact}});
        const QDate january(2009, 1, 31);
        QCOMPARE(AccountingExport::Export(db(), folders, january, {}, false).invoices, 1);
        auto other = env->OpenAnother();

        frmAccounting w(folders);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        env->ClearMessages();
        int otherTook = 0;
        Msg::SetHandler([&](const Msg::Request& r) {
            Msg::Answer a;
            a.button = Msg::Ok;
            if (r.text.startsWith(u"Index Facturatieadressen"_s)) {
                otherTook = AccountingExport::Export(*other, folders, january, {}, false).invoices;
                a.button = Msg::Yes;
            }
            return a;
        });
        QTest::mouseClick(w.cmdUndo, Qt::LeftButton);
        Msg::SetHandler({});
        QCOMPARE(otherTook, 1);
        const QString said = env->Messages().join(u'|');
        QVERIFY2(said.contains(u"geëxporteerd tot 31/01/2009"_s) && said.contains(u"niet vernieuwd"_s), qPrintable(said));
        QCOMPARE(codeOf(fact), u"EIGENCODE1"_s);
        QCOMPARE(readDbf(folders.exportPath(u"20090131CSF.DBF"_s)).value(u"records"_s).toArray().at(0).toObject().value(u"NUMBER"_s).toString(),
                 u"EIGENCODE1"_s);
        QVERIFY(w.lblLastTime->text().startsWith(u"Vorige Export: zaterdag 31 jan"_s));

        // Without another desk the codes are given anew.
        Msg::SetHandler([&](const Msg::Request& r) {
            Msg::Answer a;
            a.button = r.text.startsWith(u"Index Facturatieadressen"_s) ? Msg::Yes : Msg::Ok;
            return a;
        });
        QTest::mouseClick(w.cmdUndo, Qt::LeftButton);
        Msg::SetHandler({});
        QCOMPARE(codeOf(fact), u"JANSSENS00"_s);
        w.close();
    }

    // A change of an invoice's amounts at a second desk while the export is between reading the
    // invoices and stamping them waits for the export (here it gives up waiting), and once the
    // export is committed it is refused: the journal holds what is stored. A reservation's stays,
    // extras and discount count when its invoice has a number, as a bill's lines do; a split and
    // a move of extras onto a bill take lines away from it. While the desk waits for the export it
    // holds neither the reservation's nor the bill's row, which the export writes next: else the
    // two would wait for each other.
    void changeBesideARunningExport_data()
    {
        QTest::addColumn<QString>("change");
        for (const char* c : {"bill line saved", "bill line deleted", "stay saved", "stay booked", "stay deleted", "extra saved", "extra deleted",
                              "discount saved", "editor saved with its stays", "stays split", "extras moved to a bill"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void changeBesideARunningExport()
    {
        QFETCH(QString, change);
        const qint64 fact = address(u"Janssens"_s);
        const qint64 r = reservation(7, at(2009, 1, 20), fact, 10);
        const qint64 rent =
            db().Insert(u"tblRents"_s, {{u"ResID"_s, r}, {u"ItemID"_s, 1}, {u"DateFrom"_s, at(2009, 1, 10, 12)}, {u"DateTo"_s, at(2009, 1, 12)},
                                        {u"TimeTotal"_s, 2}, {u"Price"_s, 50.0}, {u"SubTotal"_s, 100.0}, {u"BTW"_s, 21.0}, {u"Props"_s, 0}});
        db().Insert(u"tblRents"_s, {{u"ResID"_s, r}, {u"ItemID"_s, 2}, {u"DateFrom"_s, at(2009, 1, 10, 12)}, {u"DateTo"_s, at(2009, 1, 11)},
                                    {u"TimeTotal"_s, 1}, {u"Price"_s, 40.0}, {u"SubTotal"_s, 40.0}, {u"BTW"_s, 21.0}, {u"Props"_s, 0}});
        const qint64 hire =
            db().Insert(u"tblHires"_s, {{u"ResID"_s, r}, {u"HireType"_s, u"H"_s}, {u"Name1"_s, u"Shampoo"_s}, {u"DateFrom"_s, at(2009, 1, 10)},
                                        {u"TimeTotal"_s, 1.0}, {u"Price"_s, 12.1}, {u"SubTotal"_s, 12.1}, {u"BTW"_s, 21.0}, {u"Props"_s, 0}});
        db().Insert(u"tblHires"_s, {{u"ResID"_s, r}, {u"HireType"_s, u"E"_s}, {u"Name1"_s, u"Kam"_s}, {u"DateFrom"_s, at(2009, 1, 11)},
                                    {u"TimeTotal"_s, 1.0}, {u"Price"_s, 3.0}, {u"SubTotal"_s, 3.0}, {u"BTW"_s, 21.0}, {u"Props"_s, 0}});
        const qint64 b = bill(8, at(2009, 1, 21), fact);
        db().Insert(u"tblInvoiceList"_s, {{u"InvoiceID"_s, b}, {u"ItemID"_s, 0}, {u"Name1"_s, u"Borstel"_s}, {u"Aantal"_s, 1.0},
                                          {u"Price"_s, 10.0}, {u"SubTotal"_s, 10.0}, {u"BTW"_s, 21.0}});
        AccountingExport::CopyDBFFiles(folders);
        // What the journal takes of the two invoices: the discount and the sums of their lines.
        auto amounts = [&] {
            Recordset rs = db().Open(u"SELECT (SELECT Discount FROM tblReservations WHERE ID = :r) AS D, (SELECT SUM(SubTotal) FROM tblRents "
                                     u"WHERE ResID = :r2) AS S, (SELECT SUM(SubTotal) FROM tblHires WHERE ResID = :r3) AS E, "
                                     u"(SELECT SUM(SubTotal) FROM tblInvoiceList WHERE InvoiceID = :b) AS L"_s,
                                     {{u":r"_s, r}, {u":r2"_s, r}, {u":r3"_s, r}, {u":b"_s, b}});
            return u"%1 %2 %3 %4"_s.arg(rs.Dbl(u"D"_s)).arg(rs.Dbl(u"S"_s)).arg(rs.Dbl(u"E"_s)).arg(rs.Dbl(u"L"_s));
        };
        const QString before = amounts();

        // The change as the bill window and the reservation editor make it, at the second desk;
        // false when it was not made (a delete shows its refusal itself, the others throw it).
        auto other = env->OpenAnother();
        QString refusal;
        auto makeChange = [&]() -> bool {
            try {
                if (change.startsWith(u"bill"_s)) {
                    BillRows rows(BillRows::Kind::Lines);
                    Recordset rs = rows.Load(*other, b);
                    CHFGrid grid;
                    grid.ShowDataRS(rs, Bills::LinesVisible());
                    GridLines lines(grid);
                    rows.TakeShown(lines);
                    if (change.endsWith(u"deleted"_s)) {
                        rows.Delete(*other, RightCode::INVOICE, b, lines, 1);
                    } else {
                        lines.SetCell(1, u"SubTotal"_s, u"99"_s);
                        lines.SetChanged(true);
                        rows.Save(*other, RightCode::INVOICE, b, lines);
                    }
                    return true;
                }
                if (change == u"stay booked"_s) {
                    modCamp::NewStay s;
                    s.resId = r;
                    s.itemId = 2;
                    s.dateFrom = at(2009, 1, 14, 12);
                    s.dateTo = at(2009, 1, 16);
                    s.checkClosed = false;
                    s.dayPrices = {clsDayPrice{at(2009, 1, 14), 30.0, false}, clsDayPrice{at(2009, 1, 15), 30.0, false}};
                    return modCamp::BookStay(*other, s) > 0;
                }
                if (change == u"discount saved"_s) {
                    const ResHeader loaded = *ResHeaderDb::Load(*other, r);
                    ResHeader h = loaded;
                    h.discount = u"20"_s;
                    ResHeaderDb::Save(*other, h, &loaded);
                    return true;
                }
                if (change == u"stays split"_s)
                    return modCamp::MoveRoomsToNewReservation(*other, r, {rent}) > 0;
                if (change == u"extras moved to a bill"_s)
                    return Bills::MoveExtras(*other, r, {hire}, u"NL"_s, QDate(2009, 2, 2)) > 0;
                const bool stay = change.startsWith(u"stay"_s) || change.startsWith(u"editor"_s);
                Recordset rs = stay ? ResLineQueries::RentLines(*other, r) : ResLineQueries::HireLines(*other, r);
                CHFGrid grid;
                grid.ShowDataRS(rs, stay ? ResLineQueries::RentVisible() : ResLineQueries::HireVisible());
                GridLines lines(grid);
                if (change.endsWith(u"deleted"_s))
                    return stay ? modCamp::DelRent(*other, 1, lines) : modCamp::DelHire(*other, 1, lines);
                lines.SetCell(1, u"SubTotal"_s, u"99"_s);
                lines.SetChanged(true);
                if (change.startsWith(u"editor"_s)) {
                    // The editor's save: its header (the reservation's row held first), then the
                    // page shown, in one transaction.
                    ReservationEditor ed(*other);
                    ed.ShowReservation(r, QString::fromLatin1(ResPage::Rent));
                    ed.hooks().pageTyped = [](const QString&) { return true; };  // the changed line
                    ed.hooks().savePage = [&](const QString&) {
                        modCamp::HeldBack held;
                        modCamp::SaveRents(*other, r, lines, held);
                        return true;
                    };
                    const bool saved = ed.SaveData();
                    refusal = ed.LastSaveError();
                    return saved;
                }
                modCamp::HeldBack held;
                return stay ? modCamp::SaveRents(*other, r, lines, held) : modCamp::SaveHire(*other, r, lines, held);
            } catch (const DbError& e) {
                refusal = e.description;
                return false;
            }
        };
        // What the export is about to write (the stamps) and finds held by the desk that waits.
        QStringList held;
        auto heldRows = [&] {
            const QList<QPair<QString, QString>> rows{
                {u"reservation"_s, u"UPDATE tblReservations SET AccountTimeStamp = AccountTimeStamp WHERE ID = :pID"_s},
                {u"bill"_s, u"UPDATE tblInvoices SET AccountTimeStamp = AccountTimeStamp WHERE InvoiceID = :pID"_s}};
            for (const auto& [what, sql] : rows) {
                try {
                    db().Execute(sql, {{u":pID"_s, what == u"bill"_s ? b : r}});
                } catch (const DbError&) {
                    held << what;
                }
            }
        };

        env->AnswerMessages(Msg::Yes);
        bool probing = false;
        Database::SetLockHandler([&](const DbError&, int attempt) {
            if (probing)
                return false;
            if (attempt == 1) {
                probing = true;
                heldRows();
                probing = false;
            }
            return attempt < 2;
        });
        bool made = true;
        AccountingExport::StepHook() = [&](const QString& p) {
            if (p == u"files written"_s) {
                const OtherDeskAsks otherDesk;
                made = makeChange();
            }
        };
        const int taken = AccountingExport::Export(db(), folders, QDate(2009, 1, 31), {}, false).invoices;
        AccountingExport::StepHook() = {};
        Database::SetLockHandler({});
        QCOMPARE(taken, 2);
        QVERIFY(!made);
        QCOMPARE(held, QStringList());
        QCOMPARE(amounts(), before);

        // Once exported, the change is refused with the reason.
        env->ClearMessages();
        refusal.clear();
        QVERIFY(!makeChange());
        QCOMPARE(amounts(), before);
        if (change.endsWith(u"deleted"_s) && !change.startsWith(u"bill"_s))
            QVERIFY2(env->Messages().join(u'|').contains(u"boekhouding"_s), qPrintable(env->Messages().join(u'|')));
        if (!change.startsWith(u"bill"_s) && !change.endsWith(u"deleted"_s))
            QVERIFY2(refusal.contains(QString::fromUtf8(modCamp::kAccountingExportedLinesRefusal)), qPrintable(refusal));
    }

    // The export reads its journal before it takes the write lock. A second desk that changes an
    // amount, a line, an invoice's number or date, an address or a country meanwhile: the export
    // reads again (under the lock when the change comes again), and its files and stamps are those
    // of what is stored, the same bytes an export made afterwards writes.
    void changeBeforeTheLock_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("times");  // how many of the export's readings the desk changes after
        const QList<QPair<const char*, const char*>> changes{
            {"stay amount", "UPDATE tblRents SET SubTotal = SubTotal + 11 WHERE ResID = :pRes"},
            {"stay made free", "UPDATE tblRents SET Props = 8 WHERE ResID = :pRes AND BTW = 6"},
            {"extra added", "INSERT INTO tblHires (ResID, SubTotal, BTW, Props) VALUES (:pRes, 7.5, 21, 0)"},
            {"discount", "UPDATE tblReservations SET Discount = 20 WHERE ID = :pRes"},
            {"bill line amount", "UPDATE tblInvoiceList SET SubTotal = 33 WHERE InvoiceID = :pBill"},
            {"bill line added", "INSERT INTO tblInvoiceList (InvoiceID, SubTotal, BTW) VALUES (:pBill, 4.5, 6)"},
            {"bill dated after the export", "UPDATE tblInvoices SET IFactDate = :pAfter WHERE InvoiceID = :pBill"},
            {"reservation invoiced", "UPDATE tblReservations SET FactNo = 9, FactDate = :pDay WHERE ID = :pOpen"},
            {"invoice number", "UPDATE tblReservations SET FactNo = 12 WHERE ID = :pRes"},
            {"address renamed", "UPDATE tblFacturatie SET Naam = 'Peeters' WHERE FactID = :pFact"},
            {"address code", "UPDATE tblFacturatie SET CodeID = 'PEETERS000' WHERE FactID = :pFact"},
            {"country code", "UPDATE tblCountries SET Code10 = 'BX' WHERE Name = 'BELGIE'"}};
        for (const auto& [name, sql] : changes)
            QTest::newRow(name) << QString::fromLatin1(sql) << 1;
        QTest::newRow("stay amount at both readings") << QString::fromLatin1(changes[0].second) << 2;
        QTest::newRow("bill line added at both readings") << QString::fromLatin1(changes[5].second) << 2;
    }
    void changeBeforeTheLock()
    {
        QFETCH(QString, sql);
        QFETCH(int, times);
        const qint64 fact = address(u"Janssens"_s);
        const qint64 r = mixedInvoice(7, at(2009, 1, 20), fact);
        const qint64 open = reservation(0, at(2009, 1, 22), fact);
        stay(open, 30, 21);
        const qint64 b = bill(8, at(2009, 1, 21), fact);
        billLine(b, 10, 21);
        AccountingCodes::GenerateCodeID(db());
        AccountingExport::CopyDBFFiles(folders);
        Params params;
        const QList<QPair<QString, QVariant>> values{
            {u":pRes"_s, r}, {u":pOpen"_s, open}, {u":pBill"_s, b}, {u":pFact"_s, fact}, {u":pAfter"_s, at(2009, 2, 5)}, {u":pDay"_s, at(2009, 1, 25)}};
        for (const auto& [name, value] : values)
            if (sql.contains(name))
                params.append({name, value});

        auto other = env->OpenAnother();
        int made = 0;
        AccountingExport::StepHook() = [&](const QString& p) {
            if (p == u"journal read"_s && made < times) {
                other->Execute(sql, params);
                ++made;
            }
        };
        const int taken = AccountingExport::Export(db(), folders, QDate(2009, 1, 31), {}, false).invoices;
        AccountingExport::StepHook() = {};
        QCOMPARE(made, times);
        const qint64 stampedNow = stamped(u"tblReservations"_s) + stamped(u"tblInvoices"_s);
        QCOMPARE(taken, stampedNow);
        const auto bytes = [&](const QString& name) {
            QFile file(folders.exportPath(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QStringList names{u"20090131ACT.DBF"_s, u"20090131CSF.DBF"_s, u"ACT.DBF"_s, u"CSF.DBF"_s};
        QList<QByteArray> exported;
        for (const QString& name : names)
            exported << bytes(name);

        // The same export again, with nothing changing beside it.
        AccountingExport::Undo(db(), folders, QDate(2009, 1, 31));
        QCOMPARE(AccountingExport::Export(db(), folders, QDate(2009, 1, 31), {}, false).invoices, taken);
        QCOMPARE(stamped(u"tblReservations"_s) + stamped(u"tblInvoices"_s), stampedNow);
        for (int i = 0; i < names.size(); ++i)
            QVERIFY2(bytes(names[i]) == exported[i], qPrintable(names[i]));
    }

    // Files an export wrote before its lock and a stopped program left behind go at the next
    // opening once a day old; those of an export under way at another desk stay.
    void leftPreparedFilesGo()
    {
        AccountingExport::CopyDBFFiles(folders);
        const QString old = folders.exportPath(u".boekhouding-voorbereid-1-20090131ACT.DBF"_s),
                      fresh = folders.exportPath(u".boekhouding-voorbereid-2-ACT.DBF"_s);
        for (const QString& path : {old, fresh}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QFile file(old);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(AccountingExport::Recover(db(), folders), AccountingExport::Recovery::None);
        QVERIFY(!QFileInfo::exists(old));
        QVERIFY(QFileInfo::exists(fresh));
    }

    // A second desk opening the window (its Recover) while an export is between its note and its
    // commit, with the same folder: it waits for the export and leaves its new files alone, so the
    // export ends with its dated files.
    void recoverBesideARunningExport()
    {
        mixedInvoice(7, at(2009, 1, 20), address(u"Janssens"_s));
        AccountingExport::CopyDBFFiles(folders);
        auto other = env->OpenAnother();
        Database::SetLockHandler([](const DbError&, int attempt) { return attempt < 2; });
        bool waited = false;
        AccountingExport::StepHook() = [&](const QString& p) {
            if (p != u"files written"_s)
                return;
            try {
                AccountingExport::Recover(*other, folders);
            } catch (const DbError&) {
                waited = true;
            }
        };
        const int taken = AccountingExport::Export(db(), folders, QDate(2009, 1, 31), {}, false).invoices;
        AccountingExport::StepHook() = {};
        Database::SetLockHandler({});
        QVERIFY(waited);
        QCOMPARE(taken, 1);
        QCOMPARE(dbfFiles(), (QStringList{u"20090131ACT.DBF"_s, u"20090131CSF.DBF"_s, u"ACT.DBF"_s, u"CSF.DBF"_s}));
        QCOMPARE(AccountingExport::Recover(*other, folders), AccountingExport::Recovery::None);
    }

    // The unfinished export of another database sharing the folder (a demo beside the real one):
    // Recover leaves its note and files alone, and an export or undo here does not write over it.
    void otherDatabaseNoteLeftAlone()
    {
        mixedInvoice(7, at(2009, 1, 20), address(u"Janssens"_s));
        AccountingExport::CopyDBFFiles(folders);
        struct Killed {};
        AccountingExport::StepHook() = [](const QString& p) {
            if (p == u"files written"_s)
                throw Killed{};
        };
        try {
            AccountingExport::Export(db(), folders, QDate(2009, 1, 31), {}, false);
        } catch (const Killed&) {
        }
        AccountingExport::StepHook() = {};
        QFile note(folders.exportPath(QString::fromLatin1(AccountingExport::kPendingNote)));
        QVERIFY(note.open(QIODevice::ReadOnly));
        QJsonObject o = QJsonDocument::fromJson(note.readAll()).object();
        note.close();
        o.insert(u"database"_s, dir->filePath(u"demo/tavo.db"_s));
        QVERIFY(note.open(QIODevice::WriteOnly | QIODevice::Truncate));
        note.write(QJsonDocument(o).toJson());
        note.close();
        const QStringList left = dbfFiles();
        QVERIFY(left.contains(u"20090131ACT.DBF.part"_s));

        QCOMPARE(AccountingExport::Recover(db(), folders), AccountingExport::Recovery::OtherDatabase);
        QVERIFY_THROWS_EXCEPTION(DbError, AccountingExport::Export(db(), folders, QDate(2009, 1, 31), {}, false));
        QCOMPARE(stamped(u"tblReservations"_s), 0);
        QCOMPARE(dbfFiles(), left);
        QVERIFY(note.exists());
    }

    // A new file taken out of the folder during the export: before the commit the export fails and
    // stamps nothing; after it the window says which file is missing instead of "Export klaar".
    void vanishedFileSaidPlainly_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("committed");
        QTest::newRow("before the commit") << u"stamped"_s << false;
        QTest::newRow("after the commit") << u"committed"_s << true;
    }
    void vanishedFileSaidPlainly()
    {
        QFETCH(QString, point);
        QFETCH(bool, committed);
        Clock::SetNow(at(2009, 3, 15, 10));
        stay(reservation(3, at(2009, 1, 10), address(u"Janssens"_s)), 50, 21);
        env->AnswerMessages(Msg::Ok);
        frmAccounting w(folders);
        AccountingExport::StepHook() = [&](const QString& p) {
            if (p == point)
                QFile::remove(folders.exportPath(u"20090131ACT.DBF.part"_s));
        };
        env->ClearMessages();
        w.cmdExport->click();
        AccountingExport::StepHook() = {};
        const QString said = env->Messages().join(u'|');
        QVERIFY2(!said.contains(u"Export klaar"_s), qPrintable(said));
        QVERIFY2(said.contains(u"20090131ACT.DBF"_s), qPrintable(said));
        QCOMPARE(stamped(u"tblReservations"_s), committed ? 1 : 0);
        QVERIFY(!QFileInfo::exists(folders.exportPath(QString::fromLatin1(AccountingExport::kPendingNote))));
        QStringList files{u"ACT.DBF"_s, u"CSF.DBF"_s};
        if (committed)
            files.prepend(u"20090131CSF.DBF"_s);
        QCOMPARE(dbfFiles(), files);
        w.close();
    }

    // An export into a folder whose disk is full refuses whole and stamps nothing, and its message
    // says the disk is full (not that a value does not fit its field, nor that a file vanished);
    // nothing it began is left in the folder. With room again the same export is made.
    void fullDiskSaidPlainly()
    {
        FullFolder full(0, "size=256k");
        FULL_FOLDER_OR_SKIP(full);
        full.MakeRoom();
        folders.exportDir = full.FilePath(u"export"_s);
        Clock::SetNow(at(2009, 3, 15, 10));
        const qint64 fact = address(u"Janssens"_s);
        mixedInvoice(7, at(2009, 1, 20), fact);
        billLine(bill(8, at(2009, 1, 21), fact), 10, 21);
        AccountingExport::CopyDBFFiles(folders);
        env->AnswerMessages(Msg::Ok);
        frmAccounting w(folders);
        full.Fill(0);
        env->ClearMessages();
        w.cmdExport->click();
        const QString said = env->Messages().join(u'|');
        QVERIFY2(said.contains(u"de schijf is vol"_s), qPrintable(said));
        // The file is named as the user will find it, not by its working name.
        QVERIFY2(said.contains(u"20090131ACT.DBF"_s) && !said.contains(u"voorbereid"_s) && !said.contains(u".part"_s), qPrintable(said));
        QVERIFY2(!said.contains(u"past niet"_s) && !said.contains(u"verdween"_s) && !said.contains(u"Export klaar"_s), qPrintable(said));
        QCOMPARE(stamped(u"tblReservations"_s) + stamped(u"tblInvoices"_s), 0);
        QCOMPARE(QDir(folders.exportDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), (QStringList{u"ACT.DBF"_s, u"CSF.DBF"_s}));

        full.MakeRoom();
        env->ClearMessages();
        w.cmdExport->click();
        QVERIFY2(env->Messages().join(u'|').contains(u"Export klaar"_s), qPrintable(env->Messages().join(u'|')));
        QCOMPARE(stamped(u"tblReservations"_s) + stamped(u"tblInvoices"_s), 2);
        QCOMPARE(readDbf(folders.exportPath(u"20090131ACT.DBF"_s)).value(u"records"_s).toArray().size(),
                 readDbf(folders.exportPath(u"ACT.DBF"_s)).value(u"records"_s).toArray().size());
        w.close();
    }

    // The window: the proposal, the account check on leaving a box, export and undo by its buttons.
    void window()
    {
        Clock::SetNow(at(2009, 3, 15, 10));
        const qint64 fact = address(u"Janssens"_s);
        const qint64 r = reservation(3, at(2009, 1, 10), fact);
        stay(r, 50, 21);
        frmAccounting w(folders);
        QCOMPARE(w.MonthView1->minimumDate(), QDate(2009, 1, 11));
        QCOMPARE(w.MonthView1->selectedDate(), QDate(2009, 1, 31));
        QVERIFY(w.Text1->text().contains(u"jan"_s));
        QCOMPARE(codeOf(fact), u"JANSSENS00"_s);
        // Nothing exported yet: the earliest invoice date only bounds the picker.
        QCOMPARE(w.lblLastTime->text(), u"Vorige Export: geen"_s);

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        env->AnswerMessages(Msg::No);
        w.txtRekNrKamers->setFocus();
        w.txtRekNrKamers->selectAll();
        QTest::keyClicks(w.txtRekNrKamers, u"12x3"_s);
        QCOMPARE(w.txtRekNrKamers->text(), u"123"_s);
        env->ClearMessages();
        QTest::keyClick(w.txtRekNrKamers, Qt::Key_Return);
        QTRY_VERIFY(w.txtRekNrKamers->hasFocus());
        QVERIFY(env->Messages().join(u' ').contains(u"voor de kooien"_s));
        w.txtRekNrKamers->setText(u"700100"_s);

        env->AnswerMessages(Msg::Ok);
        env->ClearMessages();
        w.cmdExport->click();
        // The message says which files were written and in which folder.
        QCOMPARE(env->Messages().last(), u"Export klaar\n1 Facturen\n\n20090131ACT.DBF en 20090131CSF.DBF staan in de map:\n"_s
                                             + QDir::toNativeSeparators(folders.exportDir));
        QVERIFY(QFile::exists(folders.exportPath(u"20090131ACT.DBF"_s)));
        QCOMPARE(w.m_LastDate, QDate(2009, 1, 31));
        QCOMPARE(w.MonthView1->selectedDate(), QDate(2009, 2, 28));
        QVERIFY(w.lblLastTime->text().startsWith(u"Vorige Export: zaterdag 31 jan"_s));

        w.cmdUndo->click();
        QCOMPARE(stamped(u"tblReservations"_s), 0);
        QCOMPARE(w.m_LastDate, QDate(2009, 1, 10));
        QCOMPARE(w.lblLastTime->text(), u"Vorige Export: geen"_s);
        w.close();
    }
};

QTEST_MAIN(AccountingExportTest)
#include "AccountingExport_test.moc"
