// Start-up to a usable main window on a hotel of 300 cages and 20,000 customers with five and
// with ten years of stays (about 100,000 and 200,000 reservations): the whole start-up of the
// program (database opened, parameters, clean-up of placeholder customers, the saved queries
// checked, the main window built with its board while hidden, shown with its menus and the
// reports view) without the splash pauses. "Startup_bench <years>" times that history alone. Aim: at most 250 ms whatever the history, on SQLite
// and (when TAVO_PGHOST is set, as for the tests) on PostgreSQL.
#include "bench/BenchRows.h"
#include "app/Wiring.h"
#include "core/ui/MainViews.h"
#include "core/util/Clock.h"
#include "core/app/CPro.h"
#include "core/db/Database.h"
#include "core/app/GlobalMain.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Schema.h"
#include "core/ui/frmLogin.h"
#include "core/db/mDbUpdate.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {
constexpr int kCages = 300;
constexpr int kCustomers = 20000;

// Stays of one to six nights on every cage, from years ago to 200 days ahead; answers the number
// of reservations (one stay each).
int generate(Database& db, const QDate& today, int years)
{
    QRandomGenerator rng(7);
    TransGuard trans(db, true);
    std::vector<QVariantList> cages, seq, customers, reservations, stays;
    for (int c = 1; c <= kCages; ++c) {
        cages.push_back({c, QStringLiteral("Kooi %1").arg(c), QStringLiteral("K%1").arg(c), 1});
        seq.push_back({c, c});
    }
    insertMany(db, QStringLiteral("tblCages"), {"ID", "Name", "Code", "ActiveID"}, cages);
    insertMany(db, QStringLiteral("tblCagesSequence"), {"ItemsID", "Sequence"}, seq);
    for (int i = 1; i <= kCustomers; ++i)
        customers.push_back({i, QStringLiteral("KLANT%1").arg(i), QStringLiteral("VOORNAAM")});
    insertMany(db, QStringLiteral("tblCustomers"), {"ID", "LastName", "FirstName"}, customers);
    const char* states[] = {"U", "U", "U", "R", "O", "I", "C", "X"};
    const QDate first = today.addYears(-years).addDays(200), last = today.addDays(200);
    int res = 0;
    for (int c = 1; c <= kCages; ++c) {
        QDate d = first.addDays(rng.bounded(5));
        while (d < last) {
            const int nights = 1 + int(rng.bounded(6));
            ++res;
            reservations.push_back({res, 1 + int(rng.bounded(kCustomers)), QStringLiteral("R%1").arg(res, 6, 10, QLatin1Char('0')),
                                    QString::fromLatin1(states[rng.bounded(8)]), QDateTime(d, QTime(12, 0)),
                                    QDateTime(d.addDays(nights), QTime(12, 0)), 0});
            stays.push_back({res, res, c, QDateTime(d, QTime(12, 0)), QDateTime(d.addDays(nights), QTime(12, 0)), nights + 1, 1});
            d = d.addDays(nights + int(rng.bounded(2)));
        }
    }
    insertMany(db, QStringLiteral("tblReservations"), {"ID", "CustID", "ResNum", "ResState", "DateFrom", "DateTo", "ConnectID"}, reservations);
    insertMany(db, QStringLiteral("tblRents"), {"ID", "ResID", "ItemID", "DateFrom", "DateTo", "TimeTotal", "AnimalCount"}, stays);
    trans.Commit();
    db.Execute(QStringLiteral("ANALYZE"));
    return res;
}

constexpr double kAimMs = 250;

// With TAVO_BENCH_STATEMENTS set, a sixth start-up on SQLite, not timed, lists its statements
// with their time, slowest first, and their count and sum.
struct Traced {
    QByteArray sql;
    qint64 ns = 0;
};
std::vector<Traced> gTraced;

int onStatement(unsigned type, void*, void* statement, void* nanoseconds)
{
    if (type == SQLITE_TRACE_PROFILE) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        gTraced.push_back({QByteArray(sql ? sql : ""), *static_cast<sqlite3_int64*>(nanoseconds)});
    }
    return 0;
}

bool tracing() { return !qEnvironmentVariableIsEmpty("TAVO_BENCH_STATEMENTS"); }

// Opens the hotel's file with every statement on it traced.
std::unique_ptr<Database> openTraced(const QString& file)
{
    std::unique_ptr<Database> db = Database::OpenSqlite(file);
    const QVariant v = db->Handle().driver()->handle();
    sqlite3_trace_v2(*static_cast<sqlite3* const*>(v.data()), SQLITE_TRACE_PROFILE, onStatement, nullptr);
    return db;
}

void listTraced()
{
    std::sort(gTraced.begin(), gTraced.end(), [](const Traced& a, const Traced& b) { return a.ns > b.ns; });
    double sum = 0;
    for (const Traced& t : gTraced)
        sum += double(t.ns) / 1e6;
    std::printf("-- %zu statements of one start-up on SQLite, %.1f ms in the engine\n", gTraced.size(), sum);
    for (const Traced& t : gTraced)
        std::printf("%8.2f ms  %s\n", double(t.ns) / 1e6, t.sql.left(220).replace('\n', ' ').constData());
    gTraced.clear();
}

// Makes the database of a hotel with years of stays (a file in a folder of its own, or a schema
// of its own on the server) and times five start-ups on it; answers the first (the one a
// receptionist waits for).
double timeStartups(bool server, int years)
{
    const char* engine = server ? "postgresql" : "sqlite";
    // TAVO_BENCH_KEEP names a folder where the hotels stay (and their schemas on the server), so
    // that a second run starts at once on the same history.
    const QString keep = qEnvironmentVariable("TAVO_BENCH_KEEP");
    QTemporaryDir dir;
    const QString base = keep.isEmpty() ? dir.path() : QDir(keep).filePath(QStringLiteral("%1-%2").arg(QLatin1String(engine)).arg(years));
    const QString file = QDir(base).filePath(QStringLiteral("data/") + QString::fromLatin1(kDatabaseFileName));
    QDir().mkpath(QFileInfo(file).path());
    const QString schema = keep.isEmpty() ? QStringLiteral("startbench_%1_%2").arg(QCoreApplication::applicationPid()).arg(years)
                                          : QStringLiteral("startbench_kept_%1").arg(years);
    auto openDb = [server, schema](const QString& sqliteFile) {
        return server ? Database::OpenPostgres(TestDb::ServerConfig(schema)) : Database::OpenSqlite(sqliteFile);
    };

    int reservations = 0;
    QElapsedTimer gen;
    gen.start();
    {
        std::unique_ptr<Database> db = openDb(file);
        gDB = db.get();
        const bool fresh = mDbUpdate::IsNewDatabase(*db);
        Schema::Ensure(*db);
        if (fresh)
            mDbUpdate::RecordNewDatabase(*db);
        mDbUpdate::UpdateCheck(*db, true);
        reservations = db->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblReservations")).toInt();
        if (reservations == 0)
            reservations = generate(*db, Clock::Today(), years);
        gDB = nullptr;
    }
    std::printf("%s, %d years: generated %d reservations with one stay each on %d cages in %.1f s\n", engine, years, reservations, kCages,
                gen.elapsed() / 1000.0);

    std::vector<double> runs;
    for (int i = 0; i < (tracing() && !server ? 6 : 5); ++i) {
        Global::StartOptions o;
        o.basePath = base;
        o.showSplash = false;
        o.singleInstance = false;
        o.dialect = server ? &SqlDialect::Postgres() : &SqlDialect::Sqlite();
        o.openDatabase = openDb;
        const bool traced = i == 5;
        if (traced)
            o.openDatabase = openTraced;
        QElapsedTimer clock;
        clock.start();
        const Global::StartReport report = Global::RunStartup(o);
        QApplication::processEvents();
        const double ms = clock.nsecsElapsed() / 1e6;
        if (!report.ok) {
            std::fprintf(stderr, "start-up failed: %s\n", qPrintable(report.endMessage));
            Global::EndProgram();
            return 1e9;
        }
        if (traced)
            listTraced();
        else
            runs.push_back(ms);
        if (gApp && gApp->MainForm())
            gApp->MainForm()->CloseWindow();
        QApplication::processEvents();
    }
    std::vector<double> rest(runs.begin() + 1, runs.end());
    std::printf("%s, %d years: start-up to a usable main window: first %.0f ms, then median %.0f ms of %zu (aim: at most %.0f ms)\n", engine,
                years, runs.front(), median(rest), rest.size(), kAimMs);
    if (server && keep.isEmpty()) {
        std::unique_ptr<Database> db = Database::OpenPostgres(TestDb::ServerConfig());
        db->Execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(db->QuoteIdentifier(schema)));
    }
    return runs.front();
}
}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setOrganizationName(QStringLiteral("TavoBench%1").arg(QApplication::applicationPid()));
    QApplication::setApplicationName(QStringLiteral("Startup_bench"));
    Msg::SetHandler([](const Msg::Request& r) {
        Msg::Answer a;
        a.button = r.defaultButton == Msg::NoButton ? Msg::Ok : r.defaultButton;
        return a;
    });
    RegisterAll();
    frmLogin::RegisterStartHooks();
    bool fast = true;
    for (bool server : {false, true}) {
        if (server && !TestDb::ServerConfigured()) {
            std::printf("postgresql: skipped (set TAVO_PGHOST, TAVO_PGPORT, TAVO_PGDATABASE, TAVO_PGUSER)\n");
            continue;
        }
        for (int years : argc > 1 ? QList<int>{std::atoi(argv[1])} : QList<int>{5, 10})
            fast = timeStartups(server, years) <= kAimMs && fast;
    }
    return fast ? 0 : 1;
}
