#include "documents/LetterTables.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

class ChannelBookingTableTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // The refusal letter's table: a heading and one row per booked room with its type, the
    // booking's persons, the stay as day/month, the nights and the rate; what the channel sent
    // reaches the letter without control characters.
    void rows()
    {
        TestEnv env;
        const LetterTable t = modHotel::ChannelBookingTable(
            {{u"KATTENKOOI"_s, u"2 Adults"_s, QDate(2026, 12, 24), QDate(2026, 12, 27), 45},
             {u"Dubbel\u0007kamer"_s, u"2 Adults"_s, QDate(2026, 12, 24), QDate(2026, 12, 27), 50.5}});
        QCOMPARE(t.Columns(), 5);
        QCOMPARE(t.widths, (QList<int>{120, 95, 115, 57, 0}));
        QCOMPARE(t.RowTexts(0), (QStringList{u"KOOI"_s, u"Aantal personen"_s, u"Aankomst–vertrek"_s, u"nachten"_s, u"Totaal"_s}));
        QCOMPARE(t.rows.size(), 3);
        QCOMPARE(t.RowTexts(1).mid(1, 3), (QStringList{u"2 Adults"_s, u"24/12 - 27/12"_s, u"3"_s}));
        QVERIFY(t.RowTexts(1).at(4).contains(u"45,00"_s));
        QVERIFY(!t.RowTexts(2).at(0).contains(QChar(7)));
        QCOMPARE(t.fit, LetterTable::FitNone);
    }
};

QTEST_MAIN(ChannelBookingTableTest)
#include "ChannelBookingTable_test.moc"
