#include "channels/Availability.h"
#include "channels/AvailabilitySend.h"
#include "core/db/modTempDB.h"
#include "core/settings/MParams.h"
#include "core/util/Clock.h"
#include "stays/modHotel.h"
#include "channels/StardekkFetch.h"
#include "tests/support/CardKeyFixture.h"
#include "tests/support/ChannelFixture.h"
#include "tests/support/GeneratedChannelHotel.h"
#include "tests/support/TestDb.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
// Today of the test clock is 12/12/2026: day n is today + n - 1.
QDateTime dayAt(int n, int hour = 0) { return QDateTime(QDate(2026, 12, 11 + n), QTime(hour, 0)); }

// A small channel hotel: cage types mapped to channel rooms, their cages, stays and periods.
struct Hotel {
    Database& db;
    qint64 res = 0;

    explicit Hotel(Database& d) : db(d)
    {
        // The parameter cache starts from this case's table.
        MParams::LoadParams();
        modTempDB::CreateTempDatabase();
        res = db.Insert(u"tblReservations"_s, {{u"ResState"_s, u"R"_s}});
    }
    // A type of cages offered as channel room `room`; answers the cage IDs.
    QList<qint64> type(const QString& name, int cages, const QVariant& reserve, const QVariant& maxToWeb, const QString& room, qint64* typeId = nullptr)
    {
        const qint64 id = db.Insert(u"tblCageTypes"_s, {{u"Type"_s, name}, {u"Reserve"_s, reserve}, {u"MaxToWeb"_s, maxToWeb}, {u"Stardekk"_s, u"T"_s + room}});
        if (typeId)
            *typeId = id;
        db.Insert(u"tblWEBRoomTypes"_s, {{u"Provider"_s, u"Stardekk"_s}, {u"RoomType"_s, u"T"_s + room}, {u"ProviderRoomID"_s, room}});
        QList<qint64> ids;
        for (int i = 0; i < cages; ++i)
            ids << db.Insert(u"tblCages"_s, {{u"Name"_s, name + QString::number(i)}, {u"Desc"_s, name}, {u"ActiveID"_s, 1}, {u"CageTypeID"_s, id}});
        return ids;
    }
    void stay(qint64 cage, const QDateTime& from, const QDateTime& to)
    {
        db.Insert(u"tblRents"_s, {{u"ResID"_s, res}, {u"ItemID"_s, cage}, {u"DateFrom"_s, from}, {u"DateTo"_s, to}});
    }
    void period(const QString& table, qint64 cage, int firstDay, int lastDay)
    {
        Params p{{u"From"_s, dayAt(firstDay)}, {u"To"_s, dayAt(lastDay)}};
        if (cage)
            p.append({u"ItemID"_s, cage});
        db.Insert(table, p);
    }
    void mark(qint64 typeId, int day, const QDateTime& when)
    {
        db.Insert(u"tblWebCheckDates"_s, {{u"TypeID"_s, typeId}, {u"CheckDate"_s, dayAt(day)}, {u"Timestamp"_s, when}});
    }
    // "room|yyyy-MM-dd|Total|Sold" per row of the final table.
    QStringList final()
    {
        QStringList out;
        Recordset rs = db.Open(u"SELECT ProviderRoomID, [Date], Total, Sold FROM tblWEBFinalUpdate ORDER BY ProviderRoomID, [Date]"_s);
        for (; !rs.IsEOF(); rs.MoveNext())
            out << rs.Text(u"ProviderRoomID"_s) + u'|' + rs.Date(u"Date"_s).toString(u"dd"_s) + u'|' + QString::number(rs.Long(u"Total"_s)) + u'|'
                       + QString::number(rs.Long(u"Sold"_s));
        return out;
    }
};

// "room:dd=value" of each date element of a chunk; with fullDate "room:yyyy-MM-dd=value".
QStringList chunkDays(const QString& xml, bool fullDate = false) { return ChannelFixture::ChunkDays(xml, fullDate); }

QStringList allChunks(clsWebUpdate& u, QList<int>* sizes = nullptr)
{
    QStringList days;
    for (QString c = u.GetXml(); !c.isEmpty(); c = u.GetXml()) {
        if (sizes)
            *sizes << int(c.size());
        days << chunkDays(c);
    }
    return days;
}

// A channel hotel of one type with two cages, offered as room 101, and a fake channel manager.
struct SendCase {
    TestEnv env;
    Hotel h{env.db()};
    qint64 kat = 0;
    FakeChannelServer server{ChannelFixture::Certs()};
    SendCase()
    {
        h.type(QStringLiteral("KAT"), 2, 0, 9, QStringLiteral("101"), &kat);
        ChannelFixture::PointAt(server);
    }
};

// Every request address (its length given) within the limit, and every one but the last so full
// that one more day (next: the most it adds) would have taken it past.
void fullAndWithinLimit(const QList<int>& sizes, int next)
{
    for (int i = 0; i < sizes.size(); ++i) {
        QVERIFY2(sizes[i] <= clsWebUpdate::kAddressLimit, qPrintable(QString::number(sizes[i])));
        if (i + 1 < sizes.size())
            QVERIFY2(sizes[i] + next > clsWebUpdate::kAddressLimit, qPrintable(QString::number(sizes[i])));
    }
}

// The most one more day adds to a chunk in an address: a new room's element with the day.
int nextDayEncoded(const QString& room)
{
    return int(QUrl::toPercentEncoding(u"</accommodation><accommodation id=\""_s + room
                                       + u"\"><date from=\"2026-12-12\"><acctosell>10</acctosell></date>"_s)
                   .size());
}

void setParam(const char* key, const QString& value) { MParams::SetParam(QString::fromLatin1(key), value); }
QString param(const char* key) { return MParams::GetParam(QString::fromLatin1(key)); }
int marks(Database& db) { return db.Scalar(u"SELECT COUNT(*) FROM tblWebCheckDates"_s).toInt(); }
}  // namespace

class AvailabilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        TAVO_REQUIRE_CHANNEL_CERTS();
    }

    // 10 cages less a reserve of 2, 3 out of order and 4 stays, capped at 5: 1 offered; on the
    // days without either the cap holds; a closing day offers nothing whatever is left.
    void offeredPerDay()
    {
        TestEnv env;
        Hotel h(env.db());
        const QList<qint64> cages = h.type(u"KAT"_s, 10, 2, 5, u"101"_s);
        for (int i = 0; i < 3; ++i)
            h.period(u"tblOutOfOrder"_s, cages[i], 1, 1);
        for (int i = 3; i < 7; ++i)
            h.stay(cages[i], dayAt(1), dayAt(2));
        const QList<qint64> one = h.type(u"HOND"_s, 1, 0, 9, u"202"_s);
        h.period(u"tblOutOfOrder"_s, one[0], 2, 2);
        h.period(u"tblClosedDates"_s, 0, 3, 3);
        setParam(ChannelKeys::WEB_DAYS, u"3"_s);
        clsWebUpdate u(env.db());
        QVERIFY(!u.UpdateStardekk(true).isEmpty());
        QCOMPARE(allChunks(u), (QStringList{u"101:12=1"_s, u"101:13=5"_s, u"101:14=0"_s, u"202:12=1"_s, u"202:13=0"_s, u"202:14=0"_s}));
        QCOMPARE(u.LastDay(), QDate(2026, 12, 14));
    }

    // A room the catalogue lists twice (two desks' stores, or an answer that repeats it) offers its
    // type's cages once, each day once.
    void roomListedTwiceOffersOnce()
    {
        TestEnv env;
        Hotel h(env.db());
        h.type(u"KAT"_s, 3, 0, 99, u"101"_s);
        env.db().Insert(u"tblWEBRoomTypes"_s, {{u"Provider"_s, u"Stardekk"_s}, {u"RoomType"_s, u"T101"_s}, {u"ProviderRoomID"_s, u"101"_s}});
        setParam(ChannelKeys::WEB_DAYS, u"2"_s);
        clsWebUpdate u(env.db());
        QVERIFY(!u.UpdateStardekk(true).isEmpty());
        QCOMPARE(allChunks(u), (QStringList{u"101:12=3"_s, u"101:13=3"_s}));
    }

    void offeredValue_data()
    {
        QTest::addColumn<qint64>("toSell");
        QTest::addColumn<QVariant>("cap");
        QTest::addColumn<int>("offered");
        QTest::newRow("under the cap") << qint64(3) << QVariant(5) << 3;
        QTest::newRow("capped") << qint64(8) << QVariant(5) << 5;
        QTest::newRow("more sold than there is") << qint64(-2) << QVariant(5) << 0;
        QTest::newRow("empty cap") << qint64(4) << QVariant() << 0;
    }
    void offeredValue()
    {
        QFETCH(qint64, toSell);
        QFETCH(QVariant, cap);
        QFETCH(int, offered);
        QCOMPARE(clsWebUpdate::Offered(toSell, cap), offered);
    }

    // Free partner cages are taken off; one that holds a stay that day is not free.
    void partnerDays()
    {
        TestEnv env;
        Hotel h(env.db());
        const QList<qint64> five = h.type(u"GROOT"_s, 5, 0, 9, u"301"_s);
        const QList<qint64> three = h.type(u"KLEIN"_s, 3, 0, 9, u"302"_s);
        for (int i = 0; i < 3; ++i) {
            h.period(u"tblDates"_s, five[i], 1, 2);
            h.period(u"tblDates"_s, three[i], 1, 1);
        }
        // One partner cage of GROOT holds a stay on both days (12/12 12:00 - 14/12 12:00).
        h.stay(five[0], dayAt(1, 12), dayAt(3, 12));
        setParam(ChannelKeys::WEB_DAYS, u"2"_s);
        setParam(AvailabilityKeys::WEB_PARTNERDAYS, u"YES"_s);
        clsWebUpdate u(env.db());
        u.UpdateStardekk(true);
        QCOMPARE(h.final(), (QStringList{u"301|12|3|1"_s, u"301|13|3|1"_s, u"302|12|0|0"_s, u"302|13|3|0"_s}));
        setParam(AvailabilityKeys::WEB_PARTNERDAYS, u"NO"_s);
        u.UpdateStardekk(true);
        QCOMPARE(h.final(), (QStringList{u"301|12|5|1"_s, u"301|13|5|1"_s, u"302|12|3|0"_s, u"302|13|3|0"_s}));
    }

    // A stay of whole days is sold on its nights; one from noon to noon on every day it holds a
    // half of, its arrival day included.
    void halfDaysSold()
    {
        TestEnv env;
        Hotel h(env.db());
        const QList<qint64> c = h.type(u"KAT"_s, 4, 0, 9, u"101"_s);
        h.stay(c[0], dayAt(1), dayAt(3));
        h.stay(c[1], dayAt(1, 12), dayAt(3, 12));
        setParam(ChannelKeys::WEB_DAYS, u"4"_s);
        clsWebUpdate u(env.db());
        u.UpdateStardekk(true);
        QCOMPARE(h.final(), (QStringList{u"101|12|4|2"_s, u"101|13|4|2"_s, u"101|14|4|1"_s, u"101|15|4|0"_s}));
    }

    // Every stay holding a cage on a day asked is sold, also one that began a month before
    // today or before the changed day; one leaving at midnight no longer holds that day; each
    // type counts its own cages. The same on the changed days alone.
    void soldOverLongStays()
    {
        TestEnv env;
        Hotel h(env.db());
        qint64 kat = 0, hond = 0;
        const QList<qint64> c = h.type(u"KAT"_s, 4, 0, 9, u"101"_s, &kat);
        const QList<qint64> d = h.type(u"HOND"_s, 2, 0, 9, u"202"_s, &hond);
        const auto daysAgo = [](int n, int hour = 0) { return QDateTime(QDate(2026, 12, 12).addDays(-n), QTime(hour, 0)); };
        h.stay(c[0], daysAgo(30), dayAt(6));
        h.stay(c[1], dayAt(2, 12), dayAt(4, 12));
        h.stay(c[2], daysAgo(60), daysAgo(20));
        h.stay(d[0], daysAgo(5, 12), dayAt(9));
        setParam(ChannelKeys::WEB_DAYS, u"7"_s);
        clsWebUpdate u(env.db());
        u.UpdateStardekk(true);
        QCOMPARE(h.final(), (QStringList{u"101|12|4|1"_s, u"101|13|4|2"_s, u"101|14|4|2"_s, u"101|15|4|2"_s, u"101|16|4|1"_s, u"101|17|4|0"_s,
                                         u"101|18|4|0"_s, u"202|12|2|1"_s, u"202|13|2|1"_s, u"202|14|2|1"_s, u"202|15|2|1"_s, u"202|16|2|1"_s,
                                         u"202|17|2|1"_s, u"202|18|2|1"_s}));
        setParam(AvailabilityKeys::WEB_LAST_PARTIAL_UPDATE, u"11/12/2026 08:00:00"_s);
        const QDateTime later(QDate(2026, 12, 11), QTime(9, 0));
        h.mark(kat, 3, later);
        h.mark(kat, 6, later);
        h.mark(hond, 8, later);
        u.UpdateStardekk(false);
        QCOMPARE(h.final(), (QStringList{u"101|14|4|2"_s, u"101|17|4|0"_s, u"202|19|2|1"_s}));
    }

    // Days with 2, 2, 0: two ranges in the whole document, three days in the chunk; the copies
    // on disk hold no password and only their owner reads them.
    void rangesAndFiles()
    {
        TestEnv env;
        Hotel h(env.db());
        h.type(u"KAT"_s, 3, 1, 9, u"101"_s);
        h.period(u"tblClosedDates"_s, 0, 3, 3);
        setParam(ChannelKeys::WEB_DAYS, u"3"_s);
        ChannelFixture::SetChannelParam(ChannelKeys::STARDEKK_HOTELID, u"H"_s);
        ChannelFixture::SetChannelParam(ChannelKeys::STARDEKK_LOGIN, u"U"_s);
        ChannelFixture::SetChannelParam(ChannelKeys::STARDEKK_PASSWORD, u"Geheim&1"_s);
        clsWebUpdate u(env.db());
        const QString whole = u.UpdateStardekk(true);
        QCOMPARE(whole, u"<request><logis_id>H</logis_id><username>U</username><password></password>"
                        "<accommodation id=\"101\"><date from=\"2026-12-12\" to=\"2026-12-13\"><accommodationstosell>2</accommodationstosell></date></accommodation>"
                        "<accommodation id=\"101\"><date from=\"2026-12-14\" to=\"2026-12-14\"><accommodationstosell>0</accommodationstosell></date></accommodation>"
                        "</request>"_s);
        QCOMPARE(QString::fromUtf8(ChannelFixture::ReadFile(clsWebUpdate::OutputPath())), whole);
        const QString chunk = u.GetXml();
        QCOMPARE(chunk, u"<request><logis_id>H</logis_id><username>U</username><password>Geheim&amp;1</password><accommodation id=\"101\">"
                        "<date from=\"2026-12-12\"><acctosell>2</acctosell></date><date from=\"2026-12-13\"><acctosell>2</acctosell></date>"
                        "<date from=\"2026-12-14\"><acctosell>0</acctosell></date></accommodation></request>"_s);
        QVERIFY(u.GetXml().isEmpty());
        const QByteArray kept = ChannelFixture::ReadFile(clsWebUpdate::OutputPath(1));
        QVERIFY(kept.contains("<acctosell>0</acctosell>"));
        QVERIFY(!kept.contains("Geheim"));
        QCOMPARE(QFile::permissions(clsWebUpdate::OutputPath(1)) & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
    }

    // Changes only: the marked days since the last changes-only send, nothing without them; no
    // days at all without WEB_DAYS.
    void changesOnly()
    {
        TestEnv env;
        Hotel h(env.db());
        qint64 kat = 0;
        h.type(u"KAT"_s, 2, 0, 9, u"101"_s, &kat);
        setParam(ChannelKeys::WEB_DAYS, QString());
        clsWebUpdate u(env.db());
        QVERIFY(u.UpdateStardekk(true).isEmpty());
        setParam(AvailabilityKeys::WEB_LAST_PARTIAL_UPDATE, u"11/12/2026 08:00:00"_s);
        h.mark(kat, 5, QDateTime(QDate(2026, 12, 11), QTime(7, 0)));
        QVERIFY(u.UpdateStardekk(false).isEmpty());
        QVERIFY(!QFile::exists(clsWebUpdate::OutputPath()));
        h.mark(kat, 3, QDateTime(QDate(2026, 12, 11), QTime(8, 0)));  // in the second of the last send
        h.mark(kat, 9, QDateTime(QDate(2026, 12, 11), QTime(9, 0)));
        h.mark(kat, 0, QDateTime(QDate(2026, 12, 11), QTime(9, 0)));  // yesterday
        QVERIFY(!u.UpdateStardekk(false).isEmpty());
        QCOMPARE(allChunks(u), (QStringList{u"101:14=2"_s, u"101:20=2"_s}));
    }

    // Many rooms and days: several chunks, each within the address limit once encoded beside an
    // address of 233 characters, and full (the next day would not fit); every day sent once.
    void chunks()
    {
        TestEnv env;
        Hotel h(env.db());
        for (int r = 0; r < 40; ++r)
            h.type(u"T%1"_s.arg(r, 2, 10, QLatin1Char('0')), 1, 0, 9, u"R%1"_s.arg(r, 2, 10, QLatin1Char('0')));
        setParam(ChannelKeys::WEB_DAYS, u"60"_s);
        clsWebUpdate u(env.db());
        u.UpdateStardekk(true);
        QList<int> sizes;
        QStringList days;
        for (QString c = u.GetXml(); !c.isEmpty(); c = u.GetXml()) {
            sizes << 233 + int(QUrl::toPercentEncoding(c).size());
            days << chunkDays(c, true);
        }
        QVERIFY(sizes.size() > 40);
        fullAndWithinLimit(sizes, nextDayEncoded(u"R00"_s));
        QCOMPARE(days.size(), 40 * 60);
        QCOMPARE(QSet<QString>(days.begin(), days.end()).size(), 40 * 60);
    }

    // Rooms and a password whose characters travel percent-encoded: every request's whole
    // address, as it went over the wire, stays within 2048 characters; the chunks are full and
    // every day goes once.
    void chunksFitTheEncodedAddress()
    {
        SendCase c;
        for (int r = 0; r < 12; ++r)
            c.h.type(u"T%1"_s.arg(r), 1, 0, 9, u"Kamer & suite/%1 é"_s.arg(r));
        ChannelFixture::SetChannelParam(ChannelKeys::STARDEKK_PASSWORD, u"P&ss wörd<%>"_s);
        c.server.SetAnswer(u"/plugins/set_allotments.asp"_s, "<ok />");
        setParam(ChannelKeys::WEB_DAYS, u"60"_s);
        AvailabilitySend::Run run;
        run.mode = AvailabilitySend::Mode::Full;
        QVERIFY(AvailabilitySend::Sync(c.env.db(), run).done);
        QList<int> sizes;
        QStringList days;
        for (const FakeChannelServer::Request& r : c.server.Requests()) {
            sizes << int((c.server.BaseUrl() + r.target).size());
            QVERIFY(r.xml.contains(u"<password>P&amp;ss wörd&lt;%&gt;</password>"_s));
            days << chunkDays(r.xml, true);
        }
        QVERIFY(sizes.size() > 13);
        fullAndWithinLimit(sizes, nextDayEncoded(u"Kamer &amp; suite/10 é"_s));
        QCOMPARE(days.size(), 13 * 60);
        QCOMPARE(QSet<QString>(days.begin(), days.end()).size(), 13 * 60);
    }

    // Three chunks, the second refused: told, the third still sent, nothing recorded, every mark kept.
    void refusedChunk()
    {
        SendCase c;
        int n = 0;
        c.server.SetHandler([&n](const FakeChannelServer::Request&) { return FakeChannelServer::Answer{200, ++n == 2 ? "<error>kapot</error>" : "<ok />"}; });
        setParam(ChannelKeys::WEB_DAYS, u"60"_s);
        c.h.mark(c.kat, 4, Clock::Now().addSecs(-60));
        setParam(AvailabilityKeys::WEB_LAST_FULL_UPDATE, u"01/12/2026 10:00:00"_s);
        AvailabilitySend::Run run;
        run.mode = AvailabilitySend::Mode::Full;
        const AvailabilitySend::Result r = AvailabilitySend::Sync(c.env.db(), run);
        QCOMPARE(c.server.Requests().size(), 3);
        QCOMPARE(c.server.Requests().first().path, u"/plugins/set_allotments.asp"_s);
        QVERIFY(c.server.Requests().last().xml.contains(u"<password>P</password>"_s));
        QVERIFY(r.refused);
        QVERIFY(!r.done);
        QVERIFY(c.env.Messages().contains(u"Fout bij overdracht\n<error>kapot</error>"_s));
        QCOMPARE(param(AvailabilityKeys::WEB_LAST_FULL_UPDATE), u"01/12/2026 10:00:00"_s);
        QCOMPARE(marks(c.env.db()), 1);
    }

    // A good changes-only send records its start and clears the marks before it; a day marked
    // while it ran stays for the next one, which takes it again.
    void goodSendKeepsLaterMarks()
    {
        SendCase c;
        c.h.mark(c.kat, 2, Clock::Now().addSecs(-60));
        c.server.SetHandler([&](const FakeChannelServer::Request&) {
            // Another desk books a cage while the send waits for its answer.
            Clock::SetNow(QDateTime(QDate(2026, 12, 12), QTime(10, 0, 30)));
            int days = 1;
            modHotel::MarkWebCheckDates(0, dayAt(5), days, true);
            return FakeChannelServer::Answer{200, "<ok />\r\n"};
        });
        QStringList lines;
        AvailabilitySend::Run run;
        run.line = [&lines](const QString& l) { lines << l; };
        const AvailabilitySend::Result r = AvailabilitySend::Sync(c.env.db(), run);
        QVERIFY(r.done);
        QCOMPARE(param(AvailabilityKeys::WEB_LAST_PARTIAL_UPDATE), u"12/12/2026 10:00:00"_s);
        QVERIFY(param(AvailabilityKeys::WEB_LAST_FULL_UPDATE).isEmpty());
        QCOMPARE(c.env.db().Scalar(u"SELECT COUNT(*) FROM tblWebCheckDates WHERE CheckDate = :d"_s, {{u":d"_s, dayAt(2)}}).toInt(), 0);
        QVERIFY(marks(c.env.db()) >= 1);
        QVERIFY(lines.contains(u"<ok />\r\n"_s));
        // The next send takes the day marked meanwhile.
        c.server.SetHandler([](const FakeChannelServer::Request&) { return FakeChannelServer::Answer{200, "<ok />"}; });
        c.server.ClearRequests();
        Clock::SetNow(QDateTime(QDate(2026, 12, 12), QTime(10, 1)));
        QVERIFY(AvailabilitySend::Sync(c.env.db(), run).done);
        QCOMPARE(chunkDays(c.server.Requests().first().xml), QStringList{u"101:16=2"_s});
        QCOMPARE(marks(c.env.db()), 0);
    }

    // A full send clears only the marks of the days it sent.
    void fullSendKeepsMarksBeyondIt()
    {
        SendCase c;
        c.server.SetAnswer(u"/plugins/set_allotments.asp"_s, "<ok />");
        setParam(ChannelKeys::WEB_DAYS, u"10"_s);
        c.h.mark(c.kat, 10, Clock::Now().addSecs(-60));
        c.h.mark(c.kat, 11, Clock::Now().addSecs(-60));
        AvailabilitySend::Run run;
        run.mode = AvailabilitySend::Mode::Full;
        QVERIFY(AvailabilitySend::Sync(c.env.db(), run).done);
        QCOMPARE(param(AvailabilityKeys::WEB_LAST_FULL_UPDATE), u"12/12/2026 10:00:00"_s);
        QVERIFY(param(AvailabilityKeys::WEB_LAST_PARTIAL_UPDATE).isEmpty());
        QCOMPARE(c.env.db().Scalar(u"SELECT COUNT(*) FROM tblWebCheckDates WHERE CheckDate = :d"_s, {{u":d"_s, dayAt(11)}}).toInt(), 1);
        QCOMPARE(marks(c.env.db()), 1);
    }

    // The timer's send: nothing to send still records the sync time; a lost connection is logged
    // and records nothing.
    void timerSend()
    {
        SendCase c;
        AvailabilitySend::Run run;
        run.timer = true;
        QVERIFY(AvailabilitySend::Sync(c.env.db(), run).nothing);
        QCOMPARE(param(AvailabilityKeys::WEB_LAST_SYNC), u"12/12/2026 10:00:00"_s);
        quint16 port = 0;
        {
            FakeChannelServer gone(ChannelFixture::Certs());
            ChannelFixture::PointAt(gone);
            port = gone.Port();
        }
        QVERIFY(port != 0);
        c.h.mark(c.kat, 2, Clock::Now().addSecs(-60));
        Clock::SetNow(Clock::Now().addSecs(300));
        const AvailabilitySend::Result r = AvailabilitySend::Sync(c.env.db(), run);
        QVERIFY(r.lost);
        QCOMPARE(param(AvailabilityKeys::WEB_LAST_SYNC), u"12/12/2026 10:00:00"_s);
        QCOMPARE(marks(c.env.db()), 1);
        QVERIFY(ChannelFixture::ErrLog(c.env.dataPath()).contains(u"frmMain:Stardekk_Sync\t11 ErrorCode"_s));
        QVERIFY(c.env.Messages().isEmpty());
    }

    // Generated hotels over the year end: on every day asked, each channel room is offered what
    // the take-over of a booking for that night accepts (NoDoubleRent per cage), less the reserve
    // and within the cap. Afternoon arrivals, noon departures, stays of one afternoon, linked and
    // passive cages, out-of-order periods, closing days and every reservation state take part.
    void offeredIsWhatTheTakeOverAccepts_data()
    {
        GeneratedChannelHotel::SeedRows(20);
    }
    void offeredIsWhatTheTakeOverAccepts()
    {
        QFETCH(quint32, seed);
        TestEnv env;
        Clock::SetNow(QDateTime(QDate(2026, 12, 24), QTime(10, 0)));
        MParams::LoadParams();
        modTempDB::CreateTempDatabase();
        const int days = 14;
        const GeneratedChannelHotel h(env.db(), seed, Clock::Today(), days);
        setParam(ChannelKeys::WEB_DAYS, QString::number(days));
        clsWebUpdate u(env.db());
        QVERIFY(!u.UpdateStardekk(true).isEmpty());
        QStringList offered;
        for (QString c = u.GetXml(); !c.isEmpty(); c = u.GetXml())
            offered << chunkDays(c, true);
        QStringList accepted;
        for (const GeneratedChannelHotel::Room& r : h.Rooms())
            for (int n = 0; !r.id.isEmpty() && n < days; ++n)
                accepted << r.id + u':' + h.Day(n).toString(u"yyyy-MM-dd"_s) + u'=' + QString::number(h.Expected(r, n));
        QCOMPARE(offered, accepted);

        // Days changed here and there, in runs and alone: each offered as the full send has it.
        setParam(AvailabilityKeys::WEB_LAST_PARTIAL_UPDATE, u"24/12/2026 09:00:00"_s);
        QSet<QPair<qint64, int>> marked;
        for (const GeneratedChannelHotel::Room& r : h.Rooms())
            for (int n = 0; n < days; ++n)
                if ((n * 7 + int(r.typeId) * 3 + int(seed)) % 5 < 2 && !marked.contains({r.typeId, n})) {
                    marked.insert({r.typeId, n});
                    env.db().Insert(u"tblWebCheckDates"_s, {{u"TypeID"_s, r.typeId}, {u"CheckDate"_s, h.Day(n)}, {u"Timestamp"_s, Clock::Now()}});
                }
        QStringList changed;
        for (int i = 0; i < accepted.size(); ++i) {
            const QString room = accepted[i].section(u':', 0, 0);
            const int n = int(h.Day(0).date().daysTo(QDate::fromString(accepted[i].section(u':', 1).section(u'=', 0, 0), u"yyyy-MM-dd"_s)));
            for (const GeneratedChannelHotel::Room& r : h.Rooms())
                if (r.id == room && marked.contains({r.typeId, n})) {
                    changed << accepted[i];
                    break;
                }
        }
        QVERIFY(!u.UpdateStardekk(false).isEmpty());
        offered.clear();
        for (QString c = u.GetXml(); !c.isEmpty(); c = u.GetXml())
            offered << chunkDays(c, true);
        QCOMPARE(offered, changed);
    }

    // A workstation without the card key cannot read the channel manager's password: it sends and
    // fetches nothing (so no password either), tells the user why once, and logs each attempt.
    void unreadablePasswordSendsNothing()
    {
        SendCase c;
        c.server.SetAnswer(u"/plugins/set_allotments.asp"_s, "<ok />");
        c.server.SetAnswer(u"/plugins/reservations.asp"_s, "<reservations />");
        WorkstationWithoutCardKey workstation(c.env.db());
        WorkstationWithoutCardKey::TakeKey();
        ChannelFixture::SetChannelParam(ChannelKeys::STARDEKK_PASSWORD, u"geheim"_s);
        WorkstationWithoutCardKey::LoseKey();
        ChannelParams::ForgetToldPasswords();
        setParam(ChannelKeys::WEB_DAYS, u"5"_s);
        c.env.ClearMessages();
        AvailabilitySend::Run run;
        run.mode = AvailabilitySend::Mode::Full;
        QVERIFY(!AvailabilitySend::Sync(c.env.db(), run).done);
        QCOMPARE(c.server.Requests().size(), 0);
        QCOMPARE(c.env.Messages().size(), 1);
        QVERIFY2(c.env.Messages().first().contains(u"niet leesbaar op deze werkpost"_s), qPrintable(c.env.Messages().first()));
        c.h.mark(c.kat, 2, Clock::Now().addSecs(-60));
        run.timer = true;
        QVERIFY(!AvailabilitySend::Sync(c.env.db(), run).done);
        StardekkFetch::GetFromStardekk(c.env.db(), QString(), StardekkFetch::Caller::Window);
        StardekkFetch::GetFromStardekk(c.env.db(), QString(), StardekkFetch::Caller::Timer);
        QCOMPARE(c.server.Requests().size(), 0);
        QCOMPARE(c.env.Messages().size(), 1);
        QCOMPARE(ChannelFixture::ErrLog(c.env.dataPath()).count(u"paswoord niet leesbaar op deze werkpost"_s), 4);
        ChannelParams::ForgetToldPasswords();
    }

    void labels()
    {
        TestEnv env;
        MParams::LoadParams();
        setParam(AvailabilityKeys::WEB_LAST_FULL_UPDATE, u"10/12/2026 09:00:00"_s);
        setParam(AvailabilityKeys::WEB_LAST_PARTIAL_UPDATE, u"09/12/2026 09:00:00"_s);
        setParam(AvailabilityKeys::WEB_LAST_SYNC, u"12/12/2026 09:00:00"_s);
        QCOMPARE(AvailabilitySend::CurrentLabels().lastPartial, u"-"_s);
        QCOMPARE(AvailabilitySend::CurrentLabels().lastSync, u"12/12/2026 09:00:00"_s);
        setParam(AvailabilityKeys::WEB_LAST_PARTIAL_UPDATE, u"11/12/2026 09:00:00"_s);
        setParam(AvailabilityKeys::WEB_NOSYNC, u"YES"_s);
        QCOMPARE(AvailabilitySend::CurrentLabels().lastPartial, u"11/12/2026 09:00:00"_s);
        QCOMPARE(AvailabilitySend::CurrentLabels().lastSync, u"Uitgeschakeld"_s);
        setParam(AvailabilityKeys::WEB_LAST_FULL_UPDATE, QString());
        QCOMPARE(AvailabilitySend::CurrentLabels().lastPartial, u"11/12/2026 09:00:00"_s);
        QCOMPARE(AvailabilitySend::WindowDays(), 100);
    }
};

QTEST_MAIN(AvailabilityTest)
#include "Availability_test.moc"

