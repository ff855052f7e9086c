#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "relations/clsAnimals.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
qint64 count(const QString& sql, qint64 id) { return gDB->Scalar(sql, {{u":id"_s, id}}).toLongLong(); }
}

// The animal record: loading, the save (a new animal added, a stored one changed where it was
// changed), cleaned texts, names of type and race, and deleting an animal with its stay links.
class clsAnimalsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = FixtureHotel::Build(env->db());
    }
    void cleanup() { env.reset(); }

    // A new animal is inserted and takes its key; saving again updates that row, owner included.
    // Type, race and height 0 are stored as Null and read back as 0. A row deleted meanwhile is
    // not added again.
    void saveInsertsThenUpdates()
    {
        clsAnimals a(*gDB);
        a.LoadData(0);
        QCOMPARE(a.AnimalData().AnimalCastrated, true);
        QCOMPARE(a.AnimalData().AnimalID, qint64(0));
        QVERIFY(a.OriginalAnimalData == a.AnimalData());

        clsAnimalData& d = a.AnimalData();
        d.AnimalName = u"Bobby"_s;
        d.OwnerID = f.custJanssens;
        d.AnimalBirthdate = QDate(2021, 3, 4);
        d.AnimalVaccination3 = u"Rabiës"_s;
        d.AnimalVaccinationDate3 = QDate(2026, 1, 2);
        d.AnimalHairSize = true;
        const qint64 before = count(u"SELECT COUNT(*) FROM tblAnimals WHERE AnimalID > :id"_s, 0);
        a.SaveUpdateAnimal();
        const qint64 id = d.AnimalID;
        QVERIFY(id > 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblAnimals WHERE AnimalID > :id"_s, 0), before + 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblAnimals WHERE AnimalID = :id AND AnimalTypeID IS NULL AND AnimalRaceID IS NULL "
                       "AND AnimalAltitude IS NULL AND AnimalVaccinationDate1 IS NULL"_s,
                       id),
                 qint64(1));
        // What is stored is what the next save compares with.
        QVERIFY(a.OriginalAnimalData == a.AnimalData());
        QCOMPARE(a.OriginalAnimalData.AnimalID, id);

        d.OwnerID = f.custDupont;
        d.AnimalAltitude = 45;
        d.AnimalTypeID = f.dogType;
        a.SaveUpdateAnimal();
        QCOMPARE(d.AnimalID, id);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblAnimals WHERE AnimalID > :id"_s, 0), before + 1);

        clsAnimals b(*gDB);
        b.LoadData(id);
        QCOMPARE(b.AnimalData().OwnerID, f.custDupont);
        QCOMPARE(b.AnimalData().AnimalAltitude, qint64(45));
        QCOMPARE(b.AnimalData().AnimalRaceID, qint64(0));
        QCOMPARE(b.AnimalData().AnimalBirthdate, QDate(2021, 3, 4));
        QCOMPARE(b.AnimalData().AnimalVaccinationDate1, QDate());
        QCOMPARE(b.AnimalData().AnimalVaccination3, u"Rabiës"_s);
        QCOMPARE(b.AnimalData().AnimalHairSize, true);
        QVERIFY(b.OriginalAnimalData == b.AnimalData());

        // A record naming a row that is gone is not added again: the save says it is gone.
        gDB->Execute(u"DELETE FROM tblAnimals WHERE AnimalID = :id"_s, {{u":id"_s, id}});
        b.AnimalData().AnimalColor = u"bruin"_s;
        QVERIFY(b.SaveUpdateAnimal().gone);
        QCOMPARE(b.AnimalData().AnimalID, id);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblAnimals WHERE AnimalID > :id"_s, 0), before);
    }

    // Two desks on one animal: desk A loads Max (a dog, Labrador) and changes type and race,
    // desk B commits meanwhile. Type and race are one value, and a race must be of the type: when
    // B changed either, nothing of A's animal is written and A keeps the typing, which the next
    // save writes; a race of another type is refused. Beside another field B changed, or alone,
    // A's change is stored.
    void typeAndRaceAreOneValue_data()
    {
        QTest::addColumn<QString>("deskB");  // "", "name": B renames Max, "race": B makes it a Poodle
        QTest::addColumn<bool>("cat");       // A makes it a cat (Siamese); else A only gives it the Siamese race
        QTest::addColumn<QString>("first");  // type and race after A's save
        QTest::addColumn<QString>("told");   // "": stored; "conflict": held back; "race": refused
        QTest::newRow("alone") << QString() << true << u"cat Siamees"_s << QString();
        QTest::newRow("B renames") << u"name"_s << true << u"cat Siamees"_s << QString();
        QTest::newRow("B makes it a Poodle") << u"race"_s << true << u"dog Poedel"_s << u"conflict"_s;
        QTest::newRow("a race of another type") << QString() << false << u"dog Labrador"_s << u"race"_s;
    }
    void typeAndRaceAreOneValue()
    {
        QFETCH(QString, deskB);
        QFETCH(bool, cat);
        QFETCH(QString, first);
        QFETCH(QString, told);
        const qint64 poodle = gDB->Insert(u"tblAnimalRace"_s, {{u"AnimalTypeID"_s, f.dogType}, {u"AnimalRaceName"_s, u"Poedel"_s}, {u"AnimalRaceActive"_s, 1}});
        clsAnimals a(*gDB);
        QVERIFY(a.LoadData(f.dogMax));
        {
            std::unique_ptr<Database> other = env->OpenAnother();
            if (deskB == u"name"_s)
                other->Update(u"tblAnimals"_s, u"AnimalID"_s, f.dogMax, {{u"AnimalName"_s, u"Maxi"_s}});
            else if (deskB == u"race"_s)
                other->Update(u"tblAnimals"_s, u"AnimalID"_s, f.dogMax, {{u"AnimalRaceID"_s, poodle}});
        }
        if (cat)
            a.AnimalData().AnimalTypeID = f.catType;
        a.AnimalData().AnimalRaceID = f.siamese;
        const RowMerge::Outcome o = a.SaveUpdateAnimal();
        const auto stored = [&] {
            Recordset rs = gDB->Open(u"SELECT t.AnimalType, r.AnimalRaceName, a.AnimalName FROM tblAnimals a "
                                     "LEFT JOIN tblAnimalTypes t ON t.AnimalTypeID = a.AnimalTypeID "
                                     "LEFT JOIN tblAnimalRace r ON r.AnimalRaceID = a.AnimalRaceID WHERE a.AnimalID = :id"_s,
                                     {{u":id"_s, f.dogMax}});
            const qint64 type = gDB->Scalar(u"SELECT AnimalTypeID FROM tblAnimals WHERE AnimalID = :id"_s, {{u":id"_s, f.dogMax}}).toLongLong();
            return (type == f.catType ? u"cat "_s : u"dog "_s) + rs.Text(u"AnimalRaceName"_s);
        };
        QCOMPARE(stored(), first);
        // Whatever happened, the stored race is of the stored type.
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblAnimals a INNER JOIN tblAnimalRace r ON r.AnimalRaceID = a.AnimalRaceID "
                       "WHERE a.AnimalID = :id AND r.AnimalTypeID <> a.AnimalTypeID"_s,
                       f.dogMax),
                 qint64(0));
        if (deskB == u"name"_s)
            QCOMPARE(gDB->Scalar(u"SELECT AnimalName FROM tblAnimals WHERE AnimalID = :id"_s, {{u":id"_s, f.dogMax}}).toString(), u"Maxi"_s);
        if (told.isEmpty()) {
            QVERIFY(o.Saved());
            return;
        }
        QVERIFY(o.HeldBack());
        QCOMPARE(o.conflicts.isEmpty(), told != u"conflict"_s);
        if (told == u"race"_s)
            QVERIFY2(o.broken.startsWith(u"het ras \"Siamees\" hoort niet bij het diertype"_s), qPrintable(o.broken));
        // The typing stays, and the next save writes it.
        QCOMPARE(a.AnimalData().AnimalRaceID, f.siamese);
        QCOMPARE(a.AnimalData().AnimalTypeID, cat ? f.catType : f.dogType);
        if (told == u"conflict"_s) {
            QVERIFY(a.SaveUpdateAnimal().Saved());
            QCOMPARE(stored(), u"cat Siamees"_s);
        }
    }

    // Loading an ID without a row keeps the current values and makes them the loaded record;
    // the own-food flag is never read from the animal's row.
    void loadMissingKeepsCurrent()
    {
        clsAnimals a(*gDB);
        a.AnimalData().AnimalOwnFood = 1;
        a.LoadData(f.dogMax);
        QCOMPARE(a.AnimalData().AnimalName, u"Max"_s);
        QCOMPARE(a.AnimalData().AnimalOwnFood, 1);
        a.AnimalData().AnimalColor = u"zwart"_s;
        a.LoadData(f.dogMax + f.catMinou + f.dogRex + 1000);
        QCOMPARE(a.AnimalData().AnimalName, u"Max"_s);
        QCOMPARE(a.OriginalAnimalData.AnimalColor, u"zwart"_s);
        QVERIFY(a.OriginalAnimalData == a.AnimalData());
        a.SetOriginalToBlank();
        QCOMPARE(a.OriginalAnimalData.AnimalCastrated, false);
        QCOMPARE(a.OriginalAnimalData.AnimalName, QString());
        QCOMPARE(a.OriginalAnimalData.AnimalBirthdate, QDate());
        a.SetRentID(u"17"_s);
        QCOMPARE(a.RentID(), u"17"_s);
    }

    void textsCleaned_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("leading break and blanks") << u"\r\n  twee pillen"_s << u"twee pillen"_s;
        QTest::newRow("trailing blanks and break") << u"twee pillen  \r\n"_s << u"twee pillen"_s;
        QTest::newRow("blanks at an inner break") << u"'s morgens \r\n 's avonds"_s << u"'s morgens\r\n's avonds"_s;
        QTest::newRow("plain") << u"geen"_s << u"geen"_s;
    }
    // Medicines and remarks are stored as cleaned when they were set.
    void textsCleaned()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        clsAnimals a(*gDB);
        a.LoadData(f.catMinou);
        a.AnimalData().SetAnimalMedicines(typed);
        a.AnimalData().SetAnimalRemarks(typed);
        a.SaveUpdateAnimal();
        Recordset rs = gDB->Open(u"SELECT AnimalMedicines, AnimalRemarks FROM tblAnimals WHERE AnimalID = :id"_s, {{u":id"_s, f.catMinou}});
        QCOMPARE(rs.Text(u"AnimalMedicines"_s), kept);
        QCOMPARE(rs.Text(u"AnimalRemarks"_s), kept);
    }

    // The type's and race's names; none, or a row that is gone, gives "".
    void typeAndRaceNames()
    {
        clsAnimals a(*gDB);
        a.LoadData(f.dogMax);
        QCOMPARE(a.AnimalData().AnimalRace(*gDB), u"Labrador"_s);
        QVERIFY(!a.AnimalData().AnimalType(*gDB).isEmpty());
        gDB->Execute(u"DELETE FROM tblAnimalRace WHERE AnimalRaceID = :id"_s, {{u":id"_s, f.labrador}});
        QCOMPARE(a.AnimalData().AnimalRace(*gDB), QString());
        clsAnimals blank(*gDB);
        QCOMPARE(blank.AnimalData().AnimalType(*gDB), QString());
        QCOMPARE(blank.AnimalData().AnimalRace(*gDB), QString());
    }

    // Deleting an animal takes its links to stays along in the same transaction: rolled back,
    // both come back; committed, no stay counts the animal any more. Other animals keep theirs.
    void deleteTakesLinks()
    {
        const QString links = u"SELECT COUNT(*) FROM tblRentAnimalLink WHERE AnimalID = :id"_s;
        QCOMPARE(clsAnimals::LinkCount(*gDB, f.dogRex), 2);
        gDB->BeginTrans();
        QVERIFY(clsAnimals::DeleteAnimal(*gDB, f.dogRex));
        QCOMPARE(count(links, f.dogRex), qint64(0));
        gDB->Rollback();
        QCOMPARE(count(links, f.dogRex), qint64(2));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblAnimals WHERE AnimalID = :id"_s, f.dogRex), qint64(1));

        QVERIFY(clsAnimals::DeleteAnimal(*gDB, f.dogRex));
        QCOMPARE(count(links, f.dogRex), qint64(0));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblAnimals WHERE AnimalID = :id"_s, f.dogRex), qint64(0));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRentAnimalLink WHERE RentID = :id"_s, f.rentCheckedIn), qint64(0));
        QCOMPARE(count(links, f.dogMax), qint64(1));
        QVERIFY(!clsAnimals::DeleteAnimal(*gDB, f.dogRex));
        QCOMPARE(gDB->TransLevel(), 0);
    }
};

QTEST_MAIN(clsAnimalsTest)
#include "clsAnimals_test.moc"
