/*
 * Keeps one repaint callback; Repaint calls it when set and does nothing otherwise.
 */
#include "masterdata/BoardRefresh.h"

namespace BoardRefresh {
namespace {
std::function<void()>& repaint()
{
    static std::function<void()> r;
    return r;
}
}

void SetRepaint(std::function<void()> r)
{
    repaint() = std::move(r);
}

void Repaint()
{
    if (repaint())
        repaint()();
}
}
