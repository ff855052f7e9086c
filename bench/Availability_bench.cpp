// The availability of a hotel (by default 300 cages with ten years of stays), on SQLite and (when
// TAVO_PGHOST is set) PostgreSQL: the full computation over 365 days with its documents and
// chunks, and the changes-only computation after 100 changed stays; then the import window's list
// of the cages free for a channel booking. With TAVO_BENCH_PLANS set, the
// statements of one full and one changes-only computation on SQLite are listed with their time
// and their query plan (on PostgreSQL, auto_explain shows them in the server's log).
//   Availability_bench [<cages> <years>]
#include "bench/BenchHotel.h"
#include "bench/LockProbe.h"
#include "channels/Availability.h"
#include "channels/ChannelImport.h"
#include "channels/clsReservation.h"
#include "channels/ChannelParams.h"
#include "core/db/modTempDB.h"
#include "core/settings/MParams.h"
#include "core/util/Clock.h"
#include "stays/modHotel.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {
struct Traced {
    QByteArray sql;
    qint64 ns = 0;
};

int onStatement(unsigned type, void* context, void* statement, void* nanoseconds)
{
    if (type == SQLITE_TRACE_PROFILE) {
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql)
            static_cast<std::vector<Traced>*>(context)->push_back({QByteArray(sql), *static_cast<sqlite3_int64*>(nanoseconds)});
        sqlite3_free(sql);
    }
    return 0;
}

// Runs work with every statement on the connection traced, then prints those that write or read
// the availability's tables with their time and plan.
template <typename Work>
void plans(Database& db, const char* what, Work work)
{
    if (db.Dialect().Name() != QLatin1String("SQLite") || qEnvironmentVariableIsEmpty("TAVO_BENCH_PLANS"))
        return;
    const QVariant v = db.Handle().driver()->handle();
    sqlite3* handle = *static_cast<sqlite3* const*>(v.data());
    std::vector<Traced> traced;
    sqlite3_trace_v2(handle, SQLITE_TRACE_PROFILE, onStatement, &traced);
    work();
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    std::printf("-- plans of the %s computation\n", what);
    for (const Traced& t : traced) {
        if (!t.sql.contains("tblWEB") && !t.sql.contains("tblPartnerDays"))
            continue;
        std::printf("%.1f ms: %s\n", double(t.ns) / 1e6, t.sql.left(400).constData());
        sqlite3_stmt* plan = nullptr;
        if (sqlite3_prepare_v2(handle, ("EXPLAIN QUERY PLAN " + t.sql).constData(), -1, &plan, nullptr) == SQLITE_OK)
            while (sqlite3_step(plan) == SQLITE_ROW)
                std::printf("    %d %d %s\n", sqlite3_column_int(plan, 0), sqlite3_column_int(plan, 1), reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
        sqlite3_finalize(plan);
    }
}

void runEngine(const char* engine, int cages, int years)
{
    if (!BenchHotel::UseEngine(engine))
        return;
    TestEnv env;
    Database& db = env.db();
    const int stays = BenchHotel::Generate(db, cages, years);
    // Every type offered to the channel manager as its own room.
    db.Execute(QStringLiteral("UPDATE tblCages SET [Desc] = (SELECT T.[Type] FROM tblCageTypes T WHERE T.CageTypeID = tblCages.CageTypeID)"));
    db.Execute(QStringLiteral("UPDATE tblCageTypes SET Stardekk = 'R' || CAST(CageTypeID AS TEXT), Reserve = 2, MaxToWeb = 20"));
    db.Execute(QStringLiteral("INSERT INTO tblWEBRoomTypes (Provider, RoomType, ProviderRoomID) SELECT 'Stardekk', Stardekk, Stardekk FROM tblCageTypes"));
    db.Execute(QStringLiteral("ANALYZE"));
    Clock::SetNow(QDateTime(BenchHotel::kCentre, QTime(10, 0)));
    MParams::LoadParams();
    MParams::SetParam(QString::fromLatin1(ChannelKeys::WEB_DAYS), QStringLiteral("365"));
    modTempDB::CreateTempDatabase();
    plans(db, "full", [&] {
        clsWebUpdate u(db);
        u.UpdateStardekk(true);
    });
    int rows = 0;
    const double full = timeMs(3, [&] {
        Probed(env, engine, "full availability", [&] {
            clsWebUpdate u(db);
            u.UpdateStardekk(true);
            rows = 0;
            while (!u.GetXml().isEmpty())
                ++rows;
        });
    });
    std::printf("%s: full availability, %d cages, %d years, %d stays, 365 days: %.0f ms (aim <= 1000), %d chunks\n", engine, cages, years, stays, full,
                rows);

    // 100 stays of the coming months changed a minute later.
    Clock::SetNow(QDateTime(BenchHotel::kCentre, QTime(10, 1)));
    Recordset rs = db.Open(QStringLiteral("SELECT ItemID, DateFrom, DateTo FROM tblRents WHERE DateFrom >= :d ORDER BY ID LIMIT 100"),
                           {{QStringLiteral(":d"), BenchHotel::kCentre}});
    for (; !rs.IsEOF(); rs.MoveNext())
        modHotel::MarkStayWebCheckDates(db, rs.Long(QStringLiteral("ItemID")), rs.Date(QStringLiteral("DateFrom")), rs.Date(QStringLiteral("DateTo")));
    MParams::SetParam(QStringLiteral("WEB_LAST_PARTIAL_UPDATE"), QStringLiteral("15/06/2026 10:00:30"));
    const int marks = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblWebCheckDates")).toInt();
    plans(db, "changes-only", [&] {
        clsWebUpdate u(db);
        u.UpdateStardekk(false);
    });
    const double changes = timeMs(5, [&] {
        clsWebUpdate u(db);
        u.UpdateStardekk(false);
        while (!u.GetXml().isEmpty()) {
        }
    });
    std::printf("%s: changes only, %d cages, %d years, after 100 changed stays (%d marked days): %.0f ms (aim <= 100)\n", engine, cages, years, marks,
                changes);

    // The import window's list of the cages a channel booking of three nights can take, every
    // type: a month ahead, in the busy season, and after the last stay.
    for (const QDate arrival : {BenchHotel::kCentre.addDays(30), BenchHotel::kCentre.addYears(1).addDays(14)}) {
        clsReservation booking(db);
        booking.HotelID = QString::fromLatin1(ChannelImport::kStardekk);
        booking.Arrivaldate = QDateTime(arrival, QTime(12, 0));
        booking.Departuredate = QDateTime(arrival.addDays(3), QTime(12, 0));
        int free = 0;
        const double list = timeMs(5, [&] { free = int(ChannelImport::FreeCages(db, booking, QString(), true, 0, 0, false).size()); });
        std::printf("%s: import window's free cages, %d cages, %d years, three nights from %s: %d cages in %.1f ms\n", engine, cages, years,
                    qPrintable(arrival.toString(Qt::ISODate)), free, list);
    }
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    return BenchHotel::RunSizes(argc, argv, "Availability_bench", {{300, 10}}, runEngine);
}
