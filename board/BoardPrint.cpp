/*
 * Prints the planning board on the report printer. PrintSchema sets up the page for the week or
 * month layout. When the period is not wholly on the board, it asks hooks.schemaShowMove to
 * rebuild it, and puts it back after the print. A BoardGrid adapts CDSchema to PrintableGrid for
 * CFGrid, which prints the rows page by page, each page closed by pageFooter. The free functions
 * build the print button's texts and the title, using Dutch month and day names.
 */
#include "board/BoardPrint.h"

#include "board/CDSchema.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/print/CFGrid.h"
#include "core/print/CPrinter.h"
#include "core/print/GlobalPrinter.h"
#include "core/print/clsPrinterProps.h"
#include "core/print/modPrint.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"
#include "stays/modCampPalette.h"

#include <QHash>

namespace BoardPrint {
namespace {
const char* const kMonthShort[12] = {"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"};
const char* const kMonthLong[12] = {"januari", "februari", "maart", "april", "mei", "juni",
                                    "juli", "augustus", "september", "oktober", "november", "december"};
const char* const kDayLong[7] = {"maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag", "zondag"};

// Example: 4 January 2027 gives "04-jan-2027".
QString dayMonYear(const QDate& d)
{
    return QStringLiteral("%1-%2-%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(QLatin1String(kMonthShort[d.month() - 1])).arg(d.year());
}

// The board as the grid print reads it: the period's heading cell left blank, colours of the
// stays and the out-of-order pictures.
class BoardGrid : public PrintableGrid {
public:
    // Only cells whose Key is exactly "row_col" are kept. Cells() adds a letter to the key of
    // every further stay sharing a cell, so the first stay painted there gives the colour.
    BoardGrid(const CDSchema& s, const std::function<QImage(int, int)>& picture) : m_s(s)
    {
        for (const CCell& c : s.Cells())
            if (c.Key == QStringLiteral("%1_%2").arg(c.Row).arg(c.Col))
                m_stays.insert(key(c.Row, c.Col), {c.ResColor, c.RefID});
        if (picture) {
            // Each picture index is asked of the hook once and reused for every cell that shows
            // it.
            QHash<int, QImage> made;
            for (const clsImage& i : s.ImageCells()) {
                // An image cell's Key is "row_col"; both halves are read as integers.
                const int row = i.Key.section(QLatin1Char('_'), 0, 0).toInt(), col = i.Key.section(QLatin1Char('_'), 1, 1).toInt();
                if (!made.contains(i.Image))
                    made.insert(i.Image, picture(2, i.Image));
                m_pictures.insert(key(row, col), made.value(i.Image));
            }
        }
    }
    int Rows() const override { return m_s.Rows(); }
    int FixedRows() const override { return CDSchema::FixedRows; }
    int FixedCols() const override { return CDSchema::FixedCols; }
    int ColWidth(int col) const override { return m_s.ColWidthTwips(col); }
    int RowHeight(int row) const override { return m_s.RowHeightTwips(row); }
    QString Text(int row, int col) const override
    {
        // The name column's last heading cell shows the board's period; the print has its title.
        return row == 2 && col == 2 ? QString() : m_s.Text(row, col);
    }
    Qt::Alignment Alignment(int row, int col) const override { return m_s.Align(row, col); }
    Look CellLook(int row, int col) const override
    {
        Look look;
        // A cell without a stay keeps the default look, apart from a picture.
        const auto it = m_stays.constFind(key(row, col));
        if (it != m_stays.constEnd()) {
            look.back = it->back;
            // The contrast colour is worked out once per reservation and cached. The cache is
            // mutable because CellLook is const.
            if (!m_contrast.contains(it->refId))
                m_contrast.insert(it->refId, modCamp::GetContrastColor(it->refId));
            look.fore = m_contrast.value(it->refId);
        }
        look.picture = m_pictures.value(key(row, col));
        return look;
    }

private:
    struct Stay {
        QColor back;
        qint64 refId = 0;
    };
    // The row goes in the upper 32 bits and the column in the lower. The quint32 cast keeps a
    // negative column from spilling into the row bits. Example: row 5, column 7 gives (5<<32)|7.
    static qint64 key(int row, int col) { return qint64(row) << 32 | quint32(col); }
    const CDSchema& m_s;
    QHash<qint64, Stay> m_stays;
    QHash<qint64, QImage> m_pictures;
    mutable QHash<qint64, QColor> m_contrast;
};

// Moves to three text heights above the page's bottom, the same line PrintSchema gives as
// MAX_GRID_PRINT_Y, so the footer sits under the grid. It then prints in size 7 and restores size
// 8 for the next page.
void pageFooter(CPrinter& p)
{
    p.SetCurrentY(p.ScaleTop() + p.ScaleHeight() - 3 * p.TextHeight(QStringLiteral("ABC")));
    p.SetFontSize(7);
    p.Print();
    const QDateTime now = Clock::Now();
    // Example: "maandag 4-01-2027 09:15:00". The day is not zero-padded but the month is.
    // dayOfWeek's 1..7 indexes kDayLong.
    const QString stamp = QLatin1String(kDayLong[now.date().dayOfWeek() - 1]) + QLatin1Char(' ') + QStringLiteral("%1-%2-%3 %4").arg(now.date().day()).arg(now.date().month(), 2, 10, QLatin1Char('0')).arg(now.date().year()).arg(now.time().toString(QStringLiteral("HH:mm:ss")));
    // The zones are filled in order: "bezetting" first, the stamp fourth, and the page number as
    // "- n -" last.
    p.PrintZones({QStringLiteral("bezetting"), QString(), QString(), stamp, QString(), QString(), QString(),
                  QStringLiteral("- %1 -").arg(p.Page())});
    p.SetFontSize(8);
}
}

int WeekNumber(const QDate& d, Qt::DayOfWeek firstDay)
{
    if (!d.isValid())
        return 0;
    // Steps back (dayOfWeek - firstDay + 7) % 7 days to the latest firstDay on or before x.
    const auto weekStart = [firstDay](const QDate& x) { return x.addDays(-((x.dayOfWeek() - int(firstDay) + 7) % 7)); };
    // Example: 4 Jan 2027 with Monday first. 1 Jan 2027 is a Friday, so its week starts 28 Dec
    // 2026. 4 Jan starts its own week. 7 days apart gives 7/7+1 = week 2.
    return int(weekStart(QDate(d.year(), 1, 1)).daysTo(weekStart(d)) / 7) + 1;
}

// An invalid date gives plain "Print". The week caption counts weeks from Monday. The month
// caption reads e.g. "Print: JAN 2027".
QString ButtonCaption(bool weekLayout, const QDate& d)
{
    if (!d.isValid())
        return QStringLiteral("Print");
    if (weekLayout)
        return QStringLiteral("Print: Week ") + QString::number(WeekNumber(d, Qt::Monday));
    return QStringLiteral("Print: ") + QStringLiteral("%1 %2").arg(QLatin1String(kMonthShort[d.month() - 1])).arg(d.year()).toUpper();
}

QString ButtonToolTip(bool weekLayout) { return weekLayout ? QStringLiteral("Afdrukken weekrooster") : QStringLiteral("Afdrukken maandrooster"); }

// The month layout gives e.g. "JANUARI 2027". The week layout takes Monday to Sunday of the date's
// week, numbered with Sunday as the first day: 4 Jan 2027 gives week 2 there too.
QString Title(bool weekLayout, const QDate& d)
{
    if (!weekLayout)
        return QStringLiteral("%1 %2").arg(QLatin1String(kMonthLong[d.month() - 1])).arg(d.year()).toUpper();
    const QDate monday = d.addDays(1 - d.dayOfWeek());
    const QDate sunday = monday.addDays(6);
    return QStringLiteral("Week ") + QString::number(WeekNumber(monday, Qt::Sunday)) + QStringLiteral(" :  ") + dayMonYear(monday) + QStringLiteral("  -  ") + dayMonYear(sunday);
}

void PrintSchema(CDSchema& schema, const QDate& dtDate, const Hooks& hooks)
{
    CPrinter& p = Printer();
    // Resets the printer properties before the report printer is chosen, so nothing from an
    // earlier print carries over.
    gPrinterProps = clsPrinterProps();
    modPrint::SelectSectionPrinter(QString::fromLatin1(modPrint::kReports));

    const bool week = schema.WeekLayout();
    const double leftMargin = modMath::NzDouble(MParams::GetParam(QString::fromLatin1(ParamKey::LEFT_MARGIN))) * 56.7;
    QDate first, last;
    bool rebuilt = false;
    QDate keptFrom;
    QDateTime keptTo;
    // Remembers the board's range before asking the hook to rebuild. rebuilt is set even when the
    // hook is empty, so the range is still written back afterwards.
    const auto rebuild = [&](const QString& period, const QDate& around) {
        keptFrom = schema.DateFrom();
        keptTo = schema.DateTo();
        rebuilt = true;
        if (hooks.schemaShowMove)
            hooks.schemaShowMove(QStringLiteral("CUSTOM"), period, around);
    };
    if (!week) {
        Global::InitPrinterPage(1);
        p.SetScaleLeft(-leftMargin);
        p.SetScaleTop(-modMath::MaxOf(double(gPrinterProps.MarginTop()), 2 * p.TextHeight(QStringLiteral("x"))));
        p.SetCurrentX(0);
        p.SetCurrentY(0);
        first = QDate(dtDate.year(), dtDate.month(), 1);
        last = modMath::EndOfMonth(first);
        // The month is printed only if its first to last day lie on the board; otherwise the board
        // is rebuilt around the first of the month.
        if (schema.DateFrom() > first || schema.DateTo().date() < last)
            rebuild(QStringLiteral("m"), first);
    } else {
        Global::InitPrinterPage(2);
        p.SetScaleTop(-leftMargin);
        p.SetCurrentX(0);
        p.SetCurrentY(0);
        first = dtDate.addDays(1 - dtDate.dayOfWeek());
        last = first.addDays(6);
        // The week needs the board to reach first+7, one day past the printed Sunday.
        if (schema.DateFrom() > first || schema.DateTo().date() < first.addDays(7))
            rebuild(QStringLiteral("ww"), first);
        p.SetScaleLeft(-567);
    }

    CFGrid grid(p);
    // Both ends are the morning columns of the first and last day; ColIndex gives -1 for a day off
    // the board.
    grid.StartCol = schema.ColIndex(QDateTime(first, QTime(0, 0)));
    grid.EndCol = schema.ColIndex(QDateTime(last, QTime(0, 0)));
    // When the period is not on the board, the error is reported and EndCol is put below StartCol.
    // The print still runs with its title, rows and footers.
    if (grid.StartCol < 0 || grid.EndCol < grid.StartCol) {
        Global::HandleError(0, QStringLiteral("De periode staat niet op het rooster."), QStringLiteral("frmMain"),
                            QStringLiteral("frmMain: cmdPrintSchema_Click"), QString(), Global::ModeDialogAndLog);
        grid.EndCol = grid.StartCol - 1;
    }
    // The grid stops at the footer's line.
    grid.MAX_GRID_PRINT_Y = p.ScaleTop() + p.ScaleHeight() - 3 * p.TextHeight(QStringLiteral("ABC"));

    p.SetFontSize(8);
    p.SetFontName(QStringLiteral("Arial Narrow"));
    p.SetCurrentX(0);
    p.Print(Title(week, dtDate));
    p.Print();

    {
        const BoardGrid board(schema, hooks.picture);
        const int end = board.Rows() - 1;
        // lastPrinted starts at 1, so printing begins at row 2.
        int lastPrinted = 1;
        // Each pass prints from the row after the last one printed, then closes the page with a
        // footer. A pass that moves lastPrinted no further ends the loop, so a row that never fits
        // cannot loop forever.
        for (;;) {
            const int before = lastPrinted;
            grid.PrintFlexGrid(board, lastPrinted + 1, end, lastPrinted);
            pageFooter(p);
            p.NewPage();
            if (lastPrinted >= end || lastPrinted <= before)
                break;
        }
    }
    p.EndDoc();

    // Writes back the remembered range, then asks the hook to rebuild the board on it ("CURRENT").
    if (rebuilt) {
        schema.SetDateFrom(keptFrom);
        schema.SetDateTo(keptTo.date());
        if (hooks.schemaShowMove)
            hooks.schemaShowMove(QStringLiteral("CURRENT"), QStringLiteral("m"), QDate());
    }
}
}
