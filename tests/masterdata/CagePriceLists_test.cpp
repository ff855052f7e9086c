/*
 * Tests the cage and garage price lists kept by CagePriceLists, each database test on its own
 * TestEnv seeded by FixtureHotel. Lists are made by copying or from blank, given a new start date
 * and deleted, and their cells are compared as ordered text without the list ID, so a copy can be
 * matched against its source. Saved price grids are checked box by box against the cells read
 * back. RaisePrices, ParseAmount and DaysMask are checked on plain values without a database.
 */
#include "core/db/Database.h"
#include "masterdata/CagePriceLists.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

using namespace CagePriceLists;

namespace {
int cells(Database& db, const QString& table, qint64 list)
{
    // The table name is put into the SQL text with arg because only values can be bound; callers
    // pass just the two price tables.
    return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = :l").arg(table), {{QStringLiteral(":l"), list}}).toInt();
}

// The cells of a list as comparable text, without the list's ID.
QStringList cellRows(Database& db, const QString& table, qint64 list)
{
    QStringList out;
    // Ordering by every key column makes two lists with the same cells yield equal string lists,
    // whatever order their rows were inserted in.
    Recordset rs = db.Open(QStringLiteral("SELECT * FROM %1 WHERE ID = :l ORDER BY RateTypeID, CageTypeID, SeasonLevel, WeekDayOrWeekend, Persons").arg(table),
                           {{QStringLiteral(":l"), list}});
    // Each row becomes rate/cage/season/weekend/persons=price; the ID is left out so that lists
    // with different IDs can compare equal.
    for (; !rs.IsEOF(); rs.MoveNext())
        out << QStringLiteral("%1/%2/%3/%4/%5=%6")
                   .arg(rs.Long(QStringLiteral("RateTypeID")))
                   .arg(rs.Long(QStringLiteral("CageTypeID")))
                   .arg(rs.Long(QStringLiteral("SeasonLevel")))
                   .arg(rs.Bool(QStringLiteral("WeekDayOrWeekend")))
                   .arg(rs.Long(QStringLiteral("Persons")))
                   .arg(rs.Dbl(QStringLiteral("Price")));
    return out;
}
}

class CagePriceListsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // A copy carries every cell of its source, but the table defaults for the weekday split
    // and the discount; a start date already in use is refused.
    void copy()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        // These settings differ from every table default, so the checks on the copy further down
        // show that a copy does not carry them.
        SaveSettings(db, f.priceList, Settings{20.0, 31, 3, 2.5, true});
        QString refusal;
        // The fixture's list already starts on 1 January 2026, so the copy is refused with ID 0
        // and a message naming that date.
        QCOMPARE(NewCopy(db, f.priceList, QDate(2026, 1, 1), QStringLiteral("30"), refusal), qint64(0));
        QCOMPARE(refusal, QStringLiteral("Er bestaat al een prijslijst geldig vanaf 01-01-2026"));
        // A day price that is no amount is refused as well, and the count of one shows that
        // neither refusal added a list.
        QCOMPARE(NewCopy(db, f.priceList, QDate(2027, 1, 1), QStringLiteral("abc"), refusal), qint64(0));
        QVERIFY(!refusal.isEmpty());
        QCOMPARE(Lists(db).size(), 1);

        // A decimal comma is accepted: the text 30,5 becomes a day price of 30.5.
        const qint64 copy = NewCopy(db, f.priceList, QDate(2027, 1, 1), QStringLiteral("30,5"), refusal);
        QVERIFY(copy > 0);
        QVERIFY(refusal.isEmpty());
        for (const QString& t : {QStringLiteral("tblTypePrice"), QStringLiteral("tblGaragePrice")})
            QCOMPARE(cellRows(db, t, copy), cellRows(db, t, f.priceList));
        // Six garage cells, the same number that one saved garage row of six boxes gives in
        // savePrices.
        QCOMPARE(cells(db, QStringLiteral("tblGaragePrice"), copy), 6);
        const auto s = ReadList(db, copy);
        QVERIFY(s);
        QCOMPARE(s->dayPrice, 30.5);
        // The source had 31 days, 3 nights, a 2.5 discount and first-day discount on; the copy has
        // all week days, 0, 0.0 and off instead.
        QCOMPARE(s->days, kAllWeekDays);
        QCOMPARE(s->nights, 0);
        QCOMPARE(s->discount, 0.0);
        QVERIFY(!s->firstDayDiscount);
        // ListIndexFor picks the list in force on a date: the last day of 2026 still falls in the
        // first list, and the copy's own start date falls in the second.
        QCOMPARE(ListIndexFor(Lists(db), QDate(2026, 12, 31)), 0);
        QCOMPARE(ListIndexFor(Lists(db), QDate(2027, 1, 1)), 1);
    }

    void changeDateKeepsCells()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        QString refusal;
        // A blank list gets a start date and day price but no cells of its own.
        const qint64 blank = NewBlank(db, QDate(2027, 6, 1), QStringLiteral("25"), refusal);
        QVERIFY(blank > 0);
        QCOMPARE(cells(db, QStringLiteral("tblTypePrice"), blank), 0);
        // Moving the blank list onto the fixture list's start date clashes, so a non-empty message
        // comes back.
        QVERIFY(!ChangeDate(db, blank, QDate(2026, 1, 1), QStringLiteral("25")).isEmpty());
        const int before = cells(db, QStringLiteral("tblTypePrice"), f.priceList);
        // An empty string means the change was taken; a decimal point is read too, so 22.00 is
        // stored as 22.0.
        QCOMPARE(ChangeDate(db, f.priceList, QDate(2026, 2, 1), QStringLiteral("22.00")), QString());
        QCOMPARE(ChangeDate(db, f.priceList, QDate(2026, 2, 1), QStringLiteral("22.00")), QString());  // its own date
        QCOMPARE(Lists(db).first().dateFrom, QDate(2026, 2, 1));
        QCOMPARE(ReadList(db, f.priceList)->dayPrice, 22.0);
        QCOMPARE(cells(db, QStringLiteral("tblTypePrice"), f.priceList), before);
        QCOMPARE(ListIndexFor(Lists(db), QDate(2026, 1, 15)), 0);  // before the first list: the first
    }

    void deleteRemovesCellsOfBothTables()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        QString refusal;
        // The copy's garage cells must survive the deletion of its source, so only rows carrying
        // the deleted list's ID may go.
        const qint64 copy = NewCopy(db, f.priceList, QDate(2027, 1, 1), QStringLiteral("30"), refusal);
        Delete(db, f.priceList);
        QVERIFY(!ReadList(db, f.priceList));
        QCOMPARE(cells(db, QStringLiteral("tblTypePrice"), f.priceList), 0);
        QCOMPARE(cells(db, QStringLiteral("tblGaragePrice"), f.priceList), 0);
        QCOMPARE(cells(db, QStringLiteral("tblGaragePrice"), copy), 6);
        QCOMPARE(Lists(db).size(), 1);
    }

    // Every box of a cage type goes to its cell and an empty box deletes it; a box that is no
    // amount stores nothing at all; garages store their first row only.
    void savePrices()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const QStringList before = cellRows(db, QStringLiteral("tblTypePrice"), f.priceList);
        const int daysBefore = ReadList(db, f.priceList)->days;
        // A grid row is the number of animals less one, and box b is season level b/2 with odd
        // boxes for the weekend; for example, row 4, box 5 is five animals, season 2, weekend, as
        // the ReadCell checks show.
        PriceGrid grid;
        for (auto& row : grid)
            row.fill(QStringLiteral("20.00"));
        grid[0][1].clear();
        // One box that is no amount makes the whole save fail, and its row and box are reported
        // back as the bad pair.
        grid[1][0] = QStringLiteral("tien");
        grid[4][5] = QStringLiteral("33,5");
        QCOMPARE(SavePrices(db, f.priceList, f.rateDefault, f.typeDogs, Settings{20.0, 15, 0, 0, false}, grid).bad,
                 (QList<QPair<int, int>>{{1, 0}}));
        // Nothing of the failed save is written: both the cells and the days setting stay as they
        // were.
        QCOMPARE(cellRows(db, QStringLiteral("tblTypePrice"), f.priceList), before);
        QCOMPARE(ReadList(db, f.priceList)->days, daysBefore);

        grid[1][0] = QStringLiteral("21");
        QVERIFY(SavePrices(db, f.priceList, f.rateDefault, f.typeDogs, Settings{20.0, 15, 0, 0, false}, grid).bad.isEmpty());
        // The box emptied at row 0, box 1 leaves no cell for one animal, season 0, weekend.
        QVERIFY(!ReadCell(db, CellKey{f.priceList, f.rateDefault, f.typeDogs, 0, true, 1}));
        QCOMPARE(ReadCell(db, CellKey{f.priceList, f.rateDefault, f.typeDogs, 0, false, 2}), std::optional<double>(21.0));
        QCOMPARE(ReadCell(db, CellKey{f.priceList, f.rateDefault, f.typeDogs, 2, true, 5}), std::optional<double>(33.5));
        // Thirty boxes, five rows of six as the raise counts below also show, less the one emptied
        // box give 29 cells.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblTypePrice WHERE ID = :l AND CageTypeID = :t"),
                           {{QStringLiteral(":l"), f.priceList}, {QStringLiteral(":t"), f.typeDogs}})
                     .toInt(),
                 29);
        QCOMPARE(ReadList(db, f.priceList)->days, 15);

        grid[0].fill(QStringLiteral("9"));
        grid[1][0] = QStringLiteral("junk below the garage row is never read");
        // A garage cell under an ID that no list has; the garage save below removes it.
        db.Insert(QStringLiteral("tblGaragePrice"), {{QStringLiteral("ID"), 55555}, {QStringLiteral("CageTypeID"), 0}, {QStringLiteral("Persons"), 1}});
        // Cage type 0 saves garages: only row 0 is read, giving six cells, and the days mask 127
        // is written along with them.
        QVERIFY(SavePrices(db, f.priceList, f.rateDefault, 0, Settings{20.0, 127, 0, 0, false}, grid).bad.isEmpty());
        QCOMPARE(cells(db, QStringLiteral("tblGaragePrice"), f.priceList), 6);
        QCOMPARE(ReadCell(db, CellKey{f.priceList, f.rateDefault, 0, 1, true, 1}), std::optional<double>(9.0));
        QCOMPARE(cells(db, QStringLiteral("tblGaragePrice"), 55555), 0);  // cells of a vanished list go
        QCOMPARE(ReadList(db, f.priceList)->days, 127);
    }

    void raiseRules_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("raised");
        // All boxes hold 10 before; low season week for 1 animal raises every week box.
        QTest::newRow("low week 1") << 0 << 0 << "20.00" << 14;
        // Middle season weekend for 3 animals: its own 4 and 5, high weekend 3 to 5.
        QTest::newRow("mid weekend 3") << 2 << 3 << "15.00" << 5;
        // Four animals is row 3, and box 4 is the high season week box, so only row 4 at that box
        // lies at or beyond it.
        QTest::newRow("high week 4") << 3 << 4 << "12.00" << 1;
        QTest::newRow("lower amount raises nothing") << 0 << 0 << "5.00" << 0;
        QTest::newRow("emptied box raises nothing") << 0 << 0 << "" << 0;
    }
    void raiseRules()
    {
        QFETCH(int, row);
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(int, raised);
        PriceGrid grid;
        for (auto& r : grid)
            r.fill(QStringLiteral("10.00"));
        grid[row][box] = text;
        // Boxes of the same kind at this row or below and this season or higher take the new
        // amount, the edited box itself not counted; for example, row 0, box 0 gives 5 rows by 3
        // week boxes less one, which is 14. An amount below the 10.00 already in the boxes raises
        // none.
        const auto changed = RaisePrices(grid, row, box);
        QCOMPARE(changed.size(), raised);
        for (const auto& [r, b] : changed) {
            QCOMPARE(b % 2, box % 2);  // week and weekend never touch each other
            QVERIFY(r >= row && b >= box);
            QCOMPARE(grid[r][b], text);
        }
    }

    void amountsAndMask()
    {
        // Spaces around an amount are trimmed, and a comma is read as the decimal sign.
        QCOMPARE(ParseAmount(QStringLiteral(" 12,5 ")), std::optional<double>(12.5));
        QVERIFY(!ParseAmount(QStringLiteral("12a")));
        QVERIFY(!ParseAmount(QStringLiteral("-3")));
        QVERIFY(!ParseAmount(QStringLiteral("inf")));
        QVERIFY(!ParseAmount(QStringLiteral("99999999999")));
        // 100000 is already too large, while 99999,99 is taken and equals kMaxAmount exactly.
        QVERIFY(!ParseAmount(QStringLiteral("100000")));
        QCOMPARE(ParseAmount(QStringLiteral("99999,99")), std::optional<double>(kMaxAmount));
        // One bit per day in list order, so the first five days give 1+2+4+8+16 = 31.
        QCOMPARE(DaysMask({true, true, true, true, true, false, false}), 31);
        QCOMPARE(DaysMask({true, true, true, true, true, true, true}), kAllWeekDays);
    }
};

QTEST_MAIN(CagePriceListsTest)
#include "CagePriceLists_test.moc"
