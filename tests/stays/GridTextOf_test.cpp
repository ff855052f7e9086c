#include "core/ui/CHFGrid.h"
#include "stays/DocumentPrinting.h"
#include "stays/ui/GridTextOf.h"
#include "tests/support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// What the document printer gets of an editor grid: the cells as shown, by field name, without
// the empty row an emptied grid keeps.
class GridTextOfTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void cellsByFieldName()
    {
        TestEnv env(false);
        CHFGrid grid;
        Recordset rs({u"ID"_s, u"Name"_s, u"SubTotal"_s}, {{1, u"Kooi 1"_s, 60.0}, {2, u"Garage"_s, 24.0}});
        grid.ShowDataRS(rs, u"Name,SubTotal,"_s);
        const GridText text = GridTextOf(grid);
        QCOMPARE(text.DataRows(), 2);
        QCOMPARE(text.Text(1, u"name"_s), u"Kooi 1"_s);
        QCOMPARE(text.Text(2, u"Name"_s), u"Garage"_s);
        QCOMPARE(text.Text(2, u"SubTotal"_s), grid.Grid().TextMatrix(2, grid.ColIndex(u"SubTotal"_s)));
        QCOMPARE(text.Text(3, u"Name"_s), QString());
        QCOMPARE(text.Text(1, u"Nothing"_s), QString());
        QCOMPARE(text.ColIndex(u"Nothing"_s), -1);

        grid.RemoveLastRow(1);
        grid.RemoveLastRow(1);
        QCOMPARE(GridTextOf(grid).DataRows(), 0);
    }
};

QTEST_MAIN(GridTextOfTest)
#include "GridTextOf_test.moc"
