#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/ui/Supercombo.h"
#include "relations/Pickers.h"
#include "relations/clsAnimals.h"
#include "relations/ui/AnimalForm.h"
#include "relations/ui/frmSearchAnimal.h"
#include "reservation/ui/AnimalPage.h"
#include "reservation/ui/frmDeleteAnimalData.h"
#include "reservation/ui/frmRes.h"
#include "core/ui/CHFGrid.h"
#include "stays/ui/frmGetRent.h"
#include "tests/support/StayFixture.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/DeskFixture.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
QString k(const char* key) { return QString::fromLatin1(key); }
QVariant animal(qint64 id, const QString& field)
{
    return gDB->Scalar(u"SELECT "_s + field + u" FROM tblAnimals WHERE AnimalID = :p"_s, {{u":p"_s, id}});
}
// The stays of the database that link an animal twice or hold more animals than they are booked
// for, as "stay:animal" and "stay>count" texts; empty when every stay is right.
QStringList wrongStays()
{
    QStringList out;
    Recordset twice = gDB->Open(u"SELECT RentID, AnimalID FROM tblRentAnimalLink GROUP BY RentID, AnimalID HAVING COUNT(*) > 1"_s);
    for (; !twice.IsEOF(); twice.MoveNext())
        out << u"%1:%2"_s.arg(twice.Long(u"RentID"_s)).arg(twice.Long(u"AnimalID"_s));
    Recordset over = gDB->Open(u"SELECT R.ID, R.AnimalCount, (SELECT COUNT(*) FROM tblRentAnimalLink L WHERE L.RentID = R.ID) AS N FROM tblRents R"_s);
    for (; !over.IsEOF(); over.MoveNext())
        if (over.Long(u"N"_s) > over.Long(u"AnimalCount"_s))
            out << u"%1>%2"_s.arg(over.Long(u"ID"_s)).arg(over.Long(u"AnimalCount"_s));
    return out;
}
int links(qint64 rentId, qint64 animalId)
{
    return gDB->Scalar(u"SELECT COUNT(*) FROM tblRentAnimalLink WHERE RentID = :r AND AnimalID = :a"_s, {{u":r"_s, rentId}, {u":a"_s, animalId}})
        .toInt();
}
}

// The editor's animal page: the tree of stays and places, the save of an edited animal with its
// owner and link, reset, the search that replaces a link, the two ways of "Wissen".
class AnimalPageTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;
    std::unique_ptr<frmRes> w;
    AnimalPage* page = nullptr;

    QTreeWidgetItem* stayNode(int i) const { return page->TreeView1->topLevelItem(i); }
    QTreeWidgetItem* child(int stay, int i) const { return stayNode(stay)->child(i); }
    void open(qint64 resId)
    {
        w->ShowReservation(resId, k(ResPage::Animal));
        QCOMPARE(w->SelectedTabKey(), k(ResPage::Animal));
    }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        DeskFixture::IsolateSettings(u"AnimalPageTest"_s);
    }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = DeskFixture::AtTheDesk(env->db());
        // The confirmed reservation's dog cage is booked for two animals, one of them linked (Max).
        env->db().Execute(u"UPDATE tblRents SET AnimalCount = 2 WHERE ID = :id"_s, {{u":id"_s, f.rentConfirmedK1}});
        w = std::make_unique<frmRes>();
        w->resize(1200, 800);
        page = w->animalPage;
        env->ClearMessages();
    }
    void cleanup()
    {
        w.reset();
        Pickers::SetAnimalChooser({});
        AnimalPage::SetDialogRunner({});
        gUser.LogOut();
        env.reset();
    }

    // A stay booked for two animals with one linked shows the animal (ticked) and one open place
    // named after the stay's animal type; the garage is not listed.
    void treeOfStays()
    {
        open(f.resConfirmed);
        QCOMPARE(page->TreeView1->topLevelItemCount(), 1);
        const QString type = w->Editor().m_cItemsInReservation.value(0).AnimalType;
        QVERIFY(!type.isEmpty());
        QCOMPARE(stayNode(0)->text(0), w->Editor().m_cItemsInReservation.value(0).RoomName + u"  14/12-17/12   "_s + type);
        QCOMPARE(AnimalPage::NodeKey(stayNode(0)), QString::number(f.rentConfirmedK1) + u"ID"_s);
        QCOMPARE(stayNode(0)->childCount(), 2);
        QCOMPARE(child(0, 0)->text(0), u"Max"_s);
        QCOMPARE(AnimalPage::NodeKey(child(0, 0)), u"0A"_s + QString::number(f.dogMax));
        QCOMPARE(child(0, 0)->checkState(0), Qt::Checked);
        QCOMPARE(child(0, 1)->text(0), type);
        QVERIFY(AnimalPage::NodeKey(child(0, 1)).isEmpty());
        QCOMPARE(child(0, 1)->checkState(0), Qt::Unchecked);
        QVERIFY(!page->cmdSearchAnimal->isEnabled());
        QVERIFY(!page->Form->txtName->isEnabled());

        // A click on the animal shows it; a click on the stay empties and locks the fields.
        page->TreeView1_NodeClick(child(0, 0));
        QCOMPARE(page->Form->txtName->text(), u"Max"_s);
        QCOMPARE(page->Form->cboAnimalRace->Text(), u"Labrador"_s);
        QVERIFY(page->Form->optMale->isChecked());
        QVERIFY(page->cmdDeleteAnimal->isEnabled() && page->cmdSearchAnimal->isEnabled() && !page->cmdResetAnimal->isEnabled());
        page->TreeView1_NodeClick(stayNode(0));
        QVERIFY(page->Form->txtName->text().isEmpty());
        QVERIFY(!page->Form->txtName->isEnabled());
        QVERIFY(!page->CurrentNode());
    }

    // Edits are kept when another node is clicked (owner = the reservation's customer, own food
    // in the link); Reset shows the stored values again; an open place filled in and left by a
    // tab change becomes a new animal with its link; a vaccination name without date is dropped.
    void editsAreSaved()
    {
        open(f.resConfirmed);
        env->db().Execute(u"UPDATE tblAnimals SET OwnerID = :o WHERE AnimalID = :id"_s, {{u":o"_s, f.custDupont}, {u":id"_s, f.dogMax}});
        page->TreeView1_NodeClick(child(0, 0));
        QTest::keyClicks(page->Form->txtName, u"je"_s);
        QVERIFY(page->cmdResetAnimal->isEnabled());
        page->cmdResetAnimal->click();
        QCOMPARE(page->Form->txtName->text(), u"Max"_s);
        QVERIFY(!page->cmdResetAnimal->isEnabled());

        QTest::keyClicks(page->Form->txtColor, u"zwart"_s);
        page->Form->chkOwnFood->click();
        page->TreeView1_NodeClick(child(0, 1));
        QCOMPARE(animal(f.dogMax, u"AnimalColor"_s).toString(), u"zwart"_s);
        QCOMPARE(animal(f.dogMax, u"OwnerID"_s).toLongLong(), f.custJanssens);
        QCOMPARE(gDB->Scalar(u"SELECT OwnFood FROM tblRentAnimalLink WHERE RentID = :r AND AnimalID = :a"_s,
                             {{u":r"_s, f.rentConfirmedK1}, {u":a"_s, f.dogMax}}).toInt(), 1);
        QCOMPARE(AnimalPage::NodeKey(child(0, 0)), u"1A"_s + QString::number(f.dogMax));

        // The open place is current now: fill it in and leave the page.
        QVERIFY(page->Form->txtName->isEnabled());
        QTest::keyClicks(page->Form->txtName, u"Bello"_s);
        page->Form->optFemale->click();
        page->Form->TabStripAnimal->setCurrentIndex(0);
        QTest::keyClicks(page->Form->txtVaccination[1], u"Kennelhoest"_s);
        page->Form->DTPickerVaccination[0]->SetDate(QDate(2026, 3, 1));
        QTest::keyClicks(page->Form->txtVaccination[0], u"DHP"_s);
        w->ShowTab(k(ResPage::Hire));
        const qint64 bello = gDB->Scalar(u"SELECT AnimalID FROM tblAnimals WHERE AnimalName = 'Bello'"_s).toLongLong();
        QVERIFY(bello != 0);
        QCOMPARE(links(f.rentConfirmedK1, bello), 1);
        QCOMPARE(animal(bello, u"OwnerID"_s).toLongLong(), f.custJanssens);
        QCOMPARE(animal(bello, u"AnimalSex"_s).toInt(), 0);
        QVERIFY(animal(bello, u"AnimalVaccination1"_s).toString().endsWith(u"DHP"_s));
        QVERIFY(animal(bello, u"AnimalVaccination2"_s).toString().isEmpty());
        QVERIFY(animal(bello, u"AnimalVaccinationDate2"_s).isNull());
        QCOMPARE(AnimalPage::NodeKey(child(0, 1)), u"0A"_s + QString::number(bello));
        QCOMPARE(child(0, 1)->text(0), u"Bello"_s);
        QVERIFY(!page->CurrentNode());
    }

    // Desk A edits Max on the page; desk B changes Max, his link or deletes him and commits; then A's
    // page saves (on a click on another node, or on the header save of a tab change). Only what
    // A typed is written; a field both desks changed keeps B's value, is named, and A stays with
    // the typed value, which the next save writes; an animal or link B removed is not made again.
    void pageAgainstAnotherDesk_data()
    {
        QTest::addColumn<QString>("deskB");  // run at desk B with :id = Max (and :rent = his stay)
        QTest::addColumn<bool>("byTab");     // saved by a tab change, else by a click on another node
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<int>("ownFood");  // -1: no link
        QTest::addColumn<QString>("told");
        const QString chip = u"981000000000001"_s;
        const QString colourB = u"UPDATE tblAnimals SET AnimalColor = 'wit' WHERE AnimalID = :id"_s;
        QTest::newRow("alone, click") << QString() << false << u"zwart"_s << chip << 0 << QString();
        QTest::newRow("alone, tab") << QString() << true << u"zwart"_s << chip << 0 << QString();
        QTest::newRow("chip changed there, tab") << u"UPDATE tblAnimals SET AnimalChip = '981000000000999' WHERE AnimalID = :id"_s << true
                                                 << u"zwart"_s << u"981000000000999"_s << 0 << QString();
        QTest::newRow("own food changed there, click")
            << u"UPDATE tblRentAnimalLink SET OwnFood = 1 WHERE AnimalID = :id AND RentID = :rent"_s << false << u"zwart"_s << chip << 1
            << QString();
        QTest::newRow("colour changed there, click") << colourB << false << u"wit"_s << chip << 0 << u"- Kleur: nu \"wit\""_s;
        QTest::newRow("colour changed there, tab") << colourB << true << u"wit"_s << chip << 0 << u"- Kleur: nu \"wit\""_s;
        QTest::newRow("deleted there, tab") << u"DELETE FROM tblAnimals WHERE AnimalID = :id"_s << true << QString() << QString() << -1
                                            << u"Het dier Max werd intussen op een andere werkpost gewist"_s;
        QTest::newRow("taken out of the stay there, click") << u"DELETE FROM tblRentAnimalLink WHERE AnimalID = :id AND RentID = :rent"_s
                                                            << false << u"zwart"_s << chip << -1 << u"uit dit verblijf gehaald"_s;
    }
    void pageAgainstAnotherDesk()
    {
        QFETCH(QString, deskB);
        QFETCH(bool, byTab);
        QFETCH(QString, colour);
        QFETCH(QString, chip);
        QFETCH(int, ownFood);
        QFETCH(QString, told);
        const int animals = gDB->Scalar(u"SELECT COUNT(*) FROM tblAnimals"_s).toInt();
        open(f.resConfirmed);
        page->TreeView1_NodeClick(child(0, 0));
        QTest::keyClicks(page->Form->txtColor, u"zwart"_s);
        if (!deskB.isEmpty()) {
            Params p{{u":id"_s, f.dogMax}};
            if (deskB.contains(u":rent"_s))
                p.append({u":rent"_s, f.rentConfirmedK1});
            env->OpenAnother()->Execute(deskB, p);
        }
        env->ClearMessages();
        auto save = [&] {
            if (byTab)
                w->ShowTab(k(ResPage::Hire));
            else
                page->TreeView1_NodeClick(child(0, 1));
        };
        auto left = [&] { return byTab ? w->SelectedTabKey() == k(ResPage::Hire) : page->CurrentNode() == child(0, 1); };
        save();
        QCOMPARE(animal(f.dogMax, u"AnimalColor"_s).toString(), colour);
        QCOMPARE(animal(f.dogMax, u"AnimalChip"_s).toString(), chip);
        QCOMPARE(animal(f.dogMax, u"OwnerID"_s).toLongLong(), colour.isEmpty() ? 0 : f.custJanssens);
        QCOMPARE(links(f.rentConfirmedK1, f.dogMax), ownFood < 0 ? 0 : 1);
        if (ownFood >= 0)
            QCOMPARE(gDB->Scalar(u"SELECT OwnFood FROM tblRentAnimalLink WHERE RentID = :r AND AnimalID = :a"_s,
                                 {{u":r"_s, f.rentConfirmedK1}, {u":a"_s, f.dogMax}}).toInt(), ownFood);
        QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblAnimals"_s).toInt(), animals - (colour.isEmpty() ? 1 : 0));
        if (told.isEmpty()) {
            QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'\n')));
            QVERIFY(left());
            return;
        }
        QCOMPARE(env->Messages().size(), 1);
        QVERIFY2(env->Messages().first().contains(told), qPrintable(env->Messages().first()));
        if (ownFood < 0) {
            // The place is open again, and nothing comes back by a second save.
            QVERIFY(AnimalPage::NodeKey(child(0, 0)).isEmpty());
            env->ClearMessages();
            save();
            QVERIFY(left());
            QCOMPARE(links(f.rentConfirmedK1, f.dogMax), 0);
            QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblAnimals"_s).toInt(), animals - (colour.isEmpty() ? 1 : 0));
            return;
        }
        // Held back: A stays on Max with the typed colour; saved again, it is written.
        QVERIFY(!left());
        QCOMPARE(page->CurrentNode(), child(0, 0));
        QCOMPARE(page->Form->txtColor->text(), u"zwart"_s);
        env->ClearMessages();
        save();
        QVERIFY(left());
        QCOMPARE(animal(f.dogMax, u"AnimalColor"_s).toString(), u"zwart"_s);
        QVERIFY(env->Messages().isEmpty());
    }

    // An animal that cannot be stored says so with the reason, on a node click as on the
    // header save; its typed name stays on the page, still to be saved.
    void failedSaveKeepsTheTypedAnimal()
    {
        open(f.resConfirmed);
        page->TreeView1_NodeClick(child(0, 0));
        QTest::keyClicks(page->Form->txtName, u"je"_s);
        // A character no text column takes makes the write fail.
        page->Form->txtName->setText(page->Form->txtName->text() + QChar(0));
        env->ClearMessages();
        page->TreeView1_NodeClick(child(0, 1));
        QCOMPARE(page->CurrentNode(), child(0, 0));
        QVERIFY(page->Form->txtName->text().startsWith(u"Maxje"_s));
        QVERIFY(page->Form->Changes().Any());
        QCOMPARE(env->Messages().size(), 1);
        QVERIFY2(env->Messages().first().contains(u"niet bewaard"_s), qPrintable(env->Messages().first()));
        QCOMPARE(animal(f.dogMax, u"AnimalName"_s).toString(), u"Max"_s);

        // Leaving the page: the save refuses with the reason and the user stays on the page.
        env->ClearMessages();
        w->ShowTab(k(ResPage::Hire));
        QCOMPARE(w->SelectedTabKey(), k(ResPage::Animal));
        QVERIFY(w->Editor().LastSaveError().contains(u"Het dier kon niet bewaard worden"_s));
        QVERIFY(page->Form->txtName->text().startsWith(u"Maxje"_s));
        QCOMPARE(animal(f.dogMax, u"AnimalName"_s).toString(), u"Max"_s);
    }

    // Before "&Zoeken", "Wissen van kooi referentie ...", a click on an open place (a new animal)
    // or on another stay, the colour typed for Max is stored; a save that cannot be written stops
    // the command, says why and keeps the typing.
    void typingKeptBeforeCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("writable");
        QTest::newRow("Zoeken") << u"search"_s << true;
        QTest::newRow("Wissen van kooi referentie") << u"unlink"_s << true;
        QTest::newRow("nieuw dier") << u"open place"_s << true;
        QTest::newRow("ander verblijf") << u"other stay"_s << true;
        QTest::newRow("Zoeken, niet te bewaren") << u"search"_s << false;
        QTest::newRow("Wissen van kooi referentie, niet te bewaren") << u"unlink"_s << false;
    }
    void typingKeptBeforeCommand()
    {
        QFETCH(QString, command);
        QFETCH(bool, writable);
        gDB->Execute(u"UPDATE tblRents SET ResID = :r WHERE ID = :id"_s, {{u":r"_s, f.resConfirmed}, {u":id"_s, f.rentOption}});
        // An older database's empty birth date: shown empty, kept as stored.
        gDB->Execute(u"UPDATE tblAnimals SET AnimalBirthdate = :d WHERE AnimalID = :id"_s, {{u":d"_s, QDate(1899, 12, 30)}, {u":id"_s, f.dogMax}});
        const QString birth = animal(f.dogMax, u"AnimalBirthdate"_s).toString();
        const qint64 bello = gDB->Insert(u"tblAnimals"_s, {{u"OwnerID"_s, f.custJanssens}, {u"AnimalName"_s, u"Bello"_s}});
        int searches = 0;
        Pickers::SetAnimalChooser([&](qint64, const QList<qint64>&) {
            ++searches;
            return std::optional<qint64>(bello);
        });
        AnimalPage::SetDialogRunner([](QDialog& d) { static_cast<frmDeleteAnimalData&>(d).cmdClearLink->click(); });
        open(f.resConfirmed);
        QCOMPARE(page->TreeView1->topLevelItemCount(), 2);
        page->TreeView1_NodeClick(child(0, 0));
        QTest::keyClicks(page->Form->txtColor, u"zwart"_s);
        if (!writable) {
            // A character no text column takes makes the write fail.
            QTest::keyClicks(page->Form->txtName, u"je"_s);
            page->Form->txtName->setText(page->Form->txtName->text() + QChar(0));
        }
        env->ClearMessages();
        if (command == u"search"_s)
            page->cmdSearchAnimal->click();
        else if (command == u"unlink"_s)
            page->cmdDeleteAnimal->click();
        else if (command == u"open place"_s)
            page->TreeView1_NodeClick(child(0, 1));
        else
            page->TreeView1_NodeClick(stayNode(1));
        QCOMPARE(wrongStays(), QStringList());
        if (writable) {
            QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'\n')));
            QCOMPARE(animal(f.dogMax, u"AnimalColor"_s).toString(), u"zwart"_s);
            QCOMPARE(animal(f.dogMax, u"AnimalBirthdate"_s).toString(), birth);
            QCOMPARE(searches, command == u"search"_s ? 1 : 0);
            QCOMPARE(links(f.rentConfirmedK1, f.dogMax), command == u"search"_s || command == u"unlink"_s ? 0 : 1);
            QCOMPARE(links(f.rentConfirmedK1, bello), command == u"search"_s ? 1 : 0);
            return;
        }
        // Nothing happened but the message; Max and his typed colour are still on the page.
        QCOMPARE(env->Messages().size(), 1);
        QVERIFY2(env->Messages().first().contains(u"niet bewaard"_s), qPrintable(env->Messages().first()));
        QCOMPARE(searches, 0);
        QCOMPARE(links(f.rentConfirmedK1, f.dogMax), 1);
        QCOMPARE(page->CurrentNode(), child(0, 0));
        QCOMPARE(AnimalPage::NodeKey(child(0, 0)), u"0A"_s + QString::number(f.dogMax));
        QCOMPARE(page->Form->txtColor->text(), u"zwart"_s);
        QVERIFY(page->Form->Changes().Any());
        QVERIFY(animal(f.dogMax, u"AnimalColor"_s).toString().isEmpty());
    }

    // An animal is registered once in a stay, and a stay holds no more animals than it is booked
    // for, whatever the path: the search (its filter included) leaves out the stay's animals, also
    // those beyond the places shown, and a link refused where it is stored says why.
    void linkedOnce_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("booked");     // the stay's number of animals
        QTest::addColumn<bool>("belloIn");   // Bello registered in the stay beforehand
        QTest::addColumn<int>("place");      // the node clicked: 0 Max, 1 the open place
        QTest::addColumn<QString>("told");   // the message expected ("" none)
        QTest::addColumn<int>("belloLinks");  // Bello's links with the stay afterwards
        QTest::newRow("filter on the name") << u"filter Bello"_s << 3 << true << 2 << QString() << 1;
        QTest::newRow("filter on Max") << u"filter Max"_s << 2 << false << 1 << QString() << 0;
        QTest::newRow("beyond the booked places") << u"pick Bello"_s << 1 << true << 0 << u"al ingeschreven"_s << 1;
        QTest::newRow("registered meanwhile at another desk") << u"desk B links Bello"_s << 2 << false << 1 << u"al ingeschreven"_s << 1;
        QTest::newRow("stay filled meanwhile at another desk") << u"desk B links Rex"_s << 2 << false << 1 << u"geboekt voor 2"_s << 0;
        QTest::newRow("new animal into a stay filled meanwhile") << u"new animal"_s << 2 << false << 1 << u"geboekt voor 2"_s << 0;
    }
    void linkedOnce()
    {
        QFETCH(QString, path);
        QFETCH(int, booked);
        QFETCH(bool, belloIn);
        QFETCH(int, place);
        QFETCH(QString, told);
        QFETCH(int, belloLinks);
        gDB->Execute(u"UPDATE tblRents SET AnimalCount = :n WHERE ID = :id"_s, {{u":n"_s, booked}, {u":id"_s, f.rentConfirmedK1}});
        const qint64 bello = gDB->Insert(u"tblAnimals"_s, {{u"OwnerID"_s, f.custJanssens}, {u"AnimalName"_s, u"Bello"_s}});
        if (belloIn)
            gDB->Insert(u"tblRentAnimalLink"_s, {{u"RentID"_s, f.rentConfirmedK1}, {u"AnimalID"_s, bello}, {u"OwnFood"_s, 0}});
        const int animals = gDB->Scalar(u"SELECT COUNT(*) FROM tblAnimals"_s).toInt();
        // A stay registered beyond its count by an older version stays so; nothing gets worse.
        const QStringList before = wrongStays();
        QList<qint64> offered, left;
        Pickers::SetAnimalChooser([&](qint64 owner, const QList<qint64>& excluded) -> std::optional<qint64> {
            left = excluded;
            if (path.startsWith(u"filter"_s)) {
                // The search window itself, filtered on a name: what it lists can be taken.
                frmSearchAnimal w;
                w.Init(owner, excluded);
                w.show();
                w.txtZoek[0]->setText(path.mid(7));
                QTest::keyClick(w.txtZoek[0], Qt::Key_Return);
                for (int r = 0; r < w.List().Count(); ++r)
                    offered << w.List().Key(r);
                return offered.isEmpty() ? std::nullopt : std::optional<qint64>(offered.first());
            }
            if (path.startsWith(u"desk B"_s))
                env->OpenAnother()->Insert(u"tblRentAnimalLink"_s, {{u"RentID"_s, f.rentConfirmedK1},
                                                                   {u"AnimalID"_s, path.endsWith(u"Rex"_s) ? f.dogRex : bello},
                                                                   {u"OwnFood"_s, 0}});
            return bello;
        });
        open(f.resConfirmed);
        QCOMPARE(stayNode(0)->childCount(), booked);
        page->TreeView1_NodeClick(child(0, place));
        env->ClearMessages();
        if (path == u"new animal"_s) {
            QTest::keyClicks(page->Form->txtName, u"Nieuwe"_s);
            env->OpenAnother()->Insert(u"tblRentAnimalLink"_s, {{u"RentID"_s, f.rentConfirmedK1}, {u"AnimalID"_s, f.dogRex}, {u"OwnFood"_s, 0}});
            page->TreeView1_NodeClick(stayNode(0));
            // Not stored: the typed name stays on its open place, to be saved again.
            QCOMPARE(page->CurrentNode(), child(0, 1));
            QCOMPARE(page->Form->txtName->text(), u"Nieuwe"_s);
            QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblAnimals"_s).toInt(), animals);
        } else {
            page->cmdSearchAnimal->click();
        }
        if (path.startsWith(u"filter"_s))
            QVERIFY2(!offered.contains(f.dogMax) && !offered.contains(bello), qPrintable(path));
        if (belloIn)
            QVERIFY(left.contains(bello));
        QCOMPARE(wrongStays(), before);
        QCOMPARE(links(f.rentConfirmedK1, f.dogMax), 1);
        QCOMPARE(links(f.rentConfirmedK1, bello), belloLinks);
        if (told.isEmpty()) {
            QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'\n')));
            return;
        }
        QCOMPARE(env->Messages().size(), 1);
        QVERIFY2(env->Messages().first().contains(told), qPrintable(env->Messages().first()));
        if (path != u"new animal"_s)
            QVERIFY2(AnimalPage::NodeKey(child(0, place)) != u"0A"_s + QString::number(bello), "the tree shows what is stored");
    }

    // A stay's number of animals never goes below the animals registered in that very stay: two
    // stays in one cage each keep their own; in the stay dialog, also when another desk registers
    // an animal while it is open, and in the save of the stays after it.
    void stayCountNeverBelowRegistered_data()
    {
        QTest::addColumn<bool>("second");   // the second stay in K1 (Bello and Rocky), else the first (Max)
        QTest::addColumn<QString>("deskB");  // "open": desk B registers Rex while the dialog is open; "ok": after its OK
        QTest::addColumn<int>("stored");     // the stay's number of animals afterwards
        QTest::addColumn<QString>("told");
        const QString two = u"Aantal Dieren kan niet kleiner zijn dan aantal geregistreerde dieren (2)!"_s;
        QTest::newRow("second stay in the same cage") << true << QString() << 2 << two;
        QTest::newRow("registered while the dialog is open") << false << u"open"_s << 2 << two;
    }
    void stayCountNeverBelowRegistered()
    {
        QFETCH(bool, second);
        QFETCH(QString, deskB);
        QFETCH(int, stored);
        QFETCH(QString, told);
        using StayFixture::at;
        const qint64 later = StayFixture::stay(f.resConfirmed, f.cageK1, at(2026, 12, 19, 12), at(2026, 12, 22, 12));
        gDB->Execute(u"UPDATE tblRents SET AnimalCount = 2, AnimalTypeID = :t WHERE ID = :id"_s, {{u":t"_s, f.dogType}, {u":id"_s, later}});
        for (const QString& name : {u"Bello"_s, u"Rocky"_s}) {
            const qint64 a = gDB->Insert(u"tblAnimals"_s, {{u"OwnerID"_s, f.custJanssens}, {u"AnimalName"_s, name}});
            gDB->Insert(u"tblRentAnimalLink"_s, {{u"RentID"_s, later}, {u"AnimalID"_s, a}, {u"OwnFood"_s, 0}});
        }
        const qint64 rent = second ? later : f.rentConfirmedK1;
        auto registerRex = [&] {
            env->OpenAnother()->Insert(u"tblRentAnimalLink"_s, {{u"RentID"_s, rent}, {u"AnimalID"_s, f.dogRex}, {u"OwnFood"_s, 0}});
        };
        frmRes::SetStayDialogRunner([&](qint64 resId, qint64 itemId, qint64 rentId) {
            QCOMPARE(rentId, rent);
            frmGetRent dlg;
            dlg.Init(resId, itemId, rentId);
            dlg.show();
            QCOMPARE(dlg.txtNumPersons->text(), u"2"_s);
            if (deskB == u"open"_s)
                registerRex();
            dlg.txtNumPersons->selectAll();
            QTest::keyClicks(dlg.txtNumPersons, u"1"_s);
            dlg.cmdOK->click();
            if (dlg.isVisible())
                dlg.cmdCancel->click();
            else if (deskB == u"ok"_s)
                registerRex();
        });
        w->ShowReservation(f.resConfirmed, k(ResPage::Rent));
        w->Editor().GetAnimalCountForPolice(f.resConfirmed);
        CHFGrid& g = *w->gr_Rent;
        int row = -1;
        for (int r = 1; r < g.Grid().Rows(); ++r)
            if (g.Grid().TextMatrix(r, g.ColIndex(u"ID"_s)).toLongLong() == rent)
                row = r;
        QVERIFY(row > 0);
        env->ClearMessages();
        g.OnGrid = true;
        bool cancel = false;
        w->gr_Rent_BeforeCellEdit(row, g.ColIndex(u"AnimalCount"_s), cancel);
        frmRes::SetStayDialogRunner({});
        QCOMPARE(gDB->Scalar(u"SELECT AnimalCount FROM tblRents WHERE ID = :id"_s, {{u":id"_s, rent}}).toInt(), stored);
        QCOMPARE(wrongStays(), QStringList());
        if (told.isEmpty()) {
            QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'\n')));
            return;
        }
        QVERIFY2(!env->Messages().isEmpty() && env->Messages().first().contains(told), qPrintable(env->Messages().join(u'\n')));
    }

    // The animal chosen in the search was deleted, or given to another customer, at another desk
    // while the search was open: nothing is linked, the place keeps its animal and the user is told.
    void searchPickChangedElsewhere_data()
    {
        QTest::addColumn<QString>("deskB");  // :id the animal chosen
        QTest::addColumn<QString>("told");
        QTest::newRow("deleted there") << u"DELETE FROM tblAnimals WHERE AnimalID = :id"_s << u"Het gekozen dier werd gewist"_s;
        QTest::newRow("given to another customer there") << u"UPDATE tblAnimals SET OwnerID = :other WHERE AnimalID = :id"_s
                                                         << u"Het gekozen dier hoort nu bij een andere klant"_s;
    }
    void searchPickChangedElsewhere()
    {
        QFETCH(QString, deskB);
        QFETCH(QString, told);
        open(f.resConfirmed);
        auto other = env->OpenAnother();
        Pickers::SetAnimalChooser([&](qint64, const QList<qint64>&) {
            Params p{{u":id"_s, f.catMinou}};
            if (deskB.contains(u":other"_s))
                p.append({u":other"_s, f.custPeeters});
            other->Execute(deskB, p);
            return std::optional<qint64>(f.catMinou);
        });
        page->TreeView1_NodeClick(child(0, 0));
        env->ClearMessages();
        page->cmdSearchAnimal_Click();
        QCOMPARE(links(f.rentConfirmedK1, f.catMinou), 0);
        QCOMPARE(links(f.rentConfirmedK1, f.dogMax), 1);
        QVERIFY2(!env->Messages().isEmpty() && env->Messages().last().contains(told), qPrintable(env->Messages().join(u'\n')));
        QCOMPARE(gDB->TransLevel(), 0);
    }

    // "&Zoeken" offers the customer's animals less those in the tree and replaces the place's
    // link with the chosen animal; a cancelled search changes nothing.
    void searchReplacesLink()
    {
        open(f.resConfirmed);
        qint64 owner = -1;
        QList<qint64> excluded;
        std::optional<qint64> answer;
        Pickers::SetAnimalChooser([&](qint64 o, const QList<qint64>& ex) {
            owner = o;
            excluded = ex;
            return answer;
        });
        page->TreeView1_NodeClick(child(0, 0));
        page->cmdSearchAnimal_Click();
        QCOMPARE(owner, f.custJanssens);
        QCOMPARE(excluded, QList<qint64>{f.dogMax});
        QCOMPARE(links(f.rentConfirmedK1, f.dogMax), 1);

        answer = f.catMinou;
        page->cmdSearchAnimal_Click();
        QCOMPARE(links(f.rentConfirmedK1, f.dogMax), 0);
        QCOMPARE(links(f.rentConfirmedK1, f.catMinou), 1);
        QCOMPARE(child(0, 0)->text(0), u"Minou"_s);
        QCOMPARE(page->Form->txtName->text(), u"Minou"_s);
        QCOMPARE(AnimalPage::NodeKey(child(0, 0)), u"0A"_s + QString::number(f.catMinou));
    }

    // "Wissen": the link only, or the animal itself; the second is not offered for an animal in
    // two stays. The place left behind takes a new animal, never the one removed.
    void deleteLinkOrAnimal()
    {
        open(f.resConfirmed);
        int linkCountSeen = -1;
        int button = 1;
        AnimalPage::SetDialogRunner([&](QDialog& d) {
            auto& dlg = static_cast<frmDeleteAnimalData&>(d);
            linkCountSeen = dlg.cmdClearAnimal->isEnabled() ? 1 : 2;
            QVERIFY(dlg.Label1->text().endsWith(u"\nMax"_s));
            (button == 1 ? dlg.cmdClearLink : button == 2 ? dlg.cmdClearAnimal : dlg.cmdCancel)->click();
        });
        gDB->Insert(u"tblRentAnimalLink"_s, {{u"RentID"_s, f.rentCheckedOut}, {u"AnimalID"_s, f.dogMax}, {u"OwnFood"_s, 0}});
        page->TreeView1_NodeClick(child(0, 0));
        button = 0;
        page->cmdDeleteAnimal_Click();
        QCOMPARE(linkCountSeen, 2);
        QCOMPARE(links(f.rentConfirmedK1, f.dogMax), 1);

        button = 1;
        page->cmdDeleteAnimal_Click();
        QCOMPARE(links(f.rentConfirmedK1, f.dogMax), 0);
        QCOMPARE(animal(f.dogMax, u"AnimalName"_s).toString(), u"Max"_s);
        QVERIFY(AnimalPage::NodeKey(child(0, 0)).isEmpty());
        QCOMPARE(page->CurrentNode(), child(0, 0));
        QTest::keyClicks(page->Form->txtName, u"Nieuw"_s);
        page->TreeView1_NodeClick(stayNode(0));
        QCOMPARE(animal(f.dogMax, u"AnimalName"_s).toString(), u"Max"_s);
        QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblAnimals WHERE AnimalName = 'Nieuw'"_s).toInt(), 1);

        // Minou is linked to one stay only: its record may go.
        open(f.resOption);
        page->ShowAnimalPic();
        page->TreeView1_NodeClick(child(0, 0));
        AnimalPage::SetDialogRunner([&](QDialog& d) {
            auto& dlg = static_cast<frmDeleteAnimalData&>(d);
            QVERIFY(dlg.cmdClearAnimal->isEnabled());
            dlg.cmdClearAnimal->click();
        });
        page->cmdDeleteAnimal_Click();
        QVERIFY(animal(f.catMinou, u"AnimalID"_s).isNull());
        QCOMPARE(links(f.rentOption, f.catMinou), 0);
    }

    // "Wissen" of the animal itself, after another desk changed it (a second connection commits
    // as that desk does): asked first, naming the change; "Nee" keeps it, "Ja" deletes it. One
    // deleted there already just leaves the place open.
    void deleteAnimalChangedElsewhere_data()
    {
        QTest::addColumn<bool>("linkOnly");  // "uit het verblijf" instead of the animal itself
        QTest::addColumn<QString>("deskB");
        QTest::addColumn<QString>("asked");  // "" nothing asked
        QTest::newRow("alone") << false << QString() << QString();
        QTest::newRow("colour changed there") << false << u"UPDATE tblAnimals SET AnimalColor = 'wit' WHERE AnimalID = :id"_s
                                              << u"- Kleur: nu \"wit\""_s;
        QTest::newRow("deleted there") << false << u"DELETE FROM tblAnimals WHERE AnimalID = :id"_s << QString();
        QTest::newRow("link, alone") << true << QString() << QString();
        QTest::newRow("link, own food changed there") << true << u"UPDATE tblRentAnimalLink SET OwnFood = 1 WHERE AnimalID = :id"_s
                                                      << u"- Eten zelf meegebracht: nu \"Ja\""_s;
    }
    void deleteAnimalChangedElsewhere()
    {
        QFETCH(bool, linkOnly);
        QFETCH(QString, deskB);
        QFETCH(QString, asked);
        open(f.resOption);
        page->ShowAnimalPic();
        page->TreeView1_NodeClick(child(0, 0));
        AnimalPage::SetDialogRunner([linkOnly](QDialog& d) {
            auto& dlg = static_cast<frmDeleteAnimalData&>(d);
            (linkOnly ? dlg.cmdClearLink : dlg.cmdClearAnimal)->click();
        });
        if (!deskB.isEmpty())
            env->OpenAnother()->Execute(deskB, {{u":id"_s, f.catMinou}});
        env->ClearMessages();
        if (!asked.isEmpty()) {
            env->AnswerMessages(Msg::No);
            page->cmdDeleteAnimal_Click();
            QCOMPARE(env->Messages().size(), 1);
            QVERIFY2(env->Messages()[0].contains(asked) && env->Messages()[0].endsWith(u"Toch wissen?"_s), qPrintable(env->Messages()[0]));
            QCOMPARE(animal(f.catMinou, u"AnimalName"_s).toString(), u"Minou"_s);
            QCOMPARE(links(f.rentOption, f.catMinou), 1);
            env->AnswerMessages(Msg::Yes);
            env->ClearMessages();
            page->cmdDeleteAnimal_Click();
            QCOMPARE(env->Messages().size(), 1);
        } else {
            page->cmdDeleteAnimal_Click();
            QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'\n')));
        }
        QCOMPARE(animal(f.catMinou, u"AnimalID"_s).isNull(), !linkOnly);
        QCOMPARE(links(f.rentOption, f.catMinou), 0);
        QVERIFY(AnimalPage::NodeKey(child(0, 0)).isEmpty());
    }

    // Changed there again while that question is open, the animal (or its place in the stay)
    // does not go on its "Ja": it is asked about once more, the new change named, and "Nee"
    // keeps it.
    void deleteAnimalChangedWhileAsked_data()
    {
        QTest::addColumn<bool>("linkOnly");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("named");
        QTest::newRow("animal") << false << u"UPDATE tblAnimals SET AnimalColor = 'wit' WHERE AnimalID = :id"_s
                                << u"UPDATE tblAnimals SET AnimalColor = 'zwart' WHERE AnimalID = :id"_s << u"Kleur: nu \"zwart\""_s;
        QTest::newRow("link") << true << u"UPDATE tblRentAnimalLink SET OwnFood = 1 WHERE AnimalID = :id"_s
                              << u"UPDATE tblRentAnimalLink SET OwnFood = 0 WHERE AnimalID = :id"_s << u"Eten zelf meegebracht: nu \"Neen\""_s;
    }
    void deleteAnimalChangedWhileAsked()
    {
        QFETCH(bool, linkOnly);
        QFETCH(QString, first);
        QFETCH(QString, again);
        QFETCH(QString, named);
        open(f.resOption);
        page->ShowAnimalPic();
        page->TreeView1_NodeClick(child(0, 0));
        AnimalPage::SetDialogRunner([linkOnly](QDialog& d) {
            auto& dlg = static_cast<frmDeleteAnimalData&>(d);
            (linkOnly ? dlg.cmdClearLink : dlg.cmdClearAnimal)->click();
        });
        auto other = env->OpenAnother();
        other->Execute(first, {{u":id"_s, f.catMinou}});
        ChangedWhileAsked desk([&] { other->Execute(again, {{u":id"_s, f.catMinou}}); });
        page->cmdDeleteAnimal_Click();
        QCOMPARE(desk.asked.size(), 2);
        QVERIFY2(desk.asked[1].contains(named), qPrintable(desk.asked[1]));
        QCOMPARE(animal(f.catMinou, u"AnimalName"_s).toString(), u"Minou"_s);
        QCOMPARE(links(f.rentOption, f.catMinou), 1);
    }

    // The dialog offered " Wissen gegevens van het dier" for Minou, in this one stay; while it
    // was open another desk registered Minou in another stay or gave her to another customer.
    // Nothing is deleted, that desk's change stays and the user is told; alone, she goes.
    void deleteAnimalAfterAnotherDesk_data()
    {
        QTest::addColumn<QString>("deskB");
        QTest::addColumn<QString>("told");
        QTest::newRow("alone") << QString() << QString();
        QTest::newRow("registered in another stay there")
            << u"INSERT INTO tblRentAnimalLink (RentID, AnimalID, OwnFood) VALUES (:other, :id, 0)"_s
            << u"Het dier werd ingeschreven in een ander verblijf"_s;
        QTest::newRow("given to another customer there") << u"UPDATE tblAnimals SET OwnerID = :owner WHERE AnimalID = :id"_s
                                                         << u"Het dier \"Minou\" hoort nu bij een andere klant"_s;
    }
    void deleteAnimalAfterAnotherDesk()
    {
        QFETCH(QString, deskB);
        QFETCH(QString, told);
        open(f.resOption);
        page->ShowAnimalPic();
        page->TreeView1_NodeClick(child(0, 0));
        std::unique_ptr<Database> b = env->OpenAnother();
        AnimalPage::SetDialogRunner([&](QDialog& d) {
            auto& dlg = static_cast<frmDeleteAnimalData&>(d);
            QVERIFY(dlg.cmdClearAnimal->isEnabled());
            if (!deskB.isEmpty()) {
                Params p{{u":id"_s, f.catMinou}};
                if (deskB.contains(u":other"_s))
                    p.append({u":other"_s, f.rentConfirmedK1});
                if (deskB.contains(u":owner"_s))
                    p.append({u":owner"_s, f.custPeeters});
                b->Execute(deskB, p);
            }
            dlg.cmdClearAnimal->click();
        });
        env->ClearMessages();
        page->cmdDeleteAnimal_Click();
        if (told.isEmpty()) {
            QVERIFY(animal(f.catMinou, u"AnimalID"_s).isNull());
            return;
        }
        const QString said = env->Messages().join(u'\n');
        QVERIFY2(said.contains(told) && said.contains(u"Het dier werd niet gewist."_s), qPrintable(said));
        QCOMPARE(animal(f.catMinou, u"AnimalName"_s).toString(), u"Minou"_s);
        QCOMPARE(links(f.rentOption, f.catMinou), 1);
        if (deskB.contains(u":other"_s))
            QCOMPARE(links(f.rentConfirmedK1, f.catMinou), 1);
        else
            QCOMPARE(animal(f.catMinou, u"OwnerID"_s).toLongLong(), f.custPeeters);
        QCOMPARE(gDB->TransLevel(), 0);
    }

    // With CAGE_UNIQUE_ANIMALTYPE an open place takes its own stay's animal type, also in a
    // later stay; the suite card asks for an animal first.
    void openPlaceTypeAndSuiteCard()
    {
        MParams::SetParam(u"CAGE_UNIQUE_ANIMALTYPE"_s, u"YES"_s);
        gDB->Execute(u"UPDATE tblRents SET AnimalCount = 2 WHERE ID = :id"_s, {{u":id"_s, f.rentOption}});
        gDB->Execute(u"UPDATE tblRents SET ResID = :r WHERE ID = :id"_s, {{u":r"_s, f.resConfirmed}, {u":id"_s, f.rentOption}});
        open(f.resConfirmed);
        QCOMPARE(page->TreeView1->topLevelItemCount(), 2);
        page->TreeView1_NodeClick(child(1, 1));
        QCOMPARE(page->Form->cboAnimalType->Key().toLongLong(), f.catType);
        page->TreeView1_NodeClick(child(0, 1));
        QCOMPARE(page->Form->cboAnimalType->Key().toLongLong(), f.dogType);

        AnimalPage::SetSuiteCardExporter([](qint64, qint64) { QFAIL("no card without an animal"); });
        page->cmdSuiteCard_Click();
        QCOMPARE(env->Messages().last(), u"Geen dier geselecteerd of nog data ingegeven!"_s);
        AnimalPage::SetSuiteCardExporter({});
    }
};

QTEST_MAIN(AnimalPageTest)
#include "AnimalPage_test.moc"
