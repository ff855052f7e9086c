/*
 * Drives ChannelTimers' Stardekk and booking ticks against a Recorder that plays the main window.
 * The Recorder writes each timer switch, alert change, fetch, send and the first word of each
 * message into a list, which the tests then count or compare. Each tick gets a counter the test
 * keeps for each desk, the workstation name and a Port of callbacks. The interval and station
 * settings are written through MParams before the ticks. A separate test checks which stored XML
 * file states count as pending web files.
 */
#include "channels/AvailabilitySend.h"
#include "channels/ChannelParams.h"
#include "channels/ChannelTimers.h"
#include "channels/XmlFiles.h"
#include "core/settings/MParams.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
// A main window that writes down what the ticks do to it.
struct Recorder {
    // Every callback's trace in call order. mess keeps only the leading word of its text, so
    // messages are matched by a tag such as StardekkTimer.
    QStringList events;
    // What p.pending reports. fetchStardekk sets it when fetchStores is true, as a stored booking
    // waiting for import would.
    bool pending = false;
    bool lock = false;
    bool windowOpen = false;
    // Return value of both fetch callbacks: true stands for a fetch that stored something.
    bool fetchStores = false;

    ChannelTimers::Port port()
    {
        ChannelTimers::Port p;
        p.bookingTimer = [this](bool on) { events << (on ? u"booking on"_s : u"booking off"_s); };
        p.stardekkTimer = [this](bool on) { events << (on ? u"stardekk on"_s : u"stardekk off"_s); };
        p.startAlert = [this] { events << u"alert on"_s; };
        p.stopAlert = [this] { events << u"alert off"_s; };
        // Only the text before the first space is kept: a message beginning with StardekkSync
        // records just StardekkSync.
        p.mess = [this](const QString& t) { events << t.section(u' ', 0, 0); };
        p.syncWindowsOpen = [this] { return windowOpen; };
        p.webLock = [this] { return lock; };
        p.fetchBooking = [this] {
            events << u"fetch booking"_s;
            return fetchStores;
        };
        p.fetchStardekk = [this] {
            events << u"fetch stardekk"_s;
            if (fetchStores)
                pending = true;
            return fetchStores;
        };
        p.sync = [this] { events << u"sync"_s; };
        p.pending = [this] { return pending; };
        return p;
    }
    int count(const QString& e) const { return int(events.count(e)); }
};

void setParam(const char* key, const QString& value) { MParams::SetParam(QString::fromLatin1(key), value); }
}  // namespace

class ChannelTimersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // Every fifth minute on the channel workstation the bookings are fetched and the availability
    // sent; elsewhere only the alert is kept.
    void stardekkEveryFifthTickOnStation()
    {
        TestEnv env;
        setParam(ChannelKeys::STARDEKK_INTERVAL, u"5"_s);
        setParam(ChannelKeys::STARDEKK_STATION, u"DESK1"_s);
        Recorder here, there;
        // Separate counters for the two desks, because a tick advances only the counter it is
        // given.
        int a = 0, b = 0;
        for (int minute = 1; minute <= 10; ++minute) {
            ChannelTimers::StardekkTick(a, u"DESK1"_s, here.port());
            ChannelTimers::StardekkTick(b, u"DESK2"_s, there.port());
            // With interval 5 the count is minute / 5 in integer division: 0 for minutes 1 to 4, 1
            // for 5 to 9 and 2 at minute 10.
            QCOMPARE(here.count(u"fetch stardekk"_s), minute / 5);
            QCOMPARE(here.count(u"sync"_s), minute / 5);
        }
        // Every tick sends a StardekkTimer message, whether it fetches or not.
        QCOMPARE(here.count(u"StardekkTimer"_s), 10);
        // Order on a fifth tick: the timer is stopped before the fetch and switched on again last,
        // after the send and its message.
        const QStringList fifth{u"StardekkTimer"_s, u"alert off"_s, u"StardekkInterval"_s, u"StardekkDownload"_s, u"stardekk off"_s,
                                u"fetch stardekk"_s,  u"sync"_s,      u"StardekkSync"_s,     u"alert off"_s,        u"stardekk on"_s};
        QCOMPARE(here.events.mid(here.events.size() - fifth.size()), fifth);
        QCOMPARE(there.count(u"fetch stardekk"_s), 0);
        // The other desk still reaches the interval on minutes 5 and 10 but fetches nothing; on
        // every tick it only switches the alert off.
        QCOMPARE(there.count(u"StardekkInterval"_s), 2);
        QCOMPARE(there.count(u"alert off"_s), 10);

        // No interval: nothing at all.
        setParam(ChannelKeys::STARDEKK_INTERVAL, u"nee"_s);
        Recorder off;
        int c = 0;
        for (int i = 0; i < 6; ++i)
            ChannelTimers::StardekkTick(c, u"DESK1"_s, off.port());
        QVERIFY(off.events.isEmpty());
    }

    // Bookings waiting with the import window open somewhere: the alert is left as it is; a fetch
    // that stores a booking keeps the send back until it is imported; WEB_NOSYNC or an open sync
    // window keeps it back too.
    void alertAndSkippedSend()
    {
        TestEnv env;
        setParam(ChannelKeys::STARDEKK_INTERVAL, u"1"_s);
        setParam(ChannelKeys::STARDEKK_STATION, u"DESK1"_s);
        Recorder r;
        // Pending bookings together with the web lock held: the tick must neither touch the alert
        // nor send.
        r.pending = true;
        r.lock = true;
        int n = 0;
        ChannelTimers::StardekkTick(n, u"DESK1"_s, r.port());
        QCOMPARE(r.count(u"alert on"_s) + r.count(u"alert off"_s), 0);
        QCOMPARE(r.count(u"sync"_s), 0);
        r.events.clear();
        r.pending = false;
        r.lock = false;
        // fetchStardekk now also sets pending, so the alert goes on and the send is held back, yet
        // the timer is still switched on at the end.
        r.fetchStores = true;
        ChannelTimers::StardekkTick(n, u"DESK1"_s, r.port());
        QCOMPARE(r.count(u"alert on"_s), 1);
        QCOMPARE(r.count(u"sync"_s), 0);
        QCOMPARE(r.events.last(), u"stardekk on"_s);

        Recorder quiet;
        quiet.windowOpen = true;
        // Interval 1 makes every tick a fetch tick, so only the open sync window can stop the
        // fetch here.
        ChannelTimers::StardekkTick(n, u"DESK1"_s, quiet.port());
        QCOMPARE(quiet.count(u"fetch stardekk"_s), 0);
        setParam(AvailabilityKeys::WEB_NOSYNC, u"YES"_s);
        quiet.windowOpen = false;
        ChannelTimers::StardekkTick(n, u"DESK1"_s, quiet.port());
        // WEB_NOSYNC lets the fetch through, which is why the count reaches one, but it blocks the
        // send.
        QCOMPARE(quiet.count(u"fetch stardekk"_s), 1);
        QCOMPARE(quiet.count(u"sync"_s), 0);
    }

    void booking_data()
    {
        QTest::addColumn<QString>("station");
        QTest::addColumn<int>("fetches");
        QTest::addColumn<bool>("stopped");
        // Thirty ticks at fifteen-minute spacing give fetches at minutes 15 and 30.
        QTest::newRow("this workstation") << u"DESK1"_s << 2 << false;
        QTest::newRow("another workstation") << u"DESK2"_s << 0 << true;
        QTest::newRow("none named") << QString() << 0 << true;
    }
    // Booking.com at the fifteenth minute and every fifteen after, on its workstation only; the
    // timer stops itself at its first tick anywhere else.
    void booking()
    {
        QFETCH(QString, station);
        QFETCH(int, fetches);
        QFETCH(bool, stopped);
        TestEnv env;
        setParam(ChannelKeys::BOOKING_STATION, station);
        Recorder r;
        r.fetchStores = true;
        int n = 0;
        for (int minute = 1; minute <= 30; ++minute)
            ChannelTimers::BookingTick(n, u"DESK1"_s, r.port());
        QCOMPARE(r.count(u"fetch booking"_s), fetches);
        // fetchStores is true, so each fetch that runs raises the alert once.
        QCOMPARE(r.count(u"alert on"_s), fetches);
        // Stopped means the first recorded event switches the booking timer off and it is never
        // switched on again.
        QCOMPARE(r.events.value(0) == u"booking off"_s && r.count(u"booking on"_s) == 0, stopped);
    }

    void pendingFiles()
    {
        TestEnv env;
        // A fresh table holds no pending file. An inserted file counts as pending, State 1 on
        // every row clears that, and State 2 makes it pending again.
        QVERIFY(modHotel::NoPendingWebFiles(env.db()));
        XmlFiles::Insert(env.db(), u"SD_1.xml"_s);
        QVERIFY(!modHotel::NoPendingWebFiles(env.db()));
        env.db().Execute(u"UPDATE tblXmlFiles SET State = 1"_s);
        QVERIFY(modHotel::NoPendingWebFiles(env.db()));
        env.db().Execute(u"UPDATE tblXmlFiles SET State = 2"_s);
        QVERIFY(!modHotel::NoPendingWebFiles(env.db()));
    }
};

// Builds a main() that creates the application object and runs each private slot in turn, once per
// _data row where there is one.
QTEST_MAIN(ChannelTimersTest)
#include "ChannelTimers_test.moc"
