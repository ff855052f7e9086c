/*
 * Tests two cage windows against a fresh fixture database: frmCageLinks, where cages ticked in
 * List1 and stored with cmdLink become pairs of communicating cages in tblCageLink, and
 * frmCageToAnimal, where the cages and animal types ticked in two lists get the maximum typed in
 * txtAnimalCount, stored in tblLinkCageAnimalType. Each test builds its own TestEnv and
 * FixtureHotel, logs in, drives the widgets directly and then counts rows by SQL. cleanup resets
 * the global gUser after each test, so one test's login does not carry into the next.
 */
#include "core/db/Database.h"
#include "masterdata/ui/frmCageLinks.h"
#include "masterdata/ui/frmCageToAnimal.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {
// Ticks or unticks the item whose text matches exactly; when the list holds no such item, the
// QVERIFY records a failure and returns before anything is ticked.
void tick(QListWidget* list, const QString& text, bool on = true)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    items.first()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}
}  // namespace

// The two small cage windows: communicating cages and the animals per cage.
class frmCageLinksTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    // gUser is global, so it is reset here; otherwise a login such as LogIn(db) would still hold
    // in the next test.
    void cleanup() { gUser = CUser(); }

    // A link made from one cage shows from the other; unticking removes both directions; a
    // cage without a place on the board is offered nowhere.
    void linksBothWays()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        LogIn(db);
        frmCageLinks w;
        QCOMPARE(w.cboCages->count(), 7);
        QCOMPARE(w.cboCages->findText(u"Kooi 8"_s), -1);
        w.cboCages->setCurrentIndex(w.cboCages->findText(u"Kooi 1"_s));
        // One fewer than the seven cages in the chooser.
        QCOMPARE(w.List1->count(), 6);
        tick(w.List1, u"Familiekooi"_s);
        w.cmdLink->click();
        w.cmdLink->click();  // once more: the pair is not stored twice
        // Worked count: the fixture starts with two rows (one pair, stored in both directions),
        // and linking Kooi 1 with Familiekooi adds one row per direction, so 2 + 2 = 4; the second
        // click adds none.
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCageLink"_s).toInt(), 4);
        w.cboCages->setCurrentIndex(w.cboCages->findText(u"Familiekooi"_s));
        QCOMPARE(w.List1->findItems(u"Kooi 1"_s, Qt::MatchExactly).first()->checkState(), Qt::Checked);
        tick(w.List1, u"Kooi 1"_s, false);
        w.cmdLink->click();
        // Unticking the link from Familiekooi's side removes both of its rows, 4 - 2 = 2, leaving
        // only the fixture's pair.
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCageLink"_s).toInt(), 2);
        // cmdClearAll asks before it clears; the question is answered Ok so the clear goes ahead.
        env.AnswerMessages(Msg::Ok);
        w.cmdClearAll->click();
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCageLink"_s).toInt(), 0);
    }

    // Storing 3 for two types and two cages gives four pairs; 0 removes them; an empty box
    // stores nothing; clearing by animal type reaches cages of every cage type.
    void maximaPerType()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        // Emptying the table first means every count below sees only rows this test stores.
        db.Execute(u"DELETE FROM tblLinkCageAnimalType"_s);
        frmCageToAnimal w;
        w.cboCageTypes->setCurrentIndex(w.cboCageTypes->findText(u"HONDENKOOI"_s));
        tick(w.lstCages, u"Kooi 1"_s);
        tick(w.lstCages, u"Kooi 2"_s);
        tick(w.lstAnimalTypes, u"Hond"_s);
        tick(w.lstAnimalTypes, u"Kat"_s);
        w.cmdSetAnimalCount->click();
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblLinkCageAnimalType"_s).toInt(), 0);
        w.txtAnimalCount->setText(u"3"_s);
        w.cmdSetAnimalCount->click();
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblLinkCageAnimalType WHERE MaxAnimals = 3"_s).toInt(), 4);
        QCOMPARE(w.MSHFlexGrid1->item(0, 0)->text(), u"3"_s);
        QCOMPARE(w.MSHFlexGrid1->item(3, 0)->text(), QString());
        // Choosing the first cage and the first animal type shows that one pair's stored maximum
        // in lblAnimals.
        w.lstCages->setCurrentRow(0);
        w.lstAnimalTypes->setCurrentRow(0);
        QCOMPARE(w.lblAnimals->text(), u"3"_s);
        w.txtAnimalCount->setText(u"0"_s);
        tick(w.lstCages, u"Kooi 2"_s, false);
        w.cmdSetAnimalCount->click();
        // A 0 with only Kooi 1 ticked removes Kooi 1's two rows (dog and cat), 4 - 2 = 2;
        // lblAnimals shows "-" for a pair without a row.
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblLinkCageAnimalType"_s).toInt(), 2);
        QCOMPARE(w.lblAnimals->text(), u"-"_s);
        // Cage C1 gets a dog row; it is not among the HONDENKOOI cages in lstCages.
        db.Execute(u"INSERT INTO tblLinkCageAnimalType (CageID, AnimalTypeID, MaxAnimals) VALUES (:c, :t, 2)"_s,
                   {{u":c"_s, f.cageC1}, {u":t"_s, f.dogType}});
        tick(w.lstAnimalTypes, u"Kat"_s, false);
        w.cmdClearCageData->click();
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblLinkCageAnimalType WHERE AnimalTypeID = :t"_s, {{u":t"_s, f.dogType}}).toInt(), 0);
        // Worked count: 2 (Kooi 2, dog and cat) + 1 (C1, dog) = 3 rows; clearing by the dog type
        // removes both dog rows, even Kooi 2's, whose cage is unticked, leaving 1.
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblLinkCageAnimalType"_s).toInt(), 1);
    }

    // A typed number is read whole: one that does not fit or is negative (typed or pasted) or no
    // whole number is refused with a message and changes nothing; only a typed 0 deletes.
    void typedNumbersReadWhole_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");  // the maximum of K1 and K2 afterwards (-1: deleted)
        QTest::addColumn<bool>("refused");
        QTest::newRow("20 digits") << u"33333333333333333333"_s << 5 << true;
        // One above the largest signed 32-bit integer.
        QTest::newRow("just above the column") << u"2147483648"_s << 5 << true;
        QTest::newRow("negative") << u"-2"_s << 5 << true;
        QTest::newRow("decimals") << u"2,5"_s << 5 << true;
        QTest::newRow("letters") << u"3a"_s << 5 << true;
        QTest::newRow("blanks around") << u" 4 "_s << 4 << false;
        QTest::newRow("a typed 0") << u"0"_s << -1 << false;
    }
    void typedNumbersReadWhole()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(bool, refused);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        db.Execute(u"DELETE FROM tblLinkCageAnimalType"_s);
        // Six rows at 5: K1, K2 and K3 for both types. K3 is never ticked, so it must keep 5 in
        // every row.
        for (const qint64 cage : {f.cageK1, f.cageK2, f.cageK3})
            for (const qint64 type : {f.dogType, f.catType})
                db.Execute(u"INSERT INTO tblLinkCageAnimalType (CageID, AnimalTypeID, MaxAnimals) VALUES (:c, :t, 5)"_s,
                           {{u":c"_s, cage}, {u":t"_s, type}});
        frmCageToAnimal w;
        w.cboCageTypes->setCurrentIndex(w.cboCageTypes->findText(u"HONDENKOOI"_s));
        tick(w.lstCages, u"Kooi 1"_s);
        tick(w.lstCages, u"Kooi 2"_s);
        tick(w.lstAnimalTypes, u"Hond"_s);
        // Pasted: the box's key filter never sees it.
        w.txtAnimalCount->setText(typed);
        env.ClearMessages();
        w.cmdSetAnimalCount->click();
        auto maxOf = [&](qint64 cage) {
            const QVariant v = db.Scalar(u"SELECT MaxAnimals FROM tblLinkCageAnimalType WHERE CageID = :c AND AnimalTypeID = :t"_s,
                                         {{u":c"_s, cage}, {u":t"_s, f.dogType}});
            // No row gives -1, the same value the "stored" column uses for a deleted row.
            return v.isNull() || !v.isValid() ? -1 : v.toInt();
        };
        QCOMPARE(maxOf(f.cageK1), stored);
        QCOMPARE(maxOf(f.cageK2), stored);
        QCOMPARE(maxOf(f.cageK3), 5);
        // A refused or a taken amount keeps all six rows; a typed 0 deletes only the dog rows of
        // K1 and K2, 6 - 2 = 4.
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblLinkCageAnimalType"_s).toInt(), stored < 0 ? 4 : 6);
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblLinkCageAnimalType WHERE MaxAnimals < 0"_s).toInt(), 0);
        if (!refused) {
            QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join(u'\n')));
            return;
        }
        QCOMPARE(env.Messages().size(), 1);
        QVERIFY2(env.Messages().first().contains(u"geen geldig aantal dieren"_s), qPrintable(env.Messages().first()));
        // The refused text stays in the box, so the user can correct what was typed.
        QCOMPARE(w.txtAnimalCount->text(), typed);
    }
};

QTEST_MAIN(frmCageLinksTest)
#include "frmCageLinks_test.moc"
