/*
 * Keeps three process-wide registries in function-local statics: the registered main-window
 * factory, the plain fallback factory and a list of start-up steps. CreateMain prefers the
 * registered factory and falls back to the plain one. RunStartupSteps calls each step in the order
 * it was added.
 */
#include "core/app/MainWindow.h"

#include <vector>

namespace {
MainViews::MainFactory& mainFactory()
{
    static MainViews::MainFactory f;
    return f;
}
MainViews::MainFactory& plainFactory()
{
    static MainViews::MainFactory f;
    return f;
}
std::vector<std::function<void()>>& startupSteps()
{
    static std::vector<std::function<void()>> s;
    return s;
}
}

namespace MainViews {

void RegisterMain(MainFactory factory) { mainFactory() = std::move(factory); }
void RegisterPlainMain(MainFactory factory) { plainFactory() = std::move(factory); }
bool IsMainRegistered() { return static_cast<bool>(mainFactory()); }

// A registered factory that returns null also falls through to the plain one; with neither factory
// present the result is null.
IMainWindow* CreateMain()
{
    if (mainFactory())
        if (IMainWindow* w = mainFactory()())
            return w;
    return plainFactory() ? plainFactory()() : nullptr;
}

void AddStartupStep(std::function<void()> step) { startupSteps().push_back(std::move(step)); }

void RunStartupSteps()
{
    // Empty functions in the list are skipped rather than called.
    for (const auto& step : startupSteps())
        if (step)
            step();
}
}
