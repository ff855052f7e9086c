#include "core/db/Database.h"
#include "masterdata/ui/frmAnimalRaces.h"
#include "masterdata/ui/frmCageTypes.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {
// Shows a window and gives it the focus, so that keys reach its grid and editors as typed.
void showActive(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

QLineEdit* textEditor(clsComboGrid& g) { return qobject_cast<QLineEdit*>(g.Editor()); }
}  // namespace

class clsComboGridTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup() { gUser = CUser(); }

    // A typed letter replaces the cell's text; Enter writes it back (trimmed, upper-cased by the
    // window) and leaves the window open; Space edits the text with the caret at its end; Escape
    // drops the edit; an arrow key writes back and moves.
    void keys()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        frmCageTypes w;
        showActive(w);
        clsComboGrid& g = *w.gr_Types;
        const int row = g.Cells().RowOfKey(QString::number(f.typeDogs));
        const int type = g.ColIndex(u"Type"_s);
        g.SetCurrent(row, type);
        g.Grid()->setFocus();
        QTest::keyClick(g.Grid(), Qt::Key_K);
        QVERIFY(textEditor(g));
        QCOMPARE(textEditor(g)->text(), u"k"_s);
        QTest::keyClicks(textEditor(g), u"lein "_s);
        QTest::keyClick(textEditor(g), Qt::Key_Return);
        QVERIFY(!g.Editor());
        QVERIFY(w.isVisible());
        QCOMPARE(g.Text(row, u"Type"_s), u"KLEIN"_s);

        QTest::keyClick(g.Grid(), Qt::Key_Space);
        QVERIFY(textEditor(g));
        QCOMPARE(textEditor(g)->text(), u"KLEIN"_s);
        QCOMPARE(textEditor(g)->cursorPosition(), 5);
        QTest::keyClicks(textEditor(g), u"ER"_s);
        QTest::keyClick(textEditor(g), Qt::Key_Escape);
        QVERIFY(!g.Editor());
        QCOMPARE(g.Text(row, u"Type"_s), u"KLEIN"_s);

        QTest::keyClick(g.Grid(), Qt::Key_Return);
        QTest::keyClicks(textEditor(g), u"ST"_s);
        QTest::keyClick(textEditor(g), Qt::Key_Right);
        QVERIFY(!g.Editor());
        QCOMPARE(g.Text(row, u"Type"_s), u"KLEINST"_s);
        QCOMPARE(g.Col(), g.ColIndex(u"Stardekk"_s));
        QTest::keyClick(g.Grid(), Qt::Key_Left);  // the grid's own arrow moves back
        QCOMPARE(g.Col(), type);
        QVERIFY(g.DataChanged());
    }

    // Delete empties a cell at once; the key column is never edited; in Reserve only digits
    // can be typed.
    void deleteAndDigits()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        frmCageTypes w;
        showActive(w);
        clsComboGrid& g = *w.gr_Types;
        const int row = g.Cells().RowOfKey(QString::number(f.typeCats));
        g.SetCurrent(row, g.ColIndex(u"MaxToWeb"_s));
        g.Grid()->setFocus();
        QTest::keyClick(g.Grid(), Qt::Key_Delete);
        QCOMPARE(g.Text(row, u"MaxToWeb"_s), QString());
        QTest::keyClick(g.Grid(), Qt::Key_Space);
        QTest::keyClicks(textEditor(g), u"1a,2"_s);
        QCOMPARE(textEditor(g)->text(), u"12"_s);
        g.FinishEdit();
        QCOMPARE(g.Text(row, u"MaxToWeb"_s), u"12"_s);
    }

    // The races' chooser lists the active animal types with the first one chosen; Escape
    // chooses the cell's entry again and stays open; the choice sets the hidden type key.
    void chooser()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        frmAnimalRaces w;
        showActive(w);
        clsComboGrid& g = *w.gr_Types;
        const int row = g.Cells().RowOfKey(QString::number(f.siamese));
        g.SetCurrent(row, g.ColIndex(u"AnimalType"_s));
        g.DoEdit(32);
        auto* combo = qobject_cast<QComboBox*>(g.Editor());
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), g.Text(row, u"AnimalType"_s));
        combo->setCurrentIndex(combo->findText(u"Hond"_s));
        QTest::keyClick(combo, Qt::Key_Escape);
        QCOMPARE(g.Editor(), static_cast<QWidget*>(combo));
        QCOMPARE(combo->currentText(), g.Text(row, u"AnimalType"_s));
        combo->setCurrentIndex(combo->findText(u"Hond"_s));
        QTest::keyClick(combo, Qt::Key_Return);
        QVERIFY(!g.Editor());
        QCOMPARE(g.Text(row, u"AnimalType"_s), u"Hond"_s);
        QCOMPARE(g.Text(row, u"AnimalTypeID"_s), QString::number(f.dogType));
    }

    // A click on a data row opens the editor; without the right PRICES nothing opens, Delete
    // changes nothing and the buttons are off.
    void clickAndReadOnly()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db, u"Bart"_s);
        frmCageTypes w;
        showActive(w);
        clsComboGrid& g = *w.gr_Types;
        QVERIFY(!w.cmdAddType->isEnabled());
        QVERIFY(!w.cmdDeleteType->isEnabled());
        const int row = g.Cells().RowOfKey(QString::number(f.typeDogs));
        const QRect cell = g.Grid()->visualRect(g.Grid()->model()->index(row - 1, g.ColIndex(u"Type"_s) - 1));
        QTest::mouseClick(g.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(!g.Editor());
        QTest::keyClick(g.Grid(), Qt::Key_Delete);
        QTest::keyClick(g.Grid(), Qt::Key_X);
        QCOMPARE(g.Text(row, u"Type"_s), u"HONDENKOOI"_s);

        gUser = CUser();
        LogIn(db, u"Anna"_s);
        frmCageTypes editable;
        showActive(editable);
        clsComboGrid& e = *editable.gr_Types;
        QTest::mouseClick(e.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(textEditor(e));
        QCOMPARE(textEditor(e)->text(), u"HONDENKOOI"_s);
        // Below the last row nothing opens.
        e.FinishEdit();
        QTest::mouseClick(e.Grid()->viewport(), Qt::LeftButton, {}, QPoint(cell.center().x(), e.Grid()->viewport()->height() - 2));
        QVERIFY(!e.Editor());
    }
};

QTEST_MAIN(clsComboGridTest)
#include "clsComboGrid_test.moc"
