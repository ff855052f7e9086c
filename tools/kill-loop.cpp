// Kills a booking loop at random moments and checks after each kill that the database still holds
// a sound hotel: every reservation the loop saw committed is there, whole (customer, number, one
// stay), no cage is booked twice, no number is drawn twice, and the file's pages are sound.
//
// Usage: tavo-kill-loop <folder> [rounds]   (SQLite file <folder>/TavoDierenHotel.db)
//        TAVO_DB_ENGINE=postgresql TAVO_PGHOST=... tavo-kill-loop <folder> [rounds]
//        (the server database, in a schema of its own that is made anew)
// The folder is made anew for the run. Exit code 0 when every round kept the invariants.
#include "app/Wiring.h"
#include "board/MainBoard.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/db/DbConfig.h"
#include "core/db/Schema.h"
#include "core/db/mDbUpdate.h"
#include "core/util/Clock.h"
#include "tests/support/FixtureHotel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace {
const QString kSchema = QStringLiteral("tavo_killloop");

std::unique_ptr<Database> open(const QString& folder)
{
    DbSettings s = DbConfig::Load();
    s.sqlitePath = QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName));
    s.pg.schema = kSchema;
    return DbConfig::Open(s);
}

QString ackFile(const QString& folder) { return QDir(folder).filePath(QStringLiteral("committed.txt")); }

// The loop: books stays on random cages and days, and notes each reservation once its
// transaction has committed.
int book(const QString& folder)
{
    std::unique_ptr<Database> db = open(folder);
    gDB = db.get();
    DeclareAllSchemas();
    FILE* ack = std::fopen(QFile::encodeName(ackFile(folder)).constData(), "a");
    if (!ack)
        return 1;
    Recordset cages = db->Open(QStringLiteral("SELECT ID FROM tblCages WHERE ActiveID > 0 AND Code NOT LIKE 'G%'"));
    std::vector<qint64> ids;
    for (; !cages.IsEOF(); cages.MoveNext())
        ids.push_back(cages.Long(QStringLiteral("ID")));
    const qint64 catType = db->Scalar(QStringLiteral("SELECT MIN(AnimalTypeID) FROM tblAnimalTypes")).toLongLong();
    QRandomGenerator rnd(quint32(::getpid()));
    for (;;) {
        MainBoard::StayRequest s;
        s.itemId = ids[rnd.bounded(int(ids.size()))];
        s.dateFrom = QDateTime(QDate(2027, 1, 1).addDays(rnd.bounded(300)), QTime(rnd.bounded(2) * 12, 0));
        s.days = 1 + rnd.bounded(6);
        s.dateTo = s.dateFrom.addDays(s.days);
        s.animalTypeId = catType;
        s.rateTypeId = 1;
        try {
            const MainBoard::NewReservation r = MainBoard::MakeReservation(*db, s);
            if (r.resId != 0) {
                std::fprintf(ack, "%lld\n", static_cast<long long>(r.resId));
                std::fflush(ack);
                ::fsync(::fileno(ack));
            }
        } catch (const DbError& e) {
            std::fprintf(stderr, "%d: %s\n", e.number, qPrintable(e.description));
        }
    }
}

// Every invariant, with what broke it; empty when all hold.
QStringList check(const QString& folder)
{
    QStringList broken;
    std::unique_ptr<Database> db = open(folder);
    const QString damage = db->Dialect().QuickCheck(*db);
    if (!damage.isEmpty())
        broken << QStringLiteral("beschadigd: ") + damage;
    auto count = [&](const QString& sql) { return db->Scalar(sql).toLongLong(); };
    if (const qint64 n = count(QStringLiteral("SELECT COUNT(*) FROM tblRents a INNER JOIN tblRents b ON a.ItemID = b.ItemID AND a.ID < b.ID "
                                              "AND a.DateFrom < b.DateTo AND b.DateFrom < a.DateTo WHERE a.ItemID > 0")))
        broken << QStringLiteral("%1 keer een kooi dubbel geboekt").arg(n);
    if (const qint64 n = count(QStringLiteral("SELECT COUNT(*) FROM (SELECT ResNum FROM tblReservations GROUP BY ResNum HAVING COUNT(*) > 1) d")))
        broken << QStringLiteral("%1 reservatienummers dubbel").arg(n);
    if (const qint64 n = count(QStringLiteral("SELECT COUNT(*) FROM tblReservations r LEFT JOIN tblCustomers c ON c.ID = r.CustID WHERE c.ID IS NULL")))
        broken << QStringLiteral("%1 reservaties zonder klant").arg(n);
    if (const qint64 n = count(QStringLiteral("SELECT COUNT(*) FROM tblReservations r WHERE r.ResState = 'X' "
                                              "AND NOT EXISTS (SELECT 1 FROM tblRents s WHERE s.ResID = r.ID)")))
        broken << QStringLiteral("%1 nieuwe reservaties zonder verblijf").arg(n);
    QFile acks(ackFile(folder));
    if (acks.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = acks.readAll().split('\n');
        for (const QByteArray& line : lines) {
            // A line cut by the kill was never a whole acknowledgement.
            if (line.trimmed().isEmpty())
                continue;
            const qint64 id = line.trimmed().toLongLong();
            if (db->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblReservations WHERE ID = :p"), {{QStringLiteral(":p"), id}}).toInt() != 1)
                broken << QStringLiteral("bevestigde reservatie %1 ontbreekt").arg(id);
        }
    }
    return broken;
}

int prepare(const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    std::unique_ptr<Database> db = open(folder);
    if (!db->Dialect().HasFile()) {
        db->Execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(db->QuoteIdentifier(kSchema)));
        db = open(folder);
    }
    gDB = db.get();
    DeclareAllSchemas();
    mDbUpdate::PrepareTables(*db);
    Clock::SetNow(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    FixtureHotel::Build(*db);
    gDB = nullptr;
    return 0;
}
}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("--book"))
        return book(args[2]);
    if (args.size() < 2) {
        std::fprintf(stderr, "gebruik: tavo-kill-loop <map> [rondes]\n");
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath();
    const int rounds = args.size() > 2 ? args[2].toInt() : 100;
    try {
        prepare(folder);
        for (int round = 1; round <= rounds; ++round) {
            QProcess loop;
            loop.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            loop.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--book"), folder});
            loop.waitForStarted();
            QThread::msleep(50 + QRandomGenerator::global()->bounded(1500));
            loop.kill();
            loop.waitForFinished();
            const QStringList broken = check(folder);
            std::printf("ronde %d: %s\n", round, broken.isEmpty() ? "in orde" : qPrintable(broken.join(QStringLiteral("; "))));
            std::fflush(stdout);
            if (!broken.isEmpty())
                return 1;
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%d: %s\n", e.number, qPrintable(e.description));
        return 1;
    }
    return 0;
}
