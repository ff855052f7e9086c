// Reading and merging a channel manager's answer of 1,000 bookings: every booking transformed,
// stored as its file, its row written with the card sealed and read once by the booking reader,
// on SQLite and (when TAVO_PGHOST is set) PostgreSQL. Two rounds: all new, then all modified
// (rows found and updated).
//   ChannelFetch_bench            1000 bookings
//   ChannelFetch_bench <count>    another number
#include "bench/BenchHotel.h"
#include "channels/StardekkFetch.h"
#include "channels/XmlFiles.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

namespace {
QByteArray answer(int count, const char* status)
{
    QByteArray a = "<?xml version=\"1.0\"?><answer><reservations>";
    for (int i = 0; i < count; ++i) {
        const QByteArray id = QByteArray::number(100000 + i);
        a += "<reservation><id>" + id + "</id><status>" + status + "</status><customer><first_name>Guest</first_name><last_name>N" + id
             + "</last_name><lang>nl</lang><cc_number>4111 1111 1111 1111</cc_number><cc_cvc>123</cc_cvc><cc_type>VISA</cc_type></customer>"
               "<accommodation><id>101</id><name>Cat room</name><arrival_date>2027-03-10</arrival_date><departure_date>2027-03-14</departure_date>"
               "<numberofadults>2</numberofadults><totalprice>120.00</totalprice><price/></accommodation></reservation>";
    }
    return a + "</reservations></answer>";
}

void runEngine(const char* engine, int count)
{
    if (!BenchHotel::UseEngine(engine))
        return;
    TestEnv env;
    Database& db = env.db();
    FixtureHotel::Build(db);
    for (const char* status : {"new", "modified"}) {
        const QByteArray text = answer(count, status);
        QElapsedTimer t;
        t.start();
        const StardekkFetch::Outcome out = StardekkFetch::ReadAnswer(db, text, StardekkFetch::Caller::Timer, QString());
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const int rows = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblXmlFiles")).toInt();
        std::printf("%s: %d bookings \"%s\" (%.1f MB answer): read and merged in %.0f ms (aim <= 1000), %d rows, stored %s\n", engine, count, status,
                    double(text.size()) / 1e6, ms, rows, out.stored ? "yes" : "no");
    }
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    const int count = argc >= 2 ? std::atoi(argv[1]) : 1000;
    if (count < 1) {
        std::fprintf(stderr, "usage: ChannelFetch_bench [<count>]\n");
        return 2;
    }
    runEngine("sqlite", count);
    runEngine("postgresql", count);
    return 0;
}
