/*
 * Sets up a hotel from an empty database through the master-data windows alone, driving them with
 * simulated clicks and keystrokes, then builds the board and checks the order of its rows. The
 * steps depend on each other: cage types are saved first so the cage grid's Type combo can offer
 * them, cages are added and then ordered on the sequence tab, and a price list and an extra with
 * its price follow. The static helpers drive a clsComboGrid: typeInto writes into an editor that
 * is already open, typeCell opens an editor with the first character of the text, and choose picks
 * a combo entry.
 */
#include "board/CDSchema.h"
#include "core/db/Database.h"
#include "masterdata/modHouse.h"
#include "masterdata/ui/frmCagePricesType.h"
#include "masterdata/ui/frmCageSequence.h"
#include "masterdata/ui/frmCageTypes.h"
#include "masterdata/ui/frmPrices2.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace Qt::StringLiterals;

// A new, empty hotel set up through the master-data windows alone: cage types, cages, their
// order on the board, a price list and an extra with its price; the board then shows the cages
// in that order.
class NewHotelTest : public QObject {
    Q_OBJECT

    // Types a text into the editor the grid opened and writes it back with Enter.
    static void typeInto(clsComboGrid& g, const QString& text)
    {
        // The grid's editor must already be open; Return commits the typed text to the cell.
        QVERIFY(g.Editor());
        QTest::keyClicks(g.Editor(), text);
        QTest::keyClick(g.Editor(), Qt::Key_Return);
    }
    // Opens the cell's editor with a typed character, then types the rest.
    static void typeCell(clsComboGrid& g, int row, const QString& field, const QString& text)
    {
        g.SetCurrent(row, g.ColIndex(field));
        g.Grid()->setFocus();
        // Sending the first character as a key to the grid opens the editor, and typeInto then
        // types the rest; toLatin1 limits that first character to Latin-1.
        QTest::keyClick(g.Grid(), text.at(0).toLatin1());
        typeInto(g, text.mid(1));
    }
    static void choose(clsComboGrid& g, int row, const QString& field, const QString& entry)
    {
        g.SetCurrent(row, g.ColIndex(field));
        // Opens the cell's editor, which for this field must be a combo box.
        g.DoEdit(32);
        auto* combo = qobject_cast<QComboBox*>(g.Editor());
        QVERIFY(combo);
        // findText looks for the exact entry text; Return then commits the choice.
        combo->setCurrentIndex(combo->findText(entry));
        QTest::keyClick(combo, Qt::Key_Return);
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    // Resets the global gUser to a default CUser after each test, so the user set during the test
    // does not carry over.
    void cleanup() { gUser = CUser(); }

    void setUpFromTheMenus()
    {
        TestEnv env;
        Database& db = env.db();
        LogIn(db);
        // The hotel starts without cages.
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCages"_s).toInt(), 0);

        {
            // Kept in its own block so the window is destroyed after Close; each cmdAddType opens
            // an editor for a new row, and the name is typed into it.
            frmCageTypes types;
            types.show();
            for (const QString& name : {u"hondenkooi"_s, u"kattenkooi"_s}) {
                types.cmdAddType->click();
                typeInto(*types.gr_Types, name);
            }
            types.cmdClose->click();
        }
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCageTypes"_s).toInt(), 2);

        frmCageSequence cages;
        cages.show();
        clsComboGrid& g = *cages.gr_Rooms;
        // Four cages; Garage has no type, so choose is skipped for it.
        const struct {
            QString name, code, type;
        } plan[] = {{u"Kooi A"_s, u"k1"_s, u"HONDENKOOI"_s},
                    {u"Kooi B"_s, u"k2"_s, u"HONDENKOOI"_s},
                    {u"Kat 1"_s, u"c1"_s, u"KATTENKOOI"_s},
                    {u"Garage"_s, u"g1"_s, QString()}};
        for (const auto& c : plan) {
            cages.cmdAddRoom->click();
            // The row the add button made current is kept, because the Code and Type cells must
            // land on the same new row.
            const int row = g.Row();
            typeInto(g, c.name);
            typeCell(g, row, u"Code"_s, c.code);
            if (!c.type.isEmpty())
                choose(g, row, u"Type"_s, c.type);
        }
        QCOMPARE(cages.SelectTab(u"sequence"_s), u"sequence"_s);
        QCOMPARE(cages.Grid->count(), 4);
        // Cats first, then a separator, the dogs and the garage last.
        cages.SelectLine(1);  // "Kat 1", after "Garage" by name
        cages.Command1[0]->click();
        QCOMPARE(cages.m_Lines.first().name, u"Kat 1"_s);
        cages.SelectLine(1);
        cages.Command1[1]->click();
        cages.Command1[1]->click();
        QCOMPARE(cages.m_Lines.last().name, u"Garage"_s);
        cages.SelectLine(0);
        cages.Command1[2]->click();
        cages.cmdOK->click();
        QCOMPARE(cages.result(), int(QDialog::Accepted));

        {
            frmCagePricesType prices;
            // Starts a list dated 2027-01-01, selects HONDENKOOI by its exact text, fills the
            // first price box with 25 and saves; at least one tblTypePrice row must then hold 25.
            prices.NewList(QDate(2027, 1, 1), u"30"_s, false);
            prices.ListRoomType->setCurrentRow(prices.ListRoomType->row(prices.ListRoomType->findItems(u"HONDENKOOI"_s, Qt::MatchExactly).first()));
            prices.txtPrijsLSMa[0]->setText(u"25"_s);
            prices.BoxLeft(0, 0);
            prices.cmdSave_Click();
        }
        QVERIFY(db.Scalar(u"SELECT COUNT(*) FROM tblTypePrice WHERE Price = 25"_s).toInt() > 0);

        {
            frmPrices2 extras;
            // cmdAdd[1] adds an extra and fills its name in column 1; cmdAdd[2] adds a price,
            // typed with a decimal comma, which must be stored as 12.5 after accept.
            extras.cmdAdd[1]->click();
            extras.DBGrid1[1]->item(extras.DBGrid1[1]->currentRow(), 1)->setText(u"Wassen"_s);
            extras.cmdAdd[2]->click();
            extras.DBGrid1[2]->item(0, 1)->setText(u"12,50"_s);
            extras.accept();
        }
        QCOMPARE(db.Scalar(u"SELECT p.Price FROM tblPrice p INNER JOIN tblExtraItems e ON e.ID = p.ItemID WHERE e.Name = 'Wassen'"_s).toDouble(), 12.5);

        // The board: Kat 1, an empty row, Kooi A, Kooi B, Garage.
        CDSchema board(&db);
        // The board covers January 2027 and takes its row order from BoardOrder.
        board.CreateSchema(QDate(2027, 1, 1), QDate(2027, 1, 31), modHouse::BoardOrder(db, true));
        // Maps a cage name to its ID and then to that cage's board row.
        const auto rowOf = [&](const QString& name) {
            return board.RowIndex(db.Scalar(u"SELECT ID FROM tblCages WHERE Name = :n"_s, {{u":n"_s, name}}).toLongLong());
        };
        const int cat = rowOf(u"Kat 1"_s);
        QVERIFY(cat >= 0);
        QVERIFY(board.IsSeparator(cat + 1));
        QCOMPARE(rowOf(u"Kooi A"_s), cat + 2);
        QCOMPARE(rowOf(u"Kooi B"_s), cat + 3);
        QCOMPARE(rowOf(u"Garage"_s), cat + 4);
        QCOMPARE(db.Scalar(u"SELECT [Desc] FROM tblCages WHERE Name = 'Kooi A'"_s).toString(), u"HONDENKOOI"_s);
        // The Garage was typed with code "g1", and its VAT code must be the one CageVatCode gives
        // for the upper-case "G1".
        QCOMPARE(db.Scalar(u"SELECT BTWCode FROM tblCages WHERE Name = 'Garage'"_s).toString(),
                 modHouse::CageVatCode(u"G1"_s));
    }
};

QTEST_MAIN(NewHotelTest)
#include "NewHotel_test.moc"
