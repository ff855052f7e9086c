#include "masterdata/BoardRefresh.h"

namespace BoardRefresh {
namespace {
std::function<void()>& repaint()
{
    static std::function<void()> r;
    return r;
}
std::function<void()>& rebuild()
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

void SetRebuild(std::function<void()> r)
{
    rebuild() = std::move(r);
}

void Rebuild()
{
    if (rebuild())
        rebuild()();
}
}
