#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "masterdata/ui/frmAnimalRaces.h"
#include "masterdata/ui/frmAnimalTypes.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

class frmAnimalTypesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup() { gUser = CUser(); }

    // The state button turns the mark over (twice: as it was) and marks the grid changed; the
    // "Actief" column opens no editor; the inactive type frees its cages and loses its races
    // from the races window after "Sluiten".
    void activeToggle()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        db.Execute(u"UPDATE tblCages SET PreferedAnamalTypeID = :d"_s, {{u":d"_s, f.dogType}});
        {
            frmAnimalTypes w;
            clsComboGrid& g = *w.gr_Types;
            const int row = g.Cells().RowOfKey(QString::number(f.dogType));
            g.SetCurrent(row, g.ColIndex(u"Actief"_s));
            g.DoEdit(32);
            QVERIFY(!g.Editor());
            g.Cells().DataChanged = false;
            w.cmdState->click();
            QCOMPARE(g.Text(row, u"Actief"_s), u"Neen"_s);
            QVERIFY(g.DataChanged());
            w.cmdState->click();
            QCOMPARE(g.Text(row, u"AnimalTypeActive"_s), u"True"_s);
            w.cmdState->click();
            w.cmdClose->click();
        }
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCages WHERE PreferedAnamalTypeID IS NOT NULL"_s).toInt(), 0);
        frmAnimalRaces races;
        QCOMPARE(races.gr_Types->Cells().RowOfKey(QString::number(f.labrador)), 0);
        QVERIFY(races.gr_Types->Cells().RowOfKey(QString::number(f.siamese)) > 0);
    }

    // Deleting an unused type asks nothing and removes it at once, freeing its cages, even when
    // the window then closes without saving; a type its races still use is refused with a message;
    // a race goes only with "Sluiten".
    void deletes()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        db.Execute(u"INSERT INTO tblAnimalTypes (AnimalType, AnimalTypeActive) VALUES ('Konijn', 1)"_s);
        const qint64 rabbit = db.Scalar(u"SELECT AnimalTypeID FROM tblAnimalTypes WHERE AnimalType = 'Konijn'"_s).toLongLong();
        db.Execute(u"UPDATE tblCages SET PreferedAnamalTypeID = :c WHERE ID = :k"_s, {{u":c"_s, rabbit}, {u":k"_s, f.cageC1}});
        {
            frmAnimalTypes w;
            w.gr_Types->SetCurrent(w.gr_Types->Cells().RowOfKey(QString::number(rabbit)), 2);
            w.cmdDeleteType->click();
            QVERIFY(env.Messages().isEmpty());
            w.gr_Types->SetCurrent(w.gr_Types->Cells().RowOfKey(QString::number(f.catType)), 2);
            w.cmdDeleteType->click();
            QCOMPARE(env.Messages().size(), 1);
            QVERIFY(env.Messages().first().contains(u"wordt nog gebruikt door"_s));
            w.reject();
        }
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblAnimalTypes WHERE AnimalTypeID = :c"_s, {{u":c"_s, rabbit}}).toInt(), 0);
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblAnimalTypes WHERE AnimalTypeID = :c"_s, {{u":c"_s, f.catType}}).toInt(), 1);
        QVERIFY(db.Scalar(u"SELECT PreferedAnamalTypeID FROM tblCages WHERE ID = :k"_s, {{u":k"_s, f.cageC1}}).isNull());
        // An unused race: Max gives up his.
        db.Execute(u"UPDATE tblAnimals SET AnimalRaceID = NULL WHERE AnimalID = :a"_s, {{u":a"_s, f.dogMax}});
        frmAnimalRaces races;
        races.gr_Types->SetCurrent(races.gr_Types->Cells().RowOfKey(QString::number(f.labrador)), 3);
        races.cmdDeleteType->click();
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblAnimalRace WHERE AnimalRaceID = :r"_s, {{u":r"_s, f.labrador}}).toInt(), 1);
        races.cmdClose->click();
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblAnimalRace WHERE AnimalRaceID = :r"_s, {{u":r"_s, f.labrador}}).toInt(), 0);
    }

    // Deleting a type another desk changed since the window read it (a second connection commits
    // as that desk does) asks first, naming the change; "Nee" keeps it, "Ja" deletes it. One
    // deleted there already just leaves the list.
    void deleteChangedElsewhere_data()
    {
        QTest::addColumn<QString>("deskB");
        QTest::addColumn<QString>("asked");
        QTest::newRow("vaccination changed there") << u"UPDATE tblAnimalTypes SET Vacc1 = 'Rabiës' WHERE AnimalType = 'Konijn'"_s
                                                   << u"het diertype 'Konijn' intussen gewijzigd:\n- Vac1: nu \"Rabiës\""_s;
        QTest::newRow("deleted there") << u"DELETE FROM tblAnimalTypes WHERE AnimalType = 'Konijn'"_s << QString();
    }
    void deleteChangedElsewhere()
    {
        QFETCH(QString, deskB);
        QFETCH(QString, asked);
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        LogIn(db);
        db.Execute(u"INSERT INTO tblAnimalTypes (AnimalType, AnimalTypeActive) VALUES ('Konijn', 1)"_s);
        const qint64 rabbit = db.Scalar(u"SELECT AnimalTypeID FROM tblAnimalTypes WHERE AnimalType = 'Konijn'"_s).toLongLong();
        const auto stored = [&] { return db.Scalar(u"SELECT COUNT(*) FROM tblAnimalTypes WHERE AnimalTypeID = :c"_s, {{u":c"_s, rabbit}}).toInt(); };
        frmAnimalTypes w;
        const auto row = [&] { return w.gr_Types->Cells().RowOfKey(QString::number(rabbit)); };
        w.gr_Types->SetCurrent(row(), 2);
        env.OpenAnother()->Execute(deskB);
        env.ClearMessages();
        if (!asked.isEmpty()) {
            env.AnswerMessages(Msg::No);
            w.cmdDeleteType->click();
            QCOMPARE(env.Messages().size(), 1);
            QVERIFY2(env.Messages()[0].contains(asked) && env.Messages()[0].endsWith(u"Toch wissen?"_s), qPrintable(env.Messages()[0]));
            QCOMPARE(stored(), 1);
            QVERIFY(row() > 0);
            env.AnswerMessages(Msg::Yes);
            env.ClearMessages();
        }
        w.cmdDeleteType->click();
        QCOMPARE(env.Messages().size(), asked.isEmpty() ? 0 : 1);
        QCOMPARE(stored(), 0);
        QCOMPARE(row(), 0);
        w.reject();
    }

    // Changed there again while that question is open, the type does not go on its "Ja": it is
    // asked about once more, the new change named.
    void deleteChangedWhileAsked()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        LogIn(db);
        db.Execute(u"INSERT INTO tblAnimalTypes (AnimalType, AnimalTypeActive) VALUES ('Konijn', 1)"_s);
        const qint64 rabbit = db.Scalar(u"SELECT AnimalTypeID FROM tblAnimalTypes WHERE AnimalType = 'Konijn'"_s).toLongLong();
        frmAnimalTypes w;
        w.gr_Types->SetCurrent(w.gr_Types->Cells().RowOfKey(QString::number(rabbit)), 2);
        auto other = env.OpenAnother();
        other->Execute(u"UPDATE tblAnimalTypes SET Vacc1 = 'Rabiës' WHERE AnimalTypeID = :c"_s, {{u":c"_s, rabbit}});
        ChangedWhileAsked desk([&] { other->Execute(u"UPDATE tblAnimalTypes SET Vacc1 = 'Myxomatose' WHERE AnimalTypeID = :c"_s, {{u":c"_s, rabbit}}); });
        w.cmdDeleteType->click();
        QCOMPARE(desk.asked.size(), 2);
        QVERIFY2(desk.asked[1].contains(u"Myxomatose"_s), qPrintable(desk.asked[1]));
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblAnimalTypes WHERE AnimalTypeID = :c"_s, {{u":c"_s, rabbit}}).toInt(), 1);
        w.reject();
    }

    // A new race takes its type from the chooser; without a type "Sluiten" refuses and keeps the
    // window open; names with quotes are stored as typed; type names go to the dictionary.
    void newRace()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        frmAnimalRaces w;
        w.show();
        clsComboGrid& g = *w.gr_Types;
        w.cmdAddType->click();
        auto* combo = qobject_cast<QComboBox*>(g.Editor());
        QVERIFY(combo);
        QCOMPARE(combo->currentIndex(), 0);
        g.SetText(g.Row(), u"AnimalRaceName"_s, u"Jack Russell 'Parson'"_s);
        combo->setCurrentIndex(-1);
        g.FinishEdit();
        const int row = g.Row();
        QVERIFY(g.Text(row, u"AnimalTypeID"_s).isEmpty());
        w.cmdClose->click();
        QVERIFY(env.Messages().last().startsWith(u"Kies een diersoort voor het ras 'Jack Russell 'Parson''"_s));
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblAnimalRace WHERE AnimalRaceName = :n"_s, {{u":n"_s, u"Jack Russell 'Parson'"_s}}).toInt(), 0);
        g.SetCurrent(row, g.ColIndex(u"AnimalType"_s));
        g.DoEdit(32);
        combo = qobject_cast<QComboBox*>(g.Editor());
        combo->setCurrentIndex(combo->findText(u"Hond"_s));
        g.FinishEdit();
        w.cmdClose->click();
        QCOMPARE(db.Scalar(u"SELECT AnimalTypeID FROM tblAnimalRace WHERE AnimalRaceName = :n"_s, {{u":n"_s, u"Jack Russell 'Parson'"_s}}).toLongLong(),
                 f.dogType);
        QVERIFY(db.Scalar(u"SELECT COUNT(*) FROM tblDictionary WHERE Code LIKE '%_HOND'"_s).toInt() > 0);
    }

    void withoutRightReadOnly()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        LogIn(db, u"Bart"_s);
        frmAnimalTypes w;
        QVERIFY(!w.cmdState->isEnabled());
        QVERIFY(!w.cmdAddType->isEnabled());
        QVERIFY(!w.cmdDeleteType->isEnabled());
        w.gr_Types->SetCurrent(1, w.gr_Types->ColIndex(u"AnimalType"_s));
        w.gr_Types->DoEdit(32);
        QVERIFY(!w.gr_Types->Editor());
    }
};

QTEST_MAIN(frmAnimalTypesTest)
#include "frmAnimalTypes_test.moc"
