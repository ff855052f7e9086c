// The body of a document: the stays (as the grid shows them, or as runs of nights at one day
// price), the extras or bill lines, the payments, and the one payment of a payment proof.
#include "documents/DocumentRun.h"

#include "core/db/Database.h"
#include "core/print/CPrinter.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/Locale.h"
#include "core/util/modMath.h"
#include "documents/DocumentTexts.h"
#include "masterdata/modHouse.h"
#include "stays/clsTotals.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {
// The date in the first blank-separated word of the trimmed cell, so a cell such as "12/03/2024
// 10:00" gives only its day.
QDate cellDate(const QString& text) { return modMath::NzDate(text.trimmed().section(u' ', 0, 0)).date(); }
// An invalid date gives an empty string, so a cell that does not parse leaves its column blank.
QString shortDate(const QDate& d) { return d.isValid() ? BeLocale::ShortDate(d) : QString(); }
// Same parse as cellDate, printed with a two-digit year: 5 March 2024 becomes "05/03/24"; an
// invalid date gives "".
QString dayMonthYear2(const QString& text)
{
    const QDate d = cellDate(text);
    return d.isValid() ? d.toString(u"dd/MM/yy"_s) : QString();
}
double cellNumber(const QString& text) { return modMath::NzDouble(text.trimmed()); }
// "@@@@@": right-aligned in a field of five characters.
QString field5(const QString& text) { return text.rightJustified(5, u' '); }
}

// One amount line at fixed columns: dates ending at m_DatesRight, count 2200 twips and price 1100
// twips left of m_Right, amount ending at m_Right. The line ends after the amount only when VAT is
// hidden; otherwise it stays open for the rate's letter that bookVat prints.
void DocumentRun::printLine(const QString& dates, const QString& count, const QString& price, const QString& amount,
                            double vatRate, double stayAmount, bool hasRate)
{
    // Empty dates skip the dates column instead of printing an empty text.
    if (!dates.isEmpty())
        PrintAligned(dates, u"R"_s, m_DatesRight, false);
    PrintAligned(count, u"R"_s, m_Right - 2200, false);
    PrintAligned(price, u"R"_s, m_Right - 1100, false);
    PrintAligned(amount, u"R"_s, m_Right, !m_ShowVat);
    if (!m_ShowVat)
        return;
    if (hasRate)
        bookVat(vatRate, stayAmount, true, true);
    // A rate that cannot be found prints no letter; the line still ends.
    if (!hasRate || VatCode(vatRate).isEmpty())
        m_p.Print();
}

// Prints the title without a page-break check; with no data rows the width stays 0.
double DocumentRun::staysTitle()
{
    sectionTitle(word(u"ROOMS"_s, u"Kooien"_s), false);
    // Occupants start at one column right of the longest cage name and three blanks.
    double width = 0;
    for (int r = m_job.rent.FixedRows(); r < m_job.rent.Rows(); ++r)
        width = qMax(width, textWidth(word(m_job.rent.Text(r, u"Name"_s)) + u"   "_s));
    return width;
}

// Without dates the wrap still keeps room for ten "X"s, so day-price lines wrap where grid lines
// with a date would.
int DocumentRun::printOccupant(const QString& occupant, double nameWidth, const QString& dates, bool doPrint)
{
    // The animals' names wrap before the dates column; the dates stand on their last line.
    const double left = m_Layout.Twips(4) + nameWidth;
    if (doPrint)
        m_p.SetCurrentX(left);
    return PrintWrapped(occupant, left, m_DatesRight, doPrint, dates.isEmpty() ? u"XXXXXXXXXX"_s : dates);
}

// An empty rent grid prints nothing, not even the title, in either mode; the day-price mode then
// reads the stays from the database itself.
void DocumentRun::PrintStays()
{
    if (m_job.rent.DataRows() == 0)
        return;
    if (MParams::ParamIsYes(QString::fromLatin1(ParamKey::DAYPRICES)))
        printStaysDayPrices();
    else
        printStaysGrid();
}

// One line per grid row; a cage's name is printed only on the first row carrying its itemid, and
// later rows of that cage show only the occupant and amounts.
void DocumentRun::printStaysGrid()
{
    const GridText& g = m_job.rent;
    const double t4 = m_Layout.Twips(4);
    const double nameWidth = staysTitle();
    QSet<QString> cages;
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        const QDate from = cellDate(g.Text(r, u"DagFrom"_s)), to = cellDate(g.Text(r, u"DagTo"_s));
        // A single day shows one date, a longer stay "from-to"; either side that does not parse is
        // blank.
        const QString dates = from == to ? shortDate(from) : shortDate(from) + u"-"_s + shortDate(to);
        const QString occupant = g.Text(r, u"NameOccupant"_s);
        const bool guest = m_ShowGuest && !occupant.isEmpty();
        // Measuring answers the lines less one, so adding 1 asks for every line the occupant
        // takes; without an occupant one line is asked for.
        CheckPageBreak(guest ? printOccupant(occupant, nameWidth, dates, false) + 1 : 1);
        const QString cage = g.Text(r, u"itemid"_s);
        if (!cages.contains(cage)) {
            cages.insert(cage);
            PrintAligned(word(g.Text(r, u"Name"_s)), u"L"_s, t4, false);
        }
        if (guest)
            printOccupant(occupant, nameWidth, dates, true);
        const QString rate = g.Text(r, u"BTW"_s);
        // A blank BTW cell means no VAT booking; the line then ends without a letter.
        printLine(dates, g.Text(r, u"TimeTotal"_s), g.Text(r, u"Price"_s), g.Text(r, u"SubTotal"_s), cellNumber(rate),
                  cellNumber(g.Text(r, u"SubTotal"_s)), !rate.trimmed().isEmpty());
    }
    // The number of distinct cages; PrintExtras indents and groups the extras under cage headings
    // when it is 2 or more.
    m_CageCount = int(cages.size());
}

// Each row is one night (a tblDayPrice row) or a whole rent without day prices; rows come in cage
// sequence, then day, then DateFrom. Consecutive rows are merged into runs of nights at one price,
// each printed as a single line.
void DocumentRun::printStaysDayPrices()
{
    const double t4 = m_Layout.Twips(4);
    const double nameWidth = staysTitle();
    m_CageCount = 0;

    Recordset rs = m_db.Open(
        u"SELECT tblRents.ItemID, tblRents.DateFrom, tblRents.DateTo, tblCages.Name AS CageName, tblCages.Code AS CageCode, "
        "tblCages_1.Name AS LinkName, tblRents.NameOccupant, tblRents.TimeTotal, tblRents.Price, tblRents.SubTotal, "
        "tblRents.BTW, tblDayPrice.[Day], tblDayPrice.Price AS DagPrijs, tblDayPrice.Web, tblRents.ResID "
        "FROM tblRents INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID "
        "INNER JOIN tblCagesSequence ON tblRents.ItemID = tblCagesSequence.ItemsID "
        "LEFT JOIN tblDayPrice ON tblRents.ID = tblDayPrice.RentID "
        "LEFT JOIN tblCages AS tblCages_1 ON tblRents.LinkItemID = tblCages_1.ID "
        "WHERE tblRents.ResID = :pResID "
        "ORDER BY tblCagesSequence.Sequence, tblDayPrice.[Day], tblRents.DateFrom"_s,
        {{u":pResID"_s, m_DocResID}});

    struct Night {
        qint64 cage = 0;
        QString name, occupant;
        double price = 0, rate = 0;
        QDate first, end;
    };
    // Whether a run is pending; stays false when the query returns no rows.
    bool open = false;
    Night run;
    // The cage's name and the occupant stand on the first line of their run: the page break is
    // asked for all of it, so a name never stays behind at the foot of a page.
    bool runStartsCage = false, runShowsGuest = false;
    // Prints the pending run; the page break is checked before the cage name and occupant are
    // printed.
    auto printRunLine = [&] {
        CheckPageBreak(runShowsGuest ? printOccupant(run.occupant, nameWidth, QString(), false) + 1 : 1);
        if (runStartsCage)
            PrintAligned(word(run.name), u"L"_s, t4, false);
        if (runShowsGuest)
            printOccupant(run.occupant, nameWidth, QString(), true);
        // The end is exclusive: first 1 March and end 4 March give 3 nights, shown as 1 to 3
        // March; one night shows its single date.
        const int nights = int(run.first.daysTo(run.end));
        const QString dates = nights <= 1 ? shortDate(run.first) : shortDate(run.first) + u"-"_s + shortDate(run.end.addDays(-1));
        // The amount is recalculated from the run, not read from SubTotal: 25.00 a night for 3
        // nights gives 75.00, booked on the run's rate.
        const double amount = run.price * nights;
        printLine(dates, QString::number(nights), modMath::Format2Dec(run.price), modMath::Format2Dec(amount), run.rate,
                  amount, true);
    };
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Night n;
        n.cage = rs.Long(u"ItemID"_s);
        n.name = rs.Text(u"CageName"_s);
        if (!rs.IsNull(u"LinkName"_s))
            n.name += u"-"_s + rs.Text(u"LinkName"_s);
        // Garage cages never show an occupant, so their runs do not split on occupant names.
        n.occupant = modHouse::IsGarage(rs.Text(u"CageCode"_s)) ? QString() : rs.Text(u"NameOccupant"_s);
        n.rate = rs.Dbl(u"BTW"_s);
        // A day price makes a one-night row on Day; without it the rent's own Price covers
        // DateFrom to DateTo.
        if (!rs.IsNull(u"DagPrijs"_s)) {
            n.price = rs.Dbl(u"DagPrijs"_s);
            n.first = rs.Date(u"Day"_s).date();
            n.end = n.first.addDays(1);
        } else {
            n.price = rs.Dbl(u"Price"_s);
            n.first = rs.Date(u"DateFrom"_s).date();
            n.end = rs.Date(u"DateTo"_s).date();
        }
        // The first row opens a run that always carries the cage name; it shows the occupant
        // whenever guests are shown.
        if (!open) {
            run = n;
            open = true;
            runStartsCage = true;
            runShowsGuest = m_ShowGuest;
            continue;
        }
        // A row extends the run only in the same cage, at the exact same price and starting on the
        // run's end day, and, when guests are shown, for the same occupant; any gap or price
        // change starts a new line.
        const bool continues = n.cage == run.cage && n.price == run.price && n.first == run.end
                               && (!m_ShowGuest || n.occupant == run.occupant);
        if (continues) {
            run.end = n.end;
            continue;
        }
        printRunLine();
        // The cage name is printed again only when the cage changes, so split runs of one cage
        // share one name.
        runStartsCage = n.cage != run.cage;
        runShowsGuest = m_ShowGuest && !n.occupant.isEmpty();
        run = n;
    }
    // The last run is still pending after the loop.
    if (open)
        printRunLine();
}

// Bills print an empty section title. Reservations with two or more cages indent each extra by
// three "X"s and group the extras under a heading per cage.
void DocumentRun::PrintExtras()
{
    const GridText& g = m_job.hire;
    const double t4 = m_Layout.Twips(4);
    sectionTitle(m_FromBill ? QString() : word(u"EXTRAS"_s, u"Andere rekeningen"_s), true);
    // The extras grid of the editor names the stay's cage "tblCages.Name"; older callers
    // "tblCages_1.Name".
    const QString cageField = g.HasColumn(u"tblCages_1.Name"_s) ? u"tblCages_1.Name"_s : u"tblCages.Name"_s;
    // A marker, so the first row's cage normally differs from it and gets its heading.
    QString previousCage = u"x_X-y"_s;
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        const double indent = !m_FromBill && m_CageCount >= 2 ? textWidth(u"XXX"_s) : 0.0;
        QString text = word(g.Text(r, u"Art"_s));
        const QString desc = g.Text(r, u"Desc"_s);
        // A bill line always appends its description; a reservation extra with HireType "T" does
        // not.
        if (!desc.isEmpty() && (m_FromBill || g.Text(r, u"HireType"_s) != u"T"_s))
            text += u" - "_s + desc;
        const QString date = dayMonthYear2(g.Text(r, m_FromBill ? u"Date"_s : u"Date_From"_s));
        // Measured first, so the cage heading and the wrapped text can be kept on one page.
        const int lines = PrintWrapped(text, t4 + indent, m_DatesRight, false, date);
        if (indent > 0) {
            const QString cage = g.Text(r, cageField);
            if (cage != previousCage) {
                // The cage's heading goes to a new page with its first extra.
                CheckPageBreak(lines + 2);
                PrintAligned(cage.isEmpty() ? word(u"GENERAL"_s, u"Algemeen"_s) : cage, u"L"_s, t4, true);
                previousCage = cage;
            }
        }
        CheckPageBreak(lines + 1);
        PrintWrapped(text, t4 + indent, m_DatesRight, true, date);
        PrintAligned(date, u"R"_s, m_DatesRight, false);
        PrintAligned(field5(g.Text(r, u"Aantal"_s)), u"R"_s, m_Right - 2200, false);
        // Bit 256 of Props marks a free extra: "Gratis" ends the line, with no price and no VAT
        // booking. The leading "0" makes an empty Props read as 0; "260" gives 260 & 256 = 256,
        // free.
        if (!m_FromBill && (modMath::NzLong(u"0"_s + g.Text(r, u"Props"_s)) & 256) != 0) {
            PrintAligned(word(u"Gratis"_s, u"Gratis"_s), u"R"_s, m_Right, true);
            continue;
        }
        const QString rate = g.Text(r, u"BTW"_s);
        const double amount = cellNumber(g.Text(r, u"SubTotal"_s));
        PrintAligned(modMath::Format2Dec(cellNumber(g.Text(r, u"Price"_s))), u"R"_s, m_Right - 1100, false);
        PrintAligned(modMath::Format2Dec(amount), u"R"_s, m_Right, !m_ShowVat);
        if (!m_ShowVat)
            continue;
        if (!rate.trimmed().isEmpty())
            bookVat(cellNumber(rate), amount, false, true);
        if (rate.trimmed().isEmpty() || VatCode(cellNumber(rate)).isEmpty())
            m_p.Print();
    }
}

namespace {
// A type starting with "CADEAUBON" in any case gets the dictionary word for it, followed by the
// rest of the text after those nine characters: "CADEAUBON 12" becomes the word plus " 12".
QString paymentType(const QString& type, const std::function<QString(const QString&)>& word)
{
    if (type.startsWith(u"CADEAUBON"_s, Qt::CaseInsensitive))
        return word(u"CADEAUBON"_s) + type.mid(9);
    return type;
}
}

// One wrapped line per payment row, with its date and its amount as currency; bills read the
// Payment column, reservations Total.
void DocumentRun::PrintPayments()
{
    const GridText& g = m_job.pay;
    if (g.DataRows() == 0)
        return;
    const double t4 = m_Layout.Twips(4);
    sectionTitle(word(u"BETALINGN"_s, u"Betalingen"_s), true);
    const auto dict = [this](const QString& code) { return word(code, u"Geschenkbon"_s); };
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        CheckPageBreak(2);
        // Trimmed, so an empty description leaves no trailing blank.
        const QString text = (paymentType(g.Text(r, u"Type"_s), dict) + u' ' + g.Text(r, u"Desc"_s)).trimmed();
        const QString date = dayMonthYear2(g.Text(r, u"Date"_s));
        const int lines = PrintWrapped(text, t4, m_DatesRight, false, date);
        CheckPageBreak(lines + 1);
        PrintWrapped(text, t4, m_DatesRight, true, date);
        PrintAligned(date, u"R"_s, m_DatesRight, false);
        const double amount = cellNumber(g.Text(r, m_FromBill ? u"Payment"_s : u"Total"_s));
        PrintAligned(MParams::FormatCurrency(amount), u"R"_s, m_Right, true);
    }
}

// Prints only the payment row named by the bag's Row; a row outside the grid's data rows prints
// nothing, not even the title.
void DocumentRun::PrintProofPayment()
{
    const GridText& g = m_job.pay;
    const int row = modMath::NzLong(bag(DocKey::Row));
    if (row < g.FixedRows() || row >= g.Rows())
        return;
    const double t4 = m_Layout.Twips(4);
    sectionTitle(word(u"BETALING"_s, u"Betalingen"_s), true);
    CheckPageBreak(2);
    const QString name = g.Text(row, u"Name"_s);
    if (!name.isEmpty()) {
        m_p.SetCurrentY(m_p.CurrentY() + textHeight() / 2);
        PrintAligned(word(name), u"L"_s, t4, true);
    }
    // The description starts a third of the way from t4 to the dates column, in whole twips: t4
    // 1000 and m_DatesRight 7000 give 3000.
    const double descLeft = double(qint64(t4 + (m_DatesRight - t4) / 3));
    const double top = m_p.CurrentY();
    PrintWrapped(g.Text(row, u"Type"_s).trimmed(), t4, m_DatesRight, true, QString());
    const QString desc = g.Text(row, u"Desc"_s).trimmed();
    const int lines = PrintWrapped(desc, descLeft, m_DatesRight, false, u" "_s);
    CheckPageBreak(lines + 1);
    PrintWrapped(desc, descLeft, m_DatesRight, true, u" "_s);
    const double after = m_p.CurrentY();
    // The date and the amount go back up to the line the type started on.
    m_p.SetCurrentY(top);
    // This date stands nine "X" widths right of the usual dates column.
    PrintAligned(dayMonthYear2(g.Text(row, u"Date"_s)), u"R"_s, m_DatesRight + textWidth(u"XXXXXXXXX"_s), false);
    const double amount = cellNumber(g.Text(row, m_FromBill ? u"Payment"_s : u"Total"_s));
    PrintAligned(MParams::FormatCurrency(amount), u"R"_s, m_Right, true);
    // The position ends below whichever is lower, the wrapped description or the amount line.
    if (after > m_p.CurrentY())
        m_p.SetCurrentY(after);
}
