// Fills a fresh SQLite database in <base>/data with the test hotel (cages, prices, customers and
// reservations in every state), its days moved so that the hotel's "today" is the real today.
// Usage: tavo-demo-fill <base folder>. A folder that already holds a database is left alone.
#include "app/Wiring.h"
#include "core/util/Clock.h"
#include "core/db/Database.h"
#include "core/app/Globals.h"
#include "core/db/Schema.h"
#include "core/db/mDbUpdate.h"
#include "tests/support/FixtureHotel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {
// The day the test hotel is built around.
const QDate kFixtureToday(2026, 12, 12);

// Moves every date of the hotel's bookings and calendars by days.
void shiftDates(Database& db, int days)
{
    const char* tables[] = {"tblReservations", "tblRents", "tblDayPrice", "tblClosedDates", "tblOutOfOrder", "tblDates",
                            "tblPeriods", "tblPayments", "tblHire", "tblMessages"};
    const QStringList dateFields{"ResDate", "OptionDate", "StateChangeDate", "DateFrom", "DateTo", "TimeFrom", "TimeTo", "FactDate",
                                 "Day", "From", "To", "Date", "Created", "Delivered"};
    for (const char* t : tables) {
        const QString table = QString::fromLatin1(t);
        if (!db.TableExists(table))
            continue;
        for (const QString& field : db.FieldNames(table)) {
            if (!dateFields.contains(field, Qt::CaseInsensitive))
                continue;
            const QString col = QLatin1Char('[') + field + QLatin1Char(']');
            db.Execute(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NOT NULL").arg(table, col, db.AddDays(col, QStringLiteral(":pDays"))),
                       {{QStringLiteral(":pDays"), days}});
        }
    }
}
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "gebruik: tavo-demo-fill <basismap>\n");
        return 2;
    }
    const QString base = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString dataDir = QDir(base).filePath(QStringLiteral("data"));
    const QString file = QDir(dataDir).filePath(QString::fromLatin1(kDatabaseFileName));
    if (QFile::exists(file)) {
        std::printf("Demo-database bestaat al: %s\n", qPrintable(file));
        return 0;
    }
    if (!QDir().mkpath(dataDir)) {
        std::fprintf(stderr, "De map %s kan niet gemaakt worden.\n", qPrintable(dataDir));
        return 1;
    }
    try {
        std::unique_ptr<Database> db = Database::OpenSqlite(file);
        gDB = db.get();
        DeclareAllSchemas();
        const bool fresh = mDbUpdate::IsNewDatabase(*db);
        Schema::Ensure(*db);
        if (fresh)
            mDbUpdate::RecordNewDatabase(*db);
        mDbUpdate::UpdateCheck(*db, true);
        Clock::SetNow(QDateTime(kFixtureToday, QTime(10, 0)));
        FixtureHotel::Build(*db);
        Clock::SetNow({});
        // Without users the program starts without log-in and with every right.
        db->Execute(QStringLiteral("DELETE FROM tblUserRights"));
        db->Execute(QStringLiteral("DELETE FROM tblUsers"));
        const int days = int(kFixtureToday.daysTo(QDate::currentDate()));
        if (days != 0) {
            TransGuard trans(*db, true);
            shiftDates(*db, days);
            trans.Commit();
        }
        gDB = nullptr;
    } catch (const DbError& e) {
        gDB = nullptr;
        QFile::remove(file);
        std::fprintf(stderr, "%d: %s\n", e.number, qPrintable(e.description));
        return 1;
    }
    std::printf("Demo-database gemaakt: %s\n", qPrintable(file));
    return 0;
}
