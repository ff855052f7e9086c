/*
 * Checks the 216-entry palette behind GetPaletteColor, the black or white text colour
 * GetContrastColor picks for each entry, and the byte order WinColor reads. The rows show each ID
 * reduced modulo 216 to three base-6 digits in steps of 51: red is the lowest digit and blue the
 * highest. Entry 0 is lifted to 17 and entry 215 lowered to 238.
 */
#include "stays/modCampPalette.h"
#include "tests/support/TestDb.h"

class modCampPaletteTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void entries_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QColor>("back");
        QTest::addColumn<QColor>("text");
        QTest::newRow("0 is not pure black") << qint64(0) << QColor(17, 17, 17) << QColor(Qt::white);
        QTest::newRow("216 wraps to 0") << qint64(216) << QColor(17, 17, 17) << QColor(Qt::white);
        QTest::newRow("217 is entry 1") << qint64(217) << QColor(51, 0, 0) << QColor(Qt::white);
        // A negative ID gives the entry of its absolute value, so -1 matches 1 and 217, not 215.
        QTest::newRow("negative ID by its size") << qint64(-1) << QColor(51, 0, 0) << QColor(Qt::white);
        QTest::newRow("red, sum 255") << qint64(5) << QColor(255, 0, 0) << QColor(Qt::white);
        QTest::newRow("yellow, sum 510") << qint64(35) << QColor(255, 255, 0) << QColor(Qt::black);
        // 57 = 1·36 + 3·6 + 3 is blue 1, green 3, red 3, so (153, 153, 51). Its component sum of
        // 357 keeps white text, while the next row's sum of 408 turns it black.
        QTest::newRow("sum 357 still white") << qint64(36 + 3 * 6 + 3) << QColor(153, 153, 51) << QColor(Qt::white);
        QTest::newRow("sum 408 black") << qint64(2 * 36 + 2 * 6 + 4) << QColor(204, 102, 102) << QColor(Qt::black);
        QTest::newRow("215 is not pure white") << qint64(215) << QColor(238, 238, 238) << QColor(Qt::black);
    }
    void entries()
    {
        QFETCH(qint64, id);
        QFETCH(QColor, back);
        QFETCH(QColor, text);
        QCOMPARE(modCamp::GetPaletteColor(id), back);
        QCOMPARE(modCamp::GetContrastColor(id), text);
    }

    void windowsColourValues()
    {
        // &H9DE1B9 is blue 9D, green E1, red B9.
        QCOMPARE(WinColor(0x9DE1B9), QColor(185, 225, 157));
        // Red is the lowest byte, so &H008080 gives red 128, green 128, blue 0.
        QCOMPARE(WinColor(0x008080), QColor(128, 128, 0));
    }
};

QTEST_MAIN(modCampPaletteTest)
#include "modCampPalette_test.moc"
