/*
 * Exercises the board model CDSchema against a small database that is made afresh for each test.
 * It checks the grid of three header rows and two half-day columns per day, and how stays, blocked
 * and closing days, periods and memos fill its cells. It also covers the tool tips, the blinking
 * selection, the payment marks of departing reservations, and how changes made through another
 * connection or a rolled-back transaction show at the next repaint. init inserts a cage type,
 * three cages, a board order with two zero entries between A1 and A2, and one customer; cleanup
 * drops it all. Every board is first filled through build, and later repaints repeat ClearSchema
 * then ShowReservations; one test draws the board through BoardView and reads back pixels.
 */
#include "board/ui/BoardView.h"
#include "board/CDSchema.h"
#include "core/db/Database.h"
#include "stays/ReservationBalance.h"
#include "stays/modCampPalette.h"
#include "tests/support/TestDb.h"

// A small hotel: cages A1, two separator entries, A2 (in the board order) and A3 (no place);
// the clock stands at Saturday 12 December 2026.
class CDSchemaTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Filled by init for each test and read by the helpers and checks. a3 is the cage left out of
    // the board order.
    qint64 a1 = 0, a2 = 0, a3 = 0, cust = 0;

    Database& db() { return env->db(); }
    // Shorthand that turns a UTF-8 literal into a QString, for table names, columns and expected
    // texts.
    static QString s(const char* t) { return QString::fromUtf8(t); }
    // The hour picks the half day: h 0 is a day's morning column and h 12 its afternoon, as layout
    // shows with DateRC(5, 3) and DateRC(5, 4). So dt(12, 13, 12) is the afternoon of the 13th.
    static QDateTime dt(int m, int d, int h = 0) { return QDateTime(QDate(2026, m, d), QTime(h, 0)); }
    // Inserts a new reservation for the test customer with the given state letter and returns its
    // id.
    qint64 reservation(const char* state = "R")
    {
        return db().Insert(s("tblReservations"), {{s("CustID"), cust}, {s("ResState"), s(state)}});
    }
    // A stay occupies the half days from its start up to, but not including, the half day DateTo
    // falls on. A DateTo of 00:00 on the 14th ends with the afternoon of the 13th. SubTotal is
    // left unset; the money tests set it afterwards.
    qint64 stay(qint64 res, qint64 cage, const QDateTime& from, const QDateTime& to)
    {
        return db().Insert(s("tblRents"), {{s("ResID"), res}, {s("ItemID"), cage}, {s("DateFrom"), from}, {s("DateTo"), to}});
    }
    // The layout comes first: CreateSchema sets rows from the board order and columns from the
    // dates. ClearSchema and ShowReservations then paint the cells, and repaints in the tests
    // repeat only those last two steps.
    void build(CDSchema& b, bool week, const QDate& from, const QDate& to)
    {
        b.SetWeekLayout(week);
        b.CreateSchema(from, to, modHouse::BoardOrder(db(), true));
        b.ClearSchema();
        b.ShowReservations();
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        // Only A1 has a cage type, so type texts and tool tips are read from A1's row, while A2's
        // row shows none.
        const qint64 type = db().Insert(s("tblCageTypes"), {{s("Type"), s("Hond groot")}});
        a1 = db().Insert(s("tblCages"), {{s("Name"), s("A1")}, {s("CageTypeID"), type}});
        a2 = db().Insert(s("tblCages"), {{s("Name"), s("A2")}});
        a3 = db().Insert(s("tblCages"), {{s("Name"), s("A3")}});
        // Sequence numbers 1 to 4 follow insert order. A3 gets no sequence row and lands after the
        // ordered cages, in row 6.
        int seq = 1;
        // The two zero items stand between A1 and A2 and come out as a single separator row, row
        // 4.
        for (qint64 item : {a1, qint64(0), qint64(0), a2})
            db().Insert(s("tblCagesSequence"), {{s("ItemsID"), item}, {s("Sequence"), seq++}});
        cust = db().Insert(s("tblCustomers"), {{s("LastName"), s("Janssens")}, {s("FirstName"), s("Jan")}});
    }
    void cleanup() { env.reset(); }

    // Columns are three leading ones followed by a morning and an afternoon for each day. For the
    // week row that is 3 + 2 * 15 = 33. The expected header texts are those of the first day's
    // morning column.
    void layout_data()
    {
        QTest::addColumn<bool>("week");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("cols");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("range");
        // The week layout always shows 15 days, whatever last day is given.
        QTest::newRow("week") << true << QDate(2026, 12, 12) << 33 << s("Week 50 - Dag 5") << s("Vr  11") << s(" 11 DEC - 25 DEC");
        // The 11th of December to 11 January inclusive is 21 + 11 = 32 days, so 3 + 2 * 32 = 67
        // columns. The month layout's top and second headers carry only the weekday and the day
        // number.
        QTest::newRow("month") << false << QDate(2027, 1, 11) << 3 + 2 * 32 << s("Vr") << s("11") << s(" 11 DEC - 11 JAN");
    }
    void layout()
    {
        QFETCH(bool, week);
        QFETCH(QDate, to);
        CDSchema b;
        build(b, week, QDate(2026, 12, 11), to);
        QTEST(b.Cols(), "cols");
        QTEST(b.Text(0, 3), "top");
        // Both half-day columns of a day carry the same top header text.
        QCOMPARE(b.Text(0, 4), b.Text(0, 3));
        QTEST(b.Text(2, 3), "second");
        QTEST(b.Text(2, 2), "range");
        // Column 3 is the first day's morning and column 4 its afternoon, read here on A2's row.
        QCOMPARE(b.DateRC(5, 3), dt(12, 11));
        QCOMPARE(b.DateRC(5, 4), dt(12, 11, 12));
        // The last column is the afternoon of the last day. For the week that is the 25th (the
        // 11th plus 14 days); for the month it is the given to.
        QCOMPARE(b.DateRC(5, b.Cols() - 1), QDateTime(week ? QDate(2026, 12, 25) : to, QTime(12, 0)));
        // The 13th is two days after the first day, so its morning is column 3 + 2 * 2 = 7 and its
        // afternoon column 8.
        QCOMPARE(b.ColIndex(dt(12, 13, 12)), 3 + 2 * 2 + 1);
        // A half day before the board gives -1 rather than a column.
        QCOMPARE(b.ColIndex(dt(12, 10)), -1);
        // Day columns are 1000 twips wide on the week board and 260 on the month board.
        QCOMPARE(b.ColWidthTwips(3), week ? 1000 : 260);
        // Rows: A1, one separator for two records, A2, then the cage without a place.
        QCOMPARE(b.Rows(), 7);
        // Rows 0 to 2 are headers, so A1 is row 3; the cage id is read from a day column.
        QCOMPARE(b.ItemRC(3, 5), a1);
        QVERIFY(b.IsSeparator(4));
        QCOMPARE(b.ItemRC(5, 5), a2);
        QCOMPARE(b.ItemRC(6, 5), a3);
        // RowIndex is the inverse lookup and gives A3's row from its id.
        QCOMPARE(b.RowIndex(a3), 6);
        QCOMPARE(b.ItemTypeRC(3, 7), s("Hond groot"));
        // The month colour of December on the morning header, the weekend colour on Saturday
        // morning, and today (Saturday 12) white over everything.
        int dec = 12;
        // MonthColor is given a variable; the next line checks that the call leaves it at 12.
        QCOMPARE(b.Back(0, 3), CDSchema::MonthColor(dec));
        QCOMPARE(dec, 12);
        // Header row 2, on the morning of Sunday the 13th.
        QCOMPARE(b.Back(2, 3 + 2 * 2), WinColor(0x008080));  // Sunday 13
        // Today, the 12th, is one day after the first day, so its morning column is 3 + 2 * 1 = 5.
        QCOMPARE(b.TodayCol(), 5);
        QCOMPARE(b.Back(0, 5), QColor(Qt::white));
        QCOMPARE(b.Back(3, 6), WinColor(0xEFEFFE));
        // The separator row is painted red in its day cells, checked here at column 7.
        QCOMPARE(b.Back(4, 7), QColor(Qt::red));  // separator
        // A separator row is half as tall as a cage row.
        QCOMPARE(b.RowHeightTwips(4), b.RowHeightTwips(3) / 2);
    }

    void noRowsGivesEmptyBoard()
    {
        // Sequence rows are removed before the cages they point to, leaving no cage at all.
        db().Execute(s("DELETE FROM tblCagesSequence"));
        db().Execute(s("DELETE FROM tblCages"));
        CDSchema b;
        build(b, true, QDate(2026, 12, 11), QDate());
        // Only the three header rows remain. The columns are unchanged: an invalid QDate as the
        // last day still gives the week's 33.
        QCOMPARE(b.Rows(), 3);
        QCOMPARE(b.Cols(), 33);
    }

    void stayCellsFromHalfDays()
    {
        const qint64 res = reservation();
        // The stay starts at morning column 7 and ends at 12:00 on the 15th, so its last half day
        // is the 15th's morning, column 3 + 2 * 4 = 11.
        const qint64 id = stay(res, a1, dt(12, 13), dt(12, 15, 12));  // 13 morning .. 15 morning
        CDSchema b;
        build(b, false, QDate(2026, 12, 11), QDate(2026, 12, 31));
        const QList<CCell> cells = b.Cells();
        // There is one CCell per half day, columns 7 to 11, each keyed row_col; every cell records
        // the whole span in Col1 and Col2.
        QCOMPARE(cells.size(), 5);
        QCOMPARE(cells.first().Key, s("3_7"));
        QCOMPARE(cells.last().Key, s("3_11"));
        QCOMPARE(cells.first().Col1, 7);
        QCOMPARE(cells.first().Col2, 11);
        // CustName is the last name, a space, then the first name.
        QCOMPARE(cells.first().CustName, s("Janssens Jan"));
        // In the month layout the middle cell's text is the state letter with the stay id on the
        // next line.
        QCOMPARE(b.Text(3, 9), s("R\n%1").arg(id));
        // The fill colour and the text colour both come from the reservation's palette entry.
        QCOMPARE(b.Back(3, 9), modCamp::GetPaletteColor(res));
        QCOMPARE(b.Fore(3, 9), modCamp::GetContrastColor(res));
        // Index 1 marks the arrival half day; the next cell has picture list 0, like a cell
        // without a picture.
        QCOMPARE(b.Picture(3, 7).index, 1);  // arrival
        QCOMPARE(b.Picture(3, 8).list, 0);
        // Column 12 is the 15th's afternoon, the first half day after the stay.
        QCOMPARE(b.Back(3, 12), WinColor(0xD0D0D0));  // the afternoon of departure stays free
    }

    void stayBeforeBoardHasNoArrival()
    {
        // The stay starts on the 1st, before the board, in state I, and ends at 00:00 on the 14th.
        const qint64 id = stay(reservation("I"), a1, dt(12, 1), dt(12, 14));
        CDSchema b;
        build(b, true, QDate(2026, 12, 11), QDate());
        // The first visible cell, column 3, holds the week layout's state, customer and stay id.
        // It has no arrival picture, since the arrival lies off the board.
        QCOMPARE(b.Text(3, 3), s("I  Janssens Jan\n%1").arg(id));
        QCOMPARE(b.Picture(3, 3).list, 0);
        // The last cell is the 13th's afternoon, 3 + 2 * 2 + 1 = 8.
        QCOMPARE(b.Cells().last().Col2, 3 + 2 * 2 + 1);
    }

    void lastDayAfternoonIsRead()
    {
        // The board's last day is 31 December; a stay arriving that afternoon is drawn there.
        const qint64 id = stay(reservation(), a2, dt(12, 31, 12), QDateTime(QDate(2027, 1, 3), QTime(0, 0)));
        CDSchema b;
        build(b, false, QDate(2026, 12, 11), QDate(2026, 12, 31));
        // The last column, the 31st's afternoon.
        const int last = b.Cols() - 1;
        qint64 resId = 0, rentId = 0;
        // With one stay in the cell, GetRefRC returns 0 and fills rentId with that stay's id.
        QCOMPARE(b.GetRefRC(5, last, resId, rentId), 0);
        QCOMPARE(rentId, id);
        // The arrival picture still appears on the board's very last column.
        QCOMPARE(b.Picture(5, last).index, 1);
    }

    void severalStaysInOneCell()
    {
        // leaving runs to 00:00 on the 14th, so its last half day is the 13th's afternoon, column
        // 8, where the other two stays start.
        const qint64 leaving = stay(reservation(), a1, dt(12, 12), dt(12, 14));
        const qint64 arriving = stay(reservation(), a1, dt(12, 13, 12), dt(12, 16));
        const qint64 third = stay(reservation(), a1, dt(12, 13, 12), dt(12, 14));
        CDSchema b;
        build(b, true, QDate(2026, 12, 11), QDate());
        QStringList keys;
        for (const CCell& c : b.Cells())
            if (c.Row == 3 && c.Col == 8) keys << c.Key + QLatin1Char('=') + QString::number(c.DetailRefID);
        // Stays that share a cell get the same key with a, b, and so on appended in paint order;
        // the first keeps the plain key.
        QCOMPARE(keys, QStringList({s("3_8=%1").arg(leaving), s("3_8a=%1").arg(arriving), s("3_8b=%1").arg(third)}));
        QSignalSpy spy(&b, &CDSchema::ShowClientsSubmenu);
        qint64 resId = 0, rentId = 0;
        // With several stays, GetRefRC returns -1, puts the first stay in rentId and emits
        // ShowClientsSubmenu once, with all three stays as CPItems.
        QCOMPARE(b.GetRefRC(3, 8, resId, rentId), -1);
        QCOMPARE(rentId, leaving);
        QCOMPARE(spy.size(), 1);
        const auto items = spy.first().first().value<QList<CPItem>>();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[1].ItemID, arriving);
        // A cell with one stay: no pop-up.
        QCOMPARE(b.GetRefRC(3, 10, resId, rentId), 0);
        // Column 10 is the 14th's afternoon. Only arriving covers it, since the other two stays
        // end at 00:00 that day.
        QCOMPARE(rentId, arriving);
        QCOMPARE(spy.size(), 1);
    }

    // The stays paint by start, then reservation, then stay, whatever order they were written
    // in: the last one painted owns the cell's text.
    void staysPaintByStartThenReservation()
    {
        const qint64 first = reservation(), second = reservation();
        const qint64 late = stay(first, a1, dt(12, 13, 12), dt(12, 15));
        const qint64 ofSecond = stay(second, a1, dt(12, 13), dt(12, 14));
        const qint64 ofFirst = stay(first, a1, dt(12, 13), dt(12, 14));
        const qint64 early = stay(second, a1, dt(12, 12), dt(12, 14));
        CDSchema b;
        build(b, false, QDate(2026, 12, 11), QDate(2026, 12, 31));
        auto owners = [&](int col) {
            QList<qint64> ids;
            for (const CCell& c : b.Cells())
                if (c.Row == 3 && c.Col == col) ids << c.DetailRefID;
            return ids;
        };
        const int morning = b.ColIndex(dt(12, 13)), afternoon = b.ColIndex(dt(12, 13, 12));
        // The 13th's morning holds early (which starts on the 12th) and the two stays starting
        // that morning. The first reservation's stay comes ahead of the second's, although it was
        // inserted after it. late starts in the afternoon, so it is last in the afternoon list.
        QCOMPARE(owners(morning), QList<qint64>({early, ofFirst, ofSecond}));
        QCOMPARE(owners(afternoon), QList<qint64>({early, ofFirst, ofSecond, late}));
        // The last stay painted writes the text: ofSecond in the morning and late in the
        // afternoon.
        QCOMPARE(b.Text(3, morning), s("R\n%1").arg(ofSecond));
        QCOMPARE(b.Text(3, afternoon), s("R\n%1").arg(late));
    }

    void blockedDaysPaintInOrder()
    {
        // A high-season period from the 20th to the 31st. The blocked range for A1 and the
        // out-of-order day for A2 follow, then two closing days, one of them today.
        db().Insert(s("tblPeriods"), {{s("Name"), s("Kerst")}, {s("DateFrom"), dt(12, 20)}, {s("DateTo"), dt(12, 31)}, {s("HighSeason"), 1}});
        db().Insert(s("tblDates"), {{s("ItemID"), a1}, {s("From"), dt(12, 14)}, {s("To"), dt(12, 15)}});
        // A2 is out of order for the 14th only; From and To are the same date.
        db().Insert(s("tblOutOfOrder"), {{s("ItemID"), a2}, {s("From"), dt(12, 14)}, {s("To"), dt(12, 14)}});
        db().Insert(s("tblClosedDates"), {{s("From"), dt(12, 21)}, {s("To"), dt(12, 21)}});
        db().Insert(s("tblClosedDates"), {{s("From"), dt(12, 12)}, {s("To"), dt(12, 12)}});
        CDSchema b;
        build(b, true, QDate(2026, 12, 11), QDate());
        const int c14 = b.ColIndex(dt(12, 14)), c20 = b.ColIndex(dt(12, 20)), c21 = b.ColIndex(dt(12, 21));
        // A1's blocked range shows its letter on the afternoon of the 14th.
        QCOMPARE(b.Text(3, c14 + 1), s("L"));
        QCOMPARE(b.Back(3, c14), WinColor(0x808080));
        // A2's out-of-order day carries a picture from list 2 on its afternoon.
        QCOMPARE(b.Picture(5, c14 + 1).list, 2);
        qint64 r = 0, k = 0;
        // On that out-of-order day, GetRefRC returns 1 for the morning and 0 for the afternoon.
        QCOMPARE(b.GetRefRC(5, c14, r, k), 1);
        QCOMPARE(b.GetRefRC(5, c14 + 1, r, k), 0);
        QCOMPARE(b.ImageCells().size(), 2);
        QCOMPARE(b.Back(3, c20), WinColor(0x9DE1B9));
        // Inside the period, a day's morning and afternoon columns take two different colours.
        QCOMPARE(b.Back(3, c20 + 1), WinColor(0x8DD1A9));
        // Period gives the upper-cased period name between spaces for a column inside the period,
        // and " - " outside any period.
        QCOMPARE(b.Period(c20), s(" KERST "));
        QCOMPARE(b.Period(c14), s(" - "));
        // A3 is row 6, so the closing day of the 21st also colours a cage outside the board order.
        QCOMPARE(b.Back(6, c21), WinColor(0x606060));
        // Today paints over the closing day.
        QCOMPARE(b.Back(6, 5), QColor(Qt::white));
    }

    void toolTips()
    {
        const qint64 res = reservation();
        const qint64 id = stay(res, a1, dt(12, 13), dt(12, 15));
        // AnimalTypeID 1 is not inserted by this test; the expected tool tip shows that the test
        // database gives it a name.
        const qint64 dog = db().Insert(s("tblAnimals"), {{s("AnimalName"), s("Rex")}, {s("AnimalTypeID"), 1}});
        db().Insert(s("tblRentAnimalLink"), {{s("RentID"), id}, {s("AnimalID"), dog}});
        // A memo for the 16th, read below on A1's cell and on that day's header.
        db().Insert(s("tblDateMemo"), {{s("Datum"), QDate(2026, 12, 16)}, {s("Memo"), s("Dierenarts")}});
        CDSchema b;
        build(b, true, QDate(2026, 12, 11), QDate());
        // On a stay the tip shows the long date, the customer and, for the linked animal, its name
        // and type.
        const CDSchema::ToolTip onStay = b.DateString(3, b.ColIndex(dt(12, 13)));
        QCOMPARE(onStay.text, s("zondag 13 december 2026\nJanssens Jan\n\u00AE Rex  (Hond)"));
        // On a memo day without a stay the tip shows the date, the memo after !!!, the cage and
        // its type, on a black background.
        const CDSchema::ToolTip memo = b.DateString(3, b.ColIndex(dt(12, 16, 12)));
        QCOMPARE(memo.text, s("woensdag 16 december 2026\n!!! Dierenarts\nA1\nHond groot"));
        QCOMPARE(memo.back, QColor(Qt::black));
        const CDSchema::ToolTip plain = b.DateString(5, b.ColIndex(dt(12, 17)));
        // A2 has no type, so the tip shows only the date and the cage name.
        QCOMPARE(plain.text, s("donderdag 17 december 2026\nA2"));
        QCOMPARE(plain.back, QColor(0xFF, 0xFF, 0xE1));
        // Column 2 holds the cage names; its tip is the cage type alone.
        QCOMPARE(b.DateString(3, 2).text, s("Hond groot"));
        QCOMPARE(b.HeaderTip(b.ColIndex(dt(12, 16))).text, s("wo 16/12/26\n!!! Dierenarts"));
    }

    void renderedColours()
    {
        const qint64 res = reservation();
        stay(res, a1, dt(12, 13), dt(12, 15));
        db().Insert(s("tblClosedDates"), {{s("From"), dt(12, 17)}, {s("To"), dt(12, 17)}});
        CDSchema b;
        // The view exists and is shown before the build, so what it paints comes from cells set
        // while it is attached.
        BoardView view(&b);
        view.resize(1400, 300);
        view.show();
        // Lets the show and resize take effect before anything is measured.
        QCoreApplication::processEvents();
        build(b, true, QDate(2026, 12, 11), QDate());
        QImage img(view.viewport()->size(), QImage::Format_RGB32);
        auto pixel = [&](int row, int col) {
            // CellRect is null for a cell scrolled out of view, and the pixel is then an invalid
            // QColor.
            const QRect r = view.CellRect(row, col);
            // Samples a point 3 pixels in from the cell's right edge and 2 up from its bottom
            // edge.
            return r.isNull() ? QColor() : QColor(img.pixel(r.right() - 3, r.bottom() - 2));
        };
        auto render = [&] {
            QPainter p(&img);
            // Paints the whole viewport into img; it is called again after scrolling.
            view.Render(p, img.size());
        };
        render();
        QCOMPARE(pixel(3, b.ColIndex(dt(12, 14))), modCamp::GetPaletteColor(res));
        // The closing day of the 17th colours A2's row, row 5, on its afternoon.
        QCOMPARE(pixel(5, b.ColIndex(dt(12, 17, 12))), WinColor(0x606060));
        // Today's column is white on A2's row.
        QCOMPARE(pixel(5, b.ColIndex(dt(12, 12))), QColor(Qt::white));
        QCOMPARE(pixel(5, b.ColIndex(dt(12, 16))), WinColor(0xE0E0E0));
        // Row 4 is the separator.
        QCOMPARE(pixel(4, b.ColIndex(dt(12, 16))), QColor(Qt::red));
        // Scrolled a week on, the first visible column is 18 December.
        view.ScrollDays(7);
        render();
        QCOMPARE(view.CellRect(3, b.ColIndex(dt(12, 14))), QRect());
        QVERIFY(!view.CellRect(3, b.ColIndex(dt(12, 18))).isNull());
        QCOMPARE(pixel(5, b.ColIndex(dt(12, 18))), WinColor(0xE0E0E0));
    }

    void selectionBlinks()
    {
        const qint64 res = reservation();
        // The first reservation has a stay on A1 and one on A2 for the 13th, two half days each,
        // which gives 4 bold cells. The other reservation's stay on the 15th must stay plain.
        stay(res, a1, dt(12, 13), dt(12, 14));
        stay(res, a2, dt(12, 13), dt(12, 14));
        stay(reservation(), a1, dt(12, 15), dt(12, 16));
        CDSchema b;
        build(b, true, QDate(2026, 12, 11), QDate());
        // After a selection is collected, the last signal sent carries true.
        QSignalSpy timer(&b, &CDSchema::BlinkTimerWanted);
        b.CollectResIDCells(res);
        QCOMPARE(timer.last().first().toBool(), true);
        QCOMPARE(b.BoldCells().size(), 4);
        const int c = b.ColIndex(dt(12, 13));
        QVERIFY(b.Bold(3, c) && b.Bold(5, c + 1));
        QVERIFY(!b.Bold(3, b.ColIndex(dt(12, 15))));
        // The first blink gives the opposite of the reservation's contrast colour: white when that
        // is black, otherwise black. The second blink moves away from it again.
        const QColor first = modCamp::GetContrastColor(res) == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
        b.BlinkBold();
        QCOMPARE(b.Fore(3, c), first);
        b.BlinkBold();
        QVERIFY(b.Fore(3, c) != first);
        // Changes the state letter in the text of the selected cells without a repaint.
        b.CellsSetResState(s("I"));
        QVERIFY(b.Text(3, c).startsWith(s(" I  Janssens")));
        // ClearBold(false) ends the selection: no bold cells, the contrast colour back, and no
        // selected reservation (0).
        b.ClearBold(false);
        QVERIFY(!b.Bold(3, c));
        QCOMPARE(b.Fore(3, c), modCamp::GetContrastColor(res));
        QCOMPARE(b.BoldResID(), 0);
        // A repaint collects the selected reservation again.
        b.CollectResIDCells(res);
        b.ClearSchema();
        b.ShowReservations();
        // The repaint dropped the bold marks; PaintBold puts them back for the reservation
        // collected before it, here on A2's row.
        b.PaintBold();
        QVERIFY(b.Bold(5, c));
    }

    void checkedOutUnpaid_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("invoiced");
        QTest::addColumn<bool>("inclInvoice");
        QTest::addColumn<bool>("red");
        QTest::addColumn<int>("picture");
        // A stay of 100 against a payment of 50, not invoiced: red, bold and picture 4.
        QTest::newRow("open balance") << 50.0 << false << true << true << 4;
        // A stay of 0.1 and an extra of 0.2 against a payment of 0.3: what is left is a rounding
        // residue, not a debt.
        QTest::newRow("paid to the cent") << -1.0 << false << true << false << 0;
        // Invoiced, and the invoice counted through inclInvoice: still red and bold, but no
        // picture.
        QTest::newRow("invoiced, counted") << 50.0 << true << true << true << 0;
        // When invoiced reservations are left out of the check, nothing is marked.
        QTest::newRow("invoiced, not counted") << 50.0 << true << false << false << 0;
    }
    void checkedOutUnpaid()
    {
        QFETCH(double, paid);
        QFETCH(bool, invoiced);
        QFETCH(bool, inclInvoice);
        const qint64 res = reservation("U");
        // Setting FactID and FactDate is what marks the reservation invoiced here.
        if (invoiced) db().Execute(s("UPDATE tblReservations SET FactID = 7, FactDate = :d WHERE ID = :id"), {{s(":d"), dt(12, 12)}, {s(":id"), res}});
        // Leaves today: the payment picture is due.
        const qint64 id = stay(res, a1, dt(12, 10), dt(12, 12));
        // A negative paid selects the rounding case: a stay of 0.1, an extra of 0.2 and a payment
        // of 0.3. In doubles, 0.1 + 0.2 - 0.3 is about 5.55e-17, not zero, yet the board must
        // treat it as paid.
        db().Execute(s("UPDATE tblRents SET SubTotal = :t WHERE ID = :id"), {{s(":t"), paid < 0 ? 0.1 : 100.0}, {s(":id"), id}});
        if (paid < 0) db().Insert(s("tblHires"), {{s("ResID"), res}, {s("SubTotal"), 0.2}});
        db().Insert(s("tblPayments"), {{s("ResID"), res}, {s("Total"), paid < 0 ? 0.3 : paid}});
        CDSchema b;
        b.SetCheckPay(true);
        // Both settings are made before build, so the first paint already applies them.
        b.CheckoutMode(inclInvoice);
        build(b, false, QDate(2026, 12, 1), QDate(2026, 12, 31));
        // The 11th's morning, a cell of the stay that leaves today.
        const int c = b.ColIndex(dt(12, 11));
        QFETCH(bool, red);
        QCOMPARE(b.Fore(3, c) == QColor(Qt::red), red);
        QCOMPARE(b.Bold(3, c), red);
        // One cage, not invoiced, money open: picture 4 in the stay's last column.
        QFETCH(int, picture);
        // The stay's last column is the 11th's afternoon, since the stay ends at 00:00 on the
        // 12th.
        QCOMPARE(b.Picture(3, b.ColIndex(dt(12, 11, 12))).index, picture);
        // The editor's state change reaches the records of every cell of the reservation.
        b.SetCellsResState(res, s("I"));
        for (const CCell& cell : b.Cells()) QCOMPARE(cell.ResState, s("I"));
    }

    // The payment marks of reservations leaving today (a month board, the check on): red and
    // bold for a checked-out reservation that still owes, and the payment picture in a stay's last
    // column: 4 while the reservation owes, 8 on a stay of several that is paid on its own. A cent
    // short marks, a cent over does not.
    void paymentMarks_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<double>("discount");
        QTest::addColumn<bool>("twoStays");
        QTest::addColumn<bool>("garage");
        QTest::addColumn<double>("paid");         // on the reservation as a whole
        QTest::addColumn<double>("paidOnFirst");  // booked on the first stay (100,00)
        QTest::addColumn<bool>("red");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // A stay of 100 on A1, paid 100 on the reservation: no mark.
        QTest::newRow("paid in full") << s("U") << 0.0 << false << false << 100.0 << 0.0 << false << 0 << 0;
        // 99.99 against 100 gives red, bold and picture 4.
        QTest::newRow("short by a cent") << s("U") << 0.0 << false << false << 99.99 << 0.0 << true << 4 << 0;
        // 100.01 against 100 gives no mark.
        QTest::newRow("over by a cent") << s("U") << 0.0 << false << false << 100.01 << 0.0 << false << 0 << 0;
        QTest::newRow("checked in, short by a cent") << s("I") << 0.0 << false << false << 99.99 << 0.0 << false << 4 << 0;
        // State R with nothing paid shows no mark at all.
        QTest::newRow("confirmed, nothing paid") << s("R") << 0.0 << false << false << 0.0 << 0.0 << false << 0 << 0;
        // A discount of 10 on the stay of 100 leaves 90 due, so 90 pays it in full.
        QTest::newRow("discount, paid in full") << s("U") << 10.0 << false << false << 90.0 << 0.0 << false << 0 << 0;
        // 89.99 of 90 is a cent short.
        QTest::newRow("discount, short by a cent") << s("U") << 10.0 << false << false << 89.99 << 0.0 << true << 4 << 0;
        // The second stay (50,00) has no payment of its own.
        QTest::newRow("two cages, one paid on its own, short by a cent") << s("U") << 0.0 << true << false << 49.99 << 100.0 << true << 8 << 4;
        // 100.01 + 49.99 = 150.00 covers both stays, so the cent over on the first makes up for
        // the second.
        QTest::newRow("two cages, one paid a cent over, in full") << s("U") << 0.0 << true << false << 49.99 << 100.01 << false << 0 << 0;
        // 50 on the reservation and 99.99 on the first stay make 149.99 of 150. That gives red,
        // and both pictures are 4, since the first stay is no longer paid on its own.
        QTest::newRow("two cages, short by a cent on the first") << s("U") << 0.0 << true << false << 50.0 << 99.99 << true << 4 << 4;
        // With A3's code set to G3, the two stays count as one: the first loses its own 8 and both
        // show 4.
        QTest::newRow("cage and garage count as one cage") << s("U") << 0.0 << true << true << 49.99 << 100.0 << true << 4 << 4;
    }
    void paymentMarks()
    {
        QFETCH(QString, state);
        QFETCH(double, discount);
        QFETCH(bool, twoStays);
        QFETCH(bool, garage);
        QFETCH(double, paid);
        QFETCH(double, paidOnFirst);
        // Changes only A3's code; the second stay is on A3.
        if (garage) db().Execute(s("UPDATE tblCages SET Code = 'G3' WHERE ID = :i"), {{s(":i"), a3}});
        const qint64 res = db().Insert(s("tblReservations"), {{s("CustID"), cust}, {s("ResState"), state}, {s("Discount"), discount}});
        const qint64 first = stay(res, a1, dt(12, 10), dt(12, 12));
        db().Execute(s("UPDATE tblRents SET SubTotal = 100 WHERE ID = :i"), {{s(":i"), first}});
        if (twoStays) {
            const qint64 second = stay(res, a3, dt(12, 10), dt(12, 12));
            db().Execute(s("UPDATE tblRents SET SubTotal = 50 WHERE ID = :i"), {{s(":i"), second}});
        }
        // Zero amounts insert no payment row.
        if (paid > 0) db().Insert(s("tblPayments"), {{s("ResID"), res}, {s("Total"), paid}});
        // ForRentID books the payment on the first stay.
        if (paidOnFirst > 0) db().Insert(s("tblPayments"), {{s("ResID"), res}, {s("ForRentID"), first}, {s("Total"), paidOnFirst}});
        CDSchema b;
        b.SetCheckPay(true);
        build(b, false, QDate(2026, 12, 1), QDate(2026, 12, 31));
        // c is the first day's morning and last is the 11th's afternoon, since the stays end at
        // 00:00 on the 12th.
        const int c = b.ColIndex(dt(12, 10)), last = b.ColIndex(dt(12, 11, 12));
        QFETCH(bool, red);
        QCOMPARE(b.Fore(3, c) == QColor(Qt::red), red);
        QCOMPARE(b.Bold(3, c), red);
        QTEST(b.Picture(3, last).index, "first");
        // Row 6 is A3, the second stay; with only one stay, that row shows no picture.
        QTEST(b.Picture(6, last).index, "second");
        // Outside a build the answer is read afresh, and it is the same.
        QCOMPARE(b.CheckoutNotPaid(res), red);
    }

    void staysPaidAsProposedShowPaid()
    {
        // Two stays of 10,07 at 5 % discount: the invoice asks 19,13 for them, each stay on its own
        // 9,57. Each stay paid what the payment dialog proposes for it is paid, also on the board,
        // while the extra of the whole reservation still owes.
        const qint64 res = db().Insert(s("tblReservations"), {{s("CustID"), cust}, {s("ResState"), s("U")}, {s("Discount"), 5.0}});
        // The stays are on A1 and A3; the next update gives both a SubTotal of 10.07.
        const qint64 first = stay(res, a1, dt(12, 10), dt(12, 12)), second = stay(res, a3, dt(12, 10), dt(12, 12));
        db().Execute(s("UPDATE tblRents SET SubTotal = 10.07 WHERE ResID = :r"), {{s(":r"), res}});
        db().Insert(s("tblHires"), {{s("ResID"), res}, {s("SubTotal"), 5.0}});
        // StayBalances proposes an amount in cents for each stay.
        const QMap<qint64, qint64> proposed = ReservationBalance::StayBalances(db(), res);
        // 2 * 10.07 = 20.14, and less 5 % that is 19.133, so the proposals add up to 1913 cents.
        QCOMPARE(proposed.value(first) + proposed.value(second), 1913);
        for (qint64 rent : {first, second})
            db().Insert(s("tblPayments"), {{s("ResID"), res}, {s("ForRentID"), rent}, {s("Total"), double(proposed.value(rent)) / 100.0}});
        CDSchema b;
        b.SetCheckPay(true);
        build(b, false, QDate(2026, 12, 1), QDate(2026, 12, 31));
        const int c = b.ColIndex(dt(12, 10)), last = b.ColIndex(dt(12, 11, 12));
        // The extra of 5 on the whole reservation is unpaid, so the reservation is still red.
        QCOMPARE(b.Fore(3, c), QColor(Qt::red));
        // Each stay paid its proposed amount, so each counts as paid on its own: picture 8 on
        // both.
        QCOMPARE(b.Picture(3, last).index, 8);
        QCOMPARE(b.Picture(6, last).index, 8);
    }

    void paymentsChangedElsewhereShowAtTheNextBuild()
    {
        // The board keeps the payment figures between builds: what another desk changes in a
        // reservation, its stays, extras or payments, or in a cage, shows at the next build as a
        // board that kept nothing shows it.
        const auto money = [&](qint64 rent, double total) { db().Execute(s("UPDATE tblRents SET SubTotal = :t WHERE ID = :i"), {{s(":t"), total}, {s(":i"), rent}}); };
        // paid has a stay of 100 on A1, fully paid. open has 40 on A2 ending on the 10th, unpaid.
        // twoCages has 30 on A2 and 30 on A3, both ending on the 12th, with 30 booked on the A2
        // stay.
        const qint64 paid = reservation("U"), open = reservation("U"), twoCages = reservation("I");
        const qint64 paidStay = stay(paid, a1, dt(12, 10), dt(12, 12));
        money(paidStay, 100);
        db().Insert(s("tblPayments"), {{s("ResID"), paid}, {s("Total"), 100.0}});
        money(stay(open, a2, dt(12, 8), dt(12, 10)), 40);
        const qint64 onA2 = stay(twoCages, a2, dt(12, 11), dt(12, 12)), onA3 = stay(twoCages, a3, dt(12, 11), dt(12, 12));
        money(onA2, 30);
        money(onA3, 30);
        db().Insert(s("tblPayments"), {{s("ResID"), twoCages}, {s("ForRentID"), onA2}, {s("Total"), 30.0}});

        CDSchema b;
        b.SetCheckPay(true);
        const QDate from(2026, 12, 1), to(2026, 12, 31);
        build(b, false, from, to);
        const int lastDay = b.ColIndex(dt(12, 11, 12));
        const auto isRed = [&](int row, const QDateTime& at) { return b.Fore(row, b.ColIndex(at)) == QColor(Qt::red); };
        QVERIFY(!isRed(3, dt(12, 10)));
        QVERIFY(isRed(5, dt(12, 8)));
        // A2's stay is paid on its own (8), while the A3 stay of the same reservation owes (4).
        QCOMPARE(b.Picture(5, lastDay).index, 8);
        QCOMPARE(b.Picture(6, lastDay).index, 4);

        // The changes below go through this second connection, so the figures the board kept are
        // out of date until it rebuilds.
        std::unique_ptr<Database> other = env->OpenAnother();
        // Captured by reference: rebuiltAsNew builds its comparison board with whatever value this
        // holds at the time, so it must be switched together with b.CheckoutMode.
        bool inclInvoice = true;
        // Repaints b, then compares the foreground, bold and picture of each cage cell with those
        // of a board built from scratch.
        const auto rebuiltAsNew = [&] {
            b.ClearSchema();
            b.ShowReservations();
            CDSchema fresh;
            fresh.SetCheckPay(true);
            fresh.CheckoutMode(inclInvoice);
            build(fresh, false, from, to);
            for (int row = 3; row < b.Rows(); ++row)
                for (int c = 3; c < b.Cols(); ++c) {
                    QCOMPARE(b.Fore(row, c), fresh.Fore(row, c));
                    QCOMPARE(b.Bold(row, c), fresh.Bold(row, c));
                    QCOMPARE(b.Picture(row, c).index, fresh.Picture(row, c).index);
                }
        };
        // A payment, then an extra and a discount.
        const qint64 payment = other->Insert(s("tblPayments"), {{s("ResID"), open}, {s("Total"), 40.0}});
        rebuiltAsNew();
        QVERIFY(!isRed(5, dt(12, 8)));
        // An extra of 5 makes paid owe 105 against the 100 paid.
        other->Insert(s("tblHires"), {{s("ResID"), paid}, {s("SubTotal"), 5.0}});
        rebuiltAsNew();
        QVERIFY(isRed(3, dt(12, 10)));
        // A discount of 10 brings what paid owes below the 100 paid.
        other->Execute(s("UPDATE tblReservations SET Discount = 10 WHERE ID = :i"), {{s(":i"), paid}});
        rebuiltAsNew();
        QVERIFY(!isRed(3, dt(12, 10)));
        // The payment taken away; then invoiced, which the check leaves out when told to.
        other->Execute(s("DELETE FROM tblPayments WHERE ID = :i"), {{s(":i"), payment}});
        rebuiltAsNew();
        // Without its payment, open owes 40 again.
        QVERIFY(isRed(5, dt(12, 8)));
        inclInvoice = false;
        // From here on, both boards leave invoiced reservations out of the check.
        b.CheckoutMode(false);
        other->Execute(s("UPDATE tblReservations SET FactID = 7, FactDate = :d WHERE ID = :i"), {{s(":d"), dt(12, 12)}, {s(":i"), open}});
        rebuiltAsNew();
        QVERIFY(!isRed(5, dt(12, 8)));
        // The stay paid on its own moved to the paid reservation; a payment booked on the other
        // stay; the other cage made a garage.
        other->Execute(s("UPDATE tblRents SET ResID = :r WHERE ID = :i"), {{s(":r"), paid}, {s(":i"), onA2}});
        // onA2 now belongs to paid.
        rebuiltAsNew();
        QCOMPARE(b.Picture(5, lastDay).index, 4);  // the paid reservation owes for it
        QCOMPARE(b.Picture(6, lastDay).index, 0);  // the payment booked on it stayed behind
        // onA2 goes back to twoCages, and its payment is rebooked from onA2 to onA3.
        other->Execute(s("UPDATE tblRents SET ResID = :r WHERE ID = :i"), {{s(":r"), twoCages}, {s(":i"), onA2}});
        other->Execute(s("UPDATE tblPayments SET ForRentID = :s WHERE ResID = :r"), {{s(":s"), onA3}, {s(":r"), twoCages}});
        rebuiltAsNew();
        QCOMPARE(b.Picture(5, lastDay).index, 4);
        // Now A3's stay is the one paid on its own.
        QCOMPARE(b.Picture(6, lastDay).index, 8);
        // With A3 made a garage, the two stays count together and both show 4.
        other->Execute(s("UPDATE tblCages SET Code = 'G3' WHERE ID = :i"), {{s(":i"), a3}});
        rebuiltAsNew();
        QCOMPARE(b.Picture(5, lastDay).index, 4);
        QCOMPARE(b.Picture(6, lastDay).index, 4);

        // The editor of this desk takes a payment: the selection's end asks afresh, before any build.
        b.CheckoutMode(true);
        // Selects open before this desk's payment is written.
        b.CollectResIDCells(open);
        db().Insert(s("tblPayments"), {{s("ResID"), open}, {s("Total"), 40.0}});
        // Ending the selection reads the payment state afresh, so the red goes without a rebuild.
        b.ClearBold(false);
        QVERIFY(!isRed(5, dt(12, 8)));
    }

    void repaintsKeepTheLayout()
    {
        // Repeated repaints (every save in the editor) show the same texts and keep the hidden key row.
        const qint64 id = stay(reservation(), a1, dt(12, 13), dt(12, 15));
        CDSchema b;
        build(b, true, QDate(2026, 12, 11), QDate());
        // Three repaints in a row, as after three saves.
        for (int i = 0; i < 3; ++i) {
            b.ClearSchema();
            b.ShowReservations();
        }
        // Week layout text: the state letter and the customer, then the stay id on a second line.
        QCOMPARE(b.Text(3, b.ColIndex(dt(12, 13))), s(" R  Janssens Jan\n%1").arg(id));
        // Row 1 holds each column's date as text, with 12:00 added for the afternoon column.
        QCOMPARE(b.Text(1, 3), s("11-dec-2026"));
        QCOMPARE(b.Text(1, 4), s("11-dec-2026 12:00"));
        QCOMPARE(b.Text(0, 3), s("Week 50 - Dag 5"));
        // Column 2 of each cage row holds the cage's name.
        QCOMPARE(b.Text(3, 2), s("A1"));
    }

    void otherDesksChangesShowAtTheNextBuild_data()
    {
        QTest::addColumn<int>("others");
        QTest::newRow("a few reservations, read by key") << 2;
        QTest::newRow("many, read with the first build's stays") << 320;
    }
    void otherDesksChangesShowAtTheNextBuild()
    {
        // The board keeps what it read of reservations and customers between builds: what another
        // desk changes since must show all the same, and nothing it did not change may move.
        QFETCH(int, others);
        const qint64 res = reservation();
        const qint64 id = stay(res, a1, dt(12, 13), dt(12, 15));
        std::vector<qint64> stays;
        // Stays on A3 for 2 or 320 reservations in state O, so the board reads few or many
        // reservations.
        for (int i = 0; i < others; ++i)
            stays.push_back(stay(reservation("O"), a3, dt(12, 13), dt(12, 14)));
        // A stay of another reservation for the same customer, on A2; it must follow the
        // customer's new name.
        const qint64 onA2 = stay(reservation("I"), a2, dt(12, 16), dt(12, 17));
        CDSchema b;
        build(b, true, QDate(2026, 12, 11), QDate());
        const int col = b.ColIndex(dt(12, 13));
        QCOMPARE(b.Text(3, col), s(" R  Janssens Jan\n%1").arg(id));

        std::unique_ptr<Database> other = env->OpenAnother();
        // The state and the last name change through the second connection.
        other->Execute(s("UPDATE tblReservations SET ResState = 'O' WHERE ID = :i"), {{s(":i"), res}});
        other->Execute(s("UPDATE tblCustomers SET LastName = 'Peeters' WHERE ID = :i"), {{s(":i"), cust}});
        b.ClearSchema();
        b.ShowReservations();
        QCOMPARE(b.Text(3, col), s(" O  Peeters Jan\n%1").arg(id));
        // The same customer on a different reservation shows the new name as well.
        QCOMPARE(b.Text(5, b.ColIndex(dt(12, 16))), s(" I  Peeters Jan\n%1").arg(onA2));

        // Another customer for the reservation; a new reservation with a stay on the board.
        const qint64 maes = other->Insert(s("tblCustomers"), {{s("LastName"), s("Maes")}, {s("FirstName"), s("An")}});
        // The reservation now points to a new customer, and a new reservation's stay appears on A2
        // on the 19th.
        other->Execute(s("UPDATE tblReservations SET CustID = :c WHERE ID = :i"), {{s(":c"), maes}, {s(":i"), res}});
        const qint64 fresh = other->Insert(s("tblReservations"), {{s("CustID"), maes}, {s("ResState"), s("U")}});
        const qint64 freshStay = other->Insert(s("tblRents"), {{s("ResID"), fresh}, {s("ItemID"), a2}, {s("DateFrom"), dt(12, 19)}, {s("DateTo"), dt(12, 20)}});
        b.ClearSchema();
        b.ShowReservations();
        QCOMPARE(b.Text(3, col), s(" O  Maes An\n%1").arg(id));
        QCOMPARE(b.Text(5, b.ColIndex(dt(12, 19))), s(" U  Maes An\n%1").arg(freshStay));
        // The A2 stay of the other reservation keeps its own customer's name.
        QCOMPARE(b.Text(5, b.ColIndex(dt(12, 16))), s(" I  Peeters Jan\n%1").arg(onA2));

        // The reservation deleted, its stay left behind: shown as a board that never kept it shows it.
        other->Execute(s("DELETE FROM tblReservations WHERE ID = :i"), {{s(":i"), res}});
        // The stay is left in tblRents without its reservation.
        b.ClearSchema();
        b.ShowReservations();
        // A board that never read anything, built on the same range, to compare texts with.
        CDSchema keptNothing;
        build(keptNothing, true, QDate(2026, 12, 11), QDate());
        for (int row = 3; row <= 5; ++row)
            for (int c = 3; c < b.Cols(); ++c)
                QCOMPARE(b.Text(row, c), keptNothing.Text(row, c));
        // The orphan stay is still drawn with its id.
        QVERIFY(b.Text(3, col).endsWith(QString::number(id)));
    }

    void moveToDaysWithManyNewReservations()
    {
        // Moved to days whose reservations it mostly never read (more than a few hundred), the
        // board reads them over its range at once; it shows what a board that kept nothing shows.
        const qint64 id = stay(reservation(), a1, dt(12, 13), dt(12, 15));
        const qint64 later = db().Insert(s("tblCustomers"), {{s("LastName"), s("Maes")}});
        // 320 reservations in state O with stays from the 28th to the 30th: on A3 for every third
        // i and on A2 otherwise, alternating between the two customers.
        for (int i = 0; i < 320; ++i) {
            const qint64 res = db().Insert(s("tblReservations"), {{s("CustID"), i % 2 ? later : cust}, {s("ResState"), s("O")}});
            stay(res, i % 3 ? a2 : a3, dt(12, 28), dt(12, 30));
        }
        CDSchema b;
        // The first range ends on the 20th, so none of those stays are read.
        build(b, false, QDate(2026, 12, 11), QDate(2026, 12, 20));
        QCOMPARE(b.Text(3, b.ColIndex(dt(12, 13))), s("R\n%1").arg(id));
        // A change made after the first build, before the board reaches those days.
        db().Execute(s("UPDATE tblCustomers SET FirstName = 'An' WHERE ID = :i"), {{s(":i"), later}});
        // The same board moved to a range up to 5 January.
        build(b, false, QDate(2026, 12, 11), QDate(2027, 1, 5));
        CDSchema keptNothing;
        build(keptNothing, false, QDate(2026, 12, 11), QDate(2027, 1, 5));
        QCOMPARE(b.Cols(), keptNothing.Cols());
        for (int row = 3; row <= 5; ++row)
            for (int c = 3; c < b.Cols(); ++c)
                QCOMPARE(b.Text(row, c), keptNothing.Text(row, c));
        // In the month layout, the state letter O starts the text.
        QVERIFY(b.Text(5, b.ColIndex(dt(12, 28))).startsWith(s("O")));
    }

    void changeRolledBackAfterABuildDoesNotStay()
    {
        // A build inside a transaction shows its changes; once they are rolled back, so are they.
        const qint64 res = reservation();
        const qint64 id = stay(res, a1, dt(12, 13), dt(12, 15));
        CDSchema b;
        build(b, true, QDate(2026, 12, 11), QDate());
        const int col = b.ColIndex(dt(12, 13));
        db().BeginTrans(true);
        db().Execute(s("UPDATE tblReservations SET ResState = 'O' WHERE ID = :i"), {{s(":i"), res}});
        b.ClearSchema();
        b.ShowReservations();
        // The repaint inside the open transaction already shows O.
        QCOMPARE(b.Text(3, col), s(" O  Janssens Jan\n%1").arg(id));
        db().Rollback();
        b.ClearSchema();
        b.ShowReservations();
        // After the rollback, the repaint shows the state from before.
        QCOMPARE(b.Text(3, col), s(" R  Janssens Jan\n%1").arg(id));
    }

    void channelBookingShowsW()
    {
        // State X with registration type WEB Booking.
        const qint64 res = db().Insert(s("tblReservations"), {{s("CustID"), cust}, {s("ResState"), s("X")}, {s("RegistrationType"), s("WEB Booking")}});
        const qint64 id = stay(res, a1, dt(12, 13), dt(12, 14));
        CDSchema b;
        build(b, false, QDate(2026, 12, 11), QDate(2026, 12, 31));
        // In the month layout this booking shows W in place of its state letter.
        QCOMPARE(b.Text(3, b.ColIndex(dt(12, 13))), s("W\n%1").arg(id));
    }
};

// Declares QList<CPItem> as a meta-type, so the spy's argument can be read with
// value<QList<CPItem>>().
Q_DECLARE_METATYPE(QList<CPItem>)
QTEST_MAIN(CDSchemaTest)
#include "CDSchema_test.moc"
