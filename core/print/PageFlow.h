#pragma once
#include <functional>

class CPrinter;

// The page breaks of a printout that lays out rows. Rows go from the current y down to a limit:
// the lowest y a row may reach, above whatever the page keeps at its foot (a page number, a
// footer line). Before a row, or a heading together with its first line, the printout asks for
// its height: when it would pass the limit the printout's own break runs (its footer, the new
// page and the page's heading). A block taller than an empty page is drawn as it is, so a print
// always ends.
class PageFlow {
public:
    PageFlow(CPrinter& printer, double limit, std::function<void()> breakPage);

    double Limit() const { return m_limit; }
    void SetLimit(double limit) { m_limit = limit; }
    // True when a block of the height, drawn from the current y, ends on or above the limit.
    bool Fits(double height) const;
    // True when the page holds no row yet since it was begun by this flow.
    bool PageEmpty() const;
    // Before a block of the height: the page break when the block does not fit (and the page
    // holds rows); answers whether the page broke.
    bool Keep(double height);
    // Marks the current y as the top of an empty page (after a break the printout made itself).
    void PageBegun();

    // The rule every printout shares: a block of the height from y ends on or above the limit.
    static bool Fits(double y, double height, double limit);

private:
    CPrinter& m_p;
    double m_limit;
    std::function<void()> m_break;
    double m_pageTop;
    int m_page;
};
