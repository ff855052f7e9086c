/*
 * Decides page breaks for row layouts. Keep checks a block against the limit and breaks only when
 * the page already holds something, then records that page and y as the new empty top.
 */
#include "core/print/PageFlow.h"

#include "core/print/CPrinter.h"

namespace {
// Half a twip for the rounding of positions in twips.
constexpr double kSlack = 0.5;
}

PageFlow::PageFlow(CPrinter& printer, double limit, std::function<void()> breakPage)
    : m_p(printer), m_limit(limit), m_break(std::move(breakPage)), m_pageTop(printer.CurrentY()), m_page(-1)
{
}

// Example: y 15000 and height 500 against a limit of 15499.6 give 15500 ≤ 15500.1, so the block
// fits.
bool PageFlow::Fits(double y, double height, double limit) { return y + height <= limit + kSlack; }

bool PageFlow::Fits(double height) const { return Fits(m_p.CurrentY(), height, m_limit); }

bool PageFlow::PageEmpty() const { return m_page == m_p.Page() && m_p.CurrentY() <= m_pageTop + kSlack; }

void PageFlow::PageBegun()
{
    m_page = m_p.Page();
    m_pageTop = m_p.CurrentY();
}

bool PageFlow::Keep(double height)
{
    if (Fits(height) || PageEmpty())
        return false;
    if (m_break)
        m_break();
    PageBegun();
    return true;
}
