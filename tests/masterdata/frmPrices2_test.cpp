/*
 * Qt Test cases drive the prices window against a freshly built fixture hotel: each case opens a
 * test environment, logs in, opens the window, acts through its grids and buttons, then reads the
 * stored rows back with scalar queries. DBGrid1[1] lists extras and DBGrid1[2] the prices of the
 * extra selected there, so a price case first picks an extra. A second connection from OpenAnother
 * plays a desk at another workstation. cleanup resets gUser after every case so one login never
 * carries over into the next.
 */
#include "core/db/Database.h"
#include "masterdata/ui/frmPrices2.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {
// Finds the grid row whose column-0 item carries the given id in Qt::UserRole, scanning top to
// bottom; -1 means the id is not shown, which deleteExtras uses to prove an extra left the grid.
int rowOf(QTableWidget* g, qint64 id)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0)->data(Qt::UserRole).toLongLong() == id)
            return r;
    return -1;
}
}  // namespace

class frmPrices2Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup() { gUser = CUser(); }

    // Adding twice without renaming gives one "new item"; its price is added and edited; closing
    // removes a "new item" still unnamed and offers the names to the dictionary.
    void addEditAndClose()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        LogIn(db);
        frmPrices2 w;
        // The extras count is taken first so the two clicks below can be shown to add only one
        // row.
        const int extras = w.DBGrid1[1]->rowCount();
        w.cmdAdd[1]->click();
        w.cmdAdd[1]->click();
        // The second click adds nothing while an unnamed "new item" is still there.
        QCOMPARE(w.DBGrid1[1]->rowCount(), extras + 1);
        const qint64 id = w.CurrentExtra();
        // A new extra is stored at once, with VAT code "A".
        QCOMPARE(db.Scalar(u"SELECT BTWCode FROM tblExtraItems WHERE ID = :i"_s, {{u":i"_s, id}}).toString(), u"A"_s);
        w.cmdAdd[2]->click();
        QCOMPARE(w.DBGrid1[2]->rowCount(), 1);
        // A new price starts at zero, shown with a decimal comma and two decimals.
        QCOMPARE(w.DBGrid1[2]->item(0, 1)->text(), u"0,00"_s);
        // Setting the cell text stores it immediately: "12,5" is read as 12.5 and redisplayed as
        // "12,50".
        w.DBGrid1[2]->item(0, 1)->setText(u"12,5"_s);
        QCOMPARE(db.Scalar(u"SELECT Price FROM tblPrice WHERE ItemID = :i"_s, {{u":i"_s, id}}).toDouble(), 12.5);
        QCOMPARE(w.DBGrid1[2]->item(0, 1)->text(), u"12,50"_s);
        // A negative price is refused with a message and the stored 12.5 stays.
        w.DBGrid1[2]->item(0, 1)->setText(u"-3"_s);
        QCOMPARE(env.Messages().last(), u"Een negatieve prijs is niet toegelaten"_s);
        QCOMPARE(db.Scalar(u"SELECT Price FROM tblPrice WHERE ItemID = :i"_s, {{u":i"_s, id}}).toDouble(), 12.5);
        // Naming this extra keeps it past the close, unlike the unnamed one added next.
        w.DBGrid1[1]->item(rowOf(w.DBGrid1[1], id), 1)->setText(u"hond wassen"_s);
        w.cmdAdd[1]->click();  // a second new one, left unnamed
        // Accepting deletes every still-unnamed "new item" and writes the new name to the
        // dictionary in title case, "Hond Wassen".
        w.accept();
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblExtraItems WHERE Name = 'new item'"_s).toInt(), 0);
        QCOMPARE(db.Scalar(u"SELECT [Text] FROM tblDictionary WHERE Code LIKE '%_HOND_WASSEN'"_s).toString(), u"Hond Wassen"_s);
    }

    // A typed key in a code column is the value at once: accepted letters upper-cased, any other
    // the column's default.
    void codeColumns_data()
    {
        // Grid 1 column 3 is the extra's VAT code; grid 2 column 0 is the price base and column 2
        // the Def code. For example "x" in the price base stores the default "D", and "q" in
        // column 2 stores an empty value.
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("basis m") << 2 << 0 << u"m"_s << u"M"_s;
        QTest::newRow("basis x") << 2 << 0 << u"x"_s << u"D"_s;
        QTest::newRow("standard s") << 2 << 2 << u"s"_s << u"S"_s;
        QTest::newRow("standard other") << 2 << 2 << u"q"_s << QString();
        QTest::newRow("vat c") << 1 << 3 << u"c"_s << u"C"_s;
        QTest::newRow("vat z") << 1 << 3 << u"z"_s << u"A"_s;
    }
    void codeColumns()
    {
        QFETCH(int, grid);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        frmPrices2 w;
        w.show();
        // Selecting the brush extra fills grid 2 with its prices; one is added when it has none,
        // so row 0 exists.
        w.DBGrid1[1]->setCurrentCell(rowOf(w.DBGrid1[1], f.itemBrush), 1);
        if (w.DBGrid1[2]->rowCount() == 0)
            w.cmdAdd[2]->click();
        QTableWidget* g = w.DBGrid1[grid];
        g->setFocus();
        // In grid 1 the brush row is found by id; in grid 2 the only row, 0, is used.
        g->setCurrentCell(grid == 1 ? rowOf(g, f.itemBrush) : 0, column);
        const qint64 id = g->currentItem()->data(Qt::UserRole).toLongLong();
        QTest::keyClicks(g, typed);
        // No line editor may be open: the key became the value without entering edit mode.
        QVERIFY(!g->viewport()->findChild<QLineEdit*>());
        // Each grid and column pair reads back the field it writes.
        const QString sql = grid == 1 ? u"SELECT BTWCode FROM tblExtraItems WHERE ID = :i"_s
                                      : (column == 0 ? u"SELECT PriceBase FROM tblPrice WHERE ID = :i"_s : u"SELECT Def FROM tblPrice WHERE ID = :i"_s);
        QCOMPARE(db.Scalar(sql, {{u":i"_s, id}}).toString(), stored);
    }

    // An extra, or a price, another desk changed is asked about before it goes; changed there
    // again while that question is open, it does not go on its "Ja" but is asked about once more.
    void deleteChangedWhileAsked_data()
    {
        QTest::addColumn<int>("grid");
        QTest::newRow("extra") << 1;
        QTest::newRow("price") << 2;
    }
    void deleteChangedWhileAsked()
    {
        QFETCH(int, grid);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        // A price on the brush extra gives grid 2 a row to delete.
        const qint64 price = db.Insert(u"tblPrice"_s, {{u"ItemID"_s, f.itemBrush}, {u"PriceBase"_s, u"D"_s}, {u"Price"_s, 5.0}});
        frmPrices2 w;
        w.DBGrid1[1]->setCurrentCell(rowOf(w.DBGrid1[1], f.itemBrush), 1);
        if (grid == 2)
            w.DBGrid1[2]->setCurrentCell(rowOf(w.DBGrid1[2], price), 1);
        const qint64 id = grid == 1 ? f.itemBrush : price;
        const QString sql = grid == 1 ? u"UPDATE tblExtraItems SET Name = :v WHERE ID = :i"_s : u"UPDATE tblPrice SET Price = :v WHERE ID = :i"_s;
        auto other = env.OpenAnother();
        // This first change at the other desk, made before the click, is what makes the delete
        // ask.
        other->Execute(sql, {{u":v"_s, grid == 1 ? QVariant(u"Borstel"_s) : QVariant(6)}, {u":i"_s, id}});
        // The second change runs while the question is open, so the answer arrives for a row
        // already changed again.
        ChangedWhileAsked desk([&] { other->Execute(sql, {{u":v"_s, grid == 1 ? QVariant(u"Kam"_s) : QVariant(7)}, {u":i"_s, id}}); });
        w.cmdDelete[grid]->click();
        // Two questions: the first about the change to "Borstel" or 6, the second about "Kam" or
        // 7.
        QCOMPARE(desk.asked.size(), 2);
        QVERIFY2(desk.asked[1].contains(grid == 1 ? u"\"Kam\""_s : u"\"7\""_s), qPrintable(desk.asked[1]));
        // Nothing went: the extra is still active, or the price row still exists.
        if (grid == 1)
            QCOMPARE(db.Scalar(u"SELECT ActiveID FROM tblExtraItems WHERE ID = :i"_s, {{u":i"_s, id}}).toInt(), 1);
        else
            QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblPrice WHERE ID = :i"_s, {{u":i"_s, id}}).toInt(), 1);
    }

    // An extra that a reservation uses is only deactivated; one never used is deleted; its
    // prices go when the window closes.
    void deleteExtras()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        // A price on the brush extra is added to check that its prices outlive the deactivation
        // until the window closes.
        db.Insert(u"tblPrice"_s, {{u"ItemID"_s, f.itemBrush}, {u"PriceBase"_s, u"D"_s}, {u"Price"_s, 5.0}});
        const qint64 unused = db.Insert(u"tblExtraItems"_s, {{u"Name"_s, u"Wandeling"_s}, {u"HireType"_s, u"H"_s}, {u"ActiveID"_s, 1}});
        frmPrices2 w;
        env.AnswerMessages(Msg::Yes);
        // The hire is inserted after the window opened, so use is checked when deleting, not when
        // loading.
        db.Insert(u"tblHires"_s, {{u"ResID"_s, f.resOption}, {u"ItemID"_s, f.itemBrush}});
        w.DBGrid1[1]->setCurrentCell(rowOf(w.DBGrid1[1], f.itemBrush), 1);
        w.cmdDelete[1]->click();
        w.DBGrid1[1]->setCurrentCell(rowOf(w.DBGrid1[1], unused), 1);
        w.cmdDelete[1]->click();
        // The used brush extra leaves the grid but stays stored with ActiveID 0; the unused one is
        // removed from the table.
        QCOMPARE(rowOf(w.DBGrid1[1], f.itemBrush), -1);
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblExtraItems WHERE ID = :i"_s, {{u":i"_s, unused}}).toInt(), 0);
        QCOMPARE(db.Scalar(u"SELECT ActiveID FROM tblExtraItems WHERE ID = :i"_s, {{u":i"_s, f.itemBrush}}).toInt(), 0);
        QVERIFY(db.Scalar(u"SELECT COUNT(*) FROM tblPrice WHERE ItemID = :i"_s, {{u":i"_s, f.itemBrush}}).toInt() > 0);
        w.accept();
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblPrice WHERE ItemID = :i"_s, {{u":i"_s, f.itemBrush}}).toInt(), 0);
    }

    void withoutRightReadOnly()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        // "Bart" logs in without the right to edit prices, as the disabled buttons below confirm.
        LogIn(db, u"Bart"_s);
        frmPrices2 w;
        w.show();
        for (int i = 1; i <= 2; ++i) {
            QVERIFY(!w.cmdAdd[i]->isEnabled());
            QVERIFY(!w.cmdDelete[i]->isEnabled());
        }
        QTableWidget* g = w.DBGrid1[1];
        g->setFocus();
        g->setCurrentCell(rowOf(g, f.itemBrush), 3);
        // C would be a valid VAT code, yet the stored "A" stays.
        QTest::keyClick(g, Qt::Key_C);
        QCOMPARE(db.Scalar(u"SELECT BTWCode FROM tblExtraItems WHERE ID = :i"_s, {{u":i"_s, f.itemBrush}}).toString(), u"A"_s);
        g->setCurrentCell(rowOf(g, f.itemBrush), 1);
        // A key in the name column opens no editor either.
        QTest::keyClick(g, Qt::Key_X);
        QVERIFY(!g->viewport()->findChild<QLineEdit*>());
    }
};

QTEST_MAIN(frmPrices2Test)
#include "frmPrices2_test.moc"
