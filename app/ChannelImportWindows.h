#pragma once

// The channel import plugged into the rest of the program: the import window of the web menu
// with its ways to the editor and the board, and the editor's channel booking number dialog.
namespace ChannelImportWindows {
void Register();
}
