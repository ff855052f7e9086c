#include "core/db/Database.h"
#include "masterdata/ui/frmCageSequence.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {
// Two desks on the cage list: what desk A does in its window, what desk B commits meanwhile on
// a connection of its own, and what must be stored after A's save.
using DeskA = std::function<void(frmCageSequence&, const FixtureHotel&)>;
using DeskB = std::function<void(Database&, const FixtureHotel&)>;
using Stored = std::function<void(Database&, const FixtureHotel&, clsComboGrid&)>;

int rowOf(clsComboGrid& g, qint64 cage) { return g.Cells().RowOfKey(QString::number(cage)); }

// A cell typed in as the window's editor leaves it.
void typeIn(frmCageSequence& w, qint64 cage, const QString& field, const QString& text)
{
    const int row = rowOf(*w.gr_Rooms, cage);
    w.gr_Rooms->SetText(row, field, text);
    w.gr_Rooms_AfterCellEdit(row, w.gr_Rooms->ColIndex(field));
    w.gr_Rooms->SetDataChanged();
}

QVariant cageField(Database& db, qint64 cage, const QString& field)
{
    return db.Scalar(u"SELECT "_s + field + u" FROM tblCages WHERE ID = :p"_s, {{u":p"_s, cage}});
}

int cages(Database& db, qint64 cage) { return db.Scalar(u"SELECT COUNT(*) FROM tblCages WHERE ID = :p"_s, {{u":p"_s, cage}}).toInt(); }
// The cages stored with a name.
int named(Database& db, const QString& name) { return db.Scalar(u"SELECT COUNT(*) FROM tblCages WHERE Name = :n"_s, {{u":n"_s, name}}).toInt(); }
}  // namespace

Q_DECLARE_METATYPE(DeskA)
Q_DECLARE_METATYPE(DeskB)
Q_DECLARE_METATYPE(Stored)

class frmCageSequenceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup() { gUser = CUser(); }

    // A cage with stays can be neither deleted nor emptied of its name; a new row goes without a
    // question; the last active cage cannot be set passive.
    void refusals()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        frmCageSequence w;
        clsComboGrid& g = *w.gr_Rooms;
        const int k1 = g.Cells().RowOfKey(QString::number(f.cageK1));
        g.SetCurrent(k1, g.ColIndex(u"Name"_s));
        w.cmdDeleteRoom->click();
        QCOMPARE(env.Messages().last(), u"Voor deze kooi zijn reeds reservaties gemaakt!\nU kan de kooi op Passief zetten"_s);
        QVERIFY(g.Cells().RowOfKey(QString::number(f.cageK1)) > 0);
        g.SetText(k1, u"Name"_s, QString());
        w.gr_Rooms_AfterCellEdit(k1, g.ColIndex(u"Name"_s));
        QCOMPARE(g.Text(k1, u"Name"_s), u"Kooi 1"_s);
        const int rows = g.Cells().RowCount();
        w.cmdAddRoom->click();
        QCOMPARE(g.Cells().RowCount(), rows + 1);
        env.ClearMessages();
        w.cmdDeleteRoom->click();
        QVERIFY(env.Messages().isEmpty());
        QCOMPARE(g.Cells().RowCount(), rows);
        // Everything passive but K8, then K8 itself: refused.
        for (int r = 1; r < g.Cells().RowCount(); ++r)
            g.SetText(r, u"ActiveID"_s, r == g.Cells().RowOfKey(QString::number(f.cageNoPlace)) ? u"1"_s : u"0"_s);
        g.SetCurrent(g.Cells().RowOfKey(QString::number(f.cageNoPlace)), g.ColIndex(u"Name"_s));
        w.cmdChangeState_Click();
        QCOMPARE(env.Messages().last(), u"Er moet steeds één kooi actief staan"_s);
        QCOMPARE(g.Text(g.Row(), u"ActiveID"_s), u"1"_s);
    }

    // "Passief zetten" on a cage that a stay holds from today on: refused with the stay named;
    // the cage stays active in the list.
    void bookedCageStaysActive()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        frmCageSequence w;
        clsComboGrid& g = *w.gr_Rooms;
        const int c1 = g.Cells().RowOfKey(QString::number(f.cageC1));
        g.SetCurrent(c1, g.ColIndex(u"Name"_s));
        env.ClearMessages();
        w.cmdChangeState_Click();
        QCOMPARE(env.Messages().size(), 1);
        QVERIFY2(env.Messages().last().startsWith(u"Deze kooi is vanaf vandaag nog geboekt"_s) && env.Messages().last().contains(u"R000003"_s),
                 qPrintable(env.Messages().last()));
        QCOMPARE(g.Text(c1, u"ActiveID"_s), u"1"_s);
    }

    // Editing rules: a code typed in lower case is upper-cased, a garage gets one animal and its
    // numbers locked; MaxPersons never below Persons; the tick box toggles with Space.
    void editingRules()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        frmCageSequence w;
        w.show();
        clsComboGrid& g = *w.gr_Rooms;
        const int row = g.Cells().RowOfKey(QString::number(f.cageF1));
        g.SetText(row, u"Persons"_s, u"6"_s);
        w.gr_Rooms_AfterCellEdit(row, g.ColIndex(u"Persons"_s));
        QCOMPARE(g.Text(row, u"MaxPersons"_s), u"6"_s);
        g.SetText(row, u"Code"_s, u"g7"_s);
        w.gr_Rooms_AfterCellEdit(row, g.ColIndex(u"Code"_s));
        QCOMPARE(g.Text(row, u"Code"_s), u"G7"_s);
        QCOMPARE(g.Text(row, u"Persons"_s), u"1"_s);
        g.SetCurrent(row, g.ColIndex(u"Persons"_s));
        g.DoEdit(32);
        QVERIFY(!g.Editor());
        g.SetCurrent(row, g.ColIndex(u"SingleReservation"_s));
        g.Grid()->setFocus();
        QTest::keyClick(g.Grid(), Qt::Key_Space);
        QCOMPARE(g.Text(row, u"SingleReservation"_s), MasterGrid::kUnticked);
        QVERIFY(!g.Editor());
    }

    // The order tab opens only on a list that saved without double names; a missing code keeps
    // the list as typed.
    void orderTabNeedsASavedList()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        frmCageSequence w;
        clsComboGrid& g = *w.gr_Rooms;
        w.cmdAddRoom->click();
        g.FinishEdit();
        const int row = g.Cells().RowCount() - 1;
        g.SetText(row, u"Name"_s, u"Kooi 1"_s);
        QCOMPARE(w.SelectTab(u"sequence"_s), u"rooms"_s);
        QCOMPARE(env.Messages().last(), u"Code ontbreekt voor regel %1: Kooi 1!"_s.arg(row));
        QCOMPARE(g.Text(row, u"Name"_s), u"Kooi 1"_s);
        g.SetText(row, u"Code"_s, u"K10"_s);
        QCOMPARE(w.SelectTab(u"sequence"_s), u"rooms"_s);
        QVERIFY(env.Messages().last().startsWith(u"De namen 'Kooi 1'"_s));
        g.SetText(g.Cells().RowOfKey(QString::number(f.cageK1)), u"Name"_s, u"Kooi 1a"_s);
        g.SetDataChanged();
        QCOMPARE(w.SelectTab(u"sequence"_s), u"sequence"_s);
        QCOMPARE(w.TabStrip1->currentIndex(), 1);
        QCOMPARE(w.Grid->count(), 9);  // seven placed, K8 and the new cage after them
    }

    // A new cage typed with its type but without a code: "Kooi Types" and "Dier Types" refuse
    // to open their window while the list cannot be saved; the row stays as typed, the focus on
    // its empty code, and the code typed there lets the window open.
    void typesWindowWaitsForAMissingCode_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Kooi Types") << u"Kooi Types"_s;
        QTest::newRow("Dier Types") << u"Dier Types"_s;
    }
    void typesWindowWaitsForAMissingCode()
    {
        QFETCH(QString, button);
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        LogIn(db);
        frmCageSequence w;
        int opened = 0;
        w.m_RunDialog = [&](QDialog&) { ++opened; };
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        clsComboGrid& g = *w.gr_Rooms;
        QPushButton* types = button == u"Kooi Types"_s ? w.cmdfrmCageTypes : w.cmdfrmAnimalTypes;
        QCOMPARE(types->text(), button);

        QTest::mouseClick(w.cmdAddRoom, Qt::LeftButton);
        const int row = g.Row();
        QVERIFY(g.Editor());
        QTest::keyClicks(g.Editor(), u"K09"_s);
        QTest::keyClick(g.Editor(), Qt::Key_Return);
        g.SetCurrent(row, g.ColIndex(u"Type"_s));
        g.DoEdit(32);
        auto* combo = qobject_cast<QComboBox*>(g.Editor());
        QVERIFY(combo);
        combo->setCurrentIndex(combo->findText(u"HONDENKOOI"_s));
        QTest::keyClick(combo, Qt::Key_Return);
        QVERIFY(!g.Text(row, u"CageTypeID"_s).isEmpty());

        env.ClearMessages();
        QTest::mouseClick(types, Qt::LeftButton);
        QCOMPARE(env.Messages(), QStringList{u"Code ontbreekt voor regel %1: K09!"_s.arg(row)});
        QCOMPARE(opened, 0);
        QCOMPARE(g.Text(row, u"Name"_s), u"K09"_s);
        QVERIFY(!g.Text(row, u"CageTypeID"_s).isEmpty());
        QCOMPARE(g.Row(), row);
        QCOMPARE(g.Col(), g.ColIndex(u"Code"_s));
        QCOMPARE(QApplication::focusWidget(), g.Grid());
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCages WHERE Name = 'K09'"_s).toInt(), 0);

        // The code typed where the focus stands: the list saves and the window opens.
        QTest::keyClicks(g.Grid(), u"k"_s);
        QVERIFY(g.Editor());
        QTest::keyClicks(g.Editor(), u"09"_s);
        QTest::keyClick(g.Editor(), Qt::Key_Return);
        QTest::mouseClick(types, Qt::LeftButton);
        QCOMPARE(opened, 1);
        QCOMPARE(db.Scalar(u"SELECT Code FROM tblCages WHERE Name = 'K09'"_s).toString(), u"K09"_s);
    }

    // The order: a separator inserted and the order confirmed in one go; the alphabetical reset
    // drops the separators.
    void confirmOrder()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        frmCageSequence w;
        QCOMPARE(w.SelectTab(u"sequence"_s), u"sequence"_s);
        w.SelectLine(1);
        w.Command1[2]->click();
        QVERIFY(w.m_Lines.at(2).IsSeparator());
        w.SelectLine(3);
        w.Command1_Click(0);  // K3 up over the separator
        QCOMPARE(w.m_Lines.at(2).cageId, f.cageK3);
        w.cmdOK->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(db.Scalar(u"SELECT Sequence FROM tblCagesSequence WHERE ItemsID = 0"_s).toInt(), 4);
        QCOMPARE(db.Scalar(u"SELECT Sequence FROM tblCagesSequence WHERE ItemsID = :k"_s, {{u":k"_s, f.cageK3}}).toInt(), 3);

        frmCageSequence again;
        again.SelectTab(u"sequence"_s);
        QVERIFY(again.m_Lines.at(3).IsSeparator());
        env.AnswerMessages(Msg::Yes);
        again.cmdReset->click();
        QCOMPARE(again.m_Lines.first().name, u"Familiekooi"_s);
        again.SelectTab(u"rooms"_s);
        again.SelectTab(u"sequence"_s);
        QCOMPARE(again.m_Lines.first().name, u"Familiekooi"_s);
    }

    // The first cage of a new hotel, typed into the empty list with Tab between the boxes: each
    // value lands in its own column (Tab passes over "Actief"), and the cage is saved active.
    void firstCageTypedWithTab()
    {
        TestEnv env;
        Database& db = env.db();
        LogIn(db);
        frmCageSequence w;
        w.show();
        clsComboGrid& g = *w.gr_Rooms;
        QCOMPARE(g.Text(1, u"ActiveID"_s), u"1"_s);
        g.SetCurrent(1, g.ColIndex(u"Name"_s));
        g.Grid()->setFocus();
        QTest::keyClicks(g.Grid(), u"K"_s);  // the first letter opens the editor, the rest goes in it
        QVERIFY(g.Editor());
        QTest::keyClicks(g.Editor(), u"ooi A"_s);
        QTest::keyClick(g.Editor(), Qt::Key_Tab);
        QCOMPARE(g.Col(), g.ColIndex(u"Code"_s));
        // The name column, sized to the empty list, has grown to show the typed name whole.
        const int nameColumn = g.ColIndex(u"Name"_s) - 1;
        const int nameWidth = g.Grid()->columnWidth(nameColumn);
        g.Grid()->resizeColumnToContents(nameColumn);
        QCOMPARE(g.Grid()->columnWidth(nameColumn), nameWidth);
        QTest::keyClicks(g.Editor(), u"a1"_s);
        QTest::keyClick(g.Editor(), Qt::Key_Tab);
        QCOMPARE(g.Col(), g.ColIndex(u"Persons"_s));
        QTest::keyClicks(g.Editor(), u"2"_s);
        QTest::keyClick(g.Editor(), Qt::Key_Tab);
        QCOMPARE(g.Col(), g.ColIndex(u"MaxPersons"_s));
        // The maximum was set to the persons; typed after Tab, the new value replaces it.
        QTest::keyClicks(g.Editor(), u"3"_s);
        QTest::keyClick(g.Editor(), Qt::Key_Backtab);
        QCOMPARE(g.Col(), g.ColIndex(u"Persons"_s));
        QTest::keyClick(g.Editor(), Qt::Key_Escape);
        // Tab never opens the tick column: from the type it goes on to the animal type.
        g.SetCurrent(1, g.ColIndex(u"Type"_s));
        QTest::keyClick(g.Grid(), Qt::Key_Tab);
        QCOMPARE(g.Col(), g.ColIndex(u"AnimalType"_s));
        QCOMPARE(g.Text(1, u"SingleReservation"_s), MasterGrid::kTicked);
        QTest::keyClick(g.Editor(), Qt::Key_Escape);
        w.cmdClose->click();

        Recordset rs = db.Open(u"SELECT Name, Code, Persons, MaxPersons, ActiveID, SingleReservation FROM tblCages"_s);
        QVERIFY(!rs.IsEOF());
        QCOMPARE(rs.Text(u"Name"_s), u"Kooi A"_s);
        QCOMPARE(rs.Text(u"Code"_s), u"A1"_s);
        QCOMPARE(rs.Long(u"Persons"_s), 2);
        QCOMPARE(rs.Long(u"MaxPersons"_s), 3);
        QCOMPARE(rs.Long(u"ActiveID"_s), 1);
        QCOMPARE(rs.Long(u"SingleReservation"_s), 1);
    }

    // Desk A renames a cage in the list while desk B commits a change on its own connection;
    // A's "Sluiten" saves only what A changed. B's change stays; where both changed one field,
    // or B deleted a cage A changed, or changed a cage A deleted, B's work stays and A is told
    // (the window then stays open). Alone, A saves as before.
    void twoDesks_data()
    {
        QTest::addColumn<DeskA>("deskA");
        QTest::addColumn<DeskB>("deskB");
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<QString>("told");  // the start of the message; empty: none
        QTest::addColumn<bool>("closes");
        const DeskA renameK1 = [](frmCageSequence& w, const FixtureHotel& f) { typeIn(w, f.cageK1, u"Name"_s, u"Kooi een"_s); };
        const auto k1Renamed = [](Database& db, const FixtureHotel& f) { QCOMPARE(cageField(db, f.cageK1, u"Name"_s).toString(), u"Kooi een"_s); };
        const auto sql = [](qint64 FixtureHotel::*cage, const QString& statement) {
            return DeskB([cage, statement](Database& db, const FixtureHotel& f) { db.Execute(statement, {{u":p"_s, f.*cage}}); });
        };

        QTest::newRow("alone") << renameK1 << DeskB([](Database&, const FixtureHotel&) {})
                               << Stored([=](Database& db, const FixtureHotel& f, clsComboGrid&) {
                                      k1Renamed(db, f);
                                      QCOMPARE(cageField(db, f.cageK1, u"Code"_s).toString(), u"K1"_s);
                                      QCOMPARE(cageField(db, f.cageK2, u"Persons"_s).toInt(), 1);
                                  })
                               << QString() << true;
        QTest::newRow("another cage's capacity")
            << renameK1 << DeskB([](Database& db, const FixtureHotel& f) {
                   db.Execute(u"UPDATE tblCages SET Persons = 3, MaxPersons = 3 WHERE ID = :p"_s, {{u":p"_s, f.cageK2}});
               })
            << Stored([=](Database& db, const FixtureHotel& f, clsComboGrid&) {
                   k1Renamed(db, f);
                   QCOMPARE(cageField(db, f.cageK2, u"Persons"_s).toInt(), 3);
                   QCOMPARE(cageField(db, f.cageK2, u"MaxPersons"_s).toInt(), 3);
               })
            << QString() << true;
        // A cage's animals and maximum are one value: animals typed while another desk lowered
        // the maximum store nothing of the cage, which never holds more animals than its maximum.
        const DeskA twoInK1 = [](frmCageSequence& w, const FixtureHotel& f) { typeIn(w, f.cageK1, u"Persons"_s, u"2"_s); };
        QTest::newRow("animals typed, maximum lowered meanwhile")
            << twoInK1 << sql(&FixtureHotel::cageK1, u"UPDATE tblCages SET MaxPersons = 1 WHERE ID = :p"_s)
            << Stored([](Database& db, const FixtureHotel& f, clsComboGrid& g) {
                   QCOMPARE(cageField(db, f.cageK1, u"Persons"_s).toInt(), 1);
                   QCOMPARE(cageField(db, f.cageK1, u"MaxPersons"_s).toInt(), 1);
                   QCOMPARE(g.Text(rowOf(g, f.cageK1), u"Persons"_s), u"2"_s);
                   QCOMPARE(g.Text(rowOf(g, f.cageK1), u"MaxPersons"_s), u"2"_s);
               })
            << u"Op een andere werkpost werd intussen gewijzigd wat u hier ook wijzigde; die rijen werden hier daarom niet bewaard. "
               "Deze velden werden daar anders ingevuld:\n- Kooi 'Kooi 1', "_s
            << false;
        QTest::newRow("animals typed, renamed meanwhile")
            << twoInK1 << sql(&FixtureHotel::cageK1, u"UPDATE tblCages SET Name = 'Kooi uno' WHERE ID = :p"_s)
            << Stored([](Database& db, const FixtureHotel& f, clsComboGrid&) {
                   QCOMPARE(cageField(db, f.cageK1, u"Persons"_s).toInt(), 2);
                   QCOMPARE(cageField(db, f.cageK1, u"MaxPersons"_s).toInt(), 2);
                   QCOMPARE(cageField(db, f.cageK1, u"Name"_s).toString(), u"Kooi uno"_s);
               })
            << QString() << true;
        QTest::newRow("another field of the cage")
            << renameK1 << sql(&FixtureHotel::cageK1, u"UPDATE tblCages SET MaxPersons = 4, SingleReservation = 0, Code = 'K1A' WHERE ID = :p"_s)
            << Stored([=](Database& db, const FixtureHotel& f, clsComboGrid&) {
                   k1Renamed(db, f);
                   QCOMPARE(cageField(db, f.cageK1, u"MaxPersons"_s).toInt(), 4);
                   QCOMPARE(cageField(db, f.cageK1, u"SingleReservation"_s).toInt(), 0);
                   QCOMPARE(cageField(db, f.cageK1, u"Code"_s).toString(), u"K1A"_s);
               })
            << QString() << true;
        QTest::newRow("another cage deleted")
            << renameK1 << sql(&FixtureHotel::cageInactive, u"DELETE FROM tblCages WHERE ID = :p"_s)
            << Stored([=](Database& db, const FixtureHotel& f, clsComboGrid& g) {
                   k1Renamed(db, f);
                   QCOMPARE(named(db, u"Kooi 9"_s), 0);
                   QCOMPARE(rowOf(g, f.cageInactive), 0);
               })
            << u"De kooi 'Kooi 9' werd intussen op een andere werkpost gewist en staat niet meer in de lijst."_s << true;
        QTest::newRow("same name typed") << renameK1 << sql(&FixtureHotel::cageK1, u"UPDATE tblCages SET Name = 'Kooi uno' WHERE ID = :p"_s)
                                         << Stored([](Database& db, const FixtureHotel& f, clsComboGrid& g) {
                                                QCOMPARE(cageField(db, f.cageK1, u"Name"_s).toString(), u"Kooi uno"_s);
                                                QCOMPARE(g.Text(rowOf(g, f.cageK1), u"Name"_s), u"Kooi een"_s);
                                            })
                                         << u"Op een andere werkpost werd intussen gewijzigd wat u hier ook wijzigde; die rijen werden hier daarom "
                                            "niet bewaard. Deze velden werden daar anders ingevuld:\n- Kooi 'Kooi een', Naam: nu \"Kooi uno\""_s
                                         << false;
        QTest::newRow("typed cage deleted")
            << DeskA([](frmCageSequence& w, const FixtureHotel& f) { typeIn(w, f.cageNoPlace, u"MaxPersons"_s, u"3"_s); })
            << sql(&FixtureHotel::cageNoPlace, u"DELETE FROM tblCages WHERE ID = :p"_s)
            << Stored([](Database& db, const FixtureHotel& f, clsComboGrid& g) {
                   QCOMPARE(named(db, u"Kooi 8"_s), 0);
                   QCOMPARE(rowOf(g, f.cageNoPlace), 0);
               })
            << u"De kooi 'Kooi 8' werd intussen op een andere werkpost gewist; wat u er wijzigde, werd niet bewaard en de kooi werd "
               "niet opnieuw aangemaakt."_s
            << true;
        QTest::newRow("deleted cage changed")
            << DeskA([](frmCageSequence& w, const FixtureHotel& f) {
                   w.gr_Rooms->SetCurrent(rowOf(*w.gr_Rooms, f.cageNoPlace), w.gr_Rooms->ColIndex(u"Name"_s));
                   w.cmdDeleteRoom_Click();
               })
            << sql(&FixtureHotel::cageNoPlace, u"UPDATE tblCages SET Persons = 2 WHERE ID = :p"_s)
            << Stored([](Database& db, const FixtureHotel& f, clsComboGrid&) {
                   QCOMPARE(cages(db, f.cageNoPlace), 1);
                   QCOMPARE(cageField(db, f.cageNoPlace, u"Persons"_s).toInt(), 2);
               })
            << u"De kooi 'Kooi 8' werd intussen op een andere werkpost gewijzigd en werd hier niet gewist:\n- Pers.: nu \"2\"\n\nBewaart "
               "u opnieuw, dan wordt de kooi toch gewist."_s
            << false;
    }
    void twoDesks()
    {
        QFETCH(DeskA, deskA);
        QFETCH(DeskB, deskB);
        QFETCH(Stored, stored);
        QFETCH(QString, told);
        QFETCH(bool, closes);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        frmCageSequence w;
        deskA(w, f);
        {
            std::unique_ptr<Database> b = env.OpenAnother();
            deskB(*b, f);
        }
        env.ClearMessages();
        w.cmdClose_Click();
        stored(db, f, *w.gr_Rooms);
        if (told.isEmpty())
            QCOMPARE(env.Messages(), QStringList());
        else
            QVERIFY2(env.Messages().size() == 1 && env.Messages().first().startsWith(told), qPrintable(env.Messages().join(u"\n|\n"_s)));
        QCOMPARE(w.result() == QDialog::Accepted, closes);
    }

    // After a name both desks changed, the list keeps the name typed here; saving again writes
    // it, since it now counts as typed over what the other desk stored. A cage deleted here that
    // the other desk changed goes with the next save too.
    void heldWorkGoesWithTheNextSave()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        frmCageSequence w;
        typeIn(w, f.cageK1, u"Name"_s, u"Kooi een"_s);
        typeIn(w, f.cageK2, u"Persons"_s, u"2"_s);
        w.gr_Rooms->SetCurrent(rowOf(*w.gr_Rooms, f.cageNoPlace), w.gr_Rooms->ColIndex(u"Name"_s));
        w.cmdDeleteRoom_Click();
        {
            std::unique_ptr<Database> b = env.OpenAnother();
            b->Execute(u"UPDATE tblCages SET Name = 'Kooi uno' WHERE ID = :p"_s, {{u":p"_s, f.cageK1}});
            b->Execute(u"UPDATE tblCages SET MaxPersons = 1 WHERE ID = :p"_s, {{u":p"_s, f.cageK2}});
            b->Execute(u"UPDATE tblCages SET Persons = 2 WHERE ID = :p"_s, {{u":p"_s, f.cageNoPlace}});
        }
        w.cmdClose_Click();
        QCOMPARE(env.Messages().size(), 1);
        QCOMPARE(cageField(db, f.cageK1, u"Name"_s).toString(), u"Kooi uno"_s);
        QCOMPARE(cageField(db, f.cageK2, u"Persons"_s).toInt(), 1);
        QCOMPARE(cageField(db, f.cageK2, u"MaxPersons"_s).toInt(), 1);
        QCOMPARE(cages(db, f.cageNoPlace), 1);
        env.ClearMessages();
        w.cmdClose_Click();
        QCOMPARE(env.Messages(), QStringList());
        QCOMPARE(cageField(db, f.cageK1, u"Name"_s).toString(), u"Kooi een"_s);
        QCOMPARE(cageField(db, f.cageK2, u"Persons"_s).toInt(), 2);
        QCOMPARE(cageField(db, f.cageK2, u"MaxPersons"_s).toInt(), 2);
        QCOMPARE(cages(db, f.cageNoPlace), 0);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // Closed by its close box, the window comes back at its height and place next time; its
    // width stays the one it opens with.
    void keepsHeightAndPlace()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        LogIn(env.db());
        QSettings().remove(u"frmCageSequence"_s);
        int width = 0;
        {
            frmCageSequence w;
            w.show();
            width = w.width();
            w.resize(width + 80, 620);
            w.move(140, 90);
            w.close();
        }
        frmCageSequence again;
        again.show();
        QCOMPARE(again.height(), 620);
        QCOMPARE(again.width(), width);
        QCOMPARE(again.pos(), QPoint(140, 90));
    }
};

QTEST_MAIN(frmCageSequenceTest)
#include "frmCageSequence_test.moc"
