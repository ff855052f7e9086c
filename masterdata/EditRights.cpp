/*
 * Holds two process-wide hooks in function-local statics. EditRights grants every right while no
 * check is set, and BoardRefresh calls the repaint only when one is registered.
 */
#include "masterdata/EditRights.h"

namespace EditRights {
namespace {
Check& check()
{
    static Check c;
    return c;
}
}

void SetCheck(Check c)
{
    check() = std::move(c);
}

bool Has(const QString& rightCode)
{
    return !check() || check()(rightCode);
}
}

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
