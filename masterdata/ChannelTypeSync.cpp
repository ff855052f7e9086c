/*
 * Keeps one process-wide Fetch in a function-local static. Set replaces it, Available tests it,
 * and Run calls it or answers false while none is set.
 */
#include "masterdata/ChannelTypeSync.h"

namespace ChannelTypeSync {
namespace {
Fetch& current()
{
    static Fetch fetch;
    return fetch;
}
}  // namespace

void Set(Fetch fetch) { current() = std::move(fetch); }

bool Available() { return static_cast<bool>(current()); }

bool Run(What what) { return current() ? current()(what) : false; }
}
