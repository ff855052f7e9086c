/*
 * Prints four day reports on a CPrinter: a statistics list, a rooming list per cage, a cleaning
 * list per staff member and a meal summary. Text is placed either by character columns (TabX,
 * PrintAt) or by table borders shared through one Table, which layout, tableRule, cell and
 * drawColumns fill in and read. Each report sets fonts and the scale origin, prints the company
 * header and a title, then walks recordsets row by row. Page breaks go through a PageFlow built
 * with the page bottom and a lambda that starts a new page and repeats the heading. Tall blocks
 * also test PageFlow::Fits line by line, call that lambda themselves and then flow.PageBegun.
 */
#include "reports/ReportPrint.h"

#include "core/app/Globals.h"
#include "core/db/modTempDB.h"
#include "core/print/CDBGrid.h"
#include "core/print/CPrinter.h"
#include "core/print/PageFlow.h"
#include "core/print/clsPrinterProps.h"
#include "core/settings/GlobalCompany.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/Clock.h"
#include "core/util/Locale.h"
#include "reports/CleaningLists.h"

#include <QHash>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace ReportPrint {
namespace {

// The state the table primitives share while one printout runs.
struct Table {
    // Column c runs from x[c] to x[c + 1], so n columns need n + 1 borders and x.last() is the
    // table's width.
    QList<double> x;  // column borders, from 0
    // Y of the table's top rule; drawColumns starts the outer vertical lines here.
    double top = 0;
    // Y of the rule under the caption row; with cleanHeader the inner vertical lines start here,
    // so the caption row stays one undivided cell.
    double headerBottom = 0;
};

// The company block at the top of a page: name, an empty line and the address in a box, the
// date and time of printing at the right.
void companyHeader(CPrinter& p)
{
    const double top = gPrinterProps.MarginTop();
    const QStringList lines{gCompanyName, QString(), gCompanyAddress1, gCompanyAddress2};
    // The stamp takes the right edge, 25 units in from the scale area's right border.
    const QString stamp = Clock::Now().toString(u"HH:mm dd/MM/yyyy"_s);
    p.SetCurrentY(top + 25);
    p.SetCurrentX(p.ScaleLeft() + p.ScaleWidth() - p.TextWidth(stamp) - 25);
    p.PrintOn(stamp);
    // Tracks the widest of the four lines, so the box fits the longest one plus 25 on each side.
    double widest = 0;
    p.SetCurrentY(top + 25);
    for (const QString& line : lines) {
        widest = std::max(widest, p.TextWidth(line));
        p.SetCurrentX(25);
        p.Print(line);
    }
    // The previous draw width is kept and put back, so later lines are not drawn with the box's
    // heavier pen.
    const int width = p.DrawWidth();
    p.SetDrawWidth(4);
    // The box holds four text lines, the empty one included, with 25 above and below and 25 at
    // either side.
    p.Box(0, top, widest + 50, top + 4 * p.TextHeight() + 50);
    p.SetDrawWidth(width);
    p.SetCurrentX(0);
    // Continues below the box, at the left border.
    p.SetCurrentY(top + 4 * p.TextHeight() + 50);
    p.Print();
}

// A thin line across the page with a quarter line above and below.
void separator(CPrinter& p)
{
    p.SetCurrentY(p.CurrentY() + p.TextHeight() / 4);
    const double y = p.CurrentY();
    // The line ends three X widths short of the right edge of the scale area.
    p.Line(p.CurrentX(), y, p.ScaleLeft() + p.ScaleWidth() - p.TextWidth(u"XXX"_s), y);
    p.SetCurrentY(y + p.TextHeight() / 4);
    p.SetCurrentX(0);
}

// A rule over the width from the current x, half a line above and below; answers its y.
double tableRule(CPrinter& p, double width)
{
    // The half steps use the height of "x"; the returned y is the rule's own, which callers store
    // as t.top or t.headerBottom.
    p.SetCurrentY(p.CurrentY() + p.TextHeight(u"x"_s) / 2);
    const double y = p.CurrentY();
    const double x = p.CurrentX();
    p.Line(x, y, x + width, y);
    p.SetCurrentY(y + p.TextHeight(u"x"_s) / 2);
    p.SetCurrentX(0);
    return y;
}

// The text shortened from the right until it fits the width.
QString shortened(CPrinter& p, QString text, double width)
{
    // Chops one character at a time, so the result is empty when not even one character fits.
    while (!text.isEmpty() && p.TextWidth(text) > width)
        text.chop(1);
    return text;
}

// Prints text in column col of t at the current y without moving down: 'C' centres it, 'R' ends it
// half an X width inside the right border, and any other value starts it half an X width inside
// the left border. A column with no right border, or a zero width, prints nothing. Example:
// borders 0 and 1000, X width 100, right-aligned text 300 wide starts at 1000 - 50 - 300 = 650.
void cell(CPrinter& p, const Table& t, int col, const QString& text, QChar align, bool shorten)
{
    if (col + 1 >= t.x.size())
        return;
    const double left = t.x[col], right = t.x[col + 1];
    if (right <= left)
        return;
    const double half = p.TextWidth(u"X"_s) / 2;
    // With shorten set, the text is trimmed to the column width less both half-X margins.
    const QString s = shorten ? shortened(p, text, right - left - 2 * half) : text;
    const double y = p.CurrentY();
    if (align == u'C')
        p.SetCurrentX(left + (right - left - p.TextWidth(s)) / 2);
    else if (align == u'R')
        p.SetCurrentX(right - half - p.TextWidth(s));
    else
        p.SetCurrentX(left + half);
    p.PrintOn(s);
    // The y is put back after printing, so every cell of one row shares the same line.
    p.SetCurrentY(y);
}

// The vertical lines of a table from its top down to the current y.
void drawColumns(CPrinter& p, const Table& t, bool cleanHeader)
{
    const double bottom = p.CurrentY();
    for (int i = 0; i < t.x.size(); ++i) {
        // The first and last borders always run from the table's top; inner ones start lower only
        // with cleanHeader.
        const bool outer = i == 0 || i == t.x.size() - 1;
        const double from = cleanHeader && !outer ? t.headerBottom : t.top;
        p.Line(t.x[i], from, t.x[i], bottom);
    }
    p.SetCurrentY(bottom);
}

// Column borders from widths in characters: 0 an empty column, a negative width the rest.
QList<double> layout(CPrinter& p, const QList<int>& widths)
{
    // Example: X width 100, widths {2, -1, 3}, scale width plus scale left 1010: fixed is 500,
    // slack is 1010 - 500 - 10 = 500, and the borders are {0, 200, 700, 1000}.
    const double xw = p.TextWidth(u"X"_s);
    double fixed = 0;
    for (int w : widths)
        if (w > 0)
            fixed += w * xw;
    // Slack is never negative, so fixed columns wider than the page leave the rest column at zero
    // width.
    const double slack = std::max(0.0, p.ScaleWidth() + p.ScaleLeft() - fixed - 10);
    QList<double> x{0};
    for (int w : widths)
        x << x.last() + (w > 0 ? w * xw : (w < 0 ? slack : 0));
    return x;
}

// Turns a Latin-1 parameter key into a QString for MParams::ParamIsYes.
bool yes(const char* key) { return MParams::ParamIsYes(QString::fromLatin1(key)); }
}  // namespace

// Columns count from 1: column 1 is x 0 and column n is n - 1 X widths; 0 and below act as 1.
// Example: X width 100, column 12 gives 1100.
double TabX(CPrinter& printer, int column) { return printer.TextWidth(u"X"_s) * (std::max(column, 1) - 1); }

// Prints on the current line; callers end the line with Print().
void PrintAt(CPrinter& printer, int column, const QString& text)
{
    printer.SetCurrentX(TabX(printer, column));
    printer.PrintOn(text);
}

// The page number goes between the fixed text and a trailing plus sign.
QString FooterText(int page) { return u"Blad %1+"_s.arg(page); }

// Centred across the scale area, linesAbove text lines above the printer bottom: with linesAbove 2
// and a line height of 200 it prints at Bottom() - 400.
void PrintPageFooter(CPrinter& printer, int page, int linesAbove)
{
    const QString text = FooterText(page);
    printer.SetCurrentY(gPrinterProps.Bottom() - linesAbove * printer.TextHeight());
    printer.SetCurrentX(printer.ScaleLeft() + (printer.ScaleWidth() - printer.TextWidth(text)) / 2);
    printer.Print(text);
}

// One line per row: code at column 10, label at column 20, value right-aligned. The bold 12-point
// title is printed first and again after each page break, and the rows use 8 point.
void PrintStatistics(CPrinter& printer, const QList<Statistics::Row>& rows, const QDate& picked)
{
    const QLocale& loc = BeLocale::Locale();
    const auto title = [&] {
        printer.SetFontBold(true);
        printer.SetFontSize(12);
        QString month = loc.monthName(picked.month(), QLocale::ShortFormat);
        // A short month name can end in a period; it is dropped before the year.
        if (month.endsWith(u'.'))
            month.chop(1);
        PrintAt(printer, 5, (u"STATISTIEKEN Jaar "_s + month + u" "_s + QString::number(picked.year())).toUpper());
        PrintAt(printer, 45, (u"Datum : "_s + loc.dayName(picked.dayOfWeek(), QLocale::LongFormat) + u" "_s + picked.toString(u"dd/MM/yyyy"_s)).toUpper());
        printer.Print();
        printer.SetFontBold(false);
        printer.SetFontSize(8);
    };
    title();
    // The rows of a year run longer than one page; the rest goes on the next.
    PageFlow flow(printer, gPrinterProps.Bottom(), [&] {
        printer.NewPage();
        title();
    });
    for (const Statistics::Row& r : rows) {
        // Each row is handed to Keep with two line heights.
        flow.Keep(2 * printer.TextHeight());
        PrintAt(printer, 10, r.code);
        PrintAt(printer, 20, r.label);
        const QString value = r.value;
        // The value ends where a ten-digit number starting at column 85 would end: with X width
        // 100 and a zero 80 wide, that is 8400 + 800.
        printer.SetCurrentX(TabX(printer, 85) + printer.TextWidth(QString(10, u'0')) - printer.TextWidth(value));
        printer.PrintOn(value);
        printer.Print();
    }
    printer.EndDoc();
}

// Walks the active cages whose code does not start with G in their sequence order and prints a
// four-line block for each, filled from the day's stay found for that cage. Cages with no stay
// still print their name with empty fields, unless shortList is set, which also drops stays with
// no animals.
void PrintRoomingList(CPrinter& p, Database& db, const QDate& day, bool shortList)
{
    const ReportQuery q = modHotel::GetRoomingListSQL(db, day);
    Recordset stays = db.Open(q.sql, q.params);
    Recordset cages = db.Open(u"SELECT tblCages.ID, tblCages.Name FROM tblCagesSequence INNER JOIN tblCages ON tblCagesSequence.ItemsID = tblCages.ID "
                              "WHERE tblCages.ActiveID > 0 AND UPPER(tblCages.Code) NOT LIKE 'G%' ORDER BY tblCagesSequence.Sequence"_s);
    const QLocale& loc = BeLocale::Locale();
    // The heading line with the day name and date, then the column captions between two
    // separators.
    const auto title = [&](const QString& dayText) {
        p.Print(u"ROOMING LIST VOOR "_s + loc.dayName(day.dayOfWeek(), QLocale::LongFormat).toUpper() + u" "_s + dayText);
        separator(p);
        p.PrintOn(u"KOOI"_s);
        PrintAt(p, 12, u"#PE #NT"_s);
        PrintAt(p, 22, u"NAAM"_s);
        PrintAt(p, 66, u"V.DATUM"_s);
        PrintAt(p, 77, u"OPMERKINGEN"_s);
        p.Print();
        separator(p);
    };
    p.SetScaleLeft(-56.7 * gLeftMargin);
    p.SetCurrentY(gPrinterProps.MarginTop());
    p.Print();
    p.Print();
    companyHeader(p);
    // The first page prints a zero-padded date; the heading on later pages uses d/M/yyyy.
    title(day.toString(u"dd/MM/yyyy"_s));
    int page = 1;
    // The footer takes the current page number before it is raised, so each page shows its own
    // number.
    const auto breakPage = [&] {
        PrintPageFooter(p, page++, 2);
        p.NewPage();
        p.SetCurrentY(gPrinterProps.MarginTop());
        companyHeader(p);
        title(day.toString(u"d/M/yyyy"_s));
    };
    // A page keeps ten free lines, and the whole block of a cage with its remarks, above the
    // bottom; the footer stands two lines above it.
    PageFlow flow(p, gPrinterProps.Bottom(), breakPage);
    for (cages.MoveFirst(); !cages.IsEOF(); cages.MoveNext()) {
        const qint64 cage = cages.Long(u"ID"_s);
        // Positions stays on the first stay of this cage; when none matches, the text lambda below
        // answers empty strings.
        const bool found = stays.FindFirst([cage](const Recordset& r) { return r.Long(u"ItemID"_s) == cage; });
        if (shortList && (!found || stays.Long(u"AnimalCount"_s) < 1))
            continue;
        const auto text = [&](const char* f) { return found ? stays.Text(QString::fromLatin1(f)) : QString(); };
        // The remarks beside the block, wrapped to the page's right edge in a smaller font.
        QString remarks = text("Desc") + u"\r\n"_s + text("CustRemark");
        // Leading line breaks are removed, so an empty Desc does not leave a blank first remark
        // line.
        while (remarks.startsWith(u"\r\n"_s))
            remarks.remove(0, 2);
        const double remarksX = TabX(p, 77) + p.TextWidth(u" "_s);
        const double lineHeight = p.TextHeight();
        // The report font is saved because the remarks are measured in 7-point Arial, which must
        // match how they are printed later.
        const QString font = p.FontName();
        const double size = p.FontSize();
        p.SetFontName(u"Arial"_s);
        p.SetFontSize(7);
        int lines = 0;
        const QString wrapped = CDBGrid::WrapText(p, remarks, p.ScaleWidth() + p.ScaleLeft() - remarksX, lines);
        const QStringList remarkLines = wrapped.split(u"\r\n"_s);
        const double remarksHeight = double(remarkLines.size()) * p.TextHeight();
        p.SetFontName(font);
        p.SetFontSize(size);
        // Example: line height 200 and seven remark lines of 150 give max(800, 1050) + 600 = 1650,
        // below ten lines (2000), so 2000 is kept; only remarks taller than seven report lines ask
        // for more.
        flow.Keep(std::max(10 * lineHeight, std::max(4 * lineHeight, remarksHeight) + 3 * lineHeight));
        p.SetCurrentX(0);
        p.PrintOn(cages.Text(u"Name"_s));
        // The name is cut to 43 characters so it stays clear of the date column.
        PrintAt(p, 22, (text("LastName") + u" "_s + text("FirstName")).trimmed().toUpper().left(43));
        PrintAt(p, 66, text("DateFrom").left(10));
        PrintAt(p, 77, u" "_s);
        // The remarks start on the block's first line, beside the cage name.
        const double remarksY = p.CurrentY();
        p.Print();
        PrintAt(p, 2, text("Pension"));
        // Both counts are right-aligned in three characters; TimeTotal is truncated to a whole
        // number.
        PrintAt(p, 12, found ? u"%1 %2"_s.arg(stays.Long(u"AnimalCount"_s), 3).arg(qint64(stays.Dbl(u"TimeTotal"_s)), 3) : QString());
        PrintAt(p, 42, found ? (text("Lang") + u"  "_s + text("Country")).toUpper() : QString());
        PrintAt(p, 66, text("DateTo").left(10));
        p.Print();
        p.PrintOn(text("RegistrationType").left(21));
        PrintAt(p, 22, u"Tel :"_s);
        p.Print();
        PrintAt(p, 22, u"Minibar :"_s);
        p.Print();
        // The end of the fixed block and its page are kept, so after the remarks the cursor goes
        // below whichever of the two ends lower.
        const double afterBlock = p.CurrentY();
        const int blockPage = p.Page();
        // Remarks taller than the rest of the page go on, line by line, beside the heading of
        // the next pages; none reaches the footer.
        const double remarksLimit = gPrinterProps.Bottom() - 2 * lineHeight;
        p.SetFontName(u"Arial"_s);
        p.SetFontSize(7);
        p.SetCurrentY(remarksY);
        for (const QString& line : remarkLines) {
            // An empty line ends the remarks when WrapText reported no lines.
            if (line.isEmpty() && lines == 0)
                break;
            if (!PageFlow::Fits(p.CurrentY(), p.TextHeight(), remarksLimit)) {
                // The report font is restored before the break, so the footer and heading print in
                // it; Arial 7 is then set again for the remaining remarks.
                p.SetFontName(font);
                p.SetFontSize(size);
                breakPage();
                flow.PageBegun();
                p.SetFontName(u"Arial"_s);
                p.SetFontSize(7);
            }
            p.SetCurrentX(remarksX);
            p.Print(line);
        }
        const double afterRemarks = p.CurrentY();
        p.SetFontName(font);
        p.SetFontSize(size);
        // Once the remarks broke to a new page, the block's end lies on an earlier page and only
        // the remarks' end counts.
        p.SetCurrentY(p.Page() == blockPage ? std::max(afterBlock, afterRemarks) : afterRemarks);
        p.SetCurrentX(0);
        separator(p);
    }
    // The last page's footer, which no break has printed.
    PrintPageFooter(p, page, 2);
    p.EndDoc();
}

namespace {
// The animals of a stay by type: the registered ones, and the rest of its count under the stay's
// type or else the cage's preferred type ("N.N." without a name); types of 0 left out.
QStringList animalTypes(Database& db, qint64 rentId)
{
    QStringList out;
    // A rentId of 0 stands for no stay and gives an empty list.
    if (rentId == 0)
        return out;
    // Registered animals counted per type, those without a type under "N.N.", sorted by type name.
    Recordset reg = db.Open(u"SELECT COALESCE(T.AnimalType, 'N.N.') AS AnimalType, COUNT(*) AS N FROM tblRentAnimalLink L "
                            "INNER JOIN tblAnimals A ON L.AnimalID = A.AnimalID LEFT JOIN tblAnimalTypes T ON A.AnimalTypeID = T.AnimalTypeID "
                            "WHERE L.RentID = :pRent GROUP BY COALESCE(T.AnimalType, 'N.N.') ORDER BY COALESCE(T.AnimalType, 'N.N.')"_s,
                            {{u":pRent"_s, rentId}});
    QHash<QString, qint64> counts;
    QStringList order;
    qint64 registered = 0;
    for (reg.MoveFirst(); !reg.IsEOF(); reg.MoveNext()) {
        const QString type = reg.Text(u"AnimalType"_s);
        counts[type] += reg.Long(u"N"_s);
        registered += reg.Long(u"N"_s);
        order << type;
    }
    Recordset rest = db.Open(u"SELECT R.AnimalCount, COALESCE(T1.AnimalType, T2.AnimalType, 'N.N.') AS AnimalType FROM tblRents R "
                             "LEFT JOIN tblCages C ON R.ItemID = C.ID LEFT JOIN tblAnimalTypes T1 ON R.AnimalTypeID = T1.AnimalTypeID "
                             "LEFT JOIN tblAnimalTypes T2 ON C.PreferedAnamalTypeID = T2.AnimalTypeID WHERE R.ID = :pRent"_s,
                             {{u":pRent"_s, rentId}});
    // Only the part of the stay's count above the registered animals is added. Example: two
    // registered of type A, AnimalCount 3, stay type B: the result is "A (2)", "B (1)".
    if (!rest.IsEOF() && rest.Long(u"AnimalCount"_s) > registered) {
        const QString type = rest.Text(u"AnimalType"_s);
        // A type already in the list keeps its place; the extra count is added to it.
        if (!counts.contains(type))
            order << type;
        counts[type] += rest.Long(u"AnimalCount"_s) - registered;
    }
    for (const QString& type : order)
        if (counts.value(type) > 0)
            out << u"%1 (%2)"_s.arg(type).arg(counts.value(type));
    return out;
}
}  // namespace

// Prints one table per staff member, each on its own pages with numbering from 1, listing the
// day's laundry rows assigned to them; the first group takes rows without a staff member.
// Consecutive rows of the same room form one block that shows the room once and ends with one
// rule.
void PrintCleaningList(CPrinter& p, Database& db, const QDate& day)
{
    Recordset rows = modTempDB::OpenQuery(db, u"qryLaundryReport"_s,
                                          {{u"pDatum"_s, DbDateText(day)}, {u"List"_s, MParams::GetParam(QString::fromLatin1(ParamKey::NO_LAUNDRY))}});
    Recordset staff = db.Open(u"SELECT ChambermaidID, Chambermaid FROM tblChambermaid ORDER BY Chambermaid"_s);
    const QStringList fields{u"RentID"_s, u"Room"_s, u"Code"_s, u"ChambermaidID"_s, u"Info"_s, u"Lakens"_s, u"AnimalCount"_s, u"Details"_s, u"DateFrom"_s, u"DateTo"_s};
    const QStringList captions{QString(), u"Kooi"_s, u"Code"_s, QString(), u"Info"_s, u"Lakens"_s, u"Dieren"_s, u"Details"_s, u"Van"_s, u"Tot"_s};
    // Widths of 0 hide RentID and ChambermaidID; -1 gives Details the space the other columns
    // leave.
    const QList<int> widths{0, 18, 8, 0, 8, 10, 8, -1, 8, 8};
    const QString aligns = u"LLCCCCCLCC"_s;
    const bool shortList = yes(ParamKey::LAUNDRY_SHORTLIST);
    // Cleaning marks are only printed on the list for today.
    const bool markCleaning = yes(ParamKey::ROOM_CLEANING) && day == Clock::Today();

    struct Group {
        QString name;
        QVariant id;  // invalid: nobody
    };
    QList<Group> groups;
    groups.append({staff.RecordCount() > 0 ? u"???"_s : QString(), QVariant()});
    for (staff.MoveFirst(); !staff.IsEOF(); staff.MoveNext())
        groups.append({staff.Text(u"Chambermaid"_s), staff.Long(u"ChambermaidID"_s)});

    Table t;
    int page = 1;
    bool calculated = false;
    // The page's title, in capitals, before the staff member's name.
    const QString heading = u"Lijst Kuisploeg"_s.toUpper() + u' ';
    const auto header = [&](const QString& name) {
        // The 8-point font and the scale origin seven columns left are set only for the first
        // header, so later headers keep the same origin.
        if (!calculated) {
            p.SetFontSize(8);
            p.SetScaleLeft(-TabX(p, 7));
            calculated = true;
        }
        companyHeader(p);
        p.SetFontSize(10);
        p.Print(heading + name + u"  "_s + DayReport::TitleDate(day).toUpper());
        p.SetFontName(u"Arial"_s);
        p.SetFontSize(8);
        p.Print();
        p.SetCurrentX(0);
        // Borders are computed again in Arial 8, the font the rows are printed in.
        t.x = layout(p, widths);
        t.top = tableRule(p, t.x.last());
        for (int c = 0; c < captions.size(); ++c)
            cell(p, t, c, captions[c], u'C', true);
        p.Print();
        t.headerBottom = tableRule(p, t.x.last());
    };
    bool anyGroup = false;
    QString member;
    // A room's stays stay together, above the footer three lines from the bottom; a page keeps
    // eight free lines.
    const auto breakPage = [&] {
        // The open table is closed with its columns before the footer and the new page.
        drawColumns(p, t, false);
        PrintPageFooter(p, page++, 3);
        p.NewPage();
        p.Print();
        p.Print();
        p.Print();
        header(member);
    };
    PageFlow flow(p, gPrinterProps.Bottom(), breakPage);
    for (const Group& g : groups) {
        QList<int> members;
        QStringList memberRooms;
        for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
            // A null or 0 ChambermaidID both mean nobody.
            const bool nobody = rows.IsNull(u"ChambermaidID"_s) || rows.Long(u"ChambermaidID"_s) == 0;
            const bool mine = g.id.isValid() ? (!nobody && rows.Long(u"ChambermaidID"_s) == g.id.toLongLong()) : nobody;
            if (mine && (!shortList || rows.Long(u"AnimalCount"_s) > 0)) {
                // Record positions are kept, so the rows can be revisited with Move while the room
                // blocks are printed.
                members << rows.AbsolutePosition();
                memberRooms << rows.Text(u"Room"_s);
            }
        }
        if (members.isEmpty())
            continue;
        // Each group after the first starts on a new page.
        if (anyGroup)
            p.NewPage();
        anyGroup = true;
        page = 1;
        member = g.name;
        header(g.name);
        flow.PageBegun();
        for (int i = 0; i < members.size(); ++i) {
            rows.Move(members[i]);
            const QString room = rows.Text(u"Room"_s);
            // The room's lines: one per animal type of each of its stays (one at least), and its rule.
            QList<QStringList> typesOf;
            int lines = 0;
            // Counts the lines of this and the following rows of the same room: each stay takes as
            // many lines as it has animal types, at least one.
            for (int k = i; k < members.size() && memberRooms[k] == room; ++k) {
                rows.Move(members[k]);
                typesOf << animalTypes(db, rows.Long(u"RentID"_s));
                lines += std::max<int>(1, int(typesOf.last().size()));
            }
            rows.Move(members[i]);
            const double lineHeight = p.TextHeight();
            // Example: two stays with one and three types give 4 lines; (4 + 1 + 3) lines equals
            // the minimum of 8, so 8 line heights go to Keep.
            flow.Keep(std::max(8 * lineHeight, (lines + 1 + 3) * lineHeight));
            // A room taller than a page goes on, line by line, on the next; none reaches the footer.
            const auto keepLine = [&] {
                // A line that would come within three lines of the bottom starts a new page first.
                if (!PageFlow::Fits(p.CurrentY(), lineHeight, gPrinterProps.Bottom() - 3 * lineHeight)) {
                    breakPage();
                    flow.PageBegun();
                }
            };
            bool first = true;
            int stay = 0;
            // The stays of one room follow each other.
            for (;;) {
                keepLine();
                const double lineY = p.CurrentY();
                for (int c = 0; c < fields.size(); ++c) {
                    // Details is filled by the animal types below, and the room name appears only
                    // on the room's first stay.
                    if (c == 7 || (!first && c == 1))
                        continue;
                    cell(p, t, c, rows.Text(fields[c]), aligns[c], true);
                }
                // Back to the row's line, so the first type prints beside the stay's fields.
                p.SetCurrentY(lineY);
                const QStringList types = typesOf.value(stay++);
                // A stay without types still takes one line.
                if (types.isEmpty())
                    p.Print();
                for (qsizetype k = 0; k < types.size(); ++k) {
                    if (k > 0)
                        keepLine();
                    cell(p, t, 7, types[k], u'L', true);
                    p.Print();
                }
                if (i + 1 < members.size()) {
                    if (memberRooms[i + 1] == room) {
                        // The next row is the same room: the loop moves on to it; the outer loop's
                        // increment then starts at the following room.
                        ++i;
                        rows.Move(members[i]);
                        first = false;
                        continue;
                    }
                }
                break;
            }
            if (markCleaning) {
                // Matches a cleaning record whose cage name is a prefix of this room name; only
                // the first match is read.
                Recordset cleaned = db.Open(u"SELECT tblRoomsCleaned.LastUsed, tblRoomsCleaned.Cleaned FROM tblRoomsCleaned "
                                            "INNER JOIN tblCages ON tblRoomsCleaned.RoomID = tblCages.ID WHERE :pRoom LIKE (tblCages.Name || '%')"_s,
                                            {{u":pRoom"_s, room}});
                // The mark shows when the room was never cleaned or was last used before it was
                // cleaned.
                if (!cleaned.IsEOF()
                    && (cleaned.IsNull(u"Cleaned"_s) || (cleaned.Date(u"LastUsed"_s).isValid() && cleaned.Date(u"LastUsed"_s) < cleaned.Date(u"Cleaned"_s)))) {
                    keepLine();
                    // A check mark right-aligned in the room column, printed at the current y.
                    cell(p, t, 1, u"\u2714"_s, u'R', false);
                }
            }
            p.SetCurrentX(0);
            tableRule(p, t.x.last());
        }
        // The group's last page: columns closed and its footer printed.
        drawColumns(p, t, false);
        PrintPageFooter(p, page, 3);
    }
    p.EndDoc();
}

// Reads the meal rows with their cage names, ordered by ConnectID and then Sequence, so the cages
// of one linked group are adjacent. Prints the total persons, a count of tables by size, the
// single cages and then each linked group with its own total. kind picks the title and is clamped
// to 0..2.
void PrintMealSummary(CPrinter& p, Database& db, const QDate& day, int kind)
{
    struct Cage {
        QString name;
        qint64 persons = 0, babies = 0;
        qint64 group = 0;
    };
    // The meal rows the day list wrote on this connection; none when it never wrote them.
    modTempDB::EnsureWorkTable(db, u"tblLaundry"_s);
    Recordset rs = db.Open(u"SELECT tblCages.Name, tblLaundry.Persons, tblLaundry.Babys, tblLaundry.ConnectID, tblLaundry.Sequence "
                           "FROM tblLaundry INNER JOIN tblCages ON tblLaundry.ItemID = tblCages.ID "
                           "ORDER BY tblLaundry.ConnectID, tblLaundry.Sequence"_s);
    QList<Cage> cages;
    QHash<qint64, int> groupSize;
    qint64 total = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const Cage c{rs.Text(u"Name"_s), rs.Long(u"Persons"_s), rs.Long(u"Babys"_s), rs.Long(u"ConnectID"_s)};
        cages << c;
        // Cages per ConnectID: a group of one is printed as a single cage, larger ones as linked
        // groups.
        groupSize[c.group] += 1;
        // The total counts persons only, not babies.
        total += c.persons;
    }
    const auto personsText = [](qint64 persons, qint64 babies) {
        // Example: 4 persons and 1 baby give "4 pers. (+1)"; no babies add nothing.
        return u"%1 pers."_s.arg(persons) + (babies > 0 ? u" (+%1)"_s.arg(babies) : QString());
    };
    static const char* const titles[] = {"ONTBIJTEN", "HALF PENSION", "VOL PENSION"};
    const QString titleLine = QString::fromLatin1(titles[std::clamp(kind, 0, 2)]) + u" : "_s + DayReport::TitleDate(day);
    // Set by the first header and used again for continuation pages and for the switch to the
    // right half.
    double listStart = 0;
    double originLeft = 0;
    const auto mealHeader = [&](bool first) {
        if (first) {
            p.Print();
            p.SetCurrentY(gPrinterProps.MarginTop());
            companyHeader(p);
        }
        p.SetFontName(u"Arial"_s);
        p.SetFontSize(10);
        originLeft = -56.7 * gLeftMargin;
        p.SetScaleLeft(originLeft);
        p.SetCurrentX(0);
        if (first) {
            p.Print(titleLine);
            p.Print();
            listStart = p.CurrentY();
        } else {
            p.NewPage();
            p.Print();
            p.Print();
            p.Print(titleLine + u" (Vervolg)"_s);
            // A continuation page lists from the same y as the first page.
            p.SetCurrentY(listStart);
        }
        p.SetFontSize(8);
    };
    Table t;
    // A rule across the whole table at the current y, without moving the cursor.
    const auto rule = [&] {
        const double y = p.CurrentY();
        p.Line(t.x.first(), y, t.x.last(), y);
    };
    // Cells are printed unshortened, left-aligned unless an alignment is given, and each row ends
    // with its own rule.
    const auto row = [&](const QStringList& texts, QList<QChar> aligns = {}) {
        for (int c = 0; c < texts.size(); ++c)
            cell(p, t, c, texts[c], aligns.value(c, u'L'), false);
        p.Print();
        rule();
    };

    mealHeader(true);
    const double lineHeight = p.TextHeight();
    // A section's table that would pass the page's bottom is closed there and goes on under its
    // heading on the next page; a heading never stands without its first line.
    struct Section {
        QStringList heading;
        bool cleanHeader = false;
        bool closingRule = false;  // its rows have no rule of their own
    };
    // The section in progress, so the flow's break lambda can close its table and repeat its
    // heading on the next page.
    std::optional<Section> open;
    const auto heading = [&] {
        t.top = p.CurrentY();
        rule();
        row(open->heading);
        t.headerBottom = p.CurrentY();
    };
    PageFlow flow(p, gPrinterProps.Bottom(), [&] {
        if (open) {
            if (open->closingRule)
                rule();
            drawColumns(p, t, open->cleanHeader);
        }
        mealHeader(false);
        if (open)
            heading();
    });
    const auto startSection = [&](const Section& s) {
        // Cleared before Keep, so a break caused here closes no table; the heading then prints on
        // the page its first line is on.
        open.reset();
        flow.Keep(2 * lineHeight);
        open = s;
        heading();
    };
    const auto endSection = [&] {
        if (open->closingRule)
            rule();
        drawColumns(p, t, open->cleanHeader);
        open.reset();
    };
    // Totals.
    t.x = {0, 2000, 3200};
    flow.Keep(lineHeight);
    t.top = p.CurrentY();
    rule();
    row({u"Totaal"_s, QString::number(total)}, {u'L', u'R'});
    drawColumns(p, t, false);
    p.Print();
    // Tables by size.
    QList<QString> sizes;
    QHash<QString, int> perSize;
    {
        // Persons and babies summed per group, in the order the groups first appear.
        QHash<qint64, QPair<qint64, qint64>> sums;
        QList<qint64> order;
        for (const Cage& c : cages) {
            if (!sums.contains(c.group))
                order << c.group;
            sums[c.group].first += c.persons;
            sums[c.group].second += c.babies;
        }
        // Groups with equal labels are counted together: groups of 2, 2 and 4 + 1 give "2 pers."
        // twice and "4 pers. (+1)" once.
        for (qint64 g : order) {
            const QString label = personsText(sums[g].first, sums[g].second);
            if (!perSize.contains(label))
                sizes << label;
            perSize[label] += 1;
        }
        // Sorted as text, so "10 pers." comes before "2 pers.".
        std::sort(sizes.begin(), sizes.end());
    }
    // Its rows are printed without rules, so the section ends with one closing rule.
    startSection({{u"Tafels:"_s, u"Aantal"_s}, false, true});
    for (const QString& label : sizes) {
        flow.Keep(lineHeight);
        cell(p, t, 0, label, u'L', true);
        cell(p, t, 1, QString::number(perSize.value(label)), u'R', true);
        p.Print();
    }
    endSection();
    // Single cages.
    t.x = {0, 300, 2000, 3200};
    p.Print();
    startSection({{u"Individueel"_s}, true, false});
    for (const Cage& c : cages)
        if (groupSize.value(c.group) == 1) {
            flow.Keep(lineHeight);
            row({QString(), c.name, personsText(c.persons, c.babies)});
        }
    endSection();
    // Linked groups, numbered from 1; a group that does not fit goes to the right half, then to a new page.
    bool rightHalf = false;
    int number = 0;
    for (int i = 0; i < cages.size();) {
        const qint64 g = cages[i].group;
        const int members = groupSize.value(g);
        if (members <= 1) {
            ++i;
            continue;
        }
        ++number;
        // A group takes its cages plus six lines; when that does not fit, the right half of the
        // page is used, and after it a new page.
        if (!PageFlow::Fits(p.CurrentY(), (members + 6) * lineHeight, gPrinterProps.Bottom())) {
            if (!rightHalf) {
                rightHalf = true;
                // Shifting the origin by half the scale width puts x 0 in the right half; the list
                // restarts at the page's list start.
                p.SetScaleLeft(originLeft - p.ScaleWidth() / 2);
                p.SetCurrentY(listStart);
            } else {
                rightHalf = false;
                mealHeader(false);
            }
        }
        p.Print();
        t.top = p.CurrentY();
        rule();
        row({u"Groep: "_s + QString::number(number)});
        t.headerBottom = p.CurrentY();
        qint64 persons = 0, babies = 0;
        // The count of members is also bounded by the end of the list.
        for (int k = 0; k < members && i < cages.size(); ++k, ++i) {
            row({QString(), cages[i].name, personsText(cages[i].persons, cages[i].babies)});
            persons += cages[i].persons;
            babies += cages[i].babies;
        }
        row({QString(), u"totaal"_s, personsText(persons, babies)}, {u'L', u'R', u'L'});
        drawColumns(p, t, true);
    }
    p.EndDoc();
}
}  // namespace ReportPrint
