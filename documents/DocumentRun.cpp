/*
 * Prints one document (invoice, bill, proof of payment or slip) through a CPrinter, to the printer
 * or to the preview. Run resets the state, chooses the printer and trays, then reads and bounds
 * the layout. It then prints the address, letterhead, header, sections, totals and bank line as
 * numbered steps; each step's failure is reported and the run goes on. The VAT tables map rates to
 * letters, bookVat adds each line to them, and VatRows turns them into base and VAT per letter.
 * PrintAligned, PrintWrapped and CheckPageBreak place the text and start new pages with a
 * continuation header and the tray the settings choose.
 */
#include "documents/DocumentRun.h"

#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/print/CPrinter.h"
#include "core/print/GlobalPrinter.h"
#include "core/print/PageFlow.h"
#include "core/print/clsPrinterProps.h"
#include "core/print/modPrint.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/Vat.h"
#include "core/util/modMath.h"
#include "documents/DocumentTexts.h"
#include "stays/clsTotals.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace modPrint {
// position is 1-based. The word comes back with the spaces after it, and position moves past them.
// For "ab  cd" from 1, the result is "ab  " with position 5, then "cd" with position 7, then "" at
// the end.
QString NextWord(const QString& text, int& position)
{
    const int n = int(text.size());
    int i = qMax(position, 1) - 1;
    if (i >= n)
        return QString();
    const int start = i;
    while (i < n && text.at(i) != u' ')
        ++i;
    while (i < n && text.at(i) == u' ')
        ++i;
    position = i + 1;
    return text.mid(start, i - start);
}
}

DocumentRun::DocumentRun(Database& db, CPrinter& printer, const clsTotals& bag, const DocumentPrinting::Job& job)
    : m_db(db), m_p(printer), m_bag(bag), m_job(job)
{
}

// ----- Small helpers --------------------------------------------------------------------------

QString DocumentRun::bag(const char* key) const { return m_bag.Value(QString::fromLatin1(key)); }
double DocumentRun::bagNumber(const char* key) const { return modMath::NzDouble(bag(key)); }
double DocumentRun::discountPercent() const { return m_FromBill ? 0.0 : m_job.discount; }
QString DocumentRun::word(const QString& code, const QString& defaultText) { return m_dict.Text(code, defaultText); }
double DocumentRun::textHeight(const QString& sample) const { return m_p.TextHeight(sample); }
double DocumentRun::textWidth(const QString& text) const { return m_p.TextWidth(text); }

// Column n starts (n - 1) average character widths from the left, and columns 0 and 1 both start
// at 0. With widths of 100 twips, column 25 starts at 2400.
double DocumentRun::tabX(int column) const
{
    const double w = QFontMetricsF(m_p.Font()).averageCharWidth();
    return qMax(0, column - 1) * w;
}

void DocumentRun::printRun(double x, const QString& text)
{
    m_p.SetCurrentX(x);
    m_p.PrintOn(text);
}

bool DocumentRun::invoiceNumberShown() const
{
    const QString v = MParams::GetParam(QString::fromLatin1(DocParam::InvoiceNumber)).trimmed();
    return v.isEmpty() || (modMath::IsNumeric(v) && modMath::NzDouble(v) == 0);
}

bool DocumentRun::abandoned() const { return m_p.Cancelled(); }

void DocumentRun::report(int step, int number, const QString& description)
{
    // The message box shows the error's number and text, and its title names the failing step.
    Msg::Box(QString::number(number) + u": "_s + description, u"modPrint: PrintDocument at line "_s + QString::number(step));
}

// ----- The run --------------------------------------------------------------------------------

void DocumentRun::ResetState()
{
    m_Page = 1;
    m_IsInvoice = m_job.isInvoice;
    m_FromBill = m_job.fromBill;
    m_DocResID = m_job.resId;
    // An invoice always shows VAT. Other documents show it only when the RESUME_BTW parameter says
    // yes.
    m_ShowVat = MParams::ParamIsYes(QString::fromLatin1(ParamKey::RESUME_BTW)) || m_IsInvoice;
    m_ShowGuest = MParams::ParamIsYes(QString::fromLatin1(ParamKey::FACT_GUEST));
    m_IsProof = false;
    m_CageCount = 0;
    m_RateCodes.clear();
    m_CodeIndex.clear();
    m_VatRates.clear();
    m_VatSums.clear();
    m_VatLetters.clear();
    m_StayLines.clear();
    m_ExtraLines.clear();
}

void DocumentRun::readTrays(bool canDuplex)
{
    const QString section = QString::fromLatin1(modPrint::kInvoice);
    // "lade" is the tray of later pages and "lade1" the tray of the first page. Without a first
    // tray, the first page uses the later one.
    m_laterBin = modPrint::Setting(section, u"lade"_s);
    m_firstBin = modPrint::Setting(section, u"lade1"_s);
    if (m_firstBin.isEmpty())
        m_firstBin = m_laterBin;
    m_SameBin = m_laterBin == m_firstBin;
    // The duplex setting defaults to "1", which means no duplex. A printer that cannot duplex is
    // forced to 1, and any other value turns duplex on.
    m_duplexSetting = canDuplex ? modMath::NzLong(modPrint::Setting(section, u"Duplex"_s, u"1"_s)) : 1;
    m_Duplex = m_duplexSetting != 1;
}

void DocumentRun::choosePrinter(bool slip)
{
    const QString section = QString::fromLatin1(slip ? modPrint::kSlip : modPrint::kInvoice);
    const QString device = modPrint::SectionDevice(section);
    m_p.SetPaperBin(0);
    if (slip) {
        Global::SelectPrinter(device, QString());
        m_Duplex = m_SameBin = false;
        return;
    }
    // The first page's tray is chosen with the printer; duplex once the printer is measured.
    readTrays(false);
    Global::SelectPrinter(device, m_firstBin);
    readTrays(gPrinterProps.Duplex());
    m_p.SetDuplex(m_duplexSetting);
}

void DocumentRun::PrepareLayout()
{
    m_BankLine = (m_Layout.mask & 256) != 0;
    m_NameLine = (m_Layout.mask & 1) != 0;
    // m_Right lies eight X widths inside the printer's width. m_DatesRight lies 2200 twips and
    // five X widths left of m_Right.
    m_Right = m_p.Width() - textWidth(u"XXXXXXXX"_s);
    m_DatesRight = m_Right - 2200 - textWidth(u"XXXXX"_s);
    // The tab column of the body's left edge: the last one that starts left of T4.
    const double t4 = m_Layout.Twips(4);
    gLeftMargin = 0;
    // gLeftMargin becomes the largest column from 0 to 255 that starts left of T4. With 100-twip
    // widths and T4 = 1134, column 12 (at 1100) is the last one before 1134, so gLeftMargin is 12.
    // If T4 is 0, it stays 0.
    for (int n = 0; n <= 255; ++n) {
        if (tabX(n) >= t4)
            break;
        gLeftMargin = n;
    }
}

void DocumentRun::printLogo()
{
    const QString name = MParams::GetParam(QString::fromLatin1(ParamKeys::PARAM_LOGO_FILE_NAME)).trimmed();
    if (name.isEmpty())
        return;
    // The parameter holds a path below the program folder, written with either slash.
    QString relative = name;
    relative.replace(u'\\', u'/');
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);
    const QDir base(gBasePath);
    // After cleaning, a name such as "../x.png" resolves outside the program folder. That name is
    // reported as an invalid image (481), as is a file that does not load.
    const QString path = QDir::cleanPath(base.absoluteFilePath(relative));
    const QString root = QDir::cleanPath(base.absolutePath()) + u'/';
    QImage logo;
    if (!path.startsWith(root) || !logo.load(path)) {
        report(5, 481, u"Ongeldige afbeelding: "_s + name);
        return;
    }
    // An image without a resolution counts as 96 dots per inch. A 192-pixel-wide image is then 2
    // inches wide, which is 2880 twips, placed at 500, 500.
    const double dpmX = logo.dotsPerMeterX() > 0 ? logo.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = logo.dotsPerMeterY() > 0 ? logo.dotsPerMeterY() : 96 / 0.0254;
    m_p.PaintPicture(logo, 500, 500, logo.width() / dpmX / 0.0254 * 1440.0, logo.height() / dpmY / 0.0254 * 1440.0);
}

bool DocumentRun::Prepare()
{
    // Invoices go to the slip printer when gSlipPrinter is set. Other documents go to the invoice
    // printer.
    choosePrinter(gSlipPrinter && m_job.isInvoice);
    return m_p.Surface().Prepare();
}

void DocumentRun::Run(Target target)
{
    m_toPrinter = target == Target::Printer;
    const bool slip = gSlipPrinter && m_job.isInvoice;
    int step = -1;
    // Each step runs on its own: a failing one is reported and the run goes on.
    auto stepDo = [&](int s, const std::function<void()>& body) {
        step = s;
        if (abandoned())
            return;
        try {
            body();
        } catch (const DbError& e) {
            report(step, e.number, e.description);
        } catch (const std::exception& e) {
            report(step, 5, QString::fromLocal8Bit(e.what()));
        }
    };

    stepDo(-1, [&] { ResetState(); });
    // The preview flows its pages as the invoice printer would, without choosing it.
    if (m_toPrinter)
        stepDo(-1, [&] { choosePrinter(slip); });
    else
        stepDo(-1, [&] { readTrays(modPrint::PrinterHasDuplex(modPrint::SectionDevice(QString::fromLatin1(modPrint::kInvoice)))); });
    const QString language = bag(DocKey::Language).toUpper();
    stepDo(1, [&] { m_Discount = discountPercent() / 100.0; });
    stepDo(2, [&] {
        m_dict.SetLanguageCode(language);
        if (m_toPrinter) {
            Global::InitPrinterPage(1);
        } else {
            // The preview sets its own page mode, orientation and paper size, because no printer
            // page is initialised for it.
            m_p.SetScaleMode(1);
            m_p.SetOrientation(1);
            m_p.SetPaperSize(9);
        }
        m_p.SetFontName(u"Arial"_s);
        m_p.SetFontSize(9);
        m_p.SetCurrentX(0);
        m_p.SetCurrentY(0);
    });
    stepDo(3, [&] { m_Layout = DocumentLayout::Newest(m_db); });
    stepDo(4, [&] {
        PrepareLayout();
        // A stored distance that leaves the rows no room on this paper is read within it.
        m_Layout = m_Layout.WithinPage(layoutPage());
    });
    if (slip) {
        stepDo(5, [&] { PrintSlip(); });
    } else {
        stepDo(5, [&] {
            // Any nonzero Betalingsbewijs value makes this a proof of payment. Such a document
            // gets the proof title and payment in place of stays, extras and totals.
            m_IsProof = bagNumber(DocKey::Betalingsbewijs) != 0;
            printLogo();
        });
        stepDo(6, [&] {
            // The address block moves the cursor and font, so their previous values are put back
            // before the letterhead starts.
            const double x = m_p.CurrentX(), y = m_p.CurrentY(), size = m_p.FontSize();
            if (m_IsInvoice || m_FromBill)
                PrintInvoiceAddress();
            else if (m_IsProof)
                PrintProofTitle();
            else
                PrintCustomerAddress();
            m_p.SetCurrentX(x);
            m_p.SetCurrentY(y);
            m_p.SetFontSize(size);
        });
        stepDo(7, [&] { BuildVatTables(); });
        stepDo(8, [&] {
            PrintLetterhead();
            // A body low on the page begins where its header, a section's title and a row still
            // end above the rows' bottom.
            m_p.SetCurrentY(m_Layout.BodyTopWithin(m_BodyTop, DocumentLayout::kFirstHeaderLines, layoutPage()));
            PrintHeader(false);
        });
        if (m_IsProof) {
            stepDo(9, [&] { PrintProofPayment(); });
        } else {
            stepDo(9, [&] {
                if (!m_FromBill && bagNumber(DocKey::RentTotal) > 0)
                    PrintStays();
            });
            stepDo(10, [&] {
                bool extras = bagNumber(DocKey::HireTotal) != 0;
                // Without a hire total, extras still print when the hire grid's row at FixedRows()
                // has bit 256 set in Props.
                if (!extras && m_job.hire.DataRows() > 0) {
                    const int props = modMath::NzLong(m_job.hire.Text(m_job.hire.FixedRows(), u"Props"_s));
                    extras = (props & 256) != 0;
                }
                if (extras)
                    PrintExtras();
            });
            stepDo(11, [&] {
                if (bagNumber(DocKey::Paid) > 0)
                    PrintPayments();
            });
            stepDo(12, [&] { PrintTotals(); });
        }
        stepDo(13, [&] { PrintBankLine(); });
    }
    // A cancelled run discards the document; otherwise it is sent. Either way, gLeftMargin gets
    // back the parameter value that PrepareLayout overwrote.
    if (abandoned())
        m_p.KillDoc();
    else
        m_p.EndDoc();
    gLeftMargin = modMath::NzLong(MParams::GetParam(QString::fromLatin1(ParamKey::LEFT_MARGIN)));
}

// ----- VAT tables -----------------------------------------------------------------------------

namespace {
// Twelve significant digits and a "%" make 21 and 21.0 the same key, "21%". A rate of 6.5 gives
// "6.5%".
QString rateKey(double rate) { return QString::number(rate, 'g', 12) + u'%'; }
}

void DocumentRun::BuildVatTables()
{
    m_RateCodes.clear();
    m_CodeIndex.clear();
    m_VatRates.clear();
    m_VatSums.clear();
    m_VatLetters.clear();
    m_StayLines.clear();
    m_ExtraLines.clear();
    Recordset rs = m_db.Open(u"SELECT tblBTW.BTWCode, tblBTW.BTWTarief FROM tblBTW ORDER BY tblBTW.BTWCode"_s);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString code = rs.Text(u"BTWCode"_s);
        const double rate = rs.Dbl(u"BTWTarief"_s);
        const QString key = rateKey(rate);
        // Codes that share a rate share one index, and so one sum. The first code in BTWCode order
        // keeps the rate's letter.
        int index = int(m_VatRates.indexOf(rate));
        if (index < 0) {
            index = int(m_VatRates.size());
            m_VatRates << rate;
            m_VatSums << 0.0;
        }
        if (!m_RateCodes.contains(key))
            m_RateCodes.insert(key, code);
        if (!m_CodeIndex.contains(code))
            m_CodeIndex.insert(code, index);
    }
    // A bill's stored lines each have their code, also a rate the table lacks.
    if (m_job.billLines)
        for (const Vat::Line& l : *m_job.billLines)
            AddVatRate(l.rate);
}

// A rate not yet known gets the letter after the first character of the highest code in use. With
// "C" as the highest code it gets "D"; with no codes at all it gets "A". A known rate changes
// nothing.
void DocumentRun::AddVatRate(double rate)
{
    const QString key = rateKey(rate);
    if (m_RateCodes.contains(key))
        return;
    // The letter after the highest code in use, so a new rate never takes a letter that
    // tblBTW gives another rate.
    QString highest;
    for (auto it = m_CodeIndex.cbegin(); it != m_CodeIndex.cend(); ++it)
        if (it.key() > highest)
            highest = it.key();
    const QString code = highest.isEmpty() ? u"A"_s : QString(QChar(highest.at(0).unicode() + 1));
    m_RateCodes.insert(key, code);
    m_CodeIndex.insert(code, int(m_VatRates.size()));
    m_VatRates << rate;
    m_VatSums << 0.0;
}

QString DocumentRun::VatCode(double rate) const { return m_RateCodes.value(rateKey(rate)); }

double DocumentRun::VatSum(const QString& code) const
{
    const int i = m_CodeIndex.value(code, -1);
    // A code with no known index adds 0.
    return i >= 0 && i < m_VatSums.size() ? m_VatSums[i] : 0.0;
}

int DocumentRun::VatBlockHeight()
{
    int used = 0;
    for (double s : std::as_const(m_VatSums))
        if (s != 0)
            ++used;
    // The height is six lines plus one line per rate with a nonzero sum, rounded to whole twips.
    // With two such rates and 200-twip lines, that is 1600.
    return int(std::lround((used + 6) * textHeight()));
}

void DocumentRun::bookVat(double rate, double amount, bool stay, bool print)
{
    AddVatRate(rate);
    const QString code = VatCode(rate);
    const int i = m_CodeIndex.value(code, -1);
    if (code.isEmpty() || i < 0)
        return;
    // A stay's amount counts net of the discount in the sum. With m_Discount 0.1, a stay of 100
    // adds 90. The stored line keeps the full 100 for VatRows.
    m_VatSums[i] += stay ? amount * (1 - m_Discount) : amount;
    (stay ? m_StayLines : m_ExtraLines).append({rate, amount});
    // m_VatLetters grows as ",A,B", and each letter is added once.
    if (!m_VatLetters.split(u',').contains(code))
        m_VatLetters += u',' + code;
    // One blank between the amount and its letter, so they never read as one word.
    if (print)
        PrintAligned(code + u' ', u"L"_s, m_Right + textWidth(u" "_s), true);
}

QList<DocumentRun::VatRow> DocumentRun::VatRows() const
{
    // The letters come from m_VatLetters after its leading comma. For a bill, they are replaced by
    // the letters of its stored lines. Either way they are sorted.
    QStringList codes = m_VatLetters.mid(1).split(u',', Qt::SkipEmptyParts);
    // Prices include VAT: each rate's gross and VAT as the invoice's figures have them, so base
    // and VAT add up to the gross to the cent and the rates to what the invoice asks. A bill's
    // figures come from its stored lines, as its window and the journal have them.
    const Vat::Figures f = m_job.billLines ? Vat::FiguresOfBill(*m_job.billLines) : Vat::FiguresOf(m_StayLines, m_ExtraLines, discountPercent());
    if (m_job.billLines) {
        codes.clear();
        for (const Vat::Line& l : *m_job.billLines)
            if (const QString code = VatCode(l.rate); !code.isEmpty() && !codes.contains(code))
                codes << code;
    }
    codes.sort();
    QList<VatRow> rows;
    for (const QString& code : codes) {
        const int i = m_CodeIndex.value(code, -1);
        if (i < 0 || i >= m_VatSums.size())
            continue;
        VatRow r;
        r.code = code;
        r.rate = m_VatRates[i];
        const double key = Vat::RateKey(r.rate);
        // The figures are in cents and keyed by Vat::RateKey. For example, a gross of 12100 with
        // VAT 2100 gives a base of 100.00 and VAT of 21.00. m_VatSums only bounds the index here.
        const qint64 gross = f.stays.value(key) + f.extras.value(key);
        const qint64 vat = f.vatByPart[0].value(key) + f.vatByPart[1].value(key);
        r.vat = double(vat) / 100.0;
        r.base = double(gross - vat) / 100.0;
        rows << r;
    }
    return rows;
}

// ----- Primitives -----------------------------------------------------------------------------

int DocumentRun::PrintAligned(const QString& text, const QString& align, double x, bool endLine)
{
    // "R" ends the text at x and "C" centres it on x. Any other alignment prints nothing and
    // returns 0. The return value is the start x, rounded.
    double start = x;
    if (align == u"L"_s)
        start = x;
    else if (align == u"R"_s)
        start = x - textWidth(text);
    else if (align == u"C"_s)
        start = x - textWidth(text) / 2;
    else
        return 0;
    m_p.SetCurrentX(start);
    if (endLine)
        m_p.Print(text);
    else
        m_p.PrintOn(text);
    return int(std::lround(start));
}

void DocumentRun::PrintRule(double x)
{
    // The rule runs half a line below the cursor, from x to two X widths past m_Right.
    const double y = m_p.CurrentY() + textHeight() / 2;
    m_p.Line(x, y, m_Right + textWidth(u"XX"_s), y);
}

int DocumentRun::PrintWrapped(const QString& text, double left, double right, bool doPrint, const QString& suffix)
{
    // The usable width is an absolute right edge that keeps room for the suffix and two spaces.
    // Paragraphs split on CRLF only.
    const double usable = right - textWidth(suffix + u"  "_s);
    const QStringList paragraphs = text.split(u"\r\n"_s);
    int lines = 0;
    if (doPrint) {
        for (int p = 0; p < paragraphs.size(); ++p) {
            m_p.SetCurrentX(left);
            int pos = 1;
            for (QString w = modPrint::NextWord(paragraphs[p], pos); !w.isEmpty(); w = modPrint::NextWord(paragraphs[p], pos)) {
                // A word goes on the current line while its width is less than the room left
                // before the usable edge. Otherwise it starts a new line and the count of broken
                // lines grows by one.
                if (textWidth(w) < usable - m_p.CurrentX()) {
                    m_p.PrintOn(w);
                    continue;
                }
                ++lines;
                // A word too wide for an empty line is printed alone and its line ended, so the
                // next word starts at left.
                if (m_p.CurrentX() <= left) {
                    // Too long for any line: alone on its line.
                    m_p.SetCurrentX(left);
                    m_p.Print(w);
                    m_p.SetCurrentX(left);
                } else {
                    m_p.Print();
                    m_p.SetCurrentX(left);
                    m_p.PrintOn(w);
                }
            }
            if (p + 1 < paragraphs.size())
                m_p.Print();
        }
        // When printing, the last line is left open for the caller, and paragraph breaks are not
        // counted.
        return lines;
    }
    for (int p = 0; p < paragraphs.size(); ++p) {
        double x = left;
        int pos = 1;
        for (QString w = modPrint::NextWord(paragraphs[p], pos); !w.isEmpty(); w = modPrint::NextWord(paragraphs[p], pos)) {
            const double width = textWidth(w);
            if (width < usable - x) {
                x += width;
                continue;
            }
            ++lines;
            // In the measuring pass, after a word that was too wide for an empty line the next
            // line is empty. After any other break, the line holds the word that moved.
            x = x <= left ? left : left + width;
        }
        if (p + 1 < paragraphs.size())
            ++lines;
    }
    return lines;
}

double DocumentRun::bottomLimit()
{
    double limit = gPrinterProps.Bottom();
    // Without the name line (mask bit 0), the limit is raised by the height of a 5-point line. The
    // font size is restored afterwards.
    if (!m_NameLine) {
        const double size = m_p.FontSize();
        m_p.SetFontSize(5);
        limit -= textHeight();
        m_p.SetFontSize(size);
    }
    return limit;
}

LayoutPage DocumentRun::layoutPage()
{
    // The page is the printer's height, bottomLimit, and the line height of the current font.
    return {m_p.Height(), bottomLimit(), textHeight()};
}

void DocumentRun::CheckPageBreak(double lines, double extra)
{
    const double h = textHeight();
    // The page number takes the line above the limit: rows keep clear of it, whatever the
    // font's line height.
    const double numberTop = m_Layout.RowsBottom(layoutPage());
    // A page that holds nothing below its header yet takes the block as it is.
    if (PageFlow::Fits(m_p.CurrentY(), lines * h + extra, numberTop) || (m_Page > 1 && m_p.CurrentY() <= m_pageBodyTop + 0.5))
        return;
    m_p.SetCurrentY(numberTop);
    PrintAligned(u"-"_s + QString::number(m_Page) + u"-"_s, u"C"_s, m_p.Width() / 2, false);
    ++m_Page;
    m_p.NewPage();
    double top = 5 * h;
    bool toLaterBin = false;
    const double bodyTop = m_Layout.BodyTopWithin(m_BodyTop, DocumentLayout::kNextHeaderLines, layoutPage());
    // With duplex on one tray, front pages (odd numbers) start at the body top and backs 5 lines
    // down. With duplex on two trays, only page 3 switches tray, since pages 1 and 2 share the
    // first sheet. With one tray and no duplex, every page starts at the body top. With two trays
    // and no duplex, every new page asks for the later tray.
    if (m_Duplex && m_SameBin)
        top = (m_Page % 2 == 1) ? bodyTop : 5 * h;
    else if (m_Duplex)
        toLaterBin = m_Page == 3;
    else if (m_SameBin)
        top = bodyTop;
    else
        toLaterBin = true;
    // The tray is only changed when printing and when a later tray is set.
    if (toLaterBin && m_toPrinter && !m_laterBin.trimmed().isEmpty())
        m_p.SetPaperBin(modMath::NzLong(m_laterBin));
    m_p.SetCurrentX(0);
    m_p.SetCurrentY(top);
    PrintHeader(true);
    // An empty line under the header's rule, as on the first page: rows, totals and the VAT box
    // never touch it.
    m_p.Print();
    // The continuation check at the top compares against this height.
    m_pageBodyTop = m_p.CurrentY();
}

void DocumentRun::sectionTitle(const QString& title, bool checkBreak)
{
    if (checkBreak)
        CheckPageBreak(3);
    PrintRule(m_Layout.Twips(4));
    const double h = textHeight();
    if (title.isEmpty()) {
        // Bill lines: the rule alone.
        m_p.SetCurrentY(m_p.CurrentY() - h / 2);
        m_p.Print();
        return;
    }
    m_p.Print();
    m_p.SetCurrentY(m_p.CurrentY() - h / 2);
    PrintAligned(u"-- "_s + title + u" --"_s, u"L"_s, m_Layout.Twips(4), true);
    m_p.SetCurrentY(m_p.CurrentY() + h / 2);
}
