#pragma once
#include <functional>

// How the master-data windows tell the planning board that the days or cages it shows changed.
// MasterWindows::Register points it at the main window's board; without a board nothing happens.
namespace BoardRefresh {
// Repaints the stays of the board as it stands (a closing, out-of-order or partner period changed).
void SetRepaint(std::function<void()> repaint);
void Repaint();
}
