#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/ui/Supercombo.h"
#include "relations/AnimalEdit.h"
#include "relations/ui/AnimalForm.h"
#include "relations/ui/frmAnimal.h"
#include "relations/ui/frmSearchAnimal.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
QVariant stored(qint64 id, const QString& field)
{
    return Database::Main().Scalar(u"SELECT "_s + field + u" FROM tblAnimals WHERE AnimalID = :p"_s, {{u":p"_s, id}});
}
QList<qint64> listed(frmSearchAnimal& w)
{
    QList<qint64> keys;
    for (int r = 0; r < w.List().Count(); ++r)
        keys << w.List().Key(r);
    std::sort(keys.begin(), keys.end());
    return keys;
}
}

// The animal search (owner, exclusion, name filter) and the animal card (checks, insert then
// update, change flags), with the change flags both animal forms share.
class AnimalWindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = FixtureHotel::Build(env->db());
        env->ClearMessages();
    }
    void cleanup()
    {
        frmAnimal::SetModalRunner({});
        env.reset();
    }

    // What sets a flag, against a stored female dog and against no stored animal.
    void changeFlags_data()
    {
        QTest::addColumn<bool>("hasAnimal");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("flag");
        QTest::newRow("V on a female") << true << "female" << false;
        QTest::newRow("M on a female") << true << "male" << true;
        QTest::newRow("V without animal") << false << "female" << true;
        QTest::newRow("name with blanks only around") << true << "name: Bella " << false;
        QTest::newRow("another name") << true << "name: Bello" << true;
        QTest::newRow("height 0 is empty") << true << "height: " << false;
        QTest::newRow("height typed") << true << "height: 40" << true;
        QTest::newRow("same birth date") << true << "birth: 2021-03-04" << false;
        QTest::newRow("birth date removed") << true << "birth: " << true;
        QTest::newRow("no birth date without animal") << false << "birth: " << false;
        QTest::newRow("same type") << true << "type: dog" << false;
        QTest::newRow("type emptied") << true << "type: " << true;
        QTest::newRow("short hair as stored") << true << "short" << false;
        QTest::newRow("short hair without animal, as blank") << false << "short" << false;
    }
    void changeFlags()
    {
        QFETCH(bool, hasAnimal);
        QFETCH(QString, action);
        QFETCH(bool, flag);
        clsAnimalData bella;
        bella.AnimalID = 7;
        bella.AnimalName = u"Bella"_s;
        bella.AnimalSex = false;
        bella.AnimalTypeID = f.dogType;
        bella.AnimalBirthdate = QDate(2021, 3, 4);
        AnimalChanges c;
        c.Start(bella, hasAnimal);
        const QString value = action.section(u": "_s, 1);
        bool set = false;
        if (action == u"female"_s)
            set = c.Female(true);
        else if (action == u"male"_s)
            set = c.Male(true);
        else if (action == u"short"_s)
            set = c.ShortHair(true);
        else if (action.startsWith(u"name"_s))
            set = c.Text(AnimalChanges::Name, value);
        else if (action.startsWith(u"height"_s))
            set = c.Text(AnimalChanges::Height, value);
        else if (action.startsWith(u"birth"_s))
            set = c.Date(AnimalChanges::Birthdate, QDate::fromString(value, Qt::ISODate));
        else if (action.startsWith(u"type"_s))
            set = c.TypeKey(value.isEmpty() ? QString() : QString::number(f.dogType));
        QCOMPARE(set, flag);
        QCOMPARE(c.Any(), flag);
    }

    // Opened for an owner with the animals already shown left out; the name filter keeps to the
    // owner, "Wis Filter " shows every owner's animals, and the animals left out stay out whatever
    // the filter (they are in the stay already).
    void searchByOwnerWithExclusion()
    {
        const qint64 bello = env->db().Insert(u"tblAnimals"_s, {{u"OwnerID"_s, f.custJanssens}, {u"AnimalName"_s, u"Bel'lo"_s}});
        frmSearchAnimal w;
        w.Init(f.custJanssens, {f.dogMax});
        w.show();
        QList<qint64> first{f.catMinou, bello};
        std::sort(first.begin(), first.end());
        QCOMPARE(listed(w), first);
        QCOMPARE(w.windowTitle(), u"Dieren"_s);

        struct Case {
            QString typed;
            QList<qint64> expected;
        };
        const QList<Case> cases{{u"m"_s, {f.catMinou}},
                                {u"M?x"_s, {}},
                                {u"Max"_s, {}},
                                {u"*ou"_s, {f.catMinou}},
                                {u"bel'"_s, {bello}},
                                {u"*"_s, {f.catMinou, bello}}};
        for (const Case& c : cases) {
            w.txtZoek[0]->setText(c.typed);
            QTest::keyClick(w.txtZoek[0], Qt::Key_Return);
            QList<qint64> expected = c.expected;
            std::sort(expected.begin(), expected.end());
            QCOMPARE(listed(w), expected);
            QVERIFY(w.cmdSearch[1]->isEnabled());
        }
        QTest::mouseClick(w.cmdSearch[1], Qt::LeftButton);
        QCOMPARE(w.List().Count(), 3);
        QVERIFY(!w.SetCurrentKey(f.dogMax));
        QVERIFY(!w.cmdSearch[1]->isEnabled());
        QVERIFY(w.txtZoek[0]->text().isEmpty());

        // "Overnemen" hands the current animal back; "Annuleren" hands back nothing.
        QVERIFY(w.SetCurrentKey(f.dogRex));
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.m_gID, f.dogRex);
        frmSearchAnimal c;
        c.Init(f.custDupont);
        c.show();
        QCOMPARE(listed(c), QList<qint64>{f.dogRex});
        QTest::mouseClick(c.cmdClose, Qt::LeftButton);
        QCOMPARE(c.result(), int(QDialog::Rejected));
        QCOMPARE(c.m_gID, 0);
    }

    // A new card: the three checks in one message, in order; then a save inserts and the next
    // one updates the same row; a height of 0 is stored as Null.
    void cardInsertsThenUpdates()
    {
        frmAnimal w;
        w.Load(0);
        w.show();
        QVERIFY(!w.cmdSave->isEnabled());
        QTest::keyClicks(w.Form->txtAltitude, u"0"_s);
        QVERIFY(w.cmdSave->isEnabled());
        QVERIFY(!w.cmdSave_Click());
        QCOMPARE(env->Messages().last(), u"Type ontbreekt\nsexe ontbreekt!\nNaam ontbreekt!"_s);

        w.Form->cboAnimalType->SetKey(QString::number(f.catType));
        w.Form->cboAnimalType_Click();
        QTest::mouseClick(w.Form->optFemale, Qt::LeftButton);
        QTest::keyClicks(w.Form->txtName, u"Poes"_s);
        QVERIFY(w.cmdSave_Click());
        const qint64 id = w.AnimalID();
        QVERIFY(id != 0);
        QCOMPARE(stored(id, u"AnimalName"_s).toString(), u"Poes"_s);
        QCOMPARE(stored(id, u"AnimalTypeID"_s).toLongLong(), f.catType);
        QVERIFY(stored(id, u"AnimalAltitude"_s).isNull());
        QVERIFY(stored(id, u"AnimalRaceID"_s).isNull());

        QTest::keyClicks(w.Form->txtName, u"je"_s);
        QVERIFY(w.cmdSave_Click());
        QCOMPARE(w.AnimalID(), id);
        QCOMPARE(stored(id, u"AnimalName"_s).toString(), u"Poesje"_s);
        QCOMPARE(env->db().Scalar(u"SELECT COUNT(*) FROM tblAnimals WHERE AnimalName LIKE 'Poes%'"_s).toInt(), 1);
    }

    // A stored animal is shown as stored; clicking what it already is changes nothing, another
    // value enables "Bewaar" and is written to the same row, owner and third vaccination kept.
    void cardShowsAndUpdates()
    {
        env->db().Execute(u"UPDATE tblAnimals SET AnimalVaccination3 = 'Rabiës', AnimalVaccinationDate3 = :d WHERE AnimalID = :id"_s,
                          {{u":d"_s, QDate(2026, 1, 2)}, {u":id"_s, f.dogMax}});
        frmAnimal w;
        int shown = 0;
        frmAnimal::SetModalRunner([&shown](QDialog&) { ++shown; });
        w.SetMode(1);
        w.SetAnimalID(f.dogMax);
        QCOMPARE(shown, 1);
        w.show();
        QCOMPARE(w.Form->txtName->text(), u"Max"_s);
        QCOMPARE(w.Form->cboAnimalType->Key().toLongLong(), f.dogType);
        QCOMPARE(w.Form->cboAnimalRace->Text(), u"Labrador"_s);
        QCOMPARE(w.Form->DTPickerBirthdate->Date(), QDate(2020, 5, 1));
        QVERIFY(w.Form->optMale->isChecked());
        QVERIFY(!w.Form->DTPickerVaccination[2]->isVisibleTo(&w));
        QTest::mouseClick(w.Form->optMale, Qt::LeftButton);
        QVERIFY(!w.cmdSave->isEnabled());
        QTest::mouseClick(w.Form->optFemale, Qt::LeftButton);
        QVERIFY(w.cmdSave->isEnabled());
        QVERIFY(w.cmdSave_Click());
        QCOMPARE(stored(f.dogMax, u"AnimalSex"_s).toInt(), 0);
        QCOMPARE(stored(f.dogMax, u"OwnerID"_s).toLongLong(), f.custJanssens);
        QCOMPARE(stored(f.dogMax, u"AnimalVaccination3"_s).toString(), u"Rabiës"_s);
        QCOMPARE(stored(f.dogMax, u"AnimalRaceID"_s).toLongLong(), f.labrador);
    }

    // A stored date the card's box cannot show (an older database's empty date, 30/12/1899)
    // shows empty and stays stored as it was when only the colour is saved; the card then holds
    // nothing more to save.
    void cardKeepsWhatItCannotShow_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("birth date") << u"AnimalBirthdate"_s;
        QTest::newRow("vaccination date 1") << u"AnimalVaccinationDate1"_s;
        QTest::newRow("vaccination date 2") << u"AnimalVaccinationDate2"_s;
    }
    void cardKeepsWhatItCannotShow()
    {
        QFETCH(QString, column);
        const QDate old(1899, 12, 30);
        env->db().Execute(u"UPDATE tblAnimals SET "_s + column + u" = :d WHERE AnimalID = :id"_s, {{u":d"_s, old}, {u":id"_s, f.dogMax}});
        const QString before = stored(f.dogMax, column).toString();
        frmAnimal w;
        w.Load(f.dogMax);
        w.show();
        QVERIFY(!w.cmdSave->isEnabled());
        QTest::keyClicks(w.Form->txtColor, u"zwart"_s);
        QVERIFY(w.cmdSave_Click());
        QCOMPARE(stored(f.dogMax, u"AnimalColor"_s).toString(), u"zwart"_s);
        QCOMPARE(stored(f.dogMax, column).toString(), before);
        QCOMPARE(env->db().Open(u"SELECT "_s + column + u" FROM tblAnimals WHERE AnimalID = :p"_s, {{u":p"_s, f.dogMax}}).Date(column).date(), old);
        QVERIFY(!w.cmdSave->isEnabled());
        QVERIFY(env->Messages().isEmpty());
    }

    // Desk A's card shows Max; desk B changes (or deletes) Max and commits; then A saves the
    // colour it typed. Only what A typed is written: B's changes stay, a field both desks changed
    // keeps B's value (named; A's typing stays on the card and the next "Bewaar" writes it), and
    // an animal B deleted is not added again.
    void cardAgainstAnotherDesk_data()
    {
        QTest::addColumn<QString>("deskB");  // run at desk B with :id = Max
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("vaccination");
        QTest::addColumn<QString>("told");
        const QString chip = u"981000000000001"_s;
        QTest::newRow("alone") << QString() << u"zwart"_s << chip << u"DHP"_s << QString();
        QTest::newRow("chip changed there") << u"UPDATE tblAnimals SET AnimalChip = '981000000000999' WHERE AnimalID = :id"_s << u"zwart"_s
                                            << u"981000000000999"_s << u"DHP"_s << QString();
        QTest::newRow("vaccination changed there") << u"UPDATE tblAnimals SET AnimalVaccination1 = 'Rabiës' WHERE AnimalID = :id"_s
                                                   << u"zwart"_s << chip << u"Rabiës"_s << QString();
        QTest::newRow("colour changed there") << u"UPDATE tblAnimals SET AnimalColor = 'wit' WHERE AnimalID = :id"_s << u"wit"_s << chip
                                              << u"DHP"_s << u"- Kleur: nu \"wit\""_s;
        QTest::newRow("deleted there") << u"DELETE FROM tblAnimals WHERE AnimalID = :id"_s << QString() << QString() << QString()
                                       << u"Het dier Max werd intussen op een andere werkpost gewist"_s;
    }
    void cardAgainstAnotherDesk()
    {
        QFETCH(QString, deskB);
        QFETCH(QString, colour);
        QFETCH(QString, chip);
        QFETCH(QString, vaccination);
        QFETCH(QString, told);
        Database& db = env->db();
        db.Execute(u"UPDATE tblAnimals SET AnimalVaccination1 = 'DHP', AnimalVaccinationDate1 = :d WHERE AnimalID = :id"_s,
                   {{u":d"_s, QDate(2026, 1, 2)}, {u":id"_s, f.dogMax}});
        const int animals = db.Scalar(u"SELECT COUNT(*) FROM tblAnimals"_s).toInt();
        frmAnimal w;
        w.Load(f.dogMax);
        w.show();
        QTest::keyClicks(w.Form->txtColor, u"zwart"_s);
        if (!deskB.isEmpty())
            env->OpenAnother()->Execute(deskB, {{u":id"_s, f.dogMax}});
        env->ClearMessages();
        QCOMPARE(w.cmdSave_Click(), told.isEmpty());
        QCOMPARE(stored(f.dogMax, u"AnimalColor"_s).toString(), colour);
        QCOMPARE(stored(f.dogMax, u"AnimalChip"_s).toString(), chip);
        QCOMPARE(stored(f.dogMax, u"AnimalVaccination1"_s).toString(), vaccination);
        if (told.isEmpty()) {
            QVERIFY(env->Messages().isEmpty());
            QVERIFY(!w.cmdSave->isEnabled());
            // The card shows what is stored now, the other desk's changes included.
            QCOMPARE(w.Form->txtChip->text(), chip);
            QCOMPARE(w.Form->txtVaccination[0]->text(), vaccination);
            return;
        }
        QCOMPARE(env->Messages().size(), 1);
        QVERIFY2(env->Messages().first().contains(told), qPrintable(env->Messages().first()));
        QCOMPARE(w.Form->txtColor->text(), u"zwart"_s);
        if (colour.isEmpty()) {
            // Nothing added again, neither now nor by a second try.
            QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblAnimals"_s).toInt(), animals - 1);
            QVERIFY(!w.cmdSave_Click());
            QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblAnimals"_s).toInt(), animals - 1);
            return;
        }
        // Held back: still to be saved, and saved again it is written.
        QVERIFY(w.cmdSave->isEnabled());
        env->ClearMessages();
        QVERIFY(w.cmdSave_Click());
        QCOMPARE(stored(f.dogMax, u"AnimalColor"_s).toString(), u"zwart"_s);
        QVERIFY(env->Messages().isEmpty());
    }
};

QTEST_MAIN(AnimalWindowsTest)
#include "AnimalWindows_test.moc"
