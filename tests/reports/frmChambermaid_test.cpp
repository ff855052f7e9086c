#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "reports/CleaningStaff.h"
#include "reports/ui/frmChambermaid.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
QStringList names(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void tick(QListWidget* list, const QString& name)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == name)
            list->item(i)->setCheckState(Qt::Checked);
}

// Where a click lands on a cage: on its tick box, or on its name.
QPoint clickPoint(const QListWidget* list, QListWidgetItem* item, bool onBox)
{
    QStyleOptionViewItem opt;
    opt.initFrom(list->viewport());
    opt.rect = list->visualItemRect(item);
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opt.checkState = item->checkState();
    opt.text = item->text();
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list);
    if (onBox)
        return box.center();
    return QPoint(box.right() + 1 + list->fontMetrics().horizontalAdvance(item->text()) / 2, opt.rect.center().y());
}

int staffCount(Database& db) { return db.Scalar(u"SELECT COUNT(*) FROM tblChambermaid"_s).toInt(); }
}  // namespace

class frmChambermaidTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // A new member through the button, named by typing over the placeholder; the button a
    // second time adds nothing while the placeholder is there; the cages shared out and taken
    // back; cages without cleaning or without a place never show.
    void staffAndCages()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        MParams::LoadParams();
        frmChambermaid w;
        w.show();
        QCOMPARE(names(w.List2), QStringList({u"Kooi 1"_s, u"Kooi 2"_s, u"Kooi 3"_s, u"Kattenkooi 1"_s, u"Kattenkooi 2"_s}));
        QVERIFY(names(w.List1).isEmpty());
        w.cmdAdd->click();
        QVERIFY(env.Messages().isEmpty());
        w.cmdAdd->click();
        QCOMPARE(staffCount(db), 1);
        QCOMPARE(env.Messages(), QStringList{u"Bestaande naam 'nieuw kamermeisje' eerst wijzigen\nalvorens een nieuw kamermeisje toe te voegen"_s});
        w.DBGrid1->editItem(w.DBGrid1->currentItem());
        QLineEdit* editor = nullptr;
        for (auto* e : w.DBGrid1->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        QVERIFY(editor);
        QCOMPARE(editor->text(), u"nieuw kamermeisje"_s);
        editor->selectAll();
        QTest::keyClicks(editor, u"  Anna  "_s);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(db.Scalar(u"SELECT Chambermaid FROM tblChambermaid"_s).toString(), u"Anna"_s);
        tick(w.List2, u"Kooi 1"_s);
        tick(w.List2, u"Kattenkooi 2"_s);
        w.cmdAddRooms->click();
        QCOMPARE(names(w.List1), QStringList({u"Kooi 1"_s, u"Kattenkooi 2"_s}));
        QCOMPARE(names(w.List2), QStringList({u"Kooi 2"_s, u"Kooi 3"_s, u"Kattenkooi 1"_s}));
        tick(w.List1, u"Kooi 1"_s);
        w.cmdRemoveRooms->click();
        QCOMPARE(names(w.List1), QStringList({u"Kattenkooi 2"_s}));
        // A second member of that name is refused, whatever the case.
        w.cmdAdd->click();
        const qint64 second = w.CurrentStaff();
        QCOMPARE(CleaningStaff::Rename(db, second, u"anna"_s, QString::fromLatin1(CleaningStaff::kPlaceholder)), u"Er is al een kamermeisje met de naam 'anna'."_s);
    }

    // One click ticks a cage, on its box as on its name, and a second click takes the tick off;
    // the ticked cage goes to the member.
    void aClickTicksACage_data()
    {
        QTest::addColumn<bool>("onBox");
        QTest::newRow("on the box") << true;
        QTest::newRow("on the name") << false;
    }
    void aClickTicksACage()
    {
        QFETCH(bool, onBox);
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        MParams::LoadParams();
        const qint64 anna = db.Insert(u"tblChambermaid"_s, {{u"Chambermaid"_s, u"Anna"_s}});
        frmChambermaid w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.SelectStaff(anna);
        for (QListWidget* list : {w.List2, w.List1}) {
            QListWidgetItem* item = list->item(0);
            QVERIFY(item);
            const QString name = item->text();
            const QPoint at = clickPoint(list, item, onBox);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(item->checkState(), Qt::Checked);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(item->checkState(), Qt::Unchecked);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            if (list == w.List2) {
                w.cmdAddRooms->click();
                QCOMPARE(names(w.List1), QStringList{name});
            } else {
                w.cmdRemoveRooms->click();
                QVERIFY(names(w.List1).isEmpty());
                QVERIFY(names(w.List2).contains(name));
            }
        }
    }

    // Deleting a member who still has cages is refused with its message; Reset frees every
    // cage, also the inactive one; without cages the member goes.
    void deleteAndReset()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MParams::LoadParams();
        const qint64 anna = db.Insert(u"tblChambermaid"_s, {{u"Chambermaid"_s, u"Anna"_s}});
        CleaningStaff::Assign(db, {f.cageK1}, 0, anna);
        db.Execute(u"UPDATE tblCages SET ChambermaidID = :a WHERE ID = :c"_s, {{u":a"_s, anna}, {u":c"_s, f.cageInactive}});
        frmChambermaid w;
        w.SelectStaff(anna);
        env.AnswerMessages(Msg::Yes);
        w.cmdDelete_Click();
        QCOMPARE(env.Messages().last(), QString::fromLatin1(CleaningStaff::kHasCages));
        QCOMPARE(staffCount(db), 1);
        env.AnswerMessages(Msg::Ok);
        w.mnuReset_Click();
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCages WHERE ChambermaidID IS NOT NULL"_s).toInt(), 0);
        env.AnswerMessages(Msg::No);
        w.cmdDelete_Click();
        QCOMPARE(staffCount(db), 1);
        env.AnswerMessages(Msg::Yes);
        w.cmdDelete_Click();
        QCOMPARE(staffCount(db), 0);
    }

    // A member another desk renamed after this window read it (a second connection commits as the
    // other desk does) is deleted only after a question that names the new name.
    void deleteAsksForAMemberRenamedElsewhere()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        MParams::LoadParams();
        const qint64 anna = db.Insert(u"tblChambermaid"_s, {{u"Chambermaid"_s, u"Anna"_s}});
        frmChambermaid w;
        w.SelectStaff(anna);
        env.OpenAnother()->Execute(u"UPDATE tblChambermaid SET Chambermaid = 'Annelies' WHERE ChambermaidID = :a"_s, {{u":a"_s, anna}});
        QStringList asked;
        Msg::SetHandler([&](const Msg::Request& r) {
            asked << r.text;
            Msg::Answer a;
            a.button = asked.size() == 1 ? Msg::Yes : Msg::No;
            return a;
        });
        w.cmdDelete_Click();
        QCOMPARE(staffCount(db), 1);
        QCOMPARE(asked.size(), 2);
        QVERIFY2(asked.last().contains(u"Annelies"_s), qPrintable(asked.last()));
        env.AnswerMessages(Msg::Yes);
        w.SelectStaff(anna);
        w.cmdDelete_Click();
        QCOMPARE(staffCount(db), 0);
    }

    // Renamed there again while that question is open, the member does not go on its "Ja": it is
    // asked about once more, naming the new name.
    void deleteAsksAgainForAMemberRenamedWhileAsked()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        MParams::LoadParams();
        const qint64 anna = db.Insert(u"tblChambermaid"_s, {{u"Chambermaid"_s, u"Anna"_s}});
        frmChambermaid w;
        w.SelectStaff(anna);
        auto other = env.OpenAnother();
        other->Execute(u"UPDATE tblChambermaid SET Chambermaid = 'Annelies' WHERE ChambermaidID = :a"_s, {{u":a"_s, anna}});
        ChangedWhileAsked desk(
            [&] { other->Execute(u"UPDATE tblChambermaid SET Chambermaid = 'Anneke' WHERE ChambermaidID = :a"_s, {{u":a"_s, anna}}); });
        w.cmdDelete_Click();
        QCOMPARE(staffCount(db), 1);
        QCOMPARE(desk.asked.size(), 2);
        QVERIFY2(desk.asked[1].contains(u"Anneke"_s), qPrintable(desk.asked[1]));
    }

    // Another workstation gives a cage to the member between the question and the delete: the
    // delete sees it and refuses.
    void deleteSeesAnotherDesk()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 bea = db.Insert(u"tblChambermaid"_s, {{u"Chambermaid"_s, u"Bea"_s}});
        auto other = env.OpenAnother();
        CleaningStaff::Assign(*other, {f.cageC1}, 0, bea);
        QCOMPARE(CleaningStaff::Delete(db, bea), QString::fromLatin1(CleaningStaff::kHasCages));
        // The other desk's member gone meanwhile: an assignment to it writes nothing.
        CleaningStaff::Assign(db, {f.cageC1}, bea, 0);
        QCOMPARE(CleaningStaff::Delete(*other, bea), QString());
        CleaningStaff::Assign(db, {f.cageK1}, 0, bea);
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCages WHERE ChambermaidID IS NOT NULL"_s).toInt(), 0);
    }

    // The allocation sheet: unassigned first, then the members in alphabetical order, only those
    // with cages, lines as long as the longest column; printed with its title.
    void allocationSheet()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MParams::LoadParams();
        const qint64 zoe = db.Insert(u"tblChambermaid"_s, {{u"Chambermaid"_s, u"Zoë"_s}});
        const qint64 anna = db.Insert(u"tblChambermaid"_s, {{u"Chambermaid"_s, u"anna"_s}});
        db.Insert(u"tblChambermaid"_s, {{u"Chambermaid"_s, u"Carla"_s}});  // no cages
        CleaningStaff::Assign(db, {f.cageK1, f.cageC2, f.cageF1}, 0, zoe);
        CleaningStaff::Assign(db, {f.cageK2}, 0, anna);
        Recordset sheet = CleaningStaff::AllocationSheet(db);
        QCOMPARE(sheet.FieldNames(), QStringList({u"Nr"_s, u"Niet toegewezen"_s, u"anna"_s, u"Zoë"_s}));
        QStringList lines;
        for (; !sheet.IsEOF(); sheet.MoveNext())
            lines << u"%1|%2|%3|%4"_s.arg(sheet.Value(0).toString(), sheet.Value(1).toString(), sheet.Value(2).toString(), sheet.Value(3).toString());
        QCOMPARE(lines, QStringList({u"1|Kooi 3|Kooi 2|Kooi 1"_s, u"2|Kattenkooi 1||Kattenkooi 2"_s}));
        CleaningStaff::Assign(db, {f.cageK3, f.cageC1}, 0, anna);
        QCOMPARE(CleaningStaff::AllocationSheet(db).FieldNames(), QStringList({u"Nr"_s, u"anna"_s, u"Zoë"_s}));

        PrintCapture capture(QList<PrintCapture::FakePrinter>{{u"Rapporten"_s}});
        frmChambermaid w;
        w.mnuPrint_Click();
        RecordingSurface* rec = capture.Recording();
        QVERIFY(rec->FindText(u"Kamermeisjes : Kamertoewijzing"_s));
        QVERIFY(rec->FindText(u"Zoë"_s));
        QVERIFY(rec->FindText(u"Kattenkooi 2"_s));
    }

    // Two desks (a second connection commits as the other desk does): a cage is given only while
    // it is still unassigned and taken back only while it is still that member's; the cages
    // skipped are named.
    void assignAgainstAnotherDesk_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("given to Jan there, ticked for Els here") << false;
        QTest::newRow("moved from Els to Jan there, removed from Els here") << true;
        QTest::newRow("Els deleted there, ticked for Els here") << false;
    }
    void assignAgainstAnotherDesk()
    {
        QFETCH(bool, remove);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MParams::LoadParams();
        const qint64 els = db.Insert(u"tblChambermaid"_s, {{u"Chambermaid"_s, u"Els"_s}});
        const qint64 jan = db.Insert(u"tblChambermaid"_s, {{u"Chambermaid"_s, u"Jan"_s}});
        if (remove)
            db.Execute(u"UPDATE tblCages SET ChambermaidID = :a WHERE ID = :c"_s, {{u":a"_s, els}, {u":c"_s, f.cageK1}});
        const QString cage = db.Scalar(u"SELECT Name FROM tblCages WHERE ID = :c"_s, {{u":c"_s, f.cageK1}}).toString();
        frmChambermaid w;
        w.show();
        w.SelectStaff(els);
        QVERIFY(names(remove ? w.List1 : w.List2).contains(cage));
        const bool elsDeleted = QTest::currentDataTag() == QByteArray("Els deleted there, ticked for Els here");
        if (elsDeleted)
            env.OpenAnother()->Execute(u"DELETE FROM tblChambermaid WHERE ChambermaidID = :a"_s, {{u":a"_s, els}});
        else
            env.OpenAnother()->Execute(u"UPDATE tblCages SET ChambermaidID = :a WHERE ID = :c"_s, {{u":a"_s, jan}, {u":c"_s, f.cageK1}});
        tick(remove ? w.List1 : w.List2, cage);
        env.ClearMessages();
        if (remove)
            w.cmdRemoveRooms->click();
        else
            w.cmdAddRooms->click();
        QVERIFY(!env.Messages().isEmpty());
        if (elsDeleted) {
            // Nothing stored, the user told, and Els gone from the list.
            QVERIFY(db.Scalar(u"SELECT ChambermaidID FROM tblCages WHERE ID = :c"_s, {{u":c"_s, f.cageK1}}).isNull());
            QCOMPARE(env.Messages().last(), CleaningStaff::kStaffGone);
            QVERIFY(w.CurrentStaff() != els);
            QCOMPARE(w.DBGrid1->rowCount(), db.Scalar(u"SELECT COUNT(*) FROM tblChambermaid"_s).toInt());
            return;
        }
        QCOMPARE(db.Scalar(u"SELECT ChambermaidID FROM tblCages WHERE ID = :c"_s, {{u":c"_s, f.cageK1}}).toLongLong(), jan);
        QVERIFY2(env.Messages().last().contains(cage), qPrintable(env.Messages().join(u'\n')));
    }
};

QTEST_MAIN(frmChambermaidTest)
#include "frmChambermaid_test.moc"
