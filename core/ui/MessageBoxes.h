#pragma once

// The message service's boxes on screen: a message box for each question, an input dialog for
// each input. Without a screen (offscreen platform) the default answer is given.
namespace MessageBoxes {
// Plugs them into the message service; calling it again changes nothing.
void Install();
}
