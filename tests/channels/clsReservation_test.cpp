/*
 * Tests how clsReservation reads one booking: the text is parsed into a ChannelXmlDoc, HotelID
 * names the channel, and Load reads the root in that channel's way. Results are checked through
 * rooms keyed R1, R2 and so on, their day prices, the reservation's dates and totals, the card
 * accessors, the person summaries and the list of amounts that could not be read. The card tests
 * set the pass phrase in QSettings and then call modCardKey::Attach on each database, and they
 * remove the phrase again at the end. Other slots cover ChannelText::AmountValue on its own and
 * ShowRooms, which leaves out cages already taken by the booking's other rooms.
 */
#include "channels/ChannelXml.h"
#include "channels/XmlFiles.h"
#include "channels/clsReservation.h"
#include "channels/clsReservationRooms.h"
#include "core/db/modCardKey.h"
#include "core/util/modMathCrypto.h"
#include "tests/support/ChannelFixture.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace {
// Reads one booking element given as text.
void read(clsReservation& r, const QByteArray& xml, const QString& channel)
{
    ChannelXmlDoc doc;
    // QVERIFY2 fails only this helper and returns from it, so a parse error leaves the caller's
    // checks to fail on an empty reservation.
    QVERIFY2(doc.Parse(xml), qPrintable(doc.ErrorReason()));
    // HotelID is set before Load because the channel decides how elements are read.
    r.HotelID = channel;
    r.Load(doc.Root());
}

QDate day(const clsDayPrice& p) { return p.Datum.date(); }
}  // namespace

class clsReservationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // A channel-manager booking: guest, language, dates over its rooms, the mapped cage type, day
    // prices as sent (point or comma) and a total spread over the nights when "price" is empty.
    void channelManagerBooking()
    {
        TestEnv env;
        // The fixture hotel supplies the cage type that accommodation id 101 is mapped to.
        FixtureHotel::Build(env.db());
        clsReservation r(env.db());
        // The card number has spaces and a dash and the CVC is padded and five digits long; the
        // second accommodation has a total but empty price elements.
        read(r,
             "<reservation><id>77</id><status>modified</status>"
             "<customer><first_name>Ann</first_name><last_name>Claes</last_name><lang>uk</lang><countrycode>XX</countrycode>"
             "<cc_number>4111 1111-1111 1111</cc_number><cc_cvc> 12345 </cc_cvc><remarks>Late</remarks><notify>mail</notify></customer>"
             "<accommodation><id>101</id><name>Cat room</name><arrival_date>2009-07-10</arrival_date><departure_date>2009-07-12</departure_date>"
             "<numberofadults>2</numberofadults><numberofbabies>1</numberofbabies>"
             "<price date=\"2009-07-10\" rate_id=\"5\">45.00</price><price date=\"2009-07-11\" rate_id=\"5\">45,00</price></accommodation>"
             "<accommodation><id>999</id><name>Suite</name><arrival_date>2009-07-08</arrival_date><departure_date>2009-07-11</departure_date>"
             "<totalprice>90.00</totalprice><price/><price/></accommodation>"
             "</reservation>",
             u"Stardekk"_s);
        QCOMPARE(r.BookingNumber, u"77"_s);
        QCOMPARE(r.Status, u"modified"_s);
        QCOMPARE(r.Name, u"Claes"_s);
        // The language "uk" is read as EN.
        QCOMPARE(r.Lang, u"EN"_s);
        // The notify element is added to the remarks as a second line.
        QCOMPARE(r.Remarks, u"Late\nConfirm by mail!"_s);
        // Spaces and dashes are stripped from the card number.
        QCOMPARE(r.CCNumber(), u"4111111111111111"_s);
        // The CVC is trimmed and cut to four characters: " 12345 " gives "1234".
        QCOMPARE(r.CCCode(), u"1234"_s);
        // The reservation's dates span all its rooms: the earliest arrival and the latest
        // departure of the two accommodations.
        QCOMPARE(r.Arrivaldate.date(), QDate(2009, 7, 8));
        QCOMPARE(r.Departuredate.date(), QDate(2009, 7, 12));
        QCOMPARE(r.RoomCount(), 2);
        const clsReservationRooms* cat = r.Room(u"R1"_s);
        QVERIFY(cat);
        // RoomType comes from the fixture's mapping of id 101, not from the name element.
        QCOMPARE(cat->RoomType, u"KATTENKOOI"_s);
        QCOMPARE(cat->RoomID, qint64(101));
        // Rate is read from the rate_id attribute of the price elements.
        QCOMPARE(cat->Rate, 5);
        QCOMPARE(cat->DayPrices.size(), 2);
        QCOMPARE(cat->DayPrices[0].Price, 45.0);
        // The text "45,00" with a comma is read as the same value as "45.00".
        QCOMPARE(cat->DayPrices[1].Price, 45.0);
        QCOMPARE(day(cat->DayPrices[1]), QDate(2009, 7, 11));
        const clsReservationRooms* suite = r.Room(u"R2"_s);
        QVERIFY(suite);
        QCOMPARE(suite->RoomType, u"Suite"_s);
        // Three nights with empty prices share the total: 90 / 3 = 30 per night, each flagged Web.
        QCOMPARE(suite->DayPrices.size(), 3);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(suite->DayPrices[k].Price, 30.0);
            QVERIFY(suite->DayPrices[k].Web);
            QCOMPARE(day(suite->DayPrices[k]), QDate(2009, 7, 8).addDays(k));
        }
        // The result equals the suite's totalprice; the cat room sent day prices but no totalprice
        // element.
        QCOMPARE(r.TotalPrice(), 90.0);
        // The short form gives each count with a letter; the long form leaves out zero counts and
        // uses the singular for one baby.
        QCOMPARE(r.TotalPersons(true), u"2A 0C 1B"_s);
        QCOMPARE(r.TotalPersons(false), u"2 Adults,1 Baby"_s);
        QVERIFY(r.AllRoomsReserved());
        // No message was raised, so every element in the booking was known to the reader.
        QVERIFY(env.Messages().isEmpty());
    }

    // Hotels.nl: one details element makes identical rooms, only the first with its price; the
    // card number "DEL" in the file is read from the booking's row.
    void hotelsNlBooking()
    {
        TestEnv env;
        // The file row carries the card number that the booking text replaces with "del".
        XmlFiles::Insert(env.db(), u"HNL_H55.xml"_s, u"5555444433332222"_s);
        clsReservation fromBooking(env.db());
        ChannelXmlDoc doc;
        QVERIFY(doc.Parse("<Booking><BookingDetails><bookingNumber>H55</bookingNumber><numberOfRooms>3</numberOfRooms><personsPerRoom>2</personsPerRoom>"
                          "<totalPricePerRoom>120,50</totalPricePerRoom><roomType>DOUBLE ROOM</roomType></BookingDetails>"
                          "<Customer><name>Smit</name><creditCardType>VISA</creditCardType><creditCardNumber>del</creditCardNumber></Customer></Booking>"));
        fromBooking.HotelID = u"Hotels.nl"_s;
        fromBooking.Load(doc.Root());
        // numberOfRooms 3 turns the single details element into three identical rooms.
        QCOMPARE(fromBooking.RoomCount(), 3);
        QStringList keys;
        for (const auto& [k, room] : fromBooking.Rooms()) {
            keys << k;
            QCOMPARE(room->Adults, 2);
            QCOMPARE(room->RoomType, u"DOUBLE ROOM"_s);
            // Only R1 carries the total per room, where "120,50" is read as 120.5; the copies get
            // 0.
            QCOMPARE(room->TotalPrice, k == u"R1"_s ? 120.5 : 0.0);
        }
        // Rooms iterate in key order R1, R2, R3.
        QCOMPARE(keys, (QStringList{u"R1"_s, u"R2"_s, u"R3"_s}));
        QCOMPARE(fromBooking.CCNumber(), u"5555444433332222"_s);
        QCOMPARE(fromBooking.CCowner, u"Smit"_s);
        // Without a lang element the language falls back to EN.
        QCOMPARE(fromBooking.Lang, u"EN"_s);
        QVERIFY(!fromBooking.AllRoomsReserved());
        // All three rooms share one type, so RoomTypesCount gives one group with x equal to 3.
        const QList<clsReservation::RoomGroup> groups = fromBooking.RoomTypesCount();
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups.first().x, 3);
    }

    // The card a channel sent, kept sealed in the booking's row, read at a desk whose pass phrase
    // is not the database's: no number, and the booking says its card cannot be read here.
    void cardOfAnotherWorkstationsKey()
    {
        TestEnv env;
        // The phrase must be set before Attach and before Insert, which seals the card in the row.
        QSettings().setValue(u"Security/CardPassPhrase"_s, u"phrase of the first desk"_s);
        modCardKey::Attach(env.db());
        XmlFiles::Insert(env.db(), u"HNL_H56.xml"_s, u"5555444433332222"_s);
        const QByteArray booking("<Booking><BookingDetails><bookingNumber>H56</bookingNumber><numberOfRooms>1</numberOfRooms>"
                                 "<personsPerRoom>2</personsPerRoom><roomType>DOUBLE ROOM</roomType></BookingDetails>"
                                 "<Customer><name>Smit</name><creditCardNumber>del</creditCardNumber></Customer></Booking>");
        // Builds a fresh reservation on the given database; if the text fails to parse, the
        // reservation is returned unloaded.
        auto load = [&](Database& db) {
            auto r = std::make_unique<clsReservation>(db);
            ChannelXmlDoc doc;
            if (doc.Parse(booking)) {
                r->HotelID = u"Hotels.nl"_s;
                r->Load(doc.Root());
            }
            return r;
        };
        QSettings().remove(u"Security"_s);
        // A second connection attached with no phrase cannot open the sealed card: CCNumber is
        // empty and CardUnreadable reports it.
        std::unique_ptr<Database> other = env.OpenAnother();
        modCardKey::Attach(*other);
        auto there = load(*other);
        QCOMPARE(there->CCNumber(), QString());
        QVERIFY(there->CardUnreadable());

        // With the same phrase restored, Attach must run again on that connection before the card
        // becomes readable.
        QSettings().setValue(u"Security/CardPassPhrase"_s, u"phrase of the first desk"_s);
        modCardKey::Attach(*other);
        auto copied = load(*other);
        QCOMPARE(copied->CCNumber(), u"5555444433332222"_s);
        QVERIFY(!copied->CardUnreadable());
        // Removes the phrase and resets the card key check so later slots start without them.
        QSettings().remove(u"Security"_s);
        modMath::SetDatabaseCardKeyCheck(QString());
    }

    // A Booking.com room: name, guest, dates; an element the reader does not know is told and
    // logged, and the rest is read.
    void bookingRoomAndUnknownElement()
    {
        TestEnv env;
        clsReservation r(env.db());
        read(r,
             "<reservation><id>B1</id><customer><first_name>Jo</first_name><last_name>Peters</last_name></customer>"
             "<room><id>9</id><name>Double room</name><guest_name>Jo</guest_name><arrival_date>2026-12-20</arrival_date>"
             "<departure_date>2026-12-23</departure_date><numberofguests>2</numberofguests><totalprice>150.00</totalprice></room>"
             "<surprise>1</surprise><hotel_id>4</hotel_id></reservation>",
             u"Booking"_s);
        QCOMPARE(r.RoomCount(), 1);
        QCOMPARE(r.Room(u"R1"_s)->RoomType, u"Double room"_s);
        QCOMPARE(r.Room(u"R1"_s)->Guest, u"Jo"_s);
        QCOMPARE(r.Departuredate.date(), QDate(2026, 12, 23));
        QCOMPARE(r.TotalPrice(), 150.0);
        // The unknown element is reported once, while hotel_id is known and raises nothing.
        QCOMPARE(env.Messages(), QStringList{u"Unknown XMLObj 'surprise'"_s});
        // The error log line names the channel after "Load Reservations-XML" and is followed by a
        // tab and the message.
        QVERIFY(ChannelFixture::ErrLog(env.dataPath()).contains(u" : Load Reservations-XML Booking\tUnknown XMLObj 'surprise'"_s));
    }

    // Each row gives two rooms whose ids are missing, partly missing or doubled.
    void roomsKeptApart_data()
    {
        QTest::addColumn<QByteArray>("rooms");
        QTest::newRow("Booking.com rooms without id") << QByteArray("<room><name>A</name><numberofguests>1</numberofguests></room>"
                                                                    "<room><name>B</name><numberofguests>2</numberofguests></room>");
        QTest::newRow("Booking.com, the second room without id") << QByteArray("<room><id>7</id><name>A</name><numberofguests>1</numberofguests></room>"
                                                                               "<room><name>B</name><numberofguests>2</numberofguests></room>");
        QTest::newRow("Booking.com, a room with two ids") << QByteArray("<room><id>7</id><id>8</id><name>A</name><numberofguests>1</numberofguests></room>"
                                                                        "<room><id>9</id><name>B</name><numberofguests>2</numberofguests></room>");
        QTest::newRow("accommodations without id") << QByteArray("<accommodation><name>A</name><numberofadults>1</numberofadults></accommodation>"
                                                                 "<accommodation><name>B</name><numberofadults>2</numberofadults></accommodation>");
    }
    // Every room of a booking is a room of its own, keyed R1, R2 in order, whatever ids it carries.
    void roomsKeptApart()
    {
        QFETCH(QByteArray, rooms);
        TestEnv env;
        clsReservation r(env.db());
        // Each row's rooms are wrapped in one reservation element.
        read(r, "<reservation><id>K1</id>" + rooms + "</reservation>", u"Booking"_s);
        QCOMPARE(r.RoomCount(), 2);
        QCOMPARE(r.Room(u"R1"_s)->RoomType, u"A"_s);
        QCOMPARE(r.Room(u"R1"_s)->Adults, 1);
        QCOMPARE(r.Room(u"R2"_s)->RoomType, u"B"_s);
        QCOMPARE(r.Room(u"R2"_s)->Adults, 2);
        // Adults add up across the rooms: 1 + 2 = 3.
        QCOMPARE(r.TotalPersons(true), u"3A 0C 0B"_s);
        QVERIFY(env.Messages().isEmpty());
    }

    void totalPersons_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("adults");
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("babies");
        QTest::addColumn<bool>("shortForm");
        QTest::addColumn<QString>("expected");
        QTest::newRow("EN short") << u"EN"_s << 2 << 0 << 1 << true << u"2A 0C 1B"_s;
        QTest::newRow("NL short") << u"NL"_s << 2 << 1 << 0 << true << u"2V 1K 0B"_s;
        QTest::newRow("NL long") << u"NL"_s << 2 << 1 << 0 << false << u"2 Volwassenen,1 Kind"_s;
        QTest::newRow("FR long one adult") << u"FR"_s << 1 << 0 << 0 << false << u"1 Adulte"_s;
        QTest::newRow("DE long") << u"DE"_s << 2 << 2 << 2 << false << u"2 Erwachsen,2 Kinder,2 Babys"_s;
        // A language without a word table gives an empty string, even in the short form.
        QTest::newRow("other language") << u"ES"_s << 2 << 0 << 0 << true << QString();
        // With all counts at zero the long form is empty.
        QTest::newRow("nobody long") << u"EN"_s << 0 << 0 << 0 << false << QString();
    }
    void totalPersons()
    {
        QFETCH(QString, lang);
        QFETCH(int, adults);
        QFETCH(int, children);
        QFETCH(int, babies);
        QFETCH(bool, shortForm);
        QFETCH(QString, expected);
        TestEnv env(false);
        clsReservation r(env.db());
        read(r,
             QStringLiteral("<reservation><customer><lang>%1</lang></customer><room><id>1</id><numberofguests>%2</numberofguests></room></reservation>")
                 .arg(lang)
                 .arg(adults)
                 .toUtf8(),
             u"Booking"_s);
        // Children and babies are set through the string setters after Load, since the booking
        // text only carries the guest count.
        r.Room(u"R1"_s)->SetChildren(QString::number(children));
        r.Room(u"R1"_s)->SetBabies(QString::number(babies));
        QCOMPARE(r.TotalPersons(shortForm), expected);
    }

    // One separator before three digits is read by the channel's own decimal sign (the other sign
    // groups thousands); without a sign the form says no one value and is left unread.
    void threeDigitsBySign_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<double>("value");  // -1: none, ambiguous
        // With '.' as the channel's decimal sign, the comma in "1,250" groups thousands (1250),
        // while "1.250" means 1.25.
        QTest::newRow("1,250 decimal point") << u"1,250"_s << u"."_s << 1250.0;
        QTest::newRow("1.250 decimal point") << u"1.250"_s << u"."_s << 1.25;
        QTest::newRow("1.250 decimal comma") << u"1.250"_s << u","_s << 1250.0;
        QTest::newRow("EUR 12,500 decimal point") << u"EUR 12,500"_s << u"."_s << 12500.0;
        // A leading 0, or four digits before the separator, rules out thousands whatever the sign.
        QTest::newRow("0,250 is no thousand") << u"0,250"_s << QString() << 0.25;
        QTest::newRow("1250,000 is no thousand") << u"1250,000"_s << QString() << 1250.0;
        QTest::newRow("1,25 unchanged") << u"1,25"_s << QString() << 1.25;
        QTest::newRow("1.250 without a sign") << u"1.250"_s << QString() << -1.0;
    }
    void threeDigitsBySign()
    {
        QFETCH(QString, text);
        QFETCH(QString, sign);
        QFETCH(double, value);
        bool ambiguous = false;
        // An empty sign is passed as a null QChar, meaning the channel has no decimal sign of its
        // own.
        const std::optional<double> v = ChannelText::AmountValue(text, sign.isEmpty() ? QChar() : sign.at(0), &ambiguous);
        // The ambiguous flag is set exactly for the row marked -1, and then no value is returned.
        QCOMPARE(ambiguous, value < 0);
        if (value < 0)
            QVERIFY(!v);
        else
            QCOMPARE(v.value_or(-1), value);
    }
    // A channel without a decimal sign of its own: the total is not taken, and the desk is told both
    // readings.
    void threeDigitsOfAnotherChannel()
    {
        TestEnv env(false);
        clsReservation r(env.db());
        // The channel "Other" has no decimal sign of its own, so "1.250" cannot be read as one
        // value.
        read(r, "<reservation><room><id>1</id><numberofguests>1</numberofguests><totalprice>1.250</totalprice></room></reservation>", u"Other"_s);
        QCOMPARE(r.UnreadAmounts().size(), qsizetype(1));
        // The single message names both readings, 1250,00 and 1,25.
        QVERIFY2(r.UnreadAmounts().first().contains(u"1250,00 of 1,25"_s), qPrintable(r.UnreadAmounts().first()));
        // The unread total is left at 0 rather than guessed.
        QCOMPARE(r.Room(u"R1"_s)->TotalPrice, 0.0);
    }

    // The free cages of one room leave out the cages chosen for the booking's other rooms.
    void showRoomsLeavesOutOtherRooms()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        clsReservation r(env.db());
        // Only R1 carries dates; R2 gives just an id.
        read(r, "<reservation><room><id>1</id><arrival_date>2026-12-20</arrival_date><departure_date>2026-12-22</departure_date></room>"
                "<room><id>2</id></room></reservation>",
             u"Booking"_s);
        // ShowRooms binds :DagVan, :DagTot and :RoomType in this query.
        r.SetSQLRooms(u"SELECT ID, Code FROM tblCages WHERE :DagVan < :DagTot AND (:RoomType = '*' OR Code LIKE 'K%') ORDER BY Code"_s);
        r.Room(u"R1"_s)->RoomID = f.cageK1;
        r.Room(u"R2"_s)->RoomID = f.cageK2;
        // K2 is left out because R2 holds it; K1 stays because it is passed as the cage currently
        // chosen for this room.
        Recordset rs = r.ShowRooms(u"K"_s, true, f.cageK1);
        QStringList codes;
        for (; !rs.IsEOF(); rs.MoveNext())
            codes << rs.Text(u"Code"_s);
        QVERIFY(codes.contains(u"K1"_s));
        QVERIFY(!codes.contains(u"K2"_s));
        QVERIFY(codes.contains(u"C1"_s));
        // Both rooms now have a RoomID, so every room counts as reserved.
        QVERIFY(r.AllRoomsReserved());
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(clsReservationTest)
#include "clsReservation_test.moc"
