#pragma once

// The report windows: the day-report window that the main window shows under its board and the
// cleaning staff window of its menu, with their ways into the editor and the board.
namespace ReportWindows {
// Registers the windows and their hooks. Call once at start-up.
void Register();
}
