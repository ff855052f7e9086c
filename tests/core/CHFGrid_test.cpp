/*
 * Drives the grid class through its public calls with Qt Test: value formatting as a data-driven
 * table, filling from a recordset or from SQL, cell storage as columns and rows change, adding and
 * removing rows, and editing by keys. Each filling test attaches a CHFGrid to a QTableView through
 * the Fixture, calls ShowDataRS or ShowData, and reads the result back through the model that
 * Grid() returns. The view's object name picks which captions, widths and colours the grid
 * applies. In that model, row 0 holds the captions and column 0 the row numbers, so data rows
 * start at 1 and the view's columns sit one to the left of the model's.
 */
#include "core/ui/CHFGrid.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/ui/modCampColumns.h"
#include "tests/support/TestDb.h"

#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace {
// The payments of a reservation as the editor selects them.
Recordset payments()
{
    // Seven fields, so a filled grid has eight columns with the row-number column in front; the
    // totals add up to 12.5 + 100.0 + 7.25 = 119.75, and the Bancontact row has a null
    // description.
    return Recordset({"ID", "ResID", "Type", "Date", "Total", "Desc", "BonID"},
                     {{11, 5, "Cash", "2026-12-01 00:00:00", 12.5, "voorschot", 0},
                      {12, 5, "Bancontact", "2026-12-03 00:00:00", 100.0, QVariant(), 0},
                      {13, 5, "Bon", "2026-12-04 00:00:00", 7.25, "cadeaubon", 3}});
}

struct Fixture {
    // The object name selects the grid's settings: HFGridPay, HFGridRent and HFGridHire each give
    // their own captions, widths and colours below; Init attaches the grid to this view before any
    // fill.
    explicit Fixture(const QString& name = QStringLiteral("HFGridPay"))
    {
        view.setObjectName(name);
        view.resize(600, 300);
        grid.Init(&view);
    }
    // Declared before grid, so by C++ member order the grid is destroyed first, while the view it
    // was attached to still exists.
    QTableView view;
    CHFGrid grid;
};
}

class CHFGridTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // Cell texts of numbers and dates: the Belgian locale's texts (decimal comma, an exact half
    // rounded away from zero, no "-0"), stored date texts and date values alike.
    void formatsValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // The expected texts show kFormatAmount as two decimals and kFormatOneDecimal as one; an
        // empty format asks for the shortest text.
        const QString amount = modCamp::kFormatAmount, one = modCamp::kFormatOneDecimal;
        QTest::newRow("amount") << QVariant(12.5) << amount << "12,50";
        // 2,675 is stored as 2.67499...: shown as the bills count it (to the cent, a half away).
        QTest::newRow("amount stored below a half") << QVariant(2.675) << amount << "2,68";
        QTest::newRow("amount exact half") << QVariant(0.125) << amount << "0,13";
        QTest::newRow("negative exact half") << QVariant(-284.125) << amount << "-284,13";
        QTest::newRow("one decimal exact half") << QVariant(473.25) << one << "473,3";
        QTest::newRow("negative zero") << QVariant(-0.0) << amount << "0,00";
        // -0.001 rounds to zero cents, so it shows as 0,00 with no sign, like -0.0 above.
        QTest::newRow("small negative") << QVariant(-0.001) << amount << "0,00";
        // No thousands separators, even with sixteen digits before the comma.
        QTest::newRow("large") << QVariant(1e15) << amount << "1000000000000000,00";
        // With no format a number takes its shortest text: 21.0 loses its decimals and 0.1 keeps
        // one.
        QTest::newRow("shortest") << QVariant(1234567.5) << QString() << "1234567,5";
        QTest::newRow("shortest whole") << QVariant(21.0) << QString() << "21";
        QTest::newRow("shortest tenth") << QVariant(0.1) << QString() << "0,1";
        // A null value under an amount format counts as zero.
        QTest::newRow("null amount") << QVariant() << amount << "0,00";
        // A stored date text at midnight shows the date alone; any other time, noon included, adds
        // the time with seconds.
        QTest::newRow("text midnight") << QVariant("2027-01-05 00:00:00") << QString() << "05/01/2027";
        QTest::newRow("text noon") << QVariant("2027-01-05 12:00:00") << QString() << "05/01/2027 12:00:00";
        QTest::newRow("text short date") << QVariant("2027-11-25 12:30:00") << modCamp::kFormatShortDate << "25/11/2027";
        QTest::newRow("text short time") << QVariant("2027-11-25 09:05:00") << modCamp::kFormatShortTime << "09:05";
        // Here mm is the month and Nn the minutes, so 09:05:07 shows as 09:05 without seconds.
        QTest::newRow("text with time") << QVariant("2027-11-25 09:05:07") << "dd/mm/yyyy Hh:Nn" << "25/11/2027 09:05";
        // February 30 is no date, so the cell stays empty rather than rolling over into March.
        QTest::newRow("text no date") << QVariant("2027-02-30 00:00:00") << QString() << "";
        QTest::newRow("value noon") << QVariant(QDateTime(QDate(2027, 3, 1), QTime(12, 0))) << QString() << "01/03/2027 12:00:00";
        QTest::newRow("value midnight") << QVariant(QDateTime(QDate(2027, 3, 1), QTime(0, 0))) << QString() << "01/03/2027";
        // Five milliseconds past midnight is not midnight, so the time is shown, down to seconds
        // only.
        QTest::newRow("value milliseconds") << QVariant(QDateTime(QDate(2027, 3, 1), QTime(0, 0, 0, 5))) << QString() << "01/03/2027 00:00:00";
        QTest::newRow("date value") << QVariant(QDate(2026, 12, 31)) << modCamp::kFormatShortDate << "31/12/2026";
    }
    void formatsValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(CHFGrid::FormatVariant(value, format), text);
    }

    void fillShowsCaptionsKeysAndSums()
    {
        TestEnv env(false);
        Fixture f;
        Recordset rs = payments();
        // Name is listed but missing from the recordset, and ResID is not listed at all.
        f.grid.ShowDataRS(rs, QStringLiteral("Name,Type,Date,Total,Desc,BonID,"));
        const CHFGridModel& g = f.grid.Grid();
        // Caption row plus three records; Rows() on the grid object counts records only.
        QCOMPARE(g.Rows(), 4);
        QCOMPARE(g.Cols(), 8);
        QCOMPARE(f.grid.Rows(), 3);
        // Name lookups ignore case and give -1 for an unknown name, while Field throws
        // std::out_of_range past the last column.
        QCOMPARE(f.grid.ColIndex(QStringLiteral("total")), 5);
        QCOMPARE(f.grid.ColIndex(QStringLiteral("Nope")), -1);
        QCOMPARE(f.grid.Field(3), QStringLiteral("Type"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, f.grid.Field(42));
        QCOMPARE(g.TextMatrix(0, 5), QStringLiteral("Totaal"));
        // Row 1 shows number 1, its midnight date as a date alone and 12.5 as 12,50; the null
        // description of row 2 becomes an empty text.
        QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(g.TextMatrix(1, 4), QStringLiteral("01/12/2026"));
        QCOMPARE(g.TextMatrix(1, 5), QStringLiteral("12,50"));
        QCOMPARE(g.TextMatrix(2, 6), QString());
        // 12.5 + 100.0 + 7.25 = 119.75, summed from the shown texts, as the edits below prove.
        QCOMPARE(f.grid.SumColumn(5), 119.75);
        // Not listed: hidden. Listed but hidden by the catalogue: still width 0.
        QCOMPARE(g.ColWidth(2), 0.0);
        QCOMPARE(g.ColWidth(7), 0.0);
        QVERIFY(g.ColWidth(3) >= 1800.0);  // "Type," is listed: its width, or wider for a voucher
        // View columns sit one left of grid columns: view column 1 is ResID at width 0, view
        // column 2 is Type.
        QVERIFY(f.view.isColumnHidden(1));
        QVERIFY(!f.view.isColumnHidden(2));
        // Alignment is read on the caption row: text columns left, the amount right.
        QCOMPARE(g.CellAlignment(0, 3), Qt::Alignment(Qt::AlignLeft));
        QCOMPARE(g.CellAlignment(0, 5), Qt::Alignment(Qt::AlignRight));
        // Filling is no edit, so DataChanged stays false and no message is raised.
        QVERIFY(!f.grid.DataChanged);
        QVERIFY(env.Messages().isEmpty());

        // A typed amount with a decimal point counts as well; text that is no number counts 0.
        f.grid.Grid().SetTextMatrix(1, 5, QStringLiteral("2.5"));
        f.grid.Grid().SetTextMatrix(2, 5, QStringLiteral("veel"));
        // 2.5 + 0 + 7.25 = 9.75: row 1's 2.5 replaces 12,50, row 2's word counts nothing and row 3
        // keeps 7,25.
        QCOMPARE(f.grid.SumColumn(5), 9.75);
    }

    void gridNamesShapeColumns()
    {
        TestEnv env(false);
        {
            Fixture f(QStringLiteral("HFGridPay"));
            Recordset rs({"ID", "Name"}, {{1, "Kooi 1"}});
            // The same Name field gets a caption and width per grid name: 1500 here against 2000
            // under HFGridRent.
            f.grid.ShowDataRS(rs, QStringLiteral("Name,"));
            QCOMPARE(f.grid.Grid().TextMatrix(0, 2), QStringLiteral("Voor Kooi"));
            QCOMPARE(f.grid.Grid().ColWidth(2), 1500.0);
        }
        {
            Fixture f(QStringLiteral("HFGridRent"));
            Recordset rs({"ID", "Name", "Pension", "NameOccupant"},
                         {{1, "Kooi 1", 0, "Rex"}, {2, "Kooi 2", 3, "Tom"}, {3, "Kooi 3", 7, "Mia"}});
            // Pension becomes a narrow column of one-character texts; NameOccupant is listed yet
            // gets width 0.
            f.grid.ShowDataRS(rs, QStringLiteral("Name,Pension,NameOccupant,"));
            const CHFGridModel& g = f.grid.Grid();
            QCOMPARE(g.ColWidth(2), 2000.0);
            QCOMPARE(g.TextMatrix(0, 3), QStringLiteral("Pen"));
            QCOMPARE(g.ColWidth(3), 400.0);
            QCOMPARE(g.ColWidth(4), 0.0);
            // Pension values 0, 3 and 7 show as -, H and V.
            QCOMPARE(g.TextMatrix(1, 3) + g.TextMatrix(2, 3) + g.TextMatrix(3, 3), QStringLiteral("-HV"));
        }
        {
            // Extras that belong to a stay are painted; the others are not.
            Fixture f(QStringLiteral("HFGridHire"));
            // Props is not listed, yet it sets the row colour: rows with 16 and 17 are painted
            // across their cells, the row with 1 is not.
            Recordset rs({"ID", "Art", "Props"}, {{1, "Voer", 16}, {2, "Wassen", 1}, {3, "Borstel", 17}});
            f.grid.ShowDataRS(rs, QStringLiteral("Art,"));
            const CHFGridModel& g = f.grid.Grid();
            QCOMPARE(g.CellBackColor(1, 0), CHFGrid::StayExtraColor());
            QCOMPARE(g.CellBackColor(1, 3), CHFGrid::StayExtraColor());
            QVERIFY(!g.CellBackColor(2, 1).isValid());
            QCOMPARE(g.CellBackColor(3, 2), QColor(255, 204, 153));
            // The Qt model's background role returns the same colour, so the view paints what
            // CellBackColor holds.
            QCOMPARE(f.grid.Grid().data(f.grid.Grid().index(0, 0), Qt::BackgroundRole).value<QColor>(),
                     CHFGrid::StayExtraColor());
        }
    }

    // Cells and colours stay with their rows and columns when columns come and go and rows are
    // inserted or removed; a refill leaves nothing of the fill before.
    void cellsFollowTheirRowsAndColumns()
    {
        // A bare model with no view or settings, filled with texts "rc" so each cell shows where
        // it started.
        CHFGridModel g;
        g.SetCols(4);
        g.SetRows(4);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                g.SetTextMatrix(r, c, QStringLiteral("%1%2").arg(r).arg(c));
        const QColor red(Qt::red), blue(Qt::blue);
        // Red covers all of row 2, columns 0 to 3; blue covers only cell (3,1).
        g.SetCellBackColor(2, 0, 2, 3, red);
        g.SetCellBackColor(3, 1, 3, 1, blue);
        g.SetCellAlignment(1, 2, Qt::AlignRight);
        auto rowText = [&g](int r) {
            QStringList cells;
            for (int c = 0; c < g.Cols(); ++c)
                cells << g.TextMatrix(r, c);
            return cells.join(QLatin1Char('|'));
        };
        // Widening appends empty cells and keeps texts, colours and alignment where they were.
        g.SetCols(6);
        QCOMPARE(rowText(0), QStringLiteral("00|01|02|03||"));
        QCOMPARE(rowText(3), QStringLiteral("30|31|32|33||"));
        QCOMPARE(g.CellBackColor(2, 3), red);
        QVERIFY(!g.CellBackColor(2, 4).isValid());
        QCOMPARE(g.CellBackColor(3, 1), blue);
        QCOMPARE(g.CellAlignment(1, 2), Qt::Alignment(Qt::AlignRight));
        // Narrowing drops column 3 with its text and colour.
        g.SetCols(3);
        QCOMPARE(rowText(2), QStringLiteral("20|21|22"));
        QCOMPARE(g.CellBackColor(2, 2), red);
        QCOMPARE(g.TextMatrix(2, 3), QString());
        // Widening again does not bring back what was dropped: column 3 comes back empty and
        // uncoloured.
        g.SetCols(5);
        QCOMPARE(rowText(2), QStringLiteral("20|21|22||"));
        QVERIFY(!g.CellBackColor(2, 3).isValid());
        // AddItem(2) inserts an empty row at 2, pushing red row 2 down to row 3 and the blue cell
        // to (4,1).
        g.AddItem(2);
        QCOMPARE(rowText(2), QStringLiteral("||||"));
        QVERIFY(!g.CellBackColor(2, 0).isValid());
        QCOMPARE(g.CellBackColor(3, 0), red);
        QCOMPARE(g.CellBackColor(4, 1), blue);
        // Removing row 3 takes the red row away, so the old row 3 with its blue cell moves back up
        // to row 3.
        g.RemoveItem(3);
        QCOMPARE(rowText(3), QStringLiteral("30|31|32||"));
        QCOMPARE(g.CellBackColor(3, 1), blue);
        QVERIFY(!g.CellBackColor(3, 0).isValid());
        QCOMPARE(g.CellAlignment(1, 2), Qt::Alignment(Qt::AlignRight));

        // A refill of fewer rows and other columns; values repeated down a column, changing
        // and coming back (an amount, a whole number, a stored date, nothing) keep their texts.
        TestEnv env(false);
        Fixture f(QStringLiteral("HFGridHire"));
        // This fill colours the rows with Props 16; the refill below must leave none of those
        // colours.
        Recordset first({"ID", "Art", "Price", "Props"}, {{1, "Voer", 2.5, 16}, {2, "Wassen", 2.5, 0}, {3, "Borstel", 3.0, 16}});
        f.grid.ShowDataRS(first, QStringLiteral("Art,Price,"));
        Recordset second({"ID", "Date_From", "Price", "TimeTotal", "BTW"},
                         {{7, "2027-01-05 00:00:00", 2.5, 2, 21.0},
                          {8, "2027-01-05 00:00:00", 2.5, 2, 21.0},
                          {9, "2027-01-06 00:00:00", QVariant(), 3, 6.0},
                          {10, "2027-01-05 00:00:00", QVariant(), 2, 21.0},
                          {11, QVariant(), 2.5, 2.0, 21.0}});
        // Five records against three and other fields: the grid grows to six rows (captions plus
        // five) and six columns (row numbers plus five fields).
        f.grid.ShowDataRS(second, QStringLiteral("Date_From,Price,TimeTotal,BTW,"));
        const CHFGridModel& h = f.grid.Grid();
        QCOMPARE(h.Rows(), 6);
        QCOMPARE(h.Cols(), 6);
        QStringList rows;
        for (int r = 1; r < h.Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < h.Cols(); ++c) {
                cells << h.TextMatrix(r, c);
                QVERIFY(!h.CellBackColor(r, c).isValid());
            }
            rows << cells.join(QLatin1Char('|'));
        }
        // A null price shows 0,00 and a null date nothing; TimeTotal 2 and 2.0 both show 2, and
        // BTW keeps one decimal.
        QCOMPARE(rows, QStringList({"1|7|05/01/2027|2,50|2|21,0", "2|8|05/01/2027|2,50|2|21,0", "3|9|06/01/2027|0,00|3|6,0",
                                    "4|10|05/01/2027|0,00|2|21,0", "5|11||2,50|2|21,0"}));
        QVERIFY(env.Messages().isEmpty());
        QCOMPARE(f.grid.Rows(), 5);
    }

    void beforeInsertDataSkipsRecords()
    {
        TestEnv env(false);
        Fixture f;
        connect(&f.grid, &CHFGrid::BeforeInsertData, this,
                [](const Recordset& rs, bool& cancel) { cancel = rs.Long(QStringLiteral("ID")) == 12; });
        Recordset rs = payments();
        f.grid.ShowDataRS(rs, QStringLiteral("Total,"));
        QCOMPARE(f.grid.Rows(), 2);
        QCOMPARE(f.grid.Grid().Rows(), 3);
        // Row numbers run over the kept rows only, so record 13 is numbered 2 on grid row 2.
        QCOMPARE(f.grid.Grid().TextMatrix(2, 0), QStringLiteral("2"));
        QCOMPARE(f.grid.Grid().TextMatrix(2, 1), QStringLiteral("13"));
    }

    void addAndRemoveRows()
    {
        TestEnv env(false);
        Fixture f;
        Recordset empty({"ID", "Total"}, {});
        // An empty recordset still leaves one empty data row under the captions, which Rows() does
        // not count.
        f.grid.ShowDataRS(empty, QStringLiteral("Total,"));
        CHFGridModel& g = f.grid.Grid();
        QCOMPARE(g.Rows(), 2);
        QCOMPARE(f.grid.Rows(), 0);

        f.grid.AddRow(QStringLiteral("1"));  // takes the one empty row
        QVERIFY(f.grid.DataChanged);
        QCOMPARE(g.Rows(), 2);
        // The key 1_1 goes into column 1, the ID column, and the row number 1 into column 0.
        QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("1_1"));
        QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("1"));
        f.grid.AddRow(QStringLiteral("2"));
        f.grid.AddRow(QStringLiteral("2"));  // a name in use: the row comes, the key does not
        // Four grid rows but only two keyed rows for Rows() to count.
        QCOMPARE(g.Rows(), 4);
        QCOMPARE(f.grid.Rows(), 2);

        // A value in column 2 of the last row, then DataChanged is reset so the removal can be
        // seen to set it again.
        g.SetTextMatrix(3, 2, QStringLiteral("5"));
        f.grid.DataChanged = false;
        f.grid.RemoveLastRow(-1);
        QVERIFY(f.grid.DataChanged);
        QCOMPARE(g.Rows(), 3);
        QCOMPARE(f.grid.Rows(), 1);  // the key 2_2 went with the last row
        // Removing row 1 moves the row below up, so 2_2 now sits on row 1 while Rows() reads 0.
        f.grid.RemoveLastRow(1);
        QCOMPARE(g.Rows(), 2);
        QCOMPARE(f.grid.Rows(), 0);
        QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("2_2"));
        // The only data row is emptied and kept; rows outside the data do nothing.
        f.grid.RemoveLastRow(0);
        f.grid.RemoveLastRow(9);
        // After this call the single data row has lost its key but keeps its row number 2.
        f.grid.RemoveLastRow(1);
        QCOMPARE(g.Rows(), 2);
        QCOMPARE(g.TextMatrix(1, 1), QString());
        QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("2"));
    }

    void failingQueryLeavesOneEmptyRow()
    {
        TestEnv env(false);
        Fixture f;
        // The query names a table the test database lacks, so it fails.
        f.grid.ShowData(QStringLiteral("SELECT * FROM tblNergens"), QStringLiteral("Name,"));
        QCOMPARE(f.grid.Grid().Rows(), 2);
        QCOMPARE(f.grid.Grid().Cols(), 2);
        QCOMPARE(f.grid.Grid().ColWidth(1), 0.0);
        QCOMPARE(f.grid.Rows(), 0);
        // gErrLogFile receives exactly one ShowData entry, and it names the table.
        QFile log(gErrLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QCOMPARE(text.count(QStringLiteral("CHFGrid: ShowData")), 1);
        QVERIFY(text.contains(QStringLiteral("tblNergens")));
    }

    void fillFromSqlBindsValues()
    {
        TestEnv env(false);
        Fixture f;
        // The value is bound to :pName, so its quotes come back unchanged; Price arrives as a
        // double and shows in the amount format.
        f.grid.ShowData(QStringLiteral("SELECT 7 AS ID, :pName AS Name, CAST(2.5 AS DOUBLE PRECISION) AS Price"),
                        QStringLiteral("Name,Price,"), {{QStringLiteral(":pName"), QStringLiteral("Kooi 'A'")}});
        QCOMPARE(f.grid.Rows(), 1);
        QCOMPARE(f.grid.Grid().TextMatrix(1, f.grid.ColIndex(QStringLiteral("Name"))), QStringLiteral("Kooi 'A'"));
        QCOMPARE(f.grid.Grid().TextMatrix(1, f.grid.ColIndex(QStringLiteral("Price"))), QStringLiteral("2,50"));
        // The SQL fill uses the same HFGridPay caption as a recordset fill.
        QCOMPARE(f.grid.Grid().TextMatrix(0, f.grid.ColIndex(QStringLiteral("Name"))), QStringLiteral("Voor Kooi"));
    }

    void editingWithKeys()
    {
        TestEnv env(false);
        Fixture f;
        Recordset rs = payments();
        // ID and ResID are not listed and sit hidden to the left of Type.
        f.grid.ShowDataRS(rs, QStringLiteral("Type,Date,Total,Desc,"));
        QList<QPair<int, int>> after;
        connect(&f.grid, &CHFGrid::AfterCellEdit, this, [&](int r, int c) { after.append({r, c}); });
        CHFGridModel& g = f.grid.Grid();
        QLineEdit* box = f.grid.TextBox();
        const int total = f.grid.ColIndex(QStringLiteral("Total"));
        // Row 2 is the Bancontact payment with total 100.
        g.SetRow(2);
        g.SetCol(total);

        // A typed digit starts an edit holding just that digit; Enter writes it once.
        QTest::keyClick(&f.view, Qt::Key_7);
        QVERIFY(f.grid.EditPending());
        QCOMPARE(box->text(), QStringLiteral("7"));
        QCOMPARE(box->cursorPosition(), 1);
        // DataChanged is set when the edit starts, before anything is written.
        QVERIFY(f.grid.DataChanged);
        // The cursor is after the first digit, so typing 5 gives 75.
        QTest::keyClicks(box, QStringLiteral("5"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!f.grid.EditPending());
        QCOMPARE(g.TextMatrix(2, total), QStringLiteral("75"));
        // AfterCellEdit fires once, with the grid's row and column.
        QCOMPARE(after, (QList<QPair<int, int>>{{2, total}}));

        // A double-click takes the cell's text; Escape leaves the cell and raises nothing.
        f.grid.m_Grid_DblClick();
        QCOMPARE(box->text(), QStringLiteral("75"));
        // The cursor goes to the end of the two-character text.
        QCOMPARE(box->cursorPosition(), 2);
        QTest::keyClicks(box, QStringLiteral("0"));
        QTest::keyClick(box, Qt::Key_Escape);
        // Escape dropped the 0 typed after 75 and raised no AfterCellEdit.
        QCOMPARE(g.TextMatrix(2, total), QStringLiteral("75"));
        QCOMPARE(after.size(), 1);

        // An arrow writes the edit, then moves; never into the fixed row or past the last row.
        QTest::keyClick(&f.view, Qt::Key_Return);
        box->setText(QStringLiteral("1"));
        // Down writes 1 into row 2 first, then moves to row 3.
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(g.TextMatrix(2, total), QStringLiteral("1"));
        QCOMPARE(g.Row(), 3);
        // 32, the space key code, opens an edit on the current cell with its shown text, as the
        // last test confirms.
        f.grid.DoEdit(32);
        QTest::keyClick(box, Qt::Key_Down);
        // Row 3 is the last data row, so Down stays put.
        QCOMPARE(g.Row(), 3);
        f.grid.DoEdit(32);
        QTest::keyClick(box, Qt::Key_Up);
        f.grid.DoEdit(32);
        QTest::keyClick(box, Qt::Key_Up);
        f.grid.DoEdit(32);
        QTest::keyClick(box, Qt::Key_Up);
        // Three steps up from row 3 end on row 1: the third is held back by the caption row.
        QCOMPARE(g.Row(), 1);
        // Left steps over the hidden columns and stops at the first shown one.
        g.SetCol(f.grid.ColIndex(QStringLiteral("Type")));
        f.grid.DoEdit(32);
        QTest::keyClick(box, Qt::Key_Left);
        // Only hidden columns lie left of Type, so Left has nowhere to go.
        QCOMPARE(g.Col(), f.grid.ColIndex(QStringLiteral("Type")));
        f.grid.DoEdit(32);
        QTest::keyClick(box, Qt::Key_Right);
        QCOMPARE(g.Col(), f.grid.ColIndex(QStringLiteral("Date")));
        // The view's current column follows the grid's, one lower in view numbering.
        QCOMPARE(f.view.currentIndex().column() + 1, g.Col());

        // Delete empties the cell and tells the window, without asking first.
        after.clear();
        QTest::keyClick(&f.view, Qt::Key_Delete);
        QCOMPARE(g.TextMatrix(1, g.Col()), QString());
        QCOMPARE(after.size(), 1);
    }

    // An edit the window takes over (its dialog) is no typing: the grid keeps its mark as it was,
    // so work through a dialog stores nothing before it when nothing was typed.
    void refusedEditLeavesTheMark()
    {
        TestEnv env(false);
        Fixture f;
        Recordset rs = payments();
        f.grid.ShowDataRS(rs, QStringLiteral("Total,"));
        // The window refuses every edit.
        connect(&f.grid, &CHFGrid::BeforeCellEdit, this, [](int, int, bool& cancel) { cancel = true; });
        // Run once with DataChanged clear and once set, showing a refused edit changes it in
        // neither direction.
        for (const bool typed : {false, true}) {
            f.grid.DataChanged = typed;
            f.grid.DoEdit('4');
            QVERIFY(!f.grid.EditPending());
            // No text box is shown for a refused edit.
            QVERIFY(f.grid.TextBox()->isHidden());
            QCOMPARE(f.grid.DataChanged, typed);
        }
    }

    void stayGridAddsRowBelowTheLast()
    {
        TestEnv env(false);
        Fixture f(QStringLiteral("HFGridRent"));
        Recordset rs({"ID", "Name", "Price"}, {{4, "Kooi 1", 10.0}, {9, "Kooi 2", 12.0}});
        f.grid.ShowDataRS(rs, QStringLiteral("Name,Price,"));
        f.grid.Grid().SetCol(3);
        f.grid.OnGrid = false;  // the mouse went down below the last row
        // With OnGrid false the typed 8 adds row 3, numbered 3 with key 3_3 in the ID column, and
        // moves to it before the box opens.
        f.grid.DoEdit('8');
        QCOMPARE(f.grid.Grid().Rows(), 4);
        QCOMPARE(f.grid.Rows(), 3);
        QCOMPARE(f.grid.Grid().TextMatrix(3, 0), QStringLiteral("3"));
        QCOMPARE(f.grid.Grid().TextMatrix(3, 1), QStringLiteral("3_3"));
        QCOMPARE(f.grid.Grid().Row(), 3);
        // FinishEdit writes the box into column 3, Price.
        f.grid.FinishEdit();
        QCOMPARE(f.grid.Grid().TextMatrix(3, 3), QStringLiteral("8"));
        // On a data row the edit stays there.
        f.grid.OnGrid = true;
        f.grid.Grid().SetRow(1);
        f.grid.DoEdit(32);
        QCOMPARE(f.grid.Grid().Rows(), 4);
        // Space opens the edit with the cell's shown text, 10,00 in the amount format.
        QCOMPARE(f.grid.TextBox()->text(), QStringLiteral("10,00"));
    }
};

// Builds the test program's main, which creates the application object the widgets need.
QTEST_MAIN(CHFGridTest)
#include "CHFGrid_test.moc"
