#include "channels/BookingFetch.h"
#include "channels/XmlFiles.h"
#include "channels/clsReservation.h"
#include "core/util/modMathCrypto.h"
#include "tests/support/ChannelFixture.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;
using BookingFetch::Caller;

namespace {
QString path(const QString& file) { return QDir(XmlFiles::Folder()).filePath(file); }

const QByteArray kBookingAnswer =
    "<reservations><reservation status=\"new\"><id>3344</id><date>2026-12-01</date><hotel_id>7</hotel_id>"
    "<customer remark=\"x\"><first_name>Jo</first_name><last_name>Peters</last_name><cc_number>5500 0000 0000 0004</cc_number>"
    "<cc_cvc>987</cc_cvc><cc_name>JO PETERS</cc_name></customer>"
    "<room><id>1</id><name>Double room</name><arrival_date>2026-12-20</arrival_date><departure_date>2026-12-22</departure_date>"
    "<numberofguests>2</numberofguests><totalprice>150.00</totalprice></room></reservation></reservations>";

const QByteArray kHotelsNlAnswer =
    "<data><BookingsList><Booking id=\"x\"><BookingDetails><bookingNumber>HN1</bookingNumber><arrivalDate>2026-12-20</arrivalDate>"
    "<departureDate>2026-12-23</departureDate><numberOfRooms>3</numberOfRooms><personsPerRoom>2</personsPerRoom>"
    "<totalPricePerRoom>99,00</totalPricePerRoom><roomType>DOUBLE</roomType></BookingDetails>"
    "<NightlyRates><rate>33</rate></NightlyRates>"
    "<Customer><name>Smit</name><creditCardNumber>4000 1234 5678 9010</creditCardNumber></Customer></Booking>"
    "<Booking><BookingDetails><bookingNumber>HN2</bookingNumber><numberOfRooms>1</numberOfRooms></BookingDetails>"
    "<Customer><name>Geen kaart</name></Customer></Booking></BookingsList></data>";
}  // namespace

class BookingFetchTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        TAVO_REQUIRE_CHANNEL_CERTS();
    }

    // Booking.com through the fake server: the request, the file made by the stylesheet (no
    // attributes, no card data), the row with the card sealed; the timer keeps one row when the
    // same reservation comes twice.
    void bookingFetch()
    {
        TestEnv env;
        FakeChannelServer server(ChannelFixture::Certs());
        ChannelFixture::PointAt(server);
        server.SetAnswer(u"/hotels/xml/reservations"_s, kBookingAnswer);
        const BookingFetch::Outcome first = BookingFetch::GetFromBooking(env.db(), QString(), Caller::Timer);
        QVERIFY(first.stored);
        QCOMPARE(server.Requests().first().xml, u"<request><username>BU</username><password>BP</password></request>"_s);
        const QByteArray file = ChannelFixture::ReadFile(path(u"BOOKING_3344.xml"_s));
        ChannelXmlDoc doc;
        QVERIFY(doc.Parse(file));
        QCOMPARE(ChannelXml::LocalName(doc.Root()), u"reservation"_s);
        QVERIFY(!file.contains("status=") && !file.contains("remark="));
        QVERIFY(!file.contains("5500") && !file.contains("987"));
        const auto row = XmlFiles::Find(env.db(), u"BOOKING_3344.xml"_s);
        QVERIFY(row);
        QCOMPARE(row->state, 0);
        QVERIFY(modMath::IsEncrypted(row->cc));
        QCOMPARE(modMath::GetCardNumber(row->cc), u"5500 0000 0000 0004"_s);
        QVERIFY(row->cvc.isEmpty());  // the timer keeps no code

        QVERIFY(!BookingFetch::GetFromBooking(env.db(), QString(), Caller::Timer).stored);
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblXmlFiles"_s).toInt(), 1);

        // The window asks by id and keeps the code too (for a new file name).
        env.db().Execute(u"DELETE FROM tblXmlFiles"_s);
        BookingFetch::GetFromBooking(env.db(), u"3344"_s, Caller::Window);
        QCOMPARE(server.Requests().last().xml, u"<request><username>BU</username><password>BP</password><id>3344</id></request>"_s);
        QCOMPARE(modMath::DecryptText(XmlFiles::Find(env.db(), u"BOOKING_3344.xml"_s)->cvc), u"987"_s);
        clsReservation r(env.db());
        r.HotelID = u"Booking"_s;
        r.Load(doc.Root());
        QCOMPARE(r.CCNumber(), u"5500000000000004"_s);
        QCOMPARE(r.Room(u"R1"_s)->RoomType, u"Double room"_s);
        QVERIFY(env.Messages().isEmpty());
    }

    // Hotels.nl: BookingsList/Booking files without nightly rates; the card number in the row
    // ("DEL" in the file), a single blank without card; three rooms read from the file.
    void hotelsNlFetch()
    {
        TestEnv env;
        FakeChannelServer server(ChannelFixture::Certs());
        ChannelFixture::PointAt(server);
        server.SetAnswer(u"/cgi-bin/xml/lastbookings.pl"_s, kHotelsNlAnswer);
        BookingFetch::GetFromHotelsNL(env.db(), QString());
        QCOMPARE(server.Requests().first().xml, u"<datarequest><login>NU</login><passwd>NP</passwd></datarequest>"_s);
        const QByteArray file = ChannelFixture::ReadFile(path(u"HNL_HN1.xml"_s));
        ChannelXmlDoc doc;
        QVERIFY(doc.Parse(file));
        QCOMPARE(ChannelXml::LocalName(doc.Root()), u"BookingsList"_s);
        XmlNodePtr bookingNode = ChannelXml::Children(doc.Root()).value(0);
        QCOMPARE(ChannelXml::LocalName(bookingNode), u"Booking"_s);
        QVERIFY(!file.contains("NightlyRates") && !file.contains("id=\"x\""));
        QVERIFY(!file.contains("4000"));
        QCOMPARE(modMath::GetCardNumber(XmlFiles::Find(env.db(), u"HNL_HN1.xml"_s)->cc), u"4000 1234 5678 9010"_s);
        QCOMPARE(XmlFiles::Find(env.db(), u"HNL_HN2.xml"_s)->cc, u" "_s);
        clsReservation r(env.db());
        r.HotelID = u"Hotels.nl"_s;
        r.Load(bookingNode);
        QCOMPARE(r.RoomCount(), 3);
        QCOMPARE(r.CCNumber(), u"4000123456789010"_s);
        QCOMPARE(r.Room(u"R3"_s)->Adults, 2);
        QVERIFY(env.Messages().isEmpty());
        // Fetched again: the insert is refused and ends the fetch with the error message.
        BookingFetch::GetFromHotelsNL(env.db(), QString());
        QVERIFY(env.Messages().last().startsWith(u"3022: "_s));
    }

    // The window's listing: waiting rows of the channel, a missing file told once per row.
    void listingTellsMissingFile()
    {
        TestEnv env;
        XmlFiles::Insert(env.db(), u"BOOKING_9.xml"_s);
        XmlFiles::Insert(env.db(), u"HNL_9.xml"_s);
        const BookingFetch::Outcome out = BookingFetch::ReadBookingAnswer(env.db(), "not xml", Caller::Window, QString());
        QCOMPARE(out.waiting, QStringList{u"BOOKING_9.xml"_s});
        QCOMPARE(out.missing, QStringList{u"BOOKING_9.xml"_s});
        QCOMPARE(env.Messages(), QStringList{u"file terugophalen!!!"_s});
    }

    // Hostile reservation ids and booking numbers are logged and skipped.
    void hostileIdsSkipped()
    {
        TestEnv env;
        BookingFetch::ReadBookingAnswer(env.db(), "<reservations><reservation><id>../../x</id></reservation><reservation><id>1' OR '1</id></reservation></reservations>",
                                        Caller::Timer, QString());
        BookingFetch::ReadHotelsNlAnswer(env.db(), "<BookingsList><Booking><BookingDetails><bookingNumber>a/b</bookingNumber></BookingDetails></Booking></BookingsList>",
                                         u"x"_s);
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblXmlFiles"_s).toInt(), 0);
        QCOMPARE(QDir(XmlFiles::Folder()).entryList(QDir::Files).size(), 0);
        QCOMPARE(ChannelFixture::ErrLog(env.dataPath()).count(u"overgeslagen"_s), 3);
    }
};

QTEST_MAIN(BookingFetchTest)
#include "BookingFetch_test.moc"
