// Plays the booking channels for `scripts/run --demo`: an HTTPS server on 127.0.0.1 with a demo
// authority of its own, answering the channel manager's and Booking.com's reservation requests
// with a few demo bookings (dates from today on), Hotels.nl's with none, and every availability
// chunk with "<ok />".
// Usage: tavo-demo-channel <demo folder>. Points the channel addresses and logins of the demo's
// database at the server, writes the authority to <demo folder>/channel/ca.pem (the program
// trusts it only when TAVO_DEMO_CHANNEL_CA names it, for this computer's addresses only) and the
// port to <demo folder>/channel/ready once it listens. Runs until its parent ends.
#include "app/Wiring.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/settings/MParams.h"
#include "core/util/FreeFile.h"
#include "tests/support/ChannelFixture.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {
// arrivalInDays and nights are day counts from today, and total is copied verbatim as the price
// text. For example, DEMO-1001 arrives at today + 3 and leaves at today + 3 + 4 = today + 7.
struct DemoBooking {
    const char* id;
    const char* firstName;
    const char* lastName;
    const char* city;
    int arrivalInDays;
    int nights;
    int adults;
    const char* total;
};

// The channel manager's waiting bookings, all for the cattery's channel room 101.
const DemoBooking kChannelManager[] = {
    {"DEMO-1001", "Sanne", "de Vries", "Gent", 3, 4, 1, "72.00"},
    {"DEMO-1002", "Pieter", "Jansen", "Deinze", 8, 7, 2, "189.00"},
    {"DEMO-1003", "Fleur", "Bakker", "Kortrijk", 15, 3, 1, "54.00"},
};
// The one booking answered on Booking.com's path: it arrives at today + 22 and leaves at today +
// 26.
const DemoBooking kBookingCom = {"DEMO-2001", "Lotte", "Visser", "Brugge", 22, 4, 1, "76.00"};

// Gives the ISO date (yyyy-MM-dd) of the local today plus fromToday days. It is worked out on
// every answer, so a server running past midnight moves all dates one day on.
QString day(int fromToday) { return QDate::currentDate().addDays(fromToday).toString(Qt::ISODate); }

QByteArray channelManagerBooking(const DemoBooking& b)
{
    return QStringLiteral("<reservation><id>%1</id><status>new</status><date>%2</date>"
                          "<customer><first_name>%3</first_name><last_name>%4</last_name><address>Kerkstraat 1</address>"
                          "<zipcode>9000</zipcode><city>%5</city><countrycode>BE</countrycode><lang>NL</lang>"
                          "<email>%6@voorbeeld.be</email><telephone>09 222 33 44</telephone>"
                          "<remarks>Kat krijgt 's avonds medicatie</remarks></customer>"
                          "<accommodation><id>101</id><arrival_date>%7</arrival_date><departure_date>%8</departure_date>"
                          "<numberofadults>%9</numberofadults><totalprice>%10</totalprice><price/></accommodation></reservation>")
        .arg(QString::fromLatin1(b.id), day(0), QString::fromUtf8(b.firstName), QString::fromUtf8(b.lastName), QString::fromUtf8(b.city),
             QString::fromUtf8(b.firstName).toLower(), day(b.arrivalInDays), day(b.arrivalInDays + b.nights), QString::number(b.adults),
             QString::fromLatin1(b.total))
        .toUtf8();
}

// A request with no <id> gets all three bookings. A request with <id>DEMO-1002</id> gets only that
// one, and an unknown id gets an empty <reservations> list.
QByteArray channelManagerAnswer(const QString& request)
{
    QByteArray a = "<?xml version=\"1.0\" encoding=\"utf-8\"?><answer><reservations>";
    for (const DemoBooking& b : kChannelManager)
        // A request for one booking (its <id>) gets that one only; an unknown one none.
        if (!request.contains(QStringLiteral("<id>")) || request.contains(QStringLiteral("<id>%1</id>").arg(QString::fromLatin1(b.id))))
            a += channelManagerBooking(b);
    return a + "</reservations></answer>";
}

// Returns the empty "<reservations />" only when the request names an id other than DEMO-2001; a
// request without <id> or with DEMO-2001 gets the one booking. The e-mail here is fixed, not built
// from the name.
QByteArray bookingComAnswer(const QString& request)
{
    const DemoBooking& b = kBookingCom;
    if (request.contains(QStringLiteral("<id>")) && !request.contains(QStringLiteral("<id>%1</id>").arg(QString::fromLatin1(b.id))))
        return "<reservations />";
    return QStringLiteral("<reservations><reservation status=\"new\"><id>%1</id><date>%2</date><hotel_id>DEMO</hotel_id>"
                          "<customer><first_name>%3</first_name><last_name>%4</last_name><city>%5</city><countrycode>BE</countrycode>"
                          "<email>lotte@voorbeeld.be</email><telephone>050 11 22 33</telephone></customer>"
                          "<room><id>101</id><name>Kattenkamer</name><arrival_date>%6</arrival_date><departure_date>%7</departure_date>"
                          "<numberofguests>%8</numberofguests><totalprice>%9</totalprice><price/></room></reservation></reservations>")
        .arg(QString::fromLatin1(b.id), day(0), QString::fromUtf8(b.firstName), QString::fromUtf8(b.lastName), QString::fromUtf8(b.city),
             day(b.arrivalInDays), day(b.arrivalInDays + b.nights), QString::number(b.adults), QString::fromLatin1(b.total))
        .toUtf8();
}

// True only when opening, writing and committing all succeed. Because && stops at the first false,
// Commit is never tried after a failed write. SetPrivate must be called before Open.
bool writeFile(const QString& path, const QByteArray& data)
{
    FreeFile::WholeFile f(path);
    f.SetPrivate();
    return f.Open() && f.Write(data) && f.Commit();
}
}  // namespace

// Works in this order: arguments, existing database, certificates, listening server, answers,
// database settings, ca.pem and ready files, and then the event loop. A usage error exits with 2
// and any other failure with 1.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // These names must match the ones tavo-demo-fill sets, so both tools work on the same
    // application settings.
    QCoreApplication::setOrganizationName(QStringLiteral("TavoDierenHotel"));
    QCoreApplication::setApplicationName(QStringLiteral("TavoDierenHotel"));
    if (argc < 2) {
        std::fprintf(stderr, "gebruik: tavo-demo-channel <demomap>\n");
        return 2;
    }
    const QDir base(QString::fromLocal8Bit(argv[1]));
    // The file sits at <demo folder>/data/<kDatabaseFileName>, the same place tavo-demo-fill
    // writes it.
    const QString file = QDir(base.filePath(QStringLiteral("data"))).filePath(QString::fromLatin1(kDatabaseFileName));
    if (!QFile::exists(file)) {
        std::fprintf(stderr, "Geen demo-database in %s\n", qPrintable(base.absolutePath()));
        return 1;
    }
    // Declared before the server, so it is destroyed after it.
    const TestCertificates certs;
    if (!certs.IsValid()) {
        std::fprintf(stderr, "Certificaten voor het demokanaal niet gemaakt: %s\n", qPrintable(certs.Error()));
        return 1;
    }
    FakeChannelServer server(certs);
    if (!server.IsListening()) {
        std::fprintf(stderr, "Het demokanaal kan niet luisteren op 127.0.0.1\n");
        return 1;
    }
    // Only the channel manager's and Booking.com's reservation paths are answered here with 200
    // and built XML. Any other path gets the {0, {}} answer from this handler.
    server.SetHandler([](const FakeChannelServer::Request& r) -> FakeChannelServer::Answer {
        if (r.path == QLatin1String("/plugins/reservations.asp"))
            return {200, channelManagerAnswer(r.xml)};
        if (r.path == QLatin1String("/hotels/xml/reservations"))
            return {200, bookingComAnswer(r.xml)};
        return {0, {}};
    });
    // Hotels.nl's request always gets an empty BookingsList, whatever it asks.
    server.SetAnswer(QStringLiteral("/cgi-bin/xml/lastbookings.pl"), "<data><BookingsList></BookingsList></data>");
    server.SetAnswer(QStringLiteral("/plugins/set_allotments.asp"), "<ok />");

    try {
        // The parameter calls below take no database argument. gDB points at this database for
        // them and is cleared before db goes out of scope.
        std::unique_ptr<Database> db = Database::OpenSqlite(file);
        gDB = db.get();
        DeclareAllSchemas();
        MParams::LoadParams();
        using namespace ChannelKeys;
        // Only the channel manager's address gets "/plugins", matching the handler's
        // "/plugins/reservations.asp" and "/plugins/set_allotments.asp". Booking.com and Hotels.nl
        // get the bare base URL.
        ChannelFixture::SetChannelParam(STARDEKK_SERVER, server.BaseUrl() + QStringLiteral("/plugins"));
        ChannelFixture::SetChannelParam(STARDEKK_HOTELID, QStringLiteral("DEMO"));
        ChannelFixture::SetChannelParam(STARDEKK_LOGIN, QStringLiteral("demo"));
        ChannelFixture::SetChannelParam(STARDEKK_PASSWORD, QStringLiteral("demo"));
        ChannelFixture::SetChannelParam(BOOKING_SERVER, server.BaseUrl());
        ChannelFixture::SetChannelParam(BOOKING_LOGIN, QStringLiteral("demo"));
        ChannelFixture::SetChannelParam(BOOKING_PASSWORD, QStringLiteral("demo"));
        ChannelFixture::SetChannelParam(HOTELS_NL_SERVER, server.BaseUrl());
        ChannelFixture::SetChannelParam(HOTELS_NL_LOGIN, QStringLiteral("demo"));
        ChannelFixture::SetChannelParam(HOTELS_NL_PASSWORD, QStringLiteral("demo"));
        // The days a full availability send covers.
        if (MParams::GetParam(QString::fromLatin1(WEB_DAYS)).isEmpty())
            MParams::SetParam(QString::fromLatin1(WEB_DAYS), QStringLiteral("60"));
        gDB = nullptr;
    } catch (const DbError& e) {
        std::fprintf(stderr, "%d: %s\n", e.number, qPrintable(e.description));
        return 1;
    }

    const QString folder = base.filePath(QStringLiteral("channel"));
    QFile ca(certs.AuthorityFile());
    // Steps run left to right and stop at the first failure. ready, which holds the port and a
    // newline (for example "43127\n"), is written last, so its presence means ca.pem is already
    // complete.
    if (!QDir().mkpath(folder) || !ca.open(QIODevice::ReadOnly) || !writeFile(QDir(folder).filePath(QStringLiteral("ca.pem")), ca.readAll())
        || !writeFile(QDir(folder).filePath(QStringLiteral("ready")), QByteArray::number(server.Port()) + '\n')) {
        std::fprintf(stderr, "De map %s kan niet beschreven worden.\n", qPrintable(folder));
        return 1;
    }
    std::printf("Demokanaal luistert op %s\n", qPrintable(server.BaseUrl()));
    // Flushed at once so a parent reading a pipe sees the line without waiting for the buffer.
    std::fflush(stdout);

    // Ends with the program that started it (scripts/run), also when that one was killed.
    const pid_t parent = ::getppid();
    // Checks the parent's process ID once a second. When the parent ends, the process is given a
    // new parent, so getppid() changes and the event loop quits.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [parent] {
        if (::getppid() != parent)
            QCoreApplication::quit();
    });
    watch.start(1000);
    const int rc = app.exec();
    // The ready file is removed after the loop, so a stale port is not left for the next start.
    QFile::remove(QDir(folder).filePath(QStringLiteral("ready")));
    return rc;
}
