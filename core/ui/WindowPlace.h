#pragma once
#include <QString>

class QWidget;

// A window's size and place kept per user from one session to the next: twips under "Height",
// "Width", "Top" and "Left" in the settings section named after the window.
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
}
