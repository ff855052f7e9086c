#pragma once
#include <QString>

class QWidget;

// A window's size and place kept per user from one session to the next: twips under "Height",
// "Width", "Top" and "Left" in the settings section named after the window; and every window
// fitted to the screen it opens on.
namespace WindowPlace {

enum Keys { Height = 1,
            Width = 2,
            Place = 4,  // "Top" and "Left"
            All = Height | Width | Place };

// Applies the stored values of keys: a height or width above 0; a top or left above 0 only while
// it lies 1500 twips inside the screen, so a window never comes back out of reach.
void Restore(QWidget& window, const QString& section, int keys);
// Stores keys of a window in its normal state; a minimised or maximised window stores nothing.
void Save(const QWidget& window, const QString& section, int keys);

// Shrinks a window (its frame included) to the work area of its screen and moves it inside.
void FitToScreen(QWidget* window);
// From now on every window is fitted to its screen when it is first shown.
void FitEveryWindow();
// The width a window needs for its title bar to show its whole title: the title in a bold font
// and room for the window manager's icon and buttons, at most the screen's width.
int TitleWidth(const QWidget* window);
// Widens a small dialog to TitleWidth whenever it is shown or its title changes, so the window
// manager does not cut its title.
void RoomForTitle(QWidget* window);
// The main window's size, place and maximised state kept under the name in the settings; false
// when none is kept (the window keeps its own). A kept place off every screen is not used.
bool RestoreGeometry(QWidget* window, const QString& name);
void SaveGeometry(const QWidget* window, const QString& name);
}
