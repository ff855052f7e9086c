#pragma once

// The booking channels plugged into the rest of the program: the channel settings window of the
// web menu, its switch of the main window's poll timers, and the catalogue fetch behind
// "Sychroniseren met Web" of the cage-type and rate-type windows.
namespace ChannelWindows {
void Register();
}
