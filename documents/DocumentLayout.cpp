/*
 * Reads the document layout (eleven distances, the free text and a bit mask) from the newest
 * tblInvoiceLayout row, or from built-in defaults. It also bounds the distances so that a page
 * always has room for its rows. RowsBottom is the base of every bound: Largest derives each
 * distance's maximum from it, WithinPage applies those maxima in a fixed order, and BodyTopWithin
 * lifts a page's body top.
 */
#include "documents/DocumentLayout.h"

#include "core/db/Database.h"
#include "core/print/PrintFonts.h"
#include "core/util/modMath.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

const std::array<const char*, DocumentLayout::kDistances>& LayoutFieldNames()
{
    static const std::array<const char*, DocumentLayout::kDistances> names{"T0", "t1", "t2", "t3", "T4", "T5",
                                                                            "T6", "T7", "T8", "T9", "T10"};
    return names;
}

DocumentLayout DocumentLayout::Defaults()
{
    DocumentLayout l;
    // These are the defaults in centimetres, in the order T0 to T10. The mask keeps its default,
    // kDefaultMask.
    l.cm = {7, 2, 3, 9.7, 2, 10.2, 2.5, 2, 1.5, 0, 0};
    return l;
}

DocumentLayout DocumentLayout::Newest(Database& db)
{
    Recordset rs = db.Open(u"SELECT * FROM tblInvoiceLayout ORDER BY LayoutID DESC LIMIT 1"_s);
    if (rs.IsEOF())
        return Defaults();
    DocumentLayout l;
    for (int i = 0; i < kDistances; ++i)
        l.cm[size_t(i)] = modMath::NzDouble(rs.Value(QString::fromLatin1(LayoutFieldNames()[size_t(i)])));
    l.freeText = modMath::NzString(rs.Value(u"FreeText"_s));
    l.mask = rs.Long(u"checks"_s);
    return l;
}

LayoutPage LayoutPage::A4()
{
    // 210 x 297 mm with 4.2 mm free at the edges; the printable height keeps 300 twips free.
    constexpr double twipsPerMm = 1440.0 / 25.4;
    LayoutPage page;
    page.paperHeight = 297 * twipsPerMm;
    // With 56.69 twips per mm, the paper is 16837.8 twips high. The bottom lies at 16837.8 - 238.1
    // - 300 = 16299.7.
    page.bottom = page.paperHeight - 4.2 * twipsPerMm - 300;
    page.lineHeight = PrintFonts::LineHeight(PrintFonts::Make(u"Arial"_s, 9));
    return page;
}

namespace {
bool bankLine(qint64 mask) { return (mask & 256) != 0; }
// Centimetres to one decimal, rounded down, never below 0.
double cmDown(double twips) { return std::max(0.0, std::floor(twips / DocumentLayout::kTwipsPerCm * 10 + 1e-6) / 10); }
}

double DocumentLayout::RowsBottom(const LayoutPage& page) const
{
    const double h = page.lineHeight;
    double limit = page.bottom;
    if (bankLine(mask))
        limit = std::min(limit, page.paperHeight - Twips(8)) - 2 * h;
    return limit - h;
}

double DocumentLayout::Largest(int i, const LayoutPage& page) const
{
    const double h = page.lineHeight;
    int letterhead = 0;
    for (int bit = 0; bit < 8; ++bit)
        letterhead += (mask >> bit) & 1;
    switch (i) {
    case 5:
        return cmDown(RowsBottom(page) - kRowLines * h);
    case 0:
        // The letterhead's lines and the line under them, then the first page's header, a
        // section's title and a row.
        return cmDown(RowsBottom(page) - (kFirstHeaderLines + kSectionLines) * h - (letterhead + 1) * h);
    case 8: {
        if (!bankLine(mask))
            return cmDown(page.paperHeight);
        // This matches PrintLetterhead: the lower of T5 and the line under the letterhead's shown
        // lines.
        const double bodyTop = std::max(Twips(5), Twips(0) + (letterhead + 1) * h);
        return cmDown(page.paperHeight - 3 * h - kRowLines * h - bodyTop);
    }
    case 2:
    case 10:
        return cmDown(RowsBottom(page) - h);
    default:
        return cmDown(page.paperHeight);
    }
}

double DocumentLayout::BodyTopWithin(double top, double headerLines, const LayoutPage& page) const
{
    return std::min(top, RowsBottom(page) - (headerLines + kSectionLines) * page.lineHeight);
}

DocumentLayout DocumentLayout::WithinPage(const LayoutPage& page) const
{
    DocumentLayout l = *this;
    for (int i = 0; i < kDistances; ++i)
        l.cm[size_t(i)] = std::max(0.0, l.cm[size_t(i)]);
    // The tops first: the bank line's room depends on where the body begins.
    for (int i : {5, 0, 2, 10, 8})
        l.cm[size_t(i)] = std::min(l.cm[size_t(i)], l.Largest(i, page));
    return l;
}
