#pragma once
#include <QString>

class QWidget;

// Windows that fit the screen they open on, and the main window's place kept over a restart.
namespace WindowPlacement {
// Shrinks a window (its frame included) to the work area of its screen and moves it inside.
void FitToScreen(QWidget* window);
// From now on every window is fitted to its screen when it is first shown.
void FitEveryWindow();
// The size, place and maximised state kept under the name in the settings; false when none is
// kept (the window keeps its own). A kept place off every screen is not used.
bool Restore(QWidget* window, const QString& name);
void Save(const QWidget* window, const QString& name);
}
