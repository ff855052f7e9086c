/*
 * Checks the stay pricing helpers and the name lookups behind them. clsTotals acts as a bag of
 * values keyed by name that refuses a duplicate key, clsRoom prices a stay with a discount and
 * grouped extras, and clsRooms merges equal lines. The first three tests use objects in memory
 * only. The last writes its own cages, customer, reservation, stays and police rows into a TestEnv
 * database and reads them back through clsRoomTypes and modHotel.
 */
#include "core/app/Globals.h"
#include "stays/clsRoomTypes.h"
#include "stays/clsRooms.h"
#include "stays/clsTotals.h"
#include "stays/modHotelNames.h"
#include "tests/support/TestDb.h"

class clsRoomsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void totalsKeys()
    {
        // Keys match case-sensitively, so "name" finds nothing, and any missing key reads as an
        // empty string rather than throwing. A second Add under an existing key throws
        // std::invalid_argument and leaves the first value in place.
        clsTotals bag;
        bag.Add(QStringLiteral("Jan"), QStringLiteral("Name"));
        QCOMPARE(bag.Value(QStringLiteral("Name")), QStringLiteral("Jan"));
        QCOMPARE(bag.Value(QStringLiteral("name")), QString());
        QCOMPARE(bag.Value(QStringLiteral("Total")), QString());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, bag.Add(QStringLiteral("Piet"), QStringLiteral("Name")));
        QCOMPARE(bag.Value(QStringLiteral("Name")), QStringLiteral("Jan"));
    }

    void roomPriceExtrasAndKey()
    {
        clsRoom room;
        room.Init(QStringLiteral("K1"), QDateTime(), QDateTime(), 100, 1, 0);
        room.SetDiscount(10);
        // Worked numbers: 100 less 10 % is 90, and four extras at 5 each add 20 with no discount,
        // so Prijs is 110. Only neighbouring equal names merge: A, A becomes one line with Aantal
        // 2 and Prijs 10, then B, then A again as a third line. That gives three extras and the
        // key K1|A|B|A:110.
        for (const char* n : {"A", "A", "B", "A"}) room.AddExtra({QString::fromLatin1(n), 5, 1});
        QCOMPARE(room.Prijs(), 90.0 + 20.0);
        const QList<clsExtra> extras = room.Extras();
        QCOMPARE(extras.size(), 3);
        QCOMPARE(extras[0].Naam, QStringLiteral("A"));
        QCOMPARE(extras[0].Aantal, 2L);
        QCOMPARE(extras[0].Prijs, 10.0);
        QCOMPARE(extras[0].Key(), QStringLiteral("A_2"));
        QCOMPARE(extras[2].Naam, QStringLiteral("A"));
        QCOMPARE(room.Key(), QStringLiteral("K1|A|B|A:110"));

        // One extra on its own: 100 less 10 % is 90, plus the extra's 5 gives 95, so the discount
        // leaves the extra untouched here too.
        clsRoom single;
        single.Init(QStringLiteral("K2"), QDateTime(), QDateTime(), 100, 1, 0);
        single.SetDiscount(10);
        single.AddExtra({QStringLiteral("Voer"), 5, 1});
        QCOMPARE(single.Prijs(), 95.0);
    }

    void equalLinesMerge()
    {
        clsRooms rooms;
        auto make = [](double price) {
            auto r = std::make_unique<clsRoom>();
            r->Init(QStringLiteral("K1"), QDateTime(), QDateTime(), price, 1, 0);
            return r;
        };
        // AddRoom takes the unique_ptr and leaves a and b null. The two rooms at 50 share name and
        // price and merge into one line with Aantal 2, and the room at 60 stays apart, so Count is
        // 2.
        auto a = make(50), b = make(50), c = make(60);
        rooms.AddRoom(a);
        rooms.AddRoom(b);
        rooms.AddRoom(c);
        QVERIFY(a == nullptr);
        QVERIFY(b == nullptr);
        QCOMPARE(rooms.Count(), 2);
        QCOMPARE(rooms.Rooms()[0]->Aantal, 2L);
        QCOMPARE(rooms.Keys()[0].Count, 2L);
    }

    void cageCacheAndStayNames()
    {
        TestEnv env;
        Database& db = env.db();
        // RoomType hands back the cage's CageTypeID as text only for an active cage. An inactive
        // cage and an id that does not exist both give an empty string.
        const qint64 active = db.Insert(QStringLiteral("tblCages"), {{QStringLiteral("Name"), QStringLiteral("K1")}, {QStringLiteral("CageTypeID"), 4}, {QStringLiteral("ActiveID"), 1}});
        const qint64 inactive = db.Insert(QStringLiteral("tblCages"), {{QStringLiteral("Name"), QStringLiteral("K2")}, {QStringLiteral("CageTypeID"), 5}, {QStringLiteral("ActiveID"), 0}});
        clsRoomTypes cache;
        QCOMPARE(cache.RoomType(active), QStringLiteral("4"));
        QCOMPARE(cache.RoomType(inactive), QString());
        QCOMPARE(cache.RoomType(999), QString());

        const qint64 cust = db.Insert(QStringLiteral("tblCustomers"), {{QStringLiteral("LastName"), QStringLiteral("Peeters")}, {QStringLiteral("FirstName"), QStringLiteral("An")}});
        const qint64 res = db.Insert(QStringLiteral("tblReservations"), {{QStringLiteral("CustID"), cust}});
        const qint64 withPeople = db.Insert(QStringLiteral("tblRents"), {{QStringLiteral("ResID"), res}, {QStringLiteral("NameOccupant"), QStringLiteral("X;Y")}});
        const qint64 withOccupant = db.Insert(QStringLiteral("tblRents"), {{QStringLiteral("ResID"), res}, {QStringLiteral("NameOccupant"), QStringLiteral("Rex;Bello")}});
        const qint64 bare = db.Insert(QStringLiteral("tblRents"), {{QStringLiteral("ResID"), res}});
        const qint64 police = db.Insert(QStringLiteral("tblPolice"), {{QStringLiteral("ForRentID"), withPeople}, {QStringLiteral("Name"), QStringLiteral("Aerts")}, {QStringLiteral("GivenNames"), QStringLiteral("Bob")}});
        db.Insert(QStringLiteral("tblPoliceChildern"), {{QStringLiteral("PoliceID"), police}, {QStringLiteral("ForRentID"), withPeople}, {QStringLiteral("Name"), QStringLiteral("Aerts")}, {QStringLiteral("GivenNames"), QStringLiteral("Cas")}});
        // Order of the names as checked here: the police row and its children come first as "Name
        // GivenNames" joined by CRLF, even though this stay also has NameOccupant. Otherwise
        // NameOccupant is split on ';'. With neither, the customer's LastName FirstName is used.
        QCOMPARE(modHotel::GetStayPersonNames(res, withPeople), QStringLiteral("Aerts Bob\r\nAerts Cas"));
        QCOMPARE(modHotel::GetStayPersonNames(res, withOccupant), QStringLiteral("Rex\r\nBello"));
        QCOMPARE(modHotel::GetStayPersonNames(res, bare), QStringLiteral("Peeters An"));
        // Many stays at once, in lists longer than one statement holds: the same names per stay.
        QList<qint64> many;
        // Ids from 1000000 up match no stay and are left out of the result. withPeople is listed
        // twice but gives one entry, so the hash holds exactly three keys.
        for (int i = 0; i < 600; ++i)
            many << 1000000 + i;
        many << withPeople << bare << withOccupant << withPeople;
        const QHash<qint64, QString> names = modHotel::StayPersonNames(db, many);
        QCOMPARE(names.size(), 3);
        QCOMPARE(names.value(withPeople), QStringLiteral("Aerts Bob\r\nAerts Cas"));
        QCOMPARE(names.value(withOccupant), QStringLiteral("Rex\r\nBello"));
        QCOMPARE(names.value(bare), QStringLiteral("Peeters An"));
    }
};

QTEST_MAIN(clsRoomsTest)
#include "clsRooms_test.moc"
