#include "core/db/Database.h"
#include "masterdata/MasterGrid.h"
#include "masterdata/MasterGridSaves.h"
#include "masterdata/MasterTypes.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;
using namespace MasterGridSaves;

namespace {
MasterGrid filled(Database& db, GridHost host, const QString& sql, const QString& columns, const QString& key)
{
    MasterGrid g(host);
    Recordset rs = db.Open(sql);
    g.Fill(rs, columns, key);
    return g;
}
MasterGrid cageTypes(Database& db) { return filled(db, GridHost::CageTypes, CageTypesQuery(), CageTypesColumns(), u"CageTypeID"_s); }
MasterGrid rooms(Database& db) { return filled(db, GridHost::Rooms, RoomsQuery(), RoomsColumns(), u"ID"_s); }
MasterGrid rates(Database& db) { return filled(db, GridHost::RateTypes, RateTypesQuery(), RateTypesColumns(), u"RateTypeID"_s); }
MasterGrid animalTypes(Database& db) { return filled(db, GridHost::AnimalTypes, AnimalTypesQuery(), AnimalTypesColumns(), u"AnimalTypeID"_s); }
MasterGrid races(Database& db) { return filled(db, GridHost::AnimalRaces, AnimalRacesQuery(), AnimalRacesColumns(), u"AnimalRaceID"_s); }

int rowNamed(const MasterGrid& g, const QString& name)
{
    for (int r = 1; r < g.RowCount(); ++r)
        if (g.Text(r, g.NameField()) == name)
            return r;
    return 0;
}

int count(Database& db, const QString& sql, const Params& p = {}) { return db.Scalar(sql, p).toInt(); }
}  // namespace

class MasterGridTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // An empty table gives the caption row and one blank row; Add reuses it, a second Add
    // without a name adds nothing, and removing the only row blanks it.
    void emptyGridAndRows()
    {
        TestEnv env;
        MasterGrid g = cageTypes(env.db());
        QCOMPARE(g.RowCount(), 2);
        QCOMPARE(g.Rows(), 0);
        QCOMPARE(g.AddRow(u"1"_s), 1);
        QCOMPARE(g.AddRow(u"1"_s), 1);
        QCOMPARE(g.RowCount(), 2);
        g.SetText(1, u"Type"_s, u"KLEIN"_s);
        // The typed name stays: the row gets a key of its own and the new one a row.
        QCOMPARE(g.AddRow(u"1"_s), 2);
        QCOMPARE(g.Text(1, u"Type"_s), u"KLEIN"_s);
        QCOMPARE(g.KeyText(1), u"1_1"_s);
        QCOMPARE(g.KeyText(2), u"2_2"_s);
        QCOMPARE(g.Rows(), 2);
        QCOMPARE(g.AddRow(u"3"_s), 2);  // the new row has no name yet: reused
        g.RemoveLastRow(2);
        g.RemoveLastRow(1);
        QCOMPARE(g.RowCount(), 2);
        QVERIFY(g.Text(1, u"Type"_s).isEmpty());
        QVERIFY(g.DeletedKeys().isEmpty());
        QVERIFY(!g.TakenUp(1));
    }

    // Fill shows yes/no as True/False, in the cage list as ticks; hidden and visible columns.
    void fillFormats()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        const MasterGrid r = rooms(env.db());
        const int k1 = r.RowOfKey(QString::number(f.cageK1));
        QVERIFY(k1 > 0);
        QCOMPARE(r.Text(k1, u"SingleReservation"_s), MasterGrid::kTicked);
        QCOMPARE(r.Text(k1, u"Type"_s), u"HONDENKOOI"_s);
        QCOMPARE(r.Text(r.RowOfKey(QString::number(f.cageInactive)), u"Actief"_s), u"Neen"_s);
        QVERIFY(r.Visible(r.ColIndex(u"Code"_s)));
        QVERIFY(!r.Visible(r.ColIndex(u"BTWCode"_s)));
        const MasterGrid a = animalTypes(env.db());
        QCOMPARE(a.Text(1, u"AnimalTypeActive"_s), u"True"_s);
        QVERIFY(r.OneRoomActive(k1));
    }

    // Types: adding, numbers read from the start of the text, names with quotes, a second save
    // edits, a removed type and a type whose name was emptied both go and leave their cages
    // without a type (and without its name in Desc).
    void cageTypeRoundTrip()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MasterGrid g = cageTypes(db);
        const int row = g.AddRow(QString::number(g.Rows() + 1));
        g.SetText(row, u"Type"_s, u"O'NEIL \"XL\""_s);
        g.SetText(row, u"Reserve"_s, u"2x"_s);
        g.SetText(row, u"MaxToWeb"_s, QString());
        g.RemoveLastRow(g.RowOfKey(QString::number(f.typeDogs)));
        g.SetText(g.RowOfKey(QString::number(f.typeCats)), u"Type"_s, u"  "_s);
        g.SetText(g.RowOfKey(QString::number(f.typeLarge)), u"Type"_s, u"REUZE"_s);
        SaveTypeData(db, g);
        QVERIFY(!g.DataChanged);
        const qint64 id = g.StoredKey(rowNamed(g, u"O'NEIL \"XL\""_s));
        QVERIFY(id > 0);
        Recordset rs = db.Open(u"SELECT Type, Reserve, MaxToWeb FROM tblCageTypes WHERE CageTypeID = :p"_s, {{u":p"_s, id}});
        QCOMPARE(rs.Text(u"Type"_s), u"O'NEIL \"XL\""_s);
        QCOMPARE(rs.Long(u"Reserve"_s), qint64(2));
        QCOMPARE(rs.Long(u"MaxToWeb"_s), qint64(0));
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblCageTypes"_s), 2);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblCages WHERE CageTypeID IS NOT NULL"_s), 1);
        QCOMPARE(db.Scalar(u"SELECT [Desc] FROM tblCages WHERE ID = :p"_s, {{u":p"_s, f.cageF1}}).toString(), u"REUZE"_s);
        QVERIFY(db.Scalar(u"SELECT [Desc] FROM tblCages WHERE ID = :p"_s, {{u":p"_s, f.cageK1}}).isNull());
        SaveTypeData(db, g);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblCageTypes"_s), 2);
    }

    // A save that fails half-way stores nothing and keeps the grid's edits and deletions, so the
    // next try stores them all.
    void failedSaveStoresNothing()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MasterGrid g = rooms(db);
        const int row = g.AddRow(QString::number(g.Rows() + 1));
        g.SetText(row, u"Name"_s, u"Nieuwe kooi"_s);
        g.SetText(row, u"Code"_s, u"n1"_s);
        g.RemoveLastRow(g.RowOfKey(QString::number(f.cageNoPlace)));
        const int before = count(db, u"SELECT COUNT(*) FROM tblCages"_s);
        db.Execute(u"ALTER TABLE tblCageTypes RENAME TO tblCageTypesAway"_s);
        SaveStop stop;
        QVERIFY_THROWS_EXCEPTION(DbError, SaveRoomData(db, g, u"B"_s, u"A"_s, stop));
        QCOMPARE(db.TransLevel(), 0);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblCages"_s), before);
        QVERIFY(g.DataChanged);
        QCOMPARE(g.StoredKey(rowNamed(g, u"Nieuwe kooi"_s)), qint64(0));
        QCOMPARE(g.DeletedKeys(), QList<qint64>{f.cageNoPlace});
        db.Execute(u"ALTER TABLE tblCageTypesAway RENAME TO tblCageTypes"_s);
        QVERIFY(SaveRoomData(db, g, u"B"_s, u"A"_s, stop));
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblCages"_s), before);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblCages WHERE Code = 'N1'"_s), 1);
    }

    // The cage list: a named row without a code stops the save (nothing stored, deletions kept);
    // with the code all is stored; a garage gets its VAT code and no cleaner; numbers at least 1.
    void roomsSave()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        db.Execute(u"UPDATE tblCages SET ChambermaidID = 4"_s);
        MasterGrid g = rooms(db);
        g.RemoveLastRow(g.RowOfKey(QString::number(f.cageNoPlace)));
        const int row = g.AddRow(QString::number(g.Rows() + 1));
        g.SetText(row, u"Name"_s, u"Garage 'B'"_s);
        g.SetText(row, u"Persons"_s, u"0"_s);
        SaveStop stop;
        QVERIFY(!SaveRoomData(db, g, u"B"_s, u"A"_s, stop));
        QCOMPARE(stop.reason, SaveStop::MissingCode);
        QCOMPARE(stop.row, row);
        QCOMPARE(stop.name, u"Garage 'B'"_s);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblCages WHERE ID = :p"_s, {{u":p"_s, f.cageNoPlace}}), 1);
        g.SetText(row, u"Code"_s, u" g12 "_s);
        const int c2 = g.RowOfKey(QString::number(f.cageC2));
        g.SetText(c2, u"ActiveID"_s, u"0"_s);
        g.SetText(c2, u"SingleReservation"_s, MasterGrid::kUnticked);
        g.SetText(c2, u"CageTypeID"_s, QString::number(f.typeLarge));
        QVERIFY(SaveRoomData(db, g, u"B"_s, u"A"_s, stop));
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblCages WHERE ID = :p"_s, {{u":p"_s, f.cageNoPlace}}), 0);
        Recordset rs = db.Open(u"SELECT * FROM tblCages WHERE Name = :n"_s, {{u":n"_s, u"Garage 'B'"_s}});
        QCOMPARE(rs.Text(u"Code"_s), u"G12"_s);
        QCOMPARE(rs.Text(u"BTWCode"_s), u"A"_s);
        QCOMPARE(rs.Long(u"Persons"_s), qint64(1));
        QCOMPARE(rs.Long(u"ActiveID"_s), qint64(1));
        QVERIFY(rs.IsNull(u"ChambermaidID"_s));
        QVERIFY(rs.Bool(u"SingleReservation"_s));
        rs = db.Open(u"SELECT * FROM tblCages WHERE ID = :p"_s, {{u":p"_s, f.cageC2}});
        QVERIFY(rs.IsNull(u"ChambermaidID"_s));
        QVERIFY(!rs.Bool(u"SingleReservation"_s));
        QCOMPARE(rs.Text(u"Desc"_s), u"GROTE KOOI"_s);
        QCOMPARE(rs.Text(u"BTWCode"_s), u"B"_s);
        QCOMPARE(db.Scalar(u"SELECT ChambermaidID FROM tblCages WHERE ID = :p"_s, {{u":p"_s, f.cageK1}}).toInt(), 4);
        const int cages = count(db, u"SELECT COUNT(*) FROM tblCages"_s);
        g.DataChanged = true;
        QVERIFY(SaveRoomData(db, g, u"B"_s, u"A"_s, stop));
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblCages"_s), cages);
    }

    // A cage that stays refer to is never deleted by a save, whether its row was removed or its
    // name emptied; nothing is stored then.
    void roomsWithStaysStay_data()
    {
        QTest::addColumn<bool>("byName");
        QTest::newRow("row removed") << false;
        QTest::newRow("name emptied") << true;
    }
    void roomsWithStaysStay()
    {
        QFETCH(bool, byName);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MasterGrid g = rooms(db);
        const int k1 = g.RowOfKey(QString::number(f.cageK1));
        g.SetText(g.RowOfKey(QString::number(f.cageK2)), u"Name"_s, u"Kooi twee"_s);
        g.DataChanged = true;
        if (byName)
            g.SetText(k1, u"Name"_s, QString());
        else
            g.RemoveLastRow(k1);
        SaveStop stop;
        QVERIFY(!SaveRoomData(db, g, u"B"_s, u"A"_s, stop));
        QCOMPARE(stop.reason, SaveStop::CageInUse);
        QCOMPARE(stop.name, u"Kooi 1"_s);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblCages WHERE Name = 'Kooi twee'"_s), 0);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblCages WHERE ID = :p"_s, {{u":p"_s, f.cageK1}}), 1);
    }

    // Rates: rate type 1 is never deleted; a deleted rate's reservations move to rate 1 with it;
    // a new rate keeps its channel rate and gets its key back.
    void ratesSave()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 web = db.Insert(u"tblRatesTypes"_s, {{u"RateType"_s, u"WEB"_s}});
        db.Execute(u"UPDATE tblReservations SET RateID = :w WHERE ID IN (:a, :b)"_s,
                   {{u":w"_s, web}, {u":a"_s, f.resOption}, {u":b"_s, f.resConfirmed}});
        MasterGrid g = rates(db);
        QCOMPARE(g.StoredKey(1), qint64(1));
        g.RemoveLastRow(g.RowOfKey(QString::number(web)));
        g.RemoveLastRow(1);
        const int row = g.AddRow(QString::number(g.Rows() + 1));
        g.SetText(row, u"RateType"_s, u"D'ACTIE"_s);
        g.SetText(row, u"SD_ID"_s, u"7"_s);
        SaveRateData(db, g);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblRatesTypes WHERE RateTypeID = 1"_s), 1);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblRatesTypes WHERE RateTypeID = :w"_s, {{u":w"_s, web}}), 0);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblReservations WHERE RateID <> 1"_s), 0);
        const qint64 id = g.StoredKey(rowNamed(g, u"D'ACTIE"_s));
        QVERIFY(id > 1);
        QCOMPARE(db.Scalar(u"SELECT Stardekk FROM tblRatesTypes WHERE RateTypeID = :p"_s, {{u":p"_s, id}}).toString(), u"7"_s);
        SaveRateData(db, g);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblRatesTypes"_s), 2);
    }

    // Closing the rate window removes rates left without a name (never rate 1) and moves their
    // reservations to rate 1 in the same step.
    void namelessRatesGoOnClose()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 blank = db.Insert(u"tblRatesTypes"_s, {{u"RateType"_s, u" "_s}});
        db.Execute(u"UPDATE tblRatesTypes SET RateType = '' WHERE RateTypeID = 1"_s);
        db.Execute(u"UPDATE tblReservations SET RateID = :b WHERE ID = :r"_s, {{u":b"_s, blank}, {u":r"_s, f.resOption}});
        MasterTypes::RateTypesClosed(db);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblRatesTypes"_s), 1);
        QCOMPARE(count(db, u"SELECT RateID FROM tblReservations WHERE ID = :r"_s, {{u":r"_s, f.resOption}}), 1);
    }

    // Animal types: a type made inactive or deleted frees its cages; vaccinations and names with
    // quotes are stored; the final clean-up runs even when nothing changed.
    void animalTypesSave()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        db.Execute(u"UPDATE tblCages SET PreferedAnamalTypeID = :d WHERE ID = :k"_s, {{u":d"_s, f.dogType}, {u":k"_s, f.cageK1}});
        db.Execute(u"UPDATE tblCages SET PreferedAnamalTypeID = :c WHERE ID = :k"_s, {{u":c"_s, f.catType}, {u":k"_s, f.cageC1}});
        MasterGrid g = animalTypes(db);
        g.SetText(g.RowOfKey(QString::number(f.dogType)), u"AnimalTypeActive"_s, u"False"_s);
        const int row = g.AddRow(QString::number(g.Rows() + 1));
        g.SetText(row, u"AnimalType"_s, u"Fret 'Max'"_s);
        g.SetText(row, u"Vacc1"_s, u" Rabies "_s);
        SaveStop stop;
        QVERIFY(SaveAnimalTypeData(db, g, stop));
        QVERIFY(db.Scalar(u"SELECT PreferedAnamalTypeID FROM tblCages WHERE ID = :k"_s, {{u":k"_s, f.cageK1}}).isNull());
        QCOMPARE(db.Scalar(u"SELECT PreferedAnamalTypeID FROM tblCages WHERE ID = :k"_s, {{u":k"_s, f.cageC1}}).toLongLong(), f.catType);
        Recordset rs = db.Open(u"SELECT * FROM tblAnimalTypes WHERE AnimalType = :n"_s, {{u":n"_s, u"Fret 'Max'"_s}});
        QCOMPARE(rs.Text(u"Vacc1"_s), u"Rabies"_s);
        QVERIFY(rs.Bool(u"AnimalTypeActive"_s));
        // Another workstation points a cage at the inactive type: an unchanged save frees it.
        db.Execute(u"UPDATE tblCages SET PreferedAnamalTypeID = :d WHERE ID = :k"_s, {{u":d"_s, f.dogType}, {u":k"_s, f.cageK2}});
        QVERIFY(SaveAnimalTypeData(db, g, stop));
        QVERIFY(db.Scalar(u"SELECT PreferedAnamalTypeID FROM tblCages WHERE ID = :k"_s, {{u":k"_s, f.cageK2}}).isNull());
    }

    // Races: a named race without an animal type stops the save and stores nothing.
    void racesSave()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MasterGrid g = races(db);
        const int before = count(db, u"SELECT COUNT(*) FROM tblAnimalRace"_s);
        g.SetText(g.RowOfKey(QString::number(f.labrador)), u"AnimalRaceRemarks"_s, u"groot"_s);
        const int row = g.AddRow(QString::number(g.Rows() + 1));
        g.SetText(row, u"AnimalRaceName"_s, u"Perzische kat"_s);
        SaveStop stop;
        QVERIFY(!SaveAnimalRacesData(db, g, stop));
        QCOMPARE(stop.reason, SaveStop::RaceWithoutType);
        QCOMPARE(stop.row, row);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblAnimalRace WHERE AnimalRaceRemarks = 'groot'"_s), 0);
        g.SetText(row, u"AnimalTypeID"_s, QString::number(f.catType));
        QVERIFY(SaveAnimalRacesData(db, g, stop));
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblAnimalRace"_s), before + 1);
        QCOMPARE(qint64(count(db, u"SELECT AnimalTypeID FROM tblAnimalRace WHERE AnimalRaceName = 'Perzische kat'"_s)), f.catType);
    }

    // The chooser lists of the channels, and the refusal of an unknown provider.
    void channelLists()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        const ChoiceList stardekk = ChannelRoomTypes(db, u"Stardekk"_s);
        QCOMPARE(stardekk.size(), 2);
        QVERIFY(stardekk.first().text.isEmpty());
        QCOMPARE(stardekk.at(1).text, u"CATROOM"_s);
        QCOMPARE(ChannelRoomTypes(db, u"Hotels_nl"_s).size(), 1);
        try {
            ChannelRoomTypes(db, u"stardekk"_s);
            QFAIL("an unknown provider was accepted");
        } catch (const DbError& e) {
            QCOMPARE(e.description, u"Onbekende Provider"_s);
        }
        db.Insert(u"tblWEBRatesTypes"_s, {{u"Provider"_s, u"Stardekk"_s}, {u"RateID"_s, 5}, {u"RateName"_s, u"Flex"_s}});
        const ChoiceList rateList = ChannelRates(db);
        QCOMPARE(rateList.size(), 2);
        QCOMPARE(rateList.first().data.toString(), u"0"_s);
    }

    // Cage-type delete warnings: prices, and cages with how many are passive.
    void cageTypeWarnings()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        QCOMPARE(MasterTypes::CageTypeDeleteWarnings(db, f.typeDogs),
                 u"Er zijn reeds prijzen ingegeven voor dit Type\n\nDit type is toegekend aan 5 Kooien,\nwaaronder 1 passieve.\n\n"_s);
        const qint64 bare = db.Insert(u"tblCageTypes"_s, {{u"Type"_s, u"LEEG"_s}});
        QVERIFY(MasterTypes::CageTypeDeleteWarnings(db, bare).isEmpty());
        QCOMPARE(MasterTypes::WordCode(u"hond wassen"_s), u"HOND_WASSEN"_s);
    }
};

QTEST_MAIN(MasterGridTest)
#include "MasterGrid_test.moc"
