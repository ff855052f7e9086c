// The customer register with 100,000 customers, on both engines: opening it (the list read and
// shown, sorted by last name) and one filter keystroke to the refreshed list.
#include <QMessageBox>

#include "bench/BenchHotel.h"
#include "bench/BenchRows.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "relations/ui/frmSearchCustomer.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
constexpr int kCustomers = 100000;

// Names spread like a Flemish register: a few hundred family names, many first names, streets
// and places.
void generate(Database& db)
{
    const QStringList families{u"JANSSENS"_s, u"PEETERS"_s, u"MAES"_s, u"JACOBS"_s, u"MERTENS"_s, u"WILLEMS"_s, u"CLAES"_s, u"GOOSSENS"_s,
                               u"WOUTERS"_s, u"DE SMET"_s, u"DUBOIS"_s, u"LAMBERT"_s, u"DUPONT"_s, u"D'HONDT"_s, u"VERMEULEN"_s};
    const QStringList firsts{u"PIET"_s, u"JAN"_s, u"MARIE"_s, u"AN"_s, u"LUC"_s, u"SARA"_s, u"TOM"_s, u"ELS"_s, u"KOEN"_s, u"LIES"_s};
    std::vector<QVariantList> rows;
    rows.reserve(kCustomers);
    for (int i = 0; i < kCustomers; ++i) {
        const QString last = families[i % families.size()] + (i % 7 ? u" %1"_s.arg(i / 97) : QString());
        rows.push_back({last, firsts[(i / 3) % firsts.size()], u"Kerkstraat %1"_s.arg(i % 300), u"%1 GEMEENTE%2"_s.arg(1000 + i % 8000).arg(i % 50),
                        u"BE"_s, u"BELGIE"_s, u"NL"_s, u"klant%1@example.be"_s.arg(i)});
    }
    TransGuard t(db, true);
    insertMany(db, u"tblCustomers"_s,
               {u"LastName"_s, u"FirstName"_s, u"Street"_s, u"Place"_s, u"Code10"_s, u"Country"_s, u"Lang"_s, u"EMail"_s}, rows);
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
        db.Execute(u"ANALYZE tblCustomers"_s);

    // Opening: the window made, shown (the first page of rows painted) and the count known.
    auto open = [&] {
        frmSearchCustomer w;
        w.Init(QString(), 0, true);
        w.resize(1200, 700);
        w.show();
        w.DBGrid1->viewport()->repaint();
        if (w.List().Count() < kCustomers - 100)
            std::printf("%s: only %d customers listed\n", engine, w.List().Count());
        w.hide();
    };
    open();
    const double openMs = timeMs(7, open);

    frmSearchCustomer w;
    w.Init(QString(), 0, true);
    w.resize(1200, 700);
    w.show();
    // One keystroke: the letter typed in the name box and Enter, to the repainted list.
    QStringList typed{u"m"_s, u"d"_s, u"w"_s, u"j"_s, u"p"_s, u"c"_s, u"g"_s};
    int round = 0;
    auto key = [&] {
        w.txtZoek[0]->setText(typed[round++ % typed.size()]);
        QTest::keyClick(w.txtZoek[0], Qt::Key_Return);
        w.DBGrid1->viewport()->repaint();
    };
    key();
    const double keyMs = timeMs(7, key);
    const int found = w.List().Count();
    // A narrower search: a whole family name.
    auto narrow = [&] {
        w.txtZoek[0]->setText(u"d'hondt 5*"_s);
        QTest::keyClick(w.txtZoek[0], Qt::Key_Return);
        w.DBGrid1->viewport()->repaint();
    };
    const double narrowMs = timeMs(7, narrow);
    std::printf("%s: %d customers; open %.1f ms (aim < 200); filter keystroke %.1f ms for about %d rows (aim <= 30); "
                "narrow filter %.1f ms for %d rows\n",
                engine, kCustomers, openMs, keyMs, found, narrowMs, w.List().Count());
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    runEngine("sqlite");
    runEngine("postgresql");
    return 0;
}
