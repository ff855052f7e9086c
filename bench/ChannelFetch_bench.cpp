// Reading and merging a channel manager's answer of 1,000 bookings: every booking transformed,
// stored as its file, its row written with the card sealed and read once by the booking reader,
// on SQLite and (when TAVO_PGHOST is set) PostgreSQL. Two rounds: all new, then all modified
// (rows found and updated). Then Booking.com's answer of as many reservations: all new from the
// main window's timer, then the same again from the import window (rows kept, waiting files
// listed); and Hotels.nl's, all new from the import window.
//   ChannelFetch_bench            1000 bookings
//   ChannelFetch_bench <count>    another number
#include "bench/BenchHotel.h"
#include "bench/LockProbe.h"
#include "channels/BookingFetch.h"
#include "channels/StardekkFetch.h"
#include "channels/XmlFiles.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

namespace {
// An answer: head, a booking per id from firstId on, tail.
template <class F>
QByteArray answerOf(int count, int firstId, const char* head, const char* tail, F booking)
{
    QByteArray a = QByteArray("<?xml version=\"1.0\"?>") + head;
    for (int i = 0; i < count; ++i)
        a += booking(QByteArray::number(firstId + i));
    return a + tail;
}

QByteArray stardekkAnswer(int count, const char* status)
{
    return answerOf(count, 100000, "<answer><reservations>", "</reservations></answer>", [&](const QByteArray& id) {
        return "<reservation><id>" + id + "</id><status>" + status + "</status><customer><first_name>Guest</first_name><last_name>N" + id
               + "</last_name><lang>nl</lang><cc_number>4111 1111 1111 1111</cc_number><cc_cvc>123</cc_cvc><cc_type>VISA</cc_type></customer>"
                 "<accommodation><id>101</id><name>Cat room</name><arrival_date>2027-03-10</arrival_date><departure_date>2027-03-14</departure_date>"
                 "<numberofadults>2</numberofadults><totalprice>120.00</totalprice><price/></accommodation></reservation>";
    });
}

QByteArray bookingAnswer(int count)
{
    return answerOf(count, 300000, "<reservations>", "</reservations>", [](const QByteArray& id) {
        return "<reservation><id>" + id + "</id><date>2027-02-01</date><time>10:00:00</time><hotel_id>7</hotel_id>"
               "<customer><first_name>Guest</first_name><last_name>N" + id + "</last_name><countrycode>be</countrycode>"
               "<cc_number>5500 0000 0000 0004</cc_number><cc_cvc>987</cc_cvc><cc_name>GUEST</cc_name></customer>"
               "<room><id>1</id><name>Double room</name><arrival_date>2027-03-10</arrival_date><departure_date>2027-03-14</departure_date>"
               "<numberofguests>2</numberofguests><totalprice>150.00</totalprice></room>"
               "<commissionamount>15.00</commissionamount><currencycode>EUR</currencycode><totalprice>150.00</totalprice></reservation>";
    });
}

QByteArray hotelsNlAnswer(int count)
{
    return answerOf(count, 500000, "<data><BookingsList>", "</BookingsList></data>", [](const QByteArray& id) {
        return "<Booking><BookingDetails><bookingNumber>" + id + "</bookingNumber><arrivalDate>2027-03-10</arrivalDate>"
               "<departureDate>2027-03-14</departureDate><numberOfRooms>1</numberOfRooms><personsPerRoom>2</personsPerRoom>"
               "<totalPricePerRoom>99,00</totalPricePerRoom><roomType>DOUBLE</roomType></BookingDetails><NightlyRates><rate>33</rate></NightlyRates>"
               "<Customer><name>N" + id + "</name><creditCardNumber>4000 1234 5678 9010</creditCardNumber></Customer></Booking>";
    });
}

// Reads an answer and prints how long it took.
template <class F>
void timed(const char* engine, const TestEnv& env, Database& db, const QString& what, int count, const QByteArray& text, F&& read)
{
    QElapsedTimer t;
    t.start();
    const bool stored = Probed(env, engine, qPrintable(what), [&] { return read(text); });
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const int rows = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblXmlFiles")).toInt();
    std::printf("%s: %d %s (%.1f MB answer): read and stored in %.0f ms (aim: a thousand in <= 1000 ms), %d rows, stored %s\n", engine, count, qPrintable(what),
                double(text.size()) / 1e6, ms, rows, stored ? "yes" : "no");
}

void runEngine(const char* engine, int count)
{
    if (!BenchHotel::UseEngine(engine))
        return;
    TestEnv env;
    Database& db = env.db();
    // The program's own SQLite connection waits for the disk at every commit (the test setting
    // does not): a statement per booking outside a transaction shows here as it does at the desk.
    if (QByteArray(engine) == "sqlite")
        db.Execute(QStringLiteral("PRAGMA synchronous=FULL"));
    FixtureHotel::Build(db);
    using StardekkFetch::Caller;
    for (const char* status : {"new", "modified"})
        timed(engine, env, db, QStringLiteral("channel-manager bookings \"%1\"").arg(QLatin1String(status)), count, stardekkAnswer(count, status),
              [&](const QByteArray& t) { return StardekkFetch::ReadAnswer(db, t, Caller::Timer, QString()).stored; });
    const QByteArray booking = bookingAnswer(count);
    timed(engine, env, db, QStringLiteral("Booking.com reservations, new (timer)"), count, booking,
          [&](const QByteArray& t) { return BookingFetch::ReadBookingAnswer(db, t, Caller::Timer, QString()).stored; });
    timed(engine, env, db, QStringLiteral("Booking.com reservations, again (window, listed)"), count, booking,
          [&](const QByteArray& t) { return BookingFetch::ReadBookingAnswer(db, t, Caller::Window, QString()).waiting.size() == count; });
    timed(engine, env, db, QStringLiteral("Hotels.nl bookings, new (window, listed)"), count, hotelsNlAnswer(count),
          [&](const QByteArray& t) { return BookingFetch::ReadHotelsNlAnswer(db, t, QString()).stored; });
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
