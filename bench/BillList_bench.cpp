// The bill list over 50,000 separate bills (two lines and a payment each), on both engines:
// opening it (the count and the first page of rows shown, sorted by its first column) and one
// filter on a name, each beside the engine's own read of the same rows. Aim: each within 100 ms.
#include <QMessageBox>

#include "bench/BenchHotel.h"
#include "bench/BenchRows.h"
#include "core/db/Database.h"
#include "invoicing/ui/frmInvoiceList.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
constexpr int kBills = 50000;

// Writes 2,000 invoice addresses and kBills bills, each with two lines and one payment, in one
// transaction. Address names cycle through the seven names with the index appended, except the
// first, which is plain "KASSA"; for example i = 8 gives "JANSSENS BV 8".
void generate(Database& db)
{
    const QStringList names{u"KASSA"_s, u"JANSSENS BV"_s, u"PEETERS NV"_s, u"DE SMET"_s, u"MAES & ZONEN"_s, u"WOUTERS"_s, u"DUBOIS SA"_s};
    std::vector<QVariantList> addresses, bills, lines, payments;
    for (int i = 0; i < 2000; ++i)
        addresses.push_back({names[i % names.size()] + (i ? u" %1"_s.arg(i) : QString()), u"Kerkstraat %1"_s.arg(i), u"%1"_s.arg(1000 + i),
                             u"GEMEENTE"_s, u"BE0%1"_s.arg(400000000 + i), 1});
    const QDateTime start(QDate(2020, 1, 1), QTime(0, 0));
    for (int i = 1; i <= kBills; ++i) {
        // Bill dates repeat every 2,500 days, so bills 2500 and 5000 both fall on the start day.
        const QDateTime day = start.addDays(i % 2500);
        // IFactID runs over 1..2000, so bill 3 gets 4. Every third bill (i % 3 == 0) keeps IFactNo
        // and IFactDate null.
        bills.push_back({i, day, (i % 2000) + 1, i % 3 ? QVariant(i) : QVariant(), i % 3 ? QVariant(day) : QVariant(), u"NL"_s});
        lines.push_back({i, 0, u"Shampoo"_s, day, 2.0, 7.5, 15.0, 21.0});
        lines.push_back({i, 0, u"Borstel"_s, day, 1.0, 12.0, 12.0, 21.0});
        payments.push_back({i, u"CASH"_s, day, 20.0});
    }
    // Every table is filled inside this one guard, and nothing is kept until Commit.
    TransGuard t(db, true);
    insertMany(db, u"tblFacturatie"_s, {u"Naam"_s, u"Adres"_s, u"PostCode"_s, u"Stad"_s, u"BTW"_s, u"Active"_s}, addresses);
    insertMany(db, u"tblInvoices"_s, {u"InvoiceNbr"_s, u"IDate"_s, u"IFactID"_s, u"IFactNo"_s, u"IFactDate"_s, u"lang"_s}, bills);
    insertMany(db, u"tblInvoiceList"_s, {u"InvoiceID"_s, u"ItemID"_s, u"Name1"_s, u"Date"_s, u"Aantal"_s, u"Price"_s, u"SubTotal"_s, u"BTW"_s},
               lines);
    insertMany(db, u"tblInvoicePayments"_s, {u"InvoiceID"_s, u"Type"_s, u"Date"_s, u"Payment"_s}, payments);
    t.Commit();
}

void runEngine(const char* engine)
{
    if (!BenchHotel::UseEngine(engine))
        return;
    TestEnv env;
    Database& db = env.db();
    generate(db);
    if (TestDb::WantsPostgres())
        db.Execute(u"ANALYZE"_s);

    // Builds a fresh window on each call. The synchronous repaint makes the grid read and draw its
    // visible rows inside the timed span.
    auto open = [&] {
        frmInvoiceList w;
        w.resize(1200, 700);
        w.show();
        w.DBGrid1->viewport()->repaint();
        // The count is only printed when it differs from kBills.
        if (w.List().Count() != kBills)
            std::printf("%s: %d bills listed\n", engine, w.List().Count());
        w.hide();
    };
    // An untimed first opening warms the caches, so the timed runs all meet them alike.
    open();
    const double openMs = timeMs(7, open);
    // The engine's own time for a count, 512 ids and 128 full rows sorted by InvoiceID, for
    // comparison with the window.
    const double openEngine = timeMs(7, [&] {
        readForward(db,
                    {u"SELECT COUNT(*) FROM qryAllInvoices"_s,
                     u"SELECT InvoiceID FROM qryAllInvoices ORDER BY InvoiceID LIMIT 512"_s,
                     u"SELECT * FROM qryAllInvoices ORDER BY InvoiceID LIMIT 128"_s},
                    {});
    });

    // One window is kept for the filters, so only the filtering is timed and not the opening.
    frmInvoiceList w;
    w.resize(1200, 700);
    w.show();
    const QStringList typed{u"peeters"_s, u"de smet 1*"_s, u"kassa"_s, u"j"_s};
    int round = 0;
    QString last;
    auto filter = [&] {
        // round counts the calls, so the runs cycle through peeters, de smet 1*, kassa and j.
        last = typed[round++ % typed.size()];
        w.txtZoek[0]->setText(last);
        QTest::keyClick(w.txtZoek[0], Qt::Key_Return);
        w.DBGrid1->viewport()->repaint();
    };
    filter();
    const double filterMs = timeMs(7, filter);
    // After the warm-up and seven timed runs round is 8, so this count belongs to typed[7 % 4],
    // "j".
    const int found = w.List().Count();
    const double filterEngine = timeMs(7, [&] {
        readForward(db,
                    {u"SELECT COUNT(*) FROM qryAllInvoices WHERE LOWER(Naam) LIKE 'peeters%'"_s,
                     u"SELECT * FROM qryAllInvoices WHERE LOWER(Naam) LIKE 'peeters%' ORDER BY InvoiceID LIMIT 128"_s},
                    {});
    });
    auto number = [&] {
        // Clears the name field so the name filter no longer narrows the list. round keeps rising,
        // so each run searches another number; round 8 gives N1008.
        w.txtZoek[0]->clear();
        w.txtZoek[3]->setText(u"N%1"_s.arg(1000 + round++));
        QTest::keyClick(w.txtZoek[3], Qt::Key_Return);
        w.DBGrid1->viewport()->repaint();
    };
    const double numberMs = timeMs(7, number);
    std::printf("%s: %d bills; open %.1f ms (engine alone %.1f ms); name filter %.1f ms for %d rows (engine alone %.1f ms); "
                "number filter %.1f ms (%d row); aim each < 100 ms\n",
                engine, kBills, openMs, openEngine, filterMs, found, filterEngine, numberMs, w.List().Count());
}
}  // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the windows show without a display, unless the caller chose a
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    runEngine("sqlite");
    runEngine("postgresql");
    return 0;
}
