/*
 * Tests how bookings fetched from Booking.com, Hotels.nl and the Stardekk channel are turned into
 * stored XML files and rows in tblXmlFiles. Each test builds a fresh TestEnv, then either points
 * the fetch at a FakeChannelServer or hands a hand-built answer to the channel's reader through
 * fetchAnswer. It then checks the file on disk, the row with its sealed card data, and the
 * messages shown or logged. The helpers build answers in each channel's shape, so data-driven
 * tests can run one case against all three readers.
 */
#include "channels/BookingFetch.h"
#include "channels/StardekkFetch.h"
#include "channels/XmlFiles.h"
#include "channels/clsReservation.h"
#include "core/util/modMathCrypto.h"
#include "tests/support/ChannelFixture.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using BookingFetch::Caller;

namespace {
// Full path of a stored booking file inside the folder the readers write to.
QString path(const QString& file) { return QDir(XmlFiles::Folder()).filePath(file); }

// One booking of a channel as its answer sends it, with the fragment given among its children.
QByteArray channelBooking(const QString& channel, const QString& id, const QByteArray& fragment = {})
{
    // The id goes in as UTF-8 so it can be spliced into the byte strings below.
    const QByteArray i = id.toUtf8();
    // Hotels.nl keeps the booking number inside BookingDetails, and the fragment comes after it as
    // a sibling of BookingDetails.
    if (channel == u"Hotels.nl"_s)
        return "<Booking><BookingDetails><bookingNumber>" + i + "</bookingNumber><numberOfRooms>1</numberOfRooms>"
               "<personsPerRoom>2</personsPerRoom><totalPricePerRoom>99,00</totalPricePerRoom><roomType>DOUBLE</roomType></BookingDetails>"
               + fragment + "</Booking>";
    // Stardekk puts the fragment right after id and status, before the accommodation, so a test
    // can insert guest or card elements at booking level.
    if (channel == u"Stardekk"_s)
        return "<reservation><id>" + i + "</id><status>new</status>" + fragment
               + "<accommodation><id>101</id><arrival_date>2026-12-20</arrival_date><departure_date>2026-12-22</departure_date>"
                 "<numberofadults>2</numberofadults><totalprice>90.00</totalprice></accommodation></reservation>";
    // Any other channel name gets the Booking.com shape; its room carries the price and guest
    // count that tests later replace.
    return "<reservation><id>" + i + "</id>" + fragment
           + "<room><id>1</id><name>Double room</name><arrival_date>2026-12-20</arrival_date><departure_date>2026-12-22</departure_date>"
             "<numberofguests>2</numberofguests><totalprice>150.00</totalprice></room></reservation>";
}

// A channel's answer holding the bookings.
QByteArray channelAnswer(const QString& channel, const QList<QByteArray>& bookings)
{
    // join() with no separator concatenates the bookings directly, so one answer can hold the same
    // booking twice.
    const QByteArray all = bookings.join();
    if (channel == u"Hotels.nl"_s)
        return "<data><BookingsList>" + all + "</BookingsList></data>";
    if (channel == u"Stardekk"_s)
        return "<answer><reservations>" + all + "</reservations></answer>";
    return "<reservations>" + all + "</reservations>";
}

// Reads an answer as the channel's fetch of all does, from the window or the timer (Hotels.nl
// has no timer).
void fetchAnswer(Database& db, const QString& channel, const QByteArray& answer, bool window = false)
{
    // Only the Booking.com and Stardekk readers take a caller; the flag decides whether a message
    // box is expected.
    const Caller caller = window ? Caller::Window : Caller::Timer;
    // The Hotels.nl reader gets no caller, so for that channel the window flag only changes what
    // the test expects.
    if (channel == u"Hotels.nl"_s)
        BookingFetch::ReadHotelsNlAnswer(db, answer, QString());
    else if (channel == u"Stardekk"_s)
        StardekkFetch::ReadAnswer(db, answer, caller, QString());
    else
        BookingFetch::ReadBookingAnswer(db, answer, caller, QString());
}

QString prefix(const QString& channel)
{
    // The file name prefix each reader gives its files; any channel other than Hotels.nl and
    // Stardekk maps to the Booking.com prefix.
    return QString::fromLatin1(channel == u"Hotels.nl"_s ? XmlFiles::kHotelsNlPrefix
                               : channel == u"Stardekk"_s ? XmlFiles::kStardekkPrefix
                                                          : XmlFiles::kBookingPrefix);
}

// The booking element of a stored file, as the import window reads it.
XmlNodePtr bookingOf(const ChannelXmlDoc& doc, const QString& channel)
{
    // A stored Hotels.nl file has BookingsList as its root with the Booking beneath it, while the
    // other channels store the reservation itself as the root.
    return channel == u"Hotels.nl"_s ? ChannelXml::Child(doc.Root(), u"Booking"_s) : doc.Root();
}

// Carries status and remark attributes and card number, code and name, none of which may reach the
// stored file; the number and code must end up sealed in the row.
const QByteArray kBookingAnswer =
    "<reservations><reservation status=\"new\"><id>3344</id><date>2026-12-01</date><hotel_id>7</hotel_id>"
    "<customer remark=\"x\"><first_name>Jo</first_name><last_name>Peters</last_name><cc_number>5500 0000 0000 0004</cc_number>"
    "<cc_cvc>987</cc_cvc><cc_name>JO PETERS</cc_name></customer>"
    "<room><id>1</id><name>Double room</name><arrival_date>2026-12-20</arrival_date><departure_date>2026-12-22</departure_date>"
    "<numberofguests>2</numberofguests><totalprice>150.00</totalprice></room></reservation></reservations>";

// Two bookings: HN1 has three rooms, nightly rates, an id attribute and a card; HN2 has no card,
// which tests the blank card column.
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
    // Runs once before all tests; both macros guard preconditions that every fetch below depends
    // on.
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
        // Each TestEnv gives a fresh database and data folder, so file and row counts start at
        // zero.
        TestEnv env;
        FakeChannelServer server(ChannelFixture::Certs());
        ChannelFixture::PointAt(server);
        server.SetAnswer(u"/hotels/xml/reservations"_s, kBookingAnswer);
        // A timer fetch with no id asks for the whole list; stored reports that a new booking was
        // kept.
        const BookingFetch::Outcome first = BookingFetch::GetFromBooking(env.db(), QString(), Caller::Timer);
        QVERIFY(first.stored);
        // The request carries only the configured credentials when no id is asked for.
        QCOMPARE(server.Requests().first().xml, u"<request><username>BU</username><password>BP</password></request>"_s);
        const QByteArray file = ChannelFixture::ReadFile(path(u"BOOKING_3344.xml"_s));
        ChannelXmlDoc doc;
        QVERIFY(doc.Parse(file));
        QCOMPARE(ChannelXml::LocalName(doc.Root()), u"reservation"_s);
        // Attributes are stripped from the file, so status and remark must not appear anywhere in
        // its text.
        QVERIFY(!file.contains("status=") && !file.contains("remark="));
        QVERIFY(!file.contains("5500") && !file.contains("987"));
        const auto row = XmlFiles::Find(env.db(), u"BOOKING_3344.xml"_s);
        QVERIFY(row);
        QCOMPARE(row->state, 0);
        // The card number is kept only in the row and only in sealed form; GetCardNumber recovers
        // it with its blanks intact.
        QVERIFY(modMath::IsEncrypted(row->cc));
        QCOMPARE(modMath::GetCardNumber(row->cc), u"5500 0000 0000 0004"_s);
        QCOMPARE(modMath::DecryptText(row->cvc), u"987"_s);  // the file keeps no code: the row does

        // The same answer again finds row BOOKING_3344.xml already present, so nothing new is
        // stored and the count stays at one.
        QVERIFY(!BookingFetch::GetFromBooking(env.db(), QString(), Caller::Timer).stored);
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblXmlFiles"_s).toInt(), 1);

        // The window asks by id and keeps the code too (for a new file name).
        env.db().Execute(u"DELETE FROM tblXmlFiles"_s);
        // After the row is deleted, a window fetch with an id adds <id> to the request and stores
        // the file again, with the code.
        BookingFetch::GetFromBooking(env.db(), u"3344"_s, Caller::Window);
        QCOMPARE(server.Requests().last().xml, u"<request><username>BU</username><password>BP</password><id>3344</id></request>"_s);
        QCOMPARE(modMath::DecryptText(XmlFiles::Find(env.db(), u"BOOKING_3344.xml"_s)->cvc), u"987"_s);
        clsReservation r(env.db());
        r.HotelID = u"Booking"_s;
        // Loading the stored root fills in the card from the row, because the file holds none.
        r.Load(doc.Root());
        // The reservation hands out the number without blanks: "5500 0000 0000 0004" becomes
        // "5500000000000004".
        QCOMPARE(r.CCNumber(), u"5500000000000004"_s);
        // Rooms are named R1, R2 and so on in order, and the first takes its type from the room's
        // name element.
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
        // Hotels.nl has no caller, so this fetch stands for both the window and the timer.
        BookingFetch::GetFromHotelsNL(env.db(), QString());
        QCOMPARE(server.Requests().first().xml, u"<datarequest><login>NU</login><passwd>NP</passwd></datarequest>"_s);
        const QByteArray file = ChannelFixture::ReadFile(path(u"HNL_HN1.xml"_s));
        ChannelXmlDoc doc;
        QVERIFY(doc.Parse(file));
        // The stylesheet keeps BookingsList as the root, with the Booking as its first child.
        QCOMPARE(ChannelXml::LocalName(doc.Root()), u"BookingsList"_s);
        XmlNodePtr bookingNode = ChannelXml::Children(doc.Root()).value(0);
        QCOMPARE(ChannelXml::LocalName(bookingNode), u"Booking"_s);
        // Nightly rates and the Booking's id attribute are removed from the file.
        QVERIFY(!file.contains("NightlyRates") && !file.contains("id=\"x\""));
        QVERIFY(!file.contains("4000"));
        QCOMPARE(modMath::GetCardNumber(XmlFiles::Find(env.db(), u"HNL_HN1.xml"_s)->cc), u"4000 1234 5678 9010"_s);
        // A booking with no card still gets a row, whose card column holds a single blank rather
        // than an empty string.
        QCOMPARE(XmlFiles::Find(env.db(), u"HNL_HN2.xml"_s)->cc, u" "_s);
        clsReservation r(env.db());
        r.HotelID = u"Hotels.nl"_s;
        r.Load(bookingNode);
        // numberOfRooms 3 becomes three rooms, R1 to R3, each with personsPerRoom adults, so R3
        // has 2.
        QCOMPARE(r.RoomCount(), 3);
        QCOMPARE(r.CCNumber(), u"4000123456789010"_s);
        QCOMPARE(r.Room(u"R3"_s)->Adults, 2);
        QVERIFY(env.Messages().isEmpty());
        // Sent again, and once more within one answer, before a new booking: the known ones keep
        // their rows, their files are written anew, and the new one is stored too.
        QFile::remove(path(u"HNL_HN1.xml"_s));
        // HN1 twice in one answer, then the new HN3; the repeated HN1 must not produce an error or
        // a second row.
        server.SetAnswer(u"/cgi-bin/xml/lastbookings.pl"_s, channelAnswer(u"Hotels.nl"_s, {channelBooking(u"Hotels.nl"_s, u"HN1"_s), channelBooking(u"Hotels.nl"_s, u"HN1"_s),
                                                                                           channelBooking(u"Hotels.nl"_s, u"HN3"_s)}));
        BookingFetch::GetFromHotelsNL(env.db(), QString());
        QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join(u'|')));
        QVERIFY(QFile::exists(path(u"HNL_HN1.xml"_s)));
        // The rewritten HN1 keeps its old row with the card, though the new answer carries none.
        QCOMPARE(modMath::GetCardNumber(XmlFiles::Find(env.db(), u"HNL_HN1.xml"_s)->cc), u"4000 1234 5678 9010"_s);
        QVERIFY(XmlFiles::Find(env.db(), u"HNL_HN3.xml"_s));
        // Three rows: HN1 and HN2 from the first fetch, and HN3 from the second.
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblXmlFiles"_s).toInt(), 3);
    }

    void cardNeverInFile_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QByteArray>("fragment");
        QTest::addColumn<bool>("withCode");
        // Every channel gets eight cases: four places a card can sit, each in its usual case and
        // in other letter cases; Hotels.nl capitalises the guest element.
        for (const QString& channel : {u"Booking"_s, u"Hotels.nl"_s, u"Stardekk"_s}) {
            // The fragment's guest element follows the channel's casing, so the reader meets it
            // where it expects a guest.
            const QByteArray guest = channel == u"Hotels.nl"_s ? "Customer" : "customer";
            QTest::addRow("%s guest cc_number, cc_cvc", qPrintable(channel))
                << channel << "<" + guest + "><name>Smit</name><cc_number>5500 0000 0000 0004</cc_number><cc_cvc>7391</cc_cvc></" + guest + ">" << true;
            QTest::addRow("%s guest creditCardNumber", qPrintable(channel))
                << channel << "<" + guest + "><name>Smit</name><creditCardNumber>5500 0000 0000 0004</creditCardNumber></" + guest + ">" << false;
            QTest::addRow("%s personal cc_number", qPrintable(channel))
                << channel << QByteArray("<personal><name>Smit</name><cc_number>5500 0000 0000 0004</cc_number></personal>") << false;
            QTest::addRow("%s creditcard number, cvccode", qPrintable(channel))
                << channel << QByteArray("<creditcard><type>VISA</type><number>5500 0000 0000 0004</number><cvccode>7391</cvccode></creditcard>") << true;
            // The same elements in other cases.
            QTest::addRow("%s guest CC_NUMBER, CC_CVC", qPrintable(channel))
                << channel << "<" + guest + "><name>Smit</name><CC_NUMBER>5500 0000 0000 0004</CC_NUMBER><CC_CVC>7391</CC_CVC></" + guest + ">" << true;
            QTest::addRow("%s guest CREDITCARDNUMBER", qPrintable(channel))
                << channel << "<" + guest + "><name>Smit</name><CREDITCARDNUMBER>5500 0000 0000 0004</CREDITCARDNUMBER></" + guest + ">" << false;
            QTest::addRow("%s personal Cc_Number", qPrintable(channel))
                << channel << QByteArray("<personal><name>Smit</name><Cc_Number>5500 0000 0000 0004</Cc_Number></personal>") << false;
            QTest::addRow("%s CreditCard Number, CVCCode", qPrintable(channel))
                << channel << QByteArray("<CreditCard><type>VISA</type><Number>5500 0000 0000 0004</Number><CVCCode>7391</CVCCode></CreditCard>") << true;
        }
    }
    // Wherever a channel puts the card (every element the booking reader takes a number or code
    // from), the stored file holds neither, only its owner may read it, and the booking read from
    // it finds both in its row.
    void cardNeverInFile()
    {
        QFETCH(QString, channel);
        QFETCH(QByteArray, fragment);
        QFETCH(bool, withCode);
        TestEnv env;
        FixtureHotel::Build(env.db());
        // umask 022 would normally leave a new file readable by group and others, so the check
        // below proves the writer restricts the permissions itself; the old mask is restored at
        // once.
        const mode_t was = ::umask(022);
        fetchAnswer(env.db(), channel, channelAnswer(channel, {channelBooking(channel, u"501"_s, fragment)}));
        ::umask(was);
        // The file is named by prefix plus the booking's id, for example "SD_501.xml" for
        // Stardekk.
        const QString file = path(prefix(channel) + u"501.xml"_s);
        const QByteArray text = ChannelFixture::ReadFile(file);
        // The guest name or card type must survive, so the missing digits below mean they were
        // removed and not that the fragment was lost.
        QVERIFY2(text.contains("Smit") || text.contains("VISA"), text.constData());
        // Checking the last four digits and the code catches the number in any spacing.
        QVERIFY2(!text.contains("0004") && !text.contains("7391"), text.constData());
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // No group or other bit may be set; the owner must still be able to read.
        QCOMPARE(QFileInfo(file).permissions() & others, QFileDevice::Permissions());
        QVERIFY(QFileInfo(file).permissions() & QFileDevice::ReadOwner);
        ChannelXmlDoc doc;
        QVERIFY(doc.Parse(text));
        clsReservation r(env.db());
        r.HotelID = channel;
        r.Load(bookingOf(doc, channel));
        QCOMPARE(r.CCNumber(), u"5500000000000004"_s);
        // Cases without a code element must give an empty code, not one taken from elsewhere.
        QCOMPARE(r.CCCode(), withCode ? u"7391"_s : QString());
        QVERIFY(env.Messages().isEmpty());
    }

    void ownIdNamesFile_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("files");
        // Each reservation's room id precedes its own id, so a reader taking the first id would
        // name both files BOOKING_1.xml.
        QTest::newRow("Booking.com, room id first")
            << u"Booking"_s
            << QByteArray("<reservations><reservation><room><id>1</id><name>Double room</name></room><id>7001</id></reservation>"
                          "<reservation><room><id>1</id><name>Double room</name></room><id>7002</id></reservation></reservations>")
            << QStringList{u"BOOKING_7001.xml"_s, u"BOOKING_7002.xml"_s};
        // The accommodation id 101 comes first in both Stardekk reservations; the files must still
        // be SD_S1 and SD_S2.
        QTest::newRow("channel manager, accommodation id first")
            << u"Stardekk"_s
            << QByteArray("<answer><reservations><reservation><accommodation><id>101</id></accommodation><id>S1</id><status>new</status></reservation>"
                          "<reservation><accommodation><id>101</id></accommodation><id>S2</id><status>new</status></reservation></reservations></answer>")
            << QStringList{u"SD_S1.xml"_s, u"SD_S2.xml"_s};
        // The guest's bookingNumber 0 precedes the real one in BookingDetails, so taking the first
        // match would give HNL_0.xml twice.
        QTest::newRow("Hotels.nl, guest's number first")
            << u"Hotels.nl"_s
            << QByteArray("<BookingsList><Booking><Customer><name>A</name><bookingNumber>0</bookingNumber></Customer>"
                          "<BookingDetails><bookingNumber>H1</bookingNumber></BookingDetails></Booking>"
                          "<Booking><Customer><name>B</name><bookingNumber>0</bookingNumber></Customer>"
                          "<BookingDetails><bookingNumber>H2</bookingNumber></BookingDetails></Booking></BookingsList>")
            << QStringList{u"HNL_H1.xml"_s, u"HNL_H2.xml"_s};
    }
    // A booking's file is named by the booking's own number, not by the first id inside it: two
    // bookings whose rooms share an id are two files with a row each.
    void ownIdNamesFile()
    {
        QFETCH(QString, channel);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, files);
        TestEnv env;
        FixtureHotel::Build(env.db());
        fetchAnswer(env.db(), channel, answer);
        // QDir::Name sorts the listing, so it must equal the expected list exactly, with no extra
        // or merged file.
        QCOMPARE(QDir(XmlFiles::Folder()).entryList(QDir::Files, QDir::Name), files);
        for (const QString& f : files) {
            QVERIFY2(XmlFiles::Find(env.db(), f), qPrintable(f));
            ChannelXmlDoc doc;
            QVERIFY(doc.Parse(ChannelFixture::ReadFile(path(f))));
            // OwnNumber read back from the stored file must give the same name again, so a name
            // and its content stay consistent.
            QCOMPARE(prefix(channel) + clsReservation::OwnNumber(bookingOf(doc, channel)) + u".xml"_s, f);
        }
        // Two distinct bookings give two rows, not one overwritten row.
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblXmlFiles"_s).toInt(), 2);
    }

    void unreadableAnswerTold_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<bool>("window");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("why");
        // A gateway error page, which is well-formed markup but not a reservation list.
        const QByteArray page = "<html><head><title>502 Bad Gateway</title></head><body><h1>502 Bad Gateway</h1></body></html>";
        for (const QString& channel : {u"Booking"_s, u"Hotels.nl"_s}) {
            // Each reader is given plain text, an HTML page, a broken HTML page and foreign XML,
            // all from the window; the expected text is the start of the reason.
            QTest::addRow("%s, no XML", qPrintable(channel)) << channel << true << QByteArray("Service Unavailable") << u"het is geen geldige XML ("_s;
            QTest::addRow("%s, error page", qPrintable(channel)) << channel << true << page << u"het is een webpagina"_s;
            QTest::addRow("%s, broken error page", qPrintable(channel)) << channel << true << QByteArray("<HTML><body>Error<br></body>") << u"het is een webpagina"_s;
            QTest::addRow("%s, other XML", qPrintable(channel)) << channel << true << QByteArray("<error>login failed</error>") << u"er staat geen lijst van reservaties"_s;
        }
        // One timer case checks that only the box is left out, while the log entry stays.
        QTest::newRow("Booking, error page, timer") << u"Booking"_s << false << page << u"het is een webpagina"_s;
    }
    // An answer that is no list of reservations is said to be unreadable: in a box when the
    // window fetched, in the error log always; nothing is stored.
    void unreadableAnswerTold()
    {
        QFETCH(QString, channel);
        QFETCH(bool, window);
        QFETCH(QByteArray, answer);
        QFETCH(QString, why);
        TestEnv env;
        fetchAnswer(env.db(), channel, answer, window);
        // Messages name Booking.com in full, while the other channels appear under the name given.
        const QString name = channel == u"Booking"_s ? u"Booking.com"_s : channel;
        const QString text = u"Het antwoord van "_s + name + u" kon niet gelezen worden: "_s;
        // From the window exactly one box begins with the common text plus the reason; the timer
        // shows none.
        if (window) {
            QCOMPARE(env.Messages().size(), 1);
            QVERIFY2(env.Messages().first().startsWith(text + why), qPrintable(env.Messages().first()));
        } else {
            QVERIFY(env.Messages().isEmpty());
        }
        // The error log gets the same text whichever caller fetched.
        QVERIFY(ChannelFixture::ErrLog(env.dataPath()).contains(text + why));
        // An unreadable answer leaves no rows behind.
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblXmlFiles"_s).toInt(), 0);
    }

    void impossibleNumbersRefused_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<bool>("window");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("why");
        // from and to include the closing "<", so only the whole value is swapped, for example
        // "<numberofguests>2<" to "<numberofguests>-5<".
        QTest::newRow("Booking.com, -5 guests") << u"Booking"_s << true << QByteArray("<numberofguests>2<") << QByteArray("<numberofguests>-5<")
                                               << u"onmogelijk aantal volwassenen: -5"_s;
        // 1e308 still fits in a double but is refused as a price, so the limit is not just
        // overflow.
        QTest::newRow("Booking.com, price 1e308") << u"Booking"_s << true << QByteArray("<totalprice>150.00<") << QByteArray("<totalprice>1e308<")
                                                 << u"onmogelijk bedrag voor de prijs: 1e308"_s;
        QTest::newRow("Booking.com, price beyond a double, timer") << u"Booking"_s << false << QByteArray("<totalprice>150.00<")
                                                                  << QByteArray("<totalprice>1e999<") << u"onmogelijk bedrag voor de prijs: 1e999"_s;
        QTest::newRow("Hotels.nl, -5 persons") << u"Hotels.nl"_s << true << QByteArray("<personsPerRoom>2<") << QByteArray("<personsPerRoom>-5<")
                                              << u"onmogelijk aantal volwassenen: -5"_s;
        QTest::newRow("Hotels.nl, price 1e308") << u"Hotels.nl"_s << true << QByteArray("<totalPricePerRoom>99,00<")
                                               << QByteArray("<totalPricePerRoom>1e308<") << u"onmogelijk bedrag voor de prijs: 1e308"_s;
        QTest::newRow("channel manager, -5 adults") << u"Stardekk"_s << true << QByteArray("<numberofadults>2<") << QByteArray("<numberofadults>-5<")
                                                   << u"onmogelijk aantal volwassenen: -5"_s;
        // Babies are not in the base booking, so the element is added just before the
        // accommodation closes.
        QTest::newRow("channel manager, 100000 babies") << u"Stardekk"_s << true << QByteArray("</accommodation>")
                                                       << QByteArray("<numberofbabies>100000</numberofbabies></accommodation>")
                                                       << u"onmogelijk aantal baby's: 100000"_s;
        QTest::newRow("channel manager, negative total") << u"Stardekk"_s << true << QByteArray("<totalprice>90.00<") << QByteArray("<totalprice>-90.00<")
                                                        << u"onmogelijk bedrag voor de prijs: -90.00"_s;
        // A day price is checked on its own, with its own wording in the reason.
        QTest::newRow("channel manager, day price 1e308, timer")
            << u"Stardekk"_s << false << QByteArray("</accommodation>") << QByteArray("<price date=\"2026-12-20\">1e308</price></accommodation>")
            << u"onmogelijk bedrag voor een dagprijs: 1e308"_s;
        // Words for numbers no amount can be, as the conversion would read them.
        QTest::newRow("Booking.com, price inf") << u"Booking"_s << true << QByteArray("<totalprice>150.00<") << QByteArray("<totalprice>inf<")
                                               << u"onmogelijk bedrag voor de prijs: inf"_s;
        QTest::newRow("Booking.com, price NaN, timer") << u"Booking"_s << false << QByteArray("<totalprice>150.00<") << QByteArray("<totalprice>NaN<")
                                                      << u"onmogelijk bedrag voor de prijs: NaN"_s;
        // The blanks around INF are dropped in the reason, which shows the value trimmed.
        QTest::newRow("Hotels.nl, price INF") << u"Hotels.nl"_s << true << QByteArray("<totalPricePerRoom>99,00<")
                                             << QByteArray("<totalPricePerRoom> INF <") << u"onmogelijk bedrag voor de prijs: INF"_s;
        QTest::newRow("Hotels.nl, price 1e309") << u"Hotels.nl"_s << true << QByteArray("<totalPricePerRoom>99,00<")
                                               << QByteArray("<totalPricePerRoom>1e309<") << u"onmogelijk bedrag voor de prijs: 1e309"_s;
        QTest::newRow("channel manager, total -inf") << u"Stardekk"_s << true << QByteArray("<totalprice>90.00<") << QByteArray("<totalprice>-inf<")
                                                    << u"onmogelijk bedrag voor de prijs: -inf"_s;
        QTest::newRow("channel manager, total nan") << u"Stardekk"_s << true << QByteArray("<totalprice>90.00<") << QByteArray("<totalprice>nan<")
                                                   << u"onmogelijk bedrag voor de prijs: nan"_s;
        QTest::newRow("channel manager, day price +inf, timer")
            << u"Stardekk"_s << false << QByteArray("</accommodation>") << QByteArray("<price date=\"2026-12-20\">+inf</price></accommodation>")
            << u"onmogelijk bedrag voor een dagprijs: +inf"_s;
        QTest::newRow("channel manager, day price 1e309")
            << u"Stardekk"_s << true << QByteArray("</accommodation>") << QByteArray("<price date=\"2026-12-20\">1e309</price></accommodation>")
            << u"onmogelijk bedrag voor een dagprijs: 1e309"_s;
    }
    // A booking with numbers no booking can have is refused: nothing of it is stored, it is named
    // in the fetch's summary (a box from the window only) and in the error log, and the bookings
    // after it are stored.
    void impossibleNumbersRefused()
    {
        QFETCH(QString, channel);
        QFETCH(bool, window);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, why);
        TestEnv env;
        FixtureHotel::Build(env.db());
        // The bad booking is built from the channel's normal one and changed in a single value.
        QByteArray bad = channelBooking(channel, u"BAD1"_s);
        // Without this check a replace that matched nothing would leave the booking valid, and the
        // test would prove nothing.
        QVERIFY(bad.contains(from));
        bad.replace(from, to);
        // The bad booking comes first, so OK1 being stored shows that the fetch goes on after a
        // refusal.
        fetchAnswer(env.db(), channel, channelAnswer(channel, {bad, channelBooking(channel, u"OK1"_s)}), window);
        const QString badFile = prefix(channel) + u"BAD1.xml"_s;
        QVERIFY(!XmlFiles::Find(env.db(), badFile));
        QVERIFY(!QFile::exists(path(badFile)));
        QVERIFY(XmlFiles::Find(env.db(), prefix(channel) + u"OK1.xml"_s));
        QVERIFY(QFile::exists(path(prefix(channel) + u"OK1.xml"_s)));
        if (window) {
            QCOMPARE(env.Messages().size(), 1);
            // The summary counts the refused bookings and then lists each as file name, colon and
            // reason.
            QCOMPARE(env.Messages().first(), u"1 boeking niet overgenomen:\n"_s + badFile + u": "_s + why);
        } else {
            QVERIFY(env.Messages().isEmpty());
        }
        // The log line holds the same file and reason after a ", niet overgenomen" marker and a
        // tab.
        QVERIFY(ChannelFixture::ErrLog(env.dataPath()).contains(u", niet overgenomen\t"_s + badFile + u": "_s + why));
    }

    // The rows of an answer are made together; a row another desk made in the meantime is kept
    // as that desk wrote it, and the answer's other rows are made all the same.
    void newRowsKeepAnotherDesksRow()
    {
        TestEnv env;
        // A second connection to the same database stands for another desk writing between this
        // desk's reads.
        std::unique_ptr<Database> otherDesk = env.OpenAnother();
        // The other desk's row for BOOKING_120.xml has its own card and state 1, so any overwrite
        // would show.
        XmlFiles::Insert(*otherDesk, u"BOOKING_120.xml"_s, u"4111 1111 1111 1111"_s);
        otherDesk->Execute(u"UPDATE tblXmlFiles SET State = 1 WHERE FileName = 'BOOKING_120.xml'"_s);
        std::vector<XmlFiles::NewRow> rows;
        // 150 rows, BOOKING_0 to BOOKING_149, among them the name the other desk already holds.
        for (int i = 0; i < 150; ++i)
            rows.push_back({u"BOOKING_%1.xml"_s.arg(i), u"5500 0000 0000 0004"_s, u"987"_s, {}, {}, {}});
        int made = 0;
        {
            // All rows of the batch are written inside one transaction, which is committed once.
            TransGuard guard(env.db(), true);
            made = XmlFiles::InsertNew(env.db(), rows);
            guard.Commit();
        }
        // 149 made: 150 asked for minus the one row that already existed.
        QCOMPARE(made, 149);
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblXmlFiles"_s).toInt(), 150);
        const auto kept = XmlFiles::Find(env.db(), u"BOOKING_120.xml"_s);
        // The existing row keeps its state and its card, not the batch's values.
        QCOMPARE(kept->state, 1);
        QCOMPARE(modMath::GetCardNumber(kept->cc), u"4111 1111 1111 1111"_s);
        const auto made149 = XmlFiles::Find(env.db(), u"BOOKING_149.xml"_s);
        // A row the batch made starts in state 0 with its card and code sealed.
        QCOMPARE(made149->state, 0);
        QVERIFY(modMath::IsEncrypted(made149->cc));
        QCOMPARE(modMath::DecryptText(made149->cvc), u"987"_s);
    }

    // The window's listing: waiting rows of the channel; the missing files are named in the
    // fetch's one summary, with what else the fetch has to tell.
    void listingTellsMissingFile()
    {
        TestEnv env;
        // Two Booking.com rows and one Hotels.nl row, none with a file on disk.
        XmlFiles::Insert(env.db(), u"BOOKING_9.xml"_s);
        XmlFiles::Insert(env.db(), u"BOOKING_8.xml"_s);
        XmlFiles::Insert(env.db(), u"HNL_9.xml"_s);
        // An empty list stores nothing but still lists the waiting rows of this channel only, so
        // HNL_9.xml is left out.
        const BookingFetch::Outcome out = BookingFetch::ReadBookingAnswer(env.db(), "<reservations/>", Caller::Window, QString());
        QCOMPARE(QSet<QString>(out.waiting.begin(), out.waiting.end()), (QSet<QString>{u"BOOKING_8.xml"_s, u"BOOKING_9.xml"_s}));
        // Both waiting rows lack their file, so both are named as missing.
        QCOMPARE(QSet<QString>(out.missing.begin(), out.missing.end()), (QSet<QString>{u"BOOKING_8.xml"_s, u"BOOKING_9.xml"_s}));
        QCOMPARE(env.Messages().size(), 1);
        // Both missing files appear in the one message instead of one box each.
        QVERIFY2(env.Messages().first().contains(u"file BOOKING_9.xml terugophalen!!!"_s), qPrintable(env.Messages().first()));
        QVERIFY2(env.Messages().first().contains(u"file BOOKING_8.xml terugophalen!!!"_s), qPrintable(env.Messages().first()));
        // An answer that cannot be read lists them all the same, in the same one summary.
        env.ClearMessages();
        // The listing does not depend on the answer being readable: both waiting rows are still
        // returned.
        QCOMPARE(BookingFetch::ReadBookingAnswer(env.db(), "not xml", Caller::Window, QString()).waiting.size(), 2);
        QCOMPARE(env.Messages().size(), 1);
        // The unreadable reason leads the same single message, and the missing files follow it.
        QVERIFY2(env.Messages().first().startsWith(u"Het antwoord van Booking.com kon niet gelezen worden: "_s), qPrintable(env.Messages().first()));
        QVERIFY2(env.Messages().first().contains(u"file BOOKING_9.xml terugophalen!!!"_s), qPrintable(env.Messages().first()));
    }

    // Hostile reservation ids and booking numbers are logged and skipped.
    void hostileIdsSkipped()
    {
        TestEnv env;
        // A path-climbing id and a quoted id must be rejected before any file name or query is
        // built from them.
        BookingFetch::ReadBookingAnswer(env.db(), "<reservations><reservation><id>../../x</id></reservation><reservation><id>1' OR '1</id></reservation></reservations>",
                                        Caller::Timer, QString());
        // A booking number with a slash would make a path, so it is skipped too.
        BookingFetch::ReadHotelsNlAnswer(env.db(), "<BookingsList><Booking><BookingDetails><bookingNumber>a/b</bookingNumber></BookingDetails></Booking></BookingsList>",
                                         u"x"_s);
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblXmlFiles"_s).toInt(), 0);
        // No file is written under any name, not even a cleaned-up one.
        QCOMPARE(QDir(XmlFiles::Folder()).entryList(QDir::Files).size(), 0);
        // One "overgeslagen" log entry for each of the three skipped ids.
        QCOMPARE(ChannelFixture::ErrLog(env.dataPath()).count(u"overgeslagen"_s), 3);
    }
};

// Generates main(), which runs every private slot of the test class in turn.
QTEST_MAIN(BookingFetchTest)
#include "BookingFetch_test.moc"
