#pragma once

// Plugs the core's windows (error window, splash, log-in) into the records code's hooks.
namespace CoreWindows {
// Registers them; calling it again changes nothing.
void Register();
}
