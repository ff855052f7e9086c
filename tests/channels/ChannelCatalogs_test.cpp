/*
 * Tests ChannelCatalogs against a fake channel server and a test database. Room lists from three
 * channels replace each provider's rows, a room listed twice is stored once, and two connections
 * storing the same lists at once leave no doubles. An answer without a list keeps the catalogue
 * and gives one message, rates are merged by id, and a lost connection is logged without password
 * or host. Each test builds its own TestEnv, and the rooms helper reads rows back for comparison.
 */
#include "channels/ChannelCatalogs.h"
#include "tests/support/ChannelFixture.h"
#include "tests/support/TestDb.h"

#include <atomic>
#include <barrier>
#include <thread>

using namespace Qt::StringLiterals;
using ChannelCatalogs::Rooms;

namespace {
// Returns one provider's rows as "RoomType=ProviderRoomID" strings, ordered by RoomType, so the
// expected lists below are alphabetical rather than in the order the answer gave them.
QStringList rooms(Database& db, const QString& provider)
{
    QStringList l;
    Recordset rs = db.Open(u"SELECT RoomType, ProviderRoomID FROM tblWEBRoomTypes WHERE Provider = :p ORDER BY RoomType"_s, {{u":p"_s, provider}});
    for (; !rs.IsEOF(); rs.MoveNext())
        l << rs.Text(u"RoomType"_s) + u"="_s + rs.Text(u"ProviderRoomID"_s);
    return l;
}
}  // namespace

class ChannelCatalogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        TAVO_REQUIRE_CHANNEL_CERTS();
    }

    // The three room lists through the fake server: each provider's rows replaced, items without
    // a name skipped, Booking.com and Hotels.nl names in capitals; the requests as the channels
    // expect them.
    void roomListsReplaced()
    {
        TestEnv env;
        Database& db = env.db();
        FakeChannelServer server(ChannelFixture::Certs());
        ChannelFixture::PointAt(server);
        // These rows exist before the sync; afterwards OLD and KEEP are both gone, which shows
        // each provider's rows are replaced rather than added to.
        db.Insert(u"tblWEBRoomTypes"_s, {{u"Provider"_s, u"Stardekk"_s}, {u"RoomType"_s, u"OLD"_s}, {u"ProviderRoomID"_s, u"1"_s}});
        db.Insert(u"tblWEBRoomTypes"_s, {{u"Provider"_s, u"Booking"_s}, {u"RoomType"_s, u"KEEP"_s}, {u"ProviderRoomID"_s, u"1"_s}});
        server.SetAnswer(u"/plugins/accommodations.asp"_s,
                         "<answer><accommodations><accommodation id=\"11\" name=\"Kattenkamer\"/><accommodation id=\"12\"/></accommodations></answer>");
        server.SetAnswer(u"/hotels/xml/rooms"_s, "<rooms><room id=\"7\">Double room</room></rooms>");
        server.SetAnswer(u"/cgi-bin/xml/roomids.pl"_s, "<roomlist><room id=\"3\">single</room><room id=\"4\"> </room></roomlist>");
        // The three syncs run in this order, so Requests() indexes 0, 1 and 2 below belong to
        // Stardekk, Booking.com and Hotels.nl.
        QVERIFY(ChannelCatalogs::SyncWithStardekk(db, u"frmCageTypes"_s));
        QVERIFY(ChannelCatalogs::SyncWithBookingDotCom(db, u"frmCageTypes"_s));
        QVERIFY(ChannelCatalogs::SyncWithHotelsNl(db, u"frmCageTypes"_s));
        // Accommodation 12 has no name attribute and is dropped, leaving only 11.
        QCOMPARE(rooms(db, u"Stardekk"_s), QStringList{u"Kattenkamer=11"_s});
        QCOMPARE(rooms(db, u"Booking"_s), QStringList{u"DOUBLE ROOM=7"_s});
        // Room 4 has only a space as text and is skipped; Hotels.nl rows are stored under the
        // provider value "Hotels_nl".
        QCOMPARE(rooms(db, u"Hotels_nl"_s), QStringList{u"SINGLE=3"_s});
        QCOMPARE(server.Requests().at(0).xml, u"<request><logis_id>H</logis_id><username>U</username><password>P</password></request>"_s);
        QCOMPARE(server.Requests().at(1).xml, u"<request><username>XU</username><password>XP</password></request>"_s);
        // The expected login carries a trailing space inside the element, so the comparison is
        // exact down to whitespace.
        QCOMPARE(server.Requests().at(2).xml, u"<datarequest><login>NU </login><passwd>NP</passwd></datarequest>"_s);
        QVERIFY(env.Messages().isEmpty());
    }

    // An answer that lists a room twice stores it once.
    void repeatedRoomStoredOnce()
    {
        TestEnv env;
        QVERIFY(ChannelCatalogs::ReadRooms(env.db(), Rooms::Stardekk,
                                           "<answer><accommodations><accommodation id=\"11\" name=\"Kat\"/><accommodation id=\"12\" name=\"Hond\"/>"
                                           "<accommodation id=\"11\" name=\"Kat\"/></accommodations></answer>",
                                           u"frmCageTypes"_s));
        // Id 11 appears twice in the answer but gives one row; Hond sorts before Kat through the
        // helper's ORDER BY.
        QCOMPARE(rooms(env.db(), u"Stardekk"_s), (QStringList{u"Hond=12"_s, u"Kat=11"_s}));
    }

    // Two desks store the channel's list of three rooms at the same moment, round after round:
    // after every round each room is there once; the rates likewise.
    void twoDesksStoreOnce()
    {
        TestEnv env;
        // Each lock conflict pauses 2 ms and returns true, so two connections contending for the
        // same tables keep going instead of failing the round.
        Database::SetLockHandler([](const DbError&, int) {
            QThread::msleep(2);
            return true;
        });
        // Many rounds give the two threads many chances to interleave their inserts.
        constexpr int kRounds = 150;
        const QByteArray roomList = "<answer><accommodations><accommodation id=\"1\" name=\"Kat\"/><accommodation id=\"2\" name=\"Hond\"/>"
                                    "<accommodation id=\"3\" name=\"Konijn\"/></accommodations></answer>";
        const QByteArray rateList = "<rates><rate id=\"7\" name=\"Flex\"/><rate id=\"8\" name=\"Vast\"/></rates>";
        std::atomic<int> failures{0};
        std::atomic<int> doubled{0};
        // Two parties, one per desk; each round passes the barrier twice.
        std::barrier round(2);
        auto desk = [&](int n) {
            std::unique_ptr<Database> db;
            try {
                // If the second connection cannot be opened, db stays null and the desk still
                // reaches every barrier, so the other thread is never left waiting.
                db = env.OpenAnother();
            } catch (const DbError&) {
                ++failures;
            }
            for (int i = 0; i < kRounds; ++i) {
                try {
                    if (db && !(ChannelCatalogs::ReadRooms(*db, Rooms::Stardekk, roomList, u"frmCageTypes"_s)
                                && ChannelCatalogs::ReadRates(*db, rateList, u"frmRateTypes"_s)))
                        ++failures;
                } catch (const DbError&) {
                    ++failures;
                }
                // First wait: both desks have finished storing before desk 0 counts.
                round.arrive_and_wait();
                // Both desks stored this round: the first counts what the catalogue holds.
                if (n == 0 && db) {
                    try {
                        // Three rooms and two rates are expected; any other count means a
                        // concurrent store doubled or lost a row.
                        if (db->Scalar(u"SELECT COUNT(*) FROM tblWEBRoomTypes"_s).toInt() != 3
                            || db->Scalar(u"SELECT COUNT(*) FROM tblWEBRatesTypes"_s).toInt() != 2)
                            ++doubled;
                        // Rates are cleared each round so the next round inserts them again from
                        // an empty table, testing concurrent inserts rather than only updates.
                        db->Execute(u"DELETE FROM tblWEBRatesTypes"_s);
                    } catch (const DbError&) {
                        ++failures;
                    }
                }
                // Second wait: desk 1 cannot start the next round's store until desk 0 has counted
                // and deleted.
                round.arrive_and_wait();
            }
        };
        std::thread a(desk, 0), b(desk, 1);
        a.join();
        b.join();
        // The handler is cleared so later tests get the default lock behaviour.
        Database::SetLockHandler({});
        QCOMPARE(failures.load(), 0);
        QCOMPARE(doubled.load(), 0);
        // The rates were deleted in the last round, so only the rooms are checked at the end.
        QCOMPARE(rooms(env.db(), u"Stardekk"_s), (QStringList{u"Hond=2"_s, u"Kat=1"_s, u"Konijn=3"_s}));
    }

    void unexpectedAnswerKeeps_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("404 page") << QByteArray("<html><body>HTTP Error 404 - not found</body></html")
                                  << u"The page you are looking for might have been removed, had its name changed, or is temporarily unavailable."_s;
        QTest::newRow("no list") << QByteArray("<error>login failed</error>") << u"Onverwacht antwoord van het kanaal: de lijst blijft zoals ze was."_s;
        // With an empty answer the message text is not fixed; the test only requires exactly one
        // message.
        QTest::newRow("no xml") << QByteArray("") << QString();
    }
    // An answer without the list keeps the catalogue as it was, and says why.
    void unexpectedAnswerKeeps()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        TestEnv env;
        Database& db = env.db();
        db.Insert(u"tblWEBRoomTypes"_s, {{u"Provider"_s, u"Stardekk"_s}, {u"RoomType"_s, u"OLD"_s}, {u"ProviderRoomID"_s, u"1"_s}});
        // A false return together with the unchanged OLD row shows the catalogue is kept when no
        // list is found.
        QVERIFY(!ChannelCatalogs::ReadRooms(db, Rooms::Stardekk, answer, u"frmCageTypes"_s));
        QCOMPARE(rooms(db, u"Stardekk"_s), QStringList{u"OLD=1"_s});
        QCOMPARE(env.Messages().size(), 1);
        if (!message.isEmpty())
            QCOMPARE(env.Messages().first(), message);
        // The channel's own error text must not be passed on in the message.
        QVERIFY(!env.Messages().first().contains(u"login failed"_s));
    }

    // Rates: a rate sent twice is renamed, a rate without a name is "Unknown", one without id is
    // skipped, rates no longer sent stay.
    void ratesMerged()
    {
        TestEnv env;
        Database& db = env.db();
        const qint64 kept = db.Insert(u"tblWEBRatesTypes"_s, {{u"Provider"_s, u"Stardekk"_s}, {u"RateID"_s, 1}, {u"RateName"_s, u"Oud"_s}});
        const qint64 renamed = db.Insert(u"tblWEBRatesTypes"_s, {{u"Provider"_s, u"Stardekk"_s}, {u"RateID"_s, 5}, {u"RateName"_s, u"Flex"_s}});
        // Worked case: id 5 is sent as "Flex A" then "Flex B" and the existing row ends up with
        // the later name; id 6 has no name and is inserted as "Unknown"; the rate without id is
        // skipped; id 1 is not sent and keeps "Oud". That makes three rows.
        QVERIFY(ChannelCatalogs::ReadRates(db, "<rates><rate id=\"5\" name=\"Flex A\"/><rate id=\"5\" name=\"Flex B\"/><rate id=\"6\"/><rate name=\"x\"/></rates>",
                                           u"frmRateTypes"_s));
        // Checking by the row's own ID shows the existing row was updated in place rather than
        // replaced by a new one.
        QCOMPARE(db.Scalar(u"SELECT RateName FROM tblWEBRatesTypes WHERE ID = :id"_s, {{u":id"_s, renamed}}).toString(), u"Flex B"_s);
        QCOMPARE(db.Scalar(u"SELECT RateName FROM tblWEBRatesTypes WHERE ID = :id"_s, {{u":id"_s, kept}}).toString(), u"Oud"_s);
        QCOMPARE(db.Scalar(u"SELECT RateName FROM tblWEBRatesTypes WHERE RateID = 6"_s).toString(), u"Unknown"_s);
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblWEBRatesTypes"_s).toInt(), 3);
    }

    // A lost connection leaves the catalogue and writes the log line without the address.
    void lostConnectionLogged()
    {
        TestEnv env;
        // With true as the second argument, the test expects the sync below to fail.
        FakeChannelServer server(ChannelFixture::Certs(), true);
        ChannelFixture::PointAt(server);
        env.db().Insert(u"tblWEBRoomTypes"_s, {{u"Provider"_s, u"Booking"_s}, {u"RoomType"_s, u"KEEP"_s}, {u"ProviderRoomID"_s, u"1"_s}});
        QVERIFY(!ChannelCatalogs::SyncWithBookingDotCom(env.db(), u"frmCageTypes"_s));
        QCOMPARE(rooms(env.db(), u"Booking"_s), QStringList{u"KEEP=1"_s});
        const QString log = ChannelFixture::ErrLog(env.dataPath());
        // The log line names the form and the sync method, separated by a tab from the error text.
        QVERIFY(log.contains(u" : frmCageTypes:SyncWithBookingDotCom\t11 ErrorCode: "_s));
        // Neither the Booking.com password used in the request nor the loopback host may appear in
        // the log.
        QVERIFY(!log.contains(u"XP"_s) && !log.contains(u"127.0.0.1"_s));
    }
};

QTEST_MAIN(ChannelCatalogsTest)
#include "ChannelCatalogs_test.moc"
