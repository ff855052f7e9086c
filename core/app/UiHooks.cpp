/*
 * One process-wide set of hooks, created on the first Get and shared by reference.
 */
#include "core/app/UiHooks.h"

namespace UiHooks {
Windows& Get()
{
    static Windows windows;
    return windows;
}
}
