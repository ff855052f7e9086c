#pragma once
#include <functional>

// How the master-data windows tell the planning board that the days or cages it shows changed.
// The main window owns the board and registers both at start-up; without a board nothing happens.
namespace BoardRefresh {
// Repaints the stays of the board as it stands (a closing, out-of-order or partner period changed).
void SetRepaint(std::function<void()> repaint);
void Repaint();
// Rebuilds the board over the same dates (a season changed what its day columns show).
void SetRebuild(std::function<void()> rebuild);
void Rebuild();
}
