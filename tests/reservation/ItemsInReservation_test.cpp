#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "reservation/ItemsInReservation.h"
#include "reservation/ReservationEditor.h"
#include "tests/support/DeskFixture.h"
#include "tests/support/StayFixture.h"
#include "tests/support/TestDb.h"

#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using StayFixture::at;

// The editor's list of the reservation's cages: which stays, in which order, with which counts.
class ItemsInReservationTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;

    static QStringList names(const QList<clsItemsInReservation>& items)
    {
        QStringList out;
        for (const clsItemsInReservation& it : items)
            out << it.RoomName;
        return out;
    }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        DeskFixture::IsolateSettings(u"ItemsInReservationTest"_s);
    }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = DeskFixture::AtTheDesk(env->db());
    }
    void cleanup() { env.reset(); }

    // Garages are left out; cages without a board place come first, then board order; a stay
    // without an animal type of its own shows its cage's; linked cages are named after the cage;
    // the result counts the animals booked in the listed stays.
    void orderAndCounts()
    {
        const qint64 k3 = StayFixture::stay(f.resConfirmed, f.cageK3, at(2026, 12, 15, 12), at(2026, 12, 16), f.cageK2);
        const qint64 k8 = StayFixture::stay(f.resConfirmed, f.cageNoPlace, at(2026, 12, 15, 12), at(2026, 12, 16));
        gDB->Execute(u"UPDATE tblRents SET AnimalCount = 2 WHERE ID = :id"_s, {{u":id"_s, k3}});
        gDB->Insert(u"tblRentAnimalLink"_s, {{u"RentID"_s, k3}, {u"AnimalID"_s, f.dogRex}});
        gDB->Insert(u"tblRentAnimalLink"_s, {{u"RentID"_s, k3}, {u"AnimalID"_s, f.dogMax}});

        ReservationEditor ed(*gDB);
        ed.m_bNoStays = true;
        QCOMPARE(ed.GetAnimalCountForPolice(f.resConfirmed), qint64(1 + 2));
        QVERIFY(!ed.m_bNoStays);
        const QList<clsItemsInReservation>& items = ed.m_cItemsInReservation;
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].RentID, k8);
        QCOMPARE(items[0].Sequence, qint64(0));
        QCOMPARE(items[1].RentID, f.rentConfirmedK1);
        QCOMPARE(items[2].RentID, k3);
        QVERIFY(items[1].Sequence < items[2].Sequence);
        QVERIFY(items[2].RoomName.contains(u"-"_s));
        QCOMPARE(items[2].RegisterdAnimalCount, qint64(2));
        QCOMPARE(items[1].RegisterdAnimalCount, qint64(1));
        QCOMPARE(items[1].NameOccupant, u"Max"_s);
        // K8's stay has no animal type: its cage's preferred one.
        QCOMPARE(items[0].AnimalTypeID, f.dogType);
        QVERIFY(!items[0].AnimalType.isEmpty());

        QCOMPARE(ItemsInReservation::MinPersons(items, k3), qint64(2));
        QCOMPARE(ItemsInReservation::MinPersons(items, k8), qint64(1));
        QCOMPARE(ItemsInReservation::MinPersons(items, f.rentOption), qint64(1));
    }

    // Only a garage: an empty list and no animals, yet the reservation has stays. None at all:
    // no stays. A pattern from NIS_REPORTS that takes the garages in lists them.
    void garagesAndEmpty()
    {
        gDB->Execute(u"DELETE FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentConfirmedK1}});
        ReservationEditor ed(*gDB);
        QCOMPARE(ed.GetAnimalCountForPolice(f.resConfirmed), qint64(0));
        QVERIFY(ed.m_cItemsInReservation.isEmpty());
        QVERIFY(!ed.m_bNoStays);
        QCOMPARE(ed.GetAnimalCountForPolice(f.resCancelled), qint64(0));
        QVERIFY(ed.m_bNoStays);

        const auto list = ItemsInReservation::Load(*gDB, f.resConfirmed, u"[a-z]"_s, {});
        QCOMPARE(names(list.items).size(), 1);
        QCOMPARE(list.animalTotal, qint64(1));
        QCOMPARE(env->Messages(), QStringList());
    }

    // The animals registered count in every stay, a garage's and one whose cage is gone too; such
    // stays make the reservation one with stays but are not listed and book no animals.
    void registeredInEveryStay()
    {
        const qint64 garage = StayFixture::stay(f.resCancelled, f.cageG1, at(2026, 12, 15, 12), at(2026, 12, 16));
        const qint64 gone = StayFixture::stay(f.resCancelled, 987654, at(2026, 12, 15, 12), at(2026, 12, 16));
        gDB->Execute(u"UPDATE tblRents SET AnimalCount = 3 WHERE ID IN (:g, :x)"_s, {{u":g"_s, garage}, {u":x"_s, gone}});
        gDB->Insert(u"tblRentAnimalLink"_s, {{u"RentID"_s, garage}, {u"AnimalID"_s, f.dogRex}});
        gDB->Insert(u"tblRentAnimalLink"_s, {{u"RentID"_s, gone}, {u"AnimalID"_s, f.dogMax}});

        ReservationEditor ed(*gDB);
        QCOMPARE(ed.GetAnimalCountForPolice(f.resCancelled), qint64(0));
        QVERIFY(ed.m_cItemsInReservation.isEmpty());
        QVERIFY(!ed.m_bNoStays);
        QCOMPARE(ed.m_registeredAnimals, qint64(2));

        // The confirmed reservation's own registered animal only.
        QCOMPARE(ed.GetAnimalCountForPolice(f.resConfirmed), qint64(1));
        QCOMPARE(ed.m_registeredAnimals, qint64(1));
        QCOMPARE(env->Messages(), QStringList());
    }
};

QTEST_MAIN(ItemsInReservationTest)
#include "ItemsInReservation_test.moc"
